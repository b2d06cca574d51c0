/*
 * Gives the program its RasterImage, decoded by a separately loaded module or made from pixels in
 * memory. imageReader() opens that module once and keeps its four C functions; decodedImage calls
 * them, turns error codes into ImageError and fills an Impl, which owns the pixels and is held
 * through a shared pointer. For some JPEG files the Impl also keeps the original bytes, after
 * passableJpegSize has checked their frame header. Asking for formats, sizes or the reader problem
 * can load the module too.
 */
#include "platform/native/images/raster_image.hpp"


#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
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
    // Reached only by a value outside the enumeration.
    return "The image data is damaged.";
}

// Shared by all threads; ids start at 1 and go up by one for each Impl made.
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

// Written only while imageReader() loads the module, so it must be read after a call to
// imageReader(), as readerProblem does; then no lock is needed.
std::string& readerProblemText() {
    static std::string problem;
    return problem;
}

// The outcome of the first call holds for the whole process: a module that failed to load is not
// tried again, and callers must expect null each time.
const ImageReader* imageReader() {
    static std::once_flag once;
    static ImageReader reader;
    static bool loaded = false;
    std::call_once(once, [] {
        std::string& problem = readerProblemText();
        loaded = program_module::open("kn_images_qt.so", reinterpret_cast<const void*>(&imageReader), [](void* module) {
            using program_module::symbol;
            // All four functions must be found; the first one missing makes the module count as
            // unusable, so a non-null ImageReader has no null members.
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
    // Loads the module if nothing has yet, so the answer reflects a real attempt.
    if (imageReader()) return std::nullopt;
    return readerProblemText();
}

ImageError::ImageError(ImageErrorCode code)
    : Error("ImageError", static_cast<int64_t>(code), messageFor(code)), code_(code) {}

// The pixels have one of two owners: the module's image (decoded, freed through reader) or the
// vector pixels. bits points into whichever it is, and the accessors read only bits. Copying is
// ruled out because two copies would release the same module image and share a pointer into one
// vector.
struct RasterImage::Impl {
    void* decoded = nullptr;  // the module's image, when the image was decoded
    const ImageReader* reader = nullptr;
    std::vector<uint8_t> pixels;  // the image's own pixels, when it was made from pixels
    const uint8_t* bits = nullptr;
    int width = 0, height = 0, bytesPerLine = 0;
    std::string format;
    double dpiX = 72, dpiY = 72;
    bool alpha = false;
    std::shared_ptr<const std::vector<uint8_t>> jpeg;  // see jpegFile
    int jpegTurn = 0;
    uint64_t id = nextImageId++;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        // An image made from pixels has a null decoded, so its null reader is never used.
        if (decoded && !imageProcessEnds) reader->release(decoded);
    }
};

RasterImage::RasterImage(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

namespace {

// The stored size of a JPEG file that a PDF shows unchanged (see jpegFile), from its frame header;
// none for other files, CMYK, 12-bit, arithmetic or lossless coding, or a height given later (DNL).
std::optional<std::array<int, 2>> passableJpegSize(const std::vector<uint8_t>& bytes) {
    const size_t size = bytes.size();
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
    // Walks the segments after the two-byte start marker. Each is FF, a marker byte and a
    // big-endian length that counts its own two bytes: FF E0 00 10 at offset 2 has length 16, so
    // the next segment starts at 2 + 2 + 16 = 20.
    size_t at = 2;
    while (at + 4 <= size) {
        if (bytes[at] != 0xFF) return std::nullopt;
        const uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
            at += 2;
            continue;
        }
        const size_t length = size_t{bytes[at + 2]} << 8 | bytes[at + 3];
        // A length below 2 could not even cover itself, and one past the end means a cut file.
        // After this check the whole segment can be read.
        if (length < 2 || at + 2 + length > size) return std::nullopt;
        // C4, C8 and CC lie within the range of the frame markers but do not start a frame, so
        // they are skipped like other segments.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Length 8 is the two length bytes plus the six header bytes read below.
            if (marker > 0xC2 || length < 8) return std::nullopt;  // only Huffman: baseline, extended, progressive
            // Precision comes first, then height before width, then the number of components: 08
            // 0B B8 0F A0 03 is 8 bits, height 3000, width 4000, three components.
            const uint8_t* header = bytes.data() + at + 4;
            const int precision = header[0];
            const int height = header[1] << 8 | header[2];
            const int width = header[3] << 8 | header[4];
            const int components = header[5];
            // One component is grey and three are colour; four, as CMYK has, are refused. A height
            // of 0 is how a file says that the height follows later.
            if (precision != 8 || width == 0 || height == 0 || (components != 1 && components != 3))
                return std::nullopt;
            return std::array<int, 2>{width, height};
        }
        if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // scan or end before a frame
        at += 2 + length;
    }
    return std::nullopt;
}

// The bytes decoded by the module, whole or fitted into a box (both sides above 0).
std::shared_ptr<RasterImage::Impl> decodedImage(const std::vector<uint8_t>& bytes, int fitWidth, int fitHeight) {
    const ImageReader* reader = imageReader();
    if (!reader) throw ImageError(ImageErrorCode::readerMissing);
    KnDecodedImage decoded{};
    int error = static_cast<int>(ImageErrorCode::invalidData);
    if (!reader->decode(bytes.data(), bytes.size(), fitWidth, fitHeight, &decoded, &error)) {
        // The code comes from the module as a plain int, so it is checked before the cast;
        // anything outside the range counts as damaged data.
        const bool known = error >= static_cast<int>(ImageErrorCode::fileNotFound) &&
                           error <= static_cast<int>(ImageErrorCode::invalidData);
        throw ImageError(known ? static_cast<ImageErrorCode>(error) : ImageErrorCode::invalidData);
    }
    auto impl = std::make_shared<RasterImage::Impl>();
    // From here the Impl owns the module's image and its destructor gives it back through the same
    // reader.
    impl->decoded = decoded.image;
    impl->reader = reader;
    impl->bits = decoded.pixels;
    impl->width = decoded.width;
    impl->height = decoded.height;
    impl->bytesPerLine = decoded.bytesPerLine;
    impl->dpiX = decoded.dotsPerInchX;
    impl->dpiY = decoded.dotsPerInchY;
    impl->alpha = decoded.hasAlpha != 0;
    // strnlen stops at the end of the array, so a name without a terminating zero is not read past
    // it.
    impl->format = std::string(decoded.format, strnlen(decoded.format, sizeof decoded.format));
    // The file goes with the pixels when they are all of its own, upright.
    if (impl->format == "jpeg") {
        // The sizes are compared upright, which leaves out images that were read smaller. Stored
        // 4000 x 3000 with a quarter turn is 3000 x 4000 upright: a whole decode matches and keeps
        // the file, while one fitted to 750 x 1000 does not.
        if (const auto stored = passableJpegSize(bytes)) {
            const bool turned = decoded.uprightTurn & RasterImage::quarterTurned;
            const int uprightWidth = turned ? (*stored)[1] : (*stored)[0];
            const int uprightHeight = turned ? (*stored)[0] : (*stored)[1];
            if (uprightWidth == impl->width && uprightHeight == impl->height) {
                impl->jpeg = std::make_shared<const std::vector<uint8_t>>(bytes);
                impl->jpegTurn = decoded.uprightTurn & 7;
            }
        }
    }
    return impl;
}

}  // namespace

RasterImage RasterImage::load(const std::filesystem::path& path) { return decode(readFile(path)); }

std::vector<uint8_t> RasterImage::readFile(const std::filesystem::path& path) {
    std::error_code ec;
    // Looked up separately so that a missing file gets its own error; whatever goes wrong in the
    // reading itself becomes unreadableFile. With ec a failed lookup does not throw and counts as
    // not found.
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
    // The header is tried first because it needs no decoding. If the module cannot tell the size,
    // the file is decoded in full below, and an ImageError there becomes an empty result.
    if (const ImageReader* reader = imageReader(); reader && reader->storedSize(path.c_str(), &width, &height))
        return std::array<int, 2>{width, height};
    try {
        const RasterImage image = load(path);
        return std::array<int, 2>{image.pixelWidth(), image.pixelHeight()};
    } catch (const ImageError&) {
        return std::nullopt;
    }
}

// A box of 0 by 0 asks the module for the whole image.
RasterImage RasterImage::decode(const std::vector<uint8_t>& bytes) { return RasterImage(decodedImage(bytes, 0, 0)); }

RasterImage RasterImage::loadFitting(const std::filesystem::path& path, int maxPixelWidth, int maxPixelHeight) {
    // The sides are raised to at least 1 because the module takes 0 or less as a request for the
    // whole image, which would turn a tiny box into a full-size decode.
    return RasterImage(decodedImage(readFile(path), std::max(1, maxPixelWidth), std::max(1, maxPixelHeight)));
}

// Copies the pixels, so the caller keeps its own buffer and may free it afterwards. The format
// name stays empty and there is no JPEG file.
RasterImage RasterImage::fromPixels(int width, int height, const uint8_t* pixels, int bytesPerLine, double dpi) {
    if (width <= 0 || height <= 0 || !pixels || bytesPerLine < width * 4) throw ImageError(ImageErrorCode::invalidData);
    auto impl = std::make_shared<Impl>();
    // Rows are stored without padding: 100 pixels take 400 bytes here even if the caller's rows
    // are 512 apart, and bytesPerLine becomes 400.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    impl->pixels.resize(rowBytes * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(impl->pixels.data() + static_cast<size_t>(y) * rowBytes, pixels + static_cast<size_t>(y) * bytesPerLine, rowBytes);
    // Set after the resize, which may move the storage; the vector must keep its size from now on.
    impl->bits = impl->pixels.data();
    impl->width = width;
    impl->height = height;
    impl->bytesPerLine = static_cast<int>(rowBytes);
    impl->alpha = true;
    // A resolution that is zero, negative, infinite or not a number would spoil the division in
    // pointWidth and pointHeight, so 72 takes its place.
    impl->dpiX = impl->dpiY = (std::isfinite(dpi) && dpi > 0) ? dpi : 72;
    return RasterImage(std::move(impl));
}

std::vector<std::string> RasterImage::readableFormats() {
    std::vector<std::string> formats;
    const ImageReader* reader = imageReader();
    if (!reader) return formats;
    // The first call, without a buffer, only asks for the length; the second fills the text.
    std::string list(reader->formats(nullptr, 0), '\0');
    // Cuts the text if the second call reports a shorter list, so no unused zero bytes remain at
    // its end.
    list.resize(std::min<size_t>(list.size(), reader->formats(list.data(), list.size())));
    size_t start = 0;
    // A name counts only with its line break, so no empty entry follows the last one.
    for (size_t end = list.find('\n'); end != std::string::npos; start = end + 1, end = list.find('\n', start))
        formats.push_back(list.substr(start, end - start));
    return formats;
}

// Compares exactly, and the module lists lower-case names: "jpeg" can match, "JPEG" cannot. Each
// call fetches the list anew.
bool RasterImage::canRead(const std::string& format) {
    for (const auto& f : readableFormats())
        if (f == format) return true;
    return false;
}

int RasterImage::pixelWidth() const { return impl_->width; }
int RasterImage::pixelHeight() const { return impl_->height; }
// A point is 1/72 inch: 1500 pixels at 150 dpi are 720 points. The two directions have their own
// resolution, so pixels need not be square.
double RasterImage::pointWidth() const { return impl_->width * 72.0 / impl_->dpiX; }
double RasterImage::pointHeight() const { return impl_->height * 72.0 / impl_->dpiY; }
double RasterImage::dotsPerInchX() const { return impl_->dpiX; }
double RasterImage::dotsPerInchY() const { return impl_->dpiY; }
bool RasterImage::hasAlpha() const { return impl_->alpha; }
const std::string& RasterImage::format() const { return impl_->format; }
const uint8_t* RasterImage::pixels() const { return impl_->bits; }
int RasterImage::bytesPerLine() const { return impl_->bytesPerLine; }
// Null unless decodedImage kept the file; the stored bytes are not turned, so they need
// jpegUprightTurn to be shown upright.
const std::shared_ptr<const std::vector<uint8_t>>& RasterImage::jpegFile() const { return impl_->jpeg; }
int RasterImage::jpegUprightTurn() const { return impl_->jpeg ? impl_->jpegTurn : 0; }
uint64_t RasterImage::uniqueId() const { return impl_->id; }

}  // namespace kn
