#pragma once
// The value of one design attribute of a section: its kind and the typed payload of that kind. Every
// kind but gridItemsPerLine has one case (37 cases). A value writes its payload alone (the stored
// form), without a tag: the container's key names the kind, and values are read back only through
// the container.
//
// One table (KN_DESIGN_ATTRIBUTE_CASES) gives each case its kind, payload type and stored-form codec;
// the kind of a value, its coding, equality and hashing are all made from it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "app/design/auto_value.hpp"
#include "app/design/design_attribute_type.hpp"
#include "app/design/glyph_sizing.hpp"
#include "app/design/language_tag.hpp"
#include "app/design/layout_type.hpp"
#include "app/design/line_limit_options.hpp"
#include "app/design/multiple_values.hpp"
#include "app/design/open_type_feature_configuration.hpp"
#include "app/design/row_spacing_preset.hpp"
#include "app/design/style_arrangement.hpp"
#include "app/foundation/alignment.hpp"
#include "app/foundation/content_overflow_options.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/glyphgrid/glyph_labels.hpp"
#include "app/glyphgrid/glyph_overlays.hpp"
#include "app/glyphgrid/grid_gutters.hpp"
#include "app/glyphgrid/grid_option_types.hpp"
#include "app/headers/header_labels_options.hpp"
#include "app/typography/case_transformation_options.hpp"
#include "app/units/measurement.hpp"
#include "app/units/multi_unit_measurement.hpp"
#include "app/units/unit_settings.hpp"
#include "app/values/page_selection.hpp"

