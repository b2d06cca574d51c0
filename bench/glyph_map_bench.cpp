// Speed of glyph character maps, side bearings and glyph-name display texts over large fonts.
// Targets: the map of a 65,000-glyph font under 2 s, the side bearings of all glyphs of a
// 3,000-glyph font under 1 s, 10,000 uncached display texts under 200 ms.
//
// The large fonts are made with fontTools into the fixtures folder the first time they are needed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "app/typography/glyph_character_map.hpp"
#include "app/typography/glyph_measurements.hpp"
#include "app/typography/glyph_name_strings.hpp"
#include "platform/native/fonts/font_file.hpp"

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

Font largeFont(int glyphCount) {
    const fs::path path = fs::path(KN_FIXTURES_DIR) / ("kn-glyphmap-" + std::to_string(glyphCount) + ".ttf");
    if (!fs::exists(path)) {
        const std::string script = (sourceRoot() / "tests/fixtures/fixtures_glyphmaps.py").string();
        const std::string folder = KN_FIXTURES_DIR;
        const std::string count = std::to_string(glyphCount);
        std::vector<char*> argv{const_cast<char*>("/usr/bin/python3"), const_cast<char*>(script.c_str()),
                                const_cast<char*>(folder.c_str()), const_cast<char*>(count.c_str()), nullptr};
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) < 0 ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            throw std::runtime_error("cannot make " + path.string());
        }
    }
    auto file = FontFile::open(path);
    if (!file || !file->font(0)) throw std::runtime_error("cannot read " + path.string());
    return *file->font(0, 12);
}

void glyphCharacterMapOf65000Glyphs(benchmark::State& state) {
    const Font font = largeFont(65000).atUnitsPerEmSize();
    for (auto _ : state) {
        auto map = GlyphCharacterMap::fromFont(font);
        if (!map || map->glyphCount() != 65000) state.SkipWithError("no map");
        benchmark::DoNotOptimize(map);
    }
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

BENCHMARK(glyphCharacterMapOf65000Glyphs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(sideBearingsOf3000Glyphs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(uncachedGlyphNameDisplayTexts)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kn
