// What the section list does with its sections: adding, deleting (with its confirmation), the
// rows' menu, the clipboard and dropped sections.
#include "app/sections/section_list_view.hpp"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/controls/accessibility.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/two_line_menu_entry.hpp"
#include "app/proof/linked_file_permissions.hpp"
#include "app/runtime/after.hpp"
#include "app/runtime/edit_history.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/popover.hpp"
#include "app/sections/section_clipboard.hpp"
#include "app/sections/section_list_model.hpp"
#include "app/sections/section_list_rules.hpp"
#include "app/sections/section_rows_view.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn::sections {

namespace {

QString menuText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The work runs on a later turn, after the menu action that started it has returned. The units,
// sections and state are therefore read inside the job, as they stand by then.
void SectionListView::addNewSection(LayoutType layout) {
    ui::later(this, [this, layout] {
        ProofSection section(layout, bindings_.preferredUnits.get());
        auto sections = bindings_.allSections.get();
        auto state = bindings_.uiState.get();
        insertNewSection(sections, state.selectedSectionIDs, std::move(section));
        // The sections go first: the selection written next names the new section, and
        // refreshSelectionFromState can select only an id that already has a row.
        bindings_.allSections.set(std::move(sections));
        bindings_.uiState.set(state);
        // A section added while the list is collapsed would be out of sight, and its editor would
        // have no visible row to stand beside.
        bindings_.sectionListIsVisible.set(true);
        bindings_.compactUI.set(false);
        // The flag names no section, so the selection written above must be in place before it is
        // set.
        ui::after(this, timing::editorAfterNewSection, [this] { bindings_.sectionEditorPopoverIsOpen.set(true); });
    });
}

void SectionListView::confirmDeletion() {
    // The button can't be clicked while disabled, but other callers reach this function too.
    if (!deleteButton_->isEnabled()) return;
    // An earlier confirmation goes on a later turn, as this call may come from within one of its
    // own signals.
    if (confirmation_) confirmation_->deleteLater();
    auto* content = new QWidget;
    content->setFixedWidth(int(metrics::confirmationWidth));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // The number is that of the moment the confirmation opens; deleteSelectedSections reads the
    // selection again when the deletion is confirmed.
    confirmationText_ = new QLabel(menuText(deleteConfirmationText(bindings_.uiState.get().selectedSectionIDs.size())), content);
    confirmationText_->setObjectName(QStringLiteral("deleteConfirmationText"));
    confirmationText_->setAlignment(Qt::AlignCenter);
    confirmationText_->setWordWrap(true);
    column->addWidget(confirmationText_);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(tr("Cancel"), content);
    cancel->setObjectName(QStringLiteral("cancelSectionDeletion"));
    auto* remove = new QPushButton(tr("Delete"), content);
    remove->setObjectName(QStringLiteral("confirmSectionDeletion"));
    remove->setDefault(true);
    // The destructive default: filled red with white text.
    remove->setStyleSheet(QStringLiteral("QPushButton { background: #d93a30; color: white; border: 1px solid #b3271e;"
                                         " border-radius: 4px; padding: 3px 8px; }"
                                         "QPushButton:pressed { background: #b3271e; }"
                                         "QPushButton:focus { border-color: #7a1a14; }"));
    for (QPushButton* button : {cancel, remove}) {
        button->setAccessibleName(button->text());
        // Together with the equal stretch below, this gives both buttons the same share of the
        // width, however long their translated texts are.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button, 1);
    }
    column->addLayout(buttons);

    auto* popover = new ui::Popover(deleteButton_, content);
    popover->setObjectName(QStringLiteral("deleteConfirmation"));
    popover->setAccessibleName(tr("Delete Section"));
    // Set before the popover is presented, because eventFilter recognises the popover's key events
    // through this pointer.
    confirmation_ = popover;
    connect(cancel, &QPushButton::clicked, popover, &ui::Popover::dismiss);
    connect(remove, &QPushButton::clicked, this, [this] { deleteSelectedSections(); });
    connect(popover, &ui::Popover::dismissed, this, [this, popover] {
        // An older popover may be dismissed after a newer one has taken its place; the comparison
        // keeps it from clearing the newer one's pointer.
        if (confirmation_ == popover) confirmation_ = nullptr;
        popover->deleteLater();
        rows_->setFocus(Qt::PopupFocusReason);
    });
    // Return deletes, whichever button has the focus.
    popover->installEventFilter(this);
    // A key event goes to the focused widget first, so watching the popover alone would miss a
    // Return that a button handles itself.
    content->installEventFilter(this);
    cancel->installEventFilter(this);
    remove->installEventFilter(this);
    popover->present(ui::Popover::Edge::trailing);
    remove->setFocus(Qt::PopupFocusReason);
}

// Serves the Delete button and the Return key alike, and works without an open confirmation too.
// The selection is cleared, the sections are removed as one named step, and then the current row
// is set anew.
void SectionListView::deleteSelectedSections() {
    if (ui::Popover* popover = confirmation_.data()) {
        // Cleared before the popover is hidden, so that whatever the hiding sets off, such as the
        // dismissed handler, no longer finds a confirmation open.
        confirmation_ = nullptr;
        popover->hide();
        // The keyboard goes back to the list, which the confirmation took it from.
        if (rows_ && rows_->isVisible()) rows_->setFocus(Qt::PopupFocusReason);
    }
    auto state = bindings_.uiState.get();
    // A copy, because the selection in the state is emptied before the sections are removed.
    const auto doomed = state.selectedSectionIDs;
    auto sections = bindings_.allSections.get();
    // The row that takes the first deleted one's place, else the last one before it, stays the
    // current row: the keyboard goes on from there.
    std::optional<Uuid> neighbour;
    bool passedDoomed = false;
    // With rows A, B, C, D and B and C doomed, A is noted first, B and C set passedDoomed, and D
    // replaces A and ends the loop. With C and D doomed nothing follows them, so B remains. If
    // every row is doomed, neighbour stays empty.
    for (const auto& row : model_->rows()) {
        if (doomed.contains(row.id)) {
            passedDoomed = true;
            continue;
        }
        neighbour = row.id;
        if (passedDoomed) break;
    }
    // Nothing is selected afterwards; the keyboard focus stays on the list.
    state.selectedSectionIDs.clear();
    // The selection is emptied before the sections go, so at no point of the removal does it name
    // a section that has lost its row.
    bindings_.uiState.set(state);
    {
        // The scope names the step for the edit history and has to enclose the write, hence the
        // block. If removeSections returns nothing, no write is made.
        ui::EditHistory::Scope named(deletionStep(doomed.size()));
        if (!removeSections(sections, doomed).empty()) bindings_.allSections.set(std::move(sections));
    }
    // Read after the removal, when the rows have moved up. The neighbour is looked up by its id,
    // since a row number noted earlier would now point at another section.
    const auto& rows = model_->rows();
    const auto place = std::ranges::find_if(rows, [&](const auto& row) { return neighbour && row.id == *neighbour; });
    if (place != rows.end()) {
        // NoUpdate moves the keyboard's place without selecting the row, so a second press of the
        // delete key has nothing to delete.
        rows_->selectionModel()->setCurrentIndex(model_->index(int(place - rows.begin())), QItemSelectionModel::NoUpdate);
    }
}

std::set<Uuid> SectionListView::rowMenuTargets(const Uuid& sectionID) const {
    return activeToggleTargets(sectionID, bindings_.uiState.get().selectedSectionIDs);
}

std::vector<SectionMenuItem> SectionListView::rowMenuItemsFor(const Uuid& sectionID) const {
    return rowMenuItems(bindings_.allSections.get(), rowMenuTargets(sectionID), bindings_.preferredUnits.get());
}

void SectionListView::runRowMenuItem(const Uuid& sectionID, SectionMenuItem::Action action) {
    runMenuItem(rowMenuTargets(sectionID), action);
}

// Works on the targets it is given and never reads the selection, so a menu keeps acting on the
// rows it was opened for.
void SectionListView::runMenuItem(const std::set<Uuid>& targets, SectionMenuItem::Action action) {
    switch (action) {
    case SectionMenuItem::Action::toggleActive: operations_->toggleActive(targets); break;
    case SectionMenuItem::Action::duplicate: operations_->duplicateSections(targets); break;
    case SectionMenuItem::Action::cleanUp: operations_->cleanUpDesignAttributes(targets); break;
    // Deleted without asking: undo brings the sections back.
    case SectionMenuItem::Action::remove: operations_->deleteSections(targets); break;
    }
}

namespace {

// The set is ordered, which the callers rely on: its first element is the topmost row and its last
// the lowest. Ids without a row are left out, so the result can be smaller than ids, or empty.
std::set<size_t> offsetsOf(const std::vector<SectionListModel::Row>& rows, const std::set<Uuid>& ids) {
    std::set<size_t> offsets;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (ids.contains(rows[i].id)) offsets.insert(i);
    }
    return offsets;
}

}  // namespace

