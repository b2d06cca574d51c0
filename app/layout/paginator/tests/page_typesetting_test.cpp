#include <gtest/gtest.h>

#include "app/layout/fixed_advance_engine.hpp"
#include "app/layout/paginator/tests/slot_support.hpp"
#include "app/layout/paginator/text_layout_paginator.hpp"
#include "app/layout/tests/layout_test_support.hpp"

namespace kn {
namespace {

using P = TextLayoutPaginator;

struct TypesettingJob {
    TextLayoutConfig config;
    std::vector<TextBoxSlot> slots;
    ProcessedTable table;
    std::u16string original;

    // A slot whose text is `text` (its own processed entry).
    void addSlot(const std::u16string& text, int64_t row = 0) {
        auto style = test::monoStyle();
        TextBoxSlot slot{{{"rows", row}}, style.fontDescriptor.id};
        config.textBoxStyles.set(slot, style);
        slots.push_back(slot);
        table.emplace_back(style.fontDescriptor.id, processedPlainText(text, &style, style.fontDescriptor.id));
        if (text.size() > original.size()) original = text;
    }
    std::vector<LayoutPage> pages(int64_t pageIndex = 0) {
        FixedAdvanceEngine engine(10, 10);
        return P::layoutPages(slots, config, LayoutContent::repeated(original, table), engine, pageIndex);
    }
};

// A content area of 100 × 30: ten units a line, three lines a frame.
TypesettingJob job(ContentLimit::Mode mode) {
    TypesettingJob j;
    j.config.pageSize = {120, 50};
    j.config.pageMargins = PageMargins::uniform(10);
    j.config.contentLimit = {std::nullopt, ContentGranularity::line, mode, false};
    return j;
}

TEST(PageTypesettingTest, CarriesTextOntoContinuationPages) {
    auto j = job(ContentLimit::Mode::atATime);
    j.addSlot(test::fourUnitWords(75));
    j.addSlot(test::fourUnitWords(20));
    const auto pages = j.pages(4);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].pageIndex, 4);
    EXPECT_EQ(pages[2].pageIndex, 6);
    EXPECT_EQ(pages[0].textBoxes[0].content.string.size(), 30u);
    EXPECT_EQ(pages[0].textBoxes[1].content.string.size(), 20u);
    EXPECT_EQ(pages[1].textBoxes[0].content.string.size(), 30u);
    EXPECT_EQ(pages[2].textBoxes[0].content.string.size(), 15u);
    // The finished slot keeps an empty box.
    ASSERT_EQ(pages[2].textBoxes.size(), 2u);
    EXPECT_TRUE(pages[2].textBoxes[1].content.string.empty());
    EXPECT_TRUE(pages[2].textBoxes[1].content.attributeRuns.empty());
    EXPECT_EQ(pages[1].textBoxes[0].content.attributeRuns[0].range, (IndexRange{0, 30}));
}

TEST(PageTypesettingTest, LongTextsAreCarriedWholeWhateverAPageHolds) {
    // Pages of 30 units, and pages of 200 × 1000 units, more than a page first takes of the rest.
    const struct {
        Size pageSize;
        size_t length;
        size_t perPage;
    } cases[] = {{{120, 50}, 50000, 30}, {{2020, 10020}, 1000000, 200000}};
    for (const auto& c : cases) {
        auto j = job(ContentLimit::Mode::atATime);
        j.config.pageSize = c.pageSize;
        std::u16string text;
        while (text.size() < c.length) text += u"xxx" + std::u16string(1, static_cast<char16_t>(u'a' + text.size() % 26)) + u" ";
        j.addSlot(text);
        const auto pages = j.pages();
        ASSERT_EQ(pages.size(), (c.length + c.perPage - 1) / c.perPage) << c.length;
        std::u16string shown;
        for (const auto& page : pages) {
            const auto& string = page.textBoxes[0].content.string;
            if (&page != &pages.back()) {
                EXPECT_EQ(string.size(), c.perPage);
            }
            shown += std::u16string(string.begin(), string.end());
        }
        EXPECT_TRUE(shown == text) << c.length;
    }
}

