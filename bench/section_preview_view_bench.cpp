// The page canvas of the section preview: from a stored render of three waterfall pages to the
// canvas painted with its pages 280 pt high at 2× (target under 20 ms), and a repaint of the same
// render from the kept page images (target under 3 ms). References in the same run: drawPage of
// the same pages into raster surfaces (first paint ratio at most 1.3), and the kept images drawn
// side by side with a plain QPainter (repaint). Then the editor of that section opened in its
// popover to the first paint, the render excluded (target under 120 ms); reference: a plain form
// of as many plain fields, pop-ups, check boxes, sliders, text editors and labels as the editor
// shows, in a frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSlider>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/rendering/section_live_preview.hpp"
#include "app/rendering/section_preview_canvas.hpp"
#include "app/rendering/ui/section_preview_canvas_view.hpp"
#include "app/runtime/observable.hpp"
#include "app/runtime/state.hpp"
#include "app/sections/section_editor.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/graphics/raster_surface.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {
namespace {

const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

QApplication& application() {
    setenv("QT_SCALE_FACTOR", "2", 1);  // the canvas paints at 2×
    return bench::offscreenApplication();
}

// Three waterfall pages of DejaVu Sans, rendered once by the application's renderer.
SectionLivePreviewInputs waterfallInputs() {
    ProofSection section(LayoutType::waterfall, UnitSettings{GraphicLengthUnit::points, GraphicLengthUnit::points});
    content::TextInputContent input;
    for (int i = 0; i < 12; ++i) input.text += "Hamburgefonstiv quick brown fox jumps over the lazy dog ";
    section.content.recipe = content::ContentStep(input);
    MultipleValues<Measurement> sizes;
    for (double size : {12, 18, 24, 36, 48, 60, 72, 96}) sizes.values.push_back(Measurement::points(size));
    section.design.set(DesignAttributeValue::fontSize(sizes));
    SectionLivePreviewInputs inputs;
    inputs.section = section;
    ProofFont font = ProofFont::file(dejavu);
    font.refreshInfoFromBinary();
    inputs.fonts.setStyles({font});
    inputs.fontsInUse = inputs.fonts.styles();
    return inputs;
}

struct StoredRender {
    FakeClock clock;
    FakeClockLoop queue{clock};
    SectionLivePreview preview{queue, waterfallInputs()};

    StoredRender() {
        preview.appear();
        queue.runUntil([this] { return preview.rendered().has_value(); }, std::chrono::seconds(60));
    }
    Size pageSize() const { return {preview.rendered()->pageSize.width, preview.rendered()->pageSize.height}; }
};

StoredRender& storedRender() {
    static auto* render = new StoredRender;
    return *render;
}

// A canvas as wide as its 280 pt pages need, showing the stored render.
struct PaintedCanvas {
    std::filesystem::path settings = std::filesystem::temp_directory_path() / "kn_section_preview_view_bench.json";
    ScopedStandardUserDefaults defaults{settings};
    std::unique_ptr<rendering_ui::SectionPreviewCanvasView> canvas;
    uint64_t renderID = 1;

    PaintedCanvas() {
        UserDefaults::standard().setDouble(section_preview_canvas::pageHeightDefaultsKey, 280);
        canvas = std::make_unique<rendering_ui::SectionPreviewCanvasView>(20);
        show();
        const Size page = storedRender().pageSize();
        const int width = int(280 * page.width / page.height) + 28 + 2;
        canvas->resize(width, canvas->heightForWidth(width));
    }
    void show() {
        SectionLivePreview* preview = &storedRender().preview;
        canvas->setPageSource({.pageSize = storedRender().pageSize(), .pageCount = int(preview->pageCount()),
                               .renderID = renderID++,
                               .draw = [preview](size_t index, Canvas& into, Size size) { preview->drawPage(index, into, size); }});
    }
    void paint() {
        QImage image(canvas->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        canvas->render(&image);
    }
};

void referenceDrawing(const QRectF& page) {
    for (size_t index = 0; index < 3; ++index) {
        RasterSurface surface({page.width(), page.height()}, 2, Color::white());
        rendering_ui::drawPageDown(surface, [&](Canvas& canvas) {
            storedRender().preview.drawPage(index, canvas, {page.width(), page.height()});
        });
        surface.data();
    }
}

void BM_CanvasFirstPaint(benchmark::State& state) {
    application();
    PaintedCanvas painted;
    if (storedRender().preview.pageCount() != 3) return state.SkipWithError("the render has no three pages");
    const QRectF page = painted.canvas->pageRect();
    if (std::abs(page.height() - 280) > 0.5 || painted.canvas->devicePixelRatioF() != 2) {
        return state.SkipWithError("the pages are not 280 pt high at 2x");
    }
    bench::compare(state, 1.3, [&] {
        painted.show();  // a new render: nothing kept
        painted.paint();
    }, [&] { referenceDrawing(page); });
    state.counters["target_ms"] = 20;
}
BENCHMARK(BM_CanvasFirstPaint)->Iterations(21)->Unit(benchmark::kMillisecond);

void BM_CanvasCachedRepaint(benchmark::State& state) {
    application();
    PaintedCanvas painted;
    painted.paint();
    std::vector<QImage> kept;
    const QRectF page = painted.canvas->pageRect();
    for (size_t index = 0; index < 3; ++index) {
        RasterSurface surface({page.width(), page.height()}, 2, Color::white());
        rendering_ui::drawPageDown(surface, [&](Canvas& canvas) {
            storedRender().preview.drawPage(index, canvas, {page.width(), page.height()});
        });
        QImage image(surface.data(), surface.pixelWidth(), surface.pixelHeight(), surface.bytesPerLine(),
                     QImage::Format_ARGB32_Premultiplied);
        kept.push_back(image.copy());
        kept.back().setDevicePixelRatio(2);
    }
    bench::compare(state, 3, [&] { painted.paint(); }, [&] {
        QImage image(painted.canvas->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (size_t index = 0; index < kept.size(); ++index) painter.drawImage(page.translated(7.0 * double(index), 0), kept[index]);
    });
    state.counters["target_ms"] = 3;
}
BENCHMARK(BM_CanvasCachedRepaint)->Iterations(51)->Unit(benchmark::kMillisecond);

// The editor of the section in a window, as the section list's popover shows it (the preview's
// render runs on the application's queue, which the benchmark never runs: it is excluded).
// The visible widgets of an editor, by the plain Qt widget that would stand in for each.
struct FieldCounts {
    int lineEdits = 0;
    int buttons = 0;
    int checkBoxes = 0;
    int sliders = 0;
    int textEditors = 0;
    int labels = 0;
    int total() const { return lineEdits + buttons + checkBoxes + sliders + textEditors + labels; }
};

FieldCounts fieldCounts(const QWidget& editor) {
    FieldCounts counts;
    for (const QWidget* widget : editor.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&editor) || widget->objectName().startsWith(QLatin1String("qt_"))) continue;
        if (qobject_cast<const QLineEdit*>(widget)) ++counts.lineEdits;
        else if (qobject_cast<const QCheckBox*>(widget)) ++counts.checkBoxes;
        else if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget)) ++counts.buttons;
        else if (qobject_cast<const QAbstractSlider*>(widget)) ++counts.sliders;
        else if (qobject_cast<const QAbstractScrollArea*>(widget)) ++counts.textEditors;
        else if (qobject_cast<const QLabel*>(widget) || !widget->objectName().isEmpty()) ++counts.labels;
    }
    return counts;
}

