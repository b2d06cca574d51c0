#include "platform/native/pdf/pdf_file.hpp"

#include <cmath>
#include <mutex>
#include <string_view>

#include <cairo.h>
#include <cpp/poppler-document.h>
#include <cpp/poppler-global.h>
#include <cpp/poppler-page.h>
#include <glib/poppler.h>

#include "platform/native/files/file_error.hpp"
#include "platform/native/files/file_io.hpp"

namespace kn {

namespace {

const char* messageFor(PdfErrorCode code) {
    switch (code) {
    case PdfErrorCode::fileNotFound: return "The PDF file could not be found.";
    case PdfErrorCode::unreadableFile: return "The PDF file could not be read.";
    case PdfErrorCode::invalidDocument: return "The file is not a readable PDF document.";
    case PdfErrorCode::lockedDocument: return "The PDF document is protected by a password.";
    case PdfErrorCode::fileTooLarge: return "The PDF file is larger than 2 GiB.";
    }
    return "The file is not a readable PDF document.";
}

// The PDF library reports damaged files on standard error; the errors reach callers as PdfError.
void quietLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

Rect rectOf(const poppler::rectf& r) {
    return {std::fmin(r.left(), r.right()), std::fmin(r.top(), r.bottom()), std::fabs(r.width()),
            std::fabs(r.height())};
}

// Whether the bytes hold a page object ("/Type /Page", not "/Pages") in plain text.
bool holdsPageObjects(const std::vector<uint8_t>& bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (size_t at = text.find("/Type"); at != std::string_view::npos; at = text.find("/Type", at + 1)) {
        size_t i = at + 5;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t')) ++i;
        if (text.compare(i, 5, "/Page") == 0 && (i + 5 >= text.size() || text[i + 5] != 's')) return true;
    }
    return false;
}

}  // namespace

PdfError::PdfError(PdfErrorCode code) : Error("PdfError", static_cast<int64_t>(code), messageFor(code)), code_(code) {}

struct PdfFile::Impl {
    std::vector<uint8_t> bytes;
    GBytes* data = nullptr;
    PopplerDocument* document = nullptr;  // drawing, opened on the first drawing (under the mutex)
    bool documentFailed = false;
    std::unique_ptr<poppler::document> boxes;  // boxes and rotation
    mutable std::mutex mutex;

    // The drawing document: a page tree or page array that is read once for the page facts is not
    // read a second time unless a page is drawn.
    PopplerDocument* drawingDocument() {
        if (!document && !documentFailed) {
            document = poppler_document_new_from_bytes(data, nullptr, nullptr);
            documentFailed = document == nullptr;
        }
        return document;
    }

    ~Impl() {
        boxes.reset();
        if (document) g_object_unref(document);
        if (data) g_bytes_unref(data);
    }

    struct PageInfo {
        Rect media, crop;
        int rotation = 0;
    };

    // The library's index of each page that can be read, in order: a page tree that loops or lists
    // more pages than it holds gives the pages that can be reached. Their boxes are read once.
    std::vector<int> readable;
    std::vector<PageInfo> infos;

    static PageInfo infoOf(const poppler::page& p) {
        PageInfo info;
        info.media = rectOf(p.page_rect(poppler::media_box));
        info.crop = rectOf(p.page_rect(poppler::crop_box));
        switch (p.orientation()) {
        case poppler::page::portrait: info.rotation = 0; break;
        case poppler::page::landscape: info.rotation = 90; break;
        case poppler::page::upside_down: info.rotation = 180; break;
        case poppler::page::seascape: info.rotation = 270; break;
        }
        return info;
    }

    std::optional<PageInfo> info(int page) const {
        if (page < 0 || page >= static_cast<int>(infos.size())) return std::nullopt;
        return infos[static_cast<size_t>(page)];
    }
};

PdfFile::PdfFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PdfFile::~PdfFile() = default;

std::shared_ptr<const PdfFile> PdfFile::open(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) throw PdfError(PdfErrorCode::fileNotFound);
    // Folders, pipes and devices are refused before anything is read from them.
    try {
        return fromData(files::readRegularFileBytes(path, maximumFileSize));
    } catch (const FileError& error) {
        throw PdfError(error.code() == FileError::Code::tooLarge ? PdfErrorCode::fileTooLarge : PdfErrorCode::unreadableFile);
    }
}

