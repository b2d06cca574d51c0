#pragma once
// Number texts built on the shared number formatters (number_formatter::plainDecimal() and its
// siblings, in platform/native/core/number_format.hpp).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/native/core/number_format.hpp"

namespace kn {

namespace floating_point {
// "0" for zero (either sign); else the plainDecimal text, falling back to the shortest
// round-trip text.
std::string plainDecimalString(double value);
}  // namespace floating_point

namespace array {
// Each integer formatted with integerOnly, joined with single U+2007 FIGURE SPACEs.
std::string formattedIntegerList(const std::vector<int64_t>& values);
}  // namespace array

}  // namespace kn
