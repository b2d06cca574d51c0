/*
 * Carries the text of a layout request with its processed forms and translates positions between
 * the two. Repeated content is built with a processed table, continuous content with a processor
 * shared by its copies. cut(), prefix() and suffix() build new contents and leave the source as it
 * was; for repeated content they find the processed range by searching the mapping, then shorten
 * each style's string. The searches need mapping entries that never fall. A mapping may be longer
 * than its string, so ranges are limited by the string as well.
 */
#include "app/layout/layout_content.hpp"

#include <algorithm>

namespace kn {

// A negative length is raised to 0 before the cast, since as an unsigned size it would become a
// huge allocation. A length of 3 gives 0, 1, 2.
TextPositionMapping TextPositionMapping::identity(int64_t length) {
    std::vector<int64_t> entries(static_cast<size_t>(std::max<int64_t>(0, length)));
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<int64_t>(i);
    return TextPositionMapping(std::move(entries));
}

// With entries 0, 1, 1, 4, position 2 gives 1, and position 4 or beyond gives 5, so the end of a
// range maps to just after the last original unit.
int64_t TextPositionMapping::originalIndex(int64_t processedIndex) const {
    if (processedIndex < 0) processedIndex = 0;
    if (processedIndex < processedLength()) return processedToOriginal_[static_cast<size_t>(processedIndex)];
    return processedToOriginal_.empty() ? 0 : processedToOriginal_.back() + 1;
}

// The binary search needs entries in non-falling order. With 0, 2, 2, 5, original 2 gives 1 (the
// first of the equal entries), 3 gives 3, and 6 gives 4, the processed length. A unit without an
// entry thus resolves to the next one that has one.
int64_t TextPositionMapping::processedIndex(int64_t originalIndex) const {
    auto it = std::lower_bound(processedToOriginal_.begin(), processedToOriginal_.end(), originalIndex);
    return static_cast<int64_t>(it - processedToOriginal_.begin());
}

// The caller keeps one `from` per mapping and passes it back on each call. It is only a hint: a
// value past the end is clipped, and one that lies too far on is dropped.
int64_t TextPositionMapping::processedIndex(int64_t originalIndex, size_t& from) const {
    const auto& positions = processedToOriginal_;
    const size_t n = positions.size();
    // Every position before `low` is below the one asked for.
    size_t low = std::min(from, n);
    // When the entry before the hint already reaches the target, the answer may lie earlier, so
    // the search starts again from 0. Testing with >= also finds the first of several equal
    // entries.
    if (low > 0 && positions[low - 1] >= originalIndex) low = 0;
    // Steps that double until one reaches it, then a binary search within the last step.
    size_t high = low;
    // With entries 0 to 9 and target 5 from 0, `high` goes 0, 2, 5 while `low` goes 0, 1, 3. The
    // search then covers 3 and 4 and ends at 5.
    for (size_t step = 1; high < n && positions[high] < originalIndex; step *= 2) {
        low = high + 1;
        high = low + step;
    }
    // The last step may have gone past the end. The upper bound is itself a possible answer, as it
    // is either an entry that reaches the target or the end.
    high = std::min(high, n);
    const auto it = std::lower_bound(positions.begin() + static_cast<std::ptrdiff_t>(low),
                                     positions.begin() + static_cast<std::ptrdiff_t>(high), originalIndex);
    from = static_cast<size_t>(it - positions.begin());
    return static_cast<int64_t>(from);
}

LayoutContent LayoutContent::repeated(std::u16string original, ProcessedTable processed) {
    return LayoutContent(Repeated{std::move(original), std::move(processed)});
}

// The processor is held through a shared pointer to const, so copying or cutting the content never
// copies the function itself.
LayoutContent LayoutContent::continuous(std::u16string original, Processor processor) {
    return LayoutContent(Continuous{std::move(original), std::make_shared<const Processor>(std::move(processor))});
}

const std::u16string& LayoutContent::originalText() const {
    return std::visit([](const auto& value) -> const std::u16string& { return value.original; }, value_);
}

const ProcessedTable& LayoutContent::processed() const {
    // The reference returned for continuous content needs something that outlives the call, hence
    // one static empty table.
    static const ProcessedTable none;
    const auto* value = std::get_if<Repeated>(&value_);
    return value ? value->processed : none;
}

// A linear search that gives the first match. The pointer leads into this content's own table, so
// it must not be used after the content is changed or destroyed. Continuous content has an empty
// table and gives null.
const ProcessedContent* LayoutContent::processed(const Uuid& fontStyleID) const {
    for (const auto& [id, content] : processed()) {
        if (id == fontStyleID) return &content;
    }
    return nullptr;
}

const LayoutContent::Processor* LayoutContent::processor() const {
    const auto* value = std::get_if<Continuous>(&value_);
    return value ? value->processor.get() : nullptr;
}

LayoutContent LayoutContent::cut(int64_t start, int64_t end) const {
    const auto length = static_cast<int64_t>(originalText().size());
    start = std::clamp<int64_t>(start, 0, length);
    end = std::clamp<int64_t>(end, 0, length);
    if (const auto* continuousValue = std::get_if<Continuous>(&value_)) {
        Continuous copy = *continuousValue;
        copy.original = end > start ? copy.original.substr(static_cast<size_t>(start), static_cast<size_t>(end - start))
                                    : std::u16string();
        return LayoutContent(std::move(copy));
    }
    // Continuous content has returned above, so an empty range keeps its form and its processor
    // there and drops the styles only here.
    if (end <= start) return repeated({}, {});
    const auto& value = std::get<Repeated>(value_);
    ProcessedTable table;
    for (const auto& [id, content] : value.processed) {
        const auto& mapping = content.textPositionMapping;
        // The range must fit both the mapping and the string, because prefix() shortens the string
        // and leaves the mapping whole. A null string counts as length 0.
        const int64_t limit = std::min<int64_t>(mapping.processedLength(),
                                                static_cast<int64_t>(content.attributedString ? content.attributedString->length() : 0));
        // Cutting 2 to 5 with entries 0, 1, 1, 2, 4, 5 gives `from` 3 and `to` 5. The entries kept
        // are 2 and 4, rebased to 0 and 2.
        const int64_t from = std::min(mapping.processedIndex(start), limit);
        const int64_t to = std::max(from, std::min(mapping.processedIndex(end), limit));
        ProcessedContent part{std::make_shared<const text::AttributedString>(), {}, content.fontStyleID};
        if (to > from) {
            part.attributedString = std::make_shared<const text::AttributedString>(
                content.attributedString->substring({static_cast<size_t>(from), static_cast<size_t>(to - from)}));
            std::vector<int64_t> entries(mapping.processedToOriginal().begin() + from,
                                         mapping.processedToOriginal().begin() + to);
            for (auto& entry : entries) entry = std::max<int64_t>(0, entry - start);
            part.textPositionMapping = TextPositionMapping(std::move(entries));
        }
        // A style with nothing in the range stays in the table with an empty string, so looking it
        // up by id still succeeds; suffix() leaves such a style out.
        table.emplace_back(id, std::move(part));
    }
    return repeated(value.original.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)), std::move(table));
}

