/*
 * Checks the text handed to layout, in its repeated form (one processed copy per font style) and
 * its continuous form (a processor that styles pieces on demand). A position mapping ties each
 * processed unit to the original unit it came from, and cutting, slicing, prefixes and suffixes
 * use it to turn original offsets into processed ones. The parts that begin later in the text also
 * rebase their mapping, so position 0 is the start of the part. The cases centre on text where
 * characters were removed or expanded, because there the two offsets drift apart.
 */
#include "app/layout/layout_content.hpp"

#include <gtest/gtest.h>

#include "app/layout/tests/layout_test_support.hpp"

namespace kn {
namespace {

// Searched on from the call before, positions asked in any order are found as a whole search
// finds them: rising, repeated, falling back, past the end.
TEST(TextPositionMappingTest, LookupsFromThePreviousPosition) {
    std::vector<int64_t> positions;
    // Rising positions with uneven steps: the first is -1, each seventh is one lower, and after 50
    // entries there is a jump, such as 146 to 190. Lookups therefore hit exact entries as well as
    // gaps.
    for (int64_t i = 0; i < 300; ++i) positions.push_back(i * 3 - (i % 7 == 0 ? 1 : 0) + (i / 50) * 40);
    const TextPositionMapping mapping(positions);
    const TextPositionMapping empty;
    std::vector<int64_t> asked;
    for (int64_t p = -2; p < 1200; p += 5) asked.push_back(p);
    // Deliberately out of order: repeats, steps back, and 2000, which is beyond the last entry of
    // 1097.
    for (int64_t p : {900, 900, 17, 16, 2000, 0, 451, 452, 1500, 3}) asked.push_back(p);
    size_t from = 0;
    size_t fromEmpty = 0;
    for (int64_t p : asked) {
        EXPECT_EQ(mapping.processedIndex(p, from), mapping.processedIndex(p)) << p;
        // The start hint is also an output: each call leaves the index it found there for the next
        // one.
        EXPECT_EQ(from, static_cast<size_t>(mapping.processedIndex(p)));
        EXPECT_EQ(empty.processedIndex(p, fromEmpty), 0);
    }
    // A hint larger than the 300 entries must not be used as an index.
    size_t beyond = 10000;  // a position past the end is searched whole
    EXPECT_EQ(mapping.processedIndex(40, beyond), mapping.processedIndex(40));
}

TEST(TextPositionMappingTest, Lookups) {
    const TextPositionMapping empty;
    EXPECT_EQ(empty.originalIndex(0), 0);
    // With no entries both directions answer 0, whatever is asked.
    EXPECT_EQ(empty.processedIndex(4), 0);

    // Originals 3 and 4 were removed, so processed unit 3 stands for original 5.
    const TextPositionMapping removed({0, 1, 2, 5});
    EXPECT_EQ(removed.originalIndex(3), 5);
    // One past the last processed unit gives the last original plus one, 5 + 1 = 6, so an end
    // offset can be mapped too.
    EXPECT_EQ(removed.originalIndex(4), 6);
    EXPECT_EQ(removed.originalIndex(-2), 0);  // outside the contract: position 0
    // The answer is the first entry not below the position: the removed 3 and 4 land on the next
    // kept unit, the same as 5 itself. Past the last entry it is the processed length, 4.
    for (int64_t p : {3, 4, 5}) EXPECT_EQ(removed.processedIndex(p), 3);
    EXPECT_EQ(removed.processedIndex(6), 4);
    EXPECT_EQ(removed.processedIndex(100), 4);
    EXPECT_EQ(removed.processedIndex(-1), 0);

    // Original 0 became two units. Looking it up finds the first of them, and original 1 starts
    // after both, at 2.
    const TextPositionMapping expanded({0, 0, 1});
    EXPECT_EQ(expanded.processedIndex(0), 0);
    EXPECT_EQ(expanded.processedIndex(1), 2);
    EXPECT_EQ(expanded.originalIndex(1), 0);

    EXPECT_TRUE(TextPositionMapping::identity(0).processedToOriginal().empty());
    // A negative length is treated as zero.
    EXPECT_TRUE(TextPositionMapping::identity(-3).processedToOriginal().empty());
    EXPECT_EQ(TextPositionMapping::identity(3).processedToOriginal(), (std::vector<int64_t>{0, 1, 2}));
}

TextLayoutConfig configWithSlots(ContentMode mode) {
    TextLayoutConfig config;
    config.contentMode = mode;
    auto a = test::monoStyle(10);
    auto b = test::monoStyle(12);
    auto c = test::monoStyle(14);
    config.textBoxStyles.set({{{"rows", 0}}, a.fontDescriptor.id}, a);
    // The slot id is a's while the style carries its own descriptor id, so this checks that the
    // slot's id wins as the key.
    config.textBoxStyles.set({{{"rows", 1}}, a.fontDescriptor.id}, b);  // the same style id: one entry
    config.textBoxStyles.set({{{"rows", 2}}, std::nullopt}, c);          // keyed by its descriptor's id
    return config;
}

TEST(LayoutContentTest, RepeatedContentFromPlainText) {
    const auto config = configWithSlots(ContentMode::repeated);
    // The emoji is a surrogate pair in UTF-16, so lengths and positions count 4 units for three
    // characters.
    const auto content = LayoutContent::fromPlainText(u"ab\U0001F600", config);
    ASSERT_TRUE(content.isRepeated());
    // Three slots but two ids: the first two share one.
    ASSERT_EQ(content.processed().size(), 2u);
    const auto& entries = config.textBoxStyles.entries();
    const auto* first = content.processed(entries[0].second.fontDescriptor.id);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->attributedString->length(), 4u);
    EXPECT_EQ(first->textPositionMapping.processedToOriginal(), (std::vector<int64_t>{0, 1, 2, 3}));
    // The later slot with the same id replaced the earlier one.
    EXPECT_EQ(first->attributedString->runs()[0].attributes.font->size(), 12);
    EXPECT_TRUE(content.processed(entries[2].second.fontDescriptor.id));
    // No styles means no processed copies, not a default one.
    EXPECT_TRUE(LayoutContent::fromPlainText(u"x", TextLayoutConfig{}).processed().empty());
}

TEST(LayoutContentTest, ContinuousProcessorStylesPiecesAndIgnoresCaseOptions) {
    const auto config = configWithSlots(ContentMode::continuous);
    const auto content = LayoutContent::fromPlainText(u"abc", config);
    ASSERT_TRUE(content.isContinuous());
    const auto& processor = *content.processor();
    CaseTransformationOptions upper = CaseTransformationOptions::defaultOptions;
    upper.type = CaseTransformationType::uppercase;
    const Uuid unknown = Uuid::random();
    // The id belongs to no slot. The piece still reports the id it was asked for, while its look
    // falls back to the first style, and the uppercase option leaves the text as it is.
    auto piece = processor(unknown, upper, u"bc");
    EXPECT_EQ(piece.fontStyleID, unknown);
    EXPECT_EQ(piece.attributedString->string(), u"bc");
    EXPECT_EQ(piece.attributedString->runs()[0].attributes.font->size(), 10);  // the first style
    // The mapping covers the piece alone and has no knowledge of where it sits in the full text.
    EXPECT_EQ(piece.textPositionMapping.processedLength(), 2);

    TextLayoutConfig bare;
    bare.contentMode = ContentMode::continuous;
    auto plain = (*LayoutContent::fromPlainText(u"abc", bare).processor())(unknown, upper, u"abc");
    // Without a style to fall back on, the text comes back with no font set.
    EXPECT_FALSE(plain.attributedString->runs()[0].attributes.font);
}

TEST(LayoutContentTest, CuttingRepeatedContent) {
    const Uuid id = Uuid::random();
    // Processed "abef" of the original "abcdef" (c and d removed).
    ProcessedContent processed{std::make_shared<const text::AttributedString>(u"abef"),
                               TextPositionMapping({0, 1, 4, 5}), id};
    const auto content = LayoutContent::repeated(u"abcdef", {{id, processed}});

    // Original 3 to 6 maps to processed 2 to 4, which is "ef". Their originals 4 and 5, less the
    // cut's start of 3, become 1 and 2.
    auto middle = content.cut(3, 6);
    EXPECT_EQ(middle.originalText(), u"def");
    const auto* part = middle.processed(id);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->attributedString->string(), u"ef");
    // The cut begins inside the removed stretch: the first kept entry is above 0.
    EXPECT_EQ(part->textPositionMapping.processedToOriginal(), (std::vector<int64_t>{1, 2}));

