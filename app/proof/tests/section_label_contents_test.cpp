/*
 * Checks which font size, tracking and kerning texts a section's labels get and where they go: the
 * overview label, a list with one entry per inline label, or a prefix or suffix shared by the
 * inline labels. Most tests build a section with section(), choose visibilities with labels() and
 * pass both to labelContents(). Expected texts come from pt() and trackingText(), so these tests
 * are about placement, while the first one pins the wording. A result of none differs from empty
 * contents: none means that overview labels are off. The last test runs a whole proof and looks
 * results up by section id.
 */
#include <gtest/gtest.h>

#include "app/foundation/special_characters.hpp"
#include "app/proof/proof.hpp"
#include "app/proof/section_label_contents.hpp"
#include "app/proof/tests/point_units.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

using Kind = DesignAttributeType;
using Value = DesignAttributeValue;
using Vis = DesignAttributeLabelVisibility;
using Texts = std::vector<std::string>;
using OptionalTexts = std::vector<std::optional<std::string>>;
using section_label_contents::labelContents;
using section_label_contents::trackingText;
using test::pointUnits;

std::string pt(double value) {
    return Measurement::points(value).formatted(GraphicLengthUnit::Width::abbreviated, GraphicLengthUnit::Usage::fontSize);
}

// A kind that is not listed gets no entry at all, which is not the same as an entry set to hidden:
// when settings are merged, a missing entry lets the proof's own setting through.
LabelContentSettings labels(std::map<Kind, std::optional<Vis>> entries) {
    LabelContentSettings settings;
    for (const auto& [kind, visibility] : entries) settings.designAttributes[kind] = {visibility};
    return settings;
}

// Kerning is on and tracking is a single 0 unless a test changes them. Both count as defaults, so
// "if not default" shows neither.
ProofSection section(LayoutType layout, std::vector<double> sizes, std::vector<int64_t> tracking = {0}) {
    ProofSection result(layout, pointUnits);
    result.design.set(Value::fontSize({array::measurements(sizes, GraphicLengthUnit::points), std::nullopt}));
    result.design.set(Value::tracking({tracking, std::nullopt}));
    result.design.set(Value::kerning(true));
    return result;
}

class SectionLabelContentsTest : public testing::Test {
protected:
    ScopedStandardUserDefaults defaults;
};

TEST_F(SectionLabelContentsTest, TrackingTexts) {
    const std::string z = string::zeroWidthNoBreakSpace;
    // The no-break space and the zero width characters around the slash keep the text from being
    // split across lines.
    const std::string tail = string::noBreakSpace + "units" + z + "/" + z + "SB";
    // A positive value gets a plus sign; zero has no sign and a negative value keeps its minus.
    EXPECT_EQ(trackingText(20), "+" + z + "20" + tail);
    EXPECT_EQ(trackingText(0), z + "0" + tail);
    EXPECT_EQ(trackingText(-10), z + "-10" + tail);
    EXPECT_EQ(pt(12), "12pt");
}

TEST_F(SectionLabelContentsTest, FontSizesInlineCommonOrPadded) {
    const auto visible = labels({{Kind::fontSize, Vis::visible}});
    // One size goes to the overview, several go inline. The inline list is fitted to the label
    // count: sizes 10 and 12 give 10, 12, 12 for three labels, just 10 for one label and nothing
    // for none.
    const struct {
        std::vector<double> sizes;
        int64_t count;
        Texts overview;
        Texts inlineSizes;
    } cases[] = {{{10, 12, 14}, 3, {}, {pt(10), pt(12), pt(14)}},
                 {{12}, 3, {pt(12)}, {}},
                 {{10, 12}, 3, {}, {pt(10), pt(12), pt(12)}},
                 {{10, 12}, 1, {}, {pt(10)}},
                 {{10, 12}, 0, {}, {}}};
    for (const auto& c : cases) {
        const auto contents = labelContents(section(LayoutType::waterfall, c.sizes), visible, c.count, false);
        ASSERT_TRUE(contents);
        EXPECT_EQ(contents->overviewLeading, c.overview) << c.sizes.size() << " " << c.count;
        EXPECT_EQ(contents->inlineFontSizes, c.inlineSizes) << c.sizes.size() << " " << c.count;
        EXPECT_TRUE(contents->universalInlinePrefixes.empty());
    }
    // Shown only when visible; "if not default" shows no font size at all.
    const auto quiet = labelContents(section(LayoutType::waterfall, {10, 12}), labels({{Kind::fontSize, Vis::ifNotDefault}}), 2, false);
    EXPECT_TRUE(quiet && quiet->isEmpty());
}

