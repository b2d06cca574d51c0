#pragma once
// The text of a layout request in two forms: the original text and, per font style, the processed
// text that is typeset, with a mapping from processed positions back to original ones. Repeated
// content carries every style's processed text; continuous content a processor that makes the
// processed text of a piece on demand (any thread may call it). Positions count UTF-16 units.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/layout/text_layout_config.hpp"
#include "app/typography/case_transformation_options.hpp"
#include "platform/native/core/uuid.hpp"
#include "platform/native/text/attributed_string.hpp"

namespace kn {

class TextPositionMapping {
public:
    TextPositionMapping() = default;
    explicit TextPositionMapping(std::vector<int64_t> processedToOriginal)
        : processedToOriginal_(std::move(processedToOriginal)) {}
    // 0, 1, ..., length − 1; empty for a length of 0 or less.
    static TextPositionMapping identity(int64_t length);

    const std::vector<int64_t>& processedToOriginal() const { return processedToOriginal_; }
    int64_t processedLength() const { return static_cast<int64_t>(processedToOriginal_.size()); }
    // Entry i; at or past the end one past the last entry (0 when empty); a negative position as 0.
    int64_t originalIndex(int64_t processedIndex) const;
    // The first processed position whose original position is not less than the given one.
    int64_t processedIndex(int64_t originalIndex) const;
    // The same, searched forward from the position of the call before (`from`, which it sets), so
    // that rising positions are found in time linear in the text; a lower one is searched whole.
    int64_t processedIndex(int64_t originalIndex, size_t& from) const;

    friend bool operator==(const TextPositionMapping&, const TextPositionMapping&) = default;

private:
    std::vector<int64_t> processedToOriginal_;
};

struct ProcessedContent {
    std::shared_ptr<const text::AttributedString> attributedString;
    TextPositionMapping textPositionMapping;
    Uuid fontStyleID;
};

// Processed texts by font style id, in the order they were made.
using ProcessedTable = std::vector<std::pair<Uuid, ProcessedContent>>;

class LayoutContent {
public:
    using Processor = std::function<ProcessedContent(const Uuid&, const CaseTransformationOptions&, std::u16string_view)>;

    static LayoutContent repeated(std::u16string original, ProcessedTable processed);
    static LayoutContent continuous(std::u16string original, Processor processor);
    // The content of a plain text in the configuration's styles (no processing beyond styling).
    static LayoutContent fromPlainText(std::u16string_view text, const TextLayoutConfig& config);

    // Copied, moved and destroyed in layout_content.cpp: inline, every unit that copied one compiled the
    // variant's machinery for itself.
    LayoutContent(const LayoutContent& other);
    LayoutContent(LayoutContent&& other) noexcept;
    LayoutContent& operator=(const LayoutContent& other);
    LayoutContent& operator=(LayoutContent&& other) noexcept;
    ~LayoutContent();

    bool isRepeated() const { return std::holds_alternative<Repeated>(value_); }
    bool isContinuous() const { return !isRepeated(); }
    const std::u16string& originalText() const;
    // Repeated content: the processed texts; empty for continuous content.
    const ProcessedTable& processed() const;
    const ProcessedContent* processed(const Uuid& fontStyleID) const;
    // Continuous content: the processor; null for repeated content.
    const Processor* processor() const;

    // The content cut to an original range (clamped to the text): repeated content keeps every
    // style's processed part of the range with its mapping rebased; an empty range gives repeated
    // content without text or processed texts; continuous content cuts its original only.
    LayoutContent cut(int64_t start, int64_t end) const;
    // The cut of repeated content (continuous content unchanged), and of continuous content
    // (repeated content unchanged).
    LayoutContent slice(int64_t lower, int64_t upper) const { return isRepeated() ? cut(lower, upper) : *this; }
    LayoutContent sliceContinuous(int64_t lower, int64_t upper) const {
        return isContinuous() ? cut(lower, upper) : *this;
    }
    // Repeated content whose processed texts stop before the original position (the original text,
    // the mappings and the ids unchanged); continuous content unchanged.
    LayoutContent prefix(int64_t upToOriginal) const;
    // Repeated content from the original position on: the original's rest and each style's rest
    // with its mapping rebased (a style with nothing left is left out); a position below 1 keeps
    // the content, one at or past the end gives no text and no styles. Continuous content unchanged.
    LayoutContent suffix(int64_t fromOriginal) const;
    // Continuous content with another original text and the same processor; repeated content unchanged.
    LayoutContent withOriginal(std::u16string original) const;

private:
    struct Repeated {
        std::u16string original;
        ProcessedTable processed;
    };
    struct Continuous {
        std::u16string original;
        std::shared_ptr<const Processor> processor;
    };
    explicit LayoutContent(std::variant<Repeated, Continuous> value) : value_(std::move(value)) {}
    std::variant<Repeated, Continuous> value_;
};

// Sets a plain text in a style: the style's attributed string with the identity mapping.
ProcessedContent processedPlainText(std::u16string_view text, const TextBoxStyle* style, const Uuid& fontStyleID);

}  // namespace kn
