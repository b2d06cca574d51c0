#pragma once
// The one layout routine behind both faces of the text layer: a paragraph is itemised (bidi level,
// script, font, attributes), shaped once in chunks that end at break opportunities, and broken into
// lines greedily over the shaped result. Lines come out one at a time, so a long paragraph is only
// shaped and broken as far as a caller reads it.
//
// Every step is linear in the paragraph's length: the break iterators only ever move forward, the
// bidi levels are found once for the whole paragraph, a line takes its glyphs from its items by
// binary search, and what a line no longer needs (per-character measures, shaped glyphs) is let go
// as the lines move on, so a finished layout holds only its lines.
//
// The layout's work is split by job, in files of their own behind this face (paragraph_layout_impl.hpp
// holds the state they share): itemising (paragraph_itemiser.cpp), shaping with its caches
// (paragraph_shaper.*), breaking into lines with hyphenation (paragraph_line_breaker.*), building a
// line's runs (paragraph_line_builder.cpp), the memory of lines and the thread's caches
// (paragraph_memory.*), with the character tables (paragraph_characters.*) and the plain bidi levels
// (paragraph_bidi.*) that itemising and breaking read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <vector>

#include "platform/native/graphics/color.hpp"
#include "platform/native/core/geometry.hpp"
#include "platform/native/text/attributed_string.hpp"

namespace kn::text {

// Glyphs of one run of a line, in visual order, ready to draw. Positions are relative to the line's
// left edge on the baseline, x to the right and y upward, in points. The runs of a laid-out line
// keep their arrays in the memory of their paragraph; a copy of a run has its own.
struct TextRun {
    TextRun() = default;
    explicit TextRun(std::pmr::memory_resource* memory) : glyphs(memory), positions(memory), clusters(memory) {}

    // What destroying a run reads comes first, in its first two cache lines.
    std::pmr::vector<GlyphID> glyphs;
    std::pmr::vector<Point> positions;
    std::pmr::vector<uint32_t> clusters;  // for each glyph, the UTF-16 index of its cluster (paragraph-relative)
    FontRef font;
    Color color;
    TextRange textRange;           // the text the glyphs show (paragraph-relative)
    bool rightToLeft = false;
    bool endsWithHyphen = false;   // an inserted hyphen glyph follows the text
    char16_t hyphen = u'-';
};

namespace detail {

// A cluster's extent on its line, for hit testing. Boxes lie side by side in visual order, so a
// box begins where the one before it ends (the first at 0); an inserted hyphen takes a box of no
// characters (start == end), which only holds its room.
struct ClusterBox {
    double maxX = 0;
    uint32_t start = 0;  // paragraph-relative
    uint32_t end = 0;
};

// Whether a character takes no part in a line's content width at its end: whitespace that hangs
// and controls.
bool takesNoContentWidth(char32_t c);

struct LineLayout {
    LineLayout() = default;
    // runMemory: where the runs lie; memory: the cluster boxes (and, given by the layout, the runs'
    // arrays).
    LineLayout(std::pmr::memory_resource* runMemory, std::pmr::memory_resource* memory)
        : runs(runMemory), clusterBoxes(memory) {}

    size_t start = 0;  // paragraph-relative; includes trailing whitespace and terminators
    size_t end = 0;
    double width = 0;                    // every advance on the line, trailing whitespace included
    double trailingWhitespaceWidth = 0;  // the hanging whitespace at its end
    double contentWidth = 0;             // the width without the hanging whitespace
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double height = 0;
    double baseline = 0;  // distance from the line's top to its baseline
    double x = 0;  // the line's left edge: the alignment offset (less the hanging whitespace on the left of a right-to-left line)
    size_t lastClusterEnd = 0;  // the logical end of the last cluster that is not a terminator
    // The flags side by side, so that three lines share a block of their paragraph's list of lines.
    bool hyphenated = false;
    bool forcedBreak = false;  // ends at a forced line break or at the paragraph's end
    bool lastInParagraph = false;
    bool clusterBoxesMade = false;
    std::pmr::vector<TextRun> runs;  // visual order
    // Visual order; made with the line unless its paragraph makes them when first asked for
    // (ParagraphOptions::clusterBoxes, ParagraphLayout::clusterBoxes).
    std::pmr::vector<ClusterBox> clusterBoxes;

    double clusterMinX(size_t box) const { return box == 0 ? 0 : clusterBoxes[box - 1].maxX; }
};

struct ParagraphOptions {
    double width = 0;            // the line width; infinity for unlimited
    bool wrap = true;            // false: one line for the whole paragraph
    bool forcedBreaks = true;    // false: forced breaks inside the paragraph do not end lines
    // false: the lines hold their ranges, widths and heights but no glyphs (no runs, no cluster
    // boxes), for callers that only ask what fits. The text is then shaped in pieces as far as the
    // lines reach, so that lines measured down to a box's bottom shape little of the text past it;
    // the pieces end where shaping in parts gives what shaping in one does, so the lines are the
    // same as with glyphs.
    bool glyphs = true;
    // false: the lines' cluster boxes (hit testing) are made when first asked for, by laying the
    // paragraph out again as far as that line; most layouts only draw, and never ask.
    bool clusterBoxes = true;
};

class ParagraphLayout {
public:
    // text: the whole string; [start, end) the paragraph with its terminator.
    ParagraphLayout(std::shared_ptr<const AttributedString> text, size_t start, size_t end, ParagraphOptions options);
    ~ParagraphLayout();
    ParagraphLayout(const ParagraphLayout&) = delete;
    ParagraphLayout& operator=(const ParagraphLayout&) = delete;

    // The line at an index, laying out as far as needed; null past the last line.
    const LineLayout* line(size_t index);
    // The cluster boxes of a line laid out before, made now if the lines were made without them.
    const std::pmr::vector<ClusterBox>& clusterBoxes(size_t index);
    bool rightToLeft() const;

private:
    struct Impl;  // the layout's state and work (paragraph_layout_impl.hpp)
    std::unique_ptr<Impl> impl_;
};

}  // namespace detail
}  // namespace kn::text
