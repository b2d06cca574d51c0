#pragma once
// A cursor over an immutable byte buffer that reads big-endian fixed-width integers, as font
// tables store them. Copies are independent cursors over the same shared buffer.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/native/core/error.hpp"

namespace kn {

// Fewer bytes are left than a read or skip needs. Text form:
// "insufficientData(requested: 2, remaining: 1)".
class ByteReaderError : public Error {
public:
    enum class Code : int64_t { insufficientData = 0 };

    ByteReaderError(int64_t requested, int64_t remaining);

    Code errorCode() const noexcept { return Code::insufficientData; }
    // The number of bytes the failed operation needed.
    int64_t requested() const noexcept { return requested_; }
    // The end index minus the reader's index when the operation was attempted.
    int64_t remaining() const noexcept { return remaining_; }

private:
    int64_t requested_;
    int64_t remaining_;
};

class ByteReader {
public:
    // A reader over its own copy of the bytes; the first index is 0.
    explicit ByteReader(std::vector<uint8_t> bytes);
    // A reader over shared bytes (use shared_ptr's aliasing constructor to keep another owner,
    // such as a font blob, alive); the first index is 0.
    ByteReader(std::shared_ptr<const uint8_t> bytes, int64_t size);

    // A reader over the part [startIndex, endIndex) of this reader's buffer. Positions stay
    // indices of the whole buffer: the new reader starts at startIndex. Throws
    // ByteReaderError::insufficientData when the range does not lie inside this buffer.
    ByteReader slice(int64_t startIndex, int64_t endIndex) const;
    // The part from startIndex to this buffer's end.
    ByteReader slice(int64_t startIndex) const { return slice(startIndex, endIndex_); }

    // Reads the next sizeof(T) bytes as a big-endian T (two's complement for signed types) and
    // advances. Throws insufficientData (and stays put) when fewer bytes are left.
    template <std::integral T>
    T read() {
        constexpr int64_t n = sizeof(T);
        checkAvailable(n);
        const uint8_t* p = bytes_.get() + index;
        std::make_unsigned_t<T> value = 0;
        for (int64_t k = 0; k < n; ++k) {
            value = static_cast<std::make_unsigned_t<T>>((value << 8) | p[k]);
        }
        index += n;
        return static_cast<T>(value);
    }

    // Advances by count bytes. Throws insufficientData (and stays put) when fewer bytes are
    // left or the count is negative.
    void skip(int64_t count);

    // The end index minus index: the bytes still to read.
    int64_t remainingCount() const noexcept { return endIndex_ - index; }
    int64_t startIndex() const noexcept { return startIndex_; }
    int64_t endIndex() const noexcept { return endIndex_; }
    // The bytes of this reader's buffer, from startIndex() to endIndex().
    std::span<const uint8_t> data() const;

    // The position of the next byte to read, an index of the buffer. Callers that assign it keep
    // it between startIndex() and endIndex(); reads from outside that range fail.
    int64_t index = 0;

private:
    ByteReader(std::shared_ptr<const uint8_t> bytes, int64_t startIndex, int64_t endIndex);
    void checkAvailable(int64_t count) const;

    std::shared_ptr<const uint8_t> bytes_;  // index 0 of the whole buffer
    int64_t startIndex_ = 0;
    int64_t endIndex_ = 0;
};

}  // namespace kn
