/*
 * Turns symbol names into tinted pictures and serves the icon font. A name is resolved through
 * static tables to an SVG file, which is drawn and then filled with one colour: at once for a
 * pixmap, on first need for an icon. Finished pictures, names without a readable file and the
 * loaded font are remembered in shared state, partly behind mutexes. Changing the resource folder
 * resets that state, so that later requests read from the new place.
 */
#include "app/controls/icons.hpp"

#include <QApplication>
#include <QGlyphRun>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QSet>
#include <QSvgRenderer>

#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/foundation/console.hpp"
#include "app/foundation/error_reporter.hpp"
#include "platform/native/core/installation.hpp"

namespace kn::ui {

namespace {

// The icon font could not be read; the interface draws on without its glyphs.
class UIIconFontError : public kn::Error {
public:
    UIIconFontError() : kn::Error("UIIconFontError", 0, "Missing UI icon font") {}
};

// The position of an entry is the numeric value of its Asset, so this list, assetCaseNames and the
// enum must keep the same order. A missing entry at the end would still compile and leave an empty
// name; one too many would not compile.
constexpr std::array<std::string_view, Icons::assetCount> assetNames{
    "custom.menu.checkmark",
    "custom.text.vertical",
    "custom.vertical.lines.alignleft.horizontally",
    "custom.vertical.lines.aligncenter.horizontally",
    "custom.vertical.lines.alignright.horizontally",
    "custom.vertical.lines.justify.horizontally",
    "custom.horizontal.lines.alignbottom.vertically",
    "custom.horizontal.lines.aligncenter.vertically",
    "custom.horizontal.lines.aligntop.vertically",
    "custom.horizontal.lines.justify.vertically",
    "line.above.square.fill",
    "line.top.square.fill",
    "custom.arrow.into.doc",
    "custom.circle.grid.1x3.top.empty",
    "custom.circle.grid.1x3.bottom.empty",
    "rectangle.ratio.3.to.4.backport",
    "rectangle.ratio.4.to.3.backport",
    "custom.rectangle.grid.3x1.fill",
    "custom.arrow.right.ltr.text.horizontal",
    "custom.arrow.left.rtl.text.horizontal",
    "custom.arrow.down.ltr.text.vertical",
    "custom.arrow.down.rtl.text.vertical",
    "custom.slantorigin",
    "custom.embox.baseline",
    "custom.embox.baseline.slantright",
    "custom.embox.baseline.extended",
    "custom.embox.baseline.nonextended",
    "custom.list.bullet.faded.last.2",
    "custom.glyph.xmark",
    "custom.arrow.turn.down.right.verytall",
    "custom.text.alignscript",
    "custom.line.pair",
    "custom.line.pair.2",
};

// Parallel to assetNames: index 27, for example, is "custom.list.bullet.faded.last.2" there and
// "listBulletFadedLast" here.
constexpr std::array<std::string_view, Icons::assetCount> assetCaseNames{
    "menuCheckmark", "textVertical", "verticalLinesAlignLeft", "verticalLinesAlignCenter", "verticalLinesAlignRight",
    "verticalLinesJustify", "horizontalLinesAlignBottom", "horizontalLinesAlignCenter", "horizontalLinesAlignTop",
    "horizontalLinesJustify", "lineAboveSquareFill", "lineTopSquareFill", "arrowIntoDoc", "circleGridTopEmpty",
    "circleGridBottomEmpty", "rectangleRatio3To4", "rectangleRatio4To3", "rectangleGrid3x1Fill",
    "arrowRightLTRHorizontal", "arrowLeftRTLHorizontal", "arrowDownLTRVertical", "arrowDownRTLVertical",
    "slantOrigin", "emboxBaseline", "emboxBaselineSlantRight", "emboxBaselineExtended", "emboxBaselineNonExtended",
    "listBulletFadedLast", "glyphXmark", "arrowTurnDownRightTall", "textAlignScript", "linePair", "linePair2",
};

// Symbol names drawn by the desktop's symbolic icons: the name and the icon below
// /usr/share/icons/Adwaita/scalable ("-symbolic.svg" added). Names that are neither here nor
// assets are looked up among the application's own symbols.
struct DesktopSymbol {
    std::string_view name;
    std::string_view icon;
};
// Several names may share one icon, but a name should stand here once: file() takes the last
// match, while names() lists every row. A name found here wins over an asset or own symbol of the
// same name.
constexpr DesktopSymbol desktopSymbols[] = {
    {"arrow.down", "actions/go-down"},
    {"arrow.up", "actions/go-up"},
    {"arrow.down.circle", "actions/go-bottom"},
    {"arrow.down.document", "actions/document-save"},
    {"arrow.forward.circle.fill", "actions/go-next"},
    {"arrow.turn.left.up", "actions/edit-undo"},
    {"arrow.turn.right.up", "actions/edit-redo"},
    {"arrow.up.backward.and.arrow.down.forward", "actions/view-fullscreen"},
    {"arrow.down.forward.and.arrow.up.backward", "actions/view-restore"},
    {"arrow.up.forward.app", "actions/send-to"},
    {"arrow.clockwise", "actions/view-refresh"},
    {"character.cursor.ibeam", "actions/insert-text"},
    {"checkmark", "actions/object-select"},
    {"checkmark.circle", "emblems/emblem-ok"},
    {"checkmark.circle.fill", "emblems/emblem-ok"},
    {"chevron.down", "ui/pan-down"},
    {"chevron.up", "ui/pan-up"},
    {"chevron.left", "ui/pan-start"},
    {"chevron.right", "ui/pan-end"},
    {"doc", "mimetypes/text-x-generic"},
    {"doc.fill", "mimetypes/text-x-generic"},
    {"doc.on.doc", "actions/edit-copy"},
    {"ellipsis", "actions/view-more-horizontal"},
    {"ellipsis.circle", "actions/view-more-horizontal"},
    {"exclamationmark.triangle.fill", "status/dialog-warning"},
    {"eye", "actions/view-reveal"},
    {"eye.fill", "actions/view-reveal"},
    {"eye.slash", "actions/view-conceal"},
    {"folder", "places/folder"},
    {"gear", "emblems/emblem-system"},
    {"gearshape.fill", "emblems/emblem-system"},
    {"info.circle", "status/dialog-information"},
    {"envelope", "status/mail-unread"},
    {"lightbulb", "apps/help-contents"},
    {"magnifyingglass", "actions/edit-find"},
    {"minus", "actions/list-remove"},
    {"photo", "mimetypes/image-x-generic"},
    {"photo.fill", "mimetypes/image-x-generic"},
    {"pin.fill", "actions/view-pin"},
    {"play", "actions/media-playback-start"},
    {"powerplug", "devices/network-wired"},
    {"plus", "actions/list-add"},
    {"plus.rectangle", "actions/list-add"},
    {"plus.rectangle.on.rectangle", "actions/tab-new"},
    {"plus.square", "actions/list-add"},
    {"rectangle.grid.3x2.fill", "actions/view-app-grid"},
    {"restart.circle.fill", "actions/view-refresh"},
    {"square.grid.2x2.fill", "actions/view-grid"},
    {"star", "status/non-starred"},
    {"textformat", "actions/font-select"},
    {"text.alignleft", "actions/format-justify-left"},
    {"text.aligncenter", "actions/format-justify-center"},
    {"text.alignright", "actions/format-justify-right"},
    {"text.justify", "actions/format-justify-fill"},
    {"trash", "places/user-trash"},
    {"xmark", "ui/window-close"},
    {"xmark.circle", "actions/edit-clear"},
    {"xmark.circle.fill", "actions/edit-clear"},
};

// The application's own symbols beside the assets (share/kerniva/symbols/<name>.svg).
constexpr std::string_view ownSymbols[] = {
    "arrow.left.and.right", "arrow.up.and.down", "arrow.up.arrow.down",
    "arrow.up.and.line.horizontal.and.arrow.down", "chevron.up.chevron.down", "circle.lefthalf.filled",
    "circlebadge.fill", "custom.variable.instance", "custom.waterfall", "gift",
    "inset.filled.topthird.middlethird.bottomthird.rectangle", "pin",
    "questionmark.diamond.fill", "questionmark.folder", "rectangle.split.1x2", "rectangle.split.2x1",
    "rectangle.split.3x1.fill", "slider.horizontal.3", "wrench.and.screwdriver",
};

// Changing the resource folder does not affect this one; desktop symbols keep coming from here.
const std::filesystem::path desktopIconFolder = "/usr/share/icons/Adwaita/scalable";

// Guards the override folder. iconFont() takes this mutex while it holds fontMutex, so code that
// holds this one must not go on to take fontMutex, or two threads could block each other.
std::mutex resourceMutex;
// An empty path means that no override is set and the installation's folder applies.
std::filesystem::path& resourceOverride() {
    static std::filesystem::path folder;
    return folder;
}

// The icon font, read once per resource folder.
struct IconFontState {
    QRawFont font;
    // Stays false after a failed read. The state is kept all the same, so the failure is not
    // retried or reported again until the resource folder is set anew.
    bool loaded = false;
};
// Guards the current and the retired states, and is held during the read so that two threads
// asking first do not both load the font.
std::mutex fontMutex;
// Null until the font is first asked for, and again after the resource folder has been set.
std::unique_ptr<IconFontState>& iconFontState() {
    static std::unique_ptr<IconFontState> state;
    return state;
}
// Fonts read before the resource folder changed: references to them stay valid.
std::vector<std::unique_ptr<IconFontState>>& retiredFontStates() {
    // Holding pointers matters: when the vector grows, the pointers move but the states stay at
    // their addresses.
    static std::vector<std::unique_ptr<IconFontState>> states;
    return states;
}

// Tinted icons by name and colour (main thread).
QHash<QString, QIcon>& iconCache() {
    static QHash<QString, QIcon> cache;
    return cache;
}

// Names that have no readable symbol in the current resource folder: looked up once.
std::mutex missingMutex;
// Shared by icon() and pixmap(). A file that appears later goes unnoticed for a remembered name
// until setResourceFolder() empties the set.
QSet<QString>& missingSymbols() {
    static QSet<QString> names;
    return names;
}
bool isKnownMissing(const QString& name) {
    std::lock_guard lock(missingMutex);
    return missingSymbols().contains(name);
}
void rememberMissing(const QString& name) {
    std::lock_guard lock(missingMutex);
    missingSymbols().insert(name);
}

constexpr double regularFontSize = 13;

// Reads the font and checks that it has both sort arrows. Any problem ends in the same result: an
// invalid font with loaded false, after one printed line and one report.
IconFontState loadIconFont(const std::filesystem::path& file) {
    IconFontState state;
    std::string problem;
    std::error_code error;
    // The overload with an error code gives false for an unreachable path instead of throwing.
    if (!std::filesystem::is_regular_file(file, error)) {
        problem = "not found";
    } else {
        state.font = QRawFont(QString::fromStdString(file.string()), regularFontSize);
        if (!state.font.isValid()) {
            problem = "not a readable font";
        } else if (!state.font.supportsCharacter(static_cast<uint>(Icons::sortUpArrow)) ||
                   !state.font.supportsCharacter(static_cast<uint>(Icons::sortDownArrow))) {
            problem = "without the arrow glyphs";
        }
    }
    if (problem.empty()) {
        state.loaded = true;
        return state;
    }
    // Also drops a font that did read but lacks the arrows, so callers see either a complete font
    // or an invalid one.
    state.font = QRawFont();
    console::printLine("Missing UI icon font: " + file.string() + " (" + problem + "); the interface draws without its glyphs.");
    kn::report(UIIconFontError(), ReportLevel::error, {{"file", file.string()}, {"problem", problem}});
    return state;
}

const IconFontState& iconFont() {
    std::lock_guard lock(fontMutex);
    auto& state = iconFontState();
    if (!state) {
        state = std::make_unique<IconFontState>(
            loadIconFont(Icons::resourceFolder() / "fonts" / "UIIcons-Regular.ttf"));
    }
    // The reference outlives the lock. That holds because a state is not changed after it is made,
    // and setResourceFolder() retires it instead of destroying it.
    return *state;
}

// Draws the picture into a transparent square of side by side pixels and replaces its colours by
// the given one. The renderer must already hold a valid picture.
QImage tinted(QSvgRenderer& renderer, const QColor& color, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and the tinting below relies on the background having
    // zero alpha.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QSizeF size = renderer.defaultSize();
        if (size.isEmpty()) size = QSizeF(side, side);
        // Keep the aspect ratio, centred.
        const double scale = std::min(side / size.width(), side / size.height());
        // A 16 by 8 picture at side 32 gets the scale min(2, 4) = 2, is drawn 32 by 16 and starts
        // 8 pixels from the top.
        const QSizeF drawn = size * scale;
        renderer.render(&painter, QRectF((side - drawn.width()) / 2, (side - drawn.height()) / 2, drawn.width(),
                                         drawn.height()));
        // SourceIn keeps the coverage already drawn and takes the colour from the fill. Empty
        // areas stay transparent, soft edges stay soft, and the SVG's own colours disappear.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    return image;
}

// The sides an icon offers, each drawn from the picture.
constexpr int iconSides[] = {16, 24, 32, 48, 64};

// An icon of a tinted picture whose file is read and whose sides are drawn the first time they
// are needed (a menu's icons while the menu first opens, a button's when it is first laid out or
// painted); until then it knows its sizes without drawing. Then it answers as an icon of those
// pixmaps would, and as an empty icon when the file does not read as a picture.
class TintedPictureEngine : public QIconEngine {
public:
    // The state that an engine and its clones have in common, so that copies of an icon read the
    // file and draw the sides once between them.
    struct Picture {
        QString file;
        QColor tint;
        // No value until the file has been tried; afterwards the answer stays, even when the
        // renderer is gone.
        std::optional<bool> readable;
        std::unique_ptr<QSvgRenderer> renderer;
        QIcon drawn;
        bool isDrawn = false;

