// The dispatcher: the builder of each layout, then labels, page limit, contentTopY and debug boxes.
#include <gtest/gtest.h>

#include "app/rendering/section_layout_dispatcher.hpp"
#include "app/rendering/tests/section_layout_support.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

namespace ilr = image_layout_rendering;
using test::fontSizes;
using test::sectionOf;

struct LabelTextsCall {
    int64_t fontCount = -1;
    bool usesDesignSlotCount = false;
};

// Label texts that answer the given content and record how they were asked.
ilr::SectionLabelTexts labelTexts(std::optional<LabelContent> content, std::vector<LabelTextsCall>* calls = nullptr) {
    // The lambda keeps the raw pointer, so the vector must outlive every dispatch made with it;
    // null records nothing. The answer is a copy and ignores the section and settings asked about.
    return [content, calls](const ProofSection&, const LabelContentSettings&, int64_t fontCount, bool usesSlots) {
        if (calls) calls->push_back({fontCount, usesSlots});
        return content;
    };
}

std::optional<ilr::LayoutRequest> dispatch(const ProofSection& section, int64_t pageLimit,
                                           const ilr::SectionLabelTexts& texts,
                                           const std::vector<std::string>& fontInfoLabels = {}) {
    // Built once and shared by the dispatches; const, so no test can change what the next one
    // starts from.
    static const ProofSettings settings = test::inchSettings();
    const ProofFont font = test::textFont();
    // The same font twice, which gives a style comparison two styles to set side by side.
    const std::vector<ProofFont> fonts{font, font};
    return ilr::layoutConfiguration({section, font, fonts, settings, false, pageLimit, fontInfoLabels}, texts);
}

TEST(SectionLayoutDispatcher, BuildsTextLayoutsOnly) {
    // These layouts yield no request at all, so a caller has to test the result before reading it.
    for (LayoutType layout : {LayoutType::image, LayoutType::glyphGrid}) {
        EXPECT_FALSE(dispatch(sectionOf(layout), 0, labelTexts(std::nullopt)));
    }
    // With three sizes and two fonts, waterfall and columns make a slot for each size (3), style
    // comparison one for each font (2), and simple just one.
    const std::pair<LayoutType, size_t> slots[] = {{LayoutType::simple, 1}, {LayoutType::waterfall, 3},
                                                   {LayoutType::columns, 3}, {LayoutType::styleComparison, 2}};
    for (const auto& [layout, count] : slots) {
        auto request = dispatch(sectionOf(layout, "x", {fontSizes({12, 24, 48})}), 0, labelTexts(std::nullopt));
        ASSERT_TRUE(request);
        EXPECT_EQ(request->first.fontStyles.size(), count);
        EXPECT_FALSE(request->first.labels);
        EXPECT_FALSE(request->first.showDebugBoxes);
    }
}

TEST(SectionLayoutDispatcher, LabelsTopMarginLimitsAndDebugBoxes) {
    LabelContent texts;
    texts.inlineFontSizes = {"12 pt", "24 pt"};
    std::vector<LabelTextsCall> calls;
    const auto at100 = DesignAttributeValue::yPosition(AutoValue<Measurement>::value(Measurement::points(100)));
    ProofSection waterfall = sectionOf(LayoutType::waterfall, "x", {fontSizes({12, 24}), DesignAttributeValue::pageLimit(2)});
    auto request = dispatch(waterfall, 3, labelTexts(texts, &calls));
    ASSERT_TRUE(request);
    const TextLayoutConfig& config = request->first;
    ASSERT_TRUE(config.labels);
    EXPECT_EQ(config.labels->inlineLabelsFor(LayoutArrangement::rows), (ilr::OptionalStrings{"12 pt", "24 pt"}));
    EXPECT_DOUBLE_EQ(config.pageMargins.top, 49);  // header 20 + 9 + 6, inline labels 14
    // The section asks for 2 pages and the dispatch passes 3; 2 comes out.
    EXPECT_EQ(config.pageLimit, 2);
    // An automatic y position leaves this empty, and the top margin is then summed from header and
    // labels.
    EXPECT_FALSE(config.contentTopY);
    EXPECT_NEAR(config.arrangements[0].slotSizing.fittedOptions()->gutters.at(0), 16.08, 1e-9);  // with labels
    // Without this check the loop below would pass on an empty vector.
    ASSERT_FALSE(calls.empty());
    for (const auto& call : calls) {
        EXPECT_EQ(call.fontCount, 0);
        EXPECT_TRUE(call.usesDesignSlotCount);
    }

    // A set y position replaces the summed margin of 49 and is also reported as contentTopY.
    waterfall.design.set(at100);
    request = dispatch(waterfall, 0, labelTexts(texts));
    EXPECT_DOUBLE_EQ(request->first.pageMargins.top, 100);
    EXPECT_EQ(request->first.contentTopY, 100);

    // Drops the waterfall's records, so that back() below can only be a call made for the style
    // comparison.
    calls.clear();
    ProofSection styles = sectionOf(LayoutType::styleComparison, "x", {fontSizes({12})});
    request = dispatch(styles, 0, labelTexts(texts, &calls), {"Regular", "Bold"});
    // Label i is joined to font info label i by four spaces. There are two although the section
    // has one size, because the stub gives its fixed pair of texts to any section.
    EXPECT_EQ(request->first.labels->inlineLabelsFor(LayoutArrangement::rows),
              (ilr::OptionalStrings{"12 pt    Regular", "24 pt    Bold"}));
    EXPECT_EQ(calls.back().fontCount, 2);
    EXPECT_FALSE(calls.back().usesDesignSlotCount);

    // The flag is read from the process-wide defaults, so the test puts in a fresh store.
    UserDefaults::setStandard(std::make_shared<UserDefaults>());
    UserDefaults::standard().setBool(ilr::showLayoutDebugBoxesKey, true);
    EXPECT_TRUE(dispatch(styles, 0, labelTexts(std::nullopt))->first.showDebugBoxes);
    UserDefaults::standard().setBool(ilr::showLayoutDebugBoxesKey, false);
    EXPECT_FALSE(dispatch(styles, 0, labelTexts(std::nullopt))->first.showDebugBoxes);
    // Takes the store out again so the flag can't reach later tests. An ASSERT added after the
    // store is set would return early on failure and skip this.
    UserDefaults::setStandard(nullptr);
}

}  // namespace
}  // namespace kn
