#pragma once
// The one canvas through which the preview and the exported PDF are drawn, with Core Graphics
// semantics over Cairo:
// - user space starts as the page's base space: points, y growing upward, origin at the bottom left;
// - the graphics state (transform, colours, alpha, blend mode, line settings, dashes, clip) is saved
//   and restored as a stack; the current path is not part of it and is consumed by painting;
// - rotations are in radians, counter-clockwise in y-up space;
// - transparency layers are composited once, with the alpha and blend mode in force when the layer
//   began; inside a layer alpha and blend mode start fresh (1 and normal).
// A canvas is owned by the document page or raster surface it draws into.
#include <functional>
#include <optional>
#include <vector>

#include "platform/native/graphics/color.hpp"
#include "platform/native/core/geometry.hpp"
#include "platform/native/fonts/font_types.hpp"

typedef struct _cairo cairo_t;

namespace kn {

class RasterImage;
struct GlyphRun;

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };
enum class FillRule { winding, evenOdd };
enum class PathDrawingMode { fill, evenOddFill, stroke, fillStroke, evenOddFillStroke };
// exclusiveOr is the Porter-Duff XOR: source where the backdrop is clear and backdrop where the
// source is clear.
enum class BlendMode { normal, multiply, screen, exclusiveOr };
enum class InterpolationQuality { none, low, high };

class Canvas {
public:
    // A canvas over a Cairo context. baseTransform maps the page's y-up base space to the
    // context's device space (points of a PDF page, pixels of a raster).
    Canvas(cairo_t* context, AffineTransform baseTransform);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Graphics state.
    void saveGState();
    // Does nothing when no state was saved (on this canvas or in the current layer).
    void restoreGState();
    int gStateDepth() const;

    // Transforms of user space.
    void translateBy(double x, double y);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    void concatenate(const AffineTransform& transform);
    // The transform from user space to the page's base space.
    AffineTransform currentTransform() const;
    // Replaces the transform from user space to the page's base space (identity: back to base space).
    void setCurrentTransform(const AffineTransform& transform);
    void resetTransform() { setCurrentTransform(AffineTransform::identity()); }
    // The transform from user space to device space, and conversions for pixel snapping.
    AffineTransform deviceTransform() const;
    const AffineTransform& baseTransform() const { return base_; }
    Point convertToDeviceSpace(Point p) const;
    Point convertToUserSpace(Point p) const;
    Size convertToDeviceSpace(Size s) const;
    Size convertToUserSpace(Size s) const;
    Rect convertToDeviceSpace(const Rect& r) const;
    Rect convertToUserSpace(const Rect& r) const;

    // Colours and compositing.
    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    const Color& fillColor() const;
    const Color& strokeColor() const;
    // Global alpha, clamped to 0...1, multiplied into everything drawn.
    void setAlpha(double alpha);
    double alpha() const;
    void setBlendMode(BlendMode mode);
    BlendMode blendMode() const;
    void setInterpolationQuality(InterpolationQuality quality);
    InterpolationQuality interpolationQuality() const;

    // Lines.
    void setLineWidth(double width);
    double lineWidth() const;
    void setLineCap(LineCap cap);
    LineCap lineCap() const;
    void setLineJoin(LineJoin join);
    LineJoin lineJoin() const;
    void setMiterLimit(double limit);
    // Dash lengths in user space, starting phase into the pattern; no lengths (or lengths that make
    // no pattern: negative, not finite, or all zero) give a solid line.
    void setLineDash(double phase, const std::vector<double>& lengths);
    const std::vector<double>& lineDashLengths() const;
    double lineDashPhase() const;

    // The current path (in user space at the time each element is added).
    void beginPath();
    void moveTo(Point p);
    void addLineTo(Point p);
    void addCurveTo(Point control1, Point control2, Point end);
    void addQuadCurveTo(Point control, Point end);
    void addRect(const Rect& rect);
    // The ellipse inscribed in the rectangle.
    void addEllipse(const Rect& rect);
    // An arc around the centre from startAngle to endAngle (radians); clockwise as seen in y-up space.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void closePath();
    bool isPathEmpty() const;
    std::optional<Point> currentPoint() const;

    // Painting; each consumes the current path.
    void fillPath(FillRule rule = FillRule::winding);
    void strokePath();
    // Strokes the current path as strokePath() does. A PDF page measures the ink of every stroke
    // exactly, each round cap and join flattened, only to leave out what misses the page; on a PDF
    // page outside transparency layers this measure is taken to within a point (Cairo's tolerance),
    // which spares a page of many short round-capped lines much of Cairo's work on them. The page shows
    // the same; a stroke reaching onto the page by less than a point may be left out, so it is
    // meant for lines well within the page. Elsewhere it is strokePath().
    void strokeLinesOnPage();
    void drawPath(PathDrawingMode mode);
    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    void fillEllipse(const Rect& rect);
    void strokeEllipse(const Rect& rect);

    // Clipping (intersects the current clip; consumes the current path).
    void clip(FillRule rule = FillRule::winding);
    void clipToRect(const Rect& rect);
    // The bounding box of the clip in user space.
    Rect clipBoundingBox() const;

    // Transparency layers; every begin must be matched by an end.
    void beginTransparencyLayer(std::optional<Rect> bounds = std::nullopt);
    void endTransparencyLayer();
    int transparencyLayerDepth() const;

    // A raster image scaled into the rectangle, upright (its top row at the rectangle's top).
    void drawImage(const RasterImage& image, const Rect& rect);
    // Glyphs as text in the current fill colour (see glyph_run.hpp).
    void drawGlyphs(const GlyphRun& run);
    // Whether a lone glyph of the run's font that shows no ink (a space), at `position`, may be drawn
    // as part of the run, to the same effect as a run of its own: only where the canvas writes a
    // PDF and each would be written on its own.
    bool takesBlankGlyphAlong(const GlyphRun& run, GlyphID glyph, Point position);

    // Lets the platform layer draw straight into the Cairo context (PDF pages): the context's
    // transform maps the current user space (y up) to device space; the drawing is composited with
    // the canvas's alpha and blend mode; the graphics state and current path are kept around it.
    void drawWithCairo(const std::function<void(cairo_t*)>& draw);
    cairo_t* cairoContext() const { return cr_; }

private:
    struct State;
    struct Layer;
    State& state();
    const State& state() const;
    void applyTransform();
    void setSourceColor(const Color& color);
    void applyStrokeSettings();
    bool canDraw() const;
    void paintFill(FillRule rule, bool preserve);
    void paintStroke(bool preserve);
    // Fills the outlines of the run's first `count` glyphs (for faces that cannot be embedded).
    void drawGlyphOutlines(const GlyphRun& run, size_t count);
    // By how many units in the last place the text matrix of the last piece of glyphs written into a
    // vector target was nudged: each piece takes the next nudge, so that it starts at a position of
    // its own (cairo_pdf_text.hpp).
    unsigned textMatrixNudge_ = 0;
    // Whether the PDF page has been given a box as large as the page that draws nothing, so that the
    // page's supported region stays one rectangle (canvas_glyphs.cpp).
    bool pageRegionWhole_ = false;
    void makePageRegionWhole();

    cairo_t* cr_;
    AffineTransform base_;
    std::vector<State> states_;
    std::vector<Layer> layers_;
};

}  // namespace kn
