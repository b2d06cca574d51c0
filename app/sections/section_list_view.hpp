#pragma once
// The section list of a proof window: a bar (the disclosure button, the add menu and the delete
// button with its confirmation), a divider and, while the list is shown, the sections as rows, or
// a hint pointing at the add button when there are none. It keeps the window's selection, the
// open editor and the window's "editor is open" flag consistent with one another and with the
// proof's sections, and shows a section's editor in a popover beside its row. The rows take the
// clipboard commands, drags and drops of sections, and offer a menu on a right click.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "app/proof/proof_section_list.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/popover.hpp"
#include "app/sections/section_editor.hpp"
#include "app/sections/section_list_ui_state.hpp"
#include "app/sections/section_operations.hpp"
#include "app/sections/section_transfer.hpp"
#include "app/units/unit_settings.hpp"
#include "platform/native/tasks/clock.hpp"

class QFrame;
class QLabel;
class QMenu;
class QMimeData;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace kn::sections {

class SectionListModel;
class SectionRowsView;
class SectionsDisclosureButton;

// What the window hands the list: its proof's sections and units, and its state.
struct SectionListBindings {
    ui::Binding<ProofSectionList> allSections;
    ui::Binding<bool> sectionListIsVisible;
    ui::Binding<UnitSettings> preferredUnits;
    ui::Binding<bool> compactUI;
    ui::Binding<SectionListUIState> uiState;
    // The window's remembered "editor is open" flag.
    ui::Binding<bool> sectionEditorPopoverIsOpen;
};

class SectionListView : public QWidget {
    Q_OBJECT
public:
    using EditorFactory = std::function<QWidget*(const SectionEditorInputs&)>;

    explicit SectionListView(SectionListBindings bindings, QWidget* parent = nullptr);
    ~SectionListView() override;

    // The content of the editor popovers of every list (the section editor by default).
    static void setEditorFactory(EditorFactory factory);
    // The proof values every editor of this list hands its preview and design editor.
    void setProofValues(std::optional<SectionEditorProofValues> values) { proofValues_ = std::move(values); }
    const std::optional<SectionEditorProofValues>& proofValues() const { return proofValues_; }

    // Opens the editor of a section, 0.3 s after the previous editor closed at the earliest.
    void openEditor(const Uuid& sectionID);
    // Makes a section of the layout after the lowest selected one, selects it, shows the list and
    // opens the section's editor 0.4 s later.
    void addNewSection(LayoutType layout);
    // Shows the confirmation of the delete button (when it is enabled).
    void confirmDeletion();
    // Deletes the selected sections (the confirmation's "Delete").
    void deleteSelectedSections();
    // Deletes one section from its editor: the editor closes at once, the section goes 0.25 s later.
    void deleteSectionFromEditor(const Uuid& sectionID);
    // Showing, hiding, duplicating and cleaning up sections (the row menu and the editor's menu).
    SectionOperations& operations() { return *operations_; }
    // The sections a row's menu applies to: the whole selection when the row is selected, else the
    // row's own; and the items of that menu.
    std::set<Uuid> rowMenuTargets(const Uuid& sectionID) const;
    std::vector<SectionMenuItem> rowMenuItemsFor(const Uuid& sectionID) const;
    // Runs an item of a row's menu for the sections it applies to.
    void runRowMenuItem(const Uuid& sectionID, SectionMenuItem::Action action);
    void runMenuItem(const std::set<Uuid>& targets, SectionMenuItem::Action action);
    // Moves the sections one place up (step -1) or down (1) in the list (Ctrl+Shift+Up and
    // Ctrl+Shift+Down on the rows, "Move Up" and "Move Down" in a row's menu); the first of them
    // becomes the current row, which keeps the keyboard. Whether they can move, and whether they did.
    bool canMoveSections(const std::set<Uuid>& ids, int step) const;
    bool moveSectionsByOne(const std::set<Uuid>& ids, int step);
    // The menu of the row at the point in the rows' viewport; none below the rows. The caller owns it.
    QMenu* makeRowMenu(const QPoint& position);

    // The clipboard: the selected sections (copy; cut also removes them), and pasting what the
    // clipboard holds of the section type after the lowest selected section. Whether anything went
    // to the clipboard, and whether a paste started.
    bool copySelection();
    bool cutSelection();
    bool pasteSections();
    // Loads sections from the providers and, on the main queue, inserts them: pasted (after the
    // lowest selected section), dropped at a row offset, or dropped on the empty list.
    void pasteSections(std::vector<transfer::PayloadProvider> providers);
    void insertDroppedSections(std::vector<transfer::PayloadProvider> providers, int offset);
    void insertDroppedSectionsIntoEmptyList(std::vector<transfer::PayloadProvider> providers, int offset);

    SectionRowsView* rowsView() const { return rows_; }
    SectionListModel* model() const { return model_; }
    ui::Popover* editorPopover() const { return editor_.data(); }
    ui::Popover* deleteConfirmation() const { return confirmation_.data(); }
    QToolButton* addSectionMenu() const { return addMenu_; }
    QToolButton* deleteSectionButton() const { return deleteButton_; }
    SectionsDisclosureButton* disclosureButton() const { return disclosure_; }
    QWidget* emptyStateHint() const { return hint_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeBar();
    QWidget* makeEmptyState();
    void refreshSelectionFromState();
    void selectionChangedByUser();
    void sectionIDsChanged();
    void popoverFlagChanged();
    void uiStateChanged();
    void editingSectionChanged();
    void setEditingSectionID(std::optional<Uuid> id, Duration delay);
    void syncEditorPopoverFlag();
    void showEditor(const Uuid& sectionID);
    // Hides the editor popover and deletes it on a later turn (it may be the one being dismissed).
    void closeEditorPopover();
    // Deletes the editor popover now, with every binding into its section.
    void destroyEditorPopover();
    void refreshBar();
    void refreshVisibility();
    void refreshCheckboxPlacement();
    bool returnPressed();
    void showRowMenu(const QPoint& position);
    // Loads the providers' sections, then hands them to the insertion while the list still exists.
    void loadSections(std::vector<transfer::PayloadProvider> providers,
                      std::function<void(SectionOperations&, std::vector<ProofSection>)> insert);
    bool emptyStateDragEvent(QEvent* event);
    TimePoint now() const;

    SectionListBindings bindings_;
    std::unique_ptr<SectionOperations> operations_;
    SectionListModel* model_ = nullptr;
    SectionRowsView* rows_ = nullptr;
    QStackedWidget* area_ = nullptr;
    QWidget* emptyState_ = nullptr;
    QWidget* hint_ = nullptr;
    QFrame* divider_ = nullptr;
    SectionsDisclosureButton* disclosure_ = nullptr;
    QToolButton* addMenu_ = nullptr;
    QToolButton* deleteButton_ = nullptr;
    QWidget* editorAnchor_ = nullptr;
    QPointer<ui::Popover> editor_;
    std::optional<Uuid> editorSectionID_;
    std::optional<SectionEditorProofValues> proofValues_;
    QPointer<ui::Popover> confirmation_;
    QLabel* confirmationText_ = nullptr;
    ui::Binding<bool> checkboxBeforeDefault_;
    std::optional<TimePoint> lastEditorCloseDate_;
    std::optional<Uuid> lastEditingSectionID_;
    bool lastPopoverFlag_ = false;
    bool syncingSelection_ = false;
    bool appeared_ = false;
};

}  // namespace kn::sections
