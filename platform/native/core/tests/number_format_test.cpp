/*
 * Checks rounding, grouping and whole-text reading, mostly with a fixed locale so that the
 * environment has no influence, and once with overrides to show a formatter following the current
 * locale.
 */
#include "platform/native/core/number_format.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kn {
namespace {

TEST(NumberFormatter, FormatsLikeAFormatterWithoutNumberStyle) {
    NumberFormatter plain({.maximumFractionDigits = 2, .locale = Locale("en_US")});
    NumberFormatter grouped({.usesGroupingSeparator = true, .maximumFractionDigits = 2, .locale = Locale("de_DE")});
    NumberFormatter integers({.allowsFloats = false, .locale = Locale("en_US")});
    NumberFormatter fixed({.minimumFractionDigits = 2, .maximumFractionDigits = 2, .locale = Locale("de_DE")});
    struct Case {
        const NumberFormatter& formatter;
        double value;
        const char* text;
    };
    // -3.125, 2.5 and 3.5 are exact ties in binary, so they show half-even rounding: to -3.12, 2
    // and 4. 2.0 loses its zeros because the minimum is 0, while `fixed` pads 1.5 to two digits.
    const Case cases[] = {
        {plain, 1234.567, "1234.57"}, {plain, 0.5, "0.5"},      {plain, 2.0, "2"},
        {plain, -3.125, "-3.12"},     {grouped, 1234.5, "1.234,5"}, {integers, 2.5, "2"},
        {integers, 3.5, "4"},         {fixed, 1.5, "1,50"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.formatter.string(c.value), c.text) << c.value;
    // The explicit type selects the integer overload; a plain int would be ambiguous between
    // int64_t and double.
    EXPECT_EQ(integers.string(int64_t{-9000}), "-9000");
    EXPECT_EQ(plain.string(std::nan("")), std::nullopt);
    EXPECT_EQ(plain.string(HUGE_VAL), std::nullopt);
}

TEST(NumberFormatter, FollowsTheCurrentLocaleWhenNoneIsFixed) {
    NumberFormatter formatter({.maximumFractionDigits = 2});
    {
        ScopedLocaleOverride german("de_DE");
        EXPECT_EQ(formatter.string(1.25), "1,25");
        EXPECT_EQ(formatter.decimalSeparator(), ",");
        EXPECT_EQ(formatter.number("1,5"), 1.5);
    }
    // The same formatter now has to use a second cache entry beside the German one.
    ScopedLocaleOverride english("en_US");
    EXPECT_EQ(formatter.string(1.25), "1.25");
    // Read in the locale of each reading, not in the one it first read in.
    EXPECT_EQ(formatter.number("1.5"), 1.5);
    // Grouping is off, so reading stops at the comma after "1" and the text is not used up.
    EXPECT_EQ(formatter.number("1,5"), std::nullopt);
}

TEST(NumberFormatter, ReadsWholeTextsOnly) {
    NumberFormatter decimals({.maximumFractionDigits = 2, .locale = Locale("de_DE")});
    NumberFormatter integers({.allowsFloats = false, .locale = Locale("en_US")});
    EXPECT_EQ(decimals.number("1,5"), 1.5);
    EXPECT_EQ(decimals.number("1,5x"), std::nullopt);
    EXPECT_EQ(decimals.number(""), std::nullopt);
    EXPECT_EQ(integers.number("12"), 12.0);
    EXPECT_EQ(integers.number("1.5"), std::nullopt);
}

}  // namespace
}  // namespace kn
