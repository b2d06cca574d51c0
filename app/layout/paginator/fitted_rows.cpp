/*
 * Lays text boxes out in rows down the page and carries them onto further pages, splitting a row's
 * text where the room ends. layoutFittedRows starts a FittedRowFlow, which groups the slots into
 * rows, measures the columns and sets row after row at a running y position. When setting a row
 * closes a page, the widths and offsets are measured again from the text still to come, before
 * anything goes on the new page. Fitted columns too wide to stand side by side are split into
 * bands, each set by a nested flow that goes on from the page left open.
 */
#include <algorithm>

#include "app/layout/font_cache.hpp"
#include "app/layout/paginator/text_layout_paginator.hpp"

namespace kn {

using namespace paginator_detail;

namespace paginator_detail {

// Null means no override, which differs from an override with empty text: on null, columnWidths
// falls back to the slot's full text, while an empty text adds no width.
const text::AttributedString* overrideFor(const SlotTexts& overrides, const TextBoxSlot& slot) {
    for (const auto& [s, text] : overrides) {
        if (s == slot) return &text;
    }
    return nullptr;
}

void putSlotText(SlotTexts& texts, const TextBoxSlot& slot, text::AttributedString text) {
    for (auto& [s, existing] : texts) {
        if (s == slot) {
            existing = std::move(text);
            return;
        }
    }
    texts.emplace_back(slot, std::move(text));
}

text::AttributedString leading(const text::AttributedString& string, int64_t length) {
    if (length >= static_cast<int64_t>(string.length())) return string;
    if (length <= 0) return text::AttributedString();
    return string.substring({0, static_cast<size_t>(length)});
}

// The range is a start and a length: from 4 in a text of 10 gives {4, 6}, and from 12 is clamped
// to {10, 0}, an empty rest.
text::AttributedString trailing(const text::AttributedString& string, int64_t from) {
    const auto length = static_cast<int64_t>(string.length());
    const auto start = std::clamp<int64_t>(from, 0, length);
    return string.substring({static_cast<size_t>(start), static_cast<size_t>(length - start)});
}

LayoutTextBox contentBox(const TextBoxSlot& slot, const Rect& frame, const TextBoxStyle& style,
                         const text::AttributedString& shown) {
    LayoutTextBox box;
    box.slot = slot;
    box.frame = frame;
    box.style = style;
    box.content = textBoxContent(shown, style);
    box.role = TextBoxRole::content;
    return box;
}

// Ascent 12, descent 3, leading 1 and a multiple of 1.5 give 24; a multiple of zero or less leaves
// the 16 as it is.
double fontLineHeight(const TextBoxStyle& style) {
    const auto font = FontCache::shared().font(style.fontDescriptor);
    if (!font) return 20;
    double height = font->ascent() + font->descent() + font->leading();
    if (style.lineHeightMultiple > 0) height *= style.lineHeightMultiple;
    return height;
}

}  // namespace paginator_detail

namespace {

constexpr const char* kColumns = "columns";
constexpr const char* kRows = "rows";

struct RowEntry {
    TextBoxSlot slot;
    const TextBoxStyle* style;
    const ProcessedContent* processed;
};

// The index counts in the row's entries, not in the results, because entries with no text left get
// no result. The text is kept along with it since layoutEndIndex counts from the start of this
// text, which may be the rest of a longer one.
struct PassResult {
    size_t index;
    TypesettingResult result;
    text::AttributedString typeset;
};

int64_t columnPosition(const TextBoxSlot& slot, int64_t columnCount) {
    return wrapped(slot.index(kColumns), columnCount);
}

// Good for a single run, which moves the pages out and does not reset rowCounter_. All constructor
// arguments but the stop token are held by reference or read from there, so they must outlive the
// flow.
class FittedRowFlow {
public:
    FittedRowFlow(const TextLayoutPaginator::FittedRowsRequest& request, const std::vector<TextBoxSlot>& slots,
                  const TextLayoutConfig& config, const LayoutContent& content, TypesettingEngine& engine,
                  std::stop_token stop)
        : request_(request), slots_(slots), config_(config), content_(content), engine_(engine), stop_(stop) {
        const Size area = config.layoutArea();
        contentWidth_ = area.width;
        contentHeight_ = area.height;
        columnCount_ = request.columns ? distinctCount(slots, LayoutArrangement::columns) : 1;
        fitted_ = request.columns && request.columns->slotSizing.isFitted();
        lineLimit_ = config.lineLimit();
    }

