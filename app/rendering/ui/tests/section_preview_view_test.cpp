// The section preview's canvas (its stack, peek, kept page images and height handle), the view that
// feeds the model on the fake clock, and the place that follows the two settings.
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "app/controls/notice.hpp"
#include "app/controls/resize_handle.hpp"
#include "app/rendering/section_preview_canvas.hpp"
#include "app/rendering/tests/section_layout_support.hpp"
#include "app/rendering/ui/section_preview_canvas_view.hpp"
#include "app/rendering/ui/section_preview_view.hpp"
#include "app/runtime/alerts.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "tests/support/test_support.hpp"

namespace kn::rendering_ui {
namespace {

// The members depend on their order: the settings file lies in the folder, the queue runs on the
// clock and is then installed as the main queue. Destruction goes the other way, so the queue is
// uninstalled before it is gone. Time moves only when a test advances the clock.
class PreviewViewTest : public testing::Test {
protected:
    test::TemporaryFolder folder;
    ScopedStandardUserDefaults defaults{folder / "settings.json"};
    FakeClock clock;
    ui::QtMainQueue queue{clock};
    ScopedMainQueue installed{queue};

    static SectionLivePreviewInputs inputsOf(LayoutType layout) {
        SectionLivePreviewInputs inputs;
        inputs.section = test::sectionOf(layout);
        // The same 612 × 792 that the canvases and fake renders below use, so the page keeps its
        // shape throughout.
        inputs.settings.pageSize = SizeMeasurement(Measurement::points(612), Measurement::points(792));
        return inputs;
    }
};

// A canvas of `pages` pages whose draw calls are counted and which inks page 0 black.
struct CountingCanvas {
    int draws = 0;
    std::unique_ptr<SectionPreviewCanvasView> canvas = std::make_unique<SectionPreviewCanvasView>(20);

