#pragma once
// The export destination row of a proof window's core controls: the label "Export To", the button
// that chooses the proof's export folder (by the folder chooser or a dropped folder) and, while a
// PDF of the last export still exists, the button that acts on those PDFs, which pops each time the
// proof has just been exported. The two buttons meet with tight corners, reading as one control.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/foundation/url_extensions.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/box_style.hpp"
#include "app/values/linked_file.hpp"

namespace kn::ui {
class Box;
class PluvoFileButton;
class PluvoFormLabel;
class PopEffect;
}  // namespace kn::ui

namespace kn {

class PDFActionButton;

class ExportedProofControls : public QWidget {
    Q_OBJECT
public:
    using Files = std::function<std::optional<std::vector<url::Url>>()>;
    using Location = std::function<std::optional<url::Url>()>;

    ExportedProofControls(ui::Binding<std::optional<LinkedFile>> exportFolder, Files lastExportedFiles,
                          Location proofDocumentFileURL, double gutter, QString exportFolderMessage,
                          QWidget* parent = nullptr);

    // Looks at the proof again: the help text, the start folder, the PDF button and the corners.
    void refresh();
    // The count of this proof's successful exports: each increase pops the PDF button.
    void setJustExportedAProofTicker(int64_t ticker);

    bool hasExistingExportedFiles() const;
    QString helpText() const;
    // The folder button's corners by the corner rule.
    ui::CornerRadiiPreset folderButtonCorners() const;
    static ui::CornerRadiiPreset pdfBoxCorners();

    ui::PluvoFormLabel* label() const { return label_; }
    ui::PluvoFileButton* folderButton() const { return folderButton_; }
    ui::Box* pdfBox() const { return pdfBox_; }
    PDFActionButton* pdfButton() const { return pdfButton_; }
    ui::PopEffect* pop() const { return pop_; }

private:
    ui::Binding<std::optional<LinkedFile>> exportFolder_;
    Files lastExportedFiles_;
    Location proofDocumentFileURL_;
    QString exportFolderMessage_;
    int64_t ticker_ = 0;

    ui::PluvoFormLabel* label_ = nullptr;
    ui::PluvoFileButton* folderButton_ = nullptr;
    QWidget* pdfPlace_ = nullptr;
    ui::Box* pdfBox_ = nullptr;
    PDFActionButton* pdfButton_ = nullptr;
    ui::PopEffect* pop_ = nullptr;
};

}  // namespace kn
