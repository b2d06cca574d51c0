// User defaults bound to widgets, observeAll and the console's line sink.
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "app/foundation/console.hpp"
#include "app/runtime/user_default.hpp"
#include "app/runtime/widget_bindings.hpp"
#include "tests/support/test_support.hpp"

namespace kn::ui {
namespace {

// Each test gets a standard store of its own in settings.json of a temporary folder, with the
// home, config and data folders pointed there too. folder comes first because the other members
// use its path; members are destroyed in reverse order, so it is also the last to go.
class UserDefaultTest : public testing::Test {
protected:
    test::TemporaryFolder folder;
    test::ScopedEnvironment home{"HOME", folder.path().string()};
    test::ScopedEnvironment config{"XDG_CONFIG_HOME", (folder / "config").string()};
    test::ScopedEnvironment data{"XDG_DATA_HOME", (folder / "data").string()};
    ScopedStandardUserDefaults defaults{folder / "settings.json"};
};

TEST_F(UserDefaultTest, OneDefaultInTwoWidgets) {
    UserDefault<bool> show("showSectionCheckboxBefore", true);
    QCheckBox first;
    QCheckBox second;
    bind(&first, show);
    // Only the key links the two boxes: this UserDefault is a separate object with a source of its
    // own.
    bind(&second, UserDefault<bool>("showSectionCheckboxBefore", true));
    EXPECT_TRUE(first.isChecked());
    EXPECT_TRUE(second.isChecked());
    // Binding reads the default and stores nothing.
    EXPECT_FALSE(UserDefaults::standard().hasValue("showSectionCheckboxBefore"));

    first.click();
    EXPECT_FALSE(UserDefaults::standard().boolValue("showSectionCheckboxBefore"));
    // The first change in a turn refreshes at once and later ones wait for the next turn, so
    // events are processed before the check.
    QApplication::processEvents();
    EXPECT_FALSE(second.isChecked());

    // A change from elsewhere (another thread) reaches both.
    std::thread([] { UserDefaults::standard().setBool("showSectionCheckboxBefore", true); }).join();
    QApplication::processEvents();
    EXPECT_TRUE(first.isChecked());
    EXPECT_TRUE(second.isChecked());

    show.reset();
    QApplication::processEvents();
    EXPECT_TRUE(second.isChecked());
    EXPECT_EQ(show.get(), true);
}

TEST_F(UserDefaultTest, ReadsWithTheStoresConversions) {
    // The text "12" reads as the integer 12; the fallback 9 would be used only if nothing were
    // stored.
    UserDefaults::standard().setString("fontSize", "12");
    EXPECT_EQ(UserDefault<int>("fontSize", 9).get(), 12);
    EXPECT_EQ(UserDefault<double>("missing", 1.5).get(), 1.5);
    UserDefault<std::string> name("name", "none");
    name.set("Inter");
    EXPECT_EQ(UserDefaults::standard().string("name"), "Inter");
    QSpinBox box;
    bind(&box, UserDefault<int>("fontSize", 9));
    EXPECT_EQ(box.value(), 12);
}

TEST_F(UserDefaultTest, TheSourceEndsWithTheLastWidgetBinding) {
    QPointer<Observable> source;
    {
        QCheckBox box;
        // show is destroyed before box at the end of the block, so from there only the copies held
        // by the box's connection and refresh keep the source alive.
        UserDefault<bool> show("showSectionCheckboxBefore", true);
        source = show.source();
        bind(&box, show);
        UserDefaults::standard().setBool("showSectionCheckboxBefore", false);
        EXPECT_FALSE(box.isChecked());
    }
    EXPECT_TRUE(source.isNull());
}

TEST_F(UserDefaultTest, ObserveAllHearsEveryKeyUntilTheTokenGoes) {
    std::vector<std::string> keys;
    {
        auto observation = UserDefaults::standard().observeAll(
            [&](const std::string& key, const std::optional<DefaultsValue>&) { keys.push_back(key); });
        UserDefaults::standard().setBool("a", true);
        UserDefaults::standard().setInteger("b", 2);
        UserDefaults::standard().remove("a");
        // Removing a key that was never stored announces nothing, and "c" is set after the token
        // is gone, hence a, b, a.
        UserDefaults::standard().remove("never");
    }
    UserDefaults::standard().setBool("c", true);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "a"}));
}

TEST(Console, LineSinkReceivesEveryLine) {
    std::vector<std::string> lines;
    console::setLineSink([&](std::string_view line) { lines.emplace_back(line); });
    console::printLine("first");
    console::printLine("second");
    // The sink refers to lines, so it is removed before lines goes out of scope.
    console::setLineSink(nullptr);
    console::printLine("third");
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace kn::ui
