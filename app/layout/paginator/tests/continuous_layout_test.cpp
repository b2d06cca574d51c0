/*
 * Runs continuous text through fixed frames, row flows and column flows, and joined ongoing text
 * through its own path, then compares the boxes, the pages and the text left over. Flow and
 * Ongoing collect a config and its slots first and lay out on request with a new engine, so one
 * fixture can be changed and run again. Lines are 10 high and units 10 wide, so the expected
 * numbers can be worked out by hand. shape and runsOf reduce a result to the few values a test
 * compares.
 */
#include <gtest/gtest.h>

#include <random>

#include "app/layout/fixed_advance_engine.hpp"
#include "app/layout/paginator/tests/ending_run.hpp"
#include "app/layout/paginator/text_layout_paginator.hpp"
#include "app/layout/tests/layout_test_support.hpp"

namespace kn {
namespace {

using P = TextLayoutPaginator;

// Continuous text through slots of the mono fixture (a line of 10, as the fixed engine's line);
// the fixed engine sets 10 units a line in a content area 100 wide.
struct Flow {
    TextLayoutConfig config;
    std::vector<TextBoxSlot> slots;

    Flow(double pageHeight, ContentLimit::Mode mode, std::optional<int64_t> lines = std::nullopt) {
        // The extra 20 makes up for the margins of 10 on both sides, so pageHeight is the height
        // of the content: 30 means three lines.
        config.pageSize = {120, pageHeight + 20};
        config.pageMargins = PageMargins::uniform(10);
        config.contentMode = ContentMode::continuous;
        // lines is the number of lines a slot may take in one turn; without a value the slot goes
        // on as far as there is room.
        config.contentLimit = {lines, ContentGranularity::line, mode, false};
    }
    Flow& addSlots(size_t count, const char* key = "rows") {
        for (size_t i = 0; i < count; ++i) {
            // The index goes on from the slots already there, so repeated calls do not produce the
            // same slot twice.
            TextBoxSlot slot{{{key, static_cast<int64_t>(slots.size())}}, std::nullopt};
            config.textBoxStyles.set(slot, test::monoStyle(10, 1));
            slots.push_back(slot);
        }
        return *this;
    }
    Flow& rows(FittedSlotOptions options) {
        // Replaces the arrangements instead of adding to them, so the last call of rows or columns
        // decides the flow.
        config.arrangements = {{LayoutArrangement::rows, SlotSizing::fitted(std::move(options)), {}, false}};
        return *this;
    }
    Flow& columns(std::vector<double> gutters) {
        config.arrangements = {{LayoutArrangement::columns, SlotSizing::fitted({0, std::move(gutters), false}), {}, false}};
        return *this;
    }
    P::PageLayoutResult layout(std::u16string_view text, bool singlePage = false, int64_t startIndex = 0) {
        FixedAdvanceEngine engine(10, 10);
        return P::layoutPage(slots, config, LayoutContent::fromPlainText(text, config), engine, startIndex, nullptr,
                             singlePage);
    }
};

// Lines of ten units: "aaaa bbbb ", "cccc dddd ", ...
std::u16string lines(size_t count) {
    std::u16string text;
    for (size_t i = 0; i < count; ++i) {
        // The letters start over after 13 lines, since the thirteenth uses y and z. The last line
        // ends in a space too, so lines(4) has exactly 40 units.
        const auto a = static_cast<char16_t>(u'a' + 2 * (i % 13));
        const auto b = static_cast<char16_t>(a + 1);
        text += std::u16string(4, a) + u" " + std::u16string(4, b) + u" ";
    }
    return text;
}

// Per page: (y or x, shown units) of each box.
using Layout = std::vector<std::vector<std::pair<double, size_t>>>;
Layout shape(const P::PageLayoutResult& result, bool byX = false) {
    Layout out;
    for (const auto& page : result.pages) {
        out.emplace_back();
        for (const auto& box : page.textBoxes) {
            out.back().emplace_back(byX ? box.frame.origin.x : box.frame.origin.y, box.content.string.size());
        }
    }
    return out;
}

std::u16string remainingText(const P::PageLayoutResult& result) {
    // The marker keeps a result without a remaining value apart from one whose remaining text is
    // empty.
    return result.remaining ? result.remaining->originalText() : u"<none>";
}

TEST(ContinuousLayoutTest, RepeatedAndEmptyContent) {
    Flow flow(30, ContentLimit::Mode::atATime);
    flow.addSlots(1);
    FixedAdvanceEngine engine(10, 10);
    // Continuous layout does not take repeated content: there is neither a page nor a remaining
    // value, unlike the empty text below, which leaves an empty remainder.
    const auto repeated = P::layoutPage(flow.slots, flow.config, LayoutContent::repeated(u"abc", {}), engine, 0);
    EXPECT_TRUE(repeated.pages.empty());
    EXPECT_FALSE(repeated.remaining);
    // Frames: one page without boxes; the flows: no page.
    const auto frames = flow.layout(u"");
    ASSERT_EQ(frames.pages.size(), 1u);
    EXPECT_TRUE(frames.pages[0].textBoxes.empty());
    EXPECT_EQ(remainingText(frames), u"");
    flow.rows({});
    EXPECT_TRUE(flow.layout(u"").pages.empty());
    EXPECT_EQ(remainingText(flow.layout(u"")), u"");
}

TEST(ContinuousLayoutTest, FramesUseEachSlotOnce) {
    Flow flow(60, ContentLimit::Mode::absolute);
    flow.addSlots(3);
    flow.config.arrangements = {{LayoutArrangement::rows, SlotSizing::fixed({3, {}, {}}), {}, false}};
    // Three frames 20 high: two lines each.
    const auto result = flow.layout(lines(8), false, 4);
    ASSERT_EQ(result.pages.size(), 1u);
    EXPECT_EQ(result.pages[0].pageIndex, 4);
    EXPECT_EQ(shape(result), (Layout{{{0, 20}, {20, 20}, {40, 20}}}));
    EXPECT_EQ(result.pages[0].textBoxes[1].contentRange, (IndexRange{20, 40}));
    EXPECT_EQ(remainingText(result), lines(8).substr(60));
}

TEST(ContinuousLayoutTest, RowFlowCourses) {
    struct Case {
        const char* name;
        double height;
        ContentLimit::Mode mode;
        std::optional<int64_t> lineCount;
        size_t slotCount;
        // In order: slots per page, gutters, and whether to avoid splitting a slot across pages. A
        // value of 0 for the first sets no limit, as the four slots on one page below show.
        FittedSlotOptions options;
        size_t lineCountOfText;
        Layout expected;
        // Units of the text that no box shows; in absolute mode these are left once the slots have
        // had their one turn.
        size_t remainingUnits;
    };
    const auto absolute = ContentLimit::Mode::absolute;
    const auto atATime = ContentLimit::Mode::atATime;
    // With gutters 4 and 8 and boxes 10 high, the tops are 0, 10 + 4 = 14, 24 + 8 = 32 and 42 + 4
    // = 46. In "split across pages" a page holds three lines and a slot two: the second slot puts
    // one line at 20 and the other on the next page, so 4 of 6 lines are shown and 20 units
    // remain. "avoid splitting" moves that slot to the next page whole, with the same remainder.
    const std::vector<Case> cases = {
        {"absolute: one slot, once", 30, absolute, {}, 1, {}, 4, {{{0, 30}}}, 10},
        {"at a time: the slot continues", 30, atATime, {}, 1, {}, 4, {{{0, 30}}, {{0, 10}}}, 0},
        {"two slots a page", 100, absolute, 1, 3, {2, {}, false}, 5, {{{0, 10}, {10, 10}}, {{0, 10}}}, 20},
        {"gutters 4 and 8 repeat", 100, absolute, 1, 4, {0, {4, 8}, false}, 5, {{{0, 10}, {14, 10}, {32, 10}, {46, 10}}},
         10},
        // Below the top, 5 left is less than one line: the next slot goes to the next page.
        {"no room for a line", 30, atATime, 2, 2, {0, {5}, false}, 6, {{{0, 20}}, {{0, 20}}, {{0, 20}}}, 0},
        // The page ends after 3 lines; the slot goes on with the 2 lines left, then starts again.
        {"line budget across pages", 30, atATime, 5, 1, {}, 9, {{{0, 30}}, {{0, 20}, {20, 10}}, {{0, 30}}}, 0},
        {"split across pages", 30, absolute, 2, 2, {}, 6, {{{0, 20}, {20, 10}}, {{0, 10}}}, 20},
        {"avoid splitting", 30, absolute, 2, 2, {0, {}, true}, 6, {{{0, 20}}, {{0, 20}}}, 20},
    };
    for (const auto& c : cases) {
        Flow flow(c.height, c.mode, c.lineCount);
        flow.addSlots(c.slotCount).rows(c.options);
        const auto text = lines(c.lineCountOfText);
        const auto result = flow.layout(text);
        EXPECT_EQ(shape(result), c.expected) << c.name;
        EXPECT_EQ(remainingText(result).size(), c.remainingUnits) << c.name;
        for (size_t p = 0; p < result.pages.size(); ++p) EXPECT_EQ(result.pages[p].pageIndex, static_cast<int64_t>(p));
    }
}

TEST(ContinuousLayoutTest, ColumnFlowStartsAPageForAWideText) {
    Flow flow(30, ContentLimit::Mode::atATime, 1);
    flow.addSlots(2, "columns").columns({10});
    const auto result = flow.layout(u"ab\ncd\nef\ngh");
    // Each box takes one line, two letters and the line feed, but is just 20 wide, as the feed
    // adds no width. With gutters of 10 the boxes start at 0, 30 and 60; a fourth at 90 would end
    // at 110, past the width of 100, so it opens a page. The two slots take turns, which gives
    // four boxes.
    EXPECT_EQ(shape(result, true), (Layout{{{0, 3}, {30, 3}, {60, 3}}, {{0, 2}}}));
    EXPECT_EQ(result.pages[0].textBoxes[1].frame.size, (Size{20, 30}));
}

TEST(ContinuousLayoutTest, SinglePageHandsBackTheRest) {
    Flow rows(30, ContentLimit::Mode::atATime);
    rows.addSlots(1).rows({});
    const auto text = lines(4);
    // One page of three lines shows 30 of the 40 units. The flow stops there although the mode
    // would go on, and the numbering starts at the given 7.
    const auto result = rows.layout(text, true, 7);
    ASSERT_EQ(result.pages.size(), 1u);
    EXPECT_EQ(result.pages[0].pageIndex, 7);
    EXPECT_EQ(remainingText(result), text.substr(30));
    // The column flow hands back the text of the slot that did not fit.
    Flow columns(30, ContentLimit::Mode::atATime, 1);
    columns.addSlots(2, "columns").columns({10});
    // The fourth line was already measured for its column when the page turned out to be full; it
    // must come back with the remaining text and not get lost.
    EXPECT_EQ(remainingText(columns.layout(u"ab\ncd\nef\ngh", true)), u"gh");
}

// Returns the layout together with what was printed during it, so a test can look for the warning.
std::pair<P::PageLayoutResult, std::string> endingLayout(Flow& flow, std::u16string_view text) {
    return test::endingRun([&] { return flow.layout(text); });
}

TEST(ContinuousLayoutTest, FlowsThatCannotPlaceTextEnd) {
    // A content area lower than one line.
    for (bool columns : {false, true}) {
        Flow flow(5, ContentLimit::Mode::atATime);
        flow.addSlots(2, columns ? "columns" : "rows");
        columns ? flow.columns({}) : flow.rows({});
        const auto [result, output] = endingLayout(flow, u"abc");
        EXPECT_TRUE(result.pages.empty()) << columns;
        EXPECT_EQ(remainingText(result), u"abc");
        EXPECT_EQ(output.rfind("⚠️", 0), 0u) << output;
    }
    // No slot has a style.
    Flow unstyled(30, ContentLimit::Mode::atATime);
    unstyled.rows({});
    // The slot is set directly and not through addSlots, which would also have given it a style.
    unstyled.slots = {TextBoxSlot{{{"rows", 0}}, std::nullopt}};
    const auto [result, output] = endingLayout(unstyled, u"abc");
    EXPECT_EQ(remainingText(result), u"abc");
    EXPECT_EQ(output.rfind("⚠️", 0), 0u) << output;
    // No slot: no page, the text unchanged.
    Flow none(30, ContentLimit::Mode::atATime);
    none.rows({});
    EXPECT_TRUE(none.layout(u"abc").pages.empty());
    EXPECT_EQ(remainingText(none.layout(u"abc")), u"abc");
}

TEST(ContinuousLayoutTest, BoxesAndTheRestGiveTheTextBack) {
    // Narrow boxes (three units a line) make the fixed engine end lines inside clusters.
    const std::vector<std::u16string> pieces = {u"a", u" ", u"e\u0301", u"\r\n", u"\U0001F600", u"\u00e9",
                                                u"\u0915\u094D\u0937"};
    // The fixed seed and the plain remainders, in place of a library distribution, give the same
    // texts on every run.
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        std::u16string text;
        const size_t n = random() % 40;
        for (size_t i = 0; i < n; ++i) text += pieces[random() % pieces.size()];
        const bool columns = round % 2 == 1;
        // The remainders by 3 and by 2 combine, so both modes are tried with rows as well as with
        // columns.
        Flow flow(30, round % 3 == 0 ? ContentLimit::Mode::absolute : ContentLimit::Mode::atATime);
        flow.config.pageSize.width = 50;
        flow.addSlots(2, columns ? "columns" : "rows");
        columns ? flow.columns({}) : flow.rows({});
        const auto result = flow.layout(text);
        std::u16string joined;
        // Where the next box must start: the ranges have to follow one another without a gap or an
        // overlap.
        int64_t position = 0;
        for (const auto& page : result.pages) {
            for (const auto& box : page.textBoxes) {
                joined += box.content.string;
                ASSERT_TRUE(box.contentRange);
                EXPECT_EQ(box.contentRange->lowerBound, position);
                position = box.contentRange->upperBound;
            }
        }
        ASSERT_TRUE(result.remaining);
        // This holds in both modes: what the boxes do not show must be in the remainder, unit for
        // unit, even where a line end falls inside a cluster.
        EXPECT_EQ(joined + result.remaining->originalText(), text) << "round " << round;
        EXPECT_EQ(static_cast<size_t>(position), joined.size());
    }
}

// --- Ongoing text alone

struct Ongoing {
    TextLayoutConfig config;
    ProcessedTable table;
    // Has to be set before add, which processes the text at the time of the call.
    std::u16string original;

