#pragma once
// The kinds of content a section's recipe can have (typed text, a linked document, all glyphs of
// the font) and how a recipe's text is read (as characters or as glyph names). Layouts list which
// of them they accept.
//
// The recipe kind is `ContentKind` here: `kn::ContentType` already names the uniform file types.
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/coding/raw_value.hpp"

namespace kn {

class Encoder;
class Decoder;

// Raw value and coding key are the case name.
enum class ContentKind { textInput, document, allGlyphs };

template <>
struct RawValues<ContentKind> {
    static constexpr std::string_view typeName = "ContentType";
    static constexpr std::array table{std::pair{ContentKind::textInput, std::string_view("textInput")},
                                      std::pair{ContentKind::document, std::string_view("document")},
                                      std::pair{ContentKind::allGlyphs, std::string_view("allGlyphs")}};
};

namespace content_kind {
// "Text Input", "Document", "All Glyphs".
std::string_view displayName(ContentKind kind);
}  // namespace content_kind

// Written "text" or "glyphNames"; read from those and from the older "glyphSet".
enum class StringInterpretation { text, glyphSet };

namespace string_interpretation {
// text, glyphSet.
const std::vector<StringInterpretation>& allCases();
// The written raw value: "text" or "glyphNames".
std::string_view rawValue(StringInterpretation interpretation);
// "text", "glyphNames" or "glyphSet", exactly; anything else gives none.
std::optional<StringInterpretation> fromRawValue(std::string_view text);
}  // namespace string_interpretation

void encode(Encoder& encoder, const StringInterpretation& interpretation);
// A text that names no interpretation is corrupt data.
void decode(const Decoder& decoder, StringInterpretation& interpretation);

}  // namespace kn
