// Refreshing the installed fonts (the families, then every style's full name) with 10,000 fonts
// installed, against a plain reading of the same: one fontconfig listing and each font's full name
// read with FreeType. The fonts are made once by many_fonts.py (fontTools) in the temporary folder
// and kept there; fontconfig sees only them.
#include <benchmark/benchmark.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app/fonts/installed_fonts.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/process/process.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;

constexpr int fontCount = 10'000;

fs::path sourceRoot() {
    fs::path source(__FILE__);
    // Relative source paths are relative to the build folder, which holds the fixtures folder.
    if (source.is_relative()) source = fs::path(KN_FIXTURES_DIR).parent_path() / source;
    return fs::weakly_canonical(source).parent_path().parent_path();
}

// fontconfig limited to the made fonts, set before the first use of fontconfig.
bool installManyFonts() {
    const fs::path folder = fs::temp_directory_path() / ("kn-bench-many-fonts-" + std::to_string(fontCount));
    const auto made = process::run({"/usr/bin/python3", (sourceRoot() / "bench/many_fonts.py").string(), folder.string(),
                                    std::to_string(fontCount)},
                                   {std::chrono::minutes(20)});
    if (!made.succeeded()) return false;
    const fs::path config = fs::temp_directory_path() / "kn-bench-many-fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?><fontconfig><dir>" << folder.string() << "</dir><cachedir>"
                          << (folder.string() + "-cache") << "</cachedir></fontconfig>";
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    return true;
}

// Every font's file and face from one listing, and each face's full name through FreeType.
size_t plainFullNames() {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_POSTSCRIPT_NAME, FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_WIDTH,
                                            FC_SLANT, FC_VARIABLE, static_cast<char*>(nullptr));
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    size_t named = 0;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        FT_Face face = nullptr;
        if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face)) continue;
        for (FT_UInt n = 0, count = FT_Get_Sfnt_Name_Count(face); n < count; ++n) {
            FT_SfntName name;
            if (!FT_Get_Sfnt_Name(face, n, &name) && name.name_id == TT_NAME_ID_FULL_NAME) {
                ++named;
                break;
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return named;
}

void BM_InstalledFontsRefresh(benchmark::State& state) {
    static const bool installed = installManyFonts();
    if (!installed) {
        state.SkipWithError("cannot make the fonts (many_fonts.py needs fontTools)");
        return;
    }
    FcInitBringUptoDate();
    size_t styles = 0;
    bench::compare(
        state, 4,
        [&] {
            InstalledFonts fonts;  // a new list each time: a refresh with nothing changed returns at once
            fonts.refresh();
            styles = 0;
            for (const auto& family : fonts.allFontNames()) {
                for (const auto& style : family.styles) styles += style.fullFontName ? 1 : 0;
            }
        },
        [&] { benchmark::DoNotOptimize(plainFullNames()); });
    if (styles != size_t(fontCount)) state.SkipWithError(("full names of " + std::to_string(styles) + " styles").c_str());
    state.counters["fonts"] = double(fontCount);
}
BENCHMARK(BM_InstalledFontsRefresh)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kn
