/*
 * Tests the steps that ready a proof for export as PDF: naming files, finding a folder, and
 * choosing, ordering and listing fonts. The multiplePDFs setting runs through most of them: one
 * PDF with a simple layout needs just the default font, while several PDFs need all active fonts.
 * The fixture fixes the time zone, locale and date, so that names can be compared as exact
 * strings.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/proof/proof_export.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

class ProofExportTest : public testing::Test {
protected:
    // The time in file names follows the local zone; without UTC the expected 12.15.09 would
    // change with the machine.
    void SetUp() override { setenv("TZ", "UTC", 1); }
    ScopedStandardUserDefaults defaults;
    ScopedLocaleOverride locale{"en_US"};
    const Date date = Date::fromUnixTime(1798114509);  // 2026-12-24 12:15:09 UTC
};

TEST_F(ProofExportTest, FileNames) {
    Proof proof;
    // A reference into the proof, so each case below changes the settings that exportFileName
    // reads. Every field the cases vary is set each time, and nothing carries over.
    auto& files = proof.settings.exportedFiles;
    // The index counts from 0 and the printed number from 1, so index 2 gives "Proof 3". With no
    // choice made for the number, it appears when there are several PDFs and not for a single one;
    // false leaves it out even then. An empty name or ".." becomes "Font Proof", and each slash
    // becomes a hyphen, so "../../etc/x" gives "..-..-etc-x".
    const struct {
        std::string fileName;
        bool addDate;
        bool addTime;
        std::optional<bool> number;
        bool prefix;
        int64_t index;
        bool single;
        std::string expected;
    } cases[] = {
        {"Font Proof", false, false, std::nullopt, false, 0, true, "Font Proof"},
        {"Proof", true, true, std::nullopt, false, 2, false, "Proof 3 2026-12-24 - 12.15.09"},
        {"Proof", false, true, false, false, 2, false, "Proof 12.15.09"},
        {"Proof", true, false, std::nullopt, true, 0, false, "1 2026-12-24 Proof"},
        {"", false, false, std::nullopt, false, 0, true, "Font Proof"},
        {"../../etc/x", false, false, std::nullopt, false, 0, true, "..-..-etc-x"},
        {"..", false, false, std::nullopt, false, 0, true, "Font Proof"},
    };
    for (const auto& c : cases) {
        files.fileName = c.fileName;
        files.addDate = c.addDate;
        files.addTime = c.addTime;
        files.addPDFNumber = c.number;
        files.dynamicInfoPlacement = c.prefix ? ExportedFileSettings::FileNameAdditionPlacement::prefix
                                              : ExportedFileSettings::FileNameAdditionPlacement::suffix;
        const auto name = proof_export::exportFileName(proof, c.index, c.single, date);
        EXPECT_EQ(name, c.expected) << c.fileName;
        // A slash left in the name would turn it into a path and send the PDF to another folder.
        EXPECT_EQ(name.find('/'), std::string::npos);
    }
    // The loop left the settings of its last case, including the name "..", so they start afresh.
    files = ExportedFileSettings{};
    files.fileName = "P";
    files.addDate = true;
    // The third proof has index 2 and becomes "P 3 2026-12-24". Its addDate is then off, because
    // the date is already part of the name and would otherwise be added a second time. With false,
    // the number is left out.
    const auto named = proof_export::proofsWithFinalFileNames({proof, proof, proof}, true, date);
    ASSERT_EQ(named.size(), 3u);
    EXPECT_EQ(named[2].settings.exportedFiles.fileName, "P 3 2026-12-24");
    EXPECT_FALSE(named[2].settings.exportedFiles.addDate);
    EXPECT_EQ(proof_export::proofsWithFinalFileNames({proof}, false, date)[0].settings.exportedFiles.fileName,
              "P 2026-12-24");
}

TEST_F(ProofExportTest, ChecksBeforeExport) {
    Proof proof;
    const auto folder = std::filesystem::temp_directory_path();
    int asked = 0;
    // The answer is captured by value because the parameter ends when chooser returns, while the
    // counter is captured by reference so that all choosers add to the same total.
    auto chooser = [&](proof_export::FolderChoice answer) {
        return [&asked, answer] {
            ++asked;
            return answer;
        };
    };
    // The folder does not exist, which is what makes the chooser necessary.
    proof.settings.exportedFiles.exportFolder = LinkedFile{url::Url("/nonexistent/kerniva/folder")};
    // A choice counts only if it is both confirmed and names a folder. Here the folder is given
    // but not confirmed, so the old setting must stay; next it is confirmed without a folder,
    // which fails as well.
    EXPECT_FALSE(proof_export::askForExportFolder(proof, chooser({false, folder})));
    EXPECT_EQ(proof.settings.exportedFiles.exportFolder->url, url::Url("/nonexistent/kerniva/folder"));
    EXPECT_FALSE(proof_export::askForExportFolder(proof, chooser({true, std::nullopt})));
    EXPECT_TRUE(proof_export::askForExportFolder(proof, chooser({true, folder})));
    EXPECT_EQ(asked, 3);
    // The folder stored by the call before exists, so the chooser is not asked: its refusal has no
    // effect and the count stays at 3.
    EXPECT_TRUE(proof_export::askForExportFolder(proof, chooser({false, std::nullopt})));
    EXPECT_EQ(asked, 3);
    // No usable font: no export, with one PDF or several.
    EXPECT_FALSE(proof_export::prepareForExport(proof, chooser({false, std::nullopt})));
    proof.settings.exportedFiles.multiplePDFs = true;
    EXPECT_FALSE(proof_export::prepareForExport(proof, chooser({false, std::nullopt})));
}

TEST_F(ProofExportTest, FontsTheExportNeeds) {
    std::vector<ProofFont> fonts;
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"}) {
        fonts.push_back(ProofFont::file(test::dejaVuPath(name)));
    }
    ProofFontCollection collection;
    collection.setStyles(fonts);
    // The default is the second font, so code that simply took the first one would be caught.
    collection.defaultID = fonts[1].id;
    auto proofWith = [&](std::vector<LayoutType> layouts, bool multiple) {
        ProofSectionList sections;
        for (auto layout : layouts) sections.items.push_back(ProofSection(layout, UnitSettings{}));
        Proof proof(std::move(sections), std::nullopt, std::nullopt, collection);
        proof.settings.exportedFiles.multiplePDFs = multiple;
        return proof;
    };
    const std::set<Uuid> onlyDefault{fonts[1].id};
    const std::set<Uuid> all{fonts[0].id, fonts[1].id, fonts[2].id};
    // One PDF with a simple layout needs only the default font. Several PDFs need all three, and
    // so does a style comparison even in one PDF. A proof without sections also gets all of them.
    EXPECT_EQ(proof_export::fontIDsToPrepare(proofWith({LayoutType::simple}, false)), onlyDefault);
    EXPECT_EQ(proof_export::fontIDsToPrepare(proofWith({LayoutType::simple}, true)), all);
    EXPECT_EQ(proof_export::fontIDsToPrepare(proofWith({LayoutType::styleComparison}, false)), all);
    EXPECT_EQ(proof_export::fontIDsToPrepare(proofWith({}, false)), all);

    auto proof = proofWith({LayoutType::glyphGrid}, false);
    // The glyph grid is set in the default font alone, so only that font is marked.
    proof_export::markFontsWithAllGlyphsUsed(proof);
    EXPECT_FALSE(proof.fonts.styles()[0].allGlyphsUsed);
    EXPECT_EQ(proof.fonts.styles()[1].allGlyphsUsed, true);
    testing::internal::CaptureStdout();
    // Besides printing the list, this removes the other fonts from the proof, so it has to come
    // after the check of the first font's mark.
    proof_export::keepOnlyFontsInUse(proof);
    const auto printed = testing::internal::GetCapturedStdout();
    // The names come from the fonts' loaded information, which these fonts do not have yet.
    EXPECT_EQ(printed, "\nFonts In Use:\n\t \n\n");
    ASSERT_EQ(proof.fonts.styles().size(), 1u);
    EXPECT_EQ(proof.fonts.styles()[0].id, fonts[1].id);
}

// Fonts of DejaVu files with their information loaded, as an export reads them.
std::vector<ProofFont> loadedDejaVuFonts(const std::vector<std::string>& files) {
    std::vector<ProofFont> fonts;
    for (const auto& file : files) {
        fonts.push_back(ProofFont::file(test::dejaVuPath(file)));
        // Sorting by family name and the familyNames helper both depend on the information loaded
        // here.
        fonts.back().refreshInfoFromBinary();
    }
    return fonts;
}

std::vector<std::string> familyNames(const Proof& proof) {
    std::vector<std::string> names;
    // A missing name becomes "?", so the list keeps one entry for each font and its positions
    // still match.
    for (const auto& font : proof.fonts.styles()) names.push_back(font.familyName().value_or("?"));
    return names;
}

TEST_F(ProofExportTest, FontsArrangedForTheExport) {
    const auto fonts = loadedDejaVuFonts({"DejaVuSans.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"});
    // By family name in reverse, the fonts run Serif, Sans Mono, Sans. In the third case Serif is
    // the default and the rest stay Sans, Sans Mono, as they were added, which shows that one PDF
    // does not use the sort criteria even with sortActively on.
    const struct {
        const char* name;
        bool multiple;
        bool sortActively;
        std::optional<size_t> defaultIndex;
        std::vector<std::string> expected;
    } cases[] = {
        {"several PDFs: by the sort criteria", true, false, 0, {"DejaVu Serif", "DejaVu Sans Mono", "DejaVu Sans"}},
        {"one PDF: the default first, the others in their order", false, false, 2,
         {"DejaVu Sans Mono", "DejaVu Sans", "DejaVu Serif"}},
        {"one PDF: the default first also when the fonts sort themselves", false, true, 1,
         {"DejaVu Serif", "DejaVu Sans", "DejaVu Sans Mono"}},
        {"one PDF without a default font", false, false, std::nullopt, {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProofFontCollection collection;
        collection.setStyles(fonts);
        // Set in every case, so that the cases with one PDF prove the criteria are ignored and not
        // merely absent.
        collection.setSortCriteria({SortCriterion{Uuid::random(), SortAttribute::Kind::familyName, SortOrder::reverse}});
        collection.sortActively = c.sortActively;
        collection.defaultID = c.defaultIndex ? std::optional<Uuid>(fonts[*c.defaultIndex].id) : std::nullopt;
        Proof proof(ProofSectionList({ProofSection(LayoutType::simple)}), std::nullopt, std::nullopt, collection);
        proof.settings.exportedFiles.multiplePDFs = c.multiple;

        proof_export::arrangeFontsForExport(proof);
        EXPECT_EQ(familyNames(proof), c.expected);
        // The default is held by id and not by position, so moving the fonts must leave it as it
        // was.
        EXPECT_EQ(proof.fonts.defaultID, collection.defaultID);
        EXPECT_EQ(proof.fonts.sortActively, c.sortActively);
    }
}

TEST_F(ProofExportTest, FontsInUseListedByProjectStyleOrFileName) {
    auto fonts = loadedDejaVuFonts({"DejaVuSans.ttf", "DejaVuSerif.ttf"});
    FontProject::Style style;
    style.id = "Bold";
    // A fixed id, because the list prints its first eight characters, "12345678...".
    style.parentID = Uuid::fromString("12345678-9abc-4def-8123-456789abcdef").value();
    auto project = ProofFont::projectStyle(style);
    // The style has a binary with a file name of its own, yet must be listed as a project style
    // and not as DejaVuSans-Bold.ttf.
    project.binaryURL = test::dejaVuPath("DejaVuSans-Bold.ttf");  // its compiled binary
    fonts.push_back(project);
    auto inactive = ProofFont::file(test::dejaVuPath("DejaVuSansMono.ttf"));
    // An inactive font must stay out of the list even when several PDFs are made.
    inactive.active = false;
    fonts.push_back(inactive);
    ProofFontCollection collection;
    collection.setStyles(fonts);
    collection.defaultID = fonts[1].id;
    Proof proof(ProofSectionList({ProofSection(LayoutType::simple)}), std::nullopt, std::nullopt, collection);

    // Captures the proof by reference, so the second call sees the changed multiplePDFs setting.
    const auto printed = [&] {
        testing::internal::CaptureStdout();
        proof_export::printFontsInUse(proof);
        return testing::internal::GetCapturedStdout();
    };
    // With one PDF and a simple layout, only the default font, the second one, is in use.
    EXPECT_EQ(printed(), "\nFonts In Use:\n\tDejaVuSerif.ttf\n\n");
    proof.settings.exportedFiles.multiplePDFs = true;
    EXPECT_EQ(printed(),
              "\nFonts In Use:\n\tDejaVuSans.ttf\n\tDejaVuSerif.ttf\n\tprojectStyle(12345678..., style: Bold)\n\n");
    EXPECT_EQ(proof.fonts.styles().size(), 4u);  // listing keeps every font
}

}  // namespace
}  // namespace kn
