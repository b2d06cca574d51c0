/*
 * Checks the proof settings rules through their inputs and results: export names, unit reports,
 * label fonts, page sizes and stored defaults. Many tests loop over a table and attach the row's
 * name or input to each failure, so a new case is usually one more row. The fixture holds a locale
 * and user defaults override around each test that uses it. The last test has its own set-up,
 * because it needs the defaults on a file it can break and repair, and its steps build on each
 * other in order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/editors/models/proof_settings_rules.hpp"
#include "app/foundation/console.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace rules = proof_settings_rules;
using Unit = GraphicLengthUnit;

// Keeps the order of the presets, so comparing the names also checks the order inside a menu
// group.
std::vector<std::string> codeNames(const std::vector<PageSizePreset>& presets) {
    std::vector<std::string> names;
    for (const auto& preset : presets) names.push_back(preset.codeName());
    return names;
}

class ProofSettingsRulesTest : public testing::Test {
protected:
    // The tests compare literal English text such as "US Letter" and "0.14", so the locale is
    // fixed rather than taken from the machine.
    ScopedLocaleOverride locale{"en_US"};
    ScopedStandardUserDefaults defaults;
};

TEST_F(ProofSettingsRulesTest, ExportFileNameKeepsWhatAFileNameMayHold) {
    // Fifty characters over what the rule keeps: the row that uses it expects exactly 100 back.
    const std::string longName(150, 'x');
    // A slash, colon, line break or tab each becomes one hyphen, so "A/B: C" turns into "A-B- C"
    // with its inner spaces kept. A trailing space is dropped, and a name of spaces alone ends up
    // empty.
    const struct {
        std::string typed;
        std::string stored;
    } cases[] = {
        {"A/B: C", "A-B- C"},
        {"/", "-"},
        {longName, std::string(100, 'x')},
        {"Proof ", "Proof"},
        {"My Proof", "My Proof"},
        {"   ", ""},
        {"", ""},
        {"One\nTwo", "One-Two"},
        {"Tab\tbed", "Tab-bed"},
    };
    for (const auto& c : cases) EXPECT_EQ(rules::validatedExportFileName(c.typed), c.stored) << c.typed;

    using Placement = ExportedFileSettings::FileNameAdditionPlacement;
    EXPECT_EQ(rules::placementWord(Placement::suffix), "end");
    EXPECT_EQ(rules::placementWord(Placement::prefix), "start");
    EXPECT_EQ(rules::placementForWord("start"), Placement::prefix);
    EXPECT_EQ(rules::placementForWord("end"), Placement::suffix);
    // An unknown word gives no placement instead of falling back to one of the two.
    EXPECT_FALSE(rules::placementForWord("middle"));
}

TEST_F(ProofSettingsRulesTest, UnitChangesAreReportedOnlyWhenAUnitReallyChanged) {
    // Both callbacks record into one list of these, marked 'L' for layout and 'T' for typography,
    // so the order between the two kinds of call is checked as well.
    struct Call {
        char which;
        Unit unit;
        bool operator==(const Call&) const = default;
    };
    const UnitSettings start{Unit::points, Unit::points};
    // The reporter must compare with the last settings it was given, not with the first. In "there
    // and back" the second step equals the start and is still reported, while repeating inches
    // reports nothing more.
    const struct {
        const char* name;
        std::vector<UnitSettings> steps;
        std::vector<Call> calls;
    } cases[] = {
        {"same units", {start, start}, {}},
        {"layout", {{Unit::millimeters, Unit::points}}, {{'L', Unit::millimeters}}},
        {"layout then the same again", {{Unit::inches, Unit::points}, {Unit::inches, Unit::points}}, {{'L', Unit::inches}}},
        {"typography", {{Unit::points, Unit::quarterMillimeters}}, {{'T', Unit::quarterMillimeters}}},
        {"both at once", {{Unit::inches, Unit::millimeters}}, {{'L', Unit::inches}, {'T', Unit::millimeters}}},
        {"there and back", {{Unit::inches, Unit::points}, start}, {{'L', Unit::inches}, {'L', Unit::points}}},
    };
    for (const auto& c : cases) {
        std::vector<Call> calls;
        // Declared before the reporter because the callbacks read it by reference.
        UnitSettings stored = start;
        rules::UnitChangeReporter reporter(
            start,
            [&](Unit unit) {
                // The settings already hold the new unit when the host hears of it.
                EXPECT_EQ(stored.layout, unit) << c.name;
                calls.push_back({'L', unit});
            },
            [&](Unit unit) {
                EXPECT_EQ(stored.typography, unit) << c.name;
                calls.push_back({'T', unit});
            });
        for (const auto& step : c.steps) {
            // Must come before the report: the callbacks compare this value with the unit they
            // receive. In the "layout" row the reverse order would compare points with millimeters
            // and fail.
            stored = step;
            reporter.settingsChanged(stored);
        }
        // Comparing whole lists also catches surplus calls, and in "both at once" it requires
        // layout before typography.
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}

TEST_F(ProofSettingsRulesTest, UnitPickerTexts) {
    EXPECT_EQ(rules::unitPickerText(Unit::points).full(), "Points");
    EXPECT_EQ(rules::unitPickerText(Unit::inches).full(), "Inches");
    EXPECT_EQ(rules::unitPickerText(Unit::millimeters).full(), "Millimeters");
    const auto quarter = rules::unitPickerText(Unit::quarterMillimeters);
    EXPECT_EQ(quarter.text, "Q / Ha");
    // The second part begins with an ordinary space followed by an en space, and the comparison
    // fails if either is lost.
    EXPECT_EQ(quarter.secondary, " \u2002(0.25mm)");
    // The layout picker never offers the quarter-millimetre unit; the typography picker ends with it.
    EXPECT_EQ(std::count(Unit::layoutUnits.begin(), Unit::layoutUnits.end(), Unit::quarterMillimeters), 0);
    EXPECT_EQ(Unit::typographyUnits.back(), Unit::quarterMillimeters);
}

TEST_F(ProofSettingsRulesTest, LabelFontRow) {
    const struct {
        Unit unit;
        const char* placeholder;
        const char* accessory;
        // These two values enclose the lower limit, read in the row's own unit. For points it lies
        // above 0.09 and no higher than 0.1; an accepted size comes back unchanged.
        double refused;
        double accepted;
    } cases[] = {
        {Unit::points, "10", "pt", 0.09, 0.1},
        {Unit::inches, "0.14", "in", 0.05, 0.1},
        {Unit::millimeters, "3.5", "mm", 0.05, 0.1},
        {Unit::quarterMillimeters, "14", "Q", 0.09, 0.1},
    };
    for (const auto& c : cases) {
        const std::string symbol(c.unit.symbol());
        EXPECT_EQ(rules::labelFontSizeAccessory(c.unit), c.accessory) << symbol;
        EXPECT_EQ(rules::validatedLabelFontSize(c.refused, c.unit), std::nullopt) << symbol;
        EXPECT_EQ(rules::validatedLabelFontSize(c.accepted, c.unit), c.accepted) << symbol;
        EXPECT_EQ(rules::validatedLabelFontSize(12, c.unit), 12) << symbol;
        // Nothing the export cannot set: 1e308 of any unit, and no number.
        EXPECT_EQ(rules::validatedLabelFontSize(1e308, c.unit), std::nullopt) << symbol;
        EXPECT_EQ(rules::validatedLabelFontSize(std::nan(""), c.unit), std::nullopt) << symbol;
    }
    // The upper limit in points is inclusive: one million passes and the next whole number is
    // refused.
    EXPECT_EQ(rules::validatedLabelFontSize(1'000'000, Unit::points), 1'000'000);
    EXPECT_EQ(rules::validatedLabelFontSize(1'000'001, Unit::points), std::nullopt);
    // The placeholders show one size in different units: 10 points is 10/72 = 0.139 inches or 3.53
    // millimeters, rounded to 0.14 and 3.5.
    EXPECT_EQ(rules::labelFontSizePlaceholder(Unit::points), "10");
    EXPECT_EQ(rules::labelFontSizePlaceholder(Unit::inches), "0.14");
    EXPECT_EQ(rules::labelFontSizePlaceholder(Unit::millimeters), "3.5");

    // The first name is the PostScript name, the second the one shown to the user. Equal names
    // appear once; different ones add the PostScript name below a blank line.
    EXPECT_EQ(rules::labelFontHelpText({"Inter", "Inter"}), "Inter");
    EXPECT_EQ(rules::labelFontHelpText({"Inter-Bold", "Inter Bold"}), "Inter Bold\n\nPostScript Name:\nInter-Bold");
}

TEST_F(ProofSettingsRulesTest, PageSizeMenuGroupsInBothLocaleOrders) {
    const std::vector<std::string> global{"globalRegular", "globalLarge"};
    const std::vector<std::string> screens{"720p", "1080p", "presentation768"};
    // Takes the list by value so it can append to its own copy. The screen sizes close the last
    // group in both orders.
    auto withScreens = [&](std::vector<std::string> names) {
        names.insert(names.end(), screens.begin(), screens.end());
        return names;
    };
    // True puts the ISO sizes before the US ones, false the reverse. The order inside each family
    // stays the same, as do the globally compatible sizes.
    const auto isoFirst = rules::pageSizeMenuGroups(PageSizePreset::orderedPresets(true));
    EXPECT_EQ(codeNames(isoFirst.topLevel), (std::vector<std::string>{"a3", "a4", "usLetter", "tabloid"}));
    EXPECT_EQ(codeNames(isoFirst.globallyCompatible), global);
    EXPECT_EQ(codeNames(isoFirst.otherSizes),
              withScreens({"a0", "a1", "a2", "a5", "a6", "a7", "a8", "a9", "a10", "usHalfLetter", "usLegal"}));

    const auto usFirst = rules::pageSizeMenuGroups(PageSizePreset::orderedPresets(false));
    EXPECT_EQ(codeNames(usFirst.topLevel), (std::vector<std::string>{"usLetter", "tabloid", "a3", "a4"}));
    EXPECT_EQ(codeNames(usFirst.globallyCompatible), global);
    EXPECT_EQ(codeNames(usFirst.otherSizes),
              withScreens({"usHalfLetter", "usLegal", "a0", "a1", "a2", "a5", "a6", "a7", "a8", "a9", "a10"}));
}

TEST_F(ProofSettingsRulesTest, MatchingPresetOrientationAndSquarePages) {
    // Matching ignores orientation and works across units: 297 by 210 millimeters is still "A4",
    // and 210 millimeters by 11 inches finds the combined preset. A size that fits no preset is
    // titled "Custom".
    const struct {
        SizeMeasurement page;
        const char* title;
        PageOrientation orientation;
        bool square;
    } cases[] = {
        {{500, 600, Unit::points}, "Custom", PageOrientation::portrait, false},
        {{210, 297, Unit::millimeters}, "A4", PageOrientation::portrait, false},
        {{297, 210, Unit::millimeters}, "A4", PageOrientation::landscape, false},
        {{612, 792, Unit::points}, "US Letter", PageOrientation::portrait, false},
        {{11, 8.5, Unit::inches}, "US Letter", PageOrientation::landscape, false},
        {{Measurement::millimeters(210), Measurement::inches(11)}, "Regular: A4 & US Letter", PageOrientation::portrait, false},
        {{500, 500, Unit::points}, "Custom", PageOrientation::landscape, true},
    };
    for (const auto& c : cases) {
        const auto text = c.page.formattedDescription();
        EXPECT_EQ(rules::pageSizeMenuTitle(c.page), c.title) << text;
        EXPECT_EQ(c.page.orientation(), c.orientation) << text;
        EXPECT_EQ(c.page.isSquare(), c.square) << text;
    }
}

TEST_F(ProofSettingsRulesTest, ChoosingAPresetKeepsTheOrientationAndTheWidthsUnit) {
    // Units must match exactly, but values may differ by 0.005 because the expected numbers are
    // rounded to two decimals. For example, 210 millimeters is 595.2756 points, written here as
    // 595.28.
    auto expectSize = [](const SizeMeasurement& size, double width, double height, Unit unit, const char* name) {
        EXPECT_EQ(size.width.unit, unit) << name;
        EXPECT_EQ(size.height.unit, unit) << name;
        EXPECT_NEAR(size.width.value, width, 0.005) << name;
        EXPECT_NEAR(size.height.value, height, 0.005) << name;
    };
    // A square page counts as landscape.
    expectSize(rules::choosingPreset(PageSizePreset::a4(), {500, 500, Unit::points}), 841.89, 595.28, Unit::points,
               "square page");
    expectSize(rules::choosingPreset(PageSizePreset::a4(), {11, 8.5, Unit::inches}), 11.69, 8.27, Unit::inches,
               "landscape page in inches");
    expectSize(rules::choosingPreset(PageSizePreset::usLetter(), {210, 297, Unit::millimeters}), 215.9, 279.4,
               Unit::millimeters, "portrait page in millimetres");
    // This preset is 210 millimeters by 11 inches. Both sides take the unit of the page's width,
    // so the height becomes 11 × 25.4 = 279.4.
    expectSize(rules::choosingPreset(PageSizePreset::globalRegular(), {100, 200, Unit::millimeters}), 210, 279.4,
               Unit::millimeters, "mixed-unit preset");
    // The item shows the preset in its own units, turned to the page.
    EXPECT_EQ(rules::presetSizeForPage(PageSizePreset::a4(), {11, 8.5, Unit::inches}),
              SizeMeasurement(297, 210, Unit::millimeters));

    expectSize(rules::choosingOrientation(PageOrientation::landscape, {8.5, 11, Unit::inches}), 11, 8.5, Unit::inches,
               "to landscape");
    const SizeMeasurement landscape{11, 8.5, Unit::inches};
    // A page that already lies the right way comes back untouched, so choosing the same
    // orientation twice does not turn it back.
    EXPECT_EQ(rules::choosingOrientation(PageOrientation::landscape, landscape), landscape);
    EXPECT_EQ(rules::orientationName(PageOrientation::portrait), "portrait");
    EXPECT_EQ(rules::orientationName(PageOrientation::landscape), "landscape");
}

TEST(ProofSettingsDefaultStoreTest, StoringResettingAndAFileThatCannotBeWritten) {
    test::TemporaryFolder folder;
    const auto file = folder / "config" / "settings.json";
    // Declared after the folder, so it is destroyed first, while the folder object still exists.
    ScopedStandardUserDefaults defaults(file);
    std::vector<std::string> printed;
    console::setLineSink([&](std::string_view line) { printed.emplace_back(line); });

    ProofSettings first;
    first.exportedFiles.fileName = "First";
    first.exportedFiles.exportFolder = LinkedFile{url::Url("/tmp/Proofs")};
    EXPECT_TRUE(rules::storeDefaultSettings(first));
    // Opens the file through a separate object, so the check does not rest on what the scoped
    // defaults hold in memory. The assertion also guards the dereference below.
    ASSERT_TRUE(UserDefaults(file).data(ProofSettings::userDefaultsKey));
    const auto stored = UserDefaults(file).data(ProofSettings::userDefaultsKey);
    // The export folder set above must not reach the stored defaults, so its path is searched for
    // in the raw bytes.
    EXPECT_EQ(std::string(stored->bytes.begin(), stored->bytes.end()).find("/tmp/Proofs"), std::string::npos);

    std::filesystem::remove_all(folder / "config");
    test::writeFile(folder / "config", "blocker");
    ProofSettings second;
    second.exportedFiles.fileName = "Second";
    EXPECT_FALSE(rules::storeDefaultSettings(second));
    ASSERT_FALSE(printed.empty());
    // Tests only how the message begins, since the rest may depend on the system.
    EXPECT_EQ(printed.back().rfind("Error saving default proof settings: \n ", 0), 0u) << printed.back();
    // The file with the first settings is gone by now, so "First" must come from memory: a failed
    // save leaves the earlier value in force.
    EXPECT_EQ(ProofSettings::userPreferred()->exportedFiles.fileName, "First");

    // Clears the path so that the reset can reach the settings file's place again.
    std::filesystem::remove(folder / "config");
    rules::resetDefaultSettings();
    EXPECT_FALSE(UserDefaults(file).hasValue(ProofSettings::userDefaultsKey));
    rules::resetDefaultSettings();  // nothing stored: nothing happens
    EXPECT_FALSE(ProofSettings::userPreferred());
    // The sink writes into the local vector, so it is removed before that vector goes out of
    // scope.
    console::setLineSink(nullptr);
}

}  // namespace
}  // namespace kn
