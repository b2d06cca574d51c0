#pragma once
// The kinds of a section's content and the two readings of a recipe's text. Header only: the
// layout lexicons (which list the kinds and readings each layout supports) use them without
// linking the content model.
//
//   content::ContentType          textInput, document, allGlyphs       (raw values = case names)
//   content::StringInterpretation text ("text"), glyphSet ("glyphNames"; "glyphSet" is read too)
//
// Both have RawValues tables, so the coding kit writes them as their raw texts and allCases<E>()
// lists them in order. A stored interpretation is read with string_interpretation::fromStoredValue,
// which also accepts the older "glyphSet".
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "app/foundation/coding/raw_value.hpp"

namespace kn::content {

// What a section shows: typed text, the text of a linked document, or every glyph of the font.
// Also the key of the recipes a section keeps for the kinds the user left.
enum class ContentType { textInput, document, allGlyphs };

// How a recipe's text is read: as characters, or as a list of glyph names.
enum class StringInterpretation { text, glyphSet };

namespace content_type {
// "Text Input", "Document", "All Glyphs".
inline std::string_view displayName(ContentType type) {
    switch (type) {
        case ContentType::textInput: return "Text Input";
        case ContentType::document: return "Document";
        case ContentType::allGlyphs: return "All Glyphs";
    }
    return {};
}
// The symbol shown beside the kind in the content kind menu.
inline std::string_view symbolName(ContentType type) {
    switch (type) {
        case ContentType::textInput: return "character.cursor.ibeam";
        case ContentType::document: return "doc";
        case ContentType::allGlyphs: return "rectangle.grid.3x2.fill";
    }
    return {};
}
}  // namespace content_type

namespace string_interpretation {
// "text" is text; "glyphNames" and the older "glyphSet" are glyphSet; anything else is none
// (matched exactly).
inline std::optional<StringInterpretation> fromStoredValue(std::string_view text) {
    if (text == "text") return StringInterpretation::text;
    if (text == "glyphNames" || text == "glyphSet") return StringInterpretation::glyphSet;
    return std::nullopt;
}
}  // namespace string_interpretation

}  // namespace kn::content

namespace kn {

template <>
struct RawValues<content::ContentType> {
    static constexpr std::string_view typeName = "ContentType";
    static constexpr std::array table{
        std::pair{content::ContentType::textInput, std::string_view("textInput")},
        std::pair{content::ContentType::document, std::string_view("document")},
        std::pair{content::ContentType::allGlyphs, std::string_view("allGlyphs")}};
};

template <>
struct RawValues<content::StringInterpretation> {
    static constexpr std::string_view typeName = "StringInterpretation";
    static constexpr std::array table{
        std::pair{content::StringInterpretation::text, std::string_view("text")},
        std::pair{content::StringInterpretation::glyphSet, std::string_view("glyphNames")}};
};

}  // namespace kn
