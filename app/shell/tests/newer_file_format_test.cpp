// A proof saved by a newer file format: which versions warn, the name of the copy, and the two
// answers of the warning, both of which close the window.
#include <gtest/gtest.h>

#include <QPointer>

#include <fstream>

#include "app/foundation/application_information.hpp"
#include "app/shell/document_controller.hpp"
#include "app/shell/document_window.hpp"
#include "app/shell/document_window_rules.hpp"
#include "app/shell/proof_document.hpp"
#include "app/shell/tests/shell_test_support.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/files/file_io.hpp"

namespace kn::shell {
namespace {

// A proof file whose format version is `version` (recorded on reading, as for a proof with exports).
fs::path proofFileOfVersion(DocumentsHome& home, const std::string& name, const std::string& version) {
    // The helper first writes a complete default proof through the usual writer, then patches two
    // fields of its JSON, so everything else in the file stays as the application writes it.
    const fs::path file = home.proofFile(name);
    auto json = json_text::parseOrdered(files::readFile(file));
    json["info"]["version"] = version;
    // Nothing here creates this PDF; only its path is recorded in the proof.
    json["info"]["lastExportedFiles"] = {(home.home / "Proof.pdf").string()};
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller opens the returned path.
    std::ofstream(file) << json_text::dump(json);
    return file;
}

TEST(NewerFileFormat, WarnsFor54AndLaterWithinMajorVersion5) {
    struct Case {
        std::optional<VersionNumber> opened;
        bool warns;
    };
    // 5.10.0 shows that parts compare as numbers: as text, "5.10" would sort before "5.4". 4.9.0
    // has a minor version above 4 but the wrong major version.
    const Case cases[] = {{VersionNumber{5, 4, 0}, true},  {VersionNumber{5, 10, 0}, true}, {VersionNumber{5, 3, 9}, false},
                          {VersionNumber{4, 9, 0}, false}, {VersionNumber{5, 3, 1}, false}, {std::nullopt, false}};
    for (const auto& each : cases) {
        ProofInfo info;
        info.versionWhenOpened = each.opened;
        EXPECT_EQ(document_window::showsNewerFileFormatWarning(info), each.warns)
            << (each.opened ? each.opened->description() : "new proof");
    }
    EXPECT_FALSE(document_window::showsNewerFileFormatWarning(ProofInfo::newProof()));
}

TEST(NewerFileFormat, TheCopyIsNamedAfterTheFileAndTheApplicationsVersion) {
    // A patch number of zero is left out of the name, so 2.1.0 gives "2.1" while 2.1.3 stays
    // whole.
    EXPECT_EQ(document_window::copyName(fs::path("/p/Fonts.knproof"), VersionNumber{2, 1, 0}), "Fonts (KN 2.1 Copy)");
    EXPECT_EQ(document_window::copyName(fs::path("/p/Fonts.json"), VersionNumber{2, 1, 3}), "Fonts (KN 2.1.3 Copy)");
    // Only the last extension is cut off; the earlier dot belongs to the name.
    EXPECT_EQ(document_window::copyName(fs::path("/p/My.Fonts.knproof"), VersionNumber{2, 1, 0}), "My.Fonts (KN 2.1 Copy)");
    // Without a file or without an application version there is no name at all, rather than a
    // partial one.
    EXPECT_EQ(document_window::copyName(std::nullopt, VersionNumber{2, 1, 0}), std::nullopt);
    EXPECT_EQ(document_window::copyName(fs::path("/p/Fonts.knproof"), std::nullopt), std::nullopt);
}

TEST(NewerFileFormat, BothAnswersCloseTheWindowAndOpenACopyOpensAModifiedCopy) {
    DocumentsHome home;
    DocumentController controller;
    controller.installAsShared();
    for (const std::string answer : {document_window::openACopyButton, document_window::closeTheProofButton}) {
        home.alerts.clear();
        // The answer has to be queued before the document opens, because the hook replies as soon
        // as the alert appears and takes the first button when the queue is empty.
        home.answers = {answer};
        const fs::path file = proofFileOfVersion(home, "Fonts", "5.4.0");
        // The QPointer becomes null when the window is destroyed, which lets the test look at it
        // afterwards.
        QPointer<DocumentWindow> window = controller.windowOf(controller.openDocument(file));
        settle();
        ASSERT_EQ(home.alerts.size(), 1u) << answer;
        EXPECT_EQ(home.alerts[0].message, "Proof May Be Incompatible");
        EXPECT_EQ(home.alerts[0].informativeText, "This proof was created with a newer version of " + appName() +
                                                      ". To avoid data loss, close it or open a copy.");
        EXPECT_EQ(home.alerts[0].buttons, (std::vector<std::string>{"Open a Copy", "Close the Proof"}));
        // A window that closes is deleted through a deferred event, so another round is run before
        // the pointer is checked.
        settle();
        EXPECT_TRUE(window.isNull()) << answer;
        EXPECT_EQ(controller.documentWithFile(file), nullptr) << answer;
        if (answer == document_window::openACopyButton) {
            ASSERT_EQ(controller.documents().size(), 1u);
            ProofDocument* copy = controller.documents().front();
            // The fallback covers an application without a version number, for which copyName
            // gives nothing.
            EXPECT_EQ(copy->displayName().toStdString(), document_window::copyName(file, appVersionNumber()).value_or("Untitled"));
            EXPECT_TRUE(copy->isModified());
            EXPECT_FALSE(copy->fileURL());
            // Both passes share one controller, and the pass for the other answer expects no
            // documents, so the copy has to go first.
            controller.closeAllWithoutQuestions();
            settle();
        } else {
            EXPECT_TRUE(controller.documents().empty());
        }
    }
    // An older file is not questioned.
    home.alerts.clear();
    // 5.3.9 lies just below the limit of 5.4. An alert would show up in the list even though the
    // hook had already answered it.
    QPointer<DocumentWindow> older = controller.windowOf(controller.openDocument(proofFileOfVersion(home, "Older", "5.3.9")));
    settle();
    EXPECT_TRUE(home.alerts.empty());
    EXPECT_FALSE(older.isNull());
}

}  // namespace
}  // namespace kn::shell
