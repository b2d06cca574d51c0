// Speed of glyph character maps, font lexicons, side bearings and glyph-name display texts.
// The character map and the lexicon of DejaVu Sans and of a 65,000-glyph font are compared with
// fontTools reading the font's cmap, glyph order and hmtx (Debian's python3, timed as a child
// process by its processor time, less an empty run that starts the interpreter and imports fontTools): target at most
// 0.2 times the reference. Also: the side bearings of all glyphs of a 3,000-glyph font under 1 s,
// 10,000 uncached display texts under 200 ms.
//
// The large fonts are made with fontTools into the fixtures folder the first time they are needed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "app/typography/font_lexicon.hpp"
#include "app/typography/glyph_character_map.hpp"
#include "app/typography/glyph_measurements.hpp"
#include "app/typography/glyph_name_strings.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "tests/support/test_support.hpp"

extern char** environ;

namespace kn {
namespace {

namespace fs = std::filesystem;

fs::path sourceRoot() {
    fs::path source(__FILE__);
    // Relative source paths are relative to the build folder, which holds the fixtures folder.
    if (source.is_relative()) source = fs::path(KN_FIXTURES_DIR).parent_path() / source;
    return fs::weakly_canonical(source).parent_path().parent_path();
}

// Runs a program to its end; false when it cannot be started or fails.
bool run(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 && waitpid(pid, &status, 0) >= 0 &&
           WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

fs::path largeFontPath(int glyphCount) {
    const fs::path path = fs::path(KN_FIXTURES_DIR) / ("kn-glyphmap-" + std::to_string(glyphCount) + ".ttf");
    if (!fs::exists(path) && !run({"/usr/bin/python3", (sourceRoot() / "tests/fixtures/fixtures_glyphmaps.py").string(),
                                   KN_FIXTURES_DIR, std::to_string(glyphCount)})) {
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

// fontTools reading what a character map and a lexicon need; "-" only starts and imports.
const char* const kFontToolsReader =
    "import sys\n"
    "from fontTools.ttLib import TTFont\n"
    "if sys.argv[1] != '-':\n"
    "    font = TTFont(sys.argv[1])\n"
    "    font.getBestCmap(); font.getGlyphOrder(); font['hmtx'].metrics\n";

// Times ours against fontTools on the font: the child's time less the empty child's.
template <class Ours>
void compareWithFontTools(benchmark::State& state, const fs::path& path, Ours&& ours) {
    std::vector<double> a;
    std::vector<double> b;
    for (auto _ : state) {
        a.push_back(bench::millisecondsOf(ours));
        bool ok = true;
        const double reading = bench::childMillisecondsOf([&] { ok = run({"/usr/bin/python3", "-c", kFontToolsReader, path.string()}); });
        const double empty = bench::childMillisecondsOf([&] { ok = ok && run({"/usr/bin/python3", "-c", kFontToolsReader, "-"}); });
        if (!ok) state.SkipWithError("fontTools failed");
        b.push_back(std::max(0.001, reading - empty));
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
}

// Nine runs each: the reference is the difference of two interpreter starts, which vary by
// milliseconds from run to run, so its median needs more of them than ours does.
BENCHMARK(glyphCharacterMapAgainstFontTools)->Arg(0)->Arg(65000)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(fontLexiconAgainstFontTools)->Arg(0)->Arg(65000)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(sideBearingsOf3000Glyphs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(uncachedGlyphNameDisplayTexts)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kn
