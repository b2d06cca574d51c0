#pragma once
// The paginator: fills the text boxes of a layout request page by page through a typesetting
// engine. Stateless operations; a request's cancellation is a stop token passed down.
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "app/layout/label_layout_context.hpp"
#include "app/layout/layout_content.hpp"
#include "app/layout/layout_page.hpp"
#include "app/layout/text_layout_config.hpp"
#include "app/layout/typesetting_engine.hpp"

namespace kn {

// A slot and its rectangle in the content area (y downwards from its top-leading corner).
struct SlotFrame {
    TextBoxSlot slot;
    Rect frame;
};

// A processed text and the processed position where typesetting stopped in it.
struct MeasuredEnd {
    ProcessedContent processed;
    int64_t layoutEndIndex = 0;
};

// Texts that stand in for slots' own texts, by slot (a later equal slot replaces an earlier one).
using SlotTexts = std::vector<std::pair<TextBoxSlot, text::AttributedString>>;

using PageCallback = std::function<void(const LayoutPage&)>;

// Where the finished pages of one request go. Every page is appended to `pages`, the request's own
// list (which numbers the pages and counts them against the page limit); with a label context the
// labelled page is also appended to `labelledPages`; then the callback gets the page (the labelled
// one when there is a label context). `stop` is the request's cancellation.
struct PageDelivery {
    std::vector<LayoutPage>& pages;
    int64_t pageLimit = 0;
    const LabelLayoutContext* labelContext = nullptr;
    std::vector<LayoutPage>* labelledPages = nullptr;
    PageCallback onPageReady;
    std::stop_token stop;

    // Delivers one page; false once the page limit is reached: the request ends at once.
    bool deliver(LayoutPage page);
    bool limitReached() const { return pageLimit > 0 && static_cast<int64_t>(pages.size()) >= pageLimit; }
    int64_t count() const { return static_cast<int64_t>(pages.size()); }
};

class TextLayoutPaginator {
public:
    // --- Slot order and batches
    // The arrangement kinds that order slots, the first deciding most.
    static constexpr LayoutArrangement slotOrderKeys[] = {LayoutArrangement::separatePages, LayoutArrangement::rows,
                                                          LayoutArrangement::columns, LayoutArrangement::overlap,
                                                          LayoutArrangement::ongoingText};
    struct SlotBatch {
        std::vector<TextBoxSlot> slots;
        friend bool operator==(const SlotBatch&, const SlotBatch&) = default;
    };
    // Every slot of the style table in slot order; ties keep the table's order.
    static std::vector<TextBoxSlot> orderedSlots(const TextLayoutConfig& config);
    // One batch a separate-page index (all slots in one batch without a separate-pages arrangement).
    static std::vector<SlotBatch> slotBatches(const std::vector<TextBoxSlot>& slots, const TextLayoutConfig& config);

    struct OngoingTextMergeResult {
        std::vector<TextBoxSlot> mergedSlots;
        TextLayoutConfig mergedConfig;
        LayoutContent mergedContent;
    };
    // Every run of ongoing-text slots (slots equal but for their "ongoingText" index) becomes one slot
    // whose text joins theirs, in ongoing order, with the configured separator.
    static OngoingTextMergeResult mergeOngoingText(const std::vector<TextBoxSlot>& slots,
                                                   const TextLayoutConfig& config, const LayoutContent& content,
                                                   TypesettingEngine& engine);
    // A piece without its trailing whitespace; trimming stops at a surrogate (an emoji is kept).
    static text::AttributedString trimmingTrailingWhitespace(const text::AttributedString& piece);

    // --- Content units
    // Consecutive ranges of the text, each holding unitsPerChunk units (at least 1) of the
    // granularity; text before the first unit and between units goes with the chunk before it. No
    // range for an empty text; one range over the whole text when it holds no unit.
    static std::vector<IndexRange> unitRanges(std::u16string_view text, ContentGranularity granularity,
                                              int64_t unitsPerChunk);
    // The range without its trailing whitespace and newlines (stopping at a surrogate).
    static IndexRange trimmingTrailingWhitespace(IndexRange range, std::u16string_view text);

