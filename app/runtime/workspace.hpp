#pragma once
// Small services between the interface and the desktop: a process-wide cache of file icons (the
// desktop's icon of each file's type, drawn from the icon theme), the default PDF application,
// showing files in the file manager, opening files with an application, reading the file locations
// out of dropped data, and turning an image by an angle.
//
// Under the knui driver nothing is handed to the desktop: the handoffs are only noted (see
// handedToDesktop()).
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QSizeF>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/foundation/url_extensions.hpp"
#include "platform/native/desktop/desktop_applications.hpp"

namespace kn::ui {

class FileIcon {
public:
    // The icon of the file's type at the size in points (16 × 16 when none is given), or none for
    // no location. Icons of existing files are cached under the path and size, so that the
    // desktop is asked once per file and size; the icon of a missing file is returned but never
    // cached. Called on the interface thread (the cache itself is guarded by a lock).
    static std::optional<QPixmap> icon(const std::optional<url::Url>& url, std::optional<QSizeF> size = std::nullopt);
    static std::optional<QPixmap> icon(const url::Url& url, std::optional<QSizeF> size = std::nullopt);
    // The icon of an application's desktop entry at the size (16 × 16 when none is given); none
    // when the entry names no icon the theme has.
    static std::optional<QPixmap> applicationIcon(const desktop::DesktopApplication& application,
                                                  std::optional<QSizeF> size = std::nullopt);
    // The number of cached icons.
    static size_t cachedCount();
};

// The desktop's folder image; null when the icon theme has none.
const QPixmap& sharedFolderImage();

// The default application of PDF documents, worked out once.
const std::optional<desktop::DesktopApplication>& defaultPDFApplication();

// Shows the files that exist among the locations in the file manager; nothing when none exists.
// A failure is logged, reported and told in an alert that names the files.
void revealInFileManager(const std::vector<url::Url>& urls);

// Tells the user in an alert that the desktop did not open the files, naming them, with the reason.
void tellCannotOpen(const std::vector<url::Url>& files, const std::string& why);

// Opens the files that exist among the locations with the application in one launch; nothing
// when no file exists. Without an application (the desktop has no handler for their type), or
// when the application cannot be found or started, an alert names the files; a failed launch is
// also logged and reported.
void openFiles(const std::vector<url::Url>& urls, const std::optional<desktop::DesktopApplication>& application);

// The local files of dropped data, in drop order: items whose content type conforms to one of
// the allowed types or is a folder, each folder replaced by the files of the allowed types
// inside it, repeats removed. Other URLs (web addresses) and unreadable items are left out.
std::vector<url::Url> loadFileURLs(const QMimeData& data, const std::vector<ContentType>& allowedTypes);

// A new image as large as the bounding box of the image turned by the angle (counter-clockwise
// for positive degrees), with the image drawn turned about its centre.
QImage rotated(const QImage& image, double degrees);

// What was handed to the desktop, in order, as the knui driver shows it: {"openURL": ADDRESS},
// {"reveal": [PATH...]} and {"openWith": APP_ID, "files": [PATH...]}.
nlohmann::ordered_json handedToDesktop();

}  // namespace kn::ui