    // The open boxes are already on the first page, where rows start at the request's startY;
    // later pages start at 0. At least one page comes back. A band's own flow gets allowBands as
    // false, so bands do not nest.
    std::vector<LayoutPage> run(int64_t pageIndex, std::vector<LayoutTextBox> openBoxes, bool allowBands) {
        page_ = {pageIndex, std::move(openBoxes)};
        y_ = request_.startY;
        rows_ = TextLayoutPaginator::consecutiveRuns(slots_, kRows);
        remeasure(0, {});
        if (allowBands && fitted_ && columnCount_ > 1) {
            // The last offset already holds the gutters between the columns: widths of 100 and 80
            // with a gutter of 10 give offsets 0 and 110 and a total of 190.
            const double total = widths_.empty() ? 0 : offsets_.back() + widths_.back();
            if (contentWidth_ < total) return bands();
        }
        truncation_ = consistentEnding();
        for (size_t row = 0; row < rows_.size(); ++row) {
            if (stop_.stop_requested()) break;
            layoutRow(row);
        }
        // A section whose rows were all cut still has its page (its header and labels).
        if (!page_.textBoxes.empty() || output_.empty()) closePage();
        return std::move(output_);
    }

private:
    // The next number is read before the page is moved away. rowCounter_ runs on across pages. The
    // widths are left alone here, so layoutRow has to call remeasure afterwards, with the row and
    // the texts that come next.
    void closePage() {
        const int64_t next = page_.pageIndex + 1;
        output_.push_back(std::move(page_));
        page_ = {next, {}};
        y_ = 0;
        lastGap_ = 0;
    }

    // A row of which no page holds a line: it takes no room, and the gap that the row before it
    // left for it (negative between large sizes) cannot pull the next row up off the page.
    void cutRow() {
        warn("A row that no page can hold a line of was cut: the rest of its text is left out.");
        // If the last row ended at 100 with a gap of -30, y_ stands at 70, and taking the gap back
        // returns it to 100. Clearing it keeps a second cut row from adding the 30 again.
        if (lastGap_ < 0) {
            y_ -= lastGap_;
            lastGap_ = 0;
        }
        ++rowCounter_;
    }

    // Replaces widths and offsets together, as they must match. Rows before fromRow no longer
    // count, and overrides stand in for texts that are already partly set. fromRow may be one past
    // the last row.
    void remeasure(size_t fromRow, const SlotTexts& overrides) {
        widths_ = TextLayoutPaginator::columnWidths(fromRow, overrides, request_.columns, fitted_, columnCount_, rows_,
                                                    contentWidth_, contentHeight_, config_, content_, engine_);
        offsets_ = TextLayoutPaginator::columnOffsets(widths_, request_.columns);
    }

    double widthOf(const TextBoxSlot& slot) const {
        return TextLayoutPaginator::columnWidth(slot, widths_, request_.columns, columnCount_, contentWidth_);
    }

    std::vector<RowEntry> entriesOf(const std::vector<TextBoxSlot>& row) const {
        std::vector<RowEntry> entries;
        for (const auto& slot : row) {
            const auto* style = config_.textBoxStyles.find(slot);
            if (!style) continue;
            const auto* processed = slotText(*style, content_);
            if (!processed) continue;
            entries.push_back({slot, style, processed});
        }
        return entries;
    }

    static SlotTexts remainingBySlot(const std::vector<RowEntry>& entries,
                                     const std::vector<std::optional<text::AttributedString>>& remaining) {
        SlotTexts bySlot;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (remaining[i]) putSlotText(bySlot, entries[i].slot, *remaining[i]);
        }
        return bySlot;
    }

