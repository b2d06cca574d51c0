// The proof engine's export against the application's own layout engine, whole processes: `knprobe
// export PROOF DIR --engine python` (ours) against `knprobe export PROOF DIR` (the reference), one
// after the other in every iteration, timed by the processor time of the child process. Rows: the
// sample proof (one section of each layout over four fonts, six pages) and a proof of about fifty
// pages with every layout (the sample's sections with lengthened texts and a larger glyph grid).
// Target: the proof engine within 2.5 times the application's engine. And two pages of German in
// justified columns with hyphenation, within 3 times.
//
// Growth rows, whole processes measured by their processor time and peak memory (wait4): a simple
// section of a long text (160,000 and 2,560,000 characters) and a glyph grid of all glyphs of a
// generated font (4,000 and 64,000 glyphs), each through the proof engine at both sizes: the
// log-log slope of its time over the factor 16 ("slope", at most 1.1: linear), and at the larger
// size against the application's engine, in time ("ratio") and in peak memory ("peakMBRatio"),
// both at most 2. And a chart of all glyphs of Noto Sans CJK through the proof engine against the
// application's engine, in time and peak memory, at most 1.3 each (the engine draws each grid page
// once, where it places the page). And a style comparison's growth from 512 to 2,048 fonts in both
// engines, slope at most 1.1 each.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_reference.hpp"
#include "bench/child_usage.hpp"
#include "platform/native/process/process.hpp"
#include "tests/support/test_support.hpp"

namespace fs = std::filesystem;

