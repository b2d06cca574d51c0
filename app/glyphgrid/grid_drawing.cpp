#include "app/glyphgrid/grid_drawing.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <map>
#include <string>
#include <vector>


#include "app/foundation/console.hpp"
#include "app/foundation/context_drawing.hpp"
#include "app/foundation/context_text_drawing.hpp"
#include "app/foundation/system_colors.hpp"
#include "app/foundation/text_attribute_dictionaries.hpp"
#include "app/typography/alignable_box.hpp"
#include "app/typography/font_lexicon.hpp"
#include "app/typography/slant_offsets.hpp"
#include "app/typography/slanted_side_bearing_origin.hpp"
#include "app/units/measurement.hpp"
#include "platform/native/core/unicode.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/glyph_run.hpp"
#include "platform/native/text/text_drawing.hpp"
#include "platform/native/text/text_frame.hpp"

namespace kn::GridLayout {

namespace {

using cg_context::strokeHorizontalLine;
using cg_context::strokeLine;

// The text of a glyph character, so that a drawn glyph can be found and copied in a PDF.
std::string textOf(const GlyphCharacter& glyphCharacter) {
    if (const auto* character = glyphCharacter.as<GlyphCharacter::Character>()) return unicode::utf8(character->character);
    if (const auto* combo = glyphCharacter.as<GlyphCharacter::CharacterCombo>()) {
        return unicode::utf8(std::u32string(combo->characters.begin(), combo->characters.end()));
    }
    return {};
}

struct CellGeometry {
    double x0;        // left edge of the glyph box
    double y0;        // bottom edge of the glyph box
    double width;     // of the glyph box
    double height;    // of the glyph box
    double baseline;
    double q;         // 1 when side bearings are slanted
};

// The sideways shift of a cell's outline.
double cellOutlineShift(const Font& font, const Configuration& options) {
    if (!options.slantSideBearings || options.slantOrigin == SlantedSideBearingOrigin::baseline) return 0;
    const double angle = font.slantAngle();
    // An upright font shifts nothing whatever its metrics, which are then not read for every cell.
    if (angle == 0) return 0;
    return slanted_side_bearing_origin::offset(options.slantOrigin, angle, VerticalMetrics(font));
}

void drawOutline(const Glyph& glyph, const CellGeometry& cell, Canvas& canvas, const Font& font, GlyphID index,
                 double shift) {
    canvas.saveGState();
    canvas.setFillColor(Color::rgb(0, 0, 0, 1));
    if (shift != 0) canvas.translateBy(shift, 0);
    GlyphRun run(font);
    run.glyphs = {index};
    run.positions = {Point{cell.x0, cell.baseline}};
    run.text = textOf(glyph.id.glyphCharacter);
    if (!run.text.empty()) run.clusters = {0};
    canvas.drawGlyphs(run);
    canvas.restoreGState();
}

void drawDebugFrame(const Glyph& glyph, Canvas& canvas) {
    const AlignableBox& box = glyph.reservedSpace;
    const double x = glyph.position->x;
    canvas.saveGState();
    canvas.setStrokeColor(system_colors::blue(0.08));
    canvas.setLineWidth(3);
    canvas.setLineJoin(LineJoin::round);
    canvas.strokeRect(Rect(x + 1.5, 1.5, box.width - 3, box.height - 3));
    const double line = box.height - box.verticalAlignmentOffset;
    strokeLine(canvas, {x, line}, {x + box.width, line});
    cg_context::strokeVerticalLine(canvas, x + box.horizontalAlignmentOffset, 0, box.height);
    canvas.restoreGState();
}

// The metric lines of a cell as filled shapes: each line the outline of its stroke (a rectangle for
// butt caps, a rectangle with half circles for round caps, one shape per dash), all wound clockwise
// and filled at once with the winding rule. The fill covers the union of the lines, so that where
// they cross the grey is the grey of a single line, as a transparency layer around strokes would
// show it, but without a group of its own for every cell in a PDF.
class MetricLineShapes {
public:
    MetricLineShapes(double width, bool dashed) : radius_(width / 2), width_(width), dashed_(dashed) {}

    void setRoundCaps(bool round) { round_ = round; }

    void add(Point from, Point to) {
        const double dx = to.x - from.x, dy = to.y - from.y;
        const double length = std::hypot(dx, dy);
        if (!std::isfinite(length)) return;
        if (!dashed_) {
            addSegment(from, dx, dy, length, 0, length);
            return;
        }
        // Dashes of 2w on and 6w off from the start of every line, as a stroke with that pattern draws them.
        const double on = 2 * width_, period = 8 * width_;
        if (!(period > 0)) return;
        for (double start = 0; start < length || (start == 0 && length == 0); start += period) {
            addSegment(from, dx, dy, length, start, std::min(start + on, length));
            if (length == 0) break;
        }
    }

