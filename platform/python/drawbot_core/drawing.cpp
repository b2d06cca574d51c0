#include "platform/python/drawbot_core/drawing.hpp"

#include <cmath>
#include <numbers>

#include "platform/native/graphics/pdf_document.hpp"
#include "platform/python/drawbot_core/font_lookup.hpp"
#include "platform/python/drawbot_core/image_source.hpp"

namespace kn::drawbot {

namespace {

constexpr double kDefaultPageSize = 1000;

// Places a PDF page of the given rotation (degrees clockwise) with its displayed lower left corner
// at the origin: the canvas then draws the page's own unrotated user space.
void placeRotatedPage(Canvas& canvas, const Rect& mediaBox, int rotation) {
    const double w = mediaBox.width(), h = mediaBox.height();
    switch (rotation) {
    case 90:
        canvas.translateBy(0, w);
        canvas.rotate(-std::numbers::pi / 2);
        break;
    case 180:
        canvas.translateBy(w, h);
        canvas.rotate(std::numbers::pi);
        break;
    case 270:
        canvas.translateBy(h, 0);
        canvas.rotate(std::numbers::pi / 2);
        break;
    default: break;
    }
    canvas.translateBy(-mediaBox.minX(), -mediaBox.minY());
}

}  // namespace

Drawing::Page::~Page() {
    canvas.reset();
    if (surface) cairo_surface_destroy(surface);
}

Drawing& Drawing::shared() {
    static Drawing drawing;
    return drawing;
}

void Drawing::reset() {
    pages_.clear();
    state_ = GraphicsState{};
    saved_.clear();
}

void Drawing::newPage(double width, double height) {
    if (!(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0))
        throw DrawBotError("A page needs a width and a height above 0.");
    auto page = std::make_unique<Page>();
    page->width = width;
    page->height = height;
    const cairo_rectangle_t extents{0, 0, width, height};
    page->surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_t* cr = cairo_create(page->surface);
    page->canvas = std::make_unique<Canvas>(cr, AffineTransform{1, 0, 0, -1, 0, height});
    cairo_destroy(cr);
    pages_.push_back(std::move(page));
    state_ = GraphicsState{};
    saved_.clear();
}

double Drawing::width() const { return pages_.empty() ? kDefaultPageSize : pages_.back()->width; }
double Drawing::height() const { return pages_.empty() ? kDefaultPageSize : pages_.back()->height; }

Canvas& Drawing::canvas() {
    if (pages_.empty()) newPage(kDefaultPageSize, kDefaultPageSize);
    return *pages_.back()->canvas;
}

void Drawing::save() {
    saved_.push_back(state_);
    if (!pages_.empty()) pages_.back()->canvas->saveGState();
}

void Drawing::restore() {
    if (saved_.empty()) return;
    state_ = std::move(saved_.back());
    saved_.pop_back();
    if (!pages_.empty()) pages_.back()->canvas->restoreGState();
}

Font Drawing::currentFont() const {
    const double size = state_.text.fontSize;
    return state_.text.font ? state_.text.font->font.withSize(size) : defaultFont(size);
}

void Drawing::paintPath() {
    Canvas& c = canvas();
    const bool fill = state_.fill.has_value(), stroke = state_.stroke.has_value() && state_.strokeWidth > 0;
    if (fill) c.setFillColor(*state_.fill);
    if (stroke) {
        c.setStrokeColor(*state_.stroke);
        c.setLineWidth(state_.strokeWidth);
    }
    if (fill && stroke)
        c.drawPath(PathDrawingMode::fillStroke);
    else if (fill)
        c.drawPath(PathDrawingMode::fill);
    else if (stroke)
        c.drawPath(PathDrawingMode::stroke);
    else
        c.beginPath();
}

void Drawing::rect(double x, double y, double w, double h) {
    canvas().addRect({x, y, w, h});
    paintPath();
}

void Drawing::oval(double x, double y, double w, double h) {
    canvas().addEllipse({x, y, w, h});
    paintPath();
}

void Drawing::line(double x1, double y1, double x2, double y2) {
    Canvas& c = canvas();
    c.moveTo({x1, y1});
    c.addLineTo({x2, y2});
    // A line is stroked only, whatever the fill.
    if (state_.stroke && state_.strokeWidth > 0) {
        c.setStrokeColor(*state_.stroke);
        c.setLineWidth(state_.strokeWidth);
        c.strokePath();
    } else {
        c.beginPath();
    }
}

void Drawing::drawPath(const std::vector<int>& codes, const std::vector<double>& points) {
    Canvas& c = canvas();
    c.beginPath();
    size_t p = 0;
    const auto point = [&]() -> Point {
        if (p + 2 > points.size()) throw DrawBotError("A path element lacks its points.");
        const Point result{points[p], points[p + 1]};
        p += 2;
        return result;
    };
    for (const int code : codes) {
        switch (static_cast<PathElement>(code)) {
        case PathElement::moveTo: c.moveTo(point()); break;
        case PathElement::lineTo: c.addLineTo(point()); break;
        case PathElement::curveTo: {
            const Point c1 = point(), c2 = point(), end = point();
            c.addCurveTo(c1, c2, end);
            break;
        }
        case PathElement::closePath: c.closePath(); break;
        default: throw DrawBotError("Unknown path element.");
        }
    }
    paintPath();
}

void Drawing::translate(double x, double y) { canvas().translateBy(x, y); }

void Drawing::scale(double x, double y, double cx, double cy) {
    Canvas& c = canvas();
    c.translateBy(cx, cy);
    c.scaleBy(x, y);
    c.translateBy(-cx, -cy);
}

void Drawing::image(const std::filesystem::path& path, double x, double y, double alpha,
                    std::optional<int> pageNumber) {
    const auto source = loadImage(path);
    Canvas& c = canvas();
    c.saveGState();
    c.setAlpha(std::isfinite(alpha) ? alpha : 1);
    c.translateBy(x, y);
    if (source->raster) {
        const Size size = source->size(std::nullopt);
        c.drawImage(*source->raster, {0, 0, size.width, size.height});
    } else {
        const int page = source->pdfPage(pageNumber);
        if (const auto box = source->pdf->mediaBox(page)) {
            placeRotatedPage(c, *box, source->pdf->rotation(page).value_or(0));
            source->pdf->drawPage(page, c);
        }
    }
    c.restoreGState();
}

void Drawing::saveImage(const std::filesystem::path& path) {
    PdfDocument document(path);
    for (const auto& page : pages_) {
        Canvas& canvas = document.beginPage({page->width, page->height});
        cairo_surface_flush(page->surface);
        canvas.drawWithCairo([&](cairo_t* cr) {
            // The recording was made in device space (y down), as the page is.
            cairo_identity_matrix(cr);
            cairo_set_source_surface(cr, page->surface, 0, 0);
            cairo_paint(cr);
        });
    }
    document.close();
}

}  // namespace kn::drawbot
