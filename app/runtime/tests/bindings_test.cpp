// State, bindings, the bound standard widgets and the model adapter.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/runtime/model_adapter.hpp"
#include "app/runtime/state.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn::ui {
namespace {

struct Margins {
    int top = 0;
    int bottom = 0;
    // State::set() skips a write by this comparison, so two margins with the same top and bottom
    // count as unchanged.
    bool operator==(const Margins&) const = default;
};

TEST(State, AnnouncesOnlyRealChanges) {
    State<int> state(1);
    QSignalSpy spy(&state, &Observable::changed);
    state.set(1);
    EXPECT_EQ(spy.count(), 0);
    state.set(2);
    state.binding().set(3);
    // Writing the stored 1 again was silent; the direct write of 2 and the write of 3 through a
    // binding announce once each.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(state.get(), 3);
}

TEST(StoredValue, AnnouncesEveryWriteOfTheWholeOrOfAPart) {
    StoredValue<Margins> stored(Margins{1, 2});
    QSignalSpy spy(&stored, &Observable::changed);
    Binding<int> top = stored.part<int>([](Margins& margins) -> int& { return margins.top; });
    EXPECT_EQ(top.get(), 1);
    top.set(1);  // the same value is still a write
    top.set(5);
    stored.edit([](Margins& margins) { margins.bottom = 7; });
    // Two writes through the part, of 1 and of 5, and one edit in place make three. StoredValue
    // does not compare, so the repeated 1 counts.
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(stored.get(), (Margins{5, 7}));
    auto* owned = new StoredValue<Margins>(Margins{3, 4});
    Binding<int> bottom = owned->part<int>([](Margins& margins) -> int& { return margins.bottom; });
    delete owned;
    // The part holds a QPointer to its owner, which the deletion cleared, so it reads a default
    // int instead of the 4 it was made over.
    EXPECT_EQ(bottom.get(), 0);
    bottom.set(9);  // ignored once the value is gone
}

TEST(Binding, MemberAndMapWriteThroughTheWhole) {
    State<Margins> state(Margins{1, 2});
    auto top = state.binding().member(&Margins::top);
    top.set(5);
    // Writing one member must carry the rest of the struct along: bottom keeps its 2.
    EXPECT_EQ(state.get(), (Margins{5, 2}));
    EXPECT_EQ(top.source(), &state);

    // The second function turns the text back into an int; it is also given the current value,
    // which this conversion does not need.
    auto text = top.map<std::string>([](const int& v) { return std::to_string(v); },
                                     [](const int&, const std::string& s) { return std::stoi(s); });
    EXPECT_EQ(text.get(), "5");
    text.set("8");
    EXPECT_EQ(state.get().top, 8);

    // With no function for the way back there is nothing to write through, so the 100 is dropped
    // and top stays at 8.
    auto readOnly = top.map<int>([](const int& v) { return v * 2; });
    readOnly.set(100);
    EXPECT_TRUE(readOnly.isReadOnly());
    EXPECT_EQ(state.get().top, 8);
    EXPECT_EQ(Binding<int>::constant(4).source(), nullptr);
}

// A value that counts its copies.
struct Counted {
    // Shared by all instances, so a test sets it to zero before it counts.
    static inline int copies = 0;
    int value = 0;
    explicit Counted(int v = 0) : value(v) {}
    Counted(const Counted& other) : value(other.value) { ++copies; }
    // Moves are left out of the count: a total of zero then shows that a value was moved the whole
    // way.
    Counted(Counted&&) = default;
    Counted& operator=(const Counted& other) {
        value = other.value;
        ++copies;
        return *this;
    }
    Counted& operator=(Counted&&) = default;
};

TEST(Binding, StoredValuesAreReadInPlaceAndMovedIn) {
    StoredValue<Counted> stored(Counted(1));
    const auto binding = stored.binding();
    Counted::copies = 0;
    // Equal addresses, not just equal values, show that the binding reads the stored object
    // itself.
    EXPECT_EQ(binding.peek(), &stored.get());
    EXPECT_EQ(binding.view()->value, 1);
    // The temporary has to be moved at each step down to the stored value; a single copy on the
    // way would show in the count below.
    binding.set(Counted(2));
    EXPECT_EQ(stored.get().value, 2);
    EXPECT_EQ(Counted::copies, 0);
    EXPECT_EQ(binding.get().value, 2);
    EXPECT_EQ(Counted::copies, 1) << "get() hands out a copy";

    // A field of a stored value is read in place too.
    State<Margins> margins(Margins{1, 2});
    EXPECT_EQ(margins.binding().member(&Margins::bottom).peek(), &margins.get().bottom);

    // A computed value has no place: its view holds a copy of its own.
    const Binding<Counted> computed([] { return Counted(3); }, nullptr);
    // peek() gives null when there is no stored object to point to, so a caller that must work
    // with any binding uses view() or get().
    EXPECT_EQ(computed.peek(), nullptr);
    const auto view = computed.view();
    EXPECT_EQ(view->value, 3);
}

TEST(Binding, OutlivesItsStateWithoutCrashing) {
    Binding<int> binding;
    {
        // The inner scope destroys the state while the binding declared outside it lives on.
        State<int> state(7);
        binding = state.binding();
        EXPECT_EQ(binding.get(), 7);
    }
    EXPECT_EQ(binding.source(), nullptr);
    EXPECT_EQ(binding.get(), 0);
    binding.set(3);
}

// A binding over a state that counts its writes: a refresh must never write.
struct CountingBinding {
    State<int> state{0};
    int writes = 0;
    Binding<int> binding() {
        auto inner = state.binding();
        return Binding<int>([inner] { return inner.get(); },
                            [this, inner](const int& v) {
                                // The setter reaches the counter through this, so the
                                // CountingBinding must outlive the widgets bound to it; the test
                                // declares it before the box for that reason.
                                ++writes;
                                inner.set(v);
                            },
                            &state);
    }
};

TEST(WidgetBindings, RefreshShowsTheValueWithoutWritingBack) {
    CountingBinding number;
    QSpinBox box;
    box.setRange(0, 100);
    bind(&box, number.binding());
    QCheckBox check;
    State<bool> flag(false);
    int flagWrites = 0;
    auto flagInner = flag.binding();
    bind(&check, Binding<bool>([flagInner] { return flagInner.get(); },
                               [&flagWrites, flagInner](const bool& v) {
                                   ++flagWrites;
                                   flagInner.set(v);
                               },
                               &flag));

    // Both states are written directly, past the counting setters. A count above 0 would then mean
    // that a widget's own change signal had come back as a write.
    number.state.set(42);
    flag.set(true);
    EXPECT_EQ(box.value(), 42);
    EXPECT_TRUE(check.isChecked());
    EXPECT_EQ(number.writes, 0);
    EXPECT_EQ(flagWrites, 0);

    // A burst within one turn: the rest shows once, on the next turn.
    for (int v = 43; v <= 60; ++v) number.state.set(v);
    // The state already holds 60, but none of the 18 writes from 43 on has reached the box before
    // the event loop runs.
    EXPECT_EQ(box.value(), 42);
    QApplication::processEvents();
    EXPECT_EQ(box.value(), 60);
    EXPECT_EQ(number.writes, 0);

    // The user's changes go through the binding.
    box.setValue(7);
    check.click();
    EXPECT_EQ(number.state.get(), 7);
    EXPECT_EQ(number.writes, 1);
    // The refresh had checked the box, so the click turns it off and writes false.
    EXPECT_FALSE(flag.get());
}

TEST(WidgetBindings, RefreshLeavesAFieldBeingTypedIn) {
    State<QString> name(QString("Regular"));
    QLineEdit field;
    bind(&field, name.binding());
    EXPECT_EQ(field.text(), "Regular");
    field.show();
    field.activateWindow();
    field.setFocus();
    QApplication::processEvents();
    // Without the focus the field would count as idle and be refreshed, so the rest of the test
    // would prove nothing.
    ASSERT_TRUE(field.hasFocus());

    field.setText("Bol");  // typed, not yet committed
    // QLineEdit::setText() clears the modified flag, which typing would have set, so it is set by
    // hand.
    field.setModified(true);
    name.set("Italic");
    QApplication::processEvents();
    EXPECT_EQ(field.text(), "Bol");
    EXPECT_EQ(name.get(), "Italic");

    // The signal is emitted by hand to stand for a commit. The typed text then wins over the
    // Italic that was set in the meantime.
    emit field.editingFinished();
    EXPECT_EQ(name.get(), "Bol");
    // Nothing has taken the focus away, but with the edit committed the field follows the state
    // again.
    name.set("Light");
    QApplication::processEvents();
    EXPECT_EQ(field.text(), "Light");
}

TEST(ModelAdapter, CoalescesCallsFromManyThreadsIntoOneChangeOnTheMainThread) {
    ModelAdapter adapter;
    QSignalSpy spy(&adapter, &Observable::changed);
    std::vector<std::thread> threads;
    auto callback = adapter.callback();
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([callback] {
            for (int i = 0; i < 500; ++i) callback();
        });
    }
    // All 2000 calls, 500 from each of four threads, are over before the main thread handles
    // events, so they fall into one delivery.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(spy.count(), 0);
    QApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
    // Calls are merged only until the change is delivered; one made afterwards has to announce
    // again.
    adapter.notify();
    QApplication::processEvents();
    EXPECT_EQ(spy.count(), 2);
}

TEST(ModelAdapter, CallbackOutlivesTheAdapter) {
    std::function<void()> callback;
    {
        ModelAdapter adapter;
        callback = adapter.callback();
        // The adapter is destroyed right after this call, before the event loop has had a turn to
        // deliver it.
        callback();
    }
    // There is nothing to compare here: the test passes if neither this call nor the event
    // handling after it touches the destroyed adapter.
    callback();
    QApplication::processEvents();
}

}  // namespace
}  // namespace kn::ui