    Ongoing(double pageHeight, std::optional<int64_t> count, ContentGranularity granularity, ContentLimit::Mode mode) {
        config.pageSize = {120, pageHeight + 20};
        config.pageMargins = PageMargins::uniform(10);
        config.arrangements = {{LayoutArrangement::ongoingText, SlotSizing::fixed({}), {}, false}};
        config.contentLimit = {count, granularity, mode, false};
        // The first separator goes between the slots' texts, the second between one chunk and the
        // next, as the expected "one one", line break, "two two" shows.
        config.ongoingTextOptions = {OngoingTextSeparator::space, OngoingTextSeparator::lineBreak};
    }
    // A slot whose text is the original in its own font size (so its runs tell the slots apart).
    void add(double size, bool styled = true) {
        auto style = test::monoStyle(size, 1);
        // The index comes from the table, which grows for slots without a style too, so later
        // slots keep distinct indices.
        TextBoxSlot slot{{{"ongoingText", static_cast<int64_t>(table.size())}}, style.fontDescriptor.id};
        if (styled) config.textBoxStyles.set(slot, style);
        table.emplace_back(style.fontDescriptor.id, processedPlainText(original, &style, style.fontDescriptor.id));
    }
    std::vector<LayoutPage> pages() {
        FixedAdvanceEngine engine(10, 10);
        return P::paginateOngoingText(config, LayoutContent::repeated(original, table), engine);
    }
};

// The box's text with each run's font size: "one|10 |10one|12".
std::string runsOf(const LayoutTextBox& box) {
    std::string out;
    for (const auto& run : box.content.attributeRuns) {
        // A run's range counts UTF-16 units, so the piece is cut out before it is converted to
        // UTF-8.
        out += text::utf8(box.content.string.substr(static_cast<size_t>(run.range.lowerBound),
                                                   static_cast<size_t>(run.range.count())));
        out += "|" + std::to_string(static_cast<int>(run.fontDescriptor.fontSize));
    }
    return out;
}

TEST(OngoingTextTest, JoinsWholeTextsAndChunks) {
    Ongoing whole(30, {}, ContentGranularity::word, ContentLimit::Mode::absolute);
    whole.original = u"word";
    whole.add(10);
    whole.add(12);
    auto pages = whole.pages();
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].textBoxes.size(), 1u);
    EXPECT_EQ(pages[0].textBoxes[0].frame, (Rect{{0, 0}, {100, 30}}));
    // The separator takes the previous slot's style.
    EXPECT_EQ(runsOf(pages[0].textBoxes[0]), "word |10word|12");

    // A slot without a style adds neither text nor separator; separator none joins directly.
    whole.config.ongoingTextOptions.separator = OngoingTextSeparator::none;
    whole.add(14, false);
    EXPECT_EQ(whole.pages()[0].textBoxes[0].content.string, u"wordword");

    // With one word a chunk, at a time goes on to the second chunk, while absolute stops after the
    // first.
    for (auto mode : {ContentLimit::Mode::atATime, ContentLimit::Mode::absolute}) {
        Ongoing chunks(30, 1, ContentGranularity::word, mode);
        chunks.original = u"one two";
        chunks.add(10);
        chunks.add(12);
        // The separator takes the current slot's style; the space after "one" is trimmed.
        EXPECT_EQ(runsOf(chunks.pages()[0].textBoxes[0]),
                  mode == ContentLimit::Mode::atATime ? "one|10 one|12\ntwo|10 two|12" : "one|10 one|12");
    }
    // Two lines of each slot.
    Ongoing lines(100, 2, ContentGranularity::line, ContentLimit::Mode::atATime);
    lines.original = u"aaaa bbbb cccc dddd eeee";
    lines.add(10);
    lines.add(10);
    EXPECT_EQ(lines.pages()[0].textBoxes[0].content.string, u"aaaa bbbb cccc dddd  aaaa bbbb cccc dddd ");
}