    // Each turn of the loop sets as much of the row as the page takes, or moves the row to a new
    // page and tries again. remaining runs parallel to entries, and the first entry's style
    // decides whether a line still fits.
    void layoutRow(size_t row) {
        const auto entries = entriesOf(rows_[row]);
        if (entries.empty()) return;
        const TextBoxStyle& first = *entries.front().style;
        const double band = request_.labelContext
                                ? request_.labelContext->rowBandExtent(rows_[row].front().index(kRows))
                                : 0;
        // Distinct row values are counted, since a row puts one box per column on the page: with a
        // limit of 2, boxes of rows 0, 0 and 1 fill it. Boxes that were there before the flow
        // began count too. A limit below 1 is no limit.
        if (request_.maxRowsPerPage >= 1 && !page_.textBoxes.empty()) {
            std::vector<int64_t> seen;
            for (const auto& box : page_.textBoxes) {
                const int64_t value = box.slot.index(kRows);
                if (std::find(seen.begin(), seen.end(), value) == seen.end()) seen.push_back(value);
            }
            if (static_cast<int64_t>(seen.size()) >= request_.maxRowsPerPage) {
                closePage();
                remeasure(row, {});
            }
        }
        std::vector<std::optional<text::AttributedString>> remaining;
        for (const auto& entry : entries) {
            const auto* cut = overrideFor(truncation_, entry.slot);
            remaining.emplace_back(cut ? *cut : *entry.processed->attributedString);
        }
        int64_t limit = lineLimit_;
        bool moved = false;
        // A multiple of zero makes this zero, and the font's own line height is taken instead.
        const double estimated = first.fontDescriptor.fontSize * first.lineHeightMultiple;
        const double fontLine = fontLineHeight(first);
        const double lineHeight = estimated > 0 ? estimated : fontLine;
        // A row whose line no page's row area can hold is cut where it stands, without moving to
        // a page of its own or taking room: the rows after it go on from here.
        // (The size itself counts too: a font at a size beyond the font layer's reach gives no
        // line height of its own.)
        const double sizeLine =
            first.fontDescriptor.fontSize * (first.lineHeightMultiple > 0 ? first.lineHeightMultiple : 1.0);
        if (std::min(lineHeight, fontLine) > contentHeight_ || sizeLine > contentHeight_) {
            cutRow();
            return;
        }
        for (;;) {
            bool anyText = false;
            for (const auto& text : remaining) anyText = anyText || (text && text->length() > 0);
            if (!anyText || stop_.stop_requested()) return;
            double avail = contentHeight_ - y_ - band;
            // At the top of a page the row gets a height of at least 1, even when the band fills
            // the page. Further down, zero or less sends the row on.
            if (y_ <= 0) avail = std::max(1.0, avail);
            double gap = 0;
            if (rowCounter_ > 0 && y_ > 0 && !request_.rowGutters.empty()) {
                const double g = gutter(request_.rowGutters, rowCounter_ - 1);
                if (g > 0) gap = old_engine_layout_parity::rowFitGutterReservation(g);
            }
            // The reservation gives way before a line does. With a line of 18 and 10 reserved, 50
            // available gives max(40, 18) = 40, and 25 available gives max(15, 18) = 18.
            const double rowHeight = std::max(avail - gap, std::min(avail, lineHeight));
            // Only a row below the top can move. closePage sets y_ to 0, so the next turn skips
            // this block and a row too tall for a page does not move on forever.
            if (y_ > 0) {
                bool moves = avail <= 0 || avail < fontLine;
                // Only the first column is tried, at full page height: if it needs 60 and
                // rowHeight is 40, the row moves. If it is still too tall at the top of the new
                // page, it is set there as far as it fits.
                if (!moves && request_.avoidSplittingAcrossPages && !moved && remaining[0]) {
                    const auto whole = engine_.typeset(*remaining[0], {widthOf(entries[0].slot), contentHeight_},
                                                       limit, first.writingDirection);
                    moves = whole.usedSize.height > rowHeight;
                }
                if (moves) {
                    closePage();
                    remeasure(row, remainingBySlot(entries, remaining));
                    continue;
                }
            }
            const bool atTop = y_ <= 0;
            std::vector<PassResult> results;
            double maxUsed = 0;
            for (size_t i = 0; i < entries.size(); ++i) {
                if (!remaining[i] || remaining[i]->length() == 0) continue;
                auto result = engine_.typeset(*remaining[i], {widthOf(entries[i].slot), rowHeight}, limit,
                                              entries[i].style->writingDirection);
                maxUsed = std::max(maxUsed, result.usedSize.height);
                results.push_back({i, result, *remaining[i]});
            }
            // The boxes of a row share one height: used heights of 30 and 48 with 60 available
            // make both 48.
            const double boxHeight = std::min(avail, maxUsed);
            bool truncated = false;
            bool setSomething = false;
            for (const auto& pass : results) {
                truncated = truncated || pass.result.didTruncate;
                setSomething = setSomething || pass.result.layoutEndIndex > 0;
            }
            // At the top, no later page would offer more height, so a row that went on with
            // nothing set would take the same text from page to page without end.
            if (truncated && atTop && !setSomething) {
                // Not a line of it fits on an empty page (a glyph wider than the row, a line
                // taller than the page): the row is cut and takes no room, so that its gap, which
                // may be negative for large sizes, cannot pull the next row off the page.
                cutRow();
                return;
            }
            int64_t mostLines = 0;
            for (const auto& pass : results) {
                const auto& entry = entries[pass.index];
                const int64_t p = columnPosition(entry.slot, columnCount_);
                const double x = p < static_cast<int64_t>(offsets_.size()) ? offsets_[static_cast<size_t>(p)] : 0;
                const double w =
                    p < static_cast<int64_t>(widths_.size()) ? widths_[static_cast<size_t>(p)] : contentWidth_;
                page_.textBoxes.push_back(contentBox(entry.slot, {{x, y_ + band}, {w, boxHeight}}, *entry.style,
                                                     leading(pass.typeset, pass.result.layoutEndIndex)));
                mostLines = std::max(mostLines, pass.result.lineCount);
            }
            bool continues = false;
            // The columns share the limit, and the one with the most lines uses it up: with 10
            // left, columns of 4 and 3 lines leave 6. A row with a line limit goes on over pages
            // in any mode; without one it does so in atATime mode, and otherwise the rest is left
            // out.
            if (limit > 0) {
                limit -= mostLines;
                continues = truncated && limit > 0;
            } else {
                continues = truncated && config_.contentLimit.mode == ContentLimit::Mode::atATime;
            }
            if (continues) {
                for (const auto& pass : results) {
                    // A finished column keeps an empty text rather than none. remainingBySlot
                    // skips an absent text, and columnWidths would then measure the slot's full
                    // text again; an empty one adds no width.
                    remaining[pass.index] = pass.result.didTruncate
                                                ? trailing(pass.typeset, pass.result.layoutEndIndex)
                                                : text::AttributedString();
                }
                closePage();
                remeasure(row, remainingBySlot(entries, remaining));
                moved = true;
                continue;
            }
            lastGap_ = gutter(request_.rowGutters, rowCounter_);
            y_ += band + maxUsed + lastGap_;
            ++rowCounter_;
            // Closing a full page now keeps the gap from carrying over. After the last row this
            // leaves an empty open page, which run drops because output_ already has one.
            if (y_ >= contentHeight_) {
                closePage();
                remeasure(row + 1, {});
            }
            return;
        }
    }

