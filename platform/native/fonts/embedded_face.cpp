#include "platform/native/fonts/embedded_face.hpp"

#include <hb-subset.h>

#include <array>
#include <cstdint>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "platform/native/fonts/cff_table_check.hpp"
#include "platform/native/fonts/drawing_character_map.hpp"
#include "platform/native/fonts/table_bytes.hpp"

namespace kn {

namespace {

// Tables that drawing and embedding do without: a second attempt leaves them out when one of them
// is damaged beyond what the subsetter accepts.
constexpr hb_tag_t optionalTables[] = {
    HB_TAG('n', 'a', 'm', 'e'), HB_TAG('p', 'o', 's', 't'), HB_TAG('G', 'D', 'E', 'F'), HB_TAG('G', 'S', 'U', 'B'),
    HB_TAG('G', 'P', 'O', 'S'), HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('M', 'A', 'T', 'H'),
    HB_TAG('S', 'T', 'A', 'T'), HB_TAG('k', 'e', 'r', 'n'), HB_TAG('m', 'o', 'r', 'x'), HB_TAG('k', 'e', 'r', 'x'),
    HB_TAG('C', 'O', 'L', 'R'), HB_TAG('C', 'P', 'A', 'L'), HB_TAG('S', 'V', 'G', ' '), HB_TAG('s', 'b', 'i', 'x'),
    HB_TAG('C', 'B', 'D', 'T'), HB_TAG('C', 'B', 'L', 'C'), HB_TAG('E', 'B', 'D', 'T'), HB_TAG('E', 'B', 'L', 'C'),
    HB_TAG('E', 'B', 'S', 'C'), HB_TAG('M', 'V', 'A', 'R'), HB_TAG('V', 'O', 'R', 'G'), HB_TAG('v', 'h', 'e', 'a'),
    HB_TAG('v', 'm', 't', 'x'), HB_TAG('V', 'V', 'A', 'R'), HB_TAG('g', 'a', 's', 'p'), HB_TAG('h', 'd', 'm', 'x'),
    HB_TAG('L', 'T', 'S', 'H'), HB_TAG('V', 'D', 'M', 'X'), HB_TAG('m', 'e', 't', 'a'), HB_TAG('D', 'S', 'I', 'G'),
    HB_TAG('c', 'v', 't', ' '), HB_TAG('f', 'p', 'g', 'm'), HB_TAG('p', 'r', 'e', 'p'), HB_TAG('c', 'v', 'a', 'r'),
    HB_TAG('P', 'C', 'L', 'T')};

// The tables of text layout, which FreeType and Cairo never read: a drawing copy goes without them,
// and the subsetter then has no closure of every lookup over every glyph to work out.
constexpr hb_tag_t layoutTables[] = {HB_TAG('G', 'D', 'E', 'F'), HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'),
                                     HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('M', 'A', 'T', 'H'),
                                     HB_TAG('m', 'o', 'r', 'x'), HB_TAG('k', 'e', 'r', 'x')};

// The vertical metrics.
constexpr hb_tag_t verticalTables[] = {HB_TAG('v', 'h', 'e', 'a'), HB_TAG('v', 'm', 't', 'x'), HB_TAG('V', 'O', 'R', 'G'),
                                       HB_TAG('V', 'V', 'A', 'R')};

// The tables that hold the glyph outlines.
constexpr hb_tag_t outlineTables[] = {HB_TAG('g', 'l', 'y', 'f'), HB_TAG('C', 'F', 'F', ' '), HB_TAG('C', 'F', 'F', '2')};

bool hasTable(hb_face_t* face, hb_tag_t tag) {
    hb_blob_t* blob = hb_face_reference_table(face, tag);
    const bool present = hb_blob_get_length(blob) > 0;
    hb_blob_destroy(blob);
    return present;
}

std::string tagText(hb_tag_t tag) {
    char text[5] = {};
    hb_tag_to_string(tag, text);
    std::string result(text);
    while (!result.empty() && result.back() == ' ') result.pop_back();
    return result;
}

// A copy of the face with some tables replaced by the given bytes.
hb_face_t* withTables(hb_face_t* face, const std::map<hb_tag_t, std::vector<char>>& replaced) {
    hb_face_t* builder = hb_face_builder_create();
    std::vector<hb_tag_t> tags(hb_face_get_table_tags(face, 0, nullptr, nullptr));
    unsigned count = static_cast<unsigned>(tags.size());
    hb_face_get_table_tags(face, 0, &count, tags.data());
    for (unsigned i = 0; i < count; ++i) {
        const auto replacement = replaced.find(tags[i]);
        hb_blob_t* blob = replacement == replaced.end()
                              ? hb_face_reference_table(face, tags[i])
                              : hb_blob_create(replacement->second.data(), static_cast<unsigned>(replacement->second.size()),
                                               HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
        hb_face_builder_add_table(builder, tags[i], blob);
        hb_blob_destroy(blob);
    }
    hb_blob_t* font = hb_face_reference_blob(builder);
    hb_face_destroy(builder);
    hb_face_t* copy = hb_face_create(font, 0);
    hb_blob_destroy(font);
    return copy;
}

void append32(std::vector<char>& bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(value >> shift & 0xFF));
}

// A 'cmap' of one Windows Unicode subtable (format 12) with the characters of the face's glyphs
// below glyphCount.
std::vector<char> characterMap(hb_face_t* face, unsigned glyphCount) {
    hb_set_t* characters = hb_set_create();
    hb_face_collect_unicodes(face, characters);
    hb_font_t* font = hb_font_create(face);
    std::vector<std::array<uint32_t, 3>> groups;  // first and last character, first glyph
    hb_codepoint_t cp = HB_SET_VALUE_INVALID;
    while (hb_set_next(characters, &cp)) {
        hb_codepoint_t glyph = 0;
        if (!hb_font_get_nominal_glyph(font, cp, &glyph) || glyph >= glyphCount) continue;
        if (!groups.empty() && groups.back()[1] + 1 == cp && groups.back()[2] + (cp - groups.back()[0]) == glyph)
            groups.back()[1] = cp;
        else
            groups.push_back({cp, cp, glyph});
    }
    hb_font_destroy(font);
    hb_set_destroy(characters);
    std::vector<char> table{0, 0, 0, 1, 0, 3, 0, 10};  // version 0, one subtable: Windows, Unicode full
    append32(table, 12);
    table.insert(table.end(), {0, 12, 0, 0});  // format 12
    append32(table, static_cast<uint32_t>(16 + 12 * groups.size()));
    append32(table, 0);
    append32(table, static_cast<uint32_t>(groups.size()));
    for (const auto& group : groups)
        for (const uint32_t value : group) append32(table, value);
    return table;
}

// The number of characters that the groups of the cmap's format 12 and 13 subtables span. The
// subsetter goes through each of them, whatever glyphs they name.
uint64_t groupedCharacterCount(hb_face_t* face) {
    hb_blob_t* blob = hb_face_reference_table(face, HB_TAG('c', 'm', 'a', 'p'));
    unsigned length = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(hb_blob_get_data(blob, &length));
    auto number = [&](uint64_t at, unsigned size) -> std::optional<uint32_t> {
        if (at + size > length) return std::nullopt;
        uint32_t value = 0;
        for (unsigned i = 0; i < size; ++i) value = value << 8 | bytes[at + i];
        return value;
    };
    uint64_t total = 0;
    std::set<uint32_t> seen;
    const uint32_t records = number(2, 2).value_or(0);
    for (uint32_t r = 0; r < records; ++r) {
        const auto offset = number(4 + 8 * uint64_t{r} + 4, 4);
        if (!offset || !seen.insert(*offset).second) continue;
        const auto format = number(*offset, 2);
        const auto groups = number(uint64_t{*offset} + 12, 4);
        if (!groups || (format != 12u && format != 13u)) continue;
        for (uint64_t g = 0; g < *groups; ++g) {
            const uint64_t at = uint64_t{*offset} + 16 + 12 * g;
            const auto start = number(at, 4);
            const auto end = number(at + 4, 4);
            if (!start || !end) break;
            if (*end >= *start) total += std::min<uint64_t>(*end - *start + 1, 0x110000);
        }
    }
    hb_blob_destroy(blob);
    return total;
}

// A copy of the face whose 'maxp' counts the glyphs the outlines hold and whose 'cmap' maps only
// to them: the subsetter goes through every character of the cmap (a million, for one that maps
// every code point to glyphs a damaged 'maxp' claims), and reads no CFF whose glyph count differs
// from maxp's.
hb_face_t* withGlyphCount(hb_face_t* face, unsigned glyphCount) {
    hb_blob_t* maxp = hb_face_reference_table(face, HB_TAG('m', 'a', 'x', 'p'));
    unsigned length = 0;
    const char* data = hb_blob_get_data(maxp, &length);
    std::map<hb_tag_t, std::vector<char>> replaced;
    if (length >= 6) {
        std::vector<char> counted(data, data + length);
        counted[4] = static_cast<char>(glyphCount >> 8 & 0xFF);
        counted[5] = static_cast<char>(glyphCount & 0xFF);
        replaced[HB_TAG('m', 'a', 'x', 'p')] = std::move(counted);
    }
    hb_blob_destroy(maxp);
    // With maxp counting them, HarfBuzz lists only the characters of real glyphs.
    hb_face_t* counted = withTables(face, replaced);
    replaced[HB_TAG('c', 'm', 'a', 'p')] = characterMap(counted, glyphCount);
    hb_face_destroy(counted);
    return withTables(face, replaced);
}

hb_face_t* subset(hb_face_t* face, unsigned glyphCount, const std::vector<unsigned>* onlyGlyphs, bool withoutOptionalTables) {
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) return nullptr;
    // Every glyph under its own id, with the characters the 'cmap' maps to it, every name record,
    // feature and script. The glyphs bring their characters: asking for every character as well
    // would have the subsetter go through each code point of a cmap that covers them all, most of
    // them mapped to glyphs beyond the font's when its maxp is damaged.
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    if (glyphCount > 0 && !onlyGlyphs) hb_set_add_range(glyphs, 0, glyphCount - 1);
    if (glyphCount > 0 && onlyGlyphs) {
        // The ids are kept: the glyphs left out are written empty, up to the last glyph, which is
        // kept so that the copy counts as many glyphs as the face.
        hb_set_add(glyphs, 0);
        hb_set_add(glyphs, glyphCount - 1);
        for (const unsigned glyph : *onlyGlyphs)
            if (glyph < glyphCount) hb_set_add(glyphs, glyph);
    }
    for (hb_subset_sets_t set : {HB_SUBSET_SETS_NAME_ID, HB_SUBSET_SETS_NAME_LANG_ID,
                                 HB_SUBSET_SETS_LAYOUT_FEATURE_TAG, HB_SUBSET_SETS_LAYOUT_SCRIPT_TAG}) {
        hb_set_t* all = hb_subset_input_set(input, set);
        hb_set_clear(all);
        hb_set_invert(all);
    }
    // CFF charstrings are written out whole, without subroutines: keeping the subroutines has the
    // subsetter track every one of them for every glyph (300 MB for the 65,535 glyphs of a CJK
    // face, 86 MB without), and the outlines stay the same.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NAME_LEGACY |
                                         HB_SUBSET_FLAGS_GLYPH_NAMES | HB_SUBSET_FLAGS_NOTDEF_OUTLINE |
                                         HB_SUBSET_FLAGS_NO_PRUNE_UNICODE_RANGES | HB_SUBSET_FLAGS_DESUBROUTINIZE);
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (hb_tag_t tag : layoutTables) hb_set_add(dropped, tag);
    // A copy of some glyphs is drawn horizontally only (Cairo draws no vertical text, and writes no
    // vertical metrics into a PDF): the vertical metrics of every glyph id stay out of it.
    if (onlyGlyphs) {
        for (hb_tag_t tag : verticalTables) hb_set_add(dropped, tag);
    }
    if (withoutOptionalTables) {
        for (hb_tag_t tag : optionalTables) hb_set_add(dropped, tag);
    }
    hb_face_t* rewritten = hb_subset_or_fail(face, input);
    hb_subset_input_destroy(input);
    return rewritten;
}

}  // namespace

