// The section list's editor popover: which section it edits, when it opens and closes, and the
// flag that the window's menu and toolbar read.
#include "app/sections/section_list_view.hpp"

#include "app/foundation/breadcrumbs.hpp"
#include "app/runtime/after.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/popover.hpp"
#include "app/runtime/proof_environment_keys.hpp"
#include "app/sections/section_list_model.hpp"
#include "app/sections/section_list_rules.hpp"
#include "app/sections/section_rows_view.hpp"

namespace kn::sections {

static SectionListView::EditorFactory& editorFactory() {
    static SectionListView::EditorFactory factory;
    return factory;
}

void SectionListView::setEditorFactory(EditorFactory factory) { editorFactory() = std::move(factory); }

void SectionListView::editingSectionChanged() {
    if (!lastEditingSectionID_) {
        lastEditorCloseDate_ = now();
        closeEditorPopover();
    } else {
        showEditor(*lastEditingSectionID_);
    }
    syncEditorPopoverFlag();
}

void SectionListView::popoverFlagChanged() {
    const bool flag = bindings_.sectionEditorPopoverIsOpen.get();
    if (flag == lastPopoverFlag_) return;
    lastPopoverFlag_ = flag;
    auto state = bindings_.uiState.get();
    if (flag) {
        if (auto id = editorToOpenForFlag(state, bindings_.allSections.get())) {
            state.editingSectionID = id;
            bindings_.uiState.set(state);
        } else if (!state.editingSectionID) {
            // Nothing to edit: the flag does not claim an editor that is not open.
            syncEditorPopoverFlag();
        }
    } else if (state.editingSectionID) {
        state.editingSectionID.reset();
        bindings_.uiState.set(state);
    }
}

void SectionListView::syncEditorPopoverFlag() {
    ui::later(this, [this] {
        const bool open = bindings_.uiState.get().editingSectionID.has_value();
        if (bindings_.sectionEditorPopoverIsOpen.get() != open) bindings_.sectionEditorPopoverIsOpen.set(open);
    });
}

void SectionListView::openEditor(const Uuid& sectionID) {
    auto state = bindings_.uiState.get();
    if (state.editingSectionID) {
        state.editingSectionID.reset();
        bindings_.uiState.set(state);
        setEditingSectionID(sectionID, timing::editorSpacing);
        return;
    }
    setEditingSectionID(sectionID, editorOpeningDelay(false, lastEditorCloseDate_, now()));
}

void SectionListView::setEditingSectionID(std::optional<Uuid> id, Duration delay) {
    auto apply = [this, id] {
        auto state = bindings_.uiState.get();
        // A section deleted meanwhile gets no editor.
        if (id && model_->rowOf(*id) < 0) return;
        if (state.editingSectionID == id) return;
        state.editingSectionID = id;
        bindings_.uiState.set(state);
    };
    if (delay <= Duration::zero()) {
        apply();
    } else {
        ui::after(this, delay, apply);
    }
}

void SectionListView::showEditor(const Uuid& sectionID) {
    if (editor_ && editorSectionID_ == sectionID && editor_->isVisible()) return;
    closeEditorPopover();
    const int row = model_->rowOf(sectionID);
    if (row < 0 || !isVisible()) return;
    const QModelIndex index = model_->index(row);
    rows_->scrollTo(index);
    editorAnchor_->setGeometry(rows_->visualRect(index));

    SectionEditorInputs inputs;
    inputs.sectionID = sectionID;
    auto sections = bindings_.allSections;
    inputs.section = ui::Binding<std::optional<ProofSection>>(
        [sections, sectionID]() -> std::optional<ProofSection> {
            const auto list = sections.view();
            for (const auto& section : list->items) {
                if (section.id == sectionID) return section;
            }
            return std::nullopt;
        },
        [sections, sectionID](const std::optional<ProofSection>& edited) {
            if (!edited) return;
            auto list = sections.get();
            for (auto& section : list.items) {
                if (section.id == sectionID) {
                    section = *edited;
                    sections.set(std::move(list));
                    return;
                }
            }
        },
        sections.source());
    inputs.preferredUnits = bindings_.preferredUnits;
    inputs.proofValues = proofValues_;
    QPointer<SectionListView> self(this);
    inputs.deleteAction = [self, sectionID] {
        if (self) ui::later(self, [self, sectionID] { if (self) self->deleteSectionFromEditor(sectionID); });
    };
    inputs.duplicateAction = [self, sectionID] {
        if (!self) return;
        const auto sections = self->bindings_.allSections.get();
        for (const auto& section : sections.items) {
            if (section.id == sectionID) {
                self->operations_->duplicateSectionFromEditorLater(section);
                return;
            }
        }
    };
    QWidget* content = editorFactory() ? editorFactory()(inputs) : new SectionEditor(inputs);
    content->setFixedWidth(int(metrics::editorWidth));

    auto* popover = new ui::Popover(editorAnchor_, content);
    popover->setObjectName(QStringLiteral("sectionEditor:%1").arg(row));
    popover->setAccessibleName(tr("Edit Section"));
    ui::Environment::set(popover, ui::keys::backgroundMaterial, ui::BackgroundMaterialType::translucent);
    ui::Environment::set(popover, ui::keys::reopenSectionEditorAction,
                         std::optional<ui::ReopenSectionEditorAction>(ui::ReopenSectionEditorAction{
                             bindings_.uiState.member(&SectionListUIState::editingSectionID), sectionID}));
    editor_ = popover;
    editorSectionID_ = sectionID;
    connect(popover, &ui::Popover::dismissed, this, [this, popover, sectionID] {
        if (editor_ != popover) return;
        // Dismissed by the user: the editor closes.
        auto state = bindings_.uiState.get();
        if (state.editingSectionID == sectionID) {
            state.editingSectionID.reset();
            bindings_.uiState.set(state);
        }
    });
    popover->present(ui::Popover::Edge::trailing);
}

void SectionListView::closeEditorPopover() {
    ui::Popover* popover = editor_.data();
    editor_ = nullptr;
    editorSectionID_.reset();
    if (!popover) return;
    popover->disconnect(this);
    popover->hide();
    popover->deleteLater();
}

void SectionListView::destroyEditorPopover() {
    ui::Popover* popover = editor_.data();
    editor_ = nullptr;
    editorSectionID_.reset();
    if (!popover) return;
    popover->disconnect(this);
    delete popover;
}

void SectionListView::deleteSectionFromEditor(const Uuid& sectionID) {
    // The editor goes first, with every binding into the section, so that the removal never
    // depends on the pause below.
    if (editorSectionID_ == sectionID) destroyEditorPopover();
    auto state = bindings_.uiState.get();
    state.editingSectionID.reset();
    state.selectedSectionIDs.erase(sectionID);
    bindings_.uiState.set(state);
    breadcrumbs::add(ReportLevel::debug, "ui", deleteFromEditorBreadcrumb());
    ui::after(this, timing::deleteFromEditorDelay, [this, sectionID] {
        if (editorSectionID_ == sectionID) destroyEditorPopover();
        auto sections = bindings_.allSections.get();
        if (!removeSections(sections, {sectionID}).empty()) bindings_.allSections.set(std::move(sections));
    });
}

}  // namespace kn::sections
