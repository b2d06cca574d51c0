#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "app/layout/fixed_advance_engine.hpp"
#include "app/layout/paginator/tests/slot_support.hpp"
#include "app/layout/paginator/text_layout_paginator.hpp"
#include "app/layout/tests/layout_test_support.hpp"

namespace kn {
namespace {

using P = TextLayoutPaginator;

// Slots over one original text; each slot's style is the mono fixture at 10 pt with a line height of
// 10, which is also the fixed engine's line.
struct FlowJob {
    TextLayoutConfig config;
    std::vector<TextBoxSlot> slots;
    ProcessedTable table;
    // The longest text added so far; of equally long ones the first stays. It is passed on as the
    // text the slots repeat.
    std::u16string original;

    FlowJob(Size page, ContentLimit::Mode mode) {
        config.pageSize = page;
        config.pageMargins = PageMargins::uniform(10);
        config.contentLimit = {std::nullopt, ContentGranularity::word, mode, false};
    }
    // The slot, its style and its table entry share the style's font id, which ties each slot to a
    // text of its own. A size other than 10 gives a style whose line no longer matches the
    // engine's.
    void add(const std::u16string& text, std::map<std::string, int64_t> indices, double size = 10) {
        auto style = test::monoStyle(size, 1);
        TextBoxSlot slot{std::move(indices), style.fontDescriptor.id};
        config.textBoxStyles.set(slot, style);
        slots.push_back(slot);
        table.emplace_back(style.fontDescriptor.id, processedPlainText(text, &style, style.fontDescriptor.id));
        if (text.size() > original.size()) original = text;
    }
    // Rows go in front of the arrangements already there, so they come before the columns
    // whichever is added first.
    void fittedRows(FittedSlotOptions options) {
        config.arrangements.insert(config.arrangements.begin(),
                                   {LayoutArrangement::rows, SlotSizing::fitted(std::move(options)), {}, false});
    }
    // The leading 0 sets no limit on the count, and the last value leaves splitting allowed.
    void fittedColumns(std::vector<double> gutters) {
        config.arrangements.push_back(
            {LayoutArrangement::columns, SlotSizing::fitted({0, std::move(gutters), false}), {}, false});
    }
    std::vector<LayoutPage> pages(int64_t pageIndex = 0, std::stop_token stop = {}) {
        FixedAdvanceEngine engine(10, 10);
        return P::layoutPages(slots, config, LayoutContent::repeated(original, table), engine, pageIndex, nullptr,
                              stop);
    }
};

// (page, box) → frame and shown length.
struct Placed {
    // Index into the returned vector, not LayoutPage::pageIndex, so it starts at 0 even when the
    // job is numbered from 3.
    size_t page;
    Rect frame;
    size_t length;
    // Compares the doubles exactly, which works because the frames in these tests come out as
    // whole numbers.
    friend bool operator==(const Placed&, const Placed&) = default;
};
// Stands in the namespace of Placed so that gtest finds it and prints readable frames when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Placed& p) {
    return out << "{page " << p.page << " [" << p.frame.origin.x << ", " << p.frame.origin.y << ", "
               << p.frame.size.width << ", " << p.frame.size.height << "] " << p.length << "}";
}
std::vector<Placed> placed(const std::vector<LayoutPage>& pages) {
    std::vector<Placed> result;
    for (size_t i = 0; i < pages.size(); ++i) {
        for (const auto& box : pages[i].textBoxes) result.push_back({i, box.frame, box.content.string.size()});
    }
    return result;
}

// Lays the job out on another thread; a flow that has not ended after a while is cancelled and fails.
std::vector<LayoutPage> endingPages(FlowJob& job) {
    // Declared before the future, so it outlives the thread that reads its token.
    std::stop_source source;
    auto future = std::async(std::launch::async, [&] { return job.pages(0, source.get_token()); });
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        source.request_stop();
        // A non-fatal failure: control goes on to get(), which waits until the layout has noticed
        // the stop and returned its pages.
        ADD_FAILURE() << "the layout did not end";
    }
    return future.get();
}

// A content area lower than one line: the flow ends after one page and says so.
void expectOnePageAndAWarning(FlowJob& job) {
    // Capturing starts before the thread does, and the output is read after endingPages() has
    // joined the result, so what the other thread prints is included.
    testing::internal::CaptureStdout();
    const auto pages = endingPages(job);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(pages.size(), 1u);
    // rfind from position 0 matches at the very start or not at all: the warning has to be the
    // first thing printed.
    EXPECT_EQ(output.rfind("⚠️", 0), 0u) << output;
}

