#include "platform/native/pdf/pdf_file.hpp"


#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

#include <cairo.h>

#include "platform/native/pdf/poppler_reader/poppler_reader.hpp"

#include "platform/native/core/program_module.hpp"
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
    case PdfErrorCode::readerMissing:
        return "The program is incomplete: its PDF module kn_pdf_poppler.so cannot be loaded from its lib/kerniva folder.";
    }
    return "The file is not a readable PDF document.";
}

// The PDF reading module's functions, loaded on the first PDF (see poppler_reader.hpp).
struct PdfReader {
    KnPdfOpen open = nullptr;
    KnPdfPageCount pageCount = nullptr;
    KnPdfPageFactsOf pageFacts = nullptr;
    KnPdfRenderPage renderPage = nullptr;
    KnPdfClose close = nullptr;
};

std::string& readerProblemText() {
    static std::string problem;
    return problem;
}

const PdfReader* pdfReader() {
    static std::once_flag once;
    static PdfReader reader;
    static bool loaded = false;
    std::call_once(once, [] {
        std::string& problem = readerProblemText();
        loaded = program_module::open("kn_pdf_poppler.so", reinterpret_cast<const void*>(&pdfReader), [](void* module) {
            using program_module::symbol;
            return symbol(module, "kn_pdf_open", reader.open) && symbol(module, "kn_pdf_page_count", reader.pageCount) &&
                   symbol(module, "kn_pdf_page_facts", reader.pageFacts) &&
                   symbol(module, "kn_pdf_render_page", reader.renderPage) && symbol(module, "kn_pdf_close", reader.close);
        }, &problem) != nullptr;
        // Said once: every PDF the process meets fails the same way.
        if (!loaded) std::fprintf(stderr, "%s\n", problem.c_str());
    });
    return loaded ? &reader : nullptr;
}

// Set when the process ends. The PDF library's own static data is released at exit before the
// documents that long-lived caches keep, which outlive it: those documents are then left to the
// end of the process rather than closed. The flag is set by a handler registered after the first
// document was opened, so it runs before the library's data is released.
std::atomic<bool> processEnds{false};

void watchProcessEnd() {
    static std::once_flag once;
    std::call_once(once, [] { std::atexit([] { processEnds = true; }); });
}

Rect rectOf(double left, double top, double right, double bottom) {
    return {std::fmin(left, right), std::fmin(top, bottom), std::fabs(right - left), std::fabs(bottom - top)};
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

std::optional<std::string> PdfFile::readerProblem() {
    if (pdfReader()) return std::nullopt;
    return readerProblemText();
}

PdfError::PdfError(PdfErrorCode code) : Error("PdfError", static_cast<int64_t>(code), messageFor(code)), code_(code) {}

struct PdfFile::Impl {
    std::vector<uint8_t> bytes;
    const PdfReader* reader = nullptr;
    void* document = nullptr;  // the module's document of `bytes`
    mutable std::mutex mutex;

    ~Impl() {
        if (document && !processEnds) reader->close(document);
    }

    struct PageInfo {
        Rect media, crop;
        int rotation = 0;
    };

    // The library's index of each page that can be read, in order: a page tree that loops or lists
    // more pages than it holds gives the pages that can be reached. Their boxes are read once.
    std::vector<int> readable;
    std::vector<PageInfo> infos;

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
    if (bytes.size() > maximumFileSize) throw PdfError(PdfErrorCode::fileTooLarge);
    if (bytes.empty()) throw PdfError(PdfErrorCode::invalidDocument);
    const PdfReader* reader = pdfReader();
    if (!reader) throw PdfError(PdfErrorCode::readerMissing);
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    impl->reader = reader;
    int status = knPdfInvalid;
    impl->document = reader->open(impl->bytes.data(), impl->bytes.size(), &status);
    watchProcessEnd();
    if (!impl->document) throw PdfError(status == knPdfLocked ? PdfErrorCode::lockedDocument : PdfErrorCode::invalidDocument);
    const int pages = reader->pageCount(impl->document);
    // The library gives no page at all when the tree claims more pages than the file has objects;
    // pages that exist but cannot be reached make the document an error, not an empty one.
    if (pages == 0 && holdsPageObjects(impl->bytes)) throw PdfError(PdfErrorCode::invalidDocument);
    // The drawing document reads the same bytes with the same library, so the pages this one can
    // read are the pages it can.
    for (int i = 0; i < pages; ++i) {
        KnPdfPageFacts facts{};
        if (reader->pageFacts(impl->document, i, &facts)) {
            impl->readable.push_back(i);
            impl->infos.push_back(Impl::PageInfo{rectOf(facts.mediaLeft, facts.mediaTop, facts.mediaRight, facts.mediaBottom),
                                                 rectOf(facts.cropLeft, facts.cropTop, facts.cropRight, facts.cropBottom),
                                                 facts.rotation});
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
    return displaySize(info->media.size, info->rotation);
}

Size PdfFile::displaySize(Size media, int rotation) {
    return rotation % 180 == 90 ? Size{media.height, media.width} : media;
}

bool PdfFile::drawPage(int page, Canvas& canvas) const {
    const auto info = impl_->info(page);
    if (!info) return false;
    std::lock_guard lock(impl_->mutex);
    const int index = impl_->readable[static_cast<size_t>(page)];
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
    bool drawn = false;
    canvas.drawWithCairo([&](cairo_t* cr) {
        cairo_matrix_t m;
        cairo_matrix_init(&m, native.a, native.b, native.c, native.d, native.tx, native.ty);
        cairo_set_matrix(cr, &m);
        drawn = impl_->reader->renderPage(impl_->document, index, cr) != 0;
    });
    return drawn;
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