        // Reads the file on the first call but draws nothing, which keeps questions about size or
        // emptiness cheap.
        bool valid() {
            if (!readable) {
                renderer = std::make_unique<QSvgRenderer>(file);
                readable = renderer->isValid();
            }
            return *readable;
        }
        const QIcon& icon() {
            if (!isDrawn) {
                // Set before the attempt, so an unreadable file leaves an empty icon and is not
                // tried again.
                isDrawn = true;
                if (valid()) {
                    for (int side : iconSides) drawn.addPixmap(QPixmap::fromImage(tinted(*renderer, tint, side)));
                }
                // The pixmaps are all that is needed from here on. valid() does not miss the
                // renderer, since it answers from readable.
                renderer.reset();
            }
            return drawn;
        }
    };

    explicit TintedPictureEngine(std::shared_ptr<Picture> picture) : picture_(std::move(picture)) {}

    // The side that answers a size: the smallest that covers its area, or else the largest;
    // shrunk to fit it.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        if (!picture_->valid()) return {};
        // For 20 by 20 the area is 400: 16 covers 256, 24 covers 576, so 24 is chosen and shrunk
        // to 20 by 20. For 100 by 100 no side is enough, and 64 is returned without enlarging. The
        // 64-bit product avoids overflow with large sizes.
        const qint64 area = qint64(size.width()) * size.height();
        int chosen = iconSides[std::size(iconSides) - 1];
        for (int side : iconSides) {
            if (qint64(side) * side >= area) {
                chosen = side;
                break;
            }
        }
        QSize result(chosen, chosen);
        if (chosen > size.width() || chosen > size.height()) result.scale(size, Qt::KeepAspectRatio);
        return result;
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // The explicit ratio of 1.0 makes the inner icon take the size as plain pixels, without
        // applying a screen's ratio to it.
        return picture_->icon().pixmap(size, 1.0, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        picture_->icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        // Unlike actualSize() and isNull(), this question draws the sides if that has not happened
        // yet.
        return picture_->icon().availableSizes(mode, state);
    }
    // The new engine belongs to the caller, while the picture behind it stays shared.
    QIconEngine* clone() const override { return new TintedPictureEngine(picture_); }
    QString key() const override { return QStringLiteral("KernivaTintedPicture"); }
    bool isNull() override { return !picture_->valid(); }

private:
    std::shared_ptr<Picture> picture_;
};

// The palette is read at the time of the call. Callers put the resulting colour in their cache
// keys, so a changed palette leads to new entries instead of stale ones.
QColor templateColor(const QColor& color) {
    return color.isValid() ? color : QApplication::palette().color(QPalette::WindowText);
}

}  // namespace

const std::array<Icons::Asset, Icons::assetCount>& Icons::allAssets() {
    static const auto all = [] {
        std::array<Asset, assetCount> result{};
        // Relies on the enum values running from 0 without gaps.
        for (int i = 0; i < assetCount; ++i) result[static_cast<size_t>(i)] = static_cast<Asset>(i);
        return result;
    }();
    return all;
}

// A value outside the enum gives an empty view instead of reading past the table.
std::string_view Icons::name(Asset asset) {
    const auto index = static_cast<size_t>(asset);
    return index < assetNames.size() ? assetNames[index] : std::string_view();
}

std::string_view Icons::caseName(Asset asset) {
    const auto index = static_cast<size_t>(asset);
    return index < assetCaseNames.size() ? assetCaseNames[index] : std::string_view();
}

std::optional<Icons::Asset> Icons::asset(std::string_view text) {
    for (size_t i = 0; i < assetNames.size(); ++i) {
        if (assetNames[i] == text) return static_cast<Asset>(i);
    }
    return std::nullopt;
}

// Assets come first, then desktop symbols, then own symbols. Being listed does not mean that the
// file exists; file() checks that.
std::vector<std::string_view> Icons::names() {
    std::vector<std::string_view> result(assetNames.begin(), assetNames.end());
    for (const auto& symbol : desktopSymbols) result.push_back(symbol.name);
    for (auto symbol : ownSymbols) result.push_back(symbol);
    return result;
}

// Tries the desktop table first: "arrow.down" becomes actions/go-down-symbolic.svg below the
// desktop folder. Other names must be an asset or own symbol and lead to symbols/<name>.svg in the
// resource folder, so arbitrary text does not become a path.
std::optional<std::filesystem::path> Icons::file(std::string_view text) {
    std::filesystem::path path;
    for (const auto& symbol : desktopSymbols) {
        if (symbol.name == text) path = desktopIconFolder / (std::string(symbol.icon) + "-symbolic.svg");
    }
    if (path.empty()) {
        bool own = asset(text).has_value();
        for (auto symbol : ownSymbols) own = own || symbol == text;
        if (!own) return std::nullopt;
        path = resourceFolder() / "symbols" / (std::string(text) + ".svg");
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return path;
}

QPixmap Icons::pixmap(std::string_view text, const QColor& color, int side, double devicePixelRatio) {
    if (side <= 0) return {};
    const QColor tint = templateColor(color);
    // Rounds to the nearest pixel and gives at least one: side 13 at ratio 1.5 is 19.5 and becomes
    // 20.
    const int pixels = std::max(1, static_cast<int>(side * devicePixelRatio + 0.5));
    // Rows of a list draw the same few symbols many times: each tint and size is drawn once and
    // then taken from the application's pixmap cache.
    const QString key = QStringLiteral("kn-symbol:") + QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())) +
                        "#" + tint.name(QColor::HexArgb) + "#" + QString::number(pixels) + "@" +
                        QString::number(devicePixelRatio);
    QPixmap result;
    // The ratio is in the key beside the pixel count because side 32 at ratio 1 and side 16 at
    // ratio 2 both need 32 pixels, yet the stored pixmaps differ in their ratio. The colour
    // includes alpha, so translucent tints get their own entries.
    if (QPixmapCache::find(key, &result)) return result;
    const QString name = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (isKnownMissing(name)) return {};
    auto path = file(text);
    if (!path) {
        rememberMissing(name);
        return {};
    }
    QSvgRenderer renderer(QString::fromStdString(path->string()));
    if (!renderer.isValid()) {
        rememberMissing(name);
        return {};
    }
    result = QPixmap::fromImage(tinted(renderer, tint, pixels));
    // Makes a 32 pixel image at ratio 2 take up 16 units when drawn. It has to come before the
    // insert, so that the cached copy carries the ratio too.
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

// Checks here only that the file exists; its contents are read when the engine first needs them. A
// file that is no picture therefore gives a cached icon that reports itself as null, and its name
// is not remembered as missing.
QIcon Icons::icon(std::string_view text, const QColor& color) {
    auto& cache = iconCache();
    const QColor tint = templateColor(color);
    const QString key = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())) + "#" + tint.name(QColor::HexArgb);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    const QString name = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (isKnownMissing(name)) return {};
    auto path = file(text);
    if (!path) {
        rememberMissing(name);
        return {};
    }
    auto picture = std::make_shared<TintedPictureEngine::Picture>();
    picture->file = QString::fromStdString(path->string());
    picture->tint = tint;
    // The QIcon takes ownership of the engine.
    QIcon result(new TintedPictureEngine(std::move(picture)));
    cache.insert(key, result);
    return result;
}