TEST(FittedRowsTest, RowRuns) {
    auto s = [](std::map<std::string, int64_t> indices) { return TextBoxSlot{std::move(indices), std::nullopt}; };
    EXPECT_TRUE(P::consecutiveRuns({}, "rows").empty());
    // The values 0, 0, 1, 0 make the runs {0, 0}, {1} and {0}: a value that comes back later opens
    // a new run instead of joining its first one.
    EXPECT_EQ(P::consecutiveRuns({s({{"rows", 0}}), s({{"rows", 0}}), s({{"rows", 1}}), s({{"rows", 0}})}, "rows").size(),
              3u);
    // Without values every slot joins the first run.
    EXPECT_EQ(P::consecutiveRuns({s({}), s({}), s({})}, "rows").size(), 1u);
}

TEST(FittedRowsTest, RowsStackAtTheirUsedHeights) {
    struct Case {
        const char* name;
        FittedSlotOptions options;
        ContentLimit::Mode mode;
        std::vector<size_t> lengths;  // one slot a row
        // In the first case 15 units take two lines, 20 high, so the next row starts at 20 + 5 =
        // 25. Split below the top, a row starts at 30 + 5 = 35 and has 25 left, room for two
        // lines: 20 units stay and 20 move on. With 50 used and a gutter of 5, the 5 left hold no
        // line and the row moves whole. The empty row takes neither height nor gutter, so the
        // third stands at 10 + 5 = 15.
        std::vector<Placed> expected;
    };
    // A content area of 100 × 60: ten units a line, six lines a page.
    const std::vector<Case> cases = {
        {"two rows with a gutter", {0, {5}, false}, ContentLimit::Mode::atATime, {15, 5},
         {{0, {0, 0, 100, 20}, 15}, {0, {0, 25, 100, 10}, 5}}},
        {"row limit", {2, {5}, false}, ContentLimit::Mode::atATime, {5, 5, 5},
         {{0, {0, 0, 100, 10}, 5}, {0, {0, 15, 100, 10}, 5}, {1, {0, 0, 100, 10}, 5}}},
        {"carried on", {0, {}, false}, ContentLimit::Mode::atATime, {130, 5},
         {{0, {0, 0, 100, 60}, 60}, {1, {0, 0, 100, 60}, 60}, {2, {0, 0, 100, 10}, 10}, {2, {0, 10, 100, 10}, 5}}},
        {"absolute cut", {0, {}, false}, ContentLimit::Mode::absolute, {130, 5},
         {{0, {0, 0, 100, 60}, 60}, {1, {0, 0, 100, 10}, 5}}},
        {"less than a line left", {0, {5}, false}, ContentLimit::Mode::atATime, {50, 5},
         {{0, {0, 0, 100, 50}, 50}, {1, {0, 0, 100, 10}, 5}}},
        {"split below the top", {0, {5}, false}, ContentLimit::Mode::atATime, {30, 40},
         {{0, {0, 0, 100, 30}, 30}, {0, {0, 35, 100, 20}, 20}, {1, {0, 0, 100, 20}, 20}}},
        {"avoid splitting", {0, {5}, true}, ContentLimit::Mode::atATime, {30, 40},
         {{0, {0, 0, 100, 30}, 30}, {1, {0, 0, 100, 40}, 40}}},
        {"empty row keeps no room", {0, {5, 7}, false}, ContentLimit::Mode::atATime, {5, 0, 5},
         {{0, {0, 0, 100, 10}, 5}, {0, {0, 15, 100, 10}, 5}}},
    };
    for (const auto& c : cases) {
        FlowJob job({120, 80}, c.mode);
        job.fittedRows(c.options);
        for (size_t row = 0; row < c.lengths.size(); ++row) job.add(test::fourUnitWords(c.lengths[row]), {{"rows", static_cast<int64_t>(row)}});
        EXPECT_EQ(placed(job.pages()), c.expected) << c.name;
    }
}

