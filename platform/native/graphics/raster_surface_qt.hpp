#pragma once
// Shows a raster surface as a QImage without copying its pixels: the image shares the surface's
// buffer and keeps it alive. Drawing into the surface afterwards shows through the image until the
// image is detached by writing to it. For Qt code only; model code includes raster_surface.hpp.
#include <QImage>
#include <cairo.h>

#include "platform/native/graphics/raster_surface.hpp"

namespace kn::raster {

inline QImage qImage(const RasterSurface& surface) {
    surface.data();  // flush pending drawing
    cairo_surface_t* shared = cairo_surface_reference(surface.cairoSurface());
    QImage image(
        cairo_image_surface_get_data(shared), cairo_image_surface_get_width(shared),
        cairo_image_surface_get_height(shared), cairo_image_surface_get_stride(shared),
        QImage::Format_ARGB32_Premultiplied,
        [](void* info) { cairo_surface_destroy(static_cast<cairo_surface_t*>(info)); }, shared);
    const double dotsPerMeter = 72.0 / 0.0254 * surface.scale();
    image.setDotsPerMeterX(static_cast<int>(dotsPerMeter + 0.5));
    image.setDotsPerMeterY(static_cast<int>(dotsPerMeter + 0.5));
    image.setDevicePixelRatio(surface.scale());
    return image;
}

}  // namespace kn::raster
