// The typed-text editor over real widgets: typing through the binding, the footer and its
// interpretation menu, the glyph count (stale counts dropped), the remembered height and the
// production-names link.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <deque>

#include "app/coding/coding.hpp"
#include "app/content/ui/text_input_content_editor.hpp"
#include "app/controls/button_styles.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/pluvo_text_editor.hpp"
#include "app/controls/resize_handle.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/proof_environment_keys.hpp"
#include "app/runtime/state.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "tests/support/manual_executor.hpp"

namespace kn::content {
namespace {
namespace text_input_tests {

// The JSON may be a whole container object or just a quoted string: "Lorem" in quotes decodes to a
// container whose text is Lorem.
ContentContainer readContainer(const std::string& json) { return sharedJSONDecoder().decode<ContentContainer>(json); }

// The text is pasted into the JSON without escaping, so it must hold no double quote, backslash or
// control character. Names are separated by spaces, as in "A.ss02 space ampersand B".
ContentContainer glyphNames(const std::string& text) {
    return readContainer(R"({"recipe":{"textInput":{"text":")" + text + R"(","interpretation":"glyphNames"}}})");
}

using test::ManualExecutor;

// Members are built in the order they are declared, so the editor comes last: it takes the binding
// of the content state and the executor. It is a raw pointer. Without a host the test holds it in
// a unique_ptr declared after the fixture, which deletes the editor before the state and executor
// it was built on; with a host, the host's layout takes it in.
struct Fixture {
    explicit Fixture(const ContentContainer& start, LayoutType layout, QWidget* host = nullptr)
        : content(start),
          editor(new TextInputContentEditor(content.binding(), start, layout, background, host)) {}

    FakeClock clock;
    FakeClockLoop loop{clock};
    ScopedMainQueue main{loop};
    // Counting jobs wait here until a test runs them, which lets a test choose when and in which
    // order they finish.
    ManualExecutor background;
    ui::State<ContentContainer> content;
    TextInputContentEditor* editor;
};

// Refreshes after the first change of a turn run on the next turn.
void nextTurn() { QApplication::processEvents(); }

TEST(TextInputContentEditorTest, TypingReplacesTheRecipeAndKeepsTheRest) {
    ScopedStandardUserDefaults defaults;
    // Both flags are set in the start value so that it differs from a bare text, and a rebuilt
    // container would not pass for an edited one.
    const auto start = readContainer(
        R"({"recipe":{"textInput":{"text":"Hello","keepLineBreaks":true}},"missingGlyphs":{"showEmptyGlyphs":true}})");
    Fixture f(start, LayoutType::simple);
    std::unique_ptr<QWidget> owner(f.editor);
    // A layout with one reading has no footer and no production-names row.
    EXPECT_EQ(f.editor->interpretationMenu(), nullptr);
    EXPECT_EQ(f.editor->productionNamesRow(), nullptr);
    EXPECT_EQ(f.editor->textEditor()->placeholderLabel()->text(), QString::fromUtf8("Type something\u2026"));

    f.editor->show();
    auto* view = f.editor->textEditor()->textView();
    view->setFocus();
    // Typing must replace the selected "Hello"; without the selection the keys would be inserted
    // next to it.
    view->selectAll();
    QTest::keyClicks(view, "Sphinx");
    const ContentContainer typed = f.content.get();
    EXPECT_EQ(*typed.contentText(), "Sphinx");
    EXPECT_EQ(typed.recipe.id(), start.recipe.id());
    EXPECT_EQ(typed.missingGlyphs, start.missingGlyphs);
    // A change from elsewhere shows in the field.
    nextTurn();
    // The turn before this has ended, so this set is the first change of a new turn and the field
    // shows it at once. Straight after the typing, the refresh would wait for the next turn and
    // the check below would still see "Sphinx".
    f.content.set(readContainer(R"("Lorem")"));
    EXPECT_EQ(view->toPlainText(), "Lorem");
}

TEST(TextInputContentEditorTest, InterpretationMenuCountAndProductionNamesRow) {
    ScopedStandardUserDefaults defaults;
    Fixture f(readContainer(R"({"recipe":{"textInput":{"text":"A &B"}}})"), LayoutType::glyphGrid);
    std::unique_ptr<QWidget> owner(f.editor);
    f.editor->show();
    auto* menu = f.editor->interpretationMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->text(), "Plain Text");
    EXPECT_FALSE(f.editor->glyphCountLabel()->isVisible());
    // Here the row exists and is merely hidden, whereas a layout with one reading returns null for
    // it.
    EXPECT_FALSE(f.editor->productionNamesRow()->isVisible());
    EXPECT_TRUE(f.background.jobs.empty());  // plain text is not counted

