// Reads the page facts of a PDF: page count, media and crop boxes, rotation and display size.
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "platform/native/pdf/pdf_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// One sound page before the timed runs: the PDF library's global settings are made on first use.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string pdf =
        "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
        "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >> endobj\n"
        "trailer << /Root 1 0 R >>\n%%EOF\n";
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(pdf.data()), pdf.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const auto file = kn::PdfFile::fromData(std::vector<uint8_t>(data, data + size));
        const int pages = std::min(file->pageCount(), 64);
        for (int i = 0; i <= pages; ++i) {
            (void)file->mediaBox(i);
            (void)file->cropBox(i);
            (void)file->rotation(i);
            (void)file->displaySize(i);
        }
    } catch (const kn::PdfError&) {
    }
    return 0;
}
