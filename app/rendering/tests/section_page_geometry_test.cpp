// Page geometry, image pages and thumbnail pages of sections.
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>

#include "app/rendering/image_layout_rendering_images.hpp"
#include "app/rendering/section_page_geometry.hpp"
#include "app/rendering/tests/section_layout_support.hpp"

namespace kn {
namespace {

namespace ilr = image_layout_rendering;
using test::sectionOf;

// The expected values tie to the label font size of 10 points: for the simple layout the third
// argument of headerSpace makes the difference between 66 and 56, exactly that size. A hidden
// header still leaves 28.8 points rather than nothing.
TEST(SectionPageGeometry, HeaderSpaceAndBaseTopMargin) {
    ProofSettings settings = test::inchSettings();
    settings.labels.fontSize = Measurement::points(10);
    EXPECT_DOUBLE_EQ(ilr::headerSpace(sectionOf(LayoutType::image), settings, true), 46);
    EXPECT_DOUBLE_EQ(ilr::headerSpace(sectionOf(LayoutType::simple), settings, true), 66);
    EXPECT_DOUBLE_EQ(ilr::headerSpace(sectionOf(LayoutType::simple), settings, false), 56);
    EXPECT_DOUBLE_EQ(ilr::headerSpace(sectionOf(LayoutType::simple, "x", {test::hiddenHeader()}), settings, false), 28.8);

    // 20 mm is 20 × 72 / 25.4 = 56.6929 points. An explicit vertical position replaces the
    // computed header space, so the loop expects the same number with the header shown and with it
    // hidden.
    const auto at2cm = DesignAttributeValue::yPosition(AutoValue<Measurement>::value(Measurement::millimeters(20)));
    for (bool header : {true, false}) {
        auto section = sectionOf(LayoutType::waterfall, "x", {at2cm});
        if (!header) section.design.set(test::hiddenHeader());
        EXPECT_NEAR(ilr::baseTopMargin(section, settings, true), 56.6929, 1e-3);
        EXPECT_NEAR(*ilr::contentTopY(section), 56.6929, 1e-3);
    }
    // Without a position attribute contentTopY returns no value, which a caller has to tell apart
    // from a position of zero.
    EXPECT_FALSE(ilr::contentTopY(sectionOf(LayoutType::simple)));
    // The image section's own header space leaves out the gap below the header, a builder's does not.
    EXPECT_DOUBLE_EQ(ilr::baseTopMargin(sectionOf(LayoutType::simple), settings, true), 66);
}

// The standard margins are round numbers in the layout unit and differ slightly between units.
// Half an inch is 36 points, while its metric counterpart of 12.5 mm is about 35.43. Changing the
// unit therefore moves content.
TEST(SectionPageGeometry, PageSizeAndStandardMarginsInTheLayoutUnit) {
    ProofSettings settings = test::inchSettings();
    // 612 × 792 points is a page of 8.5 × 11 inches at 72 points per inch.
    EXPECT_EQ(ilr::pageSize(settings), (Size{612, 792}));
    auto inches = ilr::standardMargins(settings);
    EXPECT_DOUBLE_EQ(inches.left, 36);
    EXPECT_DOUBLE_EQ(inches.right, 36);
    EXPECT_DOUBLE_EQ(inches.bottom, 14.4);
    settings.units.layout = GraphicLengthUnit::millimeters;
    auto metric = ilr::standardMargins(settings);
    EXPECT_NEAR(metric.left, 12.5 * 72 / 25.4, 1e-9);
    EXPECT_NEAR(metric.bottom, 5 * 72 / 25.4, 1e-9);
    // The braces build a vector with one element, not one of 36 zeros. Three columns also give a
    // single value, 18, rather than one per gap between columns.
    EXPECT_EQ(ilr::styleColumnGutters(2, test::inchSettings()), std::vector<double>{36});
    EXPECT_EQ(ilr::styleColumnGutters(3, test::inchSettings()), std::vector<double>{18});
}

TEST(SectionPageGeometry, RowGaps) {
    struct Case {
        RowSpacingPreset preset;
        std::vector<double> sizes;
        bool labels;
        double scale;
        std::vector<double> gaps;
    };
    const Case cases[] = {
        {RowSpacingPreset::medium, {12, 24, 48}, true, 1, {16.08, 14.16}},
        {RowSpacingPreset::legacy, {12, 24, 48}, false, 1, {18.4, 20.8}},
        {RowSpacingPreset::legacy, {10, 20}, true, 1.5, {17}},
        {RowSpacingPreset::none, {12, 24, 48}, true, 1, {0, 0}},
        {RowSpacingPreset::medium, {12}, true, 1, {}},
        {RowSpacingPreset::medium, {12, 24}, false, 1, {18.08}},
        {RowSpacingPreset::large, {100, 200}, false, 1, {10}},  // not clamped: (50 − 200) × 0.08 + 22
    };
    for (const auto& c : cases) {
        const auto gaps = ilr::rowGaps(c.preset, c.sizes, c.labels, c.scale);
        // There is one gap fewer than there are rows, so a single row has none. The check is fatal
        // because the loop below indexes both vectors.
        ASSERT_EQ(gaps.size(), c.gaps.size());
        for (size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], c.gaps[i], 1e-9);
    }
}

// The first option of a contentOverflow attribute decides over the third argument, which counts
// only while the design holds no such attribute. A false second argument rules overflow out in the
// cases where it is passed, even with the attribute switched on.
TEST(SectionPageGeometry, ContentOverflowOnlyWhenTheSectionHoldsIt) {
    DesignAttributeContainer design;
    EXPECT_TRUE(ilr::overflowsToAdditionalPages(design, true, true));
    EXPECT_FALSE(ilr::overflowsToAdditionalPages(design, true, false));
    design.set(DesignAttributeValue::contentOverflow(ContentOverflowOptions{false, true}));
    EXPECT_FALSE(ilr::overflowsToAdditionalPages(design, true, true));
    design.set(DesignAttributeValue::contentOverflow(ContentOverflowOptions{true, false}));
    EXPECT_TRUE(ilr::overflowsToAdditionalPages(design, true, false));
    EXPECT_FALSE(ilr::overflowsToAdditionalPages(design, false, false));
}

// Selections are clamped into 1 to the page count, so each case yields at least one page. A single
// page 5 of 3 becomes 3, page 0 becomes 1, and the range 12 to 20 of 10 collapses to page 10.
TEST(ImageContentPages, PageNumbersOfSelections) {
    using PS = PageSelection;
    struct Case {
        PS selection;
        int64_t count;
        std::vector<int64_t> pages;
    };
    const Case cases[] = {
        {PS::singlePage(5), 3, {3}},
        {PS::singlePage(0), 3, {1}},
        {PS::pageRange(std::nullopt, 4), 10, {1, 2, 3, 4}},
        {PS::pageRange(8, std::nullopt), 10, {8, 9, 10}},
        {PS::pageRange(12, 20), 10, {10}},
        {PS::pageRange(5, 2), 10, {2}},  // clamped end before the start: the end page alone
        {PS::pageRange(-3, -1), 10, {1}},
        {PS::allPages(), 0, {1}},  // no pages counts as one
        {PS::allPages(), 3, {1, 2, 3}},
    };
    // The selection's string form is printed on failure, since the table rows carry no names.
    for (const auto& c : cases) EXPECT_EQ(ilr::pageNumbers(c.selection, c.count), c.pages) << c.selection.stringForm();
}

// Unlike pageNumbers, a thumbnail selection may come out empty. Numbers past the end are still
// pulled back, so 12 of 10 gives 10, but a single page 0 or a range ending at −2 gives nothing,
// and so does a document of zero pages. A range from −4 to 2 keeps its valid part, 1 and 2.
TEST(ImageContentPages, ThumbnailPagesOfSelections) {
    using PS = PageSelection;
    struct Case {
        int64_t count;
        PS selection;
        std::vector<int64_t> pages;
    };
    const Case cases[] = {
        {10, PS::singlePage(3), {3}},
        {10, PS::singlePage(12), {10}},
        {10, PS::singlePage(0), {}},
        {10, PS::pageRange(2, 4), {2, 3, 4}},
        {10, PS::pageRange(8, std::nullopt), {8, 9, 10}},
        {10, PS::pageRange(std::nullopt, 3), {1, 2, 3}},
        {10, PS::pageRange(5, 3), {3}},
        {10, PS::pageRange(std::nullopt, -2), {}},
        {10, PS::pageRange(-4, 2), {1, 2}},
        {3, PS::allPages(), {1, 2, 3}},
        {0, PS::allPages(), {}},
        {0, PS::pageRange(std::nullopt, std::nullopt), {}},
        {0, PS::singlePage(1), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ilr::thumbnailPageNumbers(c.count, c.selection), c.pages) << c.count << " " << c.selection.stringForm();
    }
}

using test::writePdf;

// Only the path and the selection are stored, so the file need not exist; the case of the deleted
// image below relies on that.
ProofSection imageSection(const std::filesystem::path& file, const PageSelection& pages) {
    ProofSection section = sectionOf(LayoutType::image);
    section.content.image.file = LinkedFile{file};
    section.content.image.pages = pages;
    return section;
}

TEST(ImageContentPages, SequencesOfPdfAndImageFiles) {
    test::TemporaryFolder folder;
    // The upper-case extension has to be recognised as PDF just like the lower-case one of the
    // next file.
    writePdf(folder / "Three.PDF", 3);
    writePdf(folder / "ten.pdf", 10);
    // The pixels are never filled in, because only the size of 30 × 20 is checked later.
    QImage(30, 20, QImage::Format_ARGB32).save(QString::fromStdString((folder / "picture.png").string()), "PNG");
    test::writeFile(folder / "broken.pdf", "no pdf");
    test::writeFile(folder / "broken.png", "no png");

    auto three = ilr::pageSequence(imageSection(folder / "Three.PDF", PageSelection::singlePage(5)));
    ASSERT_TRUE(three);
    EXPECT_TRUE(three->isPDF);
    // Fatal, because the next line dereferences the document.
    ASSERT_TRUE(three->pdfDocument);
    EXPECT_EQ(three->pdfDocument->pageCount(), 3);
    // The selection asked for page 5; it is clamped with the count read from the real file, 3.
    EXPECT_EQ(three->pageNumbers, std::vector<int64_t>{3});
    // A PDF sequence reports no pixel size; that belongs to image files.
    EXPECT_FALSE(three->imagePixelSize());

    const std::pair<PageSelection, std::vector<int64_t>> ranges[] = {
        {PageSelection::pageRange(std::nullopt, 4), {1, 2, 3, 4}},
        {PageSelection::pageRange(8, std::nullopt), {8, 9, 10}},
        {PageSelection::pageRange(12, 20), {10}},
        {PageSelection::allPages(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const auto& [selection, pages] : ranges) {
        auto ten = ilr::pageSequence(imageSection(folder / "ten.pdf", selection));
        ASSERT_TRUE(ten);
        EXPECT_EQ(ten->pageNumbers, pages);
    }

    // An image file counts as one page, so a request for page 4 ends up at page 1.
    auto png = ilr::pageSequence(imageSection(folder / "picture.png", PageSelection::singlePage(4)));
    ASSERT_TRUE(png);
    EXPECT_FALSE(png->isPDF);
    EXPECT_FALSE(png->pdfDocument);
    EXPECT_EQ(png->pageNumbers, std::vector<int64_t>{1});
    EXPECT_EQ(png->imagePixelSize(), (std::array<int, 2>{30, 20}));

    auto brokenImage = ilr::pageSequence(imageSection(folder / "broken.png", PageSelection::allPages()));
    ASSERT_TRUE(brokenImage);  // an unreadable image still has its one page, without a size
    EXPECT_FALSE(brokenImage->imagePixelSize());
    // An unreadable PDF gives no sequence at all, in contrast to the unreadable image above. A
    // path without a file and a section without a linked file give none either.
    EXPECT_FALSE(ilr::pageSequence(imageSection(folder / "broken.pdf", PageSelection::allPages())));
    EXPECT_FALSE(ilr::pageSequence(imageSection(folder / "deleted.png", PageSelection::allPages())));
    EXPECT_FALSE(ilr::pageSequence(sectionOf(LayoutType::image)));
}

// The fraction is clamped to 0 to 1 while the percentage stays as it was set: 150 yields the
// fraction 1 but still reports 150.
TEST(ImageContentPages, MarginAndOpacity) {
    const std::pair<double, double> opacities[] = {{150, 1}, {-5, 0}, {40, 0.4}, {0, 0}, {100, 1}};
    for (const auto& [percentage, fraction] : opacities) {
        const auto opacity = ilr::imageOpacity(sectionOf(LayoutType::image, "", {DesignAttributeValue::opacity(percentage)}));
        EXPECT_DOUBLE_EQ(opacity.fraction, fraction);
        EXPECT_DOUBLE_EQ(opacity.percentage, percentage);
    }
    EXPECT_NEAR(ilr::imageMargin(sectionOf(LayoutType::image, "", {DesignAttributeValue::imageMargin(Measurement::millimeters(10))})),
                10 * 72 / 25.4, 1e-9);
}

}  // namespace
}  // namespace kn
