/*
 * Lays out columns that are as wide as their widest text, fitting as many as possible side by side
 * on each page. fittedColumns groups the slots into columns of entries, and FittedColumnFlow
 * measures them, gathers them into sets that fit the width and turns each set into a page. With a
 * consistent ending and repeated content, the texts are first cut at a common position. When the
 * content limit is atATime, text that did not fit goes on to further pages before the next set
 * begins.
 */
#include <algorithm>

#include "app/layout/paginator/text_layout_paginator.hpp"

namespace kn {

using namespace paginator_detail;

namespace {

using Entry = TextLayoutPaginator::ColumnEntry;
using Column = std::vector<Entry>;

// The text one column has left after a page, keyed by the entry's index in that column. entries
// points into the column set being laid out, so the set must stay unchanged while a record exists.
struct ColumnOverflow {
    const Column* entries;
    std::vector<std::pair<size_t, text::AttributedString>> remainingByIndex;
    int64_t remainingLineLimit = 0;
};

// Meant for a single run: run moves the collected pages out. The gutters are held by reference and
// must outlive the flow.
class FittedColumnFlow {
public:
    FittedColumnFlow(const TextLayoutConfig& config, TypesettingEngine& engine, const std::vector<double>& gutters,
                     int64_t pageIndex, std::stop_token stop)
        : config_(config), engine_(engine), gutters_(gutters), pageIndex_(pageIndex), stop_(stop) {
        const Size area = config.layoutArea();
        width_ = area.width;
        height_ = area.height;
        lineLimit_ = config.lineLimit();
    }

    // The widest of the texts, each set in the whole content area.
    template <class Texts>
    double widestOf(const Texts& texts, int64_t lineLimit) {
        double widest = 0;
        for (const auto& [text, style] : texts) {
            widest = std::max(widest,
                              engine_.typeset(*text, {width_, height_}, lineLimit, style->writingDirection).usedSize.width);
        }
        return widest;
    }

    double columnWidth(const Column& column) {
        std::vector<std::pair<const text::AttributedString*, const TextBoxStyle*>> texts;
        for (const auto& entry : column) texts.emplace_back(entry.processed.attributedString.get(), &entry.style);
        return widestOf(texts, lineLimit_);
    }

    // A stop request ends the work between columns or pages. The pages made so far are returned,
    // and the set still being gathered is dropped.
    std::vector<LayoutPage> run(std::vector<Column> columns, const LayoutContent& content) {
        // Cutting comes before any grouping, because shorter texts can make narrower columns.
        if (config_.consistentEnding.enabled && content.isRepeated()) cutToCommonEnd(columns, content);
        std::vector<Column> set;
        std::vector<double> setWidths;
        double x = 0;
        for (auto& column : columns) {
            if (stop_.stop_requested()) break;
            const double w = columnWidth(column);
            // In a width of 300, columns of 140, 130 and 100 with gutters of 20 give x = 160, then
            // 290 still fits, then x = 310 and the third column starts a new set. The test on x
            // lets a column that fills the page stand alone.
            if (x > 0 && x + w > width_) {
                layoutColumnSet(set, setWidths);
                x = 0;
                set.clear();
                setWidths.clear();
            }
            // The set's size before the column is added is this column's index, the same one
            // layoutColumnSet uses for its gutter.
            x += w + gutter(gutters_, static_cast<int64_t>(set.size()));
            set.push_back(std::move(column));
            setWidths.push_back(w);
        }
        if (!set.empty() && !stop_.stop_requested()) layoutColumnSet(set, setWidths);
        return std::move(pages_);
    }

private:
    void cutToCommonEnd(std::vector<Column>& columns, const LayoutContent& content) {
        std::vector<MeasuredEnd> ends;
        for (const auto& column : columns) {
            // Ends are measured at the column's own width and the full height, the size
            // layoutColumnSet gives the first page, so the common end reflects what that page can
            // hold.
            const double w = columnWidth(column);
            for (const auto& entry : column) {
                const auto result = engine_.typeset(*entry.processed.attributedString, {w, height_}, lineLimit_,
                                                    entry.style.writingDirection);
                ends.push_back({entry.processed, result.layoutEndIndex});
            }
        }
        const auto common =
            TextLayoutPaginator::commonEndIndex(ends, config_.consistentEnding.granularity, content.originalText());
        if (!common) return;
        for (auto& column : columns) {
            // The one original position is mapped separately for each entry, as the same position
            // can lie elsewhere in each processed text.
            for (auto& entry : column) entry = TextLayoutPaginator::cutEntry(entry, *common);
        }
    }

