/*
 * Builds, adapts, edits, reads and writes one section of a proof and readies it for export.
 * Attribute values travel between two containers, design for those in use and unusedDesign for
 * those set aside; take() moves a value out of one so that it can go into the other.
 * userRemovedDesignAttrs names the kinds that adaptDesign must not bring back from the set-aside
 * values. setLayout stores the layout, then adapts the attributes and last the content, while
 * decode and allProductionGlyphNames write layout_ directly and so skip that. prepareForExport
 * rewrites the section in place, so a section that stays in use needs a copy.
 */
#include "app/proof/proof_section.hpp"

#include <algorithm>
#include <cmath>

#include "app/coding/coding.hpp"
#include "app/content/text_caches.hpp"
#include "app/foundation/validation.hpp"
#include "app/proof/proof_settings.hpp"
#include "app/values/coding_user_info.hpp"
#include "app/values/proof_version.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

namespace {

using Kind = DesignAttributeType;
using Value = DesignAttributeValue;

bool holds(const std::vector<Kind>& kinds, Kind kind) { return std::ranges::find(kinds, kind) != kinds.end(); }

// These two kinds depend on each other: whoever sets one of them in a container has to reconcile
// the pair afterwards.
bool touchesCaseFeatures(Kind kind) { return kind == Kind::changeCase || kind == Kind::openType; }

bool isMultiSizeLayout(LayoutType layout) { return layout == LayoutType::waterfall || layout == LayoutType::columns; }

UnitSettings unitsForNewSection(const std::optional<UnitSettings>& units) {
    if (units) return *units;
    if (auto saved = ProofSettings::userPreferred()) return saved->units;
    return UnitSettings::localeDefault();
}

// Takes a value out of a container.
std::optional<DesignAttributeValue> take(DesignAttributeContainer& container, Kind kind) {
    auto it = container.designAttributes.find(kind);
    if (it == container.designAttributes.end()) return std::nullopt;
    auto value = std::move(it->second);
    container.designAttributes.erase(it);
    return value;
}

// Three sizes from one: steps of a quarter downwards, or of a half upwards below 12 pt; each made
// size is at least the unit's minimum font size.
std::vector<Measurement> threeSizesFrom(const Measurement& size) {
    // The 12 pt test is made in points, but the step is counted in the size's own unit. 24 pt
    // gives the step -6 and so 24, 18, 12; 10 pt gives 5 and so 10, 15, 20. The outer floor rounds
    // a downward step away from zero: 50 pt gives -13, not -12, and so 50, 37, 24.
    const double factor = size.valueInPoints() < 12 ? 0.5 : -0.25;
    const Measurement step{std::floor(std::floor(size.value) * factor), size.unit};
    const Measurement minimum = minimumFontSize()[size.unit];
    // Only the two made sizes are raised to the minimum; the given size comes first and unchanged,
    // and adaptDesign relies on that when it later compares a kept list's first size with the
    // single one.
    auto atLeastMinimum = [&](Measurement made) { return made < minimum ? Measurement{minimum.value, size.unit} : made; };
    return {size, atLeastMinimum(size + step), atLeastMinimum(size + step + step)};
}

}  // namespace

ProofSection::ProofSection(std::optional<LayoutType> layout, std::optional<UnitSettings> units)
    : layout_(layout.value_or(layout_type::layoutForNewSections())) {
    // Design and content are filled in the body because both depend on layout_, which has to be
    // set by then: lexicon() looks it up.
    design = lexicon().startingDesignAttributes(unitsForNewSection(units));
    content = defaultContent(layout_);
}

// Keeps the old layout before overwriting it, since adaptDesign decides by the pair of layouts
// (waterfall to style comparison, for example, implies rows).
void ProofSection::setLayout(LayoutType layout) {
    const auto previous = layout_;
    layout_ = layout;
    layoutDidChange(previous);
}

content::ContentContainer ProofSection::defaultContent(LayoutType layout) {
    if (layout == LayoutType::image) return content::ContentContainer::empty();
    content::ContentContainer result;
    result.recipe = content::ContentStep::defaultRecipe(layout == LayoutType::glyphGrid ? ContentKind::allGlyphs
                                                                                        : ContentKind::textInput);
    return result;
}

// --- Attribute dictionaries.