    // Fills the shapes with the canvas's fill colour and alpha.
    void fill(Canvas& canvas) const {
        if (path_.empty()) return;
        canvas.beginPath();
        for (const Element& e : path_) {
            switch (e.kind) {
            case Kind::move: canvas.moveTo(e.point); break;
            case Kind::line: canvas.addLineTo(e.point); break;
            case Kind::arc: canvas.addArc(e.point, radius_, e.start, e.end, true); break;
            case Kind::close: canvas.closePath(); break;
            }
        }
        canvas.fillPath(FillRule::winding);
    }

private:
    // The stroke of the part [start, end] of the line from `origin` along (dx, dy) of the given length.
    void addSegment(Point origin, double dx, double dy, double length, double start, double end) {
        if (length == 0) {
            // A line without length shows a dot with round caps and nothing with butt caps.
            if (!round_) return;
            path_.push_back({Kind::move, {origin.x + radius_, origin.y}, 0, 0});
            path_.push_back({Kind::arc, origin, 0, -2 * pi});
            return;
        }
        const double ux = dx / length, uy = dy / length;
        const Point p{origin.x + ux * start, origin.y + uy * start};
        const Point q{origin.x + ux * end, origin.y + uy * end};
        const double nx = -uy * radius_, ny = ux * radius_;  // the line's direction turned a quarter to the left
        const double normal = std::atan2(ny, nx);
        path_.push_back({Kind::move, {p.x + nx, p.y + ny}, 0, 0});
        path_.push_back({Kind::line, {q.x + nx, q.y + ny}, 0, 0});
        if (round_) {
            path_.push_back({Kind::arc, q, normal, normal - pi});
        } else {
            path_.push_back({Kind::line, {q.x - nx, q.y - ny}, 0, 0});
        }
        path_.push_back({Kind::line, {p.x - nx, p.y - ny}, 0, 0});
        if (round_) path_.push_back({Kind::arc, p, normal + pi, normal});
        path_.push_back({Kind::close, {}, 0, 0});
    }

private:
    static constexpr double pi = 3.14159265358979323846;
    enum class Kind { move, line, arc, close };
    struct Element {
        Kind kind;
        Point point;
        double start;
        double end;
    };
    std::vector<Element> path_;
    double radius_;
    double width_;
    bool dashed_;
    bool round_ = true;
};

// The metric lines of a cell, in the cell's drawing space: the side-bearing lines first (when on),
// then the horizontal ones, and the rectangle the lines' layer is clipped to.
struct CellMetricLines {
    struct Line {
        Point from;
        Point to;
        bool sideBearing;
        bool flat = false;  // stroked with flat ends (markFlatLines), set once all lines are known
    };
    std::vector<Line> lines;
    double width = 0;
    bool dashed = false;
    bool buttHorizontals = false;  // the horizontal lines end flat (side bearings drawn, glyph not missing)
    bool anyFlat = false;          // a line is stroked with flat ends
    Rect clip;
};

void markFlatLines(CellMetricLines& lines);

CellMetricLines metricLinesOf(const Glyph& glyph, const CellGeometry& cell, const Configuration& options) {
    const GlyphOverlays& overlays = options.glyphOverlays;
    const AlignableBox& box = glyph.reservedSpace;
    const SlantOffsets& slant = glyph.slantOffsets;
    const std::optional<SideBearings> ink =
        glyph.glyphMetrics.sideBearings ? glyph.glyphMetrics.sideBearings->sideBearings() : std::nullopt;
    const double nl = ink ? std::fabs(std::min(0.0, ink->left)) : 0;
    const double nr = ink ? std::fabs(std::min(0.0, ink->right)) : 0;
    const double sl = std::fabs(slant.descender < 0 ? slant.descender : slant.ascender);
    const double sr = std::fabs(slant.descender < 0 ? slant.ascender : slant.descender);

    CellMetricLines result;
    result.width = options.fontSize / 600 + 0.2;
    result.dashed = glyph.isMissing;
    const double q = cell.q;
    if (overlays.leftRightSideBearings) {
        const double top = cell.y0 + cell.height;
        result.lines.push_back({{cell.x0 + q * slant.descender, cell.y0}, {cell.x0 + q * slant.ascender, top}, true, false});
        if (cell.width != 0) {
            result.lines.push_back({{cell.x0 + cell.width + q * slant.descender, cell.y0},
                                    {cell.x0 + cell.width + q * slant.ascender, top},
                                    true,
                                    false});
        }
        result.buttHorizontals = !glyph.isMissing;
    }

    double left = 0, right = 0;
    if (overlays.extendMetricLines && ink) {
        left = nl;
        right = nr;
    }
    if (cell.width != 0 || left != 0 || right != 0) {
        const double length = cell.width + left + right;
        const auto horizontal = [&](double y, double shift) {
            const double x = cell.x0 - left + q * shift;
            result.lines.push_back({{x, y}, {x + length, y}, false, false});
        };
        if (overlays.ascenderDescender) {
            horizontal(cell.y0 + cell.height, slant.ascender);
            horizontal(cell.y0, slant.descender);
        }
        if (overlays.baseline) horizontal(cell.baseline, 0);
        if (overlays.xHeight) horizontal(cell.baseline + glyph.verticalMetrics.xHeight, slant.xHeight);
        if (overlays.capHeight) horizontal(cell.baseline + glyph.verticalMetrics.capHeight, slant.capHeight);
    }

    const double layerWidthExtra = nl + nr + sl + sr;
    if (options.ignoreEmBox) {
        const double aw = options.layoutArea.width, ah = options.layoutArea.height;
        result.clip = Rect(-aw - 2 - nl - sl, -ah - 2, 2 * aw + 4 + layerWidthExtra, 2 * ah + 4);
    } else {
        result.clip = Rect(glyph.position->x - 2 - nl - sl, -2, box.width + 4 + layerWidthExtra, box.height + 4);
    }
    markFlatLines(result);
    return result;
}

// An axis-aligned box by its edges (y up).
struct GridInkBox {
    double left, bottom, right, top;

