// Building a line once its range is chosen: its widths and heights, its alignment, and its runs in
// visual order, whose glyphs come from their items' (or are shaped again where the line cuts a
// cluster that shapes differently apart, or ends with a hyphen), with the cluster boxes.
#include "platform/native/text/paragraph_layout_impl.hpp"

#include <unicode/ubidi.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/native/text/paragraph_shaper.hpp"

namespace kn::text::detail {

namespace {

constexpr size_t kShapingContext = 8;  // code units of context before a piece shaped on its own

// The glyphs of the clusters [a, b) among glyphs in HarfBuzz's order, whose clusters rise (left to
// right) or fall (right to left) monotonically; the search starts from `hint`, an index near the
// answer.
std::pair<size_t, size_t> glyphRange(const ShapedGlyph* glyphs, size_t count, bool rightToLeft, size_t a, size_t b,
                                     size_t hint) {
    const auto index = [&](size_t position, size_t from) {
        return rightToLeft ? gallop(count, from, [&](size_t k) { return glyphs[k].cluster >= position; })
                           : gallop(count, from, [&](size_t k) { return glyphs[k].cluster < position; });
    };
    if (rightToLeft) {
        const size_t to = index(a, hint);
        return {index(b, to), to};
    }
    const size_t from = index(a, hint);
    return {from, index(b, from)};
}

// What building a line sums over its units: every advance, the advances up to the hanging
// whitespace and whether any unit carries tracking or kerning.
struct LineSums {
    double x = 0;
    double content = 0;
    bool extras = false;
};

// Adds the units from `from` up to the first tab (or `to`) to the sums; the index it stopped at.
// Units are line-relative; those before `trail` count towards the content width. The sums stay in
// registers for the loop.
template <class LineUnit>
[[gnu::noinline]] size_t sumToTab(const LineUnit* units, const double* unitExtras, size_t from, size_t to, size_t trail,
                                  LineSums& sums) {
    double x = sums.x;
    double content = sums.content;
    bool extras = sums.extras;
    size_t u = from;
    if (!unitExtras) {
        for (; u < to && !(units[u].flags & kTab); ++u) {
            x += units[u].advance;
            if (u < trail) content = x;
        }
    }
    for (; u < to && !(units[u].flags & kTab); ++u) {
        const LineUnit& unit = units[u];
        x += unit.advance + unitExtras[u];
        if (u < trail) content = x;
        extras = extras || unitExtras[u] != 0;
    }
    sums = {x, content, extras};
    return u;
}

// The arrays a line's run is built in before it is copied into the line's memory.
struct RunScratch {
    std::vector<GlyphID> glyphs;
    std::vector<Point> positions;
    std::vector<uint32_t> clusters;
    std::vector<ClusterBox> boxes;

