/*
 * Puts the slots of a layout in a fixed order and groups them for the steps that follow.
 * orderedSlots sorts the keys of the style table with precedes. slotBatches cuts a list into runs
 * that share a separatePages index, so slots of one page must already stand next to each other.
 * mergeOngoingText joins the texts of slots that differ just in their ongoingText index, with one
 * merged slot per group. The slots, config and content it returns belong together, because the
 * merged ids tie them to one another.
 */
#include <algorithm>
#include <set>

#include "app/layout/paginator/text_layout_paginator.hpp"

namespace kn {

namespace {

// Whether a comes before b in slot order: the arrangement kinds, then other dimensions by name, then
// the font style ids' texts (an absent id first).
bool precedes(const TextBoxSlot& a, const TextBoxSlot& b) {
    // The first kind whose indices differ decides, so a kind earlier in slotOrderKeys outweighs
    // the later ones.
    for (const auto kind : TextLayoutPaginator::slotOrderKeys) {
        const int64_t ia = a.index(kind);
        const int64_t ib = b.index(kind);
        if (ia != ib) return ia < ib;
    }
    // The set joins the names of both slots, sorted and without duplicates, so precedes(a, b) and
    // precedes(b, a) walk the same names in the same order. The sort depends on such consistent
    // answers.
    std::set<std::string> others;
    for (const auto& [name, value] : a.valueIndices) others.insert(name);
    for (const auto& [name, value] : b.valueIndices) others.insert(name);
    for (const auto kind : TextLayoutPaginator::slotOrderKeys) others.erase(std::string(rawValue(kind)));
    for (const auto& name : others) {
        const int64_t ia = a.index(name);
        const int64_t ib = b.index(name);
        if (ia != ib) return ia < ib;
    }
    // Equal texts give false both ways, as a sort comparison must; orderedSlots then leaves such
    // slots in the order of the style table.
    const std::string ta = a.fontStyleID ? a.fontStyleID->uuidString() : std::string();
    const std::string tb = b.fontStyleID ? b.fontStyleID->uuidString() : std::string();
    return ta < tb;
}

}  // namespace

std::vector<TextBoxSlot> TextLayoutPaginator::orderedSlots(const TextLayoutConfig& config) {
    std::vector<TextBoxSlot> slots;
    slots.reserve(config.textBoxStyles.size());
    for (const auto& [slot, style] : config.textBoxStyles) slots.push_back(slot);
    std::stable_sort(slots.begin(), slots.end(), precedes);
    return slots;
}

std::vector<TextLayoutPaginator::SlotBatch> TextLayoutPaginator::slotBatches(const std::vector<TextBoxSlot>& slots,
                                                                            const TextLayoutConfig& config) {
    if (slots.empty()) return {};
    if (!paginator_detail::firstArrangement(config, LayoutArrangement::separatePages)) return {{slots}};
    std::vector<SlotBatch> batches;
    int64_t previous = 0;
    for (const auto& slot : slots) {
        const int64_t index = slot.index(LayoutArrangement::separatePages);
        // A batch is a run of equal indices: 0, 0, 1 gives two batches, while an unsorted 0, 1, 0
        // would give three. The test for an empty list opens the first batch even when the first
        // index is 0, the start value of previous; without it back() would be called on an empty
        // vector.
        if (batches.empty() || index != previous) batches.push_back({});
        batches.back().slots.push_back(slot);
        previous = index;
    }
    return batches;
}

text::AttributedString TextLayoutPaginator::trimmingTrailingWhitespace(const text::AttributedString& piece) {
    const auto& units = piece.string();
    size_t n = units.size();
    // Walks back over UTF-16 units. A surrogate is half of a character, so it is not tested as
    // whitespace and ends the walk: four units of two letters, a space and a line feed shrink to
    // 2, while a trailing emoji stops at once.
    while (n > 0 && !paginator_detail::isSurrogate(units[n - 1]) && paginator_detail::isWhitespaceOrNewline(units[n - 1])) {
        --n;
    }
    if (n == units.size()) return piece;
    if (n == 0) return text::AttributedString();
    return piece.substring({0, n});
}

// A slot without a style or a text adds nothing to its group, but the group still yields a merged
// slot, if need be with an empty text.
TextLayoutPaginator::OngoingTextMergeResult TextLayoutPaginator::mergeOngoingText(const std::vector<TextBoxSlot>& slots,
                                                                                  const TextLayoutConfig& config,
                                                                                  const LayoutContent& content,
                                                                                  TypesettingEngine& engine) {
    const auto separator = ongoing_text_separator::string(config.ongoingTextOptions.separator);
    const Size area = config.layoutArea();
    const std::string ongoing(rawValue(LayoutArrangement::ongoingText));
    // Groups by the slots' indices without "ongoingText", in the order they first appear.
    std::vector<std::pair<std::map<std::string, int64_t>, std::vector<TextBoxSlot>>> groups;
    for (const auto& slot : slots) {
        // Slots {rows 0, ongoingText 0} and {rows 0, ongoingText 1} both get the key {rows 0} and
        // so share a group.
        auto key = slot.valueIndices;
        key.erase(ongoing);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& group) { return group.first == key; });
        if (it == groups.end()) {
            groups.emplace_back(std::move(key), std::vector<TextBoxSlot>{});
            it = std::prev(groups.end());
        }
        it->second.push_back(slot);
    }
    // The count is optional, so it is tested before it is read; a count below 1 leaves the texts
    // uncut.
    const bool cutsLines = config.contentLimit.granularity == ContentGranularity::line && config.contentLimit.count &&
                           *config.contentLimit.count >= 1;
    TextBoxStyles styles;
    ProcessedTable processed;
    std::vector<TextBoxSlot> merged;
    for (auto& [key, group] : groups) {
        if (group.empty()) continue;
        // Sets the order in which the texts are joined and makes first the slot with the lowest
        // ongoingText index, whose id and style the merged slot takes over.
        std::stable_sort(group.begin(), group.end(),
                         [&](const TextBoxSlot& a, const TextBoxSlot& b) { return a.index(ongoing) < b.index(ongoing); });
        const TextBoxSlot& first = group.front();
        const TextBoxStyle* groupStyle = config.textBoxStyles.find(first);
        if (!groupStyle && !config.textBoxStyles.empty()) groupStyle = &config.textBoxStyles.begin()->second;
        // The id names the merged slot and also its entry in processed. A slot without an id gets
        // a random one, so its merged slot differs from one call to the next.
        const Uuid id = first.fontStyleID ? *first.fontStyleID : Uuid::random();
        const TextBoxSlot mergedSlot{key, id};
        if (groupStyle) styles.set(mergedSlot, *groupStyle);
        text::AttributedString combined;
        for (size_t i = 0; i < group.size(); ++i) {
            const auto* style = config.textBoxStyles.find(group[i]);
            if (!style) continue;
            const auto* own = paginator_detail::slotText(*style, content);
            if (!own) continue;
            // A copy, because the cut and the trim below must not change the text held by content.
            text::AttributedString piece = *own->attributedString;
            if (cutsLines) {
                const auto result = engine.typeset(piece, area, *config.contentLimit.count, style->writingDirection);
                if (result.layoutEndIndex < static_cast<int64_t>(piece.length())) {
                    piece = paginator_detail::leading(piece, result.layoutEndIndex);
                }
            }
            // Trimmed before the next separator is added, so "ab " and "cd" joined by a space give
            // "ab cd" with a single space.
            piece = trimmingTrailingWhitespace(piece);
            // The check on combined keeps a separator from standing at the start when the slots
            // before this one added no text.
            if (i > 0 && !separator.empty() && combined.length() > 0) {
                const auto* previous = config.textBoxStyles.find(group[i - 1]);
                combined.append((previous ? *previous : *style).attributedString(separator));
            }
            combined.append(piece);
        }
        // Positions in the joined text map to themselves, not to the original text, which can
        // occur once per slot. The length must be read before combined is moved from below.
        std::vector<int64_t> identity(combined.length());
        for (size_t i = 0; i < identity.size(); ++i) identity[i] = static_cast<int64_t>(i);
        ProcessedContent text{std::make_shared<const text::AttributedString>(std::move(combined)),
                              TextPositionMapping(std::move(identity)), id};
        // Groups can share an id; the later text then replaces the earlier one, which keeps one
        // entry per id.
        auto existing = std::find_if(processed.begin(), processed.end(), [&](const auto& e) { return e.first == id; });
        if (existing != processed.end()) {
            existing->second = std::move(text);
        } else {
            processed.emplace_back(id, std::move(text));
        }
        merged.push_back(mergedSlot);
    }
    TextLayoutConfig mergedConfig = config;
    std::erase_if(mergedConfig.arrangements,
                  [](const auto& arrangement) { return arrangement.kind == LayoutArrangement::ongoingText; });
    mergedConfig.textBoxStyles = std::move(styles);
    // The line count has been spent on the single texts above, so it is removed before the config
    // is used for the joined text.
    if (mergedConfig.contentLimit.granularity == ContentGranularity::line) mergedConfig.contentLimit.count.reset();
    LayoutContent mergedContent =
        content.isRepeated() ? LayoutContent::repeated(std::u16string(content.originalText()), std::move(processed))
                             : content;
    return {std::move(merged), std::move(mergedConfig), std::move(mergedContent)};
}

}  // namespace kn
