/*
 * Resolves which attribute values labels show and turns the outcome into text. Settings are sparse
 * maps from kind to visibility: combined lays a list of them over one another, most specific
 * first, and merged feeds it the three levels with the application default last. summaryText reads
 * the settings it is called on and labelText the visibility it is given; neither looks at a
 * fallback level itself. A lookup of gridFontSize is answered from the fontSize entry.
 */
#include "app/headers/label_content_settings.hpp"

#include <algorithm>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"

namespace kn {

namespace design_attribute_label_visibility {

std::string_view displayName(DesignAttributeLabelVisibility visibility) {
    switch (visibility) {
        case DesignAttributeLabelVisibility::visible: return "Visible";
        case DesignAttributeLabelVisibility::ifNotDefault: return "Visible if not default";
        case DesignAttributeLabelVisibility::hidden: return "Hidden";
    }
    return {};
}

std::string_view explanation(DesignAttributeLabelVisibility visibility) {
    switch (visibility) {
        case DesignAttributeLabelVisibility::visible: return "Always show labels for this attribute";
        case DesignAttributeLabelVisibility::ifNotDefault:
            return "Only show labels if this attribute has a non-default value";
        case DesignAttributeLabelVisibility::hidden: return "Don\u2019t show labels for this attribute";
    }
    return {};
}

}  // namespace design_attribute_label_visibility

void DesignAttributeLabelConfiguration::encode(Encoder& encoder) const {
    // An empty keyed container: a configuration without visibility is written as {}.
    encoder.encodeValue(Json::object());
    encoder.encodeIfPresent("visibility", visibility);
}

DesignAttributeLabelConfiguration DesignAttributeLabelConfiguration::decode(const Decoder& decoder) {
    // Anything but an object is refused, while an object without the key is accepted and gives a
    // configuration without visibility, which less specific levels can still fill in.
    if (!decoder.json().is_object()) throw decoder.typeMismatchError("Dictionary<String, Any>");
    return {decoder.decodeIfPresent<DesignAttributeLabelVisibility>("visibility")};
}

std::string DesignAttributeLabelConfiguration::debugDescription() const {
    return "Config: " + (visibility ? std::string(rawValue(*visibility)) : std::string("visibility nil"));
}

// labelKinds filters by this list, appDefaultSettings makes an entry for each of its kinds, and
// summaryText sorts by position in it, so a change here reaches all three.
const std::vector<DesignAttributeType>& LabelContentSettings::labelKindsWithoutLayout() {
    static const std::vector<DesignAttributeType> kinds{DesignAttributeType::fontSize, DesignAttributeType::kerning,
                                                        DesignAttributeType::openType, DesignAttributeType::tracking};
    return kinds;
}

std::vector<DesignAttributeType> LabelContentSettings::labelKinds(SupportedKinds supported) {
    if (!supported) return labelKindsWithoutLayout();
    const auto& labelled = labelKindsWithoutLayout();
    std::vector<DesignAttributeType> result;
    for (DesignAttributeType kind : allCases<DesignAttributeType>()) {
        // Membership is tested with the layout's own kind, before gridFontSize is folded into
        // fontSize; folded first, a layout with only gridFontSize would lose its size kind.
        if (std::find(supported->begin(), supported->end(), kind) == supported->end()) continue;
        if (kind == DesignAttributeType::gridFontSize) kind = DesignAttributeType::fontSize;
        if (std::find(labelled.begin(), labelled.end(), kind) == labelled.end()) continue;
        // A layout with both fontSize and gridFontSize gets here twice with fontSize; the second
        // is dropped.
        if (std::find(result.begin(), result.end(), kind) != result.end()) continue;
        result.push_back(kind);
    }
    // A folded fontSize stands where gridFontSize came in the case order, so the order is restored
    // by enumerator value.
    std::sort(result.begin(), result.end());
    return result;
}

DesignAttributeLabelVisibility LabelContentSettings::defaultVisibility(DesignAttributeType kind) {
    switch (kind) {
        case DesignAttributeType::fontSize:
        case DesignAttributeType::gridFontSize: return Visibility::visible;
        case DesignAttributeType::kerning:
        case DesignAttributeType::openType:
        case DesignAttributeType::tracking: return Visibility::ifNotDefault;
        default: return Visibility::hidden;
    }
}

const LabelContentSettings& LabelContentSettings::appDefaultSettings() {
    // Built once, on the first call, and shared by reference afterwards.
    static const LabelContentSettings settings = [] {
        LabelContentSettings value;
        for (DesignAttributeType kind : labelKindsWithoutLayout()) {
            value.designAttributes[kind] = Configuration{defaultVisibility(kind)};
        }
        return value;
    }();
    return settings;
}

std::optional<DesignAttributeLabelVisibility> LabelContentSettings::visibility(DesignAttributeType kind) const {
    if (kind == DesignAttributeType::gridFontSize) kind = DesignAttributeType::fontSize;
    auto it = designAttributes.find(kind);
    if (it == designAttributes.end()) return std::nullopt;
    // May itself be none: an entry without a visibility reads the same as a missing entry, and
    // combined relies on this to treat both as unset.
    return it->second.visibility;
}

std::optional<LabelContentSettings> LabelContentSettings::combined(const std::vector<LabelContentSettings>& list) {
    if (list.empty()) return std::nullopt;
    LabelContentSettings result = list.front();
    for (size_t i = 1; i < list.size(); ++i) {
        for (const auto& [kind, configuration] : list[i].designAttributes) {
            // An unset kind takes the first later level that has a visibility; a set kind is left
            // alone. {kerning: hidden} over {kerning: visible, tracking: visible} gives {kerning:
            // hidden, tracking: visible}.
            if (configuration.visibility && !result.visibility(kind)) result.designAttributes[kind] = configuration;
        }
    }
    return result;
}

LabelContentSettings LabelContentSettings::merged(const std::optional<LabelContentSettings>& appDefault,
                                                  const std::optional<LabelContentSettings>& proofWide,
                                                  const std::optional<LabelContentSettings>& own) {
    std::vector<LabelContentSettings> list;
    for (const auto* level : {&own, &proofWide, &appDefault}) {
        if (*level) list.push_back(**level);
    }
    // An absent level is skipped, which differs from a present but empty one: if own is present
    // and empty and the others are absent, the list has one element and the result is empty
    // settings, not the application default.
    return combined(list).value_or(appDefaultSettings());
}

std::pair<std::string, bool> LabelContentSettings::summaryText(SupportedKinds supported) const {
    const auto& order = labelKindsWithoutLayout();
    // A kind outside the list gets position 4, one past the last index, and so sorts after the
    // listed ones; the stable sort keeps such kinds in map order.
    auto position = [&](DesignAttributeType kind) {
        return std::find(order.begin(), order.end(), kind) - order.begin();
    };
    auto group = [&](Visibility wanted) {
        std::vector<DesignAttributeType> kinds;
        for (const auto& [kind, configuration] : designAttributes) {
            // An entry without a visibility equals neither wanted value, so it is left out just
            // like a hidden one.
            if (configuration.visibility == wanted) kinds.push_back(kind);
        }
        std::stable_sort(kinds.begin(), kinds.end(),
                         [&](DesignAttributeType a, DesignAttributeType b) { return position(a) < position(b); });
        return kinds;
    };
    std::vector<DesignAttributeType> kinds = group(Visibility::visible);
    for (DesignAttributeType kind : group(Visibility::ifNotDefault)) kinds.push_back(kind);
    if (supported) {
        auto contains = [&](DesignAttributeType kind) {
            return std::find(supported->begin(), supported->end(), kind) != supported->end();
        };
        std::vector<DesignAttributeType> kept;
        for (DesignAttributeType kind : kinds) {
            // The size is looked for under fontSize, but a layout may offer only gridFontSize; the
            // swap lets it pass the filter and appear under the layout's own name. With fontSize
            // and tracking shown and a layout of gridFontSize and kerning, only gridFontSize is
            // kept.
            if (!contains(kind) && kind == DesignAttributeType::fontSize && contains(DesignAttributeType::gridFontSize)) {
                kind = DesignAttributeType::gridFontSize;
            }
            if (contains(kind)) kept.push_back(kind);
        }
        kinds = std::move(kept);
    }
    std::string text;
    for (DesignAttributeType kind : kinds) {
        if (!text.empty()) text += ", ";
        text += design_attribute_type::displayName(kind);
    }
    return {text, !kinds.empty()};
}

void LabelContentSettings::encode(Encoder& encoder) const { encoder.encode("designAttributes", designAttributes); }

LabelContentSettings LabelContentSettings::decode(const Decoder& decoder) {
    return {decoder.decode<std::map<DesignAttributeType, Configuration>>("designAttributes")};
}

std::string LabelContentSettings::debugDescription() const {
    std::string text = "design attrs:\n";
    bool first = true;
    for (const auto& [kind, configuration] : designAttributes) {
        if (!first) text += '\n';
        first = false;
        text += "\t" + std::string(rawValue(kind)) + ": " + configuration.debugDescription();
    }
    return text;
}

namespace open_type_feature_configuration {

std::optional<std::string> labelText(const OpenTypeFeatureConfiguration& configuration,
                                     std::optional<DesignAttributeLabelVisibility> visibility) {
    if (!visibility || *visibility == DesignAttributeLabelVisibility::hidden) return std::nullopt;
    // Only this case compares with the default; visible goes straight on to write a label, even
    // for the default configuration.
    if (*visibility == DesignAttributeLabelVisibility::ifNotDefault) {
        // While defaults are on, explicitly turning on a feature that is on by default changes
        // nothing, so it is dropped before comparing; with defaults off it counts. The rest is
        // compared as a vector, so the order of the tags matters.
        auto comparable = [](const OpenTypeFeatureConfiguration& value) {
            std::vector<OpenTypeFeatureTag> tags = value.explicitlyTurnedOn;
            if (value.defaults) std::erase_if(tags, [](OpenTypeFeatureTag tag) { return open_type_feature_tag::isOnByDefault(tag); });
            return tags;
        };
        const auto& standard = OpenTypeFeatureConfiguration::defaultConfiguration();
        if (comparable(configuration) == comparable(standard) && configuration.defaults == standard.defaults) {
            return std::nullopt;
        }
    }
    std::vector<std::string> list;
    if (configuration.defaults) list.emplace_back("defaults");
    // Tags dropped for the comparison are still listed. Defaults on with smcp gives "OpenType:
    // defaults, smcp"; defaults off with smcp gives "OpenType: smcp  defaults off".
    for (OpenTypeFeatureTag tag : configuration.explicitlyTurnedOn) list.emplace_back(open_type_feature_tag::rawValue(tag));
    std::string label = "OpenType: ";
    for (size_t i = 0; i < list.size(); ++i) label += (i ? ", " : "") + list[i];
    if (!configuration.defaults) label += "  defaults off";
    return label;
}

}  // namespace open_type_feature_configuration

}  // namespace kn
