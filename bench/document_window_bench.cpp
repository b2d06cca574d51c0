// A proof of 200 sections opened to its window, laid out and painted once (target: median under
// 0.5 s). Reference in the same run: the same file read and shown as its section names in a plain
// QListView inside a plain main window of the same size, painted once. Target ratio: 10.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QStringListModel>
#include <QToolBar>

#include <filesystem>
#include <memory>

#include "app/proof/proof.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/shell/document_controller.hpp"
#include "app/shell/document_window.hpp"
#include "app/shell/proof_document.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "tests/support/test_support.hpp"

namespace {

constexpr int sectionCount = 200;

// A home of its own with the proof file.
struct WindowBenchHome {
    kn::test::TemporaryFolder home;
    kn::test::ScopedEnvironment homeVariable{"HOME", home.path().string()};
    kn::test::ScopedEnvironment config{"XDG_CONFIG_HOME", (home / "config").string()};
    kn::test::ScopedEnvironment data{"XDG_DATA_HOME", (home / "data").string()};
    std::filesystem::path file = home / "Sections.knproof";

    WindowBenchHome() {
        kn::UserDefaults::setStandard(std::make_shared<kn::UserDefaults>());
        kn::ProofSectionList sections;
        for (int index = 0; index < sectionCount; ++index) {
            kn::ProofSection section(kn::LayoutType(index % 6), kn::UnitSettings{});
            section.name = "Section " + std::to_string(index + 1);
            section.active = index % 5 != 0;
            sections.items.push_back(std::move(section));
        }
        kn::proof_document::write(kn::Proof(std::move(sections)), file);
    }
    ~WindowBenchHome() { kn::UserDefaults::setStandard(nullptr); }
};

// The application's main queue for the windows of a benchmark, installed unless one is already.
struct BenchMainQueue {
    std::unique_ptr<kn::ui::QtMainQueue> queue;
    std::unique_ptr<kn::ScopedMainQueue> installed;
    BenchMainQueue() {
        if (kn::hasMainQueue()) return;
        queue = std::make_unique<kn::ui::QtMainQueue>();
        installed = std::make_unique<kn::ScopedMainQueue>(*queue);
    }
};

void proofWindowOpenedAndPainted(benchmark::State& state) {
    kn::bench::offscreenApplication();
    const BenchMainQueue mainQueue;
    WindowBenchHome home;
    kn::shell::DocumentController controller;
    // Processor time of every thread: the window hands work to the thread pool as it opens.
    kn::bench::compareProcessTime(
        state, 10.0,
        [&] {
            kn::shell::ProofDocument* document = controller.openDocument(home.file);
            benchmark::DoNotOptimize(controller.windowOf(document)->grab());
            controller.closeAllWithoutQuestions();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        },
        [&] {
            const kn::Proof proof = kn::proof_document::read(home.file);
            QStringList names;
            for (const auto& section : proof.sections.items) names << QString::fromStdString(section.name);
            QMainWindow window;
            window.menuBar()->addMenu(QStringLiteral("File"));
            window.addToolBar(QStringLiteral("Toolbar"));
            auto* view = new QListView(&window);
            view->setModel(new QStringListModel(names, view));
            window.setCentralWidget(view);
            window.resize(320, 600);
            window.show();
            benchmark::DoNotOptimize(window.grab());
        });
    state.counters["target_ms"] = 500;
}
BENCHMARK(proofWindowOpenedAndPainted)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

namespace {

// Runs the main queue until the controller has made the window of every file it was asked to open.
void untilOpened(kn::shell::DocumentController& controller) {
    while (controller.pendingOpenCount() > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The same, and then until Qt has delivered what making the windows posted (polish and layout
// requests), as it does before anyone can close them: closing windows whose widgets still wait for
// events makes each such widget look through the one queue that holds every window's events.
void untilOpenedAndSettled(kn::shell::DocumentController& controller) {
    untilOpened(controller);
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
}

void closeAll(kn::shell::DocumentController& controller) {
    controller.closeAllWithoutQuestions();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Many proofs in one open request (a file manager's selection): 400 at once against 50 at a time,
// eight times, the same 400 windows. Each opened document changes the recent documents, which every
// open window used to show again at once, and each window watched every event of the application:
// the work grew with the square of the windows. Processor time of the main thread (the files are
// read on the pool). Target ratio: 1.5 (linear).
void manyProofsOpenedAtOnce(benchmark::State& state) {
    kn::bench::offscreenApplication();
    const BenchMainQueue mainQueue;
    WindowBenchHome home;
    std::vector<std::filesystem::path> files;
    for (int index = 0; index < 400; ++index) {
        files.push_back(home.home / ("Proof " + std::to_string(index) + ".knproof"));
        kn::proof_document::write(kn::Proof(), files.back());
    }
    kn::shell::DocumentController controller;
    kn::bench::compare(
        state, 1.5,
        [&] {
            controller.openDocuments(files);
            untilOpenedAndSettled(controller);
            closeAll(controller);
        },
        [&] {
            for (size_t start = 0; start < files.size(); start += 50) {
                controller.openDocuments(std::vector(files.begin() + std::ptrdiff_t(start),
                                                     files.begin() + std::ptrdiff_t(start + 50)));
                untilOpenedAndSettled(controller);
                closeAll(controller);
            }
        });
}
BENCHMARK(manyProofsOpenedAtOnce)->Unit(benchmark::kMillisecond)->Iterations(3);

// A 3 GB proof file (sparse) opened as a double click or the single-instance socket opens it, until
// its alert shows, against a damaged small proof ("{"), the same alert. The file is refused by its
// size before it is read, and read off the main thread: it used to be read whole on the main
// thread (seconds, and its size in memory). Processor time of the main thread. Target ratio: 2.
void hugeProofRefused(benchmark::State& state) {
    kn::bench::offscreenApplication();
    const BenchMainQueue mainQueue;
    WindowBenchHome home;
    const auto huge = home.home / "Huge.knproof";
    const auto damaged = home.home / "Damaged.knproof";
    kn::test::writeFile(damaged, "{");
    kn::test::writeFile(huge, "");
    std::filesystem::resize_file(huge, uintmax_t{3} << 30);
    kn::shell::DocumentController controller;
    auto refused = [&](const std::filesystem::path& file) {
        controller.openDocuments({file});
        untilOpened(controller);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible()) window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    kn::bench::compare(state, 2.0, [&] { refused(huge); }, [&] { refused(damaged); });
}
BENCHMARK(hugeProofRefused)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
