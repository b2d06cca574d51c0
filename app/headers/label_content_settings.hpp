#pragma once
// Which design attribute values labels show, per attribute kind: always, only when not default, or
// never. Settings exist at three levels (the application default, the proof's, a section's); per
// kind the most specific level that says something wins.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/coding/raw_value.hpp"
#include "app/design/design_attribute_type.hpp"
#include "app/design/open_type_feature_configuration.hpp"

namespace kn {

class Encoder;
class Decoder;

enum class DesignAttributeLabelVisibility { visible, ifNotDefault, hidden };

template <>
struct RawValues<DesignAttributeLabelVisibility> {
    static constexpr std::string_view typeName = "DesignAttributeLabelVisibility";
    static constexpr std::array table{
        std::pair{DesignAttributeLabelVisibility::visible, std::string_view("visible")},
        std::pair{DesignAttributeLabelVisibility::ifNotDefault, std::string_view("ifNotDefault")},
        std::pair{DesignAttributeLabelVisibility::hidden, std::string_view("hidden")}};
};

namespace design_attribute_label_visibility {
// "Visible", "Visible if not default", "Hidden".
std::string_view displayName(DesignAttributeLabelVisibility visibility);
// "Always show labels for this attribute" and the like.
std::string_view explanation(DesignAttributeLabelVisibility visibility);
}  // namespace design_attribute_label_visibility

struct DesignAttributeLabelConfiguration {
    std::optional<DesignAttributeLabelVisibility> visibility;

    // {"visibility": "..."}, the key only when there is a visibility.
    void encode(Encoder& encoder) const;
    static DesignAttributeLabelConfiguration decode(const Decoder& decoder);
    // "Config: visible" or "Config: visibility nil".
    std::string debugDescription() const;
    friend bool operator==(const DesignAttributeLabelConfiguration&, const DesignAttributeLabelConfiguration&) = default;
};

struct LabelContentSettings {
    using Visibility = DesignAttributeLabelVisibility;
    using Configuration = DesignAttributeLabelConfiguration;
    // The kinds a layout supports; none stands for no layout.
    using SupportedKinds = std::optional<std::span<const DesignAttributeType>>;

    std::map<DesignAttributeType, Configuration> designAttributes;

    struct FallbackStack;

    // fontSize, kerning, openType and tracking, in case order.
    static const std::vector<DesignAttributeType>& labelKindsWithoutLayout();
    // The label kinds among the supported kinds (gridFontSize counted as fontSize); without a
    // layout the four label kinds.
    static std::vector<DesignAttributeType> labelKinds(SupportedKinds supported = std::nullopt);
    static Visibility defaultVisibility(DesignAttributeType kind);
    static const LabelContentSettings& appDefaultSettings();
    // Per kind the first visibility in list order (most specific first); none for an empty list.
    static std::optional<LabelContentSettings> combined(const std::vector<LabelContentSettings>& list);
    // Own settings over the proof's over the application default; the application default when
    // all three are absent.
    static LabelContentSettings merged(const std::optional<LabelContentSettings>& appDefault,
                                       const std::optional<LabelContentSettings>& proofWide,
                                       const std::optional<LabelContentSettings>& own);

    // The entry's visibility (gridFontSize looks up fontSize); none when the kind is not set.
    std::optional<Visibility> visibility(DesignAttributeType kind) const;
    // The display names of the shown kinds, visible ones first, and whether there is any.
    std::pair<std::string, bool> summaryText(SupportedKinds supported = std::nullopt) const;

    // {"designAttributes": {kind: configuration}}; unknown kinds or visibilities fail the whole value.
    void encode(Encoder& encoder) const;
    static LabelContentSettings decode(const Decoder& decoder);
    std::string debugDescription() const;

    bool empty() const { return designAttributes.empty(); }
    friend bool operator==(const LabelContentSettings&, const LabelContentSettings&) = default;
};

// The levels above the one being edited: the application default and, while a section's settings
// are edited, the proof's.
struct LabelContentSettings::FallbackStack {
    LabelContentSettings appDefault = LabelContentSettings::appDefaultSettings();
    std::optional<LabelContentSettings> proofSettings;
};

namespace open_type_feature_configuration {
// The OpenType label of a section's features for the resolved visibility; none when hidden, absent,
// or when only features that are on by default differ from the default.
std::optional<std::string> labelText(const OpenTypeFeatureConfiguration& configuration,
                                     std::optional<DesignAttributeLabelVisibility> visibility);
}  // namespace open_type_feature_configuration

}  // namespace kn