TEST_F(SectionLabelContentsTest, ColumnsSharedFontSizeRepeatedOrInOverview) {
    // One size with two trackings: the labels differ by tracking, so the shared 12pt has to be put
    // somewhere else. The label count of 0 does not shorten the list of trackings in this layout.
    auto columns = section(LayoutType::columns, {12}, {0, 20});
    const auto both = labelContents(columns, labels({{Kind::fontSize, Vis::visible}, {Kind::tracking, Vis::visible}}), 0, true);
    ASSERT_TRUE(both);
    // With nothing else for the overview, the shared size is repeated before each inline tracking.
    EXPECT_EQ(both->universalInlinePrefixes, Texts{pt(12)});
    EXPECT_EQ(both->inlineTrackingValues, (OptionalTexts{trackingText(0), trackingText(20)}));
    EXPECT_TRUE(both->overviewLeading.empty());

    // Kerning needs the overview label anyway, so the shared size moves there and is no longer a
    // prefix. The trackings stay inline.
    const auto withKerning = labelContents(
        columns, labels({{Kind::fontSize, Vis::visible}, {Kind::tracking, Vis::visible}, {Kind::kerning, Vis::visible}}), 0, true);
    ASSERT_TRUE(withKerning);
    EXPECT_EQ(withKerning->overviewLeading, Texts{pt(12)});
    EXPECT_EQ(withKerning->overviewTrailing, Texts{"Kerning: on"});
    EXPECT_TRUE(withKerning->universalInlinePrefixes.empty());
    EXPECT_EQ(withKerning->inlineTrackingValues.size(), 2U);

    // A shared tracking with differing sizes is repeated after each inline label.
    auto waterfall = section(LayoutType::waterfall, {10, 14}, {30});
    const auto suffix = labelContents(waterfall, labels({{Kind::fontSize, Vis::visible}, {Kind::tracking, Vis::visible}}), 2, false);
    ASSERT_TRUE(suffix);
    EXPECT_EQ(suffix->universalInlineSuffixes, Texts{trackingText(30)});
    // Shared size and shared tracking both go to the overview, the size first.
    auto shared = section(LayoutType::waterfall, {14}, {30});
    const auto overview = labelContents(shared, labels({{Kind::fontSize, Vis::visible}, {Kind::tracking, Vis::visible}}), 2, false);
    ASSERT_TRUE(overview);
    EXPECT_EQ(overview->overviewLeading, (Texts{pt(14), trackingText(30)}));
}

TEST_F(SectionLabelContentsTest, TrackingIfNotDefaultAndKerning) {
    const auto ifNotDefault = labels({{Kind::tracking, Vis::ifNotDefault}});
    const auto mixed = labelContents(section(LayoutType::columns, {12}, {0, 20}), ifNotDefault, 2, false);
    ASSERT_TRUE(mixed);
    // The default 0 leaves an empty slot instead of being dropped, so that +20 stays with the
    // second column.
    EXPECT_EQ(mixed->inlineTrackingValues, (OptionalTexts{std::nullopt, trackingText(20)}));
    const auto zeros = labelContents(section(LayoutType::columns, {12}, {0, 0}), ifNotDefault, 2, false);
    // When all slots would be empty the contents count as empty, with no list of blanks.
    EXPECT_TRUE(zeros && zeros->isEmpty());
    const auto single = labelContents(section(LayoutType::simple, {12}, {0}), labels({{Kind::tracking, Vis::visible}}), 0, true);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->overviewLeading, Texts{trackingText(0)});

    // Kerning on is the default, so "if not default" speaks up just for off; hidden stays silent
    // even then.
    const struct {
        Vis visibility;
        bool kerning;
        Texts trailing;
    } cases[] = {{Vis::ifNotDefault, true, {}},
                 {Vis::ifNotDefault, false, {"Kerning: off"}},
                 {Vis::visible, false, {"Kerning: off"}},
                 {Vis::hidden, false, {}}};
    for (const auto& c : cases) {
        auto s = section(LayoutType::simple, {12});
        s.design.set(Value::kerning(c.kerning));
        const auto contents = labelContents(s, labels({{Kind::kerning, c.visibility}}), 0, true);
        ASSERT_TRUE(contents);
        EXPECT_EQ(contents->overviewTrailing, c.trailing);
    }
}

