#include "app/sections/section_operations.hpp"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

#include "app/runtime/edit_history.hpp"
#include "app/sections/section_list_rules.hpp"

namespace kn::sections {

namespace {

// The undo step of a change of the sections, named for what was done to how many.
ui::EditHistory::Context namedStep(const char* one, const char* several, size_t count) {
    return ui::EditHistory::named(QCoreApplication::translate("SectionOperations", count == 1 ? one : several));
}

}  // namespace

ui::EditHistory::Context deletionStep(size_t count) { return namedStep("Delete Section", "Delete Sections", count); }

ui::EditHistory::Context moveStep(size_t count) { return namedStep("Move Section", "Move Sections", count); }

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
    access_.sections.set(std::move(list));
}

void SectionOperations::duplicateSections(const std::set<Uuid>& ids) {
    schedule(Duration::zero(), [this, ids] {
        auto list = access_.sections.get();
        auto copies = sections::duplicateSections(list, ids);
        if (copies.empty()) return;
        access_.sections.set(std::move(list));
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
        access_.sections.set(std::move(list));
        auto state = access_.uiState.get();
        state.selectedSectionIDs = {copy};
        access_.uiState.set(state);
        schedule(timing::editorAfterDuplicate, [this, copy] {
            // A copy deleted meanwhile gets no editor.
            if (access_.sections.read([&copy](const ProofSectionList& list) { return list.offsets({copy}).empty(); })) {
                return;
            }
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
    if (sections::cleanUpDesignAttributes(list, ids, access_.preferredUnits())) access_.sections.set(std::move(list));
}

void SectionOperations::deleteSections(const std::set<Uuid>& ids) {
    auto state = access_.uiState.get();
    const auto before = state.selectedSectionIDs.size();
    for (const auto& id : ids) state.selectedSectionIDs.erase(id);
    if (state.selectedSectionIDs.size() != before) access_.uiState.set(state);
    auto list = access_.sections.get();
    ui::EditHistory::Scope named(deletionStep(ids.size()));
    if (!removeSections(list, ids).empty()) access_.sections.set(std::move(list));
}

std::vector<ProofSection> SectionOperations::selectedSections() const {
    const auto selected = access_.uiState.get().selectedSectionIDs;
    return access_.sections.read([&selected](const ProofSectionList& list) { return list.sections(selected); });
}

std::vector<ProofSection> SectionOperations::cutSelection() {
    auto list = access_.sections.get();
    auto removed = removeSections(list, access_.uiState.get().selectedSectionIDs);
    if (!removed.empty()) access_.sections.set(std::move(list));
    return removed;
}

void SectionOperations::insertPastedSections(std::vector<ProofSection> sections) {
    insertLoadedSections(std::move(sections), std::nullopt, Duration::zero());
}

void SectionOperations::insertDroppedSections(std::vector<ProofSection> sections, std::ptrdiff_t offset) {
    insertLoadedSections(std::move(sections), offset, Duration::zero());
}

void SectionOperations::insertDroppedSectionsIntoEmptyList(std::vector<ProofSection> sections, std::ptrdiff_t offset) {
    insertLoadedSections(std::move(sections), offset, timing::selectionAfterDropIntoEmptyList);
}

void SectionOperations::insertLoadedSections(std::vector<ProofSection> sections, std::optional<std::ptrdiff_t> offset,
                                             Duration selectionDelay) {
    // The copy of the list has room for the loaded sections, which are moved in after it.
    ProofSectionList list;
    access_.sections.read([&list, count = sections.size()](const ProofSectionList& current) {
        list.items.reserve(current.items.size() + count);
        list.items.assign(current.items.begin(), current.items.end());
    });
    const auto at = offset ? *offset
                           : access_.uiState.read([&list](const SectionListUIState& state) {
                                 return list.insertionOffset(state.selectedSectionIDs);
                             });
    const bool arrived = !sections.empty();
    auto inserted = list.insert(std::move(sections), at, true, access_.preferredUnits());
    if (arrived) access_.sections.set(std::move(list));
    if (selectionDelay <= Duration::zero()) select(std::move(inserted));
    else schedule(selectionDelay, [this, inserted = std::move(inserted)] { select(inserted); });
}

void SectionOperations::select(std::set<Uuid> ids) {
    // Sections removed meanwhile are not selected.
    access_.sections.read([&ids](const ProofSectionList& list) {
        std::set<Uuid> inList;
        for (const auto& section : list.items) {
            if (ids.contains(section.id)) inList.insert(section.id);
        }
        ids = std::move(inList);
    });
    if (access_.uiState.read([&ids](const SectionListUIState& state) { return state.selectedSectionIDs == ids; })) return;
    auto state = access_.uiState.get();
    state.selectedSectionIDs = std::move(ids);
    access_.uiState.set(std::move(state));
}

void SectionOperations::moveSections(const std::set<size_t>& offsets, std::ptrdiff_t destination) {
    auto list = access_.sections.get();
    const auto before = sectionIDs(list);
    list.move(offsets, destination);
    ui::EditHistory::Scope named(moveStep(offsets.size()));
    if (sectionIDs(list) != before) access_.sections.set(std::move(list));
}

bool SectionOperations::moveSectionsByOne(const std::set<size_t>& offsets, int step) {
    auto list = access_.sections.get();
    auto& items = list.items;
    if (offsets.empty() || step == 0 || *offsets.rbegin() >= items.size()) return false;
    if (step < 0) {
        if (*offsets.begin() == 0) return false;
        for (const size_t offset : offsets) std::swap(items[offset - 1], items[offset]);
    } else {
        if (*offsets.rbegin() + 1 >= items.size()) return false;
        for (auto offset = offsets.rbegin(); offset != offsets.rend(); ++offset) std::swap(items[*offset], items[*offset + 1]);
    }
    ui::EditHistory::Scope named(moveStep(offsets.size()));
    access_.sections.set(std::move(list));
    return true;
}

}  // namespace kn::sections
