/*
 * Tests the model behind a page selection editor, which switches a PageSelection between single
 * page, range and all pages. The selection belongs to the caller and is passed in on each call,
 * while the model remembers a recent start and end page so that a later switch can bring them
 * back. Validation sets two flags on the model, and a separate PageRangeValidation delays its
 * callback until the input has rested. Console output is captured where switching is tested, and a
 * fake clock replaces real waiting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/content/page_selection_editor_model.hpp"
#include "app/foundation/console.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn::content {
namespace {

using Type = PageSelection::PageSelectionType;
using Page = std::optional<int64_t>;
// Serves for an open end of a range, for no remembered end and for an unknown page count.
constexpr Page none = std::nullopt;

// Collects console lines for as long as it lives. The sink holds a pointer to this object, so it
// must not be copied or moved. The destructor clears the sink and does not restore an earlier one,
// so use one at a time.
struct ConsoleLines {
    std::vector<std::string> lines;
    ConsoleLines() {
        // The line arrives as a view, so it is stored as a string of its own.
        console::setLineSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~ConsoleLines() { console::setLineSink(nullptr); }
};

// The remembered start is a plain number, so there is one at all times, while the remembered end
// may be absent. The after fields cover both the selection and the memory, since the two can
// differ.
struct SwitchCase {
    const char* name;
    PageSelection before;
    int64_t recentStart;
    Page recentEnd;
    Page pageCount;
    Type mode;
    PageSelection after;
    int64_t recentStartAfter;
    Page recentEndAfter;
};

TEST(PageSelectionEditorModel, SwitchingModesRestoresAndRemembersPages) {
    // Leaving a range stores its pages first: 3 to 5 with start 1 remembered gives single page 3.
    // Leaving a single page builds the range from the old memory: page 2 with 3 and 6 remembered
    // gives 3 to 6, and the start then becomes 2. Limits affect the selection, not the memory: an
    // end of 40 in 10 pages is used as 10 but stays 40. Without a page count the remembered pages
    // are not used.
    const std::vector<SwitchCase> cases{
        // To a single page.
        {"range with start", PageSelection::pageRange(3, 5), 1, none, 10, Type::singlePage, PageSelection::singlePage(3), 3, 5},
        {"range without start", PageSelection::pageRange(none, 7), 4, none, 10, Type::singlePage, PageSelection::singlePage(4), 4, 7},
        {"range without ends keeps no end", PageSelection::pageRange(none, none), 1, 9, 10, Type::singlePage,
         PageSelection::singlePage(1), 1, none},
        {"all pages, remembered start beyond the count", PageSelection::allPages(), 12, none, 10, Type::singlePage,
         PageSelection::singlePage(1), 12, none},
        {"all pages without a count", PageSelection::allPages(), 4, none, none, Type::singlePage, PageSelection::singlePage(1), 4, none},
        // To a page range.
        {"single page, nothing remembered", PageSelection::singlePage(4), 1, none, 10, Type::pageRange,
         PageSelection::pageRange(none, none), 4, none},
        {"single page before the valid end", PageSelection::singlePage(2), 3, 6, 10, Type::pageRange, PageSelection::pageRange(3, 6), 2, 6},
        {"single page after the valid end is not remembered", PageSelection::singlePage(8), 3, 6, 10, Type::pageRange,
         PageSelection::pageRange(3, 6), 3, 6},
        {"end clipped to the count", PageSelection::allPages(), 3, 40, 10, Type::pageRange, PageSelection::pageRange(3, 10), 3, 40},
        {"end before the valid start", PageSelection::allPages(), 5, 2, 10, Type::pageRange, PageSelection::pageRange(5, none), 5, 2},
        {"without a count", PageSelection::allPages(), 3, 5, none, Type::pageRange, PageSelection::pageRange(none, none), 3, 5},
        // To all pages.
        {"from a range", PageSelection::pageRange(3, 5), 1, none, 10, Type::allPages, PageSelection::allPages(), 3, 5},
        {"from a range without ends", PageSelection::pageRange(none, none), 6, 8, 10, Type::allPages, PageSelection::allPages(), 6, none},
        {"from a single page", PageSelection::singlePage(7), 1, none, 10, Type::allPages, PageSelection::allPages(), 7, none},
        // The same mode changes nothing.
        {"same mode", PageSelection::pageRange(12, none), 2, 3, 10, Type::pageRange, PageSelection::pageRange(12, none), 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that exactly one line is expected below.
        ConsoleLines console;
        PageSelectionEditorModel model{.recentStartPage = c.recentStart, .recentEndPage = c.recentEnd};
        PageSelection selection = c.before;
        model.switchMode(selection, c.mode, c.pageCount);
        EXPECT_EQ(selection, c.after);
        EXPECT_EQ(model.recentStartPage, c.recentStartAfter);
        EXPECT_EQ(model.recentEndPage, c.recentEndAfter);
        // An assertion, because the next line reads the first element. The "same mode" case logs a
        // line as well.
        ASSERT_EQ(console.lines.size(), 1u);
        EXPECT_EQ(console.lines[0], pageSelectionModeName(c.before.type()) + " \u2192 " + pageSelectionModeName(c.mode));
    }
}

// The model starts with its defaults, so 3 and 5 can come back only if the first switch stored
// them.
TEST(PageSelectionEditorModel, RangeSurvivesARoundTripThroughAllPages) {
    ConsoleLines console;
    PageSelectionEditorModel model;
    PageSelection selection = PageSelection::pageRange(3, 5);
    model.switchMode(selection, Type::allPages, 10);
    model.switchMode(selection, Type::pageRange, 10);
    EXPECT_EQ(selection, PageSelection::pageRange(3, 5));
    // Spells the mode names out, whereas the table test builds its expectation with
    // pageSelectionModeName.
    EXPECT_EQ(console.lines, (std::vector<std::string>{"Page Range \u2192 All Pages", "All Pages \u2192 Page Range"}));
}

TEST(PageSelectionEditorModel, FieldsReadAndWriteThroughTheSelection) {
    PageSelectionEditorModel model{.recentStartPage = 6, .recentEndPage = 9};
    PageSelection single = PageSelection::singlePage(2);
    // The start comes from the selection, 2 and not the remembered 6. A single page has no end, so
    // that field shows the remembered 9.
    EXPECT_EQ(model.startPage(single), 2);
    EXPECT_EQ(model.endPage(single), 9);
    model.setStartPage(single, none);  // an emptied field falls back to the remembered start
    EXPECT_EQ(single, PageSelection::singlePage(6));
    model.setStartPage(single, 4);
    EXPECT_EQ(single, PageSelection::singlePage(4));
    EXPECT_EQ(model.recentStartPage, 4);
    model.setEndPage(single, none);  // remembered even outside a range
    EXPECT_EQ(model.recentEndPage, none);
    EXPECT_EQ(single, PageSelection::singlePage(4));

    // A range reports its own open ends as empty and does not fill them from memory, where the
    // start is 4 by now.
    PageSelection range = PageSelection::pageRange(none, none);
    EXPECT_EQ(model.startPage(range), none);
    EXPECT_EQ(model.endPage(range), none);
    model.setEndPage(range, 7);
    model.setStartPage(range, 3);
    EXPECT_EQ(range, PageSelection::pageRange(3, 7));
    // Unlike a single page, a range may lose its start. The remembered start stays at 3, as there
    // is no empty value for it.
    model.setStartPage(range, none);
    EXPECT_EQ(range, PageSelection::pageRange(none, 7));
    EXPECT_EQ(model.recentStartPage, 3);

    // With all pages selected, the fields read and write the memory alone and the selection stays
    // as it is.
    PageSelection all = PageSelection::allPages();
    EXPECT_EQ(model.startPage(all), 3);
    model.setStartPage(all, 5);
    model.setEndPage(all, 8);
    EXPECT_EQ(all, PageSelection::allPages());
    EXPECT_EQ(model.startPage(all), 5);
    EXPECT_EQ(model.endPage(all), 8);
}

TEST(PageSelectionEditorModel, ValidationMarksRangeEndsOutsideTheDocument) {
    struct Case {
        PageSelection selection;
        Page recentEnd;
        Page pageCount;
        bool startWithin;
        bool endWithin;
    };
    // Pages count from 1 up to and including the page count: with 10 pages, 0 and 11 are marked
    // and 10 is not. Without a count nothing is marked.
    const std::vector<Case> cases{
        {PageSelection::pageRange(12, 14), none, 10, false, false},
        {PageSelection::pageRange(0, 10), none, 10, false, true},
        {PageSelection::pageRange(1, 11), none, 10, true, false},
        {PageSelection::pageRange(8, 3), none, 10, true, true},  // a reversed range is not marked
        {PageSelection::pageRange(12, 14), none, none, true, true},
        {PageSelection::pageRange(none, none), 20, 10, true, false},  // the end field shows the remembered end
        {PageSelection::singlePage(40), none, 10, true, true},      // a single page is never checked
        {PageSelection::allPages(), 15, 10, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection.stringForm());
        // Both flags start as false, so an expected true shows that validate has set it.
        PageSelectionEditorModel model{.recentEndPage = c.recentEnd, .startPageIsWithinDocRange = false,
                                       .endPageIsWithinDocRange = false};
        model.validate(c.selection, c.pageCount);
        EXPECT_EQ(model.startPageIsWithinDocRange, c.startWithin);
        EXPECT_EQ(model.endPageIsWithinDocRange, c.endWithin);
    }
}

// Time moves only through loop.advance, so the limits can be tested exactly and without waiting.
TEST(PageSelectionEditorModel, ValidationRunsOnlyAfterTheLastChangeHasRestedFor0_4Seconds) {
    FakeClock clock;
    FakeClockLoop loop(clock);
    ScopedMainQueue scoped(loop);
    int runs = 0;
    {
        PageRangeValidation validation([&] { ++runs; });
        // Starts a wait of 0.4 seconds. The run is due after the advances of 0.3 and 0.1 below;
        // had the repeated update restarted the wait, runs would still be 0 there.
        validation.update({.startPage = 3, .docPageCount = 10});
        loop.advance(seconds(0.3));
        EXPECT_EQ(runs, 0);
        validation.update({.startPage = 3, .docPageCount = 10});  // the same values keep the wait
        loop.advance(seconds(0.1));
        EXPECT_EQ(runs, 1);

        validation.update({.startPage = 12, .docPageCount = 10});
        loop.advance(seconds(0.3));
        validation.update({.startPage = 8, .docPageCount = 10});  // cancels the waiting run
        loop.advance(seconds(0.3));
        // 0.6 seconds after page 12 was entered, its own run would be overdue. The count is still
        // 1, so the change to page 8 replaced it, and that run comes at 0.7.
        EXPECT_EQ(runs, 1);
        loop.advance(seconds(0.1));
        EXPECT_EQ(runs, 2);

        // Leaves a run waiting when the scope ends, so destroying the validation has to cancel it.
        validation.update({.startPage = 9, .docPageCount = 10});
    }
    loop.advance(seconds(1));  // gone before the wait ended
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace kn::content
