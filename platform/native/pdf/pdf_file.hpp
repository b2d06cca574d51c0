#pragma once
// PDF files as content: page count, each page's unrotated media box and rotation, a page drawn as
// vectors into the canvas, and a page rendered into a raster. Pages are numbered from 0 here.
// A PdfFile is immutable from the outside and may be used from several threads (calls into the
// PDF library are serialised).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/core/error.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/raster_surface.hpp"

namespace kn {

enum class PdfErrorCode {
    fileNotFound,      // no file at the path
    unreadableFile,    // the file cannot be read
    invalidDocument,   // the data is no PDF the library can open
    lockedDocument,    // the document needs a password
    fileTooLarge,      // the file is larger than PdfFile::maximumFileSize
    readerMissing,     // the program's PDF module is missing or cannot be loaded
};

class PdfError : public Error {
public:
    explicit PdfError(PdfErrorCode code);
    PdfErrorCode errorCode() const { return code_; }

private:
    PdfErrorCode code_;
};

class PdfFile {
public:
    // PdfError when the file is missing, unreadable, no PDF or locked.
    static std::shared_ptr<const PdfFile> open(const std::filesystem::path& path);
    static std::shared_ptr<const PdfFile> fromData(std::vector<uint8_t> bytes);
    // Why this program cannot read PDF files at all (its PDF module is missing or cannot be
    // loaded: an incomplete installation), naming the module and where it was looked for; none
    // when it can.
    static std::optional<std::string> readerProblem();
    // Files larger than this are not read.
    static constexpr uint64_t maximumFileSize = uint64_t{2} << 30;

    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // The number of pages that can be read; a page tree that loops or claims more pages than it
    // holds counts the pages that can be reached.
    int pageCount() const;
    // The page's media box in its own PDF user space (y up), unrotated; absent for no such page.
    std::optional<Rect> mediaBox(int page) const;
    std::optional<Rect> cropBox(int page) const;
    // The page's rotation in degrees clockwise: 0, 90, 180 or 270; absent for no such page.
    std::optional<int> rotation(int page) const;
    // The media box size, width and height swapped for a rotation of 90 or 270.
    std::optional<Size> displaySize(int page) const;
    // The size a page of that media box size and rotation shows at.
    static Size displaySize(Size media, int rotation);

    // Draws the page's content as vectors in its own PDF user space, unrotated and clipped to its
    // crop box, into the canvas's current user space (as Core Graphics draws a PDF page): to fit
    // the media box into a rectangle, translate to the rectangle, scale by its size over the box's
    // and translate by the negated box origin first. Returns false (drawing nothing) when there is
    // no such page.
    bool drawPage(int page, Canvas& canvas) const;
    // The page's unrotated media box rendered onto a raster of this many pixels (stretched to fill
    // it) over the background; absent when there is no such page or the size is not positive.
    std::optional<RasterSurface> renderPage(int page, int pixelWidth, int pixelHeight,
                                            std::optional<Color> background = Color::white()) const;

private:
    struct Impl;
    explicit PdfFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kn
