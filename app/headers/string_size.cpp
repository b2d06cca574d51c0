/*
 * Measures a text by laying it out as a single line in the given font and reading that line's
 * metrics.
 */
#include "app/headers/string_size.hpp"

#include "platform/native/text/text_frame.hpp"

namespace kn {

Size stringSize(std::string_view text, const Font& font) {
    text::TextAttributes attributes;
    attributes.font = font;
    const text::TextLine line(text::AttributedString::fromUtf8(text, attributes));
    return {line.typographicWidth(), line.ascent() + line.descent() + line.leading()};
}

}  // namespace kn
