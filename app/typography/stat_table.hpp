#pragma once
// The reader of a font's style attributes table ('STAT'): the axis value the table gives for each
// design axis, the first value for a tag winning.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/core/error.hpp"

namespace kn {

class Font;

class STATTable {
public:
    // The reader's own errors; their text is the case with its numbers, e.g.
    // "insufficientDataForTableHeader(actualByteCount: 17)".
    class STATTableError : public Error {
    public:
        enum class Code : int64_t { insufficientDataForTableHeader = 0, designAxesDataOutOfRange = 1, axisValueOffsetsDataOutOfRange = 2 };

        static STATTableError insufficientDataForTableHeader(int64_t actualByteCount);
        static STATTableError designAxesDataOutOfRange(int64_t offset, int64_t size, int64_t count, int64_t tableEndIndex);
        static STATTableError axisValueOffsetsDataOutOfRange(int64_t offset, int64_t count, int64_t tableEndIndex);

        Code errorCode() const { return static_cast<Code>(code()); }
        int64_t actualByteCount = 0;
        int64_t offset = 0;
        int64_t size = 0;
        int64_t count = 0;
        int64_t tableEndIndex = 0;

    private:
        STATTableError(Code code, const std::string& text);
    };

    using AxisValues = std::map<std::string, double>;

    // The axis values of the font's STAT table; none when the font has no such table. Throws
    // STATTableError or ByteReaderError for a malformed table.
    static std::optional<AxisValues> axisValues(const Font& font);
    // The same over a table's bytes.
    static AxisValues axisValues(const std::vector<uint8_t>& table);
};

namespace font {
// The STAT axis values of the font (STATTable::axisValues), errors passed on.
std::optional<STATTable::AxisValues> statAxisValues(const Font& font);
}  // namespace font

}  // namespace kn