    // Choosing "Glyph Names" in the menu.
    QMenu* popup = menu->menu();
    ASSERT_NE(popup, nullptr);
    // The popup is never opened on screen, so the signal is sent by hand to let the menu do what
    // it does on opening before its entries are searched.
    emit popup->aboutToShow();
    QAction* glyphNamesEntry = nullptr;
    for (QAction* action : popup->actions()) {
        if (action->text() == "Glyph Names") glyphNamesEntry = action;
    }
    ASSERT_NE(glyphNamesEntry, nullptr);
    glyphNamesEntry->trigger();
    EXPECT_TRUE(text_input_editor::isGlyphSet(f.content.get()));
    EXPECT_EQ(menu->text(), "Glyph Names");
    EXPECT_EQ(f.editor->textEditor()->placeholderLabel()->text(), QString::fromUtf8("Type a list of glyph names\u2026"));
    EXPECT_TRUE(f.editor->productionNamesRow()->isVisible());
    EXPECT_FALSE(f.editor->productionNamesExplanation()->isVisible());

    // The count: of the debounced text; unset, it is transparent but holds its place.
    EXPECT_TRUE(f.editor->glyphCountLabel()->isVisible());
    EXPECT_EQ(f.editor->glyphCountLabel()->palette().color(QPalette::WindowText).alpha(), 0);
    // Two steps are needed: the job counts on the executor, then the main queue delivers the
    // result to the label. As characters "A &B" would give 4; as names separated by a space it
    // gives 2.
    f.background.runAll();
    f.loop.runUntilIdle();
    EXPECT_EQ(f.editor->glyphCountLabel()->text(), "2 glyphs");
    EXPECT_GT(f.editor->glyphCountLabel()->palette().color(QPalette::WindowText).alpha(), 0);

    // A count overtaken by a later text never overwrites it.
    f.editor->setDebouncedContent(glyphNames("A"));
    f.editor->setDebouncedContent(glyphNames("A.ss02 space ampersand B"));
    ASSERT_EQ(f.background.jobs.size(), 2u);
    // The newer job runs first and the older one after it, so the result for "A" arrives last. The
    // label must still end at 4 glyphs, not at 1.
    f.background.jobs.back()();
    f.background.jobs.front()();
    // Calling the jobs directly leaves them in the queue; they are cleared so that the check for
    // an empty queue below sees only new ones.
    f.background.jobs.clear();
    f.loop.runUntilIdle();
    EXPECT_EQ(f.editor->glyphCountLabel()->text(), "4 glyphs");
    // The same text again counts nothing anew.
    f.editor->setDebouncedContent(glyphNames("A.ss02 space ampersand B"));
    EXPECT_TRUE(f.background.jobs.empty());

