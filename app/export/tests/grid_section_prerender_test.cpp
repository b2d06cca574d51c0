// Glyph grid sections drawn into temporary PDFs for the proof engine, with DejaVu Sans on a thread
// pool: the rewritten proofs, the files, their names, the margins and the sections left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>

#include "app/export/grid_section_prerender.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/graphics/tests/pdf_tools.hpp"
#include "platform/native/tasks/thread_pool.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace pre = grid_section_prerender;
using Kind = DesignAttributeType;

// The typed text is the recipe's one content step, so the test alone decides what the grid gets to
// show. The size is in points.
ProofSection gridSection(const std::string& text, double size = 36) {
    ProofSection section(LayoutType::glyphGrid);
    content::TextInputContent typed;
    typed.text = text;
    section.content.recipe = content::ContentStep(typed);
    section.design.set(DesignAttributeValue::make<Kind::gridFontSize>(Measurement(size, GraphicLengthUnit::points)));
    return section;
}

// Sections have no equality of their own: the identifiers and layouts in order.
std::vector<std::pair<Uuid, LayoutType>> shape(const std::vector<ProofSection>& sections) {
    // A grid that was drawn keeps its identifier and changes only its layout to image, so the pair
    // tells a replaced section from one left alone. Comparing vectors also catches a changed order
    // or a dropped section.
    std::vector<std::pair<Uuid, LayoutType>> result;
    for (const auto& section : sections) result.emplace_back(section.id, section.layout());
    return result;
}

bool isPDF(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // The buffer starts as five NUL bytes. A file that is missing or shorter than five bytes
    // leaves some of them in place, so the comparison is false and nothing throws.
    std::string head(5, '\0');
    file.read(head.data(), 5);
    return head == "%PDF-";
}

// Every test gets a fresh fixture object, with a folder under a random name, one font and its own
// pool, so the grid files of two tests or two test processes never meet. TearDown removes the
// folder with whatever a test left in it.
class GridSectionPrerenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("kn-grid-prerender-" + Uuid::random().uuidString());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    Proof proofWith(std::vector<ProofSection> sections) {
        ProofFontCollection fonts;
        fonts.setStyles({font});
        // The default has to name a style of the collection: with an identifier that matches none,
        // grid sections are left as they are, which a later test relies on.
        fonts.defaultID = font.id;
        return Proof(ProofSectionList(std::move(sections)), std::nullopt, std::nullopt, fonts);
    }

    std::filesystem::path folder;
    // Made once per test, so the proofs that one test builds share this font's identifier.
    ProofFont font = ProofFont::file(test::dejaVuPath("DejaVuSans.ttf"));
    ThreadPool pool{3};
};

TEST_F(GridSectionPrerenderTest, GridSectionsBecomeImageSectionsOfTheirGridPDFs) {
    const auto grid = gridSection("Hamburg");
    auto empty = gridSection("", 24);  // shows all glyphs, here on one page
    // The limit keeps the grid of all glyphs to a single page. The text check below expects
    // exactly one form feed from each file, and a second page would add another.
    empty.design.set(DesignAttributeValue::make<Kind::pageLimit>(int64_t{1}));
    const ProofSection simple(LayoutType::simple);
    // The simple section comes first, so the two grids sit at positions 1 and 2 and the result
    // must keep the place of a section it does not draw.
    const auto proof = proofWith({simple, grid, empty});
    // Two copies of one proof (one per font) get files of their own through the proof index.
    const auto result = pre::prerenderGlyphGridSections({proof, proof}, false, pool, folder);

    ASSERT_EQ(result.proofs.size(), 2u);
    // Two proofs with two grids each make four files; the simple section adds none.
    ASSERT_EQ(result.files.size(), 4u);
    for (size_t index = 0; index < 2; ++index) {
        const auto& items = result.proofs[index].sections.items;
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0].id, simple.id);
        EXPECT_EQ(items[0].layout(), LayoutType::simple);
        for (size_t position : {1u, 2u}) {
            const auto& image = items[position];
            const auto& original = proof.sections.items[position];
            EXPECT_EQ(image.layout(), LayoutType::image);
            EXPECT_EQ(image.id, original.id);
            EXPECT_EQ(image.name, original.name);
            EXPECT_EQ(image.design.opacity(), 100);
            EXPECT_FALSE(image.design.avoidHeader());
            EXPECT_EQ(image.design.headerLabels(), original.design.headerLabels());
            ASSERT_TRUE(image.content.image.file);
            // The path is worked out from the original grid section, not from the image section
            // that replaced it.
            const auto path = pre::gridPDFPath(folder, proof, index, original);
            EXPECT_EQ(image.content.image.file->url, path);
            // Both copies share the proof identifier and the section identifiers. The number
            // between them, 0 or 1, is all that keeps the second copy's file from taking the name
            // of the first's.
            EXPECT_EQ(path.filename().string(), proof.id.uuidString() + " " + std::to_string(index) + " " +
                                                    original.id.uuidString() + ".pdf");
            EXPECT_TRUE(isPDF(path)) << path;
            // The list is searched, not compared by position, so the test does not depend on the
            // order in which the files are listed.
            EXPECT_NE(std::ranges::find(result.files, path), result.files.end());
        }
    }
    // The files' pages are blank: the program's painter draws each grid where its page is placed,
    // the seven glyphs of the text, and all glyphs on the other's page.
    ASSERT_EQ(result.drawnFiles.size(), 4u);
    // Returns the text of a grid once it is placed. It first shows that the written file has no
    // text of its own, then draws its page into a second PDF and reads that one with pdftotext.
    const auto drawnText = [&](const ProofSection& section) {
        const auto path = pre::gridPDFPath(folder, proof, 0, section);
        // pdftotext ends each page with a form feed, so a lone one means one page without any
        // text.
        EXPECT_EQ(test::runTool({"pdftotext", path.string(), "-"}), "\f");
        const auto placed = folder / "placed.pdf";
        {
            PdfDocument document(placed);
            document.beginPage({612, 792}).drawWithCairo([&](cairo_t* context) {
                EXPECT_TRUE(drawn_pdf_pages::drawWrittenPage(path, std::filesystem::last_write_time(path),
                                                             std::filesystem::file_size(path), 0, context));
            });
            // The second PDF has to be finished on disk before pdftotext opens it, hence the close
            // and the inner scope that ends before the tool runs.
            document.close();
        }
        return test::runTool({"pdftotext", placed.string(), "-"});
    };
    const std::string word = drawnText(grid), all = drawnText(empty);
    // Each glyph sits in a cell of its own, so the extracted text need not hold the word in one
    // piece; the letters are looked for one by one.
    for (const char letter : std::string("Hamburg")) EXPECT_NE(word.find(letter), std::string::npos) << word;
    EXPECT_GT(all.size(), word.size());
}

