// The application's exporter: the run goes to a thread of its own while every change of the
// current job happens on the main queue, the proof's changes reach the document as one edit, a
// cancel reaches the run through its task; and the rules of File ▸ Export PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/export/export_controls.hpp"
#include "app/export/export_report.hpp"
#include "app/export/ui/core_controls.hpp"
#include "app/export/ui/export_button.hpp"
#include "app/export/ui/tests/hover_support.hpp"
#include "app/export/ui/export_pdf_command.hpp"
#include "app/export/ui/proof_exporter.hpp"
#include "app/runtime/command.hpp"
#include "app/runtime/focused_values.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/runtime/workspace.hpp"
#include "app/shell/focused_document_values.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;
using S = ProofGenJob::Status;

// A proof that can be exported: one active text section and DejaVu Sans.
Proof exportableProof(const std::optional<fs::path>& folder) {
    content::TextInputContent typed;
    typed.text = "Hamburgefonstiv";
    ProofSection section(LayoutType::simple);
    section.content.recipe = content::ContentStep(typed);
    ProofFontCollection fonts;
    fonts.setStyles({ProofFont::file(test::dejaVuPath("DejaVuSans.ttf"))});
    Proof proof(ProofSectionList({section}), std::nullopt, std::nullopt, fonts);
    // Without a folder the proof leaves the choice to the run, which suits the tests that replace
    // the run. The test of a real export passes one, so that no folder chooser is asked for.
    if (folder) proof.settings.exportedFiles.exportFolder = LinkedFile{*folder};
    return proof;
}

// The document of a window: the proof, and every write of it counted.
// A field that counts the times the keyboard left it.
struct FocusCountingField : QLineEdit {
    using QLineEdit::QLineEdit;
    int focusOuts = 0;

protected:
    void focusOutEvent(QFocusEvent* event) override {
        ++focusOuts;
        QLineEdit::focusOutEvent(event);
    }
};

struct RecordedDocument : ui::Observable {
    Proof proof;
    // Counts only writes through the binding. The tests also assign proof directly to set the
    // scene, which neither counts nor notifies.
    int writes = 0;
    ui::Binding<Proof> binding() {
        return ui::Binding<Proof>([this] { return proof; },
                                  [this](const Proof& value) {
                                      proof = value;
                                      ++writes;
                                      notifyChanged();
                                  },
                                  this);
    }
};

// Every change of the current job: its status and whether it came on the main thread.
struct JobRecorder {
    std::vector<std::optional<S>> statuses;
    bool allOnMain = true;
    int observer;
    JobRecorder() {
        // The thread on which the observer is called is compared with the application's, and
        // allOnMain never goes back to true, so one change from an export's thread is enough to
        // fail the test. The closure holds this recorder's address, hence the removal in the
        // destructor.
        observer = CurrentProofGenJob::shared().observe([this](std::optional<S> status) {
            statuses.push_back(status);
            if (QThread::currentThread() != qApp->thread()) allOnMain = false;
        });
    }
    ~JobRecorder() { CurrentProofGenJob::shared().removeObserver(observer); }
};

// Waits for a condition without blocking the main thread. An export's thread posts its job changes
// to the main queue and waits for them, so a test that blocked here, on a join or a future, would
// leave both threads waiting for each other. The condition is checked before the time limit, so
// one that already holds returns true without running any event.
bool runEventsUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class ProofExporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The main queue is shared by the whole process and installed only once; the current job
        // is shared too and may still hold what an earlier test left.
        if (!hasMainQueue()) ui::QtMainQueue::install();
        CurrentProofGenJob::shared().clear();
    }
    void TearDown() override {
        // An export that a failed assertion left behind must end before its services and the
        // shared job are taken away. Empty services bring back the application's own run for the
        // next test.
        runEventsUntil([] { return ProofExporter::runningExportCount() == 0; });
        ProofExporter::setServices({});
        CurrentProofGenJob::shared().clear();
        knui::setDriven(false);
    }
    ScopedStandardUserDefaults defaults_;
    test::TemporaryFolder folder_;
};

