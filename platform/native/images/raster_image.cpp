#include "platform/native/images/raster_image.hpp"


#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/native/core/program_module.hpp"
#include "platform/native/files/file_error.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/images/qt_image_reader/qt_image_reader.hpp"

namespace kn {

namespace {

const char* messageFor(ImageErrorCode code) {
    switch (code) {
    case ImageErrorCode::fileNotFound: return "The image file could not be found.";
    case ImageErrorCode::unreadableFile: return "The image file could not be read.";
    case ImageErrorCode::unsupportedFormat: return "The image format is not supported.";
    case ImageErrorCode::invalidData: return "The image data is damaged.";
    case ImageErrorCode::readerMissing:
        return "The program is incomplete: its image module kn_images_qt.so cannot be loaded from its lib/kerniva folder.";
    }
    return "The image data is damaged.";
}

std::atomic<uint64_t> nextImageId{1};

// The image reading module's functions, loaded on the first image (see qt_image_reader.hpp).
struct ImageReader {
    KnImageDecode decode = nullptr;
    KnImageStoredSize storedSize = nullptr;
    KnImageFormats formats = nullptr;
    KnImageRelease release = nullptr;
};

// Set when the process ends: images that long-lived caches keep are then left to the end of the
// process rather than released into a module whose libraries may have been finalised already. The
// handler is registered once the module is loaded, so it runs before the module is finalised.
std::atomic<bool> imageProcessEnds{false};

std::string& readerProblemText() {
    static std::string problem;
    return problem;
}

const ImageReader* imageReader() {
    static std::once_flag once;
    static ImageReader reader;
    static bool loaded = false;
    std::call_once(once, [] {
        std::string& problem = readerProblemText();
        loaded = program_module::open("kn_images_qt.so", reinterpret_cast<const void*>(&imageReader), [](void* module) {
            using program_module::symbol;
            return symbol(module, "kn_image_decode", reader.decode) &&
                   symbol(module, "kn_image_stored_size", reader.storedSize) &&
                   symbol(module, "kn_image_formats", reader.formats) && symbol(module, "kn_image_release", reader.release);
        }, &problem) != nullptr;
        // Said once: every image the process meets fails the same way.
        if (!loaded) std::fprintf(stderr, "%s\n", problem.c_str());
        if (loaded) std::atexit([] { imageProcessEnds = true; });
    });
    return loaded ? &reader : nullptr;
}

}  // namespace

std::optional<std::string> RasterImage::readerProblem() {
    if (imageReader()) return std::nullopt;
    return readerProblemText();
}

ImageError::ImageError(ImageErrorCode code)
    : Error("ImageError", static_cast<int64_t>(code), messageFor(code)), code_(code) {}

struct RasterImage::Impl {
    void* decoded = nullptr;  // the module's image, when the image was decoded
    const ImageReader* reader = nullptr;
    std::vector<uint8_t> pixels;  // the image's own pixels, when it was made from pixels
    const uint8_t* bits = nullptr;
    int width = 0, height = 0, bytesPerLine = 0;
    std::string format;
    double dpiX = 72, dpiY = 72;
    bool alpha = false;
    uint64_t id = nextImageId++;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        if (decoded && !imageProcessEnds) reader->release(decoded);
    }
};

RasterImage::RasterImage(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

namespace {

// The bytes decoded by the module, whole or fitted into a box (both sides above 0).
std::shared_ptr<RasterImage::Impl> decodedImage(const std::vector<uint8_t>& bytes, int fitWidth, int fitHeight) {
    const ImageReader* reader = imageReader();
    if (!reader) throw ImageError(ImageErrorCode::readerMissing);
    KnDecodedImage decoded{};
    int error = static_cast<int>(ImageErrorCode::invalidData);
    if (!reader->decode(bytes.data(), bytes.size(), fitWidth, fitHeight, &decoded, &error)) {
        const bool known = error >= static_cast<int>(ImageErrorCode::fileNotFound) &&
                           error <= static_cast<int>(ImageErrorCode::invalidData);
        throw ImageError(known ? static_cast<ImageErrorCode>(error) : ImageErrorCode::invalidData);
    }
    auto impl = std::make_shared<RasterImage::Impl>();
    impl->decoded = decoded.image;
    impl->reader = reader;
    impl->bits = decoded.pixels;
    impl->width = decoded.width;
    impl->height = decoded.height;
    impl->bytesPerLine = decoded.bytesPerLine;
    impl->dpiX = decoded.dotsPerInchX;
    impl->dpiY = decoded.dotsPerInchY;
    impl->alpha = decoded.hasAlpha != 0;
    impl->format = std::string(decoded.format, strnlen(decoded.format, sizeof decoded.format));
    return impl;
}

}  // namespace

RasterImage RasterImage::load(const std::filesystem::path& path) { return decode(readFile(path)); }

std::vector<uint8_t> RasterImage::readFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) throw ImageError(ImageErrorCode::fileNotFound);
    try {
        return files::readRegularFileBytes(path, maximumFileSize);
    } catch (const FileError&) {
        throw ImageError(ImageErrorCode::unreadableFile);
    }
}

