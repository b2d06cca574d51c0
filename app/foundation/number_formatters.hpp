#pragma once
// The shared number formatters through which every number and list of numbers is shown. Each
// is made once and follows the current locale (Locale::current()) at each use.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/native/core/number_format.hpp"

namespace kn {

namespace number_formatter {
// No thousands separators, at most 2 fraction digits: single numbers shown to the user.
const std::shared_ptr<const NumberFormatter>& plainDecimal();
// Whole numbers only (texts with a fraction do not read).
const std::shared_ptr<const NumberFormatter>& integerOnly();
// No grouping, 0 to 2 fraction digits: decimal number lists.
const std::shared_ptr<const NumberFormatter>& listDecimal();
}  // namespace number_formatter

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
