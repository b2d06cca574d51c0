/*
 * Tests the editors' models without a view. Timed behaviour runs on a fake clock, so a pause
 * passes when the test advances the loop. BlockOnFakeSection joins a content block to a fake
 * section in both directions: the block's edits arrive as writes after a pause, and changes of the
 * section are reported back to the block. Counting the writes shows whether edits were merged,
 * dropped or echoed. Background jobs wait in a manual executor, so a test picks the order in which
 * they finish.
 */
#include <gtest/gtest.h>

#include <deque>

#include "app/attributes/layout_lexicon.hpp"
#include "app/coding/coding.hpp"
#include "app/content/content_editor_model.hpp"
#include "app/content/document_editor_model.hpp"
#include "app/content/image_content_model.hpp"
#include "app/content/image_file_button_model.hpp"
#include "app/content/metric_line_symbols.hpp"
#include "app/content/text_input_editor_model.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/graphics/raster_surface.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "tests/support/manual_executor.hpp"
#include "tests/support/test_support.hpp"

namespace kn::content {
namespace {

ContentContainer readContainer(const std::string& json) { return sharedJSONDecoder().decode<ContentContainer>(json); }

using test::ManualExecutor;

// A section's content with the change notification the host gives the block.
struct FakeSection {
    ContentContainer content;
    // Counts set calls from either side, so a test that sets the section itself has to count that
    // one in.
    int writes = 0;
    // Empty until the block exists, which is why set tests it before calling.
    std::function<void(const ContentContainer&)> changed;
    // Stores first and notifies afterwards, so a listener that reads the section back sees the new
    // value.
    void set(ContentContainer value) {
        content = std::move(value);
        ++writes;
        if (changed) changed(content);
    }
};

// A content block over a fake section, on a main queue with a fake clock; the section tells the
// block of each change, as the host does.
struct BlockOnFakeSection {
    // The order of these members matters. The main queue is replaced before the block is made, and
    // the section exists by then because the block can read and write it while it is being
    // constructed. Destruction runs the other way, so the block goes first, while the queue and
    // the section are still there.
    FakeClock clock;
    FakeClockLoop loop{clock};
    ScopedMainQueue main{loop};
    FakeSection section;
    ContentEditorBlock block;

    // The callbacks hold this object's address, so a fixture must stay where it was built.
    BlockOnFakeSection(LayoutType layout, ContentContainer content)
        : section{std::move(content)},
          block(layout, [this] { return section.content; }, [this](ContentContainer value) { section.set(std::move(value)); }) {
        // Connected once the block is complete; a write made inside the block's constructor is
        // stored and counted but not reported.
        section.changed = [this](const ContentContainer& changed) { block.sectionContentChanged(changed); };
    }
};

}  // namespace

TEST(TextInputEditorTest, StoredHeight) {
    ScopedStandardUserDefaults defaults;
    // Nothing is stored yet, so the default applies.
    EXPECT_EQ(text_input_editor::initialEditorHeight(), 222);
    // Stored heights are held within 100 to 500 on reading: 50 is raised, 800 is lowered and 300
    // passes.
    for (auto [stored, expected] : {std::pair{50.0, 100.0}, {800.0, 500.0}, {300.0, 300.0}}) {
        defaults.store().setDouble(text_input_editor::heightKey, stored);
        EXPECT_EQ(text_input_editor::initialEditorHeight(), expected) << stored;
    }
    text_input_editor::saveEditorHeight(321);
    EXPECT_EQ(text_input_editor::initialEditorHeight(), 321);
}

TEST(TextInputEditorTest, TypingAndInterpretation) {
    auto content = readContainer(R"({"recipe":{"textInput":{"text":"A","interpretation":"glyphNames","keepLineBreaks":false}},
                            "missingGlyphs":{"showEmptyGlyphs":true}})");
    // Kept to tell an edit of the recipe from its replacement by a new one.
    const auto id = content.recipe.id();
    EXPECT_TRUE(text_input_editor::isGlyphSet(content));
    EXPECT_EQ(text_input_editor::placeholder(content), "Type a list of glyph names\u2026");
    text_input_editor::type(content, "A B");
    EXPECT_EQ(content.recipe.id(), id);
    EXPECT_EQ(content.recipe.textInput()->text, "A B");
    EXPECT_EQ(content.recipe.interpretation(), StringInterpretation::glyphSet);
    // Typing drops the line break choice read from the JSON, while the interpretation and the
    // missing-glyph choice survive.
    EXPECT_EQ(content.recipe.textInput()->keepLineBreaks, std::nullopt);
    EXPECT_EQ(content.missingGlyphs.removeEmptyGlyphs, false);
    text_input_editor::chooseInterpretation(content, StringInterpretation::text);
    EXPECT_EQ(text_input_editor::placeholder(content), "Type something\u2026");