namespace {

// The processed position of an original one: the entries below it, at most the string's length.
int64_t processedPosition(const ProcessedContent& content, int64_t original) {
    const auto length = static_cast<int64_t>(content.attributedString ? content.attributedString->length() : 0);
    return std::min(content.textPositionMapping.processedIndex(original), length);
}

}  // namespace

// With entries 0, 1, 1, 2 and a limit of 2, the first three processed units stay. Since the
// original text is kept whole, positions need no rebasing.
LayoutContent LayoutContent::prefix(int64_t upToOriginal) const {
    const auto* value = std::get_if<Repeated>(&value_);
    if (!value) return *this;
    Repeated copy{value->original, {}};
    for (const auto& [id, content] : value->processed) {
        // The copy shares the attributed string with the source; a new string is made only when it
        // really gets shorter.
        ProcessedContent part = content;
        const int64_t p = processedPosition(content, upToOriginal);
        if (content.attributedString && p < static_cast<int64_t>(content.attributedString->length())) {
            part.attributedString = std::make_shared<const text::AttributedString>(
                content.attributedString->substring({0, static_cast<size_t>(std::max<int64_t>(p, 0))}));
        }
        copy.processed.emplace_back(id, std::move(part));
    }
    return LayoutContent(std::move(copy));
}

