// The registries that the knui driver reads, and the control gallery it opens as "gallery".
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "app/gallery/gallery_section.hpp"
#include "app/gallery/gallery_window.hpp"
#include "app/runtime/alerts.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/popover.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

// Registers window openers as the test binary starts and checks how names resolve to them; these
// openers build bare widgets whose object name holds the opener's label and the argument, so a
// test can read which registration won. The section test likewise declares entries of its own and
// looks for them in the full list. The fixture gives its tests a new gallery window under scoped
// user defaults; they find controls by object name, operate them, and read the outcome from
// knValue properties, label texts, tool tips or the environment.
knui::Opener namedOpener(std::string name) {
    return [name](const knui::OpenRequest& request) {
        auto* window = new QWidget;
        window->setObjectName(QString::fromStdString(name + "|" + request.argument));
        return knui::OpenedWindow{window};
    };
}

// The three names overlap on purpose. The one without a colon answers to its exact text, the two
// that end in a colon act as prefixes, and the third extends the second so that both match some
// names.
const knui::WindowRegistrar exactEditor{"knuiTestEditor", namedOpener("exact")};
const knui::WindowRegistrar editorPrefix{"knuiTestEditor:", namedOpener("prefix")};
const knui::WindowRegistrar longerPrefix{"knuiTestEditor:design:", namedOpener("longer")};

std::string openedName(const std::string& name) {
    auto found = knui::findWindow(name);
    if (!found) return "none";
    // found->second is what remains of the name after the match: "2" for "knuiTestEditor:2", empty
    // for an exact name.
    auto opened = found->first.opener({name, found->second, {}, {}, {}});
    // The opened widget has no parent, so this pointer must delete it. The name is copied into a
    // std::string before that happens.
    std::unique_ptr<QWidget> window(opened.window.data());
    return window->objectName().toStdString();
}

TEST(WindowRegistrar, FindsNamesThenTheLongestPrefix) {
    EXPECT_EQ(openedName("knuiTestEditor"), "exact|");
    EXPECT_EQ(openedName("knuiTestEditor:2"), "prefix|2");
    EXPECT_EQ(openedName("knuiTestEditor:"), "prefix|");
    // Both prefixes match here. The longer one wins, which leaves "7" as the argument and not
    // "design:7".
    EXPECT_EQ(openedName("knuiTestEditor:design:7"), "longer|7");
    EXPECT_EQ(openedName("knuiTestEditorX"), "none");
    EXPECT_EQ(openedName("knuiTest"), "none");
    // The gallery of this library registers itself.
    EXPECT_TRUE(knui::findWindow("gallery"));
}

TEST(GallerySection, SectionsComeByOrderThenTitle) {
    // Declared in the reverse of the expected order, so that plain registration order would fail.
    // The two entries with order 100 differ in title alone, which tests the second sort key.
    const knui::GallerySection later{"knui test later", 900, [](QWidget*) {}};
    const knui::GallerySection b{"knui test b", 100, [](QWidget*) {}};
    const knui::GallerySection a{"knui test a", 100, [](QWidget*) {}};
    std::vector<std::string> titles;
    for (const auto& entry : knui::GallerySection::all()) {
        if (entry.title.starts_with("knui test")) titles.push_back(entry.title);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"knui test a", "knui test b", "knui test later"}));
}

class Gallery : public ::testing::Test {
protected:
    // Must stay above gallery: members are built in this order and destroyed in reverse, so the
    // scoped defaults are in place for the window's whole life.
    ScopedStandardUserDefaults defaults;
    std::unique_ptr<ui::GalleryWindow> gallery = std::make_unique<ui::GalleryWindow>();

