#pragma once
// The memory tricks of the layout: the arena its lines live in, and what the thread keeps from one
// paragraph for the next (working arrays, break iterators).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

namespace kn::text::detail {

// The memory of a finished paragraph's working arrays, kept by the thread for the next paragraph
// (a paragraph of a few hundred characters would otherwise allocate them anew), unless large.
template <class T>
std::vector<T>& spare() {
    thread_local std::vector<T> vector;
    return vector;
}

template <class T>
std::vector<T> takeSpare() {
    std::vector<T> taken = std::move(spare<T>());
    taken.clear();
    return taken;
}

template <class T>
void keepSpare(std::vector<T>&& vector) {
    constexpr size_t kLargest = size_t{1} << 16;
    std::vector<T> kept = std::move(vector);
    vector = {};
    if (kept.capacity() > spare<T>().capacity() && kept.capacity() * sizeof(T) <= kLargest * sizeof(uint64_t)) {
        spare<T>() = std::move(kept);
    }
}

// Line and grapheme break iterators are costly to make: one prototype per locale, cloned, and the
// iterators of finished paragraphs kept by the thread for the next paragraphs. line: a line break
// iterator, else a grapheme one; null when ICU makes none.
std::unique_ptr<icu::BreakIterator> makeBreakIterator(bool line, const std::string& locale);
void recycleBreakIterator(bool line, const std::string& locale, std::unique_ptr<icu::BreakIterator> iterator);

// The memory of a paragraph's lines: chunks that grow to a bound, handed out in order and let go
// all at once with the paragraph. Lines are made one after another and kept as long as their
// paragraph, so nothing is given back before then.
//
// The chunk at the highest address outlives its paragraph as the thread's spare, and the next
// paragraph starts with it: freed, it would let the C library give the heap above the last block
// in use back to the system, and the next layout would fault every page of it in again.
class LineMemory final : public std::pmr::memory_resource {
public:
    LineMemory() = default;
    // Chunks of about `bytes` from the first on.
    explicit LineMemory(size_t bytes) { planChunk(0, bytes, 1); }
    // The size of the next chunk, for the `rest` units of the paragraph after the `done` whose lines
    // are made: at least `bytesPerUnit` each, or a little more than the lines so far took a unit.
    void planChunk(size_t done, size_t rest, size_t bytesPerUnit) {
        if (done > 0) bytesPerUnit = std::max(bytesPerUnit, handedOut_ / done + handedOut_ / (8 * done) + 1);
        next_ = std::clamp(rest * bytesPerUnit, kSmallestChunk, kLargestChunk);
    }
    ~LineMemory() override {
        Chunk* highest = nullptr;
        for (Chunk& chunk : chunks_) {
            if (!highest || std::less<void*>()(highest->memory, chunk.memory)) highest = &chunk;
        }
        Chunk& spare = spareChunk();
        if (highest && highest->size >= spare.size) {
            if (spare.memory) ::operator delete(spare.memory);
            spare = *highest;
            highest->memory = nullptr;
        }
        for (const Chunk& chunk : chunks_) {
            if (chunk.memory) ::operator delete(chunk.memory);
        }
    }
    LineMemory(const LineMemory&) = delete;
    LineMemory& operator=(const LineMemory&) = delete;

private:
    struct Chunk {
        void* memory = nullptr;
        size_t size = 0;
    };
    // Below the size that the C library maps from the system page by page (and unmaps when freed).
    static constexpr size_t kLargestChunk = size_t{1} << 16;
    static constexpr size_t kSmallestChunk = 512;
    // How far ahead of the arrays handed out their memory is prefetched for writing.
    static constexpr size_t kWriteAhead = 2048;

    static Chunk& spareChunk() {
        struct Spare {
            Chunk chunk;
            ~Spare() {
                if (chunk.memory) ::operator delete(chunk.memory);
            }
        };
        thread_local Spare spare;
        return spare.chunk;
    }

    void* do_allocate(size_t bytes, size_t alignment) override {
        if (alignment > alignof(std::max_align_t)) return ::operator new(bytes, std::align_val_t(alignment));
        size_t at = (used_ + alignment - 1) & ~(alignment - 1);
        if (at + bytes > size_) {
            if (bytes > next_ / 2) {
                // A large array takes a chunk of its own; the current chunk goes on serving.
                chunks_.push_back({::operator new(bytes), bytes});
                handedOut_ += bytes;
                return chunks_.back().memory;
            }
            Chunk& spare = spareChunk();
            if (spare.memory && spare.size >= next_ && spare.size <= 2 * next_) {
                chunks_.push_back(spare);
                spare = {};
            } else {
                chunks_.push_back({::operator new(next_), next_});
            }
            current_ = static_cast<std::byte*>(chunks_.back().memory);
            size_ = chunks_.back().size;
            at = 0;
        }
        // The lines after this one are written into the memory that follows, which is cold (a
        // paragraph's lines take more than the cache holds): it is asked for as far ahead of what is
        // handed out as this array is long, so that the stores into it find it at hand.
        for (size_t line = (at + bytes + kWriteAhead) & ~size_t{63}; line < std::min(size_, at + 2 * bytes + kWriteAhead);
             line += 64) {
            __builtin_prefetch(current_ + line, 1);
        }
        used_ = at + bytes;
        handedOut_ += bytes;
        return current_ + at;
    }
    void do_deallocate(void* p, size_t, size_t alignment) override {
        if (alignment > alignof(std::max_align_t)) ::operator delete(p, std::align_val_t(alignment));
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    std::vector<Chunk> chunks_;
    std::byte* current_ = nullptr;
    size_t size_ = 0;
    size_t used_ = 0;
    size_t next_ = kSmallestChunk;
    size_t handedOut_ = 0;  // the bytes of the arrays handed out
};

}  // namespace kn::text::detail
