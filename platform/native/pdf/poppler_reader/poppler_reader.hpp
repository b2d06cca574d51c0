#pragma once
// The plain C face of the PDF reading module (kn_pdf_poppler), which alone links the PDF library:
// the programs load it when they first open a PDF, so that the PDF library and the many libraries
// it needs are not loaded and relocated at every start. The caller keeps the bytes alive and
// serialises the calls on one document.
#include <cairo.h>

extern "C" {

enum KnPdfOpenStatus { knPdfOpened = 0, knPdfInvalid = 1, knPdfLocked = 2 };

struct KnPdfPageFacts {
    double mediaLeft, mediaTop, mediaRight, mediaBottom;
    double cropLeft, cropTop, cropRight, cropBottom;
    int rotation;  // 0, 90, 180 or 270 degrees clockwise
};

// The document of the bytes, or null with the reason in `status`.
typedef void* (*KnPdfOpen)(const unsigned char* bytes, unsigned long size, int* status);
// The number of pages the document's page tree names.
typedef int (*KnPdfPageCount)(void* document);
// The facts of the page at the library's index; 0 when that page cannot be read.
typedef int (*KnPdfPageFactsOf)(void* document, int index, KnPdfPageFacts* facts);
// Draws the page at the library's index into the context, in the library's own orientation (the
// page turned by its rotation, y down, the crop box's top left corner at the origin); 0 when the
// page cannot be drawn.
typedef int (*KnPdfRenderPage)(void* document, int index, cairo_t* context);
typedef void (*KnPdfClose)(void* document);
}
