/*
 * Checks FontInfo from three sides: filled from font files, read from and written to JSON, and
 * printed as a description. Fixture fonts with absent, short or malformed tables show which
 * fallback applies, and captured standard output shows which warnings were printed on the way. The
 * JSON tests separate keys that must be present from those that fall back to a default. The slant
 * test ties the metrics and the angle together.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "app/typography/font_info.hpp"
#include "app/typography/font_readers.hpp"
#include "platform/native/core/locale.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

// Brings the font to its units-per-em size before reading it, so metrics come out in font units,
// such as an ascender of 750 at 1000 units per em. In the variable fixture, index 0 gives the
// style Regular and index 1 SemiBold Condensed.
FontInfo infoOf(const std::filesystem::path& path, long index = 0) {
    return FontInfo(font::fromFile(path, index, 0).atUnitsPerEmSize(), path);
}

TEST(FontInfoFromFont, StaticFontWithClassesAndStatValues) {
    // Capturing must start before the font is read, since warnings are printed during
    // construction. The empty text expected below means that no reader complained.
    testing::internal::CaptureStdout();
    FontInfo info = infoOf(test::fixturePath("kn-static.ttf"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(info.familyName, "Kerniva Static");
    EXPECT_EQ(info.styleName, "Bold Condensed");  // the typographic subfamily before the subfamily
    EXPECT_EQ(info.designerName, "Ada Lovelace");
    EXPECT_EQ(info.version, (FontVersion{2, 5}));
    EXPECT_EQ(info.upm, 1000);
    EXPECT_EQ(info.fontWeight, 700);
    EXPECT_EQ(info.fontWidth, FontWidthClass::condensed);
    EXPECT_EQ(info.weightValue(), 700);
    // The axis values hold no wdth entry, so the 75 comes from the condensed width class.
    EXPECT_EQ(info.widthValue(), 75);
    EXPECT_FALSE(info.isVariable());
    EXPECT_EQ(info.verticalMetrics, VerticalMetrics(750, 700, 500, -250));
    EXPECT_EQ(info.axisValues, (std::map<std::string, double>{{"ital", 0}, {"wght", 700}}));
    EXPECT_FALSE(info.internalName);
}

TEST(FontInfoFromFont, VariableFontKeepsOnlyStatValuesOfAxesItDoesNotVary) {
    FontInfo info = infoOf(test::fixturePath("kn-variable.ttf"), 1);
    EXPECT_TRUE(info.isVariable());
    EXPECT_EQ(info.styleName, "SemiBold Condensed");
    // The font varies wght and wdth, so of its STAT values just ital is left.
    EXPECT_EQ(info.axisValues, (std::map<std::string, double>{{"ital", 0}}));
    EXPECT_EQ(info.weightValue(), 400);  // the axis default, not the OS/2 class
    // An explicit axis value takes precedence over the axis default. Width has no such entry and
    // stays at its default of 100.
    info.axisValues["wght"] = 650;
    EXPECT_EQ(info.weightValue(), 650);
    EXPECT_EQ(info.widthValue(), 100);
}

TEST(FontInfoFromFont, FallsBackForMissingAndShortTables) {
    struct Case {
        const char* file;
        int64_t weight;
        std::string output;
    };
    // In the seven-byte OS/2 table the weight class at offset 4 fits, but the width class at
    // offset 6 has one byte left of the two it needs. Weight and width share one warning, and both
    // fall back, to 400 and medium.
    const Case cases[] = {
        {"kn-no-os2.ttf", 400, ""},
        {"kn-os2-7.ttf", 400,
         "\u26A0\uFE0F KernivaShort-OS2x7: failed to read weight/width from OS/2 table \u2014 "
         "insufficientData(requested: 2, remaining: 1)\n"},
        {"kn-bad-stat.ttf", 400, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testing::internal::CaptureStdout();
        FontInfo info = infoOf(test::fixturePath(c.file));
        std::string output = testing::internal::GetCapturedStdout();
        // The short table also makes the metrics readers report; the weight/width line is one line.
        EXPECT_NE(output.find(c.output), std::string::npos) << output;
        EXPECT_EQ(info.fontWeight, c.weight);
        EXPECT_EQ(info.fontWidth, FontWidthClass::medium);
        // A malformed STAT table costs the font its axis values but does not make construction
        // fail.
        EXPECT_TRUE(info.axisValues.empty());
    }
}

TEST(FontInfoFromFont, ReportsAMissingStyleNameWithTheFileUnderHome) {
    auto path = test::fixturePath("kn-no-style.ttf");
    std::string output;
    FontInfo info;
    {
        // Sets the home directory to the folder above the fixtures, so that the path in the
        // warning is shortened to ~/fixtures/. It must be in force while infoOf runs, because the
        // message is printed there; info and output are declared outside the block to outlive it.
        test::ScopedEnvironment home("HOME", path.parent_path().parent_path().string());
        testing::internal::CaptureStdout();
        info = infoOf(path);
        output = testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(info.styleName, "");
    EXPECT_EQ(output, "\u26A0\uFE0F Missing style name for Kerniva Styleless (~/fixtures/kn-no-style.ttf)\n");
}

TEST(FontInfoFromFont, DejaVuSans) {
    FontInfo info = infoOf(test::dejaVuPath("DejaVuSans.ttf"));
    EXPECT_EQ(info.familyName, "DejaVu Sans");
    EXPECT_EQ(info.styleName, "Book");
    EXPECT_EQ(info.upm, 2048);
    EXPECT_EQ(info.fontWeight, 400);
    EXPECT_EQ(info.fontWidth, FontWidthClass::medium);
    // A lower bound rather than an exact version, so the test holds for different releases of the
    // installed font.
    EXPECT_GT(info.version, (FontVersion{2, 0}));
    ASSERT_TRUE(info.verticalMetrics);
    EXPECT_EQ(info.verticalMetrics->ascender, 1556);
    EXPECT_EQ(info.verticalMetrics->descender, -492);
}

TEST(FontInfoStoredForm, ReadsWithFallbacksAndFailsOnlyForRequiredKeys) {
    auto read = [](const std::string& text) { return sharedJSONDecoder().decode<FontInfo>(text); };
    // These two keys are the required ones; everything else takes a default or stays empty.
    FontInfo minimal = read(R"({"upm": 1000, "fontSlant": 0})");
    EXPECT_EQ(minimal.familyName, "Untitled Font");
    EXPECT_EQ(minimal.styleName, "Untitled Style");
    EXPECT_EQ(minimal.version, FontVersion{});
    EXPECT_FALSE(minimal.internalName || minimal.designerName || minimal.verticalMetrics || minimal.fontWeight ||
                 minimal.fontWidth);
    EXPECT_TRUE(minimal.variableAxes.empty() && minimal.axisValues.empty());

    // Optional members of the wrong type or out of range are dropped one by one instead of failing
    // the whole read: a text as weight, 12 as width class, a number as family name, an incomplete
    // axis. The version is found inside a longer text.
    FontInfo lenient = read(R"({"upm": 1000.4, "fontSlant": -12, "fontWeight": "bold", "fontWidth": 12,
        "internalName": "", "familyName": 7, "variableAxes": [{"tag": "wght"}], "axisValues": {"wght": "x"},
        "version": "Version 1.5"})");
    EXPECT_EQ(lenient.upm, 1000);
    EXPECT_FALSE(lenient.fontWeight);
    EXPECT_FALSE(lenient.fontWidth);
    EXPECT_FALSE(lenient.internalName);
    EXPECT_EQ(lenient.familyName, "Untitled Font");
    EXPECT_TRUE(lenient.variableAxes.empty() && lenient.axisValues.empty());
    EXPECT_EQ(lenient.version, (FontVersion{1, 5}));

    // Whole numbers come from the stored number rounded, halves away from zero.
    FontInfo rounded = read(R"({"upm": 999.5, "fontSlant": 0, "fontWeight": 399.6})");
    EXPECT_EQ(rounded.upm, 1000);
    EXPECT_EQ(rounded.fontWeight, 400);

    // What a font editor leaves unset arrives as null: a new UFO without cap height or units per em.
    FontInfo unset = read(R"({"upm": null, "fontSlant": null, "fontWeight": null, "fontWidth": null,
        "designerName": null, "version": null, "axisValues": null,
        "verticalMetrics": {"ascender": 750, "capHeight": null, "xHeight": 500, "descender": -250}})");
    // A required key may be null, which reads as 0, but it may not be absent, as the bad inputs
    // below show.
    EXPECT_EQ(unset.upm, 0);
    EXPECT_EQ(unset.fontSlant, 0);
    // One null metric discards the whole set of vertical metrics, so no half-filled set is left.
    EXPECT_FALSE(unset.verticalMetrics || unset.fontWeight || unset.fontWidth || unset.designerName);
    EXPECT_FALSE(read(R"({"upm": 1000, "fontSlant": 0, "verticalMetrics": null})").verticalMetrics);

    // Marks where leniency ends: upm or fontSlant missing, upm as text, internalName as a number
    // although familyName tolerates one, metrics with keys missing rather than null, and a boolean
    // version.
    for (const char* bad : {R"({"fontSlant": 0})", R"({"upm": 1000})", R"({"upm": "1000", "fontSlant": 0})",
                            R"({"upm": 1000, "fontSlant": 0, "internalName": 3})",
                            R"({"upm": 1000, "fontSlant": 0, "verticalMetrics": {"ascender": 1}})",
                            R"({"upm": 1000, "fontSlant": 0, "version": true})"}) {
        EXPECT_THROW(read(bad), DecodingError) << bad;
    }
}

TEST(FontInfoStoredForm, WritesOptionalMembersOnlyWhenPresentAndReadsBack) {
    FontInfo info = infoOf(test::fixturePath("kn-cff.otf"));
    // Emptied so that the key list below can show that an empty map is not written.
    info.axisValues.clear();
    Json json = sharedJSONEncoder().encodeToJson(info);
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    // Compares the keys in order, so moving a member in the stored form fails here as well as
    // adding or dropping one.
    EXPECT_EQ(keys, (std::vector<std::string>{"familyName", "styleName", "version", "upm", "verticalMetrics",
                                              "fontSlant", "fontWeight", "fontWidth"}));
    // The minor version is padded to three digits: 2 and 5 are written as 2.005.
    EXPECT_EQ(json["version"], "2.005");
    EXPECT_EQ(sharedJSONDecoder().decodeJson<FontInfo>(json), info);

    FontInfo variable = infoOf(test::fixturePath("kn-variable.ttf"));
    // An empty name is written as it is but read back as none. That one difference has to be
    // undone before the two values can be compared for equality and hash.
    variable.designerName = "";
    Json written = sharedJSONEncoder().encodeToJson(variable);
    EXPECT_EQ(written["designerName"], "");
    FontInfo back = sharedJSONDecoder().decodeJson<FontInfo>(written);
    EXPECT_FALSE(back.designerName);
    back.designerName = "";
    EXPECT_EQ(back, variable);
    EXPECT_EQ(back.hash(), variable.hash());
}

TEST(FontInfoDescription, ListsFactsBlocksAndSlantMarks) {
    // Fixes the locale so that the expected text does not depend on the settings of the machine.
    ScopedLocaleOverride locale("en_US");
    FontInfo info = infoOf(test::fixturePath("kn-static.ttf"));
    EXPECT_EQ(info.description(),
              "Family Name:  Kerniva Static\n"
              "Style Name:  Bold Condensed\n"
              "Designer Name:  Ada Lovelace\n"
              "Version:  2.005\n"
              "\n"
              "Units per Em:  1000\n"
              "Slant Angle:  0\u00B0 \n"
              "Weight:  700\n"
              "Width:  75%\n"
              "\n"
              "Weight Class:  700\n"
              "Width Class:  3: Condensed (75%)\n"
              "\n"
              "Axis Values:  \n"
              "\tital:  0\n"
              "\twght:  700\n");
    // The mark after the angle follows its sign: a negative slant and a positive one get different
    // triangles, and 0 gets none.
    info.fontSlant = -12;
    EXPECT_NE(info.description().find("Slant Angle:  -12\u00B0 \u25FF\n"), std::string::npos);
    info.fontSlant = 12;
    EXPECT_NE(info.description().find("Slant Angle:  12\u00B0 \u25FA\n"), std::string::npos);

    FontInfo variable = infoOf(test::fixturePath("kn-variable.ttf"));
    variable.internalName = "Proof A";
    std::string text = variable.description();
    EXPECT_NE(text.find("Style Name:  Regular\n\tInternal Name:  Proof A\nDesigner Name:  "), std::string::npos);
    // An axis line shows minimum, maximum and then the default after the star: weight runs from
    // 100 to 900 with 400 as default.
    EXPECT_NE(text.find("Variable Axes:  \n\twght:  100 \u2194\uFE0E 900  (\u2B51\u2009400)\n"
                        "\twdth:  75 \u2194\uFE0E 100  (\u2B51\u2009100)\n"),
              std::string::npos)
        << text;
}

TEST(FontInfoSlant, OffsetsUseTheSlantValueAndMetrics) {
    FontInfo info = infoOf(test::fixturePath("kn-italic.ttf"));
    EXPECT_EQ(info.slantValue(), -12);
    auto offsets = info.slantOffsets();
    ASSERT_TRUE(offsets);
    // An x-height of 500 at -12 degrees gives 500 ÷ tan(78°), about 106.28; it is positive because
    // the font leans right.
    EXPECT_NEAR(offsets->xHeight, 106.28, 0.01);
    EXPECT_EQ(offsets->fontSize, 1000);
    // Without metrics there are no heights to shift, so the result is none rather than zero
    // offsets.
    info.verticalMetrics.reset();
    EXPECT_FALSE(info.slantOffsets());
}

}  // namespace
}  // namespace kn

namespace kn {
namespace {

// With 69 bytes, the ascender field at offset 68 has one byte left, and the descender at offset 70
// starts beyond the end, hence the different numbers in the two messages. The whole output is
// compared, so the order of the two reads matters. Since neither field can be read, the 900 and
// -300 expected below must come from a fallback.
TEST(FontInfoFromFont, ReportsAShortOS2TableAscenderFirst) {
    testing::internal::CaptureStdout();
    FontInfo info = infoOf(test::fixturePath("kn-os2-69.ttf"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\u26A0\uFE0F KernivaShort-OS2x69: failed to read sTypoAscender from OS/2 table \u2014 "
              "insufficientData(requested: 2, remaining: 1)\n"
              "\u26A0\uFE0F KernivaShort-OS2x69: failed to read sTypoDescender from OS/2 table \u2014 "
              "insufficientData(requested: 70, remaining: 69)\n");
    EXPECT_EQ(info.fontWeight, 400);  // weight and width lie inside the short table
    EXPECT_EQ(info.verticalMetrics, VerticalMetrics(900, 700, 500, -300));
}

}  // namespace
}  // namespace kn
