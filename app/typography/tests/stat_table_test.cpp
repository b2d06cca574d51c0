/*
 * Checks how axis values are read from STAT tables, mostly on tables assembled in memory. A test
 * fills in a builder's tags and value tables, build() lays them out with matching counts and
 * offsets, and the reader turns the bytes into a map from axis tag to number. The malformed cases
 * start from one valid 42-byte table and change a count or cut its end, so their expected numbers
 * depend on the builder's exact layout. Fixture fonts cover the path from a font file.
 */
#include <gtest/gtest.h>

#include "app/foundation/byte_reader.hpp"
#include "app/typography/font_readers.hpp"
#include "app/typography/stat_table.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

// Builds STAT tables byte by byte: header, design axes, offsets, axis value tables.
struct StatBuilder {
    std::vector<std::string> tags;
    // A design axis record is a four-byte tag and two 16-bit fields; build() leaves those fields
    // zero.
    uint16_t axisSize = 8;
    std::vector<std::vector<uint8_t>> values;

    // High byte first, as in all font tables; bits above the low 16 are dropped.
    static void u16(std::vector<uint8_t>& b, uint32_t v) {
        b.push_back(static_cast<uint8_t>(v >> 8));
        b.push_back(static_cast<uint8_t>(v));
    }
    static void u32(std::vector<uint8_t>& b, uint32_t v) {
        u16(b, v >> 16);
        u16(b, v & 0xFFFF);
    }
    // One value for one axis, in 12 bytes; the cuts in the malformed cases count on this length.
    static std::vector<uint8_t> format1(uint16_t axis, int32_t fixed) {
        std::vector<uint8_t> b;
        u16(b, 1), u16(b, axis), u16(b, 0), u16(b, 256), u32(b, static_cast<uint32_t>(fixed));
        return b;
    }
    // Values for several axes in one table: 8 bytes, then 6 for each pair of axis index and value.
    static std::vector<uint8_t> format4(std::vector<std::pair<uint16_t, int32_t>> records) {
        std::vector<uint8_t> b;
        u16(b, 4), u16(b, static_cast<uint16_t>(records.size())), u16(b, 0), u16(b, 256);
        for (auto [axis, fixed] : records) u16(b, axis), u32(b, static_cast<uint32_t>(fixed));
        return b;
    }
    std::vector<uint8_t> build() const {
        std::vector<uint8_t> b;
        const uint32_t axesOffset = 20;
        // The header takes 20 bytes and the axes follow at once, so one 8-byte axis puts the value
        // offsets at 28.
        const uint32_t offsetsStart = axesOffset + axisSize * static_cast<uint32_t>(tags.size());
        u16(b, 1), u16(b, 2), u16(b, axisSize), u16(b, static_cast<uint16_t>(tags.size())), u32(b, axesOffset);
        u16(b, static_cast<uint16_t>(values.size())), u32(b, offsetsStart), u16(b, 2);
        for (const auto& tag : tags) {
            for (size_t i = 0; i < axisSize; ++i) b.push_back(i < tag.size() ? static_cast<uint8_t>(tag[i]) : 0);
        }
        // Offsets count from the start of the offset array, so the first value table lies just
        // past its two-byte entries: at 2 for one value, at 8 for four.
        uint32_t next = static_cast<uint32_t>(values.size()) * 2;
        for (const auto& v : values) {
            u16(b, next);
            next += static_cast<uint32_t>(v.size());
        }
        for (const auto& v : values) b.insert(b.end(), v.begin(), v.end());
        return b;
    }
};

// 16.16 fixed point: 400 becomes 0x01900000.
constexpr int32_t fixed(double v) { return static_cast<int32_t>(v * 65536); }

TEST(StatTable, FirstValueForATagWins) {
    StatBuilder stat;
    stat.tags = {"wght", "wdth"};
    // The format 4 table comes first and settles both axes, so the later 400 and 50 are ignored.
    // Axis index 5 has no design axis and is passed over without an error.
    stat.values = {StatBuilder::format4({{0, fixed(700)}, {1, fixed(100)}}), StatBuilder::format1(0, fixed(400)),
                   StatBuilder::format1(5, fixed(1)), StatBuilder::format1(1, fixed(50))};
    EXPECT_EQ(STATTable::axisValues(stat.build()), (STATTable::AxisValues{{"wght", 700}, {"wdth", 100}}));

    StatBuilder two;
    two.tags = {"wght"};
    two.values = {StatBuilder::format1(0, fixed(400)), StatBuilder::format1(0, fixed(700))};
    EXPECT_EQ(STATTable::axisValues(two.build()), (STATTable::AxisValues{{"wght", 400}}));
}

