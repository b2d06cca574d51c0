/*
 * Scans the records of a 'name' table for one name ID and converts the best one to UTF-8. A record
 * must have the right ID, an encoding that codepage knows and text inside the table before rank
 * compares its language with the best so far. Conversion waits until the scan is over, so a single
 * text is decoded.
 */
#include "platform/native/fonts/name_table.hpp"

#include <unicode/unistr.h>

namespace kn::name_table {

namespace {

constexpr unsigned platformUnicode = 0;
constexpr unsigned platformMacintosh = 1;
constexpr unsigned platformWindows = 3;
constexpr unsigned windowsEnglishUS = 0x0409;
constexpr unsigned windowsPrimaryLanguageMask = 0x03FF;
constexpr unsigned windowsEnglish = 0x0009;
constexpr unsigned macintoshRoman = 0;
constexpr unsigned macintoshEnglish = 0;
// One more than the worst result of rank, so the first readable record is taken whatever its
// language.
constexpr int unranked = 4;

unsigned u16(const uint8_t* p) { return static_cast<unsigned>((p[0] << 8) | p[1]); }

// The ICU converter of a record's text; none for encodings that are not read.
const char* codepage(unsigned platform, unsigned encoding) {
    switch (platform) {
        case platformUnicode: return "UTF-16BE";
        case platformWindows: return (encoding == 0 || encoding == 1 || encoding == 10) ? "UTF-16BE" : nullptr;
        case platformMacintosh: return encoding == macintoshRoman ? "macintosh" : nullptr;
        default: return nullptr;
    }
}

int rank(unsigned platform, unsigned language) {
    if (platform == platformWindows && language == windowsEnglishUS) return 0;
    // The low ten bits of a Windows language ID are the primary language: 0x0809 & 0x03FF is
    // 0x0009, so British English ranks 1.
    if (platform == platformWindows && (language & windowsPrimaryLanguageMask) == windowsEnglish) return 1;
    if (platform == platformMacintosh && language == macintoshEnglish) return 2;
    return 3;
}

}  // namespace

std::optional<std::string> englishFirst(const uint8_t* table, size_t length, unsigned nameID) {
    if (!table || length < 6) return std::nullopt;
    const size_t count = u16(table + 2);
    const size_t storage = u16(table + 4);
    const uint8_t* best = nullptr;
    const char* bestCodepage = nullptr;
    size_t bestLength = 0;
    int bestRank = unranked;
    // Nothing beats rank 0, so the scan ends once it is found.
    for (size_t i = 0; i < count && bestRank > 0; ++i) {
        const size_t at = 6 + i * 12;
        // The count may promise more records than the table holds; those read before the cut still
        // take part.
        if (at + 12 > length) break;
        const uint8_t* record = table + at;
        if (u16(record + 6) != nameID) continue;
        const unsigned platform = u16(record);
        const char* converter = codepage(platform, u16(record + 2));
        if (!converter) continue;
        const size_t textLength = u16(record + 8);
        const size_t textOffset = storage + u16(record + 10);
        // The offset is tested first so that the subtraction cannot wrap. With a length of 100 and
        // an offset of 90, a text of 20 bytes is skipped because only 10 remain.
        if (textOffset > length || textLength > length - textOffset) continue;
        const int recordRank = rank(platform, u16(record + 4));
        if (recordRank < bestRank) {
            bestRank = recordRank;
            best = table + textOffset;
            bestLength = textLength;
            bestCodepage = converter;
        }
    }
    if (!best) return std::nullopt;
    icu::UnicodeString text(reinterpret_cast<const char*>(best), static_cast<int32_t>(bestLength), bestCodepage);
    std::string result;
    text.toUTF8String(result);
    return result;
}

}  // namespace kn::name_table
