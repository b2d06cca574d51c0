#pragma once
// One variation axis of a variable font.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/typography/axis_tag.hpp"

namespace kn {

class Encoder;
class Decoder;

struct VariableFontAxis {
    std::string tag;  // four characters, e.g. "wght"
    std::string name;
    double defaultValue = 0;
    double minimumValue = 0;
    double maximumValue = 0;
    bool hidden = false;

    friend bool operator==(const VariableFontAxis&, const VariableFontAxis&) = default;
    size_t hash() const;

    // Stored form: {"tag", "name", "defaultValue", "minimumValue", "maximumValue", "hidden"}, all
    // required.
    void encode(Encoder& encoder) const;
    static VariableFontAxis decode(const Decoder& decoder);
};

namespace variable_font_axes {
// The first axis of the list whose tag equals the tag's text exactly.
std::optional<VariableFontAxis> axis(const std::vector<VariableFontAxis>& axes, const AxisTag& tag);
std::optional<VariableFontAxis> axis(const std::vector<VariableFontAxis>& axes, std::string_view tag);
}  // namespace variable_font_axes

}  // namespace kn

template <>
struct std::hash<kn::VariableFontAxis> {
    size_t operator()(const kn::VariableFontAxis& axis) const noexcept { return axis.hash(); }
};
