#include "platform/native/fonts/true_type_outlines.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <optional>

namespace kn::true_type {

namespace {

// Flags of a simple glyph's points.
constexpr uint8_t onCurvePoint = 0x01;
constexpr uint8_t xShortVector = 0x02;
constexpr uint8_t yShortVector = 0x04;
constexpr uint8_t repeatFlag = 0x08;
constexpr uint8_t xSameOrPositive = 0x10;
constexpr uint8_t ySameOrPositive = 0x20;

// Flags of a composite's components.
constexpr uint16_t argumentsAreWords = 0x0001;
constexpr uint16_t argumentsAreOffsets = 0x0002;
constexpr uint16_t haveScale = 0x0008;
constexpr uint16_t moreComponents = 0x0020;
constexpr uint16_t haveXAndYScale = 0x0040;
constexpr uint16_t haveTwoByTwo = 0x0080;
constexpr uint16_t useMyMetrics = 0x0200;

// Deeper composites are left to HarfBuzz, which has its own limit.
constexpr unsigned deepestComponent = 5;

struct Bytes {
    const uint8_t* data;
    size_t length;
    bool holds(size_t at, size_t count) const { return at <= length && length - at >= count; }
    uint16_t u16(size_t at) const { return bigEndian16(data + at); }
    uint32_t u32(size_t at) const { return bigEndian32(data + at); }
};

// The glyph's bytes; an empty span for a glyph without an outline. False for a location HarfBuzz
// would judge otherwise than "empty" or "here".
bool glyphBytes(const OutlineTables& tables, unsigned glyph, Bytes& out) {
    const Bytes loca{tables.loca, tables.locaLength};
    const size_t entry = tables.locaEntrySize;
    if (glyph >= tables.glyphCount || !loca.holds((size_t{glyph} + 1) * entry, entry)) return false;
    size_t start = entry == 2 ? size_t{loca.u16(glyph * entry)} * 2 : loca.u32(glyph * entry);
    size_t end = entry == 2 ? size_t{loca.u16((glyph + 1) * entry)} * 2 : loca.u32((glyph + 1) * entry);
    if (start == end) {
        out = {nullptr, 0};
        return true;
    }
    if (start > end || end > tables.glyfLength || end - start < 10) return false;
    out = {tables.glyf + start, end - start};
    return true;
}

// One axis of a simple glyph's coordinates from `next` on, each relative to the point before: a
// byte with its sign in the flag, two bytes, or the same as before. Each value goes to `store`
// with its point's index, from `start` on; false when the bytes run out.
template <uint8_t shortVector, uint8_t sameOrPositive, class Store>
bool readCoordinates(const std::vector<uint8_t>& flagList, const uint8_t*& from, const uint8_t* end, int32_t start,
                     Store&& store) {
    constexpr int shortShift = std::countr_zero(shortVector);
    constexpr int sameShift = std::countr_zero(sameOrPositive);
    // Held here, so that the points stored on the way are not taken to change them.
    const uint8_t* const flags = flagList.data();
    const uint8_t* next = from;
    int32_t value = start;
    const size_t count = flagList.size();
    size_t i = 0;
    // While two bytes are left, each flag picks its delta and its size without a branch. Its kind:
    // 0 two bytes, 1 a byte taken negative, 2 the same as before, 3 a byte taken positive.
    for (; i < count && end - next >= 2; ++i) {
        const unsigned kind = ((flags[i] >> shortShift) & 1u) | (((flags[i] >> sameShift) & 1u) << 1);
        const int32_t byte = next[0];
        const int32_t word = int16_t(uint16_t(byte << 8 | next[1]));
        value += (word & -int32_t(kind == 0)) | (-byte & -int32_t(kind == 1)) | (byte & -int32_t(kind == 3));
        next += (0x1012u >> (kind * 4)) & 0xFu;  // 2, 1, 0, 1 bytes
        store(i, value);
    }
    // The last bytes, each checked.
    for (; i < count; ++i) {
        const uint8_t flag = flags[i];
        if (flag & shortVector) {
            if (next == end) return false;
            const int32_t delta = *next++;
            value += (flag & sameOrPositive) ? delta : -delta;
        } else if (!(flag & sameOrPositive)) {
            if (end - next < 2) return false;
            value += int16_t(next[0] << 8 | next[1]);
            next += 2;
        }
        store(i, value);
    }
    from = next;
    return true;
}

bool readSimple(const Bytes& glyph, int contours, int32_t dx, int32_t dy, GlyphPoints& out) {
    size_t at = 10;
    if (!glyph.holds(at, size_t(contours) * 2 + 2)) return false;
    const size_t firstPoint = out.points.size();
    long previousEnd = -1;
    for (int i = 0; i < contours; ++i) {
        const long end = glyph.u16(at + size_t(i) * 2);
        if (end <= previousEnd) return false;  // contours without points, or out of order
        previousEnd = end;
        out.contourEnds.push_back(uint32_t(firstPoint + size_t(end)));
    }
    at += size_t(contours) * 2;
    const size_t pointCount = size_t(previousEnd) + 1;
    at += 2 + size_t{glyph.u16(at)};  // the instructions
    if (at > glyph.length) return false;
    const uint8_t* next = glyph.data + at;
    const uint8_t* const end = glyph.data + glyph.length;
    // The flags, each possibly repeated.
    std::vector<uint8_t>& flags = out.flags;
    flags.resize(pointCount);
    uint8_t* const flagOut = flags.data();
    for (size_t i = 0; i < pointCount;) {
        if (next == end) return false;
        const uint8_t flag = *next++;
        flagOut[i++] = flag;
        if (flag & repeatFlag) {
            if (next == end) return false;
            const size_t repeat = *next++;
            if (repeat > pointCount - i) return false;
            std::fill_n(flagOut + i, repeat, flag);
            i += repeat;
        }
    }
    out.points.resize(firstPoint + pointCount);
    GlyphPoints::Point* const points = out.points.data() + firstPoint;
    const uint8_t* const flagBytes = flags.data();
    // The boxes as the coordinates come: of all the points, and of those on the curve (a point
    // off the curve stands in as a value that changes nothing).
    Box all = out.bounds;
    Box onCurve = out.onCurveBounds;
    if (!readCoordinates<xShortVector, xSameOrPositive>(flags, next, end, dx, [&](size_t i, int32_t x) {
            const bool on = flagBytes[i] & onCurvePoint;
            points[i].x = x;
            points[i].onCurve = on;
            all.minX = std::min(all.minX, x);
            all.maxX = std::max(all.maxX, x);
            onCurve.minX = std::min(onCurve.minX, on ? x : INT32_MAX);
            onCurve.maxX = std::max(onCurve.maxX, on ? x : INT32_MIN);
        })) {
        return false;
    }
    const bool read = readCoordinates<yShortVector, ySameOrPositive>(flags, next, end, dy, [&](size_t i, int32_t y) {
        const bool on = flagBytes[i] & onCurvePoint;
        points[i].y = y;
        all.minY = std::min(all.minY, y);
        all.maxY = std::max(all.maxY, y);
        onCurve.minY = std::min(onCurve.minY, on ? y : INT32_MAX);
        onCurve.maxY = std::max(onCurve.maxY, on ? y : INT32_MIN);
    });
    out.bounds = all;
    out.onCurveBounds = onCurve;
    return read;
}

// Simple glyphs read as components, by the identity of their tables and their index: composites
// that share a component (a base letter, an accent) read it once.
struct ComponentCache {
    static constexpr size_t size = 256;
    // Larger glyphs are read each time, so that the cache stays small whatever a font holds.
    static constexpr size_t mostPoints = 512;
    struct Entry {
        uint64_t identity = 0;
        unsigned glyph = 0;
        bool read = false;
        GlyphPoints points;
    };
    std::array<Entry, size> entries;
};

// Appends a simple glyph read as a component, moved by (dx, dy), from the cache or read into it.
bool readComponent(const OutlineTables& tables, unsigned glyph, const Bytes& bytes, int contours, int32_t dx, int32_t dy,
                   GlyphPoints& out) {
    const size_t lastEnd = 10 + 2 * size_t(contours - 1);
    if (!bytes.holds(lastEnd, 2) || size_t{bytes.u16(lastEnd)} >= ComponentCache::mostPoints) {
        return readSimple(bytes, contours, dx, dy, out);
    }
    thread_local ComponentCache cache;
    ComponentCache::Entry& entry = cache.entries[glyph % ComponentCache::size];
    if (entry.identity != tables.identity || entry.glyph != glyph) {
        entry.identity = tables.identity;
        entry.glyph = glyph;
        entry.points.clear();
        entry.read = readSimple(bytes, contours, 0, 0, entry.points);
    }
    if (!entry.read) return false;
    const GlyphPoints& read = entry.points;
    const size_t firstPoint = out.points.size();
    for (uint32_t end : read.contourEnds) out.contourEnds.push_back(uint32_t(firstPoint + end));
    out.points.resize(firstPoint + read.points.size());
    GlyphPoints::Point* const points = out.points.data() + firstPoint;
    for (size_t i = 0; i < read.points.size(); ++i) {
        points[i] = {read.points[i].x + dx, read.points[i].y + dy, read.points[i].onCurve};
    }
    const auto widenBy = [dx, dy](Box& box, const Box& by) {
        box = {std::min(box.minX, by.minX + dx), std::min(box.minY, by.minY + dy), std::max(box.maxX, by.maxX + dx),
               std::max(box.maxY, by.maxY + dy)};
    };
    if (!read.points.empty()) widenBy(out.bounds, read.bounds);
    if (read.onCurveBounds.minX <= read.onCurveBounds.maxX) widenBy(out.onCurveBounds, read.onCurveBounds);
    return true;
}

// The left side bearing of 'hmtx': false when the table has no long entries (left to HarfBuzz),
// absent beyond the entries it holds.
bool leftSideBearing(const OutlineTables& tables, unsigned glyph, std::optional<int32_t>& out) {
    const Bytes hmtx{tables.hmtx, tables.hmtxLength};
    const size_t longMetrics = std::min<size_t>(tables.longHorizontalMetrics, hmtx.length / 4);
    if (longMetrics == 0) return false;
    const size_t at = glyph < longMetrics ? size_t{glyph} * 4 + 2 : longMetrics * 4 + (glyph - longMetrics) * 2;
    out = hmtx.holds(at, 2) ? std::optional<int32_t>(int16_t(hmtx.u16(at))) : std::nullopt;
    return true;
}

// Appends the glyph's points moved by (dx, dy). `shift` becomes how far the glyph's outline stands
// right of its side bearing (its own, or that of the last component lending its metrics).
bool readGlyph(const OutlineTables& tables, unsigned glyph, int32_t dx, int32_t dy, unsigned depth, GlyphPoints& out,
               int32_t& shift) {
    Bytes bytes{};
    if (!glyphBytes(tables, glyph, bytes)) return false;
    shift = 0;
    if (bytes.length == 0) return true;
    std::optional<int32_t> bearing;
    if (!leftSideBearing(tables, glyph, bearing)) return false;
    if (bearing) shift = int16_t(bytes.u16(2)) - *bearing;  // xMin less the bearing
    const int contours = int16_t(bytes.u16(0));
    if (contours > 0) return depth > 0 && tables.identity != 0 ? readComponent(tables, glyph, bytes, contours, dx, dy, out)
                                                               : readSimple(bytes, contours, dx, dy, out);
    if (contours != -1 || depth >= deepestComponent) return false;
    size_t at = 10;
    for (bool more = true; more;) {
        if (!bytes.holds(at, 4)) return false;
        const uint16_t flags = bytes.u16(at);
        const unsigned component = bytes.u16(at + 2);
        at += 4;
        if (!(flags & argumentsAreOffsets) || (flags & (haveScale | haveXAndYScale | haveTwoByTwo))) return false;
        int32_t x = 0, y = 0;
        if (flags & argumentsAreWords) {
            if (!bytes.holds(at, 4)) return false;
            x = int16_t(bytes.u16(at));
            y = int16_t(bytes.u16(at + 2));
            at += 4;
        } else {
            if (!bytes.holds(at, 2)) return false;
            x = int8_t(bytes.data[at]);
            y = int8_t(bytes.data[at + 1]);
            at += 2;
        }
        int32_t componentShift = 0;
        if (!readGlyph(tables, component, dx + x, dy + y, depth + 1, out, componentShift)) return false;
        // The component's metrics as they stand in it, before it is moved into place.
        if (flags & useMyMetrics) shift = componentShift;
        more = flags & moreComponents;
    }
    return true;
}

// The size of a 'loca' entry by the header's indexToLocFormat.
unsigned locaEntrySize(const TableBlob& head) { return head.length() >= 54 && head.data()[51] == 1 ? 4 : 2; }

}  // namespace

unsigned locaEntrySize(hb_face_t* face) { return locaEntrySize(TableBlob(face, HB_TAG('h', 'e', 'a', 'd'))); }

FaceTables::FaceTables(hb_face_t* face, unsigned glyphCount)
    : glyf_(face, HB_TAG('g', 'l', 'y', 'f')),
      loca_(face, HB_TAG('l', 'o', 'c', 'a')),
      hmtx_(face, HB_TAG('h', 'm', 't', 'x')) {
    outlines_.glyf = glyf_.data();
    outlines_.glyfLength = glyf_.length();
    outlines_.loca = loca_.data();
    outlines_.locaLength = loca_.length();
    outlines_.hmtx = hmtx_.data();
    outlines_.hmtxLength = hmtx_.length();
    const TableBlob head(face, HB_TAG('h', 'e', 'a', 'd'));
    outlines_.locaEntrySize = locaEntrySize(head);
    outlines_.glyphCount = glyphCount;
    static std::atomic<uint64_t> identities{0};
    outlines_.identity = ++identities;
    const TableBlob hhea(face, HB_TAG('h', 'h', 'e', 'a'));
    // numberOfHMetrics
    if (hhea.length() >= 36) outlines_.longHorizontalMetrics = bigEndian16(hhea.data() + 34);

    // indexToLocFormat 0 or 1 and glyphDataFormat 0, and no bitmap or colour glyphs.
    const uint8_t* headBytes = head.data();
    const bool formatsRead = head.length() >= 54 && headBytes[50] == 0 && headBytes[51] <= 1 && headBytes[52] == 0 &&
                             headBytes[53] == 0;
    bool colourOrBitmaps = false;
    for (const hb_tag_t tag : {HB_TAG('s', 'b', 'i', 'x'), HB_TAG('C', 'B', 'D', 'T'), HB_TAG('C', 'O', 'L', 'R')}) {
        colourOrBitmaps = colourOrBitmaps || TableBlob(face, tag).length() > 0;
    }
    headerBoxesGiveExtents_ = formatsRead && !colourOrBitmaps && outlines_.glyfLength > 0;
}

bool readGlyphPoints(const OutlineTables& tables, unsigned glyph, GlyphPoints& out) {
    out.clear();
    int32_t shift = 0;
    if (!readGlyph(tables, glyph, 0, 0, 0, out, shift)) return false;
    if (out.points.empty() || shift == 0) return true;
    // The outline moves so that its left edge stands at the side bearing.
    for (auto& point : out.points) point.x -= shift;
    out.bounds.minX -= shift;
    out.bounds.maxX -= shift;
    if (out.onCurveBounds.minX <= out.onCurveBounds.maxX) {
        out.onCurveBounds.minX -= shift;
        out.onCurveBounds.maxX -= shift;
    }
    return true;
}

std::optional<Box> tightControlBox(const GlyphPoints& glyph) {
    if (glyph.points.empty()) return std::nullopt;
    const Box& all = glyph.bounds;
    const Box& onCurve = glyph.onCurveBounds;
    if (all.minX != onCurve.minX || all.minY != onCurve.minY || all.maxX != onCurve.maxX || all.maxY != onCurve.maxY) {
        return std::nullopt;
    }
    return all;
}

std::optional<bool> extentsEmptyByHeader(const OutlineTables& tables, unsigned glyph) {
    Bytes bytes{};
    if (!glyphBytes(tables, glyph, bytes)) return std::nullopt;
    if (bytes.length == 0) return true;
    // HarfBuzz takes a glyph of no contours as empty whatever its box, and reads the box of a
    // simple glyph or a composite.
    const int contours = int16_t(bytes.u16(0));
    if (contours == 0 || contours < -1) return std::nullopt;
    const auto xMin = int16_t(bytes.u16(2));
    const auto yMin = int16_t(bytes.u16(4));
    const auto xMax = int16_t(bytes.u16(6));
    const auto yMax = int16_t(bytes.u16(8));
    if (xMin != xMax || yMin != yMax) return false;
    return std::nullopt;
}

}  // namespace kn::true_type
