#include "platform/native/fonts/true_type_outlines.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <memory>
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
    // How far from `data` bytes may be read, at least `length`: a glyph's bytes are followed by
    // the rest of its table.
    size_t readable = length;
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
    out = {tables.glyf + start, end - start, tables.glyfLength - start};
    return true;
}

// What a point's flag says, packed: the kind of its x (bits 0-1) and of its y (bits 2-3), and
// whether it is on the curve (bit 4). A kind: 0 two bytes, 1 a byte taken negative, 2 the same as
// before, 3 a byte taken positive.
constexpr uint8_t onCurveCode = 0x10;
constexpr std::array<uint8_t, 256> pointCodes = [] {
    std::array<uint8_t, 256> codes{};
    for (unsigned flag = 0; flag < 256; ++flag) {
        const auto kind = [flag](uint8_t shortVector, uint8_t sameOrPositive) {
            return unsigned((flag & shortVector) ? 1 : 0) | unsigned((flag & sameOrPositive) ? 2 : 0);
        };
        codes[flag] = uint8_t(kind(xShortVector, xSameOrPositive) | kind(yShortVector, ySameOrPositive) << 2 |
                              ((flag & onCurvePoint) ? onCurveCode : 0));
    }
    return codes;
}();
constexpr size_t kindSizes[4] = {2, 1, 0, 1};
// The sizes of a code's x and y deltas, the y's in the upper half.
constexpr std::array<uint64_t, 32> codeSizes = [] {
    std::array<uint64_t, 32> sizes{};
    for (unsigned code = 0; code < 32; ++code) sizes[code] = kindSizes[code & 3u] | uint64_t{kindSizes[(code >> 2) & 3u]} << 32;
    return sizes;
}();

// One delta of a coordinate, of kind `kind` (the two bits of its axis in a flags code), read at
// `bytes`, which it moves past: the word read times one factor plus the byte read times the
// other, without a branch. It reads two bytes whatever its size.
inline int32_t nextDelta(unsigned kind, const uint8_t*& bytes) {
    struct Step {
        int32_t word;
        int32_t byte;
        size_t size;
    };
    static constexpr Step steps[4] = {{1, 0, 2}, {0, -1, 1}, {0, 0, 0}, {0, 1, 1}};
    const Step& step = steps[kind];
    const int32_t byte = bytes[0];
    const int32_t word = int16_t(uint16_t(byte << 8 | bytes[1]));
    bytes += step.size;
    return word * step.word + byte * step.byte;
}

// The coordinates, each relative to the one before, from (x, y) on: the kinds in each code pick
// the deltas and their sizes without a branch, both axes at once. Each byte span must reach one
// past its last delta, since each delta reads two bytes.
void decodeCoordinates(const uint8_t* codes, size_t count, const uint8_t* xBytes, const uint8_t* yBytes, int32_t x,
                       int32_t y, int32_t* xs, int32_t* ys) {
    for (size_t i = 0; i < count; ++i) {
        const unsigned code = codes[i];
        x += nextDelta(code & 3u, xBytes);
        y += nextDelta((code >> 2) & 3u, yBytes);
        xs[i] = x;
        ys[i] = y;
    }
}

// Widens the boxes of all the points and of those on the curve by point i, without a branch on
// the curve, which alternates from point to point: a point off the curve stands in as a value that
// changes nothing.
inline void widenByPoint(const int32_t* xs, const int32_t* ys, const uint8_t* codes, size_t i, Box& a, Box& c) {
    const int32_t x = xs[i], y = ys[i];
    const int32_t on = -int32_t((codes[i] & onCurveCode) >> 4);
    a = {std::min(a.minX, x), std::min(a.minY, y), std::max(a.maxX, x), std::max(a.maxY, y)};
    c = {std::min(c.minX, (x & on) | (INT32_MAX & ~on)), std::min(c.minY, (y & on) | (INT32_MAX & ~on)),
         std::max(c.maxX, (x & on) | (INT32_MIN & ~on)), std::max(c.maxY, (y & on) | (INT32_MIN & ~on))};
}

// Few points (a rectangle, a dot) are taken one by one: a vector loop's set-up and reduction would
// cost more than it saves.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize")))
#endif
void widenByEach(const int32_t* xs, const int32_t* ys, const uint8_t* codes, size_t count, Box& all, Box& onCurve) {
    Box a = all, c = onCurve;
    for (size_t i = 0; i < count; ++i) widenByPoint(xs, ys, codes, i, a, c);
    all = a, onCurve = c;
}

