/*
 * Checks three steps the paginator takes before layout: putting slots in order, cutting them into
 * batches by separate-page index, and merging ongoing text. The ordering tests turn a slot list
 * into a style table through configOf, because the table is what orderedSlots reads. The merge
 * tests fill an Ongoing, call merge and read the joined text back with mergedText. A slot's font
 * id ties these parts together: it leads from a slot to its processed text, before the merge and
 * after it.
 */
#include <gtest/gtest.h>

#include "app/layout/fixed_advance_engine.hpp"
#include "app/layout/paginator/text_layout_paginator.hpp"
#include "app/layout/paginator/tests/slot_support.hpp"
#include "app/layout/tests/layout_test_support.hpp"

namespace kn {
namespace {

using P = TextLayoutPaginator;

using test::slot;

// Slots enter the style table in list order, and the tie test depends on that order.
TextLayoutConfig configOf(const std::vector<TextBoxSlot>& slots) {
    TextLayoutConfig config;
    for (const auto& s : slots) config.textBoxStyles.set(s, test::monoStyle());
    return config;
}

TEST(SlotOrderTest, KeysOtherDimensionsAndIds) {
    const auto low = *Uuid::fromString("00000000-0000-0000-0000-000000000001");
    // The first byte, F0, has its high bit set, so an id comparison on signed bytes would put this
    // id before the low one and fail the id case.
    const auto high = *Uuid::fromString("F0000000-0000-0000-0000-000000000001");
    struct Case {
        const char* name;
        std::vector<TextBoxSlot> given;
        std::vector<TextBoxSlot> expected;
    };
    // Each given list is the exact reverse of its expected list, so handing the table back
    // unsorted fails every case. In "separate pages first", the slot with only rows 5 reads as
    // page 0 and precedes page 1 before rows are compared.
    const std::vector<Case> cases = {
        {"columns", {slot({{"columns", 1}}), slot({{"columns", 0}})}, {slot({{"columns", 0}}), slot({{"columns", 1}})}},
        {"rows before columns",
         {slot({{"rows", 1}, {"columns", 0}}), slot({{"rows", 0}, {"columns", 1}})},
         {slot({{"rows", 0}, {"columns", 1}}), slot({{"rows", 1}, {"columns", 0}})}},
        {"separate pages first",
         {slot({{"separatePages", 1}}), slot({{"rows", 5}})},
         {slot({{"rows", 5}}), slot({{"separatePages", 1}})}},
        {"missing reads as 0, negative first",
         {slot({{"rows", 0}, {"columns", 1}}), slot({{"columns", 0}}), slot({{"rows", -1}})},
         {slot({{"rows", -1}}), slot({{"columns", 0}}), slot({{"rows", 0}, {"columns", 1}})}},
        {"other dimensions by name",
         {slot({{"b", 0}, {"a", 1}}), slot({{"b", 1}, {"a", 0}})},
         {slot({{"b", 1}, {"a", 0}}), slot({{"b", 0}, {"a", 1}})}},
        {"ids, none first",
         {slot({}, high), slot({}, low), slot({})},
         {slot({}), slot({}, low), slot({}, high)}},
    };
    for (const auto& c : cases) EXPECT_EQ(P::orderedSlots(configOf(c.given)), c.expected) << c.name;
    EXPECT_TRUE(P::orderedSlots({}).empty());
}

// Both table orders are run, so a hidden tie-break, by dimension name for instance, would fail one
// of the two.
TEST(SlotOrderTest, TiesKeepTheTableOrder) {
    // Equal on every key (the "ongoingText" index and names of other dimensions alike).
    const auto a = slot({{"x", 0}});
    const auto b = slot({{"y", 0}});
    EXPECT_EQ(P::orderedSlots(configOf({a, b})), (std::vector<TextBoxSlot>{a, b}));
    EXPECT_EQ(P::orderedSlots(configOf({b, a})), (std::vector<TextBoxSlot>{b, a}));
}

TEST(SlotBatchesTest, SeparatePageRuns) {
    std::vector<TextBoxSlot> slots;
    // The rows index is the list size before the push, so it runs from 0 to 4 and keeps slots on
    // the same page distinct.
    for (int64_t page : {0, 0, 1, 2, 2}) slots.push_back(slot({{"separatePages", page}, {"rows", static_cast<int64_t>(slots.size())}}));
    auto config = configOf(slots);
    EXPECT_TRUE(P::slotBatches({}, config).empty());
    // Without a separate-pages arrangement every slot is in one batch.
    EXPECT_EQ(P::slotBatches(slots, config), (std::vector<P::SlotBatch>{{slots}}));
    // The same slots now split by page index: 0, 0 | 1 | 2, 2 gives batches of 2, 1 and 2.
    config.arrangements = {{LayoutArrangement::separatePages, SlotSizing::fixed({}), {}, false}};
    const auto batches = P::slotBatches(slots, config);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].slots.size(), 2u);
    EXPECT_EQ(batches[1].slots.size(), 1u);
    EXPECT_EQ(batches[2].slots.size(), 2u);
}

// Slots of one text each (their own processed entries) in a repeated content.
struct Ongoing {
    TextLayoutConfig config;
    std::vector<TextBoxSlot> slots;
    ProcessedTable table;

