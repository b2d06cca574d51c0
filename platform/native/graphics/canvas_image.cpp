// Drawing raster images through the canvas.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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

// Sets the image's id, so that the same image is embedded once in a PDF however often it is drawn.
void setUniqueId(cairo_surface_t* surface, const RasterImage& image) {
    auto* id = new std::string("kn-image-" + std::to_string(image.uniqueId()));
    if (cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_UNIQUE_ID, reinterpret_cast<const unsigned char*>(id->data()),
                                    id->size(), [](void* data) { delete static_cast<std::string*>(data); },
                                    id) != CAIRO_STATUS_SUCCESS)
        delete id;
}

// A surface that shares the image's pixels and keeps the image alive as long as Cairo keeps the
// surface (a PDF surface holds it until the document is finished); null when Cairo cannot make one.
cairo_surface_t* surfaceOf(const RasterImage& image) {
    // An image without alpha (whose pixels are all opaque) is handed over as such, so that a PDF
    // writer does not go through every pixel to find that out.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(image.pixels()), image.hasAlpha() ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
        image.pixelWidth(), image.pixelHeight(), image.bytesPerLine());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_set_user_data(surface, &imageKey, new RasterImage(image),
                                [](void* data) { delete static_cast<RasterImage*>(data); });
    setUniqueId(surface, image);
    return surface;
}

// What takes a JPEG file's stored pixels to the image's upright ones (see RasterImage::jpegUprightTurn).
cairo_matrix_t uprightMatrix(const RasterImage& image) {
    const int turn = image.jpegUprightTurn();
    const bool turned = turn & RasterImage::quarterTurned;
    const double width = turned ? image.pixelHeight() : image.pixelWidth();
    const double height = turned ? image.pixelWidth() : image.pixelHeight();
    cairo_matrix_t matrix, step, result;
    cairo_matrix_init_identity(&matrix);
    if (turn & RasterImage::mirrored) {
        cairo_matrix_init(&step, -1, 0, 0, 1, width, 0);
        cairo_matrix_multiply(&result, &matrix, &step);
        matrix = result;
    }
    if (turn & RasterImage::flipped) {
        cairo_matrix_init(&step, 1, 0, 0, -1, 0, height);
        cairo_matrix_multiply(&result, &matrix, &step);
        matrix = result;
    }
    if (turned) {  // (x, y) to (height - y, x)
        cairo_matrix_init(&step, 0, 1, -1, 0, height, 0);
        cairo_matrix_multiply(&result, &matrix, &step);
        matrix = result;
    }
    return matrix;
}

// The surface a vector target (a PDF page, a recording) draws the image from: for an image
// decoded from a JPEG file that a PDF shows unchanged, a surface that carries the file, so that
// the PDF embeds it as it is instead of its pixels (far more bytes). A turned JPEG's surface has
// the file's stored pixels, which drawImage turns upright.
cairo_surface_t* vectorSurfaceOf(const RasterImage& image) {
    cairo_surface_t* surface = surfaceOf(image);
    const std::shared_ptr<const std::vector<uint8_t>>& jpeg = image.jpegFile();
    if (!surface || !jpeg) return surface;
    if (image.jpegUprightTurn() != 0) {
        const bool turned = image.jpegUprightTurn() & RasterImage::quarterTurned;
        cairo_surface_t* stored = cairo_image_surface_create(CAIRO_FORMAT_RGB24, turned ? image.pixelHeight() : image.pixelWidth(),
                                                             turned ? image.pixelWidth() : image.pixelHeight());
        if (cairo_surface_status(stored) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(stored);
            return surface;  // the pixels, then
        }
        cairo_t* cr = cairo_create(stored);
        cairo_set_source_surface(cr, surface, 0, 0);
        const cairo_matrix_t matrix = uprightMatrix(image);
        cairo_pattern_set_matrix(cairo_get_source(cr), &matrix);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        cairo_surface_flush(stored);
        setUniqueId(stored, image);
        surface = stored;
    }
    auto* kept = new std::shared_ptr<const std::vector<uint8_t>>(jpeg);
    if (cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_JPEG, (*kept)->data(), (*kept)->size(),
                                    [](void* data) { delete static_cast<std::shared_ptr<const std::vector<uint8_t>>*>(data); },
                                    kept) != CAIRO_STATUS_SUCCESS)
        delete kept;
    return surface;
}