    // A choice of interpretation belongs to a layout that can read glyph names; the simple layout
    // reads text only.
    EXPECT_TRUE(text_input_editor::offersInterpretationChoice(LayoutType::glyphGrid));
    EXPECT_FALSE(text_input_editor::offersInterpretationChoice(LayoutType::simple));
    EXPECT_TRUE(document_editor::showsInterpretationSection(LayoutType::glyphGrid));
    EXPECT_FALSE(document_editor::showsInterpretationSection(LayoutType::waterfall));
    EXPECT_EQ(text_input_editor::glyphCountText(0), "0 glyphs");
    EXPECT_EQ(text_input_editor::glyphCountText(1), "1 glyph");
}

TEST(TextInputEditorTest, GlyphCountKeepsTheLatest) {
    FakeClock clock;
    FakeClockLoop loop(clock);
    ScopedMainQueue main(loop);
    // Holds the jobs until the test calls them, so the order in which they finish is the test's
    // choice.
    ManualExecutor background;
    auto counter = text_input_editor::GlyphCounter::make(background);
    const auto names = [](const char* text) {
        return readContainer(std::string(R"({"recipe":{"textInput":{"text":")") + text + R"(","interpretation":"glyphNames"}}})");
    };
    // Plain text is not counted.
    counter->countGlyphNames(readContainer(R"("A B")"), readContainer(R"("A B")"));
    EXPECT_TRUE(background.jobs.empty());

    // Neither count runs yet; both wait in the executor, the older one in front.
    counter->countGlyphNames(names("A &B"), names("A &B"));
    counter->countGlyphNames(names("A.ss02 space ampersand B"), names("A.ss02 space ampersand B"));
    ASSERT_EQ(background.jobs.size(), 2u);
    // The later count finishes first; the earlier one arrives afterwards and is dropped.
    background.jobs.back()();
    background.jobs.front()();
    // Running the loop lets whatever the jobs posted to the main queue arrive before the count is
    // read.
    loop.runUntilIdle();
    // The later text has four names: A.ss02, space, ampersand and B.
    EXPECT_EQ(counter->glyphCount(), 4);

    // Without a debounced text the count stays.
    auto noText = readContainer(R"({"recipe":{"document":{"interpretation":"glyphNames"}}})");
    counter->countGlyphNames(noText, noText);
    background.jobs.back()();
    loop.runUntilIdle();
    EXPECT_EQ(counter->glyphCount(), 4);
}

TEST(TextInputEditorTest, AllProductionGlyphNamesSection) {
    const auto points = text_input_editor::allProductionGlyphNamesDesign(UnitSettings{});
    const auto millimetres = text_input_editor::allProductionGlyphNamesDesign(
        UnitSettings{GraphicLengthUnit::millimeters, GraphicLengthUnit::millimeters});
    const auto size = [](const DesignAttributeContainer& design) {
        return design.value(DesignAttributeType::gridFontSize)->get<DesignAttributeType::gridFontSize>();
    };
    EXPECT_NEAR(size(points)->value, 48, 1e-9);
    EXPECT_EQ(size(points)->unit, GraphicLengthUnit::points);
    // 48 points are 48 x 25.4 / 72 = 16.93 mm, so the metric design has a round 17 and not the
    // converted value.
    EXPECT_NEAR(size(millimetres)->value, 17, 1e-9);
    EXPECT_EQ(size(millimetres)->unit, GraphicLengthUnit::millimeters);
    const auto first = text_input_editor::allProductionGlyphNamesContent();
    EXPECT_EQ(first.contentType(), ContentKind::allGlyphs);
    // Each call makes a recipe with a new id, unlike the shared all-glyphs container.
    EXPECT_NE(first.recipe.id(), text_input_editor::allProductionGlyphNamesContent().recipe.id());
}

TEST(DocumentEditorTest, CopySection) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "a.txt", "text");
    // The length is passed because the bytes include zeros; without it the string would end after
    // the fourth byte.
    test::writeFile(folder / "b.docx", std::string("PK\x03\x04\0\0\xff", 7));  // no Word file, no text
    const auto linked = [](const std::filesystem::path& path) {
        ContentContainer content;
        content.recipe = ContentStep::newDocument(LinkedFile{path}, StringInterpretation::text);
        return content;
    };
    // A text file shows the copy without being read; a Word file only when its text can be had.
    EXPECT_TRUE(document_editor::showsCopySection(linked(folder / "a.txt")));
    EXPECT_FALSE(document_editor::showsCopySection(linked(folder / "b.docx")));
    // Neither a file nor an archived text leaves nothing to copy.
    EXPECT_FALSE(document_editor::showsCopySection(linked(folder / "gone.txt")));
    auto archived = linked(folder / "gone.txt");
    // An archived text is enough by itself, even though the file is gone.
    archived.recipe.setArchivedText("kept");
    EXPECT_TRUE(document_editor::showsCopySection(archived));
    EXPECT_FALSE(document_editor::showsCopySection(readContainer(R"({"recipe":{"document":{}}})")));
}