    // --- Continuous one-page layout
    // Takes each page the moment it is closed; false ends the layout there.
    using PageSink = std::function<bool(LayoutPage)>;
    struct PageLayoutResult {
        // The pages made (none when a sink took them).
        std::vector<LayoutPage> pages;
        int64_t pagesMade = 0;
        // Continuous content: the text not laid out (empty when all was placed), same processor.
        // Repeated content: none.
        std::optional<LayoutContent> remaining;
    };
    // Continuous text through the slots: fitted rows, fitted columns or the slots' frames, pages
    // numbered from startIndex; singlePage returns when the first page is closed. With a sink, every
    // page goes to it as soon as it is closed.
    static PageLayoutResult layoutPage(const std::vector<TextBoxSlot>& slots, const TextLayoutConfig& config,
                                       const LayoutContent& content, TypesettingEngine& engine, int64_t startIndex,
                                       const LabelLayoutContext* labelContext = nullptr, bool singlePage = false,
                                       const PageSink& sink = {});
    static PageLayoutResult layoutContinuousRows(const std::vector<TextBoxSlot>& slots, const TextLayoutConfig& config,
                                                 const LayoutContent& content, TypesettingEngine& engine,
                                                 int64_t startIndex, const FittedSlotOptions& options,
                                                 const LabelLayoutContext* labelContext, bool singlePage,
                                                 const PageSink& sink = {});
    static PageLayoutResult layoutContinuousColumns(const std::vector<TextBoxSlot>& slots,
                                                    const TextLayoutConfig& config, const LayoutContent& content,
                                                    TypesettingEngine& engine, int64_t startIndex,
                                                    const std::vector<double>& gutters, bool singlePage,
                                                    const PageSink& sink = {});

    // --- Ongoing text alone
    // Every slot's text joined into one text, laid out in one box filling each page's content area
    // (further pages only under an at-a-time limit); pages numbered from 0.
    static std::vector<LayoutPage> paginateOngoingText(const TextLayoutConfig& config, const LayoutContent& content,
                                                       TypesettingEngine& engine);
    static text::AttributedString joinOngoingText(const std::vector<TextBoxSlot>& slots,
                                                  const TextLayoutConfig& config, const LayoutContent& content,
                                                  TypesettingEngine& engine, Size containerSize);

    // --- Pagination drivers
    // One request to pages: ongoing text alone, merged ongoing text, then the content limit (the whole
    // content, chunks at a time or an absolute cut). With a label context, config is its inner
    // configuration and the pages returned and handed to the callback carry their labels.
    static std::vector<LayoutPage> paginate(const TextLayoutConfig& config, const LayoutContent& content,
                                            TypesettingEngine& engine, const LabelLayoutContext* labelContext,
                                            const PageCallback& onPageReady, std::stop_token stop = {});
    // The entry for any engine: builds the configuration's label context and runs the driver.
    static std::vector<LayoutPage> paginate(const TextLayoutConfig& config, const LayoutContent& content,
                                            TypesettingEngine& engine, const PageCallback& onPageReady = {});
    // The line chunks of repeated content: the parts of the rest that all slots show within `lines`
    // lines, each at least one character.
    static std::vector<IndexRange> lineChunks(const std::vector<TextBoxSlot>& slots, const TextLayoutConfig& config,
                                              const LayoutContent& content, TypesettingEngine& engine, int64_t lines);

    // --- Page loop
    // Lays out the batches from page to page and batch to batch, delivering each page.
    static void paginateBatches(const LayoutContent& content, const TextLayoutConfig& config,
                                const std::vector<SlotBatch>& batches, bool continues, TypesettingEngine& engine,
                                PageDelivery& delivery, bool allSlotsPerPage, const std::vector<TextBoxSlot>& slots);

    // --- Chunks
    // Each chunk from a new page through the page loop, or all chunks stacked on shared pages.
    static void paginateChunks(std::vector<IndexRange> chunks, const TextLayoutConfig& config,
                               const LayoutContent& content, const std::vector<SlotBatch>& batches, bool continues,
                               TypesettingEngine& engine, PageDelivery& delivery, bool allSlotsPerPage,
                               const std::vector<TextBoxSlot>& slots);
    static void stackChunks(const std::vector<IndexRange>& chunks, const TextLayoutConfig& config,
                            const LayoutContent& content, const std::vector<TextBoxSlot>& slots,
                            TypesettingEngine& engine, PageDelivery& delivery);
    static PageLayoutResult layoutChunk(const std::vector<TextBoxSlot>& slots, const TextLayoutConfig& config,
                                        const LayoutContent& content, TypesettingEngine& engine,
                                        const LabelLayoutContext* labelContext);
    // The first value of the first non-empty gutter list among the arrangements; 0 without one.
    static double firstGutter(const TextLayoutConfig& config);