    // Each text is first set alone, at its column's width and the full page height. commonEndIndex
    // turns the ends reached into one position in the original text, which is then mapped back to
    // cut each processed text. An empty result cuts nothing.
    SlotTexts consistentEnding() {
        if (!config_.consistentEnding.enabled || !content_.isRepeated()) return {};
        std::vector<MeasuredEnd> ends;
        std::vector<RowEntry> all;
        for (const auto& row : rows_) {
            for (const auto& entry : entriesOf(row)) {
                const auto result = engine_.typeset(*entry.processed->attributedString,
                                                    {widthOf(entry.slot), contentHeight_}, lineLimit_,
                                                    entry.style->writingDirection);
                ends.push_back({*entry.processed, result.layoutEndIndex});
                all.push_back(entry);
            }
        }
        const auto end =
            TextLayoutPaginator::commonEndIndex(ends, config_.consistentEnding.granularity, content_.originalText());
        if (!end) return {};
        SlotTexts cuts;
        for (const auto& entry : all) {
            const auto& string = *entry.processed->attributedString;
            const auto cut = std::min(entry.processed->textPositionMapping.processedIndex(*end),
                                      static_cast<int64_t>(string.length()));
            if (cut < static_cast<int64_t>(string.length())) putSlotText(cuts, entry.slot, leading(string, cut));
        }
        return cuts;
    }

