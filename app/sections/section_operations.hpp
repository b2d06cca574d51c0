#pragma once
// What the row menu, the section editor's actions menu and the list's commands do to a proof's
// sections: showing and hiding, duplicating (from the list, and from the editor with its closing
// and reopening steps), cleaning up design attributes, deleting, cutting, inserting pasted and
// dropped sections, and moving rows. Each change of the list is one write, so one undoable step. It reads and writes the list and the window's section list
// state through plain accessors and hands its later steps to a scheduler (the main queue under the
// window, a fake clock's loop in tests). Steps still waiting when it is destroyed (the window
// closed) are dropped.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "app/proof/proof_section_list.hpp"
#include "app/runtime/edit_history.hpp"
#include "app/sections/section_list_ui_state.hpp"
#include "app/units/unit_settings.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn::sections {

template <class T>
struct Accessor {
    std::function<T()> get;
    std::function<void(T)> set;
    // Where the value lives, read without copying it until the next write; none (or null): get().
    std::function<const T*()> peek;

    // Calls fn with the value, read in place when it can be.
    template <class Fn>
    decltype(auto) read(Fn&& fn) const {
        if (const T* value = peek ? peek() : nullptr) return std::forward<Fn>(fn)(*value);
        return std::forward<Fn>(fn)(get());
    }
};

struct SectionOperationsAccess {
    Accessor<ProofSectionList> sections;
    Accessor<SectionListUIState> uiState;
    std::function<UnitSettings()> preferredUnits;
    // Destroys the open section editor at once, with every binding into its section; called
    // before the list changes under an editor that is closing.
    std::function<void()> destroyEditor;
};

// The undo steps that delete or move `count` sections ("Delete Section", "Move Sections").
ui::EditHistory::Context deletionStep(size_t count);
ui::EditHistory::Context moveStep(size_t count);

// Runs a job after a delay (none: on the next turn) on the main thread.
using SectionStepScheduler = std::function<void(Duration delay, Job job)>;

class SectionOperations {
public:
    SectionOperations(SectionOperationsAccess access, SectionStepScheduler scheduler);
    ~SectionOperations();
    SectionOperations(const SectionOperations&) = delete;
    SectionOperations& operator=(const SectionOperations&) = delete;

    // Hides the sections when any of them is active, else shows them all.
    void toggleActive(const std::set<Uuid>& ids);
    // On the next turn: copies of the sections after the lowest of them, selected.
    void duplicateSections(const std::set<Uuid>& ids);
    // Closes an open editor and 0.3 s later (at once when none was open) puts a copy of the
    // section right after it, selected alone; 0.35 s after that the copy's editor opens.
    void duplicateSectionFromEditor(const ProofSection& section);
    // The editor's "Duplicate Section": the above on the next turn.
    void duplicateSectionFromEditorLater(const ProofSection& section);
    // Removes the attributes that hold their default value and that the layout does not require.
    void cleanUpDesignAttributes(const std::set<Uuid>& ids);
    // Takes the ids out of the selection and removes their sections, without asking.
    void deleteSections(const std::set<Uuid>& ids);

    // The selected sections in list order (copies).
    std::vector<ProofSection> selectedSections() const;
    // Removes the selected sections and returns them in list order; the selection keeps their ids
    // until the list drops the ids of sections that left it.
    std::vector<ProofSection> cutSelection();
    // Pasted sections: copies with new ids in the list's units, after the lowest selected section
    // (else at the end), which become the selection (empty when none arrived).
    void insertPastedSections(std::vector<ProofSection> sections);
    // Dropped sections: the same at the drop's row offset.
    void insertDroppedSections(std::vector<ProofSection> sections, std::ptrdiff_t offset);
    // Dropped on the empty list: the same, selected 0.2 s later, once the rows stand in its place.
    void insertDroppedSectionsIntoEmptyList(std::vector<ProofSection> sections, std::ptrdiff_t offset);
    // Moves the sections at the offsets before the section at the destination (the rows' drag).
    void moveSections(const std::set<size_t>& offsets, std::ptrdiff_t destination);
    // Moves each section at the offsets one place up (step -1) or down (1), past the neighbour
    // that does not move, in one step; nothing when the first of them is at the top (the last at
    // the bottom). Whether they moved.
    bool moveSectionsByOne(const std::set<size_t>& offsets, int step);

private:
    // Runs the job after the delay unless these operations are gone by then.
    void schedule(Duration delay, std::function<void()> job);
    // Inserts copies with new ids in the list's units at the offset (none: after the lowest
    // selected section) and selects them after the delay (none: at once).
    void insertLoadedSections(std::vector<ProofSection> sections, std::optional<std::ptrdiff_t> offset,
                              Duration selectionDelay);
    // Selects the ids of those sections that are still in the list.
    void select(std::set<Uuid> ids);

    SectionOperationsAccess access_;
    SectionStepScheduler scheduler_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kn::sections
