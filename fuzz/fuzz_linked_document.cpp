// Takes the text out of a linked document as a section showing it does: RTF, a Word document
// (its word/document.xml packed into an archive here, or the archive's own bytes) or a plain text
// file, written to a file of that type and read through the document text extraction. Input: one
// byte choosing the form, then the document's bytes.
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/content/document_content.hpp"
#include "app/foundation/console.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path made = [] {
        char name[] = "/tmp/kn-fuzz-document-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        return std::filesystem::path(name);
    }();
    return made;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An archive holding the text as word/document.xml.
void writeDocx(const std::filesystem::path& path, const std::string& xml) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) std::abort();
    zip_source_t* source = zip_source_buffer(archive, xml.data(), xml.size(), 0);
    if (!source || zip_file_add(archive, "word/document.xml", source, ZIP_FL_OVERWRITE) < 0) std::abort();
    if (zip_close(archive) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kn::fuzz::quietStandardOutput();
    kn::console::setOutput(stderr);
    kn::fuzz::Input input(data, size);
    const size_t form = input.choice(4);
    const std::string bytes = input.rest();
    std::filesystem::path file;
    switch (form) {
        case 0: writeFile(file = folder() / "document.rtf", bytes); break;
        case 1: writeDocx(file = folder() / "document.docx", bytes); break;
        case 2: writeFile(file = folder() / "archive.docx", bytes); break;
        default: writeFile(file = folder() / "document.txt", bytes); break;
    }
    (void)kn::content::extractDocumentText(file);
    return 0;
}