TEST_F(SectionLabelContentsTest, GridAndComparisonAndOverviewOff) {
    // Built without section(), so the size shown can be traced to the grid's own font size
    // attribute and not to a list of sizes.
    ProofSection grid(LayoutType::glyphGrid, pointUnits);
    grid.design.set(Value::gridFontSize(Measurement::points(72)));
    const auto gridContents = labelContents(grid, labels({{Kind::fontSize, Vis::visible}}), 0, true);
    ASSERT_TRUE(gridContents);
    EXPECT_EQ(gridContents->overviewLeading, Texts{pt(72)});

    auto comparison = section(LayoutType::styleComparison, {12}, {0, 10, 20});
    const auto compared = labelContents(comparison, labels({{Kind::tracking, Vis::visible}}), 4, false);
    ASSERT_TRUE(compared);
    // Three trackings for four labels: the last one is repeated, as with font sizes.
    EXPECT_EQ(compared->inlineTrackingValues,
              (OptionalTexts{trackingText(0), trackingText(10), trackingText(20), trackingText(20)}));

    // No entries: empty contents, not none. Overview labels off: none.
    const auto empty = labelContents(comparison, LabelContentSettings{}, 4, false);
    EXPECT_TRUE(empty && empty->isEmpty());
    HeaderLabelsOptions off;
    off.overviewLabels = false;
    comparison.design.set(Value::headerLabels(off));
    // Overview labels off removes the inline trackings as well, although tracking is visible.
    EXPECT_FALSE(labelContents(comparison, labels({{Kind::tracking, Vis::visible}}), 4, false));
}

TEST_F(SectionLabelContentsTest, BySectionMergesSettingsAndSkipsInactive) {
    auto plain = section(LayoutType::simple, {12});
    auto own = section(LayoutType::simple, {12});
    HeaderLabelsOptions ownOptions;
    // Hides the font size and says nothing about kerning, which therefore still comes from the
    // proof's settings.
    ownOptions.labelContent = labels({{Kind::fontSize, Vis::hidden}});
    own.design.set(Value::headerLabels(ownOptions));
    auto inactive = section(LayoutType::simple, {12});
    inactive.active = false;
    auto off = section(LayoutType::simple, {12});
    HeaderLabelsOptions offOptions;
    offOptions.overviewLabels = false;
    off.design.set(Value::headerLabels(offOptions));

    Proof proof(ProofSectionList{{plain, own, inactive, off}});
    proof.settings.labels.content = labels({{Kind::fontSize, Vis::visible}, {Kind::kerning, Vis::visible}});
    const auto bySection = section_label_contents::labelContentsBySection(proof);
    // The inactive section and the one with overview labels off have no entry, not an empty one.
    ASSERT_EQ(bySection.size(), 2U);
    EXPECT_EQ(bySection.at(plain.id).overviewLeading, Texts{pt(12)});
    EXPECT_EQ(bySection.at(plain.id).overviewTrailing, Texts{"Kerning: on"});
    // The section's own entry wins for the font size, while kerning is merged in from the proof.
    EXPECT_TRUE(bySection.at(own.id).overviewLeading.empty());
    EXPECT_EQ(bySection.at(own.id).overviewTrailing, Texts{"Kerning: on"});
}

}  // namespace
}  // namespace kn