void ProofSection::insertDesignAttributeValues(const std::vector<DesignAttributeValue>& values,
                                               DesignAttributeContainer& into) {
    // Reconciling waits until every value is in, so that a case transformation and an OpenType
    // value given together are merged once and in their final state.
    bool reconcile = false;
    for (const auto& value : values) {
        reconcile = reconcile || touchesCaseFeatures(value.attributeType());
        into.set(value);
    }
    if (reconcile) into.reconcileChangeCaseAndOpenType(CaseFeaturePrecedence::merge);
}

void ProofSection::insertDefaultDesignAttributes(const std::vector<DesignAttributeType>& kinds,
                                                 std::optional<GraphicLengthUnit> preferredUnit,
                                                 DesignAttributeContainer& into) {
    // A copy, because the loop changes the container: each default is computed from the state
    // before the call, so the order of the kinds does not matter. A caller whose later defaults
    // should see the earlier ones has to pass the kinds one at a time, as
    // addDefaultDesignAttributes does.
    const DesignAttributeContainer passedIn = into;
    bool reconcile = false;
    for (auto kind : kinds) {
        reconcile = reconcile || touchesCaseFeatures(kind);
        if (!passedIn.contains(kind)) into.set(Value::defaultValue(kind, preferredUnit, passedIn));
    }
    if (reconcile) into.reconcileChangeCaseAndOpenType(CaseFeaturePrecedence::merge);
}

// --- Attribute operations.

void ProofSection::addDesignAttribute(DesignAttributeType kind, const UnitSettings& units, bool restoringStoredValue) {
    // The user wants the kind again, so a later layout change may restore it.
    userRemovedDesignAttrs.erase(kind);
    // The stored value is moved out, not copied, so it is no longer set aside once it is in use.
    // Without restoringStoredValue it stays in unusedDesign and the default is used.
    std::optional<DesignAttributeValue> stored = restoringStoredValue ? take(unusedDesign, kind) : std::nullopt;
    if (stored) {
        insertDesignAttributeValues({*stored}, design);
    } else {
        // Font sizes have their own unit in the settings; other kinds get their default in the
        // layout unit.
        const bool typographic = kind == Kind::fontSize || kind == Kind::gridFontSize;
        insertDefaultDesignAttributes({kind}, typographic ? units.typography : units.layout, design);
    }
    // Counterpart of removeDesignAttribute, which may take the consistent ending out together with
    // a line limit or content overflow: adding either of them back also brings back the ending, if
    // a value was kept and none is in use.
    if (restoringStoredValue && (kind == Kind::lineLimit || kind == Kind::contentOverflow) &&
        !design.contains(Kind::consistentContentEnding)) {
        if (auto ending = take(unusedDesign, Kind::consistentContentEnding)) {
            userRemovedDesignAttrs.erase(Kind::consistentContentEnding);
            insertDesignAttributeValues({*ending}, design);
        }
    }
}

// Returns the value of the requested kind only, or nothing when it was not held; a consistent
// ending that goes with it is not reported. The kind is recorded as removed even when there was no
// value.
std::optional<DesignAttributeValue> ProofSection::removeDesignAttribute(DesignAttributeType kind, bool keepingValue) {
    auto removeOne = [&](Kind each) {
        const auto* held = design.value(each);
        // The value is stored before take() below erases it, as held points into design.
        if (keepingValue && held) unusedDesign.set(*held);
        userRemovedDesignAttrs.insert(each);
        return take(design, each);
    };
    auto removed = removeOne(kind);
    if ((kind == Kind::lineLimit || kind == Kind::contentOverflow) && !design.designAttributes.empty() &&
        design.contains(Kind::consistentContentEnding)) {
        // The ending switch belongs to the line limit and content overflow rows. When one row
        // goes, the ending stays only if the other attribute is held and its row still shows the
        // switch. The check runs after the kind has been taken out, so it sees the design as it
        // will be. Removing content overflow with an at-a-time limit of 3 lines left keeps the
        // ending, provided the content is not continuous; with a limit of 0 it goes too.
        auto shown = [](ConsistentContentEndingVisibility v) { return v != ConsistentContentEndingVisibility::hidden; };
        const bool keep = kind == Kind::lineLimit
                              ? design.contains(Kind::contentOverflow) && shown(consistentContentEndingVisibility())
                              : design.contains(Kind::lineLimit) && design.lineLimit().quantity >= 1 &&
                                    shown(limitBasedEndingVisibility());
        if (!keep) removeOne(Kind::consistentContentEnding);
    }
    return removed;
}