// The same for many points, with the processor's wider vector instructions where it has them
// (with SSE2 alone, a vector's minimum takes four instructions). The choice is made when the
// program is loaded, before ThreadSanitizer's runtime could see it: not in such builds.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default")))
#endif
void widenByVectors(const int32_t* xs, const int32_t* ys, const uint8_t* codes, size_t count, Box& all, Box& onCurve) {
    Box a = all, c = onCurve;
    for (size_t i = 0; i < count; ++i) widenByPoint(xs, ys, codes, i, a, c);
    all = a, onCurve = c;
}

// The box of all the points only: when every point is on the curve, it is also theirs.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default")))
#endif
void widenAllByVectors(const int32_t* xs, const int32_t* ys, size_t count, Box& all) {
    Box a = all;
    for (size_t i = 0; i < count; ++i) {
        a = {std::min(a.minX, xs[i]), std::min(a.minY, ys[i]), std::max(a.maxX, xs[i]), std::max(a.maxY, ys[i])};
    }
    all = a;
}

void widenBy(const int32_t* xs, const int32_t* ys, const uint8_t* codes, size_t count, bool allOnCurve, Box& all,
             Box& onCurve) {
    if (allOnCurve) {
        Box a = GlyphPoints::noBox;
        widenAllByVectors(xs, ys, count, a);
        if (count == 0) return;
        all = {std::min(all.minX, a.minX), std::min(all.minY, a.minY), std::max(all.maxX, a.maxX), std::max(all.maxY, a.maxY)};
        onCurve = {std::min(onCurve.minX, a.minX), std::min(onCurve.minY, a.minY), std::max(onCurve.maxX, a.maxX),
                   std::max(onCurve.maxY, a.maxY)};
    } else if (count < 16) {
        widenByEach(xs, ys, codes, count, all, onCurve);
    } else {
        widenByVectors(xs, ys, codes, count, all, onCurve);
    }
}

// Decodes few coordinates (as decodeCoordinates does) and widens the boxes by them (as widenBy
// does) in one loop.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize")))
#endif
void decodeAndWidenEach(const uint8_t* codes, size_t count, const uint8_t* xBytes, const uint8_t* yBytes, int32_t x,
                        int32_t y, int32_t* xs, int32_t* ys, bool allOnCurve, Box& all, Box& onCurve) {
    Box a = all, c = onCurve;
    if (allOnCurve) {
        for (size_t i = 0; i < count; ++i) {
            const unsigned code = codes[i];
            x += nextDelta(code & 3u, xBytes);
            y += nextDelta((code >> 2) & 3u, yBytes);
            xs[i] = x;
            ys[i] = y;
            a = {std::min(a.minX, x), std::min(a.minY, y), std::max(a.maxX, x), std::max(a.maxY, y)};
        }
        if (count > 0) {
            c = {std::min(c.minX, a.minX), std::min(c.minY, a.minY), std::max(c.maxX, a.maxX), std::max(c.maxY, a.maxY)};
        }
    } else {
        for (size_t i = 0; i < count; ++i) {
            const unsigned code = codes[i];
            x += nextDelta(code & 3u, xBytes);
            y += nextDelta((code >> 2) & 3u, yBytes);
            xs[i] = x;
            ys[i] = y;
            widenByPoint(xs, ys, codes, i, a, c);
        }
    }
    all = a, onCurve = c;
}

