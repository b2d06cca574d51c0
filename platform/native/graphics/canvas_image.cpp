// Drawing raster images through the canvas.
#include <string>

#include <cairo.h>

#include "platform/native/graphics/cairo_support.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/images/raster_image.hpp"

namespace kn {

namespace {

cairo_filter_t filterFor(InterpolationQuality quality) {
    switch (quality) {
    case InterpolationQuality::none: return CAIRO_FILTER_NEAREST;
    case InterpolationQuality::low: return CAIRO_FILTER_BILINEAR;
    case InterpolationQuality::high: return CAIRO_FILTER_GOOD;
    }
    return CAIRO_FILTER_GOOD;
}

const cairo_user_data_key_t imageKey{};

}  // namespace

void Canvas::drawImage(const RasterImage& image, const Rect& rect) {
    if (!canDraw() || !graphics_detail::finite(rect) || rect.width() <= 0 || rect.height() <= 0) return;
    // The surface shares the image's pixels; the image is kept alive as long as Cairo keeps the
    // surface (a PDF surface holds it until the document is finished). An image without alpha
    // (whose pixels are all opaque) is handed over as such, so that a PDF writer does not go
    // through every pixel to find that out.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(image.pixels()), image.hasAlpha() ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
        image.pixelWidth(), image.pixelHeight(), image.bytesPerLine());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_surface_set_user_data(surface, &imageKey, new RasterImage(image),
                                [](void* data) { delete static_cast<RasterImage*>(data); });
    // The same image is embedded once in a PDF however often it is drawn.
    const std::string id = "kn-image-" + std::to_string(image.uniqueId());
    auto* idCopy = new std::string(id);
    if (cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_UNIQUE_ID,
                                    reinterpret_cast<const unsigned char*>(idCopy->data()), idCopy->size(),
                                    [](void* data) { delete static_cast<std::string*>(data); },
                                    idCopy) != CAIRO_STATUS_SUCCESS)
        delete idCopy;

    graphics_detail::PathKeeper keepPath(cr_);
    cairo_save(cr_);
    const double x = rect.minX(), top = rect.maxY();
    cairo_translate(cr_, x, top);
    cairo_scale(cr_, rect.width() / image.pixelWidth(), -rect.height() / image.pixelHeight());
    cairo_set_source_surface(cr_, surface, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr_);
    cairo_pattern_set_filter(pattern, filterFor(state().interpolation));
    // On rasters the edge pixels are repeated outwards so that scaled edges do not fade.
    if (cairo_surface_get_type(cairo_get_target(cr_)) == CAIRO_SURFACE_TYPE_IMAGE)
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_rectangle(cr_, 0, 0, image.pixelWidth(), image.pixelHeight());
    cairo_clip(cr_);
    cairo_set_operator(cr_, graphics_detail::cairoOperator(state().blend));
    cairo_paint_with_alpha(cr_, state().alpha);
    cairo_restore(cr_);
    cairo_surface_destroy(surface);
}

}  // namespace kn