    // Fitted columns wider than the content area: bands of columns laid out one below the other.
    std::vector<LayoutPage> bands() {
        // Columns fill a band from left to right while they fit. With a width of 300, columns of
        // 120, 100 and 150 and gutters of 10, the first two run to 230; the third would need 390
        // and opens a new band. Gutters are counted anew in each band.
        const auto& bandGutters = gutters(request_.columns);
        std::vector<std::vector<int64_t>> groups;
        double running = 0;
        for (int64_t p = 0; p < columnCount_; ++p) {
            const double w = widths_[static_cast<size_t>(p)];
            if (groups.empty()) {
                groups.push_back({p});
                running = w;
                continue;
            }
            const double g = gutter(bandGutters, static_cast<int64_t>(groups.back().size()) - 1);
            if (running + g + w > contentWidth_) {
                groups.push_back({p});
                running = w;
            } else {
                groups.back().push_back(p);
                running += g + w;
            }
        }
        double maxY = request_.startY;
        double startY = request_.startY;
        bool firstBand = true;
        for (const auto& group : groups) {
            std::vector<TextBoxSlot> bandSlots;
            for (const auto& slot : slots_) {
                const int64_t p = columnPosition(slot, columnCount_);
                if (std::find(group.begin(), group.end(), p) != group.end()) bandSlots.push_back(slot);
            }
            if (bandSlots.empty()) continue;
            if (!firstBand) {
                // A band either opens a new page, unless the open one is still empty, or goes
                // below the lowest box on the page with the first row gutter between.
                if (config_.contentLimit.chunksStartNewPages) {
                    if (!page_.textBoxes.empty()) closePage();
                    startY = 0;
                } else {
                    startY = page_.textBoxes.empty() ? 0 : maxY + gutter(request_.rowGutters, 0);
                }
            }
            firstBand = false;
            auto bandRequest = request_;
            bandRequest.startY = startY;
            FittedRowFlow flow(bandRequest, bandSlots, config_, content_, engine_, stop_);
            // The nested flow takes over the open page, its number and its boxes. Its last page
            // stays open for the next band, and the pages before it are finished.
            auto pages = flow.run(page_.pageIndex, std::move(page_.textBoxes), false);
            page_.textBoxes.clear();
            if (pages.empty()) continue;
            page_ = std::move(pages.back());
            pages.pop_back();
            for (auto& page : pages) output_.push_back(std::move(page));
            maxY = 0;
            for (const auto& box : page_.textBoxes) maxY = std::max(maxY, box.frame.origin.y + box.frame.size.height);
        }
        if (!page_.textBoxes.empty()) output_.push_back(std::move(page_));
        return std::move(output_);
    }

    const TextLayoutPaginator::FittedRowsRequest& request_;
    const std::vector<TextBoxSlot>& slots_;
    const TextLayoutConfig& config_;
    const LayoutContent& content_;
    TypesettingEngine& engine_;
    std::stop_token stop_;
    double contentWidth_ = 0;
    double contentHeight_ = 0;
    int64_t columnCount_ = 1;
    bool fitted_ = false;
    int64_t lineLimit_ = 0;
    std::vector<std::vector<TextBoxSlot>> rows_;
    std::vector<double> widths_;
    std::vector<double> offsets_;
    SlotTexts truncation_;
    LayoutPage page_;
    // Top of the next row, with the gap after the previous one already added.
    double y_ = 0;
    double lastGap_ = 0;  // the gap left below the last row placed on the page
    int64_t rowCounter_ = 0;
    std::vector<LayoutPage> output_;
};

}  // namespace

// Joins neighbours only: values 0, 0, 1, 0 give three runs. A slot without the key takes the
// number of runs closed so far as its value, so a list in which no slot has the key stays one run
// with the value 0.
std::vector<std::vector<TextBoxSlot>> TextLayoutPaginator::consecutiveRuns(const std::vector<TextBoxSlot>& slots,
                                                                           const std::string& key) {
    std::vector<std::vector<TextBoxSlot>> runs;
    std::vector<TextBoxSlot> open;
    int64_t openValue = 0;
    for (const auto& slot : slots) {
        const auto it = slot.valueIndices.find(key);
        const int64_t value = it != slot.valueIndices.end() ? it->second : static_cast<int64_t>(runs.size());
        if (!open.empty() && value == openValue) {
            open.push_back(slot);
            continue;
        }
        if (!open.empty()) runs.push_back(std::move(open));
        open = {slot};
        openValue = value;
    }
    if (!open.empty()) runs.push_back(std::move(open));
    return runs;
}

