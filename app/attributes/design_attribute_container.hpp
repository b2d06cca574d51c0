#pragma once
// The design attributes of one section: at most one value per kind, sparse. A kind that is not held
// reads as its default, and some defaults depend on the other attributes of the same container
// (the grid's writing direction, the line limit, the case features). The container keeps the case
// transformation and the OpenType case features in agreement, removes values that hold their
// default, converts its stored lengths, and reads and writes the design object of proof files.
#include <map>
#include <optional>

#include "app/attributes/design_attribute_value.hpp"

namespace kn {

// Which side wins when the case transformation and the OpenType features are brought into agreement.
enum class CaseFeaturePrecedence { merge, openType, changeCase };

template <>
struct RawValues<CaseFeaturePrecedence> {
    static constexpr std::string_view typeName = "CaseFeaturePrecedence";
    static constexpr std::array table{std::pair{CaseFeaturePrecedence::merge, std::string_view("merge")},
                                      std::pair{CaseFeaturePrecedence::openType, std::string_view("openType")},
                                      std::pair{CaseFeaturePrecedence::changeCase, std::string_view("changeCase")}};
};

class DesignAttributeContainer {
public:
    // Under each kind a value of that kind; gridItemsPerLine is never a key.
    std::map<DesignAttributeType, DesignAttributeValue> designAttributes;

    DesignAttributeContainer() = default;
    explicit DesignAttributeContainer(std::map<DesignAttributeType, DesignAttributeValue> attributes)
        : designAttributes(std::move(attributes)) {}
    // Copied, moved, destroyed and compared in design_attribute_container.cpp: inline, every unit that copied
    // one compiled the map of values for itself.
    DesignAttributeContainer(const DesignAttributeContainer& other);
    DesignAttributeContainer(DesignAttributeContainer&& other) noexcept;
    DesignAttributeContainer& operator=(const DesignAttributeContainer& other);
    DesignAttributeContainer& operator=(DesignAttributeContainer&& other) noexcept;
    ~DesignAttributeContainer();

    // Stores the value under its kind, replacing any value of that kind (no reconciliation).
    void set(DesignAttributeValue value);
    void remove(DesignAttributeType kind) { designAttributes.erase(kind); }
    bool contains(DesignAttributeType kind) const { return designAttributes.contains(kind); }
    const DesignAttributeValue* value(DesignAttributeType kind) const;

    // The stored value of a kind, or its default in this container's context.
    DesignAttributeValue valueOrDefault(DesignAttributeType kind,
                                        std::optional<GraphicLengthUnit> preferredUnit = std::nullopt) const;

    // --- Typed accessors: the stored payload or the default in context (no preferred unit).
    bool avoidHeader() const { return payload<DesignAttributeType::avoidHeader>(); }
    CaseTransformationOptions changeCase() const { return payload<DesignAttributeType::changeCase>(); }
    int64_t columnQuantity() const { return payload<DesignAttributeType::columnQuantity>(); }
    ContentOverflowOptions contentOverflow() const { return payload<DesignAttributeType::contentOverflow>(); }
    bool consistentContentEnding() const { return payload<DesignAttributeType::consistentContentEnding>(); }
    bool continuousContent() const { return payload<DesignAttributeType::continuousContent>(); }
    // The stored sizes; absent: the plain default sizes in points.
    MultipleValues<Measurement> fontSize(GraphicLengthUnit unit) const;
    GlyphInfoLabels glyphInfoLabels() const { return payload<DesignAttributeType::glyphInfoLabels>(); }
    GlyphOverlays glyphOverlays() const { return payload<DesignAttributeType::glyphOverlays>(); }
    GlyphSizing glyphSizing() const { return payload<DesignAttributeType::glyphSizing>(); }
    // The stored gutters; absent: the default gutters of the unit and the grid's orientation.
    GridGutters gridGutters(GraphicLengthUnit preferredUnit) const;
    GridLineAlignmentPair gridLineAlign() const { return payload<DesignAttributeType::gridLineAlign>(); }
    int64_t gridColumnQuantity() const { return payload<DesignAttributeType::gridColumnQuantity>(); }
    GridRowQuantity gridRowQuantity() const { return payload<DesignAttributeType::gridRowQuantity>(); }
    WritingDirection gridWritingDirection() const { return payload<DesignAttributeType::gridWritingDirection>(); }
    HeaderLabelsOptions headerLabels() const { return payload<DesignAttributeType::headerLabels>(); }
    bool hyphenation() const { return payload<DesignAttributeType::hyphenation>(); }
    bool kerning() const { return payload<DesignAttributeType::kerning>(); }
    std::optional<LanguageTag> language() const { return payload<DesignAttributeType::language>(); }
    double lineHeight() const { return payload<DesignAttributeType::lineHeight>(); }
    LineLimitOptions lineLimit() const { return payload<DesignAttributeType::lineLimit>(); }
    double opacity() const { return payload<DesignAttributeType::opacity>(); }
    OpenTypeFeatureConfiguration openType() const { return payload<DesignAttributeType::openType>(); }
    int64_t pageLimit() const { return payload<DesignAttributeType::pageLimit>(); }
    int64_t rowQuantity() const { return payload<DesignAttributeType::rowQuantity>(); }
    RowSpacingPreset rowSpacing() const { return payload<DesignAttributeType::rowSpacing>(); }
    SlantedGlyphOptions slantedGlyphs() const { return payload<DesignAttributeType::slantedGlyphs>(); }
    StyleArrangement styleArrangement() const { return payload<DesignAttributeType::styleArrangement>(); }
    KNTextAlignment textAlign() const { return payload<DesignAttributeType::textAlign>(); }
    MultipleValues<int64_t> tracking() const { return payload<DesignAttributeType::tracking>(); }
    AutoValue<Measurement> yPosition() const { return payload<DesignAttributeType::yPosition>(); }

