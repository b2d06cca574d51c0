// Values published by windows, read by commands for the active window.
#include <QApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "app/runtime/command.hpp"
#include "app/runtime/focused_values.hpp"
#include "app/runtime/state.hpp"

namespace kn::ui {
namespace {

const FocusedKey<int> selectedSectionCount{"selectedSectionCount"};

class FocusedValuesTest : public testing::Test {
protected:
    // FocusedValues::shared() is one object for all tests here, so the active window is cleared
    // before the next test starts.
    ~FocusedValuesTest() override { FocusedValues::shared().setActiveWindow(nullptr); }
    FocusedValues& values = FocusedValues::shared();
};

TEST_F(FocusedValuesTest, CommandsFollowTheActiveWindowOfTwo) {
    QWidget first;
    QWidget second;
    auto* inner = new QWidget(&second);
    values.publish(&first, selectedSectionCount, 3);
    // inner is only a child of second, but the 0 counts for second itself, as the title below
    // shows once second is active.
    values.publish(inner, selectedSectionCount, 0);  // published for its window

    Command remove("Remove Sections");
    // A missing value counts as 0 for enabling, so both cases disable the command. Only the title
    // tells them apart: a published 0 gives "Remove 0 Sections", while no value leaves the number
    // out.
    remove.enabledWhen([&] { return values.value(selectedSectionCount).value_or(0) > 0; })
        .titleFrom([&] {
            auto count = values.value(selectedSectionCount);
            return count ? QString("Remove %1 Sections").arg(*count) : QString("Remove Sections");
        });

    values.setActiveWindow(&first);
    EXPECT_TRUE(remove.isEnabled());
    EXPECT_EQ(remove.text(), "Remove 3 Sections");

    values.setActiveWindow(&second);
    EXPECT_FALSE(remove.isEnabled());
    EXPECT_EQ(remove.text(), "Remove 0 Sections");

    values.publish(&second, selectedSectionCount, 2);
    EXPECT_TRUE(remove.isEnabled());
    EXPECT_EQ(values.valueIn(&first, selectedSectionCount), 3);

    // An empty optional withdraws the 2, so value() has nothing to give and value_or(0) > 0 fails.
    values.publish(&second, selectedSectionCount, std::optional<int>());
    EXPECT_FALSE(remove.isEnabled());
    EXPECT_EQ(remove.text(), "Remove Sections");
}

TEST_F(FocusedValuesTest, AClosedWindowTakesItsValuesAlong) {
    auto* window = new QWidget;
    values.publish(window, selectedSectionCount, 5);
    values.setActiveWindow(window);
    EXPECT_EQ(values.value(selectedSectionCount), 5);
    // Made after the window is active, so the spy counts only what the deletion announces.
    QSignalSpy spy(&values, &FocusedValues::changed);
    delete window;
    EXPECT_GE(spy.count(), 1);
    EXPECT_EQ(values.value(selectedSectionCount), std::nullopt);
}

TEST_F(FocusedValuesTest, CheckedCommandsFollowAWatchedState) {
    State<bool> pinned(false);
    Command pin("Pin Window");
    pin.checkedWhen([&] { return pinned.get(); }).watch(&pinned).onTriggered([&] { pinned.set(!pinned.get()); });
    EXPECT_TRUE(pin.isCheckable());
    EXPECT_FALSE(pin.isChecked());
    pinned.set(true);
    EXPECT_TRUE(pin.isChecked());
    // The trigger runs the handler, which turns pinned from true to false; the check mark follows
    // the state, not the trigger itself.
    pin.trigger();
    EXPECT_FALSE(pinned.get());
    EXPECT_FALSE(pin.isChecked());
}

}  // namespace
}  // namespace kn::ui
