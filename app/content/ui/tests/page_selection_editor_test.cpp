// The page selection editor over real widgets: the mode picker restores a range after a trip
// through all pages, the fields shown per mode, the end field's placeholder, typing a page, and the
// red range start 0.4 s after the last change (a quicker change cancels); the fields coming and
// going with the mode on Qt's animation clock under the test's hand.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/content/ui/page_selection_editor.hpp"
#include "app/controls/named_colors.hpp"
#include "app/controls/stepper_text_field.hpp"
#include "app/controls/transitions.hpp"
#include "app/foundation/console.hpp"
#include "app/runtime/state.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "tests/support/manual_animation_clock.hpp"

namespace kn::content {
namespace {



struct PageSelectionFixture {
    explicit PageSelectionFixture(PageSelection start, std::optional<int64_t> pageCount)
        : selection(start), editor(std::make_unique<PageSelectionEditor>(selection.binding(), pageCount)) {
        console::setLineSink([this](std::string_view line) { lines.emplace_back(line); });
        editor->resize(300, 32);
        editor->show();
    }
    ~PageSelectionFixture() { console::setLineSink(nullptr); }

    void choose(const QString& mode) {
        const int index = editor->modePicker()->findText(mode);
        ASSERT_GE(index, 0);
        editor->modePicker()->setCurrentIndex(index);
        emit editor->modePicker()->activated(index);
    }
    void type(ui::StepperTextField* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        field->endEditing();
    }
    bool red(ui::StepperTextField* field) const {
        return field->palette().color(QPalette::Text) == ui::NamedColors::color(ui::NamedColor::redText, field);
    }