TEST_F(ProofExporterTest, aRunOffTheMainThreadChangesTheJobOnlyThereAndTheProofInOneEdit) {
    // Starts as true so that a run that is never called fails the later check, too.
    std::atomic<bool> runOnMainThread{true};
    std::atomic<bool> release{false};
    // A run in place of the real one, which takes the job through its steps on a fixed script. It
    // holds in the font export until the test sets release, so that the test can look at the state
    // in the middle.
    ProofExporter::setServices({.run = [&](Proof& proof, const ExportRunOptions& options) {
                                    runOnMainThread = QThread::currentThread() == qApp->thread();
                                    // Each job change goes through onMain, which returns only when
                                    // the change is done. That is why the closures may capture
                                    // locals by reference.
                                    auto step = [&](std::function<bool(ProofGenJob&)> change) {
                                        options.onMain([&] { CurrentProofGenJob::shared().update(change); });
                                    };
                                    options.onMain([&] {
                                        CurrentProofGenJob::shared().start(proof.id, systemClock().now());
                                        CurrentProofGenJob::shared().update([&](ProofGenJob& job) {
                                            // The task is what a cancel reaches the run through;
                                            // it is attached in the same hop as the start, so
                                            // other main queue work does not meet the job without
                                            // it.
                                            job.task = options.task;
                                            return true;
                                        });
                                    });
                                    // This changes the export's own copy, off the main thread. The
                                    // document still has no write while the run is held, and gets
                                    // this folder only together with the files set at the end.
                                    proof.settings.exportedFiles.exportFolder = LinkedFile{"/tmp/chosen"};
                                    step([](ProofGenJob& job) { return job.beginFontExport(); });
                                    // The windows stay responsive while the run works.
                                    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                    step([](ProofGenJob& job) { return job.beginPDFGeneration(); });
                                    step([](ProofGenJob& job) { return job.finish(true, systemClock().now()); });
                                    options.onMain([&] { options.completion.setLastExportedFiles({"/tmp/chosen/Font Proof.pdf"}); });
                                    return ExportRunOutcome{};
                                },
                                .configure = {}});
    RecordedDocument document;
    document.proof = exportableProof(std::nullopt);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new FocusCountingField(&window);
    layout->addWidget(field);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    JobRecorder recorder;

    // The exporter is a temporary and gone after this statement, while the export begins only
    // later, so start() must keep what it needs by itself. The field must have lost the focus by
    // the time start() returns; the test has run no events yet when it looks at the count.
    ProofExporter(document.binding(), std::nullopt, PDFActionOption::doNothing, &window).start();
    EXPECT_EQ(field->focusOuts, 1) << "the text edit ends before the export reads the proof";
    EXPECT_TRUE(field->hasFocus()) << "and the keyboard comes back to the field: the window is not left without a focus";
    ASSERT_TRUE(runEventsUntil([] { return CurrentProofGenJob::shared().status() == S::exportingFonts; }));
    EXPECT_TRUE(CurrentProofGenJob::shared().job()->task.has_value());
    EXPECT_EQ(document.writes, 0);
    release = true;
    ASSERT_TRUE(runEventsUntil([] { return ProofExporter::runningExportCount() == 0; }));

    EXPECT_FALSE(runOnMainThread);
    EXPECT_TRUE(recorder.allOnMain);
    // A started job already stands at generatingPDF, so that status appears before and after the
    // fonts. Start and the attached task together give one entry, not two.
    EXPECT_EQ(recorder.statuses, (std::vector<std::optional<S>>{S::generatingPDF, S::exportingFonts, S::generatingPDF,
                                                                S::completedSuccessfully}));
    EXPECT_EQ(document.writes, 1) << "the folder and the exported files reach the document together";
    EXPECT_EQ(document.proof.settings.exportedFiles.exportFolder, LinkedFile{"/tmp/chosen"});
    EXPECT_EQ(document.proof.info.lastExportedFiles, std::vector<url::Url>{"/tmp/chosen/Font Proof.pdf"});
}

