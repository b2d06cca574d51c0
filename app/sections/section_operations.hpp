#pragma once
// What the row menu and the section editor's actions menu do to a proof's sections: showing and
// hiding, duplicating (from the list, and from the editor with its closing and reopening steps)
// and cleaning up design attributes. It reads and writes the list and the window's section list
// state through plain accessors and hands its later steps to a scheduler (the main queue under the
// window, a fake clock's loop in tests). Steps still waiting when it is destroyed (the window
// closed) are dropped.
#include <functional>
#include <memory>
#include <set>

#include "app/proof/proof_section_list.hpp"
#include "app/sections/section_list_ui_state.hpp"
#include "app/typography/units/unit_settings.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn::sections {

template <class T>
struct Accessor {
    std::function<T()> get;
    std::function<void(const T&)> set;
};

struct SectionOperationsAccess {
    Accessor<ProofSectionList> sections;
    Accessor<SectionListUIState> uiState;
    std::function<UnitSettings()> preferredUnits;
    // Destroys the open section editor at once, with every binding into its section; called
    // before the list changes under an editor that is closing.
    std::function<void()> destroyEditor;
};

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

private:
    // Runs the job after the delay unless these operations are gone by then.
    void schedule(Duration delay, std::function<void()> job);

    SectionOperationsAccess access_;
    SectionStepScheduler scheduler_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kn::sections
