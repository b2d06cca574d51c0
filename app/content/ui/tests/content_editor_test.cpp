// The "Content" block over a real section: keys typed into the text reach the section once after
// the pause, the kind menu per layout, changes made elsewhere, the first showing of a glyph grid,
// drops with their refusals and highlight, and the document editor's menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <deque>

#include "app/coding/coding.hpp"
#include "app/content/ui/content_editor.hpp"
#include "app/content/ui/document_content_editor.hpp"
#include "app/content/ui/text_input_content_editor.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/pluvo_file_button.hpp"
#include "app/controls/pluvo_text_editor.hpp"
#include "app/controls/wrapped_text_view.hpp"
#include "app/editors/missing_glyph_options_editor.hpp"
#include "app/runtime/edit_history.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/file_picker.hpp"
#include "app/runtime/proof_environment_keys.hpp"
#include "app/runtime/state.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "tests/support/manual_executor.hpp"
#include "tests/support/test_support.hpp"

namespace kn::content {
namespace {
namespace content_editor_tests {

// Tests write content in two forms: a bare JSON string such as "Hello", which is read as text
// input, or an object with a recipe, missing glyph options or an image.
ContentContainer readContainer(const std::string& json) { return sharedJSONDecoder().decode<ContentContainer>(json); }

using test::ManualExecutor;

// A section held by the test; every write through the block is counted with its history context.
struct Fixture {
    // The block is built in the body, after the members its binding reaches. The 200 ms is the
    // pause the tests measure against: 150 ms after typing nothing is written yet, 250 ms after it
    // the text has arrived. Building the block can itself write, as it does for an empty glyph
    // grid.
    Fixture(LayoutType layout, const std::string& content) : section(std::optional(makeSection(layout, content))) {
        block = std::make_unique<ContentEditor>(binding(), background, std::chrono::milliseconds(200));
        block->resize(340, 500);
    }

    static ProofSection makeSection(LayoutType layout, const std::string& content) {
        ProofSection made(layout);
        made.content = readContainer(content);
        return made;
    }

    // The setter notes the history kind before it stores the section, while the context of the
    // write is still current. Passing the section as the source means that the block's own writes
    // are signalled back to it, as they would be with a real owner.
    ui::Binding<std::optional<ProofSection>> binding() {
        return {[this] { return section.get(); },
                [this](const std::optional<ProofSection>& edited) {
                    writes.push_back(ui::EditHistory::current().kind);
                    section.set(edited);
                },
                &section};
    }
    ContentContainer content() const { return section.get()->content; }
    // Writes from elsewhere (the design panel, another editor), not counted.
    void editElsewhere(const std::function<void(ProofSection&)>& change) {
        // Changes a copy and stores it directly in the section. This goes around the binding's
        // setter, so writes stays as it was while the block still receives the change.
        auto edited = *section.get();
        change(edited);
        section.set(edited);
    }

