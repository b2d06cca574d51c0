/*
 * Checks the sort area of the font list by working its label, menus, switch and drag handles and
 * reading the result from the stored collection. Changes reach the collection through a binding,
 * and widgets may refresh later from the event loop, so named() and pass() process events before
 * anything is looked at. Delays run on a fake clock that moves only when a test calls pass(),
 * which makes the timed notice and the delayed focus repeatable. Four styles with the weights 900,
 * none, 300 and 400 give the sort orders tested here distinct results.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/controls/menu_button.hpp"
#include "app/controls/stepper_text_field.hpp"
#include "app/controls/toggle_switch.hpp"
#include "app/fontlists/font_picker.hpp"
#include "app/fontlists/font_picker_sort_area.hpp"
#include "app/fontlists/sort_criteria_list_item.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/runtime/state.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {
namespace {

using Kind = SortAttribute::Kind;

// The file need not exist: family, style and weight are supplied through storedInfo. A nullopt
// weight makes a style without a value to sort by, which the missing-values setting then places.
ProofFont weightedStyle(const std::string& style, std::optional<int64_t> weight) {
    ProofFont font = ProofFont::file("/nowhere/" + style + ".otf");
    FontInfo info;
    info.familyName = "Sorted";
    info.styleName = style;
    info.fontWeight = weight;
    font.storedInfo = info;
    return font;
}

// A font list of four styles (one without a weight) on a main queue of a fake clock.
class SortAreaViews : public ::testing::Test {
protected:
    // The styles go in as Black, Plain, Light, Regular, an order that follows neither the names
    // nor the weights, so a sort that does nothing is noticed.
    void SetUp() override {
        ProofFontCollection collection;
        collection.setStyles({weightedStyle("Black", 900), weightedStyle("Plain", std::nullopt), weightedStyle("Light", 300),
                              weightedStyle("Regular", 400)});
        fonts.set(collection);
        picker = std::make_unique<FontPicker>(
            ui::Binding<ProofFontCollection>([this] { return fonts.get(); },
                                             [this](const ProofFontCollection& value) { fonts.set(value); }, &fonts),
            multiplePDFs.binding(), FontListServices{}, 540, [] { return std::optional<double>(1000); },
            std::function<void()>{});
        picker->show();
        area = picker->sortArea();
    }
    // Events run first so that timers they ask for are on the queue before the clock moves, and
    // again afterwards so that widgets refresh from whatever came due. pass(0) only settles
    // pending work.
    void pass(double secondsPassed) {
        QCoreApplication::processEvents();
        queue.advance(seconds(secondsPassed));
        QCoreApplication::processEvents();
    }
    // A widget of the list by name, once the refreshes of the last changes have run.
    template <class W = QWidget>
    W* named(const QString& name) const {
        QCoreApplication::processEvents();
        return picker->findChild<W*>(name);
    }
    std::vector<std::string> styleNames() const {
        std::vector<std::string> names;
        for (const auto& font : fonts.get().styles()) names.push_back(font.styleName().value_or("?"));
        return names;
    }
    // Opens the menu of a menu button and triggers its entry (also inside a submenu).
    static void choose(QToolButton* button, const QString& entry) {
        ASSERT_TRUE(button);
        QMenu* menu = button->menu();
        ASSERT_TRUE(menu);
        // The menu is not popped up; emitting aboutToShow lets it prepare its entries as it would
        // on opening. A failed assertion leaves just this helper, not the calling test.
        emit menu->aboutToShow();
        QAction* action = menu->findChild<QAction*>(entry);
        for (QMenu* submenu : menu->findChildren<QMenu*>()) {
            if (!action) action = submenu->findChild<QAction*>(entry);
        }
        ASSERT_TRUE(action) << entry.toStdString();
        ASSERT_TRUE(action->isEnabled()) << entry.toStdString();
        action->trigger();
    }
    // False both for a disabled entry and for one that does not exist.
    static bool entryEnabled(QToolButton* button, const QString& entry) {
        emit button->menu()->aboutToShow();
        QAction* action = button->menu()->findChild<QAction*>(entry);
        for (QMenu* submenu : button->menu()->findChildren<QMenu*>()) {
            if (!action) action = submenu->findChild<QAction*>(entry);
        }
        return action && action->isEnabled();
    }
    // The menu that a click on the sort label opened.
    QMenu* labelMenu() const {
        // The area can hold several menus of this name, so only a visible one counts; null means
        // that no such menu is open.
        for (QMenu* menu : area->findChildren<QMenu*>(QStringLiteral("sortAttributeChoices"))) {
            if (menu->isVisible()) return menu;
        }
        return nullptr;
    }

    // The order of these members matters: the queue takes the clock and main takes the queue, so
    // they are built in that sequence, and the picker, declared later, is destroyed while all
    // three are still alive.
    FakeClock clock;
    ui::QtMainQueue queue{clock};
    ScopedMainQueue main{queue};
    ui::StoredValue<ProofFontCollection> fonts;
    ui::State<bool> multiplePDFs{false};
    std::unique_ptr<FontPicker> picker;
    FontPickerSortArea* area = nullptr;
};

TEST_F(SortAreaViews, TheFirstCriterionFromTheLabelSortsAndOpensEditing) {
    ASSERT_TRUE(area->isVisible());
    EXPECT_EQ(named<QLabel>(QStringLiteral("sortSummary"))->text(), QStringLiteral("Manual"));
    EXPECT_EQ(named<QLabel>(QStringLiteral("sortSummary"))->toolTip(), QStringLiteral("Currently sorting manually."));
    EXPECT_FALSE(named<QToolButton>(QStringLiteral("addSortAttributeMenu"))->isVisible());
    QTest::mouseClick(named(QStringLiteral("sortLabel")), Qt::LeftButton);
    QMenu* menu = labelMenu();
    ASSERT_TRUE(menu);
    menu->findChild<QAction*>(QStringLiteral("sortBy:weight"))->trigger();
    menu->close();

    const auto& criteria = fonts.get().sortCriteria();
    ASSERT_EQ(criteria.size(), 1u);
    EXPECT_EQ(criteria[0].attribute, SortAttribute(Kind::weight));
    EXPECT_TRUE(fonts.get().sortActively);
    // Ascending, with missing values before: Plain has no weight, then come Light 300, Regular 400
    // and Black 900.
    EXPECT_EQ(styleNames(), (std::vector<std::string>{"Plain", "Light", "Regular", "Black"}));
    EXPECT_TRUE(picker->editingSortCriteria().get());
    auto* add = named<QToolButton>(QStringLiteral("addSortAttributeMenu"));
    EXPECT_TRUE(add->isVisible());
    EXPECT_EQ(add->text(), QStringLiteral("Sort by another attribute"));
    EXPECT_TRUE(named<ui::Switch>(QStringLiteral("sortingSwitch"))->isChecked());
    EXPECT_EQ(named(QStringLiteral("sortOrderPicker:0"))->property("knValue").toString(), QStringLiteral("ascending"));
    EXPECT_EQ(named(QStringLiteral("missingValuesMenu:0"))->property("knValue").toString(), QStringLiteral("before"));
    EXPECT_EQ(named(QStringLiteral("removeSortCriterion:0"))->toolTip(), QStringLiteral("Stop sorting by Weight."));
    // With a single criterion there is nothing to reorder, so its handle stays hidden.
    EXPECT_FALSE(named(QStringLiteral("sortDragHandle:0"))->isVisible());
    // The label opens editing once criteria exist; Done closes it.
    named<QPushButton>(QStringLiteral("sortDoneButton"))->click();
    EXPECT_FALSE(picker->editingSortCriteria().get());
    EXPECT_EQ(named<QLabel>(QStringLiteral("sortSummary"))->text(), QStringLiteral("Weight"));
    QTest::mouseClick(named(QStringLiteral("sortLabel")), Qt::LeftButton);
    EXPECT_FALSE(labelMenu());
    EXPECT_TRUE(picker->editingSortCriteria().get());
}

TEST_F(SortAreaViews, RowsEditTheirCriterionAndTheCustomAxisTag) {
    // The second argument says whether adding also switches sorting on; false leaves sortActively
    // as it was.
    area->addSortCriterion(Kind::weight, true);
    named<QToolButton>(QStringLiteral("sortDescending:0"))->click();
    EXPECT_EQ(fonts.get().sortCriteria()[0].order, SortOrder::reverse);
    // Reversing turns the values round to 900, 400, 300 but does not move the missing one: Plain
    // stays on top until the missing-values setting changes.
    EXPECT_EQ(styleNames(), (std::vector<std::string>{"Plain", "Black", "Regular", "Light"}));
    EXPECT_EQ(named(QStringLiteral("sortOrderPicker:0"))->toolTip(),
              QStringLiteral("Sorting in descending order; larger values on top."));
    choose(named<QToolButton>(QStringLiteral("missingValuesMenu:0")), QStringLiteral("missingValuesAfter"));
    EXPECT_EQ(styleNames(), (std::vector<std::string>{"Black", "Regular", "Light", "Plain"}));

    choose(named<QToolButton>(QStringLiteral("sortAttributeMenu:0")), QStringLiteral("sortBy:customAxis"));
    auto* tag = named<ui::StepperTextField>(QStringLiteral("customAxisTagField:0"));
    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->isVisible());
    EXPECT_EQ(tag->placeholderText(), QStringLiteral("GRAD"));
    EXPECT_EQ(fonts.get().sortCriteria()[0].attribute, SortAttribute::customAxis(""));
    // A widget has the focus only in the active window, so the window is activated before the fake
    // clock passes the delay after which the field takes the focus.
    picker->activateWindow();
    pass(SortCriteriaListItem::focusDelayAfterChoosing);
    EXPECT_TRUE(tag->hasFocus());
    // Typing gr-ad2 leaves GRAD: letters are raised to upper case, and the hyphen and the 2 do not
    // come through.
    QTest::keyClicks(tag, QStringLiteral("gr-ad2"));
    pass(0);
    const auto criterion = fonts.get().sortCriteria()[0];
    EXPECT_EQ(criterion.attribute, SortAttribute::customAxis("GRAD"));
    // A change of attribute keeps the row's other settings: still descending, with missing values
    // still after.
    EXPECT_EQ(criterion.order, SortOrder::reverse);
    EXPECT_EQ(criterion.missingValuesOrder, SortMissingValuesOrder::after);
    EXPECT_EQ(tag->text(), QStringLiteral("GRAD"));
    EXPECT_EQ(named<QLabel>(QStringLiteral("sortSummary"))->text(), QStringLiteral("GRAD"));
    // A format hides the missing-values menu and the tag field.
    choose(named<QToolButton>(QStringLiteral("sortAttributeMenu:0")), QStringLiteral("sortBy:format:ttf"));
    // tag is the pointer from before: the field is hidden, not destroyed, when the attribute has
    // no use for it.
    EXPECT_FALSE(tag->isVisible());
    EXPECT_FALSE(named(QStringLiteral("missingValuesMenu:0"))->isVisible());
    EXPECT_EQ(named<QToolButton>(QStringLiteral("sortAttributeMenu:0"))->text(), QStringLiteral("Format: TTF"));
}

TEST_F(SortAreaViews, AtMostSixCriteriaAndUsedAttributesDisabled) {
    const SortAttribute attributes[] = {Kind::weight, Kind::width, Kind::slant, Kind::familyName, Kind::styleName};
    // Five criteria are added in code, one short of the limit; the sixth comes from the add menu
    // and makes that menu disappear.
    for (const auto& attribute : attributes) area->addSortCriterion(attribute, false);
    auto* add = named<QToolButton>(QStringLiteral("addSortAttributeMenu"));
    EXPECT_TRUE(add->isVisible());
    EXPECT_FALSE(entryEnabled(add, QStringLiteral("sortBy:weight")));
    EXPECT_TRUE(entryEnabled(add, QStringLiteral("sortBy:customAxis")));
    choose(add, QStringLiteral("sortBy:format:otf"));
    EXPECT_EQ(fonts.get().sortCriteria().size(), 6u);
    EXPECT_FALSE(add->isVisible());
    EXPECT_TRUE(named(QStringLiteral("sortDragHandle:5"))->isVisible());
    EXPECT_EQ(named(QStringLiteral("sortCriteriaList"))->height(), 6 * 33);
    // The row's own attribute is enabled, another row's is not.
    auto* secondRow = named<QToolButton>(QStringLiteral("sortAttributeMenu:1"));
    // Row numbers start at 0, so this is the width row. It may keep width, while weight is taken
    // by row 0.
    EXPECT_TRUE(entryEnabled(secondRow, QStringLiteral("sortBy:width")));
    EXPECT_FALSE(entryEnabled(secondRow, QStringLiteral("sortBy:weight")));
    named<QToolButton>(QStringLiteral("removeSortCriterion:5"))->click();
    EXPECT_TRUE(add->isVisible());
    EXPECT_FALSE(fonts.get().sortActively);  // the add row leaves sorting as it was
}

TEST_F(SortAreaViews, TheNoticeFollowsSwitchingWhileEditing) {
    area->addSortCriterion(Kind::weight, false);
    auto* notice = named(QStringLiteral("sortingOffNotice"));
    EXPECT_FALSE(notice->isVisible());
    pass(0.2);
    EXPECT_TRUE(notice->isVisible());
    named<ui::Switch>(QStringLiteral("sortingSwitch"))->click();
    EXPECT_TRUE(fonts.get().sortActively);
    EXPECT_EQ(styleNames(), (std::vector<std::string>{"Plain", "Light", "Regular", "Black"}));
    pass(0.2);
    EXPECT_FALSE(notice->isVisible());
    named<ui::Switch>(QStringLiteral("sortingSwitch"))->click();
    // Switching off by hand does not bring the notice back, even after 0.3 seconds, though adding
    // a criterion while sorting was off showed it within 0.2.
    pass(0.3);
    EXPECT_FALSE(notice->isVisible());
    // Done within the delay: the notice never shows outside editing.
    named<QPushButton>(QStringLiteral("sortDoneButton"))->click();
    QTest::mouseClick(named(QStringLiteral("sortLabel")), Qt::LeftButton);
    pass(0.1);
    named<QPushButton>(QStringLiteral("sortDoneButton"))->click();
    pass(0.5);
    EXPECT_FALSE(notice->isVisible());
    // isVisible() is also false when a parent is hidden, so the area is asked for its own state as
    // well.
    EXPECT_FALSE(area->showsSortingOffNotice());
}

TEST_F(SortAreaViews, SelectingTheStylesWithoutAValueClosesEditing) {
    area->addSortCriterion(Kind::weight, true);
    ASSERT_TRUE(picker->editingSortCriteria().get());
    auto* menu = named<QToolButton>(QStringLiteral("missingValuesMenu:0"));
    emit menu->menu()->aboutToShow();
    auto* select = menu->menu()->findChild<QAction*>(QStringLiteral("selectStylesMissingValue"));
    ASSERT_TRUE(select);
    EXPECT_EQ(select->text(), QStringLiteral("Select the 1 font style without a Weight value"));
    select->trigger();
    ASSERT_EQ(picker->selection().size(), 1u);
    // A new criterion puts missing values before the others, so Plain, the one style without a
    // weight, is at index 0.
    EXPECT_EQ(*picker->selection().begin(), fonts.get().styles()[0].id);
    EXPECT_FALSE(picker->editingSortCriteria().get());
}

TEST_F(SortAreaViews, DraggingAHandleMovesTheCriterionAndReSorts) {
    area->addSortCriterion(Kind::styleName, true);
    // No two style names are equal, so weight as the second criterion has no tie to break and the
    // list stays alphabetical.
    area->addSortCriterion(Kind::weight, false);
    EXPECT_EQ(styleNames(), (std::vector<std::string>{"Black", "Light", "Plain", "Regular"}));
    QWidget* handle = named(QStringLiteral("sortDragHandle:1"));
    QWidget* target = named(QStringLiteral("sortDragHandle:0"));
    ASSERT_TRUE(handle && target);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(6, 16));
    // The move is built by hand to state that the left button is held. Its global position is near
    // the top of the first row's handle, while the local one is left at the press point.
    QMouseEvent move(QEvent::MouseMove, QPointF(6, 16), target->mapToGlobal(QPointF(6, 4)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    // mouseRelease() takes a point local to the handle, so the goal in row 0 is mapped to global
    // coordinates and back into those of row 1's handle.
    const QPoint release = handle->mapFromGlobal(target->mapToGlobal(QPoint(6, 4)));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, release);
    const auto& criteria = fonts.get().sortCriteria();
    ASSERT_EQ(criteria.size(), 2u);
    EXPECT_EQ(criteria[0].attribute, SortAttribute(Kind::weight));
    EXPECT_EQ(styleNames(), (std::vector<std::string>{"Plain", "Light", "Regular", "Black"}));
    // Removing every criterion keeps the order and the switch; the label reads "Manual" again.
    named<QToolButton>(QStringLiteral("removeSortCriterion:1"))->click();
    // The rows go from last to first, so the number in each name still fits when its turn comes.
    named<QToolButton>(QStringLiteral("removeSortCriterion:0"))->click();
    EXPECT_TRUE(fonts.get().sortCriteria().empty());
    EXPECT_TRUE(fonts.get().sortActively);
    EXPECT_EQ(styleNames(), (std::vector<std::string>{"Plain", "Light", "Regular", "Black"}));
    EXPECT_EQ(named<QLabel>(QStringLiteral("sortSummary"))->text(), QStringLiteral("Manual"));
    EXPECT_EQ(named<QToolButton>(QStringLiteral("addSortAttributeMenu"))->text(), QStringLiteral("Choose a sort attribute"));
}

}  // namespace
}  // namespace kn
