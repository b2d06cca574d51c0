#pragma once
// The facts of a proof font as read with it from a proof document, for when no font info is at
// hand (a missing file, a closed project): names, metrics and whether it is variable.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace kn {

class Encoder;
class Decoder;
struct FontInfo;

struct FallbackFontInfo {
    std::optional<std::string> familyName;
    std::optional<std::string> styleName;
    std::optional<std::string> version;
    std::optional<std::string> designerName;
    std::optional<int64_t> upm;
    std::optional<double> weight;
    std::optional<double> width;
    std::optional<double> slantAngle;
    std::optional<std::map<std::string, double>> axisValues;
    std::optional<bool> isVariable;

    FallbackFontInfo() = default;
    // Names, designer, units per em, weight, width, slant, axis values (absent when empty) and
    // whether it is variable; never the version.
    explicit FallbackFontInfo(const FontInfo& info);
    // Only the two names.
    static FallbackFontInfo names(std::optional<std::string> familyName, std::optional<std::string> styleName);

    // An object of the present fields; absent or null keys read as absent.
    void encode(Encoder& encoder) const;
    static FallbackFontInfo decode(const Decoder& decoder);

    size_t hash() const;
    friend bool operator==(const FallbackFontInfo&, const FallbackFontInfo&) = default;
};

}  // namespace kn