    // --- Slot frames
    static std::vector<SlotFrame> slotFrames(const std::vector<TextBoxSlot>& slots, const TextLayoutConfig& config,
                                             const LabelLayoutContext* labelContext);
    static std::vector<SlotFrame> gridFrames(const std::vector<TextBoxSlot>& slots,
                                             const LayoutArrangementWithAttributes* rows,
                                             const LayoutArrangementWithAttributes* columns,
                                             const std::vector<double>& columnWidths,
                                             const std::vector<double>& rowHeights,
                                             const LabelLayoutContext* labelContext, double contentWidth,
                                             double contentHeight);
    static std::vector<double> fixedRowHeights(const std::vector<TextBoxSlot>& slots,
                                               const LayoutArrangementWithAttributes* rows,
                                               const LabelLayoutContext* labelContext, double contentHeight);
    static std::vector<int64_t> valueIndices(const std::vector<TextBoxSlot>& slots, const std::string& key);

    // --- Consistent content ending
    static std::vector<MeasuredEnd> fittedEndIndices(const std::vector<TextBoxSlot>& slots,
                                                     const TextLayoutConfig& config, const LayoutContent& content,
                                                     TypesettingEngine& engine,
                                                     std::optional<int64_t> lineLimit = std::nullopt);
    static std::optional<int64_t> commonEndIndex(const std::vector<MeasuredEnd>& ends, ContentGranularity granularity,
                                                 std::u16string_view text);
    static int64_t previousWordBoundary(int64_t position, std::u16string_view text);
    static int64_t previousParagraphBoundary(int64_t position, std::u16string_view text);

    // --- Page typesetting
    // With a sink, every page goes to it instead (the typeset grid's pages as soon as each is made)
    // and none is returned.
    static std::vector<LayoutPage> layoutPages(const std::vector<TextBoxSlot>& slots, const TextLayoutConfig& config,
                                               const LayoutContent& content, TypesettingEngine& engine,
                                               int64_t pageIndex, const LabelLayoutContext* labelContext = nullptr,
                                               std::stop_token stop = {}, const std::function<bool(LayoutPage)>& sink = {});

    // The pages of layoutPages by the first arrangements' sizing; the typeset grid's pages go to the
    // sink as they are made, the fitted flows' pages are returned.
    static std::vector<LayoutPage> gridPages(const std::vector<TextBoxSlot>& slots, const TextLayoutConfig& config,
                                             const LayoutContent& content, TypesettingEngine& engine,
                                             int64_t pageIndex, const LabelLayoutContext* labelContext,
                                             std::stop_token stop, const std::function<bool(LayoutPage)>& sink);

    // --- Fitted rows of columns
    // The rows arrangement's fitted options, the first columns arrangement and where the first row starts.
    struct FittedRowsRequest {
        int64_t maxRowsPerPage = 0;  // below 1: no limit
        double startY = 0;
        std::vector<double> rowGutters;
        bool avoidSplittingAcrossPages = false;
        const LayoutArrangementWithAttributes* columns = nullptr;
        const LabelLayoutContext* labelContext = nullptr;
    };
    // Rows sized to their text, page after page; openBoxes are already on the page of pageIndex.
    static std::vector<LayoutPage> layoutFittedRows(const std::vector<TextBoxSlot>& slots,
                                                    const TextLayoutConfig& config, const LayoutContent& content,
                                                    TypesettingEngine& engine, int64_t pageIndex,
                                                    const FittedRowsRequest& request,
                                                    std::vector<LayoutTextBox> openBoxes = {},
                                                    std::stop_token stop = {});
    // Runs of consecutive slots with one value under the key; a slot without it takes the number of
    // runs completed before it.
    static std::vector<std::vector<TextBoxSlot>> consecutiveRuns(const std::vector<TextBoxSlot>& slots,
                                                                 const std::string& key);
    static std::vector<double> columnWidths(size_t fromRow, const SlotTexts& overrides,
                                            const LayoutArrangementWithAttributes* columns, bool fitted,
                                            int64_t columnCount, const std::vector<std::vector<TextBoxSlot>>& rows,
                                            double contentWidth, double contentHeight, const TextLayoutConfig& config,
                                            const LayoutContent& content, TypesettingEngine& engine);
    static std::vector<double> columnOffsets(const std::vector<double>& widths,
                                             const LayoutArrangementWithAttributes* columns);
    static double columnWidth(const TextBoxSlot& slot, const std::vector<double>& widths,
                              const LayoutArrangementWithAttributes* columns, int64_t columnCount,
                              double contentWidth);

