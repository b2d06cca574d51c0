/*
 * Rebuilds a font's 'cmap' inside its old length, as byte replacements for the caller to splice
 * in. The table is found through the font's directory and its subtables are measured; the first
 * full format 12 map then yields the lowest character of each glyph, and those that are Windows
 * Latin become one small format 4 subtable. All subtables are then laid out anew in a zeroed
 * buffer, and the table's checksum is summed over the result. A check that fails on the way
 * returns an empty list, so a caller gets both replacements or none. Nothing is kept between
 * calls.
 */
#include "platform/native/fonts/drawing_character_map.hpp"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "platform/native/fonts/table_bytes.hpp"

namespace kn {

namespace {

constexpr uint32_t characterMapTag = 0x636D6170;  // 'cmap'
constexpr uint32_t collectionTag = 0x74746366;    // 'ttcf'
// The highest Windows Latin character: no own character above it matters.
constexpr char32_t lastWindowsLatinCharacter = 0x2122;

void put16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

// The second put16 is handed the whole value and keeps only its low 16 bits.
void put32(uint8_t* at, uint32_t value) {
    put16(at, value >> 16);
    put16(at + 2, value);
}

// Rounds up to a multiple of four: 13 gives 16, and 16 stays 16.
size_t aligned4(size_t offset) { return (offset + 3) / 4 * 4; }

// The length of the subtable at `at`, by its format; none for a format this does not know or a
// subtable reaching past the table.
std::optional<size_t> subtableLength(const uint8_t* table, size_t tableLength, size_t at) {
    // Eight bytes cover the furthest length field read below, the 32-bit one at 4. Testing `at`
    // first keeps the subtraction from wrapping.
    if (at > tableLength || tableLength - at < 8) return std::nullopt;
    size_t length = 0;
    switch (bigEndian16(table + at)) {
    case 0:
    case 2:
    case 4:
    case 6: length = bigEndian16(table + at + 2); break;
    case 8:
    case 10:
    case 12:
    case 13: length = bigEndian32(table + at + 4); break;
    case 14: length = bigEndian32(table + at + 2); break;
    default: return std::nullopt;
    }
    if (length < 8 || length > tableLength - at) return std::nullopt;
    return length;
}

// A format 4 subtable of the characters (ascending, each with its glyph): runs of consecutive
// characters of consecutive glyphs as segments with a delta, then the closing segment.
std::vector<uint8_t> format4Subtable(const std::vector<std::pair<uint16_t, uint16_t>>& entries) {
    struct Segment {
        uint16_t start, end, delta;
    };
    std::vector<Segment> segments;
    for (const auto& [character, glyph] : entries) {
        // The delta is taken modulo 65536. Character 65 with glyph 36 opens a segment of delta
        // 65507; character 66 with glyph 37 extends it, as 66 + 65507 = 65573, which is 37 in 16
        // bits.
        if (!segments.empty() && segments.back().end + 1 == character &&
            static_cast<uint16_t>(character + segments.back().delta) == glyph) {
            segments.back().end = character;
        } else {
            segments.push_back({character, character, static_cast<uint16_t>(glyph - character)});
        }
    }
    // The closing segment maps U+FFFF to glyph 0, since 0xFFFF + 1 wraps to 0. It also makes n at
    // least 1, which the search fields below rely on.
    segments.push_back({0xFFFF, 0xFFFF, 1});
    const size_t n = segments.size();
    // A 14-byte header, 2 bytes of padding after the end codes, and four arrays of n 16-bit
    // values. The fields not written below stay zero, the language among them.
    std::vector<uint8_t> bytes(16 + 8 * n, 0);
    size_t power = 1;
    unsigned selector = 0;
    // Finds the largest power of two not above n, for the header's binary search fields. Five
    // segments give power 4 and selector 2, so 8, 2 and 2 are written at 8, 10 and 12.
    while (power * 2 <= n) {
        power *= 2;
        ++selector;
    }
    put16(&bytes[0], 4);
    put16(&bytes[2], static_cast<uint32_t>(bytes.size()));
    put16(&bytes[6], static_cast<uint32_t>(2 * n));
    put16(&bytes[8], static_cast<uint32_t>(2 * power));
    put16(&bytes[10], selector);
    put16(&bytes[12], static_cast<uint32_t>(2 * (n - power)));
    for (size_t i = 0; i < n; ++i) {
        put16(&bytes[14 + 2 * i], segments[i].end);
        put16(&bytes[16 + 2 * n + 2 * i], segments[i].start);
        put16(&bytes[16 + 4 * n + 2 * i], segments[i].delta);
        // idRangeOffset stays 0: every segment maps by its delta.
    }
    return bytes;
}

// One encoding record of the 'cmap' with what its subtable says of itself; `offset` counts from
// the start of the 'cmap', not of the font.
struct SubtableRecord {
    uint16_t platform;
    uint16_t encoding;
    uint32_t offset;
    uint16_t format;
    size_t length;
};

bool isFullMap(const SubtableRecord& r) {
    return r.format == 12 && ((r.platform == 3 && r.encoding == 10) || (r.platform == 0 && (r.encoding == 4 || r.encoding == 6)));
}

// A format 4 subtable of another Windows encoding, such as symbol (3, 0), does not count and is
// copied unchanged.
bool isReducedMap(const SubtableRecord& r) {
    return r.format == 4 && (r.platform == 0 || (r.platform == 3 && r.encoding == 1));
}

// The Windows Latin own characters of the glyphs the format 12 subtable maps, with their glyphs,
// ascending; none when the subtable is damaged.
std::optional<std::vector<std::pair<uint16_t, uint16_t>>> windowsLatinOwnCharacters(const uint8_t* subtable,
                                                                                      size_t length) {
    if (length < 16) return std::nullopt;
    const uint32_t groupCount = bigEndian32(subtable + 12);
    // Dividing the room instead of multiplying the count keeps a huge count from overflowing the
    // test.
    if (groupCount > (length - 16) / 12) return std::nullopt;
    std::map<uint32_t, char32_t> own;  // glyph: its lowest character up to the last Windows Latin one
    for (uint32_t k = 0; k < groupCount; ++k) {
        const uint8_t* group = subtable + 16 + 12 * size_t{k};
        const uint32_t start = bigEndian32(group), end = bigEndian32(group + 4), first = bigEndian32(group + 8);
        // The cap bounds the work for each group to 8,483 characters, even where a damaged group
        // ends at 0xFFFFFFFF, and keeps `c` from wrapping round.
        for (uint32_t c = start; c <= std::min<uint32_t>(end, lastWindowsLatinCharacter); ++c) {
            // Summed in 64 bits, so that a first glyph near the 32-bit limit cannot wrap to a
            // small, valid-looking id.
            const uint64_t glyph = uint64_t{first} + (c - start);
            if (glyph == 0 || glyph > 0xFFFF) continue;
            const auto [at, added] = own.try_emplace(static_cast<uint32_t>(glyph), c);
            // Groups are not checked for order, so a later one may bring a lower character.
            if (!added) at->second = std::min<char32_t>(at->second, c);
        }
    }
    std::vector<std::pair<uint16_t, uint16_t>> entries;
    for (const auto& [glyph, character] : own) {
        // The test comes after the lowest character is settled: a glyph mapped from both U+000D
        // and U+0020 has U+000D as its own and gets no entry.
        if (isWindowsLatinCharacter(character)) {
            entries.emplace_back(static_cast<uint16_t>(character), static_cast<uint16_t>(glyph));
        }
    }
    // The map was ordered by glyph, while format4Subtable needs the characters ascending.
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace

// The highest character accepted here must not exceed lastWindowsLatinCharacter, where the
// collecting loop stops.
bool isWindowsLatinCharacter(char32_t c) {
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return true;
    // The characters of 0x80 to 0x9F in code page 1252.
    static constexpr char32_t extras[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                          0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                          0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    return std::find(std::begin(extras), std::end(extras), c) != std::end(extras);
}

std::vector<ByteReplacement> drawingCharacterMap(const uint8_t* data, size_t length) {
    if (!data || length < 12 || bigEndian32(data) == collectionTag) return {};
    const size_t tableCount = bigEndian16(data + 4);
    if (12 + 16 * tableCount > length) return {};
    size_t record = 0, offset = 0, tableLength = 0;
    // Records begin at byte 12, so a `record` of 0 can stand for "not found yet"; the first 'cmap'
    // entry is the one used.
    for (size_t i = 0; i < tableCount && record == 0; ++i) {
        const uint8_t* entry = data + 12 + 16 * i;
        if (bigEndian32(entry) != characterMapTag) continue;
        record = 12 + 16 * i;
        offset = bigEndian32(entry + 8);
        tableLength = bigEndian32(entry + 12);
    }
    // The table must lie behind the directory, which also puts the checksum field ahead of it in
    // the file.
    if (record == 0 || offset < 12 + 16 * tableCount || offset > length || tableLength > length - offset ||
        tableLength < 4) {
        return {};
    }
    const uint8_t* table = data + offset;
    const size_t count = bigEndian16(table + 2);
    if (4 + 8 * count > tableLength) return {};
    std::vector<SubtableRecord> records;
    for (size_t k = 0; k < count; ++k) {
        const uint8_t* entry = table + 4 + 8 * k;
        SubtableRecord r{bigEndian16(entry), bigEndian16(entry + 2), bigEndian32(entry + 4), 0, 0};
        const auto subtable = subtableLength(table, tableLength, r.offset);
        // A subtable of unknown length cannot be moved, so a single one gives up the whole
        // rewrite.
        if (!subtable) return {};
        r.format = bigEndian16(table + r.offset);
        r.length = *subtable;
        records.push_back(r);
    }
    const auto full = std::find_if(records.begin(), records.end(), isFullMap);
    const bool windowsBmp = std::any_of(records.begin(), records.end(), [](const SubtableRecord& r) {
        return r.platform == 3 && r.encoding == 1 && r.format == 4;
    });
    if (full == records.end() || !windowsBmp) return {};
    const auto entries = windowsLatinOwnCharacters(table + full->offset, full->length);
    if (!entries) return {};
    const std::vector<uint8_t> reduced = format4Subtable(*entries);

    // The same records in the same order; each subtable kept once, the format 4 ones replaced by one
    // reduced subtable; the rest of the table's room left zero.
    ByteReplacement map{offset, std::vector<uint8_t>(tableLength, 0)};
    uint8_t* out = map.bytes.data();
    std::memcpy(out, table, 4);
    size_t cursor = aligned4(4 + 8 * count);
    // Old offset to new offset, so that records sharing a subtable go on sharing it.
    std::map<uint32_t, size_t> placed;
    std::optional<size_t> reducedAt;
    for (size_t k = 0; k < records.size(); ++k) {
        const SubtableRecord& r = records[k];
        size_t at = 0;
        if (isReducedMap(r) && reducedAt) {
            at = *reducedAt;
        } else if (const auto kept = placed.find(r.offset); !isReducedMap(r) && kept != placed.end()) {
            at = kept->second;
        } else {
            const uint8_t* bytes = isReducedMap(r) ? reduced.data() : table + r.offset;
            const size_t size = isReducedMap(r) ? reduced.size() : r.length;
            // The cursor is rounded up and may pass the end: in a table of 30 bytes a subtable
            // ending at 30 leaves it at 32, and the subtraction alone would wrap.
            if (cursor > tableLength || size > tableLength - cursor) return {};
            std::memcpy(out + cursor, bytes, size);
            at = cursor;
            if (isReducedMap(r)) {
                reducedAt = cursor;
            } else {
                placed.emplace(r.offset, cursor);
            }
            cursor = aligned4(cursor + size);
        }
        uint8_t* entry = out + 4 + 8 * k;
        put16(entry, r.platform);
        put16(entry + 2, r.encoding);
        put32(entry + 4, static_cast<uint32_t>(at));
    }

    uint32_t sum = 0;
    for (size_t i = 0; i < tableLength; i += 4) {
        // A last word of fewer than four bytes is summed as if followed by zeros.
        uint8_t word[4] = {};
        std::memcpy(word, out + i, std::min<size_t>(4, tableLength - i));
        sum += bigEndian32(word);
    }
    // The checksum follows the 4-byte tag in the directory record. The record's offset and length
    // stay valid because the table keeps its place and size.
    ByteReplacement checksum{record + 4, std::vector<uint8_t>(4)};
    put32(checksum.bytes.data(), sum);
    // Ascending by offset, as rewriteFace needs: it cuts the bytes between replacements in one
    // forward pass.
    return {std::move(checksum), std::move(map)};
}

}  // namespace kn