EmbeddedFace rewriteFace(hb_face_t* face, unsigned glyphCount, const std::vector<std::filesystem::path>& storeFolders,
                         const std::vector<unsigned>* onlyGlyphs) {
    EmbeddedFace result;
    // More than four times the characters of a full 16-bit glyph range: a cmap that maps every code
    // point (damaged, or many to one), which the copy maps only as far as its glyphs go.
    constexpr uint64_t manyCharacters = 4 * 65536;
    const bool recount = glyphCount < hb_face_get_glyph_count(face) || groupedCharacterCount(face) > manyCharacters;
    hb_face_t* counted = recount ? withGlyphCount(face, glyphCount) : hb_face_reference(face);
    hb_face_t* rewritten = subset(counted, glyphCount, onlyGlyphs, false);
    if (!rewritten) rewritten = subset(counted, glyphCount, onlyGlyphs, true);
    hb_face_destroy(counted);
    if (!rewritten) {
        result.problem = "HarfBuzz cannot re-write the font's tables";
        return result;
    }
    hb_blob_t* blob = hb_face_reference_blob(rewritten);
    hb_face_destroy(rewritten);
    hb_face_t* written = hb_face_create(blob, 0);
    // The subsetter leaves out a table it cannot read; a font without its outlines is no font to embed.
    for (hb_tag_t tag : outlineTables) {
        if (hasTable(face, tag) && !hasTable(written, tag)) result.problem = "the " + tagText(tag) + " table is damaged";
    }
    // FreeType and Cairo's PDF font writer read the written CFF trusting its structure, which the
    // subsetter copies from the font where it is damaged (a Top DICT without a Private DICT, a
    // charstring whose stray hint masks hide a subroutine call): it is checked whole first.
    if (result.problem.empty()) {
        const TableBlob cff(written, HB_TAG('C', 'F', 'F', ' '));
        if (cff.length() > 0) {
            if (auto problem = cff_check::tableProblem(cff.data(), cff.length())) {
                result.problem = "the CFF table is damaged: " + *problem;
            }
        }
    }
    hb_face_destroy(written);
    unsigned length = 0;
    const auto* data = reinterpret_cast<const uint8_t*>(hb_blob_get_data(blob, &length));
    if (length == 0) result.problem = "HarfBuzz cannot re-write the font's tables";
    if (!result.problem.empty()) {
        hb_blob_destroy(blob);
        return result;
    }
    // The bytes with the character map Cairo's PDF writer reads for every glyph it embeds made small
    // (drawing_character_map.hpp), as pieces: the written bytes between the replaced ones.
    const std::vector<ByteReplacement> replacements = drawingCharacterMap(data, length);
    std::vector<std::span<const uint8_t>> pieces;
    size_t at = 0;
    for (const ByteReplacement& replacement : replacements) {
        pieces.emplace_back(data + at, replacement.offset - at);
        pieces.emplace_back(replacement.bytes);
        at = replacement.offset + replacement.bytes.size();
    }
    pieces.emplace_back(data + at, length - at);
    result.length = length;
    if (length >= StoredFaceBytes::storedLength && !storeFolders.empty()) {
        result.stored = StoredFaceBytes::store(pieces, storeFolders);
        if (result.stored) {
            hb_blob_destroy(blob);
            return result;
        }
    }
    if (replacements.empty()) {
        // The written blob itself is kept: a copy of a CJK face's bytes would be another 18 MB at once.
        result.owner = std::shared_ptr<const void>(blob, [](const void* kept) {
            hb_blob_destroy(static_cast<hb_blob_t*>(const_cast<void*>(kept)));
        });
        result.data = data;
        return result;
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    bytes->reserve(length);
    for (const auto& piece : pieces) bytes->insert(bytes->end(), piece.begin(), piece.end());
    hb_blob_destroy(blob);
    result.data = bytes->data();
    result.owner = std::move(bytes);
    return result;
}

}  // namespace kn