    // --- Fitted column flow
    struct ColumnEntry {
        TextBoxSlot slot;
        TextBoxStyle style;
        ProcessedContent processed;
    };
    // Columns as runs of consecutive slots with one "columns" value, of the slots with a style and a text.
    static std::vector<std::vector<ColumnEntry>> fittedColumns(const std::vector<TextBoxSlot>& slots,
                                                               const TextLayoutConfig& config,
                                                               const LayoutContent& content);
    static std::vector<LayoutPage> layoutFittedColumns(const std::vector<TextBoxSlot>& slots,
                                                       const TextLayoutConfig& config, const LayoutContent& content,
                                                       TypesettingEngine& engine, int64_t pageIndex,
                                                       const std::vector<double>& gutters, std::stop_token stop = {});
    // The entry's text cut before the first processed position at or after an original position.
    static ColumnEntry cutEntry(const ColumnEntry& entry, int64_t originalPosition);
};

namespace paginator_detail {
// Non-negative modulo: −1 mod 3 is 2; a count below 1 gives 0.
inline int64_t wrapped(int64_t index, int64_t count) {
    if (count < 1) return 0;
    const int64_t r = index % count;
    return r < 0 ? r + count : r;
}
inline double gutter(const std::vector<double>& gutters, int64_t i) {
    return gutters.empty() ? 0 : gutters[static_cast<size_t>(wrapped(i, static_cast<int64_t>(gutters.size())))];
}
inline double clampedSize(const std::vector<double>& sizes, int64_t i) {
    return sizes[static_cast<size_t>(std::clamp<int64_t>(i, 0, static_cast<int64_t>(sizes.size()) - 1))];
}
const LayoutArrangementWithAttributes* firstArrangement(const TextLayoutConfig& config, LayoutArrangement kind);
const std::vector<double>& gutters(const LayoutArrangementWithAttributes* arrangement);
int64_t distinctCount(const std::vector<TextBoxSlot>& slots, LayoutArrangement key);
// A slot's text: the processed entry of its style's font id, else the first entry; none for
// continuous content or an empty table.
const ProcessedContent* slotText(const TextBoxStyle& style, const LayoutContent& content);
// The original position of a processed end.
int64_t originalEnd(const TextPositionMapping& mapping, int64_t processedEnd);
void warn(const std::string& message);
// One line of the style's font: ascent + descent + leading, by the line height multiple; 20 without a font.
double fontLineHeight(const TextBoxStyle& style);
inline bool isSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
// Zs, Zl, Zp, U+0009–U+000D and U+0085 (ASCII answered here, the rest by the character database).
bool isWhitespaceOrNewlineBeyondASCII(char32_t c);
inline bool isWhitespaceOrNewline(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return isWhitespaceOrNewlineBeyondASCII(c);
}
const text::AttributedString* overrideFor(const SlotTexts& overrides, const TextBoxSlot& slot);
void putSlotText(SlotTexts& texts, const TextBoxSlot& slot, text::AttributedString text);
// The first `length` units of a string (all of it when shorter), and the units from `from` on.
text::AttributedString leading(const text::AttributedString& string, int64_t length);
text::AttributedString trailing(const text::AttributedString& string, int64_t from);
LayoutTextBox contentBox(const TextBoxSlot& slot, const Rect& frame, const TextBoxStyle& style,
                         const text::AttributedString& shown);
}  // namespace paginator_detail

}  // namespace kn
