// A glyph chart of every glyph of a font, whole processes side by side: `knprobe export` of a proof
// with one glyph grid section of all glyphs against fntsample's chart of the same face. Rows:
// - processor time per 1,000 glyphs drawn (ours draws every glyph, fntsample every character of the
//   character map): target at most 0.9 times fntsample's;
// - PDF bytes per glyph drawn: target at most 2 × fntsample's;
// - the peak memory of the export (the CJK row): target at most 120 MB.
// DejaVu Sans (6,253 glyphs) and face 0 of Noto Sans CJK (65,535 glyphs), so that the cost per
// glyph of both rows shows whether it grows with the glyphs. A row whose font or fntsample is not
// installed (scripts/bootstrap --bench) is skipped with a message.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_reference.hpp"
#include "bench/child_usage.hpp"
#include "tests/support/test_support.hpp"

namespace {

namespace fs = std::filesystem;

using kn::bench::ChildUsage;
using kn::bench::runMeasured;

// The glyphs of the face and the characters of its character map (what fntsample draws).
bool countGlyphs(const fs::path& font, long& glyphs, long& characters) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    bool ok = FT_New_Face(library, font.c_str(), 0, &face) == 0;
    if (ok) {
        glyphs = face->num_glyphs;
        characters = 0;
        FT_UInt glyph = 0;
        for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph)) ++characters;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ok;
}

fs::path sourceRoot() {
    fs::path source(__FILE__);
    if (source.is_relative()) source = fs::path(KN_FIXTURES_DIR).parent_path() / source;
    return fs::weakly_canonical(source).parent_path().parent_path();
}

void glyphChart(benchmark::State& state, const fs::path& font, double peakTarget) {
    if (!fs::exists(font)) {
        state.SkipWithError((font.string() + " is not installed (scripts/bootstrap --bench installs it)").c_str());
        return;
    }
    if (!fs::exists("/usr/bin/fntsample")) {
        state.SkipWithError("fntsample is not installed (scripts/bootstrap --bench installs it)");
        return;
    }
    long glyphs = 0, characters = 0;
    if (!countGlyphs(font, glyphs, characters) || glyphs == 0 || characters == 0) {
        state.SkipWithError(("cannot read " + font.string()).c_str());
        return;
    }
    // The export reads the project's fonts only, as the tests do.
    setenv("FONTCONFIG_FILE", (sourceRoot() / "tests/fontconfig/fonts.conf").c_str(), 0);
    const kn::test::TemporaryFolder temporary;
    const fs::path proof = temporary.path() / "chart.knproof";
    std::ofstream(proof) << R"({"info": {"version": "5.3.1"}, "sections": [{"name": "Glyphs", "layout": "glyphGrid", )"
                            R"("design": {}, "content": {"recipe": "allGlyphs"}, "active": true}], "fonts": [{"filePath": )"
                         << '"' << font.string() << R"(", "active": true}]})";
    const fs::path oursFolder = temporary.path() / "ours";
    const fs::path oursPdf = oursFolder / "Font Proof.pdf";
    const fs::path referencePdf = temporary.path() / "fntsample.pdf";
    const std::string knprobe = (fs::read_symlink("/proc/self/exe").parent_path() / "knprobe").string();

    std::vector<double> ours, reference, peak, referencePeak;
    double oursBytes = 0, referenceBytes = 0;
    for (auto _ : state) {
        fs::remove_all(oursFolder);
        fs::create_directories(oursFolder);
        const ChildUsage a = runMeasured({knprobe, "export", proof.string(), oursFolder.string()});
        const ChildUsage b = runMeasured({"/usr/bin/fntsample", "-f", font.string(), "-o", referencePdf.string()});
        if (!a.succeeded || !fs::exists(oursPdf)) {
            state.SkipWithError("knprobe export failed");
            return;
        }
        if (!b.succeeded || !fs::exists(referencePdf)) {
            state.SkipWithError("fntsample failed");
            return;
        }
        ours.push_back(a.milliseconds * 1000 / static_cast<double>(glyphs));
        reference.push_back(b.milliseconds * 1000 / static_cast<double>(characters));
        peak.push_back(a.peakMegabytes);
        referencePeak.push_back(b.peakMegabytes);
        oursBytes = static_cast<double>(fs::file_size(oursPdf)) / static_cast<double>(glyphs);
        referenceBytes = static_cast<double>(fs::file_size(referencePdf)) / static_cast<double>(characters);
    }
    kn::bench::reportComparison(state, kn::bench::median(ours), kn::bench::median(reference), 0.9);
    state.counters["glyphs"] = static_cast<double>(glyphs);
    state.counters["referenceGlyphs"] = static_cast<double>(characters);
    state.counters["bytesPerGlyph"] = oursBytes;
    state.counters["referenceBytesPerGlyph"] = referenceBytes;
    state.counters["bytesPerGlyphRatioTarget"] = 2;
    state.counters["peakMB"] = kn::bench::median(peak);
    state.counters["referencePeakMB"] = kn::bench::median(referencePeak);
    if (peakTarget > 0) state.counters["peakMBTarget"] = peakTarget;
}

void glyphChartDejaVuSansPer1000Glyphs(benchmark::State& state) {
    glyphChart(state, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0);
}

void glyphChartNotoSansCJKPer1000Glyphs(benchmark::State& state) {
    glyphChart(state, "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 120);
}

BENCHMARK(glyphChartDejaVuSansPer1000Glyphs)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(glyphChartNotoSansCJKPer1000Glyphs)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
