// The live preview's render with the application's renderer: what it keeps of text layouts, glyph
// grids and image sections, its header and label texts, and the pages it draws.
#include <QImage>
#include <gtest/gtest.h>

#include <cairo.h>

#include "app/rendering/tests/section_live_preview_support.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"

namespace kn {
namespace {

using test::inputsOf;
using test::sectionOf;
using test::writePdf;

// A preview rendered once with the application's renderer, kept for drawing once the render
// (whose text layout runs on the thread pool) has come back.
struct OneRender {
    FakeClock clock;
    FakeClockLoop queue{clock};
    bool finished = false;
    SectionLivePreview preview;

    OneRender(SectionLivePreviewInputs inputs, LivePreviewTexts texts)
        : preview(queue, std::move(inputs),
                  [this](const SectionLivePreviewInputs& in, std::stop_token stop, auto done) {
                      preview.renderWithApplication(in, stop, [this, done](std::optional<RenderedPreview> outcome) {
                          finished = true;
                          done(std::move(outcome));
                      });
                  },
                  std::move(texts)) {
        preview.appear();
        EXPECT_TRUE(queue.runUntil([this] { return finished; }));
    }
};

// What a render stored; no texts unless given.
std::optional<RenderedPreview> renderOnce(SectionLivePreviewInputs inputs, LivePreviewTexts texts = {}) {
    return OneRender(std::move(inputs), std::move(texts)).preview.rendered();
}

// Header texts as the header assembly gives them for the one-section proof.
LivePreviewTexts headerTexts(ProofHeader::Layout layout = ProofHeader::Layout::singleLine) {
    LivePreviewTexts texts;
    texts.headerContents = [layout](const LivePreviewTexts::HeaderRequest& request) {
        AllHeadersAndLabels::HeaderAndLabelContents contents;
        contents.fontInfoHeaders = {"Kn Text Test Regular"};
        contents.sectionInfoHeader = request.section.name + (request.section.active ? "" : " (inactive)");
        return std::optional(std::pair(layout, contents));
    };
    return texts;
}

TEST(SectionLivePreviewRender, TextLayoutsKeepAtMostThreePages) {
    for (LayoutType layout : {LayoutType::simple, LayoutType::waterfall, LayoutType::columns, LayoutType::styleComparison}) {
        std::string text;
        for (int i = 0; i < 400; ++i) text += "Hamburgefonstiv ";
        auto rendered = renderOnce(inputsOf(sectionOf(layout, text, {test::fontSizes({72, 96})})));
        ASSERT_TRUE(rendered) << layout_type::name(layout);
        const auto& pages = std::get<PreviewLayoutEnginePages>(rendered->content);
        EXPECT_GE(pages.pages.size(), 1u);
        EXPECT_LE(pages.pages.size(), 3u);
    }
    auto noFonts = inputsOf(sectionOf(LayoutType::simple));
    noFonts.fonts.setStyles({});
    EXPECT_FALSE(renderOnce(noFonts));
}

TEST(SectionLivePreviewRender, GlyphGrids) {
    // An empty typed text shows every glyph of the default style.
    auto rendered = renderOnce(inputsOf(sectionOf(LayoutType::glyphGrid, "", {test::fontSizes({48})})));
    ASSERT_TRUE(rendered);
    const auto& grid = std::get<PreviewGlyphGridPages>(rendered->content);
    EXPECT_GE(grid.pages.size(), 1u);
    EXPECT_LE(grid.pages.size(), 3u);
    EXPECT_GT(grid.glyphCount, 10);
    ASSERT_TRUE(grid.fontLexicon);

    auto few = renderOnce(inputsOf(sectionOf(LayoutType::glyphGrid, "abc", {test::fontSizes({48})})));
    ASSERT_TRUE(few);
    EXPECT_EQ(std::get<PreviewGlyphGridPages>(few->content).glyphCount, 3);

    // No lexicon for a default style whose file is gone.
    auto gone = inputsOf(sectionOf(LayoutType::glyphGrid, "abc"));
    gone.fonts.setStyles({ProofFont::file(test::fixturePath("missing-font.ttf"))});
    EXPECT_FALSE(renderOnce(gone));
}

TEST(SectionLivePreviewRender, HeaderInfo) {
    auto inputs = inputsOf(sectionOf(LayoutType::simple, "Hamburgefonstiv"));
    inputs.section.name = "Waterfall";
    inputs.section.active = false;
    auto rendered = renderOnce(inputs, headerTexts(ProofHeader::Layout::multiLine));
    ASSERT_TRUE(rendered && rendered->header);
    EXPECT_EQ(rendered->header->layout, ProofHeader::Layout::multiLine);
    EXPECT_EQ(rendered->header->content.sectionInfoHeader, "Waterfall");  // made from the active copy
    EXPECT_TRUE(rendered->header->font);
    EXPECT_FALSE(rendered->header->settings.exportedFiles.multiplePDFs);

    auto noDate = inputs;
    noDate.settings.header.showDateTime = false;
    rendered = renderOnce(noDate, headerTexts());
    ASSERT_TRUE(rendered && rendered->header);
    EXPECT_EQ(rendered->header->dateTime, "");

    // A hidden header, or an inactive style without font information, drops the header.
    auto hidden = inputs;
    hidden.section.design.set(test::hiddenHeader());
    rendered = renderOnce(hidden, headerTexts());
    ASSERT_TRUE(rendered);
    EXPECT_FALSE(rendered->header);
    auto unreadable = inputs;
    ProofFont broken = ProofFont::file(test::fixturePath("missing-font.ttf"));
    broken.active = false;
    auto styles = unreadable.fonts.styles();
    styles.push_back(broken);
    unreadable.fonts.setStyles(styles);
    rendered = renderOnce(unreadable, headerTexts());
    ASSERT_TRUE(rendered);
    EXPECT_FALSE(rendered->header);
}

TEST(SectionLivePreviewRender, TheProofsHeaderAndLabelTexts) {
    auto inputs = inputsOf(sectionOf(LayoutType::waterfall, "Hamburgefonstiv", {test::fontSizes({12, 24})}));
    inputs.section.name = "Sizes";
    inputs.section.active = false;
    inputs.documentFileURL = std::filesystem::path("/proofs/Specimen.knproof");
    auto rendered = renderOnce(inputs, LivePreviewTexts::ofProof());
    ASSERT_TRUE(rendered && rendered->header);
    const auto& header = *rendered->header;
    EXPECT_EQ(header.layout, ProofHeader::Layout::singleLine);
    EXPECT_EQ(header.content.sectionInfoHeader, "Sizes");
    ASSERT_EQ(header.content.fontInfoHeaders.size(), 1u);
    EXPECT_NE(header.content.fontInfoHeaders[0].find("KnText Test"), std::string::npos)
        << header.content.fontInfoHeaders[0];
    // The section's inline labels come from its label contents and are laid out on the page.
    const auto& pages = std::get<PreviewLayoutEnginePages>(rendered->content);
    ASSERT_TRUE(pages.config.labels);
    const auto inlineLabels = pages.config.labels->inlineLabelsFor(LayoutArrangement::rows);
    ASSERT_EQ(inlineLabels.size(), 2u);
    EXPECT_TRUE(inlineLabels[0] && inlineLabels[0]->starts_with("12") && inlineLabels[0]->ends_with("pt"));
    EXPECT_TRUE(inlineLabels[1] && inlineLabels[1]->starts_with("24") && inlineLabels[1]->ends_with("pt"));
    EXPECT_FALSE(pages.pages.front().labelTextBoxes().empty());

    // Without the texts hook the same section shows neither.
    auto bare = renderOnce(inputs);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->header);
    EXPECT_TRUE(std::get<PreviewLayoutEnginePages>(bare->content).pages.front().labelTextBoxes().empty());