// The set-aside sizes are converted as well, so that a size restored later comes back in the unit
// the section now uses.
void ProofSection::convertFontSizes(GraphicLengthUnit unit) {
    design.convertFontSizes(unit);
    unusedDesign.convertFontSizes(unit);
}

void ProofSection::convertLengths(GraphicLengthUnit unit) {
    design.convertLengths(unit);
    unusedDesign.convertLengths(unit);
}

void ProofSection::convert(const UnitSettings& units) {
    convertLengths(units.layout);
    convertFontSizes(units.typography);
}

// --- Layout changes.

void ProofSection::layoutDidChange(LayoutType previous) {
    // Attributes come first, then the content is checked against the new layout. Content that the
    // layout supports is kept, with one exception: a glyph grid does not keep an empty typed text
    // but shows all glyphs.
    adaptDesign(previous, layout_);
    const auto kind = content.contentType();
    if (layout_type::supportsContent(layout_, kind)) {
        if (layout_ == LayoutType::glyphGrid && content.recipe.isEmptyTextInput()) {
            content.switchRecipe(ContentKind::allGlyphs);
        }
    } else {
        content.switchRecipe(layout_ == LayoutType::glyphGrid ? ContentKind::allGlyphs : ContentKind::textInput);
    }
}

void ProofSection::addDefaultDesignAttributes(const std::vector<DesignAttributeType>& kinds) {
    // One kind per call, so that each default is computed from a container that already holds the
    // defaults added before it.
    for (auto kind : kinds) insertDefaultDesignAttributes({kind}, std::nullopt, design);
}

void ProofSection::adaptDesign(LayoutType from, LayoutType to) {
    // Read before any attribute moves, because the arrangement may be set aside or replaced below.
    const auto arrangement = design.styleArrangement();
    // A kind that is in use cannot count as removed by the user. Clearing it here, before values
    // are set aside, lets a later layout change restore what this one puts away.
    for (const auto& [kind, value] : design.designAttributes) userRemovedDesignAttrs.erase(kind);

    const auto& target = layout_type::lexicon(to);
    // Kinds are collected first and moved afterwards, since take() erases from the map being
    // walked.
    std::vector<Kind> unsupported;
    for (const auto& [kind, value] : design.designAttributes) {
        if (!holds(target.supportedDesignAttributes, kind)) unsupported.push_back(kind);
    }
    std::vector<Kind> restorable;
    for (const auto& [kind, value] : unusedDesign.designAttributes) {
        // Kinds the user removed stay set aside even if the new layout supports them. They return
        // through addDesignAttribute, or with a default below if the layout requires them.
        if (holds(target.supportedDesignAttributes, kind) && !userRemovedDesignAttrs.contains(kind)) {
            restorable.push_back(kind);
        }
    }
    for (auto kind : unsupported) insertDesignAttributeValues({*take(design, kind)}, unusedDesign);
    for (auto kind : restorable) {
        // A value in use wins over a set-aside one of the same kind, which then stays in
        // unusedDesign. The font size step below depends on this: a kept list of sizes is still
        // there to be found.
        if (!design.contains(kind)) insertDesignAttributeValues({*take(unusedDesign, kind)}, design);
    }
    std::vector<Kind> missing;
    // Required kinds are filled in without asking userRemovedDesignAttrs, so a layout has its
    // required attributes whatever the user removed earlier.
    for (auto kind : target.requiredDesignAttributes) {
        if (!design.contains(kind)) missing.push_back(kind);
    }
    addDefaultDesignAttributes(missing);
    insertDefaultDesignAttributes(missing, std::nullopt, design);

    if (to == LayoutType::styleComparison) {
        // Waterfall and columns fix the arrangement by themselves, so the style comparison takes
        // over what was on screen. Coming from another layout, implied stays empty and the
        // restored or default arrangement holds.
        std::optional<StyleArrangement> implied;
        if (from == LayoutType::waterfall) implied = StyleArrangement::rows;
        if (from == LayoutType::columns) implied = StyleArrangement::columns;
        if (from == LayoutType::styleComparison) implied = arrangement;
        if (implied) design.set(Value::styleArrangement(*implied));
    }

    const auto* stored = design.value(Kind::fontSize);
    const auto* sizes = stored ? stored->get<Kind::fontSize>() : nullptr;
    // Leaving a multi-size layout. A style comparison goes on with the first size alone, and the
    // list is set aside when its first two sizes differ: 24, 18, 12 leaves 24 in use. For other
    // targets, such as waterfall to columns, the sizes stay as they are.
    if (isMultiSizeLayout(from)) {
        if (to == LayoutType::styleComparison && sizes && sizes->size() >= 2 && !((*sizes)[0] == (*sizes)[1])) {
            // A copy, since sizes points into design, whose font size is replaced two lines
            // further down.
            const auto several = *sizes;
            unusedDesign.set(Value::fontSize(several));
            design.set(Value::fontSize({{several[0]}, several.arrangement}));
        }
        return;
    }
    // Entering a multi-size layout. A list that already holds several sizes is left alone; only a
    // single size is expanded.
    if (!isMultiSizeLayout(to) || !sizes || sizes->size() != 1) return;
    const auto single = (*sizes)[0];
    if (const auto* kept = unusedDesign.value(Kind::fontSize)) {
        const auto* keptSizes = kept->get<Kind::fontSize>();
        // The kept list returns only if it starts with the size now in use. After 24, 18, 12 was
        // set aside, a size still at 24 brings that list back; a size changed to 20 does not match
        // and gives 20, 15, 10 instead.
        if (keptSizes && keptSizes->size() >= 2 && (*keptSizes)[0] == single) {
            design.set(*take(unusedDesign, Kind::fontSize));
            return;
        }
    }
    design.set(Value::fontSize({threeSizesFrom(single), sizes->arrangement}));
}

