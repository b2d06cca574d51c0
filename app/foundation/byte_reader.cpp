/*
 * Implements the bounds checks and buffer sharing behind the cursor. Slices share ownership of the
 * bytes and keep whole-buffer indices, so an index means the same position in a reader and its
 * slices.
 */
#include "app/foundation/byte_reader.hpp"

#include <fmt/format.h>

namespace kn {

ByteReaderError::ByteReaderError(int64_t requested, int64_t remaining)
    : Error("ByteReaderError", static_cast<int64_t>(Code::insufficientData),
            fmt::format("insufficientData(requested: {}, remaining: {})", requested, remaining)),
      requested_(requested),
      remaining_(remaining) {}

namespace {
std::shared_ptr<const uint8_t> ownedBytes(std::vector<uint8_t> bytes) {
    auto owner = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    // The aliasing pointer addresses the first byte but owns the vector, which lives as long as
    // some reader holds it.
    return std::shared_ptr<const uint8_t>(owner, owner->data());
}
}  // namespace

ByteReader::ByteReader(std::vector<uint8_t> bytes) {
    // Taken before the move, which leaves the vector without its contents.
    auto size = static_cast<int64_t>(bytes.size());
    bytes_ = ownedBytes(std::move(bytes));
    endIndex_ = size;
}

// A null pointer or a size of zero or less gives an empty reader.
ByteReader::ByteReader(std::shared_ptr<const uint8_t> bytes, int64_t size)
    : bytes_(std::move(bytes)), endIndex_(bytes_ && size > 0 ? size : 0) {}

ByteReader::ByteReader(std::shared_ptr<const uint8_t> bytes, int64_t startIndex, int64_t endIndex)
    : index(startIndex), bytes_(std::move(bytes)), startIndex_(startIndex), endIndex_(endIndex) {}

ByteReader ByteReader::slice(int64_t startIndex, int64_t endIndex) const {
    // For a buffer of [0, 10), slice(4, 12) throws with requested 8 and remaining 6, while
    // slice(10, 10) is a valid empty reader.
    if (startIndex < startIndex_ || startIndex > endIndex_ || endIndex < startIndex || endIndex > endIndex_) {
        int64_t remaining = startIndex <= endIndex_ ? endIndex_ - startIndex : 0;
        throw ByteReaderError(endIndex - startIndex, remaining);
    }
    return ByteReader(bytes_, startIndex, endIndex);
}

void ByteReader::checkAvailable(int64_t count) const {
    // Compared without forming index + count, which could overflow for absurd counts.
    if (count < 0 || index < startIndex_ || index > endIndex_ || count > endIndex_ - index) {
        throw ByteReaderError(count, endIndex_ - index);
    }
}

void ByteReader::skip(int64_t count) {
    checkAvailable(count);
    index += count;
}

std::span<const uint8_t> ByteReader::data() const {
    if (!bytes_) return {};
    return {bytes_.get() + startIndex_, static_cast<size_t>(endIndex_ - startIndex_)};
}

}  // namespace kn
