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
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/native/graphics/color.hpp"
#include "platform/native/core/geometry.hpp"
#include "platform/native/text/attributed_string.hpp"

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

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
    bool rightToLeft = false;
    TextRange textRange;           // the text the glyphs show (paragraph-relative)
    bool endsWithHyphen = false;   // an inserted hyphen glyph follows the text
    char16_t hyphen = u'-';
};

namespace detail {

struct ShapedGlyph;
struct ShapingSettings;
class LineMemory;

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

// Whether a paragraph (with its terminator) holds only characters among which, by the Unicode line
// breaking rules, a line may break after spaces before a letter and nowhere else: letters of line
// break class AL, the space, infix separators (, . : ;) and closing parentheses. Such a paragraph
// needs no break iterator.
bool breaksAtSpacesOnly(std::u16string_view paragraph);
// In such a paragraph, the first break opportunity after `from`: after a space, before a letter;
// the paragraph's length when none is left.
size_t nextSpaceBreak(std::u16string_view paragraph, size_t from);

// The bidi levels of a paragraph (with its terminator) at a base level of 0 or 1, when it holds
// only strong letters (L, R, AL) and neutrals that no rule but N1 and N2 concerns (whitespace,
// separators, other neutrals that are no brackets), with a paragraph separator at most at its end:
// the levels ICU's ubidi_getLevels gives. False, levels unspecified, for any other paragraph.
bool plainBidiLevels(std::u16string_view paragraph, uint8_t baseLevel, std::vector<uint8_t>& levels);

// Whether every level of a paragraph at base level 0 is 0 by its characters alone: it holds no
// right-to-left letters, Arabic digits or bidi controls (European digits follow the base's L; a
// surrogate counts as right-to-left). Such a paragraph needs no bidi pass.
bool leftToRightOnly(std::u16string_view paragraph);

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
    bool hyphenated = false;
    bool forcedBreak = false;  // ends at a forced line break or at the paragraph's end
    bool lastInParagraph = false;
    size_t lastClusterEnd = 0;  // the logical end of the last cluster that is not a terminator
    std::pmr::vector<TextRun> runs;  // visual order
    // Visual order; made with the line unless its paragraph makes them when first asked for
    // (ParagraphOptions::clusterBoxes, ParagraphLayout::clusterBoxes).
    std::pmr::vector<ClusterBox> clusterBoxes;
    bool clusterBoxesMade = false;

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
    bool rightToLeft() const { return baseLevel_ & 1; }

private:
    struct Item;
    struct Unit {                // what breaking and building lines need of one UTF-16 unit
        double advance = 0;
        uint32_t item = 0;
        uint8_t flags = 0;
    };
    struct Break {
        uint32_t position;
        bool hard;
    };
    struct Measure {
        double x = 0;         // all advances
        double content = 0;   // without hanging trailing whitespace
    };

    void shapeChunk();
    // Records the line break iterator's next break opportunity (nextLineBreaks finds the breaks of
    // text that breaks at spaces only); the paragraph's end when none is left.
    size_t nextLineBreak();
    // Records break opportunities up to the first past `through` and answers the last one recorded
    // (the paragraph's end when none is left, lineBreakAt_ when none was needed).
    size_t nextLineBreaks(size_t through);
    void markGraphemes(size_t end);
    // The lines destroyed ahead of the one going: how far ahead their arrays and their runs are
    // asked for.
    static constexpr size_t kLineAhead = 16;
    static constexpr size_t kRunsAhead = 8;
    void prefetchLine(size_t index) const;
    void prefetchRuns(size_t index) const;
    void setIteratorText(icu::BreakIterator& iterator) const;  // the paragraph's text
    void ensureShaped(size_t upTo);
    void ensureBreakAfter(size_t& index, size_t position);
    void shapeItem(Item& item, bool whole);
    // A left-to-right item in the pieces a layout without glyphs shapes it in (while shaped text
    // is cached, so that the pieces measured before are found).
    void shapeItemInPieces(Item& item);
    // The features and language an item is shaped with, made once per font and attribute run.
    const ShapingSettings& settingsOf(const Item& item);  // whole: no grapheme cluster of the item needs cutting
    // Adds the advances and flags of the glyphs whose clusters lie in [from, to) of an item to its
    // units, with the item's tracking and kerning.
    void fillUnits(const Item& item, const ShapedGlyph* glyphs, size_t count, size_t from, size_t to);
    // Without glyphs: shapes the items' units up to `upTo` (measuredEnd_ on).
    void measureTo(size_t upTo);
    void measureItemPiece(Item& item, size_t from, size_t upTo);
    // Shapes a piece of an item from `a` into `glyphs` and answers where it ends: at the first
    // break opportunity at or past `from` where the item may be cut with the same shaping, else at
    // the item's end. The glyphs may reach past that end, into the word after it.
    // The first break opportunity at or past `at`; the first inside the item at or past `at`, or
    // the item's end.
    std::vector<Break>::const_iterator firstBreakFrom(size_t at) const;
    size_t nextBreak(const Item& item, size_t at) const;
    size_t anchoredBreak(const Item& item, size_t from) const;
    size_t shapePiece(const Item& item, size_t a, size_t from, std::vector<ShapedGlyph>& glyphs);
    Unit& unit(size_t u) { return units_[u - unitBase_]; }
    const Unit& unit(size_t u) const { return units_[u - unitBase_]; }
    uint8_t flags(size_t u) const { return unit(u).flags; }
    Item& item(size_t index);
    const Item& itemAtUnit(size_t u);
    uint8_t levelAt(size_t u) const { return levels_.empty() ? baseLevel_ : levels_[u]; }
    const double* extrasAt(size_t u) const { return extras_.empty() ? nullptr : extras_.data() + (u - unitBase_); }
    // Adds the unit at `u` to a measure taken from a line's start.
    void extend(Measure& m, size_t u) const;
    Measure measure(size_t from, size_t to) const;
    // Adds the units from `u` on to a measure taken from a line's start, up to `to` or through the
    // first unit that takes its content width past `width`; u stops there.
    void measureUpTo(Measure& m, size_t& u, size_t to, double width) const;
    double tabAdvance(double x) const;
    // Ranges of [start, end) shaped one by one (see shapeItem).
    void shapingPieces(size_t start, size_t end, std::vector<std::pair<size_t, size_t>>& pieces) const;
    bool layoutNextLine();
    void release();
    std::optional<size_t> hyphenate(size_t lineStart, size_t wordStart, size_t wordEnd);
    size_t graphemeFallback(size_t lineStart, size_t limit);
    // The next position after `from` (at most `limit`) whose flags hold `flag`.
    size_t nextBoundary(size_t from, size_t limit, uint8_t flag) const;
    double hyphenWidth(size_t position);
    char16_t hyphenCharacter(const FontRef& font) const;
    // measured: the line's widths from breaking it, when they are those of all its units.
    void buildLine(LineLayout& line, const Measure* measured);
    const TextAttributes& attributesAt(size_t index) const;  // paragraph-relative
    FontRef fontFallingBack(const FontRef& font, char32_t c);
    bool fontMapsCharacter(const FontRef& font, char32_t c);