// --- Derived values.

std::optional<StyleArrangement> ProofSection::styleArrangementForLayout() const {
    switch (layout_) {
        case LayoutType::waterfall: return StyleArrangement::rows;
        case LayoutType::columns: return StyleArrangement::columns;
        case LayoutType::styleComparison: return design.styleArrangement();
        default: return std::nullopt;
    }
}

ConsistentContentEndingVisibility ProofSection::limitBasedEndingVisibility() const {
    using V = ConsistentContentEndingVisibility;
    if (design.continuousContent()) return V::hidden;
    // With an at-a-time limit the quantity decides: 0 hides the switch, 1 or more shows it and
    // forces it on. With another mode the quantity has no influence here.
    const auto limit = design.lineLimit();
    if (limit.mode == ContentLimit::Mode::atATime) return limit.quantity >= 1 ? V::visibleAndAlwaysEnabled : V::hidden;
    return V::visible;
}

ConsistentContentEndingVisibility ProofSection::consistentContentEndingVisibility() const {
    using V = ConsistentContentEndingVisibility;
    if (layout_ != LayoutType::waterfall && layout_ != LayoutType::columns && layout_ != LayoutType::styleComparison) {
        return V::hidden;
    }
    // A positive line limit hides the switch here, because the line limit row then offers it
    // through limitBasedEndingVisibility. Past this point an at-a-time limit can only be hidden
    // and an absolute one visible.
    if (design.lineLimit().quantity > 0) return V::hidden;
    const auto limitBased = limitBasedEndingVisibility();
    if (limitBased == V::hidden) return V::hidden;
    // Rows have no use for the switch: without a line limit, and unless the content is continuous,
    // columns show it in an absolute mode and a waterfall does not.
    return styleArrangementForLayout() == StyleArrangement::rows ? V::hidden : limitBased;
}

bool ProofSection::showsHeader() const { return design.headerLabels().header; }

bool ProofSection::showsOverviewLabels() const { return lexicon().usesLabels && design.headerLabels().overviewLabels; }

std::vector<Measurement> ProofSection::fontSizes() const {
    const auto& supported = lexicon().supportedDesignAttributes;
    // The grid size is checked first, so a layout that supports it reports exactly this one size,
    // whatever fontSize the design holds.
    if (holds(supported, Kind::gridFontSize)) {
        return {*design.valueOrDefault(Kind::gridFontSize).get<Kind::gridFontSize>()};
    }
    if (holds(supported, Kind::fontSize)) return design.fontSize(GraphicLengthUnit::points).values;
    return {};
}

