#pragma once
// The default PDF export folder editor ("exportFolderEditor"): a pull-down menu button whose label
// shows the chosen folder (its icon and its name without extension; a folder that no longer exists
// gets the generic folder image and a red question-mark diamond after an en space) or "Ask for Each
// New Proof". Its menu shows the folder in the file manager (or, for a missing folder, its path
// and "Cannot find folder. Choose a replacement." in red), chooses a folder with the open panel,
// and goes back to asking for each new proof. The editor only writes its binding; whether the
// folder exists is asked of the file system each time it is drawn.
#include <QString>
#include <QToolButton>

#include <optional>
#include <string>
#include <vector>

#include "app/foundation/url_extensions.hpp"
#include "app/runtime/binding.hpp"

namespace kn::ui {

namespace export_folder_editor {

inline constexpr const char* askForEachNewProofTitle = "Ask for Each New Proof";
inline constexpr const char* askForEachNewProofCaption = "Choose a folder when exporting a proof for the first time";
inline constexpr const char* missingFolderNote = "Cannot find folder. Choose a replacement.";

// The label's text: "Ask for Each New Proof" without a folder, else the folder's name without its
// extension (a missing folder's red mark is drawn after it, not part of the text).
QString labelText(const std::optional<url::Url>& folder);

// One entry of the menu, top to bottom.
struct MenuEntry {
    enum class Kind { showInFolder, missingFolder, chooseFolder, divider, askForEachNewProof };
    Kind kind;
    QString text;           // the whole text (a second line after a line feed)
    bool checked = false;
    bool enabled = true;
    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};
std::vector<MenuEntry> menuEntries(const std::optional<url::Url>& folder, bool folderExists);

}  // namespace export_folder_editor

class DefaultPDFExportFolderEditor : public QToolButton {
    Q_OBJECT
public:
    DefaultPDFExportFolderEditor(Binding<std::optional<url::Url>> exportFolder, QString openDialogMessage,
                                 QWidget* parent = nullptr);

    const QString& openDialogMessage() const { return message_; }
    // Whether the label marks the folder as missing (as drawn now).
    bool showsMissingFolder() const;
    // Runs the folder choice: the open panel for one folder; an accepted choice goes into the binding.
    void chooseFolder();
    // Reads the binding and the file system again.
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void fillMenu(QMenu* menu);
    QPixmap labelIcon() const;

    Binding<std::optional<url::Url>> folder_;
    QString message_;
};

}  // namespace kn::ui