    static GridInkBox of(const Rect& r) { return {r.minX(), r.minY(), r.maxX(), r.maxY()}; }
    static GridInkBox everything() {
        constexpr double inf = std::numeric_limits<double>::infinity();
        return {-inf, -inf, inf, inf};
    }
    GridInkBox moved(Point by) const { return {left + by.x, bottom + by.y, right + by.x, top + by.y}; }
    GridInkBox outset(double d) const { return {left - d, bottom - d, right + d, top + d}; }
    GridInkBox united(const GridInkBox& o) const {
        return {std::min(left, o.left), std::min(bottom, o.bottom), std::max(right, o.right), std::max(top, o.top)};
    }
    bool contains(const GridInkBox& o) const { return o.left >= left && o.right <= right && o.bottom >= bottom && o.top <= top; }
};

// The box the stroked lines cover, or none when a line is not finite.
std::optional<GridInkBox> metricStrokeBounds(const CellMetricLines& lines) {
    if (lines.lines.empty()) return std::nullopt;
    constexpr double inf = std::numeric_limits<double>::infinity();
    GridInkBox box{inf, inf, -inf, -inf};
    for (const auto& line : lines.lines) {
        for (const Point p : {line.from, line.to}) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
            box = box.united({p.x, p.y, p.x, p.y});
        }
    }
    return box.outset(lines.width / 2);
}

// Whether the point lies on the line from a to b (within a millionth of a point).
bool liesOnLine(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0)) return std::hypot(p.x - a.x, p.y - a.y) <= 1e-6;
    const double across = std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / length;
    const double along = (dx * (p.x - a.x) + dy * (p.y - a.y)) / length;
    return across <= 1e-6 && along >= -1e-6 && along <= length + 1e-6;
}

// Whether a flat-ended horizontal line ends on a side-bearing line at both ends, where a round end
// lies within that line's stroke.
bool endsOnSideBearings(const CellMetricLines& lines, const CellMetricLines::Line& line) {
    for (const Point end : {line.from, line.to}) {
        const bool onSideBearing = std::any_of(lines.lines.begin(), lines.lines.end(), [end](const auto& other) {
            return other.sideBearing && liesOnLine(end, other.from, other.to);
        });
        if (!onSideBearing) return false;
    }
    return true;
}

// Marks the lines stroked with flat ends: a flat-ended horizontal line that reaches beyond a
// side-bearing line (extended over negative side bearings). The others are stroked with round caps.
void markFlatLines(CellMetricLines& lines) {
    lines.anyFlat = false;
    for (auto& line : lines.lines) {
        line.flat = lines.buttHorizontals && !line.sideBearing && !endsOnSideBearings(lines, line);
        lines.anyFlat = lines.anyFlat || line.flat;
    }
}

// Whether stroking the lines covers exactly what their outlines cover: every line has a length (a
// line without one is a dot or nothing by its caps) and no line reaches beyond the clip. The
// round-capped lines are one stroke, which paints the union of its lines once; lines with flat
// ends need a second stroke, and both are then stroked opaque in a transparency layer painted at
// the lines' opacity (one for a page's waiting lines, never one for a cell), so that where a flat
// line crosses a side-bearing line the grey is still the grey of one line.
bool strokesAsOutlines(const CellMetricLines& lines) {
    const auto bounds = metricStrokeBounds(lines);
    if (!bounds || !GridInkBox::of(lines.clip).contains(*bounds)) return false;
    for (const auto& line : lines.lines) {
        if (!(std::hypot(line.to.x - line.from.x, line.to.y - line.from.y) > 0)) return false;
    }
    return true;
}

// The metric line style: grey at the metric-line opacity (opaque within the lines' own layer),
// round caps, dashes of 2w on and 6w off from the start of every line of a missing glyph.
void setMetricLineStyle(Canvas& canvas, double width, bool dashed, bool inLayer = false) {
    canvas.setAlpha(inLayer ? 1.0 : Configuration::metricLineOpacity);
    canvas.setStrokeColor(Color::rgb(0.67, 0.67, 0.67, 1));
    canvas.setLineWidth(width);
    canvas.setLineCap(LineCap::round);
    // Only the closed glyph box has corners: round ones cover what four round-capped sides cover.
    canvas.setLineJoin(LineJoin::round);
    if (dashed) canvas.setLineDash(0, {2 * width, 6 * width});
}

// The corners of the glyph box when the first four lines outline it (the side-bearing lines, then
// the ascender and descender lines, upright and not extended): stroked as one closed path, the
// box takes half the numbers a PDF would hold for its four sides. None for dashed lines, whose
// dashes start anew on every line.
std::optional<std::array<Point, 4>> glyphBoxOf(const CellMetricLines& lines) {
    if (lines.dashed || lines.lines.size() < 4) return std::nullopt;
    const auto& l = lines.lines[0];
    const auto& r = lines.lines[1];
    const auto& a = lines.lines[2];
    const auto& d = lines.lines[3];
    if (!l.sideBearing || !r.sideBearing || a.sideBearing || d.sideBearing) return std::nullopt;
    const double left = l.from.x, right = r.from.x, bottom = l.from.y, top = l.to.y;
    const bool upright = l.to.x == left && r.to.x == right && r.from.y == bottom && r.to.y == top;
    const bool sides = a.from == Point{left, top} && a.to == Point{right, top} && d.from == Point{left, bottom} &&
                       d.to == Point{right, bottom};
    if (!upright || !sides || !(right > left) || !(top > bottom)) return std::nullopt;
    return std::array<Point, 4>{Point{left, bottom}, Point{left, top}, Point{right, top}, Point{right, bottom}};
}

// Draws the lines at once: one stroke where that shows the same without a layer of its own, else
// their outlines in one fill, clipped to the layer's bounds. Either way the grey where lines cross is
// the grey of one line.
void drawCellLines(const CellMetricLines& lines, Canvas& canvas) {
    if (lines.lines.empty()) return;
    canvas.saveGState();
    if (strokesAsOutlines(lines) && !lines.anyFlat) {
        setMetricLineStyle(canvas, lines.width, lines.dashed);
        canvas.beginPath();
        const auto box = glyphBoxOf(lines);
        if (box) {
            canvas.moveTo((*box)[0]);
            for (size_t k = 1; k < 4; ++k) canvas.addLineTo((*box)[k]);
            canvas.closePath();
        }
        for (size_t i = box ? 4 : 0; i < lines.lines.size(); ++i) {
            canvas.moveTo(lines.lines[i].from);
            canvas.addLineTo(lines.lines[i].to);
        }
        canvas.strokePath();
    } else {
        MetricLineShapes shapes(lines.width, lines.dashed);
        for (const auto& line : lines.lines) {
            shapes.setRoundCaps(line.sideBearing || !lines.buttHorizontals);
            shapes.add(line.from, line.to);
        }
        canvas.clipToRect(lines.clip);
        canvas.setAlpha(Configuration::metricLineOpacity);
        canvas.setFillColor(Color::rgb(0.67, 0.67, 0.67, 1));
        shapes.fill(canvas);
    }
    canvas.restoreGState();
}

