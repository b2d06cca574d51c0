/*
 * Hashes, stores and reads back a font's variation axis, and finds an axis in a list by its tag.
 * Hashing, encoding and decoding cover the same six fields that equality compares, so a new field
 * has to be added to each of them.
 */
#include "app/typography/variable_font_axis.hpp"

#include "app/coding/coding.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

size_t VariableFontAxis::hash() const {
    size_t seed = 0;
    // Equal axes must give equal hashes, so nothing outside the compared fields may be mixed in
    // here.
    hashing::combine(seed, tag);
    hashing::combine(seed, name);
    hashing::combine(seed, defaultValue);
    hashing::combine(seed, minimumValue);
    hashing::combine(seed, maximumValue);
    hashing::combine(seed, hidden);
    return seed;
}

void VariableFontAxis::encode(Encoder& encoder) const {
    encoder.encode("tag", tag);
    encoder.encode("name", name);
    encoder.encode("defaultValue", defaultValue);
    encoder.encode("minimumValue", minimumValue);
    encoder.encode("maximumValue", maximumValue);
    encoder.encode("hidden", hidden);
}

VariableFontAxis VariableFontAxis::decode(const Decoder& decoder) {
    // Aggregate initialisation follows the declaration order of the struct. The three limits are
    // all doubles, so swapping two of them would still compile and silently exchange their values.
    return VariableFontAxis{decoder.decode<std::string>("tag"),        decoder.decode<std::string>("name"),
                            decoder.decode<double>("defaultValue"),    decoder.decode<double>("minimumValue"),
                            decoder.decode<double>("maximumValue"),    decoder.decode<bool>("hidden")};
}

namespace variable_font_axes {

std::optional<VariableFontAxis> axis(const std::vector<VariableFontAxis>& axes, std::string_view tag) {
    for (const auto& axis : axes) {
        // The axis is returned as a copy, so the result stays valid after the list changes or is
        // destroyed.
        if (axis.tag == tag) return axis;
    }
    return std::nullopt;
}

std::optional<VariableFontAxis> axis(const std::vector<VariableFontAxis>& axes, const AxisTag& tag) {
    return axis(axes, tag.rawValue());
}

}  // namespace variable_font_axes

}  // namespace kn
