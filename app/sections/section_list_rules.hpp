#pragma once
// The rules of the section list, without widgets: which section an editor opens on, how long an
// editor waits after another one closed, what stays selected when sections go, which sections a
// check box changes, how a new section is placed and what the delete confirmation asks. The list
// view (section_list_view.hpp) only wires them to its widgets and timers.
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/editors/models/design_editor_rules.hpp"
#include "app/proof/proof_section_list.hpp"
#include "app/sections/section_list_ui_state.hpp"
#include "platform/native/tasks/clock.hpp"

namespace kn::sections {

// The fixed measurements of the list, in pixels.
namespace metrics {
inline constexpr double approxArrowIconWidth = 15;
inline constexpr double minRowHeight = 24;
inline constexpr double addDeleteButtonWidth = 32;
inline constexpr double addDeleteButtonLabelWidth = 8;
// The delete button's label is wider, and the plus and minus signs sit half a pixel off centre.
inline constexpr double deleteButtonLabelExtraWidth = 6;
inline constexpr double addSignOffset = -0.5;
inline constexpr double deleteSignOffset = 0.5;
inline constexpr double signHeight = 16;
inline constexpr double layoutIconWidth = 20;
inline constexpr double rowNamePadding = 4;
inline constexpr double inactiveContentOpacity = 0.45;
inline constexpr double layoutIconOpacity = 0.65;
inline constexpr double headerVerticalPadding = 12;
inline constexpr double barSpacing = 2;
inline constexpr double editorWidth = 302;
inline constexpr double confirmationWidth = 180;
inline constexpr double hintOpacity = 0.65;
inline constexpr double hintTopPadding = 7;
inline constexpr double emptyListOpacity = 0.5;
inline constexpr double hoverCornerRadius = 4;
inline constexpr double hoverFillOpacity = 0.05;
inline constexpr double chevronPointSize = 11;
inline constexpr double chevronSide = 12;
inline constexpr double disclosureLabelTrailingPadding = 12;
// The hint's arrow points at the add button: 1.5 button widths less half the arrow from the edge.
constexpr double hintTrailingPadding() { return 1.5 * addDeleteButtonWidth - 0.5 * approxArrowIconWidth; }
}  // namespace metrics

// The waits between the steps of the list's operations.
namespace timing {
// Between one editor popover closing and the next opening.
inline constexpr Duration editorSpacing = seconds(0.3);
// From a new section to its editor opening.
inline constexpr Duration editorAfterNewSection = seconds(0.4);
// From the editor closing to its section being deleted (a visible pause; nothing depends on it).
inline constexpr double deleteFromEditorDelaySeconds = 0.25;
inline constexpr Duration deleteFromEditorDelay = seconds(deleteFromEditorDelaySeconds);
// Duplicating from the editor: from the open editor closing to the copy going in, and from the
// copy going in to its editor opening.
inline constexpr Duration duplicateAfterEditorClosed = seconds(0.3);
inline constexpr Duration editorAfterDuplicate = seconds(0.35);
// From sections dropped on the empty list to their selection, once the rows replaced the hint.
inline constexpr Duration selectionAfterDropIntoEmptyList = seconds(0.2);
}  // namespace timing

// The ids of the sections in list order.
std::vector<Uuid> sectionIDs(const ProofSectionList& sections);
// The first section in list order whose id is selected (not the first id added); none when none is.
std::optional<Uuid> firstSelectedSectionID(const ProofSectionList& sections, const std::set<Uuid>& selection);

// Keeps only the selected ids of sections in the list and forgets an edited section that is gone.
SectionListUIState pruned(SectionListUIState state, const std::vector<Uuid>& ids);

// How long an editor that is asked to open waits: the spacing after closing the one that is open
// now; else the rest of the spacing since the last one closed (none: at once).
Duration editorOpeningDelay(bool editorIsOpen, std::optional<TimePoint> lastEditorCloseDate, TimePoint now);

// The section whose editor opens when the window's "editor is open" flag turns on (or is found on
// when the window appears): the first selected one, unless an editor is open already; none keeps
// the state as it is.
std::optional<Uuid> editorToOpenForFlag(const SectionListUIState& state, const ProofSectionList& sections);

// The sections a row's check box sets: its own, with the whole selection when it is selected.
std::set<Uuid> activeToggleTargets(const Uuid& sectionID, const std::set<Uuid>& selection);
// Sets the active flag of the targets of the row's check box.
void setActiveFromRow(ProofSectionList& sections, const Uuid& sectionID, const std::set<Uuid>& selection, bool active);

// Whether any of the sections with the ids is active (the row menu then offers "Hide").
bool anyActive(const ProofSectionList& sections, const std::set<Uuid>& ids);
// Hides all the sections with the ids when any of them is active, else shows them all.
void toggleActive(ProofSectionList& sections, const std::set<Uuid>& ids);

// Inserts copies (new ids, every other value kept, names included) of the sections with the ids,
// in list order, right after the lowest of them; the copies' ids, none when no id names a section.
std::set<Uuid> duplicateSections(ProofSectionList& sections, const std::set<Uuid>& ids);
// Inserts a copy of the section with a new id right after it, at the end when it has left the
// list; the copy's id.
Uuid insertCopyOfSection(ProofSectionList& sections, const ProofSection& section);
// How long duplicating from the editor waits before the copy goes in.
Duration duplicateFromEditorDelay(bool editorIsOpen);

// Whether any of the sections with the ids holds attributes that have their default value in the
// units and that its layout does not require.
bool canCleanUpDesignAttributes(const ProofSectionList& sections, const std::set<Uuid>& ids, const UnitSettings& units);
// Removes those attributes from every section with one of the ids; whether any section changed.
bool cleanUpDesignAttributes(ProofSectionList& sections, const std::set<Uuid>& ids, const UnitSettings& units);

// The clean-up item of the row menu and the editor's actions menu: the design panel's own texts.
namespace cleanUpLabel {
inline constexpr const char* title = design_editor::cleanUpTitle;
inline constexpr const char* caption = design_editor::cleanUpCaption;
inline constexpr const char* symbol = design_editor::cleanUpSymbol;
}  // namespace cleanUpLabel

// An item of a section menu, before it becomes a widget.
struct SectionMenuItem {
    enum class Action { toggleActive, duplicate, remove, cleanUp };
    Action action;
    std::string title;
    std::string symbol;
    bool destructive = false;
    // Row menu: the item sits in the "More" submenu. Editor menu: a divider stands before it.
    bool secondary = false;
    friend bool operator==(const SectionMenuItem&, const SectionMenuItem&) = default;
};

// The row menu for the sections it applies to: "Show" or "Hide", "Duplicate", "Delete" and, when
// one of them can be cleaned up, the clean-up item under "More".
std::vector<SectionMenuItem> rowMenuItems(const ProofSectionList& sections, const std::set<Uuid>& ids,
                                          const UnitSettings& units);
// The editor's actions menu for its section: "Hide Section" or "Show Section", "Duplicate
// Section" and "Delete Section" when the actions are given, then the clean-up item after a divider
// when the section can be cleaned up.
std::vector<SectionMenuItem> editorMenuItems(const ProofSection& section, const UnitSettings& units,
                                             bool canDuplicate, bool canDelete);

// Puts a new section after the lowest selected one (else at the end) and selects it alone; the
// section keeps its id, which is returned.
Uuid insertNewSection(ProofSectionList& sections, std::set<Uuid>& selection, ProofSection section);

// Removes the sections with the ids, keeping the others' order; the removed ones.
std::vector<ProofSection> removeSections(ProofSectionList& sections, const std::set<Uuid>& ids);

// The question of the delete confirmation for the number of selected sections.
std::string deleteConfirmationText(size_t selectedCount);
// The breadcrumb recorded when a section is deleted from its editor.
std::string deleteFromEditorBreadcrumb();

}  // namespace kn::sections
