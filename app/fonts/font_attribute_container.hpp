#pragma once
// Per-font attributes of a proof font: the face of a collection file, the design-space location of
// a variable font, and the height at which its slanted side bearings are measured; with the two
// text forms of a set of axis values.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/coding/raw_value.hpp"
#include "app/typography/slanted_side_bearing_origin.hpp"

namespace kn {

class Encoder;
class Decoder;

using AxisValues = std::map<std::string, double>;

enum class FontAttributeType { collectionIndex, variableAxisValues, slantedSideBearingOrigin };

template <>
struct RawValues<FontAttributeType> {
    static constexpr std::string_view typeName = "FontAttributeType";
    static constexpr std::array table{
        std::pair{FontAttributeType::collectionIndex, std::string_view("collectionIndex")},
        std::pair{FontAttributeType::variableAxisValues, std::string_view("variableAxisValues")},
        std::pair{FontAttributeType::slantedSideBearingOrigin, std::string_view("slantedSideBearingOrigin")}};
};

// One attribute value; its case is its kind (the variant's index follows FontAttributeType).
using FontAttributeValue = std::variant<int64_t, AxisValues, SlantedSideBearingOrigin>;

struct FontAttributeContainer {
    std::map<FontAttributeType, FontAttributeValue> attributes;

    static const FontAttributeContainer& empty();

    // Copied, moved, destroyed and compared in font_attribute_container.cpp: inline, every unit that copied
    // one compiled the values' variant machinery for itself.
    FontAttributeContainer();
    FontAttributeContainer(const FontAttributeContainer& other);
    FontAttributeContainer(FontAttributeContainer&& other) noexcept;
    FontAttributeContainer& operator=(const FontAttributeContainer& other);
    FontAttributeContainer& operator=(FontAttributeContainer&& other) noexcept;
    ~FontAttributeContainer();

    // The payloads, when stored under their kind with the matching case.
    std::optional<int64_t> collectionIndex() const;
    // None for no entry (never an empty map).
    std::optional<AxisValues> variableAxisValues() const;
    std::optional<SlantedSideBearingOrigin> slantedSideBearingOrigin() const;
    void setCollectionIndex(std::optional<int64_t> index);
    // None or an empty map removes the entry.
    void setVariableAxisValues(const std::optional<AxisValues>& values);
    void setSlantedSideBearingOrigin(std::optional<SlantedSideBearingOrigin> origin);

    // {"attributes": {kind: {case: {"_0": payload}}}}.
    void encode(Encoder& encoder) const;
    static FontAttributeContainer decode(const Decoder& decoder);

    size_t hash() const;
    friend bool operator==(const FontAttributeContainer& a, const FontAttributeContainer& b);
};

// The entries in the order of the text forms: opsz, wght, wdth, slnt, ital, then the other tags
// by text.
std::vector<std::pair<std::string, double>> sortedAxisValues(const AxisValues& values);
// The stored form: "opsz 12 wght 700 XOPQ 88.5" (registered axes first, then the others by text).
std::string axisValuesText(const AxisValues& values);
// The display form: pairs joined by " · ".
std::string axisValuesDisplayText(const AxisValues& values);
// The axis values of a stored-form text (separated by white space or commas); none for an odd
// number of pieces, a bad tag, a value that is not a finite number, or no pairs at all.
std::optional<AxisValues> parseAxisValues(std::string_view text);
// A number as the axis texts write it: whole numbers without a fraction, others in their shortest
// form that reads back the same.
std::string axisValueText(double value);

}  // namespace kn