namespace {

constexpr double kTarget = 2.5;

fs::path buildFolder() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

fs::path sampleProof() { return buildFolder() / "share" / "kerniva" / "examples" / "sample.knproof"; }

std::string readText(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Replaces the one text input `from` of the proof text; false when the proof does not hold it.
bool replaceTextInput(std::string& proof, const std::string& from, const std::string& to) {
    const std::string key = "\"textInput\": \"" + from + "\"";
    const auto at = proof.find(key);
    if (at == std::string::npos) return false;
    proof.replace(at, key.size(), "\"textInput\": \"" + to + "\"");
    return true;
}

std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

// The sample proof with its texts lengthened to about fifty pages: 16 of simple text, 3 of
// waterfall, 16 of columns, 10 of style comparison, the image and 8 of glyph grid.
fs::path fiftyPageProof(const fs::path& folder, std::string& error) {
    std::string proof = readText(sampleProof());
    const std::string paragraph =
        "Sphinx of black quartz, judge my vow. The quick brown fox jumps over the lazy dog; pack my box with five dozen "
        "liquor jugs. How vexingly quick daft zebras jump! ";
    std::string glyphs;
    for (char32_t c = 0x21; c < 0x250; ++c) {
        if (c >= 0x7f && c < 0xa1) continue;
        if (c == '"' || c == '\\') {
            glyphs += '\\';
            glyphs += static_cast<char>(c);
        } else if (c < 0x80) {
            glyphs += static_cast<char>(c);
        } else {
            glyphs += static_cast<char>(0xc0 | (c >> 6));
            glyphs += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    const bool replaced =
        replaceTextInput(proof, "Sphinx of black quartz, judge my vow. The five boxing wizards jump quickly.", repeated(paragraph, 30)) &&
        replaceTextInput(proof, "Hamburgefonstiv", repeated(paragraph, 3)) &&
        replaceTextInput(proof,
                         "Typography is the craft of endowing human language with a durable visual form. A type designer "
                         "proofs every style again and again, at many sizes, before a family is done.",
                         repeated(paragraph, 50)) &&
        replaceTextInput(proof, "Handgloves 0123456789", repeated(paragraph, 10)) &&
        replaceTextInput(proof, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", glyphs);
    if (!replaced) {
        error = "the sample proof no longer holds the texts that this benchmark lengthens";
        return {};
    }
    const fs::path path = folder / "fifty.knproof";
    std::ofstream(path, std::ios::binary) << proof;
    return path;
}

bool exportOnce(benchmark::State& state, const fs::path& proof, const fs::path& out, bool engine) {
    fs::remove_all(out);
    fs::create_directories(out);
    std::vector<std::string> arguments{(buildFolder() / "bin" / "knprobe").string(), "export", proof.string(), out.string()};
    if (engine) arguments.insert(arguments.end(), {"--engine", "python"});
    const auto result = kn::process::run(arguments, {std::chrono::seconds(120)});
    if (!result.succeeded() || result.standardOutput.find("\"completedSuccessfully\"") == std::string::npos) {
        state.SkipWithError(("export failed: " + result.standardOutput.substr(0, 300) + result.standardError.substr(
                                 result.standardError.size() > 300 ? result.standardError.size() - 300 : 0)).c_str());
        return false;
    }
    return true;
}

void compareExports(benchmark::State& state, const fs::path& proof, const fs::path& folder, double target = kTarget) {
    std::vector<double> ours, reference;
    for (auto _ : state) {
        bool ok = true;
        ours.push_back(kn::bench::childMillisecondsOf([&] { ok = exportOnce(state, proof, folder / "engine", true); }));
        if (!ok) return;
        reference.push_back(kn::bench::childMillisecondsOf([&] { ok = exportOnce(state, proof, folder / "app", false); }));
        if (!ok) return;
    }
    kn::bench::reportComparison(state, kn::bench::median(ours), kn::bench::median(reference), target);
}

void engineExportSample(benchmark::State& state) {
    const kn::test::TemporaryFolder temporary;
    compareExports(state, sampleProof(), temporary.path());
}

void engineExportFiftyPages(benchmark::State& state) {
    const kn::test::TemporaryFolder temporary;
    std::string error;
    const fs::path proof = fiftyPageProof(temporary.path(), error);
    if (proof.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    compareExports(state, proof, temporary.path());
}

using kn::bench::ChildUsage;
using kn::bench::runMeasured;

fs::path sourceRoot() {
    fs::path source(__FILE__);
    if (source.is_relative()) source = fs::path(KN_FIXTURES_DIR).parent_path() / source;
    return fs::weakly_canonical(source).parent_path().parent_path();
}

// A proof of one active section in one font, in points on a landscape letter page.
fs::path oneSectionProof(const fs::path& folder, const std::string& name, const std::string& section, const fs::path& font) {
    const fs::path path = folder / (name + ".knproof");
    std::ofstream(path, std::ios::binary)
        << R"({"info": {"version": "5.3.1"}, "sections": [)" << section
        << R"(], "settings": {"units": {"layout": "pt", "typography": "pt"}, "pageSize": {"width": 792, "height": 612}},)"
        << R"( "fonts": {"default": 0, "styles": [{"active": true, "filePath": ")" << font.string() << R"("}]}})";
    return path;
}

// Words of one to ten letters, to the length.
std::string longText(size_t length) {
    std::string text;
    unsigned seed = 7;
    while (text.size() < length) {
        seed = seed * 1103515245 + 12345;
        const size_t letters = 1 + (seed >> 16) % 10;
        for (size_t i = 0; i < letters; ++i) text += static_cast<char>('a' + (seed >> (i + 3)) % 26);
        text += (seed >> 20) % 40 == 0 ? ". " : " ";
    }
    text.resize(length);
    return text;
}

fs::path generatedFont(int glyphCount) {
    const fs::path path = fs::path(KN_FIXTURES_DIR) / ("kn-glyphmap-" + std::to_string(glyphCount) + ".ttf");
    if (!fs::exists(path)) {
        kn::process::run({"/usr/bin/python3", (sourceRoot() / "tests/fixtures/fixtures_glyphmaps.py").string(), KN_FIXTURES_DIR,
                          std::to_string(glyphCount)},
                         {std::chrono::minutes(10)});
    }
    return path;
}

// Two pages of German text in two justified columns of 11 pt with hyphenation, through the proof
// engine against the application's engine: each process reads the German hyphenation dictionary
// (280,000 states) once. Target: within 3 times.
void engineHyphenatedGermanColumns(benchmark::State& state) {
    const kn::test::TemporaryFolder temporary;
    const std::string paragraph =
        "Die Donaudampfschifffahrtsgesellschaft ver\u00f6ffentlichte gestern ihren Jahresabschlussbericht, in dem die "
        "Gesch\u00e4ftsf\u00fchrung die au\u00dfergew\u00f6hnlich erfolgreiche Entwicklung der Personenbef\u00f6rderung "
        "hervorhob. Verkehrsinfrastrukturfinanzierungsgesellschaften, Rechtsschutzversicherungsgesellschaften und "
        "Kraftfahrzeughaftpflichtversicherungen geh\u00f6ren zu den l\u00e4ngsten W\u00f6rtern der deutschen Sprache. "
        "Schriftgestalterinnen und Schriftgestalter pr\u00fcfen jede Schriftart in unterschiedlichen Gr\u00f6\u00dfen, "
        "bevor eine Schriftfamilie ver\u00f6ffentlicht wird. Zw\u00f6lf Boxk\u00e4mpfer jagen Viktor quer \u00fcber den "
        "gro\u00dfen Sylter Deich. ";
    const std::string section =
        R"({"active": true, "name": "Spalten", "layout": "columns", "design": {"textAlign": "justified", "hyphenation": true,)"
        R"( "language": "DEU", "fontSizes": [11, 11, 11], "continuousContent": true, "contentOverflow": {"overflowColumns": true}},)"
        R"( "content": {"recipe": {"textInput": ")" +
        repeated(paragraph, 14) + R"("}}})";
    compareExports(state, oneSectionProof(temporary.path(), "columns", section, kn::test::dejaVuPath("DejaVuSerif.ttf")),
                   temporary.path(), 3);
}

// One export of the proof, by the proof engine or by the application's engine, measured.
ChildUsage measuredExport(const fs::path& proof, const fs::path& out, bool engine) {
    fs::remove_all(out);
    fs::create_directories(out);
    std::vector<std::string> arguments{(buildFolder() / "bin" / "knprobe").string(), "export", proof.string(), out.string()};
    if (engine) arguments.insert(arguments.end(), {"--engine", "python"});
    ChildUsage usage = runMeasured(arguments);
    usage.succeeded = usage.succeeded && fs::exists(out / "Font Proof.pdf");
    return usage;
}

struct Medians {
    double milliseconds = 0;
    double peakMegabytes = 0;
};

// The proof exported `runs` times by one engine; false when an export fails.
bool measure(benchmark::State& state, const fs::path& proof, const fs::path& out, bool engine, int runs, Medians& medians) {
    std::vector<double> times, peaks;
    for (int run = 0; run < runs; ++run) {
        const ChildUsage usage = measuredExport(proof, out, engine);
        if (!usage.succeeded) {
            state.SkipWithError(("the export of " + proof.filename().string() + (engine ? " by the proof engine" : "") + " failed").c_str());
            return false;
        }
        times.push_back(usage.milliseconds);
        peaks.push_back(usage.peakMegabytes);
    }
    medians = {kn::bench::median(times), kn::bench::median(peaks)};
    return true;
}

// The growth of the proof engine from the small proof to the large one (16 times the work), and the
// large one against the application's engine.
void reportGrowth(benchmark::State& state, const fs::path& small, const fs::path& large, const fs::path& folder) {
    Medians engineSmall, engineLarge, app;
    int rounds = 0;
    for (auto _ : state) {
        if (!measure(state, small, folder / "small", true, 3, engineSmall) || !measure(state, large, folder / "large", true, 3, engineLarge) ||
            !measure(state, large, folder / "app", false, 3, app)) {
            return;
        }
        ++rounds;
    }
    if (rounds == 0) return;
    kn::bench::reportComparison(state, engineLarge.milliseconds, app.milliseconds, 2);
    state.counters["smallMs"] = engineSmall.milliseconds;
    state.counters["slope"] = engineSmall.milliseconds > 0 ? std::log(engineLarge.milliseconds / engineSmall.milliseconds) / std::log(16.0) : 0;
    state.counters["slopeTarget"] = 1.1;
    state.counters["peakMB"] = engineLarge.peakMegabytes;
    state.counters["referencePeakMB"] = app.peakMegabytes;
    state.counters["peakMBRatio"] = app.peakMegabytes > 0 ? engineLarge.peakMegabytes / app.peakMegabytes : 0;
    state.counters["peakMBRatioTarget"] = 2;
}

void engineLongTextFrom160kTo2560kCharacters(benchmark::State& state) {
    const kn::test::TemporaryFolder temporary;
    const fs::path font = kn::test::dejaVuPath("DejaVuSans.ttf");
    const auto section = [](size_t length) {
        return R"({"active": true, "name": "Text", "layout": "simple", "design": {}, "content": {"recipe": {"textInput": ")" +
               longText(length) + R"("}}})";
    };
    reportGrowth(state, oneSectionProof(temporary.path(), "small", section(160000), font),
                 oneSectionProof(temporary.path(), "large", section(2560000), font), temporary.path());
}

