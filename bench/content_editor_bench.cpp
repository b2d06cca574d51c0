// Typing into the "Content" block: 100 characters at the end of a 100 kB list of glyph names in a
// glyph grid section, so that each pause writes the text back to the section and counts its glyph
// names on the thread pool. After every tenth key the typing rests 0.25 s (not timed), long enough
// for the write-back and the count. Each key is timed in processor time of the main thread from
// the end of the key before, so the work of a rest counts with the key after it. Target: median
// under 8 ms. Reference in the same run: the same keys and rests into a bare QPlainTextEdit holding
// the same text (median ratio at most 2).
//
// Typing into one long paragraph: the same keys and rests at the end of 1 MB and 5 MB of text
// without a line break in a simple section. Target: median under 8 ms, and at most twice a bare
// QPlainTextEdit holding a short paragraph in the same run. Opening: the block made and shown with
// the 5 MB paragraph, against a bare QPlainTextEdit shown with the same 5 MB in lines of 38
// characters (ratio at most 2).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/content/ui/content_editor.hpp"
#include "app/content/ui/text_input_content_editor.hpp"
#include "app/controls/pluvo_text_editor.hpp"
#include "app/controls/wrapped_text_view.hpp"
#include "app/runtime/observable.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

constexpr int keysPerRun = 100;
constexpr int keysBetweenRests = 10;

std::string glyphNameList(size_t bytes) {
    static const char* names[] = {"A", "B", "C", "ampersand", "a.ss02", "space", "uni0414", "f_f_i", "zero.tf", "Q"};
    std::string text;
    for (size_t index = 0; text.size() < bytes; ++index) {
        text += names[index % std::size(names)];
        text += (index % 12 == 11) ? '\n' : ' ';
    }
    return text;
}

std::string longParagraph(size_t bytes) {
    static const std::string sentence = "Sphinx of black quartz, judge my vow. ";
    std::string text;
    text.reserve(bytes + sentence.size());
    while (text.size() < bytes) text += sentence;
    text.resize(bytes);
    return text;
}

void runFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Types the keys at the end of the field, resting after every tenth; the processor time of each.
std::vector<double> typeKeys(QWidget* field) {
    static const char letters[] = "abcdefghij";
    std::vector<double> times;
    double since = bench::threadMilliseconds();
    for (int key = 0; key < keysPerRun; ++key) {
        const char letter = (key % keysBetweenRests == keysBetweenRests - 1) ? ' ' : letters[key % 10];
        QTest::keyClick(field, letter);
        QApplication::processEvents();
        const double now = bench::threadMilliseconds();
        times.push_back(now - since);
        if (key % keysBetweenRests == keysBetweenRests - 1) runFor(250);
        since = now;
    }
    return times;
}

// Types at the end of our field and of the reference in turn, a round an iteration, the first round
// only warming up; the processor time of every key of the other rounds, ours and the reference's.
std::pair<std::vector<double>, std::vector<double>> typeInTurns(benchmark::State& state, QWidget& block,
                                                                QPlainTextEdit* ours, QPlainTextEdit& reference) {
    std::vector<double> ourTimes;
    std::vector<double> referenceTimes;
    bool warm = false;
    for (auto _ : state) {
        block.activateWindow();
        ours->setFocus();
        ours->moveCursor(QTextCursor::End);
        auto a = typeKeys(ours);
        runFor(250);
        reference.activateWindow();
        reference.setFocus();
        reference.moveCursor(QTextCursor::End);
        auto b = typeKeys(&reference);
        runFor(250);
        if (!warm) {
            warm = true;
            continue;
        }
        ourTimes.insert(ourTimes.end(), a.begin(), a.end());
        referenceTimes.insert(referenceTimes.end(), b.begin(), b.end());
    }
    return {std::move(ourTimes), std::move(referenceTimes)};
}

