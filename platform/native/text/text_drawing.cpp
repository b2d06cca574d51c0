#include "platform/native/text/text_drawing.hpp"

#include <unicode/utf16.h>

#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/glyph_run.hpp"

namespace kn::text {

namespace {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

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
        for (size_t i = start; i < end;) {
            const size_t at = i;
            UChar32 c;
            U16_NEXT(string.data(), i, end, c);
            for (size_t k = at; k < i; ++k) byteOffset[k - start] = static_cast<uint32_t>(glyphs.text.size());
            appendUtf8(glyphs.text, c < 0 ? 0xFFFD : static_cast<char32_t>(c));
        }
        byteOffset.back() = static_cast<uint32_t>(glyphs.text.size());
        if (run.endsWithHyphen) appendUtf8(glyphs.text, run.hyphen);
        glyphs.glyphs.reserve(run.glyphs.size());
        for (size_t g = 0; g < run.glyphs.size(); ++g) {
            glyphs.glyphs.push_back(static_cast<GlyphID>(run.glyphs[g]));
            glyphs.positions.push_back(run.positions[g]);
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