    // A style without font information still drops the header.
    auto unreadable = inputs;
    auto styles = unreadable.fonts.styles();
    styles.push_back(ProofFont::file(test::fixturePath("missing-font.ttf")));
    unreadable.fonts.setStyles(styles);
    rendered = renderOnce(unreadable, LivePreviewTexts::ofProof());
    ASSERT_TRUE(rendered);
    EXPECT_FALSE(rendered->header);
}

TEST(SectionLivePreviewRender, ImageSections) {
    test::TemporaryFolder folder;
    writePdf(folder / "ten.pdf", 10);
    auto imageInputs = [&](const std::filesystem::path& file, std::initializer_list<DesignAttributeValue> values) {
        ProofSection section = sectionOf(LayoutType::image, "", values);
        section.content.image.file = LinkedFile{file};
        return inputsOf(section);
    };
    auto rendered = renderOnce(imageInputs(folder / "ten.pdf", {DesignAttributeValue::opacity(150.0)}));
    ASSERT_TRUE(rendered);
    const auto& pages = std::get<PreviewImagePages>(rendered->content);
    EXPECT_EQ(pages.pdfPageNumbers, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(previewPageCount(rendered), 3u);
    EXPECT_EQ(pages.opacity, 1);
    EXPECT_EQ(rendered->pageSize, (SizeMeasurement::Points{612, 792}));

    rendered = renderOnce(imageInputs(folder / "ten.pdf", {DesignAttributeValue::opacity(-5.0), test::hiddenHeader(),
                                                            DesignAttributeValue::avoidHeader(true)}));
    ASSERT_TRUE(rendered);
    EXPECT_EQ(std::get<PreviewImagePages>(rendered->content).opacity, 0);
    EXPECT_FALSE(std::get<PreviewImagePages>(rendered->content).avoidHeader);
    EXPECT_FALSE(rendered->header);

    // A picture that cannot be shown: an empty page, and the notice says why.
    const auto missing = renderOnce(imageInputs(folder / "missing.pdf", {}));
    ASSERT_TRUE(missing);
    EXPECT_EQ(previewPageCount(missing), 1u);
    EXPECT_EQ(previewNoticeText(missing), "The image file \u201cmissing.pdf\u201d is missing; the section is left out.");
    // No image chosen: nothing is rendered (one empty page).
    EXPECT_FALSE(renderOnce(inputsOf(sectionOf(LayoutType::image))).has_value());
    // An image needs no font: a proof without fonts shows its pages, without a page header.
    auto noFonts = imageInputs(folder / "ten.pdf", {});
    noFonts.fonts.setStyles({});
    const auto withoutFonts = renderOnce(noFonts);
    ASSERT_TRUE(withoutFonts);
    EXPECT_FALSE(withoutFonts->header);
    EXPECT_FALSE(std::get<PreviewImagePages>(withoutFonts->content).pdfPageNumbers.empty());
    EXPECT_EQ(previewPageCount(std::optional<RenderedPreview>()), 1u);
}

}  // namespace
}  // namespace kn

