// The text editors' view: one keystroke in a text of 20,000 characters with the write of the
// whole text into its binding (target under 2 ms and within 3× the reference), and opening the
// rebuilt context menu (target under 20 ms). References: a plain QPlainTextEdit with the same text
// typed into the same way, and Qt's standard context menu of that editor.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/controls/wrapped_text_view.hpp"
#include "app/runtime/state.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace {

// The user defaults of a run, away from the user's own.
kn::ScopedStandardUserDefaults& benchDefaults() {
    static kn::ScopedStandardUserDefaults defaults(std::filesystem::temp_directory_path() / "wrapped_text_bench.json");
    return defaults;
}

std::string sampleText(size_t length) {
    const std::string words = "Hamburgefonstiv quick brown fox jumps over the lazy dog. ";
    std::string text;
    while (text.size() < length) {
        text += words;
        if (text.size() % 400 < words.size()) text += "\n";
    }
    text.resize(length);
    return text;
}

void typeOne(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

void keystrokeInTwentyThousandCharacters(benchmark::State& state) {
    kn::bench::offscreenApplication();
    benchDefaults();
    const std::string text = sampleText(20000);
    kn::ui::State<std::string> value(text);
    kn::ui::WrappedTextView view(value.binding());
    QPlainTextEdit plain;
    plain.setPlainText(QString::fromStdString(text));
    for (QPlainTextEdit* each : {static_cast<QPlainTextEdit*>(&view), &plain}) {
        each->resize(480, 320);
        each->show();
        QTextCursor middle(each->document());
        middle.setPosition(10000);
        each->setTextCursor(middle);
    }
    QApplication::processEvents();
    kn::bench::compare(state, 3.0, [&] { typeOne(&view); }, [&] { typeOne(&plain); });
    state.counters["target_ms"] = 2;
    state.counters["written"] = value.get().size() > text.size() ? 1 : 0;
}
BENCHMARK(keystrokeInTwentyThousandCharacters)->Unit(benchmark::kMillisecond)->Iterations(60);

void openContextMenu(benchmark::State& state) {
    kn::bench::offscreenApplication();
    benchDefaults();
    kn::ui::State<std::string> value(sampleText(2000));
    kn::ui::WrappedTextView view(value.binding());
    QPlainTextEdit plain;
    plain.setPlainText(QString::fromStdString(value.get()));
    for (QPlainTextEdit* each : {static_cast<QPlainTextEdit*>(&view), &plain}) {
        each->resize(480, 320);
        each->show();
    }
    QApplication::processEvents();
    const auto open = [](QMenu* menu) {
        std::unique_ptr<QMenu> owned(menu);
        owned->popup(QPoint(40, 40));
        QApplication::processEvents();
        owned->close();
    };
    kn::bench::compare(
        state, 3.0, [&] { open(view.createContextMenu(QPoint(10, 10))); },
        [&] { open(plain.createStandardContextMenu(QPoint(10, 10))); });
    state.counters["target_ms"] = 20;
}
BENCHMARK(openContextMenu)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
