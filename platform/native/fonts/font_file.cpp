#include "platform/native/fonts/font_file.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "platform/native/files/file_error.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/files/file_stamp.hpp"
#include "platform/native/fonts/cff_table_check.hpp"
#include "platform/native/fonts/drawing_copies.hpp"
#include "platform/native/fonts/font_internals.hpp"
#include "platform/native/fonts/stored_face_bytes.hpp"
#include "platform/native/fonts/table_bytes.hpp"

namespace kn {

namespace {

constexpr uint32_t tagMaxp = HB_TAG('m', 'a', 'x', 'p');

// Why the face's 'head' table cannot be used, read from the stored bytes (HarfBuzz quietly puts
// 1000 units per em in place of a header it rejects, and then reads 'loca' the wrong way).
std::optional<std::string> headProblem(hb_face_t* face) {
    hb_blob_t* blob = hb_face_reference_table(face, tagHead);
    unsigned length = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(hb_blob_get_data(blob, &length));
    auto u16 = [&](unsigned at) { return static_cast<unsigned>(bytes[at] << 8 | bytes[at + 1]); };
    std::optional<std::string> problem;
    if (length < 54) {
        problem = "the head table is " + std::to_string(length) + " bytes long, shorter than 54";
    } else if (u16(0) != 1) {
        problem = "the head table has version " + std::to_string(u16(0)) + "." + std::to_string(u16(2)) +
                  ", not 1.0";
    } else if (u16(12) != 0x5F0F || u16(14) != 0x3CF5) {
        problem = "the head table has no valid magic number";
    } else if (const unsigned upem = u16(18); upem < FontFile::minimumUnitsPerEm || upem > FontFile::maximumUnitsPerEm) {
        problem = "unitsPerEm " + std::to_string(upem) + " is outside " + std::to_string(FontFile::minimumUnitsPerEm) +
                  " to " + std::to_string(FontFile::maximumUnitsPerEm);
    } else if (const unsigned format = u16(50); format > 1) {
        problem = "the head table's indexToLocFormat is " + std::to_string(format) + ", not 0 or 1";
    }
    hb_blob_destroy(blob);
    return problem;
}

// xMin, yMin, xMax and yMax of the face's 'head' table (all 0 when the table is too short).
std::array<int16_t, 4> headBoundingBox(hb_face_t* face) {
    const TableBlob head(face, tagHead);
    std::array<int16_t, 4> box{};
    if (head.data() && head.length() >= 44) {
        for (size_t k = 0; k < box.size(); ++k) box[k] = static_cast<int16_t>(bigEndian16(head.data() + 36 + 2 * k));
    }
    return box;
}

// Reads big-endian numbers of a table without ever reading past its end.
struct TableReader {
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    std::optional<uint32_t> number(size_t at, unsigned size) const {
        if (size == 0 || size > 4 || at > length || length - at < size) return std::nullopt;
        uint32_t value = 0;
        for (unsigned i = 0; i < size; ++i) value = value << 8 | bytes[at + i];
        return value;
    }
};

// The offset of the first byte after an INDEX of the CFF table (count of `countSize` bytes).
std::optional<size_t> afterIndex(const TableReader& cff, size_t at, unsigned countSize) {
    const auto count = cff.number(at, countSize);
    if (!count) return std::nullopt;
    if (*count == 0) return at + countSize;
    const auto offSize = cff.number(at + countSize, 1);
    if (!offSize || *offSize < 1 || *offSize > 4) return std::nullopt;
    const size_t offsets = at + countSize + 1;
    const auto last = cff.number(offsets + size_t{*count} * *offSize, *offSize);
    if (!last || *last < 1) return std::nullopt;
    return offsets + (size_t{*count} + 1) * *offSize - 1 + *last;
}

// The CharStrings offset in a Top DICT (operator 17), or none.
std::optional<size_t> charStringsOffset(const TableReader& cff, size_t begin, size_t end) {
    std::optional<int64_t> operand;
    for (size_t at = begin; at < end && at < cff.length;) {
        const uint8_t b0 = cff.bytes[at];
        if (b0 <= 21) {
            if (b0 != 17) {
                at += b0 == 12 ? 2 : 1;
                operand.reset();
                continue;
            }
            if (!operand || *operand < 0) return std::nullopt;
            return static_cast<size_t>(*operand);
        } else if (b0 == 28 || b0 == 29) {
            const auto value = cff.number(at + 1, b0 == 28 ? 2 : 4);
            if (!value) return std::nullopt;
            operand = b0 == 28 ? static_cast<int16_t>(*value) : static_cast<int32_t>(*value);
            at += b0 == 28 ? 3 : 5;
        } else if (b0 == 30) {  // a real number: nibbles up to the end nibble 0xf
            ++at;
            while (at < cff.length && (cff.bytes[at] & 0x0F) != 0x0F && (cff.bytes[at] >> 4) != 0x0F) ++at;
            ++at;
            operand.reset();
        } else if (b0 >= 32 && b0 <= 246) {
            operand = int64_t{b0} - 139;
            ++at;
        } else if (b0 >= 247 && b0 <= 254) {
            const auto b1 = cff.number(at + 1, 1);
            if (!b1) return std::nullopt;
            operand = b0 <= 250 ? (int64_t{b0} - 247) * 256 + *b1 + 108 : -(int64_t{b0} - 251) * 256 - *b1 - 108;
            at += 2;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The number of glyphs in the CharStrings INDEX of a 'CFF ' or 'CFF2' table; none when the table
// cannot be read that far.
std::optional<unsigned> charStringCount(hb_face_t* face, bool cff2) {
    hb_blob_t* blob = hb_face_reference_table(face, cff2 ? HB_TAG('C', 'F', 'F', '2') : HB_TAG('C', 'F', 'F', ' '));
    unsigned length = 0;
    const TableReader cff{reinterpret_cast<const uint8_t*>(hb_blob_get_data(blob, &length)), length};
    std::optional<unsigned> count;
    const auto major = cff.number(0, 1);
    const auto headerSize = cff.number(2, 1);
    if (major == (cff2 ? 2u : 1u) && headerSize) {
        std::optional<size_t> dictBegin, dictEnd;
        if (cff2) {
            if (const auto dictLength = cff.number(3, 2)) {
                dictBegin = *headerSize;
                dictEnd = *headerSize + *dictLength;
            }
        } else if (const auto topIndex = afterIndex(cff, *headerSize, 2)) {  // past the Name INDEX
            const auto topCount = cff.number(*topIndex, 2);
            const auto offSize = cff.number(*topIndex + 2, 1);
            if (topCount && *topCount > 0 && offSize && *offSize >= 1 && *offSize <= 4) {
                const size_t offsets = *topIndex + 3;
                const size_t data = offsets + (size_t{*topCount} + 1) * *offSize - 1;
                const auto first = cff.number(offsets, *offSize);
                const auto second = cff.number(offsets + *offSize, *offSize);
                if (first && second && *first <= *second) {
                    dictBegin = data + *first;
                    dictEnd = data + *second;
                }
            }
        }
        if (dictBegin) {
            if (const auto offset = charStringsOffset(cff, *dictBegin, *dictEnd)) {
                // The whole INDEX has to lie in the table.
                const auto end = afterIndex(cff, *offset, cff2 ? 4 : 2);
                if (end && *end <= cff.length) count = cff.number(*offset, cff2 ? 4 : 2);
            }
        }
    }
    hb_blob_destroy(blob);
    return count;
}

constexpr uint32_t tagGlyf = HB_TAG('g', 'l', 'y', 'f');
constexpr uint32_t tagLoca = HB_TAG('l', 'o', 'c', 'a');

// The number of glyphs the outlines hold: what the 'loca' table can locate for TrueType outlines
// (a face that lists 'glyf'), the CharStrings INDEX for CFF ones. A 'maxp' that claims more glyphs
// than that (a damaged or truncated font) does not make them exist.
unsigned outlineGlyphLimit(hb_face_t* face, const std::set<uint32_t>& tags) {
    unsigned limit = std::numeric_limits<unsigned>::max();
    if (tags.count(tagGlyf)) {
        hb_blob_t* loca = hb_face_reference_table(face, tagLoca);
        const unsigned entries = hb_blob_get_length(loca) / true_type::locaEntrySize(face);
        hb_blob_destroy(loca);
        limit = entries > 0 ? entries - 1 : 0;
    } else {
        for (const bool cff2 : {false, true}) {
            const auto count = charStringCount(face, cff2);
            if (count && *count > 0) limit = std::min(limit, *count);
        }
    }
    return limit;
}

// The first table of glyph outlines whose record in face `index`'s table directory claims bytes past
// the end of the file (a truncated or damaged file: its outlines cannot all be read), as "the glyf
// table runs past the end of the file"; none for a sound face and for files that are no collection or
// plain font file.
std::optional<std::string> outlineTablePastEnd(hb_blob_t* blob, unsigned index) {
    unsigned length = 0;
    const TableReader file{reinterpret_cast<const uint8_t*>(hb_blob_get_data(blob, &length)), length};
    size_t directory = 0;
    if (file.number(0, 4) == HB_TAG('t', 't', 'c', 'f')) {
        const auto offset = file.number(12 + size_t{index} * 4, 4);
        if (!offset) return std::nullopt;
        directory = *offset;
    } else if (index != 0) {
        return std::nullopt;
    }
    const auto version = file.number(directory, 4);
    if (version != 0x00010000u && version != HB_TAG('O', 'T', 'T', 'O') && version != HB_TAG('t', 'r', 'u', 'e')) {
        return std::nullopt;
    }
    const unsigned count = file.number(directory + 4, 2).value_or(0);
    for (unsigned i = 0; i < count; ++i) {
        const size_t record = directory + 12 + size_t{i} * 16;
        const auto tag = file.number(record, 4);
        const auto offset = file.number(record + 8, 4);
        const auto size = file.number(record + 12, 4);
        if (!tag || !offset || !size) break;
        if (*tag != tagGlyf && *tag != tagLoca && *tag != HB_TAG('C', 'F', 'F', ' ') && *tag != HB_TAG('C', 'F', 'F', '2')) {
            continue;
        }
        if (*offset > length || *size > length - *offset) {
            std::string name = fontTagString(*tag);
            while (!name.empty() && name.back() == ' ') name.pop_back();
            return "the " + name + " table runs past the end of the file";
        }
    }
    return std::nullopt;
}

// Whether HarfBuzz reads any of the first glyphs of a CFF face: it refuses the whole table when
// one of its structures is damaged (a charset, Encoding or FDSelect it cannot read, a Private DICT
// outside the table), and then draws nothing, while an empty glyph still has (empty) extents.
bool readsAnyCffGlyph(hb_face_t* face, unsigned glyphCount) {
    // Read through a face of its own, let go of at once: what HarfBuzz keeps of a CFF it has read
    // (its subroutines and dictionaries) would otherwise stay with every face of a collection,
    // most of which are never drawn.
    hb_blob_t* blob = hb_face_reference_blob(face);
    hb_face_t* probe = hb_face_create(blob, hb_face_get_index(face));
    hb_blob_destroy(blob);
    hb_font_t* font = hb_font_create(probe);
    hb_face_destroy(probe);
    bool read = false;
    for (unsigned glyph = 0; glyph < std::min(glyphCount, 64u) && !read; ++glyph) {
        hb_glyph_extents_t extents;
        read = hb_font_get_glyph_extents(font, glyph, &extents);
    }
    hb_font_destroy(font);
    return read;
}

// Why the CFF outlines of a face without 'glyf' cannot be read: another major version, a
// CharStrings INDEX that cannot be found or holds no glyph, or a 'CFF ' table with damaged
// structures that HarfBuzz reads no glyph of. Neither HarfBuzz nor FreeType draws such a
// face, and its glyph count would be whatever 'maxp' claims.
std::optional<std::string> cffProblem(hb_face_t* face, const std::set<uint32_t>& tags) {
    if (tags.count(HB_TAG('g', 'l', 'y', 'f'))) return std::nullopt;
    for (const bool cff2 : {false, true}) {
        if (!tags.count(cff2 ? HB_TAG('C', 'F', 'F', '2') : HB_TAG('C', 'F', 'F', ' '))) continue;
        const auto count = charStringCount(face, cff2);
        if (!count || *count == 0) return std::string("the ") + (cff2 ? "CFF2" : "CFF") + " table's glyphs cannot be read";
        if (!cff2 && !readsAnyCffGlyph(face, *count)) {
            // HarfBuzz also refuses a sound table whose glyph count differs from what a damaged
            // 'maxp' claims; the drawing copy counts the glyphs again, so such a face stays.
            const TableBlob table(face, HB_TAG('C', 'F', 'F', ' '));
            if (auto detail = cff_check::structureProblem(table.data(), table.length())) return "in the CFF table, " + *detail;
        }
    }
    return std::nullopt;
}

std::unique_ptr<FontFaceData> readFace(hb_blob_t* blob, unsigned index, std::string& problem) {
    auto data = std::make_unique<FontFaceData>();
    data->index = index;
    data->face = hb_face_create(blob, index);
    unsigned total = hb_face_get_table_tags(data->face, 0, nullptr, nullptr);
    data->tableTags.resize(total);
    unsigned count = total;
    hb_face_get_table_tags(data->face, 0, &count, data->tableTags.data());
    data->tableTags.resize(count);
    data->tableTagSet.insert(data->tableTags.begin(), data->tableTags.end());
    // A face without a header or a glyph count is no usable font.
    if (!data->tableTagSet.count(tagHead) || !data->tableTagSet.count(tagMaxp)) {
        problem = data->tableTagSet.empty() ? "no font" : "no head or maxp table";
        return nullptr;
    }
    if (auto headError = headProblem(data->face)) {
        problem = *headError;
        return nullptr;
    }
    // A face without any table of glyph outlines or images draws nothing, and would have as many
    // empty glyphs as 'maxp' claims.
    constexpr uint32_t glyphTables[] = {HB_TAG('g', 'l', 'y', 'f'), HB_TAG('C', 'F', 'F', ' '), HB_TAG('C', 'F', 'F', '2'),
                                        HB_TAG('s', 'b', 'i', 'x'), HB_TAG('C', 'B', 'D', 'T'), HB_TAG('E', 'B', 'D', 'T'),
                                        HB_TAG('S', 'V', 'G', ' ')};
    if (std::none_of(std::begin(glyphTables), std::end(glyphTables),
                     [&](uint32_t tag) { return data->tableTagSet.count(tag) > 0; })) {
        problem = "no table of glyph outlines or images";
        return nullptr;
    }
    if (auto truncated = outlineTablePastEnd(blob, index)) {
        problem = *truncated;
        return nullptr;
    }
    if (auto outlines = cffProblem(data->face, data->tableTagSet)) {
        problem = *outlines;
        return nullptr;
    }
    data->upem = hb_face_get_upem(data->face);
    data->headBox = headBoundingBox(data->face);
    data->glyphCount = std::min(hb_face_get_glyph_count(data->face), outlineGlyphLimit(data->face, data->tableTagSet));
    if (data->tableTagSet.count(tagGlyf)) {
        data->trueTypeOutlines = std::make_unique<const true_type::FaceTables>(data->face, data->glyphCount);
    }
    if (data->glyphCount == 0) {
        problem = "no glyphs";
        return nullptr;
    }
    size_t outlineBytes = 0;
    for (const uint32_t tag : {tagGlyf, HB_TAG('C', 'F', 'F', ' '), HB_TAG('C', 'F', 'F', '2')}) {
        if (!data->tableTagSet.count(tag)) continue;
        hb_blob_t* table = hb_face_reference_table(data->face, tag);
        outlineBytes += hb_blob_get_length(table);
        hb_blob_destroy(table);
    }
    data->drawsFromGlyphCopies = outlineBytes >= StoredFaceBytes::storedLength;
    unsigned axisCount = hb_ot_var_get_axis_count(data->face);
    data->axes.resize(axisCount);
    unsigned got = axisCount;
    hb_ot_var_get_axis_infos(data->face, 0, &got, data->axes.data());
    data->axes.resize(got);
    if (!data->axes.empty()) {
        unsigned instanceCount = hb_ot_var_get_named_instance_count(data->face);
        for (unsigned i = 0; i < instanceCount; ++i) {
            FontFaceData::NamedInstance instance;
            std::vector<float> coords(data->axes.size());
            unsigned n = static_cast<unsigned>(coords.size());
            hb_ot_var_named_instance_get_design_coords(data->face, i, &n, coords.data());
            coords.resize(n);
            instance.coordinates.assign(coords.begin(), coords.end());
            instance.coordinates.resize(data->axes.size(), 0.0);
            instance.subfamilyNameID = hb_ot_var_named_instance_get_subfamily_name_id(data->face, i);
            hb_ot_name_id_t ps = hb_ot_var_named_instance_get_postscript_name_id(data->face, i);
            if (ps != HB_OT_NAME_ID_INVALID) {
                instance.postScriptNameID = ps;
            }
            data->namedInstances.push_back(std::move(instance));
        }
    }
    hb_face_make_immutable(data->face);
    return data;
}

std::atomic<uint64_t> memoryFileCounter{0};

std::string tooLargeText() {
    return "the file is larger than " + std::to_string(FontFile::maximumFileSize >> 30) + " GiB";
}

std::mutex& openFilesMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, std::weak_ptr<const FontFile>>& openFiles() {
    static std::map<std::string, std::weak_ptr<const FontFile>> files;
    return files;
}

}  // namespace

FontFaceData::~FontFaceData() {
    if (face) hb_face_destroy(face);
}

bool FontFaceData::outlineDataTooShort(unsigned glyph) const {
    if (!trueTypeOutlines) return false;
    const true_type::OutlineTables& tables = trueTypeOutlines->outlines();
    const unsigned entrySize = tables.locaEntrySize;
    const TableReader offsets{tables.loca, tables.locaLength};
    const size_t scale = entrySize == 2 ? 2 : 1;
    const auto start = offsets.number(size_t{glyph} * entrySize, entrySize);
    const auto end = offsets.number(size_t{glyph + 1} * entrySize, entrySize);
    const TableReader outlines{tables.glyf, tables.glyfLength};
    // Glyphs that HarfBuzz takes as empty without reading them.
    if (!start || !end || *start >= *end || *end * scale > outlines.length) return false;
    const TableReader data{outlines.bytes + *start * scale, (*end - *start) * scale};
    const auto contours = data.number(0, 2);
    if (!contours || static_cast<int16_t>(*contours) <= 0) return false;
    const size_t endPoints = 10;
    const auto lastPoint = data.number(endPoints + (*contours - 1) * size_t{2}, 2);
    const auto instructions = data.number(endPoints + *contours * size_t{2}, 2);
    if (!lastPoint || !instructions) return false;  // refused before any room is made
    // Each flag byte, with its repeat count, stands for at most 256 points; coordinates may take none.
    const size_t flags = endPoints + *contours * size_t{2} + 2 + *instructions;
    const size_t points = size_t{*lastPoint} + 1;
    return flags > data.length || data.length - flags < (points + 255) / 256;
}

const EmbeddedFace& FontFaceData::embedded(const std::string& label, const std::string& key) const {
    std::call_once(embeddedOnce, [&] {
        if (auto copy = drawing_copies::earlier(key); copy.data) {
            embeddedFace.owner = std::move(copy.owner);
            embeddedFace.data = copy.data;
            embeddedFace.length = copy.length;
            return;
        }
        if (auto stored = drawing_copies::earlierStored(key)) {
            embeddedFace.length = stored->length();
            embeddedFace.stored = std::move(stored);
            return;
        }
        embeddedFace = rewriteFace(face, glyphCount, StoredFaceBytes::defaultFolders());
        drawing_copies::noteMade(key, embeddedFace.owner, embeddedFace.data, embeddedFace.length);
        drawing_copies::noteStored(key, embeddedFace.stored);
        if (!embeddedFace.data && !embeddedFace.stored) {
            std::fprintf(stderr, "Kerniva: %s (face %u): %s; its glyphs are drawn as outlines, not embedded.\n",
                         label.c_str(), index, embeddedFace.problem.c_str());
        }
    });
    return embeddedFace;
}

std::shared_ptr<const drawing_copies::GlyphsCopy> FontFaceData::glyphsCopy(std::vector<unsigned> glyphs,
                                                                           const std::string& label,
                                                                           const std::string& key) const {
    if (auto earlier = drawing_copies::earlierGlyphsCopy(key, glyphs)) return earlier;
    // The glyphs that text layout may put in their place: a copy that holds them draws whatever
    // shaping makes of the same characters.
    hb_set_t* closure = hb_set_create();
    for (const unsigned glyph : glyphs) hb_set_add(closure, glyph);
    hb_set_add(closure, 0);
    hb_set_t* lookups = hb_set_create();
    hb_ot_layout_collect_lookups(face, HB_OT_TAG_GSUB, nullptr, nullptr, nullptr, lookups);
    hb_ot_layout_lookups_substitute_closure(face, lookups, closure);
    hb_set_destroy(lookups);
    glyphs.clear();
    for (hb_codepoint_t glyph = HB_SET_VALUE_INVALID; hb_set_next(closure, &glyph);)
        if (glyph < glyphCount) glyphs.push_back(glyph);
    hb_set_destroy(closure);
    if (glyphs.empty() || glyphs.back() != glyphCount - 1) glyphs.push_back(glyphCount - 1);
    if (auto earlier = drawing_copies::earlierGlyphsCopy(key, glyphs)) return earlier;
    auto copy = std::make_shared<drawing_copies::GlyphsCopy>();
    copy->face = rewriteFace(face, glyphCount, StoredFaceBytes::defaultFolders(), &glyphs);
    copy->glyphs = std::move(glyphs);
    if (!copy->face.data && !copy->face.stored) {
        std::fprintf(stderr, "Kerniva: %s (face %u): %s; its glyphs are drawn as outlines, not embedded.\n",
                     label.c_str(), index, copy->face.problem.c_str());
    }
    drawing_copies::noteGlyphsCopy(key, copy);
    return copy;
}

std::vector<double> FontFaceData::defaultCoordinates() const {
    std::vector<double> coordinates;
    for (const auto& axis : axes) coordinates.push_back(axis.default_value);
    return coordinates;
}

std::vector<double> FontFaceData::coordinatesFor(const FontVariation& values) const {
    std::vector<double> coordinates;
    for (const auto& axis : axes) {
        auto it = values.find(fontTagString(axis.tag));
        double value = it != values.end() ? it->second : axis.default_value;
        if (std::isnan(value)) value = axis.default_value;
        coordinates.push_back(std::clamp(value, static_cast<double>(axis.min_value), static_cast<double>(axis.max_value)));
    }
    return coordinates;
}

FontVariation FontFaceData::variationAt(const std::vector<double>& coordinates) const {
    FontVariation variation;
    for (size_t i = 0; i < axes.size(); ++i) variation[fontTagString(axes[i].tag)] = coordinates[i];
    return variation;
}

FontFile::Private::~Private() {
    faces.clear();
    if (blob) hb_blob_destroy(blob);
}

FontFile::FontFile() : private_(std::make_unique<Private>()) {}
FontFile::~FontFile() = default;

namespace {

// The faces of the file's bytes (held by its blob), in its private state.
void readFaces(FontFile::Private& p, const uint8_t* bytes, size_t length) {
    unsigned faceCount = length > FontFile::maximumFileSize ? 0 : hb_face_count(p.blob);
    if (faceCount == 0) p.problem = length > FontFile::maximumFileSize ? tooLargeText() : "no font";
    for (unsigned i = 0; i < faceCount; ++i) {
        std::string problem;
        auto face = readFace(p.blob, i, problem);
        if (!face && p.problem.empty()) {
            p.problem = faceCount > 1 ? "face " + std::to_string(i) + ": " + problem : problem;
        }
        if (face) {
            if (face->namedInstances.empty()) {
                p.entries.push_back({i, std::nullopt, face->variationAt(face->defaultCoordinates())});
            } else {
                for (unsigned n = 0; n < face->namedInstances.size(); ++n) {
                    p.entries.push_back({i, n, face->variationAt(face->namedInstances[n].coordinates)});
                }
            }
        }
        p.faces.push_back(std::move(face));
    }
    p.bytes = {bytes, length};
}

}  // namespace

std::shared_ptr<const FontFile> FontFile::fromData(std::vector<uint8_t> bytes, const std::filesystem::path& label) {
    std::shared_ptr<FontFile> file(new FontFile());
    Private& p = *file->private_;
    p.path = label;
    p.identity = "memory:" + std::to_string(++memoryFileCounter);
    p.heldBytes = std::move(bytes);
    p.blob = hb_blob_create(reinterpret_cast<const char*>(p.heldBytes.data()), static_cast<unsigned>(p.heldBytes.size()),
                            HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    readFaces(p, p.heldBytes.data(), p.heldBytes.size());
    return file;
}

std::shared_ptr<const FontFile> FontFile::open(const std::filesystem::path& path) {
    std::string ignored;
    return open(path, ignored);
}

std::shared_ptr<const FontFile> FontFile::open(const std::filesystem::path& path, std::string& problem) {
    std::error_code error;
    auto canonical = std::filesystem::canonical(path, error);
    if (error) {
        problem = "the file cannot be found";
        return nullptr;
    }
    // Folders, pipes and devices are refused before anything is read from them.
    if (!std::filesystem::is_regular_file(canonical, error)) {
        problem = "not a regular file";
        return nullptr;
    }
    auto size = std::filesystem::file_size(canonical, error);
    if (error) {
        problem = "the file cannot be read";
        return nullptr;
    }
    if (size > maximumFileSize) {
        problem = tooLargeText();
        return nullptr;
    }
    // The file as it stands: a file written again in place keeps its path and inode, and may keep
    // its size and modification time, but not its change time.
    const auto stamp = files::fileStamp(canonical);
    if (!stamp) {
        problem = "the file cannot be read";
        return nullptr;
    }
    std::string key = canonical.string() + "\n" + std::to_string(stamp->inode) + "\n" + std::to_string(size) + "\n" +
                      std::to_string(stamp->mtimeSec) + "." + std::to_string(stamp->mtimeNsec) + "\n" +
                      std::to_string(stamp->ctimeSec) + "." + std::to_string(stamp->ctimeNsec);
    {
        std::lock_guard lock(openFilesMutex());
        if (auto existing = openFiles()[key].lock()) {
            return existing;
        }
    }
    // A big file is read through a mapped copy of it on disk, a smaller one (or a big one that no
    // folder on disk takes) whole into memory.
    std::unique_ptr<const MappedFileCopy> copy;
    if (size >= StoredFaceBytes::storedLength) copy = MappedFileCopy::of(canonical, maximumFileSize, StoredFaceBytes::defaultFolders());
    std::shared_ptr<FontFile> file;
    if (copy) {
        file.reset(new FontFile());
        Private& p = *file->private_;
        p.path = path;
        const MappedFileCopy* mapped = copy.release();
        // The blob owns the mapping: tables HarfBuzz hands out keep it while they live.
        p.blob = hb_blob_create(reinterpret_cast<const char*>(mapped->data()), static_cast<unsigned>(mapped->length()),
                                HB_MEMORY_MODE_READONLY, const_cast<MappedFileCopy*>(mapped),
                                [](void* copy) { delete static_cast<const MappedFileCopy*>(copy); });
        readFaces(p, mapped->data(), mapped->length());
    } else {
        std::vector<uint8_t> bytes;
        try {
            bytes = files::readRegularFileBytes(canonical, maximumFileSize);
        } catch (const FileError& failure) {
            problem = failure.code() == FileError::Code::tooLarge     ? tooLargeText()
                      : failure.code() == FileError::Code::notRegularFile ? "not a regular file"
                                                                          : "the file cannot be read";
            return nullptr;
        }
        file = std::const_pointer_cast<FontFile>(fromData(std::move(bytes), path));
    }
    file->private_->identity = key;
    std::lock_guard lock(openFilesMutex());
    auto& slot = openFiles()[key];
    if (auto existing = slot.lock()) {
        return existing;
    }
    slot = file;
    // Forget entries of files that have gone, once the entries have doubled since the last sweep:
    // a sweep at every file opened walked every open file (quadratic in the files of an export).
    static size_t sweepAt = 64;
    if (openFiles().size() >= sweepAt) {
        for (auto it = openFiles().begin(); it != openFiles().end();) {
            it = it->second.expired() ? openFiles().erase(it) : std::next(it);
        }
        sweepAt = std::max<size_t>(64, 2 * openFiles().size());
    }
    return file;
}

std::shared_ptr<const FontFile> FontFile::openWithFonts(const std::filesystem::path& path) {
    std::string problem;
    auto file = open(path, problem);
    if (!file) throw FontFileError(FontFileError::Code::unreadableFile, problem);
    if (file->descriptorCount() == 0) throw FontFileError(FontFileError::Code::unusableFont, file->problem());
    return file;
}

const std::filesystem::path& FontFile::path() const { return private_->path; }

std::vector<FontDescriptor> FontFile::descriptors() const {
    std::vector<FontDescriptor> result;
    result.reserve(private_->entries.size());
    auto self = shared_from_this();
    for (const auto& entry : private_->entries) {
        result.push_back(FontDescriptor{self, entry.faceIndex, entry.namedInstance, entry.variation});
    }
    return result;
}

size_t FontFile::descriptorCount() const { return private_->entries.size(); }

unsigned FontFile::faceCount() const { return static_cast<unsigned>(private_->faces.size()); }

std::optional<Font> FontFile::font(long index, double size) const {
    const auto& entries = private_->entries;
    if (entries.empty()) return std::nullopt;
    size_t i = index < 0 ? 0 : std::min(static_cast<size_t>(index), entries.size() - 1);
    const auto& entry = entries[i];
    return FontDescriptor{shared_from_this(), entry.faceIndex, entry.namedInstance, entry.variation}.font(size);
}

std::span<const uint8_t> FontFile::data() const { return private_->bytes; }

const std::string& FontFile::problem() const { return private_->problem; }

Font FontDescriptor::font(double size) const {
    const FontFaceData& face = *file->internals().faces.at(faceIndex);
    return makeFont(file, faceIndex, face.coordinatesFor(variation), size);
}

std::string FontDescriptor::postScriptName() const { return font().postScriptName(); }
std::string FontDescriptor::familyName() const { return font().familyName(); }
std::string FontDescriptor::styleName() const { return font().name(FontNameKey::style).value_or(""); }

}  // namespace kn
