/*
 * Builds text attributes by value. Each form that takes only a value passes empty attributes to
 * the longer form of the same name, which copies its input, sets one member and returns the copy.
 * The caller's attributes are never changed, so one base can serve several variants.
 */
#include "app/foundation/text_attribute_dictionaries.hpp"

namespace kn::text_attributes {

// The namespace is spelled out because the parameter is also called font and hides the function; a
// bare font(...) here would refer to the parameter.
text::TextAttributes font(const Font& font) { return text_attributes::font(text::TextAttributes{}, font); }

text::TextAttributes font(const text::TextAttributes& attributes, const Font& font) {
    text::TextAttributes copy = attributes;
    copy.font = font;
    return copy;
}

text::TextAttributes paragraphStyle(const text::ParagraphStyle& style) {
    return paragraphStyle(text::TextAttributes{}, style);
}

text::TextAttributes paragraphStyle(const text::TextAttributes& attributes, const text::ParagraphStyle& style) {
    text::TextAttributes copy = attributes;
    copy.paragraphStyle = style;
    return copy;
}

text::TextAttributes foregroundColor(const Color& color) { return foregroundColor(text::TextAttributes{}, color); }

text::TextAttributes foregroundColor(const text::TextAttributes& attributes, const Color& color) {
    text::TextAttributes copy = attributes;
    copy.foregroundColor = color;
    return copy;
}

text::TextAttributes coreTextForegroundColor(const Color& color) {
    return coreTextForegroundColor(text::TextAttributes{}, color);
}

text::TextAttributes coreTextForegroundColor(const text::TextAttributes& attributes, const Color& color) {
    text::TextAttributes copy = attributes;
    copy.coreTextForegroundColor = color;
    return copy;
}

}  // namespace kn::text_attributes
