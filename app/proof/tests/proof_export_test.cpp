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
    void SetUp() override { setenv("TZ", "UTC", 1); }
    ScopedStandardUserDefaults defaults;
    ScopedLocaleOverride locale{"en_US"};
    const Date date = Date::fromUnixTime(1798114509);  // 2026-12-24 12:15:09 UTC
};

TEST_F(ProofExportTest, FileNames) {
    Proof proof;
    auto& files = proof.settings.exportedFiles;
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
        EXPECT_EQ(name.find('/'), std::string::npos);
    }
    files = ExportedFileSettings{};
    files.fileName = "P";
    files.addDate = true;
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
    auto chooser = [&](proof_export::FolderChoice answer) {
        return [&asked, answer] {
            ++asked;
            return answer;
        };
    };
    proof.settings.exportedFiles.exportFolder = LinkedFile{url::Url("/nonexistent/kerniva/folder")};
    EXPECT_FALSE(proof_export::askForExportFolder(proof, chooser({false, folder})));
    EXPECT_EQ(proof.settings.exportedFiles.exportFolder->url, url::Url("/nonexistent/kerniva/folder"));
    EXPECT_FALSE(proof_export::askForExportFolder(proof, chooser({true, std::nullopt})));
    EXPECT_TRUE(proof_export::askForExportFolder(proof, chooser({true, folder})));
    EXPECT_EQ(asked, 3);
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
    EXPECT_EQ(proof_export::fontIDsToPrepare(proofWith({LayoutType::simple}, false)), onlyDefault);
    EXPECT_EQ(proof_export::fontIDsToPrepare(proofWith({LayoutType::simple}, true)), all);
    EXPECT_EQ(proof_export::fontIDsToPrepare(proofWith({LayoutType::styleComparison}, false)), all);
    EXPECT_EQ(proof_export::fontIDsToPrepare(proofWith({}, false)), all);

    auto proof = proofWith({LayoutType::glyphGrid}, false);
    proof_export::markFontsWithAllGlyphsUsed(proof);
    EXPECT_FALSE(proof.fonts.styles()[0].allGlyphsUsed);
    EXPECT_EQ(proof.fonts.styles()[1].allGlyphsUsed, true);
    testing::internal::CaptureStdout();
    proof_export::keepOnlyFontsInUse(proof);
    const auto printed = testing::internal::GetCapturedStdout();
    // The names come from the fonts' loaded information, which these fonts do not have yet.
    EXPECT_EQ(printed, "\nFonts In Use:\n\t \n\n");
    ASSERT_EQ(proof.fonts.styles().size(), 1u);
    EXPECT_EQ(proof.fonts.styles()[0].id, fonts[1].id);
}

}  // namespace
}  // namespace kn