    // Room for a run of `count` glyphs after `boxCount` boxes of the line's runs before it (a box per
    // cluster: at most one per glyph).
    void ensure(size_t count, size_t boxCount) {
        if (glyphs.size() < count) {
            glyphs.resize(count);
            positions.resize(count);
            clusters.resize(count);
        }
        if (boxes.size() < boxCount + count) boxes.resize(boxCount + count);
    }
};

// A piece of an item on a line: the units [a, b) of the item at `item`.
struct LinePiece {
    size_t a, b;
    size_t item;
};

// What building a line works in, kept by the thread from line to line.
struct LineScratch {
    std::vector<LinePiece> pieces;
    std::vector<UBiDiLevel> levels;
    std::vector<int32_t> order;
    RunScratch run;
    std::vector<ShapedGlyph> reshaped;  // glyphs shaped again for a piece
    std::vector<std::pair<size_t, double>> tabWidths;  // the advance of each tab, by position (ascending)
};

// Reached through a call of its own: inlined, each use of a thread-local in a shared library would
// look its address up again.
[[gnu::noinline]] LineScratch& threadLineScratch() {
    thread_local LineScratch scratch;
    return scratch;
}

// Writes the glyphs of a run of a line (HarfBuzz's glyphs of a piece ending at pieceEnd, and the
// hyphen's past it) into `out`, and a box per cluster after the `boxes` boxes there, from the pen
// position on; the pen position after them. Units are read from lineUnits[u - lineStart]; stretch goes to the spaces before
// trail. Tabs draw nothing and advance to their stop, controls draw nothing.
template <bool kBoxes, class LineUnit, class TabWidth>
[[gnu::noinline]] double fillRun(const ShapedGlyph* glyphs, size_t count, const LineUnit* lineUnits,
                                 const double* lineExtras, size_t lineStart,
                                 size_t pieceEnd, size_t trail, double scale, bool extrasOrStretch, double stretch,
                                 const TabWidth& tabWidth, double pen, RunScratch& out, size_t& written, size_t& boxes,
                                 bool plain) {
    GlyphID* const glyphsOut = out.glyphs.data();
    Point* const positionsOut = out.positions.data();
    uint32_t* const clustersOut = out.clusters.data();
    ClusterBox* const boxesOut = out.boxes.data();
    size_t w = 0;
    size_t b = boxes;
    size_t k = 0;
    if (!kBoxes && !extrasOrStretch && plain) {
        // Nor tabs or controls among the piece's units: every glyph is drawn, as below.
        for (; k < count; ++k) {
            const ShapedGlyph& g = glyphs[k];
            glyphsOut[k] = g.id;
            positionsOut[k] = {pen + g.dx * scale, g.dy * scale};
            clustersOut[k] = g.cluster;
            pen += g.advance * scale;
        }
        w = count;
    }
    if (!kBoxes && !extrasOrStretch) {
        // Neither boxes nor anything after a cluster: glyph by glyph, without finding where each
        // cluster ends (the pen moves as below).
        for (; k < count; ++k) {
            const ShapedGlyph& g = glyphs[k];
            const size_t cluster = g.cluster;
            const uint8_t clusterFlags = cluster >= pieceEnd ? 0 : lineUnits[cluster - lineStart].flags;
            if (clusterFlags & (kTab | kControl)) {
                if (clusterFlags & kTab) pen += tabWidth(cluster);
                continue;
            }
            glyphsOut[w] = g.id;
            positionsOut[w] = {pen + g.dx * scale, g.dy * scale};
            clustersOut[w] = static_cast<uint32_t>(cluster);
            pen += g.advance * scale;
            ++w;
        }
    }
    while (k < count) {
        const size_t cluster = glyphs[k].cluster;
        size_t kEnd = k + 1;
        while (kEnd < count && glyphs[kEnd].cluster == cluster) ++kEnd;
        const bool isHyphen = cluster >= pieceEnd;
        const uint8_t clusterFlags = isHyphen ? 0 : lineUnits[cluster - lineStart].flags;
        if (clusterFlags & kTab) {
            const double advance = tabWidth(cluster);
            for (size_t g = k; g < kEnd; ++g) pen += advance;
        } else if (!(clusterFlags & kControl)) {
            for (size_t g = k; g < kEnd; ++g, ++w) {
                glyphsOut[w] = glyphs[g].id;
                positionsOut[w] = {pen + glyphs[g].dx * scale, glyphs[g].dy * scale};
                clustersOut[w] = static_cast<uint32_t>(cluster);
                pen += glyphs[g].advance * scale;
            }
        }
        if (isHyphen) {
            if constexpr (kBoxes) {
                boxesOut[b++] = {pen, static_cast<uint32_t>(pieceEnd), static_cast<uint32_t>(pieceEnd)};
            }
        } else if (kBoxes || extrasOrStretch) {
            size_t end = cluster + 1;
            while (end < pieceEnd && !(lineUnits[end - lineStart].flags & kCluster)) ++end;
            // Without tracking, kerning or stretch on the line these add nothing.
            if (extrasOrStretch) {
                for (size_t u = cluster; u < end; ++u) {
                    if (lineExtras) pen += lineExtras[u - lineStart];
                    if (u < trail && (lineUnits[u - lineStart].flags & kStretch)) pen += stretch;
                }
            }
            if constexpr (kBoxes) boxesOut[b++] = {pen, static_cast<uint32_t>(cluster), static_cast<uint32_t>(end)};
        }
        k = kEnd;
    }
    written = w;
    boxes = b;
    return pen;
}

}  // namespace

void ParagraphLayout::Impl::buildLine(LineLayout& line, const Measure* measured) {
    const size_t s = line.start;
    const size_t e = line.end;
    size_t t = e;
    while (t > s && (flags(t - 1) & kControl)) --t;
    line.lastClusterEnd = t;
    size_t trail = t;
    while (trail > s && (flags(trail - 1) & kHang)) --trail;

    // Scratch arrays of the thread, kept from line to line.
    LineScratch& lineScratch = threadLineScratch();
    // Widths as measured for breaking; tabs advance to the next stop from the line's start.
    std::vector<std::pair<size_t, double>>& tabWidths = lineScratch.tabWidths;
    tabWidths.clear();
    LineSums sums;
    const Unit* const lineUnits = units_.data() + (s - unitBase_);
    const double* const lineExtras = extrasAt(s);
    if (measured) {
        sums.x = measured->x;
        sums.content = measured->content;
    }
    for (size_t u = s; u < e && !measured;) {
        // The units up to the next tab, whose stop takes a call.
        u = s + sumToTab(lineUnits, lineExtras, u - s, e - s, trail - s, sums);
        if (u == e) break;
        const double w = tabAdvance(sums.x);
        tabWidths.emplace_back(u, w);
        const double tabExtra = lineExtras ? lineExtras[u - s] : 0;
        sums.x += w + tabExtra;
        if (u < trail) sums.content = sums.x;
        sums.extras = sums.extras || tabExtra != 0;
        ++u;
    }
    const double x = sums.x;
    double content = sums.content;
    bool extras = sums.extras;  // tracking or kerning after some cluster (or, measured, on some item)
    double hyphenAdvance = line.hyphenated ? hyphenWidth(e) : 0;
    content += hyphenAdvance;

    const size_t firstIndex = unit(s).item;
    const size_t itemEnd = firstItem_ + items_.size();

    // Heights from every font on the line.
    FontLineMetrics metrics;
    bool any = false;
    for (size_t index = firstIndex; index < itemEnd && item(index).start < std::max(e, s + 1); ++index) {
        const Item& it = item(index);
        const FontLineMetrics& m = it.metrics;
        if (measured) extras = extras || it.extras;
        metrics.ascent = any ? std::max(metrics.ascent, m.ascent) : m.ascent;
        metrics.descent = any ? std::max(metrics.descent, m.descent) : m.descent;
        metrics.leading = any ? std::max(metrics.leading, m.leading) : m.leading;
        any = true;
    }
    line.ascent = metrics.ascent;
    line.descent = metrics.descent;
    line.leading = metrics.leading;
    double height = metrics.ascent + metrics.descent + metrics.leading;
    bool fixed = false;
    if (style_.lineHeightMultiple > 0) {
        height *= style_.lineHeightMultiple;
        fixed = true;
    }
    if (style_.minimumLineHeight > 0 && height < style_.minimumLineHeight) {
        height = style_.minimumLineHeight;
        fixed = true;
    }
    if (style_.maximumLineHeight > 0 && height > style_.maximumLineHeight) {
        height = style_.maximumLineHeight;
        fixed = true;
    }
    line.height = height;
    line.baseline = fixed ? height - metrics.descent : metrics.ascent;

    // Alignment.
    const double width = options_.width;
    const bool finite = std::isfinite(width) && options_.wrap;
    TextAlignment alignment = style_.alignment;
    const TextAlignment natural = rightToLeft() ? TextAlignment::right : TextAlignment::left;
    if (alignment == TextAlignment::natural) alignment = natural;
    const bool justify = alignment == TextAlignment::justified && finite && !line.lastInParagraph && !line.forcedBreak;
    if (alignment == TextAlignment::justified && !justify) alignment = natural;
    double stretch = 0;
    size_t spaces = 0;
    if (justify && content < width) {
        for (size_t u = s; u < trail; ++u) spaces += (flags(u) & kStretch) ? 1 : 0;
        if (spaces > 0) stretch = (width - content) / static_cast<double>(spaces);
    }
    if (finite) {
        if (alignment == TextAlignment::right) line.x = width - content;
        if (alignment == TextAlignment::center) line.x = (width - content) / 2;
    }

    // The widths are the sums the line was broken by (not the pen, whose sums run in visual order),
    // so that a width measured here breaks the same way again.
    line.contentWidth = content + stretch * static_cast<double>(spaces);
    line.trailingWhitespaceWidth = std::max(0.0, x - (content - hyphenAdvance));
    line.width = line.contentWidth + line.trailingWhitespaceWidth;
    // In a right-to-left paragraph the hanging whitespace lies at the line's visual left end.
    if (rightToLeft()) line.x -= line.trailingWhitespaceWidth;
    line.clusterBoxesMade = !options_.glyphs || options_.clusterBoxes;
    if (!options_.glyphs) return;

    // Pieces of items on the line, in visual order; trailing whitespace takes the paragraph's level.
    std::vector<LinePiece>& pieces = lineScratch.pieces;
    std::vector<UBiDiLevel>& levels = lineScratch.levels;
    std::vector<int32_t>& order = lineScratch.order;
    pieces.clear();
    levels.clear();
    for (size_t index = firstIndex; index < itemEnd && item(index).start < e; ++index) {
        const Item& it = item(index);
        const size_t a = std::max(it.start, s);
        const size_t b = std::min(it.end, e);
        if (a < trail && b > trail) {
            pieces.push_back({a, trail, index});
            levels.push_back(it.level);
            pieces.push_back({trail, b, index});
            levels.push_back(baseLevel_);
        } else {
            pieces.push_back({a, b, index});
            levels.push_back(a >= trail ? baseLevel_ : it.level);
        }
    }
    order.resize(pieces.size());
    // Pieces all of one level (most lines: the text and its trailing whitespace) keep their order,
    // or reverse it, as the reordering would have them.
    const bool oneLevel = std::all_of(levels.begin(), levels.end(), [&](UBiDiLevel l) { return l == levels[0]; });
    if (oneLevel) {
        for (size_t k = 0; k < order.size(); ++k) {
            order[k] = static_cast<int32_t>((levels[0] & 1) ? order.size() - 1 - k : k);
        }
    } else {
        ubidi_reorderVisual(levels.data(), static_cast<int32_t>(pieces.size()), order.data());
    }

    const auto isSafe = [&](size_t position) { return (flags(position) & kCluster) && !(flags(position) & kUnsafe); };
    // Whether every unit of [a, b) starts a cluster that is safe to shape apart from the one before.
    const auto clustersApart = [&](size_t a, size_t b) {
        for (size_t u = a; u < b; ++u) {
            if (!isSafe(u)) return false;
        }
        return true;
    };

    line.runs.reserve(order.size());
    double pen = 0;
    // The glyphs of each run and the cluster boxes of the line are written into the thread's scratch
    // arrays (whose memory serves line after line) and copied into the line's memory at their final
    // length.
    RunScratch& scratch = lineScratch.run;
    size_t boxes = 0;
    std::vector<ShapedGlyph>& reshaped = lineScratch.reshaped;
    for (size_t v = 0; v < order.size(); ++v) {
        const LinePiece& piece = pieces[static_cast<size_t>(order[v])];
        const Item& it = item(piece.item);
        const bool rtl = levels[static_cast<size_t>(order[v])] & 1;
        const bool withHyphen = line.hyphenated && piece.b == e;
        const bool safe = (piece.a == it.start || isSafe(piece.a)) && (piece.b == it.end || isSafe(piece.b));
        const ShapedGlyph* glyphs = nullptr;
        size_t count = 0;
        char16_t hyphen = u'-';
        const bool itemRtl = it.level & 1;
        const ShapedGlyph* itemGlyphs = glyphs_.data() + (it.glyphStart - glyphBase_);
        const size_t itemCount = it.glyphEnd - it.glyphStart;
        const size_t hint = glyphHint_ > it.glyphStart ? glyphHint_ - it.glyphStart : 0;
        bool taken = false;  // the glyphs come from the item's
        if (safe && !withHyphen && itemRtl == rtl) {
            const auto [from, to] = glyphRange(itemGlyphs, itemCount, rtl, piece.a, piece.b, hint);
            glyphs = itemGlyphs + from;
            count = to - from;
            glyphHint_ = it.glyphStart + (rtl ? from : to);
            taken = true;
        } else if (safe && !withHyphen && piece.a >= trail && clustersApart(piece.a, piece.b)) {
            // Hanging whitespace at the paragraph's level after text of the other direction: when
            // each of its characters is a cluster of one glyph that shapes as on its own, they are
            // the item's glyphs in the other order.
            const auto [from, to] = glyphRange(itemGlyphs, itemCount, itemRtl, piece.a, piece.b, hint);
            if (to - from == piece.b - piece.a) {
                reshaped.assign(itemGlyphs + from, itemGlyphs + to);
                std::reverse(reshaped.begin(), reshaped.end());
                glyphs = reshaped.data();
                count = reshaped.size();
                taken = true;
            }
        }
        if (!taken) {
            if (withHyphen) {
                hyphen = hyphenCharacter(it.font);
                // The piece and the hyphen, with a little of the text before it as shaping context
                // (not the whole item, which may hold a long paragraph).
                const size_t from = piece.a - std::min<size_t>(piece.a - it.start, kShapingContext);
                std::u16string buffer(text_.substr(from, piece.b - from));
                buffer.push_back(hyphen);
                reshaped.clear();
                shapeInto(reshaped, buffer.data(), buffer.size(), piece.a - from, piece.b - piece.a + 1, it.font, rtl,
                          it.script, *it.attributes, settingsOf(it));
                for (auto& g : reshaped) g.cluster += static_cast<uint32_t>(from);
            } else {
                reshaped.clear();
                shapeInto(reshaped, text_.data(), piece.b, piece.a, piece.b - piece.a, it.font, rtl, it.script,
                          *it.attributes, settingsOf(it));
            }
            glyphs = reshaped.data();
            count = reshaped.size();
        }

        // Made in place: a run moved into the line would leave one more to destroy.
        TextRun& run = line.runs.emplace_back(lineMemory_.get());
        run.font = it.font;
        run.color = it.attributes->effectiveForegroundColor();
        run.rightToLeft = rtl;
        run.textRange = {piece.a, piece.b - piece.a};
        run.endsWithHyphen = withHyphen;
        run.hyphen = hyphen;
        scratch.ensure(count, boxes);
        size_t written = 0;
        // Whether the piece's units hold no tab and no control (whose glyphs are not drawn).
        const auto control = std::lower_bound(controls_.begin(), controls_.end(), piece.a);
        const bool plain = !tabs_ && (control == controls_.end() || *control >= piece.b);
        const auto tabWidth = [&](size_t cluster) {
            const auto found = std::lower_bound(tabWidths.begin(), tabWidths.end(), cluster,
                                                [](const auto& tab, size_t at) { return tab.first < at; });
            return found != tabWidths.end() && found->first == cluster ? found->second : 0.0;
        };
        const auto fill = [&](auto withBoxes) {
            return fillRun<decltype(withBoxes)::value>(glyphs, count, lineUnits, lineExtras, s, piece.b, trail, it.scale,
                                                       extras || stretch != 0, stretch, tabWidth, pen, scratch, written,
                                                       boxes, plain);
        };
        pen = options_.clusterBoxes ? fill(std::true_type{}) : fill(std::false_type{});
        run.glyphs.assign(scratch.glyphs.data(), scratch.glyphs.data() + written);
        run.positions.assign(scratch.positions.data(), scratch.positions.data() + written);
        run.clusters.assign(scratch.clusters.data(), scratch.clusters.data() + written);
    }
    if (options_.clusterBoxes) line.clusterBoxes.assign(scratch.boxes.data(), scratch.boxes.data() + boxes);
}

}  // namespace kn::text::detail
