/*
 * Lays out the export folder button and the button for the exported PDFs, and keeps both in step
 * with the proof. The folder comes in as a binding and the other values as functions, so nothing
 * about the proof is cached: refresh() asks for all of it again. It runs at the end of
 * construction, when the binding's source changes and when the export count changes. In the last
 * case the pop follows the refresh.
 */
#include "app/export/ui/exported_proof_controls.hpp"

#include <QHBoxLayout>

#include "app/controls/box.hpp"
#include "app/controls/pluvo_file_button.hpp"
#include "app/controls/pluvo_form_label.hpp"
#include "app/controls/pop_effect.hpp"
#include "app/controls/system_ui.hpp"
#include "app/export/export_controls.hpp"
#include "app/export/ui/pdf_action_button.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"

namespace kn {

namespace {

// The gap between the label and the buttons; the row's own spacing is zero.
constexpr double exportToLabelTrailingPadding = 12;
constexpr double exportFolderNameFontSize = 12;
constexpr double pdfButtonPopAmount = 0.15;

}  // namespace

ExportedProofControls::ExportedProofControls(ui::Binding<std::optional<LinkedFile>> exportFolder, Files lastExportedFiles,
                                             Location proofDocumentFileURL, double gutter, QString exportFolderMessage,
                                             QWidget* parent)
    : QWidget(parent),
      exportFolder_(std::move(exportFolder)),
      lastExportedFiles_(std::move(lastExportedFiles)),
      proofDocumentFileURL_(std::move(proofDocumentFileURL)),
      exportFolderMessage_(std::move(exportFolderMessage)) {
    setObjectName(QStringLiteral("exportedProofControls"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    label_ = new ui::PluvoFormLabel(tr("Export To"), exportToLabelTrailingPadding, this);
    label_->setObjectName(QStringLiteral("exportToLabel"));
    row->addWidget(label_, 0, Qt::AlignVCenter);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(int(gutter));
    // The lambdas hold this copy of the binding, so they do not depend on this widget's lifetime.
    const auto folder = exportFolder_;
    // Presents the linked folder as a plain URL. Writing reads the current link, changes its URL
    // and sets the whole link back, so a choice in the button reaches the proof through the
    // original binding. Sharing that binding's source lets the button follow changes made
    // elsewhere.
    ui::Binding<std::optional<url::Url>> folderURL(
        [folder] { return linked_file::url(folder.get()); },
        [folder](const std::optional<url::Url>& location) {
            auto link = folder.get();
            linked_file::setUrl(link, location);
            folder.set(link);
        },
        folder.source());
    folderButton_ = new ui::PluvoFileButton(folderURL, {ContentType::folder()}, tr("Choose a Folder…"),
                                            tr("Choose a Different Folder…"), exportFolderMessage_, true, false, true);
    folderButton_->setObjectName(QStringLiteral("exportFolderButton"));
    folderButton_->setAccessibleLabel(tr("Export To"));
    ui::Environment::set<ui::ControlSize>(folderButton_, ui::keys::controlSize, ui::ControlSize::large);
    ui::Environment::set<std::optional<double>>(folderButton_, ui::keys::idealFontSize, exportFolderNameFontSize);
    // The folder button takes up the width left over, as its stretch of 1 against the PDF place's
    // 0 says.
    folderButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons->addWidget(folderButton_, 1);

    // The PDF button gets the height of a large control, the size also set for the folder button
    // beside it.
    const double pdfButtonHeight = ui::SystemUI::Height::control(ui::ControlSize::large);
    const auto files = lastExportedFiles_;
    pdfButton_ = new PDFActionButton(files, pdfButtonHeight);
    pop_ = ui::popOnChange(pdfButton_, pdfButtonPopAmount, ui::PopSpring{1.2, 0.7});
    // The box comes and goes in a place of its own, which takes the box's background along.
    pdfPlace_ = new QWidget(this);
    pdfPlace_->setObjectName(QStringLiteral("exportedPDFPlace"));
    auto* place = new QHBoxLayout(pdfPlace_);
    place->setContentsMargins(0, 0, 0, 0);
    pdfBox_ = ui::box(pdfButton_, true, 0.0);
    pdfBox_->setObjectName(QStringLiteral("exportedPDFBox"));
    // Set once, since the box is seen only beside the folder button. The folder button's corners
    // change in refresh().
    ui::Environment::set(pdfBox_, ui::keys::boxCornerRadius, pdfBoxCorners());
    place->addWidget(pdfBox_);
    buttons->addWidget(pdfPlace_, 0);
    row->addLayout(buttons, 1);

    // A binding without a source sends no changes; the owner then has to call refresh() itself.
    if (auto* source = exportFolder_.source()) connect(source, &ui::Observable::changed, this, &ExportedProofControls::refresh);
    // Must stay last, as refresh() uses the label and both buttons.
    refresh();
}

bool ExportedProofControls::hasExistingExportedFiles() const {
    // An empty function counts as a proof that has not been exported.
    return exported_proof_controls::hasExistingExportedFiles(lastExportedFiles_ ? lastExportedFiles_() : std::nullopt);
}

QString ExportedProofControls::helpText() const {
    return QString::fromStdString(exported_proof_controls::helpText(exportFolderMessage_.toStdString(), exportFolder_.get()));
}

ui::CornerRadiiPreset ExportedProofControls::folderButtonCorners() const {
    // Tight while the PDF box stands beside the button, rounded when the button itself ends the
    // row.
    return ui::CornerRadiiPreset::trailing(hasExistingExportedFiles() ? ui::CornerRadiusPreset::tight
                                                                      : ui::CornerRadiusPreset::rounded);
}

ui::CornerRadiiPreset ExportedProofControls::pdfBoxCorners() {
    return ui::CornerRadiiPreset::leading(ui::CornerRadiusPreset::tight);
}

void ExportedProofControls::refresh() {
    const QString help = helpText();
    label_->setToolTip(help);
    folderButton_->setToolTip(help);
    // Worked out on each refresh, because the document's location can change, for instance when it
    // is first saved.
    const auto start = exported_proof_controls::openPanelStartFolder(proofDocumentFileURL_ ? proofDocumentFileURL_() : std::nullopt);
    ui::Environment::set<std::optional<std::filesystem::path>>(folderButton_, ui::keys::filePickerStartFolder, start);
    const bool existing = hasExistingExportedFiles();
    // Written only when the corners differ, so a refresh that changes nothing leaves the
    // environment value alone.
    if (ui::Environment::get(folderButton_, ui::keys::boxCornerRadius) != folderButtonCorners()) {
        ui::Environment::set(folderButton_, ui::keys::boxCornerRadius, folderButtonCorners());
    }
    // Hides the whole place, and with it the box and its background.
    pdfPlace_->setVisible(existing);
    folderButton_->refresh();
    pdfButton_->refresh();
}

// An equal count does nothing. A higher one refreshes and pops once, however large the step: 1 to
// 3 is one pop. A lower one is taken over and refreshed without a pop.
void ExportedProofControls::setJustExportedAProofTicker(int64_t ticker) {
    if (ticker == ticker_) return;
    const bool grew = ticker > ticker_;
    ticker_ = ticker;
    // Before the pop, so that the PDF button of a first export is already shown when it moves.
    refresh();
    if (grew) pop_->pop();
}

}  // namespace kn
