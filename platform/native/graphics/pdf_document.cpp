#include "platform/native/graphics/pdf_document.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include "platform/native/core/free_memory.hpp"
#include "platform/native/graphics/graphics_error.hpp"
#include "platform/native/graphics/output_file.hpp"
#include "platform/native/graphics/pdf_font_styles.hpp"

namespace kn {

namespace {

// Cairo's PDF surface accepts page sizes up to 14400 points (200 inches), the PDF limit.
bool validPageSize(Size size) {
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width >= 1 && size.height >= 1 &&
           size.width <= 14400 && size.height <= 14400;
}

// The bytes of the process's memory that are resident now, 0 when they cannot be read.
size_t residentBytes() {
    // Opened once: each read from its start gives the figures of the moment.
    static const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (file < 0) return 0;
    char text[128];
    const ssize_t length = ::pread(file, text, sizeof text - 1, 0);
    if (length <= 0) return 0;
    text[length] = '\0';
    // "size resident shared ...", in pages.
    char* end = nullptr;
    std::strtoull(text, &end, 10);
    const char* resident = end;
    const unsigned long long pages = std::strtoull(resident, &end, 10);
    if (end == resident) return 0;
    return static_cast<size_t>(pages) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

struct PdfDocument::Impl {
    PdfDocumentOptions options;
    std::unique_ptr<graphics_detail::OutputFile> file;
    // The styles of the faces drawn, set into the font descriptors as Cairo writes them.
    graphics_detail::PdfFontStyles fontStyles;
    std::unique_ptr<graphics_detail::FontDescriptorEditor> editor;
    cairo_surface_t* surface = nullptr;
    std::unique_ptr<Canvas> page;
    int pages = 0;
    bool closed = false;
    size_t residentAtStart = 0;  // the process's resident bytes when the document was started

    ~Impl() {
        page.reset();
        if (surface) {
            // Abandoned: finish into the temporary file, which the output file then removes.
            cairo_surface_finish(surface);
            cairo_surface_destroy(surface);
        }
    }
};

PdfDocument::PdfDocument(const std::filesystem::path& path, PdfDocumentOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    if (!validPageSize(impl_->options.emptyPageSize)) impl_->options.emptyPageSize = {612, 792};
    impl_->residentAtStart = residentBytes();
    try {
        impl_->file = std::make_unique<graphics_detail::OutputFile>(path);
    } catch (const FileError&) {
        throw GraphicsError(GraphicsErrorCode::cannotCreateFile);
    }
    graphics_detail::OutputFile* file = impl_->file.get();
    impl_->editor = std::make_unique<graphics_detail::FontDescriptorEditor>(
        impl_->fontStyles, [file](const unsigned char* data, size_t length) { return file->write(data, length); });
    impl_->surface = cairo_pdf_surface_create_for_stream(
        [](void* closure, const unsigned char* data, unsigned int length) {
            return static_cast<graphics_detail::FontDescriptorEditor*>(closure)->write(data, length)
                       ? CAIRO_STATUS_SUCCESS
                       : CAIRO_STATUS_WRITE_ERROR;
        },
        impl_->editor.get(), impl_->options.emptyPageSize.width, impl_->options.emptyPageSize.height);
    if (cairo_surface_status(impl_->surface) != CAIRO_STATUS_SUCCESS)
        throw GraphicsError(GraphicsErrorCode::cannotCreateFile);
    cairo_surface_set_user_data(impl_->surface, graphics_detail::PdfFontStyles::surfaceKey(), &impl_->fontStyles, nullptr);
    if (!impl_->options.creator.empty())
        cairo_pdf_surface_set_metadata(impl_->surface, CAIRO_PDF_METADATA_CREATOR, impl_->options.creator.c_str());
    if (!impl_->options.title.empty())
        cairo_pdf_surface_set_metadata(impl_->surface, CAIRO_PDF_METADATA_TITLE, impl_->options.title.c_str());
}

PdfDocument::~PdfDocument() = default;

bool PdfDocument::isValidPageSize(Size size) { return validPageSize(size); }

Size PdfDocument::writtenPageSize(Size size) {
    // Cairo writes the media box with "%f" (lengths of a valid page are at least 1, all printed so).
    const auto written = [](double length) {
        char text[32];
        const auto printed = std::to_chars(text, text + sizeof text, length, std::chars_format::fixed, 6);
        double read = length;
        if (printed.ec == std::errc()) std::from_chars(text, printed.ptr, read);
        return read;
    };
    return {written(size.width), written(size.height)};
}

Canvas& PdfDocument::beginPage(Size size) {
    if (impl_->closed) throw GraphicsError(GraphicsErrorCode::documentClosed);
    if (!validPageSize(size)) throw GraphicsError(GraphicsErrorCode::invalidSize);
    endPage();
    cairo_pdf_surface_set_size(impl_->surface, size.width, size.height);
    cairo_t* cr = cairo_create(impl_->surface);
    impl_->page = std::make_unique<Canvas>(cr, AffineTransform{1, 0, 0, -1, 0, size.height});
    cairo_destroy(cr);
    ++impl_->pages;
    return *impl_->page;
}

void PdfDocument::endPage() {
    if (!impl_->page) return;
    impl_->page.reset();
    cairo_surface_show_page(impl_->surface);
}

bool PdfDocument::hasOpenPage() const { return impl_->page != nullptr; }
int PdfDocument::pageCount() const { return impl_->pages; }
bool PdfDocument::isClosed() const { return impl_->closed; }

void PdfDocument::close() {
    if (impl_->closed) throw GraphicsError(GraphicsErrorCode::documentClosed);
    endPage();
    impl_->closed = true;
    if (impl_->pages == 0) {
        if (!impl_->options.allowEmpty) {
            cairo_surface_finish(impl_->surface);
            cairo_surface_destroy(impl_->surface);
            impl_->surface = nullptr;
            impl_->file.reset();
            throw GraphicsError(GraphicsErrorCode::emptyDocument);
        }
        // Cairo writes one blank page of the current size for a document without pages.
        cairo_pdf_surface_set_size(impl_->surface, impl_->options.emptyPageSize.width,
                                   impl_->options.emptyPageSize.height);
    }
    // Writing the fonts takes memory of its own (for the 65,535 glyphs of a CJK face about 50 MB
    // more): what drawing the pages let go of goes back to the system first instead of staying
    // with the process beside it. A few megabytes are kept (a 50-page proof of text leaves 2 to 5
    // MB, a CJK glyph chart 34 MB): handing them back would only have the next document fault the
    // same pages in again, a third of the page faults of such an export. Counting the free memory
    // walks every free block of the heap (a third of a millisecond after 50 pages of text), so it
    // is counted only when drawing the pages made the process grow by more than is kept: memory
    // that was free before the document started is not this document's to hand back.
    const size_t resident = residentBytes();
    const bool grew =
        resident == 0 || impl_->residentAtStart == 0 || resident > impl_->residentAtStart + free_memory::keptBytes;
    if (grew) free_memory::giveBack();
    impl_->editor->begin();  // the fonts are written as the surface finishes
    cairo_surface_finish(impl_->surface);
    cairo_status_t status = cairo_surface_status(impl_->surface);
    if (!impl_->editor->flush() && status == CAIRO_STATUS_SUCCESS) status = CAIRO_STATUS_WRITE_ERROR;
    cairo_surface_destroy(impl_->surface);
    impl_->surface = nullptr;
    if (status == CAIRO_STATUS_WRITE_ERROR) {
        // Said as the file's failure (a full disk, say); the destination is left as it was.
        if (const auto& failure = impl_->file->failure()) throw *failure;
        throw GraphicsError(GraphicsErrorCode::cannotCreateFile);
    }
    if (status != CAIRO_STATUS_SUCCESS) throw GraphicsError(GraphicsErrorCode::drawingFailed);
    impl_->file->commit();
    impl_->file.reset();
}

}  // namespace kn
