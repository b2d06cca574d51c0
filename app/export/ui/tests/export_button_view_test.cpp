// The export button offscreen: its face, label, tooltip and enabling in every state of this proof's
// and another proof's export, and the label's contrast with its fill in every state and scheme.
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

// Each row turns a status and an owner into an ExportState through exportStateFor and hands it to
// one and the same button, so a row also proves that nothing of the row before it stays behind.
// The expected texts therefore cover the mapping as well as the button.
TEST(ExportButtonView, everyStateOfThisAndAnotherProofsExport) {
    QWidget window;
    int runs = 0;
    int cancels = 0;
    auto* button = new ExportButton([&] { ++runs; }, [&] { ++cancels; }, &window);
    // A child of a hidden window is never visible, so without this the rows that expect Cancel on
    // hover would fail.
    window.show();
    const Uuid own = Uuid::random();
    struct Case {
        // Empty means that there is no job at all, and ownJob then has no effect.
        std::optional<S> status;
        bool ownJob;
        const char* label;
        const char* help;
        bool enabled;
        bool cancelOnHover;
        const char* symbol;  // empty: the spinner
    };
    // Cancel is offered only while fonts are exported, for this proof and for another one. The
    // face is disabled in those rows although the tooltip speaks of a click: the click goes to the
    // Cancel button that a hover brings up. Another proof's running export blocks this button, but
    // its finished or failed one leaves the button idle, as the last two rows show.
    const std::vector<Case> cases{
        {std::nullopt, true, "Export a PDF", "Export a PDF of this proof.", true, false, "arrow.down.document"},
        {S::starting, true, "Exporting", "Currently exporting this proof.", false, false, ""},
        {S::exportingFonts, true, "Exporting Fonts", "Currently exporting the fonts for this proof. Click to cancel.", false, true, ""},
        {S::generatingPDF, true, "Creating PDF", "Currently exporting this proof.", false, false, ""},
        {S::stoppedByUser, true, "Export a PDF", "Export a PDF of this proof.", true, false, "arrow.down.document"},
        {S::completedSuccessfully, true, "Exported", "Successfully exported this proof.", true, false, "checkmark.circle"},
        {S::completeFailure, true, "Export Failed", "Something went wrong while exporting this proof.", true, false,
         "exclamationmark.triangle.fill"},
        {S::showingFailureMessage, true, "Export Failed", "Something went wrong while exporting this proof.", true, false,
         "exclamationmark.triangle.fill"},
        {S::starting, false, "Exporting Another Proof", "Currently exporting another proof.", false, false, ""},
        {S::exportingFonts, false, "Exporting Another Proof", "Currently exporting another proof. Click to cancel.", false, true, ""},
        {S::generatingPDF, false, "Exporting Another Proof", "Currently exporting another proof.", false, false, ""},
        {S::completedSuccessfully, false, "Export a PDF", "Export a PDF of this proof.", true, false, "arrow.down.document"},
        {S::completeFailure, false, "Export a PDF", "Export a PDF of this proof.", true, false, "arrow.down.document"},
    };
    for (const auto& each : cases) {
        std::optional<ProofGenJob> job;
        if (each.status) {
            // A fresh random id makes the job another proof's. The status is then set directly,
            // without the calls that lead to it in an export, so that each row stands on its own.
            job = ProofGenJob::started(each.ownJob ? own : Uuid::random(), systemClock().now());
            job->status = *each.status;
        }
        const std::string name = std::string(each.label) + (each.ownJob ? " (own)" : " (other)");
        button->setState(exportStateFor(job, own), std::nullopt);
        EXPECT_EQ(button->button()->text().toStdString(), each.label) << name;
        EXPECT_EQ(button->button()->toolTip().toStdString(), each.help) << name;
        EXPECT_EQ(button->button()->isEnabled(), each.enabled) << name;
        EXPECT_EQ(button->symbolName().toStdString(), each.symbol) << name;
        EXPECT_FALSE(button->cancelButton()->isVisible()) << name;
        hover(button, true);
        EXPECT_EQ(button->cancelButton()->isVisible(), each.cancelOnHover) << name;
        if (each.cancelOnHover) {
            button->cancelButton()->click();
            EXPECT_EQ(cancels, 1) << name;
            cancels = 0;
        }
        hover(button, false);
        EXPECT_FALSE(button->cancelButton()->isVisible()) << name;
    }
    // The loop clicked only Cancel, so a count here would mean that a cancel also starts an
    // export.
    EXPECT_EQ(runs, 0);

    button->setState(ExportState::of(K::exportJustFailed), std::nullopt);
    button->button()->click();
    EXPECT_EQ(runs, 1) << "a failed export can be started again";

    button->setState(ExportState::of(K::idle), CannotGenerateReason::noSections);
    EXPECT_FALSE(button->button()->isEnabled());
    EXPECT_EQ(button->button()->toolTip(), "Cannot export a PDF. Start by adding a section to this proof.");

    button->setState(ExportState::of(K::idle), std::nullopt);
    // Qt's isEnabled is false for a child of a disabled parent. The state itself is still idle
    // without a reason, so the tooltip must stay the inviting one.
    window.setEnabled(false);
    EXPECT_FALSE(button->button()->isEnabled()) << "the surroundings disable it";
    EXPECT_EQ(button->button()->toolTip(), "Export a PDF of this proof.");
}

