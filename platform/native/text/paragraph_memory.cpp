/*
 * Keeps break iterators and working arrays for the thread's later paragraphs, and drops a
 * paragraph's data that its remaining lines no longer need. An iterator comes from the thread's
 * own pool, without a lock, or else as a clone of a prototype that threads share under a mutex.
 * Both release() and the destructor give iterators back; after a complete release the destructor
 * finds null pointers and empty arrays, which add nothing.
 */
#include "platform/native/text/paragraph_memory.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>

#include <iterator>
#include <map>
#include <mutex>

#include "platform/native/text/paragraph_layout_impl.hpp"
#include "platform/native/text/paragraph_shaper.hpp"

namespace kn::text::detail {

namespace {

struct BreakIteratorPool {
    std::vector<std::pair<std::pair<bool, std::string>, std::unique_ptr<icu::BreakIterator>>> idle;
};

BreakIteratorPool& breakIteratorPool() {
    thread_local BreakIteratorPool pool;
    return pool;
}

constexpr size_t kIdleBreakIterators = 8;

}  // namespace

void recycleBreakIterator(bool line, const std::string& locale, std::unique_ptr<icu::BreakIterator> iterator) {
    if (!iterator) return;
    auto& idle = breakIteratorPool().idle;
    // With the pool full, the iterator is destroyed on return, since the parameter owns it.
    if (idle.size() >= kIdleBreakIterators) return;
    idle.emplace_back(std::pair{line, locale}, std::move(iterator));
}

std::unique_ptr<icu::BreakIterator> makeBreakIterator(bool line, const std::string& locale) {
    auto& idle = breakIteratorPool().idle;
    for (auto it = idle.rbegin(); it != idle.rend(); ++it) {
        if (it->first.first == line && it->first.second == locale) {
            auto iterator = std::move(it->second);
            // A reverse iterator's base lies one element past it: for a match at index 2 of three,
            // it.base() is the end and next(it).base() is index 2.
            idle.erase(std::next(it).base());
            return iterator;
        }
    }
    static std::mutex mutex;
    static std::map<std::pair<bool, std::string>, std::unique_ptr<icu::BreakIterator>> prototypes;
    std::lock_guard lock(mutex);
    // A new key starts as a null entry and stays null when ICU fails, so the next call for that
    // key tries again.
    auto& prototype = prototypes[{line, locale}];
    if (!prototype) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale icuLocale(locale.c_str());
        prototype.reset(line ? icu::BreakIterator::createLineInstance(icuLocale, status)
                             : icu::BreakIterator::createCharacterInstance(icuLocale, status));
        if (U_FAILURE(status)) prototype.reset();
        if (!prototype) return nullptr;
    }
    return std::unique_ptr<icu::BreakIterator>(prototype->clone());
}

ParagraphLayout::Impl::~Impl() {
    keepSpare(std::move(units_));
    keepSpare(std::move(breaks_));
    keepSpare(std::move(glyphs_));
    recycleBreakIterator(true, breakLocale_, std::move(lineBreaks_));
    recycleBreakIterator(false, breakLocale_, std::move(graphemes_));
    // The lines go front to back, each asking ahead for what their destructors read: far ahead for
    // the line's arrays (its runs and boxes, which lie beyond the line's first cache line), nearer
    // for its runs (each over several cache lines), which lie far apart in the paragraph's memory
    // and would otherwise be waited for line by line.
    while (!lines_.empty()) {
        if (lines_.size() > kLineAhead) prefetchLine(kLineAhead);
        if (lines_.size() > kRunsAhead) prefetchRuns(kRunsAhead);
        // Done in the destructor's body, so the runs are destroyed while the memory their arrays
        // came from still exists.
        lines_.pop_front();
    }
}

void ParagraphLayout::Impl::prefetchLine(size_t index) const {
    __builtin_prefetch(&lines_[index].runs);
    __builtin_prefetch(&lines_[index].clusterBoxes);
}

void ParagraphLayout::Impl::prefetchRuns(size_t index) const {
    constexpr size_t kRunsPrefetched = 8;
    // A run's destructor reads its arrays and its font, which come first.
    constexpr size_t kRead =
        sizeof(TextRun::glyphs) + sizeof(TextRun::positions) + sizeof(TextRun::clusters) + sizeof(TextRun::font);
    const LineLayout& line = lines_[index];
    const size_t runs = std::min(line.runs.size(), kRunsPrefetched);
    for (size_t r = 0; r < runs; ++r) {
        const char* run = reinterpret_cast<const char*>(line.runs.data() + r);
        for (size_t offset = 0; offset < kRead; offset += 64) __builtin_prefetch(run + offset);
        // A run may start inside a cache line: with kRead 100 and a start at byte 40, the loop
        // touches bytes 40 and 104, but the last byte, 139, lies in a third line.
        __builtin_prefetch(run + kRead - 1);
    }
}

void ParagraphLayout::Impl::release() {
    if (complete_) {
        // A finished paragraph keeps its lines and nothing else.
        keepSpare(std::move(units_));
        extras_ = {};
        controls_ = {};
        items_ = {};
        keepSpare(std::move(breaks_));
        keepSpare(std::move(glyphs_));
        levels_ = {};
        fallbacks_ = {};
        settings_.clear();
        recycleBreakIterator(true, breakLocale_, std::move(lineBreaks_));
        recycleBreakIterator(false, breakLocale_, std::move(graphemes_));
        return;
    }
    // What lies before the next line's start is done with.
    while (!items_.empty() && items_.front().end <= nextLineStart_) {
        items_.pop_front();
        // Item indices count from the paragraph's first item, so firstItem_ must rise with each
        // pop for item(index) to find the same item.
        ++firstItem_;
    }
    const size_t done = nextLineStart_ - unitBase_;
    // Erasing moves the units that stay, so it waits until at least half are done: no erase moves
    // more units than it removes.
    if (done >= kChunkLength && done * 2 >= units_.size()) {
        units_.erase(units_.begin(), units_.begin() + static_cast<std::ptrdiff_t>(done));
        if (!extras_.empty()) extras_.erase(extras_.begin(), extras_.begin() + static_cast<std::ptrdiff_t>(done));
        // These are text positions in ascending order, not one per unit, so they are cut by value.
        controls_.erase(controls_.begin(), std::lower_bound(controls_.begin(), controls_.end(), nextLineStart_));
        unitBase_ = nextLineStart_;
    }
    // Glyphs go only up to the first kept item, whole items at a time, because buildLine searches
    // an item's glyphs from its glyphStart. With glyphBase_ 1000 and that item starting at 1600,
    // 600 are done; with no items left, all are.
    const size_t glyphsDone = (items_.empty() ? glyphBase_ + glyphs_.size() : items_.front().glyphStart) - glyphBase_;
    if (glyphsDone >= kChunkLength && glyphsDone * 2 >= glyphs_.size()) {
        glyphs_.erase(glyphs_.begin(), glyphs_.begin() + static_cast<std::ptrdiff_t>(glyphsDone));
        glyphBase_ += glyphsDone;
    }
}

}  // namespace kn::text::detail