// The metric lines of a page's cells, stroked together after the cells instead of one stroke per
// cell: a PDF then holds the page's lines as a few paths (solid, dashed, and the cells whose lines
// end flat in one layer of the page) rather than a path, a colour and an opacity for every cell.
// The lines must be strokable (strokesAsOutlines), of one width, and the cells apart from each
// other. Positions are in the frame of the page drawing.
class PageMetricLines {
public:
    // Adds the lines of a cell (`offset` moves them into the page frame).
    void add(const CellMetricLines& lines, Point offset) {
        width_ = lines.width;
        // A cell with flat-ended lines has all its lines in the layer, the others stroke directly.
        Strokes& strokes = lines.anyFlat ? layered_ : direct_;
        auto& target = lines.dashed ? strokes.dashed : strokes.solid;
        const auto box = glyphBoxOf(lines);
        if (box) {
            for (const Point corner : *box) strokes.boxes.push_back({corner.x + offset.x, corner.y + offset.y});
        }
        for (size_t i = box ? 4 : 0; i < lines.lines.size(); ++i) {
            const auto& line = lines.lines[i];
            auto& points = line.flat ? strokes.flat : target;
            points.push_back({line.from.x + offset.x, line.from.y + offset.y});
            points.push_back({line.to.x + offset.x, line.to.y + offset.y});
        }
    }

    void flush(Canvas& canvas) {
        direct_.stroke(canvas, width_, false);
        if (!layered_.empty()) {
            // Flat-ended lines are a stroke of their own: the lines of their cells are stroked
            // opaque in one layer painted at the lines' opacity.
            canvas.saveGState();
            canvas.setAlpha(Configuration::metricLineOpacity);
            canvas.beginTransparencyLayer(std::nullopt);
            layered_.stroke(canvas, width_, true);
            canvas.endTransparencyLayer();
            canvas.restoreGState();
        }
        direct_ = {};
        layered_ = {};
    }

private:
    // Lines to stroke at once: solid and dashed ones with round caps, closed glyph boxes and solid
    // lines with flat ends.
    struct Strokes {
        std::vector<Point> solid, dashed, flat;  // the ends of each line, in pairs
        std::vector<Point> boxes;                // the corners of each closed glyph box (solid), in fours

        bool empty() const { return solid.empty() && dashed.empty() && flat.empty() && boxes.empty(); }

        // Each kind in one path; opaque within a layer.
        void stroke(Canvas& canvas, double width, bool inLayer) const {
            const auto strokeOne = [&](bool dashed, bool flatEnds, const std::vector<Point>& pairs, bool withBoxes) {
                if (pairs.empty() && !withBoxes) return;
                canvas.saveGState();
                setMetricLineStyle(canvas, width, dashed, inLayer);
                if (flatEnds) canvas.setLineCap(LineCap::butt);
                canvas.beginPath();
                if (withBoxes) {
                    for (size_t i = 0; i + 3 < boxes.size(); i += 4) {
                        canvas.moveTo(boxes[i]);
                        for (size_t k = 1; k < 4; ++k) canvas.addLineTo(boxes[i + k]);
                        canvas.closePath();
                    }
                }
                for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
                    canvas.moveTo(pairs[i]);
                    canvas.addLineTo(pairs[i + 1]);
                }
                // The lines lie within the layout area, well within the page.
                canvas.strokeLinesOnPage();
                canvas.restoreGState();
            };
            strokeOne(false, false, solid, !boxes.empty());
            strokeOne(false, true, flat, false);
            strokeOne(true, false, dashed, false);
        }
    };

    Strokes direct_, layered_;
    double width_ = 0;
};

// Where a cell's label text goes (in the cell's drawing space), and its text.
Rect nameLabelFrame(const Glyph& glyph, const CellGeometry& cell, const Configuration& options) {
    const text::AttributedString& name = *glyph.label->glyphName;
    const AlignableBox& box = glyph.reservedSpace;
    const double x = glyph.position->x;
    Size size = glyph.label->reservedSpace;
    double drop = 0;
    if (options.onlyOneElementInCurrentContainer) {
        size = attributed_string::suggestedFrameSize(name, options.layoutArea.width);
        drop = glyph.label->reservedSpace.height - size.height;
    }
    const double lw = size.width;
    double cx = 0;
    const auto position = options.elementAlignment.position;
    if (options.columnQuantity > 0 && position == GridElementAlignmentPosition::left) {
        cx = x + box.horizontalAlignmentOffset + lw / 2;
    } else if (options.columnQuantity > 0 && position == GridElementAlignmentPosition::right) {
        cx = x + box.horizontalAlignmentOffset - lw / 2;
    } else if (lw > box.width) {
        cx = x + box.width / 2;
        if (options.onlyOneElementInCurrentContainer && options.lineAlignment == GridLineAlignment::left) cx = x + lw / 2;
        if (options.onlyOneElementInCurrentContainer && options.lineAlignment == GridLineAlignment::right) {
            cx = x + box.width - lw / 2;
        }
    } else {
        cx = cell.width != 0 ? cell.x0 + cell.width / 2 : x + box.width / 2;
        cx += cell.q * glyph.slantOffsets.descender + cell.q * slantOffset(glyph.slantOffsets.angle, size.height - cell.y0);
        cx = std::clamp(cx, x + lw / 2, x + box.width - lw / 2);
    }
    // Drawn one point lower than the frame the label was measured in.
    return Rect(cx - lw / 2, drop - 1, lw, size.height + 1);
}