    void appendPage(std::vector<LayoutTextBox> boxes) {
        pages_.push_back({pageIndex_, std::move(boxes)});
        ++pageIndex_;
    }

    // One column set on a page, then, under atATime, its overflow on following pages.
    void layoutColumnSet(const std::vector<Column>& set, const std::vector<double>& widths) {
        std::vector<LayoutTextBox> boxes;
        std::vector<ColumnOverflow> overflow;
        double x = 0;
        for (size_t k = 0; k < set.size(); ++k) {
            const auto& column = set[k];
            const double w = widths[k];
            ColumnOverflow record{&column, {}, lineLimit_};
            int64_t budget = lineLimit_;
            for (size_t i = 0; i < column.size(); ++i) {
                const auto& entry = column[i];
                const auto& text = *entry.processed.attributedString;
                const auto r = engine_.typeset(text, {w, height_}, lineLimit_, entry.style.writingDirection);
                // Entries of one column share the same frame: the full height at the column's
                // width.
                boxes.push_back(contentBox(entry.slot, {{x, 0}, {w, height_}}, entry.style, leading(text, r.layoutEndIndex)));
                const int64_t left = lineLimit_ > 0 ? std::max<int64_t>(0, lineLimit_ - r.lineCount) : 0;
                // Text is carried over only if it was cut by height. With a limit of 10 and 6
                // lines set, 4 are left and the rest goes on; a text that has used all its lines
                // ends here.
                if (r.didTruncate && (lineLimit_ <= 0 || left > 0)) {
                    record.remainingByIndex.emplace_back(i, trailing(text, r.layoutEndIndex));
                }
                if (budget == 0 || left < budget) budget = left;
            }
            record.remainingLineLimit = budget;
            if (!record.remainingByIndex.empty()) overflow.push_back(std::move(record));
            x += w + gutter(gutters_, static_cast<int64_t>(k));
        }
        if (!boxes.empty()) appendPage(std::move(boxes));
        // In the other modes the overflow is dropped and the set keeps its single page.
        if (config_.contentLimit.mode != ContentLimit::Mode::atATime) return;
        // Each pass makes one page from what the pass before left over and gathers its own
        // leftovers in next.
        while (!overflow.empty()) {
            if (stop_.stop_requested()) return;
            std::vector<ColumnOverflow> next;
            std::vector<LayoutTextBox> page;
            bool setSomething = false;
            x = 0;
            for (size_t k = 0; k < overflow.size(); ++k) {
                const auto& record = overflow[k];
                std::vector<std::pair<const text::AttributedString*, const TextBoxStyle*>> texts;
                std::vector<size_t> indices;
                for (const auto& [i, text] : record.remainingByIndex) {
                    if (text.length() == 0) continue;
                    // These pointers reach into overflow, which therefore may be replaced only at
                    // the end of the pass.
                    texts.emplace_back(&text, &(*record.entries)[i].style);
                    indices.push_back(i);
                }
                if (texts.empty()) continue;
                // The width is measured anew from the leftover text, so a continued column can be
                // narrower than on the page before.
                const double w = widestOf(texts, record.remainingLineLimit);
                ColumnOverflow carried{record.entries, {}, 0};
                int64_t budget = record.remainingLineLimit;
                for (size_t t = 0; t < texts.size(); ++t) {
                    const auto& entry = (*record.entries)[indices[t]];
                    const auto& text = *texts[t].first;
                    const auto r =
                        engine_.typeset(text, {w, height_}, record.remainingLineLimit, entry.style.writingDirection);
                    page.push_back(contentBox(entry.slot, {{x, 0}, {w, height_}}, entry.style, leading(text, r.layoutEndIndex)));
                    setSomething = setSomething || r.layoutEndIndex > 0;
                    // The texts of a column draw on one budget here: from 10, texts of 4 and 3
                    // lines leave 6 and then 3.
                    if (budget > 0) budget = std::max<int64_t>(0, budget - r.lineCount);
                    if (r.didTruncate && (record.remainingLineLimit <= 0 || budget > 0)) {
                        carried.remainingByIndex.emplace_back(indices[t], trailing(text, r.layoutEndIndex));
                    }
                }
                carried.remainingLineLimit = budget;
                if (!carried.remainingByIndex.empty()) next.push_back(std::move(carried));
                x += w + gutter(gutters_, static_cast<int64_t>(k));
            }
            // Only empty leftovers remain, so there is nothing to put on another page.
            if (page.empty()) return;
            // A page that sets no text would repeat forever (a content area lower than one line).
            if (!setSomething) {
                warn("Columns that no page can hold a line of were cut: the rest of their text is left out.");
                return;
            }
            appendPage(std::move(page));
            overflow = std::move(next);
        }
    }