    std::shared_ptr<const AttributedString> string_;
    std::u16string_view text_;  // the paragraph
    size_t start_ = 0;
    ParagraphOptions options_;
    ParagraphStyle style_;
    uint8_t baseLevel_ = 0;
    std::vector<uint8_t> levels_;  // the bidi level of every unit; empty when all are the base level
    std::string breakLocale_;

    // Units from unitBase_ (the start of the line being laid out) to shapedEnd_.
    std::vector<Unit> units_;
    // The tracking and kern after the cluster that starts at each unit, beside units_; empty (all
    // none) until an item with tracking or kerning comes.
    std::vector<double> extras_;
    // The positions of the controls among the units (ascending): they take no room.
    std::vector<size_t> controls_;
    size_t unitBase_ = 0;
    std::deque<Item> items_;  // from firstItem_ on
    std::vector<ShapedGlyph> glyphs_;  // the items' glyphs, from the glyph glyphBase_ of the paragraph on
    size_t glyphBase_ = 0;
    size_t glyphHint_ = 0;  // where the glyphs of the last piece of a line ended, counted as glyphStart
    size_t firstItem_ = 0;
    std::vector<Break> breaks_;
    size_t shapedEnd_ = 0;     // the end of the itemised chunks
    size_t measuredEnd_ = 0;   // without glyphs: the units before it have their advances
    size_t graphemeAt_ = 0;    // the next grapheme cluster's start
    bool graphemesFollow_ = true;  // the grapheme iterator stands at graphemeAt_
    bool graphemesMade_ = false;   // graphemes_ was asked for (it may be null)
    size_t lineBreakAt_ = 0;   // the line break iterator's position
    bool spaceBreaks_ = false;  // breaksAtSpacesOnly: no line break iterator
    bool endBreakOnly_ = false;  // the one break opportunity is the paragraph's end
    std::unique_ptr<icu::BreakIterator> lineBreaks_;
    std::unique_ptr<icu::BreakIterator> graphemes_;
    std::vector<std::pair<FontRef, std::unordered_map<char32_t, FontRef>>> fallbacks_;  // per base font
    std::vector<std::unique_ptr<ShapingSettings>> settings_;
    bool tabs_ = false;  // a tab was seen

    // The word last hyphenated: its range, the break it runs to, its hyphenator and its points.
    struct HyphenatedWord {
        size_t start = 0, end = 0, limit = 0;
        const void* hyphenator = nullptr;
        std::vector<size_t> points;  // positions in the paragraph, ascending
    };
    HyphenatedWord hyphenatedWord_;

    std::unique_ptr<LineMemory> lineMemory_;  // the lines' arrays; outlives lines_
    // The lines' runs, side by side, apart from their arrays: destroying the lines reads them one
    // after another instead of here and there among the glyphs.
    std::unique_ptr<LineMemory> runMemory_;
    std::deque<LineLayout> lines_;
    // Lays the paragraph out again with cluster boxes, for lines made without them; its lines are
    // these lines, and it goes when it has given its last line's boxes.
    std::unique_ptr<ParagraphLayout> boxLayout_;
    size_t boxLines_ = 0;  // the lines before it have their boxes from boxLayout_
    size_t nextLineStart_ = 0;
    size_t breakCursor_ = 0;
    bool complete_ = false;
};

}  // namespace detail
}  // namespace kn::text
