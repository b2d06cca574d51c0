#include "app/glyphgrid/grid_drawing.hpp"

#include <algorithm>
#include <cmath>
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

void drawOutline(const Glyph& glyph, const CellGeometry& cell, Canvas& canvas, const Configuration& options,
                 const GlyphContentProvider& contentProvider) {
    canvas.saveGState();
    auto [font, index] = contentProvider(glyph.id);
    canvas.setFillColor(Color::rgb(0, 0, 0, 1));
    if (options.slantSideBearings) {
        canvas.translateBy(
            slanted_side_bearing_origin::offset(options.slantOrigin, font.slantAngle(), VerticalMetrics(font)), 0);
    }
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

void drawMetricLines(const Glyph& glyph, const CellGeometry& cell, Canvas& canvas, const Configuration& options) {
    const GlyphOverlays& overlays = options.glyphOverlays;
    const AlignableBox& box = glyph.reservedSpace;
    const SlantOffsets& slant = glyph.slantOffsets;
    const std::optional<SideBearings> ink =
        glyph.glyphMetrics.sideBearings ? glyph.glyphMetrics.sideBearings->sideBearings() : std::nullopt;
    const double nl = ink ? std::fabs(std::min(0.0, ink->left)) : 0;
    const double nr = ink ? std::fabs(std::min(0.0, ink->right)) : 0;
    const double sl = std::fabs(slant.descender < 0 ? slant.descender : slant.ascender);
    const double sr = std::fabs(slant.descender < 0 ? slant.ascender : slant.descender);

    const double w = options.fontSize / 600 + 0.2;
    MetricLineShapes lines(w, glyph.isMissing);
    const double q = cell.q;
    if (overlays.leftRightSideBearings) {
        const double top = cell.y0 + cell.height;
        lines.add({cell.x0 + q * slant.descender, cell.y0}, {cell.x0 + q * slant.ascender, top});
        if (cell.width != 0) {
            lines.add({cell.x0 + cell.width + q * slant.descender, cell.y0},
                      {cell.x0 + cell.width + q * slant.ascender, top});
        }
        if (!glyph.isMissing) lines.setRoundCaps(false);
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
            lines.add({x, y}, {x + length, y});
        };
        if (overlays.ascenderDescender) {
            horizontal(cell.y0 + cell.height, slant.ascender);
            horizontal(cell.y0, slant.descender);
        }
        if (overlays.baseline) horizontal(cell.baseline, 0);
        if (overlays.xHeight) horizontal(cell.baseline + glyph.verticalMetrics.xHeight, slant.xHeight);
        if (overlays.capHeight) horizontal(cell.baseline + glyph.verticalMetrics.capHeight, slant.capHeight);
    }

    canvas.saveGState();
    // The bounds the lines' layer is clipped to.
    const double layerWidthExtra = nl + nr + sl + sr;
    if (options.ignoreEmBox) {
        const double aw = options.layoutArea.width, ah = options.layoutArea.height;
        canvas.clipToRect(Rect(-aw - 2 - nl - sl, -ah - 2, 2 * aw + 4 + layerWidthExtra, 2 * ah + 4));
    } else {
        canvas.clipToRect(Rect(glyph.position->x - 2 - nl - sl, -2, box.width + 4 + layerWidthExtra, box.height + 4));
    }
    canvas.setAlpha(Configuration::metricLineOpacity);
    canvas.setFillColor(Color::rgb(0.67, 0.67, 0.67, 1));
    lines.fill(canvas);
    canvas.restoreGState();
}

void drawLabel(const Glyph& glyph, const CellGeometry& cell, Canvas& canvas, const Configuration& options) {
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
    canvas.translateBy(0, -1);
    cg_context::drawText(canvas, name, Rect(cx - lw / 2, drop, lw, size.height + 1));
}

}  // namespace

void drawGlyph(const Glyph& glyph, Point at, Canvas& canvas, const Configuration& options,
               const GlyphContentProvider& contentProvider) {
    if (glyph.isHidden || !glyph.position) return;
    const AlignableBox& box = glyph.reservedSpace;
    const SideBearings& padding = glyph.padding;
    canvas.saveGState();
    canvas.translateBy(0, -glyph.position->y);
    canvas.translateBy(at.x, -at.y);
    canvas.translateBy(0, -box.height);
    const CellGeometry cell{glyph.position->x + padding.left,
                            padding.bottom,
                            box.width - padding.left - padding.right,
                            box.height - padding.top - padding.bottom,
                            padding.bottom + std::fabs(glyph.verticalMetrics.descender),
                            options.slantSideBearings ? 1.0 : 0.0};
    if (!glyph.isMissing) drawOutline(glyph, cell, canvas, options, contentProvider);
    if (options.debug.showReservedSpace) drawDebugFrame(glyph, canvas);
    drawMetricLines(glyph, cell, canvas, options);
    if (options.glyphInfoLabels.glyphName && glyph.label && glyph.label->glyphName) drawLabel(glyph, cell, canvas, options);
    canvas.restoreGState();
}

void drawOverviewLabels(const Configuration& configuration, int64_t glyphCount, Canvas& canvas) {
    const auto attributes = text_attributes::font(configuration.standardLabelFont);
    const auto& offsets = configuration.slantOffsetsAffectingMargins;
    if (configuration.overviewLabels.fontSize) {
        const double e = offsets ? (offsets->descender < 0 ? offsets->descender : offsets->ascender) : 0;
        const std::string text = Measurement::points(configuration.fontSize)
                                     .converted(configuration.units.typography)
                                     .formatted(GraphicLengthUnit::Width::abbreviated, GraphicLengthUnit::Usage::fontSize);
        cg_context::drawSingleLine(canvas, text::AttributedString::fromUtf8(text, attributes), {-std::fabs(e), 9},
                                   text::TextAlignment::left, false, VerticalDrawingDirection::upward);
    }
    if (configuration.overviewLabels.glyphCount) {
        const double f = offsets ? (offsets->descender < 0 ? offsets->ascender : offsets->descender) : 0;
        const std::string text = std::to_string(glyphCount) + (glyphCount == 1 ? " glyph" : " glyphs");
        cg_context::drawSingleLine(canvas, text::AttributedString::fromUtf8(text, attributes),
                                   {configuration.layoutArea.width + std::fabs(f), 9}, text::TextAlignment::right,
                                   false, VerticalDrawingDirection::upward);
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
    for (const Glyph& glyph : glyphs) {
        const auto found = lexicons.find(glyph.id.fontStyleID);
        if (found == lexicons.end()) {
            console::printLine("⚠️ No font lexicon found for fontStyleID " + glyph.id.fontStyleID.uuidString() +
                               " (glyph: " + glyph.id.glyphName + ")");
            continue;
        }
        const FontLexicon& lexicon = *found->second;
        const GlyphID index = lexicon.characterMap.glyphNamed(glyph.id.glyphName).value_or(0);
        drawGlyph(glyph, {0, 0}, canvas, options,
                  [&lexicon, index](const SingleStyleGlyphID&) { return std::pair{lexicon.ctFont, index}; });
    }
    canvas.restoreGState();
}

}  // namespace kn::GridLayout
