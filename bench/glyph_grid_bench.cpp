// Speed and size of glyph grid pages. Targets: the pages of all glyphs of a 65,000-glyph font at
// 24 pt with automatic columns under 1 s without labels and under 8 s with glyph-name labels,
// their page data under 200 MB (the lexicon is built outside the timing); 200-cell pages with every
// overlay and glyph-name labels drawn in 25 ms a page or less ("msPerPage", processor time) into a
// PDF and into a raster at 2 pixels per point; clustered pages of 2 fonts × 3,000 glyphs built in under 1 s.
//
// The large font is made with fontTools into the fixtures folder the first time it is needed.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "bench/bench_reference.hpp"
#include "app/glyphgrid/glyph_grid_pages.hpp"
#include "app/glyphgrid/grid_clusters.hpp"
#include "app/glyphgrid/grid_drawing.hpp"
#include "app/typography/font_lexicon.hpp"
#include "platform/native/core/uuid.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/graphics/raster_surface.hpp"

// Handed to posix_spawn so that the child inherits this process's environment. It must stay at
// global scope: inside the namespaces below it would name a different variable.
extern char** environ;

namespace kn {
namespace {

namespace fs = std::filesystem;

// Returns the path of a generated font, running the script only when no file of that name exists.
// The count is in the name, so 3,000 and 65,000 glyphs have separate files. An existing file is
// not compared with the script: delete it after changing what the script generates.
fs::path fixtureFont(int glyphCount) {
    const fs::path path = fs::path(KN_FIXTURES_DIR) / ("kn-glyphmap-" + std::to_string(glyphCount) + ".ttf");
    if (fs::exists(path)) return path;
    fs::path source(__FILE__);
    // A relative __FILE__ is resolved against the folder that holds the fixtures folder, not the
    // working directory. The two parent_path calls below then drop the file name and its folder to
    // reach the source root.
    if (source.is_relative()) source = fs::path(KN_FIXTURES_DIR).parent_path() / source;
    const std::string script = (fs::weakly_canonical(source).parent_path().parent_path() /
                                "tests/fixtures/fixtures_glyphmaps.py").string();
    std::vector<std::string> arguments{"/usr/bin/python3", script, KN_FIXTURES_DIR, std::to_string(glyphCount)};
    // These pointers refer into the strings of the arguments vector, which must stay unchanged
    // until the spawn. The null pointer added last marks the end of the list.
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    // posix_spawn does not search PATH, hence the full interpreter path. The order matters:
    // waitpid needs the pid of a successful spawn, and WEXITSTATUS has a meaning only after
    // WIFEXITED. A child ended by a signal counts as a failure too.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) < 0 ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("cannot make " + path.string());
    }
    return path;
}

// Each call builds anew under a random id, so two calls for the same file give lexicons with
// different ids. value() throws if the build gave nothing.
FontLexicon lexiconOf(int glyphCount, double size) {
    const fs::path path = fixtureFont(glyphCount);
    return FontLexicon::build(*FontFile::open(path)->font(0, size), Uuid::random(), path).value();
}

// Built on the first call and then shared by the runs with and without labels. Callers fetch it
// before their timing loop.
const FontLexicon& lexiconOf65000Glyphs() {
    static const FontLexicon lexicon = lexiconOf(65000, 24);
    return lexicon;
}

// Column and row quantities are left unset here. The margins of 36 leave 540 × 720 points of the
// page before labels take their share.
GridLayout::Configuration configuration(bool glyphNames, double fontSize = 24) {
    return GridLayout::Configuration({.pageSize = {612, 792},
                                      .layoutMarginsWithoutLabels = {36, 36, 36, 36},
                                      .fontSize = fontSize,
                                      .mainGutters = {7.2, 14.4},
                                      .innerGutters = {1.08, 2.88},
                                      .glyphInfoLabels = {glyphNames},
                                      .standardLabelFont = GridLayout::systemMonospacedLabelFont(10)});
}

void pagesOf65000Glyphs(benchmark::State& state) {
    const FontLexicon& lexicon = lexiconOf65000Glyphs();
    const auto config = configuration(state.range(0) != 0);
    for (auto _ : state) {
        // The heap's bytes in use are read on both sides of the call while the result is still
        // alive. The previous iteration's pages are already released at this point, so the
        // difference covers one set of pages.
        const size_t before = mallinfo2().uordblks;
        auto data = GridLayout::createGlyphGridPages(std::nullopt, config, lexicon);
        const size_t after = mallinfo2().uordblks;
        if (!data || data->glyphCount != 65000) state.SkipWithError("glyphs missing");
        state.counters["pages"] = static_cast<double>(data->pages.size());
        state.counters["MB"] = static_cast<double>(after - before) / 1e6;
        benchmark::DoNotOptimize(data);
    }
    state.counters["target_ms"] = state.range(0) != 0 ? 8000 : 1000;
    state.counters["MBTarget"] = 200;
}
BENCHMARK(pagesOf65000Glyphs)->Arg(0)->Arg(1)->ArgNames({"labels"})->Unit(benchmark::kMillisecond)->Iterations(2);

// Pages of 200 cells: 10 columns and 20 rows of 3,000 glyphs at 18 pt, every overlay, names shown.
void drawingPagesOf200Cells(benchmark::State& state) {
    static const FontLexicon lexicon = lexiconOf(3000, 18);
    // The limit of 5 pages at 200 cells each means that at most 1,000 of the 3,000 glyphs are
    // drawn per iteration.
    auto arguments = GridLayout::Configuration::Arguments{.pageSize = {612, 792},
                                                          .layoutMarginsWithoutLabels = {36, 36, 36, 36},
                                                          .fontSize = 18,
                                                          .columnQuantity = 10,
                                                          .rowQuantity = 20,
                                                          .mainGutters = {7.2, 14.4},
                                                          .innerGutters = {1.08, 2.88},
                                                          .pageLimit = 5,
                                                          .overviewLabels = GridLayout::OverviewLabels::all,
                                                          .glyphInfoLabels = {true},
                                                          .standardLabelFont = GridLayout::systemMonospacedLabelFont(10)};
    // Laid out once before the loop, so that only drawing is measured.
    const auto data = GridLayout::createGlyphGridPages(std::nullopt, GridLayout::Configuration(arguments), lexicon).value();
    const bool pdf = state.range(0) != 0;
    const fs::path out = fs::temp_directory_path() / "kn-glyph-grid-bench.pdf";
    size_t drawn = 0;
    double milliseconds = 0;
    for (auto _ : state) {
        const double start = bench::threadMilliseconds();
        if (pdf) {
            PdfDocument document(out);
            for (const auto& page : data.pages) {
                Canvas& canvas = document.beginPage({612, 792});
                // Both branches shift the origin by the page height, so that the cells are drawn
                // from the same starting point in PDF and raster.
                canvas.translateBy(0, 792);
                GridLayout::renderGlyphCells(page, data.config, lexicon, data.glyphCount, canvas);
                document.endPage();
            }
            // Closing comes before the clock is read again, so its cost is part of msPerPage.
            document.close();
        } else {
            for (const auto& page : data.pages) {
                // At scale 2 a page is 1,224 × 1,584 pixels. A new surface is made for each page,
                // and its setup is timed as well.
                RasterSurface surface({612, 792}, 2, Color::white());
                surface.canvas().translateBy(0, 792);
                GridLayout::renderGlyphCells(page, data.config, lexicon, data.glyphCount, surface.canvas());
                benchmark::DoNotOptimize(surface.data());
            }
        }
        // Both totals run over all iterations: three iterations of 5 pages would divide the summed
        // time by 15.
        drawn += data.pages.size();
        milliseconds += bench::threadMilliseconds() - start;
    }
    // A raster run writes no such file; removing a missing file is not an error.
    fs::remove(out);
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kIsRate);
    state.counters["msPerPage"] = drawn > 0 ? milliseconds / static_cast<double>(drawn) : 0;
    state.counters["msPerPageTarget"] = 25;
}
BENCHMARK(drawingPagesOf200Cells)->Arg(1)->Arg(0)->ArgNames({"pdf"})->Unit(benchmark::kMillisecond)->Iterations(3);

// Both lexicons come from the same font file, so their glyphs match one to one. The check below
// therefore expects 3,000 clusters, not 6,000.
void clusteredPagesOf2Fonts(benchmark::State& state) {
    static const FontLexicon first = lexiconOf(3000, 24);
    static const FontLexicon second = lexiconOf(3000, 24);
    auto config = configuration(false);
    config.clusterArrangement = GridClusterArrangement::columns(2);
    for (auto _ : state) {
        auto data = GridLayout::createClusteredGlyphGridPages(std::nullopt, config, {&first, &second});
        if (!data || data->clusterCount != 3000) state.SkipWithError("clusters missing");
        state.counters["pages"] = static_cast<double>(data->pages.size());
        benchmark::DoNotOptimize(data);
    }
    state.counters["target_ms"] = 1000;
}
BENCHMARK(clusteredPagesOf2Fonts)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace kn