// Fitted columns take the largest width that their texts use from fromRow on, and a column with no
// text left gets 0. Fixed ones take their explicit sizes or else equal shares.
std::vector<double> TextLayoutPaginator::columnWidths(size_t fromRow, const SlotTexts& overrides,
                                                      const LayoutArrangementWithAttributes* columns, bool fitted,
                                                      int64_t columnCount,
                                                      const std::vector<std::vector<TextBoxSlot>>& rows,
                                                      double contentWidth, double contentHeight,
                                                      const TextLayoutConfig& config, const LayoutContent& content,
                                                      TypesettingEngine& engine) {
    if (!columns) return {contentWidth};
    const auto count = static_cast<size_t>(std::max<int64_t>(1, columnCount));
    if (fitted) {
        std::vector<double> widths(count, 0);
        for (size_t r = fromRow; r < rows.size(); ++r) {
            for (const auto& slot : rows[r]) {
                const auto* style = config.textBoxStyles.find(slot);
                if (!style) continue;
                const text::AttributedString* text = overrideFor(overrides, slot);
                if (!text) {
                    const auto* processed = slotText(*style, content);
                    if (!processed) continue;
                    text = processed->attributedString.get();
                }
                if (text->length() == 0) continue;
                // Measured at the full content width, so that the result does not depend on the
                // widths found before.
                const auto result =
                    engine.typeset(*text, {contentWidth, contentHeight}, config.lineLimit(), style->writingDirection);
                auto& width = widths[static_cast<size_t>(columnPosition(slot, static_cast<int64_t>(count)))];
                width = std::max(width, result.usedSize.width);
            }
        }
        return widths;
    }
    const auto* fixed = columns->slotSizing.fixedOptions();
    std::vector<double> widths(count);
    if (!fixed->explicitSizes.empty()) {
        for (size_t i = 0; i < count; ++i) widths[i] = clampedSize(fixed->explicitSizes, static_cast<int64_t>(i));
        return widths;
    }
    double gutterTotal = 0;
    for (size_t i = 0; i + 1 < count; ++i) gutterTotal += gutter(fixed->gutters, static_cast<int64_t>(i));
    // There is one gutter fewer than columns: 320 wide with three columns and gutters of 10 gives
    // (320 - 20) / 3 = 100 each.
    std::fill(widths.begin(), widths.end(), (contentWidth - gutterTotal) / static_cast<double>(count));
    return widths;
}

// Widths of 100, 80 and 60 with gutters of 10 give 0, 110 and 200; what is added after the last
// column goes unused.
std::vector<double> TextLayoutPaginator::columnOffsets(const std::vector<double>& widths,
                                                       const LayoutArrangementWithAttributes* columns) {
    const auto& list = gutters(columns);
    std::vector<double> offsets;
    double x = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        offsets.push_back(x);
        x += widths[i] + gutter(list, static_cast<int64_t>(i));
    }
    return offsets;
}

double TextLayoutPaginator::columnWidth(const TextBoxSlot& slot, const std::vector<double>& widths,
                                        const LayoutArrangementWithAttributes* columns, int64_t columnCount,
                                        double contentWidth) {
    if (!columns) return contentWidth;
    const int64_t p = columnPosition(slot, columnCount);
    return p < static_cast<int64_t>(widths.size()) ? widths[static_cast<size_t>(p)] : contentWidth;
}

std::vector<LayoutPage> TextLayoutPaginator::layoutFittedRows(const std::vector<TextBoxSlot>& slots,
                                                              const TextLayoutConfig& config,
                                                              const LayoutContent& content, TypesettingEngine& engine,
                                                              int64_t pageIndex, const FittedRowsRequest& request,
                                                              std::vector<LayoutTextBox> openBoxes,
                                                              std::stop_token stop) {
    FittedRowFlow flow(request, slots, config, content, engine, stop);
    return flow.run(pageIndex, std::move(openBoxes), true);
}

}  // namespace kn
