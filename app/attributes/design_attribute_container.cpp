/*
 * Keeps a section's attributes in a sparse map and fills each gap with a default worked out from
 * the values that are stored. Reads go through value, which sees stored entries alone, and then
 * fall back to DesignAttributeValue::defaultValue, which may look at other stored entries of the
 * same container. Writes end in set; setChangeCase and setOpenType then run the reconciliation,
 * while plain set and decode do not. Decoding first sorts the JSON members into slots and then
 * handles the kinds in a fixed order, because the version 3 gutter repair depends on labels read
 * earlier. Encoding writes lists in the form the layout asks for, which decode accepts under
 * current and legacy keys.
 */
#include "app/attributes/design_attribute_container.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

#include "app/attributes/layout_lexicon.hpp"
#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "app/foundation/console.hpp"
#include "app/units/stored_points.hpp"
#include "app/values/coding_user_info.hpp"

namespace kn {

namespace {

using Kind = DesignAttributeType;
using Value = DesignAttributeValue;

bool isVertical(WritingDirection direction) {
    return direction == WritingDirection::verticalRTL || direction == WritingDirection::verticalLTR;
}

// A quantity below 1 means no limit, so the mode counts only from 1 upwards. The section default
// in design_attribute_defaults.cpp tests the same condition, and the two must stay in step.
bool goesOnAtATime(const LineLimitOptions& limit) {
    return limit.quantity >= 1 && limit.mode == ContentLimit::Mode::atATime;
}

template <class T>
MultipleValues<T> collapsedToFirst(const MultipleValues<T>& values) {
    // An empty list has no front element to take, so it is returned unchanged. Otherwise the
    // result holds one value and the second member is reset, for example 72, 36, 24 becomes 72.
    if (values.empty()) return values;
    return {{values.values.front()}, std::nullopt};
}

}  // namespace

// --- Defaults in context.

DesignAttributeValue DesignAttributeValue::defaultValue(DesignAttributeType kind,
                                                        std::optional<GraphicLengthUnit> preferredUnit,
                                                        const DesignAttributeContainer& attributes) {
    // Works out the default without regard to the case features or the line limit; the steps after
    // it adjust the three kinds that depend on other stored values.
    auto result = [&] {
        if (!preferredUnit) return defaultValue(kind);
        const auto unit = *preferredUnit;
        switch (kind) {
            case Kind::consistentContentEnding: return consistentContentEnding(false);
            // With a preferred unit the default is one size, the first of the list. Without a
            // unit, the plain default holds the whole list in points.
            case Kind::fontSize: return fontSize({{defaultFontSizes().front()[unit]}, std::nullopt});
            case Kind::gridFontSize: return gridFontSize(defaultGridFontSize()[unit]);
            case Kind::gridGutters: return gridGutters(grid_gutters::defaultGutters(unit, attributes.hasVerticalGrid()));
            case Kind::imageMargin: return imageMargin(defaultImageMargin()[unit]);
            default: return defaultValue(kind);
        }
    }();
    if (kind == Kind::changeCase) {
        // Looks at the stored OpenType entry through value and not through the openType accessor.
        // The accessor would ask for the default of openType, which looks at changeCase in turn;
        // using stored entries alone keeps the two branches from depending on each other's
        // defaults.
        if (const auto* configuration = attributes.value(Kind::openType)) {
            const auto features = DesignAttributeContainer::reconcileCaseFeatures(
                *configuration->get<Kind::openType>(), *result.get<Kind::changeCase>(), CaseFeaturePrecedence::merge);
            // Set only when the merge has to alter the options. For example, a stored
            // configuration with the case tag on turns on activateOTCaseSensitiveForms in the
            // default options, so the section reads consistently before any change case value is
            // stored.
            if (features.changeCase) return changeCase(*features.changeCase);
        }
        return result;
    }
    if (kind == Kind::openType) {
        if (const auto* options = attributes.value(Kind::changeCase)) {
            const auto features = DesignAttributeContainer::reconcileCaseFeatures(
                *result.get<Kind::openType>(), *options->get<Kind::changeCase>(), CaseFeaturePrecedence::merge);
            if (features.openType) return openType(*features.openType);
        }
        return result;
    }
    // Content that goes on at a time ends consistently by default: a limit of 2 in that mode gives
    // true, a limit of 0 gives false. Reading lineLimit here cannot loop back, since its own
    // default depends on no other attribute.
    if (kind == Kind::consistentContentEnding) return consistentContentEnding(goesOnAtATime(attributes.lineLimit()));
    return result;
}

// --- Storage and accessors.

void DesignAttributeContainer::set(DesignAttributeValue value) {
    // The kind is read before the value is moved into the map, because a moved-from value can no
    // longer be relied on to report it.
    const auto kind = value.attributeType();
    designAttributes.insert_or_assign(kind, std::move(value));
}

// The pointer refers into the map. It stays usable while the entry exists, but a later set of the
// same kind changes what it points to, and remove makes it dangling.
const DesignAttributeValue* DesignAttributeContainer::value(DesignAttributeType kind) const {
    auto it = designAttributes.find(kind);
    return it == designAttributes.end() ? nullptr : &it->second;
}

DesignAttributeValue DesignAttributeContainer::valueOrDefault(DesignAttributeType kind,
                                                              std::optional<GraphicLengthUnit> preferredUnit) const {
    if (const auto* stored = value(kind)) return *stored;
    return DesignAttributeValue::defaultValue(kind, preferredUnit, *this);
}

MultipleValues<Measurement> DesignAttributeContainer::fontSize(GraphicLengthUnit unit) const {
    if (const auto* stored = value(Kind::fontSize)) {
        if (const auto* sizes = stored->get<Kind::fontSize>()) return *sizes;
        std::vector<Measurement> sizes;
        for (const auto& size : DesignAttributeValue::defaultFontSizes()) sizes.push_back(size[unit]);
        return {std::move(sizes), std::nullopt};
    }
    // No unit is passed, because defaultValue with a unit would give a single size where callers
    // such as finalSlotCount count the full list.
    return *DesignAttributeValue::defaultValue(Kind::fontSize, std::nullopt, *this).get<Kind::fontSize>();
}

GridGutters DesignAttributeContainer::gridGutters(GraphicLengthUnit preferredUnit) const {
    if (const auto* stored = value(Kind::gridGutters)) {
        if (const auto* gutters = stored->get<Kind::gridGutters>()) return *gutters;
    }
    // Reached both when nothing is stored and when the entry yields no gutters. The orientation
    // comes from the stored or default writing direction, so a change of direction changes the
    // gutters of a section that stores none.
    return grid_gutters::defaultGutters(preferredUnit, hasVerticalGrid());
}

bool DesignAttributeContainer::hasVerticalGrid() const { return isVertical(gridWritingDirection()); }

// --- Setters.

void DesignAttributeContainer::setChangeCase(const CaseTransformationOptions& options) {
    // Must be read before set, after which contains is true in every case. On the first store the
    // two sides are merged, so case tags already in the OpenType configuration survive; on later
    // stores the new options win, so switching a feature off here also takes its tag out.
    const bool storedBefore = contains(Kind::changeCase);
    set(Value::changeCase(options));
    reconcileChangeCaseAndOpenType(storedBefore ? CaseFeaturePrecedence::changeCase : CaseFeaturePrecedence::merge);
}

void DesignAttributeContainer::setOpenType(const OpenTypeFeatureConfiguration& configuration) {
    // Read before set for the same reason as in setChangeCase, with the OpenType side winning from
    // the second store on.
    const bool storedBefore = contains(Kind::openType);
    set(Value::openType(configuration));
    reconcileChangeCaseAndOpenType(storedBefore ? CaseFeaturePrecedence::openType : CaseFeaturePrecedence::merge);
}

void DesignAttributeContainer::setImageFile(const std::optional<url::Url>& file) {
    set(Value::imageFilePath(file));
    // The optional is tested first, so a missing file is never dereferenced and counts as not a
    // PDF.
    const bool isPDF = file && file->extension().string().find("pdf") != std::string::npos;
    if (!isPDF) {
        remove(Kind::pageToUse);
    } else if (!contains(Kind::pageToUse)) {
        set(Value::defaultValue(Kind::pageToUse));
    }
}

// --- Slots, clean-up and units.

int64_t DesignAttributeContainer::finalSlotCount() const {
    if (const auto quantity = columnQuantity(); quantity > 0) return quantity;
    // Counts a stored width or gutter list; a missing entry counts 0, in line with the empty
    // default lists of both kinds.
    auto listCount = [&](Kind kind) -> size_t {
        const auto* stored = value(kind);
        if (!stored) return 0;
        if (const auto* list = kind == Kind::columnWidths ? stored->get<Kind::columnWidths>()
                                                          : stored->get<Kind::columnGutters>()) {
            return list->size();
        }
        return 0;
    };
    // Font sizes and tracking are read with their defaults, so a container with nothing stored
    // gives max(3, 0, 0, 1) = 3. With one stored size and four tracking values the result is 4.
    // The unit passed does not affect the count.
    const size_t count = std::max({fontSize(GraphicLengthUnit::points).size(), listCount(Kind::columnWidths),
                                   listCount(Kind::columnGutters), tracking().size()});
    return static_cast<int64_t>(count);
}

namespace {

// Judges an entry from its own value, the layout's required kinds and the unit settings, never
// from other entries. That is why removing one entry cannot change the verdict on the next during
// a clean-up.
bool isRemovable(const DesignAttributeValue& value, const LayoutLexicon& lexicon, const UnitSettings& units) {
    const auto kind = value.attributeType();
    if (std::ranges::find(lexicon.requiredDesignAttributes, kind) != lexicon.requiredDesignAttributes.end()) return false;
    const auto* direction = value.get<Kind::gridWritingDirection>();
    // No layout is passed on, so a font size entry counts as default only when it holds the single
    // first default size in the typography unit. A stored list of all three default sizes is kept,
    // even for a waterfall.
    return value.isDefault(units, std::nullopt, direction && isVertical(*direction));
}

}  // namespace

bool DesignAttributeContainer::canCleanUpAttributes(LayoutType layout, const UnitSettings& units) const {
    const auto& lexicon = layout_type::lexicon(layout);
    // Uses the same test as cleanUpAttributes, so a true answer means that a clean-up with the
    // same arguments removes at least one entry.
    return std::ranges::any_of(designAttributes,
                               [&](const auto& entry) { return isRemovable(entry.second, lexicon, units); });
}

void DesignAttributeContainer::cleanUpAttributes(LayoutType layout, const UnitSettings& units) {
    const auto& lexicon = layout_type::lexicon(layout);
    std::erase_if(designAttributes, [&](const auto& entry) { return isRemovable(entry.second, lexicon, units); });
}

void DesignAttributeContainer::convertFontSizes(GraphicLengthUnit unit) {
    // Changes the stored payload in place. Absent sizes are not created, so a section relying on
    // defaults stays without an entry after a conversion.
    if (auto* stored = designAttributes.contains(Kind::fontSize) ? designAttributes.at(Kind::fontSize).get<Kind::fontSize>()
                                                                 : nullptr) {
        for (auto& size : stored->values) size.convertWithEpsilon(unit);
    }
    if (auto it = designAttributes.find(Kind::gridFontSize); it != designAttributes.end()) {
        if (auto* size = it->second.get<Kind::gridFontSize>()) size->convertWithEpsilon(unit);
    }
}

void DesignAttributeContainer::convertLengths(GraphicLengthUnit unit) {
    // A mutable counterpart of value, needed because that method hands out a const pointer and the
    // payloads are converted in place.
    auto find = [&](Kind kind) -> DesignAttributeValue* {
        auto it = designAttributes.find(kind);
        return it == designAttributes.end() ? nullptr : &it->second;
    };
    for (Kind kind : {Kind::columnGutters, Kind::columnWidths}) {
        if (auto* stored = find(kind)) {
            auto* list = kind == Kind::columnGutters ? stored->get<Kind::columnGutters>() : stored->get<Kind::columnWidths>();
            if (list) {
                for (auto& length : *list) length.convertWithEpsilon(unit);
            }
        }
    }
    if (auto* stored = find(Kind::gridGutters)) {
        if (auto* gutters = stored->get<Kind::gridGutters>()) {
            // The outer and inner gutters are optional independently of each other, so each is
            // tested before it is converted.
            if (gutters->gutters) gutters->gutters->convert(unit);
            if (gutters->innerGutters) gutters->innerGutters->convert(unit);
        }
    }
    if (auto* stored = find(Kind::imageMargin)) {
        if (auto* margin = stored->get<Kind::imageMargin>()) margin->convertWithEpsilon(unit);
    }
    if (auto* stored = find(Kind::yPosition)) {
        // An automatic position carries no length, so it is left as it is; dereferencing its
        // optional value would be invalid.
        if (auto* position = stored->get<Kind::yPosition>(); position && !position->isAuto()) {
            position->setOptionalValue(position->optionalValue()->convertedWithEpsilon(unit));
        }
    }
}

// --- Case features.

DesignAttributeContainer::CaseFeatures DesignAttributeContainer::reconcileCaseFeatures(
    const std::optional<OpenTypeFeatureConfiguration>& openType,
    const std::optional<CaseTransformationOptions>& changeCase, CaseFeaturePrecedence precedence) {
    // With one side missing there is nothing to agree with, and the empty result tells callers to
    // change neither.
    if (!openType || !changeCase) return {};
    const auto& tags = openType->explicitlyTurnedOn;
    const bool featureCase = std::ranges::find(tags, OpenTypeFeatureTag::case_) != tags.end();
    const bool featureSpacing = std::ranges::find(tags, OpenTypeFeatureTag::cpsp) != tags.end();
    // The two activation options count only together with the uppercase type. Under another type
    // they are treated as off, whatever is stored in them.
    const bool uppercase = changeCase->type == CaseTransformationType::uppercase;
    const bool transformCase = uppercase && changeCase->activateOTCaseSensitiveForms;
    const bool transformSpacing = uppercase && changeCase->activateOTCapitalSpacing;
    // Merge is the starting point: a feature is on when either side has it on. With the case tag
    // on and uppercase text that activates capital spacing alone, both targets are true, so the
    // configuration gains cpsp and the options gain case-sensitive forms.
    bool caseTarget = featureCase || transformCase;
    bool spacingTarget = featureSpacing || transformSpacing;
    if (precedence == CaseFeaturePrecedence::openType) {
        caseTarget = featureCase;
        spacingTarget = featureSpacing;
    } else if (precedence == CaseFeaturePrecedence::changeCase) {
        // When the options win and the type is not uppercase, both targets are false, so changing
        // uppercase to another type also takes the case and cpsp tags out of the configuration.
        caseTarget = transformCase;
        spacingTarget = transformSpacing;
    }
    CaseFeatures result;
    if (featureCase != caseTarget || featureSpacing != spacingTarget) {
        auto configuration = *openType;
        array::set(configuration.explicitlyTurnedOn, OpenTypeFeatureTag::case_, caseTarget);
        array::set(configuration.explicitlyTurnedOn, OpenTypeFeatureTag::cpsp, spacingTarget);
        result.openType = std::move(configuration);
    }
    // Each option is written only when its effective state differs from the target. Under a type
    // other than uppercase a stored true counts as off, and writing both options would overwrite
    // such a dormant setting without need.
    if (transformCase != caseTarget || transformSpacing != spacingTarget) {
        auto options = *changeCase;
        if (transformCase != caseTarget) options.activateOTCaseSensitiveForms = caseTarget;
        if (transformSpacing != spacingTarget) options.activateOTCapitalSpacing = spacingTarget;
        result.changeCase = options;
    }
    return result;
}

void DesignAttributeContainer::reconcileChangeCaseAndOpenType(CaseFeaturePrecedence precedence) {
    const auto* configuration = value(Kind::openType);
    const auto* options = value(Kind::changeCase);
    // Nothing is stored for the missing side; defaultValue performs the merge when that side is
    // read.
    if (!configuration || !options) return;
    const auto features = reconcileCaseFeatures(*configuration->get<Kind::openType>(),
                                                *options->get<Kind::changeCase>(), precedence);
    // The result holds copies made before either set, so replacing one entry does not disturb the
    // other. Only sides that changed are written.
    if (features.openType) set(Value::openType(*features.openType));
    if (features.changeCase) set(Value::changeCase(*features.changeCase));
}

// --- Coding.

namespace {

// The order in which the design object's keys are read.
constexpr std::array readingOrder{
    Kind::avoidHeader,        Kind::changeCase,           Kind::columnQuantity,  Kind::columnWidths,
    Kind::contentOverflow,    Kind::consistentContentEnding, Kind::continuousContent, Kind::fontSize,
    Kind::columnGutters,      Kind::glyphInfoLabels,      Kind::glyphOverlays,   Kind::glyphSizing,
    Kind::gridFontSize,       Kind::gridGutters,          Kind::gridLineAlign,   Kind::gridItemsPerLine,
    Kind::gridColumnQuantity, Kind::gridRowQuantity,      Kind::gridWritingDirection, Kind::headerLabels,
    Kind::hyphenation,        Kind::imageFilePath,        Kind::imageMargin,     Kind::kerning,
    Kind::language,           Kind::lineHeight,           Kind::lineLimit,       Kind::opacity,
    Kind::openType,           Kind::pageLimit,            Kind::pageToUse,       Kind::rowQuantity,
    Kind::rowSpacing,         Kind::slantedGlyphs,        Kind::styleArrangement, Kind::textAlign,
    Kind::tracking,           Kind::yPosition};

const std::string legacyFontSizesKey = "fontSizes";
const std::string legacyTrackingKey = "trackingMultiple";

// Where each kind's entry of a design object is: the slot of every kind by its index, then the
// legacy keys of the font sizes and the tracking values.
constexpr size_t legacyFontSizesSlot = readingOrder.size();
// Slots 0 to 37 belong to the 38 kinds in readingOrder, so the legacy slots are 38 and 39. This
// relies on readingOrder listing every kind once: a kind added to the enumeration but not here
// would have an index that collides with a legacy slot.
constexpr size_t legacyTrackingSlot = readingOrder.size() + 1;

std::optional<size_t> slotOfKey(std::string_view key) {
    // Built on the first call and reused. The table keys are views that own no text, so the legacy
    // key strings have to live as long as the table, which their namespace scope provides.
    static const auto slots = [] {
        std::unordered_map<std::string_view, size_t> table;
        for (auto kind : allCases<Kind>()) table.emplace(rawValue(kind), static_cast<size_t>(kind));
        table.emplace(legacyFontSizesKey, legacyFontSizesSlot);
        table.emplace(legacyTrackingKey, legacyTrackingSlot);
        return table;
    }();
    auto it = slots.find(key);
    // An unknown key has no slot, and decode passes over it without an error.
    if (it == slots.end()) return std::nullopt;
    return it->second;
}

using Entry = std::pair<const std::string*, const Json*>;

// The value of an entry read as the kind; none when there is no entry or it does not read. Null
// is a value only for the image file and the language.
std::optional<DesignAttributeValue> readValue(const Decoder& decoder, const Entry& entry, Kind kind) {
    const auto& [key, json] = entry;
    // Slots start with null pointers, so a null pointer means the key was absent, which is
    // different from a JSON null under the key.
    if (!json) return std::nullopt;
    if (json->is_null()) {
        // The plain defaults of these two hold no file and no language.
        if (kind == Kind::imageFilePath || kind == Kind::language) return Value::defaultValue(kind);
        return std::nullopt;
    }
    try {
        return Value::decode(kind, decoder.member(*key, *json));
    } catch (const Error&) {
        // One unreadable value costs that attribute alone; the rest of the section still loads and
        // this kind falls back to its default, or to its legacy key where it has one.
        return std::nullopt;
    }
}

bool isVersion3File(const Decoder& decoder) {
    const auto box = coding_user_info::proofFileFormatVersion(decoder.userInfo());
    // Matches exactly 3.0.0. A missing format version, like any other version, leaves the gutters
    // as they are.
    return box && box->version && *box->version == VersionNumber{3, 0, 0};
}

// Halves the height of the main gutters of a version 3 file, with two console lines.
void repairVersion3Gutters(GridGutters& gutters) {
    if (!gutters.gutters) return;
    auto& height = gutters.gutters->height;
    // A copy, since height is a reference to the value being halved and the console line needs the
    // old figure. A height of 12 becomes 6 in its own unit; the width and the inner gutters are
    // untouched.
    const auto old = height;
    height.value *= 0.5;
    console::printLine("Updating v3 grid gutter height from " +
                       old.formatted(GraphicLengthUnit::Width::abbreviated, GraphicLengthUnit::Usage::general));
    console::printLine("\t to " + height.formatted(GraphicLengthUnit::Width::abbreviated, GraphicLengthUnit::Usage::general));
}

// The largest column quantity the editors accept.
constexpr int64_t largestColumnQuantity = 20;

// Holds a read value within what the editors accept, so that no proof file asks the layout for
// more columns, or smaller type, than a proof made in the application can: a column quantity
// above the largest is the largest (0 and below stay: automatic), a font size below the smallest
// that any unit allows (0.1 H, about 0.07 pt), or not a number, is that smallest size.
void limitToEditorRange(DesignAttributeValue& value) {
    if (auto* quantity = value.get<Kind::columnQuantity>()) {
        *quantity = std::min(*quantity, largestColumnQuantity);
    } else if (auto* sizes = value.get<Kind::fontSize>()) {
        // The limit is held in points so that sizes in any unit can be compared with it.
        const double smallest = Measurement::quarterMillimeters(0.1).valueInPoints();
        for (auto& size : sizes->values) {
            // The negated comparison also catches a value that is not a number, for which a plain
            // less-than would be false. A replaced size is stored in points, whatever its unit
            // was.
            if (!(size.valueInPoints() >= smallest)) size = Measurement::points(smallest);
        }
    }
}

}  // namespace

DesignAttributeContainer DesignAttributeContainer::decode(const Decoder& decoder) {
    const Json& object = decoder.json();
    if (!object.is_object()) throw decoder.typeMismatchError("Dictionary<String, Any>");
    // Two slots more than the kinds, for the legacy keys. The entries point into the decoder's
    // JSON object, which must stay unchanged until the loop below has finished.
    std::array<Entry, readingOrder.size() + 2> entries{};
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (auto slot = slotOfKey(it.key())) entries[*slot] = {&it.key(), &it.value()};
    }
    const bool version3 = isVersion3File(decoder);
    DesignAttributeContainer container;
    bool glyphNamesShown = true;
    for (Kind kind : readingOrder) {
        auto read = readValue(decoder, entries[static_cast<size_t>(kind)], kind);
        // The current key wins, and the legacy one is tried when the current key is absent or does
        // not read. A file that holds both therefore keeps its current value.
        if (!read && kind == Kind::fontSize) read = readValue(decoder, entries[legacyFontSizesSlot], kind);
        if (!read && kind == Kind::tracking) read = readValue(decoder, entries[legacyTrackingSlot], kind);
        // Runs before the skip below because missing labels count as shown names. It also needs
        // glyphInfoLabels to come before gridGutters in readingOrder; otherwise the repair would
        // go by the initial value and not by the file.
        if (kind == Kind::glyphInfoLabels) glyphNamesShown = !read || read->get<Kind::glyphInfoLabels>()->glyphName;
        if (!read) continue;
        limitToEditorRange(*read);
        if (kind == Kind::gridGutters && version3 && glyphNamesShown) {
            repairVersion3Gutters(*read->get<Kind::gridGutters>());
        }
        // Stored under the value's own kind, which need not be the kind that was asked for. Plain
        // set is used, so case options and OpenType tags that disagree in a file are loaded as
        // they are.
        container.set(std::move(*read));
    }
    return container;
}

