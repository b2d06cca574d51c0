// Environment values down the widget tree and through popovers.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/runtime/environment_keys.hpp"
#include "app/runtime/popover.hpp"

namespace kn::ui {
namespace {

TEST(Environment, NearestAncestorWinsAndDefaultsFillTheRest) {
    QWidget window;
    auto* group = new QWidget(&window);
    auto* field = new QLineEdit(group);
    // No widget has a value yet, so the key's own default is read; for the font style that is an
    // empty optional.
    EXPECT_EQ(Environment::get(field, keys::controlSize), ControlSize::regular);
    EXPECT_FALSE(Environment::get(field, keys::fontStyle).has_value());

    Environment::set(&window, keys::controlSize, ControlSize::large);
    Environment::set(group, keys::controlSize, ControlSize::small);
    // The field has no value of its own, and the group is nearer to it than the window, so small
    // hides large.
    EXPECT_EQ(Environment::get(field, keys::controlSize), ControlSize::small);
    // Values go down the tree only: the group's small does not affect the window above it.
    EXPECT_EQ(Environment::get(&window, keys::controlSize), ControlSize::large);

    // Resetting removes the group's entry instead of storing the default there, so the lookup goes
    // on to the window and finds large, not regular.
    Environment::reset(group, keys::controlSize);
    EXPECT_EQ(Environment::get(field, keys::controlSize), ControlSize::large);

    Environment::set(group, keys::fontStyle, std::optional<FontStyle>(FontStyle::monospaced));
    EXPECT_EQ(Environment::get(field, keys::fontStyle), FontStyle::monospaced);
}

TEST(Environment, OnChangeHearsAncestorsOnlyAndEndsWithTheWidget) {
    QWidget window;
    auto* field = new QLineEdit(&window);
    QWidget elsewhere;
    std::vector<ControlSize> seen;
    Environment::onChange(field, keys::controlSize, field, [&](const ControlSize& size) { seen.push_back(size); });
    Environment::set(&window, keys::controlSize, ControlSize::mini);
    // Neither this nor the next change may be heard: one is made on a widget that is not above the
    // field, the other to a different key.
    Environment::set(&elsewhere, keys::controlSize, ControlSize::large);
    Environment::set(&window, keys::colorSchemeContrast, ColorSchemeContrast::increased);
    // Taking the value away is a change too, and the listener is told what now holds, the default.
    Environment::reset(&window, keys::controlSize);
    EXPECT_EQ(seen, (std::vector<ControlSize>{ControlSize::mini, ControlSize::regular}));
    delete field;
    Environment::set(&window, keys::controlSize, ControlSize::small);
    // The listener ended with its field; had it stayed, small would be a third entry.
    EXPECT_EQ(seen.size(), 2u);
}

TEST(Environment, OnChangeEndsWithTheContextOrTheConnection) {
    QWidget window;
    // On the heap, so that it can be deleted while the window it listens to lives on.
    auto* context = new QObject;
    int heardByContext = 0;
    int heardByConnection = 0;
    Environment::onChange(&window, keys::controlSize, context, [&](const ControlSize&) { ++heardByContext; });
    // The context here is the window itself, which outlives the test's steps, so only the
    // disconnect can end this listener.
    auto connection =
        Environment::onChange(&window, keys::controlSize, &window, [&](const ControlSize&) { ++heardByConnection; });
    Environment::set(&window, keys::controlSize, ControlSize::mini);
    delete context;
    QObject::disconnect(connection);
    Environment::set(&window, keys::controlSize, ControlSize::small);
    // Both heard mini. By the time small is set, one has lost its context and the other its
    // connection, so each count stays at 1.
    EXPECT_EQ(heardByContext, 1);
    EXPECT_EQ(heardByConnection, 1);
}

TEST(Environment, PopoverContentReadsTheAnchorsEnvironment) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* anchor = new QPushButton("Edit", &window);
    layout->addWidget(anchor);
    Environment::set(&window, keys::controlSize, ControlSize::mini);
    int entered = 0;
    // Set on the anchor itself and not on the window, so the content finds it only if its lookup
    // passes through the anchor.
    Environment::set(anchor, keys::onEnterAction, std::function<void()>([&] { ++entered; }));
    window.show();

