/*
 * Drives the installed-font picker with simulated key and mouse input and checks its lists, its
 * search and what it writes back. Each test opens a picker on a saved name through open() and
 * finds the widgets by object name. It then compares the knValue property of a list, which holds
 * the selected value, the bound state in chosen, and the callbacks logged in notes. Short waits
 * stand between many inputs and their checks, because the picker does part of its work from the
 * event loop.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/controls/single_selection_list.hpp"
#include "app/fontlists/installed_font_picker.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/runtime/state.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {
namespace {

using SavedFontName = InstalledFonts::SavedFontName;

// The picker over the installed fonts (DejaVu among them), bound to a state, its dismissals and
// done actions noted.
class InstalledFontPickerView : public ::testing::Test {
protected:
    void SetUp() override {
        // The check keeps a later test in the same process from installing a queue over the one
        // that is already there.
        if (!hasMainQueue()) ui::QtMainQueue::install();
    }

    // The state is made before the picker, which takes a binding to it, and must outlive it; tests
    // hold the returned picker as a local, so it goes before the fixture's members do. Loading has
    // two stages, each given up to 20 seconds, and a timeout is reported without ending the test.
    std::unique_ptr<InstalledFontPicker> open(SavedFontName initial) {
        chosen = std::make_unique<ui::State<SavedFontName>>(std::move(initial));
        auto picker = std::make_unique<InstalledFontPicker>(chosen->binding(), std::nullopt,
                                                            [this](const std::optional<FontStyleNames>& style) {
                                                                // A confirmation without a style is logged as "done
                                                                // ?", which tells it from one that carries a
                                                                // PostScript name.
                                                                notes.push_back("done " + (style ? style->postScriptName : "?"));
                                                            });
        picker->setDismiss([this] { notes.push_back("dismiss"); });
        picker->resize(400, 340);
        picker->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return picker->model().loading() == InstalledFontPickerModel::Loading::browsing; }, 20000));
        // The complete list (with full names) follows the quick one.
        EXPECT_TRUE(QTest::qWaitFor([] { return InstalledFonts::shared().haveCompleteInstalledFontsInfo(); }, 20000));
        QTest::qWait(50);
        return picker;
    }
    // Finds a descendant by object name. A miss is recorded and null is returned, because gtest's
    // fatal assertions need a function that returns void.
    template <class T>
    static T* child(QWidget* picker, const char* name) {
        auto* found = picker->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    static QStringList rows(QListView* list) {
        QStringList texts;
        for (int row = 0; row < list->model()->rowCount(); ++row) texts << list->model()->index(row, 0).data().toString();
        return texts;
    }

    std::unique_ptr<ui::State<SavedFontName>> chosen;
    std::vector<std::string> notes;
};

TEST_F(InstalledFontPickerView, SearchPicksTheOnlyStyleAndConfirmStoresIt) {
    auto picker = open({"DejaVuSans", "DejaVu Sans"});
    auto* families = child<QListView>(picker.get(), "familyList");
    auto* styles = child<ui::SingleSelectionList>(picker.get(), "styleList");
    EXPECT_TRUE(rows(families).contains("DejaVu Serif"));
    EXPECT_EQ(families->property("knValue").toString(), "DejaVu Sans");
    EXPECT_EQ(styles->property("knValue").toString(), "DejaVuSans");
    EXPECT_TRUE(rows(styles).contains("Book"));
    // Each style row in its own face.
    const QFont bold = styles->rows()->item(rows(styles).indexOf("Bold"))->font();
    EXPECT_EQ(bold.family(), "DejaVu Sans");
    EXPECT_EQ(bold.styleName(), "Bold");

    auto* search = child<QLineEdit>(picker.get(), "fontSearchField");
    auto* clear = child<QToolButton>(picker.get(), "clearSearchButton");
    EXPECT_TRUE(clear->isHidden());
    // The query mixes upper and lower case and ends inside a word. Of the mono family's styles it
    // picks Bold Oblique, while the style list goes on offering the whole family.
    QTest::keyClicks(search, "dejavu sans mono BOLD obl");
    EXPECT_TRUE(clear->isVisible());
    QTest::qWait(20);
    EXPECT_EQ(rows(families), QStringList{"DejaVu Sans Mono"});
    EXPECT_EQ(families->property("knValue").toString(), "DejaVu Sans Mono") << "the only family is selected";
    EXPECT_TRUE(rows(styles).contains("Book")) << "all its styles";
    // Fatal on failure, since the next line reads through the optional.
    ASSERT_TRUE(picker->model().momentaryFlashFontStyle());
    EXPECT_EQ(picker->model().momentaryFlashFontStyle()->postScriptName, "DejaVuSansMono-BoldOblique");
    // The flash has to clear by itself within two seconds, with no further input.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !picker->model().momentaryFlashFontStyle(); }, 2000));

    child<QPushButton>(picker.get(), "installedFontDoneButton")->click();
    EXPECT_EQ(chosen->get(), (SavedFontName{"DejaVuSansMono-BoldOblique", "DejaVu Sans Mono Bold Oblique"}));
    // The order counts: the picker is dismissed first, and the done action runs after it.
    EXPECT_EQ(notes, (std::vector<std::string>{"dismiss", "done DejaVuSansMono-BoldOblique"}));

    // Nothing found: the no-results text, no style rows; the clear button empties the search.
    QTest::keyClicks(search, "zz");
    QTest::qWait(20);
    auto* none = child<QLabel>(picker.get(), "noFontsFoundLabel");
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->text(), "No fonts found for \u201C" "dejavu sans mono BOLD oblzz\u201D");
    EXPECT_EQ(rows(styles), QStringList{});
    clear->click();
    QTest::qWait(20);
    EXPECT_EQ(search->text(), "");
    EXPECT_TRUE(clear->isHidden());
    EXPECT_FALSE(none->isVisible());
}

TEST_F(InstalledFontPickerView, KeysMoveThroughTheListsAndSelectionWritesTheFont) {
    auto picker = open({"DejaVuSans-Bold", "DejaVu Sans Bold"});
    auto* search = child<QLineEdit>(picker.get(), "fontSearchField");
    auto* families = child<QListView>(picker.get(), "familyList");
    auto* styles = child<ui::SingleSelectionList>(picker.get(), "styleList");
    search->setFocus();
    QTest::keyClicks(search, "Serif");
    QTest::keyClick(search, Qt::Key_Down);
    QTest::qWait(20);
    EXPECT_TRUE(families->hasFocus());
    EXPECT_EQ(families->property("knValue").toString(), "DejaVu Serif");
    QTest::keyClick(families, Qt::Key_Right);
    QTest::qWait(20);
    EXPECT_TRUE(styles->hasFocus());
    EXPECT_EQ(styles->selectedRow(), 0) << "the family's first style";
    const std::string first = styles->property("knValue").toString().toStdString();
    // With position 0, rfind can match at the start alone, so a result of 0 means that the name
    // begins with DejaVuSerif.
    EXPECT_EQ(first.rfind("DejaVuSerif", 0), 0u) << first;
    EXPECT_EQ(chosen->get().postScriptName, first) << "selection writes the binding";
    QTest::keyClick(styles, Qt::Key_Down);
    QTest::qWait(20);
    EXPECT_EQ(chosen->get().postScriptName, styles->property("knValue").toString().toStdString());
    EXPECT_NE(chosen->get().postScriptName, first);
    QTest::keyClick(styles, Qt::Key_Left);
    EXPECT_TRUE(families->hasFocus());
    // Tab goes round the three controls: from families to styles, then from styles back to the
    // search field.
    QTest::keyClick(families, Qt::Key_Tab);
    QTest::keyClick(styles, Qt::Key_Tab);
    EXPECT_TRUE(search->hasFocus());

    // A double click on a style row confirms with that row.
    const int row = int(rows(styles).indexOf("Book"));
    ASSERT_GE(row, 0);
    // visualRect answers in viewport coordinates, so the clicks go to the viewport and not to the
    // list widget itself.
    const QRect rect = styles->visualRect(styles->rows()->index(row, 0));
    QTest::mouseClick(styles->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(styles->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(notes.back(), "done DejaVuSerif") << "the Book row";
}

TEST_F(InstalledFontPickerView, ANameNotInstalledSelectsNothingUntilTheUserDoes) {
    auto picker = open({"AvenirNext-Regular", "Avenir Next Regular"});
    auto* families = child<QListView>(picker.get(), "familyList");
    EXPECT_FALSE(families->property("knValue").isValid());
    EXPECT_TRUE(child<QLabel>(picker.get(), "chooseFamilyLabel")->isVisible());
    child<QPushButton>(picker.get(), "installedFontDoneButton")->click();
    // Done without a selection leaves the saved name as it was, so a font that this machine lacks
    // is not lost from the setting, and the action gets no style.
    EXPECT_EQ(chosen->get(), (SavedFontName{"AvenirNext-Regular", "Avenir Next Regular"}));
    EXPECT_EQ(notes, (std::vector<std::string>{"dismiss", "done ?"}));
}

}  // namespace
}  // namespace kn
