#pragma once
// A raster image as a QImage that shares its pixels (not copied) and keeps the image alive while
// it is used. For Qt code only.
#include <cmath>

#include <QImage>

#include "platform/native/images/raster_image.hpp"

namespace kn::raster {

inline QImage qImage(const RasterImage& image) {
    auto* kept = new RasterImage(image);
    QImage shared(
        image.pixels(), image.pixelWidth(), image.pixelHeight(), image.bytesPerLine(), QImage::Format_ARGB32_Premultiplied,
        [](void* info) { delete static_cast<RasterImage*>(info); }, kept);
    shared.setDotsPerMeterX(static_cast<int>(std::lround(image.dotsPerInchX() / 0.0254)));
    shared.setDotsPerMeterY(static_cast<int>(std::lround(image.dotsPerInchY() / 0.0254)));
    return shared;
}

}  // namespace kn::raster
