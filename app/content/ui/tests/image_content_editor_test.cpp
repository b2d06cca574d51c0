// The image content editor and its file button over real widgets and real files: choosing and
// cancelling in the picker, the page count line of every page selection form, the thumbnail and
// preview frames, what the reading keeps when a file is neither a PDF nor an image, a missing file,
// the preview window and the reopen calls.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "app/content/ui/image_content_editor.hpp"
#include "app/content/ui/image_file_button.hpp"
#include "app/content/ui/page_selection_editor.hpp"
#include "app/controls/menu_overlay.hpp"
#include "app/controls/named_colors.hpp"
#include "app/controls/quick_preview.hpp"
#include "app/controls/stepper_text_field.hpp"
#include "app/foundation/application_information.hpp"
#include "app/foundation/console.hpp"
#include "app/rendering/ui/pdf_views.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/file_picker.hpp"
#include "app/runtime/proof_environment_keys.hpp"
#include "app/runtime/state.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/graphics/raster_surface.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "tests/support/test_support.hpp"

namespace kn::content {
namespace {
namespace image_editor_tests {

// The pages are blank, which is enough for page counts and thumbnail sizes. The default size gives
// a portrait page, from which the expected frames below are worked out.
void writePdf(const std::filesystem::path& path, int pages, Size size = Size{595, 842}) {
    PdfDocument pdf(path);
    for (int page = 0; page < pages; ++page) pdf.beginPage(size);
    pdf.close();
}

// At a scale of 1 the image has as many pixels as the given width and height.
void writePng(const std::filesystem::path& path, double width, double height) {
    RasterSurface(Size{width, height}, 1, Color::white()).writePNG(path);
}

// Answers the picker with the next answer and keeps what it was asked.
class AnsweringPicker : public ui::FilePicker {
public:
    // Keeps the options first, then takes the oldest answer off the queue. An empty queue answers
    // like a cancelled panel, so a test that forgets to queue a file sees no choice rather than a
    // crash.
    std::optional<std::vector<std::filesystem::path>> choose(const ui::OpenPanelOptions& options, QWidget*) override {
        asked.push_back(options);
        auto answer = answers.empty() ? std::nullopt : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return answer;
    }
    std::vector<std::optional<std::vector<std::filesystem::path>>> answers;
    std::vector<ui::OpenPanelOptions> asked;
};

struct EditorFixture {
    // Without openNow the test opens the editor itself, over content of its own.
    explicit EditorFixture(bool openNow = true) {
        // The console lines are kept because readings() counts the file readings from them. The
        // sink captures this fixture, so the destructor has to remove it.
        console::setLineSink([this](std::string_view line) { lines.emplace_back(line); });
        ui::FilePicker::setCurrent(picker);
        ui::Binding<std::optional<Uuid>> editing([] { return std::optional<Uuid>(); },
                                                 [this](const std::optional<Uuid>&) { ++reopened; });
        // Set on the host before the editor is created as its child, so the action is already in
        // place when the editor looks for it.
        ui::Environment::set(&host, ui::keys::reopenSectionEditorAction,
                             std::optional(ui::ReopenSectionEditorAction{editing, Uuid::random()}));
        if (openNow) {
            open();
            settle();
        }
    }
    void open() {
        // The host owns the editor, and the fixture keeps a plain pointer that stays null until
        // this call.
        editor = new ImageContentEditor(image.binding(), &host);
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(editor);
        host.resize(320, 420);
        host.show();
    }
    ~EditorFixture() {
        ui::FilePicker::setCurrent(nullptr);
        console::setLineSink(nullptr);
    }

