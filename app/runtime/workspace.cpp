/*
 * Serves icons, launches, dropped files and turned images by translating each request into calls
 * on the desktop layer, the icon theme and Qt's painter. An icon request looks in a shared cache
 * first, then asks the desktop for icon names, tries them against the theme and falls back to the
 * widget style before the pixmap is drawn and stored. Launches and reveals drop locations that do
 * not exist; a refusal comes back as a problem text that goes into an alert, the log and an error
 * report. The cache is guarded by a mutex, while the folder image and the PDF application are
 * worked out on first use and then kept.
 */
#include "app/runtime/workspace.hpp"

#include <QApplication>
#include <QDebug>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QUrl>

#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>

#include "app/foundation/alert.hpp"
#include "app/foundation/error_reporter.hpp"
#include "platform/native/desktop/handoff.hpp"

namespace kn::ui {

namespace {

// A launch or a reveal that the desktop refused.
class DesktopHandoffError : public Error {
public:
    enum Code { openFailed = 0, revealFailed = 1 };
    // Any code other than openFailed gets the file manager message, so a new code needs a text of
    // its own here.
    explicit DesktopHandoffError(Code code)
        : Error("DesktopHandoffError", code,
                code == openFailed ? "The files could not be opened with the application."
                                   : "The files could not be shown in the file manager.") {}
};

// A cached icon's path (without a final "/") and size in points. Look-ups compare a view of the
// location's own text, so that a cached icon is found without copying the path.
struct IconKey {
    std::string path;
    double width = 0;
    double height = 0;
};

// Borrows the path, so it is good only while the location's text lives. It serves look-ups; what
// is stored is an IconKey with its own copy.
struct IconKeyView {
    std::string_view path;
    double width = 0;
    double height = 0;
};

// is_transparent lets map::find take an IconKeyView directly. Both kinds of key are compared as
// views, by path, then width, then height, so one path at 16 × 16 and at 32 × 32 gives two
// neighbouring entries.
struct IconKeyOrder {
    using is_transparent = void;
    static IconKeyView view(const IconKey& key) { return {key.path, key.width, key.height}; }
    static IconKeyView view(const IconKeyView& key) { return key; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        const IconKeyView x = view(a);
        const IconKeyView y = view(b);
        return std::tie(x.path, x.width, x.height) < std::tie(y.path, y.width, y.height);
    }
};

// Hold lock around each access to icons, but not while an icon is being worked out, so that slow
// desktop calls do not block other look-ups.
struct IconCache {
    std::mutex lock;
    std::map<IconKey, QPixmap, IconKeyOrder> icons;
};

IconCache& iconCache() {
    static IconCache cache;
    return cache;
}

std::vector<url::Url> existingFiles(const std::vector<url::Url>& urls) {
    std::vector<url::Url> present;
    for (const auto& url : urls) {
        // Order and repeats are kept. The check holds for this moment only: a file that vanishes
        // afterwards is still handed on.
        if (url::fileExists(url)) present.push_back(url);
    }
    return present;
}

QSizeF iconPointSize(std::optional<QSizeF> size) { return size.value_or(QSizeF(16, 16)); }

// The theme's icon of the first name it has; the icon theme falls back to Adwaita, where the
// desktop's own theme does not say otherwise.
QIcon themeIcon(const std::vector<std::string>& names) {
    static std::once_flag fallback;
    // This changes a setting of the whole process, hence once only, and it leaves a fallback theme
    // alone when one other than hicolor is already set.
    std::call_once(fallback, [] {
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor")) {
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        }
    });
    for (const auto& name : names) {
        const QString text = QString::fromStdString(name);
        // An absolute path names an image file, not a theme icon. If it yields no icon, the next
        // name gets its turn.
        if (text.startsWith(QLatin1Char('/'))) {
            QIcon icon(text);
            if (!icon.isNull()) return icon;
            continue;
        }
        if (QIcon::hasThemeIcon(text)) return QIcon::fromTheme(text);
    }
    // The null icon means that no name matched; each caller decides whether the widget style steps
    // in.
    return {};
}

QPixmap pixmapOf(const QIcon& icon, QSizeF points) {
    const double ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Fractions are rounded up so that the icon is not made smaller than asked: 16.5 × 16 points
    // become 17 × 16, which at a ratio of 2 asks for up to 34 × 32 pixels.
    const QSize size(int(std::ceil(points.width())), int(std::ceil(points.height())));
    QPixmap pixmap = icon.pixmap(size, ratio);
    return pixmap;
}

}  // namespace

