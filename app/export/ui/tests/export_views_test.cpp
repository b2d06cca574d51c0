// The export's views offscreen: the export destination row with and without exported PDFs, the
// button of the last exported PDFs, the core controls' count of a success, the failed font export
// alert with its reports, and the compilation indicator.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <map>
#include <future>
#include <thread>

#include "app/controls/box.hpp"
#include "app/controls/colors.hpp"
#include "app/controls/pluvo_file_button.hpp"
#include "app/controls/pluvo_form_label.hpp"
#include "app/controls/pop_effect.hpp"
#include "app/export/ui/compilation_indicator_view.hpp"
#include "app/export/ui/core_controls.hpp"
#include "app/export/ui/export_button.hpp"
#include "app/export/ui/exported_proof_controls.hpp"
#include "app/export/ui/failed_font_export_alert.hpp"
#include "app/export/ui/pdf_action_button.hpp"
#include "app/runtime/alerts.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "app/export/ui/tests/hover_support.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using K = ExportState::Kind;
using S = ProofGenJob::Status;
using test::hover;

// A proof as a window holds it, observable.
struct HeldProof : ui::Observable {
    Proof proof;
    // The getter hands out a copy and the setter replaces the whole proof. The value is stored
    // before the notification, so an observer that reads the binding while it is notified already
    // gets the new proof. The closures hold this object's address, so it must outlive the binding.
    ui::Binding<Proof> binding() {
        return ui::Binding<Proof>([this] { return proof; },
                                  [this](const Proof& value) {
                                      proof = value;
                                      notifyChanged();
                                  },
                                  this);
    }
};

class ExportViewsTest : public ::testing::Test {
protected:
    ScopedStandardUserDefaults defaults_;
    test::TemporaryFolder folder_;
};

TEST_F(ExportViewsTest, theDestinationRowShowsThePDFButtonWhileAnExportedFileExists) {
    std::ofstream(folder_ / "Font Proof.pdf") << "%PDF-1.4";
    ui::State<std::optional<LinkedFile>> exportFolder;
    // The row asks for this list through a closure and is not told when it changes. Each change
    // below therefore comes with something that makes the row look again: setting the folder, or
    // refresh().
    std::optional<std::vector<url::Url>> files;
    QWidget window;
    auto* row = new ExportedProofControls(exportFolder.binding(), [&] { return files; }, [] { return std::nullopt; }, 4,
                                          QStringLiteral("Choose where to export PDF proofs."), &window);
    window.show();
    const auto tight = ui::CornerRadiusPreset::tight;
    const auto rounded = ui::CornerRadiusPreset::rounded;

    EXPECT_EQ(row->label()->labelString(), "Export To");
    EXPECT_FALSE(row->pdfBox()->isVisible());
    EXPECT_EQ(row->folderButtonCorners(), ui::CornerRadiiPreset::trailing(rounded));
    EXPECT_EQ(row->folderButton()->shownName(), "Choose a Folder…");
    EXPECT_EQ(row->folderButton()->toolTip(), "Choose where to export PDF proofs.");
    EXPECT_EQ(row->label()->toolTip(), row->folderButton()->toolTip());

    // One file that still exists is enough to show the PDF box; Gone.pdf is never created. The
    // list is changed before the folder is set, since setting the folder is what brings the row up
    // to date.
    files = std::vector<url::Url>{folder_ / "Gone.pdf", folder_ / "Font Proof.pdf"};
    exportFolder.set(LinkedFile{folder_.path()});
    EXPECT_TRUE(row->pdfBox()->isVisible());
    EXPECT_EQ(ui::Environment::get(row->folderButton(), ui::keys::boxCornerRadius), ui::CornerRadiiPreset::trailing(tight));
    EXPECT_EQ(ui::Environment::get(row->pdfBox(), ui::keys::boxCornerRadius), ui::CornerRadiiPreset::leading(tight));
    EXPECT_EQ(row->folderButton()->toolTip().toStdString(),
              "Choose where to export PDF proofs.\n\n" + url::tildeAbbreviatedPath(folder_.path()));
    EXPECT_EQ(row->folderButton()->chooseTitle(), "Choose a Different Folder…");

    const int pops = row->pop()->count();
    // The ticker is compared with its last value, so the second call with 1 adds nothing.
    row->setJustExportedAProofTicker(1);
    row->setJustExportedAProofTicker(1);
    EXPECT_EQ(row->pop()->count(), pops + 1) << "one pop for each new export";

    // A list that names only missing files counts like no list: the box goes and the rounded
    // corners return.
    files = std::vector<url::Url>{folder_ / "Gone.pdf"};
    row->refresh();
    EXPECT_FALSE(row->pdfBox()->isVisible());
    EXPECT_EQ(ui::Environment::get(row->folderButton(), ui::keys::boxCornerRadius), ui::CornerRadiiPreset::trailing(rounded));
}