// A run of a label's line as Cairo is handed it: its glyphs, with the text of their clusters. The
// invisible break and join markers of glyph-name display texts (U+200B, U+FEFF) add no text and no
// glyph to the PDF (the canvas leaves out what invisible characters draw, as for all text), so a
// label reads as the plain name in the label's font alone. False when the run's clusters are not
// in text order within its text, which a label never has; the caller then draws the run as the
// text layer does.
bool labelGlyphRun(const text::TextRun& run, const std::u16string& string, size_t paragraphStart, GlyphRun& out) {
    const size_t start = paragraphStart + run.textRange.location;
    const size_t end = std::min(string.size(), start + run.textRange.length);
    const size_t count = std::min(run.glyphs.size(), run.positions.size());
    if (run.clusters.size() != run.glyphs.size()) return false;
    for (size_t g = 0; g < count; ++g) {
        const size_t k = paragraphStart + run.clusters[g];
        if (k < start || k > end || (g > 0 && run.clusters[g] < run.clusters[g - 1])) return false;
    }
    thread_local std::vector<uint32_t> byteOffset;
    return text::appendGlyphRun(run, string, paragraphStart, out, byteOffset);
}

// The label runs of the cells of a page handed to Cairo together: consecutive runs of one font
// and colour become one run (in the page drawing's frame), which Cairo writes as it would write
// each run after the one before.
class LabelRunBatch {
public:
    // Adds a run whose positions are moved by `by` into the page drawing's frame.
    void add(const GlyphRun& glyphs, Point by, const Color& color) {
        if (runs_.empty() || !(runs_.back().first.font == glyphs.font && runs_.back().second == color)) {
            runs_.emplace_back(GlyphRun(glyphs.font), color);
        }
        GlyphRun& run = runs_.back().first;
        const auto base = static_cast<uint32_t>(run.text.size());
        run.text += glyphs.text;
        for (size_t i = 0; i < glyphs.glyphs.size(); ++i) {
            run.glyphs.push_back(glyphs.glyphs[i]);
            run.positions.push_back({glyphs.positions[i].x + by.x, glyphs.positions[i].y + by.y});
            run.clusters.push_back(base + glyphs.clusters[i]);
        }
    }

    // An empty run of the font to fill and hand to add.
    GlyphRun& scratch(const Font& font) {
        if (!scratch_) return scratch_.emplace(font);
        scratch_->font = font;
        scratch_->glyphs.clear();
        scratch_->positions.clear();
        scratch_->text.clear();
        scratch_->clusters.clear();
        return *scratch_;
    }

    // Draws the runs; the canvas is in the page drawing's frame.
    void flush(Canvas& canvas) {
        for (const auto& [run, color] : runs_) {
            canvas.saveGState();
            canvas.setFillColor(color);
            canvas.drawGlyphs(run);
            canvas.restoreGState();
        }
        runs_.clear();
    }

private:
    std::vector<std::pair<GlyphRun, Color>> runs_;
    std::optional<GlyphRun> scratch_;
};

// Draws the runs of a label's line with its baseline's left end at the point; with a batch, the
// runs Cairo is handed as they are go there (`at` moves them into the page drawing's frame). A
// run drawn as the text layer draws it is drawn at once: the labels of a batch lie apart, and the
// runs of one line side by side.
void drawLabelRuns(Canvas& canvas, const std::pmr::vector<text::TextRun>& runs, Point baseline,
                   const text::AttributedString& text, size_t paragraphStart, LabelRunBatch* batch, Point at) {
    const std::u16string& string = text.string();
    for (const text::TextRun& run : runs) {
        if (run.glyphs.empty() || !run.font) continue;
        // A batch lends a run to fill, which keeps its buffers from label to label.
        std::optional<GlyphRun> own;
        GlyphRun& glyphs = batch ? batch->scratch(*run.font) : own.emplace(*run.font);
        if (!labelGlyphRun(run, string, paragraphStart, glyphs)) {
            std::pmr::vector<text::TextRun> single;
            single.push_back(run);
            text::drawTextRuns(canvas, single, baseline, false, text, paragraphStart);
            continue;
        }
        if (glyphs.glyphs.empty()) continue;
        if (batch) {
            batch->add(glyphs, {at.x + baseline.x, at.y + baseline.y}, run.color);
            continue;
        }
        canvas.saveGState();
        canvas.translateBy(baseline.x, baseline.y);
        canvas.setFillColor(run.color);
        canvas.drawGlyphs(glyphs);
        canvas.restoreGState();
    }
}

// Draws a label's text in its frame as the text layer lays it out (cg_context::drawText), each
// run as labelGlyphRun hands it on. The line the label was measured on, when given, is drawn instead
// of laying the text out again where the frame holds just that line: the frame is as wide as the
// line's content (which a frame then sets without an alignment offset, whatever the alignment),
// the line has no hanging whitespace and fits the frame's height.
void drawLabelText(Canvas& canvas, const text::AttributedString& text, const Rect& rect, const text::TextLine* measured,
                   LabelRunBatch* batch = nullptr, Point at = {}) {
    canvas.saveGState();
    if (measured && measured->trailingWhitespaceWidth() == 0 && measured->contentWidth() == rect.width() &&
        measured->ascent() + measured->descent() + measured->leading() <= rect.height()) {
        // The frame's one line: its top at the frame's top, its baseline an ascent below.
        drawLabelRuns(canvas, measured->runs(), {rect.minX(), rect.minY() + (rect.height() - measured->ascent())},
                      measured->attributedString(), 0, batch, at);
    } else {
        const text::TextFrame frame(text, rect);
        for (const auto& line : frame.lines()) {
            const size_t paragraphStart = line.range.location - line.fragment->characterRange().location;
            drawLabelRuns(canvas, line.fragment->runs(), {rect.minX() + line.origin.x, rect.minY() + line.origin.y},
                          text, paragraphStart, batch, at);
        }
    }
    canvas.restoreGState();
}

