/*
 * Orients sizes, converts them between units, and reads and writes them in stored data. Reading
 * tries a text with a preset name, then a list, then an object; the helpers for the first two
 * return nothing when their form does not apply, so control falls through to the object. Writing
 * produces points, and the units of the two sides are lost on the way. Matching a size to a preset
 * relies on the preset's own tolerance test.
 */
#include "app/units/size_measurement.hpp"

#include <cmath>

#include "app/coding/decoder.hpp"
#include "app/coding/encoder.hpp"
#include "app/coding/json.hpp"
#include "app/coding/raw_value.hpp"

#include "app/units/page_size_preset.hpp"
#include "app/units/stored_points.hpp"

namespace kn {

namespace {
double roundedToHundredths(double value) { return std::round(value * 100) / 100; }

// The text split at U+0020 only into at most three parts (two splits), empty parts dropped and
// not counted; the third part is the rest of the text.
std::vector<std::string> sizeWords(const std::string& text) {
    constexpr std::size_t maxSplits = 2;
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end = 0; end < text.size(); ++end) {
        if (text[end] != ' ') continue;
        const bool appended = end > start;
        if (appended) parts.push_back(text.substr(start, end - start));
        start = end + 1;
        // Only a space that ends a word counts as a split, so doubled spaces do not use up the
        // limit: "a4  landscape x y" gives "a4", "landscape" and "x y".
        if (appended && parts.size() == maxSplits) break;
    }
    if (start < text.size()) parts.push_back(text.substr(start));
    return parts;
}

// The forms are told apart by the value's type first, so that reading the common object form
// throws nothing on the way.
std::optional<SizeMeasurement> sizeFromText(const Decoder& decoder) {
    if (!decoder.json().is_string()) return std::nullopt;
    const auto words = sizeWords(decoder.json().get_ref<const std::string&>());
    if (words.empty()) return std::nullopt;
    std::optional<PageSizePreset> preset = PageSizePreset::preset(words[0]);
    // The second word is tried only when the first names no preset, so "a4 landscape" and
    // "landscape a4" find the same page.
    if (!preset && words.size() > 1) preset = PageSizePreset::preset(words[1]);
    if (!preset) return std::nullopt;
    std::optional<PageOrientation> orientation = fromRawValue<PageOrientation>(words[0]);
    if (!orientation && words.size() > 1) orientation = fromRawValue<PageOrientation>(words[1]);
    return preset->size().oriented(orientation);
}

std::optional<SizeMeasurement> sizeFromList(const Decoder& decoder) {
    if (!decoder.json().is_array()) return std::nullopt;
    try {
        const auto elements = decoder.elements();
        // Elements after the second are ignored: [612, 792, 5] reads as 612 × 792 pt.
        if (elements.size() < 2) return std::nullopt;
        return SizeMeasurement(elements[0].decode<double>(), elements[1].decode<double>(),
                               GraphicLengthUnit::defaultUnit);
    } catch (const DecodingError&) {
        // A list with an unreadable side counts as not being this form; decode() then goes on to
        // the object form, whose error reaches the caller.
        return std::nullopt;
    }
}
}  // namespace

SizeMeasurement::SizeMeasurement(Measurement width, Measurement height, bool keepingUnits)
    : width(width), height(keepingUnits ? height : height.converted(width.unit)) {}

PageOrientation SizeMeasurement::orientation() const {
    return width < height ? PageOrientation::portrait : PageOrientation::landscape;
}

bool SizeMeasurement::isSquare() const {
    // With both sides in millimeters, 210.001 and 210.004 round to 210 and count as square.
    // oriented() does not apply this rounding.
    return roundedToHundredths(width.value) == roundedToHundredths(height.value);
}

SizeMeasurement SizeMeasurement::oriented(std::optional<PageOrientation> orientation) const {
    if (width == height) return *this;
    // Unlike the other branches, this one changes a unit: 210 mm × 11 in becomes 11 in × about
    // 8.27 in, both in the height's unit.
    if (!orientation) return {height, width.converted(height.unit)};
    const bool widthIsSmaller = width < height;
    const Measurement& smaller = widthIsSmaller ? width : height;
    const Measurement& larger = widthIsSmaller ? height : width;
    if (*orientation == PageOrientation::portrait) return {smaller, larger};
    return {larger, smaller};
}

SizeMeasurement SizeMeasurement::converted(GraphicLengthUnit unit) const {
    return {width.convertedWithEpsilon(unit), height.convertedWithEpsilon(unit)};
}

SizeMeasurement SizeMeasurement::convertedWithoutEpsilon(GraphicLengthUnit unit) const {
    return {width.converted(unit), height.converted(unit)};
}

SizeMeasurement::Points SizeMeasurement::sizeInPoints() const {
    return {width.valueInPoints(), height.valueInPoints()};
}

std::array<double, 2> SizeMeasurement::pointValues() const {
    return {width.converted(GraphicLengthUnit::defaultUnit).value, height.converted(GraphicLengthUnit::defaultUnit).value};
}

std::string SizeMeasurement::formattedDescription() const {
    const auto side = [](const Measurement& m) { return m.formatted(GraphicLengthUnit::Width::narrow); };
    return side(width) + " \u00D7 " + side(height);
}

void SizeMeasurement::encode(Encoder& encoder) const {
    // No unit is written, so for a side not in points storedPoints looks for the shortest number
    // that converts back to the side's value in its own unit, and falls back to the plain points
    // value.
    encoder.encode("width", storedPoints(width));
    encoder.encode("height", storedPoints(height));
}

SizeMeasurement SizeMeasurement::decode(const Decoder& decoder) {
    if (auto size = sizeFromText(decoder)) return *size;
    if (auto size = sizeFromList(decoder)) return *size;
    return SizeMeasurement(decoder.decode<double>("width"), decoder.decode<double>("height"),
                           GraphicLengthUnit::defaultUnit);
}

std::optional<PageSizePreset> SizeMeasurement::matchingPreset() const {
    return matchingPreset(PageSizePreset::presetsLocaleDefaultFirst());
}

std::optional<PageSizePreset> SizeMeasurement::matchingPreset(const std::vector<PageSizePreset>& presets) const {
    // The order of the list decides when several presets fit, since the search stops at the first.
    for (const auto& preset : presets) {
        if (preset.matches(*this)) return preset;
    }
    return std::nullopt;
}

}  // namespace kn