void BM_TypingAtTheEndOfALongText(benchmark::State& state) {
    bench::offscreenApplication();
    ui::QtMainQueue::install();
    const std::filesystem::path settings = std::filesystem::temp_directory_path() / "kn_content_editor_bench.json";
    ScopedStandardUserDefaults defaults{settings};

    const std::string text = glyphNameList(100 * 1000);
    ProofSection start(LayoutType::glyphGrid, UnitSettings{GraphicLengthUnit::points, GraphicLengthUnit::points});
    content::TextInputContent input;
    input.text = text;
    input.interpretation = StringInterpretation::glyphSet;
    start.content.recipe = content::ContentStep(input);
    std::optional<ProofSection> held = start;
    ui::Observable changes;
    const ui::Binding<std::optional<ProofSection>> section(
        [&] { return held; },
        [&](const std::optional<ProofSection>& edited) {
            held = edited;
            changes.notifyChanged();
        },
        &changes);

    content::ContentEditor block(section);
    block.resize(320, 600);
    block.show();
    auto* textInput = block.textInputEditor();
    if (!textInput) return state.SkipWithError("the block shows no typed-text editor");
    QPlainTextEdit* ours = textInput->textEditor()->textView();
    ours->setFocus();
    ours->moveCursor(QTextCursor::End);

    QPlainTextEdit reference;
    reference.setPlainText(QString::fromStdString(text));
    reference.resize(320, 222);
    reference.show();
    reference.moveCursor(QTextCursor::End);
    runFor(500);

    const auto [ourTimes, referenceTimes] = typeInTurns(state, block, ours, reference);
    if (!block.textInputEditor()->glyphCount()) return state.SkipWithError("the glyph names were never counted");
    bench::reportComparison(state, bench::median(ourTimes), bench::median(referenceTimes), 2);
    state.counters["target_ms"] = 8;
}
BENCHMARK(BM_TypingAtTheEndOfALongText)->Iterations(4)->Unit(benchmark::kMillisecond);

// A simple section whose typed text is `text`, behind a binding, as the block edits it.
struct LongTextSection {
    explicit LongTextSection(const std::string& text)
        : start(LayoutType::simple, UnitSettings{GraphicLengthUnit::points, GraphicLengthUnit::points}),
          section([this] { return held; },
                  [this](const std::optional<ProofSection>& edited) {
                      held = edited;
                      changes.notifyChanged();
                  },
                  &changes) {
        content::TextInputContent input;
        input.text = text;
        input.interpretation = StringInterpretation::text;
        start.content.recipe = content::ContentStep(input);
        held = start;
    }
    ProofSection start;
    std::optional<ProofSection> held;
    ui::Observable changes;
    ui::Binding<std::optional<ProofSection>> section;
};

void BM_TypingInALongParagraph(benchmark::State& state) {
    bench::offscreenApplication();
    ui::QtMainQueue::install();
    const std::filesystem::path settings = std::filesystem::temp_directory_path() / "kn_content_editor_bench.json";
    ScopedStandardUserDefaults defaults{settings};

    const std::string text = longParagraph(size_t(state.range(0)) * 1000 * 1000);
    LongTextSection held(text);
    content::ContentEditor block(held.section);
    block.resize(320, 600);
    block.show();
    auto* textInput = block.textInputEditor();
    if (!textInput) return state.SkipWithError("the block shows no typed-text editor");
    QPlainTextEdit* ours = textInput->textEditor()->textView();

    QPlainTextEdit reference;
    reference.setPlainText(QString::fromStdString(longParagraph(2000)));
    reference.resize(320, 222);
    reference.show();
    runFor(500);

    const auto [ourTimes, referenceTimes] = typeInTurns(state, block, ours, reference);
    // Every key reached the section, whole.
    const content::TextInputContent* typed = held.held->content.recipe.textInput();
    const size_t typedLength = text.size() + size_t(keysPerRun) * size_t(state.iterations());
    if (!typed || typed->text.size() != typedLength || typed->text.find('\n') != std::string::npos) {
        return state.SkipWithError("the typed text did not reach the section as typed");
    }
    bench::reportComparison(state, bench::median(ourTimes), bench::median(referenceTimes), 2);
    state.counters["target_ms"] = 8;
}
BENCHMARK(BM_TypingInALongParagraph)->Arg(1)->Arg(5)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_OpeningALongParagraph(benchmark::State& state) {
    bench::offscreenApplication();
    ui::QtMainQueue::install();
    const std::filesystem::path settings = std::filesystem::temp_directory_path() / "kn_content_editor_bench.json";
    ScopedStandardUserDefaults defaults{settings};

    const std::string text = longParagraph(size_t(state.range(0)) * 1000 * 1000);
    std::string lines = text;
    for (size_t at = 37; at < lines.size(); at += 38) lines[at] = '\n';
    bench::compare(
        state, 2,
        [&] {
            LongTextSection held(text);
            content::ContentEditor block(held.section);
            block.resize(320, 600);
            block.show();
            QApplication::processEvents();
            benchmark::DoNotOptimize(block.textInputEditor());
        },
        [&] {
            QPlainTextEdit reference;
            reference.setPlainText(QString::fromStdString(lines));
            reference.resize(320, 222);
            reference.show();
            QApplication::processEvents();
        });
}
BENCHMARK(BM_OpeningALongParagraph)->Arg(5)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kn