QIcon Icons::icon(Asset asset, const QColor& color) { return icon(name(asset), color); }

// After a change of the resource folder, a reference taken earlier still refers to the old font;
// call again to get the new one.
const QRawFont& Icons::uiFont() { return iconFont().font; }

bool Icons::uiFontLoaded() { return iconFont().loaded; }

QRawFont Icons::uiFont(double pixelSize) {
    QRawFont copy = iconFont().font;
    // Resizing the copy leaves the shared font at its regular size.
    if (copy.isValid()) copy.setPixelSize(pixelSize);
    return copy;
}

bool Icons::hasGlyph(char32_t character) {
    const auto& state = iconFont();
    return state.loaded && state.font.supportsCharacter(static_cast<uint>(character));
}

double Icons::drawGlyph(QPainter& painter, char32_t character, QPointF position, double pixelSize) {
    if (!hasGlyph(character)) return 0;
    QRawFont font = uiFont(pixelSize);
    const char32_t text[] = {character};
    // Both arrows lie above U+FFFF and take two UTF-16 units each, so the string is built from
    // UCS-4 instead of a single QChar.
    const QString string = QString::fromUcs4(text, 1);
    const QList<quint32> indexes = font.glyphIndexesForString(string);
    // Index 0 is the font's placeholder for a missing glyph, which should not be drawn.
    if (indexes.isEmpty() || indexes.first() == 0) return 0;
    const QList<QPointF> advances = font.advancesForGlyphIndexes(indexes);
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(indexes);
    // The glyph sits at the run's own origin; the place on the painter comes from the position
    // passed to drawGlyphRun().
    run.setPositions({QPointF(0, 0)});
    painter.drawGlyphRun(position, run);
    return advances.isEmpty() ? 0 : advances.first().x();
}

std::filesystem::path Icons::resourceFolder() {
    {
        std::lock_guard lock(resourceMutex);
        if (!resourceOverride().empty()) return resourceOverride();
    }
    // The program does not move while it runs: its folder is read once.
    return installation::resourceFolder().value_or(std::filesystem::path());
}

// The folder is switched before the caches are emptied, so whatever refills them afterwards comes
// from the new one. Icons already handed out keep their old file path, even if they have not been
// drawn yet; their owners must ask again.
void Icons::setResourceFolder(const std::filesystem::path& folder) {
    {
        std::lock_guard lock(resourceMutex);
        resourceOverride() = folder;
    }
    iconCache().clear();
    // Pixmaps drawn from the old folder would still answer for its symbols.
    QPixmapCache::clear();
    {
        std::lock_guard lock(missingMutex);
        missingSymbols().clear();
    }
    std::lock_guard lock(fontMutex);
    // Moving the state out leaves null behind, which makes the next iconFont() call load from the
    // new folder.
    if (iconFontState()) retiredFontStates().push_back(std::move(iconFontState()));
}

}  // namespace kn::ui