TEST(OngoingTextTest, PagesAndTheirEnds) {
    for (auto mode : {ContentLimit::Mode::absolute, ContentLimit::Mode::atATime}) {
        Ongoing ongoing(30, {}, ContentGranularity::word, mode);
        ongoing.original = lines(8);  // 80 units, 30 a page
        ongoing.add(10);
        const auto pages = ongoing.pages();
        // At a time spreads the 80 units over pages of 30, 30 and 20; absolute ends after one page
        // and drops the rest.
        ASSERT_EQ(pages.size(), mode == ContentLimit::Mode::atATime ? 3u : 1u);
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].pageIndex, static_cast<int64_t>(i));
            EXPECT_EQ(pages[i].textBoxes[0].frame, (Rect{{0, 0}, {100, 30}}));
        }
        EXPECT_EQ(pages[0].textBoxes[0].content.string.size(), 30u);
    }
    Ongoing continuous(30, {}, ContentGranularity::word, ContentLimit::Mode::atATime);
    continuous.add(10);
    FixedAdvanceEngine engine(10, 10);
    // This path takes repeated content and at least one slot; continuous content, or a config to
    // which no slot was added, gives no page.
    EXPECT_TRUE(P::paginateOngoingText(continuous.config, LayoutContent::continuous(u"abc", {}), engine).empty());
    EXPECT_TRUE(Ongoing(30, {}, ContentGranularity::word, ContentLimit::Mode::atATime).pages().empty());

    // A content area lower than one line: one page that shows nothing, and the path ends.
    Ongoing low(5, {}, ContentGranularity::word, ContentLimit::Mode::atATime);
    low.original = u"abc";
    low.add(10);
    const auto [pages, output] = test::endingRun([&] { return low.pages(); });
    EXPECT_EQ(pages.size(), 1u);
    EXPECT_EQ(output.rfind("⚠️", 0), 0u);
}

}  // namespace
}  // namespace kn
