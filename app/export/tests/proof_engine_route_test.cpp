// The proofs an export through the proof engine renders, image sections as the engine reads them,
// and the files a result names.
#include <gtest/gtest.h>

#include "app/export/proof_engine_route.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace route = proof_engine_route;
using Kind = DesignAttributeType;

// The design may lack the value, hold nothing readable under this kind, or hold an optional URL
// that is empty; all three come back as no file.
std::optional<url::Url> imageFile(const ProofSection& section) {
    const auto* value = section.design.value(Kind::imageFilePath);
    return value && value->get<Kind::imageFilePath>() ? *value->get<Kind::imageFilePath>() : std::nullopt;
}

// Takes up to three fonts in a fixed order, with the first as default. The count must be at least
// 1, because front() is read below.
Proof proofWithFonts(size_t count, bool multiple) {
    std::vector<ProofFont> styles;
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"}) {
        if (styles.size() < count) styles.push_back(ProofFont::file(test::dejaVuPath(name)));
    }
    ProofFontCollection fonts;
    fonts.setStyles(styles);
    fonts.defaultID = styles.front().id;
    Proof proof(ProofSectionList({ProofSection(LayoutType::simple)}), std::nullopt, std::nullopt, fonts);
    proof.settings.exportedFiles.multiplePDFs = multiple;
    return proof;
}

TEST(ProofEngineRouteTest, OneProofPerFontWithItsFontAsDefault) {
    const auto proof = proofWithFonts(3, true);
    const auto proofs = route::proofsToRender(proof, Date::now());
    ASSERT_EQ(proofs.size(), 3u);
    std::set<std::string> names;
    for (size_t index = 0; index < 3; ++index) {
        // Proof 0 has the first style as its default, proof 1 the second and proof 2 the third,
        // whatever default the document had.
        EXPECT_EQ(proofs[index].fonts.defaultID, proof.fonts.styles()[index].id);
        EXPECT_FALSE(proofs[index].settings.exportedFiles.multiplePDFs);
        EXPECT_EQ(proofs[index].sections.items.size(), 1u);
        names.insert(proofs[index].settings.exportedFiles.fileName);
    }
    EXPECT_EQ(names.size(), 3u);  // numbered

    // A single font gives one proof even with several PDFs asked for, and two fonts give one when
    // they are not.
    EXPECT_EQ(route::proofsToRender(proofWithFonts(1, true), Date::now()).size(), 1u);
    EXPECT_EQ(route::proofsToRender(proofWithFonts(2, false), Date::now()).size(), 1u);
}

TEST(ProofEngineRouteTest, OnlyActiveStylesThatReadAsFontsMakeAPDF) {
    test::TemporaryFolder folder;
    const auto damaged = folder.path() / "Damaged.ttf";
    test::writeFile(damaged, "not a font at all, only text with a font's name");
    auto proof = proofWithFonts(3, true);
    // A copy is edited and set back as a whole. Of the four styles, number 1 is inactive and
    // number 3 is damaged, so proofs are expected for 0 and 2 only.
    auto styles = proof.fonts.styles();
    styles[1].active = false;
    styles.push_back(ProofFont::file(damaged));
    proof.fonts.setStyles(styles);
    const auto proofs = route::proofsToRender(proof, Date::now());
    ASSERT_EQ(proofs.size(), 2u);
    EXPECT_EQ(proofs[0].fonts.defaultID, styles[0].id);
    EXPECT_EQ(proofs[1].fonts.defaultID, styles[2].id);
    // Names stay distinct when styles between them are left out.
    EXPECT_NE(proofs[0].settings.exportedFiles.fileName, proofs[1].settings.exportedFiles.fileName);

    // Only the damaged style is active: one proof, whose export says why it makes nothing.
    for (size_t i = 0; i < 3; ++i) styles[i].active = false;
    proof.fonts.setStyles(styles);
    // The list is not empty even when no style can be used, so the export still has a proof to
    // report on.
    EXPECT_EQ(route::proofsToRender(proof, Date::now()).size(), 1u);
}

TEST(ProofEngineRouteTest, ImageSectionsCarryTheirFileInTheDesign) {
    ProofSection image(LayoutType::image);
    image.content.image.file = LinkedFile{url::Url("/tmp/grid.pdf")};
    image.content.image.pages = PageSelection::allPages();
    // The file is moved, not copied: afterwards the design holds it together with the page
    // selection, and the section's content no longer does.
    route::moveImageIntoDesign(image);
    EXPECT_EQ(imageFile(image), std::optional<url::Url>("/tmp/grid.pdf"));
    ASSERT_TRUE(image.design.value(Kind::pageToUse));
    EXPECT_EQ(*image.design.value(Kind::pageToUse)->get<Kind::pageToUse>(), PageSelection::allPages());
    EXPECT_FALSE(image.content.image.file);

    ProofSection empty(LayoutType::image);
    route::moveImageIntoDesign(empty);
    // An image section without a file gets none in its design either.
    EXPECT_EQ(imageFile(empty), std::nullopt);

    ProofSection text(LayoutType::simple);
    const auto before = text.content.recipe;
    route::moveImageIntoDesign(text);
    // For other layouts the call must leave the content as it was.
    EXPECT_EQ(text.content.recipe, before);
}

TEST(ProofEngineRouteTest, ExportedFilesAreTheExistingOnesOfASuccess) {
    const auto folder = std::filesystem::temp_directory_path() / ("kn-route-" + Uuid::random().uuidString());
    std::filesystem::create_directories(folder);
    test::writeFile(folder / "A.pdf", "%PDF-1.4");
    ProofGenResult result;
    result.exportedFilePaths = {(folder / "A.pdf").string(), (folder / "Missing.pdf").string()};
    // Of the two paths named by the result, only A.pdf is on disk, so the other is dropped.
    EXPECT_EQ(route::exportedFileURLs(result), (std::vector<std::filesystem::path>{folder / "A.pdf"}));
    result.type = ProofGenResult::ResultType::failure();
    // The paths are the same and A.pdf still exists, but a failed result names no files.
    EXPECT_TRUE(route::exportedFileURLs(result).empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kn
