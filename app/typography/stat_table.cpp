/*
 * Turns the bytes of a STAT table into a map from axis tag to value. The font overload fetches the
 * table and hands it to the byte overload, which reads the header, checks that the two arrays it
 * points to lie inside the table, collects the axis tags and then follows the value offsets in
 * order. Values name their axes by index, so the tags must be gathered before the first value is
 * read. Header ranges that run past the end throw a STATTableError, while a value of an unknown
 * format is skipped.
 */
#include "app/typography/stat_table.hpp"

#include "app/foundation/byte_reader.hpp"
#include "app/typography/font_readers.hpp"
#include "app/typography/font_table_tag.hpp"
#include "platform/native/fonts/font.hpp"

namespace kn {

STATTable::STATTableError::STATTableError(Code code, const std::string& text)
    : Error("STATTableError", static_cast<int64_t>(code), text) {}

STATTable::STATTableError STATTable::STATTableError::insufficientDataForTableHeader(int64_t actualByteCount) {
    // The numbers go both into the text and into the public fields, so a handler can read them
    // without parsing the message; fields that do not belong to the case stay 0.
    STATTableError error(Code::insufficientDataForTableHeader,
                         "insufficientDataForTableHeader(actualByteCount: " + std::to_string(actualByteCount) + ")");
    error.actualByteCount = actualByteCount;
    return error;
}

STATTable::STATTableError STATTable::STATTableError::designAxesDataOutOfRange(int64_t offset, int64_t size,
                                                                               int64_t count, int64_t tableEndIndex) {
    STATTableError error(Code::designAxesDataOutOfRange,
                         "designAxesDataOutOfRange(offset: " + std::to_string(offset) + ", size: " +
                             std::to_string(size) + ", count: " + std::to_string(count) +
                             ", tableEndIndex: " + std::to_string(tableEndIndex) + ")");
    error.offset = offset;
    error.size = size;
    error.count = count;
    error.tableEndIndex = tableEndIndex;
    return error;
}

STATTable::STATTableError STATTable::STATTableError::axisValueOffsetsDataOutOfRange(int64_t offset, int64_t count,
                                                                                     int64_t tableEndIndex) {
    STATTableError error(Code::axisValueOffsetsDataOutOfRange,
                         "axisValueOffsetsDataOutOfRange(offset: " + std::to_string(offset) + ", count: " +
                             std::to_string(count) + ", tableEndIndex: " + std::to_string(tableEndIndex) + ")");
    error.offset = offset;
    error.count = count;
    error.tableEndIndex = tableEndIndex;
    return error;
}

namespace {

// A byte read as Latin-1, written as UTF-8.
void appendLatin1(std::string& text, uint8_t byte) {
    if (byte < 0x80) {
        text += static_cast<char>(byte);
    } else {
        // Latin-1 codes equal the first 256 Unicode code points, so two UTF-8 bytes suffice: 0xE9
        // becomes 0xC3 0xA9.
        text += static_cast<char>(0xC0 | (byte >> 6));
        text += static_cast<char>(0x80 | (byte & 0x3F));
    }
}

// Trims blanks, tabs and no-break spaces (the white space a Latin-1 byte can be) from both ends.
std::string trimmedTag(const uint8_t bytes[4]) {
    auto isSpace = [](uint8_t b) { return b == 0x20 || b == 0x09 || b == 0xA0; };
    // Both ends are inclusive. Four blanks push first to 4, past last, so the copy loop does not
    // run and the tag is empty.
    int first = 0, last = 3;
    while (first <= last && isSpace(bytes[first])) ++first;
    while (last >= first && isSpace(bytes[last])) --last;
    std::string tag;
    for (int i = first; i <= last; ++i) appendLatin1(tag, bytes[i]);
    return tag;
}

}  // namespace

STATTable::AxisValues STATTable::axisValues(const std::vector<uint8_t>& table) {
    const auto length = static_cast<int64_t>(table.size());
    // The fields read below take 2+2+2+2+4+2+4 = 18 bytes, so after this check the header reads
    // cannot run short.
    if (length < 18) throw STATTableError::insufficientDataForTableHeader(length);
    ByteReader reader{std::vector<uint8_t>(table)};
    reader.read<uint16_t>();  // majorVersion
    reader.read<uint16_t>();  // minorVersion
    // Sizes, counts and offsets are widened to 64 bits, so the sums and products in the range
    // checks cannot overflow even at the largest 16-bit and 32-bit values.
    const int64_t designAxisSize = reader.read<uint16_t>();
    const int64_t designAxisCount = reader.read<uint16_t>();
    const int64_t designAxesOffset = reader.read<uint32_t>();
    const int64_t axisValueCount = reader.read<uint16_t>();
    const int64_t offsetToAxisValueOffsets = reader.read<uint32_t>();

    AxisValues result;
    // Comes before the range checks, so a table without axes or values gives an empty map whatever
    // its offsets hold.
    if (designAxisCount == 0 || axisValueCount == 0) return result;
    if (length < designAxesOffset + designAxisCount * designAxisSize) {
        throw STATTableError::designAxesDataOutOfRange(designAxesOffset, designAxisSize, designAxisCount, length);
    }
    if (length < offsetToAxisValueOffsets + axisValueCount * 2) {
        throw STATTableError::axisValueOffsetsDataOutOfRange(offsetToAxisValueOffsets, axisValueCount, length);
    }

    std::vector<std::string> axisTags;
    for (int64_t i = 0; i < designAxisCount; ++i) {
        // Steps by the record size stated in the table, not by a fixed one, so records with extra
        // trailing fields still line up.
        int64_t start = designAxesOffset + i * designAxisSize;
        ByteReader record = reader.slice(start, start + designAxisSize);
        uint8_t bytes[4];
        for (auto& byte : bytes) byte = record.read<uint8_t>();
        axisTags.push_back(trimmedTag(bytes));
    }

    reader.index = offsetToAxisValueOffsets;
    std::vector<int64_t> offsets;
    for (int64_t i = 0; i < axisValueCount; ++i) offsets.push_back(reader.read<uint16_t>());

    // Gives null for an index beyond the axis list and for a tag that already has a value, which
    // is how the first value wins. The pointer refers into axisTags, which must not change while
    // it is in use.
    auto tagOf = [&](uint16_t axisIndex) -> const std::string* {
        if (axisIndex >= axisTags.size()) return nullptr;
        const std::string& tag = axisTags[axisIndex];
        return result.count(tag) ? nullptr : &tag;
    };

    for (int64_t offset : offsets) {
        // Value offsets count from the start of the offset array, not from the start of the table.
        int64_t start = offsetToAxisValueOffsets + offset;
        if (start >= length) continue;
        ByteReader value = reader.slice(start);
        uint16_t format = 0;
        // Covers the format field alone. The reads in the switch are outside this try, so a value
        // cut off after its format ends the whole call with the reader's exception.
        try {
            format = value.read<uint16_t>();
        } catch (const ByteReaderError&) {
            continue;
        }
        switch (format) {
            case 1:
            case 2:
            case 3: {
                const std::string* tag = tagOf(value.read<uint16_t>());
                // Leaves the switch before the rest of the record is read, so a repeated tag is
                // dropped without checking that its record is complete.
                if (!tag) break;
                value.read<uint16_t>();  // flags
                value.read<uint16_t>();  // valueNameID
                double v = doubleFromFixed(value.read<int32_t>());
                if (format == 2) {
                    // The range and link values are not kept, but reading them before the result
                    // is stored requires the record to hold them.
                    value.read<int32_t>();  // rangeMinValue
                    value.read<int32_t>();  // rangeMaxValue
                } else if (format == 3) {
                    value.read<int32_t>();  // linkedValue
                }
                result[*tag] = v;
                break;
            }
            case 4: {
                uint16_t axisCount = value.read<uint16_t>();
                value.read<uint16_t>();  // flags
                value.read<uint16_t>();  // valueNameID
                for (uint16_t i = 0; i < axisCount; ++i) {
                    uint16_t axisIndex = value.read<uint16_t>();
                    // Read before the tag is looked up, so that a skipped axis still moves the
                    // reader on to the next pair.
                    double v = doubleFromFixed(value.read<int32_t>());
                    if (const std::string* tag = tagOf(axisIndex)) result[*tag] = v;
                }
                break;
            }
            default: break;
        }
    }
    return result;
}

std::optional<STATTable::AxisValues> STATTable::axisValues(const Font& font) {
    auto table = font::table(font, FontTableTag::STAT);
    // No table gives nullopt; a table without usable values gives an empty map instead.
    if (!table) return std::nullopt;
    return axisValues(*table);
}

namespace font {
std::optional<STATTable::AxisValues> statAxisValues(const Font& font) { return STATTable::axisValues(font); }
}  // namespace font

}  // namespace kn
