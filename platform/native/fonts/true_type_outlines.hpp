#pragma once
// TrueType ('glyf') outlines read straight from the tables. Measuring every glyph of a face (its
// side bearings) through HarfBuzz's drawing costs most of the time for a large font: HarfBuzz makes
// room for each glyph's points, phantom points included, and calls back for every element. This
// reader gives the very elements, with the very coordinates, that HarfBuzz's drawing gives for the
// glyphs it takes: simple glyphs and composites whose components are only moved. For anything else
// (scaled or point-matched components, deep nesting, damaged data) it gives nothing and says so,
// and the caller asks HarfBuzz.
#include <hb.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/native/fonts/table_bytes.hpp"

namespace kn::true_type {

// The two tables of a face and the size of a 'loca' entry (2 or 4 bytes), and the horizontal
// metrics with the number of their long entries ('hhea'): like FreeType, HarfBuzz moves an outline
// so that its left edge stands at the left side bearing of 'hmtx', wherever 'glyf' puts it.
struct OutlineTables {
    const uint8_t* glyf = nullptr;
    size_t glyfLength = 0;
    const uint8_t* loca = nullptr;
    size_t locaLength = 0;
    unsigned locaEntrySize = 2;
    unsigned glyphCount = 0;
    const uint8_t* hmtx = nullptr;
    size_t hmtxLength = 0;
    unsigned longHorizontalMetrics = 0;
    // Tells these tables from all others for as long as the process runs (0: tables made by hand);
    // simple glyphs read as components of tables with an identity are kept for the next composite
    // that uses them.
    uint64_t identity = 0;
};

// The size of a 'loca' entry by the header's indexToLocFormat (2 or 4 bytes).
unsigned locaEntrySize(hb_face_t* face);

// A face's 'glyf', 'loca' and 'hmtx', held while the reader reads them, with what 'head' and 'hhea'
// say of them; `glyphCount` glyphs are read.
class FaceTables {
public:
    FaceTables(hb_face_t* face, unsigned glyphCount);

    const OutlineTables& outlines() const { return outlines_; }
    // Whether HarfBuzz takes a glyph's extents, at the face's default outlines, from the box in the
    // glyph's header: 'head' gives a 'loca' format it reads and the face has no bitmap or colour
    // glyph tables whose extents come first.
    bool headerBoxesGiveExtents() const { return headerBoxesGiveExtents_; }

private:
    TableBlob glyf_;
    TableBlob loca_;
    TableBlob hmtx_;
    OutlineTables outlines_;
    bool headerBoxesGiveExtents_ = false;
};

// The box of a set of points in font units.
struct Box {
    int32_t minX, minY, maxX, maxY;
};

// A glyph's points in font units, and the index of the last point of each contour. The reader
// also keeps the box of all the points and that of the points on the curve.
struct GlyphPoints {
    struct Point {
        // Left unset when made: the reader sets every field of the points it makes room for.
        Point() {}  // NOLINT(modernize-use-equals-default): = default would zero them in resize
        Point(int32_t x, int32_t y, bool onCurve) : x(x), y(y), onCurve(onCurve) {}
        int32_t x;
        int32_t y;
        bool onCurve;
    };
    static constexpr Box noBox{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    std::vector<Point> points;
    std::vector<uint32_t> contourEnds;
    Box bounds = noBox;
    Box onCurveBounds = noBox;
    // Room for reading, which only grows: the flags and coordinates of the last simple glyph read
    // (`coordinateCount` of them).
    std::vector<uint8_t> flags;
    std::vector<int32_t> xs, ys;
    size_t coordinateCount = 0;
    std::vector<uint8_t> coordinateBytes;
    template <class T>
    static T* room(std::vector<T>& v, size_t count) {
        if (v.size() < count) v.resize(count);
        return v.data();
    }
    void clear() {
        points.clear();
        contourEnds.clear();
        bounds = onCurveBounds = noBox;
    }
};

// Reads the points of `glyph` into `out` (which it clears). False when the glyph is one this
// reader leaves to HarfBuzz; true with no points for a glyph without an outline.
bool readGlyphPoints(const OutlineTables& tables, unsigned glyph, GlyphPoints& out);
// The same reading for the boxes: `out` gets the boxes that readGlyphPoints would give, and the
// points and contours only when the boxes do not give the outline's tight box (tightControlBox
// gives none); true and false for the very glyphs readGlyphPoints takes and leaves.
bool readGlyphBoxes(const OutlineTables& tables, unsigned glyph, GlyphPoints& out);

// The box of all the points when points on the curve reach each of its sides: then it is the
// outline's tight box, since each curve lies within the hull of its points. None otherwise, or
// without points. Taken from the boxes the reader kept (readGlyphPoints or readGlyphBoxes).
std::optional<Box> tightControlBox(const GlyphPoints& glyph);

// Whether HarfBuzz finds the glyph's extents empty, told by its 'loca' entry and header alone
// (for a face whose header boxes give the extents, at its default outlines): true for a glyph
// without bytes, false for one whose header box has a width or a height. None when only HarfBuzz
// can tell (a location it would judge otherwise, a box of no size).
std::optional<bool> extentsEmptyByHeader(const OutlineTables& tables, unsigned glyph);

// A font-unit value in HarfBuzz's units, as its drawing computes it: v × scale ÷ unitsPerEm, in
// single precision.
inline float harfBuzzUnits(int32_t v, int scale, unsigned unitsPerEm) {
    return static_cast<float>(v) * static_cast<float>(scale) / static_cast<float>(unitsPerEm);
}

// harfBuzzUnits at one scale and units per em. Where the scale is a whole multiple of the units
// per em and v × scale needs no more than a float's 24 bits, the product and the quotient are
// exact, and so v × (scale ÷ unitsPerEm) is the very same value: one multiplication instead of
// a division.
class HarfBuzzUnits {
public:
    HarfBuzzUnits(int scale, unsigned unitsPerEm) : scale_(scale), unitsPerEm_(unitsPerEm) {
        if (scale <= 0 || unitsPerEm == 0 || unsigned(scale) % unitsPerEm != 0) return;
        unsigned odd = unsigned(scale);
        while (odd % 2 == 0) odd /= 2;
        constexpr int32_t exact = 1 << 24;
        limit_ = int32_t((exact - 1) / odd) + 1;
        ratio_ = static_cast<float>(unsigned(scale) / unitsPerEm);
    }
    float operator()(int32_t v) const {
        return v < limit_ && v > -limit_ ? static_cast<float>(v) * ratio_ : harfBuzzUnits(v, scale_, unitsPerEm_);
    }

private:
    int scale_;
    unsigned unitsPerEm_;
    int32_t limit_ = 0;  // |v| below it takes the multiplication
    float ratio_ = 0;
};

// Draws the points as HarfBuzz's drawing does, into a sink with moveTo(x, y), lineTo(x, y),
// quadTo(cx, cy, x, y) and close(), coordinates in HarfBuzz's units (harfBuzzUnits).
template <class Sink>
void drawGlyphPoints(const GlyphPoints& glyph, int scale, unsigned unitsPerEm, Sink& sink);

// --- Implementation --------------------------------------------------------------------------------

namespace detail {

struct Pending {
    bool present = false;
    float x = 0;
    float y = 0;
    Pending halfwayTo(const Pending& p) const { return {true, x + 0.5f * (p.x - x), y + 0.5f * (p.y - y)}; }
};

// A drawing session: a path opens at its first segment (a lone move draws nothing), and closing a
// path draws the line back to its start when it ended elsewhere.
template <class Sink>
struct Session {
    Sink& sink;
    bool open = false;
    float startX = 0, startY = 0, currentX = 0, currentY = 0;

