/*
 * Reads metrics, axes, tables and descriptors from fixture fonts and compares them with values
 * known from the files. A helper opens each font by name, and sizes are chosen so that the scaling
 * from font units can be followed by hand. Where a reader reports a problem on the console and
 * carries on, the test captures stdout and compares the exact text along with the value that was
 * returned.
 */
#include <gtest/gtest.h>

#include "app/typography/font_readers.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

// Size comes before index here but after it in the reader, so take care when adding arguments. A
// size of 0 gives the default of 12 points.
Font fixtureFont(const std::string& name, double size = 0, long index = 0) {
    return font::fromFile(test::fixturePath(name), index, size);
}

TEST(TypographicMetrics, ScaleTheOS2ValuesToTheFontSize) {
    // sTypoAscender 750, sTypoDescender -250, hhea ascent 900, units per em 1000.
    Font font = fixtureFont("kn-static.ttf", 12);
    // 750 / 1000 * 12 = 9, and -250 / 1000 * 12 = -3.
    EXPECT_DOUBLE_EQ(font::typographicAscender(font), 9.0);
    EXPECT_DOUBLE_EQ(font::typographicDescender(font), -3.0);
    // With the size equal to units per em, one point is one font unit, so the stored values come
    // back unscaled.
    Font units = font::atUnitsPerEmSize(font);
    EXPECT_DOUBLE_EQ(font::typographicAscender(units), 750);
    EXPECT_DOUBLE_EQ(font::typographicDescender(units), -250);
    EXPECT_EQ(font::verticalMetrics(units), VerticalMetrics(750, 700, 500, -250));
}

TEST(TypographicMetrics, StayDefinedForAFontWhoseAscentIsZero) {
    // hhea ascent and descent 0; sTypoAscender 800, sTypoDescender stored positive as +200.
    Font font = fixtureFont("kn-zero-ascent.ttf", 10);
    // Any scale worked out by dividing by this ascent would be a division by zero.
    EXPECT_DOUBLE_EQ(font.ascent(), 0);
    EXPECT_DOUBLE_EQ(font::typographicAscender(font), 8.0);
    // The stored +200 comes back below the baseline: 200 / 1000 * 10 = 2, with the sign turned to
    // negative.
    EXPECT_DOUBLE_EQ(font::typographicDescender(font), -2.0);
}

