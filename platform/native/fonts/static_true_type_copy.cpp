#include "platform/native/fonts/static_true_type_copy.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <map>

#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

namespace kn {

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}
void putSigned16(Bytes& b, long v) { put16(b, static_cast<uint16_t>(static_cast<int16_t>(v))); }

Bytes sfntTable(FT_Face face, FT_ULong tag) {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0) return {};
    Bytes table(length);
    if (FT_Load_Sfnt_Table(face, tag, 0, table.data(), &length) != 0) return {};
    return table;
}

// A name table of one family name, style, full name and PostScript name (Windows, Unicode, US English).
Bytes nameTable(const std::string& family, const std::string& postScriptName) {
    const std::pair<unsigned, std::string> names[] = {
        {1, family}, {2, "Regular"}, {4, postScriptName}, {6, postScriptName}};
    Bytes strings;
    Bytes table;
    put16(table, 0);
    put16(table, static_cast<uint32_t>(std::size(names)));
    put16(table, static_cast<uint32_t>(6 + 12 * std::size(names)));
    for (const auto& [id, text] : names) {
        const size_t offset = strings.size();
        for (const unsigned char c : text) put16(strings, c);  // the names' bytes, read as Latin-1
        put16(table, 3);
        put16(table, 1);
        put16(table, 0x409);
        put16(table, id);
        put16(table, static_cast<uint32_t>(strings.size() - offset));
        put16(table, static_cast<uint32_t>(offset));
    }
    table.insert(table.end(), strings.begin(), strings.end());
    return table;
}

// Big-endian numbers written where `at` points, which moves past them.
void write16(uint8_t*& at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v >> 8);
    at[1] = static_cast<uint8_t>(v);
    at += 2;
}
void write32(uint8_t*& at, uint32_t v) {
    write16(at, v >> 16);
    write16(at, v & 0xFFFF);
}
void writeSigned16(uint8_t*& at, long v) { write16(at, static_cast<uint16_t>(static_cast<int16_t>(v))); }

bool fitsSigned16(long v) { return v >= -32768 && v <= 32767; }
bool fitsUnsigned16(long v) { return v >= 0 && v <= 65535; }

// The fields of a table written in turn, each checked against its size: `fits` turns false for a
// value that does not fit its field.
struct TableWriter {
    Bytes& bytes;
    bool& fits;
    void u16(long v) {
        fits = fits && fitsUnsigned16(v);
        put16(bytes, static_cast<uint32_t>(v));
    }
    void s16(long v) {
        fits = fits && fitsSigned16(v);
        putSigned16(bytes, v);
    }
    void u32(uint32_t v) { put32(bytes, v); }
};

// A coordinate of 26.6 in whole units, halves away from zero (what `std::lround` of it over 64 gives).
long wholeUnits(FT_Pos v) { return v >= 0 ? (v + 32) >> 6 : -((32 - v) >> 6); }

// The extent of a face's outlines in its own units (see `staticTrueTypeCopy`).
struct OutlineExtent {
    double coordinate = 0;  // the largest distance of a point from the origin along x or y
    double move = 0;        // the largest move between two points written in turn, along x or y
    double advance = 0;
    double overhang = 0;    // the largest distance of an outline's right edge from its advance
    void add(const FT_Outline& outline, FT_Pos horizontalAdvance) {
        advance = std::max(advance, std::abs(double(horizontalAdvance)));
        if (outline.n_points <= 0) return;
        double lastX = 0, lastY = 0, right = -1e300;
        for (int i = 0; i < outline.n_points; ++i) {
            const double x = double(outline.points[i].x), y = double(outline.points[i].y);
            coordinate = std::max({coordinate, std::abs(x), std::abs(y)});
            move = std::max({move, std::abs(x - lastX), std::abs(y - lastY)});
            right = std::max(right, x);
            lastX = x;
            lastY = y;
        }
        overhang = std::max(overhang, std::abs(double(horizontalAdvance) - right));
    }
};

// The arrays one glyph's entry is made in, kept from glyph to glyph.
struct GlyphScratch {
    std::vector<long> xs, ys;
    Bytes flags, xBytes, yBytes;
};

