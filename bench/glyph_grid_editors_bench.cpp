// The glyph grid's design panel and its overlays picture. Building the panel of a glyph grid section
// holding all 12 of its attribute kinds and laying it out (target under 50 ms), against the same
// number of plain labelled QLineEdit rows; painting the overlays picture 1,000 times (target under
// 20 ms), against filling the same rectangles with QPainter::fillRect alone (ratio at most 3).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <array>
#include <memory>
#include <optional>

#include "app/runtime/binding.hpp"
#include "app/runtime/observable.hpp"
#include "app/coding/json.hpp"  // the stored values' templates need the complete type
#include "app/editors/design_editor.hpp"
#include "app/editors/glyph_display_editors.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"

namespace {

using Kind = kn::DesignAttributeType;

struct GridHeldSection : kn::ui::Observable {
    kn::ProofSection section;
    explicit GridHeldSection(kn::ProofSection held) : section(std::move(held)) {}
    kn::ui::Binding<std::optional<kn::ProofSection>> binding() {
        return {[this]() -> std::optional<kn::ProofSection> { return section; },
                [this](const std::optional<kn::ProofSection>& edited) {
                    section = *edited;
                    notifyChanged();
                },
                this};
    }
};

// A glyph grid holding every kind its layout offers, rows fixed so that the Align button shows.
kn::ProofSection fullGlyphGrid() {
    const kn::UnitSettings units;
    kn::ProofSection section(kn::LayoutType::glyphGrid, units);
    for (const Kind kind : section.lexicon().supportedDesignAttributes) {
        if (!section.design.contains(kind)) section.addDesignAttribute(kind, units, false);
    }
    section.design.set(kn::DesignAttributeValue::gridRowQuantity(kn::GridRowQuantity{3, 65}));
    return section;
}

std::unique_ptr<QWidget> plainGridRows(int count) {
    auto window = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window.get());
    for (int i = 0; i < count; ++i) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Row %1").arg(i)));
        row->addWidget(new QLineEdit(QStringLiteral("%1").arg(i)));
        column->addLayout(row);
    }
    window->resize(320, 700);
    window->show();
    QApplication::processEvents();
    return window;
}

void glyphGridPanelBuild(benchmark::State& state) {
    kn::bench::offscreenApplication();
    GridHeldSection held(fullGlyphGrid());
    int rows = 0;
    kn::bench::compare(
        state, 4.0,
        [&] {
            kn::DesignEditorInputs inputs;
            inputs.section = held.binding();
            inputs.preferredUnits = kn::ui::Binding<kn::UnitSettings>::constant(kn::UnitSettings{});
            kn::DesignEditor panel(inputs);
            panel.resize(320, 700);
            panel.show();
            QApplication::processEvents();
            rows = int(panel.rowKinds().size());
        },
        [&] { plainGridRows(12); });
    state.counters["rows"] = rows;
    state.counters["target_ms"] = 50;
}
BENCHMARK(glyphGridPanelBuild)->Unit(benchmark::kMillisecond)->Iterations(8);

void glyphOverlaysIconPaint(benchmark::State& state) {
    kn::bench::offscreenApplication();
    QImage canvas(22, 24, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(2);
    const QColor ink(30, 30, 30);
    // Some lines on and some off, so that both layers are painted.
    kn::GlyphOverlays overlays(true, false, true, false, true, true);
    const QRectF frame(QPointF(0, 0), kn::glyph_overlays_icon::size);
    const std::array<QRectF, 7> lines{{QRectF(0, 0, 1, 12), QRectF(10, 0, 1, 12), QRectF(0, 0, 11, 1), QRectF(0, 2, 11, 1),
                                       QRectF(0, 4, 11, 1), QRectF(0, 8, 11, 1), QRectF(0, 11, 11, 1)}};
    kn::bench::compare(
        state, 3.0,
        [&] {
            for (int i = 0; i < 1000; ++i) {
                canvas.fill(Qt::transparent);
                QPainter painter(&canvas);
                kn::glyph_overlays_icon::paint(painter, frame, overlays, ink, false);
            }
        },
        [&] {
            for (int i = 0; i < 1000; ++i) {
                canvas.fill(Qt::transparent);
                QPainter painter(&canvas);
                for (const QRectF& line : lines) painter.fillRect(line, ink);
            }
        });
    state.counters["target_ms"] = 20;
}
BENCHMARK(glyphOverlaysIconPaint)->Unit(benchmark::kMillisecond)->Iterations(12);

}  // namespace
