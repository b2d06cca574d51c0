#include "platform/python/drawbot_core/image_source.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <list>
#include <string>
#include <system_error>

#include "platform/python/drawbot_core/drawing.hpp"

namespace kn::drawbot {

namespace {

// A file is taken for a PDF when "%PDF-" appears in its first kilobyte, as PDF readers accept it.
bool looksLikePdf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char head[1024] = {};
    in.read(head, sizeof head);
    const std::string_view bytes(head, static_cast<size_t>(in.gcount()));
    return bytes.find("%PDF-") != std::string_view::npos;
}

struct CacheEntry {
    std::filesystem::path path;
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    std::shared_ptr<const ImageSource> source;
};

// The images kept: at most this many, and decoded pixels of at most this many bytes together.
constexpr size_t kCacheEntries = 16;
constexpr size_t kCacheBytes = size_t{256} << 20;

size_t bytesOf(const ImageSource& source) {
    return source.raster ? static_cast<size_t>(source.raster->bytesPerLine()) *
                               static_cast<size_t>(source.raster->pixelHeight())
                         : 0;
}

}  // namespace

int ImageSource::pdfPage(std::optional<int> pageNumber) const {
    if (!pdf || !pageNumber || *pageNumber < 1 || *pageNumber > pdf->pageCount()) return 0;
    return *pageNumber - 1;
}

Size ImageSource::size(std::optional<int> pageNumber) const {
    if (raster) {
        // Files that keep dots per metre (PNG) store a resolution of whole dots per inch rounded;
        // such a resolution counts as the whole number it was meant as.
        const auto points = [](int pixels, double pointSize) {
            if (pixels <= 0 || pointSize <= 0) return pointSize;
            const double dotsPerInch = pixels * 72.0 / pointSize;
            const double whole = std::round(dotsPerInch);
            return std::fabs(dotsPerInch - whole) < 0.02 && whole > 0 ? pixels * 72.0 / whole : pointSize;
        };
        return {points(raster->pixelWidth(), raster->pointWidth()), points(raster->pixelHeight(), raster->pointHeight())};
    }
    return pdf->displaySize(pdfPage(pageNumber)).value_or(Size{});
}

std::shared_ptr<const ImageSource> loadImage(const std::filesystem::path& path) {
    static std::list<CacheEntry> cache;  // most recent first; the drawing runs on one thread
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) throw DrawBotError("No image found at '" + path.string() + "'.");
    if (std::filesystem::is_directory(status)) throw DrawBotError("'" + path.string() + "' is a folder, not an image.");
    const auto modified = std::filesystem::last_write_time(path, error);
    const auto size = std::filesystem::file_size(path, error);
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->path == path && it->modified == modified && it->size == size) {
            cache.splice(cache.begin(), cache, it);
            return cache.front().source;
        }
    }
    auto source = std::make_shared<ImageSource>();
    try {
        if (looksLikePdf(path))
            source->pdf = PdfFile::open(path);
        else
            source->raster = RasterImage::load(path);
    } catch (const Error& e) {
        throw DrawBotError("Cannot read the image '" + path.string() + "': " + e.what());
    }
    if (source->pdf && source->pdf->pageCount() < 1) throw DrawBotError("The PDF '" + path.string() + "' has no pages.");
    cache.push_front({path, modified, size, source});
    size_t bytes = 0, entries = 0;
    for (auto it = cache.begin(); it != cache.end();) {
        const size_t imageBytes = bytesOf(*it->source);
        // The newest image stays, however large.
        if (entries == 0 || (entries < kCacheEntries && bytes + imageBytes <= kCacheBytes)) {
            bytes += imageBytes;
            ++entries;
            ++it;
        } else {
            it = cache.erase(it);
        }
    }
    return source;
}

}  // namespace kn::drawbot