// One glyph's 'glyf' entry from an outline in the copy's units (26.6 of a pixel of one unit).
bool glyphEntry(const FT_Outline& outline, Bytes& out, GlyphScratch& scratch, long& xMin, long& yMin, long& xMax,
                long& yMax, unsigned& points) {
    out.clear();
    points = 0;
    xMin = yMin = xMax = yMax = 0;
    if (outline.n_contours <= 0 || outline.n_points <= 0) return true;
    const auto count = static_cast<size_t>(outline.n_points);
    std::vector<long>& xs = scratch.xs;
    std::vector<long>& ys = scratch.ys;
    xs.resize(count);
    ys.resize(count);
    for (size_t i = 0; i < count; ++i) {
        if (FT_CURVE_TAG(outline.tags[i]) == FT_CURVE_TAG_CUBIC) return false;
        xs[i] = wholeUnits(outline.points[i].x);
        ys[i] = wholeUnits(outline.points[i].y);
        if (!fitsSigned16(xs[i]) || !fitsSigned16(ys[i])) return false;
        // Each point is written as its move from the one before, in 16 bits too.
        if (!fitsSigned16(xs[i] - (i > 0 ? xs[i - 1] : 0)) || !fitsSigned16(ys[i] - (i > 0 ? ys[i - 1] : 0))) return false;
    }
    xMin = *std::min_element(xs.begin(), xs.end());
    xMax = *std::max_element(xs.begin(), xs.end());
    yMin = *std::min_element(ys.begin(), ys.end());
    yMax = *std::max_element(ys.begin(), ys.end());
    points = static_cast<unsigned>(count);
    // A coordinate's move from the point before: none (the "same" flag), one byte with its sign in
    // the "same" flag (the "short" flag), or two bytes.
    Bytes& flags = scratch.flags;
    Bytes& xBytes = scratch.xBytes;
    Bytes& yBytes = scratch.yBytes;
    flags.resize(count);
    xBytes.resize(2 * count);
    yBytes.resize(2 * count);
    uint8_t* xAt = xBytes.data();
    uint8_t* yAt = yBytes.data();
    const auto move = [](long delta, uint8_t shortFlag, uint8_t sameFlag, uint8_t*& at) -> uint8_t {
        if (delta == 0) return sameFlag;
        if (std::labs(delta) <= 255) {
            *at++ = static_cast<uint8_t>(std::labs(delta));
            return shortFlag | (delta > 0 ? sameFlag : 0);
        }
        writeSigned16(at, delta);
        return 0;
    };
    long lastX = 0, lastY = 0;
    for (size_t i = 0; i < count; ++i) {
        uint8_t flag = FT_CURVE_TAG(outline.tags[i]) == FT_CURVE_TAG_ON ? 1 : 0;
        flag |= move(xs[i] - lastX, 0x02, 0x10, xAt);
        flag |= move(ys[i] - lastY, 0x04, 0x20, yAt);
        lastX = xs[i];
        lastY = ys[i];
        flags[i] = flag;
    }
    const auto xSize = static_cast<size_t>(xAt - xBytes.data());
    const auto ySize = static_cast<size_t>(yAt - yBytes.data());
    size_t size = 10 + 2 * static_cast<size_t>(outline.n_contours) + 2 + count + xSize + ySize;
    size = (size + 3) & ~size_t{3};
    out.resize(size);
    uint8_t* at = out.data();
    writeSigned16(at, outline.n_contours);
    writeSigned16(at, xMin);
    writeSigned16(at, yMin);
    writeSigned16(at, xMax);
    writeSigned16(at, yMax);
    for (int c = 0; c < outline.n_contours; ++c) write16(at, static_cast<uint16_t>(outline.contours[c]));
    write16(at, 0);  // no instructions
    at = std::copy_n(flags.data(), count, at);
    at = std::copy_n(xBytes.data(), xSize, at);
    at = std::copy_n(yBytes.data(), ySize, at);
    std::fill(at, out.data() + size, uint8_t{0});
    return true;
}

