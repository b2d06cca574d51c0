// Breaking a paragraph into lines: break opportunities (ICU's, or those of text that breaks at spaces
// only), the greedy choice of each line's end over the measured units, the grapheme cluster
// fallback for a word longer than a line, and hyphenation.
#include "platform/native/text/paragraph_line_breaker.hpp"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/native/text/hyphenator.hpp"
#include "platform/native/text/paragraph_layout_impl.hpp"
#include "platform/native/text/paragraph_shaper.hpp"

namespace kn::text::detail {

namespace {

// Paragraphs at least this long keep their lines' runs in memory of their own (see runMemory_).
constexpr size_t kRunMemoryParagraph = 512;
const char* const kDefaultHyphenationLanguage = "en_US";

// Whether the character before a break forces it (a line feed, a carriage return, a next-line or
// a mandatory break character). ICU gives the breaks it finds in a run of dictionary words (Thai,
// Lao, Khmer, Burmese) the status of the break that ends the run: before a paragraph's line feed,
// every word of the run would read as a forced break and be set on a line of its own.
bool followsMandatoryBreak(std::u16string_view text, size_t at) {
    if (at == 0 || at > text.size()) return false;
    UChar32 c;
    size_t i = at;
    U16_BACK_1(text.data(), 0, i);
    U16_GET(text.data(), 0, i, text.size(), c);
    const auto kind = u_getIntPropertyValue(c, UCHAR_LINE_BREAK);
    return kind == U_LB_MANDATORY_BREAK || kind == U_LB_CARRIAGE_RETURN || kind == U_LB_LINE_FEED ||
           kind == U_LB_NEXT_LINE;
}

bool isWordCharacter(UChar32 c) {
    return u_isalpha(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
}

// nextSpaceBreak with the facts of the units at hand, for a caller that looks for break after break.
size_t spaceBreakAfter(std::u16string_view paragraph, size_t from, UnitFacts& facts) {
    const size_t n = paragraph.size();
    for (size_t p = from + 1; p < n; ++p) {
        if (paragraph[p - 1] == u' ' && (facts.traits(paragraph[p]) & kBreakLetter)) return p;
    }
    return n;
}

}  // namespace

bool breaksAtSpacesOnly(std::u16string_view paragraph) {
    size_t n = paragraph.size();
    // The terminator (line break classes BK, CR, LF and NL): a line ends after it, never before it.
    const auto terminates = [](char16_t c) {
        return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
    };
    if (n > 0 && terminates(paragraph[n - 1])) {
        --n;
        if (n > 0 && paragraph[n] == u'\n' && paragraph[n - 1] == u'\r') --n;
    }
    constexpr uint8_t kBreaking = kBreakLetter | kBreakPlain;
    UnitFacts facts;
    const FactsBlock& latin = factsBlock(0);
    // Blocks of Latin-1 units are tested without a branch for each; others unit by unit.
    constexpr size_t kBlock = 16;
    size_t i = 0;
    while (i < n) {
        if (n - i >= kBlock) {
            char16_t high = 0;
            uint8_t missing = 0;
            for (size_t k = 0; k < kBlock; ++k) {
                const char16_t c = paragraph[i + k];
                high |= c;
                missing |= static_cast<uint8_t>((latin.traits[c & 0xFF] & kBreaking) == 0);
            }
            if (high < 0x100) {
                if (missing) return false;
                i += kBlock;
                continue;
            }
        }
        const size_t stop = std::min(n, i + kBlock);
        for (; i < stop; ++i) {
            if (!(facts.traits(paragraph[i]) & kBreaking)) return false;
        }
    }
    return true;
}

size_t nextSpaceBreak(std::u16string_view paragraph, size_t from) {
    UnitFacts facts;
    return spaceBreakAfter(paragraph, from, facts);
}

size_t ParagraphLayout::Impl::nextLineBreaks(size_t through) {
    const size_t n = text_.size();
    if (spaceBreaks_) {
        // Break after break in one loop (most lie a word apart).
        UnitFacts facts;
        while (lineBreakAt_ <= through && lineBreakAt_ < n) {
            lineBreakAt_ = spaceBreakAfter(text_, lineBreakAt_, facts);
            breaks_.push_back({static_cast<uint32_t>(lineBreakAt_), lineBreakAt_ >= n});
        }
        return lineBreakAt_;
    }
    size_t e = lineBreakAt_;
    while (e <= through && e < n) e = nextLineBreak();
    return e;
}

size_t ParagraphLayout::Impl::nextLineBreak() {
    const size_t n = text_.size();
    if (lineBreakAt_ >= n) return n;
    if (endBreakOnly_) {
        lineBreakAt_ = n;
        breaks_.push_back({static_cast<uint32_t>(n), true});
        return n;
    }
    const int32_t b = lineBreaks_ ? lineBreaks_->next() : icu::BreakIterator::DONE;
    if (b == icu::BreakIterator::DONE || static_cast<size_t>(b) >= n) {
        lineBreakAt_ = n;
        breaks_.push_back({static_cast<uint32_t>(n), true});
        return n;
    }
    const int32_t status = lineBreaks_->getRuleStatus();
    lineBreakAt_ = static_cast<size_t>(b);
    breaks_.push_back({static_cast<uint32_t>(b), status >= UBRK_LINE_HARD && status < UBRK_LINE_HARD_LIMIT &&
                                                     followsMandatoryBreak(text_, lineBreakAt_)});
    return lineBreakAt_;
}

void ParagraphLayout::Impl::measureUpTo(Measure& m, size_t& u, size_t to, double width) const {
    if (!extras_.empty()) {
        for (; u < to; ++u) {
            extend(m, u);
            if (m.content > width) return;
        }
        return;
    }
    // Without extras, through a plain pointer with the sums in registers.
    const Unit* next = units_.data() + (u - unitBase_);
    double x = m.x;
    double content = m.content;
    for (; u < to; ++u) {
        const Unit& unit = *next++;
        x += (unit.flags & kTab) ? tabAdvance(x) : unit.advance;
        if (!(unit.flags & (kHang | kControl))) content = x;
        if (content > width) break;
    }
    m = {x, content};
}

ParagraphLayout::Impl::Measure ParagraphLayout::Impl::measure(size_t from, size_t to) const {
    Measure m;
    for (size_t u = from; u < to; ++u) extend(m, u);
    return m;
}

void ParagraphLayout::Impl::ensureBreakAfter(size_t& index, size_t position) {
    while (true) {
        while (index < breaks_.size() && breaks_[index].position <= position) ++index;
        if (index < breaks_.size() || shapedEnd_ >= text_.size()) return;
        shapeChunk();
    }
}

bool ParagraphLayout::Impl::layoutNextLine() {
    if (complete_) return false;
    const size_t n = text_.size();
    const size_t s = nextLineStart_;
    if (s >= n) {
        complete_ = true;
        release();
        return false;
    }
    const double width = options_.width;
    ensureShaped(s + 1);
    ensureBreakAfter(breakCursor_, s);

    Measure measured;
    Measure bestMeasured;  // the line's widths up to `best`
    size_t i = s;
    std::optional<size_t> best;
    bool bestHard = false;
    std::optional<size_t> overflow;
    while (breakCursor_ < breaks_.size()) {
        const Break br = breaks_[breakCursor_];
        if (br.position > shapedEnd_ || !options_.glyphs) ensureShaped(br.position);
        // Past the width the line ends before this break: the rest of a long word is not measured.
        measureUpTo(measured, i, br.position, options_.wrap ? width : std::numeric_limits<double>::infinity());
        const bool hard = (br.hard && options_.forcedBreaks) || br.position == n;
        if (!options_.wrap || measured.content <= width) {
            best = br.position;
            bestMeasured = measured;
            if (hard) {
                bestHard = true;
                break;
            }
            ++breakCursor_;
            if (breakCursor_ >= breaks_.size() || breaks_[breakCursor_].position <= br.position) {
                ensureBreakAfter(breakCursor_, br.position);
            }
            continue;
        }
        overflow = br.position;
        break;
    }

    if (options_.glyphs) {
        if (!lineMemory_) lineMemory_ = std::make_unique<LineMemory>();
        // A short paragraph (a label) keeps its few runs among its arrays, in its one chunk.
        if (!runMemory_ && n >= kRunMemoryParagraph) runMemory_ = std::make_unique<LineMemory>();
        // About what the lines of the rest of the paragraph take (or, once some lines are made, a
        // little more than they took), so that a paragraph takes one chunk, or chunks of the
        // largest size, that it about fills: a glyph's id, position and cluster (22 bytes) and its
        // cluster box (16), with a little to spare, and a run of some 190 bytes for about every 25
        // characters (apart from the arrays when the paragraph is long). Chunks planned for more
        // would each leave memory that nothing touches between one paragraph's lines and the
        // next's, spreading a long text's lines over twice the memory they fill.
        lineMemory_->planChunk(s, n - s, (options_.clusterBoxes ? 42 : 26) + (runMemory_ ? 0 : 8));
        if (runMemory_) runMemory_->planChunk(s, n - s, 8);
    }
    // Built in place.
    LineLayout& line = options_.glyphs ? lines_.emplace_back(runMemory_ ? runMemory_.get() : lineMemory_.get(),
                                                             lineMemory_.get())
                                       : lines_.emplace_back();
    line.start = s;
    if (overflow) {
        const size_t wordStart = best.value_or(s);
        std::optional<size_t> hyphenAt;
        if (style_.hyphenationFactor > 0) hyphenAt = hyphenate(s, wordStart, *overflow);
        if (hyphenAt) {
            line.end = *hyphenAt;
            line.hyphenated = true;
        } else if (best) {
            line.end = *best;
        } else {
            line.end = graphemeFallback(s, *overflow);
        }
    } else {
        line.end = best.value_or(n);
        line.forcedBreak = bestHard;
    }
    // The breaks up to the line's end lie at or after the cursor, most within a line's length.
    const auto after = [&](size_t position) {
        return gallop(breaks_.size(), breakCursor_, [&](size_t k) { return breaks_[k].position <= position; });
    };
    if (!line.forcedBreak && !line.hyphenated) {
        const size_t at = after(line.end);
        if (at > 0 && breaks_[at - 1].position == line.end) {
            const Break& br = breaks_[at - 1];
            line.forcedBreak = (br.hard && options_.forcedBreaks) || br.position == n;
        }
    }
    line.lastInParagraph = line.end >= n;
    nextLineStart_ = line.end;
    breakCursor_ = after(line.end);  // the first break after the next line's start
    // A line without tabs that ends at the last break that fits has its widths measured already.
    buildLine(line, !tabs_ && !line.hyphenated && best && line.end == *best ? &bestMeasured : nullptr);
    if (nextLineStart_ >= n) complete_ = true;
    release();
    return true;
}

size_t ParagraphLayout::Impl::graphemeFallback(size_t s, size_t limit) {
    size_t end = s;
    Measure m;
    size_t u = s;
    for (size_t g = s; g < limit;) {
        const size_t ge = nextBoundary(g, limit, kGrapheme);
        for (; u < ge; ++u) extend(m, u);
        if (m.content > options_.width) break;
        end = ge;
        g = ge;
    }
    if (end == s) {
        // Every line takes at least one grapheme cluster, and what follows it without advance.
        end = nextBoundary(s, limit, kGrapheme);
        m = measure(s, end);
        const double content = m.content;
        for (u = end; end < limit;) {
            const size_t ge = nextBoundary(end, limit, kGrapheme);
            for (; u < ge; ++u) extend(m, u);
            if (m.content > content) break;
            end = ge;
        }
    }
    return end;
}

char16_t ParagraphLayout::Impl::hyphenCharacter(const FontRef& font) const {
    return font && font_access::mapsCharacter(font, 0x2010) ? char16_t(0x2010) : char16_t(u'-');
}

double ParagraphLayout::Impl::hyphenWidth(size_t position) {
    const Item& item = itemAtUnit(position > 0 ? position - 1 : 0);
    const char16_t hyphen = hyphenCharacter(item.font);
    double width = 0;
    thread_local std::vector<ShapedGlyph> glyphs;
    glyphs.clear();
    shapeInto(glyphs, &hyphen, 1, 0, 1, item.font, item.level & 1, item.script, *item.attributes, settingsOf(item));
    for (const auto& g : glyphs) {
        width += g.advance * item.scale;
    }
    return width;
}

std::optional<size_t> ParagraphLayout::Impl::hyphenate(size_t s, size_t wordStart, size_t wordEnd) {
    size_t a = wordStart;
    const auto codePointAt = [&](size_t i) {
        UChar32 c;
        U16_GET(text_.data(), 0, i, text_.size(), c);
        return c;
    };
    while (a < wordEnd && !u_isalpha(codePointAt(a))) a += U16_LENGTH(codePointAt(a));
    // A word that runs over several lines is found and hyphenated once, when its first line breaks.
    HyphenatedWord& word = hyphenatedWord_;
    const bool known = word.limit == wordEnd && word.start <= a && a < word.end;
    size_t b = known ? word.end : a;
    while (!known && b < wordEnd && isWordCharacter(codePointAt(b))) b += U16_LENGTH(codePointAt(b));
    if (b - a < 2) return std::nullopt;
    const auto& attrs = attributesAt(a);
    const auto hyphenator = Hyphenator::forLanguage(attrs.language.value_or(kDefaultHyphenationLanguage));
    // A language without a dictionary keeps its word too (with no points), so that the lines after
    // the first do not look for the word's end again.
    if (!known || word.hyphenator != hyphenator.get()) {
        word = {a, b, wordEnd, hyphenator.get(), {}};
        if (hyphenator) {
            for (const size_t point : hyphenator->hyphenationPoints(text_.substr(a, b - a))) word.points.push_back(a + point);
        }
    }
    if (!hyphenator) return std::nullopt;
    // The candidates after the line's start, measured in one pass from it: the last that fits with
    // its hyphen. Past the width, later candidates only add to it.
    Measure measured;
    size_t u = s;
    std::optional<size_t> fitting;
    for (auto it = std::upper_bound(word.points.begin(), word.points.end(), s); it != word.points.end(); ++it) {
        const size_t q = *it;
        for (; u < q; ++u) extend(measured, u);
        if (measured.content > options_.width) break;
        if ((flags(q) & kGrapheme) && measured.content + hyphenWidth(q) <= options_.width) fitting = q;
    }
    return fitting;
}

}  // namespace kn::text::detail