TEST(StatTable, TagsAreTrimmedAndFixedValuesSigned) {
    StatBuilder stat;
    stat.tags = {"ital", "opz "};
    // 0xFFF6 in the upper half is -10 as a signed 16-bit number; read unsigned it would be 65526.
    stat.values = {StatBuilder::format1(0, static_cast<int32_t>(0xFFF60000)), StatBuilder::format1(1, 0x00010000)};
    EXPECT_EQ(STATTable::axisValues(stat.build()), (STATTable::AxisValues{{"ital", -10}, {"opz", 1}}));
}

TEST(StatTable, EmptyWithoutAxesOrValues) {
    StatBuilder stat;
    // The value names axis 0, but no axis is declared, so there is no tag to file it under.
    stat.values = {StatBuilder::format1(0, fixed(400))};
    EXPECT_TRUE(STATTable::axisValues(stat.build()).empty());
}

TEST(StatTable, FailsWithTheNumbersOfAMalformedTable) {
    try {
        // 17 bytes end inside the 32-bit value offset, which fills bytes 14 to 17.
        STATTable::axisValues(std::vector<uint8_t>(17));
        FAIL();
    } catch (const STATTable::STATTableError& error) {
        EXPECT_EQ(error.errorCode(), STATTable::STATTableError::Code::insufficientDataForTableHeader);
        EXPECT_EQ(error.actualByteCount, 17);
        EXPECT_EQ(error.description(), "insufficientDataForTableHeader(actualByteCount: 17)");
    }
    StatBuilder stat;
    stat.tags = {"wght"};
    stat.values = {StatBuilder::format1(0, fixed(400))};
    auto bytes = stat.build();
    auto axesPastEnd = bytes;
    // Low byte of the count: 20 + 255 * 8 = 2060, far past the end at 42.
    axesPastEnd[7] = 0xFF;  // design axis count 255
    try {
        STATTable::axisValues(axesPastEnd);
        FAIL();
    } catch (const STATTable::STATTableError& error) {
        EXPECT_EQ(error.description(), "designAxesDataOutOfRange(offset: 20, size: 8, count: 255, tableEndIndex: 42)");
    }
    auto offsetsPastEnd = bytes;
    // Low byte of the value count: 28 + 64 * 2 = 156 is past the end too.
    offsetsPastEnd[13] = 0x40;  // 64 axis values
    try {
        STATTable::axisValues(offsetsPastEnd);
        FAIL();
    } catch (const STATTable::STATTableError& error) {
        EXPECT_EQ(error.description(), "axisValueOffsetsDataOutOfRange(offset: 28, count: 64, tableEndIndex: 42)");
    }
    // A value table cut after its format fails the whole reading with the byte reader's error.
    auto cut = std::vector<uint8_t>(bytes.begin(), bytes.end() - 6);
    // The value table starts at 30 and 36 bytes remain, so format, axis and flags can be read but
    // the value cannot.
    EXPECT_THROW(STATTable::axisValues(cut), ByteReaderError);
    // One with only a byte left is skipped.
    auto stub = std::vector<uint8_t>(bytes.begin(), bytes.end() - 11);
    // 31 bytes remain, one short of the two-byte format.
    EXPECT_TRUE(STATTable::axisValues(stub).empty());
}

TEST(StatTable, ReadsFontsAndTellsAbsence) {
    auto values = STATTable::axisValues(font::fromFile(test::fixturePath("kn-variable.ttf"), 0, 0));
    EXPECT_EQ(values, (STATTable::AxisValues{{"ital", 0}, {"wdth", 100}, {"wght", 400}}));
    // A font without the table gives an absent result, not an empty map.
    EXPECT_FALSE(STATTable::axisValues(font::fromFile(test::fixturePath("kn-cff.otf"), 0, 0)));
    EXPECT_THROW(font::statAxisValues(font::fromFile(test::fixturePath("kn-bad-stat.ttf"), 0, 0)),
                 STATTable::STATTableError);
}

}  // namespace
}  // namespace kn
