#pragma once
// The paginator: fills the text boxes of a layout request page by page through a typesetting
// engine. Stateless operations; a request's cancellation is a stop token passed down.
#include <cstdint>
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

class TextLayoutPaginator {
public:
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
    static std::vector<LayoutPage> layoutPages(const std::vector<TextBoxSlot>& slots, const TextLayoutConfig& config,
                                               const LayoutContent& content, TypesettingEngine& engine,
                                               int64_t pageIndex, const LabelLayoutContext* labelContext = nullptr,
                                               std::stop_token stop = {});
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
}  // namespace paginator_detail

}  // namespace kn
