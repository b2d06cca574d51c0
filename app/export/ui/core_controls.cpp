/*
 * Joins the controls of one proof to the application's current export job. A change of the job or
 * of the proof leads to refresh(), which reads the state anew and hands it to the button and the
 * destination row. Clicks go the other way, from the button's callbacks to startExport() and
 * cancelExport(). The observers registered in the constructor are removed in the destructor, so
 * the job object has to outlive this widget.
 */
#include "app/export/ui/core_controls.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/controls/accessibility.hpp"
#include "app/controls/pluvo_form_label.hpp"
#include "app/export/cannot_generate_reason.hpp"
#include "app/export/export_report.hpp"
#include "app/export/pdf_action.hpp"
#include "app/export/ui/export_button.hpp"
#include "app/export/ui/export_report_notice.hpp"
#include "app/export/ui/exported_proof_controls.hpp"
#include "app/export/ui/proof_exporter.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"

namespace kn {

// model_ is built from proof_.get().id, which works because the header declares proof_ before
// model_: members are initialised in the order of their declaration.
CoreControls::CoreControls(ui::Binding<Proof> proof, CurrentProofGenJob& jobs, Location proofDocumentFileURL,
                           QWidget* fontPickerButton, QWidget* parent)
    : QWidget(parent),
      proof_(std::move(proof)),
      jobs_(jobs),
      proofDocumentFileURL_(std::move(proofDocumentFileURL)),
      model_(std::make_unique<CoreControlsModel>(proof_.get().id, jobs)),
      fontPickerButton_(fontPickerButton) {
    setObjectName(QStringLiteral("coreControls"));
    ui::Environment::set(this, ui::keys::controlSize, ui::ControlSize::large);
    ui::Environment::set(this, ui::keys::boxStyle, ui::box_style::adaptive());
    ui::Environment::set(this, ui::keys::pluvoFormLabelWidth, labelColumnWidth);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    exportButton_ = new ExportButton([this] { startExport(); }, [this] { cancelExport(); }, this);
    auto* exportRow = new QHBoxLayout;
    exportRow->setContentsMargins(0, 0, 0, int(exportRowBottomPadding));
    exportRow->addWidget(exportButton_, 1);
    stack->addLayout(exportRow);
    // The word on the last export stays under the button until the next export or a dismissal.
    report_ = new ExportReportNotice(proof_.get().id, this);
    stack->addWidget(report_);
    connect(report_, &ExportReportNotice::changed, this, [this] { exportButton_->setNotice(report_->text()); });
    // The signal reports later changes only, so a text the notice already has is handed over here.
    exportButton_->setNotice(report_->text());

    // The lambdas hold their own copy of the binding and call get() anew each time, so they do not
    // depend on this widget.
    const auto document = proof_;
    ui::Binding<std::optional<LinkedFile>> exportFolder(
        [document] { return document.get().settings.exportedFiles.exportFolder; },
        [document](const std::optional<LinkedFile>& folder) {
            // Edits a copy of the whole proof and sets it back, since the binding takes a Proof
            // and not a single setting. An equal folder writes nothing; an empty one clears the
            // setting.
            Proof edited = document.get();
            if (edited.settings.exportedFiles.exportFolder == folder) return;
            edited.settings.exportedFiles.exportFolder = folder;
            document.set(edited);
        },
        proof_.source());
    destination_ = new ExportedProofControls(
        exportFolder, [document] { return document.get().info.lastExportedFiles; }, proofDocumentFileURL_, destinationGutter,
        QString::fromUtf8(exported_proof_controls::exportFolderMessage), this);
    stack->addWidget(destination_);

    auto* fontsRow = new QHBoxLayout;
    fontsRow->setContentsMargins(0, 0, 0, 0);
    fontsRow->setSpacing(0);
    fontsLabel_ = new ui::PluvoFormLabel(tr("Fonts"), fontsLabelTrailingPadding, this);
    fontsLabel_->setObjectName(QStringLiteral("fontsLabel"));
    fontsRow->addWidget(fontsLabel_, 0, Qt::AlignVCenter);
    // The button or the stretch takes the rest of the row, so the label keeps its place in both
    // cases.
    if (fontPickerButton) {
        fontsRow->addWidget(fontPickerButton, 1);
    } else {
        fontsRow->addStretch(1);
    }
    stack->addLayout(fontsRow);
    stack->addStretch(1);

    QPointer<CoreControls> self(this);
    // The status passed in is ignored, as refresh() reads the state from the model. Once the
    // widget is gone, self is null and the call does nothing.
    observer_ = jobs_.observe([self](std::optional<ProofGenJob::Status>) {
        if (self) self->refresh();
    });
    model_->setTickerObserver([self](int64_t ticker) {
        if (self) self->destination_->setJustExportedAProofTicker(ticker);
    });
    if (auto* source = proof_.source()) connect(source, &ui::Observable::changed, this, &CoreControls::refresh);
    // A failure or a PDF kept elsewhere is said by its notice as it shows; a plain success shows
    // only on the button, which may not have the focus: it is said as the button's help says it,
    // once the export's report is settled (so that an outcome with a notice is said once, by it).
    endObserver_ = ExportReports::shared().observeEnds([self](const Uuid& proofID) {
        if (!self || proofID != self->proof_.get().id || ExportReports::shared().report(proofID)) return;
        const ExportState state = self->exportState();
        if (state.kind != ExportState::Kind::exportJustCompletedSuccessfully) return;
        ui::accessibility::announce(self, QString::fromStdString(export_button::help(state, std::nullopt)));
    });
    refresh();
}

CoreControls::~CoreControls() {
    jobs_.removeObserver(observer_);
    ExportReports::shared().removeObserver(endObserver_);
}

ExportState CoreControls::exportState() const { return model_->exportState(); }

std::optional<CannotGenerateReason> CoreControls::cannotExportReason() const {
    return cannotGenerateReason(proof_.get());
}

// A starter that was set replaces the exporter entirely. Otherwise a missing location function is
// passed on as no location, since calling an empty std::function would throw.
void CoreControls::startExport() {
    if (starter_) {
        starter_();
        return;
    }
    ProofExporter(proof_, proofDocumentFileURL_ ? proofDocumentFileURL_() : std::nullopt, pdf_action::afterPDFExportAction(), this)
        .start();
}

void CoreControls::cancelExport() {
    const auto job = jobs_.job();
    if (!job || !job->isRunning()) return;
    // The current job may belong to another proof; its id decides which message follows.
    const bool another = job->proofID != proof_.get().id;
    // When nothing was cancelled, no notice is left and nothing is announced.
    if (!model_->cancelExport()) return;
    // A cancel is said where it was clicked; the window of another proof, whose export stopped
    // without a click of its own, keeps a notice that says where it was stopped.
    if (another) {
        // Qt titles may hold [*], the place of the modified mark: "Specimen[*]" becomes "Specimen"
        // in the notice.
        const QString title = window() ? window()->windowTitle().remove(QStringLiteral("[*]")).trimmed() : QString();
        ExportReports::shared().cancelledFrom(job->proofID, title.toStdString());
    }
    ui::accessibility::announce(this, another ? tr("Cancelled the export of another proof.") : tr("Export cancelled."));
}

// Runs on job and proof changes alike; setState() returns early when neither the state nor the
// reason has changed.
void CoreControls::refresh() {
    const ExportState state = exportState();
    exportButton_->setState(state, cannotExportReason());
    destination_->refresh();
}

}  // namespace kn
