// The defaults of design attribute values: the plain default of each kind, the default for a
// section, and whether a value is its default.
#include <algorithm>

#include "app/attributes/design_attribute_value.hpp"
#include "app/headers/header_labels_options.hpp"

namespace kn {

namespace {

using Kind = DesignAttributeType;
using Value = DesignAttributeValue;

// The measurements of constant lengths taken in one unit, in order.
std::vector<Measurement> takenIn(const std::vector<MultiUnitMeasurement>& lengths, GraphicLengthUnit unit) {
    // Picks the entry for the unit from each length and keeps the order, which matters because the
    // first font size serves as the default where one size is wanted.
    std::vector<Measurement> result;
    result.reserve(lengths.size());
    for (const auto& length : lengths) result.push_back(length[unit]);
    return result;
}

// An absent layout equals neither value, so it is treated as a layout with one size.
bool isLayoutWithSeveralSizes(std::optional<LayoutType> layout) {
    return layout == LayoutType::waterfall || layout == LayoutType::columns;
}

// The openType configuration with the features on by default left out where the defaults are kept.
std::vector<OpenTypeFeatureTag> withoutDefaultOnTags(const OpenTypeFeatureConfiguration& configuration) {
    std::vector<OpenTypeFeatureTag> tags = configuration.explicitlyTurnedOn;
    // While the defaults are kept, listing an on-by-default feature changes nothing, so it is
    // dropped before comparing. With the defaults off, such a tag does make a difference and stays
    // in the list.
    if (configuration.defaults) std::erase_if(tags, open_type_feature_tag::isOnByDefault);
    return tags;
}

// Steps 1 to 4 and 6 of the section default (no line limit).
Value sectionDefault(Kind kind, const UnitSettings& units, std::optional<LayoutType> layout, bool verticalGrid) {
    // Type sizes follow the typography unit while gutters and margins follow the layout unit, and
    // the two settings can differ. Kinds not listed here take the plain default, and verticalGrid
    // matters to the grid gutters alone.
    switch (kind) {
        case Kind::fontSize: {
            const auto& sizes = Value::defaultFontSizes();
            // A waterfall or columns section starts with all three default sizes; other layouts,
            // and no layout, get just the first.
            if (isLayoutWithSeveralSizes(layout)) return Value::fontSize({takenIn(sizes, units.typography), std::nullopt});
            return Value::fontSize({{sizes.front()[units.typography]}, std::nullopt});
        }
        case Kind::gridFontSize: return Value::gridFontSize(Value::defaultGridFontSize()[units.typography]);
        case Kind::gridGutters: return Value::gridGutters(grid_gutters::defaultGutters(units.layout, verticalGrid));
        case Kind::imageMargin: return Value::imageMargin(Value::defaultImageMargin()[units.layout]);
        default: return Value::defaultValue(kind);
    }
}

}  // namespace

// The order is part of the meaning: the first entry is the default wherever a single size is used,
// so reordering the list would change those sections too.
const std::vector<MultiUnitMeasurement>& DesignAttributeValue::defaultFontSizes() {
    static const std::vector<MultiUnitMeasurement> sizes{MultiUnitMeasurement::defaultFontSize(),
                                                         MultiUnitMeasurement::fontSize36(),
                                                         MultiUnitMeasurement::fontSize24()};
    return sizes;
}

const MultiUnitMeasurement& DesignAttributeValue::defaultGridFontSize() { return MultiUnitMeasurement::fontSize72(); }

const MultiUnitMeasurement& DesignAttributeValue::defaultImageMargin() {
    // The two figures are chosen separately, not converted: 0.5 inches is 12.7 mm, while the
    // metric margin is 12.5 mm. Taking the entry for a unit can therefore differ from converting
    // the other one.
    static const MultiUnitMeasurement margin{Measurement::inches(0.5), Measurement::millimeters(12.5)};
    return margin;
}

// Shares the image margin, so a change to that constant also moves the default column gutter and
// the example gutters built from it.
const MultiUnitMeasurement& DesignAttributeValue::defaultColumnGutter() { return defaultImageMargin(); }

const std::vector<MultiUnitMeasurement>& DesignAttributeValue::exampleColumnWidths() {
    // As with the margin, these are separate round figures per system: 2.5 inches would be 63.5
    // mm, and 4 inches would be 101.6 mm.
    static const std::vector<MultiUnitMeasurement> widths{
        MultiUnitMeasurement{Measurement::inches(2.5), Measurement::millimeters(64)},
        MultiUnitMeasurement{Measurement::inches(4), Measurement::millimeters(100)}};
    return widths;
}

const std::vector<MultiUnitMeasurement>& DesignAttributeValue::exampleColumnGutters() {
    static const std::vector<MultiUnitMeasurement> gutters{defaultColumnGutter()};
    return gutters;
}

namespace {

// The plain defaults, made once.
DesignAttributeValue makePlainDefault(DesignAttributeType kind) {
    using V = DesignAttributeValue;
    static const GridLineAlignmentPair justified;
    // The quantities and limits below use 0 for automatic or unlimited, and lengths are given in
    // points because no unit settings are known here. A new kind needs a case of its own, or it
    // ends at the fallback after the switch.
    switch (kind) {
        case Kind::avoidHeader: return V::avoidHeader(true);
        case Kind::changeCase: return V::changeCase(CaseTransformationOptions::defaultOptions);
        case Kind::columnQuantity: return V::columnQuantity(0);
        case Kind::columnWidths: return V::columnWidths({});
        case Kind::columnGutters: return V::columnGutters({});
        case Kind::contentOverflow: return V::contentOverflow(ContentOverflowOptions{});
        case Kind::consistentContentEnding: return V::consistentContentEnding(false);
        case Kind::continuousContent: return V::continuousContent(false);
        case Kind::fontSize: return V::fontSize({takenIn(V::defaultFontSizes(), GraphicLengthUnit::points), std::nullopt});
        case Kind::glyphInfoLabels: return V::glyphInfoLabels(GlyphInfoLabels{true});
        case Kind::glyphOverlays: return V::glyphOverlays(GlyphOverlays::defaultValue);
        case Kind::glyphSizing: return V::glyphSizing(GlyphSizing{false});
        case Kind::gridFontSize: return V::gridFontSize(V::defaultGridFontSize().points());
        case Kind::gridGutters: return V::gridGutters(grid_gutters::defaultGutters(GraphicLengthUnit::points, false));
        case Kind::gridLineAlign: return V::gridLineAlign(justified);
        case Kind::gridItemsPerLine:
        // Both kinds give a gridColumnQuantity value, so the result for gridItemsPerLine reports
        // another kind than the one requested. This fits the container's rule that
        // gridItemsPerLine is never a key.
        case Kind::gridColumnQuantity: return V::gridColumnQuantity(0);
        case Kind::gridRowQuantity: return V::gridRowQuantity(GridRowQuantity{0, 65.0});
        case Kind::gridWritingDirection: return V::gridWritingDirection(WritingDirection::horizontalLTR);
        case Kind::headerLabels: return V::headerLabels(HeaderLabelsOptions{});
        case Kind::hyphenation: return V::hyphenation(false);
        case Kind::imageFilePath: return V::imageFilePath(std::nullopt);
        case Kind::kerning: return V::kerning(true);
        case Kind::language: return V::language(std::nullopt);
        case Kind::lineHeight: return V::lineHeight(1.0);
        case Kind::lineLimit: return V::lineLimit(LineLimitOptions{});
        case Kind::imageMargin: return V::imageMargin(V::defaultImageMargin().points());
        case Kind::opacity: return V::opacity(100.0);
        case Kind::openType: return V::openType(OpenTypeFeatureConfiguration::defaultConfiguration());
        case Kind::pageLimit: return V::pageLimit(0);
        case Kind::pageToUse: return V::pageToUse(PageSelection::singlePage(1));
        case Kind::rowQuantity: return V::rowQuantity(0);
        case Kind::rowSpacing: return V::rowSpacing(RowSpacingPreset::medium);
        case Kind::slantedGlyphs: return V::slantedGlyphs(SlantedGlyphOptions{true});
        case Kind::styleArrangement: return V::styleArrangement(StyleArrangement::rows);
        case Kind::textAlign: return V::textAlign(KNTextAlignment::scriptBased);
        case Kind::tracking: return V::tracking({{0}, std::nullopt});
        case Kind::yPosition: return V::yPosition(AutoValue<Measurement>::automatic());
    }
    return V::avoidHeader(true);
}

}  // namespace

DesignAttributeValue DesignAttributeValue::defaultValue(DesignAttributeType kind) {
    // Built once on first use and then indexed by the kind's numeric value. That works only while
    // allCases lists the kinds in numeric order from 0 without gaps; otherwise a lookup would
    // return the default of a different kind.
    static const auto table = [] {
        std::vector<DesignAttributeValue> values;
        for (auto each : allCases<DesignAttributeType>()) values.push_back(makePlainDefault(each));
        return values;
    }();
    return table[static_cast<size_t>(kind)];
}

DesignAttributeValue DesignAttributeValue::defaultValue(DesignAttributeType kind, const UnitSettings& units,
                                                        LayoutType layout, bool verticalGrid,
                                                        const std::optional<LineLimitOptions>& lineLimit) {
    // The one kind whose section default needs the line limit. A missing limit or a quantity of 0
    // gives false, and a quantity of 3 in atATime mode gives true.
    if (kind == Kind::consistentContentEnding) {
        return consistentContentEnding(lineLimit && lineLimit->quantity >= 1 &&
                                       lineLimit->mode == ContentLimit::Mode::atATime);
    }
    return sectionDefault(kind, units, layout, verticalGrid);
}

bool DesignAttributeValue::isDefault(const UnitSettings& units, std::optional<LayoutType> layout,
                                     bool verticalGrid) const {
    if (const auto* configuration = get<Kind::openType>()) {
        const auto& standard = OpenTypeFeatureConfiguration::defaultConfiguration();
        // Two configurations that differ only in redundantly listed default-on tags count as
        // equal. The defaults flag is compared as well, since equal remaining tags have another
        // effect once the defaults are off. The tag lists are compared element by element, so
        // their order counts.
        return withoutDefaultOnTags(*configuration) == withoutDefaultOnTags(standard) &&
               configuration->defaults == standard.defaults;
    }
    if (const auto* options = get<Kind::changeCase>()) return *options == CaseTransformationOptions::defaultOptions;
    // The mode is ignored below a quantity of 1, because no limit applies then. Comparing whole
    // values would keep an entry that has no effect just because its mode differs.
    if (const auto* limit = get<Kind::lineLimit>()) return limit->quantity < 1;
    // The remaining kinds must equal the section default in full. For font sizes the layout
    // decides between one size and three, and for grid gutters verticalGrid selects the width to
    // compare with.
    return *this == sectionDefault(attributeType(), units, layout, verticalGrid);
}

namespace grid_gutters {

GridGutters defaultGutters(GraphicLengthUnit unit, bool vertical) {
    const auto orientation = vertical ? LayoutOrientation::vertical : LayoutOrientation::horizontal;
    GridGutters gutters;
    // The orientation selects the default width only; the height is the same for horizontal and
    // vertical grids. Both are taken in the same unit.
    gutters.gutters = SizeMeasurement(GridGutters::defaultWidth(orientation)[unit], GridGutters::defaultHeight()[unit]);
    gutters.innerGutters = std::nullopt;
    gutters.avoidCollisions = true;
    return gutters;
}

}  // namespace grid_gutters

}  // namespace kn