std::vector<double> ProofSection::fontSizeValues() const {
    std::vector<double> values;
    for (const auto& size : fontSizes()) values.push_back(size.valueInPoints());
    return values;
}

std::vector<int64_t> ProofSection::trackingValues() const {
    // A tracking value can still sit in the design of a section whose layout does not use it, so
    // the layout is asked before the design.
    if (!holds(lexicon().supportedDesignAttributes, Kind::tracking)) return {};
    return design.tracking().values;
}

std::optional<SlantedGlyphOptions> ProofSection::slantedGlyphs() const {
    if (!lexicon().caresAboutSlantedSideBearings) return std::nullopt;
    return design.slantedGlyphs();
}

bool ProofSection::removesEmptyGlyphs() const {
    // An explicit choice in the content wins, also when it is false; the layout's default counts
    // only when nothing was chosen.
    return content.missingGlyphs.removeEmptyGlyphs.value_or(lexicon().removeEmptyGlyphsByDefault);
}

// Follows the order of the layout's supported kinds, not the order in the container, and leaves
// out kinds that belong to the required area.
std::vector<DesignAttributeType> ProofSection::optionalDesignAttributes() const {
    std::vector<Kind> kinds;
    for (auto kind : lexicon().supportedDesignAttributes) {
        if (!holds(lexicon().designAttributesForRequiredArea, kind) && design.contains(kind)) kinds.push_back(kind);
    }
    return kinds;
}

std::vector<DesignAttributeType> ProofSection::missingRequiredDesignAttributes() const {
    std::vector<Kind> kinds;
    for (auto kind : lexicon().requiredDesignAttributes) {
        if (!design.contains(kind)) kinds.push_back(kind);
    }
    return kinds;
}

// --- Content operations.

void ProofSection::prepareContentForEditor() {
    if (layout_ == LayoutType::glyphGrid && content.recipe.isEmptyTextInput()) {
        // Assigns the recipe alone instead of calling switchRecipe, so nothing else in the content
        // is touched.
        content.recipe = content::ContentContainer::allGlyphs().recipe;
    }
}

void ProofSection::insertDroppedDocument(const url::Url& file, std::optional<StringInterpretation> interpretation) {
    if (!layout_type::supportsContent(layout_, ContentKind::document)) {
        const auto forNewSections = layout_type::layoutForNewSections();
        // The layout has to change before the document goes in, because setLayout may switch the
        // recipe itself and would replace it.
        setLayout(layout_type::supportsContent(forNewSections, ContentKind::document) ? forNewSections
                                                                                       : LayoutType::simple);
    }
    content.switchRecipe(ContentKind::document);
    content.recipe = content::ContentStep::newDocument(LinkedFile{file}, interpretation.value_or(StringInterpretation::text));
}

void ProofSection::insertDroppedImage(const url::Url& file, const PageSelection& pages) {
    // An image section is not set to its layout again, since setLayout adapts the section even
    // when the layout stays the same.
    if (layout_ != LayoutType::image) setLayout(LayoutType::image);
    content.image = SingleImageContent{LinkedFile{file}, pages};
}

ProofSection ProofSection::allProductionGlyphNames(const std::optional<UnitSettings>& units) {
    // Without units this goes straight to the locale's, unlike a new section, which asks the
    // user's saved settings first.
    const auto chosen = units.value_or(UnitSettings::localeDefault());
    // The Decoded constructor leaves design and content unfilled, so the default attributes of
    // another layout are not built only to be replaced.
    ProofSection section{Decoded{}};
    section.name = allProductionGlyphNamesName;
    section.layout_ = LayoutType::glyphGrid;
    section.design = layout_type::lexicon(LayoutType::glyphGrid).startingDesignAttributes(chosen);
    section.design.set(Value::gridFontSize(MultiUnitMeasurement::defaultFontSize()[chosen.typography]));
    section.content.recipe = content::ContentStep::defaultRecipe(ContentKind::allGlyphs);
    return section;
}

void ProofSection::addAllProductionGlyphNamesSection(const std::optional<UnitSettings>& units,
                                                     const std::function<void(ProofSection)>& addProofSection) {
    if (addProofSection) addProofSection(allProductionGlyphNames(units));
}