bool SectionListView::canMoveSections(const std::set<Uuid>& ids, int step) const {
    const auto offsets = offsetsOf(model_->rows(), ids);
    if (offsets.empty() || step == 0) return false;
    // The outermost row in the direction of the move decides for all of them. With five rows and
    // offsets 1 and 4, moving up is possible as 1 > 0, but moving down is not, as 4 + 1 is not
    // less than 5. Only the sign of step is looked at.
    return step < 0 ? *offsets.begin() > 0 : *offsets.rbegin() + 1 < model_->rows().size();
}

bool SectionListView::moveSectionsByOne(const std::set<Uuid>& ids, int step) {
    // The check comes first, so a move at the edge of the list never reaches the operations and
    // returns false.
    if (!canMoveSections(ids, step) || !operations_->moveSectionsByOne(offsetsOf(model_->rows(), ids), step)) return false;
    // The first moved row is the current one at its new place: a screen reader reads it there.
    const auto moved = offsetsOf(model_->rows(), ids);
    if (!moved.empty()) {
        const QModelIndex first = model_->index(int(*moved.begin()));
        // NoUpdate leaves the selection alone: the moved sections needn't be the selected ones.
        rows_->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        rows_->scrollTo(first);
        // Its place is said after the row (a screen reader reads no position in a list).
        const QString place = moved.size() == 1
                                  ? tr("%1 moved to %2 of %3").arg(first.data(Qt::DisplayRole).toString()).arg(first.row() + 1).arg(model_->rowCount())
                                  : tr("%1 sections moved %2").arg(moved.size()).arg(step < 0 ? tr("up") : tr("down"));
        // The announcement comes on a later turn, so the rows are held by a guarded pointer and
        // tested again before use.
        QPointer<SectionRowsView> rows = rows_;
        ui::later(this, [rows, place] {
            if (rows) ui::accessibility::announce(rows, place);
        });
    }
    return true;
}