namespace kn {

class Encoder;
class Decoder;
class DesignAttributeContainer;

// How a payload is written into and read from its slot.
namespace design_attribute_codec {
// The payload's own coding.
struct Plain;
// A length as a bare number in points.
struct Points;
// A list of lengths as an array of numbers in points.
struct PointList;
// MultipleValues of lengths as MultipleValues of numbers in points.
struct PointValues;
// "auto", or the length as a bare number in points.
struct AutoPoints;
// An optional file URL as its "~" path, or null.
struct FilePath;
}  // namespace design_attribute_codec

// X(kind, payload type, codec), in the order of the cases.
#define KN_DESIGN_ATTRIBUTE_CASES(X)                                          \
    X(avoidHeader, bool, Plain)                                               \
    X(changeCase, CaseTransformationOptions, Plain)                           \
    X(columnQuantity, int64_t, Plain)                                         \
    X(columnWidths, std::vector<Measurement>, PointList)                      \
    X(columnGutters, std::vector<Measurement>, PointList)                     \
    X(contentOverflow, ContentOverflowOptions, Plain)                         \
    X(consistentContentEnding, bool, Plain)                                   \
    X(continuousContent, bool, Plain)                                         \
    X(fontSize, MultipleValues<Measurement>, PointValues)                     \
    X(glyphInfoLabels, GlyphInfoLabels, Plain)                                \
    X(glyphOverlays, GlyphOverlays, Plain)                                    \
    X(glyphSizing, GlyphSizing, Plain)                                        \
    X(gridFontSize, Measurement, Points)                                      \
    X(gridGutters, GridGutters, Plain)                                        \
    X(gridLineAlign, GridLineAlignmentPair, Plain)                            \
    X(gridColumnQuantity, int64_t, Plain)                                     \
    X(gridRowQuantity, GridRowQuantity, Plain)                                \
    X(gridWritingDirection, WritingDirection, Plain)                          \
    X(headerLabels, HeaderLabelsOptions, Plain)                               \
    X(hyphenation, bool, Plain)                                               \
    X(imageFilePath, std::optional<url::Url>, FilePath)                       \
    X(kerning, bool, Plain)                                                   \
    X(language, std::optional<LanguageTag>, Plain)                            \
    X(lineHeight, double, Plain)                                              \
    X(lineLimit, LineLimitOptions, Plain)                                     \
    X(imageMargin, Measurement, Points)                                       \
    X(opacity, double, Plain)                                                 \
    X(openType, OpenTypeFeatureConfiguration, Plain)                          \
    X(pageLimit, int64_t, Plain)                                              \
    X(pageToUse, PageSelection, Plain)                                        \
    X(rowQuantity, int64_t, Plain)                                            \
    X(rowSpacing, RowSpacingPreset, Plain)                                    \
    X(slantedGlyphs, SlantedGlyphOptions, Plain)                              \
    X(styleArrangement, StyleArrangement, Plain)                              \
    X(textAlign, KNTextAlignment, Plain)                                      \
    X(tracking, MultipleValues<int64_t>, Plain)                               \
    X(yPosition, AutoValue<Measurement>, AutoPoints)

namespace design_attribute_cases {

inline constexpr size_t count = 37;

// The case of a kind; gridItemsPerLine has none (it answers the gridColumnQuantity case).
constexpr size_t caseIndex(DesignAttributeType kind) {
    const auto index = static_cast<size_t>(kind);
    return index <= static_cast<size_t>(DesignAttributeType::gridItemsPerLine) ? index : index - 1;
}
// The kind of a case: the kinds after gridItemsPerLine stand one place later than their case.
constexpr DesignAttributeType kindOfCase(size_t index) {
    return static_cast<DesignAttributeType>(
        index < static_cast<size_t>(DesignAttributeType::gridItemsPerLine) ? index : index + 1);
}

}  // namespace design_attribute_cases

// The payload type and codec of a kind (none for gridItemsPerLine).
template <DesignAttributeType K>
struct DesignAttributePayload;

#define KN_DESIGN_ATTRIBUTE_PAYLOAD(kind, T, codec)                  \
    template <>                                                      \
    struct DesignAttributePayload<DesignAttributeType::kind> {       \
        using type = T;                                              \
        using Codec = design_attribute_codec::codec;                 \
    };
KN_DESIGN_ATTRIBUTE_CASES(KN_DESIGN_ATTRIBUTE_PAYLOAD)
#undef KN_DESIGN_ATTRIBUTE_PAYLOAD

namespace design_attribute_cases {
template <class Sequence>
struct StorageOf;
template <size_t... I>
struct StorageOf<std::index_sequence<I...>> {
    using type = std::variant<typename DesignAttributePayload<kindOfCase(I)>::type...>;
};
using Storage = typename StorageOf<std::make_index_sequence<count>>::type;
}  // namespace design_attribute_cases

class DesignAttributeValue {
public:
    template <DesignAttributeType K>
    using Payload = typename DesignAttributePayload<K>::type;

    // The value of kind K (every kind but gridItemsPerLine; made in design_attribute_value.cpp).
    template <DesignAttributeType K>
    static DesignAttributeValue make(Payload<K> payload);

    // DesignAttributeValue::kerning(true), DesignAttributeValue::fontSize({...}), ...
#define KN_DESIGN_ATTRIBUTE_FACTORY(kind, T, codec) static DesignAttributeValue kind(T payload);
    KN_DESIGN_ATTRIBUTE_CASES(KN_DESIGN_ATTRIBUTE_FACTORY)
#undef KN_DESIGN_ATTRIBUTE_FACTORY

    // Copying, moving, destroying and comparing a value go through every case of the 37, which
    // each unit that did so inline would compile for itself: they are made once, in
    // design_attribute_value.cpp.
    DesignAttributeValue(const DesignAttributeValue& other);
    DesignAttributeValue(DesignAttributeValue&& other) noexcept(
        std::is_nothrow_move_constructible_v<design_attribute_cases::Storage>);
    DesignAttributeValue& operator=(const DesignAttributeValue& other);
    DesignAttributeValue& operator=(DesignAttributeValue&& other) noexcept(
        std::is_nothrow_move_assignable_v<design_attribute_cases::Storage>);
    ~DesignAttributeValue();

