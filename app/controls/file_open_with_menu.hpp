#pragma once
// The "Open With" submenu of one file: the default application of the file's type first, marked
// "(default)", a divider, then every other application of the type sorted by name. Names that
// occur more than once carry their desktop file ID as a suffix. The lists are worked out once,
// when the value is made; menus made from it only read them.
#include <QMenu>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "app/foundation/url_extensions.hpp"
#include "platform/native/desktop/desktop_applications.hpp"

namespace kn::ui {

class FileOpenWithMenu {
public:
    explicit FileOpenWithMenu(std::optional<url::Url> selectedURL);
    // With the lists given (the desktop is not asked), for callers that already have them.
    FileOpenWithMenu(std::optional<url::Url> selectedURL, std::optional<desktop::DesktopApplication> defaultApplication,
                     std::vector<desktop::DesktopApplication> applications, bool isFolder = false);

    const std::optional<url::Url>& selectedURL() const { return selectedURL_; }
    const std::optional<desktop::DesktopApplication>& defaultAppToOpenThisFileType() const { return default_; }
    // Every application of the type, each once, sorted by name (the default one included).
    const std::vector<desktop::DesktopApplication>& appsThatCanOpenThisFileType() const { return applications_; }
    // The names that occur more than once among them.
    const std::vector<std::string>& duplicateNamesOfAppsThatCanOpenThisFileType() const { return duplicateNames_; }

    // Whether the menu has anything to show: a file (no folder) whose type has a default
    // application and at least one application.
    bool isShown() const;
    // The row title of an application: its name, then the note, then " (<desktop file ID without
    // ".desktop">)" when its name is shared by another application.
    QString rowTitle(const desktop::DesktopApplication& application, const QString& note = {}) const;
    // Adds the submenu to the menu (nothing when it is not shown); returns it.
    QMenu* addTo(QMenu* menu) const;

    // Whether a sorts before b: letter case and accents ignored, runs of digits by their value,
    // no locale.
    static bool namesInOrder(const std::string& a, const std::string& b);

private:
    void sortAndFindDuplicates();

    std::optional<url::Url> selectedURL_;
    std::optional<desktop::DesktopApplication> default_;
    std::vector<desktop::DesktopApplication> applications_;
    std::vector<std::string> duplicateNames_;
    bool isFolder_ = false;
};

}  // namespace kn::ui