bool showsNameLabel(const Glyph& glyph, const Configuration& options) {
    return options.glyphInfoLabels.glyphName && glyph.label && glyph.label->glyphName;
}

}  // namespace

namespace {

// What one cell draws, in its drawing space (`offset` from the caller's).
struct CellDrawing {
    const Glyph* glyph;
    CellGeometry cell;
    Point offset;
    std::optional<std::pair<Font, GlyphID>> content;
    double shift = 0;
    bool debugFrame = false;
    CellMetricLines lines;
    bool labelled = false;
    Rect label;
    const text::TextLine* measured = nullptr;  // the line the label was measured on, if kept

    // The outline (not for a missing glyph) and the debug frame.
    void drawOutlineAndFrame(Canvas& canvas) const {
        if (!content && !debugFrame) return;
        canvas.saveGState();
        canvas.translateBy(offset.x, offset.y);
        if (content) drawOutline(*glyph, cell, canvas, content->first, content->second, shift);
        if (debugFrame) drawDebugFrame(*glyph, canvas);
        canvas.restoreGState();
    }
    void drawLines(Canvas& canvas) const {
        if (lines.lines.empty()) return;
        canvas.saveGState();
        canvas.translateBy(offset.x, offset.y);
        drawCellLines(lines, canvas);
        canvas.restoreGState();
    }
    // With a batch, the runs that can wait go there.
    void drawLabel(Canvas& canvas, LabelRunBatch* batch = nullptr) const {
        if (!labelled) return;
        canvas.saveGState();
        canvas.translateBy(offset.x, offset.y);
        drawLabelText(canvas, *glyph->label->glyphName, label, measured, batch, offset);
        canvas.restoreGState();
    }
    // Everything in its order: outline, debug frame, lines, label.
    void draw(Canvas& canvas) const {
        drawOutlineAndFrame(canvas);
        drawLines(canvas);
        drawLabel(canvas);
    }
};

// The cells of a page drawn together: the outlines of the waiting cells first, then their metric
// lines in a few strokes (PageMetricLines), then their labels, which is each cell's own order. A
// cell waits only while everything it draws (with a point to spare) lies apart from what every
// waiting cell draws (beside the current row or below all rows, rows running down the page), so
// that no order among different cells can show. The outlines, and then the labels, are drawn
// alternating between rows: a PDF then places each glyph by a move from the one before, which
// keeps its exact position, instead of setting a whole text matrix for every glyph (from one
// glyph to the next on the same line, a PDF writer would place it in thousandths of an em). The
// cells of one row that are left when no other row has cells are drawn one by one afterwards.
class PageCells {
public:
    // Whether a cell that draws within `extent` (in the page frame) may wait with the others.
    bool admits(const GridInkBox& extent) const {
        if (cells_.empty()) return true;
        if (extent.left >= rowRight_ && extent.top <= rowsAboveBottom_) return true;
        return extent.top <= std::min(rowsAboveBottom_, rowBottom_);
    }

    // Whether the cell's lines can be stroked with the others: they can be stroked and the waiting
    // lines have their width (every cell of a page has lines of one width).
    static bool strokable(const CellDrawing& drawing) {
        return drawing.lines.lines.empty() || strokesAsOutlines(drawing.lines);
    }
    bool takesWidthOf(const CellDrawing& drawing) const {
        return drawing.lines.lines.empty() || !width_ || *width_ == drawing.lines.width;
    }

    // The outline shift of a cell of the font, worked out once for the cells of one font (the
    // options are the page's).
    double outlineShift(const Font& font, const Configuration& options) {
        if (!shiftFont_ || !(*shiftFont_ == font)) {
            shiftFont_ = font;
            shift_ = cellOutlineShift(font, options);
        }
        return shift_;
    }

    // Lets an admitted cell with strokable lines of the waiting width wait.
    void add(CellDrawing drawing, const GridInkBox& extent) {
        if (cells_.empty() || !(extent.left >= rowRight_ && extent.top <= rowsAboveBottom_)) {
            // A new row below everything waiting.
            rowsAboveBottom_ = std::min(rowsAboveBottom_, rowBottom_);
            rowRight_ = extent.right;
            rowBottom_ = extent.bottom;
            rows_.emplace_back();
        } else {
            rowRight_ = std::max(rowRight_, extent.right);
            rowBottom_ = std::min(rowBottom_, extent.bottom);
        }
        if (!drawing.lines.lines.empty()) width_ = drawing.lines.width;
        rows_.back().push_back(cells_.size());
        cells_.push_back(std::move(drawing));
    }

