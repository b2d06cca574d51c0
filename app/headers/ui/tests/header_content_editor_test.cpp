// The header content summary, editor and date format editor as offscreen widgets over a state of
// header settings.
#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/controls/box.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/toggle_switch.hpp"
#include "app/headers/ui/date_format_editor.hpp"
#include "app/headers/ui/header_content_editor.hpp"
#include "app/headers/ui/header_content_summary.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/popover.hpp"
#include "app/runtime/state.hpp"
#include "platform/native/core/locale.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

// A click, then the refreshes it causes.
void click(QWidget* target, Qt::MouseButton button) {
    QTest::mouseClick(target, button);
    // Runs what the click queued, so callers can read both the state and the widgets as soon as
    // this returns.
    QApplication::processEvents();
}

// The editor over a state of its own, shown and settled before the test body runs. Widgets are
// looked up by object name, so renaming one in the editor breaks these tests at run time, not at
// compile time.
struct HeaderEditorFixture {
    explicit HeaderEditorFixture(HeaderSettings start = {}) : state(start), editor(state.binding()) {
        // isVisible() is true only for a widget whose ancestors are shown too, so the checks on
        // the preview need the editor on show.
        editor.show();
        QApplication::processEvents();
    }
    ui::Switch* toggle(const char* name) const {
        // EXPECT and not ASSERT, since ASSERT can only be used in functions that return void. A
        // wrong name is reported here and the caller still gets the null pointer.
        auto* found = editor.findChild<ui::Switch*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Builds the date format menu as opening it does and turns one part over.
    void flipDatePart(const char* part) {
        QMenu* menu = editor.findChild<ui::MenuButton*>(QStringLiteral("dateFormatMenu"))->menu();
        // Emitted by hand, so the menu gets its actions without popping up. The action has to be
        // looked up after this.
        emit menu->aboutToShow();
        auto* action = menu->findChild<QAction*>(QStringLiteral("datePart:") + QLatin1String(part));
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_NE(action, nullptr) << part;
        action->trigger();
        QApplication::processEvents();
    }
    double knValue(const char* name) const {
        return editor.findChild<QWidget*>(QLatin1String(name))->property("knValue").toDouble();
    }
    // Sends made-up enter and leave events, so the real cursor plays no part. Entering one widget
    // doesn't leave another: a test has to send the leave itself before it moves on.
    void hover(const char* name, bool inside) {
        QWidget* target = editor.findChild<QWidget*>(QLatin1String(name));
        if (inside) {
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QApplication::sendEvent(target, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(target, &leave);
        }
        QApplication::processEvents();
    }

    // Must stay above the editor: members are built in the order of declaration, and the editor's
    // binding is made from this state.
    ui::State<HeaderSettings> state;
    HeaderContentEditor editor;
};

// Two rules hold after each click: the family name and the font file name are never both on, and
// at least one of the three names is on. Turning off the last name brings in another: the proof
// file name for either font name, the family name for the proof file name.
TEST(HeaderContentEditorTest, NameSwitchesExcludeEachOtherAndKeepAnIdentity) {
    struct Row {
        const char* name;
        std::function<void(HeaderSettings&)> start;
        const char* clicked;
        bool family, fileName, proofFileName;
    };
    const std::vector<Row> rows{
        {"font file name on switches the family off", [](HeaderSettings&) {}, "fontFileNameSwitch", false, true, false},
        {"family on switches the font file name off", [](HeaderSettings& h) { h.setFileNameIsOn(true); },
         "familyNameSwitch", true, false, false},
        {"the only name off switches the proof file name on", [](HeaderSettings&) {}, "familyNameSwitch", false, false, true},
        {"the only file name off switches the proof file name on", [](HeaderSettings& h) { h.setFileNameIsOn(true); },
         "fontFileNameSwitch", false, false, true},
        {"proof file name off with neither name switches the family on",
         [](HeaderSettings& h) { h.setProofFileNameIsOn(true); h.showFamilyName = false; }, "proofFileNameSwitch", true,
         false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HeaderSettings start;
        // Changes the settings before the fixture exists, so the editor is built from them and the
        // click is the only change it sees.
        row.start(start);
        HeaderEditorFixture fixture(start);
        click(fixture.toggle(row.clicked), Qt::LeftButton);
        const HeaderSettings& h = fixture.state.get();
        EXPECT_EQ(h.showFamilyName, row.family);
        EXPECT_EQ(h.showFileName, row.fileName);
        EXPECT_EQ(h.proofFileNameIsOn(), row.proofFileName);
        // The switches that weren't clicked have to follow as well: in the first row the click is
        // on the font file name, yet the family switch must go off.
        EXPECT_EQ(fixture.toggle("familyNameSwitch")->isChecked(), row.family);
        EXPECT_EQ(fixture.toggle("fontFileNameSwitch")->isChecked(), row.fileName);
        EXPECT_EQ(fixture.toggle("proofFileNameSwitch")->isChecked(), row.proofFileName);
    }
}

TEST(HeaderContentEditorTest, ClearingTheLastDatePartHidesTheDateUntilItIsSwitchedOnAgain) {
    HeaderEditorFixture fixture;
    QWidget* preview = fixture.editor.findChild<QWidget*>(QStringLiteral("dateFormatPreview"));
    // The default format has all five parts on, so these four flips leave just the time. The date
    // area stays on and the summary says "Time" in place of "Date".
    for (const char* part : {"weekday", "year", "month", "day"}) fixture.flipDatePart(part);
    EXPECT_TRUE(fixture.state.get().dateTimeIsOn());
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(fixture.state.get().summary(), "Font Info, Section, Time, Page");
    // The last part goes, and with it the whole date: the setting, its switch and the preview all
    // turn off together.
    fixture.flipDatePart("time");
    EXPECT_EQ(fixture.state.get().showDateTime, false);
    EXPECT_FALSE(fixture.toggle("dateTimeSwitch")->isChecked());
    EXPECT_FALSE(preview->isVisible());
    // The bar stays at 0.2 because the page number is still shown in this area. It falls to 0.0
    // only once the page number is off too.
    EXPECT_DOUBLE_EQ(fixture.knValue("currentMomentBar"), 0.2);
    click(fixture.toggle("pageNumberSwitch"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(fixture.knValue("currentMomentBar"), 0.0);
    EXPECT_EQ(fixture.state.get().summary(), "Font Info, Section");

    click(fixture.toggle("dateTimeSwitch"), Qt::LeftButton);
    // Switching the date on with an empty format fills in year, month and day. The five parts from
    // the start of the test don't come back.
    EXPECT_EQ(fixture.state.get().dateFormat, DateFormatSettings::yearMonthDay());
    EXPECT_EQ(fixture.state.get().showDateTime, true);
    EXPECT_TRUE(preview->isVisible());
    // The page number is still off here, so the date alone is enough to bring the bar back to 0.2.
    EXPECT_DOUBLE_EQ(fixture.knValue("currentMomentBar"), 0.2);
}

TEST(HeaderContentEditorTest, PreviewFollowsTheLocalizeSwitch) {
    test::ScopedEnvironment epoch("KN_FIXED_DATE_EPOCH", "1667525220");  // 2022-11-03 18:27 in Los Angeles
    // The zone decides the day: the epoch above is 01:27 on 4 November in UTC, but 18:27 on 3
    // November in Los Angeles, seven hours behind. These overrides are declared before the fixture
    // and so outlast it.
    test::ScopedEnvironment zone("KN_FIXED_DATE_TZ", "America/Los_Angeles");
    ScopedLocaleOverride german("de_DE");
    HeaderSettings start;
    start.dateFormat = DateFormatSettings::yearMonthDay();
    HeaderEditorFixture fixture(start);
    auto* preview = fixture.editor.findChild<FadedText*>(QStringLiteral("dateFormatPreview"));
    EXPECT_EQ(preview->text(), QStringLiteral("3. Nov. 2022"));
    EXPECT_DOUBLE_EQ(preview->textOpacity(), 0.8);
    click(fixture.toggle("localizeDateSwitch"), Qt::LeftButton);
    EXPECT_FALSE(fixture.state.get().localizeDate);
    // The German override is still in force; with the switch off the preview no longer follows it.
    EXPECT_EQ(preview->text(), QStringLiteral("Nov 3, 2022"));
    EXPECT_TRUE(fixture.toggle("localizeDateSwitch")->toolTip().startsWith(QStringLiteral("Choose whether to format")));
}

TEST(HeaderContentEditorTest, FormatWithoutPartsShowsThatTheDateIsHidden) {
    ui::State<DateFormatSettings> format(DateFormatSettings::noParts());
    // The locale is a constant binding, so only the format can change in this test.
    DateFormatEditor editor(format.binding(), ui::Binding<Locale>::constant(Locale("en_US")));
    editor.show();
    EXPECT_EQ(editor.previewText()->text(), QStringLiteral("Date & Time Are Hidden"));
    // The message is fainter than a real date, which is drawn at 0.8 as checked below.
    EXPECT_DOUBLE_EQ(editor.previewText()->textOpacity(), 0.55);
    EXPECT_TRUE(editor.previewText()->toolTip().startsWith(QStringLiteral("The date and time will be completely hidden.\n\n")));
    EXPECT_EQ(editor.menuButton()->toolTip(), QStringLiteral("Choose which parts of the date and time to include."));
    format.set(DateFormatSettings{false, false, true, false, false});
    // No date is pinned here, so the check only asks for a positive number. toInt() gives 0 for
    // text that isn't a number, such as the message shown before. No events are processed in
    // between, so the text must have changed by the time set() returns.
    EXPECT_EQ(editor.previewText()->text().toInt() > 0, true);
    EXPECT_DOUBLE_EQ(editor.previewText()->textOpacity(), 0.8);
}

// Bars have three levels: 0.5 when hovered, 0.2 when their area shows something, 0.0 when it shows
// nothing. Boxes have two, 1.0 and 0.0. Hovering either one of a pair lights both.
TEST(HeaderContentEditorTest, HoveringABoxOrABarHighlightsBoth) {
    HeaderEditorFixture fixture;
    fixture.hover("sectionBar", true);
    EXPECT_EQ(fixture.editor.hoveredHeaderArea(), HeaderArea::section);
    EXPECT_DOUBLE_EQ(fixture.knValue("sectionBar"), 0.5);
    EXPECT_DOUBLE_EQ(fixture.knValue("sectionBox"), 1.0);
    EXPECT_DOUBLE_EQ(fixture.knValue("fontInfoBar"), 0.2);
    // Without this leave the section would not have been left before the other box is entered.
    fixture.hover("sectionBar", false);
    fixture.hover("currentMomentBox", true);
    EXPECT_DOUBLE_EQ(fixture.knValue("sectionBar"), 0.2);
    EXPECT_DOUBLE_EQ(fixture.knValue("sectionBox"), 0.0);
    EXPECT_DOUBLE_EQ(fixture.knValue("currentMomentBar"), 0.5);
    EXPECT_DOUBLE_EQ(fixture.knValue("currentMomentBox"), 1.0);
    fixture.hover("currentMomentBox", false);
    EXPECT_EQ(fixture.editor.hoveredHeaderArea(), std::nullopt);

    // A section area that shows nothing is not highlighted.
    click(fixture.toggle("sectionNameSwitch"), Qt::LeftButton);
    fixture.hover("sectionBar", true);
    EXPECT_DOUBLE_EQ(fixture.knValue("sectionBar"), 0.0);
    EXPECT_DOUBLE_EQ(fixture.knValue("sectionBox"), 0.0);
    EXPECT_EQ(fixture.state.get().summary(), "Font Info, Date, Page");
}

TEST(HeaderContentEditorTest, ProofFileRowNamesTheDocument) {
    struct Row {
        std::optional<std::filesystem::path> file;
        bool nameShown;
        QString name, help;
    };
    const std::vector<Row> rows{
        {std::nullopt, false, QString(), QStringLiteral("Choose whether to include the file name of this proof document.")},
        {std::filesystem::path("/proofs/Display Proof.knproof"), true, QStringLiteral("Display Proof"),
         QStringLiteral("Choose whether to include the file name of this proof document (Display Proof).")},
    };
    for (const Row& row : rows) {
        QWidget host;
        // Set on the host before the editor is made as its child, so the editor finds the
        // document's file from the start.
        ui::Environment::set(&host, ui::keys::documentFileURL, row.file);
        ui::State<HeaderSettings> state;
        auto* editor = new HeaderContentEditor(state.binding(), &host);
        (void)editor;
        host.show();
        auto* name = host.findChild<QLabel*>(QStringLiteral("proofFileNameLabel"));
        EXPECT_EQ(name->isVisible(), row.nameShown);
        // The label shows the file name without folder or extension: "/proofs/Display
        // Proof.knproof" gives "Display Proof". Without a file it is empty and hidden, and the
        // help text drops the part in parentheses.
        EXPECT_EQ(name->text(), row.name);
        EXPECT_EQ(host.findChild<ui::Switch*>(QStringLiteral("proofFileNameSwitch"))->toolTip(), row.help);
    }
}

TEST(HeaderContentSummaryTest, SummaryFollowsAndTheButtonTogglesThePopover) {
    QWidget host;
    ui::State<HeaderSettings> state;
    auto* summary = new HeaderContentSummary(state.binding(), &host);
    host.show();
    EXPECT_EQ(summary->summaryText()->text(), QStringLiteral("Font Info, Section, Date, Page"));
    EXPECT_EQ(summary->box()->toolTip(), QStringLiteral("Choose what information to include in the header."));
    summary->editButton()->click();
    ASSERT_NE(summary->popover(), nullptr);
    EXPECT_EQ(summary->popover()->objectName(), QStringLiteral("headerContentEditor"));
    // While the popover is open, mouse events pass through the button to what lies beneath it.
    // Closing the popover must undo this, or the button would stay dead to the mouse.
    EXPECT_TRUE(summary->editButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
    auto* editor = summary->popover()->findChild<HeaderContentEditor*>();
    ASSERT_NE(editor, nullptr);
    // The editor in the popover writes to the same state as the summary, so the line changes while
    // the popover is still open.
    click(editor->findChild<ui::Switch*>(QStringLiteral("dateTimeSwitch")), Qt::LeftButton);
    EXPECT_EQ(summary->summaryText()->text(), QStringLiteral("Font Info, Section, Page"));
    summary->popover()->dismiss();
    QApplication::processEvents();
    EXPECT_FALSE(summary->showsEditor());
    EXPECT_FALSE(summary->editButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // A click on the box opens it again.
    QTest::mouseClick(summary, Qt::LeftButton, {}, QPoint(10, summary->height() / 2));
    EXPECT_TRUE(summary->showsEditor());
    // Closes the popover before the state and the host go out of scope.
    summary->setShowsEditor(false);
}

}  // namespace
}  // namespace kn
