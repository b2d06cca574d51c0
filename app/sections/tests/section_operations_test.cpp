// Showing, hiding, duplicating and cleaning up sections, with the steps of duplicating from the
// editor on a fake clock, and the menus that offer these operations.
#include <gtest/gtest.h>

#include "app/sections/section_list_rules.hpp"
#include "app/sections/section_operations.hpp"
#include "app/sections/section_transfer.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"

namespace kn::sections {
namespace {

// Runs the section operations against a fixture whose list, state and units are plain members
// reached through closures. A test sets those members up, calls an operation, then compares names,
// flags, ids and the logged order of writes. Delayed steps go to a loop on a fake clock, so they
// happen when a test runs or advances that loop. Positions are read from the list as it stands,
// which is why tests keep an id or a copy of a section before an operation shifts the rows. The
// menu functions are called directly on the same list, to compare what they offer with what the
// operations do.
const UnitSettings operationsPointUnits{GraphicLengthUnit::points, GraphicLengthUnit::points};

// Builds a new section for each name rather than renaming one, because the tests find sections by
// id and need these ids to differ.
ProofSectionList sectionsNamed(std::initializer_list<const char*> names) {
    ProofSectionList list;
    for (const char* name : names) {
        ProofSection section(LayoutType::simple, operationsPointUnits);
        section.name = name;
        list.items.push_back(section);
    }
    return list;
}

// Gives the names in list order. Names stop being unique once a section is duplicated, so tests of
// copies compare ids as well.
std::vector<std::string> sectionNames(const ProofSectionList& list) {
    std::vector<std::string> result;
    for (const auto& section : list.items) result.push_back(section.name);
    return result;
}

// Two sections hold the same values, their ids aside.
bool sameValues(const ProofSection& a, const ProofSection& b) {
    // A value missing from this comparison could be lost in copying without a test failing, so a
    // new field that copies must carry belongs here too.
    return a.active == b.active && a.name == b.name && a.layout() == b.layout() && a.design == b.design &&
           a.content == b.content && a.unusedDesign == b.unusedDesign &&
           a.userRemovedDesignAttrs == b.userRemovedDesignAttrs;
}

std::vector<bool> activeFlags(const ProofSectionList& list) {
    std::vector<bool> result;
    for (const auto& section : list.items) result.push_back(section.active);
    return result;
}

// A window's section list on a fake clock: the list and its state, as plain values.
struct OperationsFixture : ::testing::Test {
    // Declared before the loop, which is built on it and must not outlive it.
    FakeClock clock;
    FakeClockLoop loop{clock};
    // Names run one ahead of offsets: offset 3 holds the section "4".
    ProofSectionList list = sectionsNamed({"1", "2", "3", "4", "5"});
    SectionListUIState state;
    UnitSettings units = operationsPointUnits;
    int editorsDestroyed = 0;
    // One entry per write made through the access closures, in order. Changes a test makes
    // directly to the list or state leave no entry.
    std::vector<std::string> writes;
    // Declared last, so it is destroyed first, while the list, state and loop that its closures
    // reach through the fixture still exist.
    std::unique_ptr<SectionOperations> operations = std::make_unique<SectionOperations>(
        SectionOperationsAccess{
            {[this] { return list; },
             [this](const ProofSectionList& value) {
                 // Storing the list does not touch the state here, so a test that needs ids of
                 // departed sections gone from the selection clears them itself.
                 list = value;
                 writes.push_back("sections");
             }},
            {[this] { return state; },
             [this](const SectionListUIState& value) {
                 // The list prunes its state against the sections: a write of ids that are not in
                 // the list yet would lose them.
                 for (const auto& id : value.selectedSectionIDs) EXPECT_FALSE(list.offsets({id}).empty());
                 // The check above sees the list at the moment of the write. An operation that
                 // selects new sections therefore has to write the list first and the selection
                 // second.
                 state = value;
                 writes.push_back("state");
             }},
            [this] { return units; },
            [this] { ++editorsDestroyed; }},
        [this](Duration delay, Job job) { loop.postAfter(delay, std::move(job)); });

