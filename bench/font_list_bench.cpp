// The proof's font list: opening the list of a proof of 200 styles whose information is in the font
// data cache (no font file is read; target under 50 ms for the list with its rows and the refresh
// that takes the cached information), against a plain list of 200 labelled rows; and refreshing 50
// font files that are not cached, during which the main thread stays free (target: no wait over
// 16 ms between two turns of its event loop), against reading the same files on the main thread.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include <filesystem>
#include <vector>

#include "app/fontlists/font_picker.hpp"
#include "app/fontlists/models/font_info_refresh.hpp"
#include "app/fonts/font_data_cache.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/runtime/state.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"
#include "tests/support/test_support.hpp"

namespace {

// Files that are no fonts at all: reading one would give no information.
std::vector<kn::ProofFont> cachedFonts(const std::filesystem::path& folder, int count) {
    std::vector<kn::ProofFont> fonts;
    for (int i = 0; i < count; ++i) {
        const auto file = folder / ("Cached" + std::to_string(i) + ".ttf");
        kn::test::writeFile(file, "not a font");
        auto font = kn::ProofFont::file(file);
        kn::FontInfo info;
        info.familyName = "Cached Sans";
        info.styleName = "Style " + std::to_string(i);
        kn::FontDataCache::shared().setVariantInfo(info, *font.variantIdentity());
        fonts.push_back(font);
    }
    return fonts;
}

void openListOf200CachedStyles(benchmark::State& state) {
    kn::bench::offscreenApplication();
    if (!kn::hasMainQueue()) kn::ui::QtMainQueue::install();
    kn::test::TemporaryFolder folder;
    kn::ui::StoredValue<kn::ProofFontCollection> fonts;
    kn::ProofFontCollection stored;
    stored.setStyles(cachedFonts(folder.path(), 200));
    kn::ThreadPool background(4);
    kn::FontListServices services;
    services.background = &background;
    services.mainQueue = &kn::mainQueue();
    bool allFromCache = true;
    kn::bench::compare(
        state, 0,
        [&] {
            fonts.set(stored);
            kn::FontPicker picker(fonts.binding(), kn::ui::Binding<bool>::constant(false), services, 740,
                                  [] { return std::optional<double>(1000); }, {});
            picker.show();
            while (!fonts.get().styles().front().storedInfo) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            allFromCache = allFromCache && fonts.get().styles().back().storedStyleName == "Style 199";
        },
        [&] {
            QListWidget list;
            for (int i = 0; i < 200; ++i) {
                auto* item = new QListWidgetItem(&list);
                auto* label = new QLabel(QStringLiteral("Cached Sans Style %1").arg(i));
                list.setItemWidget(item, label);
            }
            list.show();
            QCoreApplication::processEvents();
        });
    state.counters["target_ms"] = 50;
    if (!allFromCache) state.SkipWithError("the refresh did not take the cached information");
}
BENCHMARK(openListOf200CachedStyles)->Unit(benchmark::kMillisecond)->Iterations(6);

void refresh50UncachedFiles(benchmark::State& state) {
    kn::bench::offscreenApplication();
    if (!kn::hasMainQueue()) kn::ui::QtMainQueue::install();
    kn::test::TemporaryFolder folder;
    std::vector<kn::ProofFont> fonts;
    const char* names[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"};
    for (int i = 0; i < 50; ++i) {
        const auto file = folder.path() / ("Uncached" + std::to_string(i) + ".ttf");
        std::filesystem::copy_file(kn::test::dejaVuPath(names[i % 4]), file);
        fonts.push_back(kn::ProofFont::file(file));
    }
    kn::ThreadPool background(4);
    std::vector<double> longestWaits;
    std::vector<double> inline_;
    for (auto _ : state) {
        // Ours: the refresh runs off the main thread, whose event loop turns every millisecond.
        QElapsedTimer clock;
        bool finished = false;
        kn::refreshFontInfo(fonts, background, kn::mainQueue(), [&](std::vector<kn::ProofFont>) { finished = true; });
        QTimer tick;
        tick.start(1);
        double longest = 0;
        clock.start();
        qint64 last = clock.nsecsElapsed();
        while (!finished) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, static_cast<double>(now - last) / 1e6);
            last = now;
        }
        longestWaits.push_back(longest);
        // Reference: the same files read on the main thread, which waits for all of them.
        auto copies = fonts;
        QElapsedTimer inlineClock;
        inlineClock.start();
        for (auto& font : copies) font.refreshInfoFromBinary();
        inline_.push_back(static_cast<double>(inlineClock.nsecsElapsed()) / 1e6);
    }
    kn::bench::reportComparison(state, kn::bench::median(longestWaits), kn::bench::median(inline_), 0);
    state.counters["target_ms"] = 16;
}
BENCHMARK(refresh50UncachedFiles)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
