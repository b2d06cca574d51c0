// Sorting the proof's font list: adding the first criterion from the sort label to a proof of 500
// styles whose information is loaded, which switches sorting on, re-sorts the styles and redraws
// the open list with its sort area (target under 30 ms), against sorting the same styles by the same
// criterion and redrawing a plain list of 500 labelled rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>

#include <string>
#include <vector>

#include "app/fontlists/font_picker.hpp"
#include "app/fontlists/font_picker_sort_area.hpp"
#include "app/fonts/proof_font_sorting.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/runtime/state.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace {

// Styles whose information is stored (their files need not exist), in no particular weight order.
std::vector<kn::ProofFont> weightedStyles(int count) {
    std::vector<kn::ProofFont> fonts;
    for (int i = 0; i < count; ++i) {
        auto font = kn::ProofFont::file("/nowhere/Sorted" + std::to_string(i) + ".otf");
        kn::FontInfo info;
        info.familyName = "Sorted Sans";
        info.styleName = "Style " + std::to_string(i);
        if (i % 17 != 0) info.fontWeight = (i * 7919) % 900 + 100;
        font.storedInfo = info;
        fonts.push_back(font);
    }
    return fonts;
}

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void addCriterionTo500Styles(benchmark::State& state) {
    kn::bench::offscreenApplication();
    if (!kn::hasMainQueue()) kn::ui::QtMainQueue::install();
    kn::ProofFontCollection unsorted;
    unsorted.setStyles(weightedStyles(500));
    kn::ui::StoredValue<kn::ProofFontCollection> fonts(unsorted);
    kn::FontPicker picker(fonts.binding(), kn::ui::Binding<bool>::constant(false), {}, 740,
                          [] { return std::optional<double>(1000); }, {});
    picker.show();
    settle();

    QListWidget plain;
    for (int i = 0; i < 500; ++i) {
        auto* item = new QListWidgetItem(&plain);
        plain.setItemWidget(item, new QLabel(QStringLiteral("Sorted Sans Style %1").arg(i)));
    }
    plain.resize(picker.size());
    plain.show();
    settle();
    const std::vector<kn::SortCriterion> byWeight{{kn::Uuid::random(), kn::SortAttribute::Kind::weight}};

    std::vector<double> ours;
    std::vector<double> reference;
    // The list's own redraw of the same change, without the sort area's work.
    std::vector<double> redrawOnly;
    bool sorted = true;
    for (auto _ : state) {
        state.PauseTiming();
        fonts.set(unsorted);
        picker.editingSortCriteria().set(false);
        settle();
        state.ResumeTiming();
        ours.push_back(kn::bench::millisecondsOf([&] {
            picker.sortArea()->addSortCriterion(kn::SortAttribute::Kind::weight, true);
            settle();
            picker.repaint();
        }));
        sorted = sorted && fonts.get().sortActively && fonts.get().styles().front().info()->fontWeight == std::nullopt;
        redrawOnly.push_back(kn::bench::millisecondsOf([&] {
            fonts.notifyChanged();
            settle();
            picker.repaint();
        }));
        auto styles = unsorted.styles();
        reference.push_back(kn::bench::millisecondsOf([&] {
            kn::sortFonts(styles, byWeight);
            for (int i = 0; i < plain.count(); ++i) {
                static_cast<QLabel*>(plain.itemWidget(plain.item(i)))
                    ->setText(QString::fromStdString(styles[static_cast<size_t>(i)].info()->styleName));
            }
            settle();
            plain.repaint();
        }));
    }
    if (ours.size() > 1) {
        ours.erase(ours.begin());
        reference.erase(reference.begin());
    }
    kn::bench::reportComparison(state, kn::bench::median(ours), kn::bench::median(reference), 0);
    state.counters["list_redraw_ms"] = kn::bench::median(redrawOnly);
    state.counters["target_ms"] = 30;
    if (!sorted) state.SkipWithError("adding the criterion did not sort the styles");
}
BENCHMARK(addCriterionTo500Styles)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
