// The rules that depend on the user's locale: default units, default page, the order in which
// presets are listed, preset names and the display of lengths.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "app/units/measurement.hpp"
#include "app/units/page_size_preset.hpp"
#include "app/units/size_measurement.hpp"
#include "app/units/unit_settings.hpp"
#include "platform/native/core/locale.hpp"

namespace kn {
namespace {

using Unit = GraphicLengthUnit;
using M = Measurement;
using P = PageSizePreset;

// One locale with the results expected while it is in force: the two default units and the code
// name of the default page.
struct LocaleCase {
    std::string locale;
    Unit layout;
    Unit typography;
    std::string defaultPreset;
};

// The table is built on first use and returned by reference, so the tests that loop over it share
// one copy.
const std::vector<LocaleCase>& localeCases() {
    static const std::vector<LocaleCase> cases = {
        {"en_US", Unit::inches, Unit::points, "usLetter"},
        {"en_CA", Unit::inches, Unit::points, "usLetter"},
        {"fr_CA", Unit::inches, Unit::points, "usLetter"},
        {"de_DE", Unit::millimeters, Unit::points, "a4"},
        {"fr_FR", Unit::millimeters, Unit::points, "a4"},
        {"en_GB", Unit::millimeters, Unit::points, "a4"},
        {"ja_JP", Unit::millimeters, Unit::quarterMillimeters, "a4"},
        // Japanese outside Japan, and Japanese without a region, keep the Japanese units.
        {"ja_CA", Unit::millimeters, Unit::quarterMillimeters, "a4"},
        {"ja", Unit::millimeters, Unit::quarterMillimeters, "a4"},
        // Japanese in a region that does not measure in metric units takes inches.
        {"ja_LR", Unit::inches, Unit::points, "usLetter"},
        // Metric Mexico still prints on US Letter.
        {"es_MX", Unit::millimeters, Unit::points, "usLetter"},
    };
    return cases;
}

TEST(LocaleRulesTest, DefaultUnitsAndPage) {
    for (const auto& c : localeCases()) {
        SCOPED_TRACE(c.locale);
        // The override must exist before the defaults are asked for, and it lasts until the end of
        // this loop pass, so each row starts with its own locale.
        const ScopedLocaleOverride locale(c.locale);
        const UnitSettings settings = UnitSettings::localeDefault();
        EXPECT_EQ(settings.layout, c.layout);
        EXPECT_EQ(settings.typography, c.typography);
        // The page depends on the region as well as on the unit passed in: es_MX measures in
        // millimeters and still expects usLetter.
        EXPECT_EQ(P::localeDefault(settings.layout).codeName(), c.defaultPreset);

        const auto presets = P::presetsLocaleDefaultFirst();
        // Twenty is 11 ISO A sizes, 4 US sizes, 2 globally compatible ones and 3 screen sizes.
        ASSERT_EQ(presets.size(), 20u);
        // The locale decides which group leads, not which single preset. Where A4 is the default
        // the ISO group comes first, and that group starts with a0.
        EXPECT_EQ(presets.front().codeName(), c.defaultPreset == "a4" ? "a0" : "usLetter");
        EXPECT_EQ(presets, P::orderedPresets(c.defaultPreset == "a4"));
    }
}

TEST(LocaleRulesTest, MexicoOverridesTheUnitAndOtherRegionsFollowIt) {
    {
        const ScopedLocaleOverride locale("es_MX");
        // Both metric units are tried, because the region has to win over each of them.
        EXPECT_EQ(P::localeDefault(Unit::millimeters), P::inchDefault());
        EXPECT_EQ(P::localeDefault(Unit::quarterMillimeters), P::inchDefault());
    }
    {
        const ScopedLocaleOverride locale("de_DE");
        EXPECT_EQ(P::localeDefault(Unit::quarterMillimeters), P::metricDefault());
        // Points count as non-metric, so even in Germany a layout in points gets the inch default,
        // US Letter.
        EXPECT_EQ(P::localeDefault(Unit::points), P::inchDefault());
        EXPECT_EQ(P::localeDefault(Unit::inches), P::inchDefault());
    }
    {
        // No region: straight to the unit.
        const ScopedLocaleOverride locale("fr");
        EXPECT_EQ(P::localeDefault(Unit::millimeters), P::metricDefault());
    }
}

// Lookup compares the lower-cased word with code names and other names. The display name takes no
// part: "US Letter" finds nothing, although "letter" does. Spaces aren't trimmed either, so "A4 "
// fails.
TEST(LocaleRulesTest, PresetNamesIgnoreCaseButNotTheDisplayName) {
    struct Case {
        std::optional<std::string> word;
        std::optional<std::string> codeName;
    };
    const std::vector<Case> cases = {
        {"a4", "a4"},           {"A4", "a4"},
        {"LETTER", "usLetter"}, {"letter", "usLetter"},
        {"usletter", "usLetter"}, {"usLetter", "usLetter"},
        {"half-letter", "usHalfLetter"}, {"HALFLETTER", "usHalfLetter"},
        {"ustabloid", "tabloid"}, {"720hd", "720p"},
        {"presentation4:3", "presentation768"}, {"768", "presentation768"},
        {"GlobalRegular", "globalRegular"},
        {"US Letter", std::nullopt}, {"A4 ", std::nullopt}, {"", std::nullopt}, {"Tabloid ", std::nullopt},
        {"Large: A3 & Tabloid", std::nullopt}, {std::nullopt, std::nullopt},
    };
    for (const auto& locale : {"en_US", "de_DE", "ja_JP", "es_MX"}) {
        const ScopedLocaleOverride scoped(locale);
        for (const auto& c : cases) {
            // An absent word goes in as nullopt and must give no preset, just as an unknown word
            // does.
            const auto preset = c.word ? P::preset(std::string_view(*c.word)) : P::preset(std::nullopt);
            EXPECT_EQ(preset ? std::optional(preset->codeName()) : std::nullopt, c.codeName)
                << locale << " " << c.word.value_or("(none)");
        }
    }
    // Lower-casing follows the locale: in Turkish, I lower-cases to a dotless i.
    const ScopedLocaleOverride turkish("tr_TR");
    EXPECT_FALSE(P::preset(std::string_view("PRESENTATION43")));
    EXPECT_TRUE(P::preset(std::string_view("presentation768")));
    EXPECT_TRUE(P::preset(std::string_view("LETTER")));
}

TEST(LocaleRulesTest, SizeTextsNamePresetsAndOrientations) {
    const SizeMeasurement a4Portrait{210, 297, Unit::millimeters};
    const SizeMeasurement a4Landscape{297, 210, Unit::millimeters};
    const SizeMeasurement letterLandscape{M::inches(11), M::inches(8.5)};
    struct Case {
        std::string text;
        SizeMeasurement size;
    };
    // The text is split at spaces, and a preset name and an orientation word are looked for among
    // the parts. With no orientation word the preset's sides are swapped, so plain "a4" (210 × 297
    // mm) reads as 297 × 210 mm. The same happens to "a4 Landscape", whose capital L keeps it from
    // being an orientation.
    const std::vector<Case> cases = {
        {"a4 landscape", a4Landscape},
        {"landscape a4", a4Landscape},
        {"A4 portrait", a4Portrait},
        {"portrait A4", a4Portrait},
        {"a4", a4Landscape},            // no orientation: the sides swapped
        {"a4 Landscape", a4Landscape},  // the orientation words are case-sensitive
        {"a4  portrait", a4Portrait},   // empty parts are dropped
        {" a4 portrait", a4Portrait},
        {"a4 portrait extra words", a4Portrait},
        {"US Letter", letterLandscape},  // "US" names nothing, "Letter" does
        {"letter portrait", SizeMeasurement{M::inches(8.5), M::inches(11)}},
        {"1080p portrait", SizeMeasurement{1080, 1920, Unit::points}},
        {"globalRegular portrait", SizeMeasurement{M::millimeters(210), M::inches(11)}},
    };
    for (const auto& locale : {"en_US", "en_CA", "de_DE", "fr_FR", "ja_JP", "es_MX"}) {
        const ScopedLocaleOverride scoped(locale);
        for (const auto& c : cases) {
            // Dumping the text through Json adds the quotes and escapes that make it a valid JSON
            // string.
            const std::string json = Json(c.text).dump();
            const auto size = sharedJSONDecoder().decode<SizeMeasurement>(json);
            // Unit and value are compared one by one because == also accepts the same length in
            // another unit, which would hide a lost unit.
            EXPECT_EQ(size.width.unit, c.size.width.unit) << locale << " " << c.text;
            EXPECT_EQ(size.width.value, c.size.width.value) << locale << " " << c.text;
            EXPECT_EQ(size.height.unit, c.size.height.unit) << locale << " " << c.text;
            EXPECT_EQ(size.height.value, c.size.height.value) << locale << " " << c.text;
        }
        // None of these texts names a preset. An orientation alone isn't enough, and two numbers
        // in a string aren't read as a size.
        for (const auto& bad : {"\"210 297\"", "\"portrait\"", "\"US\"", "\"landscape portrait\""}) {
            EXPECT_THROW(sharedJSONDecoder().decode<SizeMeasurement>(bad), DecodingError) << locale << " " << bad;
        }
    }
}

TEST(LocaleRulesTest, MatchingPreset) {
    for (const auto& c : localeCases()) {
        const ScopedLocaleOverride scoped(c.locale);
        // Matching must give the same answer in each locale, although the order of the presets
        // changes with it. The size is A4 on its side: 842 × 595 points against 210 × 297 mm,
        // about 595.28 × 841.89 points.
        EXPECT_EQ(SizeMeasurement(842, 595, Unit::points).matchingPreset(), P::a4()) << c.locale;
        // 210 mm is about 595 points and 11 inches are 792. A4 is too tall for that and US Letter
        // too wide, so only the mixed preset fits.
        EXPECT_EQ(SizeMeasurement(M::millimeters(210), M::inches(11)).matchingPreset(), P::globalRegular()) << c.locale;
        EXPECT_EQ(SizeMeasurement(612, 792, Unit::points).matchingPreset(), P::usLetter()) << c.locale;
        EXPECT_EQ(SizeMeasurement(500, 500, Unit::points).matchingPreset(), std::nullopt) << c.locale;
    }
}

TEST(LocaleRulesTest, LengthTexts) {
    struct Case {
        std::string locale;
        std::string fraction;    // 10.126 pt
        std::string noGrouping;  // 1234.5 pt
    };
    const std::vector<Case> cases = {
        {"en_US", "10.13", "1234.5"}, {"en_CA", "10.13", "1234.5"}, {"de_DE", "10,13", "1234,5"},
        {"fr_FR", "10,13", "1234,5"}, {"ja_JP", "10.13", "1234.5"}, {"es_MX", "10.13", "1234.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const ScopedLocaleOverride scoped(c.locale);
        // At most two fraction digits are shown, rounded, so 10.126 gives 10.13. Whole numbers get
        // no padding, as "12" shows below.
        EXPECT_EQ(M::points(10.126).formattedValue(), c.fraction);
        EXPECT_EQ(M::points(1234.5).formattedValue(), c.noGrouping);
        EXPECT_EQ(M::points(12).formattedValue(), "12");
        // The list joins bare numbers with U+2007, a figure space, and drops the units: 10 points
        // and 12 mm become "10" and "12".
        EXPECT_EQ(array::formattedValueList({M::points(10), M::millimeters(12)}), "10\u200712");
        EXPECT_EQ(array::formattedValueList({}), "");
        EXPECT_EQ(M::points(12).formatted(Unit::Width::wide), "12\u00A0points");
        EXPECT_EQ(M::points(12).formatted(Unit::Width::narrow), "12\u202Fpt");
        EXPECT_EQ(M::points(12).formatted(Unit::Width::abbreviated), "12pt");
        // The decimal separator is taken from the expected fraction: "10,13" has a comma at index
        // 2, which leads to "3,5".
        const std::string threeAndAHalf = c.fraction.substr(0, 2) == "10" && c.fraction[2] == ',' ? "3,5" : "3.5";
        EXPECT_EQ(M::quarterMillimeters(3.5).formatted(Unit::Width::narrow, Unit::Usage::fontSize),
                  threeAndAHalf + "\u202FQ");
        // With no usage given the general text applies, hence Ha here and Q in the font size line
        // before.
        EXPECT_EQ(M::quarterMillimeters(3.5).formatted(Unit::Width::wide), threeAndAHalf + "\u00A0Ha");
        EXPECT_EQ(SizeMeasurement(M::millimeters(210), M::inches(11)).formattedDescription(),
                  "210\u202Fmm \u00D7 11\u202Fin");
        // substr(1, 1) picks the separator out of "3,5" or "3.5", so a comma locale expects
        // "210,5" for the width. Each side keeps its own unit.
        EXPECT_EQ(SizeMeasurement(M::millimeters(210.5), M::quarterMillimeters(40)).formattedDescription(),
                  "210" + threeAndAHalf.substr(1, 1) + "5\u202Fmm \u00D7 40\u202FH");
    }
}

}  // namespace
}  // namespace kn