TEST(PageTypesettingTest, AbsoluteLimitsKeepOnePage) {
    auto j = job(ContentLimit::Mode::absolute);
    j.addSlot(test::fourUnitWords(75));
    EXPECT_EQ(j.pages().size(), 1u);
    // A text that ends exactly at the frame's end is not carried.
    auto exact = job(ContentLimit::Mode::atATime);
    exact.addSlot(test::fourUnitWords(30));
    EXPECT_EQ(exact.pages().size(), 1u);
}

TEST(PageTypesettingTest, SlotsWithoutStyleOrTextMakeOneEmptyPage) {
    auto j = job(ContentLimit::Mode::atATime);
    j.slots.push_back({{{"rows", 0}}, std::nullopt});
    const auto pages = j.pages(2);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].pageIndex, 2);
    EXPECT_TRUE(pages[0].textBoxes.empty());

    // A style whose font id has no processed text takes the first entry.
    auto other = job(ContentLimit::Mode::absolute);
    other.addSlot(test::fourUnitWords(5));
    auto style = test::monoStyle();
    TextBoxSlot stray{{{"rows", 0}}, Uuid::random()};
    other.config.textBoxStyles.set(stray, style);
    other.slots.push_back(stray);
    EXPECT_EQ(other.pages()[0].textBoxes.back().content.string.size(), 5u);
}

TEST(PageTypesettingTest, AFrameLowerThanOneLineEndsTheCarry) {
    auto j = job(ContentLimit::Mode::atATime);
    j.config.pageSize = {120, 25};  // a frame 5 high
    j.addSlot(test::fourUnitWords(40));
    testing::internal::CaptureStdout();
    const auto pages = j.pages();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(pages.size(), 1u);
    EXPECT_EQ(output.rfind("⚠️", 0), 0u) << output;
}

TEST(PageTypesettingTest, ConsistentEndsPerPage) {
    auto j = job(ContentLimit::Mode::atATime);
    j.config.consistentEnding = {true, ContentGranularity::word};
    j.config.arrangements = {{LayoutArrangement::rows, SlotSizing::fixed({2, {30}, {}}), {}, false}};
    // "aaaa bbbb cccc ..." set in two rows; the second slot's text is wider per unit (processed twice).
    std::u16string text;
    for (int i = 0; i < 12; ++i) text += u"wxyz ";
    j.addSlot(text, 0);
    // The same text with every unit doubled: ends twice as far in processed positions.
    auto style = test::monoStyle();
    TextBoxSlot second{{{"rows", 1}}, style.fontDescriptor.id};
    j.config.textBoxStyles.set(second, style);
    j.slots.push_back(second);
    std::u16string doubled;
    std::vector<int64_t> mapping;
    for (size_t i = 0; i < text.size(); ++i) {
        doubled += text[i];
        doubled += text[i];
        mapping.push_back(static_cast<int64_t>(i));
        mapping.push_back(static_cast<int64_t>(i));
    }
    j.table.emplace_back(style.fontDescriptor.id,
                         ProcessedContent{std::make_shared<const text::AttributedString>(style.attributedString(doubled)),
                                          TextPositionMapping(mapping), style.fontDescriptor.id});
    const auto pages = j.pages();
    ASSERT_GE(pages.size(), 2u);
    // Row 1's 30 units hold 15 original units; backed off to the word start at 15.
    ASSERT_EQ(pages[0].textBoxes.size(), 2u);
    EXPECT_EQ(pages[0].textBoxes[0].effectiveEndIndex, 15);
    EXPECT_EQ(pages[0].textBoxes[1].effectiveEndIndex, 15);
    EXPECT_EQ(pages[0].textBoxes[0].content.string.size(), 15u);
    EXPECT_EQ(pages[0].textBoxes[1].content.string.size(), 30u);
    EXPECT_EQ(pages[1].textBoxes[0].effectiveEndIndex, 30);
    // Every page's boxes end at one place of the original until the text is shown.
    int64_t shown = 0;
    for (const auto& page : pages) shown += static_cast<int64_t>(page.textBoxes[0].content.string.size());
    EXPECT_EQ(shown, static_cast<int64_t>(text.size()));
}

}  // namespace
}  // namespace kn
