// The proof's font list: a folder of 300 font files dropped onto the list. The rows come at once and
// the font information later, off the main thread, so the main thread's event loop never waits more
// than 16 ms between two turns (target) from the drop until every style has its information; the
// reference reads the same 300 files on the main thread, the wait a list that read them first
// would cause.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <vector>

#include "app/fontlists/font_picker.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/runtime/state.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"
#include "tests/support/test_support.hpp"

namespace {

constexpr int fileCount = 300;

bool everyStyleHasInfo(const kn::ProofFontCollection& fonts) {
    if (fonts.styles().size() < static_cast<size_t>(fileCount)) return false;
    for (const auto& font : fonts.styles()) {
        if (!font.storedInfo) return false;
    }
    return true;
}

void drop300FontFiles(benchmark::State& state) {
    kn::bench::offscreenApplication();
    if (!kn::hasMainQueue()) kn::ui::QtMainQueue::install();
    const char* names[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"};
    kn::ThreadPool background(4);
    kn::FontListServices services;
    services.background = &background;
    services.mainQueue = &kn::mainQueue();
    std::vector<double> longestWaits;
    std::vector<double> inlineReads;
    for (auto _ : state) {
        // New files each round, so that no information comes from the font data cache.
        kn::test::TemporaryFolder folder;
        const auto dropped = folder.path() / "Fonts";
        std::filesystem::create_directory(dropped);
        for (int i = 0; i < fileCount; ++i) {
            std::filesystem::copy_file(kn::test::dejaVuPath(names[i % 4]), dropped / ("Dropped" + std::to_string(i) + ".ttf"));
        }
        kn::ui::StoredValue<kn::ProofFontCollection> fonts;
        kn::FontPicker picker(fonts.binding(), kn::ui::Binding<bool>::constant(false), services, 740,
                              [] { return std::optional<double>(1000); }, {});
        picker.show();
        QCoreApplication::processEvents();

        // Ours: the drop, then the event loop turning every millisecond until all information is in.
        QElapsedTimer clock;
        clock.start();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped.string()))});
        // As a file manager drops: the drag enters the list, moves over it and drops.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(picker.list(), &enter);
        QDragMoveEvent move(QPoint(20, 20), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(picker.list(), &move);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(picker.list(), &drop);
        double longest = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        QTimer tick;
        tick.start(1);
        qint64 last = clock.nsecsElapsed();
        while (!everyStyleHasInfo(fonts.get())) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, static_cast<double>(now - last) / 1e6);
            last = now;
        }
        longestWaits.push_back(longest);

        // Reference: the same files read on the main thread.
        auto copies = fonts.get().styles();
        for (auto& font : copies) font.storedInfo.reset();
        QElapsedTimer inlineClock;
        inlineClock.start();
        for (auto& font : copies) font.refreshInfoFromBinary();
        inlineReads.push_back(static_cast<double>(inlineClock.nsecsElapsed()) / 1e6);
    }
    kn::bench::reportComparison(state, kn::bench::median(longestWaits), kn::bench::median(inlineReads), 16);
    state.counters["target_ms"] = 16;
}
BENCHMARK(drop300FontFiles)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
