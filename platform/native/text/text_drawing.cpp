#include "platform/native/text/text_drawing.hpp"

#include <unicode/utf16.h>

#include "platform/native/core/unicode.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/glyph_run.hpp"

namespace kn::text {

void drawTextRuns(Canvas& canvas, const std::vector<TextRun>& runs, Point baseline, bool yDown,
                  const AttributedString& text, size_t paragraphStart) {
    canvas.saveGState();
    canvas.translateBy(baseline.x, baseline.y);
    if (yDown) canvas.scaleBy(1, -1);
    const std::u16string& string = text.string();
    for (const auto& run : runs) {
        if (run.glyphs.empty() || !run.font) continue;
        GlyphRun glyphs(*run.font);
        // The run's text in UTF-8, with the byte offset of every UTF-16 index.
        const size_t start = paragraphStart + run.textRange.location;
        const size_t end = std::min(string.size(), start + run.textRange.length);
        std::vector<uint32_t> byteOffset(end > start ? end - start + 1 : 1, 0);
        glyphs.text.reserve(end > start ? end - start : 0);
        for (size_t i = start; i < end;) {
            const size_t at = i;
            UChar32 c;
            U16_NEXT(string.data(), i, end, c);
            for (size_t k = at; k < i; ++k) byteOffset[k - start] = static_cast<uint32_t>(glyphs.text.size());
            if (c < 0x80) {
                glyphs.text.push_back(static_cast<char>(c));
            } else {
                glyphs.text += unicode::utf8(static_cast<char32_t>(c));  // a lone surrogate becomes U+FFFD
            }
        }
        byteOffset.back() = static_cast<uint32_t>(glyphs.text.size());
        if (run.endsWithHyphen) glyphs.text += unicode::utf8(static_cast<char32_t>(run.hyphen));
        glyphs.glyphs = run.glyphs;
        glyphs.positions = run.positions;
        glyphs.clusters.reserve(run.glyphs.size());
        for (size_t g = 0; g < run.glyphs.size(); ++g) {
            const size_t cluster = paragraphStart + run.clusters[g];
            glyphs.clusters.push_back(cluster >= start && cluster < end ? byteOffset[cluster - start]
                                                                        : byteOffset.back());
        }
        canvas.setFillColor(run.color);
        canvas.drawGlyphs(glyphs);
    }
    canvas.restoreGState();
}

}  // namespace kn::text
