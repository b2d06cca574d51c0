// The main thread while a 50-page proof exports from the export button of its core controls: the
// longest stretch in which the main thread does not come back to its event loop (one turn of the
// loop, in wall time, since a main thread that waits is as blocked as one that works) from the
// click until the export has ended. The export runs on a thread of its own, so the stretches stay
// short; the target is 50 ms.
//
// Reference, in the same run: the same export run on the main thread, which blocks it for the
// whole export (wall time as well). The reported target ratio is 50 ms over the reference's time.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <functional>
#include <filesystem>
#include <thread>

#include "app/export/pdf_action.hpp"
#include "app/export/proof_export_run.hpp"
#include "app/export/ui/core_controls.hpp"
#include "app/export/ui/export_button.hpp"
#include "app/export/ui/proof_exporter.hpp"
#include "app/runtime/observable.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "tests/support/test_support.hpp"

namespace {

namespace fs = std::filesystem;

constexpr double kLongestStretchLimitMilliseconds = 50;
// Lines of text that fill 50 US Letter pages at the simple layout's default size.
constexpr int kLines = 274;

kn::Proof fiftyPageProof(const fs::path& folder) {
    std::string text;
    for (int line = 0; line < kLines; ++line) text += "Hamburgefonstiv quartz judge " + std::to_string(line) + "\n";
    kn::content::TextInputContent typed;
    typed.text = text;
    kn::ProofSection section(kn::LayoutType::simple);
    section.content.recipe = kn::content::ContentStep(typed);
    kn::ProofFontCollection fonts;
    fonts.setStyles({kn::ProofFont::file(kn::test::dejaVuPath("DejaVuSans.ttf"))});
    kn::Proof proof(kn::ProofSectionList({section}), std::nullopt, std::nullopt, fonts);
    proof.settings.exportedFiles.exportFolder = kn::LinkedFile{folder};
    return proof;
}

double wallMillisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool exportEnded() {
    const auto status = kn::CurrentProofGenJob::shared().status();
    return kn::ProofExporter::runningExportCount() == 0 && status && !kn::ProofGenJob::isRunning(*status);
}

void BM_ExportButtonMainThreadStretch(benchmark::State& state) {
    kn::bench::offscreenApplication();
    if (!kn::hasMainQueue()) kn::ui::QtMainQueue::install();
    kn::ScopedStandardUserDefaults defaults;
    kn::pdf_action::setAfterPDFExportAction(kn::PDFActionOption::doNothing);
    const auto folder = fs::temp_directory_path() / "kn-export-button-bench";
    fs::create_directories(folder);
    kn::ui::Observable changes;
    kn::Proof held = fiftyPageProof(folder);
    kn::ui::Binding<kn::Proof> proof([&held] { return held; },
                                     [&held, &changes](const kn::Proof& value) {
                                         held = value;
                                         changes.notifyChanged();
                                     },
                                     &changes);

    QWidget window;
    auto* controls = new kn::CoreControls(proof, kn::CurrentProofGenJob::shared(), [] { return std::nullopt; },
                                          nullptr, &window);
    window.resize(340, 200);
    window.show();

    std::vector<double> ours;
    std::vector<double> reference;
    int64_t pages = 0;
    for (auto _ : state) {
        kn::CurrentProofGenJob::shared().clear();
        QApplication::processEvents();
        double longest = wallMillisecondsOf([&] { controls->exportButton()->button()->click(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (!exportEnded() && std::chrono::steady_clock::now() < deadline) {
            longest = std::max(longest, wallMillisecondsOf([] { QApplication::processEvents(QEventLoop::AllEvents, 5); }));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ours.push_back(longest);

        kn::Proof copy = proof.get();
        kn::ExportRunOptions options;
        options.completion.afterExportAction = kn::PDFActionOption::doNothing;
        kn::ExportRunOutcome outcome;
        reference.push_back(wallMillisecondsOf([&] { outcome = kn::runExport(copy, options); }));
        pages = outcome.pageCounts.empty() ? 0 : outcome.pageCounts.front().value_or(0);
    }
    if (ours.size() > 1) {
        ours.erase(ours.begin());
        reference.erase(reference.begin());
    }
    const double referenceMedian = kn::bench::median(reference);
    kn::bench::reportComparison(state, kn::bench::median(ours), referenceMedian,
                                referenceMedian > 0 ? kLongestStretchLimitMilliseconds / referenceMedian : 0);
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["target_ms"] = kLongestStretchLimitMilliseconds;
    kn::CurrentProofGenJob::shared().clear();
    std::error_code error;
    fs::remove_all(folder, error);
}

BENCHMARK(BM_ExportButtonMainThreadStretch)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