    // Looks the offset up at the time of the call. After an insertion or a move the same offset
    // can name another section.
    Uuid idAt(size_t offset) const { return list.items[offset].id; }
    std::set<Uuid> idsAt(std::initializer_list<size_t> offsets) const {
        std::set<Uuid> ids;
        for (size_t offset : offsets) ids.insert(idAt(offset));
        return ids;
    }
};

TEST_F(OperationsFixture, ShowingAndHidingFollowTheActiveSections) {
    struct Case {
        const char* what;
        std::vector<bool> before;
        std::set<size_t> targets;
        std::vector<bool> after;
    };
    // One active target is enough to hide all targets; with none active, all are shown. In the
    // first case offset 1 is active, so offsets 0 to 2 end up false, while 3 and 4, not being
    // targets, keep their true.
    const Case cases[] = {
        {"one of three active: all three hidden", {false, true, false, true, true}, {0, 1, 2}, {false, false, false, true, true}},
        {"three inactive: all three shown", {false, false, false, false, true}, {0, 1, 2}, {true, true, true, false, true}},
        {"one active: hidden", {true, true, true, true, true}, {4}, {true, true, true, true, false}},
    };
    for (const auto& c : cases) {
        // Sets every flag again, so no case depends on the result of the one before.
        for (size_t i = 0; i < c.before.size(); ++i) list.items[i].active = c.before[i];
        std::set<Uuid> ids;
        for (size_t offset : c.targets) ids.insert(idAt(offset));
        // The title is read before toggling, since it has to announce what the coming toggle will
        // do.
        EXPECT_EQ(rowMenuItems(list, ids, operationsPointUnits).front().title, anyActive(list, ids) ? "Hide" : "Show")
            << c.what;
        operations->toggleActive(ids);
        EXPECT_EQ(activeFlags(list), c.after) << c.what;
    }
    // Drops the entries of the cases above, so that an empty log speaks for the next call alone.
    writes.clear();
    operations->toggleActive({Uuid::random()});
    EXPECT_TRUE(writes.empty()) << "ids of no section change nothing";
}

TEST_F(OperationsFixture, DuplicatingPutsCopiesAfterTheLowestSectionOnTheNextTurn) {
    const auto second = list.items[1];
    // The ids come as a set, without list order, and one belongs to no section. The copies still
    // follow list order: "2" and "4" go in behind offset 3, the lowest of the originals, and land
    // at offsets 4 and 5.
    operations->duplicateSections({idAt(3), idAt(1), Uuid::random()});
    EXPECT_EQ(list.items.size(), 5u) << "not before the next turn";
    loop.runUntilIdle();
    EXPECT_EQ(sectionNames(list), (std::vector<std::string>{"1", "2", "3", "4", "2", "4", "5"}));
    EXPECT_EQ(state.selectedSectionIDs, (std::set<Uuid>{idAt(4), idAt(5)}));
    EXPECT_NE(idAt(4), second.id);
    EXPECT_TRUE(sameValues(list.items[4], second)) << "a copy differs only by its id";

    // With no known id among them, neither the list nor the selection is written.
    writes.clear();
    operations->duplicateSections({Uuid::random()});
    loop.runUntilIdle();
    EXPECT_TRUE(writes.empty());
}

TEST_F(OperationsFixture, DuplicatingFromAnOpenEditorClosesItThenInsertsThenReopens) {
    state.selectedSectionIDs = {idAt(1)};
    state.editingSectionID = idAt(1);
    // A copy of the section, so its id and values stay at hand after the list changes.
    const auto edited = list.items[1];
    operations->duplicateSectionFromEditorLater(edited);
    EXPECT_EQ(state.editingSectionID, edited.id) << "queued for the next turn";
    // Runs what is due now, which closes the editor. The insertion waits for the clock to move.
    loop.runUntilIdle();
    EXPECT_EQ(editorsDestroyed, 1);
    EXPECT_FALSE(state.editingSectionID);
    EXPECT_EQ(writes, std::vector<std::string>{"state"}) << "the editor goes before the list changes";

    // The two advances enclose the delay between closing and inserting: nothing at 0.29 seconds,
    // the copy at 0.29 + 0.01 = 0.30.
    loop.advance(seconds(0.29));
    EXPECT_EQ(list.items.size(), 5u);
    loop.advance(seconds(0.01));
    // Asserted rather than expected, because the next line takes offset 2 for the copy. Without
    // the insertion that offset would hold the section "3".
    ASSERT_EQ(sectionNames(list), (std::vector<std::string>{"1", "2", "2", "3", "4", "5"}));
    const Uuid copy = idAt(2);
    EXPECT_NE(copy, edited.id);
    EXPECT_EQ(state.selectedSectionIDs, std::set<Uuid>{copy});
    EXPECT_FALSE(state.editingSectionID);

    // A second delay, counted from the insertion, precedes the reopening: 0.34 + 0.01 = 0.35
    // seconds, or 0.65 after the editor closed.
    loop.advance(seconds(0.34));
    EXPECT_FALSE(state.editingSectionID);
    loop.advance(seconds(0.01));
    EXPECT_EQ(state.editingSectionID, copy);
    // The sequence ends here, with no step left that could change the state later.
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(OperationsFixture, DuplicatingFromAClosedEditorInsertsAtOnce) {
    auto edited = list.items[2];
    // Changes the test's own copy, not the list. The duplicate must take its values from the
    // section passed in, and uses the id just to find the place behind "3".
    edited.name = "edited";
    operations->duplicateSectionFromEditor(edited);
    EXPECT_EQ(editorsDestroyed, 0);
    EXPECT_EQ(sectionNames(list), (std::vector<std::string>{"1", "2", "3", "edited", "4", "5"}));
    EXPECT_EQ(state.selectedSectionIDs, std::set<Uuid>{idAt(3)});
    // With no editor to close, the first wait falls away, but the one between inserting and
    // reopening remains.
    loop.advance(seconds(0.35));
    EXPECT_EQ(state.editingSectionID, idAt(3));

    // A section that left the list meanwhile is copied to the end.
    ProofSection gone(LayoutType::waterfall, operationsPointUnits);
    gone.name = "gone";
    // The editor is now open on the previous copy, so this call closes it first and inserts after
    // 0.3 seconds, hence the advance below.
    operations->duplicateSectionFromEditor(gone);
    loop.advance(seconds(0.3));
    EXPECT_EQ(sectionNames(list).back(), "gone");
    EXPECT_NE(list.items.back().id, gone.id);
}

TEST_F(OperationsFixture, StepsStillWaitingAreDroppedWithTheWindow) {
    state.editingSectionID = idAt(0);
    // The editor is open, so this call closes it at once and leaves the insertion waiting on the
    // loop.
    operations->duplicateSectionFromEditor(list.items[0]);
    // The loop outlives the operations and still holds their job. When its time comes, the job
    // must notice that its owner is gone and leave the list alone.
    operations.reset();
    loop.advance(seconds(1));
    EXPECT_EQ(list.items.size(), 5u);
    EXPECT_FALSE(state.editingSectionID);

    // A copy deleted before its editor opens gets none.
    auto again = std::make_unique<SectionOperations>(
        SectionOperationsAccess{{[this] { return list; }, [this](const ProofSectionList& value) { list = value; }},
                                {[this] { return state; }, [this](const SectionListUIState& value) { state = value; }},
                                [] { return operationsPointUnits; },
                                {}},
        [this](Duration delay, Job job) { loop.postAfter(delay, std::move(job)); });
    // The state names no open editor any more, so the copy goes in at once, at offset 1, and just
    // the reopening is left waiting.
    again->duplicateSectionFromEditor(list.items[0]);
    // Removes that copy behind the operations' back. The waiting step has to look for the id in
    // the list again, or the state would name an editor for a section that does not exist.
    list.items.erase(list.items.begin() + 1);
    loop.advance(seconds(1));
    EXPECT_FALSE(state.editingSectionID);
}

TEST_F(OperationsFixture, CleaningUpRemovesDefaultsOnlyAndTheMenusOfferItWhenItCan) {
    using Action = SectionMenuItem::Action;
    // Reduces each item to its action and its secondary flag, so the order of a menu can be
    // compared without its titles.
    auto actions = [](const std::vector<SectionMenuItem>& items) {
        std::vector<std::pair<Action, bool>> result;
        for (const auto& item : items) result.emplace_back(item.action, item.secondary);
        return result;
    };
    // Section 1 holds only required attributes (a new section also holds optional ones at their
    // defaults); section 2 also a default kerning and a hyphenation that is not the default.
    EXPECT_TRUE(list.items[0].design.canCleanUpAttributes(LayoutType::simple, operationsPointUnits));
    list.items[0].design.cleanUpAttributes(LayoutType::simple, operationsPointUnits);
    list.items[1].design.set(DesignAttributeValue::kerning(true));
    list.items[1].design.set(DesignAttributeValue::hyphenation(true));
    // Kept as the reference for the later check that cleaning up leaves this section as it is.
    const auto plain = list.items[0];
    ASSERT_FALSE(plain.design.canCleanUpAttributes(plain.layout(), operationsPointUnits));

    EXPECT_EQ(actions(rowMenuItems(list, {idAt(0)}, operationsPointUnits)),
              (std::vector<std::pair<Action, bool>>{{Action::toggleActive, false}, {Action::duplicate, false},
                                                    {Action::remove, false}}));
    // One section that can be cleaned up is enough for the whole selection: section 1 offers
    // nothing alone, but together with section 2 the item appears, last and secondary.
    EXPECT_EQ(actions(rowMenuItems(list, {idAt(0), idAt(1)}, operationsPointUnits)).back(),
              std::make_pair(Action::cleanUp, true));
    const auto editorMenu = editorMenuItems(list.items[1], operationsPointUnits, true, true);
    EXPECT_EQ(actions(editorMenu),
              (std::vector<std::pair<Action, bool>>{{Action::toggleActive, false}, {Action::duplicate, false},
                                                    {Action::remove, false}, {Action::cleanUp, true}}));
    EXPECT_EQ(editorMenu.back().title, "Clean Up Design Attributes");
    EXPECT_TRUE(editorMenu[2].destructive);
    // An inactive section turns the first title to "Show Section". With both flags false the menu
    // loses duplicating and removing, and clean-up is absent because this section has nothing to
    // remove.
    list.items[0].active = false;
    EXPECT_EQ(editorMenuItems(list.items[0], operationsPointUnits, false, false),
              (std::vector<SectionMenuItem>{{Action::toggleActive, "Show Section", "eye"}}));

    // Passes both sections although the first has nothing to clean up, so the call must judge each
    // by itself.
    operations->cleanUpDesignAttributes({idAt(0), idAt(1)});
    EXPECT_EQ(list.items[0].design, plain.design) << "required and non-default attributes stay";
    EXPECT_FALSE(list.items[1].design.contains(DesignAttributeType::kerning));
    EXPECT_TRUE(list.items[1].design.contains(DesignAttributeType::hyphenation));
    writes.clear();
    operations->cleanUpDesignAttributes({idAt(0), idAt(1)});
    EXPECT_TRUE(writes.empty()) << "nothing left to clean up writes nothing";
}

TEST_F(OperationsFixture, PastedSectionsFollowTheLowestSelectedSectionWithNewIDsInTheListsUnits) {
    // Eight rows leave some below the selection. With offsets 1 and 4 selected the paste goes in
    // at offset 5, so "X" and "Y" take 5 and 6 and "6" moves to 7.
    list = sectionsNamed({"1", "2", "3", "4", "5", "6", "7", "8"});
    state.selectedSectionIDs = idsAt({4, 1});
    const auto copied = sectionsNamed({"X", "Y"}).items;
    operations->insertPastedSections(copied);
    EXPECT_EQ(sectionNames(list), (std::vector<std::string>{"1", "2", "3", "4", "5", "X", "Y", "6", "7", "8"}));
    const auto first = idsAt({5, 6});
    EXPECT_EQ(state.selectedSectionIDs, first) << "only the pasted sections";
    EXPECT_FALSE(first.contains(copied[0].id));
    EXPECT_TRUE(sameValues(list.items[6], copied[1]));

    // Nothing selected: appended, a second independent pair.
    state.selectedSectionIDs.clear();
    // The list had ten sections, so this pair lands at offsets 10 and 11. The same source is
    // pasted again and must get ids different from the first pair's.
    operations->insertPastedSections(copied);
    EXPECT_EQ(sectionNames(list).size(), 12u);
    EXPECT_EQ(state.selectedSectionIDs, idsAt({10, 11}));
    EXPECT_NE(idAt(10), idAt(5));

    // Into a proof in millimetres: the font sizes come in its unit.
    units = {GraphicLengthUnit::millimeters, GraphicLengthUnit::millimeters};
    // The pair at the end is still selected, so this paste follows it and the last item is the
    // copy of "Y".
    operations->insertPastedSections(copied);
    const Measurement pasted = list.items.back().fontSizes().front();
    const Measurement original = copied[1].fontSizes().front();
    EXPECT_EQ(pasted.unit, GraphicLengthUnit::millimeters);
    // Compared in points because the numbers differ between units; the tolerance covers rounding
    // in the conversion.
    EXPECT_NEAR(pasted.valueInPoints(), original.valueInPoints(), 1e-9);

    // Nothing arrived: nothing inserted, and nothing stays selected.
    writes.clear();
    // An empty paste still replaces the selection, here with nothing, so the state is written and
    // the list is not.
    operations->insertPastedSections({});
    EXPECT_EQ(writes, std::vector<std::string>{"state"});
    EXPECT_TRUE(state.selectedSectionIDs.empty());
}

TEST_F(OperationsFixture, CutThenPasteMovesTheSectionsToTheEndWithNewIDs) {
    state.selectedSectionIDs = idsAt({3, 1});
    // Taken before the cut, since these ids can't be looked up by offset once their sections are
    // gone.
    const auto cutIDs = state.selectedSectionIDs;
    const auto cut = operations->cutSelection();
    // The cut sections come in list order, "2" before "4", however the selection was given.
    EXPECT_EQ(sectionNames(ProofSectionList(cut)), (std::vector<std::string>{"2", "4"}));
    EXPECT_EQ(sectionNames(list), (std::vector<std::string>{"1", "3", "5"}));
    EXPECT_EQ(writes, std::vector<std::string>{"sections"}) << "one change of the list";

    // The list drops the ids of sections that left it.
    state.selectedSectionIDs.clear();
    // Goes through the payload text and back, as a paste from the clipboard would. With nothing
    // selected the sections are appended behind "1", "3", "5", at offsets 3 and 4.
    operations->insertPastedSections(transfer::decode(transfer::encode(cut)));
    EXPECT_EQ(sectionNames(list), (std::vector<std::string>{"1", "3", "5", "2", "4"}));
    for (const auto& id : state.selectedSectionIDs) EXPECT_FALSE(cutIDs.contains(id));
    EXPECT_EQ(state.selectedSectionIDs, idsAt({3, 4}));

    // Nothing selected: nothing cut.
    state.selectedSectionIDs.clear();
    writes.clear();
    EXPECT_TRUE(operations->cutSelection().empty());
    EXPECT_TRUE(writes.empty());
}

TEST_F(OperationsFixture, DropsGoToTheirRowAndThoseOnTheEmptyListAreSelectedAMomentLater) {
    const auto dropped = sectionsNamed({"X", "Y"}).items;
    state.selectedSectionIDs = idsAt({4});
    // The row decides the place and the selection does not: offset 4 is selected, yet the sections
    // go in at 1, in front of "2".
    operations->insertDroppedSections(dropped, 1);
    EXPECT_EQ(sectionNames(list), (std::vector<std::string>{"1", "X", "Y", "2", "3", "4", "5"}));
    EXPECT_EQ(state.selectedSectionIDs, idsAt({1, 2}));

    list = ProofSectionList();
    state = SectionListUIState();
    // The sections appear at once, but their selection follows 0.2 seconds later; the advances of
    // 0.19 and 0.01 enclose that moment.
    operations->insertDroppedSectionsIntoEmptyList(dropped, 0);
    EXPECT_EQ(sectionNames(list), (std::vector<std::string>{"X", "Y"}));
    EXPECT_TRUE(state.selectedSectionIDs.empty());
    loop.advance(seconds(0.19));
    EXPECT_TRUE(state.selectedSectionIDs.empty());
    loop.advance(seconds(0.01));
    EXPECT_EQ(state.selectedSectionIDs, idsAt({0, 1}));
}

TEST_F(OperationsFixture, RowsMoveAsOneBlockAndDeletedRowsLeaveTheSelection) {
    // The destination counts rows as they were before the move, so 5 means behind the last. Taking
    // out "1" and "3" leaves "2", "4", "5", and the block follows them in its old order.
    operations->moveSections({0, 2}, 5);
    EXPECT_EQ(sectionNames(list), (std::vector<std::string>{"2", "4", "5", "1", "3"}));
    operations->moveSections({3}, 0);
    EXPECT_EQ(sectionNames(list), (std::vector<std::string>{"1", "2", "4", "5", "3"}));
    EXPECT_EQ(writes, (std::vector<std::string>{"sections", "sections"}));
    writes.clear();
    // Row 1 moved to 2 would land in the gap right below itself, which changes nothing, and offset
    // 7 is outside the list of five.
    operations->moveSections({1}, 2);
    operations->moveSections({7}, 0);
    EXPECT_TRUE(writes.empty()) << "a move that moves nothing writes nothing";

    // The list now reads "1", "2", "4", "5", "3", so "2" and "3" are selected. Deleting "1" and
    // "2" must leave "3" as the selection.
    state.selectedSectionIDs = idsAt({1, 4});
    const Uuid kept = idAt(4);
    operations->deleteSections(idsAt({0, 1}));
    EXPECT_EQ(sectionNames(list), (std::vector<std::string>{"4", "5", "3"}));
    EXPECT_EQ(state.selectedSectionIDs, std::set<Uuid>{kept});
    // The selection is written first, so that the state does not name a deleted section even
    // between the two writes.
    EXPECT_EQ(writes, (std::vector<std::string>{"state", "sections"}));
}

}  // namespace
}  // namespace kn::sections