TEST(FittedRowsTest, FittedColumnsAndTheirBands) {
    // Texts of six units set 60 wide; three columns with a gutter of 10 in rows with a gutter of 5.
    struct Case {
        const char* name;
        // Less 20 for the margins: 200 holds 60 + 10 + 60 + 10 + 60 exactly, 140 holds two columns
        // in 130, and 80 holds one.
        double pageWidth;
        // Sends each further band to a new page; otherwise it stands below the last one, at 10 + 5
        // = 15.
        bool newPages;
        std::vector<Placed> expected;
    };
    const std::vector<Case> cases = {
        {"one band", 220, false, {{0, {0, 0, 60, 10}, 6}, {0, {70, 0, 60, 10}, 6}, {0, {140, 0, 60, 10}, 6}}},
        {"two bands", 160, false, {{0, {0, 0, 60, 10}, 6}, {0, {70, 0, 60, 10}, 6}, {0, {0, 15, 60, 10}, 6}}},
        {"bands on new pages", 100, true, {{0, {0, 0, 60, 10}, 6}, {1, {0, 0, 60, 10}, 6}, {2, {0, 0, 60, 10}, 6}}},
    };
    for (const auto& c : cases) {
        FlowJob job({c.pageWidth, 80}, ContentLimit::Mode::atATime);
        job.config.contentLimit.chunksStartNewPages = c.newPages;
        job.fittedRows({0, {5}, false});
        job.fittedColumns({10});
        for (int64_t column = 0; column < 3; ++column) job.add(u"xxxxxx", {{"rows", 0}, {"columns", column}});
        EXPECT_EQ(placed(job.pages()), c.expected) << c.name;
    }
    // Values past the column count wrap: 4 of {0, 1, 2, 4} stands with 0 and widens it.
    FlowJob wrap({400, 80}, ContentLimit::Mode::atATime);
    wrap.fittedRows({});
    wrap.fittedColumns({});
    // Four distinct values make four columns, so 4 falls on column 4 mod 4 = 0. Its text is the
    // longest, 7 units against 2.
    for (int64_t value : {0, 1, 2, 4}) wrap.add(value == 4 ? u"xxxxxxx" : u"xx", {{"rows", 0}, {"columns", value}});
    const auto pages = wrap.pages();
    ASSERT_EQ(pages.size(), 1u);
    // Boxes keep the order in which the slots were added, so box 3 is the one with the value 4.
    EXPECT_EQ(pages[0].textBoxes[3].frame, (Rect{0, 0, 70, 10}));
    // Column 1 starts behind the widened column, at 70 and not at 20.
    EXPECT_EQ(pages[0].textBoxes[1].frame, (Rect{70, 0, 20, 10}));
}

TEST(FittedRowsTest, ConsistentEndingCutsEverySlotAtOnePlace) {
    FlowJob job({120, 80}, ContentLimit::Mode::atATime);
    job.config.consistentEnding = {true, ContentGranularity::word};
    job.fittedRows({});
    // Fixed widths are taken as given: the second column runs from 50 to 150, past the content
    // width of 100.
    job.config.arrangements.push_back({LayoutArrangement::columns, SlotSizing::fixed({2, {50, 100}, {}}), {}, false});
    job.add(test::fourUnitWords(200), {{"rows", 0}, {"columns", 0}});
    job.add(test::fourUnitWords(200), {{"rows", 0}, {"columns", 1}});
    // Five units a line in the first column: six lines end at 30, where the second stops too.
    EXPECT_EQ(placed(job.pages()), (std::vector<Placed>{{0, {0, 0, 50, 60}, 30}, {0, {50, 0, 100, 60}, 30}}));
}

TEST(FittedRowsTest, ARowNoPageCanHoldEnds) {
    FlowJob job({120, 25}, ContentLimit::Mode::atATime);  // five points of content height
    job.fittedRows({});
    job.add(test::fourUnitWords(40), {{"rows", 0}});
    expectOnePageAndAWarning(job);
}

TEST(FittedRowsTest, OnlyTheRowNoPageCanHoldIsCut) {
    // Rows of one 10 pt line in a content area 40 pt high, the middle one set at 100 pt; the gaps
    // around it are negative, as the row spacing makes them between large sizes.
    FlowJob job({120, 60}, ContentLimit::Mode::atATime);
    FittedSlotOptions options;
    // Taken plainly, a gap of -60 after a row 10 high would put the next one at -50, above the
    // page.
    options.gutters = {-60, -60};
    job.fittedRows(options);
    job.add(u"ab", {{"rows", 0}});
    job.add(u"cd", {{"rows", 1}}, 100);
    job.add(u"ef", {{"rows", 2}});
    testing::internal::CaptureStdout();
    const auto pages = endingPages(job);
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_EQ(pages.size(), 1u);
    std::vector<int64_t> rows;
    for (const auto& box : pages[0].textBoxes) {
        EXPECT_GE(box.frame.origin.y, 0) << "a row pulled off the page";
        rows.push_back(box.slot.index("rows"));
    }
    // Row 1 leaves no box at all, and row 2 still lands on the same page as row 0.
    EXPECT_EQ(rows, (std::vector<int64_t>{0, 2}));
    EXPECT_NE(output.find("A row that no page can hold a line of was cut"), std::string::npos) << output;
}