namespace kn {
namespace {

// A white raster of the page area in the view's space (origin at the top left, y down).
struct PreviewRaster {
    int width;
    int height;
    cairo_surface_t* surface;
    cairo_t* context;
    PreviewRaster(int w, int h)
        : width(w), height(h), surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
          context(cairo_create(surface)) {
        cairo_set_source_rgb(context, 1, 1, 1);
        cairo_paint(context);
    }
    ~PreviewRaster() {
        cairo_destroy(context);
        cairo_surface_destroy(surface);
    }
    // A canvas whose user space is the raster's pixels, y down.
    std::unique_ptr<Canvas> canvas() {
        return std::make_unique<Canvas>(context, AffineTransform{1, 0, 0, 1, 0, 0});
    }
    uint32_t pixel(int x, int y) {
        cairo_surface_flush(surface);
        auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<uint32_t*>(row)[x] & 0xffffff;
    }
    int darkPixelsInRows(int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < width; ++x) count += (pixel(x, y) & 0xff) < 0x80;
        return count;
    }
};

TEST(SectionLivePreviewDrawing, ImagePageAtItsOpacityUnderAnOpaqueHeader) {
    test::TemporaryFolder folder;
    QImage black(40, 40, QImage::Format_ARGB32);
    black.fill(Qt::black);
    black.save(QString::fromStdString((folder / "black.png").string()), "PNG");
    ProofSection section = sectionOf(LayoutType::image, "", {DesignAttributeValue::opacity(50.0)});
    section.content.image.file = LinkedFile{folder / "black.png"};
    auto inputs = inputsOf(section);
    FakeClock clock;
    FakeClockLoop queue(clock);
    SectionLivePreview preview(queue, inputs, {}, headerTexts());
    preview.appear();
    queue.runUntilIdle();
    ASSERT_TRUE(preview.rendered() && preview.rendered()->header);

    PreviewRaster raster(612, 792);  // one pixel a point
    preview.drawPage(0, *raster.canvas(), {612, 792});
    EXPECT_EQ(raster.pixel(306, 500), 0x7f7f7fu & 0xffffff) << std::hex << raster.pixel(306, 500);
    EXPECT_GT(raster.darkPixelsInRows(0, 40), 50);  // the header's text and rule, opaque
    // A glyph grid page draws its cells below the header.
    SectionLivePreview grid(queue, inputsOf(sectionOf(LayoutType::glyphGrid, "HHHH", {test::fontSizes({48})})), {},
                            headerTexts());
    grid.appear();
    queue.runUntilIdle();
    ASSERT_EQ(grid.pageCount(), 1u);
    PreviewRaster gridRaster(612, 792);
    grid.drawPage(0, *gridRaster.canvas(), {612, 792});
    EXPECT_GT(gridRaster.darkPixelsInRows(0, 40), 50);
    EXPECT_GT(gridRaster.darkPixelsInRows(40, 792), 500);

    // Beyond the pages nothing is drawn.
    PreviewRaster empty(100, 100);
    preview.drawPage(3, *empty.canvas(), {100, 100});
    EXPECT_EQ(empty.darkPixelsInRows(0, 100), 0);
}

TEST(SectionLivePreviewDrawing, TextPageWithTheProofsHeader) {
    auto inputs = inputsOf(sectionOf(LayoutType::waterfall, "Hamburgefonstiv", {test::fontSizes({12, 24})}));
    OneRender shown(inputs, LivePreviewTexts::ofProof());
    auto hiddenInputs = inputs;
    hiddenInputs.section.design.set(test::hiddenHeader());
    OneRender hidden(hiddenInputs, LivePreviewTexts::ofProof());
    ASSERT_TRUE(shown.preview.rendered() && shown.preview.rendered()->header);
    ASSERT_TRUE(hidden.preview.rendered() && !hidden.preview.rendered()->header);

    PreviewRaster withHeader(612, 792);
    shown.preview.drawPage(0, *withHeader.canvas(), {612, 792});
    PreviewRaster without(612, 792);
    hidden.preview.drawPage(0, *without.canvas(), {612, 792});
    // The header's texts and rule above the content; none on the page that hides its header.
    EXPECT_GT(withHeader.darkPixelsInRows(0, 40), 300);
    EXPECT_EQ(without.darkPixelsInRows(0, 20), 0);
    EXPECT_GT(without.darkPixelsInRows(20, 792), 300);
}

TEST(SectionLivePreviewDrawing, ImageKeptClearOfTheHeaderOrNot) {
    test::TemporaryFolder folder;
    QImage tall(10, 100, QImage::Format_ARGB32);
    tall.fill(Qt::black);
    tall.save(QString::fromStdString((folder / "tall.png").string()), "PNG");
    auto bandDarkness = [&](bool avoid) {
        ProofSection section = sectionOf(LayoutType::image, "", {DesignAttributeValue::avoidHeader(avoid)});
        section.content.image.file = LinkedFile{folder / "tall.png"};
        OneRender render(inputsOf(section), LivePreviewTexts::ofProof());
        const auto& rendered = render.preview.rendered();
        EXPECT_TRUE(rendered && rendered->header);
        const auto& image = std::get<PreviewImagePages>(rendered->content);
        EXPECT_EQ(image.avoidHeader, avoid);
        PreviewRaster raster(612, 792);
        render.preview.drawPage(0, *raster.canvas(), {612, 792});
        // Columns 20 pt either side of the middle, in the header band below the image margin.
        int dark = 0;
        for (int y = int(image.margin) + 1; y < int(image.margin + image.headerHeight) - 1; ++y)
            for (int x = 286; x < 326; ++x) dark += (raster.pixel(x, y) & 0xff) < 0x80;
        return std::pair(dark, 40 * (int(image.headerHeight) - 2));
    };
    auto [clear, band] = bandDarkness(true);
    int covered = bandDarkness(false).first;
    EXPECT_LT(clear, band / 3);       // the header's own texts only
    EXPECT_GT(covered, band * 9 / 10);  // the picture fills the band
}

}  // namespace
}  // namespace kn