std::shared_ptr<const PdfFile> PdfFile::fromData(std::vector<uint8_t> bytes) {
    quietLibrary();
    if (bytes.size() > maximumFileSize) throw PdfError(PdfErrorCode::fileTooLarge);
    if (bytes.empty()) throw PdfError(PdfErrorCode::invalidDocument);
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    impl->data = g_bytes_new_static(impl->bytes.data(), impl->bytes.size());
    impl->boxes.reset(poppler::document::load_from_raw_data(reinterpret_cast<const char*>(impl->bytes.data()),
                                                             static_cast<int>(impl->bytes.size())));
    if (!impl->boxes) throw PdfError(PdfErrorCode::invalidDocument);
    if (impl->boxes->is_locked()) throw PdfError(PdfErrorCode::lockedDocument);
    // The library gives no page at all when the tree claims more pages than the file has objects;
    // pages that exist but cannot be reached make the document an error, not an empty one.
    if (impl->boxes->pages() == 0 && holdsPageObjects(impl->bytes)) throw PdfError(PdfErrorCode::invalidDocument);
    // The drawing document reads the same bytes with the same library, so the pages this one can
    // read are the pages it can.
    for (int i = 0, n = impl->boxes->pages(); i < n; ++i) {
        std::unique_ptr<poppler::page> page(impl->boxes->create_page(i));
        if (page) {
            impl->readable.push_back(i);
            impl->infos.push_back(Impl::infoOf(*page));
        }
    }
    return std::shared_ptr<const PdfFile>(new PdfFile(std::move(impl)));
}

int PdfFile::pageCount() const { return static_cast<int>(impl_->readable.size()); }

std::optional<Rect> PdfFile::mediaBox(int page) const {
    const auto info = impl_->info(page);
    return info ? std::optional<Rect>(info->media) : std::nullopt;
}

std::optional<Rect> PdfFile::cropBox(int page) const {
    const auto info = impl_->info(page);
    return info ? std::optional<Rect>(info->crop) : std::nullopt;
}

std::optional<int> PdfFile::rotation(int page) const {
    const auto info = impl_->info(page);
    return info ? std::optional<int>(info->rotation) : std::nullopt;
}

std::optional<Size> PdfFile::displaySize(int page) const {
    const auto info = impl_->info(page);
    if (!info) return std::nullopt;
    const Size s = info->media.size;
    return info->rotation % 180 == 90 ? Size{s.height, s.width} : s;
}

bool PdfFile::drawPage(int page, Canvas& canvas) const {
    const auto info = impl_->info(page);
    if (!info) return false;
    std::lock_guard lock(impl_->mutex);
    PopplerDocument* document = impl_->drawingDocument();
    const int index = impl_->readable[static_cast<size_t>(page)];
    PopplerPage* p = document ? poppler_document_get_page(document, index) : nullptr;
    if (!p) return false;
    // The PDF library draws the page turned by its rotation, y down, with the crop box's top left
    // corner at the origin. Undo that mapping so that the page's own user space lands on the
    // canvas's user space.
    const Rect& box = info->crop;
    const double x1 = box.minX(), y1 = box.minY(), x2 = box.maxX(), y2 = box.maxY();
    AffineTransform toRendered;
    switch (info->rotation) {
    case 90: toRendered = {0, 1, 1, 0, -y1, -x1}; break;
    case 180: toRendered = {-1, 0, 0, 1, x2, -y1}; break;
    case 270: toRendered = {0, -1, -1, 0, y2, x2}; break;
    default: toRendered = {1, 0, 0, -1, -x1, y2}; break;
    }
    const AffineTransform native = toRendered.inverted().concatenating(canvas.deviceTransform());
    canvas.drawWithCairo([&](cairo_t* cr) {
        cairo_matrix_t m;
        cairo_matrix_init(&m, native.a, native.b, native.c, native.d, native.tx, native.ty);
        cairo_set_matrix(cr, &m);
        poppler_page_render(p, cr);
    });
    g_object_unref(p);
    return true;
}

std::optional<RasterSurface> PdfFile::renderPage(int page, int pixelWidth, int pixelHeight,
                                                 std::optional<Color> background) const {
    const auto box = mediaBox(page);
    if (!box || pixelWidth <= 0 || pixelHeight <= 0 || box->width() <= 0 || box->height() <= 0) return std::nullopt;
    RasterSurface surface(Size{double(pixelWidth), double(pixelHeight)}, 1, background);
    Canvas& canvas = surface.canvas();
    canvas.scaleBy(pixelWidth / box->width(), pixelHeight / box->height());
    canvas.translateBy(-box->minX(), -box->minY());
    drawPage(page, canvas);
    return surface;
}

}  // namespace kn
