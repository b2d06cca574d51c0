/*
 * Describes what each layout accepts and starts with, and turns a section's attributes into the
 * configuration of a glyph grid. The descriptions are built together on the first call to
 * lexicon() and shared by reference from then on; the name, the support checks, the label kinds
 * and the summary text all read from them. Starting attributes are kept as functions of the unit
 * settings, so one description serves every choice of units. glyphGridConfiguration works apart
 * from the descriptions: it reads the container, merges three levels of label settings and hands
 * plain values to GridLayout.
 */
#include "app/attributes/layout_lexicon.hpp"

#include <algorithm>
#include <array>

namespace kn {

namespace {

using Kind = DesignAttributeType;
using Value = DesignAttributeValue;

// The default font sizes in the typographic unit, or the one default size.
MultipleValues<Measurement> startingFontSizes(const UnitSettings& units, bool all) {
    // Each default size carries a form for either unit system, and indexing by the typographic
    // unit picks one: 48, 36 and 24 in points, or 17, 13 and 9 in millimetres.
    const auto& sizes = Value::defaultFontSizes();
    std::vector<Measurement> values;
    // An empty list of defaults falls through to the single size, so the result holds at least one
    // size in either case.
    if (all && !sizes.empty()) {
        for (const auto& size : sizes) values.push_back(size[units.typography]);
    } else {
        values.push_back(MultiUnitMeasurement::defaultFontSize()[units.typography]);
    }
    return {std::move(values), std::nullopt};
}

// The attributes every text layout offers, after the ones of its own.
std::vector<Kind> withTextAttributes(std::vector<Kind> first, std::initializer_list<Kind> between,
                                     std::initializer_list<Kind> last) {
    // The result runs: the layout's own kinds, these ten common ones, between, then last. For
    // columns that makes 3 + 10 + 1 + 4 = 18 kinds, from columnQuantity to headerLabels.
    first.insert(first.end(), {Kind::yPosition, Kind::textAlign, Kind::fontSize, Kind::lineHeight, Kind::tracking,
                               Kind::kerning, Kind::hyphenation, Kind::openType, Kind::language, Kind::changeCase});
    first.insert(first.end(), between);
    first.insert(first.end(), last);
    return first;
}

LayoutLexicon makeLexicon(LayoutType layout) {
    const std::vector<ContentKind> textContent{ContentKind::textInput, ContentKind::document};
    const std::vector<StringInterpretation> textOnly{StringInterpretation::text};
    LayoutLexicon lexicon;
    // A case sets only what its layout needs; fields it leaves alone keep the defaults of
    // LayoutLexicon. A new layout needs a case here as well as an entry in the array of lexicon().
    switch (layout) {
        case LayoutType::simple:
            lexicon.name = "Simple";
            lexicon.supportedContent = textContent;
            lexicon.requiredDesignAttributes = {Kind::fontSize};
            lexicon.supportedDesignAttributes =
                withTextAttributes({}, {}, {Kind::lineLimit, Kind::pageLimit, Kind::headerLabels});
            lexicon.designAttributesForRequiredArea = {Kind::fontSize};
            // A function and not a finished container, because the sizes depend on units that are
            // known only when it is called. It captures nothing, so it can be kept in the shared
            // description.
            lexicon.startingDesignAttributes = [](const UnitSettings& units) {
                DesignAttributeContainer container;
                container.set(Value::fontSize(startingFontSizes(units, false)));
                container.set(Value::textAlign(KNTextAlignment::scriptBased));
                return container;
            };
            break;
        case LayoutType::waterfall:
            lexicon.name = "Waterfall";
            lexicon.supportedContent = textContent;
            lexicon.requiredDesignAttributes = {Kind::fontSize};
            lexicon.supportedDesignAttributes =
                withTextAttributes({Kind::rowQuantity, Kind::rowSpacing}, {Kind::continuousContent},
                                   {Kind::lineLimit, Kind::contentOverflow, Kind::pageLimit, Kind::headerLabels});
            lexicon.designAttributesForRequiredArea = {Kind::fontSize};
            // Passing true starts a waterfall with the whole list of default sizes, where the
            // simple layout starts with one.
            lexicon.startingDesignAttributes = [](const UnitSettings& units) {
                DesignAttributeContainer container;
                container.set(Value::fontSize(startingFontSizes(units, true)));
                container.set(Value::rowSpacing(RowSpacingPreset::medium));
                container.set(Value::textAlign(KNTextAlignment::scriptBased));
                return container;
            };
            lexicon.multipleValueAttributes = {Kind::fontSize, Kind::tracking};
            lexicon.attributesAlwaysEncodedAsArray = {Kind::fontSize};
            break;
        case LayoutType::columns:
            lexicon.name = "Columns";
            lexicon.supportedContent = textContent;
            lexicon.requiredDesignAttributes = {Kind::columnQuantity, Kind::fontSize, Kind::continuousContent};
            lexicon.supportedDesignAttributes = withTextAttributes(
                {Kind::columnQuantity, Kind::columnWidths, Kind::columnGutters}, {Kind::continuousContent},
                {Kind::lineLimit, Kind::contentOverflow, Kind::pageLimit, Kind::headerLabels});
            // Copies the list assigned above, so requiredDesignAttributes has to be filled before
            // this line.
            lexicon.designAttributesForRequiredArea = lexicon.requiredDesignAttributes;
            lexicon.startingDesignAttributes = [](const UnitSettings& units) {
                DesignAttributeContainer container;
                container.set(Value::fontSize(startingFontSizes(units, true)));
                container.set(Value::textAlign(KNTextAlignment::scriptBased));
                // Together with the font size, this and the next line give every required kind of
                // the layout an explicit starting value.
                container.set(Value::columnQuantity(0));
                container.set(Value::continuousContent(false));
                return container;
            };
            lexicon.multipleValueAttributes = {Kind::fontSize, Kind::tracking, Kind::columnWidths, Kind::columnGutters};
            lexicon.attributesAlwaysEncodedAsArray = {Kind::fontSize, Kind::tracking};
            break;
        case LayoutType::image:
            lexicon.name = "Image/PDF";
            lexicon.usesLabels = false;
            lexicon.requiredDesignAttributes = {Kind::avoidHeader};
            lexicon.supportedDesignAttributes = {Kind::imageFilePath, Kind::pageToUse, Kind::avoidHeader,
                                                 Kind::imageMargin,   Kind::opacity,   Kind::headerLabels};
            lexicon.designAttributesForRequiredArea = {Kind::avoidHeader};
            lexicon.startingDesignAttributes = [](const UnitSettings& units) {
                DesignAttributeContainer container;
                container.set(Value::avoidHeader(true));
                // The margin follows the layout unit, while font sizes follow the typographic one:
                // 0.5 in or 12.5 mm here.
                container.set(Value::imageMargin(Value::defaultImageMargin()[units.layout]));
                return container;
            };
            lexicon.removeEmptyGlyphsByDefault = false;
            break;
        case LayoutType::glyphGrid:
            lexicon.name = "Glyph Grid";
            lexicon.supportedContent = {ContentKind::textInput, ContentKind::document, ContentKind::allGlyphs};
            lexicon.supportedStringInterpretations = {StringInterpretation::text, StringInterpretation::glyphSet};
            lexicon.caresAboutSlantedSideBearings = true;
            // The grid has a font size kind of its own, which holds one Measurement; the text
            // layouts use fontSize, which can hold several.
            lexicon.requiredDesignAttributes = {Kind::gridFontSize};
            lexicon.supportedDesignAttributes = {
                Kind::gridFontSize,   Kind::glyphSizing,          Kind::gridColumnQuantity, Kind::gridRowQuantity,
                Kind::gridGutters,    Kind::gridLineAlign,        Kind::gridWritingDirection, Kind::slantedGlyphs,
                Kind::glyphOverlays,  Kind::glyphInfoLabels,      Kind::pageLimit,          Kind::headerLabels};
            lexicon.designAttributesForRequiredArea = {Kind::gridFontSize};
            lexicon.startingDesignAttributes = [](const UnitSettings& units) {
                DesignAttributeContainer container;
                container.set(Value::gridFontSize(MultiUnitMeasurement::fontSize72()[units.typography]));
                container.set(Value::gridColumnQuantity(0));
                container.set(Value::glyphOverlays(GlyphOverlays(true, true, true, true, true, true)));
                container.set(Value::glyphInfoLabels(GlyphInfoLabels{true}));
                return container;
            };
            lexicon.removeEmptyGlyphsByDefault = false;
            break;
        case LayoutType::styleComparison:
            lexicon.name = "Style Comparison";
            lexicon.supportedContent = textContent;
            lexicon.requiredDesignAttributes = {Kind::styleArrangement, Kind::fontSize};
            lexicon.supportedDesignAttributes =
                withTextAttributes({Kind::styleArrangement, Kind::columnQuantity, Kind::rowQuantity, Kind::rowSpacing},
                                   {Kind::continuousContent},
                                   {Kind::lineLimit, Kind::contentOverflow, Kind::pageLimit, Kind::headerLabels});
            // columnQuantity counts for the required area without being a required attribute, and
            // the starting attributes below do not set it.
            lexicon.designAttributesForRequiredArea = {Kind::styleArrangement, Kind::columnQuantity, Kind::fontSize};
            lexicon.startingDesignAttributes = [](const UnitSettings& units) {
                DesignAttributeContainer container;
                container.set(Value::fontSize(startingFontSizes(units, false)));
                container.set(Value::styleArrangement(StyleArrangement::rows));
                container.set(Value::rowSpacing(RowSpacingPreset::medium));
                return container;
            };
            lexicon.multipleValueAttributes = {Kind::fontSize, Kind::tracking};
            break;
    }
    // Runs after the switch, so a case names its interpretations only when it takes more than
    // plain text; glyphGrid is the one that does. The image layout gets the text entry too.
    if (lexicon.supportedStringInterpretations.empty()) lexicon.supportedStringInterpretations = textOnly;
    return lexicon;
}

template <class T>
bool holds(const std::vector<T>& list, T element) {
    return std::ranges::find(list, element) != list.end();
}

}  // namespace

namespace layout_type {

const LayoutLexicon& lexicon(LayoutType layout) {
    // A function-local static: the first call builds all six, later calls only index, and
    // concurrent first calls wait for one construction. The returned references stay valid until
    // the program's statics are destroyed.
    static const std::array<LayoutLexicon, 6> lexicons{
        makeLexicon(LayoutType::simple),    makeLexicon(LayoutType::waterfall), makeLexicon(LayoutType::columns),
        makeLexicon(LayoutType::image),     makeLexicon(LayoutType::glyphGrid), makeLexicon(LayoutType::styleComparison)};
    // The enum's number is the position, so the entries above must stand in the order of the
    // LayoutType values, starting at 0. In another order a layout would answer with the
    // description of a different one. A new layout also needs the array size raised, as the access
    // is unchecked.
    return lexicons[static_cast<size_t>(layout)];
}

const std::string& name(LayoutType layout) { return lexicon(layout).name; }

bool supportsContent(LayoutType layout, ContentKind kind) { return holds(lexicon(layout).supportedContent, kind); }

bool supportsStringInterpretation(LayoutType layout, StringInterpretation interpretation) {
    return holds(lexicon(layout).supportedStringInterpretations, interpretation);
}

bool supportsDesignAttribute(LayoutType layout, DesignAttributeType kind) {
    return holds(lexicon(layout).supportedDesignAttributes, kind);
}

std::vector<DesignAttributeType> labelKinds(LayoutType layout) {
    // The span points into the shared description, so the list of kinds is not copied for the
    // call.
    return LabelContentSettings::labelKinds(std::span<const DesignAttributeType>(lexicon(layout).supportedDesignAttributes));
}

std::pair<std::string, bool> summaryText(const LabelContentSettings& settings, LayoutType layout) {
    // Passes the layout's supported kinds along, so the same settings can be summed up differently
    // for two layouts.
    return settings.summaryText(std::span<const DesignAttributeType>(lexicon(layout).supportedDesignAttributes));
}

}  // namespace layout_type

GridLayout::Configuration glyphGridConfiguration(const DesignAttributeContainer& attributes,
                                                 const GlyphGridConfigurationInputs& inputs) {
    const auto headerLabels = attributes.headerLabels();
    std::optional<LabelContentSettings> own;
    // Only a stored headerLabels value counts as the section's own settings; otherwise own stays
    // empty and merged is told that the section has none. The result of get is dereferenced
    // unchecked, which relies on the container keeping a value under the key of its own kind.
    if (const auto* stored = attributes.value(Kind::headerLabels)) own = stored->get<Kind::headerLabels>()->labelContent;
    const auto merged =
        LabelContentSettings::merged(inputs.labelFallbacks.appDefault, inputs.labelFallbacks.proofSettings, own);
    // When the merged settings give no answer for the font size, its label counts as visible.
    const auto fontSizeVisibility = merged.visibility(Kind::fontSize).value_or(DesignAttributeLabelVisibility::visible);

    // Starts with no overview labels. The font size label comes on only if the section shows
    // overview labels and the merged settings make that label visible, so either one can turn it
    // off.
    auto overviewLabels = GridLayout::OverviewLabels::none;
    if (headerLabels.overviewLabels) {
        overviewLabels.fontSize = fontSizeVisibility == DesignAttributeLabelVisibility::visible;
    }

    // The smaller of the positive limits wins, and a limit of 0 or less means none. A cap of 10
    // with a section limit of 4 gives 4; a cap of 0 with 4 also gives 4; two zeros leave 0, no
    // limit.
    int64_t pageLimit = 0;
    for (int64_t limit : {inputs.pageLimitCap, attributes.pageLimit()}) {
        if (limit > 0) pageLimit = pageLimit > 0 ? std::min(pageLimit, limit) : limit;
    }

    const auto direction = attributes.gridWritingDirection();
    // Both vertical directions, right to left and left to right, give the same orientation for the
    // gutters.
    const bool vertical = direction == WritingDirection::verticalRTL || direction == WritingDirection::verticalLTR;
    // Gutters are resolved for the layout unit and the orientation before use; the collision
    // setting below is also taken from the resolved form and not from the stored one.
    const auto resolved = attributes.gridGutters(inputs.units.layout)
                              .resolved(inputs.units.layout,
                                        vertical ? LayoutOrientation::vertical : LayoutOrientation::horizontal);
    // The configuration takes bare numbers, so both gutter sizes are turned into points here, as
    // the font size is below.
    const auto mainGutters = resolved.gutters.sizeInPoints();
    const auto innerGutters = resolved.innerGutters.sizeInPoints();
    const auto rows = attributes.gridRowQuantity();

    // Designated initializers must follow the order in which Arguments declares its fields, so a
    // new one has to go in at its declared place. The font size is read through valueOrDefault, so
    // a container without gridFontSize still yields a payload to dereference. Avoiding collisions
    // reserves space for all negative side bearings, and otherwise for none. The debug options
    // fall back to none when no user default is set.
    const GridLayout::Configuration::Arguments arguments{
        .pageSize = {inputs.pageWidth, inputs.pageHeight},
        .layoutMarginsWithoutLabels =
            SideBearings(inputs.leftMargin, inputs.rightMargin, inputs.topMargin, inputs.bottomMargin),
        .fontSize = attributes.valueOrDefault(Kind::gridFontSize).get<Kind::gridFontSize>()->valueInPoints(),
        .clusterArrangement = GridClusterArrangement::columns(1),
        .columnQuantity = attributes.gridColumnQuantity(),
        .rowQuantity = rows.quantity,
        .fixedRowVerticalAlignmentOffset = rows.verticalAlignmentOffset,
        .reserveSpaceForNegativeSideBearings = resolved.avoidCollisions
                                                   ? ReserveSpaceForNegativeSideBearingsOption::all
                                                   : ReserveSpaceForNegativeSideBearingsOption::none,
        .reserveSpaceForSlant = ReserveSpaceForSlantOption::onlyAtLayoutEdges,
        .lineAlignment = attributes.gridLineAlign().horizontal,
        .elementAlignment = GridElementAlignment{GridElementAlignmentPosition::center, true},
        .writingDirection = direction,
        .mainGutters = {mainGutters.width, mainGutters.height},
        .innerGutters = {innerGutters.width, innerGutters.height},
        .pageLimit = pageLimit,
        .ignoreEmBox = attributes.glyphSizing().ignoreEmBox,
        .showHeader = headerLabels.header,
        .overviewLabels = overviewLabels,
        .glyphInfoLabels = attributes.glyphInfoLabels(),
        .standardLabelFont = inputs.labelFont,
        .glyphOverlays = attributes.glyphOverlays(),
        .slantSideBearings = attributes.slantedGlyphs().slantSideBearings,
        .slantOrigin = inputs.slantOrigin,
        .units = inputs.units,
        .debug = GridLayout::DebugOptions::userDefault().value_or(GridLayout::DebugOptions::none)};
    return GridLayout::Configuration(arguments);
}

}  // namespace kn
