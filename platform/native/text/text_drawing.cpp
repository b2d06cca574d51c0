#include "platform/native/text/text_drawing.hpp"

#include <unicode/utf16.h>

#include "platform/native/core/unicode.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/glyph_run.hpp"

namespace kn::text {

void drawTextRuns(Canvas& canvas, const std::pmr::vector<TextRun>& runs, Point baseline, bool yDown,
                  const AttributedString& text, size_t paragraphStart) {
    canvas.saveGState();
    canvas.translateBy(baseline.x, baseline.y);
    if (yDown) canvas.scaleBy(1, -1);
    const std::u16string& string = text.string();
    // Scratch arrays of the thread, lent to each run's glyph run and taken back after drawing, so
    // that their memory serves run after run.
    struct Scratch {
        std::vector<GlyphID> glyphs;
        std::vector<Point> positions;
        std::string text;
        std::vector<uint32_t> clusters;
        std::vector<uint32_t> byteOffset;
    };
    thread_local Scratch scratch;
    for (const auto& run : runs) {
        if (run.glyphs.empty() || !run.font) continue;
        GlyphRun glyphs(*run.font);
        glyphs.glyphs.swap(scratch.glyphs);
        glyphs.positions.swap(scratch.positions);
        glyphs.text.swap(scratch.text);
        glyphs.clusters.swap(scratch.clusters);
        std::vector<uint32_t>& byteOffset = scratch.byteOffset;
        // The run's text in UTF-8, with the byte offset of every UTF-16 index.
        const size_t start = paragraphStart + run.textRange.location;
        const size_t end = std::min(string.size(), start + run.textRange.length);
        byteOffset.resize(end > start ? end - start + 1 : 1);
        // At most three bytes for each UTF-16 unit.
        glyphs.text.resize(3 * (end > start ? end - start : 0));
        // Plain pointers: the bytes written could otherwise alias the arrays' own bookkeeping.
        char* out = glyphs.text.data();
        uint32_t* offset = byteOffset.data();
        const char16_t* units = string.data();
        size_t written = 0;
        for (size_t i = start; i < end;) {
            const char16_t unit = units[i];
            if (unit < 0x80) {
                offset[i - start] = static_cast<uint32_t>(written);
                out[written++] = static_cast<char>(unit);
                ++i;
                continue;
            }
            const size_t at = i;
            UChar32 c;
            U16_NEXT(units, i, end, c);
            for (size_t k = at; k < i; ++k) offset[k - start] = static_cast<uint32_t>(written);
            const std::string bytes = unicode::utf8(static_cast<char32_t>(c));  // a lone surrogate becomes U+FFFD
            for (const char b : bytes) out[written++] = b;
        }
        glyphs.text.resize(written);
        byteOffset.back() = static_cast<uint32_t>(written);
        if (run.endsWithHyphen) glyphs.text += unicode::utf8(static_cast<char32_t>(run.hyphen));
        glyphs.glyphs.assign(run.glyphs.begin(), run.glyphs.end());
        glyphs.positions.assign(run.positions.begin(), run.positions.end());
        glyphs.clusters.resize(run.glyphs.size());
        const uint32_t* offsets = byteOffset.data();
        const size_t length = end > start ? end - start : 0;
        for (size_t g = 0; g < run.glyphs.size(); ++g) {
            // Cluster indices before the run's start wrap around to large values: both ends fall back.
            const size_t k = paragraphStart + run.clusters[g] - start;
            glyphs.clusters[g] = k < length ? offsets[k] : offsets[length];
        }
        canvas.setFillColor(run.color);
        canvas.drawGlyphs(glyphs);
        scratch.glyphs.swap(glyphs.glyphs);
        scratch.positions.swap(glyphs.positions);
        scratch.text.swap(glyphs.text);
        scratch.clusters.swap(glyphs.clusters);
    }
    canvas.restoreGState();
}

}  // namespace kn::text
