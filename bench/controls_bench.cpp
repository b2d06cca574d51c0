// The interface runtime: reading an environment value 20 widgets below where it is set (target
// under 1 µs a read), and 10,000 changes of a state shown by 100 bound widgets (target under
// 50 ms with their refreshes). References: a dynamic Qt property found by the same walk up the
// widget tree, and the same widgets set directly once per change.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QSpinBox>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/runtime/environment_keys.hpp"
#include "app/runtime/state.hpp"
#include "app/runtime/widget_bindings.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"

namespace {

void environmentGetTwentyDeep(benchmark::State& state) {
    kn::bench::offscreenApplication();
    QWidget root;
    kn::ui::Environment::set(&root, kn::ui::keys::controlSize, kn::ui::ControlSize::small);
    root.setProperty("controlSize", 1);
    QWidget* leaf = &root;
    for (int i = 0; i < 20; ++i) leaf = new QWidget(leaf);
    constexpr int reads = 100000;
    kn::bench::compare(
        state, 3.0,
        [&] {
            for (int i = 0; i < reads; ++i) {
                benchmark::DoNotOptimize(kn::ui::Environment::get(leaf, kn::ui::keys::controlSize));
            }
        },
        [&] {
            for (int i = 0; i < reads; ++i) {
                QVariant value;
                for (const QWidget* w = leaf; w && !value.isValid(); w = w->parentWidget()) value = w->property("controlSize");
                benchmark::DoNotOptimize(value);
            }
        });
    // Nanoseconds per read of ours.
    state.counters["nsPerGet"] = state.counters["ours"] * 1e6 / reads;
    state.counters["nsPerGetTarget"] = 1000;
}
BENCHMARK(environmentGetTwentyDeep)->Unit(benchmark::kMillisecond)->Iterations(6);

void stateSetWithBoundWidgets(benchmark::State& state) {
    kn::bench::offscreenApplication();
    QWidget window;
    kn::ui::State<int> value(0);
    std::vector<QSpinBox*> boxes;
    for (int i = 0; i < 100; ++i) {
        auto* box = new QSpinBox(&window);
        box->setRange(0, 1000000);
        kn::ui::bind(box, value.binding());
        boxes.push_back(box);
    }
    int next = 0;
    kn::bench::compare(
        state, 50.0,
        [&] {
            for (int i = 0; i < 10000; ++i) value.set(++next);
            QApplication::processEvents();
        },
        [&] {
            // Each widget shown once with the last value: the least any refresh can do.
            for (auto* box : boxes) box->setValue(next + 1);
        });
    state.counters["target_ms"] = 50;
}
BENCHMARK(stateSetWithBoundWidgets)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
