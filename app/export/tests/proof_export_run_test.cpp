// The export run with the application's own engine: the preparation of a proof that lacks an
// export folder or a usable font, the console milestones, and the export copy with its sections
// prepared and its fonts refreshed and arranged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/export/layout_engine_export.hpp"
#include "app/export/proof_export_run.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;
using Kind = DesignAttributeType;

ProofSection textSection(const std::string& text) {
    content::TextInputContent typed;
    typed.text = text;
    ProofSection section(LayoutType::simple);
    section.content.recipe = content::ContentStep(typed);
    return section;
}

// Two DejaVu fonts (the second the default) as a proof holds them before their information is
// read; an uppercase section and an inactive one.
Proof sampleProof() {
    std::vector<ProofFont> styles{ProofFont::file(test::dejaVuPath("DejaVuSans.ttf")),
                                  ProofFont::file(test::dejaVuPath("DejaVuSerif.ttf"))};
    ProofFontCollection fonts;
    fonts.setStyles(styles);
    fonts.defaultID = styles[1].id;
    auto upper = textSection("Hamburg");
    CaseTransformationOptions change;
    change.type = CaseTransformationType::uppercase;
    upper.design.set(DesignAttributeValue::make<Kind::changeCase>(change));
    auto inactive = textSection("Not exported");
    inactive.active = false;
    return Proof(ProofSectionList({upper, inactive}), std::nullopt, std::nullopt, fonts);
}

size_t positionOf(const std::string& text, const std::string& line) {
    const auto found = text.find(line);
    EXPECT_NE(found, std::string::npos) << line;
    return found;
}

class ProofExportRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("kn-run-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "out");
        CurrentProofGenJob::shared().clear();
    }
    void TearDown() override {
        CurrentProofGenJob::shared().clear();
        std::error_code error;
        fs::remove_all(root_, error);
    }

    fs::path root_;
    ScopedStandardUserDefaults defaults_;
};

TEST_F(ProofExportRunTest, AProofWithoutFolderOrUsableFontIsPreparedFirst) {
    const fs::path out = root_ / "out";
    struct Case {
        const char* name;
        std::optional<fs::path> folder;  // the proof's export folder
        bool fontsExist;
        std::optional<fs::path> chosen;  // none: the user cancels
        int expectedQuestions;
        bool exports;
        std::optional<fs::path> expectedFolder;
    };
    const Case cases[] = {
        {"no folder, the user cancels", std::nullopt, true, std::nullopt, 1, false, std::nullopt},
        {"no folder, the user chooses one", std::nullopt, true, out, 1, true, out},
        {"a folder that is gone is asked for again", root_ / "gone", true, out, 1, true, out},
        {"a folder and fonts in use: nothing asked", out, true, std::nullopt, 0, true, out},
        {"no usable font: the export ends silently", out, false, out, 0, false, out},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentProofGenJob::shared().clear();
        defaults_.store().remove(export_completion::proofGenInProgressKey);
        for (const auto& entry : fs::directory_iterator(out)) fs::remove(entry.path());
        Proof proof = sampleProof();
        if (c.folder) proof.settings.exportedFiles.exportFolder = LinkedFile{*c.folder};
        if (!c.fontsExist) {
            auto styles = proof.fonts.styles();
            for (auto& font : styles) font.binaryURL = root_ / "missing.ttf";
            proof.fonts.setStyles(styles);
        }
        int questions = 0;
        ExportRunOptions options;
        options.engine = ExportEngine::app;
        options.chooseExportFolder = [&] {
            ++questions;
            return proof_export::FolderChoice{c.chosen.has_value(), c.chosen};
        };

        testing::internal::CaptureStdout();
        const auto outcome = runExport(proof, options);
        const std::string printed = testing::internal::GetCapturedStdout();

        EXPECT_EQ(questions, c.expectedQuestions);
        const auto& folder = proof.settings.exportedFiles.exportFolder;
        EXPECT_EQ(folder ? std::optional<fs::path>(folder->url) : std::nullopt, c.expectedFolder);
        if (!c.exports) {
            EXPECT_EQ(outcome.status, std::nullopt);
            EXPECT_FALSE(CurrentProofGenJob::shared().job());
            EXPECT_FALSE(defaults_.store().hasValue(export_completion::proofGenInProgressKey));
            EXPECT_EQ(printed.find("starting to export"), std::string::npos);
            EXPECT_TRUE(fs::is_empty(out));
            continue;
        }
        EXPECT_EQ(outcome.status, ProofGenJob::Status::completedSuccessfully);
        ASSERT_EQ(outcome.exportedFiles.size(), 1u);
        EXPECT_EQ(outcome.exportedFiles[0].parent_path(), out);
        EXPECT_EQ(outcome.pageCounts, std::vector<std::optional<int64_t>>{1});
        // The milestones in their order, the fonts in use between them.
        const auto start = positionOf(printed, "\U0001F40E starting to export PDF...\n");
        const auto fonts = positionOf(printed, "\nFonts In Use:\n\tDejaVuSerif.ttf\n");
        const auto sent = positionOf(printed, "Sent to generate.\n");
        EXPECT_LT(start, fonts);
        EXPECT_LT(fonts, sent);
    }
}

