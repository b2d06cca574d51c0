// The documents of the application: opening (twice brings the window forward), untitled copies,
// modified marks and undo, the save question when closing, recent files, files that cannot be
// read, and the routing of the files given at launch.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/projects/companion_folders.hpp"
#include "app/projects/font_project_manager.hpp"
#include "app/runtime/alerts.hpp"
#include "app/runtime/edit_history.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/popover.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/shell/application.hpp"
#include "app/shell/document_controller.hpp"
#include "app/shell/document_window.hpp"
#include "app/shell/proof_document.hpp"
#include "app/shell/tests/shell_test_support.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "tests/support/file_dialog_answer.hpp"
#include "tests/support/test_support.hpp"

namespace kn::shell {
namespace {

namespace fs = std::filesystem;

// The edit goes through change(), which gets the name of the undo step and a function that alters
// the proof in place. The proof needs at least one section, since front() of an empty list is
// undefined. Passing the name the section already has makes no step.
void renameSection(ProofDocument& document, const std::string& name) {
    document.change(QStringLiteral("Rename Section"), [&](Proof& proof) { proof.sections.items.front().name = name; });
}

TEST(DocumentController, OpeningAFileTwiceBringsItsOneWindowForward) {
    DocumentsHome home;
    DocumentController controller;
    const fs::path file = home.proofFile("Specimen");
    ProofDocument* first = controller.openDocument(file);
    ASSERT_NE(first, nullptr);
    controller.newDocument();
    // The extra "." makes this path differ as text from the one opened above, so a plain string
    // comparison would open a second window. The untitled document made in between shows that the
    // match is not just with the latest document.
    EXPECT_EQ(controller.openDocument(home.home / "." / "Specimen.knproof"), first);
    EXPECT_EQ(controller.documents().size(), 2u);
    DocumentWindow* window = controller.windowOf(first);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "documentWindow");
    // The [*] is Qt's placeholder for the modified mark. windowTitle() returns it as it was set,
    // and Qt shows a mark in its place only while isWindowModified() is true.
    EXPECT_EQ(window->windowTitle(), "Specimen[*]");
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(first->proofData().sections.items.front().name, "Saved");

