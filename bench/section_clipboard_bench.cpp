// Sections on the clipboard: 200 selected sections of a proof window's list copied to the
// clipboard (target under 40 ms), and pasted from it into the list of a 200-section proof until
// the list is updated and painted as the window's event loop paints it (target under 120 ms). Reference in the same run: encoding the
// same sections with the proof's own JSON coder and decoding them again. Target ratio: 2.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>

#include <memory>
#include <set>

#include "app/coding/json.hpp"
#include "app/coding/json_coder.hpp"
#include "app/proof/proof_section_list.hpp"
#include "app/runtime/state.hpp"
#include "app/sections/section_clipboard.hpp"
#include "app/sections/section_list_view.hpp"
#include "app/sections/section_rows_view.hpp"
#include "app/sections/tests/sections_test_support.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace {

constexpr int clipboardSectionCount = 200;

kn::ProofSectionList clipboardSections() {
    kn::ProofSectionList list;
    for (int i = 0; i < clipboardSectionCount; ++i) {
        kn::ProofSection section(kn::LayoutType(i % 6), kn::UnitSettings{});
        section.name = "Section " + std::to_string(i + 1);
        list.items.push_back(section);
    }
    return list;
}

// A proof window's list of 200 sections, its later steps on a fake clock's main queue.
struct ClipboardWindow {
    kn::FakeClock clock;
    kn::FakeClockLoop queue{clock};
    kn::ScopedMainQueue installed{queue};
    kn::sections::Store<kn::ProofSectionList> sections{clipboardSections()};
    kn::ui::State<bool> visible{true};
    kn::ui::State<kn::UnitSettings> units{kn::UnitSettings{}};
    kn::ui::State<bool> compact{false};
    kn::ui::State<kn::SectionListUIState> uiState{kn::SectionListUIState{}};
    kn::ui::State<bool> editorFlag{false};
    QWidget host;
    kn::sections::SectionListView* list = nullptr;

    ClipboardWindow() {
        host.resize(320, 720);
        list = new kn::sections::SectionListView(
            {sections.binding(), visible.binding(), units.binding(), compact.binding(), uiState.binding(), editorFlag.binding()},
            &host);
        list->resize(320, 720);
        host.show();
        QApplication::processEvents();
    }
    void selectAll() {
        kn::SectionListUIState state;
        for (const auto& section : sections.get().items) state.selectedSectionIDs.insert(section.id);
        uiState.set(state);
    }
};

// The reference: the same sections through the proof's own coder and back.
void encodeAndDecode(const std::vector<kn::ProofSection>& sections) {
    const std::string text = kn::sharedJSONEncoder().encode(sections);
    benchmark::DoNotOptimize(kn::sharedJSONDecoder().decode<std::vector<kn::ProofSection>>(text));
}

void copySections(benchmark::State& state) {
    kn::bench::offscreenApplication();
    ClipboardWindow window;
    window.selectAll();
    const auto copied = window.sections.get().items;
    kn::bench::compare(
        state, 2.0, [&] { benchmark::DoNotOptimize(window.list->copySelection()); },
        [&] { encodeAndDecode(copied); });
    state.counters["target_ms"] = 40;
}
BENCHMARK(copySections)->Unit(benchmark::kMillisecond)->Iterations(10);

void pasteSections(benchmark::State& state) {
    kn::bench::offscreenApplication();
    ClipboardWindow window;
    window.selectAll();
    const auto copied = window.sections.get().items;
    window.list->copySelection();
    const kn::ProofSectionList original = window.sections.get();
    kn::bench::PaintCounter painted;
    window.list->rowsView()->viewport()->installEventFilter(&painted);
    std::vector<double> ours;
    std::vector<double> reference;
    int unpainted = 0;
    for (auto _ : state) {
        // A 200-section proof with its last section selected.
        window.sections.set(original);
        window.uiState.set(kn::SectionListUIState{{original.items.back().id}, std::nullopt});
        QApplication::processEvents();
        const int before = painted.paints;
        // The paste, and the window's repaint of what it changed, as its event loop makes it.
        ours.push_back(kn::bench::millisecondsOf([&] {
            window.list->pasteSections();
            window.queue.runUntilIdle();
            QApplication::processEvents();
        }));
        if (painted.paints == before) ++unpainted;
        reference.push_back(kn::bench::millisecondsOf([&] { encodeAndDecode(copied); }));
    }
    if (window.sections.get().items.size() != 2 * clipboardSectionCount) state.SkipWithError("the paste went wrong");
    if (unpainted > 0) state.SkipWithError("the list was not painted after a paste");
    if (ours.size() > 1) {
        ours.erase(ours.begin());
        reference.erase(reference.begin());
    }
    kn::bench::reportComparison(state, kn::bench::median(ours), kn::bench::median(reference), 2.0);
    state.counters["target_ms"] = 120;
}
BENCHMARK(pasteSections)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
