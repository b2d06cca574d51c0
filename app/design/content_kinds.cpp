/*
 * Turns content kinds into display names, and string interpretations into their stored text and
 * back; the coding functions go through rawValue and fromRawValue, so the accepted spellings are
 * decided there alone.
 */
#include "app/design/content_kinds.hpp"

#include <string>

#include "app/coding/coding.hpp"

namespace kn {

namespace content_kind {

std::string_view displayName(ContentKind kind) {
    switch (kind) {
        case ContentKind::textInput: return "Text Input";
        case ContentKind::document: return "Document";
        case ContentKind::allGlyphs: return "All Glyphs";
    }
    // Reached only by a value outside the enum; the name is then empty.
    return {};
}

}  // namespace content_kind

namespace string_interpretation {

const std::vector<StringInterpretation>& allCases() {
    static const std::vector<StringInterpretation> cases{StringInterpretation::text, StringInterpretation::glyphSet};
    return cases;
}

std::string_view rawValue(StringInterpretation interpretation) {
    return interpretation == StringInterpretation::text ? "text" : "glyphNames";
}

std::optional<StringInterpretation> fromRawValue(std::string_view text) {
    if (text == "text") return StringInterpretation::text;
    // Both spellings give glyphSet but only "glyphNames" is written, so data read as "glyphSet"
    // changes spelling when saved again.
    if (text == "glyphNames" || text == "glyphSet") return StringInterpretation::glyphSet;
    return std::nullopt;
}

}  // namespace string_interpretation

void encode(Encoder& encoder, const StringInterpretation& interpretation) {
    encoder.encodeValue(std::string(string_interpretation::rawValue(interpretation)));
}

void decode(const Decoder& decoder, StringInterpretation& interpretation) {
    const auto text = decoder.decode<std::string>();
    const auto found = string_interpretation::fromRawValue(text);
    // The throw comes before the assignment, so on unknown text the caller's interpretation keeps
    // its old value.
    if (!found) {
        throw decoder.dataCorruptedError("Cannot initialize StringInterpretation from invalid String value " + text);
    }
    interpretation = *found;
}

}  // namespace kn
