#include "app/foundation/number.hpp"

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "platform/native/core/hashing.hpp"
#include "platform/native/core/json_text.hpp"

namespace kn {

namespace {
constexpr double twoTo63 = 9223372036854775808.0;
bool fitsInt64(double rounded) { return rounded >= -twoTo63 && rounded < twoTo63; }
}  // namespace

Number Number::fromFloatingPoint(double value) {
    if (std::isnan(value)) return {0, value};
    double rounded = std::round(value);
    if (!fitsInt64(rounded)) {
        return {rounded < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max(), value};
    }
    return {static_cast<int64_t>(rounded), value};
}

Number Number::decode(const Decoder& decoder) {
    double value = decoder.decode<double>();
    if (!fitsInt64(std::round(value))) {
        throw decoder.dataCorruptedError("The number " + json_text::dump(decoder.json()) + " does not fit in a 64-bit integer.");
    }
    return fromFloatingPoint(value);
}

}  // namespace kn

size_t std::hash<kn::Number>::operator()(const kn::Number& number) const noexcept {
    double value = number.floatingPoint == 0 ? 0.0 : number.floatingPoint;  // -0 hashes as +0
    size_t seed = std::hash<int64_t>{}(number.integer);
    kn::hashing::combineRaw(seed, std::hash<uint64_t>{}(std::bit_cast<uint64_t>(value)));
    return seed;
}
