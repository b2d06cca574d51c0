#include "platform/python/drawbot_core/image_source.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <list>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/native/pdf/drawn_pdf_pages.hpp"
#include "platform/python/drawbot_core/drawing.hpp"

namespace kn::drawbot {

namespace {

// A file is taken for a PDF when "%PDF-" appears in its first kilobyte, as PDF readers accept it.
bool looksLikePdf(const std::vector<uint8_t>& bytes) {
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()), std::min<size_t>(bytes.size(), 1024));
    return head.find("%PDF-") != std::string_view::npos;
}

// The bytes of the image file. Only a regular file of at most PdfFile::maximumFileSize bytes is
// read, through one descriptor opened without waiting, so that a pipe never blocks the drawing
// and a device is never read without end.
std::vector<uint8_t> readImageFile(const std::filesystem::path& path) {
    const auto refuse = [&](const std::string& why) {
        return DrawBotError("Cannot read the image '" + path.string() + "': " + why);
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw refuse(std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) throw refuse("not a regular file");
    constexpr uint64_t most = PdfFile::maximumFileSize;
    if (static_cast<uint64_t>(info.st_size) > most) throw refuse("the file is too large");
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    // Read to the end, not to the size once seen: a file that grows meanwhile (or a system file
    // that tells no size) is read up to the bound and no further.
    uint8_t chunk[1 << 16];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) throw refuse(std::strerror(errno));
        if (count == 0) break;
        if (bytes.size() + static_cast<size_t>(count) > most) throw refuse("the file is too large");
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
    return bytes;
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

// The PDF in the file's bytes; DrawBotError when they are no PDF the reader can read.
std::shared_ptr<const PdfFile> readPdf(const std::filesystem::path& path, std::vector<uint8_t> contents) {
    try {
        return PdfFile::fromData(std::move(contents));
    } catch (const Error& e) {
        throw DrawBotError("Cannot read the image '" + path.string() + "': " + e.what());
    }
}

}  // namespace

const PdfFile& ImageSource::pdfFile() const {
    if (!pdf) {
        auto contents = readImageFile(file);
        if (!looksLikePdf(contents)) throw DrawBotError("Cannot read the image '" + file.string() + "': it is no longer a PDF.");
        pdf = readPdf(file, std::move(contents));
    }
    return *pdf;
}

int ImageSource::pageCount() const {
    if (raster) return 0;
    return writtenPages ? static_cast<int>(writtenPages->size()) : pdfFile().pageCount();
}

std::optional<Rect> ImageSource::mediaBox(int page) const {
    if (raster) return std::nullopt;
    if (!writtenPages) return pdfFile().mediaBox(page);
    if (page < 0 || page >= pageCount()) return std::nullopt;
    return (*writtenPages)[static_cast<size_t>(page)].mediaBox;
}

std::optional<Rect> ImageSource::cropBox(int page) const {
    if (raster) return std::nullopt;
    if (!writtenPages) return pdfFile().cropBox(page);
    if (page < 0 || page >= pageCount()) return std::nullopt;
    return (*writtenPages)[static_cast<size_t>(page)].cropBox;
}

std::optional<int> ImageSource::rotation(int page) const {
    if (raster) return std::nullopt;
    if (!writtenPages) return pdfFile().rotation(page);
    if (page < 0 || page >= pageCount()) return std::nullopt;
    return (*writtenPages)[static_cast<size_t>(page)].rotation;
}

int ImageSource::pdfPage(std::optional<int> pageNumber) const {
    if (raster || !pageNumber || *pageNumber < 1 || *pageNumber > pageCount()) return 0;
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
    const int page = pdfPage(pageNumber);
    const auto box = mediaBox(page);
    if (!box) return {};
    return PdfFile::displaySize(box->size, rotation(page).value_or(0));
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
    source->file = path;
    source->modified = modified;
    source->fileSize = size;
    // A PDF the program wrote as it is now is not read: the program knows its pages.
    source->writtenPages = drawn_pdf_pages::writtenPages(path, modified, size);
    if (source->writtenPages) {
        source->drawnByProgram = true;
    } else {
        auto contents = readImageFile(path);
        if (looksLikePdf(contents)) {
            source->pdf = readPdf(path, std::move(contents));
        } else {
            try {
                source->raster = RasterImage::decode(contents);
            } catch (const Error& e) {
                throw DrawBotError("Cannot read the image '" + path.string() + "': " + e.what());
            }
        }
        if (source->pdf && source->pdf->pageCount() < 1) throw DrawBotError("The PDF '" + path.string() + "' has no pages.");
        if (source->pdf) source->drawnByProgram = drawn_pdf_pages::isWritten(path, modified, size);
    }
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