LayoutContent LayoutContent::suffix(int64_t fromOriginal) const {
    const auto* value = std::get_if<Repeated>(&value_);
    if (!value || fromOriginal < 1) return *this;
    if (fromOriginal >= static_cast<int64_t>(value->original.size())) return repeated({}, {});
    Repeated copy{value->original.substr(static_cast<size_t>(fromOriginal)), {}};
    for (const auto& [id, content] : value->processed) {
        if (!content.attributedString) continue;
        const int64_t p = processedPosition(content, fromOriginal);
        const auto length = static_cast<int64_t>(content.attributedString->length());
        if (p >= length) continue;
        const auto& map = content.textPositionMapping.processedToOriginal();
        // Entries are read only where both the string and the mapping reach, since after prefix()
        // the mapping can be the longer one. With entries 0, 1, 1, 2 and a start of 1, the rest is
        // 0, 0, 1.
        const auto mapEnd = std::min<int64_t>(length, static_cast<int64_t>(map.size()));
        std::vector<int64_t> entries;
        for (int64_t k = p; k < mapEnd; ++k) entries.push_back(std::max<int64_t>(0, map[static_cast<size_t>(k)] - fromOriginal));
        copy.processed.emplace_back(
            id, ProcessedContent{std::make_shared<const text::AttributedString>(content.attributedString->substring(
                                     {static_cast<size_t>(p), static_cast<size_t>(length - p)})),
                                 TextPositionMapping(std::move(entries)), content.fontStyleID});
    }
    return LayoutContent(std::move(copy));
}

LayoutContent LayoutContent::withOriginal(std::u16string original) const {
    const auto* value = std::get_if<Continuous>(&value_);
    if (!value) return *this;
    return LayoutContent(Continuous{std::move(original), value->processor});
}

// Without a style the text becomes an attributed string with no styling. The mapping takes its
// length from the given text, not from the styled string.
ProcessedContent processedPlainText(std::u16string_view text, const TextBoxStyle* style, const Uuid& fontStyleID) {
    auto string = style ? style->attributedString(text) : text::AttributedString(std::u16string(text));
    return {std::make_shared<const text::AttributedString>(std::move(string)),
            TextPositionMapping::identity(static_cast<int64_t>(text.size())), fontStyleID};
}

LayoutContent LayoutContent::fromPlainText(std::u16string_view text, const TextLayoutConfig& config) {
    if (config.contentMode == ContentMode::continuous) {
        // The styles are copied into the processor, which can outlive the configuration it was
        // made from.
        auto styles = config.textBoxStyles;
        return continuous(std::u16string(text), [styles](const Uuid& id, const CaseTransformationOptions&,
                                                         std::u16string_view piece) {
            const TextBoxStyle* style = nullptr;
            for (const auto& [slot, candidate] : styles) {
                if (candidate.fontDescriptor.id == id) {
                    style = &candidate;
                    break;
                }
            }
            // An id that no style carries falls back to the first style; with no styles at all the
            // pointer stays null and the piece is left unstyled.
            if (!style && !styles.empty()) style = &styles.begin()->second;
            return processedPlainText(piece, style, id);
        });
    }
    ProcessedTable table;
    for (const auto& [slot, style] : config.textBoxStyles) {
        const Uuid key = slot.fontStyleID.value_or(style.fontDescriptor.id);
        auto content = processedPlainText(text, &style, key);
        // Slots may share a font style id. The later slot's text then replaces the earlier in
        // place, so an id occurs once and keeps its first position.
        auto existing = std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.first == key; });
        if (existing != table.end()) {
            existing->second = std::move(content);
        } else {
            table.emplace_back(key, std::move(content));
        }
    }
    return repeated(std::u16string(text), std::move(table));
}

LayoutContent::LayoutContent(const LayoutContent& other) = default;
// A moved-from continuous content is still continuous but has given its processor away, so
// processor() then returns null.
LayoutContent::LayoutContent(LayoutContent&& other) noexcept = default;
LayoutContent& LayoutContent::operator=(const LayoutContent& other) = default;
LayoutContent& LayoutContent::operator=(LayoutContent&& other) noexcept = default;
LayoutContent::~LayoutContent() = default;

}  // namespace kn
