/*
 * Answers the list's questions and carries out its edits as free functions that keep no state of
 * their own: callers pass in the list, the selection and the time, and get back a value or a
 * changed list. Ids are the common currency; where a position matters, they are turned into
 * offsets just before the insert or removal. The menu builders use the same predicates as the
 * edits behind them, so an item's presence and title agree with what running it does.
 */
#include "app/sections/section_list_rules.hpp"

#include <algorithm>
#include <charconv>

namespace kn::sections {

std::vector<Uuid> sectionIDs(const ProofSectionList& sections) {
    std::vector<Uuid> ids;
    ids.reserve(sections.items.size());
    for (const auto& section : sections.items) ids.push_back(section.id);
    return ids;
}

std::optional<Uuid> firstSelectedSectionID(const ProofSectionList& sections, const std::set<Uuid>& selection) {
    if (selection.empty()) return std::nullopt;
    // Walks the list rather than the set, since a set is ordered by id: with the list A, B, C and
    // both C and B selected, the result is B.
    for (const auto& section : sections.items) {
        if (selection.contains(section.id)) return section.id;
    }
    return std::nullopt;
}

SectionListUIState pruned(SectionListUIState state, const std::vector<Uuid>& ids) {
    // One pass over the list, looking each id up in the (usually small) selection.
    std::set<Uuid> kept;
    bool editingKept = false;
    for (const Uuid& id : ids) {
        if (state.selectedSectionIDs.contains(id)) kept.insert(id);
        if (state.editingSectionID == id) editingKept = true;
    }
    state.selectedSectionIDs = std::move(kept);
    // With no edited section the comparison above never matches, and resetting an empty optional
    // changes nothing.
    if (!editingKept) state.editingSectionID.reset();
    return state;
}

// An open editor has yet to close, so the full 0.3 seconds apply. Otherwise the time already
// passed is taken off: closed 0.1 seconds ago leaves 0.2, closed 5 seconds ago gives a negative
// rest that is raised to zero.
Duration editorOpeningDelay(bool editorIsOpen, std::optional<TimePoint> lastEditorCloseDate, TimePoint now) {
    if (editorIsOpen) return timing::editorSpacing;
    if (!lastEditorCloseDate) return Duration::zero();
    return std::max(Duration::zero(), timing::editorSpacing - (now - *lastEditorCloseDate));
}

std::optional<Uuid> editorToOpenForFlag(const SectionListUIState& state, const ProofSectionList& sections) {
    if (state.editingSectionID) return std::nullopt;
    return firstSelectedSectionID(sections, state.selectedSectionIDs);
}

// With A and B selected, the check box of A sets both, while the check box of C sets C alone and
// leaves the selection out of it.
std::set<Uuid> activeToggleTargets(const Uuid& sectionID, const std::set<Uuid>& selection) {
    if (!selection.contains(sectionID)) return {sectionID};
    return selection;
}

void setActiveFromRow(ProofSectionList& sections, const Uuid& sectionID, const std::set<Uuid>& selection, bool active) {
    sections.setActive(active, activeToggleTargets(sectionID, selection));
}

Uuid insertNewSection(ProofSectionList& sections, std::set<Uuid>& selection, ProofSection section) {
    // Read first, because the section is moved from in the next line.
    const Uuid id = section.id;
    // The offset comes from the old selection, so the selection may only be replaced after the
    // insert. The last argument is false here to keep the section's id, where the copying
    // functions pass true to get new ones.
    sections.insert({std::move(section)}, sections.insertionOffset(selection), false);
    selection = {id};
    return id;
}

bool anyActive(const ProofSectionList& sections, const std::set<Uuid>& ids) {
    return std::ranges::any_of(sections.items,
                               [&](const ProofSection& section) { return section.active && ids.contains(section.id); });
}

void toggleActive(ProofSectionList& sections, const std::set<Uuid>& ids) {
    // A mixed group ends up uniform: with one of three sections active the first call hides all
    // three, and the next shows all three.
    sections.setActive(!anyActive(sections, ids), ids);
}

std::set<Uuid> duplicateSections(ProofSectionList& sections, const std::set<Uuid>& ids) {
    const auto offsets = sections.offsets(ids);
    // Needed before the last offset is read below, as an empty set has none.
    if (offsets.empty()) return {};
    const auto originals = sections.sections(offsets);
    // The copies go in as one block after the last original: offsets 1 and 3 put both copies at 4,
    // not each beside its own original.
    return sections.insert(originals, std::ptrdiff_t(*offsets.rbegin()) + 1, true);
}

// Copies the section as passed in, not as the list holds it, which is why it still works once the
// section has left the list. A section at offset 2 gets its copy at 3.
Uuid insertCopyOfSection(ProofSectionList& sections, const ProofSection& section) {
    const auto offsets = sections.offsets({section.id});
    const auto at = offsets.empty() ? std::ptrdiff_t(sections.items.size()) : std::ptrdiff_t(*offsets.begin()) + 1;
    return *sections.insert({section}, at, true).begin();
}

Duration duplicateFromEditorDelay(bool editorIsOpen) {
    return editorIsOpen ? timing::duplicateAfterEditorClosed : Duration::zero();
}

bool canCleanUpDesignAttributes(const ProofSectionList& sections, const std::set<Uuid>& ids, const UnitSettings& units) {
    return std::ranges::any_of(sections.items, [&](const ProofSection& section) {
        return ids.contains(section.id) && section.design.canCleanUpAttributes(section.layout(), units);
    });
}

bool cleanUpDesignAttributes(ProofSectionList& sections, const std::set<Uuid>& ids, const UnitSettings& units) {
    bool changed = false;
    for (auto& section : sections.items) {
        // The same test as canCleanUpDesignAttributes, so the result is true exactly when that
        // function would have offered the clean-up for these ids.
        if (!ids.contains(section.id) || !section.design.canCleanUpAttributes(section.layout(), units)) continue;
        section.design.cleanUpAttributes(section.layout(), units);
        changed = true;
    }
    return changed;
}

namespace {
SectionMenuItem cleanUpMenuItem() {
    // The two flags mark the item as not destructive and as secondary, which each menu shows in
    // its own way.
    return {SectionMenuItem::Action::cleanUp, cleanUpLabel::title, cleanUpLabel::symbol, false, true};
}
}  // namespace

std::vector<SectionMenuItem> rowMenuItems(const ProofSectionList& sections, const std::set<Uuid>& ids,
                                          const UnitSettings& units) {
    using Action = SectionMenuItem::Action;
    // Rests on anyActive like toggleActive does, so the title names what the toggle will do, also
    // for a mixed group.
    const bool hide = anyActive(sections, ids);
    std::vector<SectionMenuItem> items{
        {Action::toggleActive, hide ? "Hide" : "Show", hide ? "eye.slash" : "eye"},
        {Action::duplicate, "Duplicate", "plus.rectangle.on.rectangle"},
        {Action::remove, "Delete", "trash", true},
    };
    if (canCleanUpDesignAttributes(sections, ids, units)) items.push_back(cleanUpMenuItem());
    return items;
}

std::vector<SectionMenuItem> editorMenuItems(const ProofSection& section, const UnitSettings& units,
                                             bool canDuplicate, bool canDelete) {
    using Action = SectionMenuItem::Action;
    std::vector<SectionMenuItem> items;
    if (section.active) items.push_back({Action::toggleActive, "Hide Section", "eye.slash"});
    else items.push_back({Action::toggleActive, "Show Section", "eye"});
    if (canDuplicate) items.push_back({Action::duplicate, "Duplicate Section", "plus.rectangle.on.rectangle"});
    if (canDelete) items.push_back({Action::remove, "Delete Section", "trash", true});
    // Stays last, because the divider before a secondary item would otherwise cut the main items
    // apart.
    if (section.design.canCleanUpAttributes(section.layout(), units)) items.push_back(cleanUpMenuItem());
    return items;
}

std::vector<ProofSection> removeSections(ProofSectionList& sections, const std::set<Uuid>& ids) {
    return sections.remove(sections.offsets(ids));
}

std::string deleteConfirmationText(size_t selectedCount) {
    // Zero gets the singular text as well as one; 3 gives "Permanently delete these 3 sections?".
    if (selectedCount < 2) return "Permanently delete this section?";
    return "Permanently delete these " + std::to_string(selectedCount) + " sections?";
}

std::string deleteFromEditorBreadcrumb() {
    // Written without the locale's decimal separator.
    char delay[32];
    // to_chars writes no terminating null, so the end pointer is kept and the string below is
    // built from the range; 0.25 reads "Delayed for 0.25 seconds."
    const auto end = std::to_chars(delay, delay + sizeof delay, timing::deleteFromEditorDelaySeconds).ptr;
    return std::string("Deleting the section from the Section Editor. This is known to crash if the delay isn't long "
                       "enough. Delayed for ") +
           std::string(delay, end) + " seconds.";
}

}  // namespace kn::sections
