// Why a proof cannot be exported, on proofs described in code: sections, fonts of files that exist
// or were deleted, and fonts of Glyphs and UFO projects that are open, only known or gone.
#include <gtest/gtest.h>

#include <fstream>

#include "app/export/cannot_generate_reason.hpp"
#include "app/fonts/proof_font.hpp"
#include "app/proof/proof.hpp"
#include "app/projects/font_project_directory.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using R = CannotGenerateReason;

// Gives each test three projects that the shared directory knows but does not hold as open. Two of
// them have a file on disk and the third has none, which lets the tests tell a closed project from
// a deleted one.
class CannotGenerateReasonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Writing these two files is what sets glyphs and ufo apart from deletedFile, whose path
        // is never created.
        std::ofstream(folder / "Grotesk.glyphs") << "{}";
        std::ofstream(folder / "Serif.ufo") << "";
        glyphs = project(FontProject::FontProjectType::GlyphsFormat3, folder / "Grotesk.glyphs");
        ufo = project(FontProject::FontProjectType::UFO, folder / "Serif.ufo");
        deletedFile = project(FontProject::FontProjectType::UFO, folder / "Deleted.ufo");
        FontProjectDirectory::shared().setOtherProjects({glyphs, ufo, deletedFile});
    }
    // The directory is shared by the whole process, so projects left in it would change the
    // results of later tests.
    void TearDown() override { FontProjectDirectory::shared().reset(); }

    // The project gets exactly one style, "regular", tied to it by parentID. A font that names
    // another style of the project therefore refers to nothing.
    static FontProject project(FontProject::FontProjectType type, const url::Url& file) {
        FontProject made{.id = Uuid::random(), .type = type};
        made.fileURL = file;
        FontProject::Style style;
        style.id = "regular";
        style.parentID = made.id;
        made.styles.push_back(style);
        return made;
    }
    // Builds the style anew instead of taking it from the project, so that a test can name a style
    // the project lacks, such as "bold", or a project the directory has never been given.
    static ProofFont styleOf(const FontProject& project, const std::string& styleID = "regular", bool active = true) {
        FontProject::Style style;
        style.id = styleID;
        style.parentID = project.id;
        ProofFont font = ProofFont::projectStyle(style);
        font.active = active;
        return font;
    }
    static ProofFont file(const url::Url& path, bool active = true) {
        ProofFont font = ProofFont::file(path);
        font.active = active;
        return font;
    }

    test::TemporaryFolder folder;
    FontProject glyphs, ufo, deletedFile;
};

TEST_F(CannotGenerateReasonTest, reasonsInTheirOrder) {
    const ProofFont present = file(test::dejaVuPath("DejaVuSans.ttf"));
    const ProofFont deleted = file(folder / "Gone.otf");
    // Made but never handed to the directory, and its file is not written either, so the lookup by
    // parentID finds no project and the font counts as missing rather than not open.
    const FontProject unknown = project(FontProject::FontProjectType::GlyphsFormat3, folder / "Unknown.glyphs");
    struct Case {
        const char* name;
        ProofExportFacts facts;
        std::optional<R> expected;
    };
    const std::vector<Case> cases{
        {"no sections", {0, 0, {present}}, R::noSections},
        {"no active sections", {2, 0, {present}}, R::noActiveSections},
        {"no fonts", {1, 1, {}}, R::noFonts},
        {"fonts in use win over missing fonts", {1, 1, {deleted}, true}, std::nullopt},
        {"active font deleted", {1, 1, {deleted}}, R::fontsMissing},
        {"active font of a closed Glyphs project", {1, 1, {styleOf(glyphs)}}, R::fontsNotOpen},
        {"active font of a closed UFO project", {1, 1, {styleOf(ufo)}}, R::noFonts},
        {"no active font, one available", {1, 1, {file(test::dejaVuPath("DejaVuSans.ttf"), false)}}, R::noActiveFonts},
        {"no active font, none available",
         {1, 1, {file(folder / "Gone.otf", false), styleOf(glyphs, "regular", false)}}, R::fontsMissingAndNotOpen},
        {"active fonts, nothing missing or closed", {1, 1, {present}}, R::noFonts},
        {"project known nowhere", {1, 1, {styleOf(unknown)}}, R::fontsMissing},
        {"project file deleted", {1, 1, {styleOf(deletedFile)}}, R::fontsMissing},
        {"style gone from its project", {1, 1, {styleOf(ufo, "bold")}}, R::fontsMissing},
        {"only active fonts are classified", {1, 1, {present, file(folder / "Gone.otf", false)}}, R::noFonts},
    };
    // The row's name is added to the message, since the loop would otherwise not tell which case
    // failed.
    for (const auto& each : cases) EXPECT_EQ(cannotGenerateReason(each.facts), each.expected) << each.name;
}

