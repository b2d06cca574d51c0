#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/foundation/coding/coding.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/proof/proof.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/files/content_type.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;

class ProofDocumentTest : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("kn-proof-document-" + Uuid::random().uuidString());
        fs::create_directories(folder);
        ErrorReporter::shared().clear();
    }
    void TearDown() override {
        fs::remove_all(folder);
        proof_document::setDocumentOpener(nullptr);
    }
    fs::path file(const std::string& name, const std::string& text) {
        const auto path = folder / name;
        files::writeFileAtomically(path, text);
        return path;
    }
    Proof read(const std::string& text, std::string* console = nullptr) {
        testing::internal::CaptureStdout();
        try {
            auto proof = proof_document::read(file("p.knproof", text));
            const auto printed = testing::internal::GetCapturedStdout();
            if (console) *console = printed;
            return proof;
        } catch (...) {
            testing::internal::GetCapturedStdout();
            throw;
        }
    }

    ScopedStandardUserDefaults defaults;
    ScopedLocaleOverride locale{"en_US"};
    fs::path folder;
};

TEST_F(ProofDocumentTest, VersionsAndTheCurrentForm) {
    std::string console;
    const auto old = read(
        R"({"info":{"version":"5.2","lastExportedFiles":["~/Proofs/A.pdf"]},"sections":[{"active":true,"name":"W","layout":"waterfall","design":{"fontSize":[30,20]}}]})",
        &console);
    EXPECT_EQ(console, "Opened Proof Version 5.2\n");
    EXPECT_EQ(old.info.version, currentProofFileVersion);
    EXPECT_EQ(old.info.versionWhenOpened, (VersionNumber{5, 2, 0}));
    EXPECT_TRUE(old.sections.items[0].design.contains(DesignAttributeType::rowSpacing));

    EXPECT_EQ(read(R"({"info":{"version":"5.99.99"}})").info.version, currentProofFileVersion);
    try {
        read(R"({"info":{"version":"6.0.0"},"sections":[]})");
        ADD_FAILURE();
    } catch (const ProofDecodingError& error) {
        EXPECT_EQ(error.description(),
                  "This proof was saved by a newer version of Kerniva, and is not compatible with this version.");
    }
    EXPECT_THROW(read(R"({"sections":[]})"), DecodingError);

    const auto infoOnly = read(R"({"info":{"version":4.0}})");
    EXPECT_TRUE(infoOnly.sections.items.empty());
    const auto text = proof_document::fileText(infoOnly);
    const auto top = Json::parse(text);
    std::vector<std::string> keys;
    for (auto it = top.begin(); it != top.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"fonts", "info", "sections", "settings"}));
    EXPECT_NE(text.find("\"version\": \"5.3.1\""), std::string::npos) << text;
}

TEST_F(ProofDocumentTest, ReadAndSavedTwiceGivesTheSameBytes) {
    const std::string sections =
        R"("sections":[{"active":true,"name":"G","layout":"glyphGrid","design":{"gridGutters":{"gutters":{"width":10,"height":20}}}},{"active":false,"name":"S","layout":"simple","design":{}}])";
    const auto proof = read(R"({"info":{"version":"5.0.0"},"settings":{"units":{"layout":"pt","typography":"pt"}},)" +
                            sections + "}");
    // A required attribute that was missing is there, in the proof's units.
    EXPECT_EQ(proof.sections.items[1].design.fontSize(GraphicLengthUnit::points).values,
              std::vector<Measurement>{Measurement::points(48)});
    const auto first = proof_document::fileText(proof);
    EXPECT_EQ(first, proof_document::fileText(read(first)));

    // Lengths stored in points come back in the proof's units.
    const auto metric = read(
        R"({"info":{"version":"5.3.1"},"settings":{"units":{"layout":"mm","typography":"pt"},"pageSize":{"width":612,"height":792}},)" +
        sections + "}");
    EXPECT_EQ(metric.settings.pageSize.width.unit, GraphicLengthUnit::millimeters);
    EXPECT_EQ(metric.sections.items[0].design.gridGutters(GraphicLengthUnit::points).gutters->width.unit,
              GraphicLengthUnit::millimeters);
}

TEST_F(ProofDocumentTest, TheDocumentTypeHasItsMIMEType) {
    EXPECT_EQ(ContentType::proof().preferredMIMEType(), std::optional<std::string>(Proof::mimeType));
    EXPECT_EQ(ContentType::forFilenameExtension("knproof"), ContentType::proof());
    EXPECT_EQ(ContentType::pdf().preferredMIMEType(), std::nullopt);
}

TEST_F(ProofDocumentTest, FoldersAndEmptyFilesAreCorrupt) {
    EXPECT_THROW(proof_document::read(folder), ProofDocumentError);
    EXPECT_THROW(proof_document::read(file("empty.knproof", "")), ProofDocumentError);
}

TEST_F(ProofDocumentTest, ANewProof) {
    const Proof proof;
    ASSERT_EQ(proof.sections.items.size(), 1u);
    EXPECT_EQ(proof.sections.items[0].name, "New Section");
    EXPECT_EQ(proof.info.newFile, true);
    EXPECT_EQ(proof.info.version, currentProofFileVersion);
}

TEST_F(ProofDocumentTest, TheClipboardFormHasNoFileVersion) {
    Proof proof(ProofSectionList({ProofSection(LayoutType::waterfall, UnitSettings{})}));
    proof.sections.items[0].design.remove(DesignAttributeType::rowSpacing);
    const auto data = proof_document::transferData(proof);
    EXPECT_EQ(data.find('\n'), std::string::npos);
    testing::internal::CaptureStdout();
    const auto pasted = proof_document::fromTransferData(data);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Opened Unknown Proof Version\n");
    EXPECT_NE(pasted.id, proof.id);
    ASSERT_EQ(pasted.sections.items.size(), 1u);
    EXPECT_NE(pasted.sections.items[0].id, proof.sections.items[0].id);
    // Without a file version the section repairs of older files do not apply.
    EXPECT_FALSE(pasted.sections.items[0].design.contains(DesignAttributeType::rowSpacing));
}

TEST_F(ProofDocumentTest, OpeningACopy) {
    fs::path opened;
    std::string title;
    std::string contents;
    proof_document::setDocumentOpener([&](const fs::path& path, const std::string& name) {
        opened = path;
        title = name;
        contents = files::readFile(path);
    });
    const Proof proof;
    proof.openACopy(std::nullopt);
    EXPECT_EQ(title, "Untitled");
    EXPECT_EQ(opened.extension(), ".knproof");
    EXPECT_FALSE(fs::exists(opened));
    EXPECT_NE(contents.find("New Section"), std::string::npos);
    proof.openACopy(std::string("Copy"));
    EXPECT_EQ(title, "Copy");

    proof_document::setDocumentOpener([](const fs::path&, const std::string&) { throw std::runtime_error("no"); });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    proof.openACopy(std::nullopt);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    const auto reports = ErrorReporter::shared().reports();
    ASSERT_EQ(reports.size(), 1u);
    ErrorReporter::shared().clear();
}

}  // namespace
}  // namespace kn