TEST_F(ProofExporterTest, aCancelReachesTheRunThroughItsTask) {
    std::atomic<bool> sawStop{false};
    ProofExporter::setServices({.run = [&](Proof& proof, const ExportRunOptions& options) {
                                    options.onMain([&] {
                                        CurrentProofGenJob::shared().start(proof.id, systemClock().now());
                                        CurrentProofGenJob::shared().update([&](ProofGenJob& job) {
                                            job.task = options.task;
                                            return job.beginFontExport();
                                        });
                                    });
                                    // The limit of 30000 turns of at least 1 ms, so 30 s or more,
                                    // ends the thread even when no cancel arrives; sawStop then
                                    // stays false and the test fails instead of hanging.
                                    for (int i = 0; i < 30000 && !options.stop.stop_requested(); ++i) {
                                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                    }
                                    sawStop = options.stop.stop_requested();
                                    return ExportRunOutcome{};
                                },
                                .configure = {}});
    RecordedDocument document;
    document.proof = exportableProof(std::nullopt);
    CoreControlsModel controls(document.proof.id, CurrentProofGenJob::shared());
    ProofExporter(document.binding(), std::nullopt, PDFActionOption::doNothing).start();
    ASSERT_TRUE(runEventsUntil([&] { return controls.exportState() == ExportState::of(ExportState::Kind::exportingFonts); }));
    // The status changes at the cancel, not when the run ends. The run returns without finishing
    // the job, so the stopped status stays and the export state is idle again.
    controls.cancelExport();
    EXPECT_EQ(CurrentProofGenJob::shared().status(), S::stoppedByUser);
    ASSERT_TRUE(runEventsUntil([] { return ProofExporter::runningExportCount() == 0; }));
    EXPECT_TRUE(sawStop);
    EXPECT_EQ(controls.exportState(), ExportState::of(ExportState::Kind::idle));
}

