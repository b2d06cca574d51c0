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

void proofWindowOpenedAndPainted(benchmark::State& state) {
    kn::bench::offscreenApplication();
    std::unique_ptr<kn::ui::QtMainQueue> queue;
    std::unique_ptr<kn::ScopedMainQueue> installed;
    if (!kn::hasMainQueue()) {
        queue = std::make_unique<kn::ui::QtMainQueue>();
        installed = std::make_unique<kn::ScopedMainQueue>(*queue);
    }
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