void DesignAttributeContainer::encode(Encoder& encoder, std::optional<LayoutType> layout) const {
    static const std::set<Kind> none;
    // Without a layout both sets are empty, so every font size and tracking list is collapsed to
    // its first value.
    const auto& multiple = layout ? layout_type::lexicon(*layout).multipleValueAttributes : none;
    const auto& alwaysArray = layout ? layout_type::lexicon(*layout).attributesAlwaysEncodedAsArray : none;

    // How a list of values is written: collapsed in place, or as a plain array under a key. The
    // proof engine is given every value too: it draws each row or style at its own size and
    // tracking, which its labels name.
    enum class ListForm { collapsed, array, legacyArray };
    auto listForm = [&](Kind kind, size_t count) {
        // This test comes first, so attributesAlwaysEncodedAsArray has an effect only on kinds
        // that may hold several values. For such a kind, three sizes become an array under
        // "fontSize" and one size is collapsed; if it is always an array, even one size goes under
        // "fontSizes".
        if (!multiple.contains(kind)) return ListForm::collapsed;
        if (alwaysArray.contains(kind)) return ListForm::legacyArray;
        if (count <= 1) return ListForm::collapsed;
        return ListForm::array;
    };

    // Arrays are held back and written after the loop, so they follow the other members. Reading
    // does not depend on this order, since decode sorts members into slots first.
    std::optional<std::pair<std::string, std::vector<double>>> sizesArray;
    std::optional<std::pair<std::string, std::vector<int64_t>>> trackingArray;
    for (const auto& [kind, value] : designAttributes) {
        const std::string key(rawValue(kind));
        if (const auto* sizes = value.get<Kind::fontSize>()) {
            const auto form = listForm(kind, sizes->size());
            if (form == ListForm::collapsed) {
                encoder.encode(key, Value::fontSize(collapsedToFirst(*sizes)));
            } else {
                std::vector<double> points;
                // Array elements are bare numbers from storedPoints, so the unit of each size is
                // not written; the collapsed form encodes a full font size value instead.
                for (const auto& size : *sizes) points.push_back(storedPoints(size));
                sizesArray.emplace(form == ListForm::array ? key : legacyFontSizesKey, std::move(points));
            }
        } else if (const auto* values = value.get<Kind::tracking>()) {
            const auto form = listForm(kind, values->size());
            if (form == ListForm::collapsed) {
                encoder.encode(key, Value::tracking(collapsedToFirst(*values)));
            } else {
                trackingArray.emplace(form == ListForm::array ? key : legacyTrackingKey, values->values);
            }
        } else {
            encoder.encode(key, value);
        }
    }
    if (sizesArray) encoder.encode(sizesArray->first, sizesArray->second);
    if (trackingArray) encoder.encode(trackingArray->first, trackingArray->second);
}

DesignAttributeContainer::DesignAttributeContainer(const DesignAttributeContainer& other) = default;
DesignAttributeContainer::DesignAttributeContainer(DesignAttributeContainer&& other) noexcept = default;
DesignAttributeContainer& DesignAttributeContainer::operator=(const DesignAttributeContainer& other) = default;
DesignAttributeContainer& DesignAttributeContainer::operator=(DesignAttributeContainer&& other) noexcept = default;
DesignAttributeContainer::~DesignAttributeContainer() = default;

// Compares what is stored, not what is read: a container that holds a default explicitly differs
// from one that leaves it out, although both read the same.
bool operator==(const DesignAttributeContainer& a, const DesignAttributeContainer& b) {
    return a.designAttributes == b.designAttributes;
}

}  // namespace kn
