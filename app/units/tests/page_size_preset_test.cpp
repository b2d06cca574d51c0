/*
 * Checks the page presets: their names and sizes, their grouping and order, and how a measured
 * size is matched to one. A preset keeps its sides in the units it was defined in, and the point,
 * portrait and landscape sizes are worked out from it. Matching compares lengths across units in
 * either orientation with a tolerance below one point. Nothing here sets a locale, so order and
 * candidate lists are passed in explicitly.
 */
#include "app/units/page_size_preset.hpp"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace kn {
namespace {

using Unit = GraphicLengthUnit;
using M = Measurement;
using P = PageSizePreset;

// Reduces presets to code names in the same order, so a failed comparison prints readable words.
std::vector<std::string> codeNames(const std::vector<PageSizePreset>& presets) {
    std::vector<std::string> names;
    for (const auto& preset : presets) names.push_back(preset.codeName());
    return names;
}

TEST(PageSizePresetTest, PresetTable) {
    struct Case {
        // A reference, so the preset has to outlive the table that points to it.
        const PageSizePreset& preset;
        std::string name;
        std::string codeName;
        std::vector<std::string> otherNames;
        M width;
        M height;
    };
    // The names column holds the extra words that lookup accepts. The last two rows mix units on
    // purpose: each takes one side from an ISO size and the other from a US size, so that the page
    // fits on both papers.
    const std::vector<Case> cases = {
        {P::usLetter(), "US Letter", "usLetter", {"letter"}, M::inches(8.5), M::inches(11)},
        {P::usHalfLetter(), "US Half Letter", "usHalfLetter", {"halfletter", "half-letter"}, M::inches(5.5), M::inches(8.5)},
        {P::usLegal(), "US Legal", "usLegal", {"legal"}, M::inches(8.5), M::inches(14)},
        {P::tabloid(), "Tabloid", "tabloid", {"usTabloid"}, M::inches(11), M::inches(17)},
        {P::a0(), "A0", "a0", {}, M::millimeters(841), M::millimeters(1189)},
        {P::a3(), "A3", "a3", {}, M::millimeters(297), M::millimeters(420)},
        {P::a4(), "A4", "a4", {}, M::millimeters(210), M::millimeters(297)},
        {P::a10(), "A10", "a10", {}, M::millimeters(26), M::millimeters(37)},
        {P::widescreen720(), "720p Widescreen 16:9", "720p", {"hd720", "720HD"}, M::points(1280), M::points(720)},
        {P::widescreen1080(), "1080p Widescreen 16:9", "1080p", {"hd1080", "1080HD"}, M::points(1920), M::points(1080)},
        {P::legacyPresentation(), "Legacy Presentation 4:3", "presentation768", {"768", "presentation43", "presentation4:3"},
         M::points(1024), M::points(768)},
        {P::globalRegular(), "Regular: A4 & US Letter", "globalRegular", {}, M::millimeters(210), M::inches(11)},
        {P::globalLarge(), "Large: A3 & Tabloid", "globalLarge", {}, M::inches(11), M::millimeters(420)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.preset.name(), c.name);
        EXPECT_EQ(c.preset.codeName(), c.codeName);
        EXPECT_EQ(c.preset.otherNames(), c.otherNames);
        // Unit and number are checked apart, since comparing measurements would also accept the
        // same length in another unit.
        EXPECT_EQ(c.preset.size().width.unit, c.width.unit) << c.codeName;
        EXPECT_EQ(c.preset.size().width.value, c.width.value) << c.codeName;
        EXPECT_EQ(c.preset.size().height.unit, c.height.unit) << c.codeName;
        EXPECT_EQ(c.preset.size().height.value, c.height.value) << c.codeName;
    }
    EXPECT_EQ(P::metricDefault(), P::a4());
    EXPECT_EQ(P::inchDefault(), P::usLetter());
}

TEST(PageSizePresetTest, GroupsAndOrder) {
    EXPECT_EQ(codeNames(P::isoAPresets()),
              (std::vector<std::string>{"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10"}));
    EXPECT_EQ(codeNames(P::usPresets()), (std::vector<std::string>{"usLetter", "usHalfLetter", "usLegal", "tabloid"}));
    EXPECT_EQ(codeNames(P::globallyCompatiblePresets()), (std::vector<std::string>{"globalRegular", "globalLarge"}));
    EXPECT_EQ(codeNames(P::screenPresets()), (std::vector<std::string>{"720p", "1080p", "presentation768"}));
    // Fourteen is what remains of twenty after the two global presets and the four in the menu's
    // first block.
    EXPECT_EQ(P::otherSizePresets().size(), 14u);

    // The global and screen presets close the list in both orders; only the ISO and US groups
    // trade places.
    const std::vector<std::string> tail{"globalRegular", "globalLarge", "720p", "1080p", "presentation768"};
    std::vector<std::string> isoFirst{"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10",
                                      "usLetter", "usHalfLetter", "usLegal", "tabloid"};
    isoFirst.insert(isoFirst.end(), tail.begin(), tail.end());
    EXPECT_EQ(codeNames(P::orderedPresets(true)), isoFirst);
    std::vector<std::string> usFirst{"usLetter", "usHalfLetter", "usLegal", "tabloid", "a0", "a1", "a2", "a3",
                                     "a4", "a5", "a6", "a7", "a8", "a9", "a10"};
    usFirst.insert(usFirst.end(), tail.begin(), tail.end());
    EXPECT_EQ(codeNames(P::orderedPresets(false)), usFirst);

    // The menu's first block: neither globally compatible nor another size.
    std::vector<std::string> firstBlock;
    for (const auto& preset : P::orderedPresets(false)) {
        if (!preset.isGloballyCompatible() && !preset.isOtherSize()) firstBlock.push_back(preset.codeName());
    }
    // The block keeps the order of the full list, so with US sizes first, usLetter and tabloid
    // come before a3 and a4.
    EXPECT_EQ(firstBlock, (std::vector<std::string>{"usLetter", "tabloid", "a3", "a4"}));
    EXPECT_TRUE(P::a7().isISOA());
    EXPECT_FALSE(P::globalRegular().isISOA());
    EXPECT_TRUE(P::tabloid().isUS());
    EXPECT_TRUE(P::metricDefault().isISOA());

    // The set relies on the preset's hash and equality. Twenty entries left after insertion show
    // that no two presets count as equal.
    std::unordered_set<PageSizePreset> all;
    for (const auto& preset : P::orderedPresets(true)) all.insert(preset);
    EXPECT_EQ(all.size(), 20u);
}

TEST(PageSizePresetTest, UnitAndDerivedSizes) {
    // A preset whose sides have different units reports points; otherwise it reports the unit both
    // sides share.
    EXPECT_EQ(P::globalRegular().unit(), Unit::points);
    EXPECT_EQ(P::a4().unit(), Unit::millimeters);
    EXPECT_EQ(P::usLetter().unit(), Unit::inches);

    struct Case {
        const PageSizePreset& preset;
        double width;
        double height;
    };
    // Point sizes are whole numbers: A4 is about 595.28 × 841.89 points and gives 595 × 842. The
    // 420 mm side is about 1190.55 points, for which a3 expects 1190 and globalLarge 1191, so
    // rounding each side alone doesn't yield both figures.
    for (const Case& c : {Case{P::usLetter(), 612, 792}, Case{P::a4(), 595, 842}, Case{P::a0(), 2384, 3370},
                          Case{P::a3(), 842, 1190}, Case{P::globalLarge(), 792, 1191}, Case{P::widescreen720(), 1280, 720}}) {
        const SizeMeasurement size = c.preset.pointSize();
        EXPECT_EQ(size.width.unit, Unit::points);
        EXPECT_EQ(size.width.value, c.width) << c.preset.codeName();
        EXPECT_EQ(size.height.value, c.height) << c.preset.codeName();
    }

    // A size that already has the asked orientation comes back as it is; otherwise the sides trade
    // places.
    EXPECT_EQ(P::a4().portraitSize(), P::a4().size());
    EXPECT_EQ(P::a4().landscapeSize(), SizeMeasurement(297, 210, Unit::millimeters));
    EXPECT_EQ(P::widescreen720().portraitSize(), SizeMeasurement(720, 1280, Unit::points));
    EXPECT_EQ(P::widescreen720().landscapeSize(), P::widescreen720().size());
    // Each length takes its unit along when the sides trade places: 210 mm × 11 inches becomes 11
    // inches × 210 mm.
    const SizeMeasurement globalLandscape = P::globalRegular().landscapeSize();
    EXPECT_EQ(globalLandscape.width.unit, Unit::inches);
    EXPECT_EQ(globalLandscape.height.unit, Unit::millimeters);
    // A square has no orientation to change, so both calls must return it untouched.
    const PageSizePreset square{"Square", "square", {}, 100, 100, Unit::points};
    EXPECT_EQ(square.portraitSize(), square.size());
    EXPECT_EQ(square.landscapeSize(), square.size());
}

TEST(PageSizePresetTest, MatchesSizesWithinOnePoint) {
    EXPECT_TRUE(P::a4().matches(SizeMeasurement(595, 842, Unit::points)));
    // The sides may be given in either order, so a landscape page still counts as A4.
    EXPECT_TRUE(P::a4().matches(SizeMeasurement(842, 595, Unit::points)));
    // The limit is strict: 612.9 is 0.9 points off 612 and matches, while 613 is exactly one point
    // off and doesn't. The same holds below, at 791 against 792.
    EXPECT_TRUE(P::usLetter().matches(SizeMeasurement(612.9, 792, Unit::points)));
    EXPECT_FALSE(P::usLetter().matches(SizeMeasurement(613, 792, Unit::points)));
    EXPECT_FALSE(P::usLetter().matches(SizeMeasurement(612, 791, Unit::points)));
    // 215.9 mm is 8.5 inches, but the conversion lands a little under 612 points. The tolerance
    // absorbs this.
    EXPECT_TRUE(P::usLetter().matches(SizeMeasurement(M::millimeters(215.9), M::inches(11))));
    // One side fits the width of A4, but both sides have to fit at once.
    EXPECT_FALSE(P::a4().matches(SizeMeasurement(595, 595, Unit::points)));
}

TEST(PageSizePresetTest, MatchingPresetInAGivenList) {
    const std::vector<PageSizePreset> presets = P::orderedPresets(true);
    EXPECT_EQ(SizeMeasurement(842, 595, Unit::points).matchingPreset(presets), P::a4());
    // The width agrees with A4 and the height with US Letter. Neither of those matches on both
    // sides, so the global preset is found.
    EXPECT_EQ(SizeMeasurement(M::millimeters(210), M::inches(11)).matchingPreset(presets), P::globalRegular());
    EXPECT_EQ(SizeMeasurement(500, 500, Unit::points).matchingPreset(presets), std::nullopt);
    // An empty list of candidates is allowed and gives no match.
    EXPECT_EQ(SizeMeasurement(842, 595, Unit::points).matchingPreset({}), std::nullopt);
}

}  // namespace
}  // namespace kn
