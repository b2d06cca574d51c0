// The four layout builders and the dispatcher's completion of their configurations.
#include <gtest/gtest.h>

#include "app/rendering/layout_configuration.hpp"
#include "app/rendering/section_labels.hpp"
#include "app/rendering/tests/section_layout_support.hpp"

namespace kn {
namespace {

namespace ilr = image_layout_rendering;
using test::fontSizes;
using test::sectionOf;
using test::trackingValues;

// Sizes are read from fontStyles and tracking from textBoxStyles, so a test that checks both also
// shows that the two containers agree on the number and order of slots.
std::vector<double> slotSizes(const TextLayoutConfig& config) {
    std::vector<double> sizes;
    for (const auto& descriptor : config.fontStyles) sizes.push_back(descriptor.fontSize);
    return sizes;
}

// Values come out in the order textBoxStyles iterates, in points. The tests compare them by
// position, so that order has to be the slot order.
std::vector<double> slotTracking(const TextLayoutConfig& config) {
    std::vector<double> tracking;
    for (const auto& [slot, style] : config.textBoxStyles) tracking.push_back(style.tracking);
    return tracking;
}

// Besides collecting the indices, this checks on each call that a slot's key carries the id of the
// descriptor inside its own style; a mismatch would tie a text box to the wrong font style.
std::vector<std::map<std::string, int64_t>> slotIndices(const TextLayoutConfig& config) {
    std::vector<std::map<std::string, int64_t>> indices;
    for (const auto& [slot, style] : config.textBoxStyles) {
        indices.push_back(slot.valueIndices);
        // This has to stay an EXPECT: the ASSERT macros return without a value, which does not
        // compile in a function that returns a vector.
        EXPECT_EQ(slot.fontStyleID, style.fontDescriptor.id);
    }
    return indices;
}

// Leaving chunks out stores an absent option, not false. The simple layout test relies on this to
// show that an absent option comes out as false in the content limit.
DesignAttributeValue lineLimit(int64_t quantity, ContentLimit::Mode mode, std::optional<bool> chunks = std::nullopt) {
    return DesignAttributeValue::lineLimit(LineLimitOptions{quantity, mode, chunks});
}

// Starts from a section with no size attribute, checks the full default configuration, then
// changes the same section step by step to see the line limit and the header act on it.
TEST(SimpleLayoutConfiguration, OneBoxPerPageInTheCurrentFont) {
    const ProofSettings settings = test::inchSettings();
    ProofSection section = sectionOf(LayoutType::simple, "Hello", {fontSizes({}), trackingValues({50})});
    // An empty size list is still an attribute that is present. Removing it covers the case where
    // the section has none; the empty list is covered by the style comparison test.
    section.design.remove(DesignAttributeType::fontSize);
    auto request = ilr::simpleLayoutConfiguration(section, test::textFont(), settings, false);
    ASSERT_TRUE(request);
    const TextLayoutConfig& config = request->first;
    EXPECT_EQ(config.pageSize, (Size{612, 792}));
    EXPECT_EQ(config.pageMargins, (PageMargins{55, 36, 14.4, 36}));
    ASSERT_EQ(config.arrangements.size(), 1u);
    EXPECT_EQ(config.arrangements[0].kind, LayoutArrangement::rows);
    // One slot per page with neither explicit sizes nor gutters.
    EXPECT_EQ(*config.arrangements[0].slotSizing.fixedOptions(), (FixedSlotOptions{1, {}, {}}));
    EXPECT_EQ(slotIndices(config), (std::vector<std::map<std::string, int64_t>>{{{"rows", 0}}}));
    EXPECT_EQ(slotSizes(config), std::vector<double>{48});  // no sizes: 48 pt
    // Gives 2 × 50 / 1000 × 48 = 4.8 points. The factor uses the fallback size of 48, so the size
    // has to be settled before the tracking is converted.
    EXPECT_DOUBLE_EQ(slotTracking(config)[0], 2 * 50 / 1000.0 * 48);
    EXPECT_EQ(config.contentMode, ContentMode::repeated);
    EXPECT_EQ(config.ongoingTextOptions, (OngoingTextOptions{OngoingTextSeparator::space, OngoingTextSeparator::fourSpaces}));
    // This is the form of "no limit": no quantity, a whole line at a time, and no chunks. The last
    // entry of the table below must come back to exactly this value.
    EXPECT_EQ(config.contentLimit, (ContentLimit{std::nullopt, ContentGranularity::line, ContentLimit::Mode::atATime, false}));
    EXPECT_TRUE(request->second.isRepeated());
    EXPECT_EQ(request->second.originalText(), u"Hello");

    // A quantity above 0 passes through with its mode. A quantity of 0 means no limit, and its
    // mode is dropped too: absolute goes in and atATime comes out.
    const std::pair<DesignAttributeValue, ContentLimit> limits[] = {
        {lineLimit(3, ContentLimit::Mode::absolute), {3, ContentGranularity::line, ContentLimit::Mode::absolute, false}},
        {lineLimit(2, ContentLimit::Mode::atATime, true), {2, ContentGranularity::line, ContentLimit::Mode::atATime, true}},
        {lineLimit(0, ContentLimit::Mode::absolute), {std::nullopt, ContentGranularity::line, ContentLimit::Mode::atATime, false}},
    };
    // The section is reused, so each limit replaces the one before. The zero entry is last and
    // therefore also shows that nothing of the limit of 2 with chunks stays behind.
    for (const auto& [value, limit] : limits) {
        section.design.set(value);
        EXPECT_EQ(ilr::simpleLayoutConfiguration(section, test::textFont(), settings, false)->first.contentLimit, limit);
    }
    // Hiding the header moves the top margin from 55 to 28.8 points, while the line limit left by
    // the loop has no say in it.
    section.design.set(test::hiddenHeader());
    EXPECT_DOUBLE_EQ(ilr::simpleLayoutConfiguration(section, test::textFont(), settings, false)->first.pageMargins.top, 28.8);
    // A font without a file gives no configuration at all here. The waterfall and style comparison
    // builders differ: they return a configuration with no slots.
    EXPECT_FALSE(ilr::simpleLayoutConfiguration(section, ProofFont{}, settings, false));
}

// The row count is the longer of the size list and the tracking list, and the shorter list repeats
// its last value. Each row's tracking is converted with that row's own size.
TEST(WaterfallLayoutConfiguration, OneRowPerSize) {
    const ProofSettings settings = test::inchSettings();
    struct Case {
        std::vector<DesignAttributeValue> values;
        std::vector<double> sizes;
        std::vector<double> tracking;  // points
        // The attributes that the row arrangement is said to vary. Tracking joins when its values
        // differ: {0, 10, 20} adds it, while {10, 10} and a single value do not.
        std::set<std::string> types;
    };
    // In the second case, sizes {12, 24} meet three tracking values, so 24 is repeated for the
    // third row: 2 × 10 / 1000 × 24 = 0.48 and 2 × 20 / 1000 × 24 = 0.96. With {10, 10}, the same
    // units give 0.24 at 12 points and 0.48 at 24.
    const Case cases[] = {
        {{fontSizes({12, 24, 48})}, {12, 24, 48}, {0, 0, 0}, {"fontSize"}},
        {{fontSizes({12, 24}), trackingValues({0, 10, 20})}, {12, 24, 24}, {0, 0.48, 0.96}, {"fontSize", "tracking"}},
        {{fontSizes({12, 24}), trackingValues({10, 10})}, {12, 24}, {0.24, 0.48}, {"fontSize"}},
        // More rows than tracking values (a column quantity below the sizes): the last value.
        {{fontSizes({12, 24, 48}), trackingValues({10}), DesignAttributeValue::columnQuantity(1)},
         {12, 24, 48}, {0.24, 0.48, 0.96}, {"fontSize"}},
        // An empty tracking list: no tracking.
        {{fontSizes({12, 24}), trackingValues({})}, {12, 24}, {0, 0}, {"fontSize"}},
    };
    for (const auto& c : cases) {
        ProofSection section = sectionOf(LayoutType::waterfall);
        for (const auto& value : c.values) section.design.set(value);
        auto request = ilr::waterfallLayoutConfiguration(section, test::textFont(), settings, false, false);
        ASSERT_TRUE(request);
        const TextLayoutConfig& config = request->first;
        EXPECT_EQ(slotSizes(config), c.sizes);
        const auto tracking = slotTracking(config);
        // The counts must match before the loop, which indexes the expected values by the position
        // of the actual ones; an EXPECT would let it read past the end.
        ASSERT_EQ(tracking.size(), c.tracking.size());
        for (size_t i = 0; i < tracking.size(); ++i) EXPECT_NEAR(tracking[i], c.tracking[i], 1e-12);
        std::vector<std::map<std::string, int64_t>> rows;
        for (size_t i = 0; i < c.sizes.size(); ++i) rows.push_back({{"rows", static_cast<int64_t>(i)}});
        EXPECT_EQ(slotIndices(config), rows);
        EXPECT_EQ(config.arrangements.at(0).attributeTypes, c.types);
        // Gutters lie between rows, so three rows have two.
        EXPECT_EQ(config.arrangements[0].slotSizing.fittedOptions()->gutters.size(), c.sizes.size() - 1);
        EXPECT_EQ(config.fontStyles.size(), c.sizes.size());
    }
}

// Covers the rest of the waterfall: the gap between rows, the page and splitting options, when
// consistent endings apply, the y position, and what happens without sizes or without a font file.
TEST(WaterfallLayoutConfiguration, GapsLimitsAndEndings) {
    const ProofSettings settings = test::inchSettings();
    ProofSection section = sectionOf(LayoutType::waterfall, "x",
                                     {fontSizes({12, 24}), DesignAttributeValue::rowQuantity(-2),
                                      DesignAttributeValue::contentOverflow(ContentOverflowOptions{false, true})});
    // The return type is deduced as a value, so the gutters are copied out before the temporary
    // configuration they belong to is destroyed.
    auto gaps = [&](bool labels) {
        return ilr::waterfallLayoutConfiguration(section, test::textFont(), settings, false, labels)
            ->first.arrangements[0].slotSizing.fittedOptions()->gutters;
    };
    // Inline labels narrow the gap between the 12 and 24 point rows by 2 points, from 18.08 to
    // 16.08.
    EXPECT_NEAR(gaps(true).at(0), 16.08, 1e-9);
    EXPECT_NEAR(gaps(false).at(0), 18.08, 1e-9);
    auto config = ilr::waterfallLayoutConfiguration(section, test::textFont(), settings, false, false)->first;
    // A negative row quantity, here -2, becomes 0 rather than being passed on as a slot count.
    EXPECT_EQ(config.arrangements[0].slotSizing.fittedOptions()->maxSlotsPerPage, 0);
    EXPECT_TRUE(config.arrangements[0].slotSizing.fittedOptions()->avoidSplittingAcrossPages);

    struct Case {
        bool continuous;
        LineLimitOptions limit;
        bool consistentSwitch;
        bool enabled;
        ContentLimit::Mode mode;
    };
    // Consistent endings need the switch on and repeated content. With a line quantity of 0 the
    // mode decides: absolute turns them on and changes the limit to atATime, while atATime leaves
    // them off. With the switch on, a quantity of 2 at a time has them on as well.
    const Case cases[] = {
        {true, {0, ContentLimit::Mode::absolute, {}}, true, false, ContentLimit::Mode::absolute},
        {false, {0, ContentLimit::Mode::absolute, {}}, true, true, ContentLimit::Mode::atATime},
        {false, {0, ContentLimit::Mode::atATime, {}}, true, false, ContentLimit::Mode::atATime},
        {false, {2, ContentLimit::Mode::atATime, {}}, true, true, ContentLimit::Mode::atATime},
        {false, {2, ContentLimit::Mode::absolute, {}}, false, false, ContentLimit::Mode::absolute},
    };
    // All three attributes are set in every round, so no case depends on what the previous one
    // left in the section.
    for (const auto& c : cases) {
        section.design.set(DesignAttributeValue::continuousContent(c.continuous));
        section.design.set(DesignAttributeValue::lineLimit(c.limit));
        section.design.set(DesignAttributeValue::consistentContentEnding(c.consistentSwitch));
        auto request = ilr::waterfallLayoutConfiguration(section, test::textFont(), settings, false, false);
        EXPECT_EQ(request->first.consistentEnding.enabled, c.enabled);
        // The granularity is character even in the cases where consistent endings are off, so it
        // must be filled in regardless of the switch.
        EXPECT_EQ(request->first.consistentEnding.granularity, ContentGranularity::character);
        EXPECT_EQ(request->first.contentLimit.mode, c.mode);
        EXPECT_EQ(request->first.contentMode, c.continuous ? ContentMode::continuous : ContentMode::repeated);
        EXPECT_EQ(request->second.isContinuous(), c.continuous);
    }
    const auto at2cm = DesignAttributeValue::yPosition(AutoValue<Measurement>::value(Measurement::millimeters(20)));
    section.design.set(at2cm);
    // The y position becomes the top margin as it is, converted to points: 20 × 72 / 25.4 =
    // 56.6929.
    EXPECT_NEAR(ilr::waterfallLayoutConfiguration(section, test::textFont(), settings, true, false)->first.pageMargins.top,
                56.6929, 1e-3);

    section.design.remove(DesignAttributeType::fontSize);
    section.design.set(fontSizes({}));
    // Without a size there are no rows to build, so the result is empty. There is no fallback to
    // 48 points as in the simple and style comparison layouts.
    EXPECT_FALSE(ilr::waterfallLayoutConfiguration(section, test::textFont(), settings, false, false));
    auto fileless = ilr::waterfallLayoutConfiguration(sectionOf(LayoutType::waterfall, "x", {fontSizes({12, 24})}),
                                                      ProofFont{}, settings, false, false);
    // With sizes but no font file, the request exists and is merely empty: no styles, no
    // descriptors and no processed text. Callers must be ready for a configuration with zero
    // slots.
    ASSERT_TRUE(fileless);
    EXPECT_TRUE(fileless->first.textBoxStyles.empty());
    EXPECT_TRUE(fileless->first.fontStyles.empty());
    EXPECT_TRUE(fileless->second.processed().empty());
}

// A column quantity decides the number of columns when a case gives one; otherwise the number of
// sizes does. Surplus sizes are cut off and missing ones repeat the last.
TEST(ColumnsLayoutConfiguration, ColumnsWidthsGuttersAndLimits) {
    const ProofSettings settings = test::inchSettings();
    struct Case {
        std::vector<DesignAttributeValue> values;
        std::vector<double> sizes;
        std::vector<double> widths;
        std::vector<double> gutters;
    };
    // 30 millimeters in points, about 85.04.
    const double cm3 = 30 * 72 / 25.4;
    // Widths and gutters are treated differently. One width is spread over all three columns, but
    // the gutters stay as given: two values for four columns remain two, and the default is a
    // single 36 however many columns there are.
    const Case cases[] = {
        {{fontSizes({12, 18, 24})}, {12, 18, 24}, {}, {36}},
        {{fontSizes({12, 18}), DesignAttributeValue::columnQuantity(4)}, {12, 18, 18, 18}, {}, {36}},
        {{fontSizes({12, 18, 24}), DesignAttributeValue::columnQuantity(2)}, {12, 18}, {}, {36}},
        {{fontSizes({12}), DesignAttributeValue::columnQuantity(3),
          DesignAttributeValue::columnWidths({Measurement::millimeters(30)})},
         {12, 12, 12}, {cm3, cm3, cm3}, {36}},
        {{fontSizes({12}), DesignAttributeValue::columnQuantity(4),
          DesignAttributeValue::columnGutters({Measurement::millimeters(5), Measurement::millimeters(8)})},
         {12, 12, 12, 12}, {}, {5 * 72 / 25.4, 8 * 72 / 25.4}},
    };
    for (const auto& c : cases) {
        ProofSection section = sectionOf(LayoutType::columns);
        for (const auto& value : c.values) section.design.set(value);
        auto request = ilr::columnsLayoutConfiguration(section, test::textFont(), settings, false);
        ASSERT_TRUE(request);
        const TextLayoutConfig& config = request->first;
        EXPECT_EQ(slotSizes(config), c.sizes);
        const FixedSlotOptions& fixed = *config.arrangements.at(0).slotSizing.fixedOptions();
        EXPECT_EQ(config.arrangements[0].kind, LayoutArrangement::columns);
        EXPECT_EQ(fixed.slotsPerPage, static_cast<int64_t>(c.sizes.size()));
        // Checked before the loop because the loop indexes the actual sizes by the expected count.
        // An empty expected list means that the columns have no explicit widths.
        ASSERT_EQ(fixed.explicitSizes.size(), c.widths.size());
        for (size_t i = 0; i < c.widths.size(); ++i) EXPECT_NEAR(fixed.explicitSizes[i], c.widths[i], 1e-9);
        ASSERT_EQ(fixed.gutters.size(), c.gutters.size());
        for (size_t i = 0; i < c.gutters.size(); ++i) EXPECT_NEAR(fixed.gutters[i], c.gutters[i], 1e-9);
        // Looking at the last slot is enough to catch a wrong start or a gap in the numbering:
        // with four columns it must be 3.
        EXPECT_EQ(slotIndices(config).back(), (std::map<std::string, int64_t>{{"columns", static_cast<int64_t>(c.sizes.size() - 1)}}));
    }

    // Two tracking values make two columns out of one size, so 20 is used twice and the second
    // column gets 2 × 20 / 1000 × 20 = 0.8 points. The font size is listed as an attribute type
    // although it does not vary.
    ProofSection tracked = sectionOf(LayoutType::columns, "x", {fontSizes({20}), trackingValues({0, 20})});
    auto config = ilr::columnsLayoutConfiguration(tracked, test::textFont(), settings, false)->first;
    EXPECT_EQ(config.arrangements[0].attributeTypes, (std::set<std::string>{"fontSize", "tracking"}));
    EXPECT_NEAR(slotTracking(config).at(1), 0.8, 1e-12);

    struct Mode {
        std::optional<bool> overflow;
        bool continuous;
        ContentLimit::Mode mode;
    };
    // The overflow attribute wins over continuous content. Its two entries are each paired with
    // the continuous value that would give the opposite mode by itself, and the last two entries
    // show that value deciding once the attribute is absent.
    const Mode modes[] = {{true, false, ContentLimit::Mode::atATime},
                          {false, true, ContentLimit::Mode::absolute},
                          {std::nullopt, true, ContentLimit::Mode::atATime},
                          {std::nullopt, false, ContentLimit::Mode::absolute}};
    for (const auto& m : modes) {
        ProofSection section = sectionOf(LayoutType::columns, "x", {fontSizes({12, 18}),
                                                                    DesignAttributeValue::continuousContent(m.continuous)});
        // Removing the attribute first makes sure that the entries without a value test a section
        // that really lacks it.
        section.design.remove(DesignAttributeType::contentOverflow);
        if (m.overflow) section.design.set(DesignAttributeValue::contentOverflow(ContentOverflowOptions{*m.overflow, false}));
        EXPECT_EQ(ilr::columnsLayoutConfiguration(section, test::textFont(), settings, false)->first.contentLimit.mode, m.mode);
    }
    ProofSection sizeless = sectionOf(LayoutType::columns, "x", {DesignAttributeValue::columnQuantity(3)});
    sizeless.design.set(fontSizes({}));
    // A column quantity of 3 cannot stand in for sizes: with an empty size list there is still no
    // configuration.
    EXPECT_FALSE(ilr::columnsLayoutConfiguration(sizeless, test::textFont(), settings, false));
}

// The middle font has no file and gets no slot, but it keeps its place in the numbering. The
// arrangement, either columns or rows, is taken from the section.
TEST(StyleComparisonLayoutConfiguration, OneSlotPerFontInUse) {
    const ProofSettings settings = test::inchSettings();
    const std::vector<ProofFont> fonts{test::textFont(), ProofFont{}, test::textFont()};
    ProofSection columns = sectionOf(LayoutType::styleComparison, "x",
                                     {fontSizes({24}), trackingValues({10, 20}),
                                      DesignAttributeValue::styleArrangement(StyleArrangement::columns),
                                      DesignAttributeValue::columnQuantity(2)});
    auto request = ilr::styleComparisonLayoutConfiguration(columns, fonts, settings, false, false);
    ASSERT_TRUE(request);
    const TextLayoutConfig& config = request->first;
    // The slots keep the positions of their fonts, 0 and 2, with no renumbering. The page index is
    // the position divided by the column quantity, 2 / 2 = 1, and the column index stays 2 instead
    // of starting again at 0 on the second page.
    EXPECT_EQ(slotIndices(config), (std::vector<std::map<std::string, int64_t>>{
                                       {{"columns", 0}, {"separatePages", 0}}, {{"columns", 2}, {"separatePages", 1}}}));
    EXPECT_NEAR(slotTracking(config).at(0), 0.48, 1e-12);
    EXPECT_NEAR(slotTracking(config).at(1), 0.96, 1e-12);  // the third font takes the last value
    ASSERT_EQ(config.arrangements.size(), 2u);
    // The page arrangement has to come before the columns; the checks below find the columns at
    // index 1.
    EXPECT_EQ(config.arrangements[0].kind, LayoutArrangement::separatePages);
    EXPECT_EQ(config.arrangements[0].attributeTypes, std::set<std::string>{"separatePages"});
    EXPECT_EQ(*config.arrangements[1].slotSizing.fixedOptions(), (FixedSlotOptions{2, {}, {36}}));
    EXPECT_EQ(config.arrangements[1].attributeTypes, std::set<std::string>{"columns"});

    // Quantities of 0 and -1 both give two columns, and three columns halve the gutter to 18. The
    // gutters are written as doubles so that all entries have the same tuple type, which the
    // braced list requires.
    for (const auto& [quantity, slots, gutter] : {std::tuple{0, 2, 36.0}, std::tuple{-1, 2, 36.0}, std::tuple{3, 3, 18.0}}) {
        columns.design.set(DesignAttributeValue::columnQuantity(quantity));
        // Copied by value because the request it is read from is a temporary that ends with this
        // statement; a reference would dangle.
        const auto options = *ilr::styleComparisonLayoutConfiguration(columns, fonts, settings, false, false)
                                  ->first.arrangements[1].slotSizing.fixedOptions();
        EXPECT_EQ(options.slotsPerPage, slots);
        EXPECT_EQ(options.gutters, std::vector<double>{gutter});
    }

    ProofSection rows = sectionOf(LayoutType::styleComparison, "x",
                                  {fontSizes({12, 24}), DesignAttributeValue::rowQuantity(0),
                                   DesignAttributeValue::styleArrangement(StyleArrangement::rows),
                                   DesignAttributeValue::continuousContent(true),
                                   DesignAttributeValue::consistentContentEnding(true)});
    // The last argument asks for label gaps, which gives the same 16.08 points between 12 and 24
    // as the waterfall does with labels.
    auto rowConfig = ilr::styleComparisonLayoutConfiguration(rows, fonts, settings, false, true)->first;
    EXPECT_EQ(slotSizes(rowConfig), (std::vector<double>{12, 24}));
    EXPECT_EQ(slotIndices(rowConfig), (std::vector<std::map<std::string, int64_t>>{{{"rows", 0}}, {{"rows", 2}}}));
    const auto& fitted = *rowConfig.arrangements.at(0).slotSizing.fittedOptions();
    EXPECT_EQ(fitted.maxSlotsPerPage, 0);
    // Gutters are counted over all the fonts, including the one without a file, so there are two
    // of them for two slots.
    ASSERT_EQ(fitted.gutters.size(), 2u);  // between all three fonts' sizes, 12, 24, 24
    EXPECT_NEAR(fitted.gutters[0], 16.08, 1e-9);
    // Continuous content turns consistent endings off here too, although the section asks for
    // them.
    EXPECT_FALSE(rowConfig.consistentEnding.enabled);
    EXPECT_EQ(rowConfig.contentLimit.mode, ContentLimit::Mode::absolute);

    // An empty size list: 48 pt; no fonts: no configuration; no font files: no slots.
    ProofSection sizeless = sectionOf(LayoutType::styleComparison, "x", {fontSizes({})});
    EXPECT_EQ(slotSizes(ilr::styleComparisonLayoutConfiguration(sizeless, fonts, settings, false, false)->first),
              (std::vector<double>{48, 48}));
    // An empty font list gives no configuration, whereas a list whose fonts have no files gives
    // one without slots. The two results must stay distinct.
    EXPECT_FALSE(ilr::styleComparisonLayoutConfiguration(rows, {}, settings, false, false));
    auto fileless = ilr::styleComparisonLayoutConfiguration(rows, {ProofFont{}}, settings, false, false);
    ASSERT_TRUE(fileless);
    EXPECT_TRUE(fileless->first.fontStyles.empty());
}

// The inline label is stored under rows whatever the layout of the case. The top margin of a
// columns section still reacts to it, so the margin depends on there being labels and on the
// section's layout, not on where they are stored.
LayoutLabels labelsWith(bool overview, bool inlineLabels) {
    LayoutLabels labels;
    if (overview) labels.overviewLeading = {"Overview"};
    if (inlineLabels) labels.setInlineLabels(LayoutArrangement::rows, {"12 pt"});
    return labels;
}

// From 55 points with a header, single-line overview labels take the top to 39, several lines to
// 48, and inline labels to 49. Without a header, the start is 28.8.
TEST(SectionLayoutDispatcher, TopMarginWithLabelsHeaderAndYPosition) {
    const ProofSettings settings = test::inchSettings();
    const auto at100 = DesignAttributeValue::yPosition(AutoValue<Measurement>::value(Measurement::points(100)));
    struct Case {
        LayoutType layout;
        bool header;
        bool yPosition;
        bool overview;
        bool inlineLabels;
        bool multiLine;
        double top;
    };
    // A y position of 100 holds against inline labels but gives way to overview labels, which
    // bring the top back to 39. With the header hidden, either kind of label takes columns to 20,
    // while inline labels leave the waterfall at 28.8.
    const Case cases[] = {
        {LayoutType::simple, true, false, true, false, false, 39},
        {LayoutType::simple, true, false, false, true, false, 49},
        {LayoutType::simple, true, false, false, false, false, 55},
        {LayoutType::simple, true, false, true, false, true, 48},
        {LayoutType::waterfall, true, true, false, true, false, 100},
        {LayoutType::waterfall, true, true, true, true, false, 39},
        {LayoutType::columns, false, false, false, true, false, 20},
        {LayoutType::waterfall, false, false, false, true, false, 28.8},
        {LayoutType::columns, false, false, true, false, false, 20},
        {LayoutType::columns, false, false, false, false, false, 28.8},
    };
    for (const auto& c : cases) {
        ProofSection section = sectionOf(c.layout, "x", {fontSizes({12})});
        if (!c.header) section.design.set(test::hiddenHeader());
        if (c.yPosition) section.design.set(at100);
        // A default configuration that went through no builder, so the top margin has to be worked
        // out from the section, the settings and the labels.
        TextLayoutConfig config;
        ilr::applyLabels(config, labelsWith(c.overview, c.inlineLabels), section, settings, c.multiLine);
        EXPECT_DOUBLE_EQ(config.pageMargins.top, c.top) << static_cast<int>(c.layout) << c.header << c.overview;
        EXPECT_EQ(config.pageMargins.leading, 36);
        EXPECT_EQ(config.pageMargins.bottom, 14.4);
        // The labels are stored even in the cases where they hold no text.
        EXPECT_TRUE(config.labels);
    }
}

// The smaller of the two limits applies, and a value of 0 or below counts as no limit: 3 with 2
// gives 2, 3 with -1 gives 3, and 0 with 0 stays 0. Taking a plain minimum would turn -1 into the
// result.
TEST(SectionLayoutDispatcher, PageLimitCombination) {
    struct Case {
        int64_t caller;
        int64_t attribute;
        int64_t limit;
    };
    const Case cases[] = {{3, 2, 2}, {3, 0, 3}, {0, 0, 0}, {0, 5, 5}, {3, -1, 3}, {-2, 4, 4}};
    for (const auto& c : cases) {
        ProofSection section = sectionOf(LayoutType::simple, "x", {DesignAttributeValue::pageLimit(c.attribute)});
        EXPECT_EQ(ilr::combinedPageLimit(0, c.caller, section), c.limit) << c.caller << " " << c.attribute;
    }
}

// Each slot's label joins the parts it has with four spaces, in argument order. A list of one
// entry serves every slot; a longer list that runs out leaves the remaining slots without that
// part.
TEST(SectionLabels, InlineLabelsPerLayout) {
    LayoutLabels waterfall;
    ilr::addWaterfallInlineLabels(3, waterfall, {"P"}, {"S1", "S2", "S3"}, {}, {});
    EXPECT_EQ(waterfall.inlineLabelsFor(LayoutArrangement::rows),
              (ilr::OptionalStrings{"P    S1", "P    S2", "P    S3"}));

    LayoutLabels columns;
    // The third column is past the end of both two-entry lists and shows just the shared "x". The
    // missing first tracking label is skipped along with its separator, giving "12 pt    x".
    ilr::addColumnInlineLabels(3, columns, {"12 pt", "18 pt"}, {}, {std::nullopt, "+10"}, {"x"});
    EXPECT_EQ(columns.inlineLabelsFor(LayoutArrangement::columns),
              (ilr::OptionalStrings{"12 pt    x", "18 pt    +10    x", "x"}));
    LayoutLabels bare;
    // Without a shared part, the third column has nothing to show. It still gets an entry, an
    // empty optional, so that labels and columns keep matching by position.
    ilr::addColumnInlineLabels(3, bare, {"12 pt", "18 pt"}, {}, {}, {});
    EXPECT_EQ(bare.inlineLabelsFor(LayoutArrangement::columns), (ilr::OptionalStrings{"12 pt", "18 pt", std::nullopt}));

    // Empty strings count as missing. When no slot has a label, or there are no slots, no list is
    // stored at all, as opposed to a list of empty entries.
    LayoutLabels empty;
    ilr::addWaterfallInlineLabels(2, empty, {""}, {"", ""}, {std::nullopt, ""}, {});
    ilr::addWaterfallInlineLabels(0, empty, {"P"}, {}, {}, {});
    EXPECT_TRUE(empty.inlineLabels.empty());

    LayoutLabels styles;
    // Labels do not repeat their last value as the sizes themselves do: the third and fourth
    // styles show just their names, without "24 pt".
    ilr::addStyleInlineLabels(LayoutArrangement::rows, 4, styles, {"12 pt", "24 pt"}, {},
                              {"Regular", "Bold", "Light", "Black"}, {}, {});
    EXPECT_EQ(styles.inlineLabelsFor(LayoutArrangement::rows),
              (ilr::OptionalStrings{"12 pt    Regular", "24 pt    Bold", "Light", "Black"}));
}

// Follows the label font from the one named in the settings to the proof font and back when that
// font has no file, then checks the metrics and the cases that give no labels.
TEST(SectionLabels, LabelsFontMetricsAndEmptiness) {
    ProofSettings settings = test::inchSettings();
    LabelContent texts;
    texts.inlineFontSizes = {"12 pt", "24 pt"};
    ProofSection waterfall = sectionOf(LayoutType::waterfall, "x", {fontSizes({12, 24}),
                                                                     DesignAttributeValue::rowSpacing(RowSpacingPreset::large)});
    auto labels = ilr::layoutLabels(waterfall, test::textFont(), settings, {}, texts);
    ASSERT_TRUE(labels);
    EXPECT_EQ(labels->inlineLabelsFor(LayoutArrangement::rows), (ilr::OptionalStrings{"12 pt", "24 pt"}));
    EXPECT_EQ(labels->metrics.rowLabelGapFull, 10);
    EXPECT_EQ(labels->metrics.overviewLabelsTopInset, 0);
    EXPECT_FALSE(labels->style.fontDescriptor.source.isFile());
    EXPECT_EQ(labels->style.fontDescriptor.fontSize, 9);

    // This stays on for the rest of the test, including the simple layout checks.
    settings.labels.currentFont = true;
    const ProofFont font = test::textFont();
    auto current = ilr::layoutLabels(waterfall, font, settings, {}, texts);
    EXPECT_TRUE(current->style.fontDescriptor.source.isFile());
    // The descriptor reuses the proof font's own id instead of a new one.
    EXPECT_EQ(current->style.fontDescriptor.id, font.id);
    // The current font is asked for but has no file, so the label font falls back to the
    // PostScript name from the settings.
    auto named = ilr::layoutLabels(waterfall, ProofFont{}, settings, {}, texts);
    EXPECT_EQ(named->style.fontDescriptor.source.postScriptName(), settings.labels.fontName.postScriptName);

    ProofSection simple = sectionOf(LayoutType::simple, "x", {test::hiddenHeader()});
    LabelContent overview;
    overview.overviewLeading = {"Font"};
    overview.inlineFontSizes = {"12 pt"};
    auto simpleLabels = ilr::layoutLabels(simple, font, settings, {}, overview);
    ASSERT_TRUE(simpleLabels);
    EXPECT_EQ(simpleLabels->metrics.overviewLabelsTopInset, 7);
    // The simple layout drops inline texts even when they are given, and the overview label alone
    // is enough to get a result.
    EXPECT_TRUE(simpleLabels->inlineLabels.empty());
    // Label content with no texts gives the same result as no content: no labels, rather than an
    // empty set of them.
    EXPECT_FALSE(ilr::layoutLabels(simple, font, settings, {}, LabelContent{}));
    EXPECT_FALSE(ilr::layoutLabels(simple, font, settings, {}, std::nullopt));
}

}  // namespace
}  // namespace kn