    FakeClock clock;
    FakeClockLoop loop{clock};
    ScopedMainQueue queue{loop};
    ui::State<PageSelection> selection;
    std::unique_ptr<PageSelectionEditor> editor;
    std::vector<std::string> lines;
};

TEST(PageSelectionEditor, RangeComesBackAfterAllPagesAndFieldsFollowTheMode) {
    PageSelectionFixture f(PageSelection::pageRange(3, 5), 10);
    EXPECT_EQ(f.editor->modePicker()->currentText(), "Page Range");
    EXPECT_EQ(f.editor->startField()->text(), "3");
    EXPECT_EQ(f.editor->endField()->text(), "5");
    EXPECT_TRUE(f.editor->startField()->isVisible());
    EXPECT_TRUE(f.editor->endField()->isVisible());

    f.choose("All Pages");
    EXPECT_EQ(f.selection.get(), PageSelection::allPages());
    EXPECT_FALSE(f.editor->startField()->isVisible());
    EXPECT_FALSE(f.editor->endField()->isVisible());
    EXPECT_EQ(f.editor->modePicker()->property("knValue").toString(), "All Pages");

    f.choose("Page Range");
    EXPECT_EQ(f.selection.get(), PageSelection::pageRange(3, 5));
    EXPECT_EQ(f.editor->startField()->text(), "3");
    EXPECT_EQ(f.lines, (std::vector<std::string>{"Page Range \u2192 All Pages", "All Pages \u2192 Page Range"}));

    f.choose("Single Page");
    EXPECT_EQ(f.selection.get(), PageSelection::singlePage(3));
    EXPECT_TRUE(f.editor->startField()->isVisible());
    EXPECT_FALSE(f.editor->endField()->isVisible());
}

TEST(PageSelectionEditor, EmptyRangeShowsPlaceholdersOfTheDocument) {
    PageSelectionFixture f(PageSelection::singlePage(4), 10);
    f.choose("Page Range");
    EXPECT_EQ(f.selection.get(), PageSelection::pageRange(std::nullopt, std::nullopt));
    EXPECT_EQ(f.editor->model().recentStartPage, 4);
    EXPECT_EQ(f.editor->startField()->text(), "");
    EXPECT_EQ(f.editor->startField()->placeholderText(), "1");
    EXPECT_EQ(f.editor->endField()->placeholderText(), "10");
    f.editor->setDocumentPageCount(std::nullopt);
    EXPECT_EQ(f.editor->endField()->placeholderText(), "End");
}

TEST(PageSelectionEditor, RangeStartOutsideTheDocumentTurnsRedAfterTheValuesRest) {
    PageSelectionFixture f(PageSelection::pageRange(2, 4), 10);
    f.type(f.editor->startField(), "12");
    EXPECT_EQ(f.selection.get(), PageSelection::pageRange(12, 4));
    f.loop.advance(seconds(0.3));
    EXPECT_FALSE(f.red(f.editor->startField()));
    f.loop.advance(seconds(0.1));
    EXPECT_TRUE(f.red(f.editor->startField()));
    EXPECT_EQ(f.editor->startField()->property("knValue").toMap().value("red").toBool(), true);

    f.type(f.editor->startField(), "8");
    f.loop.advance(seconds(0.3));
    f.type(f.editor->endField(), "11");  // a change within the wait starts it again
    f.loop.advance(seconds(0.3));
    EXPECT_TRUE(f.red(f.editor->startField()));
    f.loop.advance(seconds(0.1));
    EXPECT_FALSE(f.red(f.editor->startField()));
    EXPECT_TRUE(f.red(f.editor->endField()));
    EXPECT_EQ(f.editor->endField()->property("knValue").toMap().value("page").toLongLong(), 11);
}

// The effect that draws the part on its way: its own while it enters, its picture's while it leaves.
const ui::TransitionEffect* wayOf(const QWidget* part) {
    const QWidget* drawn = ui::leavingPicture(part) ? ui::leavingPicture(part) : part;
    return qobject_cast<const ui::TransitionEffect*>(drawn->graphicsEffect());
}

TEST(PageSelectionEditor, FieldsSlideAndFadeWithTheModeAndTurnBackFromWhereTheyAre) {
    test::ManualAnimationClock clock;
    PageSelectionFixture f(PageSelection::pageRange(3, 5), 10);
    auto* start = f.editor->startField();
    auto* end = f.editor->endField();
    const QPoint startRest = start->pos();

    // Leaving: gone for layout and keyboard at once, drawn moving right while fading.
    f.choose("All Pages");
    EXPECT_FALSE(start->isVisible());
    EXPECT_FALSE(end->isVisible());
    ASSERT_NE(ui::leavingPicture(start), nullptr);
    ASSERT_NE(ui::leavingPicture(end), nullptr);
    clock.advance(std::chrono::milliseconds(150));
    ASSERT_NE(wayOf(start), nullptr);
    EXPECT_GT(wayOf(start)->offset().x(), 0);
    EXPECT_LT(wayOf(start)->offset().x(), PageSelectionEditor::startFieldOffset);
    EXPECT_LT(wayOf(start)->opacity(), 1);
    EXPECT_GT(wayOf(end)->offset().x(), wayOf(start)->offset().x()) << "the end field travels further";
    EXPECT_GT(wayOf(f.editor->findChild<QLabel*>(QStringLiteral("pageRangeDash")))->offset().x(), wayOf(start)->offset().x());
    clock.advance(std::chrono::milliseconds(400));
    EXPECT_EQ(ui::leavingPicture(start), nullptr);
    EXPECT_EQ(ui::leavingPicture(end), nullptr);

    // Back to a range, and to a single page before the end field has arrived: it turns back from
    // where its drawing is, while the start field goes on entering.
    f.choose("Page Range");
    EXPECT_TRUE(start->isVisible());
    EXPECT_TRUE(ui::isEntering(end));
    clock.advance(std::chrono::milliseconds(100));
    const double halfway = wayOf(end)->presence();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 1);
    f.choose("Single Page");
    EXPECT_FALSE(end->isVisible());
    ASSERT_NE(ui::leavingPicture(end), nullptr);
    EXPECT_NEAR(wayOf(end)->presence(), halfway, 1e-9);
    EXPECT_TRUE(ui::isEntering(start));

    // At the end every part is in its final state, drawn as itself.
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_TRUE(start->isVisible());
    EXPECT_FALSE(ui::isEntering(start));
    EXPECT_EQ(start->graphicsEffect(), nullptr);
    EXPECT_EQ(start->pos(), startRest);
    EXPECT_FALSE(end->isVisible());
    EXPECT_EQ(ui::leavingPicture(end), nullptr);
    EXPECT_EQ(f.selection.get(), PageSelection::singlePage(3));
}

}  // namespace
}  // namespace kn::content
