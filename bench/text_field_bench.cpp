// The stepper text field: one arrow step in a list of 50 numbers (target under 2 ms a step), 200
// in-house text fields built and shown (target under 100 ms), and a keystroke in a field bound to
// a state (target under 0.5 ms, within 3x of a plain QLineEdit). References: a plain QLineEdit
// making the same replacement, 200 plain QLineEdits built and shown, and keystrokes into a plain
// QLineEdit, all in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/pluvo_text_field.hpp"
#include "app/runtime/state.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"

namespace {

// Sends key events straight to a widget, with no need for keyboard focus, and then drains the
// event loop, so a measured key includes the work it queues. The benchmarks below run an in-house
// field and a plain QLineEdit through the same comparison. Where a figure per key or step is
// wanted, it is divided out of the "ours" counter, which is read only after the comparison has
// run.
void press(QWidget* widget, int key, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &up);
    QApplication::processEvents();
}

void arrowStepInFiftyNumberList(benchmark::State& state) {
    kn::bench::offscreenApplication();
    std::string list;
    // The delimiter goes before every number but the first, giving the three-digit numbers 100 to
    // 149.
    for (int i = 0; i < 50; ++i) list += (i ? kn::NumberListFormat::defaultDelimiter() : std::string()) + std::to_string(100 + i);
    kn::ui::State<std::string> value(list);
    std::unique_ptr<kn::ui::StepperTextField> field(kn::ui::PluvoTextField::numberList(
        value.binding(), kn::NumberListFormat::integerList(), {.arrowKeys = kn::ui::ArrowKeyIncrements::standard()}));
    QLineEdit plain(QString::fromStdString(list));
    constexpr int steps = 100;
    // Measured on the QString because cursor positions count UTF-16 units, not the bytes of the
    // std::string.
    const int middle = int(QString::fromStdString(list).size() / 2);
    kn::bench::compare(
        state, 10.0,
        [&] {
            for (int i = 0; i < steps; ++i) {
                // Put back before every step, so each one starts at the same place wherever the
                // last key left the cursor. Up and Down alternate, fifty of each.
                field->setCursorPosition(middle);
                press(field.get(), i % 2 ? Qt::Key_Down : Qt::Key_Up);
            }
        },
        [&] {
            // The least a step does: replace one number and select it.
            for (int i = 0; i < steps; ++i) {
                // Three characters replace three, so the text keeps its length and the same
                // positions stay valid for all the steps.
                plain.setSelection(middle - 1, 3);
                plain.insert(i % 2 ? QStringLiteral("124") : QStringLiteral("125"));
                plain.setSelection(middle - 1, 3);
                QApplication::processEvents();
            }
        });
    // A call makes 100 steps, so 150 ms for the call would be reported as 1.5 ms a step.
    state.counters["msPerStep"] = state.counters["ours"] / steps;
    state.counters["msPerStepTarget"] = 2;
}
BENCHMARK(arrowStepInFiftyNumberList)->Unit(benchmark::kMillisecond)->Iterations(6);

void buildAndShowTwoHundredFields(benchmark::State& state) {
    kn::bench::offscreenApplication();
    // The states are made once, outside the timing, and outlive the fields bound to them. Holding
    // each by pointer keeps its address fixed while the vector grows.
    std::vector<std::unique_ptr<kn::ui::State<double>>> values;
    for (int i = 0; i < 200; ++i) values.push_back(std::make_unique<kn::ui::State<double>>(i * 1.5));
    kn::bench::compare(
        state, 3.0,
        [&] {
            // Destroying the window deletes the 200 fields its layout gave it, so both sides
            // include the teardown.
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            for (auto& value : values) {
                layout->addWidget(kn::ui::PluvoTextField::numeric<double>(
                    value->binding(), {.arrowKeys = kn::ui::ArrowKeyIncrements::standard(),
                                       .trailingAccessory = kn::ui::textAccessory(QStringLiteral("pt"))}));
            }
            window.show();
            QApplication::processEvents();
        },
        [&] {
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            for (auto& value : values) layout->addWidget(new QLineEdit(QString::number(value->get())));
            window.show();
            QApplication::processEvents();
        });
    state.counters["target_ms"] = 100;
}
BENCHMARK(buildAndShowTwoHundredFields)->Unit(benchmark::kMillisecond)->Iterations(6);

void keystrokeBoundToState(benchmark::State& state) {
    kn::bench::offscreenApplication();
    kn::ui::State<double> value(12);
    std::unique_ptr<kn::ui::StepperTextField> field(kn::ui::PluvoTextField::numeric<double>(value.binding()));
    QLineEdit plain(QStringLiteral("12"));
    constexpr int keystrokes = 400;
    // Each pass types a 5 and deletes it again, so the text does not grow: the plain field goes
    // from 12 to 125 and back. The 200 passes make 400 keystrokes.
    auto type = [](QWidget* widget) {
        for (int i = 0; i < keystrokes / 2; ++i) {
            press(widget, Qt::Key_5, QStringLiteral("5"));
            press(widget, Qt::Key_Backspace);
        }
    };
    kn::bench::compare(state, 3.0, [&] { type(field.get()); }, [&] { type(&plain); });
    state.counters["msPerKeystroke"] = state.counters["ours"] / keystrokes;
    state.counters["msPerKeystrokeTarget"] = 0.5;
}
BENCHMARK(keystrokeBoundToState)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