TEST_F(ProofExportRunTest, TheExportCopy) {
    for (const auto engine : {ExportEngine::app, ExportEngine::python}) {
        SCOPED_TRACE(engine == ExportEngine::app ? "own engine" : "proof engine");
        Proof document = sampleProof();
        const auto fontsBefore = document.fonts.styles();

        testing::internal::CaptureStdout();
        const Proof copy = proof_export_run::makeExportCopy(document, engine);
        testing::internal::GetCapturedStdout();

        // Only the active section, prepared for the engine: the features with either engine,
        // the text changed only for the proof engine.
        ASSERT_EQ(copy.sections.items.size(), 1u);
        const auto& section = copy.sections.items[0];
        EXPECT_EQ(section.content.recipe.textInput()->text, engine == ExportEngine::python ? "HAMBURG" : "Hamburg");
        EXPECT_EQ(section.design.openType().explicitlyTurnedOn,
                  (std::vector<OpenTypeFeatureTag>{OpenTypeFeatureTag::case_, OpenTypeFeatureTag::cpsp}));
        ASSERT_EQ(document.sections.items.size(), 2u);  // the document's own sections stay as they were
        EXPECT_EQ(document.sections.items[0].content.recipe.textInput()->text, "Hamburg");
        EXPECT_FALSE(document.sections.items[0].design.contains(Kind::openType));

        // The default font first in the copy; the document keeps its order but takes the
        // information read from the files.
        ASSERT_EQ(copy.fonts.styles().size(), 2u);
        EXPECT_EQ(copy.fonts.styles()[0].id, fontsBefore[1].id);
        EXPECT_EQ(copy.fonts.styles()[0].familyName(), "DejaVu Serif");
        ASSERT_EQ(document.fonts.styles().size(), 2u);
        EXPECT_EQ(document.fonts.styles()[0].id, fontsBefore[0].id);
        EXPECT_EQ(document.fonts.styles()[0].familyName(), "DejaVu Sans");
        EXPECT_TRUE(document.fonts.styles()[0].storedInfo);
        EXPECT_FALSE(fontsBefore[0].storedInfo);
    }
}

// A font file damaged while its proof is open, after its information and glyphs were read: the
// export draws nothing from what was read before and says so. Alone, the font is refused and no
// PDF is made; beside a sound font, it is left out of the style comparison and the PDF is made.
TEST_F(ProofExportRunTest, AFontDamagedAfterItWasReadIsLeftOutAndSaid) {
    const fs::path out = root_ / "out";
    const fs::path damaged = root_ / "F.ttf";
    fs::copy_file(test::dejaVuPath("DejaVuSansMono.ttf"), damaged);
    const auto comparison = [] {
        auto section = textSection("Hamburg");
        section.setLayout(LayoutType::styleComparison);
        return section;
    }();
    struct Case {
        const char* name;
        bool withSoundFont;
        bool exports;
    };
    for (const auto& c : {Case{"alone", false, false}, Case{"beside a sound font", true, true}}) {
        SCOPED_TRACE(c.name);
        CurrentProofGenJob::shared().clear();
        for (const auto& entry : fs::directory_iterator(out)) fs::remove(entry.path());
        fs::copy_file(test::dejaVuPath("DejaVuSansMono.ttf"), damaged, fs::copy_options::overwrite_existing);
        auto font = ProofFont::file(damaged);
        font.refreshInfoFromBinary();
        ASSERT_TRUE(font.storedInfo.has_value());
        ASSERT_TRUE(font.ctFontFromBinary(12));  // its glyphs are in the font cache
        std::vector<ProofFont> styles{font};
        if (c.withSoundFont) styles.push_back(ProofFont::file(test::dejaVuPath("DejaVuSerif.ttf")));
        ProofFontCollection fonts;
        fonts.setStyles(styles);
        fonts.defaultID = font.id;
        Proof proof(ProofSectionList({textSection("Hamburg"), comparison}), std::nullopt, std::nullopt, fonts);
        proof.settings.exportedFiles.exportFolder = LinkedFile{out};
        test::writeFile(damaged, test::readFile(damaged).substr(0, 30000));

        ExportRunOptions options;
        options.engine = ExportEngine::app;
        testing::internal::CaptureStdout();
        const auto outcome = runExport(proof, options);
        testing::internal::GetCapturedStdout();
        const std::string note = "The font file \u201cF.ttf\u201d: the font file is damaged: the ";
        EXPECT_TRUE(std::ranges::any_of(outcome.leftOut, [&](const std::string& line) {
            return line.starts_with(note) && line.ends_with(" table runs past the end of the file; the font is left out "
                                                            "of the proof.");
        })) << testing::PrintToString(outcome.leftOut);
        if (!c.exports) {
            EXPECT_NE(outcome.status, ProofGenJob::Status::completedSuccessfully);
            EXPECT_TRUE(outcome.exportedFiles.empty());
            EXPECT_TRUE(fs::is_empty(out));
            continue;
        }
        EXPECT_EQ(outcome.status, ProofGenJob::Status::completedSuccessfully);
        ASSERT_EQ(outcome.exportedFiles.size(), 1u);
        // Nothing else is said to be left out: the sound font draws every section.
        EXPECT_EQ(outcome.leftOut.size(), 1u) << testing::PrintToString(outcome.leftOut);
    }
}

