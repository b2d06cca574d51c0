// The page size section of the proof settings editor as an offscreen widget.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/controls/menu_button.hpp"
#include "app/controls/stepper_text_field.hpp"
#include "app/editors/page_size_section.hpp"
#include "app/editors/size_measurement_editor.hpp"
#include "app/editors/tests/held_proof_settings.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

using Unit = GraphicLengthUnit;

// Drives a PageSizeSection bound to held settings and checks both directions: a page stored
// beforehand has to show up as title, checkmark and orientation, and a choice made in the widget
// has to land in settings.value.pageSize. The tests call open() first, because it creates the
// section that builtMenu() and the direct accessor calls dereference. The menu is filled on demand
// instead of being popped up, so its entries can be inspected and triggered without a visible
// menu.
class PageSizeSectionTest : public testing::Test {
protected:
    ScopedStandardUserDefaults defaults;
    ScopedLocaleOverride locale{"en_US"};
    test::HeldProofSettings settings;
    // Declared after settings so that it is destroyed first, while the object behind its binding
    // is still alive.
    std::unique_ptr<PageSizeSection> section;

    // The page is stored before the section is built, so the widget starts from it. A second call
    // replaces the section, after which pointers taken from the previous one are no longer valid.
    void open(SizeMeasurement page) {
        settings.value.pageSize = page;
        section = std::make_unique<PageSizeSection>(settings.binding());
        section->show();
        QApplication::processEvents();
    }
    // The menu as it is built when it opens.
    std::unique_ptr<QMenu> builtMenu() {
        // The caller owns the menu, and the actions found in it go with it. In
        // builtMenu()->findChild(...)->trigger() the temporary lives until the end of the
        // statement, long enough for the trigger to run.
        auto menu = std::make_unique<QMenu>();
        section->fillPageSizeMenu(menu.get());
        return menu;
    }
    static QStringList checkedEntries(const QMenu& menu) {
        QStringList names;
        // findChildren searches recursively, so a checkmark inside the submenu of other sizes is
        // collected too.
        for (auto* action : menu.findChildren<QAction*>()) {
            if (action->isChecked()) names << action->objectName();
        }
        return names;
    }
    // Units must match exactly, while the values may differ by rounding to two decimals: 210 mm is
    // 8.2677 inches and passes as 8.27.
    void expectPage(double width, double height, Unit unit) {
        const auto& page = settings.value.pageSize;
        EXPECT_EQ(page.width.unit, unit);
        EXPECT_EQ(page.height.unit, unit);
        EXPECT_NEAR(page.width.value, width, 0.005);
        EXPECT_NEAR(page.height.value, height, 0.005);
    }
};

TEST_F(PageSizeSectionTest, TitleCheckmarkAndOrientationFollowThePage) {
    const struct {
        SizeMeasurement page;
        const char* title;
        QStringList checked;
        const char* orientation;
    } cases[] = {
        {{500, 600, Unit::points}, "Custom", {}, "portrait"},
        {{210, 297, Unit::millimeters}, "A4", {"pageSize:a4"}, "portrait"},
        {{297, 210, Unit::millimeters}, "A4", {"pageSize:a4"}, "landscape"},
        {{11, 8.5, Unit::inches}, "US Letter", {"pageSize:usLetter"}, "landscape"},
    };
    for (const auto& c : cases) {
        open(c.page);
        EXPECT_EQ(section->pageSizeMenu()->text(), c.title);
        // Both 210 by 297 and 297 by 210 mm have to check A4, so matching a preset ignores the
        // orientation. 500 by 600 points matches none and leaves no entry checked.
        EXPECT_EQ(checkedEntries(*builtMenu()), c.checked) << c.title;
        EXPECT_EQ(section->orientationPicker()->property("knValue").toString(), c.orientation) << c.title;
        EXPECT_TRUE(section->orientationPicker()->isEnabled());
    }
}

TEST_F(PageSizeSectionTest, MenuEntriesInOrderWithTheLinkAndOtherSizes) {
    open({612, 792, Unit::points});
    const auto menu = builtMenu();
    QStringList top;
    for (auto* action : menu->actions()) {
        // Actions without an object name are skipped, so the list fixes the order of the named
        // top-level entries.
        if (!action->objectName().isEmpty()) top << action->objectName();
    }
    EXPECT_EQ(top, (QStringList{"pageSize:usLetter", "pageSize:tabloid", "pageSize:a3", "pageSize:a4",
                                "pageSize:globalRegular", "pageSize:globalLarge", "pageSizeLearnMore"}));
    auto* others = menu->findChild<QMenu*>("pageSizeOtherSizes");
    ASSERT_TRUE(others);
    EXPECT_EQ(others->actions().size(), 14);
    EXPECT_EQ(others->actions().front()->objectName(), "pageSize:usHalfLetter");
    // Entries show the preset in its own units, turned to the page.
    EXPECT_TRUE(menu->findChild<QAction*>("pageSize:a4")->text().endsWith(QString::fromUtf8("210\u202Fmm × 297\u202Fmm")))
        << menu->findChild<QAction*>("pageSize:a4")->text().toStdString();
    // The name above the size (no shortcut column), and an "&" of a name shown as written.
    const QStringList lines = menu->findChild<QAction*>("pageSize:globalRegular")->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    // Qt takes a single ampersand in an action's text as a mnemonic marker, so a literal one has
    // to be doubled.
    EXPECT_EQ(lines[0], QStringLiteral("Regular: A4 && US Letter"));
    EXPECT_FALSE(lines[1].contains(QLatin1Char('\t')));
}

TEST_F(PageSizeSectionTest, ChoosingPresetsAndOrientations) {
    // A square page: the orientation is disabled, and a preset comes in landscape.
    open({500, 500, Unit::points});
    EXPECT_FALSE(section->orientationPicker()->isEnabled());
    builtMenu()->findChild<QAction*>("pageSize:a4")->trigger();
    // A4 converted to the page's points: 297 / 25.4 * 72 = 841.89 and 210 / 25.4 * 72 = 595.28,
    // with the long side as the width.
    expectPage(841.89, 595.28, Unit::points);
    EXPECT_EQ(section->pageSizeMenu()->text(), "A4");
    EXPECT_TRUE(section->orientationPicker()->isEnabled());

    open({11, 8.5, Unit::inches});
    builtMenu()->findChild<QAction*>("pageSize:a4")->trigger();
    // The landscape page stays landscape and in inches: 297 / 25.4 = 11.69 and 210 / 25.4 = 8.27.
    expectPage(11.69, 8.27, Unit::inches);

    open({8.5, 11, Unit::inches});
    section->landscapeSegment()->click();
    expectPage(11, 8.5, Unit::inches);
    EXPECT_EQ(section->orientationPicker()->property("knValue").toString(), "landscape");
    section->landscapeSegment()->click();  // the current orientation: nothing changes
    expectPage(11, 8.5, Unit::inches);
}

TEST_F(PageSizeSectionTest, SidesOfThirtySixPointsOrLessAreRefused) {
    open({612, 792, Unit::points});
    auto* width = section->sizeEditor()->widthField();
    EXPECT_EQ(width->objectName(), "pageWidthField");
    auto type = [&](const QString& text) { test::typeInto(width, text); };
    type("36");
    // The limit is exclusive: 36 itself is refused and the stored width stays at 612.
    EXPECT_EQ(settings.value.pageSize.width, Measurement::points(612));
    type("400");
    EXPECT_EQ(settings.value.pageSize.width, Measurement::points(400));
    EXPECT_EQ(settings.value.pageSize.width.unit, Unit::points);
}

}  // namespace
}  // namespace kn
