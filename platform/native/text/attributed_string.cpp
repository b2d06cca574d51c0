/*
 * Keeps a UTF-16 text beside a sorted list of attribute runs that cover it without gaps or
 * overlaps, none of them empty and neighbours always different. Appending and editing may break
 * that form for a moment, so those paths end in coalesce(), while concatenated() merges as it goes
 * and substring() keeps the form by construction. Lookup relies on it for its binary search, and
 * the defaulted equality compares runs as stored, so equal content must always be split the same
 * way.
 */
#include "platform/native/text/attributed_string.hpp"

#include <algorithm>

namespace kn::text {

// Tests text_, since the parameter has been moved from by then. An empty text gets no run, so its
// attributes are dropped.
AttributedString::AttributedString(std::u16string text, TextAttributes attributes) : text_(std::move(text)) {
    if (!text_.empty()) runs_.push_back({{0, text_.size()}, std::move(attributes)});
}

AttributedString AttributedString::fromUtf8(std::string_view text, TextAttributes attributes) {
    return AttributedString(utf16(text), std::move(attributes));
}

// The qualifier is needed because the member's own name hides the free function.
std::string AttributedString::utf8() const { return text::utf8(text_); }

const TextAttributes& AttributedString::attributes(size_t index, TextRange* effectiveRange) const {
    // Static because the result is a reference, which must stay valid after the return.
    static const TextAttributes none;
    if (runs_.empty() || index >= text_.size()) {
        if (effectiveRange) *effectiveRange = {index, 0};
        return none;
    }
    // Finds the first run that starts after the index, then steps back one. With runs at 0 and 3,
    // index 3 gives the end and so the second run. The first run starts at 0, so there is always
    // one to step back to.
    auto it = std::upper_bound(runs_.begin(), runs_.end(), index,
                               [](size_t i, const AttributeRun& run) { return i < run.range.location; });
    --it;
    if (effectiveRange) *effectiveRange = it->range;
    return it->attributes;
}

void AttributedString::append(std::u16string_view text, const TextAttributes& attributes) {
    if (text.empty()) return;
    // The run is made before the text grows, while text_.size() is still the new text's start.
    runs_.push_back({{text_.size(), text.size()}, attributes});
    text_.append(text);
    coalesce();
}

void AttributedString::append(const AttributedString& other) {
    const size_t offset = text_.size();
    text_ += other.text_;
    for (const auto& run : other.runs_) runs_.push_back({{run.range.location + offset, run.range.length}, run.attributes});
    coalesce();
}

AttributedString AttributedString::concatenated(const std::vector<AttributedString>& pieces) {
    std::vector<AttributedSlice> slices;
    slices.reserve(pieces.size());
    for (const auto& piece : pieces) slices.push_back({&piece, {0, piece.length()}});
    return concatenated(slices);
}

AttributedString AttributedString::concatenated(const std::vector<AttributedSlice>& slices) {
    // The runs that reach into a slice's range: from the first that ends past its start to the
    // first that starts at or past its end.
    const auto runsOf = [](const AttributedString& source, TextRange range) {
        // With runs {0,3} and {3,4} and the range {2,3}, the first run ends at 3, past 2, and none
        // starts at or past 5, so both are taken.
        const auto first = std::upper_bound(source.runs_.begin(), source.runs_.end(), range.location,
                                            [](size_t index, const AttributeRun& r) { return index < r.range.end(); });
        const auto last = std::lower_bound(first, source.runs_.end(), range.end(),
                                           [](const AttributeRun& r, size_t index) { return r.range.location < index; });
        return std::pair(first, last);
    };
    AttributedString out;
    size_t length = 0;
    size_t runCount = 0;
    for (const auto& slice : slices) {
        const TextRange range = slice.source->clipped(slice.range);
        if (range.length == 0) continue;
        length += range.length;
        const auto [first, last] = runsOf(*slice.source, range);
        runCount += size_t(last - first);
    }
    // The run count is an upper bound, as merging across slices can leave fewer.
    out.text_.reserve(length);
    out.runs_.reserve(runCount);
    for (const auto& slice : slices) {
        const AttributedString& source = *slice.source;
        const TextRange range = source.clipped(slice.range);
        if (range.length == 0) continue;
        const size_t offset = out.text_.size();
        out.text_.append(source.text_, range.location, range.length);
        // Runs are merged as they come, as coalesce() would merge them: a run that continues the
        // last one with the same attributes lengthens it, without a copy of its attributes.
        const auto [first, last] = runsOf(source, range);
        for (auto run = first; run != last; ++run) {
            const size_t start = std::max(run->range.location, range.location);
            const size_t end = std::min(run->range.end(), range.end());
            if (end <= start) continue;
            // From source position to output position: a run starting at 3 in a slice from 2, with
            // 10 units already written, lands at 11.
            const size_t at = start - range.location + offset;
            // Within the loop body this pointer hides the iterator of the same name that ends the
            // loop.
            AttributeRun* last = out.runs_.empty() ? nullptr : &out.runs_.back();
            if (last && last->range.end() == at && last->attributes == run->attributes) {
                last->range.length += end - start;
            } else {
                out.runs_.push_back({{at, end - start}, run->attributes});
            }
        }
    }
    return out;
}

void AttributedString::appendUtf8(std::string_view text, const TextAttributes& attributes) {
    append(utf16(text), attributes);
}

TextRange AttributedString::clipped(TextRange range) const {
    const size_t start = std::min(range.location, text_.size());
    // Capping the length first keeps a huge one, meaning "to the end", from overflowing the sum.
    // If a huge location still wraps it, the end falls before the start and the length becomes 0.
    const size_t end = std::min(range.location + std::min(range.length, text_.size()), text_.size());
    return {start, end > start ? end - start : 0};
}

// Makes a run boundary at the index: {0,5} split at 2 becomes {0,2} and {2,3}. An index already on
// a boundary, or outside the text, changes nothing. The halves have equal attributes until edited,
// so the caller must coalesce() afterwards.
void AttributedString::splitAt(size_t index) {
    for (size_t i = 0; i < runs_.size(); ++i) {
        auto& run = runs_[i];
        if (index > run.range.location && index < run.range.end()) {
            // The tail is taken before the run is shortened, as its length depends on the old end.
            AttributeRun tail{{index, run.range.end() - index}, run.attributes};
            run.range.length = index - run.range.location;
            runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            // The insertion may have invalidated `run`, and no other run can hold the index.
            return;
        }
    }
}

void AttributedString::coalesce() {
    std::vector<AttributeRun> merged;
    merged.reserve(runs_.size());
    for (auto& run : runs_) {
        if (run.range.length == 0) continue;
        if (!merged.empty() && merged.back().attributes == run.attributes &&
            merged.back().range.end() == run.range.location) {
            merged.back().range.length += run.range.length;
        } else {
            merged.push_back(std::move(run));
        }
    }
    runs_ = std::move(merged);
}

void AttributedString::setAttributes(TextRange range, const TextAttributes& attributes) {
    editAttributes(range, [&](TextAttributes& a) { a = attributes; });
}

AttributedString AttributedString::substring(TextRange range) const {
    // Clipping also keeps substr() from throwing on a location past the end.
    range = clipped(range);
    AttributedString out;
    out.text_ = text_.substr(range.location, range.length);
    for (const auto& run : runs_) {
        const size_t start = std::max(run.range.location, range.location);
        const size_t end = std::min(run.range.end(), range.end());
        // Positions are rebased to the new text. No merging is needed: the kept runs are
        // consecutive in the source, where neighbours already differ.
        if (end > start) out.runs_.push_back({{start - range.location, end - start}, run.attributes});
    }
    return out;
}

}  // namespace kn::text
