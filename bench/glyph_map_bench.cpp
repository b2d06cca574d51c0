// Speed of glyph character maps, font lexicons, side bearings and glyph-name display texts.
// The character map and the lexicon of DejaVu Sans and of a 65,000-glyph font are compared with
// fontTools reading the font's cmap, glyph order and hmtx (Debian's python3 in a child process,
// which times its reading by its own processor time, from after importing fontTools to the font's
// release: the table modules it imports on the way count): target at most 0.2 times the
// reference. Also: the side bearings of all glyphs of a 3,000-glyph font under 1 s, 10,000
// uncached display texts under 200 ms.
//
// The large fonts are made with fontTools into the fixtures folder the first time they are needed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/typography/font_lexicon.hpp"
#include "app/typography/glyph_character_map.hpp"
#include "app/typography/glyph_measurements.hpp"
#include "app/typography/glyph_name_strings.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/process/process.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;

fs::path sourceRoot() {
    fs::path source(__FILE__);
    // Relative source paths are relative to the build folder, which holds the fixtures folder.
    if (source.is_relative()) source = fs::path(KN_FIXTURES_DIR).parent_path() / source;
    return fs::weakly_canonical(source).parent_path().parent_path();
}

fs::path largeFontPath(int glyphCount) {
    const fs::path path = fs::path(KN_FIXTURES_DIR) / ("kn-glyphmap-" + std::to_string(glyphCount) + ".ttf");
    if (!fs::exists(path) &&
        !process::run({"/usr/bin/python3", (sourceRoot() / "tests/fixtures/fixtures_glyphmaps.py").string(),
                       KN_FIXTURES_DIR, std::to_string(glyphCount)},
                      {std::chrono::minutes(10)})
             .succeeded()) {
        throw std::runtime_error("cannot make " + path.string());
    }
    return path;
}

Font fontOf(const fs::path& path) {
    auto file = FontFile::open(path);
    if (!file || !file->font(0)) throw std::runtime_error("cannot read " + path.string());
    return *file->font(0, 12);
}

Font largeFont(int glyphCount) { return fontOf(largeFontPath(glyphCount)); }

// fontTools reading what a character map and a lexicon need, and letting it go, timed by itself:
// it prints the processor time in milliseconds. The font's objects hold cycles, so they go only
// with a collection; a collection's cost before the reading (the objects already there) is not
// counted. Ours is timed up to its lexicon's release too. (Timing the whole child less a child that
// only starts and imports measured the reading as the difference of two interpreter starts, each
// some fifty milliseconds and varying by ten from run to run.)
const char* const kFontToolsReader =
    "import gc, sys, time\n"
    "from fontTools.ttLib import TTFont\n"
    "gc.collect()\n"
    "idle = time.process_time(); gc.collect(); idle = time.process_time() - idle\n"
    "start = time.process_time()\n"
    "font = TTFont(sys.argv[1])\n"
    "font.getBestCmap(); font.getGlyphOrder(); font['hmtx'].metrics\n"
    "del font; gc.collect()\n"
    "print((time.process_time() - start - idle) * 1000)\n";

// Times ours against fontTools on the font, each by its own processor time.
template <class Ours>
void compareWithFontTools(benchmark::State& state, const fs::path& path, Ours&& ours) {
    std::vector<double> a;
    std::vector<double> b;
    for (auto _ : state) {
        a.push_back(bench::millisecondsOf(ours));
        const auto child = process::run({"/usr/bin/python3", "-c", kFontToolsReader, path.string()});
        const char* printed = child.standardOutput.c_str();
        char* parsedTo = nullptr;
        const double reading = child.succeeded() ? std::strtod(printed, &parsedTo) : 0;
        if (!child.succeeded() || parsedTo == printed) {
            state.SkipWithError("fontTools failed");
            return;
        }
        b.push_back(std::max(0.001, reading));
    }
    bench::reportComparison(state, bench::median(a), bench::median(b), 0.2);
}

fs::path fontPathFor(int64_t glyphs) {
    return glyphs == 0 ? kn::test::dejaVuPath("DejaVuSans.ttf") : largeFontPath(static_cast<int>(glyphs));
}

// Argument: 0 for DejaVu Sans, otherwise the glyph count of a generated font.
void glyphCharacterMapAgainstFontTools(benchmark::State& state) {
    const fs::path path = fontPathFor(state.range(0));
    const Font font = fontOf(path).atUnitsPerEmSize();
    compareWithFontTools(state, path, [&] {
        auto map = GlyphCharacterMap::fromFont(font);
        if (!map) state.SkipWithError("no map");
        benchmark::DoNotOptimize(map);
    });
}

void fontLexiconAgainstFontTools(benchmark::State& state) {
    const fs::path path = fontPathFor(state.range(0));
    const Font font = fontOf(path);
    const Uuid id = Uuid::random();
    compareWithFontTools(state, path, [&] {
        auto lexicon = FontLexicon::build(font, id, path);
        if (!lexicon) state.SkipWithError("no lexicon");
        benchmark::DoNotOptimize(lexicon);
    });
}

void sideBearingsOf3000Glyphs(benchmark::State& state) {
    const Font font = largeFont(3000);
    const bool slanted = state.range(0) != 0;
    for (auto _ : state) {
        auto sideBearings = font::sideBearings(font, std::nullopt, slanted, SlantedSideBearingOrigin::halfXHeight);
        if (sideBearings.size() != 3000) state.SkipWithError("glyphs missing");
        benchmark::DoNotOptimize(sideBearings);
    }
    state.counters["target_ms"] = 1000;
}

void uncachedGlyphNameDisplayTexts(benchmark::State& state) {
    const std::vector<std::string> stems{"dotaccentcomb", "uni00410042", "threequarters", "a.sc", "f_f_i",
                                         "seventeen", "circledieresis", "Adieresis.ss01", "quotedblleft", "u1F600"};
    std::vector<std::string> names;
    for (int i = 0; i < 10000; ++i) names.push_back(stems[i % stems.size()] + "." + std::to_string(i));
    for (auto _ : state) {
        GlyphNameStrings strings;
        for (const auto& name : names) benchmark::DoNotOptimize(strings.displayName(name, false));
    }
    state.counters["target_ms"] = 200;
}

// Nine runs each: the reference's reading varies by a few milliseconds from run to run.
BENCHMARK(glyphCharacterMapAgainstFontTools)->Arg(0)->Arg(65000)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(fontLexiconAgainstFontTools)->Arg(0)->Arg(65000)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(sideBearingsOf3000Glyphs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(uncachedGlyphNameDisplayTexts)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kn