TEST_F(GridSectionPrerenderTest, SectionsWithoutALexiconOrDefaultFontStayGlyphGridSections) {
    const auto proof = proofWith({gridSection("Hamburg")});
    // This calls the drawing step directly with an empty lexicon argument, while the calls below
    // go through the function that prepares the lexicons itself.
    const auto noLexicon = pre::renderGlyphGridSections({proof}, {}, folder, false, pool);
    ASSERT_EQ(noLexicon.proofs.size(), 1u);
    EXPECT_EQ(shape(noLexicon.proofs[0].sections.items), shape(proof.sections.items));
    EXPECT_TRUE(noLexicon.files.empty());

    auto withoutDefault = proof;
    // A random identifier belongs to no style, so the proof has fonts but no default among them.
    withoutDefault.fonts.defaultID = Uuid::random();
    const auto skipped = pre::prerenderGlyphGridSections({withoutDefault}, false, pool, folder);
    EXPECT_EQ(shape(skipped.proofs[0].sections.items), shape(proof.sections.items));
    EXPECT_TRUE(skipped.files.empty());

    // A stopped export makes no lexicon, so nothing is drawn or replaced.
    std::stop_source stop;
    // The stop is requested before the call, so the outcome does not depend on how far the pool
    // gets.
    stop.request_stop();
    const auto stopped = pre::prerenderGlyphGridSections({proof}, false, pool, folder, stop.get_token());
    EXPECT_EQ(shape(stopped.proofs[0].sections.items), shape(proof.sections.items));
    // None of the three calls in this test may write a file, so the folder is still as empty as
    // SetUp left it.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(GridSectionPrerenderTest, ProofsWithoutGridSectionsComeBackUnchanged) {
    // The font is usable here, so the lack of a grid section is the only reason for the empty file
    // list.
    const auto proof = proofWith({ProofSection(LayoutType::simple)});
    const auto result = pre::prerenderGlyphGridSections({proof}, true, pool, folder);
    ASSERT_EQ(result.proofs.size(), 1u);
    EXPECT_EQ(shape(result.proofs[0].sections.items), shape(proof.sections.items));
    EXPECT_TRUE(result.files.empty());
}

TEST_F(GridSectionPrerenderTest, ALinkAtTheGridPathIsReplacedNotWrittenThrough) {
    const auto grid = gridSection("Hamburg");
    const auto proof = proofWith({grid});
    const auto target = folder / "someone else's.txt";
    std::ofstream(target) << "kept";
    // The link has to stand exactly where the grid's PDF will go, so its place comes from the
    // function that names the grid files.
    const auto path = pre::gridPDFPath(folder, proof, 0, grid);
    std::filesystem::create_symlink(target, path);

    pre::prerenderGlyphGridSections({proof}, false, pool, folder);
    // Both checks are needed. isPDF follows links, so it would also pass if the link had stayed
    // and its target had been overwritten; is_symlink looks at the entry itself.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_TRUE(isPDF(path));
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

TEST(GridTopMarginTest, HeaderBandAndLabelSpacing) {
    ProofSettings settings;
    settings.labels.fontSize = Measurement(8, GraphicLengthUnit::points);
    auto section = gridSection("a");
    HeaderLabelsOptions labels = section.design.headerLabels();
    labels.header = true;
    section.design.set(DesignAttributeValue::make<Kind::headerLabels>(labels));
    settings.units.layout = GraphicLengthUnit::inches;
    // With labels of 8 points the margin is 20 + 16 + 6 = 42 points when the last argument is true
    // and 20 + 8 + 6 = 34 when it is false: the flag is worth one more label size.
    EXPECT_NEAR(pre::gridTopMargin(section, settings, true), 20 + 2 * 8 + 6, 1e-9);
    EXPECT_NEAR(pre::gridTopMargin(section, settings, false), 20 + 8 + 6, 1e-9);

    labels.header = false;
    labels.overviewLabels = false;
    // The options are a local copy, so a change to them counts only after they are set on the
    // design again.
    section.design.set(DesignAttributeValue::make<Kind::headerLabels>(labels));
    // With header and overview labels both off, the label size no longer matters and the layout
    // unit decides: 0.4 inch is 28.8 points, and 10 millimeters are about 28.35 points.
    EXPECT_NEAR(pre::gridTopMargin(section, settings, true), 28.8, 1e-9);
    settings.units.layout = GraphicLengthUnit::millimeters;
    EXPECT_NEAR(pre::gridTopMargin(section, settings, true), 10 * 72 / 25.4, 1e-9);
}

}  // namespace
}  // namespace kn