TEST_F(ProofExporterTest, anotherWindowCancelsOnlyThroughItsShownCancelAndBothWindowsSayIt) {
    ProofExporter::setServices({.run = [&](Proof& proof, const ExportRunOptions& options) {
                                    options.onMain([&] {
                                        CurrentProofGenJob::shared().start(proof.id, systemClock().now());
                                        CurrentProofGenJob::shared().update([&](ProofGenJob& job) {
                                            job.task = options.task;
                                            return job.beginFontExport();
                                        });
                                    });
                                    for (int i = 0; i < 30000 && !options.stop.stop_requested(); ++i) {
                                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                    }
                                    return ExportRunOutcome{};
                                },
                                .configure = {}});
    RecordedDocument quire, arbor;
    quire.proof = exportableProof(std::nullopt);
    arbor.proof = exportableProof(std::nullopt);
    QWidget quireWindow, arborWindow;
    // In a Qt window title, [*] is the place for the mark of unsaved changes. The notice checked
    // below must name the window without it.
    quireWindow.setWindowTitle("Quire[*]");
    arborWindow.setWindowTitle("Arbor[*]");
    // Both windows look at the one current job, and only their proofs differ: what is the own
    // export to the first is another proof's export to the second.
    auto* exporting = new CoreControls(quire.binding(), CurrentProofGenJob::shared(), [] { return std::nullopt; }, nullptr,
                                       &quireWindow);
    auto* other = new CoreControls(arbor.binding(), CurrentProofGenJob::shared(), [] { return std::nullopt; }, nullptr,
                                   &arborWindow);
    for (QWidget* window : {&quireWindow, &arborWindow}) {
        window->resize(320, 200);
        window->show();
    }
    exporting->exportButton()->button()->click();
    ASSERT_TRUE(runEventsUntil([] { return CurrentProofGenJob::shared().status() == S::exportingFonts; }));
    EXPECT_EQ(other->exportState(), ExportState::exportingAnotherProof(true));

    // The greyed face itself takes no click: only the Cancel shown over it cancels.
    QPushButton* face = other->exportButton()->button();
    EXPECT_FALSE(face->isEnabled());
    // click() on a disabled button does nothing and would prove little. A mouse event that a
    // disabled widget leaves alone goes on to its parent, so this also shows that the row does not
    // take it for a cancel.
    QTest::mouseClick(face, Qt::LeftButton, {}, face->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(CurrentProofGenJob::shared().status(), S::exportingFonts);

    test::hover(other->exportButton(), true);
    QPushButton* cancel = other->exportButton()->cancelButton();
    ASSERT_TRUE(cancel->isVisible());
    EXPECT_EQ(cancel->text(), "Cancel");
    cancel->click();
    EXPECT_EQ(CurrentProofGenJob::shared().status(), S::stoppedByUser);
    ASSERT_TRUE(runEventsUntil([] { return ProofExporter::runningExportCount() == 0; }));
    QApplication::processEvents();

    // The window whose export stopped says where it was stopped, under its button.
    const ExportReport* report = ExportReports::shared().report(quire.proof.id);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->kind, ExportReport::Kind::cancelled);
    EXPECT_EQ(report->summary, "Export cancelled from \u201cArbor\u201d");
    EXPECT_EQ(report->details,
              std::vector<std::string>{"The export was cancelled from the window \u201cArbor\u201d before its PDF was made."});
    EXPECT_EQ(exporting->exportButton()->button()->property("knValue").toMap().value("notice").toString(),
              QString::fromStdString(report->summary));
    // The notice belongs to the proof whose export stopped, not to the window that stopped it: the
    // second proof has no report, and the first one's names the second window.
    EXPECT_FALSE(ExportReports::shared().report(arbor.proof.id));
    // Without this the check at the end would find the first cancel's report. The report pointer
    // is not used any more from here on.
    ExportReports::shared().dismiss(quire.proof.id);

    // A cancel in the exporting window itself leaves no notice: it was clicked there.
    exporting->exportButton()->button()->click();
    ASSERT_TRUE(runEventsUntil([] { return CurrentProofGenJob::shared().status() == S::exportingFonts; }));
    test::hover(exporting->exportButton(), true);
    ASSERT_TRUE(exporting->exportButton()->cancelButton()->isVisible());
    exporting->exportButton()->cancelButton()->click();
    ASSERT_TRUE(runEventsUntil([] { return ProofExporter::runningExportCount() == 0; }));
    QApplication::processEvents();
    EXPECT_FALSE(ExportReports::shared().report(quire.proof.id));
}

TEST_F(ProofExporterTest, aRealExportWritesThePDFAndHandsItToTheDesktopAction) {
    // In driven mode the reveal is recorded in handedToDesktop, where the test can read it. The
    // list may already have entries from earlier, so only its growth by one is checked.
    knui::setDriven(true);
    const auto before = ui::handedToDesktop().size();
    RecordedDocument document;
    document.proof = exportableProof(folder_.path());
    JobRecorder recorder;
    ProofExporter(document.binding(), std::nullopt, PDFActionOption::revealInFinder).start();
    // The export begins only 0.01 s after start(), so the running count may still be 0 at first.
    // Asking for two recorded statuses as well keeps the wait from ending before the export has
    // begun.
    ASSERT_TRUE(runEventsUntil([&] { return recorder.statuses.size() >= 2 && ProofExporter::runningExportCount() == 0; }));

    EXPECT_TRUE(recorder.allOnMain);
    EXPECT_EQ(recorder.statuses.back(), S::completedSuccessfully);
    ASSERT_TRUE(document.proof.info.lastExportedFiles.has_value());
    ASSERT_EQ(document.proof.info.lastExportedFiles->size(), 1u);
    const auto pdf = document.proof.info.lastExportedFiles->front();
    EXPECT_TRUE(fs::exists(pdf));
    EXPECT_EQ(pdf.parent_path(), folder_.path());
    EXPECT_EQ(document.writes, 1);
    const auto handed = ui::handedToDesktop();
    ASSERT_EQ(handed.size(), before + 1);
    EXPECT_EQ(handed.back()["reveal"][0], url::plainPath(pdf));
    EXPECT_FALSE(UserDefaults::standard().boolValue("proofGenInProgress"));
}

