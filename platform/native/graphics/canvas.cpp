/*
 * Keeps a Core Graphics style state stack over a Cairo context, and builds, paints and clips paths
 * through it. Colours, alpha, blend mode and line settings wait in the top state until something
 * is painted; the matrix and the clip live in Cairo, so both stacks must grow and shrink together.
 * Each change of transform sets the whole matrix anew, or marks the state degenerate, after which
 * painting leaves no ink but still consumes the path. A transparency layer redirects painting into
 * a Cairo group, which its end composites with the alpha and blend mode noted at its beginning.
 */
#include "platform/native/graphics/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <cairo.h>

#include "platform/native/graphics/cairo_support.hpp"

namespace kn {

// What the end of a layer needs, noted at its beginning because the states inside the layer start
// with an alpha and blend mode of their own.
struct Canvas::Layer {
    size_t depth;  // states_.size() before the layer began
    double alpha;
    BlendMode blend;
};

namespace graphics_detail {

cairo_operator_t cairoOperator(BlendMode mode) {
    switch (mode) {
    case BlendMode::normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::exclusiveOr: return CAIRO_OPERATOR_XOR;
    }
    return CAIRO_OPERATOR_OVER;
}

}  // namespace graphics_detail

namespace {

using graphics_detail::cairoOperator;
using graphics_detail::finite;

cairo_fill_rule_t cairoFillRule(FillRule rule) {
    return rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

// Cairo takes its values in the order xx, yx, xy, yy, so b goes to yx and c to xy: x' = a·x + c·y
// + tx.
cairo_matrix_t cairoMatrix(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

}  // namespace

// The canvas holds a reference of its own to the context. The first state must exist before
// applyTransform, which reads the top of the stack. The matrix the context had is replaced, not
// multiplied, so the base transform has to hold the whole way to device space.
Canvas::Canvas(cairo_t* context, AffineTransform baseTransform) : cr_(cairo_reference(context)), base_(baseTransform) {
    states_.emplace_back();
    applyTransform();
}

// Layers still open are composited first, so that what was drawn in them reaches the target before
// the reference is given up.
Canvas::~Canvas() {
    while (!layers_.empty()) endTransparencyLayer();
    cairo_destroy(cr_);
}

Canvas::State& Canvas::state() { return states_.back(); }
const Canvas::State& Canvas::state() const { return states_.back(); }

void Canvas::applyTransform() {
    const AffineTransform full = deviceTransform();
    const double det = full.determinant();
    // A scale of 0 along one axis gives determinant 0, and a scale of 1e-7 along both gives 1e-14;
    // both count as degenerate.
    state().degenerate = !(std::isfinite(full.a) && std::isfinite(full.b) && std::isfinite(full.c) &&
                           std::isfinite(full.d) && std::isfinite(full.tx) && std::isfinite(full.ty)) ||
                         !std::isfinite(det) || std::fabs(det) < 1e-12;
    // A matrix that cannot be inverted would put the Cairo context into an error state, which it
    // never leaves. The context therefore keeps its last usable matrix, and canDraw holds back
    // drawing until a usable transform is set or restored.
    if (state().degenerate) return;
    const cairo_matrix_t m = cairoMatrix(full);
    cairo_set_matrix(cr_, &m);
}

void Canvas::drawWithCairo(const std::function<void(cairo_t*)>& draw) {
    if (!canDraw()) return;
    // Made before the save, so that it is destroyed after the last restore: the copied path is in
    // user space and must be added back under the same matrix.
    graphics_detail::PathKeeper keepPath(cr_);
    cairo_save(cr_);
    // With alpha 1 and normal blending the drawing goes straight to the target. Otherwise it is
    // gathered in a group and composited once, so that overlapping parts of it do not show through
    // each other.
    const bool group = state().alpha < 1 || state().blend != BlendMode::normal;
    if (group) cairo_push_group(cr_);
    // This inner pair undoes what the callback changes, such as matrix, clip or source, before the
    // group is popped and painted.
    cairo_save(cr_);
    draw(cr_);
    cairo_restore(cr_);
    if (group) {
        cairo_pop_group_to_source(cr_);
        cairo_set_operator(cr_, cairoOperator(state().blend));
        cairo_paint_with_alpha(cr_, state().alpha);
    }
    cairo_restore(cr_);
}

bool Canvas::canDraw() const { return !state().degenerate && cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }

// --- Graphics state

void Canvas::saveGState() {
    cairo_save(cr_);
    states_.push_back(state());
}

void Canvas::restoreGState() {
    // A layer puts two states on the stack, one for its save and one for its group, and neither
    // may be popped here. For a layer begun at depth 1 the minimum is 3; popping further would
    // unbalance Cairo's groups and saves.
    const size_t minimum = layers_.empty() ? 1 : layers_.back().depth + 2;
    if (states_.size() <= minimum) return;
    cairo_restore(cr_);
    states_.pop_back();
}

// An open layer counts as two: a new canvas gives 0, after saveGState 1, and after
// beginTransparencyLayer 3.
int Canvas::gStateDepth() const { return static_cast<int>(states_.size()) - 1; }

// --- Transforms

void Canvas::translateBy(double x, double y) { concatenate(AffineTransform::translation(x, y)); }
void Canvas::scaleBy(double sx, double sy) { concatenate(AffineTransform::scaling(sx, sy)); }
void Canvas::rotate(double radians) { concatenate(AffineTransform::rotation(radians)); }

void Canvas::concatenate(const AffineTransform& transform) {
    // The new transform applies to points before the existing one: after translateBy(10, 0) and
    // scaleBy(2, 2), the point (1, 0) goes to (2, 0) and then to (12, 0). Path points already
    // added stay where they are, since Cairo holds them in device space.
    state().user = transform.concatenating(state().user);
    applyTransform();
}

AffineTransform Canvas::currentTransform() const { return state().user; }

void Canvas::setCurrentTransform(const AffineTransform& transform) {
    state().user = transform;
    applyTransform();
}

AffineTransform Canvas::deviceTransform() const { return state().user.concatenating(base_); }

Point Canvas::convertToDeviceSpace(Point p) const { return deviceTransform().apply(p); }
Point Canvas::convertToUserSpace(Point p) const { return deviceTransform().inverted().apply(p); }
// The size is converted as a vector and keeps its signs: under a transform that flips y, a height
// of 20 comes out negative.
Size Canvas::convertToDeviceSpace(Size s) const {
    const Point v = deviceTransform().applyToVector({s.width, s.height});
    return {v.x, v.y};
}
Size Canvas::convertToUserSpace(Size s) const {
    const Point v = deviceTransform().inverted().applyToVector({s.width, s.height});
    return {v.x, v.y};
}
Rect Canvas::convertToDeviceSpace(const Rect& r) const { return deviceTransform().apply(r); }
Rect Canvas::convertToUserSpace(const Rect& r) const { return deviceTransform().inverted().apply(r); }

// --- Colours and compositing

void Canvas::setFillColor(const Color& color) { state().fill = color; }
void Canvas::setStrokeColor(const Color& color) { state().stroke = color; }
const Color& Canvas::fillColor() const { return state().fill; }
const Color& Canvas::strokeColor() const { return state().stroke; }
// Values out of range are clamped, so 1.7 becomes 1; NaN and infinities give 1, fully opaque.
void Canvas::setAlpha(double alpha) { state().alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0; }
double Canvas::alpha() const { return state().alpha; }
void Canvas::setBlendMode(BlendMode mode) { state().blend = mode; }
BlendMode Canvas::blendMode() const { return state().blend; }
void Canvas::setInterpolationQuality(InterpolationQuality quality) { state().interpolation = quality; }
InterpolationQuality Canvas::interpolationQuality() const { return state().interpolation; }

void Canvas::setSourceColor(const Color& color) {
    const auto c = color.rgba();
    // The colour's own alpha and the global one multiply: 0.5 and 0.5 paint at 0.25.
    cairo_set_source_rgba(cr_, c[0], c[1], c[2], c[3] * state().alpha);
    cairo_set_operator(cr_, cairoOperator(state().blend));
}

// --- Lines

void Canvas::setLineWidth(double width) {
    // A width that is not finite leaves the old one in force; a negative one becomes 0.
    if (std::isfinite(width)) state().lineWidth = std::max(0.0, width);
}
double Canvas::lineWidth() const { return state().lineWidth; }
void Canvas::setLineCap(LineCap cap) { state().cap = cap; }
LineCap Canvas::lineCap() const { return state().cap; }
void Canvas::setLineJoin(LineJoin join) { state().join = join; }
LineJoin Canvas::lineJoin() const { return state().join; }
void Canvas::setMiterLimit(double limit) {
    if (std::isfinite(limit)) state().miterLimit = limit;
}

void Canvas::setLineDash(double phase, const std::vector<double>& lengths) {
    // Cairo treats a negative length or an all-zero pattern as an error that sticks to the
    // context, so such lists become the empty list, with phase 0. {0, 3} passes, since one length
    // is above zero; an empty list fails the second test and gives a solid line.
    const bool valid = std::all_of(lengths.begin(), lengths.end(), [](double v) { return std::isfinite(v) && v >= 0; }) &&
                       std::any_of(lengths.begin(), lengths.end(), [](double v) { return v > 0; });
    state().dashes = valid ? lengths : std::vector<double>{};
    state().dashPhase = valid && std::isfinite(phase) ? phase : 0;
}
const std::vector<double>& Canvas::lineDashLengths() const { return state().dashes; }
double Canvas::lineDashPhase() const { return state().dashPhase; }

// Hands the line settings to Cairo just before a stroke. The setters change the state alone, so a
// stroke that bypassed this would use whatever Cairo was last given.
void Canvas::applyStrokeSettings() {
    const State& s = state();
    cairo_set_line_width(cr_, s.lineWidth);
    cairo_set_line_cap(cr_, s.cap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                            : s.cap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                       : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, s.join == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                             : s.join == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                         : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr_, s.miterLimit);
    cairo_set_dash(cr_, s.dashes.data(), static_cast<int>(s.dashes.size()), s.dashPhase);
}

// --- Path

void Canvas::beginPath() { cairo_new_path(cr_); }

void Canvas::moveTo(Point p) {
    // A point that is not finite is dropped and the path goes on from the previous point.
    if (canDraw() && finite(p)) cairo_move_to(cr_, p.x, p.y);
}

void Canvas::addLineTo(Point p) {
    if (canDraw() && finite(p)) cairo_line_to(cr_, p.x, p.y);
}

void Canvas::addCurveTo(Point c1, Point c2, Point end) {
    if (canDraw() && finite(c1) && finite(c2) && finite(end)) cairo_curve_to(cr_, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
}

void Canvas::addQuadCurveTo(Point control, Point end) {
    if (!canDraw() || !finite(control) || !finite(end)) return;
    // Cairo has cubic curves only, so each control point is set two thirds of the way from an end
    // point to the quadratic one: from (0, 0) by (3, 3) to (6, 0) they are (2, 2) and (4, 2).
    // Without a current point the curve starts at the control point.
    double x0 = control.x, y0 = control.y;
    if (cairo_has_current_point(cr_)) cairo_get_current_point(cr_, &x0, &y0);
    cairo_curve_to(cr_, x0 + 2.0 / 3.0 * (control.x - x0), y0 + 2.0 / 3.0 * (control.y - y0),
                   end.x + 2.0 / 3.0 * (control.x - end.x), end.y + 2.0 / 3.0 * (control.y - end.y), end.x, end.y);
}

void Canvas::addRect(const Rect& r) {
    if (canDraw() && finite(r)) cairo_rectangle(cr_, r.origin.x, r.origin.y, r.size.width, r.size.height);
}

void Canvas::addEllipse(const Rect& r) {
    if (!canDraw() || !finite(r)) return;
    // Four cubic quarter arcs, starting at the rightmost point and running counter-clockwise.
    const double k = 0.5522847498307936;
    const double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    // Starting with a move keeps a line from being drawn from the current point to the ellipse.
    cairo_move_to(cr_, cx + rx, cy);
    cairo_curve_to(cr_, cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
    cairo_curve_to(cr_, cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
    cairo_curve_to(cr_, cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
    cairo_curve_to(cr_, cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
    cairo_close_path(cr_);
}

// If there is a current point, Cairo joins it to the start of the arc by a line. The end angle is
// shifted by full turns to suit the direction: counter-clockwise from 0 to −π/2 covers three
// quarters of a circle.
void Canvas::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    if (!canDraw() || !finite(center) || !std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle))
        return;
    radius = std::fabs(radius);
    // User space is y-up, so increasing angles run counter-clockwise on the page.
    if (clockwise)
        cairo_arc_negative(cr_, center.x, center.y, radius, startAngle, endAngle);
    else
        cairo_arc(cr_, center.x, center.y, radius, startAngle, endAngle);
}

void Canvas::closePath() {
    if (cairo_has_current_point(cr_)) cairo_close_path(cr_);
}

// Copies the path to look at its length; the copy belongs to the caller and must be destroyed. A
// context in an error state gives an empty copy, hence true.
bool Canvas::isPathEmpty() const {
    cairo_path_t* path = cairo_copy_path(cr_);
    const bool empty = path->num_data == 0;
    cairo_path_destroy(path);
    return empty;
}

// The point is given in user space under the present transform, which may differ from the one it
// was added under.
std::optional<Point> Canvas::currentPoint() const {
    if (!cairo_has_current_point(cr_)) return std::nullopt;
    Point p;
    cairo_get_current_point(cr_, &p.x, &p.y);
    return p;
}

// --- Painting

void Canvas::paintFill(FillRule rule, bool preserve) {
    if (canDraw()) {
        setSourceColor(state().fill);
        cairo_set_fill_rule(cr_, cairoFillRule(rule));
        cairo_fill_preserve(cr_);
    }
    // The path is consumed even when nothing could be drawn, so that it does not leak into the
    // next shape.
    if (!preserve) cairo_new_path(cr_);
}

void Canvas::paintStroke(bool preserve) {
    if (canDraw()) {
        setSourceColor(state().stroke);
        applyStrokeSettings();
        cairo_stroke_preserve(cr_);
    }
    if (!preserve) cairo_new_path(cr_);
}

void Canvas::fillPath(FillRule rule) { paintFill(rule, false); }
void Canvas::strokePath() { paintStroke(false); }

void Canvas::strokeLinesOnPage() {
    cairo_surface_t* target = cairo_get_target(cr_);
    // While a group is open its surface differs from the context's target, so the comparison sends
    // strokes inside layers to the ordinary way.
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_PDF || cairo_get_group_target(cr_) != target) {
        paintStroke(false);
        return;
    }
    const double tolerance = cairo_get_tolerance(cr_);
    cairo_set_tolerance(cr_, std::max(tolerance, 1.0));
    paintStroke(false);
    cairo_set_tolerance(cr_, tolerance);
}

void Canvas::drawPath(PathDrawingMode mode) {
    switch (mode) {
    case PathDrawingMode::fill: paintFill(FillRule::winding, false); break;
    case PathDrawingMode::evenOddFill: paintFill(FillRule::evenOdd, false); break;
    case PathDrawingMode::stroke: paintStroke(false); break;
    // The fill keeps the path for the stroke, which then covers the inner half of the line's
    // width. The two are composited separately, so with an alpha below 1 the fill shows through
    // there.
    case PathDrawingMode::fillStroke:
        paintFill(FillRule::winding, true);
        paintStroke(false);
        break;
    case PathDrawingMode::evenOddFillStroke:
        paintFill(FillRule::evenOdd, true);
        paintStroke(false);
        break;
    }
}

void Canvas::fillRect(const Rect& rect) {
    beginPath();
    addRect(rect);
    fillPath();
}

void Canvas::strokeRect(const Rect& rect) {
    beginPath();
    addRect(rect);
    strokePath();
}

void Canvas::fillEllipse(const Rect& rect) {
    beginPath();
    addEllipse(rect);
    fillPath();
}

void Canvas::strokeEllipse(const Rect& rect) {
    beginPath();
    addEllipse(rect);
    strokePath();
}

// --- Clipping

void Canvas::clip(FillRule rule) {
    if (state().degenerate) {
        // Everything is clipped away under a transform that flattens the plane.
        cairo_new_path(cr_);
        // The path is not part of Cairo's saved state, so the empty rectangle outlives the restore
        // and the clip below takes it, leaving nothing visible until an outer state is restored.
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        cairo_rectangle(cr_, 0, 0, 0, 0);
        cairo_restore(cr_);
    }
    cairo_set_fill_rule(cr_, cairoFillRule(rule));
    cairo_clip(cr_);
}

// A rectangle that is not finite adds nothing, and clipping to an empty path hides everything.
void Canvas::clipToRect(const Rect& rect) {
    beginPath();
    addRect(rect);
    clip();
}

Rect Canvas::clipBoundingBox() const {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    return {std::fmin(x1, x2), std::fmin(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1)};
}

// --- Transparency layers

void Canvas::beginTransparencyLayer(std::optional<Rect> bounds) {
    const Layer layer{states_.size(), state().alpha, state().blend};
    // The bounds are clipped inside this save but outside the group, so they limit the compositing
    // at the end and are undone by its last restore.
    saveGState();
    if (bounds) clipToRect(*bounds);
    cairo_push_group(cr_);
    State fresh = state();
    fresh.alpha = 1;
    fresh.blend = BlendMode::normal;
    states_.push_back(fresh);
    layers_.push_back(layer);
}

void Canvas::endTransparencyLayer() {
    if (layers_.empty()) return;
    const Layer layer = layers_.back();
    // Undoes saves left open inside the layer, since Cairo requires them to be balanced before the
    // group is popped.
    while (states_.size() > layer.depth + 2) {
        cairo_restore(cr_);
        states_.pop_back();
    }
    cairo_pop_group_to_source(cr_);
    states_.pop_back();
    layers_.pop_back();
    // Operator and alpha are set after the pop, on the context outside the group; the restore
    // below then brings back the state from before the layer.
    cairo_set_operator(cr_, cairoOperator(layer.blend));
    cairo_paint_with_alpha(cr_, layer.alpha);
    cairo_restore(cr_);
    states_.pop_back();
}

int Canvas::transparencyLayerDepth() const { return static_cast<int>(layers_.size()); }

}  // namespace kn
