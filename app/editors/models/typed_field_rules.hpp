#pragma once
// The rules of the design panel's typed fields, without widgets: the integer list and the feature
// tag list (which keep the typed text apart from the bound list), the tracking and vertical
// position rows, and the empty-glyphs toggle of a section's content.
//
// The two list fields follow one rule: while the field has the focus, each edit reads the text and
// writes the list, but the text stays as typed; when the focus leaves, the text is rewritten in its
// canonical form; a change of the list made elsewhere rewrites the text only while the field has
// no focus. Words or numbers that cannot be read are dropped silently.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/design/content_kinds.hpp"
#include "app/design/layout_type.hpp"
#include "app/design/missing_glyph_options.hpp"
#include "app/design/multiple_values.hpp"
#include "app/foundation/number_list_format.hpp"
#include "app/typography/open_type_feature_tag.hpp"
#include "app/units/graphic_length_unit.hpp"
#include "app/units/multi_unit_measurement.hpp"

namespace kn {

// What leaving a list field does: the list to write (none: nothing is written) and the text to
// show from then on (none: the text stays).
template <class T>
struct ListFieldEnd {
    std::optional<std::vector<T>> write;
    std::optional<std::string> text;
    bool operator==(const ListFieldEnd&) const = default;
};

namespace integer_list_field {

using Validator = std::function<std::optional<std::vector<int64_t>>(const std::vector<int64_t>&)>;

// Whole numbers through the integer-only formatter, joined by U+2007 FIGURE SPACE. Made once.
const NumberListFormat& listFormat();
// The numbers found in the text, rounded halves away from zero (beyond 64 bits: clamped).
std::vector<int64_t> parsed(std::string_view text);
std::string formatted(const std::vector<int64_t>& numbers);

// An edit of the text: the list to write, none when the field has no focus, the validator refuses
// the list, or the list equals the bound one.
std::optional<std::vector<int64_t>> textChanged(std::string_view text, bool focused, const std::vector<int64_t>& bound,
                                                const Validator& validator);
// The focus left the field.
ListFieldEnd<int64_t> focusLost(std::string_view text, const std::vector<int64_t>& bound, const Validator& validator);

}  // namespace integer_list_field

namespace feature_tag_field {

inline constexpr const char* title = "Feature Tags";
inline constexpr const char* placeholder = "ss01 tnum swsh";

// The tags named in the text (lower-cased, cleaned, unknown words and repeats dropped).
std::vector<OpenTypeFeatureTag> parsed(std::string_view text);
// The tags' four-letter texts joined with one space.
std::string formatted(const std::vector<OpenTypeFeatureTag>& tags);

std::optional<std::vector<OpenTypeFeatureTag>> textChanged(std::string_view text, bool focused,
                                                           const std::vector<OpenTypeFeatureTag>& bound);
// A word of the text that names no tag, where it is (bytes) and why ("“smcq” is not an OpenType
// feature.", "“toolongtag” is not a tag of four characters.").
struct Refusal {
    size_t start = 0;
    size_t length = 0;
    std::string reason;
    bool operator==(const Refusal&) const = default;
};
std::vector<Refusal> refusals(std::string_view text);
// Writes the tags read when they differ, and shows them in their written form; a text with
// refused words stays as it was typed, for the refused words to be marked and mended.
ListFieldEnd<OpenTypeFeatureTag> focusLost(std::string_view text, const std::vector<OpenTypeFeatureTag>& bound);

}  // namespace feature_tag_field

// Both fields: the text after the bound list changed to `list` (none while focused).
template <class T, class Format>
std::optional<std::string> textForChangedList(const std::vector<T>& list, bool focused, Format format) {
    if (focused) return std::nullopt;
    return format(list);
}

namespace open_type_editor {
inline constexpr const char* name = "OpenType";
inline constexpr const char* rowHelp = "Specify which OpenType features to turn on.";
inline constexpr const char* fieldHelp =
    "Specify which OpenType features to turn on, by writing their feature tags (ex: tnum for tabular figures).";
inline constexpr const char* defaultsTitle = "Enable default features";
inline constexpr const char* defaultsHelp =
    "Enable features that should be turned on by default, like common ligatures (liga) and contextual alternates "
    "(calt).\n\nThe OpenType feature registry sets which features are active by default.";
// "List the " + link + " to turn on", the link as rich text to the page of supported features.
std::string captionHTML(const std::string& linkColor);
}  // namespace open_type_editor

namespace tracking_editor {
inline constexpr const char* name = "Tracking";
inline constexpr const char* singlePlaceholder = "4";
// "units per side" NO-BREAK SPACE "bearing".
std::string accessoryText();
// 0, 10 and 20 joined by U+2007.
std::string multiplePlaceholder();
// An empty list becomes {0}; a longer list keeps its first 20 values.
std::optional<std::vector<int64_t>> listValidator(const std::vector<int64_t>& values);
// The single field's value: the first value; none for an empty list, whose field shows its
// placeholder.
std::optional<int64_t> singleValue(const MultipleValues<int64_t>& tracking);
// The first value replaced (the only value of an empty list); the others and the arrangement kept.
// An emptied field (or one of letters) stands for 0, except over an empty list, which stays empty.
MultipleValues<int64_t> withSingleValue(MultipleValues<int64_t> tracking, std::optional<int64_t> value);
}  // namespace tracking_editor

namespace y_position_editor {
inline constexpr const char* name = "Y Position";
// 2 in and 50 mm, the other units derived.
const MultiUnitMeasurement& fallback();
// "Specify an explicit top position for the content, in <unit>. “Auto” determines the position
// for you, adapting to the header and labels."
std::string help(const GraphicLengthUnit& unit);
// The field is 56 wide, 19 high in small controls and 21 otherwise.
inline constexpr double fieldWidth = 56;
inline double fieldHeight(bool smallControls) { return smallControls ? 19 : 21; }
}  // namespace y_position_editor

namespace missing_glyph_options_editor {
inline constexpr const char* buttonTitle = "Empty Glyphs";
inline constexpr const char* toggleTitle = "Show Empty (Undesigned) Glyphs";
inline constexpr const char* toggleCaption =
    "Include glyphs that exist in the font but have no outlines.\n(Whitespace characters are always included.)";
// Whether the toggle shows on (empty glyphs shown): the negation of a stored choice; without one,
// on for glyph-set content and, otherwise, for the glyph grid layout.
bool showsEmptyGlyphs(const MissingGlyphOptions& options, LayoutType layout,
                      std::optional<StringInterpretation> interpretation);
// The options after the toggle was turned to `on`: always a stored choice.
MissingGlyphOptions toggled(MissingGlyphOptions options, bool on);
}  // namespace missing_glyph_options_editor

}  // namespace kn
