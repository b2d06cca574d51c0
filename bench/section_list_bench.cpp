// The section list of a proof window: the list of a 200-section proof made and first painted
// (target under 80 ms), and a selection change (one row, then all) with the window's focused values
// read again by a command as the menu commands do (target under 4 ms). Reference in the same run:
// a plain QListView over a QStringListModel of the same names doing the same. Target ratio: 3.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QStringListModel>

#include <memory>
#include <set>

#include "app/proof/proof_section_list.hpp"
#include "app/runtime/focused_values.hpp"
#include "app/runtime/state.hpp"
#include "app/sections/section_list_model.hpp"
#include "app/sections/section_list_view.hpp"
#include "app/sections/section_rows_view.hpp"
#include "app/sections/tests/sections_test_support.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"

namespace {

// Times the section list against a plain QListView by handing two callables and a ratio to the
// shared comparison. One benchmark builds and destroys the widgets in every call; the other keeps
// both lists alive and changes only their selection. The states live in a window object declared
// ahead of the widgets bound to them. In the selection benchmark a change of the UI state runs a
// slot that reads the selection back through the focused values, so that published value has to be
// in place before the first change.
constexpr int sectionCount = 200;
const kn::ui::FocusedKey<kn::ui::Binding<std::set<kn::Uuid>>> benchSelection{"benchSelectedSectionIDs"};

kn::ProofSectionList manySections() {
    kn::ProofSectionList list;
    for (int i = 0; i < sectionCount; ++i) {
        kn::ProofSection section(kn::LayoutType(i % 6), kn::UnitSettings{});
        // Every fifth name is long, beginning with the first: sections 1, 6, 11 and so on, 40 of
        // the 200.
        section.name = "Section " + std::to_string(i + 1) + (i % 5 == 0 ? " with a name long enough for a second line" : "");
        list.items.push_back(section);
    }
    return list;
}

QStringList namesOf(const kn::ProofSectionList& list) {
    QStringList names;
    for (const auto& section : list.items) names << QString::fromStdString(section.name);
    return names;
}

// The window's state as a proof window holds it.
struct WindowState {
    kn::sections::Store<kn::ProofSectionList> sections{manySections()};
    kn::ui::State<bool> visible{true};
    kn::ui::State<kn::UnitSettings> units{kn::UnitSettings{}};
    kn::ui::State<bool> compact{false};
    kn::ui::State<kn::SectionListUIState> uiState{kn::SectionListUIState{}};
    kn::ui::State<bool> editorFlag{false};

    // The bindings come from this object's own states, so it has to outlive the lists made from
    // them.
    kn::sections::SectionListBindings bindings() {
        return {sections.binding(), visible.binding(), units.binding(), compact.binding(), uiState.binding(),
                editorFlag.binding()};
    }
};

void sectionListMadeAndPainted(benchmark::State& state) {
    kn::bench::offscreenApplication();
    WindowState window;
    // Taken before the comparison so that converting the names to QString does not count towards
    // the reference.
    const QStringList names = namesOf(window.sections.get());
    kn::bench::compare(
        state, 3.0,
        [&] {
            QWidget host;
            host.resize(320, 720);
            // The host on the stack owns the list and deletes it when the callable returns, so
            // each call starts with a new list and includes its teardown.
            auto* list = new kn::sections::SectionListView(window.bindings(), &host);
            list->resize(320, 720);
            host.show();
            // The grab renders the widget at once, so the paint is measured without running the
            // event loop.
            benchmark::DoNotOptimize(host.grab());
        },
        [&] {
            QWidget host;
            host.resize(320, 720);
            auto* model = new QStringListModel(names, &host);
            auto* view = new QListView(&host);
            view->setModel(model);
            view->setAlternatingRowColors(true);
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
            view->resize(320, 720);
            host.show();
            benchmark::DoNotOptimize(host.grab());
        });
    state.counters["target_ms"] = 80;
}
BENCHMARK(sectionListMadeAndPainted)->Unit(benchmark::kMillisecond)->Iterations(8);

void selectionChange(benchmark::State& state) {
    kn::bench::offscreenApplication();
    WindowState window;
    QWidget host;
    host.resize(320, 720);
    auto* list = new kn::sections::SectionListView(window.bindings(), &host);
    list->resize(320, 720);
    host.show();
    // Handles the events of showing the window now, so that they do not fall into the first
    // measured change.
    QApplication::processEvents();
    // The window's commands read the published selection whenever the state changes.
    auto selection = window.uiState.binding().member(&kn::SectionListUIState::selectedSectionIDs);
    kn::ui::FocusedValues::shared().publish(&host, benchSelection, selection);
    size_t seen = 0;
    // The host is the connection's context: Qt drops the connection when the host is destroyed.
    QObject::connect(&window.uiState, &kn::ui::Observable::changed, &host, [&] {
        const auto published = kn::ui::FocusedValues::shared().valueIn(&host, benchSelection);
        seen += window.sections.get().offsets(published->get()).size();
    });

    QWidget referenceHost;
    referenceHost.resize(320, 720);
    auto* model = new QStringListModel(namesOf(window.sections.get()), &referenceHost);
    auto* view = new QListView(&referenceHost);
    view->setModel(model);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->resize(320, 720);
    referenceHost.show();
    QApplication::processEvents();

    auto* rows = list->rowsView();
    int row = 0;
    kn::bench::compare(
        state, 3.0,
        [&] {
            // Steps before selecting, so the first call takes row 1 and row 199 is followed by row
            // 0. The reference reads the same variable without advancing it.
            row = (row + 1) % sectionCount;
            // Clearing first drops the full selection left by the previous call; otherwise
            // selecting one row would change nothing.
            rows->selectionModel()->select(rows->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
            rows->selectAll();
            benchmark::DoNotOptimize(rows->grab());
        },
        [&] {
            view->selectionModel()->select(model->index(row, 0), QItemSelectionModel::ClearAndSelect);
            // Counting after each of the two changes stands in for the command that reads the
            // selection: 1 and then 200 rows, 201 a call.
            seen += size_t(view->selectionModel()->selectedRows().size());
            view->selectAll();
            seen += size_t(view->selectionModel()->selectedRows().size());
            benchmark::DoNotOptimize(view->grab());
        });
    benchmark::DoNotOptimize(seen);
    state.counters["target_ms"] = 4;
}
BENCHMARK(selectionChange)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