TEST_F(ExportViewsTest, thePDFButtonPerformsItsRememberedActionAndItsMenuChoosesAnother) {
    std::ofstream(folder_ / "Font Proof.pdf") << "%PDF-1.4";
    const std::vector<url::Url> files{folder_ / "Font Proof.pdf"};
    std::vector<std::pair<PDFActionOption, std::vector<url::Url>>> performed;
    PDFActionButton button([&] { return std::optional(files); });
    // Takes the place of the real action, so that no file manager or PDF application opens and the
    // test sees what was asked.
    button.setPerformer([&](PDFActionOption action, const std::vector<url::Url>& given) { performed.emplace_back(action, given); });

    EXPECT_EQ(button.toolTip(), "Show the last exported PDF in its folder.");
    QStringList entries;
    for (QAction* action : button.menu()->actions()) entries << action->text();
    EXPECT_EQ(entries, (QStringList{"For the last exported PDF:", "Show in Folder", "Open in Preview"}));
    EXPECT_FALSE(button.menu()->actions().front()->isEnabled());

    button.click();
    ASSERT_EQ(performed.size(), 1u);
    EXPECT_EQ(performed[0], std::pair(PDFActionOption::revealInFinder, files));
    EXPECT_EQ(UserDefaults::standard().string(pdf_action::exportedPDFButtonActionKey), "revealInFinder");

    // Entry 0 is the disabled heading, so 2 is Open in Preview. Choosing an entry acts at once and
    // is remembered for the plain click.
    button.menu()->actions()[2]->trigger();
    EXPECT_EQ(performed.back().first, PDFActionOption::openInPreview);
    EXPECT_EQ(button.toolTip(), "Open the last exported PDF in Preview.");
    button.click();
    EXPECT_EQ(performed.back().first, PDFActionOption::openInPreview) << "the plain click repeats the menu's choice";

    // doNothing is a valid action elsewhere but has no entry in this button's menu. The button
    // then falls back to showing the file, and the next click writes that action over the stored
    // one.
    UserDefaults::standard().setString(pdf_action::exportedPDFButtonActionKey, "doNothing");
    button.refresh();
    EXPECT_EQ(button.toolTip(), "Show the last exported PDF in its folder.");
    button.click();
    EXPECT_EQ(performed.back().first, PDFActionOption::revealInFinder);
    EXPECT_EQ(UserDefaults::standard().string(pdf_action::exportedPDFButtonActionKey), "revealInFinder");

    // The picker is bound to a setting of its own: it shows Open in Preview although the button's
    // key now holds revealInFinder. It also offers Do Nothing, which the button's menu lacks.
    PDFActionPicker picker(PDFActionPicker::afterPDFExportActionBinding());
    ASSERT_EQ(picker.count(), 4);
    EXPECT_EQ(picker.currentText(), "Open in Preview");
    EXPECT_EQ(picker.itemText(0), "Do Nothing");
    EXPECT_TRUE(picker.itemText(3).startsWith("Open in Default PDF App"));
}