// --- Coding.

void ProofSection::encode(Encoder& encoder) const {
    // Only these five keys are written. A section read back therefore has a new random id, no
    // set-aside values and no record of removed kinds.
    encoder.encode("active", active);
    encoder.encode("name", name);
    encoder.encode("layout", layout_);
    Encoder designEncoder = encoder.nested("design");
    design.encode(designEncoder, layout_);
    Encoder contentEncoder = encoder.nested("content");
    content.encode(contentEncoder, layout_);
}

ProofSection ProofSection::decode(const Decoder& decoder) {
    ProofSection section{Decoded{}};
    section.active = decoder.decode<bool>("active");
    section.name = decoder.decode<std::string>("name");
    section.layout_ = decoder.decode<LayoutType>("layout");
    // Design and content are repaired as locals and moved into the section at the end. The layout
    // is written directly, so reading does not adapt attributes or replace content as setLayout
    // would.
    auto design = decoder.decode<DesignAttributeContainer>("design");
    auto content = decoder.contains("content") ? decoder.decode<content::ContentContainer>("content")
                                               : defaultContent(section.layout_);
    const auto layout = section.layout_;

    // Moves an image that is stored as design attributes into the content. An image file already
    // in the content wins, and the two attributes are dropped in either case.
    if (layout == LayoutType::image) {
        const auto* stored = design.value(Kind::imageFilePath);
        const auto file = stored ? *stored->get<Kind::imageFilePath>() : std::nullopt;
        if (!content.image.file && file) {
            content.image = SingleImageContent{LinkedFile{*file},
                                               *design.valueOrDefault(Kind::pageToUse).get<Kind::pageToUse>()};
        }
        design.remove(Kind::imageFilePath);
        design.remove(Kind::pageToUse);
    }

    const auto box = coding_user_info::proofFileFormatVersion(decoder.userInfo());
    // Without a file version the repairs below are skipped and the section is taken as it was
    // read.
    if (box && box->version) {
        const auto& version = *box->version;
        if (version <= VersionNumber{5, 0, 0}) {
            // Kerning is derived from the OpenType value before missing values are filled in, or
            // the false set below would hide it. Up to 5.0.0, an OpenType value with defaults on
            // and no kerning gives kerning on; a section with neither gets kerning off and an
            // OpenType value with an empty list and false.
            if (const auto* openType = design.value(Kind::openType); openType && !design.contains(Kind::kerning)) {
                if (openType->get<Kind::openType>()->defaults) design.set(Value::kerning(true));
            }
            if (layout_type::supportsDesignAttribute(layout, Kind::kerning) ||
                layout_type::supportsDesignAttribute(layout, Kind::openType)) {
                if (!design.contains(Kind::kerning)) design.set(Value::kerning(false));
                if (!design.contains(Kind::openType)) design.setOpenType(OpenTypeFeatureConfiguration{{}, false});
            }
        }
        // Stored as an explicit choice so that the layout's default does not decide for these
        // files. The bound is exclusive: a 5.1.0 file is left alone, while the other two repairs
        // include their version.
        if (layout == LayoutType::glyphGrid && version < VersionNumber{5, 1, 0} &&
            !content.missingGlyphs.removeEmptyGlyphs) {
            content.missingGlyphs.removeEmptyGlyphs = true;
        }
        if (version <= VersionNumber{5, 3, 0} && layout_type::supportsDesignAttribute(layout, Kind::rowSpacing) &&
            !design.contains(Kind::rowSpacing)) {
            // Only sections that stack their styles in rows get the legacy spacing; columns, and
            // style comparisons arranged in columns, are left without a stored value.
            const bool rows = layout == LayoutType::waterfall ||
                              (layout == LayoutType::styleComparison && design.styleArrangement() == StyleArrangement::rows);
            if (rows) insertDesignAttributeValues({Value::rowSpacing(RowSpacingPreset::legacy)}, design);
        }
    }
    section.design = std::move(design);
    section.content = std::move(content);
    return section;
}

