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
    for (const auto& section : sections.items) {
        if (selection.contains(section.id)) return section.id;
    }
    return std::nullopt;
}

SectionListUIState pruned(SectionListUIState state, const std::vector<Uuid>& ids) {
    const std::set<Uuid> present(ids.begin(), ids.end());
    std::erase_if(state.selectedSectionIDs, [&](const Uuid& id) { return !present.contains(id); });
    if (state.editingSectionID && !present.contains(*state.editingSectionID)) state.editingSectionID.reset();
    return state;
}

Duration editorOpeningDelay(bool editorIsOpen, std::optional<TimePoint> lastEditorCloseDate, TimePoint now) {
    if (editorIsOpen) return timing::editorSpacing;
    if (!lastEditorCloseDate) return Duration::zero();
    return std::max(Duration::zero(), timing::editorSpacing - (now - *lastEditorCloseDate));
}

std::optional<Uuid> editorToOpenForFlag(const SectionListUIState& state, const ProofSectionList& sections) {
    if (state.editingSectionID) return std::nullopt;
    return firstSelectedSectionID(sections, state.selectedSectionIDs);
}

std::set<Uuid> activeToggleTargets(const Uuid& sectionID, const std::set<Uuid>& selection) {
    if (!selection.contains(sectionID)) return {sectionID};
    return selection;
}

void setActiveFromRow(ProofSectionList& sections, const Uuid& sectionID, const std::set<Uuid>& selection, bool active) {
    sections.setActive(active, activeToggleTargets(sectionID, selection));
}

Uuid insertNewSection(ProofSectionList& sections, std::set<Uuid>& selection, ProofSection section) {
    const Uuid id = section.id;
    sections.insert({std::move(section)}, sections.insertionOffset(selection), false);
    selection = {id};
    return id;
}

std::vector<ProofSection> removeSections(ProofSectionList& sections, const std::set<Uuid>& ids) {
    return sections.remove(sections.offsets(ids));
}

std::string deleteConfirmationText(size_t selectedCount) {
    if (selectedCount < 2) return "Permanently delete this section?";
    return "Permanently delete these " + std::to_string(selectedCount) + " sections?";
}

std::string deleteFromEditorBreadcrumb() {
    // Written without the locale's decimal separator.
    char delay[32];
    const auto end = std::to_chars(delay, delay + sizeof delay, timing::deleteFromEditorDelaySeconds).ptr;
    return std::string("Deleting the section from the Section Editor. This is known to crash if the delay isn't long "
                       "enough. Delayed for ") +
           std::string(delay, end) + " seconds.";
}

}  // namespace kn::sections