    // Whether the grid is written vertically (verticalRTL or verticalLTR, stored or default).
    bool hasVerticalGrid() const;

    // --- Setters that keep the case features in agreement: precedence to the side just set when it
    // was stored before, merge when it was not.
    void setChangeCase(const CaseTransformationOptions& options);
    void setOpenType(const OpenTypeFeatureConfiguration& configuration);
    // Stores the image file; pageToUse is added (default) for a path extension containing "pdf" and
    // kept when present, and removed for no file or any other file.
    void setImageFile(const std::optional<url::Url>& file);

    // The column slots of a columns layout: columnQuantity when above 0, else the largest count of
    // font sizes, column widths, column gutters and tracking values.
    int64_t finalSlotCount() const;

    // Whether a stored value holds its default and is not required by the layout; removing them.
    bool canCleanUpAttributes(LayoutType layout, const UnitSettings& units) const;
    void cleanUpAttributes(LayoutType layout, const UnitSettings& units);

    // Stored font sizes (fontSize, gridFontSize), resp. the other stored lengths, in the unit.
    void convertFontSizes(GraphicLengthUnit unit);
    void convertLengths(GraphicLengthUnit unit);

    struct CaseFeatures {
        std::optional<OpenTypeFeatureConfiguration> openType;
        std::optional<CaseTransformationOptions> changeCase;
    };
    // The changes that bring the OpenType case features (case, cpsp) and the uppercase options into
    // agreement; each absent when it needs no change, both absent when either input is.
    static CaseFeatures reconcileCaseFeatures(const std::optional<OpenTypeFeatureConfiguration>& openType,
                                              const std::optional<CaseTransformationOptions>& changeCase,
                                              CaseFeaturePrecedence precedence);
    // Applies reconcileCaseFeatures when both changeCase and openType are stored.
    void reconcileChangeCaseAndOpenType(CaseFeaturePrecedence precedence);

    // The design object: each kind under its name in its stored form, font sizes and tracking
    // values written by the layout's rules (collapsed to the first value, or as plain arrays under
    // "fontSize"/"fontSizes" and "tracking"/"trackingMultiple").
    void encode(Encoder& encoder) const { encode(encoder, std::nullopt); }
    void encode(Encoder& encoder, std::optional<LayoutType> layout) const;
    // Reads every key it knows, skipping the ones that do not read; only a value that is no object
    // fails. Version 3.0.0 files get their grid gutter height halved where glyph names were shown.
    static DesignAttributeContainer decode(const Decoder& decoder);

    friend bool operator==(const DesignAttributeContainer& a, const DesignAttributeContainer& b);

private:
    template <DesignAttributeType K>
    DesignAttributeValue::Payload<K> payload() const {
        if (const auto* stored = value(K)) {
            if (const auto* typed = stored->get<K>()) return *typed;
            return *DesignAttributeValue::defaultValue(K).get<K>();
        }
        return *DesignAttributeValue::defaultValue(K, std::nullopt, *this).get<K>();
    }
};

}  // namespace kn
