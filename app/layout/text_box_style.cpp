/*
 * Turns a text box style into text attributes and moves it to and from its stored form.
 * attributedString takes the font from the shared cache, lets applyKerningAndTracking fill in the
 * spacing, fixes the line height and then sets one paragraph style for the whole text or, with
 * natural alignment, one for each paragraph. encode, decode and hash go through the fields by
 * hand, so a new field needs a decision in each of them.
 */
#include "app/layout/text_box_style.hpp"

#include <cmath>

#include "app/layout/font_cache.hpp"

namespace kn {

namespace ct_text_alignment {
text::TextAlignment textAlignment(CTTextAlignment alignment) {
    switch (alignment) {
        case CTTextAlignment::left: return text::TextAlignment::left;
        case CTTextAlignment::right: return text::TextAlignment::right;
        case CTTextAlignment::center: return text::TextAlignment::center;
        case CTTextAlignment::justified: return text::TextAlignment::justified;
        case CTTextAlignment::natural: return text::TextAlignment::natural;
    }
    // Reached by a value outside the enum, which decode can produce from a stored byte: 200 ends
    // up left.
    return text::TextAlignment::left;
}

CTTextAlignment fromTextAlignment(text::TextAlignment alignment) {
    switch (alignment) {
        case text::TextAlignment::left: return CTTextAlignment::left;
        case text::TextAlignment::right: return CTTextAlignment::right;
        case text::TextAlignment::center: return CTTextAlignment::center;
        case text::TextAlignment::justified: return CTTextAlignment::justified;
        case text::TextAlignment::natural: return CTTextAlignment::natural;
    }
    return CTTextAlignment::left;
}
}  // namespace ct_text_alignment

// Writes only what the settings call for. With kerning on and tracking 0 it touches nothing, so
// values already in the attributes would stay; attributedString passes fresh ones.
void applyKerningAndTracking(text::TextAttributes& attributes, bool kerningEnabled, double tracking,
                             const OpenTypeFeatureSwitches& features) {
    auto liga = features.find("liga");
    // A feature map without liga counts as ligatures on.
    const bool ligaturesOff = liga != features.end() && !liga->second;
    const bool tracked = tracking != 0 || std::isnan(tracking);
    if (kerningEnabled) {
        if (tracked) attributes.kern = tracking;
    } else {
        // An explicit 0 switches kerning off, while an unset kern leaves it to the font. The field
        // is therefore taken, and tracking needs its own attribute.
        attributes.kern = 0.0;
        if (tracked) {
            attributes.tracking = tracking;
            // Ligatures are asked for beside the tracking, unless the style itself turns liga off.
            if (!ligaturesOff) attributes.ligature = 1;
        }
    }
}

text::AttributedString TextBoxStyle::attributedString(std::u16string_view text) const {
    // An empty string has no characters to carry attributes, so the font is not even looked up.
    if (text.empty()) return text::AttributedString();
    text::TextAttributes attributes;
    attributes.font = FontCache::shared().font(fontDescriptor);

    applyKerningAndTracking(attributes, kerningEnabled, tracking, fontDescriptor.openTypeFeatures);
    attributes.language = languageTag;
    attributes.foregroundColor = textColor;

    text::ParagraphStyle paragraph;
    const double lineHeight = lineHeightMultiple * fontDescriptor.fontSize;
    // Equal limits give lines one fixed height, such as 1.2 × 10 = 12 pt. A product of 0, below 0
    // or NaN fails this test and leaves the natural height.
    if (lineHeight > 0) {
        paragraph.minimumLineHeight = lineHeight;
        paragraph.maximumLineHeight = lineHeight;
    }
    paragraph.hyphenationFactor = hyphenationEnabled ? 1.0 : 0.0;

    if (alignment != CTTextAlignment::natural) {
        paragraph.alignment = ct_text_alignment::textAlignment(alignment);
        attributes.paragraphStyle = paragraph;
        return text::AttributedString(std::u16string(text), attributes);
    }
    text::AttributedString string(std::u16string(text), attributes);
    // The script is judged on the paragraph's content, but the style goes on the enclosing range,
    // so the terminator has its paragraph's alignment. Only the alignment changes from one
    // paragraph to the next; line height and hyphenation carry over.
    enumerateParagraphs(text, [&](text::TextRange content, text::TextRange enclosing) {
        paragraph.alignment = ct_text_alignment::textAlignment(
            script_alignment_detector::detectAlignment(text.substr(content.location, content.length)));
        string.editAttributes(enclosing, [&](text::TextAttributes& a) { a.paragraphStyle = paragraph; });
    });
    return string;
}

text::AttributedString TextBoxStyle::attributedStringFromUtf8(std::string_view text) const {
    return attributedString(text::utf16(text));
}

// The order of the calls is the order of the keys in the JSON. textColor is not written, so a
// decoded style has none until the caller sets it.
void TextBoxStyle::encode(Encoder& encoder) const {
    encoder.encode("fontDescriptor", fontDescriptor);
    encoder.encode("tracking", tracking);
    encoder.encode("lineHeightMultiple", lineHeightMultiple);
    encoder.encode("kerningEnabled", kerningEnabled);
    encoder.encode("hyphenationEnabled", hyphenationEnabled);
    encoder.encode("alignment", static_cast<uint8_t>(alignment));
    encoder.encodeIfPresent("languageTag", languageTag);
    encoder.encode("writingDirection", writingDirection);
    encoder.encode("textBlendMode", textBlendMode);
}

TextBoxStyle TextBoxStyle::decode(const Decoder& decoder) {
    TextBoxStyle style;
    // Read first, so that alignment is the key reported when several are missing. The cast keeps
    // numbers without an enumerator, and encode writes them back unchanged.
    style.alignment = static_cast<CTTextAlignment>(decoder.decode<uint8_t>("alignment"));
    style.fontDescriptor = decoder.decode<FontStyleDescriptor>("fontDescriptor");
    style.tracking = decoder.decode<double>("tracking");
    style.lineHeightMultiple = decoder.decode<double>("lineHeightMultiple");
    style.kerningEnabled = decoder.decode<bool>("kerningEnabled");
    style.hyphenationEnabled = decoder.decode<bool>("hyphenationEnabled");
    style.languageTag = decoder.decodeIfPresent<std::string>("languageTag");
    style.writingDirection = decoder.decode<WritingDirection>("writingDirection");
    style.textBlendMode = decoder.decode<TextBlendMode>("textBlendMode");
    return style;
}

void TextBoxStyle::hash(Hasher& hasher) const {
    fontDescriptor.hash(hasher);
    hasher.feed(tracking);
    hasher.feed(lineHeightMultiple);
    hasher.feed(kerningEnabled);
    hasher.feed(hyphenationEnabled);
    hasher.feedByte(static_cast<uint8_t>(alignment));
    // The extra byte keeps an absent tag apart from an empty one.
    hasher.feedByte(languageTag ? 1 : 0);
    if (languageTag) hasher.feed(std::string_view(*languageTag));
    feedCase(hasher, writingDirection);
    feedCase(hasher, textBlendMode);
    if (textColor) hasher.feed(*textColor);
}

int64_t TextBoxStyle::hashValue() const {
    Hasher hasher;
    hash(hasher);
    return hasher.finalize();
}

}  // namespace kn
