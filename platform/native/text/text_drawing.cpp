#include "platform/native/text/text_drawing.hpp"

#include <algorithm>
#include <string_view>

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
    unicode::appendUtf8(glyphs.text, std::u16string_view(string).substr(start, end - start));
    glyphs.glyphs.push_back(next.glyphs[0]);
    glyphs.positions.push_back(next.positions[0]);
    glyphs.clusters.push_back(cluster);
    return true;
}

}  // namespace

bool appendGlyphRun(const TextRun& run, const std::u16string& string, size_t paragraphStart, GlyphRun& out,
                    std::vector<uint32_t>& byteOffset) {
    const size_t count = std::min(run.glyphs.size(), run.positions.size());
    if (run.clusters.size() < count) return false;
    // The run's text in UTF-8, with the byte offset of every UTF-16 index.
    const size_t start = std::min(string.size(), paragraphStart + run.textRange.location);
    const size_t end = std::min(string.size(), start + run.textRange.length);
    const size_t length = end - start;
    byteOffset.resize(length + 1);
    unicode::appendUtf8(out.text, std::u16string_view(string).substr(start, length), byteOffset.data());
    if (run.endsWithHyphen) unicode::appendUtf8(out.text, static_cast<char32_t>(run.hyphen));
    out.glyphs.insert(out.glyphs.end(), run.glyphs.begin(), run.glyphs.begin() + static_cast<std::ptrdiff_t>(count));
    out.positions.insert(out.positions.end(), run.positions.begin(), run.positions.begin() + static_cast<std::ptrdiff_t>(count));
    const size_t firstCluster = out.clusters.size();
    out.clusters.resize(firstCluster + count);
    uint32_t* clusters = out.clusters.data() + firstCluster;
    const uint32_t* offsets = byteOffset.data();
    for (size_t g = 0; g < count; ++g) {
        // Cluster indices before the run's start wrap around to large values: both ends fall back.
        const size_t k = paragraphStart + run.clusters[g] - start;
        clusters[g] = k < length ? offsets[k] : offsets[length];
    }
    return true;
}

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
        glyphs.glyphs.clear();
        glyphs.positions.clear();
        glyphs.text.clear();
        glyphs.clusters.clear();
        appendGlyphRun(run, string, paragraphStart, glyphs, scratch.byteOffset);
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
