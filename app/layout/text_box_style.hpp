#pragma once
// The complete typographic setting of a text box. attributedString(from:) turns a plain text into
// attributed text carrying the style (font from the font cache, kerning or tracking, ligatures,
// language, colour, paragraph style); the writing direction and the blend mode are not put into
// the string: the typesetting engine and the page renderer read them from the style.
#include <optional>
#include <string>
#include <string_view>

#include "app/foundation/alignment.hpp"
#include "app/layout/font_style_descriptor.hpp"
#include "app/layout/layout_options.hpp"
#include "app/layout/script_alignment_detector.hpp"
#include "platform/native/graphics/color.hpp"
#include "platform/native/text/attributed_string.hpp"

namespace kn {

namespace ct_text_alignment {
// The text layer's paragraph alignment of a platform alignment byte (any other value is left).
text::TextAlignment textAlignment(CTTextAlignment alignment);
// The platform alignment of a paragraph alignment.
CTTextAlignment fromTextAlignment(text::TextAlignment alignment);
}  // namespace ct_text_alignment

struct TextBoxStyle {
    FontStyleDescriptor fontDescriptor;
    double tracking = 0;
    double lineHeightMultiple = 0;
    bool kerningEnabled = true;
    bool hyphenationEnabled = false;
    CTTextAlignment alignment = CTTextAlignment::natural;
    std::optional<std::string> languageTag;
    WritingDirection writingDirection = WritingDirection::horizontalLTR;
    std::optional<Color> textColor;
    TextBlendMode textBlendMode = TextBlendMode::normal;

    // The text set in the style; an empty text has no attributes at all. A natural alignment is
    // resolved per paragraph by its script.
    text::AttributedString attributedString(std::u16string_view text) const;
    text::AttributedString attributedStringFromUtf8(std::string_view text) const;

    // Written without the colour; "alignment" is read first.
    void encode(Encoder& encoder) const;
    static TextBoxStyle decode(const Decoder& decoder);
    void hash(Hasher& hasher) const;
    int64_t hashValue() const;
    friend bool operator==(const TextBoxStyle&, const TextBoxStyle&) = default;
};

// Kerning on: kern = tracking when it is not 0 (else the font's own kerning). Kerning off: kern 0,
// and with a tracking, the tracking and standard ligatures (unless "liga" is switched off).
void applyKerningAndTracking(text::TextAttributes& attributes, bool kerningEnabled, double tracking,
                             const OpenTypeFeatureSwitches& features);

// The paragraphs of a text (each with its terminator: LF, CR, CRLF or U+2029), as the text layer
// breaks them: calls body(contentRange, enclosingRange) for each.
template <class Body>
void enumerateParagraphs(std::u16string_view text, Body body) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        size_t next = text.size();
        for (; end < text.size(); ++end) {
            const char16_t c = text[end];
            if (c == u'\n' || c == 0x2029) {
                next = end + 1;
                break;
            }
            if (c == u'\r') {
                next = (end + 1 < text.size() && text[end + 1] == u'\n') ? end + 2 : end + 1;
                break;
            }
        }
        body(text::TextRange{start, end - start}, text::TextRange{start, next - start});
        start = next;
    }
}

}  // namespace kn
