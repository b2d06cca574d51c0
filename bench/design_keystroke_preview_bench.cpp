// One keystroke in the font sizes field of a waterfall's section editor until its live preview has
// painted the new render: the editor of a waterfall of eight sizes and 300 characters of DejaVu
// Sans, on screen with its preview. Each iteration waits until the editor is idle (0.25 s, not
// timed), then types one digit that changes the last size, timed until the canvas has painted the
// render of the new sizes (wall time: the layout runs on the thread pool). Targets: median under
// 100 ms, 95th percentile under 200 ms. Reference in the same run: the preview model's render of
// the same new inputs and the drawing of its page 0 (median ratio at most 1.5).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/controls/stepper_text_field.hpp"
#include "app/rendering/section_live_preview.hpp"
#include "app/rendering/ui/section_preview_canvas_view.hpp"
#include "app/rendering/ui/section_preview_view.hpp"
#include "app/runtime/observable.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/runtime/state.hpp"
#include "app/sections/section_editor.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/graphics/raster_surface.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

const char* dejavuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

SectionLivePreviewInputs waterfallOfEightSizes() {
    ProofSection section(LayoutType::waterfall, UnitSettings{GraphicLengthUnit::points, GraphicLengthUnit::points});
    content::TextInputContent input;
    while (input.text.size() < 300) input.text += "Hamburgefonstiv quick brown fox jumps over the lazy dog ";
    input.text.resize(300);
    section.content.recipe = content::ContentStep(input);
    MultipleValues<Measurement> sizes;
    for (double size : {12, 18, 24, 36, 48, 60, 72, 96}) sizes.values.push_back(Measurement::points(size));
    section.design.set(DesignAttributeValue::fontSize(sizes));
    SectionLivePreviewInputs inputs;
    inputs.section = section;
    ProofFont font = ProofFont::file(dejavuSans);
    font.refreshInfoFromBinary();
    inputs.fonts.setStyles({font});
    inputs.fontsInUse = inputs.fonts.styles();
    return inputs;
}

// Runs the event loop until the condition holds (false after the timeout).
bool runUntil(const std::function<bool()>& condition, int timeoutMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void runFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(fraction * double(values.size() - 1) + 0.5));
    return values[index];
}

double wallMilliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

void BM_KeystrokeToPreview(benchmark::State& state) {
    bench::offscreenApplication();
    ui::QtMainQueue::install();
    const std::filesystem::path settings = std::filesystem::temp_directory_path() / "kn_design_keystroke_bench.json";
    ScopedStandardUserDefaults defaults{settings};

    const SectionLivePreviewInputs start = waterfallOfEightSizes();
    std::optional<ProofSection> held = start.section;
    ui::Observable sectionChanges;
    const ui::Binding<std::optional<ProofSection>> section(
        [&] { return held; },
        [&](const std::optional<ProofSection>& edited) {
            held = edited;
            sectionChanges.notifyChanged();
        },
        &sectionChanges);
    ui::State<UnitSettings> units{UnitSettings{}};
    sections::SectionEditorProofValues values{
        .pageSize = ui::Binding<SizeMeasurement>::constant(start.settings.pageSize),
        .slantOrigin = ui::Binding<SlantedSideBearingOrigin>::constant(SlantedSideBearingOrigin::halfXHeight),
        .fonts = ui::Binding<ProofFontCollection>::constant(start.fonts),
        .settings = ui::Binding<ProofSettings>::constant(start.settings),
        .fontsInUse = ui::Binding<std::vector<ProofFont>>::constant(start.fontsInUse),
    };
    sections::SectionEditor editor({.sectionID = held->id, .section = section, .preferredUnits = units.binding(),
                                    .deleteAction = [] {}, .duplicateAction = [] {}, .proofValues = values});
    editor.setFixedWidth(320);
    editor.resize(320, 900);
    editor.show();
    editor.activateWindow();

    auto* place = editor.findChild<rendering_ui::SectionPreviewPlace*>();
    auto* field = editor.findChild<ui::StepperTextField*>(QStringLiteral("fontSizesField"));
    if (!place || !place->view() || !field) return state.SkipWithError("the editor has no preview or no font sizes field");
    rendering_ui::SectionPreviewView* view = place->view();
    rendering_ui::SectionPreviewCanvasView* canvas = view->canvas();
    // Which render the canvas's last paint drew.
    int renderPainted = -1;
    bench::PaintCounter painted;
    painted.onPaint = [view, &renderPainted] { renderPainted = view->renderCount(); };
    canvas->installEventFilter(&painted);
    if (!runUntil([&] { return view->renderCount() > 0 && painted.paints > 0; })) {
        return state.SkipWithError("the preview never painted its first render");
    }
    field->setFocus();
    field->end(false);

    // The reference: the same model on the same queue, handed the inputs that our render used.
    SectionLivePreview reference(ui::QtMainQueue::shared(), view->preview().inputs());
    int referenceRenders = 0;
    reference.setRenderStored([&] { ++referenceRenders; });
    reference.appear();
    runUntil([&] { return referenceRenders > 0; });

    std::vector<double> ours;
    std::vector<double> theirs;
    int iteration = 0;
    for (auto _ : state) {
        runFor(250);  // idle: the render spacing has passed
        field->setFocus();
        field->end(false);
        field->cursorBackward(true, 1);  // the last digit, replaced by the keystroke
        const QString digit = iteration++ % 2 ? QStringLiteral("6") : QStringLiteral("7");
        const int rendersBefore = view->renderCount();

        const auto began = std::chrono::steady_clock::now();
        QTest::keyClicks(field, digit);
        // Done when the canvas has painted a render newer than the one shown before the key.
        const bool done = runUntil([&] { return renderPainted > rendersBefore; });
        const double ourTime = wallMilliseconds(began);
        if (!done) return state.SkipWithError("the new render was never painted");

        runFor(250);
        const SectionLivePreviewInputs typed = view->preview().inputs();
        const int referenceBefore = referenceRenders;
        const QRectF page = canvas->pageRect();
        const double scale = canvas->devicePixelRatioF();
        const auto referenceBegan = std::chrono::steady_clock::now();
        reference.setInputs(typed);
        if (!runUntil([&] { return referenceRenders > referenceBefore; })) {
            return state.SkipWithError("the reference never rendered");
        }
        RasterSurface surface({page.width(), page.height()}, scale, Color::white());
        rendering_ui::drawPageDown(surface, [&](Canvas& into) { reference.drawPage(0, into, {page.width(), page.height()}); });
        (void)surface.data();
        const double referenceTime = wallMilliseconds(referenceBegan);

        if (iteration > 1) {  // the first only warms up
            ours.push_back(ourTime);
            theirs.push_back(referenceTime);
        }
    }
    bench::reportComparison(state, bench::median(ours), bench::median(theirs), 1.5);
    state.counters["p95"] = percentile(ours, 0.95);
    state.counters["target_ms"] = 100;
    state.counters["p95Target"] = 200;
}
BENCHMARK(BM_KeystrokeToPreview)->Iterations(31)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kn