// Takes the same three sections from all inactive to one active, so the counts must come out as 3
// and 1. The last argument says whether a font is in use; only with it true does the reason
// disappear.
TEST_F(CannotGenerateReasonTest, factsOfASectionList) {
    ProofSectionList sections({ProofSection(), ProofSection(), ProofSection()});
    const ProofFont present = file(test::dejaVuPath("DejaVuSans.ttf"));
    EXPECT_EQ(cannotGenerateReason(ProofExportFacts::of(ProofSectionList(), {present}, false)), R::noSections);
    sections.setActive(false, {sections.items[0].id, sections.items[1].id, sections.items[2].id});
    EXPECT_EQ(cannotGenerateReason(ProofExportFacts::of(sections, {present}, false)), R::noActiveSections);
    sections.setActive(true, {sections.items[1].id});
    const auto facts = ProofExportFacts::of(sections, {present}, true);
    EXPECT_EQ(facts.sectionCount, 3u);
    EXPECT_EQ(facts.activeSectionCount, 1u);
    EXPECT_EQ(cannotGenerateReason(facts), std::nullopt);
}

// The project is already among the known ones from SetUp, and being open has to win over that.
// With nothing missing and nothing left to open, the reason falls back to noFonts because the
// facts name no font in use.
TEST_F(CannotGenerateReasonTest, anOpenGlyphsProjectIsNotWaitingToBeOpened) {
    FontProjectDirectory::shared().setOpenProjects({glyphs});
    EXPECT_FALSE(hasFontsNotOpen({styleOf(glyphs)}));
    EXPECT_EQ(cannotGenerateReason({1, 1, {styleOf(glyphs)}}), R::noFonts);
}

TEST(CannotGenerateReason, explanations) {
    EXPECT_EQ(cannot_generate_reason::explanation(R::noSections), "Start by adding a section to this proof.");
    EXPECT_EQ(cannot_generate_reason::explanation(R::noActiveFonts),
              "Enable a font in the Font Picker by clicking its checkbox.");
    EXPECT_EQ(rawValue(R::fontsMissingAndNotOpen), "fontsMissingAndNotOpen");
    // Catches a reason that has no explanation text.
    for (R reason : allCases<R>()) EXPECT_FALSE(cannot_generate_reason::explanation(reason).empty());
}

}  // namespace
}  // namespace kn

namespace kn {
namespace {

// Changes one proof step by step and asks again after each change. This test has no fixture, so it
// resets the shared directory itself.
TEST(CannotGenerateReasonOfAProof, readsItsSectionsAndFonts) {
    FontProjectDirectory::shared().reset();
    const test::TemporaryFolder folder;
    Proof proof;  // one new, active section and no fonts
    EXPECT_EQ(cannotGenerateReason(proof), CannotGenerateReason::noFonts);
    ProofFont present = ProofFont::file(test::dejaVuPath("DejaVuSans.ttf"));
    ProofFont gone = ProofFont::file(folder / "Gone.otf");
    proof.fonts.setStyles({gone});
    EXPECT_EQ(cannotGenerateReason(proof), CannotGenerateReason::fontsMissing);
    // Some font can be shown: the missing one does not stop the export.
    proof.fonts.setStyles({gone, present});
    EXPECT_EQ(cannotGenerateReason(proof), std::nullopt);
    // The usable font stays in the proof from here on, which shows that the section reasons are
    // checked even when the fonts would allow an export.
    proof.sections.setActive(false, {proof.sections.items.at(0).id});
    EXPECT_EQ(cannotGenerateReason(proof), CannotGenerateReason::noActiveSections);
    proof.sections.items.clear();
    EXPECT_EQ(cannotGenerateReason(proof), CannotGenerateReason::noSections);
}

}  // namespace
}  // namespace kn