    auto* content = new QLineEdit;
    Popover popover(anchor, content);
    popover.present(Popover::Edge::bottom);
    EXPECT_EQ(Environment::get(content, keys::controlSize), ControlSize::mini);
    Environment::get(content, keys::onEnterAction)();
    EXPECT_EQ(entered, 1);

    std::vector<ControlSize> seen;
    Environment::onChange(content, keys::controlSize, content, [&](const ControlSize& size) { seen.push_back(size); });
    // The change is made two steps away, on the window above the anchor, and must still reach the
    // content exactly once.
    Environment::set(&window, keys::controlSize, ControlSize::large);
    EXPECT_EQ(seen, std::vector<ControlSize>{ControlSize::large});
    popover.dismiss();
}

TEST(Environment, ALogicalParentCycleEndsTheChain) {
    QWidget a;
    QWidget b;
    Environment::setLogicalParent(&a, &b);
    Environment::setLogicalParent(&b, &a);
    // Neither widget has a value, so the lookup goes from a to b and back to a. It has to stop
    // there and give the default; following the links without end would hang the test.
    EXPECT_EQ(Environment::get(&a, keys::controlSize), ControlSize::regular);
}

// A window of a few nested groups, each field listening to the control size; the number of times
// a listener was told goes to `heard`.
std::unique_ptr<QWidget> listeningWindow(int& heard) {
    auto window = std::make_unique<QWidget>();
    for (int group = 0; group < 4; ++group) {
        auto* box = new QWidget(window.get());
        for (int field = 0; field < 5; ++field) {
            auto* edit = new QLineEdit(box);
            // The counter is captured by reference, so it has to stay in place for as long as the
            // window can be told of changes. Each window adds 4 x 5 = 20 listeners.
            Environment::onChange(edit, keys::controlSize, edit, [&heard](const ControlSize&) { ++heard; });
        }
    }
    return window;
}

TEST(Environment, ASetInOneWindowLooksOnlyAtThatWindowsWidgets) {
    std::vector<std::unique_ptr<QWidget>> windows;
    // Slots 0 to 199 belong to the windows that stay open and slot 200 to the new one. The vector
    // gets its full size at once because the listeners hold references into it, which growing
    // would break.
    std::vector<int> heard(201, 0);
    // The work of setting a value on a new window's top, with `open` windows listening already.
    auto stepsOfANewWindow = [&](size_t open) {
        while (windows.size() < open) windows.push_back(listeningWindow(heard[windows.size()]));
        auto window = listeningWindow(heard[200]);
        // The counter is a running total, so only the difference tells the work of this one set;
        // it is read after the window is built to leave that out.
        const quint64 before = Environment::listenerStepCount();
        Environment::set(window.get(), keys::controlSize, ControlSize::small);
        return Environment::listenerStepCount() - before;
    };
    const quint64 few = stepsOfANewWindow(10);
    // The ten windows of the first measurement are still open, so this call adds 190 more.
    const quint64 many = stepsOfANewWindow(200);
    // Without this check a counter that never moved would pass the comparison below as 0 against
    // 0.
    EXPECT_GT(few, 0u);
    EXPECT_LE(many, few) << "the other windows' listeners are not looked at";
    EXPECT_EQ(heard[200], 40);  // each new window's 20 fields, once
    EXPECT_EQ(std::count(heard.begin(), heard.begin() + 200, 0), 200);
}

TEST(Environment, ChangesReachTheListenersBelowThroughEveryKindOfParent) {
    using Listen = std::function<void(QWidget*)>;
    struct Case {
        const char* what;
        // Builds the case's widgets in the window and calls listen for each field that should hear
        // it; the number of fields differs between the cases.
        std::function<void(QWidget& window, const Listen& listen)> make;
    };
    const std::vector<Case> cases = {
        {"a field that listened before it was put in the window",
         [](QWidget& window, const Listen& listen) {
             auto* field = new QLineEdit;
             listen(field);
             // The field had no parent when it began to listen, so the set must go by where the
             // field is now and not by where it was then.
             field->setParent(&window);
         }},
        {"a field in a window whose logical parent is in the window",
         [](QWidget& window, const Listen& listen) {
             auto* anchor = new QWidget(new QWidget(&window));
             auto* popup = new QWidget(&window, Qt::Popup);
             auto* elsewhere = new QWidget;
             Environment::setLogicalParent(popup, elsewhere);
             Environment::setLogicalParent(popup, anchor);  // the last logical parent holds
             // The replaced logical parent is deleted before anything is set; its end must not cut
             // the popup's link to the anchor.
             delete elsewhere;
             listen(new QLineEdit(popup));
             auto* floating = new QWidget;  // no parent widget at all
             // No parent widget will delete this one, so it is deleted when the window is
             // destroyed.
             QObject::connect(&window, &QObject::destroyed, floating, [floating] { delete floating; });
             Environment::setLogicalParent(floating, anchor);
             listen(new QLineEdit(floating));
         }},
        {"a field deep in a large window with few listeners",
         [](QWidget& window, const Listen& listen) {
             QWidget* deepest = &window;
             for (int level = 0; level < 40; ++level) deepest = new QWidget(deepest);
             // With 300 more children beside a chain 40 levels deep, the one listener is hard to
             // come by from the window and must be told all the same.
             for (int other = 0; other < 300; ++other) new QWidget(&window);
             listen(new QLineEdit(deepest));
         }},
    };
    for (const Case& c : cases) {
        QWidget window;
        QWidget elsewhere;
        std::vector<ControlSize> seen;
        int listeners = 0;
        c.make(window, [&](QWidget* field) {
            ++listeners;
            Environment::onChange(field, keys::controlSize, field, [&](const ControlSize& size) { seen.push_back(size); });
        });
        Environment::set(&window, keys::controlSize, ControlSize::mini);
        Environment::set(&elsewhere, keys::controlSize, ControlSize::large);
        Environment::reset(&window, keys::controlSize);
        std::vector<ControlSize> expected;
        // Each change reaches all listeners before the next is made: two fields give mini, mini,
        // regular, regular. The change on the unrelated widget adds nothing.
        for (int i = 0; i < listeners; ++i) expected.push_back(ControlSize::mini);
        for (int i = 0; i < listeners; ++i) expected.push_back(ControlSize::regular);
        EXPECT_EQ(seen, expected) << c.what;
    }
}

TEST(Environment, ALogicalParentCycleWithListenersEnds) {
    QWidget a;
    QWidget b;
    int heard = 0;
    Environment::onChange(&b, keys::controlSize, &b, [&](const ControlSize&) { ++heard; });
    Environment::setLogicalParent(&a, &b);
    Environment::setLogicalParent(&b, &a);
    Environment::set(&a, keys::controlSize, ControlSize::mini);
    // The logical parent of b is a, so b hears the change; the links lead round in a circle, but
    // it must be told once only.
    EXPECT_EQ(heard, 1);
    // A window given another logical parent leaves the old one's subtree.
    QWidget c;
    Environment::setLogicalParent(&b, &c);
    Environment::set(&a, keys::controlSize, ControlSize::small);
    Environment::set(&c, keys::controlSize, ControlSize::large);
    // Since b now belongs under c, small on a goes unheard and large on c is heard, which takes
    // the count from 1 to 2.
    EXPECT_EQ(heard, 2);
}

}  // namespace
}  // namespace kn::ui
