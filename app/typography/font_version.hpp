#pragma once
// A font's version as a major and a minor number, parsed from its version name ("Version 2.005").
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kn {

class Encoder;
class Decoder;

struct FontVersion {
    int64_t major = 0;
    int64_t minor = 0;  // as written: "1.5" gives 5, "1.500" gives 500

    // The version in a version name; none when the name holds none.
    static std::optional<FontVersion> fromVersionString(std::string_view versionString);

    // "2.005": major, a point and the minor number with at least three digits.
    std::string description() const;

    friend bool operator==(const FontVersion&, const FontVersion&) = default;
    friend std::strong_ordering operator<=>(const FontVersion&, const FontVersion&) = default;

    // Stored form: written as {"major": 2, "minor": 5}; read from such an object, from a version
    // text (one that holds no version reads as 0.000) or from a number (1.5 reads as 1.500).
    void encode(Encoder& encoder) const;
    static FontVersion decode(const Decoder& decoder);
};

}  // namespace kn

template <>
struct std::hash<kn::FontVersion> {
    size_t operator()(const kn::FontVersion& v) const noexcept {
        return std::hash<int64_t>{}(v.major) * 31 + std::hash<int64_t>{}(v.minor);
    }
};
