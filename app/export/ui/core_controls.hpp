#pragma once
// The block of controls with which the user exports the proof of a document window and chooses its
// fonts, from top to bottom: the export button, the word on the last export (why it failed or
// what its PDF leaves out, while there is one), the export destination row and the fonts row. It
// follows the application's current export: the button's state comes from that job (this proof's
// own, or another proof's), a finished job of this proof is cleared 2 s after it ended, and each
// successful export of this proof pops the button of the last exported PDFs.
//
// The fonts row holds the font picker button that the window hands in (the font list lives in a
// higher library); without one the row shows its label and an empty place.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "app/export/export_controls.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/proof/proof.hpp"
#include "app/runtime/binding.hpp"

namespace kn::ui {
class PluvoFormLabel;
}

namespace kn {

class ExportButton;
class ExportReportNotice;
class ExportedProofControls;

class CoreControls : public QWidget {
    Q_OBJECT
public:
    using Location = std::function<std::optional<url::Url>()>;

    static constexpr double exportRowBottomPadding = 10;
    static constexpr double destinationGutter = 4;
    static constexpr double fontsLabelTrailingPadding = 12;
    // The captions' column: "Export To:" in the large system font (DejaVu Sans) on one line.
    static constexpr double labelColumnWidth = 80;

    CoreControls(ui::Binding<Proof> proof, CurrentProofGenJob& jobs, Location proofDocumentFileURL,
                 QWidget* fontPickerButton = nullptr, QWidget* parent = nullptr);
    ~CoreControls() override;

    // Starts an export of the proof through the application's exporter.
    void startExport();
    void cancelExport();

    ExportState exportState() const;
    std::optional<CannotGenerateReason> cannotExportReason() const;
    const CoreControlsModel& model() const { return *model_; }

    ExportButton* exportButton() const { return exportButton_; }
    ExportedProofControls* destination() const { return destination_; }
    ExportReportNotice* report() const { return report_; }
    ui::PluvoFormLabel* fontsLabel() const { return fontsLabel_; }
    QWidget* fontPickerButton() const { return fontPickerButton_; }

    // What starts an export (default: the application's exporter); tests record it instead.
    void setExportStarter(std::function<void()> starter) { starter_ = std::move(starter); }

private:
    void refresh();

    ui::Binding<Proof> proof_;
    CurrentProofGenJob& jobs_;
    Location proofDocumentFileURL_;
    std::unique_ptr<CoreControlsModel> model_;
    int observer_ = 0;
    int endObserver_ = 0;
    std::function<void()> starter_;
    // The state of the export button at the last refresh: a plain success is said once.

    ExportButton* exportButton_ = nullptr;
    ExportReportNotice* report_ = nullptr;
    ExportedProofControls* destination_ = nullptr;
    ui::PluvoFormLabel* fontsLabel_ = nullptr;
    QPointer<QWidget> fontPickerButton_;
};

}  // namespace kn
