/*
 * Checks the Number value, which carries an integer and a floating-point form of one number,
 * together with the numeric helpers and locale-aware formatters around it. A Number comes either
 * from JSON, where a value outside 64 bits is an error, or from a factory function, where it is
 * clamped. The helper tests are tables of input and exact result, with the weight on halves,
 * signs, infinities and the limits of int64_t. Only the formatter test depends on the locale, and
 * it sets its own.
 */
#include "app/foundation/number.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

#include "app/coding/coding.hpp"
#include "app/foundation/number_formatters.hpp"
#include "app/foundation/numeric_extensions.hpp"

namespace kn {
namespace {

TEST(Number, ReadsStoredNumbers) {
    struct Case {
        const char* json;
        int64_t integer;
        double floatingPoint;
    };
    // The floating-point form keeps the stored value, and the integer form is rounded with halves
    // away from zero: 400.6 gives 401 and -0.5 gives -1.
    const Case cases[] = {{"400", 400, 400}, {"400.6", 401, 400.6}, {"-0.5", -1, -0.5}, {"2.5", 3, 2.5},
                          {"-2.5", -3, -2.5}, {"7", 7, 7.0}};
    for (const auto& c : cases) {
        auto number = sharedJSONDecoder().decode<Number>(c.json);
        EXPECT_EQ(number.integer, c.integer) << c.json;
        EXPECT_EQ(number.floatingPoint, c.floatingPoint) << c.json;
    }
}

TEST(Number, StoredNumbersBeyond64BitsFailThatValue) {
    // An int64_t ends near 9.22e18 on either side, so 1e19 and -9.3e18 are just out of range, and
    // 1e400 is beyond even a double. Quoted digits and booleans are not converted.
    for (const char* json : {"1e19", "-9.3e18", "1e400", "\"1\"", "true"}) {
        EXPECT_THROW(sharedJSONDecoder().decode<Number>(json), DecodingError) << json;
    }
    // A null is an empty optional in the list, not a failed number, so this decode does not throw.
    auto list = sharedJSONDecoder().decode<std::vector<std::optional<Number>>>("[1, null]");
    EXPECT_EQ(list[0], Number::fromInteger(1));
    // Outside decoding there is no error path: the integer form saturates at the nearer limit,
    // also for infinity.
    EXPECT_EQ(Number::fromFloatingPoint(1e300).integer, INT64_MAX);
    EXPECT_EQ(Number::fromFloatingPoint(-HUGE_VAL).integer, INT64_MIN);
}

TEST(Number, EqualityAndHashing) {
    // Both have the integer form 2, so equality has to take the floating-point form into account.
    EXPECT_FALSE(Number::fromFloatingPoint(2.4) == Number::fromFloatingPoint(2.0));
    EXPECT_EQ(Number::fromFloatingPoint(2.0), Number::fromInteger(2));
    Number nan = Number::fromFloatingPoint(std::nan(""));
    EXPECT_FALSE(nan == nan);
    EXPECT_EQ(std::hash<Number>{}(Number::fromFloatingPoint(-0.0)), std::hash<Number>{}(Number::fromFloatingPoint(0.0)));
    // An integer 3 and a floating-point 3.0 must be equal and hash alike, or the set would hold
    // two entries.
    std::unordered_set<Number> set{Number::fromInteger(3), Number::fromFloatingPoint(3.0)};
    EXPECT_EQ(set.size(), 1u);
}

TEST(NumericExtensions, RoundingAndParts) {
    struct Case {
        double value;
        int places;
        double result;
    };
    // Exact results depend on how the scaled value falls: 2.675 times 100 is 267.5 as a double and
    // rounds up, while 1.005 times 100 is 100.49999999999999 and rounds down. Negative places
    // round left of the point, so -1 takes 123.456 to 120.
    const Case cases[] = {{2.675, 2, 2.68}, {1.005, 2, 1.0}, {-1.25, 1, -1.3}, {123.456, -1, 120}, {0.5, 0, 1}};
    for (const auto& c : cases) EXPECT_EQ(floating_point::rounded(c.value, c.places), c.result) << c.value;
    EXPECT_EQ(floating_point::integerPart(3.7), 3);
    // The integer part is cut toward zero; a floor would give -4.
    EXPECT_EQ(floating_point::integerPart(-3.7), -3);
    EXPECT_EQ(floating_point::integerPart(HUGE_VAL), HUGE_VAL);
    EXPECT_TRUE(std::isnan(floating_point::integerPart(std::nan(""))));
    EXPECT_EQ(floating_point::fractionalPart(3.75), 0.75);
    EXPECT_EQ(floating_point::fractionalPart(-3.75), -0.75);
    // Subtracting the integer part from infinity would give NaN, so infinity has to be handled
    // separately to reach 0.
    EXPECT_EQ(floating_point::fractionalPart(HUGE_VAL), 0);
    EXPECT_EQ(floating_point::fractionalDigitCount(3.25), 2);
    // The digits counted are those of the binary remainder: 3.14 minus 3 is 0.14000000000000012,
    // which has 17.
    EXPECT_EQ(floating_point::fractionalDigitCount(3.14), 17);
    EXPECT_EQ(floating_point::fractionalDigitCount(3.0), 1);
    EXPECT_EQ(floating_point::fractionalDigitCount(-3.25), 3);
    EXPECT_DOUBLE_EQ(floating_point::degreesToRadians(180), M_PI);
    // The digits are scaled by their own count, so 14 adds 14/100 and 5 adds 5/10.
    EXPECT_EQ(floating_point::fromIntegerPartAndFractionDigits(3, 14), 3.14);
    EXPECT_EQ(floating_point::fromIntegerPartAndFractionDigits(3, 5), 3.5);
    EXPECT_EQ(floating_point::fromIntegerPartAndFractionDigits(3, 0), 3.0);
    EXPECT_EQ(floating_point::fromIntegerPartAndFractionDigits(2, -5), 1.5);
}

TEST(NumericExtensions, Arithmetic) {
    // The last argument is the result for a zero divisor. Without one the dividend itself comes
    // back, and with a nonzero divisor it plays no part.
    EXPECT_EQ(numeric::divided(7, 0, std::nullopt), 7);
    EXPECT_EQ(numeric::divided(7, 0, 1.0), 1);
    EXPECT_EQ(numeric::divided(7, 2, 1.0), 3.5);
    EXPECT_EQ(numeric::negativeMagnitude(5), -5);
    EXPECT_EQ(numeric::negativeMagnitude(-5), -5);
    EXPECT_EQ(numeric::absoluteValue(-5.5), 5.5);
    struct Case {
        int64_t value, power;
    };
    // The result is strictly greater than the magnitude, so 10 gives 100. From 10^18 on the next
    // power no longer fits and INT64_MAX stands in. INT64_MIN is listed because its magnitude
    // cannot be held in an int64_t, so plain negation would overflow.
    const Case cases[] = {{0, 10}, {9, 10}, {10, 100}, {99, 100}, {-123, 1000}, {999999999999999999, 1000000000000000000},
                          {INT64_MIN, INT64_MAX}, {1000000000000000000, INT64_MAX}};
    for (const auto& c : cases) EXPECT_EQ(numeric::powerOfTenAboveMagnitude(c.value), c.power) << c.value;
    // 0xD800 is a surrogate and 0x110000 lies past the last code point; both are dropped, not
    // replaced.
    EXPECT_EQ(numeric::validUnicodeScalars({0x41, 0xD800, 0x10FFFF, 0x110000}), (std::vector<uint32_t>{0x41, 0x10FFFF}));
}

TEST(NumericExtensions, HexAndFourCharCodes) {
    EXPECT_EQ(integer::hexByteString(5), "05");
    EXPECT_EQ(integer::hexByteString(10), "0A");
    EXPECT_EQ(integer::hexByteString(255), "FF");
    // Two digits are a minimum, not a limit: larger values are written in full.
    EXPECT_EQ(integer::hexByteString(4096), "1000");
    EXPECT_EQ(integer::fourCharCodeString(0x77676874), "wght");
    EXPECT_EQ(integer::fourCharCodeString(0x6F70737A), "opsz");
    // Bytes are read from the highest down, and a leading zero byte adds no character.
    EXPECT_EQ(integer::fourCharCodeString(0x00616263), "abc");
}

TEST(NumberFormatters, ShowNumbersInTheCurrentLocale) {
    ScopedLocaleOverride english("en_US");
    // Negative zero loses its sign, and 1234.567 below shows two fraction digits without a
    // grouping mark.
    EXPECT_EQ(floating_point::plainDecimalString(-0.0), "0");
    EXPECT_EQ(floating_point::plainDecimalString(1234.567), "1234.57");
    EXPECT_EQ(floating_point::plainDecimalString(2.0), "2");
    EXPECT_EQ(array::formattedIntegerList({12, 14, 18}), "12\u200714\u200718");
    EXPECT_EQ(array::formattedIntegerList({}), "");
    // This nested override takes over for the rest of the test, so the same formatters now write a
    // comma.
    ScopedLocaleOverride german("de_DE");
    EXPECT_EQ(floating_point::plainDecimalString(1234.567), "1234,57");
    EXPECT_EQ(number_formatter::listDecimal()->string(3.14159), "3,14");
}

}  // namespace
}  // namespace kn
