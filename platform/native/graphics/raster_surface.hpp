#pragma once
// A raster surface for the preview: a page of a size in points drawn at a scale (pixels per point)
// into premultiplied 32-bit ARGB pixels in native byte order (Cairo's ARGB32, Qt's
// Format_ARGB32_Premultiplied), row 0 at the top. raster_surface_qt.hpp shows it as a QImage.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/native/graphics/canvas.hpp"

typedef struct _cairo_surface cairo_surface_t;

namespace kn {

class RasterSurface {
public:
    // Pixel size is the point size times the scale, rounded up; the surface starts transparent, or
    // filled with the background colour when one is given. GraphicsError invalidSize for sizes or
    // scales that are not positive and finite or that make more than 2^28 pixels.
    explicit RasterSurface(Size pointSize, double scale = 1, std::optional<Color> background = std::nullopt);
    ~RasterSurface();
    RasterSurface(RasterSurface&&) noexcept;
    RasterSurface& operator=(RasterSurface&&) noexcept;

    Canvas& canvas();
    Size pointSize() const { return pointSize_; }
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    int bytesPerLine() const;
    // The pixels, after all drawing so far has reached them.
    const uint8_t* data() const;

    // The colour of the pixel at (x, y) from the top left, un-premultiplied, as sRGB with alpha.
    Color pixel(int x, int y) const;
    // The same pixel as 8-bit (r, g, b, a), un-premultiplied.
    std::array<int, 4> pixel8(int x, int y) const;

    void writePNG(const std::filesystem::path& path) const;

    // The Cairo surface (one reference owned by this object).
    cairo_surface_t* cairoSurface() const { return surface_; }

private:
    Size pointSize_;
    double scale_;
    cairo_surface_t* surface_ = nullptr;
    std::unique_ptr<Canvas> canvas_;
};

}  // namespace kn