std::optional<QPixmap> FileIcon::icon(const std::optional<url::Url>& url, std::optional<QSizeF> size) {
    if (!url) return std::nullopt;
    return icon(*url, size);
}

// The lock is taken twice, for the look-up and for the store, and is free in between. Two threads
// may therefore work out the same icon; the later store replaces the earlier one.
std::optional<QPixmap> FileIcon::icon(const url::Url& url, std::optional<QSizeF> size) {
    const QSizeF points = iconPointSize(size);
    const std::string_view path = url::plainPathView(url);
    const IconKeyView key{path, points.width() == 0 ? 0.0 : points.width(), points.height() == 0 ? 0.0 : points.height()};
    auto& cache = iconCache();
    {
        std::lock_guard guard(cache.lock);
        if (auto found = cache.icons.find(key); found != cache.icons.end()) return found->second;
    }
    QIcon icon = themeIcon(desktop::iconNames(url));
    if (icon.isNull() && qApp) {
        // A location whose kind cannot be told gets the plain file icon.
        const bool folder = url::isDirectory(url).value_or(false);
        icon = QApplication::style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    }
    if (icon.isNull()) return std::nullopt;
    QPixmap pixmap = pixmapOf(icon, points);
    if (pixmap.isNull()) return std::nullopt;
    if (url::fileExists(url)) {
        std::lock_guard guard(cache.lock);
        // Only here is the path copied, since the stored key must outlive the caller's location.
        cache.icons.insert_or_assign(IconKey{std::string(key.path), key.width, key.height}, pixmap);
    }
    return pixmap;
}

// Unlike a file's icon, this one has no fallback from the widget style and is not cached.
std::optional<QPixmap> FileIcon::applicationIcon(const desktop::DesktopApplication& application,
                                                 std::optional<QSizeF> size) {
    if (application.icon.empty()) return std::nullopt;
    const QIcon icon = themeIcon({application.icon});
    if (icon.isNull()) return std::nullopt;
    QPixmap pixmap = pixmapOf(icon, iconPointSize(size));
    if (pixmap.isNull()) return std::nullopt;
    return pixmap;
}

size_t FileIcon::cachedCount() {
    auto& cache = iconCache();
    std::lock_guard guard(cache.lock);
    return cache.icons.size();
}

const QPixmap& sharedFolderImage() {
    // A null image is kept as well, so the first call belongs after the application object has
    // been created.
    static const QPixmap image = [] {
        QIcon icon = themeIcon({"folder"});
        if (icon.isNull() && qApp) icon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
        return icon.isNull() ? QPixmap() : pixmapOf(icon, QSizeF(32, 32));
    }();
    return image;
}

const std::optional<desktop::DesktopApplication>& defaultPDFApplication() {
    static const std::optional<desktop::DesktopApplication> application = desktop::defaultApplication("application/pdf");
    return application;
}

void revealInFileManager(const std::vector<url::Url>& urls) {
    const auto present = existingFiles(urls);
    if (present.empty()) return;
    std::string problem;
    if (!desktop::revealFiles(present, &problem)) {
        qWarning().noquote() << "Cannot show" << QString::fromStdString(url::plainPath(present.front()))
                             << "in the file manager:" << QString::fromStdString(problem);
        std::string names;
        // Two files give “a.pdf”, “b.pdf”: the comma goes before each name but the first. The
        // alert names them all, the log only the first.
        for (const auto& file : present) names += (names.empty() ? "\u201c" : ", \u201c") + file.filename().string() + "\u201d";
        kn::showAlert(names + " could not be shown in the file manager.", problem + ".", AlertStyle::warning);
        kn::report(DesktopHandoffError(DesktopHandoffError::revealFailed), ReportLevel::error, {{"problem", problem}});
    }
}

