#pragma once
// The state of a paragraph's layout, which the units of its work share: the paragraph's UTF-16
// units with their advances and flags, its items with their shaped glyphs, its break
// opportunities and its lines. Each member function is defined in the unit of its job, named
// above its declaration.
#include <hb.h>

#include <algorithm>
#include <cmath>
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

#include "platform/native/text/paragraph_characters.hpp"
#include "platform/native/text/paragraph_layout.hpp"
#include "platform/native/text/paragraph_memory.hpp"
#include "platform/native/text/shaping_cache.hpp"

namespace kn::text::detail {

struct ShapingSettings;

constexpr size_t kChunkLength = 2048;
constexpr double kTabInterval = 28;
// Marks after a grapheme cluster's base that are shaped with it; HarfBuzz attaches each mark by
// looking back over the marks before it, so the rest of a longer cluster is shaped in pieces of
// this many code points, each on its own, and drawn as they come.
constexpr size_t kClusterMarks = 64;

// The first index in [0, count) whose element no longer satisfies `before` (which holds for a
// prefix of the elements), found from `hint` outwards: the distance to the answer costs its
// logarithm, so a search that starts where the last one ended stays short.
template <class Before>
size_t gallop(size_t count, size_t hint, const Before& before) {
    size_t low = 0;
    size_t high = count;
    hint = std::min(hint, count);
    if (hint < count && before(hint)) {
        size_t step = 1;
        low = hint + 1;
        while (low + step <= count && before(low + step - 1)) {
            low += step;
            step *= 2;
        }
        high = std::min(count, low + step);
    } else if (hint > 0 && !before(hint - 1)) {
        size_t step = 1;
        high = hint - 1;
        while (high >= step && !before(high - step)) {
            high -= step;
            step *= 2;
        }
        low = high >= step ? high - step + 1 : 0;
    } else {
        return hint;
    }
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (before(middle)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

struct ParagraphLayout::Impl {
    Impl(std::shared_ptr<const AttributedString> text, size_t start, size_t end, ParagraphOptions options);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    const LineLayout* line(size_t index);
    const std::pmr::vector<ClusterBox>& clusterBoxes(size_t index);
    bool rightToLeft() const { return baseLevel_ & 1; }

private:
    struct Item {
        size_t start = 0;
        size_t end = 0;
        uint8_t level = 0;
        hb_script_t script = HB_SCRIPT_INVALID;
        FontRef font;
        double scale = 0;  // points per HarfBuzz unit of the font
        FontLineMetrics metrics;
        const TextAttributes* attributes = nullptr;
        bool extras = false;  // tracking or kerning adds to its clusters' advances
        // The item's glyphs in glyphs_, [glyphStart, glyphEnd) counted from the paragraph's first glyph,
        // in HarfBuzz's order (visual within the item).
        size_t glyphStart = 0;
        size_t glyphEnd = 0;
    };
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

    // The paragraph (paragraph_layout.cpp).
    void setIteratorText(icu::BreakIterator& iterator) const;  // the paragraph's text
    const TextAttributes& attributesAt(size_t index) const {  // paragraph-relative
        return string_->attributes(start_ + std::min(index, text_.empty() ? 0 : text_.size() - 1));
    }
    Unit& unit(size_t u) { return units_[u - unitBase_]; }
    const Unit& unit(size_t u) const { return units_[u - unitBase_]; }
    uint8_t flags(size_t u) const { return unit(u).flags; }
    Item& item(size_t index) { return items_[index - firstItem_]; }
    const Item& itemAtUnit(size_t u) { return item(unit(u).item); }
    uint8_t levelAt(size_t u) const { return levels_.empty() ? baseLevel_ : levels_[u]; }
    const double* extrasAt(size_t u) const { return extras_.empty() ? nullptr : extras_.data() + (u - unitBase_); }
    // The next position after `from` (at most `limit`) whose flags hold `flag`.
    size_t nextBoundary(size_t from, size_t limit, uint8_t flag) const {
        size_t next = from + 1;
        while (next < limit && !(flags(next) & flag)) ++next;
        return next;
    }

    // Itemising (paragraph_itemiser.cpp): a chunk's grapheme clusters, character classes, scripts,
    // fonts and items, which it has shaped (or, without glyphs, leaves to be measured).
    void ensureShaped(size_t upTo) {
        while (shapedEnd_ < text_.size() && shapedEnd_ < upTo) shapeChunk();
        if (!options_.glyphs) measureTo(std::min(upTo, shapedEnd_));
    }
    void shapeChunk();
    void markGraphemes(size_t end);
    FontRef fontFallingBack(const FontRef& font, char32_t c);
    bool fontMapsCharacter(const FontRef& font, char32_t c);

    // Shaping (paragraph_shaper.cpp).
    void shapeItem(Item& item, bool whole);  // whole: no grapheme cluster of the item needs cutting
    // A left-to-right item in the pieces a layout without glyphs shapes it in (while shaped text
    // is cached, so that the pieces measured before are found).
    void shapeItemInPieces(Item& item);
    // The features and language an item is shaped with, made once per font and attribute run.
    const ShapingSettings& settingsOf(const Item& item);
    // Adds the advances and flags of the glyphs whose clusters lie in [from, to) of an item to its
    // units, with the item's tracking and kerning.
    void fillUnits(const Item& item, const ShapedGlyph* glyphs, size_t count, size_t from, size_t to);
    // A glyph's advance and flags, added to the unit of its cluster.
    static void addGlyph(Unit& unit, const ShapedGlyph& glyph, double scale) {
        unit.advance += glyph.advance * scale;
        unit.flags |= glyph.unsafe ? kCluster | kUnsafe : kCluster;
    }
    // What fillUnits does after adding the glyphs: no room for controls, the item's tracking and
    // kerning, and a cluster starting at the item's start.
    void finishUnits(const Item& item, size_t from, size_t to);
    // Without glyphs: shapes the items' units up to `upTo` (measuredEnd_ on).
    void measureTo(size_t upTo) {
        while (measuredEnd_ < upTo) measureItemPiece(item(unit(measuredEnd_).item), measuredEnd_, upTo);
    }
    void measureItemPiece(Item& item, size_t from, size_t upTo);
    // The first break opportunity at or past `at`; the first inside the item at or past `at`, or
    // the item's end.
    std::vector<Break>::const_iterator firstBreakFrom(size_t at) const;
    size_t nextBreak(const Item& item, size_t at) const;
    size_t anchoredBreak(const Item& item, size_t from) const;
    // Shapes a piece of an item from `a` into `glyphs` and answers where it ends: at the first
    // break opportunity at or past `from` where the item may be cut with the same shaping, else at
    // the item's end. The glyphs may reach past that end, into the word after it.
    size_t shapePiece(const Item& item, size_t a, size_t from, std::vector<ShapedGlyph>& glyphs);
    // Ranges of [start, end) shaped one by one (see shapeItem).
    void shapingPieces(size_t start, size_t end, std::vector<std::pair<size_t, size_t>>& pieces) const;

    // Breaking into lines and hyphenation (paragraph_line_breaker.cpp).
    // Records the line break iterator's next break opportunity (nextLineBreaks finds the breaks of
    // text that breaks at spaces only); the paragraph's end when none is left.
    size_t nextLineBreak();
    // Records break opportunities up to the first past `through` and answers the last one recorded
    // (the paragraph's end when none is left, lineBreakAt_ when none was needed).
    size_t nextLineBreaks(size_t through);
    bool layoutNextLine();
    void ensureBreakAfter(size_t& index, size_t position);
    // Adds the unit at `u` to a measure taken from a line's start.
    void extend(Measure& m, size_t u) const {
        const Unit& unit = this->unit(u);
        const double advance = (unit.flags & kTab) ? tabAdvance(m.x) : unit.advance;
        m.x += extras_.empty() ? advance : advance + extras_[u - unitBase_];
        if (!(unit.flags & (kHang | kControl))) m.content = m.x;
    }
    Measure measure(size_t from, size_t to) const;
    // Adds the units from `u` on to a measure taken from a line's start, up to `to` or through the
    // first unit that takes its content width past `width`; u stops there.
    void measureUpTo(Measure& m, size_t& u, size_t to, double width) const;
    double tabAdvance(double x) const {
        // The stops rise: the first past x by binary search, so a line of many tabs stays linear.
        const auto& stops = style_.tabStops;
        const auto stop = std::upper_bound(stops.begin(), stops.end(), x + 1e-9);
        if (stop != stops.end()) return *stop - x;
        const double next = (std::floor(x / kTabInterval + 1e-9) + 1) * kTabInterval;
        return next - x;
    }
    std::optional<size_t> hyphenate(size_t lineStart, size_t wordStart, size_t wordEnd);
    size_t graphemeFallback(size_t lineStart, size_t limit);
    double hyphenWidth(size_t position);
    char16_t hyphenCharacter(const FontRef& font) const;

    // Building a line's runs (paragraph_line_builder.cpp).
    // measured: the line's widths from breaking it, when they are those of all its units.
    void buildLine(LineLayout& line, const Measure* measured);

    // Letting go (paragraph_memory.cpp): what the lines no longer need, and the lines themselves.
    // The lines destroyed ahead of the one going: how far ahead their arrays and their runs are
    // asked for.
    static constexpr size_t kLineAhead = 16;
    static constexpr size_t kRunsAhead = 8;
    void prefetchLine(size_t index) const;
    void prefetchRuns(size_t index) const;
    void release();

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
    // The blocks of the list of lines, made as it grows and let go all at once with it (the list
    // itself lets go of nothing before then): a paragraph's lines then take no call of the C
    // library's allocator each, and lie one after another.
    LineMemory lineList_;
    std::pmr::deque<LineLayout> lines_;
    // Lays the paragraph out again with cluster boxes, for lines made without them; its lines are
    // these lines, and it goes when it has given its last line's boxes.
    std::unique_ptr<ParagraphLayout> boxLayout_;
    size_t boxLines_ = 0;  // the lines before it have their boxes from boxLayout_
    size_t nextLineStart_ = 0;
    size_t breakCursor_ = 0;
    bool complete_ = false;
};

}  // namespace kn::text::detail