    // Runs the queued readings and the short wait after them, waits for a PDF's thumbnail from its
    // worker, then lays the widgets out.
    void settle() {
        // The two steps stay apart because a reading queues a short wait of its own. Running the
        // loop until idle finishes the reading, and the 1 ms lets that wait end. One test stops
        // between them to look at the state before settling.
        loop.runUntilIdle();
        loop.advance(std::chrono::milliseconds(1));
        if (editor) {
            // The thumbnail worker runs in real time, which the fake clock cannot move, so this
            // waits on Qt's own event loop.
            EXPECT_TRUE(QTest::qWaitFor([this] { return !editor->isRenderingThumbnail(); }));
        }
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    }
    // Replaces the file and keeps the stored pages, then settles, so the checks after it see the
    // finished reading.
    void link(const std::filesystem::path& file) {
        SingleImageContent changed = image.get();
        changed.file = LinkedFile{file};
        image.set(changed);
        settle();
    }
    // Unlike link() this does not settle: checks that follow directly see what the editor does at
    // once, without a new reading.
    void setPages(const PageSelection& pages) {
        SingleImageContent changed = image.get();
        changed.pages = pages;
        image.set(changed);
    }
    ImageFileButton* button() const { return editor->fileButton(); }
    QString title() const { return button()->property("text").toString(); }
    // Builds the menu anew for each call, so the texts match the present state. Separators appear
    // as "-" to make their place visible.
    QStringList menuTexts() {
        std::unique_ptr<QMenu> menu(button()->makeMenu());
        QStringList texts;
        for (QAction* action : menu->actions()) texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
    void trigger(const QString& text) {
        // The menu lives until the function ends, so its actions still exist while settle() runs
        // what they set off. A text that matches no entry triggers nothing, and the checks after
        // the call have to notice it.
        std::unique_ptr<QMenu> menu(button()->makeMenu());
        for (QAction* action : menu->actions()) {
            if (action->text() == text) action->trigger();
        }
        settle();
    }
    // Counts the console lines that consist of exactly this word.
    size_t readings() const { return size_t(std::count(lines.begin(), lines.end(), "refreshImageFileData")); }

    // Destruction runs upwards from the end: the host goes first and takes the editor with it,
    // while the image state, the queue and the loop are still there for it.
    test::TemporaryFolder folder;
    FakeClock clock;
    FakeClockLoop loop{clock};
    ScopedMainQueue queue{loop};
    std::shared_ptr<AnsweringPicker> picker = std::make_shared<AnsweringPicker>();
    ui::State<SingleImageContent> image{SingleImageContent::empty()};
    int reopened = 0;
    std::vector<std::string> lines;
    QWidget host;
    ImageContentEditor* editor = nullptr;
};

TEST(ImageContentEditor, ChoosingAPdfThenCancellingAReplacement) {
    EditorFixture f;
    // The invitation: no preview, no page editor, no menu; it fades in 0.2 s after first showing.
    EXPECT_EQ(f.title(), "Choose an Image or PDF\u2026");
    EXPECT_EQ(f.button()->toolTip(), "Choose an image or PDF file.");
    EXPECT_FALSE(f.editor->imagePreview()->isVisible());
    EXPECT_FALSE(f.editor->pdfThumbnails()->isVisible());
    EXPECT_FALSE(f.editor->pageSelectionEditor()->isVisible());
    EXPECT_FALSE(f.button()->thumbnail()->isVisible());
    EXPECT_TRUE(f.button()->chooseButton()->isVisible());
    EXPECT_EQ(f.button()->property("knValue").toMap()["items"].toList().size(), 0);
    // The effect holds the title at opacity 0 until the fade is done, and is then switched off
    // instead of staying on at full opacity.
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(f.button()->title()->graphicsEffect());
    EXPECT_TRUE(fade->isEnabled() && fade->opacity() == 0);
    f.loop.advance(std::chrono::milliseconds(200));
    EXPECT_FALSE(fade->isEnabled());

    writePdf(f.folder / "twelve.pdf", 12);
    // Queued before the click, because the picker is asked during the click itself.
    f.picker->answers.push_back(std::vector{f.folder / "twelve.pdf"});
    QTest::mouseClick(f.button()->chooseButton(), Qt::LeftButton);
    ASSERT_EQ(f.picker->asked.size(), 1u);
    const auto& options = f.picker->asked[0];
    EXPECT_EQ(options.message, "Choose an image or PDF file.");
    EXPECT_EQ(options.prompt, "Choose");
    EXPECT_FALSE(options.allowsMultipleSelection);
    EXPECT_FALSE(options.canChooseDirectories);
    EXPECT_EQ(options.allowedContentTypes, supportedImageContentTypes());
    EXPECT_EQ(f.reopened, 0);  // the choice and the reopening follow on a later turn
    f.settle();
    EXPECT_EQ(f.reopened, 1);
    ASSERT_TRUE(f.image.get().file);
    EXPECT_EQ(f.image.get().file->url, f.folder / "twelve.pdf");

    EXPECT_EQ(f.title(), "twelve.pdf");
    EXPECT_EQ(f.editor->facts().documentPageCount, 12);
    EXPECT_TRUE(f.editor->pdfThumbnails()->isVisible());
    EXPECT_EQ(f.editor->pdfThumbnails()->pageNumbers().size(), 12u);
    // The strip scrolls: its thumbnails keep the page's proportions in 100 x 100.
    EXPECT_EQ(f.editor->pdfThumbnails()->thumbnails().front()->width(), 71);
    // A page of 595 x 842 fitted into a height of 100 is 70.7 wide, rounded to 71. Twelve of them
    // need more than 850 pixels, far beyond the host's 320, so there must be something to scroll.
    EXPECT_GT(f.editor->pdfThumbnails()->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(f.editor->imagePreview()->isVisible());
    EXPECT_TRUE(f.editor->divider()->isVisible());
    EXPECT_TRUE(f.editor->pageSelectionEditor()->isVisible());
    EXPECT_EQ(f.editor->pageSelectionEditor()->documentPageCount(), 12);
    EXPECT_EQ(f.button()->pageCountLine()->text(), "12 pages");
    EXPECT_FALSE(f.button()->chooseButton()->isVisible());
    // The first page on white, framed to 595 x 842 fitted into 31 x 24.
    EXPECT_TRUE(f.button()->thumbnail()->isOnWhite());
    // The height limits the frame: 595 * 24 / 842 is 16.96, rounded to 17.
    EXPECT_EQ(f.button()->thumbnail()->size(), QSize(17, 24));
    // With a file linked, the tooltip keeps its instruction and adds the full path after an empty
    // line.
    EXPECT_EQ(f.button()->toolTip().toStdString(), "Choose an image or PDF file.\n\n" + (f.folder / "twelve.pdf").string());

    // A cancelled replacement keeps the file and still reopens the editor.
    f.picker->answers.push_back(std::nullopt);
    f.trigger("Choose a Different Image or PDF\u2026");
    f.settle();
    EXPECT_EQ(f.picker->asked.size(), 2u);
    // The second panel opens in the folder of the file being replaced.
    EXPECT_EQ(f.picker->asked[1].directory, f.folder.path());
    EXPECT_EQ(f.reopened, 2);
    EXPECT_EQ(f.image.get().file->url, f.folder / "twelve.pdf");
}

TEST(ImageContentEditor, PageCountLineOfEachPageSelection) {
    // The editor is opened by hand so that the file and its page range are stored beforehand and
    // the very first reading can be watched.
    EditorFixture f(false);
    writePdf(f.folder / "twelve.pdf", 12);
    f.image.set(SingleImageContent{.file = LinkedFile{f.folder / "twelve.pdf"}, .pages = PageSelection::pageRange(3, std::nullopt)});
    f.open();
    // Until the first reading has settled the line and the placeholder stay hidden.
    f.loop.runUntilIdle();
    // The facts are already there, yet the line stays hidden: the flag for the first loading waits
    // for the short delay that settle() lets pass.
    EXPECT_EQ(f.editor->facts().documentPageCount, 12);
    EXPECT_FALSE(f.editor->hasLoadedAnImageForTheFirstTime());
    EXPECT_FALSE(f.button()->pageCountLine()->isVisible());
    f.settle();
    EXPECT_TRUE(f.editor->hasLoadedAnImageForTheFirstTime());

    struct Case {
        PageSelection pages;
        const char* line;
    };
    // Of 12 pages, an open range from 3 counts 12 - 3 + 1 = 10. The reversed range 5 to 2 counts
    // like 2 to 5, which is 4, and a missing start counts from page 1. A range covering the whole
    // document reads like all pages, without the "of".
    const Case cases[] = {
        {PageSelection::allPages(), "12 pages"},
        {PageSelection::pageRange(3, std::nullopt), "10 of 12 pages"},
        {PageSelection::pageRange(5, 2), "4 of 12 pages"},
        {PageSelection::pageRange(std::nullopt, 4), "4 of 12 pages"},
        {PageSelection::pageRange(1, 12), "12 pages"},
        {PageSelection::singlePage(7), "1 of 12 pages"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages.stringForm());
        // No settling between the cases: the line has to follow the stored selection at once,
        // without reading the file again.
        f.setPages(c.pages);
        EXPECT_TRUE(f.button()->pageCountLine()->isVisible());
        EXPECT_EQ(f.button()->pageCountLine()->text(), c.line);
    }
    // The strip follows the selection.
    f.setPages(PageSelection::pageRange(2, 4));
    // Pages 2, 3 and 4 remain, both ends included.
    EXPECT_EQ(f.editor->pdfThumbnails()->thumbnails().size(), 3u);

    writePdf(f.folder / "one.pdf", 1);
    // Goes back to all pages first, so that the range from 2 to 4 is not applied to a document
    // with one page.
    f.setPages(PageSelection::allPages());
    f.link(f.folder / "one.pdf");
    EXPECT_EQ(f.button()->pageCountLine()->text(), "1 page");
}

TEST(ImageContentEditor, ImagesReplacePdfsAndUnreadableFilesKeepTheLastReading) {
    EditorFixture f;
    // The sizes are chosen so that different sides limit the frames: the portrait is held by its
    // height, the other two by their width.
    writePng(f.folder / "portrait.png", 1000, 2000);
    writePng(f.folder / "landscape.png", 4400, 1000);
    writePng(f.folder / "banner.png", 3100, 1200);
    writePdf(f.folder / "pages.pdf", 3);
    test::writeFile(f.folder / "broken.png", "not an image");

    f.link(f.folder / "portrait.png");
    EXPECT_TRUE(f.editor->imagePreview()->isVisible());
    // The height limits this one: 2000 pixels become 100, a scale of 1/20, which makes the width
    // 50.
    EXPECT_EQ(f.editor->imagePreview()->size(), QSize(50, 100));
    EXPECT_FALSE(f.button()->pageCountLine()->isVisible());
    EXPECT_FALSE(f.editor->pageSelectionEditor()->isVisible());
    EXPECT_FALSE(f.button()->thumbnail()->isOnWhite());
    // Read at most at the preview's size, the native size stays the file's.
    EXPECT_LE(f.editor->facts().thumbnailImage->pixelHeight(), 300);
    // The native size must come from the file itself and not from the reduced image that was read
    // for the preview.
    EXPECT_EQ(f.editor->facts().imageNativeDimensions, (Size{1000, 2000}));

    f.link(f.folder / "banner.png");
    // The width limits this one: 3100 pixels become 31, a scale of 1/100, which makes the height
    // 12, well below the 24 allowed.
    EXPECT_EQ(f.button()->thumbnail()->size(), QSize(31, 12));

    // Stored while an image is linked, where pages mean nothing yet; the PDF linked next picks
    // them up as "1 of 3 pages".
    f.setPages(PageSelection::singlePage(3));
    f.link(f.folder / "pages.pdf");
    EXPECT_TRUE(f.editor->pageSelectionEditor()->isVisible());
    EXPECT_EQ(f.button()->pageCountLine()->text(), "1 of 3 pages");
    // A PNG after the PDF: the stored pages stay, the page count and page editor go.
    f.link(f.folder / "landscape.png");
    // Keeping the selection means that a later PDF finds it again, although nothing on screen
    // shows it now.
    EXPECT_EQ(f.image.get().pages, PageSelection::singlePage(3));
    EXPECT_FALSE(f.editor->pageSelectionEditor()->isVisible());
    EXPECT_FALSE(f.editor->divider()->isVisible());
    EXPECT_FALSE(f.button()->pageCountLine()->isVisible());
    EXPECT_EQ(f.editor->facts().documentPageCount, std::nullopt);
    // Here the width is the limit: 4400 pixels become 220, again 1/20, and the height becomes 50.
    EXPECT_EQ(f.editor->imagePreview()->size(), QSize(220, 50));

    // A file that is neither keeps what was read last.
    f.link(f.folder / "broken.png");
    // The title follows the linked file at once, while the preview still shows landscape.png at
    // its 220 x 50.
    EXPECT_EQ(f.title(), "broken.png");
    EXPECT_TRUE(f.editor->imagePreview()->isVisible());
    EXPECT_EQ(f.editor->imagePreview()->size(), QSize(220, 50));

    // Two changes before the reading runs: only the newer one is read.
    const size_t before = f.readings();
    // The file is set directly and not with link(), which would settle in between and let the
    // first file be read as well.
    SingleImageContent changed = f.image.get();
    changed.file = LinkedFile{f.folder / "pages.pdf"};
    f.image.set(changed);
    changed.file = LinkedFile{f.folder / "portrait.png"};
    f.image.set(changed);
    f.settle();
    // One more reading for two changes: the reading for pages.pdf is dropped, and the size below
    // is that of portrait.png.
    EXPECT_EQ(f.readings(), before + 1);
    EXPECT_EQ(f.editor->imagePreview()->size(), QSize(50, 100));

    // No file clears every fact.
    f.trigger("Clear Selection");
    f.settle();
    EXPECT_FALSE(f.image.get().file);
    EXPECT_EQ(f.title(), "Choose an Image or PDF\u2026");
    EXPECT_FALSE(f.editor->facts().thumbnailImage);
    EXPECT_FALSE(f.editor->facts().imageNativeDimensions);
    EXPECT_FALSE(f.editor->imagePreview()->isVisible());
}

TEST(ImageContentEditor, LongFileNamesWrapInTheBlocksWidthShortenedInTheMiddle) {
    EditorFixture f;
    const std::string twoLines = "Specimen proofs of the regular and italic styles.pdf";
    const std::string tooLong = "Specimen proofs of the regular, italic, bold and bold italic styles, second round.pdf";
    writePdf(f.folder / twoLines, 2);
    writePdf(f.folder / tooLong, 2);
    // Measured in the title's own font, since the height of two lines is compared with it below.
    const QFontMetrics metrics(f.button()->title()->font());

    f.link(f.folder / twoLines);
    // The name does not widen the editor; it takes two lines of its width.
    EXPECT_LT(f.editor->minimumSizeHint().width(), 320);
    EXPECT_LE(f.editor->width(), 320);
    // The lines are asked for at the width the title really has, so they are the ones it shows.
    const QStringList wrapped = f.button()->title()->lines(f.button()->title()->width());
    ASSERT_EQ(wrapped.size(), 2);
    // Joining the lines with a space gives back the whole name, so it was broken at a space and
    // nothing was cut.
    EXPECT_EQ(wrapped.join(' ').toStdString(), twoLines);
    EXPECT_GE(f.button()->title()->height(), 2 * metrics.lineSpacing());
    // Asked at another width, or in another font, the title wraps anew.
    auto* title = f.button()->title();
    // At a width of 4000 the name fits on one line. The next check asks for the real width again,
    // so an answer kept from this call must not be reused.
    EXPECT_EQ(title->lines(4000), QStringList{QString::fromStdString(twoLines)});
    EXPECT_EQ(title->lines(title->width()), wrapped);
    const QFont titleFont = title->font();
    QFont larger = titleFont;
    // A QFont is set either in pixels or in points, and pixelSize() is -1 for one set in points.
    // The unit in use is the one to enlarge.
    if (titleFont.pixelSize() > 0) {
        larger.setPixelSize(titleFont.pixelSize() * 3);
    } else {
        larger.setPointSizeF(titleFont.pointSizeF() * 3);
    }
    title->setFont(larger);
    // At three times the size the name no longer fits on two lines, so it has to be shortened, and
    // without a layout pass after setFont().
    EXPECT_TRUE(title->lines(title->width()).join(' ').contains(QStringLiteral("\u2026")));
    title->setFont(titleFont);
    // Back in the old font, the title must give the old lines, not those worked out for the larger
    // one.
    EXPECT_EQ(title->lines(title->width()), wrapped);

    f.link(f.folder / tooLong);
    const QStringList shortened = f.button()->title()->lines(f.button()->title()->width());
    ASSERT_EQ(shortened.size(), 2);
    const QString shown = shortened.join(' ');
    // Both ends of the name survive, so the kind of file stays readable and the ellipsis falls in
    // between.
    EXPECT_TRUE(shown.startsWith("Specimen proofs")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("round.pdf")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("\u2026"))) << shown.toStdString();
}

TEST(ImageContentEditor, APageSelectionEditorShownAgainStartsAfresh) {
    EditorFixture f;
    writePdf(f.folder / "ten.pdf", 10);
    writePng(f.folder / "small.png", 40, 30);
    // The range is stored before the PDF is linked, and its end of 15 lies beyond the document's
    // 10 pages.
    f.setPages(PageSelection::pageRange(3, 15));
    f.link(f.folder / "ten.pdf");
    PageSelectionEditor* pages = f.editor->pageSelectionEditor();
    // Imitates a choice by the user: setCurrentIndex() does not emit activated, which is the
    // signal the editor listens to, so it is emitted by hand. The mode must be the exact title of
    // an item, because findText() gives -1 for others and the editor uses the index as it is.
    auto choose = [pages](const QString& mode) {
        const int index = pages->modePicker()->findText(mode);
        pages->modePicker()->setCurrentIndex(index);
        emit pages->modePicker()->activated(index);
    };
    // Remembered pages and a red end while the PDF is shown.
    choose("All Pages");
    // Lets the values rest on the fake clock until the range check has run.
    f.loop.advance(std::chrono::milliseconds(400));
    EXPECT_EQ(pages->model().recentStartPage, 3);
    EXPECT_EQ(pages->model().recentEndPage, 15);
    // The end page stays marked although the mode is now "All Pages": 15 is still past the last
    // page, 10.
    EXPECT_FALSE(pages->model().endPageIsWithinDocRange);

    // Hidden for an image, shown again for the PDF: nothing is remembered any more.
    f.link(f.folder / "small.png");
    // Linking the image hid the page editor, which made it forget; linking the PDF again shows the
    // same widget, so the pointer in pages is still good.
    f.link(f.folder / "ten.pdf");
    EXPECT_TRUE(pages->isVisible());
    // Page 1 is the start of a new model, not a page taken from the earlier range of 3 to 15.
    EXPECT_EQ(pages->model().recentStartPage, 1);
    EXPECT_EQ(pages->model().recentEndPage, std::nullopt);
    EXPECT_TRUE(pages->model().endPageIsWithinDocRange);
    choose("Page Range");
    // With nothing remembered, the new range is open at both ends. Had the old pages survived, it
    // would be 3 to 15 again.
    EXPECT_EQ(f.image.get().pages, PageSelection::pageRange(std::nullopt, std::nullopt));
    EXPECT_FALSE(pages->endField()->palette().color(QPalette::Text) == ui::NamedColors::color(ui::NamedColor::redText, pages));
}

TEST(ImageContentEditor, MissingFileShowsTheNoticeAndNoPreview) {
    EditorFixture f;
    // An existing image is read first, so that there is an earlier thumbnail for the missing files
    // to leave in place.
    writePng(f.folder / "kept.png", 62, 24);
    f.link(f.folder / "kept.png");
    ASSERT_TRUE(f.button()->thumbnail()->showsImage());
    EXPECT_EQ(f.menuTexts().first(), "Show in Folder");
    EXPECT_TRUE(f.menuTexts().contains("Preview"));

    // The type of a missing PDF cannot be read: no page editor either.
    for (const char* missing : {"gone.png", "gone.pdf"}) {
        SCOPED_TRACE(missing);
        // Neither file was ever written, so the link points to nothing. The two names differ in
        // their type to show that it makes no difference.
        f.link(f.folder / missing);
        EXPECT_EQ(f.title(), missing);
        EXPECT_FALSE(f.editor->imagePreview()->isVisible());
        EXPECT_FALSE(f.editor->pdfThumbnails()->isVisible());
        EXPECT_FALSE(f.editor->pageSelectionEditor()->isVisible());
        // The thumbnail of the earlier reading is not cleared.
        EXPECT_TRUE(f.button()->thumbnail()->showsImage());
        EXPECT_EQ(f.menuTexts(), (QStringList{"Cannot find file. Choose a replacement.", "-",
                                              "Choose a Different Image or PDF\u2026", "Clear Selection"}));
        // The notice is an entry like the others but disabled, so it can be read and not chosen.
        std::unique_ptr<QMenu> menu(f.button()->makeMenu());
        EXPECT_FALSE(menu->actions().first()->isEnabled());
        const QVariantList items = f.button()->property("knValue").toMap()["items"].toList();
        // The published items include the separator: the notice, the separator and two commands
        // make 4.
        ASSERT_EQ(items.size(), 4);
        EXPECT_EQ(items[0].toMap()["text"], "Cannot find file. Choose a replacement.");
    }
}

TEST(ImageContentEditor, PreviewWindowOpensFromTheImageTheStripAndTheMenuAndReopensOnClosing) {
    EditorFixture f;
    writePng(f.folder / "picture.png", 400, 200);
    writePdf(f.folder / "pages.pdf", 2);
    f.link(f.folder / "picture.png");

    // Clicking the image opens the preview window directly, without a turn of the loop in between.
    QTest::mouseClick(f.editor->imagePreview(), Qt::LeftButton);
    ASSERT_TRUE(f.editor->quickPreview());
    EXPECT_EQ(f.editor->quickPreview()->file(), f.folder / "picture.png");
    EXPECT_EQ(f.editor->quickLookPreviewFile(), f.folder / "picture.png");
    // Opening the window does not reopen the section editor; that waits until the window closes.
    EXPECT_EQ(f.reopened, 0);
    // Closing clears the previewed file and calls the reopen action within close() itself, so both
    // are checked without settling.
    f.editor->quickPreview()->close();
    EXPECT_EQ(f.editor->quickLookPreviewFile(), std::nullopt);
    EXPECT_EQ(f.reopened, 1);

    f.trigger("Preview");
    ASSERT_TRUE(f.editor->quickPreview());
    f.editor->quickPreview()->close();
    EXPECT_EQ(f.reopened, 2);

    f.link(f.folder / "pages.pdf");
    // The strip is a scroll area and receives the mouse on its viewport, so the click is sent
    // there.
    QTest::mouseClick(f.editor->pdfThumbnails()->viewport(), Qt::LeftButton);
    ASSERT_TRUE(f.editor->quickPreview());
    EXPECT_EQ(f.editor->quickPreview()->kind(), ui::QuickPreview::Kind::pdf);
    f.editor->quickPreview()->close();
    EXPECT_EQ(f.reopened, 3);

    // The empty placeholder carries no click.
    f.trigger("Clear Selection");
    // The preview is hidden by now, but the event still reaches the widget, so this tests the
    // widget's own handling and not just that it cannot be seen.
    QTest::mouseClick(f.editor->imagePreview(), Qt::LeftButton);
    EXPECT_FALSE(f.editor->quickPreview());
    // The closed windows go, as the event loop would take them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace image_editor_tests
}  // namespace
}  // namespace kn::content
