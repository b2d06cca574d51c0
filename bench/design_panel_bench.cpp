// The design panel of a style comparison section holding all 19 of its attribute kinds: building
// the panel and laying it out (target under 60 ms), and one edit that refreshes it (target under
// 8 ms). Reference in the same run: the same number of plain labelled QLineEdit rows, made and laid
// out, resp. all of their texts set once. The ratio may be at most 4.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <vector>

#include "app/runtime/binding.hpp"
#include "app/runtime/observable.hpp"
#include "app/coding/json.hpp"  // the stored values' templates need the complete type
#include "app/editors/design_editor.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"

namespace {

using Kind = kn::DesignAttributeType;

struct BenchHeldSection : kn::ui::Observable {
    kn::ProofSection section;
    explicit BenchHeldSection(kn::ProofSection held) : section(std::move(held)) {}
    kn::ui::Binding<std::optional<kn::ProofSection>> binding() {
        return {[this]() -> std::optional<kn::ProofSection> { return section; },
                [this](const std::optional<kn::ProofSection>& edited) {
                    section = *edited;
                    notifyChanged();
                },
                this};
    }
};

// A style comparison in rows holding every kind its layout offers.
kn::ProofSection fullStyleComparison() {
    const kn::UnitSettings units;
    kn::ProofSection section(kn::LayoutType::styleComparison, units);
    for (const Kind kind : section.lexicon().supportedDesignAttributes) {
        if (!section.design.contains(kind)) section.addDesignAttribute(kind, units, false);
    }
    section.design.set(kn::DesignAttributeValue::styleArrangement(kn::StyleArrangement::rows));
    return section;
}

kn::DesignEditorInputs inputsOver(BenchHeldSection& held) {
    kn::DesignEditorInputs inputs;
    inputs.section = held.binding();
    inputs.preferredUnits = kn::ui::Binding<kn::UnitSettings>::constant(kn::UnitSettings{});
    return inputs;
}

// The reference: a labelled line edit per row.
std::unique_ptr<QWidget> plainRows(int count, std::vector<QLineEdit*>* fields = nullptr) {
    auto window = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window.get());
    for (int i = 0; i < count; ++i) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Row %1").arg(i)));
        auto* field = new QLineEdit(QStringLiteral("%1").arg(i));
        row->addWidget(field);
        column->addLayout(row);
        if (fields) fields->push_back(field);
    }
    window->resize(320, 700);
    window->show();
    QApplication::processEvents();
    return window;
}

void designPanelBuild(benchmark::State& state) {
    kn::bench::offscreenApplication();
    BenchHeldSection held(fullStyleComparison());
    int rows = 0;
    kn::bench::compare(
        state, 4.0,
        [&] {
            kn::DesignEditor panel(inputsOver(held));
            panel.resize(320, 700);
            panel.show();
            QApplication::processEvents();
            rows = int(panel.rowKinds().size());
        },
        [&] { plainRows(19); });
    state.counters["rows"] = rows;
    state.counters["target_ms"] = 60;
}
BENCHMARK(designPanelBuild)->Unit(benchmark::kMillisecond)->Iterations(8);

void designPanelEdit(benchmark::State& state) {
    kn::bench::offscreenApplication();
    BenchHeldSection held(fullStyleComparison());
    kn::DesignEditor panel(inputsOver(held));
    panel.resize(320, 700);
    panel.show();
    QApplication::processEvents();
    std::vector<QLineEdit*> fields;
    auto reference = plainRows(19, &fields);
    bool kerning = false;
    int next = 0;
    kn::bench::compare(
        state, 4.0,
        [&] {
            panel.attributeBinding<Kind::kerning>().set(kerning = !kerning);
            QApplication::processEvents();
        },
        [&] {
            ++next;
            for (auto* field : fields) field->setText(QString::number(next));
            QApplication::processEvents();
        });
    state.counters["target_ms"] = 8;
}
BENCHMARK(designPanelEdit)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
