/*
 * Pins down how case transformation options are stored and compared, and how the transformation
 * itself treats locales, digits and punctuation. The stored form is checked in both directions,
 * because writing drops flags that reading then fills with defaults. The text tests compare exact
 * strings, using Turkish and German letters where a plain ASCII mapping would fail.
 */
#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/typography/case_transformation_options.hpp"

namespace kn {
namespace {

using Options = CaseTransformationOptions;

TEST(CaseTransformationOptions, StoredFormWritesFlagsOnlyForUppercase) {
    // Both flags are false here and neither is written. Reading the text back gives true for both,
    // so false flags on a lowercase value do not survive a round trip.
    EXPECT_EQ(sharedJSONEncoder().encode(Options{CaseTransformationType::lowercase, false, false}),
              R"({"type":"lowercase"})");
    EXPECT_EQ(sharedJSONDecoder().decode<Options>(R"({"type":"lowercase"})"),
              (Options{CaseTransformationType::lowercase, true, true}));
    Options upper{CaseTransformationType::uppercase, false, true};
    auto text = sharedJSONEncoder().encode(upper);
    EXPECT_EQ(text, R"({"type":"uppercase","activateOTCaseSensitiveForms":false,"activateOTCapitalSpacing":true})");
    EXPECT_EQ(sharedJSONDecoder().decode<Options>(text), upper);
    // Reading honours a flag on a type other than uppercase, takes a missing flag as true and
    // ignores the unknown key x.
    EXPECT_EQ(sharedJSONDecoder().decode<Options>(R"({"type":"capitalized","activateOTCapitalSpacing":false,"x":1})"),
              (Options{CaseTransformationType::capitalized, true, false}));
    // In turn: a type name in the wrong letter case, a missing type, and a number where a boolean
    // is needed.
    for (const char* bad : {R"({"type":"Uppercase"})", R"({})", R"({"type":"uppercase","activateOTCapitalSpacing":1})"}) {
        EXPECT_THROW(sharedJSONDecoder().decode<Options>(bad), DecodingError) << bad;
    }
}

TEST(CaseTransformationOptions, SameUppercaseOptionsOnlyBetweenUppercaseValues) {
    EXPECT_EQ(Options::defaultOptions, (Options{CaseTransformationType::unchanged, true, true}));
    // Even a value compared with itself gives false unless its type is uppercase, so this is no
    // substitute for ==.
    EXPECT_FALSE(Options::defaultOptions.hasSameUppercaseOptions(Options::defaultOptions));
    Options upper{CaseTransformationType::uppercase, true, false};
    EXPECT_TRUE(upper.hasSameUppercaseOptions(upper));
    EXPECT_FALSE(upper.hasSameUppercaseOptions(Options{CaseTransformationType::uppercase, true, true}));
    EXPECT_TRUE(upper.usesOpenTypeOptions());
    EXPECT_EQ(upper.hash(), (Options{CaseTransformationType::uppercase, true, false}).hash());
    EXPECT_EQ(case_transformation_type::displayName(CaseTransformationType::uppercase), "UPPERCASE");
    EXPECT_FALSE(case_transformation_type::fromRawValue("Uppercase"));
}

TEST(CaseTransformation, TransformsWithTheLocalesMappings) {
    EXPECT_EQ(applyingCaseTransformation("hello WORLD", CaseTransformationType::capitalized), "Hello World");
    EXPECT_EQ(applyingCaseTransformation("i", CaseTransformationType::uppercase, Locale("tr_TR")), "\u0130");
    EXPECT_EQ(applyingCaseTransformation("i", CaseTransformationType::uppercase), "I");
    // One letter becomes two, so the result can be longer than the input.
    EXPECT_EQ(applyingCaseTransformation("stra\u00DFe", CaseTransformationType::uppercase), "STRASSE");
    EXPECT_EQ(applyingCaseTransformation("I", CaseTransformationType::lowercase, Locale("tr_TR")), "\u0131");
    EXPECT_EQ(applyingCaseTransformation("MiXeD \u00DF", CaseTransformationType::unchanged), "MiXeD \u00DF");
    // A digit does not use up the capital: the first letter after it is still raised, giving 3Rd
    // and 4X4.
    EXPECT_EQ(applyingCaseTransformation("3rd place", CaseTransformationType::capitalized), "3Rd Place");
    EXPECT_EQ(applyingCaseTransformation("4x4", CaseTransformationType::capitalized), "4X4");
    EXPECT_EQ(applyingCaseTransformation("hELLO wORLD", CaseTransformationType::capitalized), "Hello World");
    // The opening bracket is passed over in the same way, so the q after it is raised.
    EXPECT_EQ(applyingCaseTransformation("(quoted) words", CaseTransformationType::capitalized), "(Quoted) Words");
    EXPECT_EQ(applyingCaseTransformation("istanbul", CaseTransformationType::capitalized, Locale("tr_TR")), "\u0130stanbul");
}

}  // namespace
}  // namespace kn