// Appends a simple glyph's points moved by (dx, dy) and widens the boxes by them; without
// `withPoints`, only the boxes and the contours' ends, its coordinates left in `xs` and `ys` and
// its flags' codes in `flags`.
template <bool withPoints>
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
    // The flags, each possibly repeated, as codes; and how many bytes each axis's deltas take.
    uint8_t* const codes = GlyphPoints::room(out.flags, pointCount);
    uint64_t sizes = 0;
    uint8_t everyCode = onCurveCode;
    for (size_t i = 0; i < pointCount;) {
        if (next == end) return false;
        const uint8_t flag = *next++;
        const uint8_t code = pointCodes[flag];
        everyCode &= code;
        size_t times = 1;
        codes[i] = code;
        if (flag & repeatFlag) {
            if (next == end) return false;
            const size_t repeat = *next++;
            if (repeat > pointCount - i - 1) return false;
            std::fill_n(codes + i + 1, repeat, code);
            times += repeat;
        }
        i += times;
        sizes += times * codeSizes[code];  // a point's sizes are at most 2 bytes: no carry
    }
    const size_t xBytes = uint32_t(sizes);
    const size_t yBytes = sizes >> 32;
    const size_t available = size_t(end - next);
    if (available < xBytes + yBytes) return false;
    // Each delta reads two bytes: past the end of the table, from a copy with room after them.
    const uint8_t* deltas = next;
    if (glyph.readable - size_t(next - glyph.data) < xBytes + yBytes + 2) {
        uint8_t* copy = GlyphPoints::room(out.coordinateBytes, xBytes + yBytes + 2);
        std::copy(next, next + xBytes + yBytes, copy);
        copy[xBytes + yBytes] = copy[xBytes + yBytes + 1] = 0;
        deltas = copy;
    }
    int32_t* const xs = GlyphPoints::room(out.xs, pointCount);
    int32_t* const ys = GlyphPoints::room(out.ys, pointCount);
    out.coordinateCount = pointCount;
    const bool allOnCurve = everyCode != 0;
    if (pointCount < 16) {
        decodeAndWidenEach(codes, pointCount, deltas, deltas + xBytes, dx, dy, xs, ys, allOnCurve, out.bounds,
                           out.onCurveBounds);
    } else {
        decodeCoordinates(codes, pointCount, deltas, deltas + xBytes, dx, dy, xs, ys);
        widenBy(xs, ys, codes, pointCount, allOnCurve, out.bounds, out.onCurveBounds);
    }
    if constexpr (withPoints) {
        out.points.resize(firstPoint + pointCount);
        GlyphPoints::Point* const points = out.points.data() + firstPoint;
        for (size_t i = 0; i < pointCount; ++i) points[i] = {xs[i], ys[i], bool(codes[i] & onCurveCode)};
    }
    return true;
}

// Widens `box` by `by` moved by (dx, dy).
void widenMovedBy(Box& box, const Box& by, int32_t dx, int32_t dy) {
    box = {std::min(box.minX, by.minX + dx), std::min(box.minY, by.minY + dy), std::max(box.maxX, by.maxX + dx),
           std::max(box.maxY, by.maxY + dy)};
}

// Simple glyphs read as components, by the identity of their tables and their index: composites
// that share a component (a base letter, an accent) read it once. Reading points keeps the
// points; reading boxes, which a font's every glyph may go through, keeps more glyphs' boxes.
// Each thread makes its caches when it first reads a component: as thread-local values with
// their first contents (150 KB) they were copied into every thread the program started.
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

struct ComponentBoxCache {
    static constexpr size_t size = 2048;
    struct Entry {
        uint64_t identity = 0;
        unsigned glyph = 0;
        bool read = false;
        Box bounds = GlyphPoints::noBox;
        Box onCurveBounds = GlyphPoints::noBox;
    };
    std::array<Entry, size> entries;
};

// The caches of a thread and the room it reads components in: looked up once for a composite
// and handed to its components.
struct ComponentCaches {
    std::unique_ptr<ComponentBoxCache> boxes;
    std::unique_ptr<ComponentCache> points;
    GlyphPoints reading;
};

ComponentCaches& threadComponentCaches() {
    thread_local ComponentCaches caches;
    return caches;
}