    template <class T>
    T* child(const char* name) {
        // EXPECT_NE records the missing name but does not stop the test, so a null pointer still
        // goes back to the caller.
        auto* found = gallery->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QVariantMap value(const char* name) { return child<QLabel>(name)->property("knValue").toMap(); }
};

TEST_F(Gallery, PickerSetsTheControlSizeOfTheGallery) {
    auto* picker = child<QComboBox>("controlSizePicker");
    ASSERT_EQ(picker->count(), 5);
    EXPECT_EQ(picker->itemText(4), "Extra Large");
    picker->setCurrentIndex(1);
    EXPECT_EQ(ui::Environment::get(child<QLabel>("metricsValue"), ui::keys::controlSize), ui::ControlSize::small);
    EXPECT_EQ(value("metricsValue").value("controlHeight").toDouble(), 16);
    EXPECT_EQ(value("fontsValue").value("system").toMap().value("pixelSize").toInt(), 11);
    // Set from outside, the picker follows.
    gallery->setControlSize(ui::ControlSize::large);
    EXPECT_EQ(picker->currentText(), "Large");
    EXPECT_EQ(value("metricsValue").value("adjustedUp").toString(), "large");
}

TEST_F(Gallery, UserDefaultShowsInBothCheckBoxes) {
    auto* first = child<QCheckBox>("showSectionCheckboxBefore");
    auto* mirror = child<QCheckBox>("showSectionCheckboxBeforeMirror");
    first->click();
    // The mirror is not updated within the click itself; qWaitFor runs the event loop for up to a
    // second until the change arrives.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mirror->isChecked(); }, 1000));
    EXPECT_TRUE(defaults.store().boolValue("showSectionCheckboxBefore"));
    // A change made elsewhere (another window, another thread) is announced on the main queue.
    defaults.store().setBool("showSectionCheckboxBefore", false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !first->isChecked(); }, 1000));
    EXPECT_FALSE(mirror->isChecked());
    EXPECT_EQ(child<QLabel>("showSectionCheckboxBeforeValue")->property("knValue"), QVariant(false));
}

TEST_F(Gallery, OpacityFollowsTheSampleState) {
    child<QCheckBox>("sampleEnabled")->click();
    EXPECT_DOUBLE_EQ(child<QLabel>("leadingAccessoryOpacity")->property("knValue").toDouble(), 0.7);
    EXPECT_DOUBLE_EQ(child<QLabel>("trailingAccessoryOpacity")->property("knValue").toDouble(), 0.2);
}

TEST_F(Gallery, PopoverContinuesTheGallerysEnvironment) {
    gallery->show();
    gallery->setControlSize(ui::ControlSize::mini);
    child<QPushButton>("popoverButton")->click();
    auto* popover = qobject_cast<ui::Popover*>(QApplication::activePopupWidget());
    ASSERT_NE(popover, nullptr);
    EXPECT_EQ(popover->objectName(), "galleryPopover");
    auto* field = popover->findChild<QLineEdit*>("popoverField");
    ASSERT_NE(field, nullptr);
    // The popover is a popup window, yet a field inside it reads the mini size that was set on the
    // gallery.
    EXPECT_EQ(ui::Environment::get(field, ui::keys::controlSize), ui::ControlSize::mini);
    QTest::keyClick(popover, Qt::Key_Escape);
    EXPECT_FALSE(popover->isVisible());
}

TEST_F(Gallery, AlertAnswerShows) {
    std::shared_ptr<ui::PendingAlert> pending;
    // The hook takes the alert in place of a user, and pending keeps it alive until it is answered
    // below.
    ui::Alerts::setHook([&](const std::shared_ptr<ui::PendingAlert>& alert) { pending = alert; });
    child<QPushButton>("alertButton")->click();
    // The hook refers to a local variable, so it is removed before the assertions, one of which
    // can leave the test early.
    ui::Alerts::setHook(nullptr);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->alert().message, "Delete the Sample?");
    EXPECT_EQ(pending->buttons(), (std::vector<std::string>{"Cancel", "Delete"}));
    EXPECT_TRUE(pending->answer("Delete"));
    EXPECT_EQ(child<QLabel>("alertValue")->text(), "Delete");
}

TEST_F(Gallery, EveryAssetHasItsLabel) {
    auto* label = child<QLabel>("iconMenuCheckmark");
    EXPECT_EQ(label->toolTip(), "custom.menu.checkmark");
    EXPECT_EQ(child<QLabel>("iconLinePair2")->toolTip(), "custom.line.pair.2");
    EXPECT_EQ(value("iconsValue").value("count").toInt(), 33);
}

}  // namespace
}  // namespace kn
