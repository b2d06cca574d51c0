// A big font costs only the glyphs a proof shows: the export of a proof of six characters in Noto
// Sans CJK (a collection face of 65,535 glyphs in a 19 MB file) against the same proof of six
// characters in DejaVu Sans, both through the application's layout engine, whole processes (`knprobe
// export PROOF DIR`), one after the other in every iteration, timed by the child's processor time.
// Targets: within 3 times the DejaVu Sans proof's time, and a peak of at most 60 MB. The same for a
// glyph grid of one glyph (a CJK ideograph against "H").
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_reference.hpp"
#include "bench/child_usage.hpp"
#include "tests/support/test_support.hpp"

namespace fs = std::filesystem;

namespace {

fs::path buildFolder() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

const fs::path kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// A proof of one section of `text` in the font: a simple text, or a glyph grid.
fs::path proofOf(const fs::path& folder, const std::string& name, const std::string& text, const fs::path& font,
                 bool grid = false) {
    const fs::path path = folder / (name + ".knproof");
    std::ofstream(path, std::ios::binary)
        << R"({"info": {"version": "5.3.1"}, "sections": [{"active": true, "name": "Text", "layout": ")"
        << (grid ? R"(glyphGrid", "design": {"gridFontSize": 36},)" : R"(simple", "design": {"fontSize": 24},)")
        << R"( "content": {"recipe": {"textInput": ")" << text << R"("}}}],)"
        << R"( "settings": {"units": {"layout": "in", "typography": "pt"}, "pageSize": {"width": 792, "height": 612},)"
        << R"( "exportedFiles": {"fileName": ")" << name << R"(", "multiplePDFs": false}},)"
        << R"( "fonts": {"default": 0, "styles": [{"active": true, "filePath": ")" << font.string() << R"("}]}})";
    return path;
}

kn::bench::ChildUsage exportOnce(const fs::path& proof, const fs::path& out) {
    fs::remove_all(out);
    fs::create_directories(out);
    return kn::bench::runMeasured({(buildFolder() / "bin" / "knprobe").string(), "export", proof.string(), out.string()});
}

void compareExports(benchmark::State& state, const std::string& cjkText, const std::string& dejaVuText, bool grid) {
    if (!fs::exists(kCjk)) {
        state.SkipWithError("fonts-noto-cjk is not installed");
        return;
    }
    const kn::test::TemporaryFolder temporary;
    const fs::path cjk = proofOf(temporary.path(), "cjk", cjkText, kCjk, grid);
    const fs::path dejaVu = proofOf(temporary.path(), "dejavu", dejaVuText, kn::test::dejaVuPath("DejaVuSans.ttf"), grid);
    std::vector<double> ours, reference, peaks, referencePeaks;
    for (auto _ : state) {
        const auto big = exportOnce(cjk, temporary.path() / "cjk-out");
        const auto small = exportOnce(dejaVu, temporary.path() / "dejavu-out");
        if (!big.succeeded || !small.succeeded) {
            state.SkipWithError("an export failed");
            return;
        }
        ours.push_back(big.milliseconds);
        peaks.push_back(big.peakMegabytes);
        reference.push_back(small.milliseconds);
        referencePeaks.push_back(small.peakMegabytes);
    }
    kn::bench::reportComparison(state, kn::bench::median(ours), kn::bench::median(reference), 3);
    state.counters["peakMB"] = kn::bench::median(peaks);
    state.counters["referencePeakMB"] = kn::bench::median(referencePeaks);
    state.counters["peakMBTarget"] = 60;
}

void bigFontFewGlyphsAgainstDejaVuSans(benchmark::State& state) {
    compareExports(state, "\u6F22\u5B57\u4EEE\u540D\u4EA4\u6587", "Hambur", false);
}

void bigFontGridOfOneGlyphAgainstDejaVuSans(benchmark::State& state) { compareExports(state, "\u6F22", "H", true); }

}  // namespace

BENCHMARK(bigFontFewGlyphsAgainstDejaVuSans)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(bigFontGridOfOneGlyphAgainstDejaVuSans)->Unit(benchmark::kMillisecond)->Iterations(3);