TEST(FittedColumnsTest, ColumnsAreRunsOfConsecutiveValues) {
    FlowJob job({120, 80}, ContentLimit::Mode::atATime);
    job.fittedColumns({});
    for (int64_t value : {0, 0, 1, 0}) job.add(u"x", {{"columns", value}});
    // Coming after a 0, it would open a fourth run if it were counted.
    job.slots.push_back({{{"columns", 1}}, std::nullopt});  // no style: left out
    const auto columns = P::fittedColumns(job.slots, job.config, LayoutContent::repeated(job.original, job.table));
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].size(), 2u);
    EXPECT_EQ(columns[1].size(), 1u);
    EXPECT_EQ(columns[2].size(), 1u);
}

TEST(FittedColumnsTest, PackingAndOverflowPages) {
    struct Case {
        const char* name;
        Size page;
        ContentLimit::Mode mode;
        // A budget for the whole column, not for a page: of 4 lines, three fill a page 30 high and
        // one goes to the next, and the other 90 units are not shown.
        std::optional<int64_t> lineLimit;
        std::vector<std::u16string> texts;  // one column each
        // Columns get the full content height however little they hold. Width is measured without
        // the space that ends a line: ten units, the last a space, give 90. The first case needs
        // 60 + 10 + 50 = 120 and has 100; the second has exactly 120.
        std::vector<Placed> expected;
    };
    const std::vector<Case> cases = {
        {"second column on a new page", {120, 80}, ContentLimit::Mode::atATime, {}, {u"xxxxxx", u"xxxxx"},
         {{0, {0, 0, 60, 60}, 6}, {1, {0, 0, 50, 60}, 5}}},
        {"side by side", {140, 80}, ContentLimit::Mode::atATime, {}, {u"xxxxxx", u"xxxxx"},
         {{0, {0, 0, 60, 60}, 6}, {0, {70, 0, 50, 60}, 5}}},
        {"three pages", {120, 80}, ContentLimit::Mode::atATime, {}, {test::fourUnitWords(130)},
         {{0, {0, 0, 90, 60}, 60}, {1, {0, 0, 90, 60}, 60}, {2, {0, 0, 90, 60}, 10}}},
        {"absolute", {120, 80}, ContentLimit::Mode::absolute, {}, {test::fourUnitWords(130)}, {{0, {0, 0, 90, 60}, 60}}},
        {"line budget", {120, 50}, ContentLimit::Mode::atATime, 4, {test::fourUnitWords(130)},
         {{0, {0, 0, 90, 30}, 30}, {1, {0, 0, 90, 30}, 10}}},
    };
    for (const auto& c : cases) {
        FlowJob job(c.page, c.mode);
        if (c.lineLimit) job.config.contentLimit = {c.lineLimit, ContentGranularity::line, c.mode, false};
        job.fittedColumns({10});
        for (size_t i = 0; i < c.texts.size(); ++i) job.add(c.texts[i], {{"columns", static_cast<int64_t>(i)}});
        const auto pages = job.pages(3);
        EXPECT_EQ(placed(pages), c.expected) << c.name;
        // Overflow pages are numbered on from the page index passed in.
        for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].pageIndex, 3 + static_cast<int64_t>(i)) << c.name;
    }
}

TEST(FittedColumnsTest, ConsistentEndingCutsBeforeMeasuring) {
    FlowJob job({220, 50}, ContentLimit::Mode::atATime);
    job.config.consistentEnding = {true, ContentGranularity::word};
    job.fittedColumns({10});
    job.add(test::fourUnitWords(200), {{"columns", 0}});
    job.add(u"xxxx xxxx xxxx", {{"columns", 1}});
    // The short text ends at 14, before a space of the original: both back off to the word start at
    // 10, and the long column, cut first, measures 90 wide instead of 190.
    const auto pages = job.pages();
    // The second column stands at 90 + 10 = 100.
    EXPECT_EQ(placed(pages), (std::vector<Placed>{{0, {0, 0, 90, 30}, 10}, {0, {100, 0, 90, 30}, 10}}));
}

// The counterpart of ARowNoPageCanHoldEnds for columns: a content height of 5 cannot take a line
// of 10, so carrying the rest on would go on without progress.
TEST(FittedColumnsTest, OverflowThatNoPageCanHoldEnds) {
    FlowJob job({120, 25}, ContentLimit::Mode::atATime);
    job.fittedColumns({});
    job.add(test::fourUnitWords(40), {{"columns", 0}});
    expectOnePageAndAWarning(job);
}

}  // namespace
}  // namespace kn