std::optional<std::array<int, 2>> RasterImage::pixelSizeOfFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    int width = 0, height = 0;
    if (const ImageReader* reader = imageReader(); reader && reader->storedSize(path.c_str(), &width, &height))
        return std::array<int, 2>{width, height};
    try {
        const RasterImage image = load(path);
        return std::array<int, 2>{image.pixelWidth(), image.pixelHeight()};
    } catch (const ImageError&) {
        return std::nullopt;
    }
}

RasterImage RasterImage::decode(const std::vector<uint8_t>& bytes) { return RasterImage(decodedImage(bytes, 0, 0)); }

RasterImage RasterImage::loadFitting(const std::filesystem::path& path, int maxPixelWidth, int maxPixelHeight) {
    return RasterImage(decodedImage(readFile(path), std::max(1, maxPixelWidth), std::max(1, maxPixelHeight)));
}

RasterImage RasterImage::fromPixels(int width, int height, const uint8_t* pixels, int bytesPerLine, double dpi) {
    if (width <= 0 || height <= 0 || !pixels || bytesPerLine < width * 4) throw ImageError(ImageErrorCode::invalidData);
    auto impl = std::make_shared<Impl>();
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    impl->pixels.resize(rowBytes * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(impl->pixels.data() + static_cast<size_t>(y) * rowBytes, pixels + static_cast<size_t>(y) * bytesPerLine, rowBytes);
    impl->bits = impl->pixels.data();
    impl->width = width;
    impl->height = height;
    impl->bytesPerLine = static_cast<int>(rowBytes);
    impl->alpha = true;
    impl->dpiX = impl->dpiY = (std::isfinite(dpi) && dpi > 0) ? dpi : 72;
    return RasterImage(std::move(impl));
}

std::vector<std::string> RasterImage::readableFormats() {
    std::vector<std::string> formats;
    const ImageReader* reader = imageReader();
    if (!reader) return formats;
    std::string list(reader->formats(nullptr, 0), '\0');
    list.resize(std::min<size_t>(list.size(), reader->formats(list.data(), list.size())));
    size_t start = 0;
    for (size_t end = list.find('\n'); end != std::string::npos; start = end + 1, end = list.find('\n', start))
        formats.push_back(list.substr(start, end - start));
    return formats;
}

bool RasterImage::canRead(const std::string& format) {
    for (const auto& f : readableFormats())
        if (f == format) return true;
    return false;
}

int RasterImage::pixelWidth() const { return impl_->width; }
int RasterImage::pixelHeight() const { return impl_->height; }
double RasterImage::pointWidth() const { return impl_->width * 72.0 / impl_->dpiX; }
double RasterImage::pointHeight() const { return impl_->height * 72.0 / impl_->dpiY; }
double RasterImage::dotsPerInchX() const { return impl_->dpiX; }
double RasterImage::dotsPerInchY() const { return impl_->dpiY; }
bool RasterImage::hasAlpha() const { return impl_->alpha; }
const std::string& RasterImage::format() const { return impl_->format; }
const uint8_t* RasterImage::pixels() const { return impl_->bits; }
int RasterImage::bytesPerLine() const { return impl_->bytesPerLine; }
uint64_t RasterImage::uniqueId() const { return impl_->id; }

}  // namespace kn
