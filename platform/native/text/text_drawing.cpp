#include "platform/native/text/text_drawing.hpp"

#include <unicode/utf16.h>

#include "platform/native/core/unicode.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/glyph_run.hpp"

namespace kn::text {

namespace {

// Whether the run's clusters never decrease and all lie within its text.
bool clustersRunForward(const GlyphRun& run) {
    const auto& c = run.clusters;
    for (size_t g = 1; g < c.size(); ++g)
        if (c[g] < c[g - 1]) return false;
    return !c.empty() && c.back() < run.text.size();
}

// Takes the next run into the glyph run when it is a lone glyph without ink (the space that ends a
// line) of the same font and colour, whose cluster starts its text: Cairo writes it alike either
// way, and a call less spares it the work of one. True when taken.
bool takesAlong(Canvas& canvas, GlyphRun& glyphs, const TextRun& run, const TextRun& next, const std::u16string& string,
                size_t paragraphStart) {
    if (next.glyphs.size() != 1 || next.positions.size() != 1 || !next.font || run.endsWithHyphen || next.endsWithHyphen ||
        next.color != run.color || next.textRange.length == 0 || next.clusters.empty() ||
        next.clusters[0] != next.textRange.location) {
        return false;
    }
    const size_t start = paragraphStart + next.textRange.location;
    const size_t end = std::min(string.size(), start + next.textRange.length);
    if (end <= start || !(*next.font == *run.font) || next.font->freeTypeFace() != run.font->freeTypeFace() ||
        !clustersRunForward(glyphs) || !canvas.takesBlankGlyphAlong(glyphs, next.glyphs[0], next.positions[0])) {
        return false;
    }
    const uint32_t cluster = static_cast<uint32_t>(glyphs.text.size());
    // The text in UTF-8 as each run writes its own.
    const char16_t* units = string.data();
    for (size_t i = start; i < end;) {
        UChar32 c;
        U16_NEXT(units, i, end, c);
        glyphs.text += unicode::utf8(static_cast<char32_t>(c));
    }
    glyphs.glyphs.push_back(next.glyphs[0]);
    glyphs.positions.push_back(next.positions[0]);
    glyphs.clusters.push_back(cluster);
    return true;
}

}  // namespace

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
    for (size_t r = 0; r < runs.size(); ++r) {
        const TextRun& run = runs[r];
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
        if (r + 1 < runs.size() && takesAlong(canvas, glyphs, run, runs[r + 1], string, paragraphStart)) ++r;
        canvas.drawGlyphs(glyphs);
        scratch.glyphs.swap(glyphs.glyphs);
        scratch.positions.swap(glyphs.positions);
        scratch.text.swap(glyphs.text);
        scratch.clusters.swap(glyphs.clusters);
    }
    canvas.restoreGState();
}

}  // namespace kn::text