// Builds the menu without showing it; showRowMenu does that. The entries keep their own copy of
// the targets, so the menu stays tied to the sections it was opened for.
QMenu* SectionListView::makeRowMenu(const QPoint& position) {
    const QModelIndex index = rows_->indexAt(position);
    if (!index.isValid() || index.row() >= int(model_->rows().size())) return nullptr;
    // The targets as the menu opens; a right click changes no selection.
    const auto targets = rowMenuTargets(model_->rows()[size_t(index.row())].id);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("sectionRowMenu"));
    QMenu* more = nullptr;
    // Gives the entries object names that don't depend on their translated or changing titles.
    const auto nameOf = [](SectionMenuItem::Action action) {
        switch (action) {
        case SectionMenuItem::Action::toggleActive: return QStringLiteral("toggleSectionsActive");
        case SectionMenuItem::Action::duplicate: return QStringLiteral("duplicateSections");
        case SectionMenuItem::Action::remove: return QStringLiteral("deleteSections");
        case SectionMenuItem::Action::cleanUp: return QStringLiteral("cleanUpSections");
        }
        return QString();
    };
    for (const auto& item : rowMenuItems(bindings_.allSections.get(), targets, bindings_.preferredUnits.get())) {
        QAction* action = nullptr;
        if (item.action == SectionMenuItem::Action::cleanUp) {
            // The submenu and the separator before it are made when the first clean-up item turns
            // up; without one, the menu has neither.
            if (!more) {
                menu->addSeparator();
                more = menu->addMenu(ui::Icons::icon("ellipsis.circle"), tr("More"));
                more->setObjectName(QStringLiteral("sectionRowMoreMenu"));
                more->menuAction()->setObjectName(QStringLiteral("moreSectionActions"));
            }
            action = ui::addTwoLineMenuEntry(more, ui::Icons::icon(cleanUpLabel::symbol), menuText(item.title),
                                             menuText(cleanUpLabel::caption));
        } else {
            action = menu->addAction(ui::Icons::icon(item.symbol), menuText(item.title));
        }
        action->setObjectName(nameOf(item.action));
        if (item.destructive) action->setProperty("destructive", true);
        // Captured by value: the item vector is a temporary that is gone once the menu is built,
        // and the selection may change while the menu is open.
        connect(action, &QAction::triggered, this, [this, targets, kind = item.action] { runMenuItem(targets, kind); });
    }
    // Moving by keyboard, as the rows' drag moves them; the entries show the keys.
    menu->addSeparator();
    const struct {
        const char* name;
        const char* title;
        int step;
        Qt::Key key;
    } moves[] = {{"moveSectionsUp", "Move Up", -1, Qt::Key_Up}, {"moveSectionsDown", "Move Down", 1, Qt::Key_Down}};
    for (const auto& move : moves) {
        QAction* action = menu->addAction(tr(move.title));
        action->setObjectName(QString::fromLatin1(move.name));
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | move.key));
        // Shown in the menu only: the rows take the keys themselves.
        action->setShortcutContext(Qt::WidgetShortcut);
        // Decided as the menu is built; moveSectionsByOne tests again when the entry is chosen.
        action->setEnabled(canMoveSections(targets, move.step));
        connect(action, &QAction::triggered, this, [this, targets, step = move.step] { moveSectionsByOne(targets, step); });
    }
    return menu;
}

