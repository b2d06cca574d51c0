#pragma once
// The General tab of the settings window: four groups of the application-wide preferences, each
// bound to its user default (a change made anywhere shows at once; a change here is written at
// once; a missing or unreadable value shows the default, which is never written on its own):
//   New Section Layout        newSectionLayoutPicker   "layoutForNewSections"   (simple)
//   PDF Export Folder         exportFolderEditor       "exportFolder"           (none: ask)
//   After PDF Export          afterExportPicker        "afterPDFExportAction"   (openInPreview)
//   Font Export Format        fontExportFormatPicker   "fontExportFormat"       (otf)
//   Export Using New Layout Engine  layoutEngineToggle "useLayoutEngineExporter" (true)
#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "app/design/layout_type.hpp"
#include "app/export/pdf_action.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/projects/companion_request.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/state.hpp"

class QComboBox;

namespace kn::ui {

class DefaultPDFExportFolderEditor;
class MenuButton;
class Switch;

namespace general_settings {

inline constexpr const char* layoutForNewSectionsKey = "layoutForNewSections";
inline constexpr const char* afterPDFExportActionKey = "afterPDFExportAction";
inline constexpr const char* fontExportFormatKey = "fontExportFormat";
inline constexpr const char* useLayoutEngineExporterKey = "useLayoutEngineExporter";

inline constexpr const char* title_layoutForNewSections = "New Section Layout";
inline constexpr const char* tooltip_layoutForNewSections =
    "Choose which layout new sections should use, when using the New Section shortcut or when creating a new proof.";
inline constexpr const char* tooltip_actionAfterPDFExport = "Choose what happens immediately after exporting a PDF.";
inline constexpr const char* title_fontExportFormat = "Font Export Format";
inline constexpr const char* exportFolderTitle = "PDF Export Folder";
inline constexpr const char* openDialogMessage = "Choose the default folder where new proofs will export a PDF.";
inline constexpr const char* layoutEngineTitle = "Export Using New Layout Engine";

// The tool tip of the format row: "... Default: OTF".
QString tooltip_fontExportFormat();
// The folder row's tool tip: the open panel's message, and the folder's "~" path after a blank line.
QString exportFolderTooltip(const std::optional<url::Url>& folder);

// The format's short name ("OTF") and description ("PostScript CFF OpenType Font").
QString shortName(FontExportFormat format);
QString description(FontExportFormat format);
// The layout's symbol ("text.aligncenter", "custom.waterfall", ...).
const char* layoutSymbol(LayoutType layout);

// The stored settings.
Binding<LayoutType> layoutForNewSections();
Binding<PDFActionOption> afterPDFExportAction();
Binding<FontExportFormat> fontExportFormat();
Binding<bool> useLayoutEngineExporter();

// Widths of the macOS 13 arrangement's fixed controls.
inline constexpr int exportFolderEditorWidth = 194;
inline constexpr int fontExportFormatPickerWidth = 60;

}  // namespace general_settings

class GeneralSettings : public QWidget {
    Q_OBJECT
public:
    explicit GeneralSettings(QWidget* parent = nullptr);

    QComboBox* layoutPicker() const { return layoutPicker_; }
    DefaultPDFExportFolderEditor* exportFolderEditor() const { return folderEditor_; }
    QComboBox* afterExportPicker() const { return afterExportPicker_; }
    MenuButton* fontExportFormatPicker() const { return formatPicker_; }
    Switch* layoutEngineToggle() const { return engineToggle_; }
    // The folder as the tab shows it.
    std::optional<url::Url> exportFolder() const { return exportFolder_->value(); }

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void readExportFolder();

    Binding<LayoutType> layout_;
    Binding<FontExportFormat> format_;
    Binding<bool> engine_;
    State<std::optional<url::Url>>* exportFolder_;
    QWidget* folderRow_ = nullptr;
    QComboBox* layoutPicker_ = nullptr;
    DefaultPDFExportFolderEditor* folderEditor_ = nullptr;
    QComboBox* afterExportPicker_ = nullptr;
    MenuButton* formatPicker_ = nullptr;
    Switch* engineToggle_ = nullptr;
};

}  // namespace kn::ui