// Appends a simple glyph read as a component, moved by (dx, dy), from the cache or read into it.
template <bool withPoints>
bool readComponent(const OutlineTables& tables, unsigned glyph, const Bytes& bytes, int contours, int32_t dx, int32_t dy,
                   GlyphPoints& out, ComponentCaches& caches) {
    if constexpr (!withPoints) {
        std::unique_ptr<ComponentBoxCache>& cache = caches.boxes;
        if (!cache) cache = std::make_unique<ComponentBoxCache>();
        ComponentBoxCache::Entry& entry = cache->entries[glyph % ComponentBoxCache::size];
        if (entry.identity != tables.identity || entry.glyph != glyph) {
            GlyphPoints& reading = caches.reading;
            reading.clear();
            entry.identity = tables.identity;
            entry.glyph = glyph;
            entry.read = readSimple<false>(bytes, contours, 0, 0, reading);
            entry.bounds = reading.bounds;
            entry.onCurveBounds = reading.onCurveBounds;
        }
        if (!entry.read) return false;
        if (entry.bounds.minX <= entry.bounds.maxX) widenMovedBy(out.bounds, entry.bounds, dx, dy);
        if (entry.onCurveBounds.minX <= entry.onCurveBounds.maxX) {
            widenMovedBy(out.onCurveBounds, entry.onCurveBounds, dx, dy);
        }
        return true;
    } else {
        const size_t lastEnd = 10 + 2 * size_t(contours - 1);
        if (!bytes.holds(lastEnd, 2) || size_t{bytes.u16(lastEnd)} >= ComponentCache::mostPoints) {
            return readSimple<true>(bytes, contours, dx, dy, out);
        }
        std::unique_ptr<ComponentCache>& cache = caches.points;
        if (!cache) cache = std::make_unique<ComponentCache>();
        ComponentCache::Entry& entry = cache->entries[glyph % ComponentCache::size];
        if (entry.identity != tables.identity || entry.glyph != glyph) {
            entry.identity = tables.identity;
            entry.glyph = glyph;
            entry.points.clear();
            entry.read = readSimple<true>(bytes, contours, 0, 0, entry.points);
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
        if (!read.points.empty()) widenMovedBy(out.bounds, read.bounds, dx, dy);
        if (read.onCurveBounds.minX <= read.onCurveBounds.maxX) widenMovedBy(out.onCurveBounds, read.onCurveBounds, dx, dy);
        return true;
    }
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
// right of its side bearing (its own, or that of the last component lending its metrics). Without
// `withPoints`, only the boxes widen.
template <bool withPoints>
bool readGlyph(const OutlineTables& tables, unsigned glyph, int32_t dx, int32_t dy, unsigned depth, GlyphPoints& out,
               int32_t& shift, ComponentCaches* caches = nullptr) {
    Bytes bytes{};
    if (!glyphBytes(tables, glyph, bytes)) return false;
    shift = 0;
    if (bytes.length == 0) return true;
    std::optional<int32_t> bearing;
    if (!leftSideBearing(tables, glyph, bearing)) return false;
    if (bearing) shift = int16_t(bytes.u16(2)) - *bearing;  // xMin less the bearing
    const int contours = int16_t(bytes.u16(0));
    if (contours > 0) {
        return depth > 0 && tables.identity != 0 && caches
                   ? readComponent<withPoints>(tables, glyph, bytes, contours, dx, dy, out, *caches)
                   : readSimple<withPoints>(bytes, contours, dx, dy, out);
    }
    if (contours != -1 || depth >= deepestComponent) return false;
    if (!caches && tables.identity != 0) caches = &threadComponentCaches();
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
        if (!readGlyph<withPoints>(tables, component, dx + x, dy + y, depth + 1, out, componentShift, caches)) {
            return false;
        }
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

namespace {

// Reads the glyph into `out` (cleared first) and moves it left by `shift`, so that its left edge
// stands at the side bearing.
template <bool withPoints>
bool readWhole(const OutlineTables& tables, unsigned glyph, GlyphPoints& out, int32_t& shift) {
    out.clear();
    shift = 0;
    if (!readGlyph<withPoints>(tables, glyph, 0, 0, 0, out, shift)) return false;
    if (out.bounds.minX > out.bounds.maxX || shift == 0) return true;
    if constexpr (withPoints) {
        for (auto& point : out.points) point.x -= shift;
    }
    out.bounds.minX -= shift;
    out.bounds.maxX -= shift;
    if (out.onCurveBounds.minX <= out.onCurveBounds.maxX) {
        out.onCurveBounds.minX -= shift;
        out.onCurveBounds.maxX -= shift;
    }
    return true;
}

}  // namespace

bool readGlyphPoints(const OutlineTables& tables, unsigned glyph, GlyphPoints& out) {
    int32_t shift = 0;
    return readWhole<true>(tables, glyph, out, shift);
}

bool readGlyphBoxes(const OutlineTables& tables, unsigned glyph, GlyphPoints& out) {
    int32_t shift = 0;
    if (!readWhole<false>(tables, glyph, out, shift)) return false;
    if (out.bounds.minX > out.bounds.maxX || tightControlBox(out)) {
        out.contourEnds.clear();
        return true;
    }
    Bytes bytes{};
    if (glyphBytes(tables, glyph, bytes) && int16_t(bytes.u16(0)) > 0) {
        // A simple glyph: its points from the coordinates and flags the reading left.
        const size_t count = out.coordinateCount;
        out.points.resize(count);
        for (size_t i = 0; i < count; ++i) out.points[i] = {out.xs[i] - shift, out.ys[i], bool(out.flags[i] & onCurveCode)};
        return true;
    }
    return readWhole<true>(tables, glyph, out, shift);
}

std::optional<Box> tightControlBox(const GlyphPoints& glyph) {
    if (glyph.bounds.minX > glyph.bounds.maxX) return std::nullopt;  // no points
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
