/*
 * Checks the sort settings and the font sorting built on them. An attribute parsed from text is
 * joined with an order and a rule for missing values into a criterion. compareSortValues decides
 * one pair of values or reports a tie, and sortFonts and sortsBefore go through the criteria in
 * turn until one decides. The fonts are made in memory with stored info, so their paths mostly
 * serve as labels and need not exist. The last test covers format matching, the readiness check
 * and the summary of family and style names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/coding/coding.hpp"
#include "app/fonts/font_data_cache.hpp"
#include "app/fonts/proof_font_sorting.hpp"
#include "app/fonts/sort_attribute.hpp"

namespace kn {
namespace {

using Kind = SortAttribute::Kind;
using Code = SortAttributeError::Code;

TEST(SortAttribute, ParsesStringForms) {
    // An empty attribute means that parsing must throw, and just then does the error code count.
    struct Case {
        const char* text;
        std::optional<SortAttribute> attribute;
        Code error = Code::unrecognizedAttribute;
    };
    // For a custom axis, "_" and "-" are dropped and a second word is ignored before the length is
    // checked, so "XO-PQ" gives XOPQ while "abcde" and "XO" fail. A prefix counts with its space:
    // "format " is a known attribute with a bad format, "format" is not an attribute at all.
    // Letter case matters in both parts.
    const Case cases[] = {
        {"wghtAxis", SortAttribute(Kind::wghtAxis)},
        {"customAxis wght", SortAttribute::customAxis("wght")},
        {"customAxis  abcd efgh", SortAttribute::customAxis("abcd")},
        {"customAxis ab_cd", SortAttribute::customAxis("abcd")},
        {"customAxis XO-PQ", SortAttribute::customAxis("XOPQ")},
        {"customAxis abcde", std::nullopt, Code::invalidCustomAxis},
        {"customAxis XO", std::nullopt, Code::invalidCustomAxis},
        {"customAxis ", std::nullopt, Code::invalidCustomAxis},
        {"format otf", SortAttribute::format(FontStyleSortFormat::otf)},
        {"format OTF", std::nullopt, Code::invalidFormat},
        {"format ", std::nullopt, Code::invalidFormat},
        {"format", std::nullopt, Code::unrecognizedAttribute},
        {"Format otf", std::nullopt, Code::unrecognizedAttribute},
        {"customAxis", std::nullopt, Code::unrecognizedAttribute},
        {"", std::nullopt, Code::unrecognizedAttribute},
    };
    for (const auto& c : cases) {
        if (c.attribute) {
            EXPECT_EQ(SortAttribute::fromStringValue(c.text), *c.attribute) << c.text;
        } else {
            try {
                SortAttribute::fromStringValue(c.text);
                // Reached when nothing was thrown; without it a bad text that parses would pass
                // unnoticed.
                ADD_FAILURE() << c.text;
            } catch (const SortAttributeError& error) {
                EXPECT_EQ(error.errorCode(), c.error) << c.text;
            }
        }
    }
    // The kind is part of equality, so a custom axis with the tag wdth stays distinct from the
    // built-in width axis.
    EXPECT_FALSE(SortAttribute::customAxis("wdth") == SortAttribute(Kind::wdthAxis));
    // Each menu attribute must survive being written and parsed again. Custom axes are left out,
    // because their text parses just with a four-character tag.
    for (const auto& group : SortAttribute::menuGroups()) {
        for (const auto& attribute : group) {
            if (attribute.kind() != Kind::customAxis) {
                EXPECT_EQ(SortAttribute::fromStringValue(attribute.stringValue()), attribute);
            }
        }
    }
}

TEST(SortAttribute, Texts) {
    // The display name joins tag and word with a no-break space, while the phrase has a plain one.
    // The menu label leaves the tag out.
    const auto xopq = SortAttribute::customAxis("XOPQ");
    EXPECT_EQ(xopq.displayName(), "XOPQ\u00A0Axis");
    EXPECT_EQ(xopq.valuePhrase(), "a XOPQ Axis value");
    EXPECT_EQ(plainText(xopq.menuLabel()), "Custom Axis");
    const auto instance = SortAttribute::format(FontStyleSortFormat::instance);
    EXPECT_EQ(instance.displayName(), "Format: Instance/Export");
    // The identifier covers the kind alone, so two different formats share it.
    EXPECT_EQ(instance.kindIdentifier(), SortAttribute::format(FontStyleSortFormat::ttf).kindIdentifier());
    EXPECT_EQ(SortAttribute(Kind::opszAxis).valuePhrase(), "an Optical Size Axis value");
    EXPECT_EQ(SortAttribute(Kind::upm).valuePhrase(), "a Units per Em value");
    // A name reads without the closing word "value" that the axis and number phrases have.
    EXPECT_EQ(SortAttribute(Kind::familyName).valuePhrase(), "a Family Name");
    const auto weightAxis = SortAttribute(Kind::wghtAxis).menuLabel();
    // Stops the test here on a wrong count, since the next lines index both runs.
    ASSERT_EQ(weightAxis.size(), 2u);
    EXPECT_EQ(weightAxis[0].text, "wght");
    EXPECT_EQ(weightAxis[0].style, StyledTextRun::Style::monospacedDimmed);
    EXPECT_EQ(weightAxis[1].text, "\u2002Weight Axis");
    // plainText joins the runs and loses their styles, so the style of the last run is checked
    // separately.
    const auto binary = font_style_sort_format::descriptionText(FontStyleSortFormat::fontBinary);
    EXPECT_EQ(plainText(binary), "is an Exported Font Binary \u2002(OTF, TTF, TTC)");
    EXPECT_EQ(binary.back().style, StyledTextRun::Style::secondary);
}

TEST(SortCriterion, FileForm) {
    // The missing-values order is absent here and read as "before", yet it is written out
    // explicitly below. "descending" in the file stands for SortOrder::reverse.
    const auto criterion = sharedJSONDecoder().decode<SortCriterion>(R"({"attribute": "weight", "order": "descending"})");
    EXPECT_EQ(criterion.missingValuesOrder, SortMissingValuesOrder::before);
    EXPECT_EQ(criterion.order, SortOrder::reverse);
    EXPECT_EQ(sharedJSONEncoder().encode(criterion), R"({"attribute":"weight","order":"descending","missingValuesOrder":"before"})");
    // Two reads of the same text are not equal, so equality covers more than the three written
    // fields. Compare the fields themselves to find out whether two criteria sort alike.
    EXPECT_FALSE(criterion == sharedJSONDecoder().decode<SortCriterion>(R"({"attribute": "weight", "order": "descending"})"));
    // Each field fails in its own way: an unknown order, an unknown attribute and an unknown
    // missing-values order throw three different error types.
    EXPECT_THROW(sharedJSONDecoder().decode<SortCriterion>(R"({"attribute": "weight", "order": "up"})"), SortOrderDecodeError);
    EXPECT_THROW(sharedJSONDecoder().decode<SortCriterion>(R"({"attribute": "heft", "order": "ascending"})"), SortAttributeError);
    EXPECT_THROW(sharedJSONDecoder().decode<SortCriterion>(
                     R"({"attribute": "weight", "order": "ascending", "missingValuesOrder": "last"})"),
                 DecodingError);
}

// The result is an optional: true puts the first value before the second, false after it, and
// empty means a tie. EXPECT_FALSE therefore checks for a tie here, and a definite "after" is
// written as EXPECT_EQ with false.
TEST(CompareSortValues, TheTableInBothDirections) {
    using M = SortMissingValuesOrder;
    using O = SortOrder;
    const std::optional<std::string> none, a("a"), b("b");
    // The place of missing values does not depend on the direction: the same answers hold for
    // forward and reverse, and just the missing-values order flips them.
    for (auto order : {O::forward, O::reverse}) {
        EXPECT_FALSE(compareSortValues(none, none, order, M::before));
        EXPECT_EQ(compareSortValues(none, a, order, M::before), true);
        EXPECT_EQ(compareSortValues(a, none, order, M::before), false);
        EXPECT_EQ(compareSortValues(none, a, order, M::after), false);
        EXPECT_EQ(compareSortValues(a, none, order, M::after), true);
        EXPECT_FALSE(compareSortValues(a, a, order, M::before));
    }
    EXPECT_EQ(compareSortValues(a, b, O::forward, M::before), true);
    EXPECT_EQ(compareSortValues(a, b, O::reverse, M::before), false);
    // Text is compared by character code, without regard to language or to numbers inside it: "Z"
    // comes before "a", and "Font10" before "Font9" because "1" comes before "9".
    EXPECT_EQ(compareSortValues(std::optional<std::string>("Zeta"), std::optional<std::string>("alpha"), O::forward, M::before), true);
    EXPECT_EQ(compareSortValues(std::optional<std::string>("Font10.otf"), std::optional<std::string>("Font9.otf"), O::forward, M::before), true);
    EXPECT_EQ(compareSortValues(std::optional<std::string>(""), a, O::forward, M::after), true) << "empty text is a value";
    // The first text holds the accented letter as one code point, the second as "e" with a
    // combining accent, so their bytes differ.
    EXPECT_FALSE(compareSortValues(std::optional<std::string>("Caf\xC3\xA9"), std::optional<std::string>("Cafe\xCC\x81"), O::forward, M::before))
        << "canonically equivalent texts tie";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN counts as missing, so the ordering stays strict and weak.
    EXPECT_EQ(compareSortValues(nan, 3.0, O::forward, M::before), true);
    EXPECT_EQ(compareSortValues(3.0, nan, O::forward, M::before), false);
    EXPECT_FALSE(compareSortValues(nan, nan, O::forward, M::before));
    // As numbers 2 comes before 10; compared as text, "10" would come first.
    EXPECT_EQ(compareSortValues(2.0, 10.0, O::forward, M::before), true);
}

// Puts the given values into storedInfo, where sorting finds them without a font file. A weight is
// cut to a whole number, and an empty one leaves the field unset, which makes it a missing value.
ProofFont fontWithInfo(const std::string& path, const std::string& family, const std::string& style,
                       std::optional<double> weight, std::optional<std::string> designer = std::nullopt) {
    ProofFont font = ProofFont::file(path);
    FontInfo info;
    info.familyName = family;
    info.styleName = style;
    info.designerName = designer;
    if (weight) info.fontWeight = static_cast<int64_t>(*weight);
    font.storedInfo = info;
    return font;
}

// A bare Kind converts to an attribute here, so callers can write criterion(Kind::weight).
SortCriterion criterion(SortAttribute attribute, SortOrder order = SortOrder::forward,
                        SortMissingValuesOrder missing = SortMissingValuesOrder::before) {
    SortCriterion result;
    result.attribute = attribute;
    result.order = order;
    result.missingValuesOrder = missing;
    return result;
}

// Uses the paths as labels for the resulting order. Each font must have a binaryURL, since it is
// dereferenced unchecked.
std::vector<std::string> paths(const std::vector<ProofFont>& fonts) {
    std::vector<std::string> result;
    for (const auto& font : fonts) result.push_back(url::plainPath(*font.binaryURL));
    return result;
}

TEST(SortingProofFonts, CriteriaInOrderAndMissingValues) {
    std::vector<ProofFont> fonts{fontWithInfo("/s/1", "B", "Light", 300), fontWithInfo("/s/2", "A", "Bold", 700),
                                 fontWithInfo("/s/3", "B", "Black", 900, "Des"), fontWithInfo("/s/4", "A", "Thin", 100)};
    // Family A comes first with weights 700 and 100, then family B with 900 and 300, which gives
    // /s/2, /s/4, /s/3, /s/1.
    sortFonts(fonts, {criterion(Kind::familyName), criterion(Kind::weight, SortOrder::reverse)});
    EXPECT_EQ(paths(fonts), (std::vector<std::string>{"/s/2", "/s/4", "/s/3", "/s/1"}));
    // One font, /s/3, has a designer, so it leads in both directions while missing values go last.
    // The other three tie and keep their order, which leaves /s/1 at the end.
    for (auto order : {SortOrder::forward, SortOrder::reverse}) {
        sortFonts(fonts, {criterion(Kind::designerName, order, SortMissingValuesOrder::after)});
        EXPECT_EQ(paths(fonts).back(), "/s/1") << "stable among the missing";
        EXPECT_EQ(paths(fonts).front(), "/s/3");
    }
    auto unsorted = fonts;
    sortFonts(fonts, {});
    EXPECT_EQ(paths(fonts), paths(unsorted));
    sortFonts(fonts, {criterion(Kind::upm)});
    EXPECT_EQ(paths(fonts), paths(unsorted)) << "all tie";
    // Versions compare major first.
    fonts[0].storedInfo->version = FontVersion{10, 1};
    fonts[1].storedInfo->version = FontVersion{2, 5};
    EXPECT_TRUE(sortsBefore(fonts[1], fonts[0], {criterion(Kind::version)}));
    // Format: variable fonts first ascending, last descending.
    fonts[2].storedInfo->variableAxes = {VariableFontAxis()};
    auto variable = criterion(SortAttribute::format(FontStyleSortFormat::variableFont));
    sortFonts(fonts, {variable});
    EXPECT_TRUE(fonts.front().matches(FontStyleSortFormat::variableFont));
    variable.order = SortOrder::reverse;
    sortFonts(fonts, {variable});
    EXPECT_TRUE(fonts.back().matches(FontStyleSortFormat::variableFont));
    // A number first, its ties broken by a name, the fonts without the number first.
    std::vector<ProofFont> tied{fontWithInfo("/t/1", "A", "R", 400), fontWithInfo("/t/2", "C", "R", std::nullopt),
                                fontWithInfo("/t/3", "B", "R", 400), fontWithInfo("/t/4", "D", "R", 200)};
    // /t/2 has no weight and leads, then comes 200. The two fonts of weight 400 tie and fall to
    // the family name in reverse, B before A.
    sortFonts(tied, {criterion(Kind::weight), criterion(Kind::familyName, SortOrder::reverse)});
    EXPECT_EQ(paths(tied), (std::vector<std::string>{"/t/2", "/t/4", "/t/3", "/t/1"}));
    // Checks the order pair by pair with the same criteria: no font may sort before its
    // predecessor.
    for (size_t i = 0; i + 1 < tied.size(); ++i) {
        EXPECT_FALSE(sortsBefore(tied[i + 1], tied[i], {criterion(Kind::weight), criterion(Kind::familyName, SortOrder::reverse)}));
    }
}

TEST(SortingProofFonts, NaNValuesDoNotBreakTheSort) {
    std::vector<ProofFont> fonts;
    for (int i = 0; i < 40; ++i) {
        ProofFont font = fontWithInfo("/n/" + std::to_string(i), "F", "S", std::nullopt);
        // Every third font gets a NaN: 0, 3 and so on up to 39, which makes 14 of the 40. The
        // others repeat the weights 0 to 6, so real ties occur too.
        font.storedInfo->axisValues["wght"] = i % 3 == 0 ? std::numeric_limits<double>::quiet_NaN() : double(i % 7);
        fonts.push_back(font);
    }
    sortFonts(fonts, {criterion(Kind::wghtAxis, SortOrder::forward, SortMissingValuesOrder::after)});
    for (size_t i = 0; i < fonts.size(); ++i) {
        const bool isNaN = std::isnan(fonts[i].storedInfo->axisValues["wght"]);
        // NaNs count as missing and go last, so they fill exactly the places 26 to 39.
        EXPECT_EQ(isNaN, i >= fonts.size() - 14) << i;
    }
}

TEST(SortingProofFonts, FormatsValuesReadinessAndSummary) {
    // A compiled project style matches the format of its binary and its own style type, but not
    // fontBinary, which is kept for fonts that come from a file.
    ProofFont compiled = ProofFont::projectStyle({"s", Uuid::random(), "Bold", FontProject::StyleType::staticInstance, true, {}});
    compiled.binaryURL = url::Url("/b/current.ttf");
    EXPECT_FALSE(compiled.matches(FontStyleSortFormat::fontBinary));
    EXPECT_TRUE(compiled.matches(FontStyleSortFormat::ttf));
    EXPECT_TRUE(compiled.matches(FontStyleSortFormat::instance));
    EXPECT_FALSE(compiled.hasValue(SortAttribute(Kind::sourceProject))) << "the project is not known";
    // The upper-case extension is recognized, and the path alone decides, as no such file is
    // there.
    const ProofFont collection = ProofFont::file("/c/Family.TTC");
    EXPECT_TRUE(collection.matches(FontStyleSortFormat::fontCollection));
    EXPECT_TRUE(collection.matches(FontStyleSortFormat::fontBinary));
    // No version was given, yet the attribute has a value as soon as there is info, so this font
    // is not placed by the missing-values rule.
    EXPECT_TRUE(fontWithInfo("/v", "F", "S", std::nullopt).hasValue(SortAttribute(Kind::version)));

    EXPECT_TRUE(fontInfoIsLoadedForAll({}));
    EXPECT_TRUE(fontInfoIsLoadedForAll({ProofFont::file("/gone/A.otf")})) << "a missing file is passed over";
    // A font with no source at all is not passed over the way a missing file is, and it holds back
    // the whole list.
    EXPECT_FALSE(fontInfoIsLoadedForAll({ProofFont()}));
    ProofFont variable = ProofFont::file("/gone/V.ttf");
    variable.storedFamilyName = "V";
    variable.fontAttributes.setVariableAxisValues(AxisValues{{"wght", 500}});
    EXPECT_TRUE(fontInfoIsLoadedForAll({variable}));
    // Taking the path away is the one change. The font is no longer a missing file, and its axis
    // values have no instance name to go with them.
    variable.binaryURL.reset();
    EXPECT_FALSE(fontInfoIsLoadedForAll({variable})) << "no instance name";

    // An empty list is valid input: no family text, a count of zero styles, and generic set.
    const ProofFont::SmartDescription none({});
    EXPECT_EQ(none.families, "");
    EXPECT_EQ(none.styles, "0 Styles");
    EXPECT_TRUE(none.generic);
    // Equal style names are listed once, so the text shows two names while styleCount still counts
    // three fonts. The no-break space keeps "&" and the last name on one line.
    const ProofFont::SmartDescription three({fontWithInfo("/1", "Fam", "Regular", {}), fontWithInfo("/2", "Fam", "Regular", {}),
                                             fontWithInfo("/3", "Fam", "Bold", {})});
    EXPECT_EQ(three.families, "Fam");
    EXPECT_EQ(three.styles, "Regular &\u00A0Bold");
    EXPECT_FALSE(three.generic);
    EXPECT_EQ(three.familyCount, 1);
    EXPECT_EQ(three.styleCount, 3);
    // These two names are not listed; a count takes their place, and a summary that falls back to
    // a count is marked generic.
    const ProofFont::SmartDescription longer({fontWithInfo("/1", "Fam", "Condensed Bold", {}), fontWithInfo("/2", "Fam", "Regular", {})});
    EXPECT_EQ(longer.styles, "2 Styles");
    EXPECT_TRUE(longer.generic);
    // Families and styles are summarized separately: two families give a count, while the style
    // name they share is still shown.
    const ProofFont::SmartDescription families({fontWithInfo("/1", "A", "R", {}), fontWithInfo("/2", "B", "R", {})});
    EXPECT_EQ(families.families, "2 Families");
    EXPECT_EQ(families.styles, "R");
    EXPECT_TRUE(families.generic);
}

}  // namespace
}  // namespace kn
