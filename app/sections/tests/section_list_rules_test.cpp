// The section list's rules without widgets: placing new sections (also through the add action of
// the environment), the editor's timing on the fake clock, what survives a change of the sections,
// the check box targets and the texts.
#include <gtest/gtest.h>

#include "app/attributes/layout_lexicon.hpp"
#include "app/content/content_container.hpp"
#include "app/runtime/proof_environment_keys.hpp"
#include "app/runtime/state.hpp"
#include "app/sections/section_list_rules.hpp"
#include "app/sections/tests/sections_test_support.hpp"
#include "platform/native/tasks/clock.hpp"

namespace kn::sections {
namespace {

// Ids come from the sections as they are made, so a test reads them from the returned list and
// does not compare sections by name.
ProofSectionList namedSections(std::initializer_list<const char*> names) {
    ProofSectionList list;
    for (const char* name : names) {
        ProofSection section(LayoutType::simple, UnitSettings{});
        section.name = name;
        list.items.push_back(section);
    }
    return list;
}

std::vector<std::string> names(const ProofSectionList& list) {
    std::vector<std::string> result;
    for (const auto& section : list.items) result.push_back(section.name);
    return result;
}

// Each case starts from seven fresh sections and turns its rows into ids. The random id stands for
// a section that was deleted while still selected: it must neither move the insertion point nor
// stay in the selection.
TEST(SectionListRules, NewSectionsGoAfterTheLowestSelectedSection) {
    const Uuid gone = Uuid::random();
    struct Case {
        const char* what;
        std::vector<size_t> selectedRows;
        bool withStaleID;
        std::vector<std::string> expected;
    };
    // Rows count from 0 here: {4, 1} selects "5" and "2", the lowest in the list is index 4, and
    // the new section lands at index 5, the sixth place.
    const Case cases[] = {
        {"nothing selected: at the end", {}, false, {"1", "2", "3", "4", "5", "6", "7", "New"}},
        {"rows 2 and 5 of 7: sixth", {4, 1}, false, {"1", "2", "3", "4", "5", "New", "6", "7"}},
        {"only ids of deleted sections: at the end", {}, true, {"1", "2", "3", "4", "5", "6", "7", "New"}},
        {"a stale id beside row 1: second", {0}, true, {"1", "New", "2", "3", "4", "5", "6", "7"}},
    };
    for (const auto& c : cases) {
        auto list = namedSections({"1", "2", "3", "4", "5", "6", "7"});
        std::set<Uuid> selection;
        for (size_t row : c.selectedRows) selection.insert(list.items[row].id);
        if (c.withStaleID) selection.insert(gone);
        ProofSection section(LayoutType::waterfall, UnitSettings{});
        section.name = "New";
        // The selection is passed to be changed: afterwards it holds the new section's id alone,
        // which is also the id returned, so the old rows and the stale id are both gone.
        const Uuid id = insertNewSection(list, selection, section);
        EXPECT_EQ(names(list), c.expected) << c.what;
        EXPECT_EQ(selection, std::set<Uuid>{id}) << c.what;
        EXPECT_EQ(id, section.id) << c.what;
    }
    // With an empty list and a stale id there is no row to insert after; the section must still be
    // added.
    ProofSectionList empty;
    std::set<Uuid> none{gone};
    insertNewSection(empty, none, ProofSection(LayoutType::simple, UnitSettings{}));
    EXPECT_EQ(empty.items.size(), 1u);
}

// The passed section is a template: it is built with default units, while the proof uses
// millimeters, and the inserted copy must follow the proof. A is selected beside a stale id, so
// the copy goes to index 1. The copy's own id differs from the template's, which lets one template
// be inserted more than once without two sections sharing an id.
TEST(SectionListRules, TheAddActionInsertsACopyWithAFreshIDInTheProofsUnits) {
    Proof proof;
    proof.sections = namedSections({"A", "B", "C"});
    proof.settings.units = UnitSettings{GraphicLengthUnit::millimeters, GraphicLengthUnit::millimeters};
    Store<Proof> state(proof);
    ui::State<std::set<Uuid>> selection(std::set<Uuid>{proof.sections.items[0].id, Uuid::random()});
    ProofSection passed(LayoutType::simple, UnitSettings{});
    passed.name = "Added";
    ui::AddProofSectionAction{state.binding(), selection.binding()}(passed);
    EXPECT_EQ(names(state.get().sections), (std::vector<std::string>{"A", "Added", "B", "C"}));
    const auto& added = state.get().sections.items[1];
    EXPECT_NE(added.id, passed.id);
    EXPECT_EQ(selection.get(), std::set<Uuid>{added.id});
    EXPECT_EQ(added.fontSizes().front().unit, GraphicLengthUnit::millimeters);
}

// The spacing is 0.3 s, counted from the last close. With an editor still open the full 0.3 s
// applies; 0.1 s after a close 0.2 s remain; after 0.1 + 4.9 = 5 s the wait is zero and does not
// turn negative.
TEST(SectionListRules, AnEditorWaitsForTheRestOfTheSpacingAfterTheLastOneClosed) {
    FakeClock clock;
    clock.advance(seconds(100));
    const TimePoint closed = clock.now();
    EXPECT_EQ(editorOpeningDelay(false, std::nullopt, clock.now()), Duration::zero()) << "none closed yet";
    EXPECT_EQ(editorOpeningDelay(true, closed, clock.now()), seconds(0.3)) << "one open: closed first";
    clock.advance(seconds(0.1));
    EXPECT_EQ(editorOpeningDelay(false, closed, clock.now()), seconds(0.2)) << "closed 0.1 s ago";
    clock.advance(seconds(4.9));
    EXPECT_EQ(editorOpeningDelay(false, closed, clock.now()), Duration::zero()) << "closed 5 s ago";
}

// The selection is a std::set ordered by id, and ids are random, so its first element says nothing
// about the list. The answer has to come from walking the list in its own order.
TEST(SectionListRules, TheOpenFlagOpensTheFirstSelectedSectionInListOrder) {
    const auto list = namedSections({"A", "B", "C"});
    SectionListUIState state;
    EXPECT_EQ(editorToOpenForFlag(state, list), std::nullopt) << "nothing selected";
    // Selected C first, then B: B stands first in the list.
    state.selectedSectionIDs = {list.items[2].id, list.items[1].id};
    EXPECT_EQ(editorToOpenForFlag(state, list), list.items[1].id);
    state.editingSectionID = list.items[2].id;
    EXPECT_EQ(editorToOpenForFlag(state, list), std::nullopt) << "an editor is open already";
}

// Selected are A and B, edited is B. Once B is erased, A stays selected and the edited id is
// cleared.
TEST(SectionListRules, PruningDropsWhatNoLongerNamesASection) {
    auto list = namedSections({"A", "B", "C"});
    SectionListUIState state{{list.items[0].id, list.items[1].id}, list.items[1].id};
    list.items.erase(list.items.begin() + 1);
    const auto kept = pruned(state, sectionIDs(list));
    EXPECT_EQ(kept.selectedSectionIDs, std::set<Uuid>{list.items[0].id});
    EXPECT_EQ(kept.editingSectionID, std::nullopt) << "the edited section is gone";
    // Pruning a state that is already pruned gives an equal state, so repeating it brings no
    // further change.
    EXPECT_EQ(pruned(kept, sectionIDs(list)), kept);
}

// B's box is ticked while A, B and C are selected, so the three follow and D stays off. D is
// outside the selection: ticking and unticking it must leave the three on. Had the last call
// reached the selection, they would read false.
TEST(SectionListRules, ACheckBoxSetsTheWholeSelectionOnlyWhenItsRowIsSelected) {
    auto list = namedSections({"A", "B", "C", "D"});
    for (auto& section : list.items) section.active = false;
    const std::set<Uuid> selection{list.items[0].id, list.items[1].id, list.items[2].id};
    setActiveFromRow(list, list.items[1].id, selection, true);
    EXPECT_EQ((std::vector<bool>{list.items[0].active, list.items[1].active, list.items[2].active, list.items[3].active}),
              (std::vector<bool>{true, true, true, false}));
    setActiveFromRow(list, list.items[3].id, selection, true);
    setActiveFromRow(list, list.items[3].id, selection, false);
    EXPECT_EQ((std::vector<bool>{list.items[0].active, list.items[1].active, list.items[2].active, list.items[3].active}),
              (std::vector<bool>{true, true, true, false}));
}

// Pins the starting values of new sections: a waterfall has the sizes 48, 36 and 24 and the text
// "Hello", a glyph grid shows all glyphs, and an image section has an empty text.
TEST(SectionListRules, NewSectionsFollowTheirLayoutsRecipe) {
    const ProofSection waterfall(LayoutType::waterfall, UnitSettings{});
    EXPECT_EQ(waterfall.name, "New Section");
    EXPECT_TRUE(waterfall.active);
    EXPECT_EQ(waterfall.fontSizeValues(), (std::vector<double>{48, 36, 24}));
    // The next line dereferences the text input, so its absence must end the test here.
    ASSERT_TRUE(waterfall.content.recipe.textInput());
    EXPECT_EQ(waterfall.content.recipe.textInput()->text, "Hello");
    EXPECT_TRUE(ProofSection(LayoutType::glyphGrid, UnitSettings{}).content.recipe.allGlyphs());
    // Kept as the recipe has it: image sections of one run share their text input's id.
    const ProofSection firstImage(LayoutType::image, UnitSettings{});
    const ProofSection secondImage(LayoutType::image, UnitSettings{});
    ASSERT_TRUE(firstImage.content.recipe.textInput() && secondImage.content.recipe.textInput());
    EXPECT_EQ(firstImage.content.recipe.textInput()->id, secondImage.content.recipe.textInput()->id);
    EXPECT_EQ(firstImage.content.recipe.textInput()->text, "");
}

// The count appears from the plural on; 0 falls back to the singular wording, the same as 1.
TEST(SectionListRules, Texts) {
    EXPECT_EQ(deleteConfirmationText(0), "Permanently delete this section?");
    EXPECT_EQ(deleteConfirmationText(1), "Permanently delete this section?");
    EXPECT_EQ(deleteConfirmationText(3), "Permanently delete these 3 sections?");
    EXPECT_EQ(deleteFromEditorBreadcrumb(),
              "Deleting the section from the Section Editor. This is known to crash if the delay isn't long enough. "
              "Delayed for 0.25 seconds.");
}

}  // namespace
}  // namespace kn::sections