TEST_F(ExportViewsTest, theCoreControlsCountThisProofsSuccessAfterAFifthOfASecond) {
    // Time moves only through queue.advance, so the delays can be tested on both sides without
    // waiting. The queue is made the main one before the controls exist, so that what they
    // schedule lands on it.
    FakeClock clock;
    ui::QtMainQueue queue(clock);
    ScopedMainQueue scoped(queue);
    CurrentProofGenJob jobs;
    HeldProof proof;
    proof.proof = Proof(ProofSectionList(std::vector<ProofSection>{}));
    QWidget window;
    auto* controls = new CoreControls(proof.binding(), jobs, [] { return std::nullopt; }, nullptr, &window);
    window.show();
    EXPECT_EQ(controls->cannotExportReason(), CannotGenerateReason::noSections);
    EXPECT_FALSE(controls->exportButton()->button()->isEnabled());
    EXPECT_EQ(controls->fontsLabel()->labelString(), "Fonts");

    // The job takes this proof's id; with another id the button would speak of another proof and
    // the success would not be this proof's.
    jobs.start(proof.proof.id, clock.now());
    jobs.update([](ProofGenJob& job) { return job.beginFontExport(); });
    EXPECT_EQ(controls->exportButton()->button()->text(), "Exporting Fonts");
    const int pops = controls->destination()->pop()->count();
    jobs.update([&](ProofGenJob& job) { return job.finish(true, clock.now()); });
    EXPECT_EQ(controls->exportButton()->button()->text(), "Exported");
    // The text changes at once, but the pop waits 0.2 s after the finish: at 0.19 s the count is
    // unchanged, at 0.19 + 0.02 = 0.21 s it has grown by one. At 0.21 + 1.8 = 2.01 s the finished
    // job is gone and the button is idle again.
    queue.advance(seconds(0.19));
    EXPECT_EQ(controls->destination()->pop()->count(), pops);
    queue.advance(seconds(0.02));
    EXPECT_EQ(controls->destination()->pop()->count(), pops + 1);
    queue.advance(seconds(1.8));
    EXPECT_FALSE(jobs.job());
    EXPECT_EQ(controls->exportButton()->button()->text(), "Export a PDF");
}

// Records every alert instead of answering it.
struct AlertRecorder {
    std::vector<std::shared_ptr<ui::PendingAlert>> alerts;
    AlertRecorder() {
        // The hook is global and holds this recorder's address, so the destructor must take it
        // away before the recorder is gone. The shared pointers keep the alerts, so that a test
        // can answer them later.
        ui::Alerts::setHook([this](const std::shared_ptr<ui::PendingAlert>& alert) { alerts.push_back(alert); });
    }
    ~AlertRecorder() { ui::Alerts::setHook(nullptr); }
};

// The box is looked for among all top-level widgets, since these tests open it without a parent.
// Only a visible one counts, so a box that is closed but still waiting to be deleted is not found.
QMessageBox* openAlertBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
    }
    return nullptr;
}

TEST(FailedFontExportAlert, blocksPerDetailReportsAndTheirCopyButton) {
    AlertRecorder recorder;
    FailedFontExportMessage message;
    message.title = "Couldn’t export these font styles:";
    message.details = {{.id = Uuid::random(), .title = "Sans Bold", .subtitle = "Report from Glyphs:", .report = "line 1\nline 2"},
                       {.id = Uuid::random(), .title = std::nullopt, .subtitle = "The compile failed.", .report = std::nullopt}};
    bool closed = false;
    // Returns while the alert is still open; the callback runs when the alert is answered, which
    // the checks of closed before and after the answer show.
    failed_font_export_alert::open(message, nullptr, [&] { closed = true; });
    ASSERT_EQ(recorder.alerts.size(), 1u);
    EXPECT_EQ(recorder.alerts[0]->alert().message, "Couldn’t export these font styles:");
    EXPECT_EQ(recorder.alerts[0]->alert().informativeText, "") << "no subtitle, no informative text";
    EXPECT_EQ(recorder.alerts[0]->buttons(), std::vector<std::string>{"OK"});
    QMessageBox* box = openAlertBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    auto* details = box->findChild<FailedFontExportDetailsView*>();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->width(), FailedFontExportDetailsView::fixedWidth);
    EXPECT_EQ(details->findChildren<QWidget*>(QStringLiteral("failedExportDetail")).size(), 2);
    const auto reports = details->findChildren<DetailReport*>();
    ASSERT_EQ(reports.size(), 1) << "a detail without report has no report box";
    DetailReport* report = reports.front();
    EXPECT_EQ(report->text()->height(), DetailReport::boxHeight);
    EXPECT_TRUE(report->text()->isReadOnly());
    EXPECT_FALSE(report->copyButton()->isVisible());
    hover(report, true);
    EXPECT_TRUE(report->copyButton()->isVisible());
    QApplication::clipboard()->setText("earlier");
    report->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "line 1\nline 2");
    hover(report, false);
    EXPECT_FALSE(report->copyButton()->isVisible());

    EXPECT_FALSE(closed);
    EXPECT_TRUE(recorder.alerts[0]->answer("OK"));
    EXPECT_TRUE(closed);
    QApplication::processEvents();
    EXPECT_EQ(openAlertBox(), nullptr);
}