    const TextLayoutConfig& config_;
    TypesettingEngine& engine_;
    const std::vector<double>& gutters_;
    int64_t pageIndex_;
    std::stop_token stop_;
    double width_ = 0;
    double height_ = 0;
    int64_t lineLimit_ = 0;
    std::vector<LayoutPage> pages_;
};

}  // namespace

// An entry that already ends at or before the position is returned unchanged. Otherwise the copy
// gets a new, shorter string and leaves the shared one as it was; its mapping still describes the
// uncut text.
TextLayoutPaginator::ColumnEntry TextLayoutPaginator::cutEntry(const ColumnEntry& entry, int64_t originalPosition) {
    const auto& string = *entry.processed.attributedString;
    const auto length = static_cast<int64_t>(string.length());
    const int64_t c = std::min(length, entry.processed.textPositionMapping.processedIndex(originalPosition));
    if (c >= length) return entry;
    ColumnEntry cut = entry;
    cut.processed.attributedString = std::make_shared<const text::AttributedString>(leading(string, c));
    return cut;
}

// Only neighbouring slots are grouped: column values 0, 0, 1, 0 give three columns, not two. Slots
// without a style or text are passed over and do not end the open column.
std::vector<std::vector<TextLayoutPaginator::ColumnEntry>> TextLayoutPaginator::fittedColumns(
    const std::vector<TextBoxSlot>& slots, const TextLayoutConfig& config, const LayoutContent& content) {
    std::vector<std::vector<ColumnEntry>> columns;
    int64_t openValue = 0;
    for (const auto& slot : slots) {
        const auto* style = config.textBoxStyles.find(slot);
        if (!style) continue;
        const auto* processed = slotText(*style, content);
        if (!processed) continue;
        const auto it = slot.valueIndices.find("columns");
        // A slot without a column value takes the position of the last column, so it joins that
        // column if its value equals its position. If no slot has a value, all of them end up in
        // one column.
        const auto completed = static_cast<int64_t>(columns.empty() ? 0 : columns.size() - 1);
        const int64_t value = it != slot.valueIndices.end() ? it->second : completed;
        if (columns.empty() || value != openValue) columns.emplace_back();
        openValue = value;
        columns.back().push_back({slot, *style, *processed});
    }
    return columns;
}

std::vector<LayoutPage> TextLayoutPaginator::layoutFittedColumns(const std::vector<TextBoxSlot>& slots,
                                                                 const TextLayoutConfig& config,
                                                                 const LayoutContent& content,
                                                                 TypesettingEngine& engine, int64_t pageIndex,
                                                                 const std::vector<double>& gutters,
                                                                 std::stop_token stop) {
    FittedColumnFlow flow(config, engine, gutters, pageIndex, stop);
    // The columns are copied out of the slots and content, so cutting entries in run does not
    // alter the caller's data.
    return flow.run(fittedColumns(slots, config, content), content);
}

}  // namespace kn