    void flush(Canvas& canvas) {
        if (cells_.empty()) return;
        // The cells alternating between rows, taking the next cell of the row with the most left
        // (other than the row of the cell before), until only one row has cells.
        std::vector<size_t> order, next(rows_.size(), 0);
        order.reserve(cells_.size());
        size_t last = rows_.size();
        for (;;) {
            size_t pick = rows_.size();
            for (size_t r = 0; r < rows_.size(); ++r) {
                if (r == last || next[r] == rows_[r].size()) continue;
                if (pick == rows_.size() || rows_[r].size() - next[r] > rows_[pick].size() - next[pick]) pick = r;
            }
            if (pick == rows_.size()) break;
            order.push_back(rows_[pick][next[pick]++]);
            last = pick;
        }
        drawOutlines(canvas, order);
        PageMetricLines lines;
        for (const size_t i : order) {
            const CellDrawing& cell = cells_[i];
            if (!cell.lines.lines.empty()) lines.add(cell.lines, cell.offset);
        }
        lines.flush(canvas);
        LabelRunBatch labels;
        for (const size_t i : order) cells_[i].drawLabel(canvas, &labels);
        labels.flush(canvas);
        for (size_t r = 0; r < rows_.size(); ++r) {
            for (size_t k = next[r]; k < rows_[r].size(); ++k) cells_[rows_[r][k]].draw(canvas);
        }
        cells_.clear();
        rows_.clear();
        width_.reset();
        constexpr double inf = std::numeric_limits<double>::infinity();
        rowsAboveBottom_ = inf;
        rowBottom_ = inf;
        rowRight_ = -inf;
    }

private:
    // The outlines (and debug frames) of the cells in the order: consecutive outlines of one font
    // whose glyphs have text of their own go to Cairo as one run, which places each glyph as it
    // would the glyph of a run of its own after the one before.
    void drawOutlines(Canvas& canvas, const std::vector<size_t>& order) const {
        std::optional<GlyphRun> run;
        const auto drawRun = [&canvas, &run] {
            if (!run) return;
            canvas.saveGState();
            canvas.setFillColor(Color::rgb(0, 0, 0, 1));
            canvas.drawGlyphs(*run);
            canvas.restoreGState();
            run.reset();
        };
        for (const size_t i : order) {
            const CellDrawing& cell = cells_[i];
            const std::string text = cell.content ? textOf(cell.glyph->id.glyphCharacter) : std::string();
            if (text.empty() || cell.debugFrame) {
                drawRun();
                cell.drawOutlineAndFrame(canvas);
                continue;
            }
            if (run && !(run->font == cell.content->first)) drawRun();
            if (!run) run.emplace(cell.content->first);
            run->clusters.push_back(static_cast<uint32_t>(run->text.size()));
            run->text += text;
            run->glyphs.push_back(cell.content->second);
            run->positions.push_back(
                {cell.offset.x + cell.shift + cell.cell.x0, cell.offset.y + cell.cell.baseline});
        }
        drawRun();
    }

    std::vector<CellDrawing> cells_;
    std::vector<std::vector<size_t>> rows_;  // the waiting cells by rows, in their order
    std::optional<double> width_;            // of the waiting lines
    std::optional<Font> shiftFont_;          // the font of the last outline shift
    double shift_ = 0;
    // The waiting cells by rows: the lowest edge of the rows above the current one, the current
    // row's lowest edge and its right edge.
    double rowsAboveBottom_ = std::numeric_limits<double>::infinity();
    double rowBottom_ = std::numeric_limits<double>::infinity();
    double rowRight_ = -std::numeric_limits<double>::infinity();
};

// Draws one cell; with `waiting`, the cell may wait there to be drawn with the page's others (the
// canvas then is in the page drawing's frame).
void drawGridCell(const Glyph& glyph, Point at, Canvas& canvas, const Configuration& options,
                  const GlyphContentProvider& contentProvider, PageCells* waiting) {
    if (glyph.isHidden || !glyph.position) return;
    const AlignableBox& box = glyph.reservedSpace;
    const SideBearings& padding = glyph.padding;
    CellDrawing drawing{&glyph,
                        CellGeometry{glyph.position->x + padding.left,
                                     padding.bottom,
                                     box.width - padding.left - padding.right,
                                     box.height - padding.top - padding.bottom,
                                     padding.bottom + std::fabs(glyph.verticalMetrics.descender),
                                     options.slantSideBearings ? 1.0 : 0.0},
                        // The cell's drawing space within the caller's.
                        Point{at.x, -glyph.position->y - at.y - box.height}};
    const CellGeometry& cell = drawing.cell;
    if (!glyph.isMissing) {
        drawing.content = contentProvider(glyph.id);
        drawing.shift = waiting ? waiting->outlineShift(drawing.content->first, options)
                                : cellOutlineShift(drawing.content->first, options);
    }
    drawing.debugFrame = options.debug.showReservedSpace;
    drawing.lines = metricLinesOf(glyph, cell, options);
    drawing.labelled = showsNameLabel(glyph, options);
    if (drawing.labelled) {
        drawing.label = nameLabelFrame(glyph, cell, options);
        // A label measured anew (one cell in its container) has no kept line.
        drawing.measured = options.onlyOneElementInCurrentContainer ? nullptr : glyph.label->layout.get();
    }
    if (!waiting) {
        drawing.draw(canvas);
        return;
    }

    // Everything the cell draws, with a margin for anti-aliasing: the outline's ink, the label
    // (whose ink may leave its frame a little), the lines and the debug frame.
    const auto lineBounds = metricStrokeBounds(drawing.lines);
    GridInkBox extent = lineBounds ? lineBounds->outset(1) : GridInkBox{cell.x0, cell.y0, cell.x0, cell.y0};
    if (drawing.content) {
        const Font& font = drawing.content->first;
        if (font.matrix().isIdentity()) {
            const Rect ink = font.boundingRect(drawing.content->second);
            extent = extent.united(GridInkBox::of(ink).moved({cell.x0 + drawing.shift, cell.baseline}).outset(1));
        } else {
            extent = GridInkBox::everything();
        }
    }
    if (drawing.labelled) extent = extent.united(GridInkBox::of(drawing.label).outset(1 + drawing.label.height() / 10));
    if (drawing.debugFrame) {
        extent = extent.united(GridInkBox{glyph.position->x, 0, glyph.position->x + box.width, box.height}.outset(1));
    }
    extent = extent.moved(drawing.offset);
    const bool strokable = PageCells::strokable(drawing);
    if (!waiting->admits(extent) || (strokable && !waiting->takesWidthOf(drawing))) waiting->flush(canvas);
    if (strokable) {
        waiting->add(std::move(drawing), extent);
    } else {
        // Apart from every waiting cell: drawn now.
        drawing.draw(canvas);
    }
}

}  // namespace

