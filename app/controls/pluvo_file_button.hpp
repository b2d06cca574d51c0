#pragma once
// The button through which a view links one file or folder. It shows the linked item's icon and
// name, or a call to action when nothing is linked. Clicked with nothing linked it opens the file
// picker; clicked with an item linked it opens a menu: the caller's items, Show in Folder, Open
// With, Preview, then Choose and Clear Selection. An item that can no longer be found is flagged
// in the icon, in the menu and, when asked, in a red notice with a "Find" button under the button.
// On request it takes a file dropped onto it: the first dropped item when its type is allowed, or,
// where folders are allowed, the folder that holds it; any other drop is refused.
//
// The button keeps no file data: the caller's binding holds the link and every choice is written
// back through it (the menu's actions and a chosen file on a later turn of the event loop).
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "app/foundation/url_extensions.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/state.hpp"

class QMenu;
class QWidgetAction;

namespace kn::ui {

class Box;
class Notice;
class QuickPreview;

// The measurements of the button by control size (larger sizes than regular share one column).
struct FileButtonMetrics {
    double iconSize = 16;
    double labelLeadingPadding = 9;
    // With an item linked (with nothing linked the trailing padding is the leading one).
    double labelTrailingPadding = 20;
    double chevronSize = 8;
    // The icon moves down by 0.5 below the regular size; the chevron is drawn in the black weight
    // below the regular size (else heavy) and moves down by 0.5 above the mini size.
    double iconOffset = 0;
    bool chevronIsBlack = false;
    double chevronOffset = 0.5;
    static FileButtonMetrics make(ControlSize size, bool boxStyle);
};

class PluvoFileButton : public QWidget {
    Q_OBJECT
public:
    using MenuItems = std::function<void(QMenu*)>;

    PluvoFileButton(Binding<std::optional<url::Url>> selectedURL, std::vector<ContentType> allowedTypes,
                    std::optional<QString> customCTA = std::nullopt, std::optional<QString> replaceCTA = std::nullopt,
                    std::optional<QString> message = std::nullopt, bool boxStyle = false,
                    bool showMissingFileNotice = false, bool allowDroppingFiles = false,
                    std::function<void()> onCloseOfFilePicker = {}, MenuItems additionalMenuItems = {},
                    QWidget* parent = nullptr);
    ~PluvoFileButton() override;

    // The values worked out from the link on every look at it.
    std::optional<url::Url> selectedURL() const { return selectedURL_.get(); }
    bool isFileMissing() const;
    bool selectionIsFolder() const;
    // "folder" or "file".
    QString kindWord() const;
    bool allowsFolders() const;
    // replaceCTA, else customCTA, else "Choose…".
    QString chooseTitle() const;
    // The text the button shows: the linked item's name, else customCTA, else "Choose…".
    QString shownName() const;
    ControlSize controlSize() const;
    // idealFontSize, else the system font size of the control size.
    double nameFontSize() const;
    FileButtonMetrics metrics() const;
    // The icon shown: the linked item's (a missing folder shows the folder image); none when
    // nothing is linked.
    std::optional<QPixmap> shownIcon() const;
    // The opacity of the shown icon: 0.6 for a missing folder, else 1.
    double iconOpacity() const;
    // The missing-file notice's help text.
    QString missingFileHelp() const;

    // The menu over a linked item, made afresh (the caller owns it).
    QMenu* makeMenu(QWidget* parent = nullptr);
    // Runs the file picker and stores the chosen item on a later turn of the event loop, then runs
    // onCloseOfFilePicker (also when the picker was cancelled).
    void chooseFile();
    // Opens the preview of the file (as the menu's Preview does); closing it runs onCloseOfFilePicker.
    void showPreview(const url::Url& file);
    QuickPreview* preview() const;

    // What a drop of this item links: the item itself when its type conforms to an allowed type,
    // else (where folders are allowed) the folder that holds it; none when the drop is refused.
    static std::optional<url::Url> acceptedDrop(const url::Url& item, const std::vector<ContentType>& allowedTypes);

    // Looks at the link again (the file system is not watched): name, icon, missing notice.
    void refresh();

    // The label of the form row the button stands in: a screen reader reads the button by it, the
    // linked file's name as its description. Without one it is read by the file's name.
    void setAccessibleLabel(const QString& label);

    QPushButton* face() const { return face_; }
    Notice* missingNotice() const { return notice_; }
    bool isDraggedOver() const { return isDraggedOver_; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class FileButtonFace;
    void clicked();
    void refreshIcon();
    void setDraggedOver(bool draggedOver);
    void nameChildren();
    bool isInButtonGap(const QPointF& position) const;

    Binding<std::optional<url::Url>> selectedURL_;
    std::vector<ContentType> allowedTypes_;
    std::optional<QString> customCTA_;
    std::optional<QString> replaceCTA_;
    std::optional<QString> message_;
    bool boxStyle_ = false;
    bool showMissingFileNotice_ = false;
    QString accessibleLabel_;
    bool allowDroppingFiles_ = false;
    std::function<void()> onCloseOfFilePicker_;
    MenuItems additionalMenuItems_;

    State<std::optional<url::Url>>* previewFile_ = nullptr;
    bool isDraggedOver_ = false;
    std::optional<QPixmap> cachedFileIcon_;
    bool iconLoaded_ = false;

    QPushButton* face_ = nullptr;
    Box* box_ = nullptr;
    Notice* notice_ = nullptr;
    QPointer<QuickPreview> preview_;
};

// The red line of a missing file at the top of a file's menu: the diamond symbol and the text
// (added by the caller).
QWidgetAction* missingFileMenuLine(QMenu* menu, const QString& text, ControlSize size);

}  // namespace kn::ui