    explicit CountingCanvas(int pages, uint64_t render = 1) {
        // The size is set before the pages, because page images are made for a size and a later
        // resize would add draws to the count.
        canvas->resize(320, canvas->heightForWidth(320));
        show(pages, render);
    }
    void show(int pages, uint64_t render) {
        canvas->setPageSource({.pageSize = {612, 792}, .pageCount = pages, .renderID = render,
                               .draw = [this](size_t index, Canvas& into, Size size) {
                                   // The closure writes to this object's counter through its
                                   // captured pointer, so the helper has to stay where it was
                                   // made.
                                   ++draws;
                                   if (index == 0) {
                                       into.setFillColor(Color::black());
                                       // Half the width of page 0 is black, which is where the
                                       // expected ink of 0.5 comes from.
                                       into.fillRect({0, 0, size.width / 2, size.height});
                                   }
                               }});
    }
    // A grab paints synchronously, so the draw counts can be checked right after it without
    // turning the event loop.
    void paint() { (void)canvas->grab(); }
    QVariantMap value() const { return canvas->property("knValue").toMap(); }
};

TEST_F(PreviewViewTest, PagesAreDrawnOncePerRenderAndSize) {
    CountingCanvas c(3);
    c.paint();
    EXPECT_EQ(c.draws, 3);
    EXPECT_NEAR(c.canvas->ink(), 0.5, 0.02);
    c.paint();
    // An update request alone must not discard the kept images either; the grab after it still
    // finds them.
    c.canvas->update();
    c.paint();
    EXPECT_EQ(c.draws, 3) << "a repaint of the same render and size only composes";
    c.show(3, 2);
    c.paint();
    EXPECT_EQ(c.draws, 6) << "a new render draws again";
    // The height has to follow the new width, as it would in a layout with height for width.
    c.canvas->resize(120, c.canvas->heightForWidth(120));
    c.paint();
    EXPECT_EQ(c.draws, 9) << "so does a new size";
    // Nine draws have happened by now, but images of the earlier render and size are not kept: one
    // a page remains.
    EXPECT_EQ(c.canvas->cachedImageCount(), 3u);
    const QVariantMap value = c.value();
    EXPECT_EQ(value["pageCount"].toInt(), 3);
    EXPECT_EQ(value["pageSize"].toList(), (QVariantList{612.0, 792.0}));
    EXPECT_GT(value["ink"].toDouble(), 0.4);
}

// Before the first render the page is the white sheet every canvas shares: it looks exactly like
// a drawn page with nothing on it, and the canvas keeps no image of its own.
TEST_F(PreviewViewTest, APageWithNothingToDrawLooksLikeAnEmptyDrawnPage) {
    SectionPreviewCanvasView drawn(20), blank(20);
    for (SectionPreviewCanvasView* canvas : {&drawn, &blank}) canvas->resize(320, canvas->heightForWidth(320));
    // The one canvas has a draw function that paints nothing, the other has none at all. Comparing
    // whole grabs shows that the two paths look the same.
    drawn.setPageSource({.pageSize = {612, 792}, .pageCount = 1, .renderID = 1, .draw = [](size_t, Canvas&, Size) {}});
    blank.setPageSource({.pageSize = {612, 792}, .pageCount = 1, .renderID = 0, .draw = {}});
    const QImage expected = drawn.grab().toImage();
    EXPECT_EQ(blank.grab().toImage(), expected);
    EXPECT_EQ(blank.grab().toImage(), expected) << "painted again from the shared sheet";
    EXPECT_EQ(blank.cachedImageCount(), 0u);
    EXPECT_EQ(blank.ink(), 0);
}

TEST_F(PreviewViewTest, ABackSheetDrawnForItsEdgeIsDrawnWholeWhenThePeekShowsIt) {
    SectionPreviewCanvasView canvas(20);
    canvas.resize(320, canvas.heightForWidth(320));
    // Counted by page, since a total would not tell which sheet was drawn again.
    std::map<size_t, int> draws;
    canvas.setPageSource({.pageSize = {612, 792}, .pageCount = 3, .renderID = 1,
                          .draw = [&](size_t index, Canvas& into, Size size) {
                              ++draws[index];
                              into.setFillColor(Color::black());
                              into.fillRect({0, 0, size.width, size.height});
                          }});
    const QImage rest = canvas.grab().toImage();
    const QRectF page = canvas.pageRect();
    EXPECT_EQ(rest.pixelColor(page.center().toPoint()), QColor(Qt::black)) << "the front sheet";
    // At rest the second sheet shows only its edge and is drawn for that alone. The peek brings it
    // forward, which needs a second draw, and closing the peek must not cause a third.
    canvas.togglePeek();
    const QImage peeking = canvas.grab().toImage();
    // The middle of the second sheet, now in front: scaled about its trailing edge, moved by one
    // step and by the stack's shift.
    const QPointF middle(page.right() - page.width() * section_preview_canvas::sheetScaleFactor / 2 + 2 * section_preview_canvas::sheetStep,
                         page.center().y());
    EXPECT_EQ(peeking.pixelColor(middle.toPoint()), QColor(Qt::black));
    EXPECT_EQ(draws[1], 2) << "its edge first, then the whole page";
    canvas.togglePeek();
    (void)canvas.grab();
    EXPECT_EQ(draws[1], 2) << "the whole page is kept";
    // The front sheet was drawn whole from the start, so neither turn of the peek draws it again.
    EXPECT_EQ(draws[0], 1);
}

// The front sheet at rest lies on whole device pixels: its page image shows pixel for pixel, so
// columns one pixel wide stay sharp and in place.
TEST_F(PreviewViewTest, TheFrontSheetAtRestShowsItsPagePixelForPixel) {
    SectionPreviewCanvasView canvas(20);
    canvas.resize(320, canvas.heightForWidth(320));
    canvas.setPageSource({.pageSize = {612, 792}, .pageCount = 3, .renderID = 1,
                          .draw = [](size_t, Canvas& into, Size size) {
                              into.setFillColor(Color::black());
                              // Black columns one point wide at every even x, with white between
                              // them. The slightest shift or scaling would blend neighbours into
                              // grey and fail the exact colour check.
                              for (int x = 0; x < int(size.width); x += 2) into.fillRect({double(x), 0, 1, size.height});
                          }});
    const QImage painted = canvas.grab().toImage();
    // The loop below takes one image pixel for one point, which holds only at a ratio of 1.
    ASSERT_EQ(painted.devicePixelRatio(), 1);
    const QRectF page = canvas.pageRect();
    // The resting stack of three is shifted sideways; rounding the shifted edge gives the device
    // column on which the page image starts.
    const int left = int(std::round(page.left() + section_preview_canvas::stackShift(3, false)));
    const int y = int(page.center().y());
    // Black and white are told by the distance from the sheet's left edge, even being black. The
    // first 8 columns and the last 24 are left out of the comparison.
    for (int x = left + 8; x < int(page.right()) - 24; ++x) {
        ASSERT_EQ(painted.pixelColor(x, y), (x - left) % 2 == 0 ? QColor(Qt::black) : QColor(Qt::white)) << "column " << x;
    }
}

TEST_F(PreviewViewTest, ThePeekNeedsTwoPagesAndEndsWithThem) {
    CountingCanvas c(1);
    // With a single page there is nothing behind it to show, so the toggle must have no effect.
    c.canvas->togglePeek();
    EXPECT_FALSE(c.canvas->isPeeking());
    c.show(2, 2);
    QTest::mouseClick(c.canvas.get(), Qt::LeftButton, {}, c.canvas->pageRect().center().toPoint());
    EXPECT_TRUE(c.canvas->isPeeking());
    EXPECT_TRUE(c.value()["peek"].toBool());
    c.paint();  // the turned sheet draws through its projection
    // Dropping to one page ends the peek by itself, without a toggle.
    c.show(1, 3);
    EXPECT_FALSE(c.canvas->isPeeking());
    c.show(2, 4);
    // Space toggles, so finding the peek on afterwards also shows that it did not come back when
    // the second page did.
    QTest::keyClick(c.canvas.get(), Qt::Key_Space);
    EXPECT_TRUE(c.canvas->isPeeking());
}

TEST_F(PreviewViewTest, TheHandleSetsThePageHeightAndStoresItWhenTheDragEnds) {
    // Stored before the canvas is made, which reads it then. The 400 is more than the canvas
    // allows and comes back as 280.
    UserDefaults::standard().setDouble(section_preview_canvas::pageHeightDefaultsKey, 400);
    CountingCanvas c(1);
    EXPECT_EQ(c.canvas->previewHeight(), 280);
    // A page 280 high is about 216 wide (280 × 612 / 792), so 600 leaves it ample room.
    c.canvas->resize(600, c.canvas->heightForWidth(600));
    const double tallest = c.canvas->pageRect().height();
    ui::ResizeHandle* handle = c.canvas->resizeHandle();
    const QPointF grip = handle->rect().center();
    // Events go straight to the handle with matching global positions, so the drag does not depend
    // on a real pointer.
    auto send = [handle](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    // Dragging up by 100 takes 280 to 180 at once, while the stored value stays at 400 until the
    // button is released.
    send(QEvent::MouseMove, grip + QPointF(0, -100), Qt::LeftButton);
    EXPECT_EQ(c.canvas->previewHeight(), 180);
    EXPECT_EQ(UserDefaults::standard().doubleValue(section_preview_canvas::pageHeightDefaultsKey), 400)
        << "stored only when the drag ends";
    send(QEvent::MouseButtonRelease, grip + QPointF(0, -100), Qt::NoButton);
    EXPECT_EQ(c.canvas->previewHeight(), 180);
    EXPECT_EQ(UserDefaults::standard().doubleValue(section_preview_canvas::pageHeightDefaultsKey), 180);
    // The canvas needs less height now, so it is sized again before the page is measured.
    c.canvas->resize(600, c.canvas->heightForWidth(600));
    EXPECT_NEAR(c.canvas->pageRect().height(), 180, 0.5);
    EXPECT_LT(c.canvas->pageRect().height(), tallest);
}

TEST(PreviewProjection, TheTurnKeepsTheLeadingEdgeAndBringsTheTrailingEdgeCloser) {
    const QRectF page(10, 20, 100, 200);
    const QTransform turned = preview_projection::turnedAboutLeadingEdge(page, -82, 0.12);
    // The leading edge is the axis of the turn, so both its corners must stay exactly in place.
    EXPECT_EQ(turned.map(page.topLeft()), page.topLeft());
    EXPECT_EQ(turned.map(page.bottomLeft()), page.bottomLeft());
    const QPointF top = turned.map(page.topRight());
    const QPointF bottom = turned.map(page.bottomRight());
    const double eye = 200 / 0.12;
    // The eye is 200 / 0.12, about 1667, away. The trailing edge comes about 99 closer, so it is
    // enlarged by 1667 / 1568, about 1.063. That puts it near x = 24.8 and makes it about 212.6
    // high instead of 200.
    const double factor = eye / (eye - 100 * std::sin(82 * M_PI / 180));
    EXPECT_NEAR(top.x(), 10 + 100 * std::cos(82 * M_PI / 180) * factor, 1e-6);
    EXPECT_NEAR(bottom.y() - top.y(), 200 * factor, 1e-6);
    EXPECT_GT(bottom.y() - top.y(), 200);
    // Without a turn the transform must be exactly the identity, not merely close to it.
    EXPECT_TRUE(preview_projection::turnedAboutLeadingEdge(page, 0, 0.12).isIdentity());
}

TEST_F(PreviewViewTest, TheViewRendersOnScreenAndFollowsInputsAndEvents) {
    int renders = 0;
    auto view = std::make_unique<SectionPreviewView>(
        inputsOf(LayoutType::image), queue,
        [&](const SectionLivePreviewInputs&, std::stop_token, auto done) {
            // The fake renderer answers at once from within the call, so a render is stored as
            // soon as the model asks for it. Two page numbers stand for two pages.
            ++renders;
            PreviewImagePages pages;
            pages.pdfPageNumbers = {1, 2};
            done(RenderedPreview{pages, {612, 792}, std::nullopt});
        });
    queue.advance(seconds(1));
    EXPECT_EQ(renders, 0) << "nothing renders off screen";
    view->resize(320, 400);
    view->show();
    // The hide raises the view's counter before the posted start runs, so that start finds another
    // number and gives up.
    view->hide();
    queue.advance(seconds(1));
    EXPECT_EQ(renders, 0) << "shown and hidden before the queue turned: nothing starts";
    view->show();
    EXPECT_EQ(renders, 0) << "the render starts from the queue, after the show";
    queue.advance(seconds(1));
    EXPECT_EQ(view->renderCount(), 1);
    EXPECT_EQ(view->canvas()->pageSource().pageCount, 2);
    EXPECT_EQ(view->canvas()->property("knValue").toMap()["renders"].toInt(), 1);

    // Starting from the model's own inputs changes one thing only, the linked image, so the second
    // render is due to it.
    auto inputs = view->preview().inputs();
    inputs.section.content.image.file = LinkedFile{url::Url("/files/picture.png")};
    view->setInputs(inputs);
    queue.advance(seconds(1));
    EXPECT_EQ(view->renderCount(), 2);

    SectionPreviewEvents::shared().publishExternalFileEvent(
        {url::Url("/files/picture.png"), WatchedFileKind::image, {ExternalFileChangeType::Case::modified, {}}});
    // Published events travel through Qt's event queue, which the fake clock does not turn. They
    // have to be delivered first; advancing the clock then lets the model render.
    QCoreApplication::processEvents();
    queue.advance(seconds(1));
    // The event names the same path as the linked image, so the model counts one new generation of
    // that file and renders again.
    EXPECT_EQ(view->preview().linkedImageGeneration(), 1u);
    EXPECT_EQ(view->renderCount(), 3);

    // A change of layout would call for a new render on screen. Checking the renderer's own count
    // shows that it was not even asked.
    view->hide();
    inputs.section.setLayout(LayoutType::waterfall);
    view->setInputs(inputs);
    queue.advance(seconds(1));
    EXPECT_EQ(renders, 3) << "hidden, the preview waits";
}

TEST_F(PreviewViewTest, AFontThatShowsAnExportOlderThanItsSaveSaysSoAboveThePages) {
    FontProject::Style light;
    light.id = "M1";
    // A font is matched by parent and style id together, so both are set here and used again for
    // the note.
    light.parentID = Uuid::random();
    light.styleName = "Light";
    auto inputs = inputsOf(LayoutType::image);
    inputs.fontsInUse = {ProofFont::projectStyle(light)};
    auto view = std::make_unique<SectionPreviewView>(inputs, queue, [](const SectionLivePreviewInputs&, std::stop_token, auto done) {
        PreviewImagePages pages;
        pages.pdfPageNumbers = {1};
        done(RenderedPreview{pages, {612, 792}, std::nullopt});
    });
    view->resize(320, 400);
    view->show();
    queue.advance(seconds(1));
    // The render leaves nothing out and no note is published yet, so there is nothing to say.
    EXPECT_FALSE(view->notice()->isVisibleTo(view.get()));

    const auto style = FontSourceIdentity::projectStyle(light.parentID, light.id);
    SectionPreviewEvents::shared().publishStaleFontNotes({{style, "Glyphs 3 didn\u2019t answer within 120 seconds"}});
    // Delivering the queued note is enough for the notice to appear; the clock is not advanced and
    // no new render is needed.
    QCoreApplication::processEvents();
    const QString said = view->notice()->property("knValue").toString();
    EXPECT_TRUE(view->notice()->isVisibleTo(view.get()));
    EXPECT_EQ(said.toStdString(), "\u201c" + ProofFont::projectStyle(light).displayName() +
                                      "\u201d shows its export from before the last save: Glyphs 3 didn\u2019t answer within "
                                      "120 seconds.");
    // A note of a style the section does not use says nothing here; the style's new export ends it.
    SectionPreviewEvents::shared().publishStaleFontNotes({{FontSourceIdentity::projectStyle(Uuid::random(), "M1"), "x"}});
    QCoreApplication::processEvents();
    // The note just published also has the style id M1, but under another parent, so it must not
    // match this font.
    EXPECT_FALSE(view->notice()->isVisibleTo(view.get()));
    // The event object is shared by the whole process, so notes left behind would show up in later
    // tests.
    SectionPreviewEvents::shared().publishStaleFontNotes({});
    QCoreApplication::processEvents();
}

// The details of a notice that holds only older exports shown are not titled as pages that leave
// something out; with a fact left out as well they are.
TEST_F(PreviewViewTest, TheDetailsOfOlderExportsAloneHaveTheirOwnTitle) {
    FontProject::Style light;
    light.id = "M1";
    light.parentID = Uuid::random();
    light.styleName = "Light";
    auto inputs = inputsOf(LayoutType::image);
    inputs.fontsInUse = {ProofFont::projectStyle(light)};
    // The renderer reads this at every call through its reference, so the test can change what the
    // next render leaves out.
    bool leavesOut = false;
    auto view = std::make_unique<SectionPreviewView>(inputs, queue, [&](const SectionLivePreviewInputs&, std::stop_token, auto done) {
        PreviewImagePages pages;
        pages.pdfPageNumbers = {1};
        RenderedPreview rendered{pages, {612, 792}, std::nullopt};
        if (leavesOut) rendered.leftOut = {section_left_out::Note{.text = "The image file is missing.", .linkedFile = true}};
        done(std::move(rendered));
    });
    std::vector<std::string> titles;
    // The hook takes the place of a person: it records the title and answers at once, so no alert
    // stays open.
    ui::Alerts::setHook([&](const std::shared_ptr<ui::PendingAlert>& alert) {
        titles.push_back(alert->alert().message);
        alert->answer("OK");
    });
    // Narrow enough that the line is cut and the details are offered.
    view->resize(160, 400);
    view->show();
    // The note is in place before the first render, so the notice then holds the font's line and
    // nothing else.
    SectionPreviewEvents::shared().publishStaleFontNotes(
        {{FontSourceIdentity::projectStyle(light.parentID, light.id), "Glyphs 3 didn\u2019t answer within 120 seconds"}});
    QCoreApplication::processEvents();
    queue.advance(seconds(1));
    // Looked up anew every time, because the view deletes and creates the button as its text fits
    // or is cut.
    const auto details = [&] { return view->findChild<QPushButton*>(QStringLiteral("previewNoticeDetails")); };
    ASSERT_TRUE(details());
    details()->click();

    leavesOut = true;
    auto changed = view->preview().inputs();
    // Setting leavesOut renders nothing by itself; the changed image file is what makes the model
    // render again.
    changed.section.content.image.file = LinkedFile{url::Url("/files/other.png")};
    view->setInputs(changed);
    queue.advance(seconds(1));
    ASSERT_TRUE(details());
    details()->click();
    // The hook refers to the local list of titles, so it must be removed before the test ends.
    ui::Alerts::setHook(nullptr);
    EXPECT_EQ(titles, (std::vector<std::string>{"What the preview\u2019s fonts show", "What the preview leaves out"}));
    SectionPreviewEvents::shared().publishStaleFontNotes({});
    QCoreApplication::processEvents();
}

TEST_F(PreviewViewTest, ThePlaceShowsAPreviewOnlyWhileBothSettingsAllowIt) {
    int made = 0;
    SectionPreviewPlace place([] { return inputsOf(LayoutType::simple); }, nullptr,
                              [&](SectionLivePreviewInputs inputs) {
                                  ++made;
                                  // The view is made on the installed queue. Its renderer answers
                                  // with no render, since only the presence of the view matters
                                  // here.
                                  return new SectionPreviewView(std::move(inputs), mainQueue(),
                                                                [](const auto&, std::stop_token, auto done) { done(std::nullopt); });
                              });
    EXPECT_NE(place.view(), nullptr) << "neither setting stored";
    auto& store = UserDefaults::standard();
    // One setting at a time goes off and on again while the other allows the preview, so either
    // one alone must be enough to remove it.
    const std::pair<const char*, bool> cases[] = {
        {"autoUpdateFont", false}, {"autoUpdateFont", true}, {"useLayoutEngineExporter", false},
        {"useLayoutEngineExporter", true}};
    for (const auto& [key, on] : cases) {
        store.setBool(key, on);
        // Both Qt's events and the test queue are run, so the change has reached the place before
        // it is checked.
        QCoreApplication::processEvents();
        queue.runUntilIdle();
        EXPECT_EQ(place.view() != nullptr, on) << key << " " << on;
    }
    // One view at the start and one for each of the two settings turned on again; the two steps
    // that turn a setting off make none.
    EXPECT_EQ(made, 3) << "each time a new preview with its own coordinator";
}

}  // namespace
}  // namespace kn::rendering_ui