TEST(TypographicMetrics, FallBackToAscentAndDescent) {
    struct Case {
        const char* file;
        std::string output;
        bool ascenderFromTable;
    };
    // sTypoAscender takes bytes 68 and 69 of the OS/2 table, sTypoDescender bytes 70 and 71. A
    // table of 69 bytes therefore holds neither, one of 71 bytes holds the ascender but half of
    // the descender. A font with no such table falls back without printing anything.
    const Case cases[] = {
        {"kn-no-os2.ttf", "", false},
        {"kn-os2-69.ttf",
         "\u26A0\uFE0F KernivaShort-OS2x69: failed to read sTypoAscender from OS/2 table \u2014 "
         "insufficientData(requested: 2, remaining: 1)\n"
         "\u26A0\uFE0F KernivaShort-OS2x69: failed to read sTypoDescender from OS/2 table \u2014 "
         "insufficientData(requested: 70, remaining: 69)\n",
         false},
        {"kn-os2-71.ttf",
         "\u26A0\uFE0F KernivaShort-OS2x71: failed to read sTypoDescender from OS/2 table \u2014 "
         "insufficientData(requested: 2, remaining: 1)\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Size 1000 makes points equal to font units, so 750 shows the table's value and 900 the
        // fallback.
        Font font = fixtureFont(c.file, 1000);
        testing::internal::CaptureStdout();
        // The ascender is read first because the expected output lists its line first.
        double ascender = font::typographicAscender(font);
        double descender = font::typographicDescender(font);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
        EXPECT_DOUBLE_EQ(ascender, c.ascenderFromTable ? 750 : 900);
        EXPECT_DOUBLE_EQ(descender, 300);  // the font's descent, a positive distance
    }
}

TEST(FontFiles, SelectAnEntryOfTheFileAndFailWithTheirErrors) {
    auto collection = test::fixturePath("kn-collection.ttc");
    // An index outside the collection does not throw: 7 still gives the italic face and -3 the
    // regular one.
    EXPECT_EQ(font::fromFile(collection, 1, 0).postScriptName(), "KernivaTrio-Bold");
    EXPECT_EQ(font::fromFile(collection, 7, 0).postScriptName(), "KernivaTrio-Italic");
    EXPECT_EQ(font::fromFile(collection, -3, 0).postScriptName(), "KernivaTrio-Regular");
    EXPECT_EQ(font::fromFile(collection, 0, 0).size(), 12);
    EXPECT_EQ(font::fromFile(collection, 0, 30).size(), 30);
    // For a variable font file the index selects a named instance.
    EXPECT_EQ(font_descriptor::fromFile(test::fixturePath("kn-variable.ttf"), 1).namedInstance, 1u);

    // Turns the exception into a value that can be checked. The result is empty when nothing was
    // thrown, which the assertions on it report.
    auto code = [](const std::filesystem::path& path) {
        try {
            font_descriptor::fromFile(path, 0);
        } catch (const CustomCTFontError& error) {
            return std::optional(error);
        }
        return std::optional<CustomCTFontError>();
    };
    auto missing = code(test::fixturePath("no-such-font.ttf"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->errorCode(), CustomCTFontError::Code::fileDoesNotExist);
    EXPECT_EQ(missing->description(), "fileDoesNotExist");
    // A file that exists but holds no font gets another code than a missing one; an empty file
    // counts as the former.
    auto notAFont = code(test::fixturePath("kn-not-a-font.ttf"));
    ASSERT_TRUE(notAFont);
    EXPECT_EQ(notAFont->errorCode(), CustomCTFontError::Code::noFontDescriptors);
    EXPECT_EQ(notAFont->domain(), "CustomCTFontError");
    test::TemporaryFolder folder;
    test::writeFile(folder / "empty.otf", "");
    EXPECT_EQ(code(folder / "empty.otf")->errorCode(), CustomCTFontError::Code::noFontDescriptors);
}

TEST(VariationAxes, ReadNamesDefaultsAndHiddenFlags) {
    EXPECT_TRUE(font::variableFontAxes(fixtureFont("kn-static.ttf")).empty());
    auto axes = font::variableFontAxes(fixtureFont("kn-variable.ttf"));
    ASSERT_EQ(axes.size(), 2u);
    // After tag and name come default, minimum, maximum and the hidden flag. The width axis has
    // its default at its maximum.
    EXPECT_EQ(axes[0], (VariableFontAxis{"wght", "Weight", 400, 100, 900, false}));
    EXPECT_EQ(axes[1], (VariableFontAxis{"wdth", "Width", 100, 75, 100, false}));

    testing::internal::CaptureStdout();
    // The axis without a name is left out with one printed line, and the other axis is still
    // returned.
    auto unnamed = font::variableFontAxes(fixtureFont("kn-variable-unnamed-axis.ttf"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not get some essential info about this VF axis\n");
    ASSERT_EQ(unnamed.size(), 1u);
    EXPECT_EQ(unnamed[0], (VariableFontAxis{"wdth", "Width", 100, 75, 100, true}));
}

TEST(FontReaders, ReadFactsAndTables) {
    Font font = fixtureFont("kn-italic.ttf", 20);
    EXPECT_EQ(font::unitsPerEm(font), 1000);
    EXPECT_EQ(font::glyphCount(font), 11);
    // The angle stays the same at every size, while cap height scales: 700 units * 20 / 1000 = 14.
    EXPECT_DOUBLE_EQ(font::slantAngle(font), -12);
    EXPECT_DOUBLE_EQ(font::capHeight(font), 14);
    EXPECT_DOUBLE_EQ(font::xHeight(font), 10);
    // 20 / 1000 = 0.02 points per unit; the matrix doubles the horizontal scale and with it the
    // result.
    EXPECT_DOUBLE_EQ(font::unitScale(font), 0.02);
    EXPECT_DOUBLE_EQ(font::unitScale(font.withMatrix(AffineTransform::scaling(2, 1))), 0.04);
    auto os2 = font::table(font, FontTableTag::OS2);
    ASSERT_TRUE(os2);
    EXPECT_EQ(os2->size(), 96u);  // OS/2 version 4
    // A table the font does not have gives an empty result, not an error.
    EXPECT_FALSE(font::table(font, FontTableTag::CFF));
    EXPECT_TRUE(font::table(fixtureFont("kn-cff.otf"), FontTableTag::CFF));
}

TEST(FixedPoint, Converts16Dot16Values) {
    // The value is the signed 32-bit integer divided by 65536: 0x00018000 is 98304, which gives
    // 1.5, and 0xFFF60000 is -655360, which gives -10.
    EXPECT_EQ(doubleFromFixed(0x00018000), 1.5);
    EXPECT_EQ(doubleFromFixed(static_cast<int32_t>(0xFFFF0000)), -1);
    EXPECT_EQ(doubleFromFixed(static_cast<int32_t>(0xFFF60000)), -10);
}

}  // namespace
}  // namespace kn