namespace {

// Builds a fresh input that carries only the text; its other fields start at their defaults, so
// nothing of the replaced recipe is carried over.
content::ContentStep textInput(std::string text) {
    content::TextInputContent typed;
    typed.text = std::move(text);
    return content::ContentStep(std::move(typed));
}

void turnOn(OpenTypeFeatureConfiguration& configuration, OpenTypeFeatureTag tag) {
    auto& on = configuration.explicitlyTurnedOn;
    // A feature already turned on is not listed twice.
    if (std::ranges::find(on, tag) == on.end()) on.push_back(tag);
}

}  // namespace

void ProofSection::prepareForExport(bool useProofEngine) {
    auto& recipe = content.recipe;
    // A linked document that cannot be read stays a document, so that both engines can say so
    // (and show the text last read from it, when there is one); one that reads is fixed as text.
    const auto* document = recipe.document();
    // A document without a file, or whose file is not allowed, does not count as unreadable and
    // becomes text below, empty when there is none.
    const bool unreadable = document && document->file && document->fileAllowed &&
                            !content::TextFileCache::shared().text(document->file->url);
    if ((document && !unreadable) || recipe.allGlyphs()) {
        // The text is read before the recipe is overwritten, as it comes from that recipe. From
        // here on document may point to a recipe that is gone.
        const auto text = content.contentText();
        recipe = textInput(text ? *text : std::string());
    }
    const auto change = design.value(Kind::changeCase) ? design.changeCase().type : CaseTransformationType::unchanged;
    // Fetched only after the replacement above, so that text from a document or from all glyphs
    // gets the case change too.
    const auto* typed = recipe.textInput();
    if (useProofEngine && change != CaseTransformationType::unchanged && typed && !typed->text.empty() &&
        typed->interpretation != StringInterpretation::glyphSet) {
        const auto language = design.language();
        const Locale locale(language ? language->appleLocaleID : std::string());
        switch (change) {
            // Each case builds the new text from typed completely before the assignment replaces
            // the recipe that typed points into; typed must not be used afterwards.
            case CaseTransformationType::lowercase: recipe = textInput(unicode::lowercased(typed->text, locale)); break;
            case CaseTransformationType::uppercase: recipe = textInput(unicode::uppercased(typed->text, locale)); break;
            case CaseTransformationType::capitalized: recipe = textInput(unicode::capitalized(typed->text, locale)); break;
            case CaseTransformationType::unchanged: break;
        }
    }
    const auto options = design.changeCase();
    // Applies to both engines, as the features are wanted however the letters were uppercased.
    // They are added to those the section already has, so its own OpenType choices stay.
    if (change == CaseTransformationType::uppercase &&
        (options.activateOTCaseSensitiveForms || options.activateOTCapitalSpacing)) {
        auto features = design.openType();
        if (options.activateOTCaseSensitiveForms) turnOn(features, OpenTypeFeatureTag::case_);
        if (options.activateOTCapitalSpacing) turnOn(features, OpenTypeFeatureTag::cpsp);
        design.setOpenType(features);
    }
    // The proof engine's own default alignment is left: a script-based alignment, stored or the
    // default, is given to it as such, and it sets each paragraph from the side its script starts
    // it (a right-to-left paragraph ends at the right margin, as in the application's engine).
    if (useProofEngine && design.textAlign() == KNTextAlignment::scriptBased) {
        design.set(DesignAttributeValue::make<Kind::textAlign>(KNTextAlignment::scriptBased));
    }
    // The proof engine keeps its own row gaps for a section that holds no row spacing (its proof
    // files written before there was one): it is given the spacing that the section reads as.
    if (useProofEngine && layout_type::supportsDesignAttribute(layout(), Kind::rowSpacing) &&
        !design.contains(Kind::rowSpacing)) {
        design.set(DesignAttributeValue::rowSpacing(design.rowSpacing()));
    }
}

// A copy keeps the id of its source, so a duplicate meant for the same list needs a new one, as
// ProofSectionList::insert can assign.
ProofSection::ProofSection(const ProofSection& other) = default;
// Being noexcept lets std::vector move sections when it grows; otherwise it would copy them with
// all their attributes and content.
ProofSection::ProofSection(ProofSection&& other) noexcept = default;
ProofSection& ProofSection::operator=(const ProofSection& other) = default;
ProofSection& ProofSection::operator=(ProofSection&& other) noexcept = default;
ProofSection::~ProofSection() = default;

}  // namespace kn
