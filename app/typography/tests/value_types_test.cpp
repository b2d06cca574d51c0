/*
 * Checks the small value types of typography: slant offsets, side bearings, glyph and vertical
 * metrics, font axes, tags, versions and width classes. Besides arithmetic and lookup, many tests
 * send a value through the shared JSON encoder or decoder, since the stored form must stay
 * readable and bad input must end in a DecodingError. Constructors, text parsers and decoders can
 * treat the same numbers differently, and several tests fix exactly that difference. Tests of
 * displayed numbers override the locale so that the result does not depend on the machine.
 */
#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/typography/axis_tag.hpp"
#include "app/typography/font_table_tag.hpp"
#include "app/typography/font_version.hpp"
#include "app/typography/font_width_class.hpp"
#include "app/typography/glyph_metrics.hpp"
#include "app/typography/slant_offsets.hpp"
#include "app/typography/slanted_side_bearing_origin.hpp"
#include "app/typography/variable_font_axis.hpp"
#include "app/typography/vertical_metrics.hpp"
#include "platform/native/core/locale.hpp"

namespace kn {
namespace {

TEST(SlantOffsets, ComputesOffsetsAndReportsInconsistentOnes) {
    // Consistent offsets must print nothing, so standard output is caught while all three are
    // built.
    testing::internal::CaptureStdout();
    SlantOffsets upright(12, 0, 750, 700, 500, 250);
    SlantOffsets right(12, -12, 750, 700, 500, 250);
    SlantOffsets left(12, 12, 750, 700, 500, 250);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(upright.isZero());
    // Each offset is the height times the tangent of the angle: 750 * tan(12°) = 159.42. A
    // negative angle leans right, which moves the ascender right and the descender left.
    EXPECT_NEAR(right.ascender, 159.42, 0.01);
    EXPECT_NEAR(right.capHeight, 148.79, 0.01);
    EXPECT_NEAR(right.xHeight, 106.28, 0.01);
    EXPECT_NEAR(right.descender, -53.14, 0.01);
    EXPECT_TRUE(right.leansRight());
    // The extents are distances: the left one comes from the descender's -53.14, the right one
    // from the ascender's 159.42.
    EXPECT_NEAR(right.leftExtent(), 53.14, 0.01);
    EXPECT_NEAR(right.rightExtent(), 159.42, 0.01);
    EXPECT_NEAR(left.xHeight, -106.28, 0.01);
    EXPECT_NEAR(left.descender, 53.14, 0.01);

    testing::internal::CaptureStdout();
    // An x-height of 0 gives an offset of 0 while the other offsets lean, which counts as
    // inconsistent. The object is still built, and only a message is printed.
    SlantOffsets noXHeight(12, -12, 750, 700, 0, 250);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(noXHeight.xHeight, 0);
    // The message is one line, then a tab and the description; the text before the first tab is
    // compared whole.
    EXPECT_EQ(output.substr(0, output.find('\t')), "Slant insets are invalid. false false false\n");
    EXPECT_NE(output.find("\tSlantOffsets(fontSize: 12.0, angle: -12.0, ascender: 159.4"), std::string::npos);
    EXPECT_EQ(output.back(), '\n');
    EXPECT_EQ(SlantOffsets::zero().description(),
              "SlantOffsets(fontSize: 0.0, angle: 0.0, ascender: 0.0, capHeight: 0.0, xHeight: 0.0, descender: 0.0)");
    // Numbers from 2^53 up, and below 1e-4, are written with an exponent.
    testing::internal::CaptureStdout();
    // 2^53 is 9007199254740992, so the font size gets an exponent while 1e15, still below it, is
    // written out in full. Anything printed here is caught and dropped.
    SlantOffsets large = SlantOffsets::withOffsets(9007199254740992.0, 0.00005, 1e15, 1, 1, -1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(large.description(), "SlantOffsets(fontSize: 9.007199254740992e+15, angle: 5e-05, "
                                   "ascender: 1000000000000000.0, capHeight: 1.0, xHeight: 1.0, descender: -1.0)");
}

TEST(SlantedSideBearingOrigin, OffsetsNamesAndStoredForm) {
    VerticalMetrics metrics(750, 700, 500, -250);
    using slanted_side_bearing_origin::offset;
    // The offset is zero at height 0 whatever the angle, and at angle 0 whatever the height.
    EXPECT_EQ(offset(SlantedSideBearingOrigin::baseline, -12, metrics), 0);
    EXPECT_EQ(offset(SlantedSideBearingOrigin::xHeight, 0, metrics), 0);
    // Halfway between the ascender 750 and the descender -250.
    EXPECT_DOUBLE_EQ(slanted_side_bearing_origin::height(SlantedSideBearingOrigin::halfEmBoxHeight, metrics), 250);
    EXPECT_NEAR(offset(SlantedSideBearingOrigin::xHeight, -12, metrics), 106.28, 0.01);
    EXPECT_EQ(slanted_side_bearing_origin::displayName(SlantedSideBearingOrigin::halfXHeight), "\u00BD x-Height");
    EXPECT_EQ(slanted_side_bearing_origin::presetNote(SlantedSideBearingOrigin::baseline), "Default for RoboFont");
    EXPECT_FALSE(slanted_side_bearing_origin::presetNote(SlantedSideBearingOrigin::capHeight));
    EXPECT_EQ(slanted_side_bearing_origin::allCases().size(), 8u);
    EXPECT_EQ(sharedJSONDecoder().decode<SlantedSideBearingOrigin>("\"halfXHeight\""),
              SlantedSideBearingOrigin::halfXHeight);
    // Stored names are case-sensitive.
    EXPECT_THROW(sharedJSONDecoder().decode<SlantedSideBearingOrigin>("\"HalfXHeight\""), DecodingError);
}

TEST(SideBearings, ArithmeticAndDisplayText) {
    SideBearings sb(50, 60, 0, 0);
    // A shift to the right adds to the left bearing and takes the same from the right one, so
    // their sum stays 110.
    EXPECT_EQ(sb.offsetBy(10, 0), SideBearings(60, 50, 0, 0));
    // The arguments are the old and new size: 20 / 10 doubles each side.
    EXPECT_EQ(sb.scaled(10, 20), SideBearings(100, 120, 0, 0));
    EXPECT_EQ(sb.adding(SideBearings::all(1)).subtracting(SideBearings::all(1)), sb);
    EXPECT_TRUE(SideBearings(-1, 0, 0, 0).hasNegativeHorizontalSideBearing());
    // Negative top and bottom bearings do not count as horizontal.
    EXPECT_FALSE(SideBearings(0, 0, -1, -1).hasNegativeHorizontalSideBearing());
    ScopedLocaleOverride locale("en_US");
    EXPECT_EQ(SideBearings(12.345, -3, 0, 1000.5).displayText(), "left: 12.35\nright: -3\ntop: 0\nbottom: 1,000.5");
    // All four sides are required; a missing bottom is an error, not 0.
    EXPECT_THROW(sharedJSONDecoder().decode<SideBearings>(R"({"left": 1, "right": 2, "top": 3})"), DecodingError);
}

TEST(GlyphMetrics, ScalesCarriedSideBearings) {
    GlyphMetrics metrics(10, PossibleSideBearings::withSideBearings({2, 3, 0, 0}));
    // Width and bearings share the factor 15 / 10, so 10 becomes 15 and 3 becomes 4.5.
    EXPECT_EQ(metrics.scaled(10, 15), GlyphMetrics(15, PossibleSideBearings::withSideBearings({3, 4.5, 0, 0})));
    GlyphMetrics empty(10, PossibleSideBearings::emptyGlyph());
    EXPECT_EQ(empty.scaled(10, 15), GlyphMetrics(15, PossibleSideBearings::emptyGlyph()));
    // A glyph known to be empty differs from one whose side bearings are not given.
    EXPECT_NE(empty, GlyphMetrics(10, std::nullopt));
    // 0.0 and -0.0 compare equal, so their hashes must agree or a hashed lookup could miss.
    EXPECT_EQ(GlyphMetrics(0.0, std::nullopt).hash(), GlyphMetrics(-0.0, std::nullopt).hash());
    PossibleSideBearings value = PossibleSideBearings::emptyGlyph();
    value.setSideBearings(SideBearings::zero);
    EXPECT_TRUE(value.hasSideBearings());
    // Setting no side bearings turns the value into an empty glyph.
    value.setSideBearings(std::nullopt);
    EXPECT_TRUE(value.isEmptyGlyph());
    // 500 units of 1000 per em at 12 points: 500 * 12 / 1000 = 6.
    EXPECT_DOUBLE_EQ(fontUnitsToPoints(500, 12, 1000), 6);
}

TEST(GlyphMetricsTable, KeepsTheLastMetricsOfAGlyphInGlyphOrder) {
    const auto m = [](double width) { return GlyphMetrics(width, std::nullopt); };
    // Unordered, with repeats: sorted by glyph, the last metrics of a glyph kept.
    GlyphMetricsTable table{{9, m(1)}, {2, m(2)}, {9, m(3)}, {5, m(4)}, {2, m(5)}};
    std::vector<std::pair<GlyphID, double>> seen;
    for (const auto& [glyph, metrics] : table) seen.emplace_back(glyph, metrics.width);
    EXPECT_EQ(seen, (std::vector<std::pair<GlyphID, double>>{{2, 5}, {5, 4}, {9, 3}}));
    // Glyph 3 falls in a gap between 2 and 5, and 10 lies past the last entry; both must give
    // end().
    EXPECT_EQ(table.find(3), table.end());
    EXPECT_EQ(table.find(10), table.end());
    EXPECT_THROW(table.at(0), std::out_of_range);

    // Inserted between, replaced and removed: lookups still find every glyph, also where a glyph
    // sits at the position of its own ID.
    table.insert_or_assign(1, m(6));
    table.insert_or_assign(5, m(7));
    EXPECT_EQ(table.at(1).width, 6);
    EXPECT_EQ(table.at(5).width, 7);
    EXPECT_EQ(table.erase(2), 1u);
    // The second removal finds nothing and reports 0.
    EXPECT_EQ(table.erase(2), 0u);
    EXPECT_EQ(table, (GlyphMetricsTable{{1, m(6)}, {5, m(7)}, {9, m(3)}}));
    EXPECT_EQ(table.count(1), 1u);

    // Every glyph sits at the index equal to its ID here, so looking up 3 points one past the last
    // entry and must give end().
    const GlyphMetricsTable dense{{0, m(0)}, {1, m(1)}, {2, m(2)}};
    EXPECT_EQ(dense.at(2).width, 2);
    EXPECT_EQ(dense.find(3), dense.end());
}

TEST(VerticalMetrics, NormalisesSignsButNotStoredValues) {
    VerticalMetrics metrics(-700, -500, 400, 200);
    // The constructor makes the first three heights positive and the descender negative, whatever
    // signs come in; the total is then 700 + 200 = 900.
    EXPECT_EQ(metrics, VerticalMetrics(700, 500, 400, -200));
    EXPECT_EQ(metrics.totalHeight(), 900);
    auto read = sharedJSONDecoder().decode<VerticalMetrics>(R"({"ascender": 10, "capHeight": 7, "xHeight": 5, "descender": 3})");
    // Decoding bypasses that rule: a stored descender of 3 stays positive.
    EXPECT_EQ(read.descender, 3);
    EXPECT_THROW(sharedJSONDecoder().decode<VerticalMetrics>(R"({"ascender": 10, "capHeight": 7, "descender": 3})"),
                 DecodingError);
}

TEST(VariableFontAxis, LooksUpByTagAndCodesAllFields) {
    std::vector<VariableFontAxis> axes{{"wght", "Weight", 400, 100, 900, false}, {"wght", "Second", 1, 1, 1, false}};
    // With a repeated tag the first axis wins.
    EXPECT_EQ(variable_font_axes::axis(axes, AxisTag::wght())->name, "Weight");
    EXPECT_FALSE(variable_font_axes::axis(axes, AxisTag::opsz()));
    VariableFontAxis hidden = axes[0];
    hidden.hidden = true;
    // The hidden flag takes part in equality.
    EXPECT_NE(hidden, axes[0]);
    auto text = sharedJSONEncoder().encode(hidden);
    // Compared as text, so the order of the fields and whole numbers without a decimal point are
    // part of the stored form.
    EXPECT_EQ(text, R"({"tag":"wght","name":"Weight","defaultValue":400,"minimumValue":100,"maximumValue":900,"hidden":true})");
    EXPECT_EQ(sharedJSONDecoder().decode<VariableFontAxis>(text), hidden);
    // The hidden flag is required when reading; it does not default to false.
    EXPECT_THROW(sharedJSONDecoder().decode<VariableFontAxis>(R"({"tag":"wght","name":"W","defaultValue":1,"minimumValue":1,"maximumValue":1})"),
                 DecodingError);
}

TEST(Tags, TableTagsAndValidatedAxisTags) {
    // The raw value has no slash, but the four-byte code does: its third byte, 0x2F, is the slash
    // of the table's real name.
    EXPECT_EQ(font_table_tag::fromRawValue("OS2"), FontTableTag::OS2);
    EXPECT_EQ(font_table_tag::code(FontTableTag::OS2), 0x4F532F32u);
    EXPECT_FALSE(font_table_tag::fromRawValue("OS/2"));
    EXPECT_FALSE(font_table_tag::fromRawValue("os2"));
    EXPECT_EQ(font_table_tag::code(FontTableTag::zapf), 0x5A617066u);
    EXPECT_EQ(font_table_tag::code(FontTableTag::head), 0x68656164u);
    // A three-letter tag is filled up with a space, the final 0x20.
    EXPECT_EQ(font_table_tag::integerCode(FontTableTag::cvt), 0x63767420);
    EXPECT_EQ(font_table_tag::allCases().size(), 74u);

    EXPECT_EQ(validatedTag("opsz"), "opsz");
    // Spaces and punctuation are removed first, also inside the text, and exactly four characters
    // must be left; five are refused rather than cut.
    EXPECT_EQ(validatedTag(" wg-ht "), "wght");
    EXPECT_EQ(validatedTag("op sz"), "opsz");
    EXPECT_FALSE(validatedTag("opszx"));
    EXPECT_FALSE(validatedTag(""));
    EXPECT_EQ(validatedTag("w\u00E9ght"), "wght");  // the accented letter is dropped
    // Digits of other scripts are kept, and the length counts characters: these four take eight
    // bytes in UTF-8.
    EXPECT_EQ(validatedTag("\u0661\u0662\u0663\u0664"), "\u0661\u0662\u0663\u0664");
    EXPECT_TRUE(isValidTag("wght"));
    // This check does not clean its input, so a leading space fails.
    EXPECT_FALSE(isValidTag(" wght"));
    EXPECT_EQ(AxisTag::customAxis("GRAD").rawValue(), "GRAD");
}

TEST(FontVersion, ParsesVersionNames) {
    struct Case {
        const char* text;
        std::optional<FontVersion> version;
    };
    // Each part is read as a whole number, so "005" and "5" both give minor 5. A missing minor is
    // 0, a third part is ignored, and the empty part in "1..7" is skipped. Non-ASCII digits and a
    // number too large to hold give no version.
    const Case cases[] = {
        {"Version 2.005", FontVersion{2, 5}},     {"Version 1.5", FontVersion{1, 5}},
        {"Version 3", FontVersion{3, 0}},         {"Version 1.2.3", FontVersion{1, 2}},
        {"v.1.000;PS 001.000;hotconv 1.0.88", FontVersion{1, 0}},
        {"Version .", std::nullopt},              {"", std::nullopt},
        {"Version 1..7", FontVersion{1, 7}},      {"Version \u0661.\u0662", std::nullopt},
        {"Version 99999999999999999999.1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(FontVersion::fromVersionString(c.text), c.version) << c.text;
    // The minor is padded to three digits but never cut.
    EXPECT_EQ((FontVersion{1, 5}).description(), "1.005");
    EXPECT_EQ((FontVersion{1, 1234}).description(), "1.1234");
    // Minors compare as numbers, so 5 comes before 10, although "1.5" would sort after "1.10" as
    // text.
    EXPECT_LT((FontVersion{1, 5}), (FontVersion{1, 10}));
    EXPECT_GT((FontVersion{1, 5}), (FontVersion{1, 4}));
    EXPECT_LT((FontVersion{1, 999}), (FontVersion{2, 0}));
}

TEST(FontVersion, ReadsEveryStoredForm) {
    auto read = [](const char* text) { return sharedJSONDecoder().decode<FontVersion>(text); };
    // A JSON number is read as a decimal, its fraction counted in thousandths: 1.5 gives minor
    // 500, whereas the text "Version 1.5" gives 5.
    EXPECT_EQ(read("1.5"), (FontVersion{1, 500}));
    EXPECT_EQ(read("2"), (FontVersion{2, 0}));
    EXPECT_EQ(read("3.14159"), (FontVersion{3, 142}));
    // 999.5 thousandths round to 1000 and are not carried into the major.
    EXPECT_EQ(read("1.9995"), (FontVersion{1, 1000}));
    // Both parts take the sign of a negative number.
    EXPECT_EQ(read("-1.5"), (FontVersion{-1, -500}));
    EXPECT_EQ(read("\"Version 2.005\""), (FontVersion{2, 5}));
    // Text that holds no version decodes to the default value instead of failing.
    EXPECT_EQ(read("\"none\""), FontVersion{});
    EXPECT_EQ(read(R"({"major": 4})"), (FontVersion{4, 0}));
    // Inside an object the major must be a number; digits in quotes are refused.
    EXPECT_THROW(read(R"({"major": "4"})"), DecodingError);
    EXPECT_THROW(read("true"), DecodingError);
    EXPECT_EQ(sharedJSONEncoder().encode(FontVersion{2, 5}), R"({"major":2,"minor":5})");
}

TEST(FontWidthClass, NumbersPercentagesAndTexts) {
    // Valid classes run from 1 to 9, so 0 and 10 lie just outside.
    EXPECT_FALSE(font_width_class::fromRawValue(0));
    EXPECT_FALSE(font_width_class::fromRawValue(10));
    EXPECT_EQ(font_width_class::fromRawValue(5), FontWidthClass::medium);
    EXPECT_EQ(font_width_class::percent(FontWidthClass::medium), 100);
    {
        // The block ends this override before the German one begins.
        ScopedLocaleOverride locale("en_US");
        EXPECT_EQ(font_width_class::description(FontWidthClass::condensed), "3: Condensed (75%)");
        EXPECT_EQ(font_width_class::percentText(FontWidthClass::extraCondensed), "62.5%");
    }
    {
        ScopedLocaleOverride locale("de_DE");
        // Only the digits and the decimal comma are looked for, since German text also puts a
        // space before the percent sign.
        EXPECT_NE(font_width_class::percentText(FontWidthClass::extraCondensed).find("62,5"), std::string::npos);
    }
    // Stored as the bare class number, not as a name or percentage.
    EXPECT_EQ(sharedJSONEncoder().encode(FontWidthClass::condensed), "3");
    EXPECT_EQ(sharedJSONDecoder().decode<FontWidthClass>("9"), FontWidthClass::ultraExpanded);
    EXPECT_THROW(sharedJSONDecoder().decode<FontWidthClass>("10"), DecodingError);
}

}  // namespace
}  // namespace kn