void engineGlyphGridFrom4000To64000Glyphs(benchmark::State& state) {
    const fs::path small = generatedFont(4000), large = generatedFont(64000);
    if (!fs::exists(small) || !fs::exists(large)) {
        state.SkipWithError("the generated fonts could not be made (tests/fixtures/fixtures_glyphmaps.py)");
        return;
    }
    const kn::test::TemporaryFolder temporary;
    const std::string section =
        R"({"active": true, "name": "Glyphs", "layout": "glyphGrid", "design": {}, "content": {"recipe": "allGlyphs"}})";
    reportGrowth(state, oneSectionProof(temporary.path(), "small", section, small),
                 oneSectionProof(temporary.path(), "large", section, large), temporary.path());
}

void engineGlyphChartNotoSansCJK(benchmark::State& state) {
    const fs::path font = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    if (!fs::exists(font)) {
        state.SkipWithError((font.string() + " is not installed (scripts/bootstrap --bench installs it)").c_str());
        return;
    }
    const kn::test::TemporaryFolder temporary;
    const fs::path proof = oneSectionProof(
        temporary.path(), "chart",
        R"({"active": true, "name": "Glyphs", "layout": "glyphGrid", "design": {}, "content": {"recipe": "allGlyphs"}})", font);
    Medians engine, app;
    for (auto _ : state) {
        if (!measure(state, proof, temporary.path() / "engine", true, 1, engine) || !measure(state, proof, temporary.path() / "app", false, 1, app)) {
            return;
        }
    }
    kn::bench::reportComparison(state, engine.milliseconds, app.milliseconds, 1.3);
    state.counters["peakMB"] = engine.peakMegabytes;
    state.counters["referencePeakMB"] = app.peakMegabytes;
    state.counters["peakMBRatio"] = app.peakMegabytes > 0 ? engine.peakMegabytes / app.peakMegabytes : 0;
    state.counters["peakMBRatioTarget"] = 1.3;
}

