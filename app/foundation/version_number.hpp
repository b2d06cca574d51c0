#pragma once
// VersionNumber: a version of three integers, read from version texts such as "5.3.1 (42)".
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/native/core/hashing.hpp"

namespace kn {

class Encoder;
class Decoder;

struct VersionNumber {
    int64_t major = 0;
    int64_t minor = 0;
    int64_t patch = 0;

    // Keeps only full stops and decimal digits, splits at full stops (empty parts left out) and
    // reads up to three base-10 integers; missing or unreadable minor and patch are 0. None when
    // the major version does not read.
    static std::optional<VersionNumber> fromString(std::string_view text);

    // A version from a decimal number: the integer part is the major version, the fraction
    // (rounded to 5 places, scaled by its own number of digits) the minor one: 5.25 gives 5.25.0.
    // None when the number is not finite or a part does not fit 64 bits.
    static std::optional<VersionNumber> fromNumber(double number);

    // "5.3.1"; the patch only when it is 1 or more ("5.3").
    std::string description() const;

    // Stored as its text. Read from a text that parses, a number, or an object with "major" and
    // optional "minor" and "patch"; only the last form's error reaches the caller.
    void encode(Encoder& encoder) const;
    static VersionNumber decode(const Decoder& decoder);

    auto operator<=>(const VersionNumber&) const = default;
};

}  // namespace kn

template <>
struct std::hash<kn::VersionNumber> {
    size_t operator()(const kn::VersionNumber& v) const noexcept {
        size_t seed = 0;
        for (int64_t part : {v.major, v.minor, v.patch}) {
            kn::hashing::combineRaw(seed, std::hash<int64_t>{}(part));
        }
        return seed;
    }
};