// The surfaces of the images this thread drew last on vector targets (PDF pages, recordings).
// Such a target takes a snapshot of the surface, which Cairo copies pixel by pixel when the
// surface goes while the snapshot is kept: a surface kept for the image's next drawing, in this
// document or the next, is copied at most once, when it finally goes. A few images of moderate
// size are kept, each thread its own (Cairo's snapshots are not for sharing across threads).
class KeptImageSurfaces {
public:
    KeptImageSurfaces() = default;
    KeptImageSurfaces(const KeptImageSurfaces&) = delete;
    KeptImageSurfaces& operator=(const KeptImageSurfaces&) = delete;
    ~KeptImageSurfaces() {
        for (const auto& entry : entries_) cairo_surface_destroy(entry.surface);
    }

    // A new reference to the image's surface, kept for later when the image is not too large.
    cairo_surface_t* surface(const RasterImage& image) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].id != image.uniqueId()) continue;
            std::rotate(entries_.begin() + static_cast<std::ptrdiff_t>(i),
                        entries_.begin() + static_cast<std::ptrdiff_t>(i) + 1, entries_.end());
            return cairo_surface_reference(entries_.back().surface);
        }
        cairo_surface_t* made = vectorSurfaceOf(image);
        const size_t bytes = static_cast<size_t>(image.bytesPerLine()) * static_cast<size_t>(image.pixelHeight());
        if (!made || bytes > kKeptBytes) return made;
        while (!entries_.empty() && (entries_.size() >= kKeptImages || keptBytes_ + bytes > kKeptBytes)) {
            keptBytes_ -= entries_.front().bytes;
            cairo_surface_destroy(entries_.front().surface);
            entries_.erase(entries_.begin());
        }
        entries_.push_back({image.uniqueId(), cairo_surface_reference(made), bytes});
        keptBytes_ += bytes;
        return made;
    }

private:
    static constexpr size_t kKeptImages = 4;
    static constexpr size_t kKeptBytes = size_t{64} << 20;
    struct Entry {
        uint64_t id = 0;
        cairo_surface_t* surface = nullptr;
        size_t bytes = 0;
    };
    std::vector<Entry> entries_;  // the least recently drawn first
    size_t keptBytes_ = 0;
};

}  // namespace

void Canvas::drawImage(const RasterImage& image, const Rect& rect) {
    if (!canDraw() || !graphics_detail::finite(rect) || rect.width() <= 0 || rect.height() <= 0) return;
    const bool raster = cairo_surface_get_type(cairo_get_target(cr_)) == CAIRO_SURFACE_TYPE_IMAGE;
    cairo_surface_t* surface = nullptr;
    if (raster) {
        surface = surfaceOf(image);
    } else {
        thread_local KeptImageSurfaces kept;
        surface = kept.surface(image);
    }
    if (!surface) return;

    graphics_detail::PathKeeper keepPath(cr_);
    cairo_save(cr_);
    const double x = rect.minX(), top = rect.maxY();
    cairo_translate(cr_, x, top);
    cairo_scale(cr_, rect.width() / image.pixelWidth(), -rect.height() / image.pixelHeight());
    // A surface of a turned JPEG's stored pixels (see vectorSurfaceOf) is drawn turned upright.
    if (cairo_image_surface_get_data(surface) != image.pixels()) {
        const cairo_matrix_t upright = uprightMatrix(image);
        cairo_transform(cr_, &upright);
    }
    cairo_set_source_surface(cr_, surface, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr_);
    cairo_pattern_set_filter(pattern, filterFor(state().interpolation));
    // On rasters the edge pixels are repeated outwards so that scaled edges do not fade.
    if (cairo_surface_get_type(cairo_get_target(cr_)) == CAIRO_SURFACE_TYPE_IMAGE)
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_rectangle(cr_, 0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
    cairo_clip(cr_);
    cairo_set_operator(cr_, graphics_detail::cairoOperator(state().blend));
    cairo_paint_with_alpha(cr_, state().alpha);
    cairo_restore(cr_);
    cairo_surface_destroy(surface);
}

}  // namespace kn
