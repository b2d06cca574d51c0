#pragma once
// The layout request: everything that decides how a text is cut into text boxes and pages, apart
// from the text itself. A plain value; its hash with the unprocessed text is the validation token
// of a layout result.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/layout/content_limit.hpp"
#include "app/layout/font_style_descriptor.hpp"
#include "app/layout/layout_labels.hpp"
#include "app/layout/layout_options.hpp"
#include "app/layout/text_box_style.hpp"
#include "platform/native/core/geometry.hpp"

namespace kn {

struct PageMargins {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;

    static PageMargins uniform(double margin) { return {margin, margin, margin, margin}; }
    void encode(Encoder& encoder) const;
    static PageMargins decode(const Decoder& decoder);
    void hash(Hasher& hasher) const;
    friend bool operator==(const PageMargins&, const PageMargins&) = default;
};

// Text box styles by slot, in the order they were made or read; a slot occurs once.
class TextBoxStyles {
public:
    using Entry = std::pair<TextBoxSlot, TextBoxStyle>;
    TextBoxStyles() = default;
    TextBoxStyles(std::initializer_list<Entry> entries);

    const TextBoxStyle* find(const TextBoxSlot& slot) const;
    // Sets the style of a slot, replacing an earlier entry in place.
    void set(const TextBoxSlot& slot, TextBoxStyle style);
    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    friend bool operator==(const TextBoxStyles& a, const TextBoxStyles& b);

private:
    std::vector<Entry> entries_;
};

struct TextLayoutConfig {
    Size pageSize;
    PageMargins pageMargins;
    std::vector<LayoutArrangementWithAttributes> arrangements;
    ContentMode contentMode = ContentMode::repeated;
    TextBoxStyles textBoxStyles;
    ConsistentContentEndingOptions consistentEnding;
    OngoingTextOptions ongoingTextOptions;
    SeparatePageOptions separatePageOptions;
    ContentLimit contentLimit;
    int64_t pageLimit = 0;
    std::vector<FontStyleDescriptor> fontStyles;
    std::optional<LayoutLabels> labels;
    std::optional<double> contentTopY;
    bool showDebugBoxes = false;

    // The page less its margins, not clamped.
    Size layoutArea() const;
    const LayoutArrangementWithAttributes* primaryArrangement() const;
    // The content limit's count when it counts lines, else 0 (no line limit).
    int64_t lineLimit() const;
    TextLayoutConfig withDebugBoxes(bool show) const;

    void encode(Encoder& encoder) const;
    static TextLayoutConfig decode(const Decoder& decoder);
    void hash(Hasher& hasher) const;
    friend bool operator==(const TextLayoutConfig&, const TextLayoutConfig&) = default;
};

// The hash of the configuration and the unprocessed text, with the process's seed.
int64_t validationToken(const TextLayoutConfig& config, std::u16string_view originalText);

}  // namespace kn