    // The payload when the value is of kind K, else none.
    template <DesignAttributeType K>
    const Payload<K>* get() const {
        if constexpr (K == DesignAttributeType::gridItemsPerLine) {
            return nullptr;
        } else {
            return std::get_if<design_attribute_cases::caseIndex(K)>(&storage_);
        }
    }
    template <DesignAttributeType K>
    Payload<K>* get() {
        return std::get_if<design_attribute_cases::caseIndex(K)>(&storage_);
    }

    // The kind of the same name as the case; never gridItemsPerLine.
    DesignAttributeType attributeType() const { return design_attribute_cases::kindOfCase(storage_.index()); }

    // The stored form: the payload alone (lengths as numbers in points, the image file as its "~"
    // path or null, an absent language as null).
    void encode(Encoder& encoder) const;
    // The value of a kind from its stored form; a form that does not read fails with the decoder's
    // error. gridItemsPerLine reads an integer into a gridColumnQuantity value.
    static DesignAttributeValue decode(DesignAttributeType kind, const Decoder& decoder);

    // Same case and equal payloads: lengths equal in points, doubles exactly, a language by its tag.
    friend bool operator==(const DesignAttributeValue& a, const DesignAttributeValue& b);
    // The case, then the payload, alike for equal values (a length by its points, -0 as 0).
    size_t hash() const;

    // --- Defaults.
    // Constant lengths of the defaults.
    static const std::vector<MultiUnitMeasurement>& defaultFontSizes();  // 48 pt / 17 mm, 36 / 13, 24 / 9
    static const MultiUnitMeasurement& defaultGridFontSize();           // 72 pt / 25 mm
    static const MultiUnitMeasurement& defaultImageMargin();            // 0.5 in / 12.5 mm
    static const MultiUnitMeasurement& defaultColumnGutter();           // 0.5 in / 12.5 mm
    static const std::vector<MultiUnitMeasurement>& exampleColumnWidths();   // 2.5 in / 64 mm, 4 in / 100 mm
    static const std::vector<MultiUnitMeasurement>& exampleColumnGutters();  // the default column gutter

    // The plain default of a kind, lengths in points (gridItemsPerLine: gridColumnQuantity 0).
    static DesignAttributeValue defaultValue(DesignAttributeType kind);
    // The default of a kind for a section: sizes in its typographic unit (three for waterfall and
    // columns), gutters and the image margin in its layout unit, gutters for a vertical grid, and a
    // consistent content ending when the line limit goes on atATime.
    static DesignAttributeValue defaultValue(DesignAttributeType kind, const UnitSettings& units, LayoutType layout,
                                             bool verticalGrid, const std::optional<LineLimitOptions>& lineLimit);
    // The default of a kind in the context of a container (app/attributes/
    // design_attribute_container.cpp): lengths made for the preferred unit when there is one, the
    // case features in agreement with the container's, the content ending following its line limit.
    static DesignAttributeValue defaultValue(DesignAttributeType kind, std::optional<GraphicLengthUnit> preferredUnit,
                                             const DesignAttributeContainer& attributes);
    // Whether the value is its kind's default. openType ignores the features on by default; a
    // lineLimit below 1 is default; changeCase compares plainly with the default options. No layout
    // counts as a layout with one font size.
    bool isDefault(const UnitSettings& units, std::optional<LayoutType> layout, bool verticalGrid) const;

private:
    explicit DesignAttributeValue(design_attribute_cases::Storage storage) : storage_(std::move(storage)) {}

    design_attribute_cases::Storage storage_;
};

namespace grid_gutters {
// The default gutters of a grid in the unit: main gutters 0.1 in / 2.5 mm wide (0.7 in / 18 mm in a
// vertical grid) and 0.2 in / 5 mm high, no inner gutters, collisions avoided.
GridGutters defaultGutters(GraphicLengthUnit unit, bool vertical);
}  // namespace grid_gutters

}  // namespace kn

template <>
struct std::hash<kn::DesignAttributeValue> {
    size_t operator()(const kn::DesignAttributeValue& value) const noexcept { return value.hash(); }
};
