#include "platform/native/pdf/poppler_reader/poppler_reader.hpp"

#include <memory>
#include <mutex>
#include <string>

#include <cpp/poppler-document.h>
#include <cpp/poppler-global.h>
#include <cpp/poppler-page.h>
#include <glib/poppler.h>

namespace {

struct Document {
    GBytes* data = nullptr;
    PopplerDocument* drawing = nullptr;  // opened on the first drawing
    bool drawingFailed = false;
    std::unique_ptr<poppler::document> boxes;  // boxes and rotation

    ~Document() {
        boxes.reset();
        if (drawing) g_object_unref(drawing);
        if (data) g_bytes_unref(data);
    }

    // A page tree or page array that is read once for the page facts is not read a second time
    // unless a page is drawn.
    PopplerDocument* drawingDocument() {
        if (!drawing && !drawingFailed) {
            drawing = poppler_document_new_from_bytes(data, nullptr, nullptr);
            drawingFailed = drawing == nullptr;
        }
        return drawing;
    }
};

// The PDF library reports damaged files on standard error; the callers report them their way.
void quietPdfLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

// Into a PDF (or what is recorded for one) a page is drawn as for printing: its lines keep their
// widths, where a viewer widens lines thinner than one unit of the target (a pixel on a screen, a
// point in a PDF), and no text layer is built for selecting. A page with annotations is drawn as a
// viewer shows it, with all of them; so is every page drawn into pixels.
bool drawsAsForPrinting(PopplerPage* page, cairo_t* context) {
    switch (cairo_surface_get_type(cairo_get_target(context))) {
    case CAIRO_SURFACE_TYPE_PDF:
    case CAIRO_SURFACE_TYPE_PS:
    case CAIRO_SURFACE_TYPE_SVG:
    case CAIRO_SURFACE_TYPE_RECORDING: break;
    default: return false;
    }
    GList* annotations = poppler_page_get_annot_mapping(page);
    if (!annotations) return true;
    poppler_page_free_annot_mapping(annotations);
    return false;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* kn_pdf_open(const unsigned char* bytes, unsigned long size, int* status) {
    quietPdfLibrary();
    *status = knPdfInvalid;
    try {
        auto document = std::make_unique<Document>();
        document->data = g_bytes_new_static(bytes, size);
        document->boxes.reset(poppler::document::load_from_raw_data(reinterpret_cast<const char*>(bytes), static_cast<int>(size)));
        if (!document->boxes) return nullptr;
        if (document->boxes->is_locked()) {
            *status = knPdfLocked;
            return nullptr;
        }
        *status = knPdfOpened;
        return document.release();
    } catch (...) {
        return nullptr;
    }
}

__attribute__((visibility("default"))) int kn_pdf_page_count(void* document) {
    return static_cast<Document*>(document)->boxes->pages();
}

__attribute__((visibility("default"))) int kn_pdf_page_facts(void* document, int index, KnPdfPageFacts* facts) {
    std::unique_ptr<poppler::page> page(static_cast<Document*>(document)->boxes->create_page(index));
    if (!page) return 0;
    const poppler::rectf media = page->page_rect(poppler::media_box);
    const poppler::rectf crop = page->page_rect(poppler::crop_box);
    *facts = KnPdfPageFacts{media.left(), media.top(), media.right(), media.bottom(),
                            crop.left(),  crop.top(),  crop.right(),  crop.bottom(), 0};
    switch (page->orientation()) {
    case poppler::page::portrait: facts->rotation = 0; break;
    case poppler::page::landscape: facts->rotation = 90; break;
    case poppler::page::upside_down: facts->rotation = 180; break;
    case poppler::page::seascape: facts->rotation = 270; break;
    }
    return 1;
}

__attribute__((visibility("default"))) int kn_pdf_render_page(void* document, int index, cairo_t* context) {
    PopplerDocument* drawing = static_cast<Document*>(document)->drawingDocument();
    PopplerPage* page = drawing ? poppler_document_get_page(drawing, index) : nullptr;
    if (!page) return 0;
    if (drawsAsForPrinting(page, context)) {
        poppler_page_render_for_printing(page, context);
    } else {
        poppler_page_render(page, context);
    }
    g_object_unref(page);
    return 1;
}

__attribute__((visibility("default"))) void kn_pdf_close(void* document) { delete static_cast<Document*>(document); }

}  // extern "C"
