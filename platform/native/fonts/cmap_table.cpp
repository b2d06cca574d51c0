#include "platform/native/fonts/cmap_table.hpp"

#include <algorithm>
#include <array>

#include "platform/native/fonts/table_bytes.hpp"

namespace kn::cmap_table {

namespace {

constexpr uint32_t largestCodePoint = 0x10FFFF;
// HarfBuzz mends a damaged table in at most 32 places (two for each subtable at worst) before it
// gives up on it.
constexpr unsigned mostRecordsRead = 16;

using Pairs = std::vector<std::pair<char32_t, uint16_t>>;

// Groups of 32-bit characters, each a run of consecutive glyphs.
std::optional<Pairs> readGroups(const uint8_t* subtable, size_t room, unsigned glyphCount, unsigned faceGlyphCount) {
    if (room < 16) return std::nullopt;
    const uint32_t groups = bigEndian32(subtable + 12);
    if (groups > (room - 16) / 12) return std::nullopt;
    // Ascending and apart, so that every lookup finds the group the character was collected from.
    for (uint32_t i = 0; i < groups; ++i) {
        const uint8_t* group = subtable + 16 + size_t{i} * 12;
        if (bigEndian32(group) > bigEndian32(group + 4)) return std::nullopt;
        if (i > 0 && bigEndian32(group - 12 + 4) >= bigEndian32(group)) return std::nullopt;
    }
    // The characters collected from a group: none of a group of glyph 0 alone, the first one of
    // another group of glyph 0 left out, only glyphs the face holds and one past them. False when
    // it collects none.
    const auto collected = [&](uint32_t i, uint32_t& first, uint32_t& start, uint32_t& end, uint32_t& firstGlyph) {
        const uint8_t* group = subtable + 16 + size_t{i} * 12;
        first = bigEndian32(group);
        start = first;
        end = std::min(bigEndian32(group + 4), largestCodePoint);
        firstGlyph = bigEndian32(group + 8);
        uint32_t glyph = firstGlyph;
        if (start > end) return false;
        if (glyph == 0) {
            if (end - start == 0) return false;
            ++start;
            ++glyph;
        }
        if (glyph >= faceGlyphCount) return false;
        if (glyph + (end - start) >= faceGlyphCount) end = start + (faceGlyphCount - glyph);
        return true;
    };
    // Room for every character collected, made once.
    size_t most = 0;
    uint32_t first = 0, start = 0, end = 0, firstGlyph = 0;
    for (uint32_t i = 0; i < groups; ++i) {
        if (collected(i, first, start, end, firstGlyph)) most += size_t{end - start} + 1;
    }
    Pairs pairs;
    pairs.reserve(most);
    for (uint32_t i = 0; i < groups; ++i) {
        if (!collected(i, first, start, end, firstGlyph)) continue;
        for (uint32_t c = start; c <= end; ++c) {
            const uint32_t found = firstGlyph + (c - first);
            if (found != 0 && found < glyphCount) pairs.emplace_back(char32_t(c), uint16_t(found));
        }
    }
    return pairs;
}

// Segments of 16-bit characters, each with a delta or a range of the glyph array.
std::optional<Pairs> readSegments(const uint8_t* subtable, size_t room, unsigned glyphCount) {
    if (room < 14) return std::nullopt;
    const size_t length = bigEndian16(subtable + 2);
    const unsigned segmentsX2 = bigEndian16(subtable + 6);
    if (length > room || segmentsX2 % 2 != 0 || 16 + 4 * size_t{segmentsX2} > length) return std::nullopt;
    const size_t segments = segmentsX2 / 2;
    const uint8_t* ends = subtable + 14;
    const uint8_t* starts = ends + 2 * segments + 2;
    const uint8_t* deltas = starts + 2 * segments;
    const uint8_t* rangeOffsets = deltas + 2 * segments;
    const uint8_t* glyphArray = rangeOffsets + 2 * segments;
    const size_t glyphArrayLength = (length - 16 - 8 * segments) / 2;
    for (size_t i = 0; i < segments; ++i) {
        if (bigEndian16(starts + 2 * i) > bigEndian16(ends + 2 * i)) return std::nullopt;
        if (i > 0 && bigEndian16(ends + 2 * (i - 1)) >= bigEndian16(starts + 2 * i)) return std::nullopt;
    }
    // The last segment, when it begins at U+FFFF, is the end marker and collects nothing.
    size_t collected = segments;
    if (collected > 0 && bigEndian16(starts + 2 * (collected - 1)) == 0xFFFF) --collected;
    // Room for every character of the segments, made once.
    size_t most = 0;
    for (size_t i = 0; i < collected; ++i) most += size_t{bigEndian16(ends + 2 * i)} - bigEndian16(starts + 2 * i) + 1;
    Pairs pairs;
    pairs.reserve(most);
    for (size_t i = 0; i < collected; ++i) {
        const uint32_t start = bigEndian16(starts + 2 * i);
        const uint32_t end = bigEndian16(ends + 2 * i);
        const uint32_t delta = bigEndian16(deltas + 2 * i);
        const uint32_t rangeOffset = bigEndian16(rangeOffsets + 2 * i);
        for (uint32_t c = start; c <= end; ++c) {
            uint32_t glyph = 0;
            if (rangeOffset == 0) {
                glyph = (c + delta) & 0xFFFF;
            } else {
                const size_t index = rangeOffset / 2 + (c - start) + i - segments;
                if (index >= glyphArrayLength) break;
                glyph = bigEndian16(glyphArray + 2 * index);
                if (glyph == 0) continue;
                glyph = (glyph + delta) & 0xFFFF;
            }
            if (glyph != 0 && glyph < glyphCount) pairs.emplace_back(char32_t(c), uint16_t(glyph));
        }
    }
    return pairs;
}

}  // namespace

std::optional<Pairs> characterGlyphs(const uint8_t* data, size_t length, unsigned glyphCount, unsigned faceGlyphCount) {
    if (!data || length < 4 || bigEndian16(data) != 0) return std::nullopt;
    const unsigned records = bigEndian16(data + 2);
    if (records > mostRecordsRead || 4 + size_t{records} * 8 > length) return std::nullopt;
    // Records in strict order, as a search among them needs.
    for (unsigned i = 1; i < records; ++i) {
        if (bigEndian32(data + 4 + size_t{i - 1} * 8) >= bigEndian32(data + 4 + size_t{i} * 8)) return std::nullopt;
    }
    const auto subtableOf = [&](unsigned platform, unsigned encoding) -> std::optional<uint32_t> {
        for (unsigned i = 0; i < records; ++i) {
            const uint8_t* record = data + 4 + size_t{i} * 8;
            if (bigEndian16(record) == platform && bigEndian16(record + 2) == encoding) {
                const uint32_t offset = bigEndian32(record + 4);
                if (offset == 0) return std::nullopt;
                return offset;
            }
        }
        return std::nullopt;
    };
    // A symbol subtable, which HarfBuzz prefers and maps over, is left to it.
    if (subtableOf(3, 0)) return std::nullopt;
    constexpr std::array<std::pair<unsigned, unsigned>, 8> preferred{
        {{3, 10}, {0, 6}, {0, 4}, {3, 1}, {0, 3}, {0, 2}, {0, 1}, {0, 0}}};
    for (const auto& [platform, encoding] : preferred) {
        const auto offset = subtableOf(platform, encoding);
        if (!offset) continue;
        if (*offset >= length || length - *offset < 2) return std::nullopt;
        const uint8_t* subtable = data + *offset;
        const size_t room = length - *offset;
        switch (bigEndian16(subtable)) {
            case 4: return readSegments(subtable, room, glyphCount);
            case 12: return readGroups(subtable, room, glyphCount, faceGlyphCount);
            default: return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace kn::cmap_table