TEST_F(ProofExporterTest, theExportPDFCommandFollowsTheFrontProofAndTheCurrentExport) {
    ui::Command* command = export_pdf_command::make(CurrentProofGenJob::shared(), shell::focused::frontProofForExport(), qApp);
    EXPECT_EQ(command->text(), "Export PDF");
    EXPECT_EQ(command->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));

    QWidget window;
    RecordedDocument document;
    auto& values = ui::FocusedValues::shared();
    values.setActiveWindow(&window);
    EXPECT_FALSE(command->isEnabled()) << "no proof window in front";

    struct Case {
        const char* name;
        Proof proof;
        std::optional<std::pair<bool, S>> job;  // own proof?, status
        bool enabled;
    };
    Proof noSections = exportableProof(folder_.path());
    noSections.sections.items.clear();
    Proof inactive = exportableProof(folder_.path());
    inactive.sections.items.front().active = false;
    Proof missingFont = exportableProof(folder_.path());
    missingFont.fonts.setStyles({ProofFont::file(folder_ / "Gone.ttf")});
    const Proof good = exportableProof(folder_.path());
    // An export in progress blocks the command, the own proof's as well as another's, and so does
    // a proof without an active section or with a font file that is gone. An ended export, whether
    // it stopped, succeeded or failed, no longer matters, whichever proof it belonged to.
    const std::vector<Case> cases{
        {"exportable", good, std::nullopt, true},
        {"no sections", noSections, std::nullopt, false},
        {"no active section", inactive, std::nullopt, false},
        {"missing font", missingFont, std::nullopt, false},
        {"another proof generating", good, std::pair{false, S::generatingPDF}, false},
        {"another proof exporting fonts", good, std::pair{false, S::exportingFonts}, false},
        {"own proof starting", good, std::pair{true, S::starting}, false},
        {"stopped", good, std::pair{true, S::stoppedByUser}, true},
        {"completed", good, std::pair{false, S::completedSuccessfully}, true},
        {"failed", good, std::pair{true, S::completeFailure}, true},
        {"failure message shown", good, std::pair{false, S::showingFailureMessage}, true},
    };
    for (const auto& each : cases) {
        document.proof = each.proof;
        values.publish(&window, shell::focused::proof, document.binding());
        // Clearing first makes the rows without a job really have none. The status is then set
        // directly, without the steps an export takes to reach it.
        CurrentProofGenJob::shared().clear();
        if (each.job) {
            CurrentProofGenJob::shared().start(each.job->first ? each.proof.id : Uuid::random(), systemClock().now());
            CurrentProofGenJob::shared().update([&](ProofGenJob& job) {
                job.status = each.job->second;
                return true;
            });
        }
        EXPECT_EQ(command->isEnabled(), each.enabled) << each.name;
    }
    // A change of the proof in front reaches the command.
    CurrentProofGenJob::shared().clear();
    document.proof = good;
    values.publish(&window, shell::focused::proof, document.binding());
    EXPECT_TRUE(command->isEnabled());
    Proof emptied = good;
    emptied.sections.items.clear();
    // Set through the binding, which notifies; assigning document.proof alone would tell nobody.
    // The value is not published again, so the command must have followed the notification.
    document.binding().set(emptied);
    EXPECT_FALSE(command->isEnabled());

    // The focused values are shared and outlive this test, while the binding points into the local
    // document, so it is withdrawn before the test ends. The command was made with the application
    // as its owner and would live on as well, hence the delete.
    values.publish(&window, shell::focused::proof, std::optional<ui::Binding<Proof>>());
    values.setActiveWindow(nullptr);
    delete command;
}

}  // namespace
}  // namespace kn
