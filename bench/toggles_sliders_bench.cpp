// Toggles and the vertical slider. Rows:
// - toggleRevealAndHide: the "Auto" check box of a row quantity element clicked twice (reveal with
//   the editor focused, then hide), each time up to the laid-out and repainted window (target
//   under 5 ms a switch): the reference shows and hides a plain text field beside a check box.
// - verticalSliderDragStep: one move of a drag on the vertical slider, up to the repainted window
//   (target under 2 ms): the reference is one move of a drag on a vertical QSlider.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSlider>
#include <QWindow>

#include <cstdint>

#include "app/controls/pluvo_text_field.hpp"
#include "app/controls/pluvo_toggle_element.hpp"
#include "app/controls/vertical_slider.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/state.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"

namespace {

using kn::bench::mouse;

// Lays out and paints what changed.
void settle(QWidget& window) {
    QApplication::processEvents();
    window.repaint();
}

void toggleRevealAndHide(benchmark::State& state) {
    kn::bench::offscreenApplication();
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    kn::ui::State<int64_t> rows(0);
    auto* element = kn::ui::PluvoToggleElement::make<int64_t>(
        rows.binding(), 0, 4, {.showWhenToggleIs = false, .maintainEditorHeight = true, .spaceBetween = QStringLiteral("\u2003")},
        kn::ui::PluvoToggleElement::titledToggle(QStringLiteral("Auto")),
        [](kn::ui::Binding<int64_t> value, QWidget* parent) -> QWidget* {
            auto* field = kn::ui::PluvoTextField::numeric<int64_t>(std::move(value), {.title = QStringLiteral("Rows")}, parent);
            field->setFixedWidth(56);
            return field;
        });
    column->addWidget(element);
    // The reference: a field shown and hidden beside a check box.
    auto* plainRow = new QWidget;
    auto* plainLayout = new QHBoxLayout(plainRow);
    auto* plainField = new QLineEdit(QStringLiteral("4"));
    plainField->setFixedWidth(56);
    plainField->hide();
    auto* plainBox = new QCheckBox(QStringLiteral("Auto"));
    plainLayout->addWidget(plainField);
    plainLayout->addWidget(plainBox);
    plainLayout->addStretch(1);
    column->addWidget(plainRow);
    window.resize(400, 120);
    window.show();
    window.activateWindow();
    settle(window);
    kn::bench::compare(
        state, 3.0,
        [&] {
            element->toggle()->click();
            settle(window);
            element->toggle()->click();
            settle(window);
        },
        [&] {
            plainBox->click();
            plainField->setVisible(!plainBox->isChecked());
            plainField->setFocus();
            settle(window);
            plainBox->click();
            plainField->setVisible(!plainBox->isChecked());
            settle(window);
        });
    // Per switch: the figures above are for two.
    for (const char* key : {"ours", "reference"}) state.counters[key] = state.counters[key] / 2;
    state.counters["target_ms"] = 5;
}
BENCHMARK(toggleRevealAndHide)->Unit(benchmark::kMillisecond)->Iterations(40);

void verticalSliderDragStep(benchmark::State& state) {
    kn::bench::offscreenApplication();
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    kn::ui::State<double> value(50);
    auto* slider = new kn::ui::VerticalSlider(value.binding(), {0, 100}, 1.0, false);
    kn::ui::Environment::set(slider, kn::ui::keys::controlSize, kn::ui::ControlSize::small);
    slider->setFrameSize({30, 120});
    auto* reference = new QSlider(Qt::Vertical);
    reference->setRange(0, 100);
    reference->setValue(50);
    reference->setFixedSize(30, 136);
    row->addWidget(slider);
    row->addWidget(reference);
    window.resize(200, 200);
    window.show();
    settle(window);
    const auto press = [&](QWidget* widget) {
        const QPoint at = widget->mapTo(&window, widget->rect().center());
        mouse(&window, at, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        QApplication::processEvents();
        return at;
    };
    const QPoint sliderStart = press(slider);
    const QPoint referenceStart = press(reference);
    mouse(&window, referenceStart, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    int step = 0;
    const auto move = [&](QWidget* widget, QPoint start) {
        (void)widget;
        const QPoint at = start + QPoint(0, (step % 40) - 20);
        mouse(&window, at, Qt::LeftButton, Qt::NoButton, QEvent::MouseMove);
        window.repaint();
    };
    std::vector<double> ours;
    std::vector<double> theirs;
    for (auto _ : state) {
        ++step;
        ours.push_back(kn::bench::millisecondsOf([&] { move(slider, sliderStart); }));
        mouse(&window, sliderStart, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
        mouse(&window, referenceStart, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        theirs.push_back(kn::bench::millisecondsOf([&] { move(reference, referenceStart); }));
        mouse(&window, referenceStart, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
        mouse(&window, sliderStart, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    }
    mouse(&window, sliderStart, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    kn::bench::reportComparison(state, kn::bench::median(ours), kn::bench::median(theirs), 3.0);
    state.counters["target_ms"] = 2;
}
BENCHMARK(verticalSliderDragStep)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
