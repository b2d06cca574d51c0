// Document texts: a cached lookup (one stat) and the first extraction of a Word document.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <string>

#include "app/content/text_caches.hpp"
#include "tests/support/test_support.hpp"

namespace {

// 10,000 lookups of an unchanged 5 MB text document. Target: under 50 ms.
void cachedLookupsOfFiveMegabytes(benchmark::State& state) {
    kn::test::TemporaryFolder folder;
    const auto file = folder / "big.txt";
    std::string text;
    while (text.size() < 5'000'000) text += "The quick brown fox jumps over the lazy dog.\n";
    kn::test::writeFile(file, text);
    kn::content::MissingFileTextStore missing;
    kn::content::TextFileCache cache({}, &missing);
    cache.text(file);
    for (auto _ : state) {
        for (int i = 0; i < 10'000; ++i) benchmark::DoNotOptimize(cache.text(file));
    }
    state.counters["target_ms"] = 50;
}
BENCHMARK(cachedLookupsOfFiveMegabytes)->Unit(benchmark::kMillisecond);

// The first extraction of a .docx whose document part is 1 MB. Target: under 100 ms.
void firstExtractionOfOneMegabyteDocx(benchmark::State& state) {
    kn::test::TemporaryFolder folder;
    const auto file = folder / "big.docx";
    std::string xml = "<?xml version=\"1.0\"?><w:document "
                      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
    while (xml.size() < 1'000'000) {
        xml += "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Hamburgefonstiv quick brown</w:t><w:tab/>"
               "<w:t xml:space=\"preserve\"> fox jumps </w:t></w:r></w:p>";
    }
    xml += "</w:body></w:document>";
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_file_add(archive, "word/document.xml", zip_source_buffer(archive, xml.data(), xml.size(), 0), 0);
    zip_close(archive);
    for (auto _ : state) {
        kn::content::MissingFileTextStore missing;
        kn::content::TextFileCache cache({}, &missing);
        benchmark::DoNotOptimize(cache.text(file));
    }
    state.counters["target_ms"] = 100;
}
BENCHMARK(firstExtractionOfOneMegabyteDocx)->Unit(benchmark::kMillisecond);

}  // namespace
