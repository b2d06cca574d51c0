#pragma once
// FontInfo: the record of one font's facts (names, version, units per em, vertical metrics,
// weight, width, slant and variation axes), built once per font and stored in proof documents.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/typography/axis_tag.hpp"
#include "app/typography/font_version.hpp"
#include "app/typography/font_width_class.hpp"
#include "app/typography/slant_offsets.hpp"
#include "app/typography/variable_font_axis.hpp"
#include "app/typography/vertical_metrics.hpp"

namespace kn {

class Encoder;
class Decoder;
class Font;

struct FontInfo {
    static constexpr const char* defaultFamilyName = "Untitled Font";
    static constexpr const char* defaultStyleName = "Untitled Style";

    std::optional<std::string> internalName;
    std::string familyName;
    std::string styleName;
    std::optional<std::string> designerName;
    FontVersion version;
    int64_t upm = 0;
    std::optional<VerticalMetrics> verticalMetrics;
    std::optional<int64_t> fontWeight;
    std::optional<FontWidthClass> fontWidth;
    double fontSlant = 0;
    std::vector<VariableFontAxis> variableAxes;
    std::map<std::string, double> axisValues;

    FontInfo() = default;
    FontInfo(std::optional<std::string> internalName, std::string familyName, std::string styleName,
             std::optional<std::string> designerName, FontVersion version, int64_t upm,
             std::optional<VerticalMetrics> verticalMetrics, std::optional<int64_t> fontWeight,
             std::optional<FontWidthClass> fontWidth, double fontSlant, std::vector<VariableFontAxis> variableAxes,
             std::map<std::string, double> axisValues);
    // The record of a font (callers pass the units-per-em copy so that lengths are in font units).
    // `fileURL` names the font's file in the console line about a missing style name. Never fails.
    FontInfo(const Font& font, const std::filesystem::path& fileURL);

    bool isVariable() const { return !variableAxes.empty(); }
    // axisValues at the tag, else the default of the first axis with the tag, else none.
    std::optional<double> axisValue(const AxisTag& tag) const;
    std::optional<double> weightValue() const;
    std::optional<double> widthValue() const;
    double slantValue() const;
    std::optional<SlantOffsets> slantOffsets() const;
    std::string description() const;

    friend bool operator==(const FontInfo&, const FontInfo&) = default;
    size_t hash() const;

    void encode(Encoder& encoder) const;
    static FontInfo decode(const Decoder& decoder);
};

namespace axis_values {
// The value of a map of axis values at an axis tag's text.
std::optional<double> axisValue(const std::map<std::string, double>& values, const AxisTag& tag);
}  // namespace axis_values

}  // namespace kn

template <>
struct std::hash<kn::FontInfo> {
    size_t operator()(const kn::FontInfo& info) const noexcept { return info.hash(); }
};
