/*
 * Checks the label settings themselves: when they count as empty, how they are stored as JSON, how
 * the gap below a row label follows the line height, and that equal values hash alike. The stored
 * form leaves out the style's colour and writes the inline labels as one flat list, so the
 * decoding cases cover ways in which that list can be malformed.
 */
#include "app/coding/json.hpp"
#include "app/layout/layout_labels.hpp"

#include <gtest/gtest.h>

#include "app/layout/tests/layout_test_support.hpp"
#include "platform/native/core/json_text.hpp"

namespace kn {
namespace {

LayoutLabels labels() {
    // Static so that separate calls share one descriptor, id included. The equality and hash
    // checks below compare labels built by two calls.
    static const FontStyleDescriptor descriptor = test::monoDescriptor();
    return {{}, {}, {}, {descriptor, std::nullopt}, {}};
}

TEST(LayoutLabelsTest, EmptinessAndQueries) {
    auto l = labels();
    l.overviewLeading = {""};
    // Neither an absent nor an empty label shows anything, so the whole still counts as empty.
    l.setInlineLabels(LayoutArrangement::rows, {std::nullopt, ""});
    EXPECT_TRUE(l.isEmpty());
    EXPECT_FALSE(l.hasInlineLabels(LayoutArrangement::columns));
    EXPECT_TRUE(l.inlineLabelsFor(LayoutArrangement::columns).empty());
    l.setInlineLabels(LayoutArrangement::overlap, {"x"});
    EXPECT_FALSE(l.isEmpty());
    EXPECT_TRUE(l.hasAnyInlineLabels());
    EXPECT_FALSE(l.hasOverviewLabels());
    l.overviewTrailing = {"T"};
    EXPECT_TRUE(l.hasOverviewLabels());
}

TEST(LayoutLabelsTest, StoredFormDropsTheColour) {
    auto l = labels();
    l.overviewLeading = {"A", "B"};
    l.style.color = Color::rgb(1, 0, 0);
    l.setInlineLabels(LayoutArrangement::columns, {"c0", std::nullopt});
    auto json = sharedJSONEncoder().encodeToJson(l);
    // Kinds and label lists alternate in a flat array, and an absent label is stored as null to
    // keep the later indices in place.
    EXPECT_EQ(json["inline"], json_text::parseOrdered(R"(["columns",["c0",null]])"));
    auto back = sharedJSONDecoder().decodeJson<LayoutLabels>(json);
    EXPECT_FALSE(back.style.color);
    EXPECT_EQ(back.style.fontDescriptor, l.style.fontDescriptor);
    // Colour is the sole difference after a round trip; putting it back makes the two equal.
    back.style.color = l.style.color;
    EXPECT_EQ(back, l);

    auto odd = json;
    // A kind without its list is an error, whereas a kind given twice is accepted and the later
    // list wins.
    odd["inline"] = json_text::parseOrdered(R"(["columns"])");
    EXPECT_THROW(sharedJSONDecoder().decodeJson<LayoutLabels>(odd), DecodingError);
    auto twice = json;
    twice["inline"] = json_text::parseOrdered(R"(["rows",["a"],"rows",["b"]])");
    EXPECT_EQ(sharedJSONDecoder().decodeJson<LayoutLabels>(twice).inlineLabelsFor(LayoutArrangement::rows)[0], "b");
    auto unknown = json;
    unknown["inline"] = json_text::parseOrdered(R"(["diagonal",["a"]])");
    EXPECT_THROW(sharedJSONDecoder().decodeJson<LayoutLabels>(unknown), DecodingError);
    auto noInset = json;
    // A missing metric fails to decode and isn't replaced by a default.
    noInset["metrics"].erase("overviewLabelsTopInset");
    EXPECT_THROW(sharedJSONDecoder().decodeJson<LayoutLabels>(noInset), DecodingError);
}

TEST(LayoutLabelsTest, MetricsAndHashing) {
    LabelMetrics m;
    // From 60 up the gap is the full 10. Below that it loses 0.075 per point: at 20 it is 10 - 40
    // * 0.075 = 7.
    const std::pair<double, double> gaps[] = {{100, 10}, {60, 10}, {20, 7}, {12, 6.4}, {0, 5.5}};
    for (const auto& [height, gap] : gaps) EXPECT_NEAR(m.spaceBelowRowLabel(height), gap, 1e-9) << height;
    m.rowLabelGapFull = 0;
    EXPECT_EQ(m.spaceBelowRowLabel(100), 0);
    m.rowLabelGapFull = 1;
    // 1 - 60 * 0.075 would be -3.5.
    EXPECT_EQ(m.spaceBelowRowLabel(0), 0);  // never below 0

    LabelMetrics a;
    LabelMetrics b;
    a.overviewLabelsTopInset = 0.0;
    // The two zeros compare equal but differ in their bits, so hashing the raw bits would break
    // lookups.
    b.overviewLabelsTopInset = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_TRUE(test::hashAlike(a, b));

    // Inline maps filled in another order hash alike.
    auto x = labels();
    x.setInlineLabels(LayoutArrangement::rows, {"r"});
    x.setInlineLabels(LayoutArrangement::columns, {"c"});
    auto y = labels();
    y.setInlineLabels(LayoutArrangement::columns, {"c"});
    y.setInlineLabels(LayoutArrangement::rows, {"r"});
    EXPECT_EQ(x, y);
    EXPECT_TRUE(test::hashAlike(x, y));
}

}  // namespace
}  // namespace kn