// A style comparison of the first `count` of 10,000 small made fonts (many_fonts.py, fontTools).
fs::path styleComparisonProof(const fs::path& folder, int count) {
    const fs::path fonts = fs::temp_directory_path() / "kn-bench-many-fonts-10000";
    if (!kn::process::run({"/usr/bin/python3", (sourceRoot() / "bench/many_fonts.py").string(), fonts.string(), "10000"},
                          {std::chrono::minutes(20)})
             .succeeded())
        return {};
    const fs::path path = folder / ("styles " + std::to_string(count) + ".knproof");
    std::ofstream proof(path, std::ios::binary);
    proof << R"({"info": {"version": "5.3.1"}, "sections": [{"active": true, "name": "Styles", "layout": "styleComparison",)"
          << R"( "design": {}, "content": {"recipe": {"textInput": "Aa"}}}], "settings": {"units": {"layout": "pt",)"
          << R"( "typography": "pt"}, "pageSize": {"width": 792, "height": 612}}, "fonts": {"default": 0, "styles": [)";
    for (int index = 0; index < count; ++index) {
        char name[32];
        std::snprintf(name, sizeof name, "many%05d.ttf", index);
        proof << (index ? ", " : "") << R"({"active": true, "filePath": ")" << (fonts / name).string() << R"("})";
    }
    proof << "]}}";
    return path;
}

// A style comparison's growth from 512 to 2,048 fonts in each engine: the log-log slope of its
// time over the factor 4, at most 1.1 in both ("slope" the proof engine's, "appSlope" the
// application's), and the proof engine against the application's engine at 2,048 fonts.
void styleComparisonFrom512To2048Fonts(benchmark::State& state) {
    const kn::test::TemporaryFolder temporary;
    const fs::path small = styleComparisonProof(temporary.path(), 512), large = styleComparisonProof(temporary.path(), 2048);
    if (small.empty() || large.empty()) {
        state.SkipWithError("cannot make the fonts (many_fonts.py needs fontTools)");
        return;
    }
    Medians engineSmall, engineLarge, appSmall, appLarge;
    for (auto _ : state) {
        if (!measure(state, small, temporary.path() / "es", true, 3, engineSmall) ||
            !measure(state, large, temporary.path() / "el", true, 3, engineLarge) ||
            !measure(state, small, temporary.path() / "as", false, 3, appSmall) ||
            !measure(state, large, temporary.path() / "al", false, 3, appLarge)) {
            return;
        }
    }
    const auto slope = [](const Medians& from, const Medians& to) {
        return from.milliseconds > 0 ? std::log(to.milliseconds / from.milliseconds) / std::log(4.0) : 0;
    };
    kn::bench::reportComparison(state, engineLarge.milliseconds, appLarge.milliseconds, 0);
    state.counters["slope"] = slope(engineSmall, engineLarge);
    state.counters["slopeTarget"] = 1.1;
    state.counters["appSlope"] = slope(appSmall, appLarge);
    state.counters["appSlopeTarget"] = 1.1;
}

}  // namespace

BENCHMARK(styleComparisonFrom512To2048Fonts)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(engineExportSample)->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(engineExportFiftyPages)->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(engineHyphenatedGermanColumns)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(engineLongTextFrom160kTo2560kCharacters)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(engineGlyphGridFrom4000To64000Glyphs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(engineGlyphChartNotoSansCJK)->Unit(benchmark::kMillisecond)->Iterations(3);