Bytes assemble(std::map<uint32_t, Bytes>& tables) {
    const auto count = static_cast<uint32_t>(tables.size());
    uint32_t power = 1, log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    Bytes font;
    put32(font, 0x00010000);
    put16(font, count);
    put16(font, power * 16);
    put16(font, log);
    put16(font, count * 16 - power * 16);
    size_t offset = 12 + 16 * tables.size();
    for (auto& [tag, table] : tables) {
        // The directory gives a table's own length; the zeros that pad it to four bytes follow it.
        const size_t length = table.size();
        uint32_t sum = 0;
        while (table.size() % 4 != 0) table.push_back(0);
        for (size_t i = 0; i < table.size(); i += 4)
            sum += static_cast<uint32_t>(table[i] << 24 | table[i + 1] << 16 | table[i + 2] << 8 | table[i + 3]);
        put32(font, tag);
        put32(font, sum);
        put32(font, static_cast<uint32_t>(offset));
        put32(font, static_cast<uint32_t>(length));
        offset += table.size();
    }
    for (const auto& [tag, table] : tables) font.insert(font.end(), table.begin(), table.end());
    return font;
}

// A name of the face's name table: Windows Unicode or Macintosh Roman, read as ASCII; empty when
// there is none.
std::string nameOf(FT_Face face, unsigned id) {
    std::string windows, macintosh;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName entry;
        if (FT_Get_Sfnt_Name(face, i, &entry) != 0 || entry.name_id != id) continue;
        if (entry.platform_id == 3 && (entry.encoding_id == 1 || entry.encoding_id == 10) && windows.empty()) {
            for (FT_UInt k = 0; k + 1 < entry.string_len; k += 2)
                windows += entry.string[k] == 0 && entry.string[k + 1] < 0x80 ? static_cast<char>(entry.string[k + 1]) : '?';
        } else if (entry.platform_id == 1 && entry.encoding_id == 0 && macintosh.empty()) {
            for (FT_UInt k = 0; k < entry.string_len; ++k)
                macintosh += entry.string[k] < 0x80 ? static_cast<char>(entry.string[k]) : '?';
        }
    }
    return windows.empty() ? macintosh : windows;
}

// The characters of `text` that a PostScript name may hold: printable ASCII but for spaces and
// the delimiters [](){}<>/%.
std::string postScriptCharacters(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (c > 32 && c < 127 && std::string_view("[](){}<>/%?").find(c) == std::string_view::npos) out += c;
    return out;
}

}  // namespace

bool isAtNonDefaultInstance(FT_Face face) {
    if (!face || !FT_HAS_MULTIPLE_MASTERS(face)) return false;
    FT_MM_Var* variations = nullptr;
    if (FT_Get_MM_Var(face, &variations) != 0) return false;
    std::vector<FT_Fixed> coordinates(variations->num_axis);
    const bool got = FT_Get_Var_Blend_Coordinates(face, variations->num_axis, coordinates.data()) == 0;
    FT_Done_MM_Var(face->glyph->library, variations);
    return got && std::any_of(coordinates.begin(), coordinates.end(), [](FT_Fixed c) { return c != 0; });
}

std::string instancePostScriptName(FT_Face face) {
    if (!face || !FT_HAS_MULTIPLE_MASTERS(face)) return {};
    const bool atDefault = !isAtNonDefaultInstance(face);
    FT_MM_Var* variations = nullptr;
    if (FT_Get_MM_Var(face, &variations) != 0) return {};
    const unsigned axes = variations->num_axis;
    std::vector<FT_Fixed> coordinates(axes);
    std::string name;
    if (FT_Get_Var_Design_Coordinates(face, axes, coordinates.data()) == 0) {
        // The rules for variable fonts' PostScript names: a named instance's own name, else the
        // family's prefix with the instance's style; any other instance the prefix and, for each
        // axis off its default, "_", the value and the axis tag.
        std::string prefix = postScriptCharacters(nameOf(face, 25));
        if (prefix.empty()) prefix = postScriptCharacters(face->family_name ? face->family_name : "");
        for (unsigned i = 0; i < variations->num_namedstyles && name.empty(); ++i) {
            const FT_Var_Named_Style& style = variations->namedstyle[i];
            bool same = true;
            for (unsigned a = 0; a < axes && same; ++a) same = std::llabs(style.coords[a] - coordinates[a]) <= 2;
            if (!same) continue;
            if (style.psid != 0xFFFF) name = postScriptCharacters(nameOf(face, style.psid));
            if (name.empty()) {
                const std::string styleName = postScriptCharacters(nameOf(face, style.strid));
                if (!styleName.empty() && !prefix.empty()) name = prefix + "-" + styleName;
            }
        }
        // At its default outlines a face without a named instance there keeps its own name.
        if (name.empty() && !prefix.empty() && !atDefault) {
            name = prefix;
            for (unsigned a = 0; a < axes; ++a) {
                const FT_Var_Axis& axis = variations->axis[a];
                if (coordinates[a] == axis.def) continue;
                char value[32];
                std::snprintf(value, sizeof value, "%.5f", coordinates[a] / 65536.0);
                std::string text = value;
                text.erase(text.find_last_not_of('0') + 1);
                if (!text.empty() && text.back() == '.') text.pop_back();
                if (text == "-0") text = "0";
                std::string tag;
                for (int shift = 24; shift >= 0; shift -= 8) {
                    const char c = static_cast<char>((axis.tag >> shift) & 0xFF);
                    if (c != ' ') tag += c;
                }
                name += "_" + text + tag;
            }
        }
    }
    FT_Done_MM_Var(face->glyph->library, variations);
    // A PostScript name holds at most 63 characters.
    if (name.size() > 63) name.resize(63);
    return name;
}

