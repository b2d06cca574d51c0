// The proof engine's export against the application's own layout engine, whole processes: `knprobe
// export PROOF DIR --engine python` (ours) against `knprobe export PROOF DIR` (the reference), one
// after the other in every iteration, timed by the processor time of the child process. Rows: the
// sample proof (one section of each layout over four fonts, six pages) and a proof of about fifty
// pages with every layout (the sample's sections with lengthened texts and a larger glyph grid).
// Target: the proof engine within 2.5 times the application's engine.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_reference.hpp"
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

void compareExports(benchmark::State& state, const fs::path& proof, const fs::path& folder) {
    std::vector<double> ours, reference;
    for (auto _ : state) {
        bool ok = true;
        ours.push_back(kn::bench::childMillisecondsOf([&] { ok = exportOnce(state, proof, folder / "engine", true); }));
        if (!ok) return;
        reference.push_back(kn::bench::childMillisecondsOf([&] { ok = exportOnce(state, proof, folder / "app", false); }));
        if (!ok) return;
    }
    kn::bench::reportComparison(state, kn::bench::median(ours), kn::bench::median(reference), kTarget);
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

}  // namespace

BENCHMARK(engineExportSample)->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(engineExportFiftyPages)->Unit(benchmark::kMillisecond)->Iterations(11);