void drawGlyph(const Glyph& glyph, Point at, Canvas& canvas, const Configuration& options,
               const GlyphContentProvider& contentProvider) {
    drawGridCell(glyph, at, canvas, options, contentProvider, nullptr);
}

namespace {

// The overview labels of the pages drawn last: every page of a grid shows the same two texts, which
// are laid out once instead of once a page.
const text::TextLine& overviewLabelLine(const std::string& text, const Font& font) {
    struct Kept {
        std::string text;
        Font font;
        text::TextLine line;
    };
    thread_local std::vector<Kept> kept;
    for (const Kept& k : kept)
        if (k.text == text && k.font == font) return k.line;
    if (kept.size() >= 2) kept.erase(kept.begin());
    text::TextLine line = cg_context::singleLine(text::AttributedString::fromUtf8(text, text_attributes::font(font)), std::nullopt);
    return kept.emplace_back(Kept{text, font, std::move(line)}).line;
}

}  // namespace

void drawOverviewLabels(const Configuration& configuration, int64_t glyphCount, Canvas& canvas) {
    const Font& font = configuration.standardLabelFont;
    const auto& offsets = configuration.slantOffsetsAffectingMargins;
    if (configuration.overviewLabels.fontSize) {
        const double e = offsets ? (offsets->descender < 0 ? offsets->descender : offsets->ascender) : 0;
        const std::string text = Measurement::points(configuration.fontSize)
                                     .converted(configuration.units.typography)
                                     .formatted(GraphicLengthUnit::Width::abbreviated, GraphicLengthUnit::Usage::fontSize);
        cg_context::drawLine(canvas, overviewLabelLine(text, font), {-std::fabs(e), 9}, text::TextAlignment::left,
                             VerticalDrawingDirection::upward);
    }
    if (configuration.overviewLabels.glyphCount) {
        const double f = offsets ? (offsets->descender < 0 ? offsets->ascender : offsets->descender) : 0;
        const std::string text = std::to_string(glyphCount) + (glyphCount == 1 ? " glyph" : " glyphs");
        cg_context::drawLine(canvas, overviewLabelLine(text, font), {configuration.layoutArea.width + std::fabs(f), 9},
                             text::TextAlignment::right, VerticalDrawingDirection::upward);
    }
}

void drawFixedColumnsAndRows(const Configuration& configuration, Canvas& canvas) {
    const Size area = configuration.layoutArea;
    const Size gutters = configuration.mainGutters;
    if (configuration.columnQuantity > 0) {
        const auto n = static_cast<double>(configuration.columnQuantity);
        const double w = (area.width - (n - 1) * gutters.width) / n;
        canvas.saveGState();
        canvas.setFillColor(system_colors::pink(0.02));
        canvas.setStrokeColor(system_colors::pink(0.12));
        canvas.setLineWidth(1);
        for (int64_t j = 0; j < configuration.columnQuantity; ++j) {
            const Rect column(static_cast<double>(j) * (w + gutters.width), -area.height, w, area.height);
            canvas.fillRect(column);
            canvas.strokeRect(column);
        }
        canvas.restoreGState();
    }
    if (configuration.rowQuantity > 0) {
        const auto n = static_cast<double>(configuration.rowQuantity);
        const double h = (area.height - (n - 1) * gutters.height) / n;
        const double mark = std::max(10.0, 0.02 * area.width);
        canvas.saveGState();
        canvas.setFillColor(system_colors::orange(0.06));
        canvas.setStrokeColor(system_colors::orange(0.2));
        canvas.setLineWidth(1);
        for (int64_t j = 0; j < configuration.rowQuantity; ++j) {
            const double top = -static_cast<double>(j) * (h + gutters.height);
            const Rect row(0, top - h, area.width, h);
            canvas.fillRect(row);
            canvas.strokeRect(row);
            strokeHorizontalLine(canvas, -mark / 2, top - h * configuration.fixedRowVerticalAlignmentOffset / 100, mark);
        }
        canvas.restoreGState();
    }
}

void renderGlyphs(const std::vector<Glyph>& glyphs, const Configuration& configuration,
                  const std::vector<const FontLexicon*>& fontLexicons, int64_t glyphCount, Canvas& canvas) {
    canvas.saveGState();
    Configuration options = configuration;
    options.onlyOneElementInCurrentContainer = glyphs.size() == 1 || configuration.onlyOneElementInCurrentContainer;
    const SideBearings margins = options.layoutMargins();
    canvas.translateBy(margins.left, -margins.top);
    drawOverviewLabels(options, glyphCount, canvas);
    if (options.debug.showFixedColumnsAndRows) drawFixedColumnsAndRows(options, canvas);

    std::map<Uuid, const FontLexicon*> lexicons;
    for (const FontLexicon* lexicon : fontLexicons) lexicons.emplace(lexicon->id(), lexicon);
    canvas.setFillColor(system_colors::orange());
    PageCells waiting;
    for (const Glyph& glyph : glyphs) {
        const auto found = lexicons.find(glyph.id.fontStyleID);
        if (found == lexicons.end()) {
            console::printLine("⚠️ No font lexicon found for fontStyleID " + glyph.id.fontStyleID.uuidString() +
                               " (glyph: " + glyph.id.glyphName + ")");
            continue;
        }
        const FontLexicon& lexicon = *found->second;
        const GlyphID index = lexicon.characterMap.glyphNamed(glyph.id.glyphName).value_or(0);
        drawGridCell(glyph, {0, 0}, canvas, options,
                 [&lexicon, index](const SingleStyleGlyphID&) { return std::pair{lexicon.ctFont, index}; }, &waiting);
    }
    waiting.flush(canvas);
    canvas.restoreGState();
}

}  // namespace kn::GridLayout
