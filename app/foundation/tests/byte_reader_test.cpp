/*
 * Tests a cursor that reads big-endian integers from a byte buffer and refuses any step that would
 * leave it. Reads and skips move the public index, which counts from the start of the whole buffer
 * even inside a slice. A refused operation throws an error carrying the requested and remaining
 * byte counts and leaves the cursor in place, which expectInsufficient and the index checks after
 * it confirm.
 */
#include "app/foundation/byte_reader.hpp"

#include <gtest/gtest.h>

namespace kn {
namespace {

// FAIL() returns from this function when nothing was thrown. An exception of another type passes
// through to the test framework.
template <typename T>
void expectInsufficient(T&& operation, int64_t requested, int64_t remaining) {
    try {
        operation();
        FAIL() << "expected ByteReaderError";
    } catch (const ByteReaderError& error) {
        EXPECT_EQ(error.requested(), requested);
        EXPECT_EQ(error.remaining(), remaining);
        EXPECT_EQ(error.domain(), "ByteReaderError");
        EXPECT_EQ(error.code(), 0);
    }
}

TEST(ByteReader, ReadsBigEndianIntegersOfEveryWidth) {
    // 0xFF38 is 65336 unsigned; as a 16-bit signed value it is 65336 - 65536 = -200.
    EXPECT_EQ(ByteReader({0xFF, 0x38}).read<int16_t>(), -200);
    EXPECT_EQ(ByteReader({0x01, 0x90}).read<uint16_t>(), 400);
    EXPECT_EQ(ByteReader({0x00, 0x01, 0x00, 0x00}).read<int32_t>(), 65536);
    EXPECT_EQ(ByteReader({0x80}).read<int8_t>(), -128);
    EXPECT_EQ(ByteReader({0xFF}).read<uint8_t>(), 255);
    EXPECT_EQ(ByteReader({0xFF, 0xFF, 0xFF, 0xFE}).read<int32_t>(), -2);
    EXPECT_EQ(ByteReader({0xFF, 0xFF, 0xFF, 0xFE}).read<uint32_t>(), 0xFFFFFFFEu);
    EXPECT_EQ(ByteReader({0x80, 0, 0, 0, 0, 0, 0, 0}).read<int64_t>(), INT64_MIN);
    EXPECT_EQ(ByteReader({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}).read<uint64_t>(),
              0x0102030405060708u);
}

TEST(ByteReader, ConsecutiveReadsAdvanceTheCursor) {
    ByteReader reader({0x00, 0x01, 0x00, 0x02, 0x03});
    EXPECT_EQ(reader.read<uint16_t>(), 1);
    EXPECT_EQ(reader.index, 2);
    EXPECT_EQ(reader.read<uint16_t>(), 2);
    EXPECT_EQ(reader.read<uint8_t>(), 3);
    EXPECT_EQ(reader.remainingCount(), 0);
}

TEST(ByteReader, FailedReadLeavesCursorAndReaderUsable) {
    ByteReader reader({0x12, 0x34});
    EXPECT_EQ(reader.read<uint16_t>(), 0x1234);
    EXPECT_EQ(reader.remainingCount(), 0);
    expectInsufficient([&] { reader.read<uint8_t>(); }, 1, 0);

    ByteReader partial({0xAA, 0xBB, 0xCC});
    partial.skip(1);
    // Of 3 bytes 1 is skipped, so 2 remain for a read of 4.
    expectInsufficient([&] { partial.read<uint32_t>(); }, 4, 2);
    EXPECT_EQ(partial.index, 1);
    EXPECT_EQ(partial.read<uint16_t>(), 0xBBCC);  // a smaller read still succeeds
}

TEST(ByteReader, SkipThenReadPastTheEndOfA69ByteTable) {
    ByteReader reader(std::vector<uint8_t>(69, 0));
    reader.skip(68);
    expectInsufficient([&] { reader.read<int16_t>(); }, 2, 1);
    EXPECT_EQ(reader.index, 68);
}

TEST(ByteReader, SkipBounds) {
    ByteReader reader(std::vector<uint8_t>(4, 0));
    reader.skip(1);
    expectInsufficient([&] { reader.skip(4); }, 4, 3);
    EXPECT_EQ(reader.index, 1);
    reader.skip(3);  // exactly to the end
    EXPECT_EQ(reader.remainingCount(), 0);
    // Skipping nothing is allowed even at the end.
    reader.skip(0);
}

TEST(ByteReader, NegativeSkipThrowsAndNeverMovesTheCursor) {
    ByteReader reader(std::vector<uint8_t>(4, 0));
    reader.skip(2);
    expectInsufficient([&] { reader.skip(-1); }, -1, 2);
    EXPECT_EQ(reader.index, 2);
    expectInsufficient([&] { reader.skip(INT64_MIN); }, INT64_MIN, 2);
    EXPECT_EQ(reader.index, 2);
    // 2 + INT64_MAX does not fit in int64_t, so the bounds check must not depend on that sum.
    expectInsufficient([&] { reader.skip(INT64_MAX); }, INT64_MAX, 2);
    EXPECT_EQ(reader.index, 2);
}

TEST(ByteReader, EmptyBuffer) {
    ByteReader reader(std::vector<uint8_t>{});
    reader.skip(0);
    expectInsufficient([&] { reader.read<uint8_t>(); }, 1, 0);
    expectInsufficient([&] { reader.read<int64_t>(); }, 8, 0);
}

TEST(ByteReader, SliceKeepsIndicesOfTheWholeBuffer) {
    std::vector<uint8_t> bytes(110, 0);
    bytes[100] = 0x01;
    bytes[101] = 0x02;
    ByteReader table(bytes);
    // The second argument is an end index in the whole buffer, not a length: 104 - 100 leaves 4
    // bytes.
    ByteReader sub = table.slice(100, 104);
    EXPECT_EQ(sub.index, 100);
    EXPECT_EQ(sub.startIndex(), 100);
    EXPECT_EQ(sub.remainingCount(), 4);
    EXPECT_EQ(sub.read<uint16_t>(), 0x0102);
    sub.skip(2);
    // The check uses the slice's end (104), not its length (4).
    expectInsufficient([&] { sub.read<uint8_t>(); }, 1, 0);
    EXPECT_EQ(table.slice(108).remainingCount(), 2);
    // Requested is 111 - 100 = 11, while the buffer holds 110 - 100 = 10 bytes from there.
    expectInsufficient([&] { table.slice(100, 111); }, 11, 10);
    // The end defaults to 110, so the requested length is 110 - 120 = -10, and the remaining count
    // is reported as 0 rather than a negative number.
    expectInsufficient([&] { table.slice(120); }, -10, 0);
}

TEST(ByteReader, CopiesAreIndependentCursors) {
    ByteReader a({1, 2, 3});
    a.skip(1);
    ByteReader b = a;
    // The copy starts at a's position, 1, and then moves alone, so both readers return the same
    // byte.
    EXPECT_EQ(b.read<uint8_t>(), 2);
    EXPECT_EQ(a.index, 1);
    EXPECT_EQ(a.read<uint8_t>(), 2);
}

TEST(ByteReader, IndexAssignedOutsideTheBufferFailsInsteadOfReading) {
    ByteReader reader({1, 2, 3});
    // Assigning the index checks nothing; the next read does. A refused read leaves no lasting
    // error, so a valid index works again.
    reader.index = -1;
    EXPECT_THROW(reader.read<uint8_t>(), ByteReaderError);
    reader.index = 5;
    EXPECT_THROW(reader.read<uint8_t>(), ByteReaderError);
    reader.index = 2;
    EXPECT_EQ(reader.read<uint8_t>(), 3);
}

TEST(ByteReaderError, TextForm) {
    EXPECT_STREQ(ByteReaderError(2, 1).what(), "insufficientData(requested: 2, remaining: 1)");
}

}  // namespace
}  // namespace kn