TEST(ContentEditorTest, KindsAndStartingContent) {
    EXPECT_EQ(content_editor::kindsOffered(LayoutType::simple),
              (std::vector<ContentKind>{ContentKind::textInput, ContentKind::document}));
    EXPECT_EQ(content_editor::kindsOffered(LayoutType::glyphGrid),
              (std::vector<ContentKind>{ContentKind::textInput, ContentKind::document, ContentKind::allGlyphs}));
    EXPECT_TRUE(content_editor::kindsOffered(LayoutType::image).empty());
    // An empty text in a glyph grid is replaced; the checks after it show that a typed text, or an
    // empty one in the simple layout, is left alone.
    EXPECT_EQ(content_editor::startingContent(LayoutType::glyphGrid, readContainer(R"("")")), ContentContainer::allGlyphs());
    const auto typed = readContainer(R"("A")");
    EXPECT_EQ(content_editor::startingContent(LayoutType::glyphGrid, typed), typed);
    EXPECT_EQ(content_editor::startingContent(LayoutType::simple, readContainer(R"("")")).contentType(), ContentKind::textInput);
}

TEST(ContentEditorTest, EditsReachTheSectionOnceAfterThePause) {
    BlockOnFakeSection fixture(LayoutType::simple, readContainer(R"("")"));
    // The names bind to the fixture's members by reference, so section.writes is the very count
    // the callbacks raise.
    auto& [clock, loop, main, section, block] = fixture;
    EXPECT_EQ(section.writes, 0);

    auto& model = block.viewModel();
    // Each edit comes 100 ms after the one before, sooner than the pause ends, so the wait starts
    // again each time.
    for (const char* text : {"a", "ab", "abc"}) {
        auto live = model.liveUIValue();
        text_input_editor::type(live, text);
        model.setLiveUIValue(live);
        loop.advance(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(section.writes, 0);
    // The last edit is now 250 ms old, which is past the pause.
    loop.advance(std::chrono::milliseconds(150));
    EXPECT_EQ(section.writes, 1);
    EXPECT_EQ(section.content.recipe.textInput()->text, "abc");
    // The section has reported the write back by now, which clears the flag.
    EXPECT_FALSE(model.updatingInternally);
    loop.advance(std::chrono::seconds(1));
    // The report of the block's own write must not cause another one.
    EXPECT_EQ(section.writes, 1);

    // A change made elsewhere shows in the live value at once and is not written back.
    auto elsewhere = section.content;
    elsewhere.switchRecipe(ContentKind::document);
    section.set(elsewhere);
    EXPECT_EQ(model.liveUIValue(), elsewhere);
    // The processed value still has the block's last edit: the outside change went to the live
    // value alone.
    EXPECT_EQ(model.processedValue().recipe.textInput()->text, "abc");
    loop.advance(std::chrono::seconds(1));
    // Two writes: the block's earlier one and the test's own set.
    EXPECT_EQ(section.writes, 2);

    // Choosing a kind shows at once and reaches the section after the pause; a change from
    // elsewhere that equals the live value keeps the pending edit.
    auto live = model.liveUIValue();
    live.setContentType(ContentKind::textInput);
    model.setLiveUIValue(live);
    model.replaceLiveValue(live);
    // The section keeps the old kind while the pause runs.
    EXPECT_EQ(section.content.contentType(), ContentKind::document);
    loop.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(section.content.contentType(), ContentKind::textInput);
    // The document recipe was put aside by the switch and reaches the section with it.
    EXPECT_TRUE(section.content.unusedRecipes.contains(ContentKind::document));
}

TEST(ContentEditorTest, AnEmptyGlyphGridTextBecomesAllGlyphsWhenShown) {
    // The text is empty but the glyph choice is set, so writing the whole shared container would
    // show as a lost choice.
    const auto start = readContainer(R"({"recipe":{"textInput":{"text":""}},"missingGlyphs":{"showEmptyGlyphs":true}})");
    BlockOnFakeSection fixture(LayoutType::glyphGrid, start);
    // The write-back happened while the block was made, before the section could report it. Only
    // the recipe changed: the section's own empty-glyph choice stays.
    EXPECT_EQ(fixture.section.writes, 1);
    EXPECT_EQ(fixture.section.content.recipe, ContentContainer::allGlyphs().recipe);
    EXPECT_EQ(fixture.section.content.missingGlyphs, start.missingGlyphs);
    // Backs up the comparison above: two absent choices would be equal as well and prove nothing.
    EXPECT_TRUE(fixture.section.content.missingGlyphs.removeEmptyGlyphs.has_value());
    // The flag stays raised until the section reports the value, which the fixture could not do so
    // early; the test makes that report by hand.
    EXPECT_TRUE(fixture.block.viewModel().updatingInternally);
    fixture.block.sectionContentChanged(fixture.section.content);
    EXPECT_FALSE(fixture.block.viewModel().updatingInternally);
}

TEST(ContentEditorTest, TypingGoesOnOverAChangeFromElsewhere) {
    BlockOnFakeSection fixture(LayoutType::simple, readContainer(R"("Hello")"));
    auto& [clock, loop, main, section, block] = fixture;
    auto& model = block.viewModel();
    // Starts from the live value, so changes already shown there are carried along with the new
    // text.
    const auto typeText = [&](const char* text) {
        auto live = model.liveUIValue();
        text_input_editor::type(live, text);
        model.setLiveUIValue(live);
    };
    // Starts from the section's content, which does not have the pending text yet; simply
    // replacing the live value with it would lose what was typed.
    const auto elsewhere = [&](const std::function<void(ContentContainer&)>& change) {
        auto changed = section.content;
        change(changed);
        section.set(changed);
    };

    // The missing-glyph toggle within the pause: the typed text goes on over it and both reach
    // the section once, after the delay.
    typeText("Hello!");
    // Still within the pause, so the typed text is pending when the section changes.
    loop.advance(std::chrono::milliseconds(100));
    elsewhere([](ContentContainer& content) { content.missingGlyphs.removeEmptyGlyphs = false; });
    EXPECT_EQ(model.liveUIValue().recipe.textInput()->text, "Hello!");
    EXPECT_EQ(model.liveUIValue().missingGlyphs.removeEmptyGlyphs, false);
    // One write so far, the outside change itself.
    EXPECT_EQ(section.writes, 1);
    // Now 250 ms after the typing and 150 ms after the outside change.
    loop.advance(std::chrono::milliseconds(150));
    EXPECT_EQ(section.writes, 2);
    EXPECT_EQ(section.content.recipe.textInput()->text, "Hello!");
    EXPECT_EQ(section.content.missingGlyphs.removeEmptyGlyphs, false);
    loop.advance(std::chrono::seconds(1));
    // The merged value is written once; its report back starts no further write.
    EXPECT_EQ(section.writes, 2);

    // A change of the recipe itself (a relinked document) wins: the pending text is dropped.
    typeText("Hello!?");
    loop.advance(std::chrono::milliseconds(100));
    elsewhere([](ContentContainer& content) { content.switchRecipe(ContentKind::document); });
    EXPECT_EQ(model.liveUIValue(), section.content);
    // Taken after the outside change, so that its own write is not counted below.
    const int writes = section.writes;
    loop.advance(std::chrono::seconds(1));
    // A full second would have let the pending text through had it survived.
    EXPECT_EQ(section.writes, writes);
    EXPECT_EQ(section.content.contentType(), ContentKind::document);

    // Without a pending edit a change from elsewhere only shows.
    elsewhere([](ContentContainer& content) { content.missingGlyphs.removeEmptyGlyphs = true; });
    EXPECT_EQ(model.liveUIValue(), section.content);
    loop.advance(std::chrono::seconds(1));
    // The one extra write is the test's own set.
    EXPECT_EQ(section.writes, writes + 1);
}

TEST(ContentEditorTest, DroppedFiles) {
    test::TemporaryFolder folder;
    ScopedStandardUserDefaults defaults;
    // Each file holds just "x", so the sorting below has to go by the extension and not by the
    // contents.
    for (const char* name : {"a.txt", "b.docx", "c.pdf", "d.png", "e.zip"}) test::writeFile(folder / name, "x");
    using enum content_editor::DroppedFileKind;
    EXPECT_EQ(content_editor::sortDroppedFile(folder / "a.txt"), document);
    EXPECT_EQ(content_editor::sortDroppedFile(folder / "b.docx"), document);
    EXPECT_EQ(content_editor::sortDroppedFile(folder / "c.pdf"), image);
    EXPECT_EQ(content_editor::sortDroppedFile(folder / "d.png"), image);
    EXPECT_EQ(content_editor::sortDroppedFile(folder / "e.zip"), none);

    // No layout is returned when the present one can already show the file.
    EXPECT_EQ(content_editor::layoutForDroppedFile(LayoutType::glyphGrid, document), std::nullopt);
    // The image layout cannot show a document; without a stored preference the simple layout is
    // taken.
    EXPECT_EQ(content_editor::layoutForDroppedFile(LayoutType::image, document), LayoutType::simple);
    defaults.store().setString(layout_type::layoutForNewSectionsKey, "waterfall");
    EXPECT_EQ(content_editor::layoutForDroppedFile(LayoutType::image, document), LayoutType::waterfall);
    // A preferred image layout would not show the document either, so the answer falls back to
    // simple.
    defaults.store().setString(layout_type::layoutForNewSectionsKey, "image");
    EXPECT_EQ(content_editor::layoutForDroppedFile(LayoutType::image, document), LayoutType::simple);
    EXPECT_EQ(content_editor::layoutForDroppedFile(LayoutType::columns, image), LayoutType::image);
    EXPECT_EQ(content_editor::layoutForDroppedFile(LayoutType::image, image), std::nullopt);

    auto content = readContainer(R"({"recipe":{"textInput":{"text":"A","interpretation":"glyphNames"}}})");
    const auto typedId = content.recipe.id();
    // The caller passes the interpretation in, so glyph names stay glyph names in the new
    // document.
    content_editor::insertDroppedDocument(content, folder / "a.txt", content.recipe.interpretation());
    EXPECT_EQ(content.recipe.documentFileURL(), folder / "a.txt");
    EXPECT_EQ(content.recipe.interpretation(), StringInterpretation::glyphSet);
    EXPECT_EQ(content.unusedRecipes.at(ContentKind::textInput).id(), typedId);
    content_editor::insertDroppedImage(content, folder / "c.pdf", PageSelection::singlePage(3));
    EXPECT_EQ(content.image.pages, PageSelection::singlePage(3));
    // A dropped image fills the image part alone: the document dropped before it is still the
    // recipe.
    EXPECT_EQ(content.contentType(), ContentKind::document);
}

TEST(ImageEditorTest, SelectedPages) {
    struct Case {
        PageSelection pages;
        std::optional<int64_t> pageCount;
        int64_t selected;
        bool all;
    };
    // Open ends are filled from the count: from 3 in 12 pages is 12 - 3 + 1 = 10. Reversed ends
    // are put in order, so 5 to 2 is 4 pages. Without a count, all pages and the range from 3 both
    // give 1 and pass as everything selected. The widest range would overflow in end - start + 1,
    // so its count stops at INT64_MAX; it still covers all 12 pages.
    const Case cases[] = {
        {PageSelection::allPages(), 12, 12, true},
        {PageSelection::allPages(), std::nullopt, 1, true},
        {PageSelection::pageRange(3, std::nullopt), 12, 10, false},
        {PageSelection::pageRange(3, std::nullopt), std::nullopt, 1, true},
        {PageSelection::pageRange(5, 2), 12, 4, false},
        {PageSelection::pageRange(1, 12), 12, 12, true},
        {PageSelection::pageRange(std::nullopt, 4), 12, 4, false},
        {PageSelection::singlePage(7), 12, 1, false},
        {PageSelection::pageRange(INT64_MIN, INT64_MAX), 12, INT64_MAX, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages.stringForm());
        EXPECT_EQ(selectedPageCount(c.pages, c.pageCount), c.selected);
        EXPECT_EQ(allPagesAreEffectivelySelected(c.pages, c.pageCount), c.all);
    }
}

TEST(ImageEditorTest, FileButton) {
    namespace button = image_file_button;
    EXPECT_EQ(button::pageCountLine(12, 12, true, true), "12 pages");
    EXPECT_EQ(button::pageCountLine(12, 3, false, true), "3 of 12 pages");
    EXPECT_EQ(button::pageCountLine(1, 1, true, true), "1 page");
    EXPECT_EQ(button::pageCountLine(std::nullopt, 1, true, true), std::nullopt);
    // The count is known here, but without a first reading no line is shown.
    EXPECT_EQ(button::pageCountLine(12, 12, true, false), std::nullopt);
    // The height limits a portrait page: 24 / 842 = 0.0285 is below 31 / 595 = 0.0521, and 595 x
    // 0.0285 is 16.96.
    const auto pdfFrame = *button::thumbnailFrame(Size{595, 842});
    EXPECT_NEAR(pdfFrame.width, 16.96, 0.01);
    EXPECT_EQ(pdfFrame.height, 24);
    EXPECT_EQ(*button::thumbnailFrame(Size{3100, 1200}), (Size{31, 12}));
    EXPECT_EQ(button::thumbnailFrame(std::nullopt), std::nullopt);

    test::TemporaryFolder folder;
    test::writeFile(folder / "x.png", "x");
    EXPECT_EQ(button::title(std::nullopt), "Choose an Image or PDF\u2026");
    EXPECT_EQ(button::title(folder / "x.png"), "x.png");
    EXPECT_EQ(button::tooltip(std::nullopt), "Choose an image or PDF file.");
    // A path outside the home folder is shown in full.
    EXPECT_EQ(button::tooltip(url::Url("/opt/x.png")), "Choose an image or PDF file.\n\n/opt/x.png");
    using enum button::MenuItem;
    EXPECT_EQ(button::menuItems(folder / "x.png"),
              (std::vector{showInFolder, openWith, quickLook, divider, chooseDifferent, clearSelection}));
    // This file was never written, so the notice takes the place of the three entries that need a
    // file.
    EXPECT_EQ(button::menuItems(folder / "gone.png"),
              (std::vector{missingFileNotice, divider, chooseDifferent, clearSelection}));
    EXPECT_TRUE(button::menuItems(std::nullopt).empty());
    EXPECT_FALSE(button::isPDF(folder / "x.png"));
}

TEST(ImageEditorTest, ReadingTheLinkedFile) {
    test::TemporaryFolder folder;
    const auto pdfPath = folder / "two.pdf";
    {
        // Two pages of 595 x 842 points.
        PdfDocument pdf(pdfPath);
        pdf.beginPage(Size{595, 842});
        pdf.beginPage(Size{595, 842});
        pdf.close();
    }
    ImageFileFacts facts;
    EXPECT_TRUE(facts.refresh(SingleImageContent{.file = LinkedFile{pdfPath}}));
    EXPECT_EQ(facts.documentPageCount, 2);
    EXPECT_EQ(facts.imageNativeDimensions, (Size{595, 842}));
    ASSERT_TRUE(facts.thumbnailImage);
    // The page is scaled to the box's height of 24 points; the tolerance leaves half a point for
    // rounding.
    EXPECT_NEAR(facts.thumbnailImage->pointHeight(), 24, 0.5);
    ASSERT_TRUE(facts.pdfDocument);

    // An image replaces the PDF's facts.
    RasterSurface(Size{62, 24}, 1, Color::white()).writePNG(folder / "wide.png");
    EXPECT_TRUE(facts.refresh(SingleImageContent{.file = LinkedFile{folder / "wide.png"}}));
    EXPECT_EQ(facts.imageNativeDimensions, (Size{62, 24}));
    // A page count left over from the PDF would give the image a page count line on the button.
    EXPECT_EQ(facts.documentPageCount, std::nullopt);
    EXPECT_FALSE(facts.pdfDocument);
    // Reads the PDF again so that the failed read below has facts to keep.
    EXPECT_TRUE(facts.refresh(SingleImageContent{.file = LinkedFile{pdfPath}}));

    // A file that is neither keeps what was read; no file clears everything.
    test::writeFile(folder / "broken.png", "not an image");
    // The extension fits but the contents are no image, so the result is false.
    EXPECT_FALSE(facts.refresh(SingleImageContent{.file = LinkedFile{folder / "broken.png"}}));
    EXPECT_EQ(facts.documentPageCount, 2);
    // Having no file is a valid state, so clearing counts as a success.
    EXPECT_TRUE(facts.refresh(SingleImageContent::empty()));
    EXPECT_FALSE(facts.thumbnailImage);
    EXPECT_FALSE(facts.documentPageCount);
}

TEST(MetricLineSymbolsTest, LoadedOnceFromTheSymbolsFolder) {
    // Held by reference, since a copy would have another address and fail the next check.
    const auto& extended = extendedBaselineSymbol();
    EXPECT_EQ(&extended, &extendedBaselineSymbol());
    EXPECT_EQ(extended.name, "custom.embox.baseline.extended");
    // Shows that the file was found and read, as a failed read leaves svg empty.
    EXPECT_NE(extended.svg.find("<svg"), std::string::npos);
    EXPECT_EQ(nonextendedBaselineSymbol().name, "custom.embox.baseline.nonextended");
    EXPECT_NE(nonextendedBaselineSymbol().svg.find("<svg"), std::string::npos);
    // A missing file gives an empty svg rather than an error.
    EXPECT_TRUE(loadSymbol("no.such.symbol").svg.empty());
}

}  // namespace kn::content
