/*
 * Exercises how proofs are read, saved, put on the clipboard and opened as copies, and when the
 * documents they link to may be read. Most tests pass JSON to the fixture's read, which writes it
 * to a file in a temporary folder, parses it and captures what is printed. The document opener and
 * the error reporter belong to the whole process, so the fixture resets the one after each test
 * and clears the other before it. The permission test is a chain in which later steps rely on
 * files and permissions made by earlier ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/proof/linked_file_permissions.hpp"
#include "app/proof/proof.hpp"
#include "platform/native/core/json_text.hpp"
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
        // The random part keeps runs at the same time apart; with a fixed name, one run's TearDown
        // would delete another's files.
        folder = fs::temp_directory_path() / ("kn-proof-document-" + Uuid::random().uuidString());
        fs::create_directories(folder);
        // OpeningACopy expects exactly one report, so reports left by earlier tests must be gone.
        ErrorReporter::shared().clear();
    }
    void TearDown() override {
        fs::remove_all(folder);
        // An opener may hold references to a test's local variables and must not outlive that
        // test.
        proof_document::setDocumentOpener(nullptr);
    }
    // The name may contain subfolders, as in "received/own.txt"; the tests create those folders
    // first.
    fs::path file(const std::string& name, const std::string& text) {
        const auto path = folder / name;
        files::writeFileAtomically(path, text);
        return path;
    }
    // Each call overwrites the same p.knproof, so a returned proof can't be tied to its file's
    // later contents. Tests that depend on where a proof lies call proof_document::read with their
    // own path instead.
    Proof read(const std::string& text, std::string* console = nullptr) {
        testing::internal::CaptureStdout();
        try {
            auto proof = proof_document::read(file("p.knproof", text));
            const auto printed = testing::internal::GetCapturedStdout();
            if (console) *console = printed;
            return proof;
        } catch (...) {
            // GoogleTest allows one stdout capture at a time. Without ending it here, a read that
            // throws, as several tests expect, would make the next capture abort the program.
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
    // The short version "5.2" is read as 5.2.0 and kept in versionWhenOpened, while info.version
    // moves on to the current one. The waterfall section comes without row spacing, and reading
    // must add it.
    const auto old = read(
        R"({"info":{"version":"5.2","lastExportedFiles":["~/Proofs/A.pdf"]},"sections":[{"active":true,"name":"W","layout":"waterfall","design":{"fontSize":[30,20]}}]})",
        &console);
    EXPECT_EQ(console, "Opened Proof Version 5.2\n");
    EXPECT_EQ(old.info.version, currentProofFileVersion);
    EXPECT_EQ(old.info.versionWhenOpened, (VersionNumber{5, 2, 0}));
    EXPECT_TRUE(old.sections.items[0].design.contains(DesignAttributeType::rowSpacing));

    // 5.99.99 is later than the current 5.3.1 and still opens, while 6.0.0 below is refused: a
    // higher minor number is no obstacle, a higher major number is.
    EXPECT_EQ(read(R"({"info":{"version":"5.99.99"}})").info.version, currentProofFileVersion);
    try {
        read(R"({"info":{"version":"6.0.0"},"sections":[]})");
        // Reached only if the read did not throw. The try block is used because the message of the
        // error is checked too.
        ADD_FAILURE();
    } catch (const ProofDecodingError& error) {
        EXPECT_EQ(error.description(),
                  "This proof was saved by a newer version of Kerniva, and is not compatible with this version.");
    }
    // The info object is required, while sections may be absent, as the next read shows.
    EXPECT_THROW(read(R"({"sections":[]})"), DecodingError);

    // The version may also be a JSON number. Absent sections give an empty list, not the "New
    // Section" that a newly made proof starts with.
    const auto infoOnly = read(R"({"info":{"version":4.0}})");
    EXPECT_TRUE(infoOnly.sections.items.empty());
    const auto text = proof_document::fileText(infoOnly);
    // Parsing that keeps the order of the text lets the loop see the keys as written. A parser
    // that sorts them would make the comparison pass for any order.
    const auto top = json_text::parseOrdered(text);
    std::vector<std::string> keys;
    for (auto it = top.begin(); it != top.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"fonts", "info", "sections", "settings"}));
    EXPECT_NE(text.find("\"version\": \"5.3.1\""), std::string::npos) << text;
}

TEST_F(ProofDocumentTest, ReadAndSavedTwiceGivesTheSameBytes) {
    const std::string sections =
        R"("sections":[{"active":true,"name":"G","layout":"glyphGrid","design":{"gridGutters":{"gutters":{"width":10,"height":20}}}},{"active":false,"name":"S","layout":"simple","design":{}}])";
    // The first section lacks most attributes and the second has an empty design, so reading has
    // defaults to fill in. For that reason the saved text is compared with a second save and not
    // with this input.
    const auto proof = read(R"({"info":{"version":"5.0.0"},"settings":{"units":{"layout":"pt","typography":"pt"}},)" +
                            sections + "}");
    // A required attribute that was missing is there, in the proof's units.
    EXPECT_EQ(proof.sections.items[1].design.fontSize(GraphicLengthUnit::points).values,
              std::vector<Measurement>{Measurement::points(48)});
    // If the filled-in values, the order of keys or the number format changed on a second pass,
    // opening and saving a proof would alter its file each time.
    const auto first = proof_document::fileText(proof);
    EXPECT_EQ(first, proof_document::fileText(read(first)));

    // Lengths stored in points come back in the proof's units.
    const auto metric = read(
        R"({"info":{"version":"5.3.1"},"settings":{"units":{"layout":"mm","typography":"pt"},"pageSize":{"width":612,"height":792}},)" +
        sections + "}");
    // Only the unit is compared here. For scale, 612 points are 8.5 inches, or 215.9 mm.
    EXPECT_EQ(metric.settings.pageSize.width.unit, GraphicLengthUnit::millimeters);
    // Points are passed in, yet the gutter comes back in millimeters: the unit passed does not
    // override the one the proof's layout setting gave the stored value.
    EXPECT_EQ(metric.sections.items[0].design.gridGutters(GraphicLengthUnit::points).gutters->width.unit,
              GraphicLengthUnit::millimeters);
}

TEST_F(ProofDocumentTest, TheDocumentTypeHasItsMIMEType) {
    EXPECT_EQ(ContentType::proof().preferredMIMEType(), std::optional<std::string>(Proof::mimeType));
    EXPECT_EQ(ContentType::forFilenameExtension("knproof"), ContentType::proof());
    EXPECT_EQ(ContentType::pdf().preferredMIMEType(), std::nullopt);
}

TEST_F(ProofDocumentTest, FoldersAndEmptyFilesAreCorrupt) {
    // Both cases must end in ProofDocumentError, unlike the text without info above, which parses
    // as JSON and ends in DecodingError.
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
    // Row spacing is taken out on purpose. A 5.2 file gets it back on reading, so its absence
    // after pasting shows that the repair was not run.
    proof.sections.items[0].design.remove(DesignAttributeType::rowSpacing);
    const auto data = proof_document::transferData(proof);
    // The clipboard form is a single line, while saved files are compared by their exact bytes
    // elsewhere.
    EXPECT_EQ(data.find('\n'), std::string::npos);
    testing::internal::CaptureStdout();
    const auto pasted = proof_document::fromTransferData(data);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Opened Unknown Proof Version\n");
    // The proof and its sections get new ids, so a paste into the same program can't be confused
    // with the original.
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
    // The contents are read inside the opener because the file exists only during the call: once
    // openACopy has returned, it is gone.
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

    // An exception from the opener must stay inside openACopy and become an error report; if it
    // escaped, the test would fail. The captures keep the expected messages out of the test
    // output.
    proof_document::setDocumentOpener([](const fs::path&, const std::string&) { throw std::runtime_error("no"); });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    proof.openACopy(std::nullopt);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    // One report in all means that the two successful copies before added none.
    const auto reports = ErrorReporter::shared().reports();
    ASSERT_EQ(reports.size(), 1u);
    ErrorReporter::shared().clear();
}


// A document section's text as the proof shows and saves it.
std::string shownText(const Proof& proof, size_t index) {
    // at() throws on a bad index instead of reading past the end. The "(none)" text keeps a
    // section without text apart from one whose text is empty.
    const auto text = proof.sections.items.at(index).content.contentText();
    return text ? *text : std::string("(none)");
}

TEST_F(ProofDocumentTest, DocumentsOutsideTheProofsFolderAreReadOnlyOnceAllowed) {
    fs::create_directories(folder / "received" / "notes");
    fs::create_directories(folder / "elsewhere");
    // Comparing the paths as plain strings would find "received" at the start of "receivedness"
    // and wrongly count beside.txt as inside.
    fs::create_directories(folder / "receivedness");
    file("received/own.txt", "own words");
    file("received/notes/deeper.txt", "deeper words");
    file("elsewhere/passwords.txt", "SECRET one");
    file("receivedness/beside.txt", "SECRET two");
    // The link lies in the proof's folder but its target does not, so the place must be judged by
    // the resolved path.
    fs::create_symlink(folder / "elsewhere" / "passwords.txt", folder / "received" / "link.txt");
    // The stored result "as sent" differs from the text of every file made above, so the shown
    // text tells whether the document was read or the saved text kept.
    const auto linking = [](const std::string& name, const std::string& path) {
        return R"({"active":true,"name":")" + name + R"(","layout":"simple","design":{},"content":{"recipe":{"document":{"file":")" +
               path + R"(","interpretation":"text"}},"result":"as sent"}})";
    };
    // Two sections, Outside and Again, use this same path, so that one permission can be seen to
    // reach both. The checks below go by index, so the order of the sections matters: 0 is Own, 2
    // is Outside, 4 is Beside, 5 is Link and 6 is Again.
    const std::string outside = (folder / "elsewhere" / "passwords.txt").string();
    const fs::path received = file(
        "received/proof.knproof",
        R"({"info":{"version":"5.3.1"},"sections":[)" + linking("Own", "own.txt") + "," + linking("Deeper", "notes/deeper.txt") +
            "," + linking("Outside", outside) + "," + linking("Climbing", "../elsewhere/passwords.txt") + "," +
            linking("Beside", (folder / "receivedness" / "beside.txt").string()) + "," + linking("Link", "link.txt") + "," +
            linking("Again", outside) + "]}");
    Proof proof = proof_document::read(received);
    // The proof's folder and below it are read; elsewhere (a folder whose name only begins like
    // it, the way up, a link out of it) the proof keeps the text it came with.
    for (const auto& [index, shown] : std::vector<std::pair<size_t, std::string>>{
             {0, "own words"}, {1, "deeper words"}, {2, "as sent"}, {3, "as sent"}, {4, "as sent"}, {5, "as sent"}, {6, "as sent"}}) {
        EXPECT_EQ(shownText(proof, index), shown) << proof.sections.items[index].name;
    }
    // A section kept from its document says so through awaitsPermission, and one that was read
    // does not.
    EXPECT_TRUE(proof.sections.items[2].content.recipe.document()->awaitsPermission());
    EXPECT_FALSE(proof.sections.items[0].content.recipe.document()->awaitsPermission());
    // Saved as it stands: nothing of the files outside.
    proof_document::write(proof, folder / "received" / "saved.knproof");
    EXPECT_EQ(files::readFile(folder / "received" / "saved.knproof").find("SECRET"), std::string::npos);
    // Saving must not grant anything by itself: a proof still waiting for permission leaves the
    // list of its new file empty.
    EXPECT_TRUE(linked_file_permissions::allowedFiles(folder / "received" / "saved.knproof").empty());

    // Allowed once: every section naming the file reads it, and the file remembers it.
    EXPECT_TRUE(linked_file_permissions::allowInProof(proof, outside));
    // The open proof takes in the text at once, without being read again.
    EXPECT_EQ(shownText(proof, 2), "SECRET one");
    EXPECT_EQ(shownText(proof, 6), "SECRET one");
    // Permission covers the one file named, not other files outside the folder.
    EXPECT_EQ(shownText(proof, 4), "as sent");
    EXPECT_FALSE(linked_file_permissions::allowInProof(proof, outside)) << "nothing left to allow";
    // Writing comes before reading again, because the new read must find the permission with this
    // file. Section 5 reaches the allowed document through its link and now shows it too, while
    // section 4 still shows its stored text.
    proof_document::write(proof, received);
    const Proof again = proof_document::read(received);
    EXPECT_EQ(shownText(again, 2), "SECRET one");
    EXPECT_EQ(shownText(again, 5), "SECRET one") << "a link to an allowed file";
    EXPECT_EQ(shownText(again, 4), "as sent");
    // The permission belongs to that proof file, not to another one naming the same document.
    fs::copy_file(received, folder / "received" / "other.knproof");
    // (Its stored text is what the allowed proof saved.)
    EXPECT_TRUE(proof_document::read(folder / "received" / "other.knproof")
                    .sections.items[2]
                    .content.recipe.document()
                    ->awaitsPermission());

    // Sections from the clipboard read no document until allowed, wherever it is.
    const std::string payload = "[" + linking("Pasted", (folder / "received" / "own.txt").string()) + "]";
    // An access object with nothing set, passed in the decoder's context, makes even own.txt wait,
    // although it exists and was read freely from the proof beside it. Leaving out that context
    // entry is what makes the last check below read the file, so code that decodes text from
    // outside must pass it.
    const auto pasted = Decoder(json_text::parseOrdered(payload)[0], {{linked_file::accessKey, std::make_shared<const LinkedFileAccess>()}})
                            .decode<ProofSection>();
    EXPECT_TRUE(pasted.content.recipe.document()->awaitsPermission());
    // Values made in this program read their documents.
    EXPECT_FALSE(Decoder(json_text::parseOrdered(payload)[0]).decode<ProofSection>().content.recipe.document()->awaitsPermission());
}

}  // namespace
}  // namespace kn