    // The order of these members matters. The loop refers to the clock and the main queue to the
    // loop, and the block comes last, so it is destroyed first, while the section and the queue it
    // may use still exist.
    ScopedStandardUserDefaults defaults;
    FakeClock clock;
    FakeClockLoop loop{clock};
    ScopedMainQueue main{loop};
    ManualExecutor background;
    ui::StoredValue<std::optional<ProofSection>> section;
    std::vector<ui::EditHistory::Kind> writes;
    std::unique_ptr<ContentEditor> block;
};

// Reads the titles from the state the button publishes, so the menu need not be opened. A button
// that publishes nothing gives an empty list.
QStringList menuTitles(ui::MenuButton* button) {
    QStringList titles;
    for (const QVariant& item : button->property("knValue").toMap().value("items").toList()) {
        titles << item.toMap().value("text").toString();
    }
    return titles;
}

// Matches the whole title. Null means that there is no such entry, which some tests expect; the
// others use the result at once and so rely on the entry being there.
QAction* menuEntry(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

// The caller owns the result; in most tests that is drop(), which takes it over.
QMimeData* files(const QList<QUrl>& urls) {
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// Sends a whole drag to the block; whether it was taken.
bool drop(QWidget* target, QMimeData* data) {
    // Owned from the start, so the data is freed on a refusal as well. As in a real drag, a target
    // that refuses the enter event gets neither the move nor the drop.
    std::unique_ptr<QMimeData> owned(data);
    const QPoint centre = target->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(centre, Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent dropped(centre, Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

TEST(ContentEditorBlockTest, KeysReachTheSectionOnceAfterThePause) {
    // The JSON says showEmptyGlyphs, the content keeps the opposite, removeEmptyGlyphs: true here
    // is read as false. The check after the typing shows that writing the text leaves this option
    // alone.
    Fixture f(LayoutType::simple, R"({"recipe":{"textInput":{"text":"Hello"}},"missingGlyphs":{"showEmptyGlyphs":true}})");
    ASSERT_NE(f.block->textInputEditor(), nullptr);
    f.block->show();
    auto* view = f.block->textInputEditor()->textEditor()->textView();
    view->setFocus();
    view->selectAll();
    QTest::keyClicks(view, "abc");
    // The two steps lie on either side of the 200 ms pause: nothing is written at 150 ms, and at
    // 250 ms the three keys arrive together as one write.
    f.loop.advance(std::chrono::milliseconds(150));
    EXPECT_TRUE(f.writes.empty());
    EXPECT_EQ(*f.content().contentText(), "Hello");
    f.loop.advance(std::chrono::milliseconds(100));
    ASSERT_EQ(f.writes.size(), 1u);
    EXPECT_EQ(f.writes.front(), ui::EditHistory::Kind::step);
    EXPECT_EQ(*f.content().contentText(), "abc");
    EXPECT_EQ(f.content().missingGlyphs.removeEmptyGlyphs, false);
    // The section's own change comes back without another write.
    f.loop.advance(std::chrono::seconds(1));
    EXPECT_EQ(f.writes.size(), 1u);

    // A change from elsewhere shows at once and is not written back.
    QApplication::processEvents();
    f.editElsewhere([](ProofSection& section) { section.content = readContainer(R"("Lorem")"); });
    QApplication::processEvents();
    EXPECT_EQ(view->toPlainText(), "Lorem");
    // A full second is several times the pause, so a write set off by the outside change would
    // have shown up by now.
    f.loop.advance(std::chrono::seconds(1));
    EXPECT_EQ(f.writes.size(), 1u);

    // The empty-glyph choice flipped within the pause keeps the keys typed before it.
    view->selectAll();
    QTest::keyClicks(view, "Sphinx");
    // The flip comes 100 ms into the pause, with "Sphinx" in the view but not yet in the section.
    f.loop.advance(std::chrono::milliseconds(100));
    const MissingGlyphOptions before = f.content().missingGlyphs;
    f.block->missingGlyphsEditor()->flip();
    const MissingGlyphOptions flipped = f.content().missingGlyphs;
    // Makes sure that the flip reached the section without waiting for the pause; otherwise the
    // later comparison with flipped would prove nothing.
    ASSERT_NE(flipped, before);
    // Goes past the pause whether it is counted from the last key or from the flip. The text must
    // then arrive without bringing back the options from before the flip.
    f.loop.advance(std::chrono::milliseconds(300));
    EXPECT_EQ(*f.content().contentText(), "Sphinx");
    EXPECT_EQ(f.content().missingGlyphs, flipped);
    EXPECT_EQ(view->toPlainText(), "Sphinx");
}

TEST(ContentEditorBlockTest, KindsPerLayoutAndSwitchingKinds) {
    struct Case {
        LayoutType layout;
        QStringList kinds;
    };
    // The same text is opened in each layout, so the difference in the list comes from the layout
    // alone: the glyph grid adds "All Glyphs".
    for (const Case& c : {Case{LayoutType::simple, {"Text Input", "Document"}},
                          Case{LayoutType::columns, {"Text Input", "Document"}},
                          Case{LayoutType::glyphGrid, {"Text Input", "Document", "All Glyphs"}}}) {
        Fixture f(c.layout, R"("A B")");
        EXPECT_EQ(menuTitles(f.block->kindMenu()), c.kinds) << int(c.layout);
        EXPECT_EQ(f.block->kindMenu()->text(), "Text Input");
        EXPECT_NE(f.block->missingGlyphsEditor(), nullptr);
    }

    Fixture image(LayoutType::image, R"("")");
    // A child of a window never shown reports isVisible() as false anyway. Showing the block first
    // makes the hidden menu a real result.
    image.block->show();
    EXPECT_FALSE(image.block->kindMenu()->isVisible());
    EXPECT_EQ(image.block->missingGlyphsEditor(), nullptr);
    EXPECT_NE(image.block->imageEditor(), nullptr);
    EXPECT_EQ(image.block->textInputEditor(), nullptr);

    // "Document" shows the document editor at once; the section follows after the pause with the
    // typed text kept aside.
    Fixture f(LayoutType::glyphGrid, R"("A B")");
    f.block->show();
    QMenu* menu = f.block->kindMenu()->menu();
    // The entries are filled in on aboutToShow. Emitting it by hand fills the menu without popping
    // it up, which would need a user to close it.
    emit menu->aboutToShow();
    menuEntry(menu, "Document")->trigger();
    EXPECT_NE(f.block->documentEditor(), nullptr);
    EXPECT_EQ(f.block->textInputEditor(), nullptr);
    EXPECT_EQ(f.block->kindMenu()->text(), "Document");
    // The block already shows the new editor while the section still holds text input; the change
    // of kind waits for the same pause as typed text.
    EXPECT_EQ(f.content().contentType(), ContentKind::textInput);
    f.loop.advance(std::chrono::milliseconds(250));
    EXPECT_EQ(f.content().contentType(), ContentKind::document);
    EXPECT_EQ(*f.content().unusedRecipes.at(ContentKind::textInput).contentText(), "A B");
    // Cleared before it is filled again, so that menuEntry() cannot find an entry left over from
    // the first filling.
    menu->clear();
    emit menu->aboutToShow();
    menuEntry(menu, "All Glyphs")->trigger();
    ASSERT_NE(f.block->allGlyphsNote(), nullptr);
    EXPECT_EQ(f.block->allGlyphsNote()->text(), "Will show all glyphs from the font.");
}

TEST(ContentEditorBlockTest, AnEmptyGlyphGridShowsAllGlyphsWithoutAnUndoStep) {
    Fixture empty(LayoutType::glyphGrid, R"({"recipe":{"textInput":{"text":""}},"missingGlyphs":{"showEmptyGlyphs":true}})");
    // The loop has not been advanced, so this write was made while the block was being built. Its
    // kind is fixUp, where typed text is recorded as a step.
    ASSERT_EQ(empty.writes.size(), 1u);
    EXPECT_EQ(empty.writes.front(), ui::EditHistory::Kind::fixUp);
    EXPECT_EQ(empty.content().contentType(), ContentKind::allGlyphs);
    // Only the recipe changed.
    EXPECT_EQ(empty.content().missingGlyphs.removeEmptyGlyphs, false);
    EXPECT_NE(empty.block->allGlyphsNote(), nullptr);
    // The fix-up's own change came back: the next change from elsewhere is taken.
    empty.editElsewhere([](ProofSection& section) { section.content = readContainer(R"("Q")"); });
    ASSERT_NE(empty.block->textInputEditor(), nullptr);
    EXPECT_EQ(*empty.block->liveContent().contentText(), "Q");

    // The counterpart: one character is enough for the grid to keep its text input, and nothing is
    // written.
    Fixture typed(LayoutType::glyphGrid, R"("A")");
    EXPECT_TRUE(typed.writes.empty());
    EXPECT_EQ(typed.block->kindMenu()->text(), "Text Input");
}

TEST(ContentEditorBlockTest, DroppedFilesAndTheLayoutTheyLeadTo) {
    test::TemporaryFolder folder;
    // The files all hold the same single letter, so nothing but the name can tell their types
    // apart. The document and the PDF need not be readable for a drop.
    for (const char* name : {"notes.txt", "letter.docx", "pages.pdf", "photo.png", "archive.zip"}) {
        test::writeFile(folder / name, "x");
    }
    auto local = [&](const char* name) { return QUrl::fromLocalFile(QString::fromStdString((folder / name).string())); };
    struct Case {
        LayoutType layout;
        std::string content;
        const char* file;
        LayoutType expectedLayout;
        ContentKind expectedKind;
        std::optional<StringInterpretation> expectedInterpretation;
    };
    const std::string glyphNames = R"({"recipe":{"textInput":{"text":"A","interpretation":"glyphNames"}}})";
    const std::string allGlyphs = R"({"recipe":"allGlyphs"})";
    // The glyph grid takes a text file without changing layout, and reads it as a glyph set if its
    // typed text was read as glyph names. A document turns an image section into a simple one, and
    // a PDF turns columns into an image section. The last case still expects text input as its
    // kind, since the image is stored beside the recipe and not in it.
    for (const Case& c : {
             Case{LayoutType::glyphGrid, allGlyphs, "notes.txt", LayoutType::glyphGrid, ContentKind::document,
                  StringInterpretation::text},
             Case{LayoutType::glyphGrid, glyphNames, "notes.txt", LayoutType::glyphGrid, ContentKind::document,
                  StringInterpretation::glyphSet},
             Case{LayoutType::image, R"("")", "letter.docx", LayoutType::simple, ContentKind::document,
                  StringInterpretation::text},
             Case{LayoutType::columns, R"("Hello")", "pages.pdf", LayoutType::image, ContentKind::textInput, std::nullopt},
         }) {
        Fixture f(c.layout, c.content);
        f.block->show();
        // Drops whatever was written while the block was built and shown, so the count below
        // belongs to the drop alone.
        f.writes.clear();
        // The archive comes second and does not matter: the first file decides. With the archive
        // in front, the same pair is refused further down.
        EXPECT_TRUE(drop(f.block.get(), files({local(c.file), local("archive.zip")}))) << c.file;
        f.loop.runUntilIdle();
        // One write: the layout and the content together.
        EXPECT_EQ(f.writes.size(), 1u) << c.file;
        const ProofSection section = *f.section.get();
        EXPECT_EQ(section.layout(), c.expectedLayout) << c.file;
        EXPECT_EQ(section.content.contentType(), c.expectedKind) << c.file;
        if (c.expectedKind == ContentKind::document) {
            EXPECT_EQ(section.content.recipe.documentFileURL(), folder / c.file);
            EXPECT_EQ(section.content.recipe.interpretation(), c.expectedInterpretation) << c.file;
            EXPECT_NE(f.block->documentEditor(), nullptr);
        } else {
            ASSERT_TRUE(section.content.image.file.has_value());
            EXPECT_EQ(section.content.image.file->url, folder / c.file);
            EXPECT_NE(f.block->imageEditor(), nullptr);
            EXPECT_FALSE(f.block->kindMenu()->isVisible());
        }
        EXPECT_FALSE(f.block->isDraggedOver());
    }

    // The page selection of the image stays with a new image.
    Fixture image(LayoutType::image, R"({"recipe":{"textInput":{"text":""}},"image":{"file":"/nowhere/old.pdf","pages":3}})");
    // The stored "pages":3 stands for the single page 3, and the drop replaces the file without
    // resetting it.
    EXPECT_TRUE(drop(image.block.get(), files({local("pages.pdf")})));
    image.loop.runUntilIdle();
    EXPECT_EQ(image.content().image.pages, PageSelection::singlePage(3));

    // Refused: another type first, a file that is not local, no files at all. Nothing changes.
    Fixture f(LayoutType::simple, R"("Hello")");
    f.block->show();
    const ContentContainer before = f.content();
    // Plain text that happens to spell a file name carries no URLs, so it must not count as a
    // file.
    auto* text = new QMimeData;
    text->setText("notes.txt");
    for (QMimeData* data : {files({local("archive.zip"), local("notes.txt")}),
                            files({QUrl("https://example.com/notes.txt")}), text}) {
        EXPECT_FALSE(drop(f.block.get(), data));
        EXPECT_FALSE(f.block->isDraggedOver());
    }
    f.loop.runUntilIdle();
    EXPECT_TRUE(f.writes.empty());
    EXPECT_EQ(f.content(), before);

    // A file dragged over the typed text goes to the block, not into the text.
    auto* viewport = f.block->textInputEditor()->textEditor()->textView()->viewport();
    // A text view receives its drags on the viewport, so the events go there and not to the block.
    // Had the view taken the drop, the kind would have stayed text input.
    EXPECT_TRUE(drop(viewport, files({local("notes.txt")})));
    f.loop.runUntilIdle();
    EXPECT_EQ(f.content().contentType(), ContentKind::document);
}

TEST(ContentEditorBlockTest, TheHighlightReachesPastTheBlockWhileADragHovers) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "notes.txt", "x");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The margin of 16 leaves room inside the window for the 6 pixels by which the highlight
    // reaches past the block on each side.
    layout->setContentsMargins(16, 16, 16, 16);
    Fixture f(LayoutType::simple, R"("Hello")");
    layout->addWidget(f.block.get());
    window.resize(360, 520);
    window.show();
    EXPECT_EQ(f.block->currentHighlightOpacity(), 0);
    std::unique_ptr<QMimeData> data(files({QUrl::fromLocalFile(QString::fromStdString((folder / "notes.txt").string()))}));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f.block.get(), &enter);
    // The state changes with the event itself, while the highlight's rectangle takes real time to
    // grow and has to be waited for. A block 300 wide ends with a highlight 312 wide that starts
    // at -6.
    ASSERT_TRUE(f.block->isDraggedOver());
    QTRY_COMPARE(f.block->currentHighlightRect(), QRectF(f.block->rect()).adjusted(-6, -6, 6, 6));
    // Compared without waiting, so the opacity must have arrived by the time the rectangle has.
    EXPECT_EQ(f.block->currentHighlightOpacity(), ContentEditor::highlightOpacity);
    QDragLeaveEvent leave;
    QApplication::sendEvent(f.block.get(), &leave);
    EXPECT_FALSE(f.block->isDraggedOver());
    QTRY_COMPARE(f.block->currentHighlightRect(), QRectF(f.block->rect()));
    EXPECT_EQ(f.block->currentHighlightOpacity(), 0.0);
    // Adding the block to the layout made the window its parent. It is taken out again so that the
    // fixture's unique_ptr remains its one owner.
    layout->removeWidget(f.block.get());
    f.block->setParent(nullptr);
}

class AnsweringPicker final : public ui::FilePicker {
public:
    explicit AnsweringPicker(std::optional<std::vector<std::filesystem::path>> answer) : answer_(std::move(answer)) {}
    // Answers at once, without a dialog, and gives the same answer however often it is asked. An
    // empty optional stands for a cancelled panel.
    std::optional<std::vector<std::filesystem::path>> choose(const ui::OpenPanelOptions&, QWidget*) override {
        return answer_;
    }

private:
    std::optional<std::vector<std::filesystem::path>> answer_;
};

TEST(ContentEditorBlockTest, DocumentEditorMenuAndReopeningTheSectionEditor) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "notes.txt", "Hamburgefonstiv");
    const std::string linked = R"({"recipe":{"document":{"file":")" + (folder / "notes.txt").string() + R"("}}})";

    // Simple sections read text one way: no picker; the copy is there for an existing text file.
    {
        Fixture f(LayoutType::simple, linked);
        DocumentContentEditor* editor = f.block->documentEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->fileButton()->property("text").toString(), "notes.txt");
        // makeMenu() builds a new menu that the caller has to delete.
        std::unique_ptr<QMenu> menu(editor->fileButton()->makeMenu());
        EXPECT_EQ(menuEntry(menu.get(), "Plain Text"), nullptr);
        QAction* copy = menuEntry(menu.get(), "Copy Content to Text Input");
        ASSERT_NE(copy, nullptr);
        copy->trigger();
        // Checked without advancing the loop: copying the document's text reaches the section
        // directly and does not wait for the pause that typed text has.
        EXPECT_EQ(f.content().contentType(), ContentKind::textInput);
        EXPECT_EQ(*f.content().contentText(), "Hamburgefonstiv");
        ASSERT_NE(f.block->textInputEditor(), nullptr);
    }
    // Glyph grids offer both readings, the current one checked; no file: the call to action.
    {
        // A recipe can hold a way of reading without a file. That gives the menu a checked entry
        // but nothing to copy.
        Fixture f(LayoutType::glyphGrid, R"({"recipe":{"document":{"interpretation":"glyphNames"}}})");
        DocumentContentEditor* editor = f.block->documentEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->fileButton()->property("text").toString(), QString::fromUtf8("Choose a Text Document\u2026"));
        QMenu menu;
        editor->addMenuItems(&menu);
        QAction* plain = menuEntry(&menu, "Plain Text");
        QAction* names = menuEntry(&menu, "Glyph Names");
        ASSERT_TRUE(plain && names);
        EXPECT_TRUE(names->isChecked());
        EXPECT_EQ(menuEntry(&menu, "Copy Content to Text Input"), nullptr);
        plain->trigger();
        EXPECT_EQ(f.content().recipe.interpretation(), StringInterpretation::text);