void tellCannotOpen(const std::vector<url::Url>& files, const std::string& why) {
    std::string names;
    for (const auto& file : files) names += (names.empty() ? "\u201c" : ", \u201c") + file.filename().string() + "\u201d";
    kn::showAlert((files.size() == 1 ? "The file " : "The files ") + names + " could not be opened.", why,
                  AlertStyle::warning);
}

void openFiles(const std::vector<url::Url>& urls, const std::optional<desktop::DesktopApplication>& application) {
    const auto present = existingFiles(urls);
    if (present.empty()) return;
    // This comes after the check for existing files, so missing files raise no alert even without
    // an application.
    if (!application) {
        tellCannotOpen(present, "No application on this desktop opens files of this kind.");
        return;
    }
    std::string problem;
    if (!desktop::openWith(*application, present, &problem)) {
        tellCannotOpen(present, "The desktop could not open them with " + application->name + ": " + problem + ".");
        qWarning().noquote() << "Cannot open" << QString::fromStdString(url::plainPath(present.front())) << "with"
                             << QString::fromStdString(application->name) << ":" << QString::fromStdString(problem);
        kn::report(DesktopHandoffError(DesktopHandoffError::openFailed), ReportLevel::error,
                   {{"application", application->id}, {"problem", problem}});
    }
}

std::vector<url::Url> loadFileURLs(const QMimeData& data, const std::vector<ContentType>& allowedTypes) {
    std::vector<ContentType> accepted = allowedTypes;
    // Folders must pass this filter to be expanded at the end. The expansion gets the caller's own
    // list, without the folder type.
    accepted.push_back(ContentType::folder());
    std::vector<url::Url> kept;
    for (const QUrl& each : data.urls()) {
        if (!each.isLocalFile()) continue;
        // Aliases are resolved before the type is read, so the target's type decides.
        const auto resolved = url::resolvingAliasIfNeeded(url::Url(each.toLocalFile().toStdString()));
        if (!resolved) continue;
        const auto type = url::contentType(*resolved);
        if (!type) continue;
        for (const auto& allowed : accepted) {
            if (type->conforms(allowed)) {
                kept.push_back(*resolved);
                // One match is enough; without the break, a file conforming to two allowed types
                // would be kept twice.
                break;
            }
        }
    }
    return url::expandingFolders(kept, allowedTypes, true, false);
}

QImage rotated(const QImage& image, double degrees) {
    const double radians = degrees * 3.141592653589793 / 180;
    const double s = std::abs(std::sin(radians));
    const double c = std::abs(std::cos(radians));
    const double w = image.width();
    const double h = image.height();
    // The absolute sine and cosine give the bounding box for any angle: 100 × 50 turned by 30
    // degrees needs 86.6 + 25 = 111.6 by 50 + 43.3 = 93.3, rounded to 112 × 93.
    const double width = w * c + h * s;
    const double height = w * s + h * c;
    QImage result(QSize(int(std::lround(width)), int(std::lround(height))), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the corners outside the turned image are never
    // painted.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(width * 0.5, height * 0.5);
    // Counter-clockwise on screen: the y axis points down here.
    painter.rotate(-degrees);
    // The painter applies the last transform first: points move so that the centre lies at the
    // origin, are turned there and move back.
    painter.translate(width * -0.5, height * -0.5);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The rectangle is centred before turning and may stick out: 100 × 50 in a 50 × 100 result
    // starts at (-25, 25) and fits once turned.
    painter.drawImage(QRectF((width - w) * 0.5, (height - h) * 0.5, w, h), image);
    painter.end();
    return result;
}

nlohmann::ordered_json handedToDesktop() {
    auto list = nlohmann::ordered_json::array();
    for (const auto& handoff : desktop::handoffs()) {
        auto files = nlohmann::ordered_json::array();
        for (const auto& file : handoff.files) files.push_back(url::plainPath(file));
        // A handoff of a kind without a case here would be left out of the list.
        switch (handoff.kind) {
        case desktop::Handoff::Kind::openURL: list.push_back({{"openURL", handoff.target}}); break;
        case desktop::Handoff::Kind::reveal: list.push_back({{"reveal", files}}); break;
        case desktop::Handoff::Kind::openWith: list.push_back({{"openWith", handoff.target}, {"files", files}}); break;
        }
    }
    return list;
}

}  // namespace kn::ui
