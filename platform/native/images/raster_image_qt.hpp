#pragma once
// The QImage behind a raster image (shared, not copied). For Qt code only.
#include <QImage>

#include "platform/native/images/raster_image.hpp"

namespace kn::raster {

inline QImage qImage(const RasterImage& image) { return *static_cast<const QImage*>(image.nativeImage()); }

}  // namespace kn::raster