        // The picker closes, with a file or cancelled: the section editor opens again.
        std::vector<std::optional<Uuid>> reopened;
        // The setter records the ids it is given, and the getter reports that no section is being
        // edited. Reopening therefore shows as one more id in the list.
        ui::Binding<std::optional<Uuid>> editing([] { return std::optional<Uuid>(); },
                                                  [&](const std::optional<Uuid>& id) { reopened.push_back(id); });
        const Uuid id = f.section.get()->id;
        ui::Environment::set(f.block.get(), ui::keys::reopenSectionEditorAction,
                             std::optional(ui::ReopenSectionEditorAction{editing, id}));
        ui::FilePicker::setCurrent(std::make_shared<AnsweringPicker>(std::vector{folder / "notes.txt"}));
        // The same editor is used again for the second choice, so the block has to keep its
        // document editor when just the file changes.
        editor->fileButton()->chooseFile();
        QApplication::processEvents();
        EXPECT_EQ(f.content().recipe.documentFileURL(), folder / "notes.txt");
        ui::FilePicker::setCurrent(std::make_shared<AnsweringPicker>(std::nullopt));
        editor->fileButton()->chooseFile();
        QApplication::processEvents();
        // The current picker is shared by the whole process; it is reset here so that later tests
        // do not get this one's answers.
        ui::FilePicker::setCurrent(nullptr);
        // One id for the chosen file and one for the cancelled panel, both naming this section.
        EXPECT_EQ(reopened, (std::vector<std::optional<Uuid>>{id, id}));
    }
}

}  // namespace content_editor_tests
}  // namespace
}  // namespace kn::content
