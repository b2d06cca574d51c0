// The road to the proof engine with a stand-in engine that returns a fixed result at once.
//
// First call: a fresh process whose first generation starts the embedded interpreter, imports the
// engine folder's set-up module and batchrun, calls generatePDFs and reads the result (ours),
// against a standalone /usr/bin/python3 that imports the same modules from the same folder and
// makes the same call (the reference); processor time of the child processes; target: within
// 1.3 times the standalone interpreter. Ours leaves out what the same process costs when it only
// starts and ends (loading and linking the program's libraries, Qt's and Cairo's among them): the
// application has paid that at its launch, which the launch rows time, before its first export.
// The reference keeps its own start, which is part of the interpreter's.
//
// Later calls: ProofGenerator::generate in a warm process (ours) against the same call of
// generatePDFs made directly in the same interpreter, on its engine thread, without the bridge
// (the reference); wall time, since the caller waits while the engine thread works. Target: the
// bridge adds under 2 ms, so the target ratio is (reference + 2 ms) ÷ reference.
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "app/rendering/proof_generator.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/process/process.hpp"
#include "platform/native/python/interpreter.hpp"
#include "tests/support/test_support.hpp"

namespace py = pybind11;
namespace fs = std::filesystem;

namespace {

constexpr const char* firstCallOption = "--kn-first-call";
constexpr const char* startOnlyOption = "--kn-start-only";
constexpr double addedMillisecondsTarget = 2;

const char* const standInBatchrun = R"(import json
RESULT = json.dumps({"type": {"success": {}}, "didEncodeResult": True,
                     "exportedFilePaths": ["/tmp/proofs/Font Proof.pdf"], "sectionGenerationErrors": []})

def generatePDFs(proofJSON, supplementalJSON):
    return RESULT
)";

// A proof and supplemental text of a realistic size: the engine gets them whole.
std::string proofText() {
    std::string sections;
    for (int i = 0; i < 40; ++i) {
        if (i) sections += ",";
        sections += R"({"name": "Section )" + std::to_string(i) +
                    R"(", "content": "Hamburgefonstiv 0123456789 the quick brown fox", "active": true})";
    }
    return R"({"fonts": [{"binaryURL": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}], "sections": [)" +
           sections + "]}";
}

const std::string supplementalText =
    R"({"headerDateTime": "", "uniqueCharacters": "Hamburgefonstiv", "headersAndLabels": [], "headerLayout": "singleLine",
"headerHeight": 16, "removeEmptyGlyphs": [], "currentFontIndex": 0})";

fs::path writeEngineFolder(const fs::path& parent) {
    const fs::path folder = parent / "kn_generator";
    fs::create_directories(folder);
    std::ofstream(folder / "enginesetup.py") << "import sys\n";
    std::ofstream(folder / "batchrun.py") << standInBatchrun;
    return folder;
}

// The child of the first-call row: one generation in a fresh process.
int firstCall(const fs::path& folder) {
    kn::ProofGenerator generator(folder);
    const auto outcome = generator.generate(proofText(), supplementalText);
    return std::holds_alternative<kn::ProofGenResult>(outcome) ? 0 : 1;
}

double wallMillisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void runChild(benchmark::State& state, const std::vector<std::string>& arguments) {
    const auto result = kn::process::run(arguments, {std::chrono::seconds(60)});
    if (!result.succeeded()) state.SkipWithError(("child failed: " + result.standardError).c_str());
}

void engineFirstCall(benchmark::State& state) {
    const kn::test::TemporaryFolder temporary;
    const fs::path folder = writeEngineFolder(temporary.path());
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string standalone =
        "import sys; sys.path.append(sys.argv[1]); import enginesetup, batchrun; batchrun.generatePDFs(sys.argv[2], sys.argv[3])";
    std::vector<double> ours, reference;
    for (auto _ : state) {
        const double started = kn::bench::childMillisecondsOf([&] { runChild(state, {self, startOnlyOption}); });
        const double called =
            kn::bench::childMillisecondsOf([&] { runChild(state, {self, firstCallOption, folder.string()}); });
        ours.push_back(std::max(0.0, called - started));
        reference.push_back(kn::bench::childMillisecondsOf(
            [&] { runChild(state, {"/usr/bin/python3", "-I", "-S", "-c", standalone, folder.string(), proofText(), supplementalText}); }));
    }
    kn::bench::reportComparison(state, kn::bench::median(ours), kn::bench::median(reference), 1.3);
}

void engineLaterCall(benchmark::State& state) {
    const kn::test::TemporaryFolder temporary;
    const fs::path folder = writeEngineFolder(temporary.path());
    kn::ProofGenerator generator(folder);
    const std::string proof = proofText();
    if (!std::holds_alternative<kn::ProofGenResult>(generator.generate(proof, supplementalText))) {
        state.SkipWithError("the stand-in engine gave no result");
        return;
    }
    auto& interpreter = kn::python::Interpreter::shared();
    std::vector<double> ours, reference;
    for (auto _ : state) {
        ours.push_back(wallMillisecondsOf([&] { benchmark::DoNotOptimize(generator.generate(proof, supplementalText)); }));
        reference.push_back(wallMillisecondsOf([&] {
            interpreter.run([&] {
                const py::object result = py::module_::import("batchrun").attr("generatePDFs")(proof, supplementalText);
                benchmark::DoNotOptimize(result.cast<std::string>());
            });
        }));
    }
    ours.erase(ours.begin());
    reference.erase(reference.begin());
    const double referenceMedian = kn::bench::median(reference);
    kn::bench::reportComparison(state, kn::bench::median(ours), referenceMedian,
                                referenceMedian > 0 ? (referenceMedian + addedMillisecondsTarget) / referenceMedian : 0);
    state.counters["addedMs"] = kn::bench::median(ours) - referenceMedian;
    state.counters["addedMsTarget"] = addedMillisecondsTarget;
}

}  // namespace

BENCHMARK(engineFirstCall)->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(engineLaterCall)->Unit(benchmark::kMillisecond)->Iterations(201);

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], firstCallOption) == 0) return firstCall(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], startOnlyOption) == 0) return 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