// A PDF that cannot reach its export folder (the folder removed meanwhile, a folder where the PDF
// goes) is kept beside the proof under a name no file has: the PDF is made, the result says where
// and why, and the temporary folder keeps nothing.
TEST_F(ProofExportRunTest, APdfThatCannotReachItsFolderIsKeptBesideTheProof) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path&)> folder;  // made in the case's root
        const char* problem;
    };
    const std::vector<Case> cases{
        {"removed", [](const fs::path& root) { return root / "gone"; }, "The export folder \u201c"},
        {"a file", [](const fs::path& root) {
             test::writeFile(root / "Proofs", "a file, not a folder");
             return root / "Proofs";
         }, "The export folder \u201c"},
        {"taken", [](const fs::path& root) {
             fs::create_directories(root / "out" / "Font Proof.pdf");
             return root / "out";
         }, "The PDF could not be placed in \u201c"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const fs::path root = root_ / each.name;
        fs::create_directories(root / "tmp");
        fs::create_directories(root / "proof");
        test::writeFile(root / "proof" / "Font Proof.pdf", "an older PDF");
        const test::ScopedEnvironment tmp("TMPDIR", (root / "tmp").string());
        LayoutEngineExportOptions options;
        options.exportFolder = each.folder(root);
        options.proofDocumentFile = root / "proof" / "p.knproof";
        const auto result = exportWithLayoutEngine(sampleProof(), options);
        EXPECT_TRUE(result.allSucceeded);
        EXPECT_TRUE(result.failures.empty());
        const fs::path kept = root / "proof" / "Font Proof 2.pdf";
        EXPECT_EQ(result.keptElsewhere, std::vector<url::Url>{kept});
        EXPECT_EQ(result.exportedFiles, std::vector<url::Url>{kept});
        EXPECT_TRUE(fs::is_regular_file(kept));
        EXPECT_EQ(test::readFile(root / "proof" / "Font Proof.pdf"), "an older PDF");
        ASSERT_EQ(result.keptElsewhereNotes.size(), 1u);
        const auto& note = result.keptElsewhereNotes[0];
        EXPECT_EQ(note.rfind(each.problem, 0), 0u) << note;
        // Why, in words: a file where the folder should be is no folder, a folder that is gone is missing.
        if (std::string(each.name) == "a file") {
            EXPECT_NE(note.find("\u201d is not a folder. "), std::string::npos) << note;
        } else if (std::string(each.name) == "removed") {
            EXPECT_NE(note.find("\u201d is missing. "), std::string::npos) << note;
        }
        EXPECT_NE(note.find(". The PDF was saved as \u201c"), std::string::npos) << note;
        EXPECT_NE(note.find("Font Proof 2.pdf\u201d instead."), std::string::npos) << note;
        EXPECT_TRUE(fs::is_empty(root / "tmp"));
    }
}

}  // namespace
}  // namespace kn
