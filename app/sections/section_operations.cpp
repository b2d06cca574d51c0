#include "app/sections/section_operations.hpp"

#include <algorithm>

#include "app/sections/section_list_rules.hpp"

namespace kn::sections {

SectionOperations::SectionOperations(SectionOperationsAccess access, SectionStepScheduler scheduler)
    : access_(std::move(access)), scheduler_(std::move(scheduler)) {}

SectionOperations::~SectionOperations() { *alive_ = false; }

void SectionOperations::schedule(Duration delay, std::function<void()> job) {
    std::weak_ptr<bool> alive = alive_;
    auto guarded = [alive, job = std::move(job)] {
        if (auto flag = alive.lock(); flag && *flag) job();
    };
    scheduler_(std::max(delay, Duration::zero()), std::move(guarded));
}

void SectionOperations::toggleActive(const std::set<Uuid>& ids) {
    auto list = access_.sections.get();
    if (list.offsets(ids).empty()) return;
    sections::toggleActive(list, ids);
    access_.sections.set(list);
}

void SectionOperations::duplicateSections(const std::set<Uuid>& ids) {
    schedule(Duration::zero(), [this, ids] {
        auto list = access_.sections.get();
        auto copies = sections::duplicateSections(list, ids);
        if (copies.empty()) return;
        access_.sections.set(list);
        auto state = access_.uiState.get();
        state.selectedSectionIDs = std::move(copies);
        access_.uiState.set(state);
    });
}

void SectionOperations::duplicateSectionFromEditor(const ProofSection& section) {
    auto state = access_.uiState.get();
    const bool editorIsOpen = state.editingSectionID.has_value();
    if (editorIsOpen) {
        if (access_.destroyEditor) access_.destroyEditor();
        state.editingSectionID.reset();
        access_.uiState.set(state);
    }
    auto insertCopy = [this, section] {
        auto list = access_.sections.get();
        const Uuid copy = insertCopyOfSection(list, section);
        access_.sections.set(list);
        auto state = access_.uiState.get();
        state.selectedSectionIDs = {copy};
        access_.uiState.set(state);
        schedule(timing::editorAfterDuplicate, [this, copy] {
            // A copy deleted meanwhile gets no editor.
            if (access_.sections.get().offsets({copy}).empty()) return;
            auto state = access_.uiState.get();
            if (state.editingSectionID == copy) return;
            state.editingSectionID = copy;
            access_.uiState.set(state);
        });
    };
    const Duration wait = duplicateFromEditorDelay(editorIsOpen);
    if (wait <= Duration::zero()) insertCopy();
    else schedule(wait, std::move(insertCopy));
}

void SectionOperations::duplicateSectionFromEditorLater(const ProofSection& section) {
    schedule(Duration::zero(), [this, section] { duplicateSectionFromEditor(section); });
}

void SectionOperations::cleanUpDesignAttributes(const std::set<Uuid>& ids) {
    auto list = access_.sections.get();
    if (sections::cleanUpDesignAttributes(list, ids, access_.preferredUnits())) access_.sections.set(list);
}

void SectionOperations::deleteSections(const std::set<Uuid>& ids) {
    auto state = access_.uiState.get();
    const auto before = state.selectedSectionIDs.size();
    for (const auto& id : ids) state.selectedSectionIDs.erase(id);
    if (state.selectedSectionIDs.size() != before) access_.uiState.set(state);
    auto list = access_.sections.get();
    if (!removeSections(list, ids).empty()) access_.sections.set(list);
}

std::vector<ProofSection> SectionOperations::selectedSections() const {
    return access_.sections.get().sections(access_.uiState.get().selectedSectionIDs);
}

std::vector<ProofSection> SectionOperations::cutSelection() {
    auto list = access_.sections.get();
    auto removed = removeSections(list, access_.uiState.get().selectedSectionIDs);
    if (!removed.empty()) access_.sections.set(list);
    return removed;
}

void SectionOperations::insertPastedSections(const std::vector<ProofSection>& sections) {
    insertLoadedSections(sections, std::nullopt, Duration::zero());
}

void SectionOperations::insertDroppedSections(const std::vector<ProofSection>& sections, std::ptrdiff_t offset) {
    insertLoadedSections(sections, offset, Duration::zero());
}

void SectionOperations::insertDroppedSectionsIntoEmptyList(const std::vector<ProofSection>& sections,
                                                           std::ptrdiff_t offset) {
    insertLoadedSections(sections, offset, timing::selectionAfterDropIntoEmptyList);
}

void SectionOperations::insertLoadedSections(const std::vector<ProofSection>& sections,
                                             std::optional<std::ptrdiff_t> offset, Duration selectionDelay) {
    auto list = access_.sections.get();
    const auto at = offset ? *offset : list.insertionOffset(access_.uiState.get().selectedSectionIDs);
    auto inserted = list.insert(sections, at, true, access_.preferredUnits());
    if (!sections.empty()) access_.sections.set(list);
    if (selectionDelay <= Duration::zero()) select(std::move(inserted));
    else schedule(selectionDelay, [this, inserted = std::move(inserted)] { select(inserted); });
}

void SectionOperations::select(std::set<Uuid> ids) {
    // Sections removed meanwhile are not selected.
    const auto present = sectionIDs(access_.sections.get());
    const std::set<Uuid> inList(present.begin(), present.end());
    std::erase_if(ids, [&inList](const Uuid& id) { return !inList.contains(id); });
    auto state = access_.uiState.get();
    if (state.selectedSectionIDs == ids) return;
    state.selectedSectionIDs = std::move(ids);
    access_.uiState.set(state);
}

void SectionOperations::moveSections(const std::set<size_t>& offsets, std::ptrdiff_t destination) {
    auto list = access_.sections.get();
    const auto before = sectionIDs(list);
    list.move(offsets, destination);
    if (sectionIDs(list) != before) access_.sections.set(list);
}

}  // namespace kn::sections
