// Reads a proof document end to end, as opening, saving and exporting it do: the file read (JSON,
// values, unit conversion, repairs), its text written and read again, the label and header
// contents of its sections, and the two texts handed to the proof engine. Input: the file's bytes.
// A proof saved and read again must write the same text a second time.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/foundation/error_reporter.hpp"
#include "app/proof/proof.hpp"
#include "app/proof/proof_header_data.hpp"
#include "app/proof/section_label_contents.hpp"
#include "app/rendering/proof_engine_json.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

// A home and settings folder of the run's own, so that nothing of the user's is read, and the
// file the inputs are written to.
const std::filesystem::path& proofFile() {
    static const std::filesystem::path file = [] {
        char folder[] = "/tmp/kn-fuzz-proof-XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        const std::filesystem::path home(folder);
        std::filesystem::create_directories(home / "config");
        setenv("HOME", folder, 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        return home / "proof.knproof";
    }();
    return file;
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::fuzz::quietStandardOutput();
    kn::ErrorReporter::shared().setConsole(stderr);
    const std::string proof = R"({"info": {"version": "5.3.1"}, "sections": [{"active": true, "name": "S",
        "layout": "simple", "design": {}, "content": {"recipe": {"textInput": "Hamburg"}}}],
        "fonts": {"default": 0, "styles": []}})";
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(proof.data()), proof.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& file = proofFile();
    writeFile(file, std::string(reinterpret_cast<const char*>(data), size));
    try {
        const kn::Proof proof = kn::proof_document::read(file);
        const std::string text = kn::proof_document::fileText(proof);
        writeFile(file, text);
        const kn::Proof again = kn::proof_document::read(file);
        if (kn::proof_document::fileText(again) != text) {
            std::fprintf(stderr, "A saved proof read again writes another text:\n%s\n", text.c_str());
            std::abort();
        }
        const auto labels = kn::section_label_contents::labelContentsBySection(again);
        const auto headers = kn::proof_header_data::headerAndLabelContentsInSectionOrder(again, std::nullopt, labels);
        (void)kn::proof_engine_json::engineTexts(again, headers.headerLayout, headers.allSectionHeadersAndLabels, 0);
    } catch (const kn::Error&) {
        // Refusing the file, or a value in it, with an error is the documented outcome.
    }
    kn::ErrorReporter::shared().clear();
    return 0;
}
