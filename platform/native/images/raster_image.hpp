#pragma once
// Raster images decoded from files or bytes with Qt's image readers (PNG, JPEG, GIF, BMP, TIFF, WebP
// and whatever other reader plug-ins are installed) and, for HEIC, with libheif; turned upright by
// their orientation tags. The pixels are premultiplied 32-bit ARGB in native byte order, row 0 at
// the top, which is what the canvas draws directly. Images are immutable values that share their pixels.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/core/error.hpp"

namespace kn {

enum class ImageErrorCode {
    fileNotFound,       // no file at the path
    unreadableFile,     // the file cannot be read
    unsupportedFormat,  // no reader knows the format
    invalidData,        // the reader failed on the data
    readerMissing,      // the program's image module is missing or cannot be loaded
};

class ImageError : public Error {
public:
    explicit ImageError(ImageErrorCode code);
    ImageErrorCode errorCode() const { return code_; }

private:
    ImageErrorCode code_;
};

class RasterImage {
public:
    // ImageError when the file is missing, unreadable, of an unknown format or broken.
    static RasterImage load(const std::filesystem::path& path);
    // The image of a file read at most at maxPixelWidth x maxPixelHeight (upright), its proportions
    // kept and never enlarged; its resolution follows, so that its size in points is the file's.
    // A large JPEG is decoded at the reduced size. Errors as load.
    static RasterImage loadFitting(const std::filesystem::path& path, int maxPixelWidth, int maxPixelHeight);
    // The bytes of an image file, with the errors of load for a missing or unreadable file: only a
    // regular file of at most maximumFileSize bytes is read (a pipe or a device is refused at once).
    static std::vector<uint8_t> readFile(const std::filesystem::path& path);
    static constexpr uint64_t maximumFileSize = uint64_t{2} << 30;
    static RasterImage decode(const std::vector<uint8_t>& bytes);
    // An image of the given pixels (premultiplied native ARGB32, rows of bytesPerLine bytes), copied.
    static RasterImage fromPixels(int width, int height, const uint8_t* pixels, int bytesPerLine,
                                  double dotsPerInch = 72);

    // The stored pixel width and height of an image file, read from its header without decoding the
    // pixels (HEIF files are decoded); none when the file is missing or no reader knows it.
    static std::optional<std::array<int, 2>> pixelSizeOfFile(const std::filesystem::path& path);
    // The lower-case format names the installed readers accept ("png", "jpeg", "tiff", "webp", ...).
    static std::vector<std::string> readableFormats();
    static bool canRead(const std::string& format);
    // Why this program cannot read images at all (its image module is missing or cannot be
    // loaded: an incomplete installation), naming the module and where it was looked for; none
    // when it can.
    static std::optional<std::string> readerProblem();

    int pixelWidth() const;
    int pixelHeight() const;
    // The size in points from the image's resolution; 72 dots per inch when the file gives none.
    double pointWidth() const;
    double pointHeight() const;
    double dotsPerInchX() const;
    double dotsPerInchY() const;
    bool hasAlpha() const;
    // The reader's format name ("png", "jpeg", ...); empty for images made from pixels.
    const std::string& format() const;

    const uint8_t* pixels() const;
    int bytesPerLine() const;

    // The JPEG file the pixels were decoded from whole, for writers that embed it unchanged (a PDF
    // shows it as it is, so that it keeps its size): only an 8-bit grey or colour JPEG of Huffman
    // coding (baseline, extended or progressive) whose pixels are all of its own. CMYK JPEGs are
    // left out: PDF readers show their inks otherwise than the decoder does. Null for the others.
    const std::shared_ptr<const std::vector<uint8_t>>& jpegFile() const;
    // How the JPEG file's stored pixels were turned upright, as its orientation tag says: a mirror
    // left to right, a flip top to bottom, then a quarter turn clockwise (the stored image is
    // pixelHeight() wide then). None without a JPEG file.
    enum UprightTurn : int { mirrored = 1, flipped = 2, quarterTurned = 4 };
    int jpegUprightTurn() const;
    // A number that differs between images with different pixels (for caches and PDF embedding).
    uint64_t uniqueId() const;

    struct Impl;  // the decoded image; internal

private:
    explicit RasterImage(std::shared_ptr<const Impl> impl);
    std::shared_ptr<const Impl> impl_;
};

}  // namespace kn