TEST(FailedFontExportAlert, theExportsThreadWaitsUntilTheAlertIsClosed) {
    if (!hasMainQueue()) ui::QtMainQueue::install();
    AlertRecorder recorder;
    failed_font_export_alert::install();
    FailedFontExportMessage message;
    message.title = "Couldn’t compile this font style:";
    message.subtitle = "Details follow.";
    std::promise<void> returned;
    auto done = returned.get_future();
    // The thread uses message and returned by reference and must be joined before they go. Up to
    // the join the checks are therefore EXPECT, and the ASSERT on shown comes after it: leaving
    // early would destroy a joinable std::thread, which ends the program.
    std::thread exportThread([&] {
        failed_font_export::showAlert(message);
        returned.set_value();
    });
    // The export thread hands the alert to the main queue whenever it runs: wait for it by the clock,
    // not by a number of event loop turns, which a busy machine can use up before the thread starts.
    const bool shown = QTest::qWaitFor([&] { return recorder.alerts.size() == 1; }, 10000);
    EXPECT_EQ(done.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout) << "it waits while the alert is shown";
    if (shown) {
        EXPECT_EQ(recorder.alerts[0]->alert().informativeText, "Details follow.");
        const QMessageBox* box = openAlertBox();
        EXPECT_TRUE(!box || !box->findChild<FailedFontExportDetailsView*>()) << "no details, no accessory";
        recorder.alerts[0]->answer("OK");
    }
    // This wait blocks the main thread and runs no events, so the answer alone must set the
    // export's thread free.
    EXPECT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    exportThread.join();
    ASSERT_TRUE(shown);
    failed_font_export::setPresenter(nullptr);
}

TEST(CompilationIndicatorView, theFiveCases) {
    QWidget row;
    struct Case {
        const char* name;
        std::optional<FontProjectStyleBinaryAvailability> availability;
        bool shown;
        const char* symbol;
        const char* tooltip;
    };
    // The order of precedence: compiling hides a binary and an error, a binary hides an error, and
    // an error shows only when it stands alone. An availability with nothing in it looks the same
    // as none.
    const std::vector<Case> cases{
        {"absent", std::nullopt, false, "", ""},
        {"compiling with a binary and an error", FontProjectStyleBinaryAvailability{"/f.ttf", true, "boom"}, true,
         "gearshape.fill", "Exporting font…"},
        {"binary and error", FontProjectStyleBinaryAvailability{"/f.ttf", false, "boom"}, true, "checkmark", "Ready to proof"},
        {"error", FontProjectStyleBinaryAvailability{std::nullopt, false, "boom"}, true, "exclamationmark.triangle.fill",
         "Font export error: \n\nboom"},
        {"nothing", FontProjectStyleBinaryAvailability{}, false, "", ""},
    };
    auto* indicator = new FontCompilationIndicator(std::nullopt, &row);
    row.show();
    for (const auto& each : cases) {
        // One indicator goes through all cases, so the last one also proves that the error's
        // symbol and tooltip are cleared.
        indicator->setAvailability(each.availability);
        EXPECT_EQ(indicator->isVisible(), each.shown) << each.name;
        EXPECT_EQ(indicator->state().symbol, each.symbol) << each.name;
        EXPECT_EQ(indicator->toolTip().toStdString(), each.tooltip) << each.name;
        // The size stays 15 by 11 and is kept while hidden, so that the row does not shift when
        // the indicator comes and goes.
        EXPECT_EQ(indicator->sizeHint(), QSize(15, 11)) << each.name;
        EXPECT_TRUE(indicator->sizePolicy().retainSizeWhenHidden()) << each.name;
    }
}

}  // namespace
}  // namespace kn
