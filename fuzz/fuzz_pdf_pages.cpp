// Reads the page facts of a PDF: page count, media and crop boxes, rotation and display size.
#include "fuzz/fuzz_support.hpp"
#include "platform/native/pdf/pdf_file.hpp"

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