    // A name in the other Unicode form is the same file.
    ProofDocument* accented = controller.openDocument(home.proofFile("Caf\u00e9"));
    ASSERT_NE(accented, nullptr);
    // The first spelling has é as the single character U+00E9, this one as e followed by the
    // combining accent U+0301. The bytes differ, so the match needs both names brought to one
    // form.
    EXPECT_EQ(controller.openDocument(home.home / "Cafe\u0301.knproof"), accented);
    // A document found by its new location once it has moved, and no longer by its old one.
    first->setFileURL(home.home / "Moved.knproof");
    // The test writes no file at the new location, so the document can only be found among the
    // open ones, by the location it now has.
    EXPECT_EQ(controller.openDocument(home.home / "Moved.knproof"), first);
    ProofDocument* again = controller.openDocument(file);
    EXPECT_NE(again, first);
    // The four are the moved document, the untitled one, the accented one and the file opened
    // again. The count is needed because the check above would also hold for a null pointer from a
    // failed opening.
    EXPECT_EQ(controller.documents().size(), 4u);
    controller.closeAllWithoutQuestions();
}

TEST(DocumentController, EditsAreUndoableStepsThatMarkTheWindow) {
    DocumentsHome home;
    DocumentController controller;
    ProofDocument* document = controller.openDocument(home.proofFile("Specimen"));
    ASSERT_NE(document, nullptr);
    int changes = 0;
    // Counts the announcements of changed content, whichever way the change came about. The total
    // is checked at the end of the test.
    QObject::connect(document, &ProofDocument::proofChanged, [&] { ++changes; });

    renameSection(*document, "Edited");
    renameSection(*document, "Edited");  // no change, no step
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(document->undoStack()->count(), 1);
    EXPECT_TRUE(controller.windowOf(document)->isWindowModified());
    document->undoStack()->undo();
    EXPECT_EQ(document->proofData().sections.items.front().name, "Saved");
    EXPECT_FALSE(controller.windowOf(document)->isWindowModified());
    document->undoStack()->redo();
    EXPECT_TRUE(document->isModified());
    controller.revert(document);
    EXPECT_EQ(document->proofData().sections.items.front().name, "Saved");
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(document->undoStack()->count(), 0);
    // One for the first rename, one each for the undo, the redo and the revert. The rename to the
    // same name adds nothing.
    EXPECT_EQ(changes, 4);
}

TEST(DocumentController, TypingInOneFieldIsOneStepAndAFixUpIsNone) {
    DocumentsHome home;
    DocumentController controller;
    ProofDocument* document = controller.openDocument(home.proofFile("Specimen"));
    ASSERT_NE(document, nullptr);
    auto renameIn = [&](ui::EditHistory::Context context, const std::string& name) {
        // The context holds for as long as this object lives, so the rename below is recorded
        // under it without being handed it. It ends with the lambda, and the next rename starts
        // without it.
        ui::EditHistory::Scope scope(context);
        renameSection(*document, name);
    };
    // A key stands for one stay in a field. Edits under the same key join the step on top of the
    // stack: "E" and then "Ed" leave one step that leads from "Saved" to "Ed".
    const uint64_t focus = ui::EditHistory::newKey();
    renameIn(ui::EditHistory::merging(focus), "E");
    renameIn(ui::EditHistory::merging(focus), "Ed");
    EXPECT_EQ(document->undoStack()->count(), 1);
    // Another focus is another step.
    const uint64_t next = ui::EditHistory::newKey();
    renameIn(ui::EditHistory::merging(next), "Edited");
    EXPECT_EQ(document->undoStack()->count(), 2);
    // Typing on after a save does not hide in the saved step.
    document->markSaved();
    // The key is the one of the step before, yet a new step is needed. Joined to the saved step,
    // the edit would leave the stack at its saved position, and the document would pass for
    // unmodified.
    renameIn(ui::EditHistory::merging(next), "Edited more");
    EXPECT_EQ(document->undoStack()->count(), 3);
    EXPECT_TRUE(document->isModified());
    // The three steps end in "Ed", "Edited" and "Edited more". This undo returns to "Edited", the
    // state marked as saved, so the document is unmodified again. The next two go back past it to
    // "Ed" and then to "Saved".
    document->undoStack()->undo();
    EXPECT_FALSE(document->isModified());
    document->undoStack()->undo();
    document->undoStack()->undo();
    EXPECT_EQ(document->proofData().sections.items.front().name, "Saved");

    // A fix-up changes the proof without a step and without the edit mark.
    controller.revert(document);
    renameIn(ui::EditHistory::fixUp(), "Fixed");
    EXPECT_EQ(document->proofData().sections.items.front().name, "Fixed");
    // The revert emptied the stack, which still held the undone steps, so a count of zero here
    // shows that the fix-up added none.
    EXPECT_EQ(document->undoStack()->count(), 0);
    EXPECT_FALSE(document->isModified());
    EXPECT_FALSE(controller.windowOf(document)->isWindowModified());
}

TEST(DocumentController, ClosingAModifiedDocumentAsksFirst) {
    struct Case {
        std::string answer;
        bool closed;
        std::string saved;  // the section name in the file afterwards
    };
    // Each answer gets its own home and controller, so the file starts out as "Saved" and the list
    // of alerts is empty in each round.
    for (const Case& each : {Case{"Cancel", false, "Saved"}, Case{"Don't Save", true, "Saved"}, Case{"Save", true, "Edited"}}) {
        DocumentsHome home;
        DocumentController controller;
        const fs::path file = home.proofFile("Specimen");
        ProofDocument* document = controller.openDocument(file);
        renameSection(*document, "Edited");
        // The answer has to be in place before close() is called, because the question is asked
        // and answered within that call.
        home.answers = {each.answer};
        EXPECT_EQ(controller.close(document), each.closed) << each.answer;
        settle();
        ASSERT_EQ(home.alerts.size(), 1u);
        EXPECT_EQ(home.alerts[0].message, "Do you want to save the changes made to the document \u201CSpecimen\u201D?");
        EXPECT_EQ(home.alerts[0].informativeText, "Your changes will be lost if you don\u2019t save them.");
        EXPECT_EQ(home.alerts[0].buttons, (std::vector<std::string>{"Save", "Don't Save", "Cancel"}));
        EXPECT_EQ(controller.documents().size(), each.closed ? 0u : 1u) << each.answer;
        // Read from the disk, as the document itself is gone after two of the three answers. Only
        // "Save" may have changed the file; "Cancel" keeps the edit in the open document alone.
        EXPECT_EQ(proof_document::read(file).sections.items.front().name, each.saved) << each.answer;
    }

    // Quit: the first Cancel stops it; an unmodified document closes without a question.
    DocumentsHome home;
    DocumentController controller;
    controller.openDocument(home.proofFile("Clean"));
    ProofDocument* modified = controller.openDocument(home.proofFile("Modified"));
    renameSection(*modified, "Edited");
    home.answers = {"Cancel"};
    EXPECT_FALSE(controller.closeAll());
    settle();
    // The unmodified document was closed before the question came up, and the Cancel does not
    // bring it back. Only the document asked about stays open.
    EXPECT_EQ(controller.documents(), std::vector<ProofDocument*>{modified});
    EXPECT_EQ(home.alerts.size(), 1u);
    // A standing answer takes the place of the question, so the second closeAll() succeeds with
    // the alert count still at one.
    controller.setStandingAnswer(std::string(DocumentController::dontSaveButton));
    EXPECT_TRUE(controller.closeAll());
    settle();
    EXPECT_TRUE(controller.documents().empty());
    EXPECT_EQ(home.alerts.size(), 1u);
}

TEST(DocumentController, UntitledDocumentsAndCopies) {
    DocumentsHome home;
    DocumentController controller;
    // Proof::openACopy() below is given no controller, so it can reach this one only as the shared
    // one.
    controller.installAsShared();
    ProofDocument* first = controller.newDocument();
    ProofDocument* second = controller.newDocument();
    EXPECT_EQ(first->displayName(), "Untitled");
    EXPECT_EQ(second->displayName(), "Untitled 2");
    EXPECT_FALSE(first->isModified());
    EXPECT_EQ(first->proofData().info.newFile, true);

    Proof proof;
    proof.sections.items.front().name = "Copied";
    proof.openACopy(std::nullopt);
    proof.openACopy("Waterfall");
    ASSERT_EQ(controller.documents().size(), 4u);
    // Documents are listed in the order they were opened: the two untitled ones at 0 and 1, the
    // unnamed copy at 2 and "Waterfall" at 3.
    ProofDocument* copy = controller.documents()[2];
    EXPECT_EQ(copy->displayName(), "Untitled 3");
    EXPECT_TRUE(copy->isModified());
    EXPECT_TRUE(controller.windowOf(copy)->isWindowModified());
    EXPECT_FALSE(copy->fileURL());
    // A copy gets an id of its own while its content stays the same, so the two proofs can be told
    // apart.
    EXPECT_NE(copy->proofData().id, proof.id);
    EXPECT_EQ(copy->proofData().sections.items.front().name, "Copied");
    // An undo does not make a copy that exists in no file unmodified.
    renameSection(*copy, "Renamed");
    copy->undoStack()->undo();
    EXPECT_TRUE(copy->isModified());
    EXPECT_EQ(controller.documents()[3]->displayName(), "Waterfall");

    // Saving names the window after the file.
    test::answerNextFileDialog(home.home / "Named");
    // The copy has no file yet, so save() asks for one. The answer prepared above is "Named"
    // without an extension, and the save adds .knproof to it.
    EXPECT_TRUE(controller.save(copy));
    EXPECT_EQ(copy->fileURL(), home.home / "Named.knproof");
    EXPECT_EQ(controller.windowOf(copy)->windowTitle(), "Named[*]");
    EXPECT_FALSE(copy->isModified());
    // The mark that a new document carries in its info is left out of the written file, so a saved
    // proof does not open as a new one.
    EXPECT_FALSE(proof_document::read(home.home / "Named.knproof").info.newFile.has_value());
    controller.closeAllWithoutQuestions();
}

TEST(DocumentController, RecentDocumentsAreNewestFirstAndAtMostTen) {
    DocumentsHome home;
    DocumentController controller;
    std::vector<fs::path> files;
    for (int i = 0; i < 12; ++i) files.push_back(home.proofFile("P" + std::to_string(i)));
    for (const auto& file : files) controller.openDocument(file);
    controller.openDocument(files[5]);  // already open: forward, and first in the list again
    auto recents = controller.recentDocuments();
    ASSERT_EQ(recents.size(), 10u);
    // Opening P0 to P11 in turn puts P11 first. P5 then moves to the front instead of being listed
    // twice, which gives P5, P11, P10, P9, P8, P7, P6, P4, P3, P2. P1 and P0 fall off the end, so
    // the last of the ten is files[2].
    EXPECT_EQ(recents[0], files[5]);
    EXPECT_EQ(recents[1], files[11]);
    EXPECT_EQ(recents[9], files[2]);

    // A file that went away stays listed; opening it shows why it cannot be read.
    controller.closeAllWithoutQuestions();
    settle();
    fs::remove(files[11]);
    EXPECT_EQ(controller.recentDocuments().size(), 10u);
    EXPECT_EQ(controller.openDocument(files[11]), nullptr);
    EXPECT_EQ(home.alerts.size(), 1u);

    // P0 had dropped out of the list, and opening it puts it back at the front. The menu of its
    // new window is therefore expected to begin with it.
    QWidget* window = controller.windowOf(controller.openDocument(files[0]));
    QMenu* recentMenu = window->findChild<QMenu*>("openRecentMenu");
    ASSERT_NE(recentMenu, nullptr);
    EXPECT_EQ(recentMenu->actions().front()->text(), "P0.knproof");
    EXPECT_EQ(recentMenu->actions().size(), 12);  // ten files, a separator, "Clear Menu"
    // Other documents opening leave the menu alone until it opens; it then shows the list as it is.
    QAction* first = recentMenu->actions().front();
    controller.openDocument(files[1]);
    // Compares the action itself and not its text: the same object in front means that the menu
    // was not filled anew.
    EXPECT_EQ(recentMenu->actions().front(), first);
    // The signal is sent by hand in place of opening the menu on the screen. The menu is filled in
    // answer to it, so without it the old entries would still be there.
    emit recentMenu->aboutToShow();
    EXPECT_EQ(recentMenu->actions().front()->text(), "P1.knproof");
    controller.clearRecentDocuments();
    EXPECT_TRUE(controller.recentDocuments().empty());
    emit recentMenu->aboutToShow();
    EXPECT_EQ(recentMenu->actions().size(), 1);
}

TEST(DocumentController, OpensFilesOffTheMainThreadInTheirOrderAndRefusesHugeOnesUnread) {
    DocumentsHome home;
    DocumentController controller;
    const fs::path first = home.proofFile("First");
    const fs::path second = home.proofFile("Second");
    const fs::path huge = home.home / "Huge.knproof";
    test::writeFile(huge, "");
    // resize_file needs an existing file, hence the empty one written first. The number is widened
    // before the shift because 3 << 30, which is 3 GiB, does not fit in a 32-bit int.
    fs::resize_file(huge, uintmax_t{3} << 30);  // sparse: refused by its size, never read
    const fs::path third = home.proofFile("Third");

    // Five paths lead to three documents and one alert: the huge file is refused, and the last
    // path is the first file in another spelling. The refusal does not keep the third file from
    // opening.
    controller.openDocuments({first, second, huge, third, home.home / "." / "First.knproof"});
    EXPECT_TRUE(controller.documents().empty()) << "nothing is read on the calling thread";
    untilOpened(controller, home.queue);
    std::vector<std::optional<fs::path>> opened;
    for (ProofDocument* document : controller.documents()) opened.push_back(document->fileURL());
    EXPECT_EQ(opened, (std::vector<std::optional<fs::path>>{first, second, third}));
    ASSERT_EQ(home.alerts.size(), 1u);
    EXPECT_EQ(home.alerts[0].message, "The document \u201CHuge.knproof\u201D could not be opened.");
    EXPECT_EQ(home.alerts[0].informativeText,
              "The file couldn\u2019t be opened because it is too large to be a proof (proofs are at most 64 MB).");
    // The first file is named again at the end of the request, and that second mention moves it
    // ahead of the third in the recent list.
    EXPECT_EQ(controller.recentDocuments().front(), first);

    // An open file comes forward at once.
    controller.openDocuments({second});
    // Nothing is left waiting right after the call, so a file that is already open does not take
    // the way through the background reading.
    EXPECT_EQ(controller.pendingOpenCount(), 0u);
    EXPECT_EQ(controller.documents().size(), 3u);

    // A request of more windows than are made in one turn opens them all, in its order.
    std::vector<fs::path> many;
    for (int i = 0; i < 40; ++i) many.push_back(home.proofFile("Many " + std::to_string(i)));
    controller.openDocuments(many);
    untilOpened(controller, home.queue);
    ASSERT_EQ(controller.documents().size(), 43u);
    // The three documents opened earlier keep places 0 to 2, so the new ones start at 3 and end at
    // 42.
    for (size_t i = 0; i < many.size(); ++i) EXPECT_EQ(controller.documents()[3 + i]->fileURL(), many[i]) << i;
    controller.closeAllWithoutQuestions();
}

TEST(DocumentWindow, MenuShortcutsReachTheWindowFromItsPopoverOnly) {
    DocumentsHome home;
    DocumentController controller;
    DocumentWindow* window = controller.windowOf(controller.openDocument(home.proofFile("Specimen")));
    ASSERT_NE(window, nullptr);
    // A QPointer becomes null when its object is deleted, so it does not dangle if the popover
    // goes away by itself.
    QPointer<ui::Popover> popover = new ui::Popover(window->centralWidget(), new QWidget);
    popover->present();
    QKeyEvent newDocument(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
    // The key goes straight to the popover and not to the window. The second document shows that
    // the window's New command ran all the same.
    QCoreApplication::sendEvent(popover, &newDocument);
    EXPECT_EQ(controller.documents().size(), 2u);
    // A popover of no proof window offers the window nothing.
    QWidget elsewhere;
    QPointer<ui::Popover> other = new ui::Popover(&elsewhere, new QWidget);
    other->present();
    QKeyEvent again(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::sendEvent(other, &again);
    EXPECT_EQ(controller.documents().size(), 2u);
    popover->dismiss();
    other->dismiss();
    controller.closeAllWithoutQuestions();
}

TEST(DocumentController, ANewWindowsEnvironmentWorkDoesNotGrowWithTheOpenWindows) {
    DocumentsHome home;
    DocumentController controller;
    // The environment work of making one more window, with `open` windows open already.
    int made = 0;
    // Opens windows until the wanted number is reached, then measures one more. `made` is kept
    // between the calls, so each file name is new and no opening merely brings a window forward.
    auto stepsOfOneMore = [&](int open) {
        while (made < open) controller.openDocument(home.proofFile("Proof " + std::to_string(made++)));
        // The counter is a running total for the whole process, so the work of one window is the
        // difference of two readings.
        const quint64 before = ui::Environment::listenerStepCount();
        controller.openDocument(home.proofFile("Proof " + std::to_string(made++)));
        return ui::Environment::listenerStepCount() - before;
    };
    const quint64 few = stepsOfOneMore(3);
    const quint64 many = stepsOfOneMore(24);
    // Guards the comparison below: if nothing were counted, zero against zero would pass it.
    EXPECT_GT(few, 0u);
    // The fourth window is compared with the twenty-fifth. A quarter more is allowed, so 100 steps
    // may become 125, while work that grew with the number of open windows would go far beyond
    // that.
    EXPECT_LE(many, few + few / 4) << "a window's values are announced to its own widgets only";
    controller.closeAllWithoutQuestions();
}

TEST(DocumentController, FilesOfANewerMajorVersionOpenNoWindow) {
    DocumentsHome home;
    DocumentController controller;
    const fs::path newer = home.home / "Newer.knproof";
    test::writeFile(newer, R"({"info": {"version": "6.0.0"}, "sections": []})");
    const fs::path broken = home.home / "Broken.knproof";
    // A lone brace is not valid JSON, so this file fails while it is parsed, whereas the one
    // before parses well and is refused for its version.
    test::writeFile(broken, "{");
    EXPECT_EQ(controller.openDocument(newer), nullptr);
    EXPECT_EQ(controller.openDocument(broken), nullptr);
    EXPECT_TRUE(controller.documents().empty());
    ASSERT_EQ(home.alerts.size(), 2u);
    EXPECT_EQ(home.alerts[0].message, "The document \u201CNewer.knproof\u201D could not be opened.");
    EXPECT_EQ(home.alerts[0].informativeText,
              "This proof was saved by a newer version of Kerniva, and is not compatible with this version.");
    // A file enters the recent list only by opening successfully, so neither of the two is there.
    EXPECT_TRUE(controller.recentDocuments().empty());
}

TEST(Application, FilesAtLaunchOpenProofsAndMakeOneProofOfTheRest) {
    DocumentsHome home;
    const fs::path proof = home.proofFile("Specimen");
    const fs::path regular = test::dejaVuPath("DejaVuSans.ttf");
    const fs::path bold = test::dejaVuPath("DejaVuSans-Bold.ttf");
    TestApplicationParts parts;
    Application application(parts.options(home));

    // The paths are of two kinds: the proof is opened as a document, and the others are gathered
    // for one new proof. The font file that does not exist does not stop the launch.
    EXPECT_EQ(application.launch({proof, regular, bold, home.home / "missing.ttf"}), Application::Start::running);
    untilOpened(application.documents(), home.queue);
    ASSERT_EQ(application.documents().documents().size(), 1u);
    EXPECT_EQ(application.documents().documents()[0]->fileURL(), proof);
    // The new proof comes later than the opened one, after a delay on the test's queue. Until this
    // clock is moved on, only the proof file has a window.
    home.queue.advance(std::chrono::milliseconds(200));
    ASSERT_EQ(application.documents().documents().size(), 2u);
    ProofDocument* made = application.documents().documents()[1];
    EXPECT_EQ(made->displayName(), "Untitled");
    EXPECT_TRUE(made->isModified());
    // Two styles from three font paths: the file that does not exist adds none.
    EXPECT_EQ(made->proofData().fonts.styles().size(), 2u);
    ASSERT_EQ(made->proofData().sections.items.size(), 1u);

    // A later start of the same user: its files open here.
    application.openFiles({proof});
    // Specimen is open already, so it comes forward and the count stays at two.
    EXPECT_EQ(application.documents().documents().size(), 2u);

    // Quit answers every question, then resets what the companion shares.
    home.answers = {"Don't Save"};
    // One answer is enough, as only the untitled proof made from the fonts is modified. Specimen
    // closes without a question.
    EXPECT_TRUE(application.quit());
    settle();
    EXPECT_EQ(parts.exits, 1);
    EXPECT_TRUE(application.documents().documents().empty());
    // An empty JSON object means that no fonts are listed as in use once the application has quit.
    EXPECT_EQ(test::readFile(companion_folders::fontsInUseFile()), "{}");
}

}  // namespace
}  // namespace kn::shell
