/*
 * Runs whole requests through the paginator, from the configured limits and arrangements to
 * numbered pages. A Request is built up by chained calls, turns its texts into continuous or
 * repeated content, and paginates with an engine of ten units a line, so page counts follow from
 * text lengths. The first tests cover cutting, merging and stacking of chunks; the later ones
 * cover the loops over batches of separate pages, where text is repeated, flows on or is cut at a
 * common place. Tests that change the config run the same request again, as the content is built
 * anew for each run.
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
using Mode = ContentLimit::Mode;

// A request over the mono fixture (a line of 10, as the fixed engine's line): the fixed engine sets
// 10 units a line in a content area 100 wide.
struct Request {
    TextLayoutConfig config;
    ProcessedTable table;
    // Set it before calling slot() without a text, since slot() processes the value it has at that
    // moment.
    std::u16string original;

    // The height is that of the content area; the 20 added are the two margins of 10.
    explicit Request(double height, ContentLimit limit = {}) {
        config.pageSize = {120, height + 20};
        config.pageMargins = PageMargins::uniform(10);
        config.contentLimit = limit;
    }
    // Appends, so the order of the calls is the order of the arrangements in the config.
    Request& arrange(LayoutArrangement kind, SlotSizing sizing = SlotSizing::fixed({})) {
        config.arrangements.push_back({kind, std::move(sizing), {}, false});
        return *this;
    }
    // A slot with its own text (the original text unless given).
    Request& slot(std::map<std::string, int64_t> indices, std::optional<std::u16string> text = std::nullopt) {
        auto style = test::monoStyle(10, 1);
        const TextBoxSlot s{std::move(indices), style.fontDescriptor.id};
        // No list of slots is kept: the keys of the styles are what the paginator has to find them
        // by.
        config.textBoxStyles.set(s, style);
        table.emplace_back(style.fontDescriptor.id,
                           processedPlainText(text.value_or(original), &style, style.fontDescriptor.id));
        return *this;
    }
    LayoutContent content() const {
        // Continuous content is made from the original alone, so texts given to slot() matter just
        // for repeated content.
        return config.contentMode == ContentMode::continuous ? LayoutContent::fromPlainText(original, config)
                                                             : LayoutContent::repeated(original, table);
    }
    std::vector<LayoutPage> paginate(std::vector<LayoutPage>* delivered = nullptr) const {
        FixedAdvanceEngine engine(10, 10);
        return P::paginate(config, content(), engine, [&](const LayoutPage& page) {
            // Keeps a copy, so a test can compare what was delivered with what was returned.
            if (delivered) delivered->push_back(page);
        });
    }
};

// Gives 5 × count - 1 units, as no space follows the last word; two words and their spaces fill a
// line of ten. A shorter result is the beginning of a longer one, which lets words(20) stand for
// the first chunk of words(60).
std::u16string words(size_t count) {
    std::u16string text;
    for (size_t i = 0; i < count; ++i) text += (i ? u" " : u"") + std::u16string(4, static_cast<char16_t>(u'a' + i % 26));
    return text;
}

// Per page: the strings of its boxes.
std::vector<std::vector<std::u16string>> strings(const std::vector<LayoutPage>& pages) {
    std::vector<std::vector<std::u16string>> out;
    for (const auto& page : pages) {
        // Added before looking at the boxes, so a page without any still counts as an empty entry.
        out.emplace_back();
        for (const auto& box : page.textBoxes) out.back().push_back(box.content.string);
    }
    return out;
}

// Numbers run from 0 without gaps over the whole result, whichever batch or chunk a page comes
// from.
void expectNumbered(const std::vector<LayoutPage>& pages) {
    for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].pageIndex, static_cast<int64_t>(i));
}

TEST(PaginationDriverTest, OngoingTextAloneAndThePageLimit) {
    // A limit of 0 means no limit.
    for (int64_t limit : {0, 2}) {
        Request request(30, {std::nullopt, ContentGranularity::word, Mode::atATime, false});
        request.original = words(30);  // 149 units, 30 a page: five pages
        request.arrange(LayoutArrangement::ongoingText).slot({{"ongoingText", 0}});
        request.config.pageLimit = limit;
        std::vector<LayoutPage> delivered;
        const auto pages = request.paginate(&delivered);
        EXPECT_EQ(pages.size(), limit ? 2u : 5u);
        // The limit holds for delivery too: no page is delivered beyond those returned.
        EXPECT_EQ(delivered.size(), pages.size());
        expectNumbered(pages);
    }
}

TEST(PaginationDriverTest, AbsoluteCuts) {
    struct Case {
        const char* name;
        ContentGranularity granularity;
        std::optional<int64_t> count;
        std::u16string text;
        // Three words of "aa bb cc dd" end at 8 and the space there is dropped, while three
        // characters of "ab  cd" keep theirs. A limit in lines works through typesetting, so the
        // line of ten units keeps its closing space.
        std::u16string shown;
    };
    const std::vector<Case> cases = {
        {"three words, the space after them cut", ContentGranularity::word, 3, u"aa bb cc dd", u"aa bb cc"},
        {"characters as they are", ContentGranularity::character, 3, u"ab  cd", u"ab "},
        {"lines limit typesetting", ContentGranularity::line, 1, u"aaaa bbbb cccc", u"aaaa bbbb "},
        {"no count: everything", ContentGranularity::word, std::nullopt, u"aa bb", u"aa bb"},
    };
    for (const auto& c : cases) {
        Request request(30, {c.count, c.granularity, Mode::absolute, false});
        request.original = c.text;
        request.arrange(LayoutArrangement::rows).slot({{"rows", 0}});
        EXPECT_EQ(strings(request.paginate()), (std::vector<std::vector<std::u16string>>{{c.shown}})) << c.name;
    }
    Request empty(30, {2, ContentGranularity::word, Mode::atATime, false});
    // The original is still empty here, so the slot's text is empty too. That gives no page at
    // all, rather than an empty one, by words as by lines.
    empty.arrange(LayoutArrangement::rows).slot({{"rows", 0}});
    EXPECT_TRUE(empty.paginate().empty());
    empty.config.contentLimit.granularity = ContentGranularity::line;
    EXPECT_TRUE(empty.paginate().empty());
}

TEST(PaginationDriverTest, MergedOngoingTextIsUsedForEverythingAfter) {
    Request request(30, {1, ContentGranularity::line, Mode::absolute, false});
    request.original = u"aaaa bbbb cccc";
    request.arrange(LayoutArrangement::rows).arrange(LayoutArrangement::ongoingText);
    // Both slots are in row 0 and differ just in their ongoingText value, so their texts are
    // joined with a space into one box. The five units fit the single line allowed, and nothing of
    // the original shows.
    request.slot({{"rows", 0}, {"ongoingText", 0}}, u"xx").slot({{"rows", 0}, {"ongoingText", 1}}, u"yy");
    EXPECT_EQ(strings(request.paginate()), (std::vector<std::vector<std::u16string>>{{u"xx yy"}}));
}

TEST(PaginationDriverTest, ChunksStackOnSharedPages) {
    // Chunks of 20 words are ten lines, 100 high; a gap of 10 and 250 to use: two chunks a page.
    Request request(250, {20, ContentGranularity::word, Mode::atATime, false});
    request.original = words(60);
    request.arrange(LayoutArrangement::rows, SlotSizing::fitted({0, {10}, false})).slot({{"rows", 0}});
    const auto pages = request.paginate();
    // Two chunks take 100 + 10 + 100 = 210 of the 250; a third would need 320, so it opens the
    // second page at the top.
    ASSERT_EQ(pages.size(), 2u);
    expectNumbered(pages);
    ASSERT_EQ(pages[0].textBoxes.size(), 2u);
    EXPECT_EQ(pages[0].textBoxes[0].frame.origin.y, 0);
    EXPECT_EQ(pages[0].textBoxes[1].frame.origin.y, 110);
    EXPECT_EQ(pages[1].textBoxes[0].frame.origin.y, 0);
    EXPECT_EQ(pages[0].textBoxes[0].content.string, words(20));  // trimmed: no space at its end

    // A row limit of 1 puts one chunk on a page.
    request.config.arrangements[0].slotSizing = SlotSizing::fitted({1, {10}, false});
    EXPECT_EQ(request.paginate().size(), 3u);
    // A chunk of three pages closes the pending page; its pages follow, renumbered.
    Request tall(30, {40, ContentGranularity::word, Mode::atATime, false});
    tall.original = words(42);
    tall.arrange(LayoutArrangement::rows, SlotSizing::fitted({0, {}, false})).slot({{"rows", 0}});
    const auto tallPages = tall.paginate();
    expectNumbered(tallPages);
    // The first chunk's seventh page holds two of its three lines, yet the last chunk, one line
    // high, does not move into the room left: pages of a chunk that needed several are not shared.
    EXPECT_EQ(tallPages.size(), 8u);  // 40 words: 20 lines, 7 pages; the last chunk on a page of its own
    // Chunks that start new pages, and the page limit after the first page.
    request.config.contentLimit.chunksStartNewPages = true;
    EXPECT_EQ(request.paginate().size(), 3u);
    request.config.pageLimit = 1;
    EXPECT_EQ(request.paginate().size(), 1u);
}

TEST(PaginationDriverTest, LineChunksAlwaysAdvance) {
    // No line fits: every chunk is one character (a mark with its base, an emoji sequence).
    Request request(5, {1, ContentGranularity::line, Mode::atATime, false});
    request.original = u"e\u0301\U0001F469\u200D\U0001F4BBx";
    request.arrange(LayoutArrangement::rows).slot({{"rows", 0}});
    FixedAdvanceEngine engine(10, 10);
    const std::vector<TextBoxSlot> slots{request.config.textBoxStyles.begin()->first};
    // Ranges are half-open and count UTF-16 units: the letter and its accent are 2, the emoji
    // sequence is 2 + 1 + 2 = 5, and the x is 1. Cutting inside one of these would split a
    // character, and an empty range would keep the chunks from advancing.
    EXPECT_EQ(P::lineChunks(slots, request.config, request.content(), engine, 1),
              (std::vector<IndexRange>{{0, 2}, {2, 7}, {7, 8}}));
    // Two lines a chunk.
    Request lines(100, {2, ContentGranularity::line, Mode::atATime, false});
    lines.original = words(9);  // 44 units: lines of 10
    lines.arrange(LayoutArrangement::rows).slot({{"rows", 0}});
    const std::vector<TextBoxSlot> one{lines.config.textBoxStyles.begin()->first};
    // Two lines are 20 units; the last chunk takes the 4 that remain, and each range starts where
    // the one before ended.
    EXPECT_EQ(P::lineChunks(one, lines.config, lines.content(), engine, 2),
              (std::vector<IndexRange>{{0, 20}, {20, 40}, {40, 44}}));
}

TEST(PageLoopTest, CollectedBatchesInterleaveAndStopAtTheLimit) {
    for (bool interleaved : {true, false}) {
        Request request(30, {std::nullopt, ContentGranularity::line, Mode::atATime, false});
        request.original = words(18);  // 89 units: three pages
        request.arrange(LayoutArrangement::separatePages);
        request.slot({{"separatePages", 0}}).slot({{"separatePages", 1}}, u"B");
        request.config.separatePageOptions.interleaved = interleaved;
        const auto pages = request.paginate();
        expectNumbered(pages);
        ASSERT_EQ(pages.size(), 4u);
        // The first batch has three pages and the second one. Taking turns puts B second; one
        // batch after the other puts it last.
        const size_t b = interleaved ? 1 : 3;
        EXPECT_EQ(pages[b].textBoxes[0].content.string, u"B");
        request.config.pageLimit = 2;
        // The limit counts pages over all batches together, not for each batch.
        EXPECT_EQ(request.paginate().size(), 2u);
    }
}

TEST(PageLoopTest, ConsistentCutsOverRepeatedText) {
    // Two batches; the second's frames are lower, so every page ends where the second stops.
    Request request(40, {std::nullopt, ContentGranularity::word, Mode::atATime, false});
    request.original = words(16);  // 79 units
    request.config.consistentEnding = {true, ContentGranularity::word};
    request.arrange(LayoutArrangement::separatePages).arrange(LayoutArrangement::rows, SlotSizing::fixed({1, {20}, {}}));
    request.slot({{"separatePages", 0}}).slot({{"separatePages", 1}});
    const auto pages = request.paginate();
    // A frame 20 high holds two lines, 20 units, so 79 units take four pages in each of the two
    // batches.
    ASSERT_EQ(pages.size(), 8u);
    expectNumbered(pages);
    // The first batch's pages, then the second's.
    std::u16string first;
    for (size_t i = 0; i < 4; ++i) first += pages[i].textBoxes[0].content.string;
    // The joined pages give the original back, so the cuts neither drop the space at a page's end
    // nor repeat a word.
    EXPECT_EQ(first, request.original);
    EXPECT_EQ(pages[0].textBoxes[0].content.string, u"aaaa bbbb cccc dddd ");
}

// The time-out aborts the whole test run instead of cancelling, since this call passes no stop
// token. Capturing the request by reference is fine because the helper does not return before the
// work has ended.
std::pair<std::vector<LayoutPage>, std::string> endingPagination(const Request& request) {
    return test::endingRun([&] { return request.paginate(); });
}

TEST(PageLoopTest, ContinuousCourses) {
    struct Case {
        const char* name;
        Mode mode;
        bool separatePages;
        // The text flows once through the batches: 89 units need three frames whether one batch or
        // two supply them. In absolute mode each batch gets a single turn, so two batches give two
        // pages and the rest is not shown.
        size_t pages;
    };
    // 89 units, 30 a frame.
    for (const auto& c : std::vector<Case>{{"single flow", Mode::atATime, false, 3},
                                           {"one call per batch", Mode::absolute, false, 1},
                                           {"passes over two batches", Mode::atATime, true, 3},
                                           {"absolute over two batches", Mode::absolute, true, 2}}) {
        Request request(30, {std::nullopt, ContentGranularity::line, c.mode, false});
        request.config.contentMode = ContentMode::continuous;
        request.original = words(18);
        if (c.separatePages) {
            request.arrange(LayoutArrangement::separatePages).slot({{"separatePages", 0}}).slot({{"separatePages", 1}});
        } else {
            request.arrange(LayoutArrangement::rows).slot({{"rows", 0}});
        }
        const auto pages = request.paginate();
        EXPECT_EQ(pages.size(), c.pages) << c.name;
        expectNumbered(pages);
    }
    // Repeated content in continuous mode: no page.
    Request repeated(30, {std::nullopt, ContentGranularity::line, Mode::atATime, false});
    repeated.config.contentMode = ContentMode::continuous;
    repeated.original = u"abc";
    repeated.arrange(LayoutArrangement::rows).slot({{"rows", 0}});
    FixedAdvanceEngine engine(10, 10);
    // Called directly because content() would have made continuous content for this mode. The
    // result is empty rather than an error, and the page callback may be left out.
    EXPECT_TRUE(P::paginate(repeated.config, LayoutContent::repeated(u"abc", repeated.table), engine).empty());
}

TEST(PageLoopTest, ContinuousFlowsThatPlaceNothingEnd) {
    for (bool separatePages : {false, true}) {
        // A frame lower than one line.
        Request request(5, {std::nullopt, ContentGranularity::line, Mode::atATime, false});
        request.config.contentMode = ContentMode::continuous;
        request.original = u"abc def";
        if (separatePages) request.arrange(LayoutArrangement::separatePages);
        // Without the separatePages arrangement the two index values divide nothing, and both
        // slots belong to one batch.
        request.slot({{"separatePages", 0}}).slot({{"separatePages", 1}});
        const auto [pages, output] = endingPagination(request);
        // Bounds the count instead of fixing it; what matters is that the flow gives up and prints
        // a warning.
        EXPECT_LE(pages.size(), 2u);
        EXPECT_NE(output.find("⚠️"), std::string::npos) << output;
    }
}

TEST(PageLoopTest, ConsistentCutsOverContinuousText) {
    Request request(30, {std::nullopt, ContentGranularity::line, Mode::atATime, false});
    request.config.contentMode = ContentMode::continuous;
    request.config.consistentEnding = {true, ContentGranularity::word};
    request.config.separatePageOptions.interleaved = true;
    request.original = words(18);
    request.arrange(LayoutArrangement::separatePages).slot({{"separatePages", 0}}).slot({{"separatePages", 1}});
    const auto pages = request.paginate();
    // Unlike the plain flow over two batches, each batch shows the whole text here: 89 units make
    // three pages, times two. Interleaved, pages 0 and 1 are the same stretch from either batch.
    ASSERT_EQ(pages.size(), 6u);
    expectNumbered(pages);
    EXPECT_EQ(pages[0].textBoxes[0].content.string, pages[1].textBoxes[0].content.string);
    request.config.pageLimit = 3;
    // An odd limit ends the result in the middle of a pair.
    EXPECT_EQ(request.paginate().size(), 3u);
    // A batch that places nothing ends the cuts: no page.
    request.config.textBoxStyles = {request.config.textBoxStyles.entries()[0]};
    request.config.textBoxStyles.set({{{"separatePages", 1}}, Uuid::random()}, test::monoStyle(10, 1));
    // Leaves 25 - 20 = 5 of content height, less than a line, so no common end can be found beyond
    // the start.
    request.config.pageSize.height = 25;
    const auto [none, output] = endingPagination(request);
    EXPECT_TRUE(none.empty());
}

TEST(PageLoopTest, ContinuousTextComesBackWhole) {
    // Pieces that a careless cut could damage: letters with one or two combining marks, a two-unit
    // line break and a surrogate pair.
    const std::vector<std::u16string> pieces = {u"ab", u" ", u"e\u0301", u"\r\n", u"\U0001F600", u"x\u0308\u0301"};
    // A fixed seed, and a generator whose sequence the standard defines, so a failing round can be
    // repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 30; ++round) {
        Request request(30, {std::nullopt, ContentGranularity::line, Mode::atATime, false});
        request.config.contentMode = ContentMode::continuous;
        // Even rounds go through the consistent cuts and odd ones through the plain flow.
        request.config.consistentEnding = {round % 2 == 0, ContentGranularity::character};
        // Leaves a content width of 30, three units a line, so that line and page ends fall
        // between and around the pieces often.
        request.config.pageSize.width = 50;
        // The count is drawn once, in the loop's initialiser. It may be 0, and then the empty text
        // has to come back empty.
        for (size_t i = 0, n = random() % 60; i < n; ++i) request.original += pieces[random() % pieces.size()];
        request.arrange(LayoutArrangement::rows, SlotSizing::fitted({}));
        request.slot({{"rows", 0}});
        std::u16string shown;
        for (const auto& page : request.paginate()) {
            for (const auto& box : page.textBoxes) shown += box.content.string;
        }
        EXPECT_EQ(shown, request.original) << round;
    }
}

TEST(PageLoopTest, FlowingPagesAreDeliveredAsTheyAreMade) {
    // Counts typesetting calls and otherwise behaves as the fixed engine, which shows how much
    // work was done before a page was delivered.
    struct CountingEngine : FixedAdvanceEngine {
        CountingEngine() : FixedAdvanceEngine(10, 10) {}
        TypesettingResult typeset(const text::AttributedString& string, Size size, int64_t lineLimit,
                                  WritingDirection direction) override {
            ++calls;
            return FixedAdvanceEngine::typeset(string, size, lineLimit, direction);
        }
        int calls = 0;
    };
    // Continuous text in one batch, in two batches, and repeated text in fixed frames.
    for (int course : {0, 1, 2}) {
        Request request(30, {std::nullopt, ContentGranularity::line, Mode::atATime, false});
        request.original = words(200);  // 34 pages
        // Courses 0 and 1 are continuous, 1 with a second batch; course 2 repeats its text.
        if (course < 2) request.config.contentMode = ContentMode::continuous;
        if (course == 1) request.arrange(LayoutArrangement::separatePages);
        request.arrange(LayoutArrangement::rows, course < 2 ? SlotSizing::fitted({}) : SlotSizing::fixed({}));
        request.slot({{"rows", 0}, {"separatePages", 0}});
        if (course == 1) request.slot({{"rows", 0}, {"separatePages", 1}});
        CountingEngine engine;
        // The engine's running count, noted at the moment each page is delivered.
        std::vector<int> callsAtDelivery;
        const auto pages = P::paginate(request.config, request.content(), engine,
                                       [&](const LayoutPage&) { callsAtDelivery.push_back(engine.calls); });
        ASSERT_EQ(callsAtDelivery.size(), pages.size());
        // Makes the next check meaningful: had the pages been collected first, the first delivery
        // would come after dozens of calls. It also ensures that front() has an element to read.
        ASSERT_GT(pages.size(), 30u);
        EXPECT_LE(callsAtDelivery.front(), 2) << course;  // the first page after its own typesetting
    }
}

}  // namespace
}  // namespace kn
