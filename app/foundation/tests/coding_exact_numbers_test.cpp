// Integers are read from the number's text exactly or refused; doubles keep their nearest value.
#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/foundation/tolerant_decoding.hpp"

namespace kn {
namespace {

TEST(CodingExactNumbers, IntegersThatTheTextDoesNotSpellExactlyAreRefused) {
    // The lossy list drops elements that fail to decode, so a refused integer shows up as a
    // missing element instead of an exception.
    const auto integers = [](const std::string& text) {
        return sharedJSONDecoder().decode<LossyDecodableList<int64_t>>(text).elements;
    };
    // One below INT64_MIN. As a double this rounds to exactly -2^63, so a range check made after
    // conversion would accept it.
    EXPECT_EQ(integers("[-9223372036854775809]"), std::vector<int64_t>{});
    EXPECT_EQ(integers("[-9223372036854776832]"), std::vector<int64_t>{});
    // The nearest doubles are 0, 1 and 12345678901234568, all whole, so testing the converted
    // value for a fraction would not catch these.
    EXPECT_EQ(integers("[1e-400, 1.0000000000000001, 12345678901234567.0]"), std::vector<int64_t>{});
    EXPECT_EQ(integers("[9223372036854775808]"), std::vector<int64_t>{});
    // Whole numbers in any spelling that means them exactly still read.
    EXPECT_EQ(integers("[-9223372036854775808, 2.0, 1e3, 12.50e1, -0.0, 0e-5, 9007199254740993]"),
              (std::vector<int64_t>{INT64_MIN, 2, 1000, 125, 0, 0, 9007199254740993}));
    EXPECT_THROW(sharedJSONDecoder().decode<int64_t>("1.0000000000000001"), DecodingError);
    EXPECT_THROW(sharedJSONDecoder().decode<uint64_t>("18446744073709551616"), DecodingError);
    EXPECT_EQ(sharedJSONDecoder().decode<uint64_t>("18446744073709551615"), UINT64_MAX);
}

TEST(CodingExactNumbers, DoublesReadTheNearestValueOfTheSameTexts) {
    EXPECT_EQ(sharedJSONDecoder().decode<std::vector<double>>("[1e-400, 1.0000000000000001, -9223372036854775809]"),
              (std::vector<double>{0, 1, -9223372036854775808.0}));
    // Only overflow is refused for doubles; the underflowing 1e-400 above reads as 0.
    EXPECT_THROW(sharedJSONDecoder().decode<double>("1e400"), DecodingError);
    EXPECT_THROW(sharedJSONDecoder().decode<std::string>("1.0000000000000001"), DecodingError);
}

}  // namespace
}  // namespace kn