    // The explanation opens with the toggle, vanishes with plain text and comes back open.
    nextTurn();
    f.editor->productionNamesToggle()->click();
    EXPECT_TRUE(f.editor->productionNamesExplanation()->isVisible());
    ContentContainer plain = f.content.get();
    text_input_editor::chooseInterpretation(plain, StringInterpretation::text);
    // Ending the turn first makes the following set take effect at once, so the checks need no
    // further wait.
    nextTurn();
    f.content.set(plain);
    EXPECT_FALSE(f.editor->productionNamesRow()->isVisible());
    EXPECT_FALSE(f.editor->productionNamesExplanation()->isVisible());
    EXPECT_FALSE(f.editor->glyphCountLabel()->isVisible());
    ContentContainer names = f.content.get();
    text_input_editor::chooseInterpretation(names, StringInterpretation::glyphSet);
    nextTurn();
    f.content.set(names);
    EXPECT_TRUE(f.editor->productionNamesExplanation()->isVisible());
}

TEST(TextInputContentEditorTest, HeightStartsWithinLimitsAndIsSavedWhenADragEnds) {
    {
        ScopedStandardUserDefaults stored;
        for (auto [height, expected] : {std::pair{50.0, 100.0}, {800.0, 500.0}, {300.0, 300.0}}) {
            // Stored before the fixture is built, because the editor takes its starting height
            // from there. The limits are 100 and 500: 50 is raised to 100, 800 is lowered to 500,
            // and 300 stays.
            stored.store().setDouble(text_input_editor::heightKey, height);
            Fixture f(readContainer(R"("x")"), LayoutType::simple);
            std::unique_ptr<QWidget> owner(f.editor);
            EXPECT_EQ(f.editor->editorHeight(), expected) << height;
            EXPECT_EQ(f.editor->textEditor()->height(), int(expected)) << height;
        }
    }
    ScopedStandardUserDefaults defaults;
    Fixture f(readContainer(R"("x")"), LayoutType::simple);
    std::unique_ptr<QWidget> owner(f.editor);
    // With nothing stored the height is 222.
    EXPECT_EQ(f.editor->editorHeight(), 222);
    f.editor->resize(300, 600);
    f.editor->show();
    auto* handle = f.editor->resizeHandle();
    const QPoint centre = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, centre);
    QTest::mouseMove(handle, centre + QPoint(0, 20));
    // The drag is measured from the press: 222 + 40 = 262. The 20 of the first move is not added
    // on top.
    QTest::mouseMove(handle, centre + QPoint(0, 40));
    EXPECT_EQ(f.editor->editorHeight(), 262);
    EXPECT_EQ(f.editor->textEditor()->height(), 262);
    // Nothing is stored during the drag, the height once it ends.
    EXPECT_EQ(text_input_editor::initialEditorHeight(), 222);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, centre + QPoint(0, 40));
    // This function reads the stored height, so it serves here to look into the store without
    // building a second editor.
    EXPECT_EQ(text_input_editor::initialEditorHeight(), 262);
}

TEST(TextInputContentEditorTest, TheLinkAddsTheProductionNamesSectionInTheProofsUnits) {
    ScopedStandardUserDefaults defaults;
    for (auto unit : {GraphicLengthUnit::points, GraphicLengthUnit::millimeters}) {
        QWidget host;
        new QVBoxLayout(&host);
        Proof start;
        start.settings.units = UnitSettings{unit, unit};
        ui::StoredValue<Proof> proof(start);
        ui::State<std::set<Uuid>> selection;
        // The action and the units are set on the host before the editor is built as its child.
        ui::Environment::set(&host, ui::keys::addProofSectionAction,
                             std::optional(ui::AddProofSectionAction{proof.binding(), selection.binding()}));
        ui::Environment::set(&host, ui::keys::unitSettings, std::optional(UnitSettings{unit, unit}));
        Fixture f(glyphNames("A"), LayoutType::glyphGrid, &host);
        host.layout()->addWidget(f.editor);
        host.show();
        // The link sits in the explanation, which starts closed, so it has to be opened before the
        // link can be visible.
        f.editor->productionNamesToggle()->click();
        auto* link = f.editor->productionNamesLink();
        ASSERT_TRUE(link->isVisible());
        EXPECT_EQ(link->text().contains("create a Glyph Grid"), true);
        const size_t before = proof.get().sections.items.size();
        emit link->linkActivated("#");
        ASSERT_EQ(proof.get().sections.items.size(), before + 1);
        const ProofSection& added = proof.get().sections.items.back();
        EXPECT_EQ(added.name, "All Production Glyph Names");
        EXPECT_EQ(added.layout(), LayoutType::glyphGrid);
        EXPECT_EQ(added.content.contentType(), ContentKind::allGlyphs);
        const auto size = added.design.value(DesignAttributeType::gridFontSize)->get<DesignAttributeType::gridFontSize>();
        EXPECT_EQ(size->unit, unit);
        // 48 points are 48 / 72 × 25.4 = 16.93 mm. The section gets a round 17 in millimeters, not
        // the exact conversion, and the tight tolerance tells the two apart.
        EXPECT_NEAR(size->value, unit == GraphicLengthUnit::points ? 48 : 17, 1e-9);
        // The new section becomes the whole selection.
        EXPECT_EQ(selection.get(), std::set<Uuid>{added.id});
    }
    // Without an action the link does nothing.
    Fixture f(glyphNames("A"), LayoutType::glyphGrid);
    std::unique_ptr<QWidget> owner(f.editor);
    // There is no host here, hence no action to find; the check is that the call returns normally.
    f.editor->addAllProductionGlyphNamesSection();
}

}  // namespace text_input_tests
}  // namespace
}  // namespace kn::content