    // Both ends map to processed index 2, so the processed part is empty. The entry stays under
    // its id, so a lookup by style still succeeds.
    auto removedOnly = content.cut(2, 4);
    EXPECT_EQ(removedOnly.originalText(), u"cd");
    ASSERT_TRUE(removedOnly.processed(id));
    EXPECT_TRUE(removedOnly.processed(id)->attributedString->empty());
    EXPECT_EQ(removedOnly.processed(id)->fontStyleID, id);

    // A reversed range gives empty content with no entries at all, unlike the cut above; ends
    // outside the text are clamped to it.
    auto empty = content.cut(5, 2);
    EXPECT_TRUE(empty.originalText().empty());
    EXPECT_TRUE(empty.processed().empty());
    EXPECT_EQ(content.cut(-4, 100).originalText(), u"abcdef");

    // The processor is empty here, so cutting continuous content must not call it.
    auto continuous = LayoutContent::continuous(u"abcdef", {});
    EXPECT_EQ(continuous.cut(1, 3).originalText(), u"bc");
    EXPECT_TRUE(continuous.cut(1, 3).isContinuous());
}

TEST(LayoutContentTest, SlicesPrefixesAndSuffixes) {
    const Uuid id = Uuid::random();
    // "straße" processed as "STRASSE": ß (original 4) became two units.
    ProcessedContent processed{std::make_shared<const text::AttributedString>(u"STRASSE"),
                               TextPositionMapping({0, 1, 2, 3, 4, 4, 5}), id};
    const auto content = LayoutContent::repeated(u"straße", {{id, processed}});
    const auto continuous = LayoutContent::continuous(u"abcdef", {});

    // Slicing from the expanded character keeps both of its units, both mapped to 0.
    const auto sliced = content.slice(4, 6);
    EXPECT_EQ(sliced.originalText(), u"ße");
    EXPECT_EQ(sliced.processed(id)->attributedString->string(), u"SSE");
    EXPECT_EQ(sliced.processed(id)->textPositionMapping.processedToOriginal(), (std::vector<int64_t>{0, 0, 1}));
    // A plain slice leaves continuous content whole, and the continuous slice leaves repeated
    // content whole; each acts on its own form.
    EXPECT_EQ(continuous.slice(1, 2).originalText(), u"abcdef");
    EXPECT_EQ(continuous.sliceContinuous(1, 3).originalText(), u"bc");
    EXPECT_EQ(content.sliceContinuous(1, 3).originalText(), u"straße");
    // The start lies beyond the six units of the text, which gives empty content.
    EXPECT_TRUE(content.slice(7, 9).originalText().empty());

    // A prefix shortens only the processed texts.
    const auto prefix = content.prefix(5);
    EXPECT_EQ(prefix.originalText(), u"straße");
    // Five original units end after the ß, at processed index 6, so both of its units are kept.
    EXPECT_EQ(prefix.processed(id)->attributedString->string(), u"STRASS");
    // The mapping is not shortened: it still has 7 entries for 6 units of text, so its length
    // can't stand in for the text's length here.
    EXPECT_EQ(prefix.processed(id)->textPositionMapping, processed.textPositionMapping);

    const auto suffix = content.suffix(4);
    EXPECT_EQ(suffix.originalText(), u"ße");
    EXPECT_EQ(suffix.processed(id)->attributedString->string(), u"SSE");
    EXPECT_EQ(suffix.processed(id)->textPositionMapping.processedToOriginal(), (std::vector<int64_t>{0, 0, 1}));
    // A suffix from 0 is the whole content, and one from the text's length is empty, without
    // processed entries.
    EXPECT_EQ(content.suffix(0).originalText(), u"straße");
    EXPECT_TRUE(content.suffix(6).originalText().empty());
    EXPECT_TRUE(content.suffix(6).processed().empty());
    EXPECT_EQ(continuous.suffix(2).originalText(), u"abcdef");
    // Replacing the original text keeps the continuous form.
    EXPECT_EQ(continuous.withOriginal(u"xy").originalText(), u"xy");
    EXPECT_TRUE(continuous.withOriginal(u"xy").isContinuous());
}

}  // namespace
}  // namespace kn