void BM_OpenEditor(benchmark::State& state) {
    application();
    std::filesystem::path settings = std::filesystem::temp_directory_path() / "kn_section_preview_view_bench.json";
    ScopedStandardUserDefaults defaults{settings};
    FakeClock clock;
    FakeClockLoop queue{clock};
    ScopedMainQueue installed{queue};
    std::optional<ProofSection> sectionValue = waterfallInputs().section;
    ui::Observable sectionChanges;
    const ui::Binding<std::optional<ProofSection>> section(
        [&] { return sectionValue; },
        [&](const std::optional<ProofSection>& edited) {
            sectionValue = edited;
            sectionChanges.notifyChanged();
        },
        &sectionChanges);
    ui::State<UnitSettings> units{UnitSettings{}};
    const SectionLivePreviewInputs inputs = waterfallInputs();
    sections::SectionEditorProofValues values{
        .pageSize = ui::Binding<SizeMeasurement>::constant(inputs.settings.pageSize),
        .slantOrigin = ui::Binding<SlantedSideBearingOrigin>::constant(SlantedSideBearingOrigin::halfXHeight),
        .fonts = ui::Binding<ProofFontCollection>::constant(inputs.fonts),
        .settings = ui::Binding<ProofSettings>::constant(inputs.settings),
        .fontsInUse = ui::Binding<std::vector<ProofFont>>::constant(inputs.fontsInUse),
    };
    const auto openEditor = [&] {
        auto editor = std::make_unique<sections::SectionEditor>(sections::SectionEditorInputs{
            .sectionID = section.get()->id, .section = section, .preferredUnits = units.binding(),
            .deleteAction = [] {}, .duplicateAction = [] {}, .proofValues = values});
        editor->setFixedWidth(320);
        editor->show();
        (void)editor->grab();
        return editor;
    };
    // The reference stands a plain widget in for each one the editor shows.
    FieldCounts fields;
    {
        const auto editor = openEditor();
        fields = fieldCounts(*editor);
    }
    bench::compare(state, 2, [&] { (void)openEditor(); }, [&] {
        QFrame frame;
        auto* form = new QFormLayout(&frame);
        for (int field = 0; field < fields.lineEdits; ++field) form->addRow(QStringLiteral("Name"), new QLineEdit(QStringLiteral("Waterfall")));
        for (int button = 0; button < fields.buttons; ++button) {
            auto* layout = new QComboBox;
            layout->addItems({"Simple", "Waterfall", "Columns", "Style Comparison", "Image/PDF", "Glyph Grid"});
            form->addRow(QStringLiteral("Layout"), layout);
        }
        for (int box = 0; box < fields.checkBoxes; ++box) form->addRow(new QCheckBox(QStringLiteral("Auto")));
        for (int slider = 0; slider < fields.sliders; ++slider) form->addRow(QStringLiteral("Spacing"), new QSlider(Qt::Horizontal));
        for (int editor = 0; editor < fields.textEditors; ++editor) form->addRow(new QPlainTextEdit(QStringLiteral("Hamburgefonstiv")));
        for (int label = 0; label < fields.labels; ++label) form->addRow(new QLabel(QStringLiteral("Font Sizes:")));
        frame.setFixedWidth(320);
        frame.show();
        (void)frame.grab();
    });
    state.counters["widgets"] = fields.total();
    state.counters["target_ms"] = 120;
}
BENCHMARK(BM_OpenEditor)->Iterations(11)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kn