    void moveTo(float x, float y) {
        if (open) close();
        currentX = x;
        currentY = y;
    }
    void begin() {
        open = true;
        startX = currentX;
        startY = currentY;
        sink.moveTo(currentX, currentY);
    }
    void lineTo(float x, float y) {
        if (!open) begin();
        sink.lineTo(x, y);
        currentX = x;
        currentY = y;
    }
    void quadTo(float cx, float cy, float x, float y) {
        if (!open) begin();
        sink.quadTo(cx, cy, x, y);
        currentX = x;
        currentY = y;
    }
    void close() {
        if (open) {
            if (startX != currentX || startY != currentY) sink.lineTo(startX, startY);
            sink.close();
        }
        open = false;
        startX = startY = currentX = currentY = 0;
    }
};

}  // namespace detail

template <class Sink>
void drawGlyphPoints(const GlyphPoints& glyph, int scale, unsigned unitsPerEm, Sink& sink) {
    detail::Session<Sink> session{sink};
    const HarfBuzzUnits scaled(scale, unitsPerEm);
    detail::Pending firstOnCurve, firstOffCurve, lastOffCurve;
    size_t contour = 0;
    for (size_t i = 0; i < glyph.points.size(); ++i) {
        const auto& point = glyph.points[i];
        const detail::Pending p{true, scaled(point.x), scaled(point.y)};
        if (!firstOnCurve.present) {
            if (point.onCurve) {
                firstOnCurve = p;
                session.moveTo(p.x, p.y);
            } else if (firstOffCurve.present) {
                const auto middle = firstOffCurve.halfwayTo(p);
                firstOnCurve = middle;
                lastOffCurve = p;
                session.moveTo(middle.x, middle.y);
            } else {
                firstOffCurve = p;
            }
        } else if (lastOffCurve.present) {
            if (point.onCurve) {
                session.quadTo(lastOffCurve.x, lastOffCurve.y, p.x, p.y);
                lastOffCurve = {};
            } else {
                const auto middle = lastOffCurve.halfwayTo(p);
                session.quadTo(lastOffCurve.x, lastOffCurve.y, middle.x, middle.y);
                lastOffCurve = p;
            }
        } else if (point.onCurve) {
            session.lineTo(p.x, p.y);
        } else {
            lastOffCurve = p;
        }
        if (contour < glyph.contourEnds.size() && glyph.contourEnds[contour] == i) {
            ++contour;
            // The contour's end: back to where it began, through the curves it implies.
            if (firstOffCurve.present && lastOffCurve.present) {
                const auto middle = lastOffCurve.halfwayTo(firstOffCurve);
                session.quadTo(lastOffCurve.x, lastOffCurve.y, middle.x, middle.y);
                lastOffCurve = {};
            }
            if (firstOffCurve.present && firstOnCurve.present) {
                session.quadTo(firstOffCurve.x, firstOffCurve.y, firstOnCurve.x, firstOnCurve.y);
            } else if (lastOffCurve.present && firstOnCurve.present) {
                session.quadTo(lastOffCurve.x, lastOffCurve.y, firstOnCurve.x, firstOnCurve.y);
            } else if (firstOnCurve.present) {
                session.lineTo(firstOnCurve.x, firstOnCurve.y);
            } else if (firstOffCurve.present) {
                session.moveTo(firstOffCurve.x, firstOffCurve.y);
                session.quadTo(firstOffCurve.x, firstOffCurve.y, firstOffCurve.x, firstOffCurve.y);
            }
            firstOnCurve = firstOffCurve = lastOffCurve = {};
            session.close();
        }
    }
    session.close();
}

}  // namespace kn::true_type
