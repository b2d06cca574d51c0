/*
 * Draws a page into an in-memory Cairo image and reads it back as pixels or saves it as a PNG. The
 * constructor sizes the image and gives the canvas a transform with the origin at the bottom left.
 * Reading and saving flush the surface first, and the canvas is let go before the surface it draws
 * into.
 */
#include "platform/native/graphics/raster_surface.hpp"

#include <cmath>
#include <optional>

#include <cairo.h>

#include "platform/native/graphics/graphics_error.hpp"
#include "platform/native/graphics/output_file.hpp"

namespace kn {

RasterSurface::RasterSurface(Size pointSize, double scale, std::optional<Color> background)
    : pointSize_(pointSize), scale_(scale) {
    // The small margin stops a rounding error from adding a pixel: 100 * 1.1 is
    // 110.00000000000001, which would otherwise round up to 111.
    const double w = std::ceil(pointSize.width * scale - 1e-9), h = std::ceil(pointSize.height * scale - 1e-9);
    // Put as a negated conjunction so that NaN is refused too. Cairo's images go up to 32767
    // pixels a side.
    if (!(std::isfinite(w) && std::isfinite(h) && scale > 0 && w >= 1 && h >= 1 && w <= 32767 && h <= 32767 &&
          w * h <= double(1 << 28)))
        throw GraphicsError(GraphicsErrorCode::invalidSize);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        // A throwing constructor runs no destructor, so the surface is released here.
        cairo_surface_destroy(surface_);
        throw GraphicsError(GraphicsErrorCode::drawingFailed);
    }
    cairo_t* cr = cairo_create(surface_);
    if (background) {
        const auto c = background->rgba();
        cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3]);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    // For a height of 100 at scale 2, page y 0 maps to 200 and y 100 to 0. The unrounded height is
    // used, so a partial row falls at the bottom.
    canvas_ = std::make_unique<Canvas>(cr, AffineTransform{scale, 0, 0, -scale, 0, pointSize.height * scale});
    cairo_destroy(cr);
}

RasterSurface::~RasterSurface() {
    canvas_.reset();
    if (surface_) cairo_surface_destroy(surface_);
}

RasterSurface::RasterSurface(RasterSurface&& other) noexcept
    : pointSize_(other.pointSize_), scale_(other.scale_), surface_(other.surface_), canvas_(std::move(other.canvas_)) {
    // Leaves `other` without surface or canvas: fit to be destroyed or assigned to, but not drawn
    // on.
    other.surface_ = nullptr;
}

RasterSurface& RasterSurface::operator=(RasterSurface&& other) noexcept {
    if (this != &other) {
        canvas_.reset();
        if (surface_) cairo_surface_destroy(surface_);
        pointSize_ = other.pointSize_;
        scale_ = other.scale_;
        surface_ = other.surface_;
        canvas_ = std::move(other.canvas_);
        other.surface_ = nullptr;
    }
    return *this;
}

Canvas& RasterSurface::canvas() { return *canvas_; }
int RasterSurface::pixelWidth() const { return cairo_image_surface_get_width(surface_); }
int RasterSurface::pixelHeight() const { return cairo_image_surface_get_height(surface_); }
int RasterSurface::bytesPerLine() const { return cairo_image_surface_get_stride(surface_); }

const uint8_t* RasterSurface::data() const {
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

std::array<int, 4> RasterSurface::pixel8(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return {0, 0, 0, 0};
    const auto* row = reinterpret_cast<const uint32_t*>(data() + static_cast<size_t>(y) * bytesPerLine());
    const uint32_t v = row[x];
    const int a = static_cast<int>(v >> 24);
    if (a == 0) return {0, 0, 0, 0};
    // Rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0 has returned
    // already, so nothing is divided by zero.
    const auto un = [a](uint32_t c) { return static_cast<int>((c * 255 + a / 2) / a); };
    return {un((v >> 16) & 0xff), un((v >> 8) & 0xff), un(v & 0xff), a};
}

Color RasterSurface::pixel(int x, int y) const {
    const auto p = pixel8(x, y);
    return Color::rgb(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0);
}

void RasterSurface::writePNG(const std::filesystem::path& path) const {
    cairo_surface_flush(surface_);
    std::optional<graphics_detail::OutputFile> made;
    try {
        made.emplace(path);
    } catch (const FileError&) {
        throw GraphicsError(GraphicsErrorCode::cannotCreateFile);
    }
    graphics_detail::OutputFile& file = *made;
    if (cairo_surface_write_to_png_stream(surface_, graphics_detail::OutputFile::cairoWrite, &file) != CAIRO_STATUS_SUCCESS) {
        // The cause the file recorded goes before the general error.
        if (const auto& failure = file.failure()) throw *failure;
        throw GraphicsError(GraphicsErrorCode::cannotCreateFile);
    }
    // Reached only once Cairo has written the whole PNG without an error.
    file.commit();
}

}  // namespace kn
