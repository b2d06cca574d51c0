/*
 * Turns text typed into the two list fields into lists and back, and supplies rules and texts for
 * tracking, vertical position and missing glyphs. While the user types, textChanged returns a list
 * to write only if the field has focus and the list differs from the bound one. On leaving,
 * focusLost decides both what to write and what text to show, where an empty optional means no
 * change. No field state is kept here: the caller passes the bound list in and applies the result.
 */
#include "app/editors/models/typed_field_rules.hpp"

#include <algorithm>

#include "app/foundation/link_constants.hpp"
#include "app/foundation/validation.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

namespace integer_list_field {

const NumberListFormat& listFormat() {
    // Built on first use and shared by reading and writing, so both agree on the delimiter.
    static const NumberListFormat format(NumberListFormat::Numbers::integers, number_formatter::integerOnly(),
                                         NumberListFormat::defaultDelimiter());
    return format;
}

std::vector<int64_t> parsed(std::string_view text) { return listFormat().integers(text); }

std::string formatted(const std::vector<int64_t>& numbers) { return listFormat().stringFromIntegers(numbers); }

std::optional<std::vector<int64_t>> textChanged(std::string_view text, bool focused, const std::vector<int64_t>& bound,
                                                const Validator& validator) {
    // Text can also change because the field was refilled from the list, and without focus that
    // must not be written back.
    if (!focused) return std::nullopt;
    std::optional<std::vector<int64_t>> list = parsed(text);
    // Runs before the comparison because it may alter the list. With the tracking validator and
    // {0} bound, empty text becomes {0} and nothing is written.
    if (validator) list = validator(*list);
    if (!list || *list == bound) return std::nullopt;
    return list;
}

ListFieldEnd<int64_t> focusLost(std::string_view text, const std::vector<int64_t>& bound, const Validator& validator) {
    const std::vector<int64_t> read = parsed(text);
    ListFieldEnd<int64_t> end;
    if (validator) {
        const auto accepted = validator(read);
        if (!accepted) {
            end.text = formatted(bound);
            return end;
        }
        if (*accepted != bound) end.write = *accepted;
        // Set even when nothing is written, so "1  2 3" is tidied although {1, 2, 3} is already
        // bound.
        end.text = formatted(*accepted);
        return end;
    }
    // The text follows the written list as any change of the list does; an unchanged list leaves
    // the text as typed.
    if (read != bound) end.write = read;
    return end;
}

}  // namespace integer_list_field

namespace feature_tag_field {

std::vector<OpenTypeFeatureTag> parsed(std::string_view text) { return open_type_feature_tag::tags(text); }

std::string formatted(const std::vector<OpenTypeFeatureTag>& tags) {
    std::string text;
    for (const OpenTypeFeatureTag tag : tags) {
        if (!text.empty()) text += ' ';
        text += rawValue(tag);
    }
    return text;
}

std::optional<std::vector<OpenTypeFeatureTag>> textChanged(std::string_view text, bool focused,
                                                           const std::vector<OpenTypeFeatureTag>& bound) {
    if (!focused) return std::nullopt;
    // Unknown words are simply absent from the result, so typing only "xyzw" over a bound tag
    // writes the empty list.
    auto tags = parsed(text);
    if (tags == bound) return std::nullopt;
    return tags;
}

// Positions and lengths count bytes: in "smcp  toolongtag" the refusal is at 6 with length 10.
// Only spaces split words, so a comma stays attached to its word.
std::vector<Refusal> refusals(std::string_view text) {
    std::vector<Refusal> refused;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        // The last word has no space after it; the minimum turns "not found" into the end of the
        // text.
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string word(text.substr(at, end - at));
        // Each word is read alone, so a repeated known tag is not refused.
        if (parsed(word).empty()) {
            // Counts code points, not bytes, so four accented letters still count as four
            // characters.
            const auto letters = unicode::codePoints(word).size();
            refused.push_back({at, end - at,
                               "\u201c" + word + "\u201d is not " +
                                   (letters == 4 ? std::string("an OpenType feature.") : std::string("a tag of four characters."))});
        }
        at = end;
    }
    return refused;
}

ListFieldEnd<OpenTypeFeatureTag> focusLost(std::string_view text, const std::vector<OpenTypeFeatureTag>& bound) {
    auto tags = parsed(text);
    ListFieldEnd<OpenTypeFeatureTag> end;
    // Must precede the move below, which empties the tags. Known tags are written even if another
    // word is refused.
    end.text = refusals(text).empty() ? formatted(tags) : std::string(text);
    if (tags != bound) end.write = std::move(tags);
    return end;
}

}  // namespace feature_tag_field

namespace open_type_editor {

std::string captionHTML(const std::string& linkColor) {
    const std::string& address = links::supportedOpenTypeFeaturesURL();
    // Without an address the same words appear unlinked, so the sentence still reads whole.
    const std::string link = address.empty()
                                 ? std::string("feature tags")
                                 : "<a href=\"" + address + "\" style=\"color:" + linkColor + "\">feature tags</a>";
    return "List the " + link + " to turn on";
}

}  // namespace open_type_editor

namespace tracking_editor {

std::string accessoryText() { return "units per side\u00A0bearing"; }

std::string multiplePlaceholder() { return integer_list_field::formatted({0, 10, 20}); }

std::optional<std::vector<int64_t>> listValidator(const std::vector<int64_t>& values) {
    return validatedTrackingValues(values);
}

std::optional<int64_t> singleValue(const MultipleValues<int64_t>& tracking) {
    if (tracking.values.empty()) return std::nullopt;
    return tracking.values.front();
}

// Replaces only the first value: {5, 10, 15} with 7 gives {7, 10, 15}, and with no value {0, 10,
// 15}. An empty list stays empty without a value, so the placeholder remains.
MultipleValues<int64_t> withSingleValue(MultipleValues<int64_t> tracking, std::optional<int64_t> value) {
    if (tracking.values.empty()) {
        if (value) tracking.values = {*value};
    } else {
        tracking.values.front() = value.value_or(0);
    }
    return tracking;
}

}  // namespace tracking_editor

namespace y_position_editor {

const MultiUnitMeasurement& fallback() {
    // Two separate round values, not a conversion: 2 inches would be 50.8 millimeters.
    static const MultiUnitMeasurement measurement{Measurement::inches(2), Measurement::millimeters(50)};
    return measurement;
}

std::string help(const GraphicLengthUnit& unit) {
    return "Specify an explicit top position for the content, in " +
           unit.symbol(GraphicLengthUnit::Width::wide, GraphicLengthUnit::Usage::general) +
           ". \u201CAuto\u201D determines the position for you, adapting to the header and labels.";
}

}  // namespace y_position_editor

namespace missing_glyph_options_editor {

bool showsEmptyGlyphs(const MissingGlyphOptions& options, LayoutType layout,
                      std::optional<StringInterpretation> interpretation) {
    // A stored choice wins over the defaults below, and is negated because it records removal, not
    // showing.
    if (options.removeEmptyGlyphs) return !*options.removeEmptyGlyphs;
    if (interpretation == StringInterpretation::glyphSet) return true;
    return layout == LayoutType::glyphGrid;
}

MissingGlyphOptions toggled(MissingGlyphOptions options, bool on) {
    // Always stores a choice, so the layout's default no longer applies afterwards.
    options.removeEmptyGlyphs = !on;
    return options;
}

}  // namespace missing_glyph_options_editor

}  // namespace kn