std::vector<uint8_t> staticTrueTypeCopy(FT_Face face, const std::string& postScriptName) {
    if (!face || !FT_IS_SFNT(face) || !FT_IS_SCALABLE(face) || face->num_glyphs <= 0 || face->num_glyphs > 65535) return {};
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    FT_ULong glyfLength = 0;
    if (!head || !hhea || FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &glyfLength) != 0 || glyfLength == 0) return {};
    // Glyphs of colour or bitmaps besides the outlines: the copy would have the outlines only.
    for (const FT_ULong tag : {FT_MAKE_TAG('C', 'B', 'D', 'T'), FT_MAKE_TAG('s', 'b', 'i', 'x'), FT_MAKE_TAG('C', 'O', 'L', 'R'),
                               FT_MAKE_TAG('S', 'V', 'G', ' '), FT_MAKE_TAG('E', 'B', 'D', 'T')}) {
        FT_ULong length = 0;
        if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0) return {};
    }
    const double unitsPerEm = face->units_per_EM;
    if (!(unitsPerEm > 0)) return {};
    const auto glyphCount = static_cast<unsigned>(face->num_glyphs);
    constexpr FT_Int32 loadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM;

    // The outlines' real extent at the face's variation, in its own units: the largest coordinate,
    // move from one point to the next, advance and overhang past an advance. The head table's box
    // is the default outlines' at best, and a font's own claim.
    const auto faceValuesExtent = [&](OutlineExtent& extent, double scale) {
        for (const long v : {long{face->ascender}, long{face->descender}, long{face->height}, long{hhea->caret_Offset},
                             post ? long{post->underlinePosition} : 0L, post ? long{post->underlineThickness} : 0L})
            extent.coordinate = std::max(extent.coordinate, double(std::labs(v)) * scale);
    };
    const auto measuredExtent = [&](OutlineExtent& extent) {
        for (unsigned g = 0; g < glyphCount; ++g) {
            if (FT_Load_Glyph(face, g, loadFlags | FT_LOAD_NO_SCALE) != 0) return false;
            const FT_GlyphSlot slot = face->glyph;
            if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
            extent.add(slot->outline, slot->metrics.horiAdvance);
        }
        faceValuesExtent(extent, 1);
        return true;
    };

    // The copy's em: 1,000 times the largest whole number (at most 16) that keeps every value of
    // that extent within its field, with units to spare for rounding. `spare` more units are kept
    // for an extent measured on outlines scaled to the copy's units instead of in the face's.
    const auto fitsWith = [&](const OutlineExtent& extent, double scale, unsigned multiple, double spare) {
        return extent.coordinate * scale + 2 + spare <= 32767 && extent.move * scale + 2 + spare <= 32767 &&
               extent.overhang * scale + multiple + 2 + spare <= 32767 &&
               extent.advance * scale + multiple + 2 + spare <= 65535;
    };
    const auto fits = [&](const OutlineExtent& extent, unsigned multiple) {
        return fitsWith(extent, 1000.0 * multiple / unitsPerEm, multiple, 0);
    };

    Bytes glyf, entry;
    glyf.reserve(glyfLength + glyfLength / 2);
    Bytes loca(4 * (static_cast<size_t>(glyphCount) + 1)), hmtx(4 * static_cast<size_t>(glyphCount));
    GlyphScratch scratch;
    long xMin = 32767, yMin = 32767, xMax = -32768, yMax = -32768;
    unsigned maxPoints = 0, maxContours = 0, maxAdvance = 0;
    long minLeft = 32767, minRight = 32767, maxExtent = -32768;
    // Writes every glyph's entry, advance and the copy's bounds at an em of 1,000 × `multiple`;
    // with `scaled`, measures the scaled outlines' extent into it (in 26.6 of the copy's units) and
    // goes on through a glyph whose entry does not fit, leaving `entriesFit` false. False where a glyph
    // cannot be loaded or is no outline, or (without `scaled`) does not fit.
    bool entriesFit = true;
    const auto writeGlyphs = [&](unsigned multiple, OutlineExtent* scaled) {
        if (FT_Set_Pixel_Sizes(face, 0, 1000 * multiple) != 0) return false;
        const unsigned copyUnits = 1000 * multiple;
        glyf.clear();
        xMin = yMin = 32767;
        xMax = yMax = -32768;
        maxPoints = maxContours = maxAdvance = 0;
        minLeft = minRight = 32767;
        maxExtent = -32768;
        entriesFit = true;
        uint8_t* locaAt = loca.data();
        uint8_t* hmtxAt = hmtx.data();
        for (unsigned g = 0; g < glyphCount; ++g) {
            if (FT_Load_Glyph(face, g, loadFlags) != 0) return false;
            const FT_GlyphSlot slot = face->glyph;
            if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
            // The advance: whole thousandths of an em, nearest to the face's own, written so that a
            // writer that divides it by the copy's units and multiplies by 1,000 finds them whole.
            const double advance = slot->linearHoriAdvance / 65536.0;
            if (scaled) scaled->add(slot->outline, std::lround(advance * 64));
            if (!entriesFit) continue;
            long x0, y0, x1, y1;
            unsigned points;
            // A glyph that still does not fit the copy's fields leaves the face to be drawn as it is.
            if (!glyphEntry(slot->outline, entry, scratch, x0, y0, x1, y1, points)) {
                if (!scaled) return false;
                entriesFit = false;
                continue;
            }
            const long thousandths = std::lround(advance / multiple);
            long copyAdvance = thousandths * static_cast<long>(multiple);
            while (static_cast<long>(static_cast<double>(copyAdvance) / copyUnits * 1000) < thousandths &&
                   copyAdvance < thousandths * static_cast<long>(multiple) + static_cast<long>(multiple))
                ++copyAdvance;
            if (!fitsUnsigned16(copyAdvance) || glyf.size() > 0xFFFFFFFFu - entry.size()) {
                if (!scaled) return false;
                entriesFit = false;
                continue;
            }
            write32(locaAt, static_cast<uint32_t>(glyf.size()));
            glyf.insert(glyf.end(), entry.begin(), entry.end());
            write16(hmtxAt, static_cast<uint32_t>(copyAdvance));
            writeSigned16(hmtxAt, x0);
            maxAdvance = std::max(maxAdvance, static_cast<unsigned>(copyAdvance));
            if (points > 0) {
                xMin = std::min(xMin, x0);
                yMin = std::min(yMin, y0);
                xMax = std::max(xMax, x1);
                yMax = std::max(yMax, y1);
                minLeft = std::min(minLeft, x0);
                minRight = std::min(minRight, copyAdvance - x1);
                maxExtent = std::max(maxExtent, x1);
                maxPoints = std::max(maxPoints, points);
                maxContours = std::max(maxContours, static_cast<unsigned>(slot->outline.n_contours));
            }
        }
        write32(locaAt, static_cast<uint32_t>(glyf.size()));
        return true;
    };

    // Most faces take the largest em: the glyphs are written at it once, their outlines there
    // showing that the face's own extent fits it, with units to spare for the scaling's roundings
    // (a point lies within a unit of its coordinate times the scale). Where they cannot show it,
    // the extent is measured in the face's units and the glyphs are written at the em it gives.
    constexpr unsigned largest = 16;
    unsigned multiple = 0;
    OutlineExtent scaledExtent;
    const bool written = writeGlyphs(largest, &scaledExtent);
    if (written) {
        // The extent in 26.6 of the copy's units, and the face's values at its scale.
        scaledExtent.coordinate /= 64;
        scaledExtent.move /= 64;
        scaledExtent.advance /= 64;
        scaledExtent.overhang /= 64;
        faceValuesExtent(scaledExtent, 1000.0 * largest / unitsPerEm);
        if (fitsWith(scaledExtent, 1, largest, 8)) multiple = largest;
    }
    if (multiple == largest) {
        if (!entriesFit) return {};
    } else {
        OutlineExtent extent;
        if (!measuredExtent(extent)) return {};
        multiple = largest;
        while (multiple > 0 && !fits(extent, multiple)) --multiple;
        if (multiple == 0) return {};
        if (!writeGlyphs(multiple, nullptr)) return {};
    }
    const unsigned copyUnits = 1000 * multiple;
    if (xMin > xMax) xMin = yMin = xMax = yMax = minLeft = minRight = maxExtent = 0;
    const double scale = copyUnits / unitsPerEm;
    const auto scaled = [scale](double v) { return std::lround(v * scale); };

    // Every field is checked as it is written: a value that does not fit leaves the face as it is.
    bool fitting = true;
    std::map<uint32_t, Bytes> tables;
    TableWriter h{tables[TTAG_head], fitting};
    h.u32(0x00010000);
    h.u32(static_cast<uint32_t>(head->Font_Revision));
    h.u32(0);  // checksum adjustment
    h.u32(0x5F0F3CF5);
    h.u16(head->Flags);
    h.u16(copyUnits);
    for (int i = 0; i < 2; ++i) h.u32(static_cast<uint32_t>(head->Created[i]));
    for (int i = 0; i < 2; ++i) h.u32(static_cast<uint32_t>(head->Modified[i]));
    h.s16(xMin);
    h.s16(yMin);
    h.s16(xMax);
    h.s16(yMax);
    h.u16(head->Mac_Style);
    h.u16(head->Lowest_Rec_PPEM);
    h.s16(head->Font_Direction);
    h.s16(1);  // long 'loca' entries
    h.s16(0);

    TableWriter hh{tables[TTAG_hhea], fitting};
    hh.u32(0x00010000);
    hh.s16(scaled(face->ascender));
    hh.s16(scaled(face->descender));
    hh.s16(std::max(0L, scaled(face->height - face->ascender + face->descender)));
    hh.u16(maxAdvance);
    hh.s16(minLeft);
    hh.s16(minRight);
    hh.s16(maxExtent);
    hh.s16(hhea->caret_Slope_Rise);
    hh.s16(hhea->caret_Slope_Run);
    hh.s16(scaled(hhea->caret_Offset));
    for (int i = 0; i < 4; ++i) hh.s16(0);
    hh.s16(0);  // metric data format
    hh.u16(glyphCount);

    TableWriter m{tables[TTAG_maxp], fitting};
    m.u32(0x00010000);
    m.u16(glyphCount);
    m.u16(maxPoints);
    m.u16(maxContours);
    m.u16(0);  // composite points
    m.u16(0);  // composite contours
    m.u16(1);  // zones
    for (int i = 0; i < 6; ++i) m.u16(0);  // twilight points, storage, definitions, stack, instructions
    m.u16(0);  // component elements
    m.u16(0);  // component depth

    TableWriter p{tables[TTAG_post], fitting};
    p.u32(0x00030000);
    p.u32(post ? static_cast<uint32_t>(post->italicAngle) : 0);
    p.s16(post ? scaled(post->underlinePosition) : 0);
    p.s16(post ? scaled(post->underlineThickness) : 0);
    p.u32(post ? static_cast<uint32_t>(post->isFixedPitch) : 0);
    for (int i = 0; i < 4; ++i) p.u32(0);
    if (!fitting) return {};

    tables[TTAG_glyf] = std::move(glyf);
    tables[TTAG_loca] = std::move(loca);
    tables[TTAG_hmtx] = std::move(hmtx);
    if (Bytes cmap = sfntTable(face, TTAG_cmap); !cmap.empty()) tables[TTAG_cmap] = std::move(cmap);
    if (!postScriptName.empty()) {
        tables[TTAG_name] = nameTable(face->family_name ? face->family_name : postScriptName, postScriptName);
    } else if (Bytes name = sfntTable(face, TTAG_name); !name.empty()) {
        tables[TTAG_name] = std::move(name);
    }
    return assemble(tables);
}

}  // namespace kn