    // The page leaves a content area of 100 by 30. With the engine's advance of 10 that is ten
    // units a line, which the line-cut check counts on.
    explicit Ongoing(OngoingTextSeparator separator) {
        config.pageSize = {120, 50};
        config.pageMargins = PageMargins::uniform(10);
        config.ongoingTextOptions.separator = separator;
        config.arrangements = {{LayoutArrangement::rows, SlotSizing::fixed({}), {}, false},
                               {LayoutArrangement::ongoingText, SlotSizing::fixed({}), {}, false}};
    }
    // The slot, its style and its processed text share the id of this one style object; with
    // different ids the merge could not find the slot's text. Slots are kept in the order added,
    // not in ongoing order.
    void add(const std::u16string& text, std::map<std::string, int64_t> indices) {
        auto style = test::monoStyle();
        TextBoxSlot s{std::move(indices), style.fontDescriptor.id};
        config.textBoxStyles.set(s, style);
        slots.push_back(s);
        table.emplace_back(style.fontDescriptor.id, processedPlainText(text, &style, style.fontDescriptor.id));
    }
    // Config, slots and table are read at the call, so a test can still change them after
    // construction, as the content limit checks do.
    P::OngoingTextMergeResult merge() {
        FixedAdvanceEngine engine(10, 10);
        return P::mergeOngoingText(slots, config, LayoutContent::repeated(u"", table), engine);
    }
};

// The index must be in range and the merged slot must have an id. A missing entry gives a marker
// string, so the comparison fails readably instead of dereferencing null.
std::u16string mergedText(const P::OngoingTextMergeResult& result, size_t i) {
    const auto* text = result.mergedContent.processed(*result.mergedSlots[i].fontStyleID);
    return text ? text->attributedString->string() : u"<none>";
}

// The piece with ongoing index 1 is added before the one with index 0, so the merge itself has to
// sort. The third slot has no ongoing index and forms a group of its own, yet its trailing space
// and newline are still trimmed.
TEST(OngoingMergeTest, JoinsEachGroupInOngoingOrder) {
    Ongoing o(OngoingTextSeparator::space);
    o.add(u"first  ", {{"rows", 0}, {"ongoingText", 1}});
    o.add(u"second", {{"rows", 0}, {"ongoingText", 0}});
    o.add(u"alone \n", {{"rows", 1}});
    const auto result = o.merge();
    ASSERT_EQ(result.mergedSlots.size(), 2u);
    EXPECT_EQ(result.mergedSlots[0].valueIndices, (std::map<std::string, int64_t>{{"rows", 0}}));
    EXPECT_EQ(result.mergedSlots[0].fontStyleID, o.slots[1].fontStyleID);  // the first in ongoing order
    EXPECT_EQ(mergedText(result, 0), u"second first");
    EXPECT_EQ(mergedText(result, 1), u"alone");
    // The ongoing-text arrangement is gone after the merge and only rows remains.
    EXPECT_EQ(result.mergedConfig.arrangements.size(), 1u);
    EXPECT_EQ(result.mergedConfig.textBoxStyles.size(), 2u);
}

TEST(OngoingMergeTest, SeparatorsTrimmingAndLineCuts) {
    struct Case {
        const char* name;
        OngoingTextSeparator separator;
        std::vector<std::u16string> pieces;
        std::u16string expected;
    };
    // A blank piece trims to nothing but still gets its separator once text precedes it: "A" + " "
    // + "" + " " + "B" has two spaces. With no text before it, no separator is written. An emoji
    // is a surrogate pair in UTF-16, where the trim stops, so the space in front of it survives.
    const std::vector<Case> cases = {
        {"separator before an empty piece", OngoingTextSeparator::space, {u"A", u"   ", u"B"}, u"A  B"},
        {"no separator", OngoingTextSeparator::none, {u"A ", u"B"}, u"AB"},
        {"no separator before the first text", OngoingTextSeparator::space, {u" ", u"B"}, u"B"},
        {"emoji stops the trim", OngoingTextSeparator::none, {u"A \U0001F600", u"B"}, u"A \U0001F600B"},
        {"spaces after an emoji go", OngoingTextSeparator::none, {u"A\U0001F600  ", u"B"}, u"A\U0001F600B"},
    };
    for (const auto& c : cases) {
        Ongoing o(c.separator);
        for (size_t i = 0; i < c.pieces.size(); ++i) o.add(c.pieces[i], {{"ongoingText", static_cast<int64_t>(i)}});
        EXPECT_EQ(mergedText(o.merge(), 0), c.expected) << c.name;
    }
    // Two lines of ten units each, then the count is dropped; a word count stays.
    Ongoing lines(OngoingTextSeparator::space);
    lines.config.contentLimit = {2, ContentGranularity::line, ContentLimit::Mode::absolute, false};
    // The first line takes "aaaa bbbb " and the second "cccc dddd ", ten units each. The cut piece
    // is trimmed before the separator and "x" follow. The limit applies to each piece, or "x"
    // would have no room left.
    lines.add(u"aaaa bbbb cccc dddd eeee ffff", {{"ongoingText", 0}});
    lines.add(u"x", {{"ongoingText", 1}});
    const auto cut = lines.merge();
    EXPECT_EQ(mergedText(cut, 0), u"aaaa bbbb cccc dddd x");
    EXPECT_FALSE(cut.mergedConfig.contentLimit.count);
    Ongoing words(OngoingTextSeparator::space);
    words.config.contentLimit = {5, ContentGranularity::word, ContentLimit::Mode::absolute, false};
    words.add(u"a", {});
    EXPECT_EQ(words.merge().mergedConfig.contentLimit.count, 5);
    // A group whose first slot has no id gets a fresh one.
    Ongoing bare(OngoingTextSeparator::space);
    // The style is set directly because add would give the slot an id. The slot has no text
    // either, and the merge must still return one slot for it.
    bare.config.textBoxStyles.set(slot({}), test::monoStyle());
    bare.slots.push_back(slot({}));
    const auto fresh = bare.merge();
    ASSERT_EQ(fresh.mergedSlots.size(), 1u);
    EXPECT_TRUE(fresh.mergedSlots[0].fontStyleID.has_value());
}

}  // namespace
}  // namespace kn