// The lowest contrast the label of the export button's face keeps with its fill, from the pixels:
// the fill is the face's most frequent colour, the text the label's pixel farthest from it.
double labelContrast(ExportButton* button) {
    // Labels without text are passed over; of several with text the last one found counts.
    QLabel* text = nullptr;
    for (auto* label : button->button()->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) text = label;
    }
    // A contrast ratio is never below 1, so 0 fails the check against the readable minimum instead
    // of letting a missing label pass.
    if (!text) return 0;
    const QImage face = button->button()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) ++counts[face.pixel(x, y)];
    }
    const QRgb fill = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    const QRect area(text->mapTo(button->button(), QPoint(0, 0)), text->size());
    // Starts at 1, the ratio of a colour with itself, and only grows. Smoothed glyph edges lie
    // between text and fill, so the largest ratio is that of the solid strokes; a label drawn in
    // the fill colour would stay at 1.
    double best = 1;
    // The label's rectangle is cut to the image, because a label that reaches beyond the face
    // would otherwise ask for pixels outside it.
    for (int y = std::max(0, area.top()); y <= std::min(face.height() - 1, area.bottom()); ++y) {
        for (int x = std::max(0, area.left()); x <= std::min(face.width() - 1, area.right()); ++x) {
            best = std::max(best, ui::contrastRatio(QColor(face.pixel(x, y)), QColor(fill)).value_or(1));
        }
    }
    return best;
}

TEST(ExportButtonView, theLabelStaysReadableInEveryStateAndScheme) {
    // The palette belongs to the whole application and is put back at the end, or later tests
    // would run in the dark scheme. The one assertion that can leave the test early comes before
    // the first change.
    const QPalette original = QApplication::palette();
    QWidget window;
    auto* button = new ExportButton([] {}, [] {}, &window);
    window.resize(300, 60);
    button->resize(280, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The same button in both schemes: the scheme changes while it is shown.
    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? ui::driverDarkPalette() : original);
        QApplication::processEvents();
        auto exporting = ProofGenJob::started(Uuid::random(), systemClock().now());
        exporting.status = S::generatingPDF;
        const Uuid own = exporting.proofID;
        struct Case {
            const char* name;
            ExportState state;
            std::optional<CannotGenerateReason> reason;
        };
        for (const Case& c : {Case{"idle", ExportState::of(K::idle), std::nullopt},
                              Case{"disabled", ExportState::of(K::idle), CannotGenerateReason::noSections},
                              Case{"busy", exportStateFor(exporting, own), std::nullopt},
                              Case{"failed", ExportState::of(K::exportJustFailed), std::nullopt}}) {
            button->setState(c.state, c.reason);
            QApplication::processEvents();
            const std::string name = std::string(c.name) + (dark ? " dark" : " light");
            EXPECT_GE(labelContrast(button), ui::readableTextContrast) << name;
            // Hovered: the pointer over the row and over the face.
            hover(button, true);
            // The enter event went to the row alone, so the face does not count as under the mouse
            // by itself. Styles take their hover look from this attribute, and it is cleared again
            // so that the next case starts without it.
            button->button()->setAttribute(Qt::WA_UnderMouse, true);
            EXPECT_GE(labelContrast(button), ui::readableTextContrast) << name << " hovered";
            button->button()->setAttribute(Qt::WA_UnderMouse, false);
            hover(button, false);
        }
        // The loop ends in the failed state; the pressed look is measured from idle. The release
        // below completes a click, which the empty callbacks absorb.
        button->setState(ExportState::of(K::idle), std::nullopt);
        QTest::mousePress(button->button(), Qt::LeftButton);
        EXPECT_GE(labelContrast(button), ui::readableTextContrast) << (dark ? "pressed dark" : "pressed light");
        QTest::mouseRelease(button->button(), Qt::LeftButton);
    }
    QApplication::setPalette(original);
}

}  // namespace
}  // namespace kn