void SectionListView::showRowMenu(const QPoint& position) {
    QMenu* menu = makeRowMenu(position);
    if (!menu) return;
    // popup() returns at once, so the menu can't be deleted here; it deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // For a scroll area, Qt reports the position of a context menu in the viewport's coordinates,
    // so it is the viewport that maps it to the screen.
    menu->popup(rows_->viewport()->mapToGlobal(position));
}

bool SectionListView::copySelection() {
    const auto selected = operations_->selectedSections();
    clipboard::put(selected);
    return !selected.empty();
}

bool SectionListView::cutSelection() {
    // Takes the sections from the operation that removes them, so what goes to the clipboard is
    // what left the list.
    const auto removed = operations_->cutSelection();
    clipboard::put(removed);
    return !removed.empty();
}

bool SectionListView::pasteSections() {
    // Only sections are pasted; anything else on the clipboard leaves the list as it is.
    if (!clipboard::holdsSections()) return false;
    pasteSections(clipboard::clipboardProviders());
    // True means that a paste has started. The sections are inserted by the callback in
    // loadSections, so the list may not show them yet when this returns.
    return true;
}

void SectionListView::pasteSections(std::vector<transfer::PayloadProvider> providers) {
    // The function gets the operations as a parameter instead of capturing this view, so it holds
    // no pointer that could go stale while the sections load.
    loadSections(std::move(providers), [](SectionOperations& operations, std::vector<ProofSection> sections) {
        operations.insertPastedSections(std::move(sections));
    });
}

void SectionListView::insertDroppedSections(std::vector<transfer::PayloadProvider> providers, int offset) {
    // The offset is the one of the drop; it is carried along until the sections are loaded.
    loadSections(std::move(providers), [offset](SectionOperations& operations, std::vector<ProofSection> sections) {
        operations.insertDroppedSections(std::move(sections), offset);
    });
}

void SectionListView::insertDroppedSectionsIntoEmptyList(std::vector<transfer::PayloadProvider> providers, int offset) {
    loadSections(std::move(providers), [offset](SectionOperations& operations, std::vector<ProofSection> sections) {
        operations.insertDroppedSectionsIntoEmptyList(std::move(sections), offset);
    });
}

// The one way in for pasted and dropped sections; the callers differ only in the insert function
// they pass. The callback is given to the main queue, where the view and its operations may be
// used.
void SectionListView::loadSections(std::vector<transfer::PayloadProvider> providers,
                                   std::function<void(SectionOperations&, std::vector<ProofSection>)> insert) {
    // The window may close while the sections load, so the callback holds a guarded pointer and
    // does nothing once the view is gone.
    QPointer<SectionListView> self(this);
    transfer::loadProofSections(
        std::move(providers),
        [self, insert = std::move(insert)](std::vector<ProofSection> sections) {
            if (!self) return;
            // The documents the user allowed for this proof's file before are read at once.
            if (const auto file = ui::Environment::get(self.data(), ui::keys::documentFileURL)) {
                const auto allowed = linked_file_permissions::allowedFiles(*file);
                for (auto& section : sections) {
                    const auto* document = section.content.recipe.document();
                    // Sections without a document, or whose document isn't waiting for permission,
                    // are left untouched.
                    if (!document || !document->awaitsPermission()) continue;
                    std::error_code error;
                    // Links and dot segments are resolved before the lookup, so a path like
                    // "/a/../b/x" is looked up as "/b/x". The error_code form reports a failure
                    // without throwing; the document then goes on waiting for permission and its
                    // section is inserted all the same.
                    const auto resolved = std::filesystem::weakly_canonical(document->file->url, error);
                    if (!error && allowed.contains(resolved.string())) section.content.recipe.allowDocumentFile();
                }
            }
            // Runs after the permissions are settled, so the sections enter the proof with them
            // already in place.
            insert(*self->operations_, std::move(sections));
        },
        mainQueue());
}

}  // namespace kn::sections
