// The font list's edits: the add control and its menu, the remove button, dropped files, the
// context menu of a row, the clipboard and keyboard commands, and reordering rows by dragging.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/controls/accessibility.hpp"
#include "app/controls/drag_drop_overlay.hpp"
#include "app/controls/icons.hpp"
#include "app/fontlists/font_picker.hpp"
#include "app/fontlists/font_picker_sort_area.hpp"
#include "app/fontlists/font_project_menu_items.hpp"
#include "app/fontlists/models/font_list_editing.hpp"
#include "app/fontlists/models/font_list_row.hpp"
#include "app/fonts/font_file_check.hpp"
#include "app/fonts/proof_font_transfer.hpp"
#include "app/foundation/alert.hpp"
#include "app/foundation/console.hpp"
#include "app/headers/ui/caption_menu_style.hpp"
#include "app/projects/companion_plugin_bundle.hpp"
#include "app/projects/font_project_manager.hpp"
#include "app/projects/ui/plugin_manager_window.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/edit_history.hpp"
#include "app/runtime/file_picker.hpp"
#include "app/runtime/mnemonic_text.hpp"
#include "app/runtime/workspace.hpp"
#include "platform/native/files/paths.hpp"

namespace kn {

namespace {

namespace editing = font_list_editing;

// The selection after an addition is set this much later, once the list shows the new rows.
constexpr int selectionDelayMilliseconds = 10;
// How long the notice covers the sort area, which is disabled for the same time.
constexpr int manualSortingNoticeMilliseconds = 3000;

// Callers give the button a text as well, but the icon-only style keeps it from being drawn. The
// symbol itself comes from refreshEditing, which knows the current foreground colour.
QToolButton* headerSymbolButton(const char* name, const char* title, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setAccessibleName(QString::fromUtf8(title));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    return button;
}

// How a font is named when it comes or goes: its family and style, else its file's name.
QString spokenName(const ProofFont& font) {
    // Family "DejaVu Sans" and style "Book" give "DejaVu Sans Book"; with an empty style the
    // family stands alone. Trimming removes blanks left at the ends when one of the parts is
    // blank.
    if (const auto name = font_list_row::nameLine(font)) {
        return QString::fromStdString(name->family + (name->style.empty() ? "" : " " + name->style)).trimmed();
    }
    return QString::fromStdString(font.fileNameDescription());
}

// "Added DejaVu Sans Book", "Removed 2 fonts": the styles that came and went since before.
QString fontChangeText(const std::vector<ProofFont>& before, const std::vector<ProofFont>& after) {
    // Fonts are matched by id, so a font that was merely moved or switched off counts as neither
    // added nor removed. The result points into the first list, which must outlive it.
    const auto missingFrom = [](const std::vector<ProofFont>& fonts, const std::vector<ProofFont>& others) {
        std::vector<const ProofFont*> missing;
        for (const auto& font : fonts) {
            if (std::none_of(others.begin(), others.end(), [&font](const ProofFont& other) { return other.id == font.id; })) {
                missing.push_back(&font);
            }
        }
        return missing;
    };
    const auto said = [](const char* verb, const std::vector<const ProofFont*>& fonts) {
        if (fonts.empty()) return QString();
        const QString what = fonts.size() == 1 ? spokenName(*fonts.front()) : QStringLiteral("%1 fonts").arg(fonts.size());
        return QString::fromUtf8(verb) + QLatin1Char(' ') + what;
    };
    QStringList parts;
    // Additions are said before removals, as in "Added DejaVu Sans Book, Removed 2 fonts". A side
    // without changes gives an empty part that is skipped, so two lists with the same ids give an
    // empty text.
    for (const QString& part : {said("Added", missingFrom(after, before)), said("Removed", missingFrom(before, after))}) {
        if (!part.isEmpty()) parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

std::vector<url::Url> urlsOf(const std::vector<std::filesystem::path>& paths) { return {paths.begin(), paths.end()}; }

bool editorIsInstalled() {
    for (FontEditor editor : font_editor::all) {
        if (font_editor::isInstalled(editor)) return true;
    }
    return false;
}

std::vector<FontEditor> installableEditors() {
    std::vector<FontEditor> editors;
    for (const auto& plugin : CompanionPlugin::installablePlugins()) editors.push_back(plugin.type);
    return editors;
}

}  // namespace

// Builds the editing controls and connects them. It relies on headerControls_, sortAreaSlot_,
// sortArea_ and list_ being there already, and ends with refreshEditing, which supplies the icons
// and decides whether the add button carries its menu.
void FontPicker::setUpEditing() {
    const int width = static_cast<int>(metrics_.addDeleteButtonWidth);
    addButton_ = headerSymbolButton("addFontButton", editing::addFontTitle, this);
    addButton_->setText(QString::fromUtf8(editing::addFontTitle));
    addButton_->setFixedWidth(width);
    addMenu_ = new QMenu(addButton_);
    addMenu_->setObjectName(QStringLiteral("addFontMenu"));
    CaptionMenuStyle::apply(addMenu_);
    connect(addMenu_, &QMenu::aboutToShow, this, [this] { rebuildAddMenu(); });
    connect(addButton_, &QToolButton::clicked, this, [this] {
        // With a menu attached the button pops it up by itself, so the click leads to the file
        // chooser just when there is no menu.
        if (!addButton_->menu()) chooseAndAddFontFiles();
    });
    headerControls_->addWidget(addButton_);

    removeButton_ = headerSymbolButton("removeFontButton", "Remove Font(s)", this);
    removeButton_->setText(QStringLiteral("Remove Font(s)"));
    removeButton_->setFixedWidth(width);
    // Qt does not trigger the shortcut of a disabled button, so Delete has no effect here while
    // the selection is empty. Backspace takes another path, through handleListEvent and
    // deleteFonts.
    removeButton_->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(removeButton_, &QToolButton::clicked, this, [this] { removeSelectedFonts(); });
    headerControls_->addWidget(removeButton_);

    // The notice lies over the sort area, which takes no clicks while it shows.
    sortAreaSlot_->removeWidget(sortArea_);
    auto* sortStack = new QGridLayout;
    sortStack->setContentsMargins(0, 0, 0, 0);
    sortStack->addWidget(sortArea_, 0, 0);
    manualSortingNotice_ = new QLabel(QStringLiteral("Switched to manual sorting"), this);
    manualSortingNotice_->setObjectName(QStringLiteral("manualSortingNotice"));
    manualSortingNotice_->setAlignment(Qt::AlignCenter);
    manualSortingNotice_->setForegroundRole(QPalette::PlaceholderText);
    manualSortingNotice_->setBackgroundRole(QPalette::Window);
    manualSortingNotice_->setAutoFillBackground(true);
    manualSortingNotice_->setContentsMargins(0, 1, 0, 1);
    manualSortingNotice_->hide();
    sortStack->addWidget(manualSortingNotice_, 0, 0);
    sortAreaSlot_->addLayout(sortStack);

    // Dropped font files, and rows dragged to a new place.
    isDraggedOver_ = new ui::State<bool>(false, this);
    new ui::DragDropOverlay(isDraggedOver_->binding(), list_);
    list_->setAcceptDrops(true);
    list_->viewport()->setAcceptDrops(true);
    // Pressing a row of a selection keeps the selection until the release, so that the rows can
    // be moved together (handleRowMove); the list's own drag never starts.
    list_->setDragEnabled(true);
    list_->setDragDropMode(QAbstractItemView::DragDrop);
    list_->setDropIndicatorShown(false);
    list_->installEventFilter(this);

    // The hidden duplicate command.
    auto* duplicate = new QAction(QStringLiteral("Duplicate Font Style"), this);
    duplicate->setObjectName(QStringLiteral("duplicateCommand"));
    duplicate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    duplicate->setShortcutContext(Qt::WindowShortcut);
    connect(duplicate, &QAction::triggered, this, [this] {
        // The selection is tested when the command fires, not when it is set up, because the
        // action itself stays enabled whatever is selected.
        if (editing::canDuplicate(chosenFonts_.get().styles(), selection_)) duplicateVariableFonts(selection_);
    });
    addAction(duplicate);
    refreshEditing();
}

void FontPicker::refreshEditing() {
    // Redraws can ask for this before setUpEditing has made the buttons; there is nothing to
    // update then.
    if (!addButton_) return;
    const QColor colour = ui::Appearance::foreground(this, ui::ForegroundLevel::primary);
    addButton_->setIcon(ui::Icons::icon("plus", colour));
    removeButton_->setIcon(ui::Icons::icon("minus", colour));
    // With a font editor installed the control is the add menu; else it opens the chooser. The
    // application folders are read again when the projects change, not at every redraw.
    if (!editorInstalled_) editorInstalled_ = editorIsInstalled();
    const bool asMenu = *editorInstalled_;
    // The menu and popup mode are touched just when the kind of control changes. The first call
    // finds no menu, so it attaches one if an editor is installed and otherwise leaves the button
    // as it is.
    if (asMenu != (addButton_->menu() != nullptr)) {
        addButton_->setMenu(asMenu ? addMenu_ : nullptr);
        addButton_->setPopupMode(asMenu ? QToolButton::InstantPopup : QToolButton::DelayedPopup);
    }
    addButton_->setStyleSheet(asMenu ? QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }") : QString());
    addButton_->setToolTip(asMenu ? QString::fromUtf8(editing::addFontHelp) : QString());
    refreshRemoveButton();
}

void FontPicker::refreshRemoveButton() {
    if (!removeButton_) return;
    removeButton_->setEnabled(!selection_.empty());
    removeButton_->setToolTip(QString::fromStdString(editing::removeHelp(selection_.size())));
}

// --- The add menu.

void FontPicker::rebuildAddMenu() {
    // The menu object lives on between openings, but its entries are made anew each time it is
    // about to show, so that projects and plugins are current. Clearing deletes the actions that
    // the menu owns.
    addMenu_->clear();
    QAction* choose = addMenu_->addAction(ui::Icons::icon("textformat", ui::Appearance::foreground(this, ui::ForegroundLevel::primary)),
                                          QString::fromUtf8(editing::chooseFontFileTitle));
    choose->setObjectName(QStringLiteral("chooseFontFileItem"));
    QPointer<FontPicker> self(this);
    connect(choose, &QAction::triggered, this, [self] {
        // After the menu has closed.
        QTimer::singleShot(0, self, [self] {
            if (self) self->chooseAndAddFontFiles();
        });
    });

    std::map<std::string, std::vector<FontProject>> openProjects;
    std::map<std::string, ActiveCompanionPlugin> plugins;
    // Without the projects service both maps stay empty and the menu is built from them all the
    // same; the entry for choosing font files does not depend on them.
    if (services_.projects) {
        openProjects = services_.projects->openProjects();
        plugins = services_.projects->companionPlugins();
    }
    const auto model = editing::addMenu(openProjects, plugins, installableEditors());
    // Both callbacks may run after the picker has gone. The question is then answered with false,
    // and the request to add styles is dropped.
    const auto isInProof = [self](const FontProject::Style& style) { return self && self->styleIsInProof(style); };
    const auto addStyles = [self](const std::vector<FontProject::Style>& styles) {
        if (self) self->addProjectStyles(styles);
    };
    for (const auto& section : model.projectSections) {
        addMenu_->addSeparator();
        const auto icon = ui::FileIcon::icon(section.editorApplication);
        // The section title is a disabled action in a bolder font, so it reads as a caption and
        // cannot be chosen. The mnemonic helper keeps an ampersand in an application's name from
        // marking an access key.
        QAction* header = addMenu_->addAction(icon ? QIcon(*icon) : QIcon(), ui::literalMnemonicText(QString::fromStdString(section.header)));
        header->setObjectName(QStringLiteral("projectSection:") + QString::fromStdString(section.pluginID));
        QFont bold = header->font();
        bold.setPointSizeF(12);
        bold.setWeight(QFont::DemiBold);
        header->setFont(bold);
        header->setEnabled(false);
        if (section.projects.empty()) {
            QAction* none = addMenu_->addAction(QString::fromUtf8(editing::noProjectsText));
            none->setObjectName(QStringLiteral("noProjectsNote:") + QString::fromStdString(section.pluginID));
            none->setEnabled(false);
        }
        for (const auto& project : section.projects) {
            font_project_menu_items::addFontProjectMenuItem(addMenu_, project, isInProof, addStyles);
        }
        if (section.showsAllProjects) {
            font_project_menu_items::addAllFontProjectsItem(addMenu_, section.projects, section.pluginID, addStyles);
        }
    }
    if (model.connect) {
        addMenu_->addSeparator();
        // There are three cases: an editor that has an icon file shows that, an editor without one
        // shows a named symbol, and with no particular editor a power plug in the foreground
        // colour is used.
        const QIcon icon = model.connect->editor
                               ? [&] {
                                     const auto appIcon = font_editor::appIcon(*model.connect->editor, 16);
                                     return appIcon.iconFile ? QIcon(QString::fromStdString(appIcon.iconFile->string()))
                                                             : ui::Icons::icon(appIcon.image.name);
                                 }()
                               : ui::Icons::icon("powerplug", ui::Appearance::foreground(this, ui::ForegroundLevel::primary));
        QAction* connectItem = addMenu_->addAction(icon, ui::literalMnemonicText(QString::fromStdString(model.connect->text)));
        connectItem->setObjectName(QStringLiteral("connectEditorItem"));
        connect(connectItem, &QAction::triggered, this, [] { ui::PluginManagerWindow::show(); });
    }
}

// --- Adding and removing fonts.

void FontPicker::chooseAndAddFontFiles() {
    // The popover, and this picker with it, can be destroyed while the chooser is open. What is
    // needed afterwards is therefore copied into locals first, and after the chooser returns the
    // picker is reached through self alone.
    QPointer<FontPicker> self(this);
    const auto reopen = reopenAction_;
    const auto fontsBinding = chosenFonts_;
    const auto chosen = ui::FilePicker::current().choose(ui::fontFilesPanelOptions(), this);
    if (!chosen || chosen->empty()) {
        // Cancelling also reopens the list, since it may have closed when the chooser took over.
        if (reopen) reopen();
        return;
    }
    // Files that do not read as fonts are refused at once, with the reason; the others are added.
    const auto files = editing::sortChosenFontFiles(urlsOf(*chosen));
    // Of three chosen files with one refused, the alert names that one and the other two go on to
    // be added. If all three are refused, the proof stays unchanged and the list is reopened.
    if (const auto alert = editing::refusedFontFilesAlert(files.refused)) showAlert(*alert);
    if (files.usable.empty()) {
        if (reopen) reopen();
        return;
    }
    if (self) {
        self->addFontFiles(files.usable);
        return;
    }
    // The popover closed while the chooser was open: the fonts are added all the same, and the
    // list that opens again reads their information.
    auto fonts = fontsBinding.get();
    // Without a picker there are no rows to select and nobody to announce the change; the copied
    // binding is enough to write the fonts into the proof.
    fonts.addFonts(files.usable);
    fontsBinding.set(fonts);
    if (reopen) reopen();
}

// Works on a copy of the collection and writes it back once. The styles are copied before the
// change because announceFontChange compares them with what the binding holds afterwards, so it
// has to follow the write.
void FontPicker::addFontFiles(const std::vector<url::Url>& urls) {
    auto fonts = chosenFonts_.get();
    const auto before = fonts.styles();
    const auto matching = fonts.addFonts(urls);
    chosenFonts_.set(fonts);
    announceFontChange(before);
    startFontInfoRefresh(matching, false);
    if (reopenAction_) reopenAction_();
    // The ids are fixed now, but the selection waits until the rows exist. Passing true also gives
    // the list the keyboard focus, so that arrow keys work on the new fonts after the chooser.
    selectLater([ids = editing::identifiers(matching)] { return ids; }, true);
}

void FontPicker::addDroppedFontFiles(const std::vector<url::Url>& dropped) {
    // Dropped files meet the check of the "+" chooser: what gives no font is refused, and said.
    addSortedDroppedFontFiles(editing::sortChosenFontFiles(dropped));
}

// Runs on the main thread with files that were sorted beforehand. Unlike addFontFiles it neither
// reopens the list nor takes the keyboard, as the drop landed on a list that is already showing.
void FontPicker::addSortedDroppedFontFiles(const editing::ChosenFontFiles& files) {
    if (const auto alert = editing::refusedFontFilesAlert(files.refused)) showAlert(*alert);
    // The list and then its rows ask after the same files: each is looked at once.
    const paths::FileStatusScope fileStatuses;
    const auto& urls = files.usable;
    auto fonts = chosenFonts_.get();
    const auto before = fonts.styles();
    const auto matching = fonts.addFonts(urls);
    chosenFonts_.set(fonts);
    announceFontChange(before);
    startFontInfoRefresh(matching, false);
    // The styles are looked up by file when the timer fires, not now, so the selection fits the
    // collection as it stands by then.
    selectLater([chosenFonts = chosenFonts_, urls] { return editing::stylesOfFiles(chosenFonts.get().styles(), urls); });
}

void FontPicker::addProjectStyles(const std::vector<FontProject::Style>& styles) {
    auto fonts = chosenFonts_.get();
    const auto before = fonts.styles();
    const auto chosen = fonts.addStyles(styles);
    chosenFonts_.set(fonts);
    announceFontChange(before);
    // No font information refresh is started here, in contrast to the two ways of adding files.
    selectLater([ids = editing::identifiers(chosen)] { return ids; });
}

bool FontPicker::styleIsInProof(const FontProject::Style& style) const { return chosenFonts_.get().contains(style); }

// The selection arrives as a function so that a caller can choose between ids fixed at the call
// and ids looked up when the delay is over. If the picker is gone by then, the function is not
// called.
void FontPicker::selectLater(std::function<std::set<Uuid>()> selection, bool takeKeyboard) {
    QPointer<FontPicker> self(this);
    QTimer::singleShot(selectionDelayMilliseconds, this, [self, selection = std::move(selection), takeKeyboard] {
        if (!self) return;
        self->setSelection(selection());
        // Relies on setSelection having marked the rows. The first selected row is scrolled into
        // view and the search ends there; if no row matches, neither scroll position nor focus
        // changes.
        for (int index = 0; index < self->list_->count(); ++index) {
            if (self->list_->item(index)->isSelected()) {
                self->list_->scrollToItem(self->list_->item(index));
                if (takeKeyboard && self->isVisible()) {
                    // NoUpdate moves the current row without touching the selection; a plain
                    // change of the current row could reduce several selected fonts to one.
                    self->list_->selectionModel()->setCurrentIndex(self->list_->model()->index(index, 0),
                                                                   QItemSelectionModel::NoUpdate);
                    self->list_->setFocus(Qt::OtherFocusReason);
                }
                break;
            }
        }
    });
}

void FontPicker::removeSelectedFonts() {
    QPointer<FontPicker> self(this);
    // The ids are copied at the click, so a change of selection before the next turn does not
    // alter what is removed.
    QTimer::singleShot(0, this, [self, ids = selection_] {
        if (self) self->removeFonts(ids);
    });
}

// The ids must not be a reference to selection_ itself, which is emptied first; the callers pass
// copies. Clearing comes before the write, so that no selected id refers to a removed font when
// the change is noticed.
void FontPicker::removeFonts(const std::set<Uuid>& ids) {
    selection_.clear();
    auto fonts = chosenFonts_.get();
    const auto before = fonts.styles();
    editing::removeFonts(fonts, ids);
    {
        // The name applies to the change written inside these braces: one id gives "Remove Font",
        // any other number "Remove Fonts". The write must stay within the scope to be covered by
        // it.
        ui::EditHistory::Scope named(ui::EditHistory::named(ids.size() == 1 ? tr("Remove Font") : tr("Remove Fonts")));
        chosenFonts_.set(fonts);
    }
    refresh();
    announceFontChange(before);
}

// Acts on the current row, where the keyboard is, and not on the whole selection. Without a
// current row, or when its id is no longer among the styles, nothing happens.
void FontPicker::toggleCurrentFontActive() {
    const int index = list_->currentRow();
    if (index < 0 || static_cast<size_t>(index) >= rowIDs_.size()) return;
    const auto fonts = chosenFonts_.get();
    const auto& styles = fonts.styles();
    const auto font = std::find_if(styles.begin(), styles.end(), [this, index](const ProofFont& each) {
        return each.id == rowIDs_[static_cast<size_t>(index)];
    });
    if (font == styles.end()) return;
    const bool active = !font->active;
    const QString name = spokenName(*font);
    const Uuid id = font->id;
    setActive(id, active);
    // Says the new state, not the old one: a font that was active has just been switched off and
    // is announced as left out.
    ui::accessibility::announce(this, active ? tr("%1 included").arg(name) : tr("%1 left out").arg(name));
}

void FontPicker::announceFontChange(const std::vector<ProofFont>& before) {
    // Said on the next turn, in the list's popover as it shows again after a chooser.
    QPointer<FontPicker> self(this);
    // The text is made at once, from the binding's present contents, and just the speaking is
    // delayed. Callers must therefore write the collection first; called earlier, it would find no
    // difference.
    QTimer::singleShot(0, this, [self, text = fontChangeText(before, chosenFonts_.get().styles())] {
        if (self) ui::accessibility::announce(self, text);
    });
}

// --- Rows.

QMenu* FontPicker::makeRowMenu(int index) {
    // Gives null for a position without a row, and further down when the rules offer no entries,
    // so the caller must test the result before showing it.
    if (index < 0 || static_cast<size_t>(index) >= rowIDs_.size()) return nullptr;
    const Uuid clicked = rowIDs_[static_cast<size_t>(index)];
    const auto fonts = chosenFonts_.get();
    const auto entries = editing::rowMenu(fonts, selection_, clicked);
    if (entries.empty()) return nullptr;
    // The targets, styles and selection are those at the moment the menu is made. Actions that
    // edit read the collection again when they run; opening projects and revealing files use these
    // copies.
    const auto targets = editing::targetIDs(selection_, clicked);
    const auto styles = fonts.styles();
    const auto selection = selection_;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("fontRowMenu"));
    // The menu deletes itself when closed, so the caller must not keep or delete it after showing
    // it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QColor colour = ui::Appearance::foreground(this, ui::ForegroundLevel::primary);
    QPointer<FontPicker> self(this);
    for (const auto& entry : entries) {
        const bool destructive = entry.action == editing::RowAction::remove;
        QAction* action = menu->addAction(ui::Icons::icon(entry.symbol, destructive ? QColor(0xE0, 0x3A, 0x3A) : colour),
                                          ui::literalMnemonicText(QString::fromStdString(entry.title)));
        action->setObjectName(QString::fromStdString(entry.name));
        action->setEnabled(entry.enabled);
        std::function<void()> run;
        switch (entry.action) {
        case editing::RowAction::toggleActive:
            run = [self, targets, clicked] {
                auto current = self->chosenFonts_.get();
                const auto it = std::find_if(current.styles().begin(), current.styles().end(),
                                             [&](const ProofFont& font) { return font.id == clicked; });
                if (it == current.styles().end()) return;
                // The clicked font decides for all targets: if it is active, every target is
                // switched off, even in a mixed selection. The new value is worked out before the
                // call changes the collection.
                editing::setActive(current, targets, !it->active);
                self->forceViewRefresh_ = !self->forceViewRefresh_;
                self->chosenFonts_.set(current);
            };
            break;
        case editing::RowAction::makeDefault:
            run = [self, clicked] {
                auto current = self->chosenFonts_.get();
                current.defaultID = clicked;
                self->chosenFonts_.set(current);
            };
            break;
        case editing::RowAction::refresh: run = [self] { self->refreshAllFontInfo(); }; break;
        case editing::RowAction::duplicate:
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
            // The window-wide duplicate command has the same keys. Limiting this one to the menu
            // widget shows the keys beside the entry without making the shortcut ambiguous in the
            // window.
            action->setShortcutContext(Qt::WidgetShortcut);
            run = [self, targets] { self->duplicateVariableFonts(targets); };
            break;
        case editing::RowAction::selectProject:
            run = [self, styles, clicked] {
                // The project comes from the styles as they were when the menu opened, while the
                // rows to select are taken from the current collection, which may have changed
                // since.
                const auto it = std::find_if(styles.begin(), styles.end(), [&](const ProofFont& font) { return font.id == clicked; });
                if (it == styles.end() || !it->associatedFontProjectStyle) return;
                self->setSelection(editing::stylesOfProject(self->chosenFonts_.get().styles(), it->associatedFontProjectStyle->parentID));
            };
            break;
        case editing::RowAction::openProjects:
            run = [styles, selection, clicked] {
                for (const auto& project : editing::projectsToOpen(styles, selection, clicked)) {
                    font_project_menu_items::openInFontEditorOrTell(project);
                }
            };
            break;
        case editing::RowAction::reveal:
            run = [styles, selection, clicked] { ui::revealInFileManager(editing::filesToReveal(styles, selection, clicked)); };
            break;
        case editing::RowAction::remove:
            run = [self, targets] {
                // Removal waits for the next turn, and the picker may disappear in between, so it
                // is tested again there as well as in the common handler below.
                QTimer::singleShot(0, self, [self, targets] {
                    if (self) self->removeFonts(targets);
                });
            };
            break;
        }
        // The actions above use self without a test because this handler makes it first. Anything
        // they postpone needs a test of its own.
        connect(action, &QAction::triggered, this, [self, run] {
            if (self) run();
        });
    }
    return menu;
}

void FontPicker::duplicateVariableFonts(const std::set<Uuid>& ids) {
    auto fonts = chosenFonts_.get();
    const auto copies = editing::duplicateVariableFonts(fonts, ids);
    // When nothing was copied the binding is not written, so no change is signalled. Otherwise the
    // selection moves from the originals to their copies.
    if (copies.empty()) return;
    chosenFonts_.set(fonts);
    setSelection(copies);
}

// The offsets are row positions, gathered by the caller before the delay, while the collection is
// read afterwards. Selection and announcement follow the write, since both deal with the list as
// it then is.
void FontPicker::deleteFonts(const std::set<size_t>& offsets) {
    QPointer<FontPicker> self(this);
    QTimer::singleShot(0, this, [self, offsets] {
        if (!self) return;
        auto fonts = self->chosenFonts_.get();
        const auto before = fonts.styles();
        const auto kept = editing::deleteFonts(fonts, offsets, self->selection_);
        self->chosenFonts_.set(fonts);
        self->setSelection(kept);
        self->announceFontChange(before);
    });
}

// The destination is a gap counted while the moved rows are still in place. In a list of five,
// dragging row 1 to the lower half of row 3 gives 4. The notice appears just when the edit reports
// a switch to manual sorting.
void FontPicker::moveFonts(const std::set<size_t>& offsets, long destination) {
    editingSortCriteria_->set(false);
    auto fonts = chosenFonts_.get();
    if (editing::moveFonts(fonts, offsets, destination)) switchToManualSorting();
    chosenFonts_.set(fonts);
}

void FontPicker::switchToManualSorting() {
    manualSortingNotice_->show();
    manualSortingNotice_->raise();
    sortArea_->setEnabled(false);
    // Each notice gets its own number, so a later one outlasts the timer of an earlier one. If a
    // second comes after 2 seconds, the first timer finds a different number at 3 seconds and
    // stops; the notice goes at 5.
    const int generation = ++noticeGeneration_;
    QPointer<FontPicker> self(this);
    QTimer::singleShot(manualSortingNoticeMilliseconds, this, [self, generation] {
        if (!self || self->noticeGeneration_ != generation) return;
        self->manualSortingNotice_->hide();
        self->sortArea_->setEnabled(true);
    });
}

// Asks whether the notice was hidden itself, not whether it can be seen, so the answer holds while
// the surrounding popover is not on screen.
bool FontPicker::isShowingManualSortingNotice() const { return manualSortingNotice_ && !manualSortingNotice_->isHidden(); }

void FontPicker::refreshAllFontInfo() { startFontInfoRefresh(chosenFonts_.get().styles(), false); }

// --- The clipboard.

QMimeData* FontPicker::mimeDataForSelection() const {
    const auto selected = editing::selectedFonts(chosenFonts_.get().styles(), selection_);
    // An empty selection gives null rather than empty data. The caller otherwise owns the returned
    // object until it hands it on.
    if (selected.empty()) return nullptr;
    auto* data = new QMimeData;
    const std::string payload = proof_font_transfer::clipboardData(selected);
    data->setData(QString::fromUtf8(proof_font_transfer::mimeType.data(), static_cast<qsizetype>(proof_font_transfer::mimeType.size())),
                  QByteArray(payload.data(), static_cast<qsizetype>(payload.size())));
    return data;
}

void FontPicker::copySelection() {
    // The clipboard takes ownership of the data. With nothing selected it is left alone, and
    // earlier contents stay available.
    if (auto* data = mimeDataForSelection()) QApplication::clipboard()->setMimeData(data);
}

void FontPicker::cutSelection() {
    // The data has to be made while the fonts and the selection are still there; after the cut
    // there would be nothing left to describe. With no selection the method ends before changing
    // anything.
    auto* data = mimeDataForSelection();
    if (!data) return;
    auto fonts = chosenFonts_.get();
    const auto before = fonts.styles();
    editing::cutSelection(fonts, selection_);
    selection_.clear();
    chosenFonts_.set(fonts);
    refresh();
    announceFontChange(before);
    QApplication::clipboard()->setMimeData(data);
}

void FontPicker::pasteFonts(const QMimeData* data) {
    const QString type = QString::fromUtf8(proof_font_transfer::mimeType.data(), static_cast<qsizetype>(proof_font_transfer::mimeType.size()));
    // Contents in another format are ignored, as is data that loads as no fonts at all; in either
    // case the collection is not written.
    if (!data || !data->hasFormat(type)) return;
    const QByteArray bytes = data->data(type);
    // The view points into bytes, which therefore has to stay alive until loading is done.
    const auto pasted = proof_font_transfer::loadProofFonts(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (pasted.empty()) return;
    auto fonts = chosenFonts_.get();
    const auto before = fonts.styles();
    const auto chosen = editing::pasteFonts(fonts, pasted, selection_);
    chosenFonts_.set(fonts);
    announceFontChange(before);
    selectLater([chosen] { return chosen; });
}

// --- Moving rows.

// Rows are moved by dragging them within the list: a press on a row, a move beyond the drag
// distance, and the release over the gap where they go. The list's own drag is never started, so
// no row leaves the list this way.
bool FontPicker::handleRowMove(QObject* watched, QMouseEvent* event) {
    // The press comes to the list; the moves and the release go to whichever widget took the
    // press, so the application's events are watched from the press until the release.
    const QPoint position = list_->viewport()->mapFromGlobal(event->globalPosition().toPoint());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Once the application is being watched, presses on other widgets also arrive here; a row
        // move can start on the list's own viewport alone.
        if (watched != list_->viewport()) return false;
        // Ends a move whose release was missed, so that the application filter is not left in
        // place twice.
        endRowMove();
        // Presses with a modifier key are left to the list, where they extend or change the
        // selection.
        if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier) {
            const QModelIndex pressed = list_->indexAt(position);
            if (pressed.isValid()) {
                rowMove_ = RowMove{pressed.row(), position, false};
                qApp->installEventFilter(this);
            }
        }
        // The press is not consumed: the list still has to update its selection, on which the
        // release depends.
        return false;
    case QEvent::MouseMove:
        // A filter on the application also sees events sent to window objects that are not
        // widgets. Skipping those keeps one mouse movement from being handled twice.
        if (!rowMove_ || !watched->isWidgetType()) return false;
        // The button was let go without a release being seen here, so the move is abandoned and no
        // row changes place.
        if (!(event->buttons() & Qt::LeftButton)) {
            endRowMove();
            return false;
        }
        if (!rowMove_->moving) {
            // The distance is the sum of both directions. With a limit of 10, a press at (20, 40)
            // and a pointer at (24, 45) give 9, still a click; at (25, 45) they give 10 and the
            // move begins.
            if ((position - rowMove_->start).manhattanLength() < QApplication::startDragDistance()) return false;
            rowMove_->moving = true;
        }
        showMoveIndicator(moveDestination(position));
        return true;
    case QEvent::MouseButtonRelease: {
        if (!rowMove_ || !watched->isWidgetType()) return false;
        if (!rowMove_->moving) {
            endRowMove();
            return false;
        }
        const long destination = moveDestination(position);
        std::set<size_t> offsets;
        std::set<Uuid> moved;
        for (size_t i = 0; i < rowIDs_.size(); ++i) {
            if (selection_.contains(rowIDs_[i])) {
                offsets.insert(i);
                moved.insert(rowIDs_[i]);
            }
        }
        // If nothing is selected, the pressed row alone is moved, provided that the list still has
        // a row at that position.
        if (offsets.empty() && static_cast<size_t>(rowMove_->row) < rowIDs_.size()) {
            offsets.insert(static_cast<size_t>(rowMove_->row));
            moved.insert(rowIDs_[static_cast<size_t>(rowMove_->row)]);
        }
        // The destination and the pressed row have been read by now, because this call clears
        // rowMove_.
        endRowMove();
        QPointer<FontPicker> self(this);
        // Both forms are needed: the move works with positions, but these no longer fit
        // afterwards, so the selection is restored by id.
        QTimer::singleShot(0, this, [self, offsets, moved, destination] {
            if (!self) return;
            self->moveFonts(offsets, destination);
            self->setSelection(moved);
        });
        return true;
    }
    default: return false;
    }
}

// Can be called at any time: the application filter is removed just when a move was recorded,
// since one is installed together with the other. The value -1 hides the indicator.
void FontPicker::endRowMove() {
    if (rowMove_) qApp->removeEventFilter(this);
    rowMove_.reset();
    showMoveIndicator(-1);
}

// The gap nearest to the point: before the row under it, or after it in its lower half.
long FontPicker::moveDestination(const QPoint& position) const {
    const QModelIndex target = list_->indexAt(position);
    // Above the list the rows go to the front; anywhere else outside a row, such as the blank
    // space below the last one, they go to the end.
    if (!target.isValid()) return position.y() < 0 ? 0 : list_->count();
    long destination = target.row();
    // In the upper half of row 2 the gap is 2, before that row; below its middle the gap becomes
    // 3, after it.
    if (position.y() > list_->visualRect(target).center().y()) ++destination;
    return destination;
}

void FontPicker::showMoveIndicator(long destination) {
    if (!moveIndicator_) {
        // Made at first use as a child of the viewport, so it shares the coordinates of the row
        // rectangles. It lets the mouse through, so it cannot take events from the rows beneath
        // it.
        moveIndicator_ = new QFrame(list_->viewport());
        moveIndicator_->setObjectName(QStringLiteral("rowMoveIndicator"));
        moveIndicator_->setAttribute(Qt::WA_TransparentForMouseEvents);
        moveIndicator_->setAutoFillBackground(true);
        moveIndicator_->setBackgroundRole(QPalette::Highlight);
    }
    if (destination < 0 || list_->count() == 0) {
        moveIndicator_->hide();
        return;
    }
    const int count = list_->count();
    const QRect last = list_->visualRect(list_->model()->index(count - 1, 0));
    // The line is 2 pixels thick and straddles the gap. With five rows of 20 pixels from the top,
    // gap 2 lies at 40 and the line starts at 39. Gap 5 has no row, so the end of the last one
    // gives 100 and the line starts at 99. At gap 0 it is held at 0.
    const int y = destination < count ? list_->visualRect(list_->model()->index(static_cast<int>(destination), 0)).top() : last.bottom() + 1;
    moveIndicator_->setGeometry(4, std::max(0, y - 1), list_->viewport()->width() - 8, 2);
    moveIndicator_->show();
    moveIndicator_->raise();
}

// --- Keys and drops on the list.

bool FontPicker::handleListEvent(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    // Mouse events are passed on before the test of the watched object, because during a move they
    // come from whichever widget holds the mouse.
    case QEvent::MouseButtonRelease: return handleRowMove(watched, static_cast<QMouseEvent*>(event));
    default: break;
    }
    if (watched != list_ && watched != list_->viewport()) return false;
    switch (event->type()) {
    case QEvent::FocusIn: {
        if (watched != list_ || list_->count() == 0) return false;
        if (list_->currentRow() < 0) {
            // The first selected row, else the first, is where the keyboard starts.
            int first = 0;
            for (int index = 0; index < list_->count(); ++index) {
                if (list_->item(index)->isSelected()) {
                    first = index;
                    break;
                }
            }
            // Sets the current row without selecting it, so that gaining the focus does not change
            // which fonts are selected.
            list_->selectionModel()->setCurrentIndex(list_->model()->index(first, 0), QItemSelectionModel::NoUpdate);
        }
        // A screen reader reads the current font's name, not only the list's.
        ui::accessibility::focusCurrentItem(list_);
        // The event is not consumed, so the list does its own focus handling too.
        return false;
    }
    case QEvent::ShortcutOverride: {
        // The list's own commands come before shortcuts of the window's menus.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste) ||
            (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier)) {
            // Accepting the override makes Qt deliver the key as an ordinary key press instead of
            // triggering a shortcut. The command itself runs in the KeyPress case below, which has
            // to know the same keys.
            key->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) copySelection();
        else if (key->matches(QKeySequence::Cut)) cutSelection();
        else if (key->matches(QKeySequence::Paste)) pasteFonts(QApplication::clipboard()->mimeData());
        else if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier) {
            // Backspace turns the selected ids into row positions, as deleteFonts expects. With
            // nothing selected the set is empty.
            std::set<size_t> offsets;
            for (size_t i = 0; i < rowIDs_.size(); ++i) {
                if (selection_.contains(rowIDs_[i])) offsets.insert(i);
            }
            deleteFonts(offsets);
        } else if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            toggleCurrentFontActive();
        } else return false;
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Only files come in by dragging; fonts of other lists come through the clipboard.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData()->hasUrls()) {
            drag->ignore();
            return true;
        }
        // Fixed to copying, so that the program the files come from is not told that they were
        // moved away.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        isDraggedOver_->set(true);
        return true;
    }
    case QEvent::DragLeave: isDraggedOver_->set(false); return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // The drop ends the drag without a leave event, so the overlay's flag has to be reset here
        // too.
        isDraggedOver_->set(false);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The dropped folders are read and every font file in them checked off the main thread
        // (the check reads the whole file; the rows then find the answers kept); the fonts are
        // added on the main queue.
        QPointer<FontPicker> self(this);
        // The event's data belongs to the drag and cannot be counted on after this handler
        // returns, so the addresses are copied out before any work is postponed.
        const QList<QUrl> dropped = drop->mimeData()->urls();
        const auto find = [dropped] {
            QMimeData data;
            data.setUrls(dropped);
            return editing::sortChosenFontFiles(ui::loadFileURLs(data, {ContentType::font()}));
        };
        if (services_.background && services_.mainQueue) {
            Executor* main = services_.mainQueue;
            services_.background->post([self, find, main] {
                // The capture calls find, so the folders are read on the background executor while
                // the inner task is being made; just the finished result travels to the main
                // queue, where the picker is tested before use.
                main->post([self, files = find()] {
                    if (self) self->addSortedDroppedFontFiles(files);
                });
            });
        } else {
            // Without both executors the files are read here, within the drop, because the capture
            // is evaluated at once. Adding the fonts still waits for the next turn.
            QTimer::singleShot(0, this, [self, files = find()] {
                if (self) self->addSortedDroppedFontFiles(files);
            });
        }
        return true;
    }
    default: return false;
    }
}

}  // namespace kn
