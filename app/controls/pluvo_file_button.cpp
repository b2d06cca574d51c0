/*
 * Keeps one linked file or folder visible and editable as a button with a menu, a picker, a
 * preview and drop handling. The link itself lives in the caller's binding: picking, clearing and
 * dropping write to it, and its change handler calls refresh(), which updates name, icon,
 * accessibility texts and notice together. The inner face holds no link state; on each paint it
 * asks its owner for name, icon, sizes and highlight. Only the icon is cached, guarded by a flag
 * that must be dropped when the link or the control size changes. Steps started from the menu or
 * picker are deferred and check that the button still exists.
 */
#include "app/controls/pluvo_file_button.hpp"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>

#include "app/controls/box.hpp"
#include "app/controls/colors.hpp"
#include "app/controls/file_open_with_menu.hpp"
#include "app/controls/accessibility.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/notice.hpp"
#include "app/controls/quick_preview.hpp"
#include "app/controls/return_key_press.hpp"
#include "app/controls/system_ui.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/file_picker.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/widget_bindings.hpp"
#include "app/runtime/workspace.hpp"

namespace kn::ui {

namespace {

// Shared by the empty button and the menu's choose entry, so both fall back to the same words.
const QString chooseEllipsis = QStringLiteral("Choose\u2026");
constexpr int fileButtonLabelSpacing = 6;
// Also used by isInButtonGap() to work out where the notice begins, so the layout and the click
// test stay in step through this one value.
constexpr int fileButtonStackSpacing = 5;

QString lastComponent(const url::Url& url) {
    const std::string path = url::plainPath(url);
    return QString::fromStdString(std::filesystem::path(path).filename().string());
}

// The symbol of a missing file's menu line, drawn in its colour whether the line is enabled or not
// (a label would draw a disabled line's picture grey).
class MissingFileSymbol : public QWidget {
public:
    MissingFileSymbol(QPixmap picture, QWidget* parent) : QWidget(parent), picture_(std::move(picture)) {
        // Sized in logical pixels: a 32-pixel picture with a device pixel ratio of 2 gives a 16 by
        // 16 widget.
        setFixedSize(picture_.deviceIndependentSize().toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, picture_); }

private:
    QPixmap picture_;
};

}  // namespace

// The values are assigned by position, so they follow the field order declared in the header: icon
// size, leading padding, trailing padding, chevron size, icon offset, black chevron, chevron
// offset. Most are doubles, so reordering the fields would still compile and silently mix up the
// measurements.
FileButtonMetrics FileButtonMetrics::make(ControlSize size, bool boxStyle) {
    FileButtonMetrics metrics;
    switch (size) {
        case ControlSize::mini:
            metrics = {9, 5, boxStyle ? 13.0 : 14.0, 4, 0.5, true, 0};
            break;
        case ControlSize::small:
            metrics = {12, 6, boxStyle ? 14.0 : 15.0, 5.5, 0.5, true, 0.5};
            break;
        case ControlSize::regular:
            metrics = {16, 9, boxStyle ? 17.0 : 20.0, 8, 0, false, 0.5};
            break;
        default:
            metrics = {16, 9, boxStyle ? 19.0 : 28.0, 8, 0, false, 0.5};
            break;
    }
    return metrics;
}

// The visible button: it draws the icon and the name centred in its row (and, with an item
// linked, the chevron or the menu indicator); the owner decides what a click does.
class FileButtonFace : public QPushButton {
public:
    // Runs from the owner's constructor body, after its member initialisers, so boxStyle_ can
    // already be read here. WA_Hover makes Qt repaint the face when the pointer enters or leaves.
    explicit FileButtonFace(PluvoFileButton* owner) : QPushButton(owner), owner_(owner) {
        setAttribute(Qt::WA_Hover);
        setFlat(owner->boxStyle_);
    }

    // Adds up what paintEvent() lays out, using the full name before eliding. Regular size in box
    // style with an item linked and a name 100 wide: 9 + 100 + 17, plus 16 + 6 for the icon, is
    // 148. The height is the current one, which refresh() fixes from the control size.
    QSize sizeHint() const override {
        const auto m = owner_->metrics();
        const QFontMetricsF metrics(nameFont());
        double width = m.labelLeadingPadding + metrics.horizontalAdvance(owner_->shownName()) + trailingPadding();
        if (owner_->shownIcon()) width += m.iconSize + fileButtonLabelSpacing;
        return {int(std::ceil(width)), height()};
    }
    // Leaves 40 pixels for icon and name between the paddings; paintEvent() elides the name to
    // what remains. Regular box style with a link gives 9 + 17 + 40 = 66.
    QSize minimumSizeHint() const override {
        const auto m = owner_->metrics();
        return {int(std::ceil(m.labelLeadingPadding + trailingPadding() + 40)), height()};
    }

    // The call to action uses the application font and a linked name the highly legible one.
    // Measuring and painting both go through here, so the width asked for matches the text drawn.
    // Qt rejects a pixel size of zero or less, hence the lower bound of 1.
    QFont nameFont() const {
        const double size = owner_->nameFontSize();
        if (!owner_->selectedURL()) {
            QFont font = QApplication::font();
            font.setPixelSize(std::max(1, int(std::lround(size))));
            return font;
        }
        return font_style::font(FontStyle::highlyLegible, size);
    }

    // The wider trailing padding makes room for the chevron or arrow, which is drawn only with an
    // item linked; without one, equal paddings keep the call to action centred.
    double trailingPadding() const {
        const auto m = owner_->metrics();
        return owner_->selectedURL() ? m.labelTrailingPadding : m.labelLeadingPadding;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const bool linked = owner_->selectedURL().has_value();
        const auto m = owner_->metrics();
        QColor textColor = controlInk(*this, owner_->boxStyle_ ? QPalette::WindowText : QPalette::ButtonText);

        if (!owner_->boxStyle_) {
            QStyleOptionButton option;
            initStyleOption(&option);
            // The face keeps its real text for the button's own state, but only the frame is
            // wanted from the style here. Text and icon are drawn further down, and dropping
            // HasMenu keeps the style from adding a second indicator beside the arrow.
            option.text.clear();
            option.icon = QIcon();
            option.features &= ~QStyleOptionButton::HasMenu;
            style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
            if (linked) {
                // The platform menu's own indicator at the trailing end.
                QStyleOption arrow;
                arrow.initFrom(this);
                const int side = 8;
                arrow.rect = QRect(width() - side - 8, (height() - side) / 2, side, side);
                style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
            }
        } else if (linked) {
            // The black weight is imitated by one more pixel of size: mini gives 4 + 1 = 5, small
            // 5.5 + 1 = 6.5, rounded to 7, and regular stays at 8.
            const int side = std::max(4, int(std::lround(m.chevronSize + (m.chevronIsBlack ? 1 : 0))));
            const QPixmap chevron = Icons::pixmap("chevron.down", textColor, side, devicePixelRatioF());
            // Ends 6 pixels before the trailing edge. On a regular face 148 wide the chevron
            // starts at 134, clear of the label row, which ends at 148 - 17 = 131.
            const double x = width() - 4 - side - 2;
            const double y = (height() - side) / 2.0 + m.chevronOffset;
            painter.drawPixmap(QPointF(x, y), chevron);
        }

        if (owner_->isDraggedOver_) {
            // The drop highlight: the text colour at 0.05 in a rounded shape.
            QColor tint = textColor;
            tint.setAlphaF(0.05f);
            const double radius = height() * 0.2 + 6;
            QPainterPath shape;
            // Half the height caps the radius. At height 24 it is 10.8, under the cap of 12; below
            // height 20 the cap wins and the ends become full half circles.
            shape.addRoundedRect(QRectF(rect()), std::min(radius, height() / 2.0), std::min(radius, height() / 2.0));
            painter.fillPath(shape, tint);
        }

        // The label row, centred between the paddings.
        const QRectF row(m.labelLeadingPadding, 0, width() - m.labelLeadingPadding - trailingPadding(), height());
        const auto icon = owner_->shownIcon();
        const QFont font = nameFont();
        const QFontMetricsF metrics(font);
        const double iconWidth = icon ? m.iconSize + fileButtonLabelSpacing : 0;
        // Eliding in the middle keeps both the start of the name and its extension readable. The
        // icon's share is taken off first, and the bound at 0 covers a row narrower than the icon.
        const QString name = metrics.elidedText(owner_->shownName(), Qt::ElideMiddle, std::max(0.0, row.width() - iconWidth));
        const double total = iconWidth + metrics.horizontalAdvance(name);
        // Icon and name are centred as one block. In a regular box-style face 200 wide the row
        // starts at 9 and is 174 wide; an icon share of 22 and a name of 100 total 122, so the
        // block starts at 9 + 26 = 35 and the name at 57. A block wider than the row starts at the
        // leading padding.
        double x = row.left() + std::max(0.0, (row.width() - total) / 2);
        if (icon) {
            painter.setOpacity(owner_->iconOpacity());
            const QRectF target(x, (height() - m.iconSize) / 2 + m.iconOffset, m.iconSize, m.iconSize);
            // The source rectangle is in the pixmap's own pixels, so the whole picture is scaled
            // into the target whatever its device pixel ratio.
            painter.drawPixmap(target, *icon, QRectF(QPointF(0, 0), icon->size()));
            // Only the icon is faded; the name and the focus ring must be drawn at full opacity.
            painter.setOpacity(1);
            x += iconWidth;
        }
        painter.setFont(font);
        painter.setPen(textColor);
        painter.drawText(QRectF(x, 0, row.right() - x + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, name);

        if (showsKeyboardFocus(this)) {
            // The focus ring, on the button's shape.
            const double radius = std::min(height() * 0.2 + 6, height() / 2.0);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            // The pen is 2 wide and centred on the outline, so the inset of 1 keeps the whole ring
            // inside the widget.
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
        }
    }

private:
    PluvoFileButton* owner_;
};

PluvoFileButton::PluvoFileButton(Binding<std::optional<url::Url>> selectedURL, std::vector<ContentType> allowedTypes,
                                 std::optional<QString> customCTA, std::optional<QString> replaceCTA,
                                 std::optional<QString> message, bool boxStyle, bool showMissingFileNotice,
                                 bool allowDroppingFiles, std::function<void()> onCloseOfFilePicker,
                                 MenuItems additionalMenuItems, QWidget* parent)
    : QWidget(parent),
      selectedURL_(std::move(selectedURL)),
      allowedTypes_(std::move(allowedTypes)),
      customCTA_(std::move(customCTA)),
      replaceCTA_(std::move(replaceCTA)),
      message_(std::move(message)),
      boxStyle_(boxStyle),
      showMissingFileNotice_(showMissingFileNotice),
      allowDroppingFiles_(allowDroppingFiles),
      onCloseOfFilePicker_(std::move(onCloseOfFilePicker)),
      additionalMenuItems_(std::move(additionalMenuItems)) {
    // Holds the file being previewed, and none otherwise. Its return to none is what reports a
    // closed preview to the caller.
    previewFile_ = new State<std::optional<url::Url>>(std::nullopt, this);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(fileButtonStackSpacing);

    face_ = new FileButtonFace(this);
    pressOnReturn(face_);
    face_->setFocusPolicy(Qt::StrongFocus);
    connect(face_, &QPushButton::clicked, this, [this] { clicked(); });
    if (boxStyle_) {
        // Without the box style box_ stays null, which isInButtonGap() uses to tell which widget
        // stands in the layout.
        box_ = new Box(face_, true, 0.0, this);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 1, 0);
        row->addWidget(box_);
        stack->addLayout(row);
    } else {
        stack->addWidget(face_);
    }

    notice_ = new Notice(QStringLiteral("Cannot find file"),
                         NoticeOptions{std::nullopt, std::nullopt, ControlSize::small, StandardColor::red,
                                       DynamicColor(StandardColor::red), std::nullopt, 0},
                         this);
    QPushButton* find = notice_->setTrailingButton(QStringLiteral("Find"));
    find->setFont(font_style::font(FontStyle::system, TextStyle::caption2));
    find->setAccessibleName(QStringLiteral("Find"));
    connect(find, &QPushButton::clicked, this, [this] { chooseFile(); });
    // Hidden until the refresh() at the end of the constructor decides, from the link and the
    // caller's option, whether it shows.
    notice_->hide();
    stack->addWidget(notice_, 0, Qt::AlignHCenter);

    setAcceptDrops(allowDroppingFiles_);
    connect(this, &QObject::objectNameChanged, this, [this] { nameChildren(); });
    connect(previewFile_, &Observable::changed, this, [this] {
        // Setting a file also emits this signal; the test lets through only the change back to
        // none.
        if (!previewFile_->get() && onCloseOfFilePicker_) onCloseOfFilePicker_();
    });
    Environment::onChange<ControlSize>(this, keys::controlSize, this, [this](const ControlSize&) {
        // The icon is loaded at a size taken from the control size, so it has to be loaded again.
        // The ideal font size below affects only the text and keeps the cached icon.
        iconLoaded_ = false;
        refresh();
    });
    Environment::onChange<std::optional<double>>(this, keys::idealFontSize, this,
                                                 [this](const std::optional<double>&) { refresh(); });
    // The handler keeps its own copy of the last link, so a notification that carries the same
    // link refreshes the name and the missing state without loading the icon again.
    std::optional<url::Url> shown = selectedURL_.get();
    selectedURL_.onChange(this, [this, shown]() mutable {
        const auto now = selectedURL_.get();
        if (now != shown) {
            shown = now;
            iconLoaded_ = false;
        }
        refresh();
    });
    refresh();
}

PluvoFileButton::~PluvoFileButton() {
    // The preview goes with the button, without calling back into a caller that may be going too.
    if (preview_) {
        // Cutting the connection has to come before close(), otherwise the closed signal could
        // still clear previewFile_ and so run the caller's callback.
        preview_->disconnect(this);
        preview_->close();
    }
}

// An empty link does not count as missing. The file system is asked on each call, so the answer
// can change between two calls while the link stays the same.
bool PluvoFileButton::isFileMissing() const {
    const auto url = selectedURL_.get();
    return url && !url::fileExists(*url);
}

bool PluvoFileButton::selectionIsFolder() const {
    const auto url = selectedURL_.get();
    if (!url) return false;
    if (const auto directory = url::isDirectory(*url)) return *directory;
    // Reached when the file system gives no answer, so the name has to decide. With folders
    // allowed, "/a/Notes" counts as a folder and "/a/Notes.txt" as a file; without folders allowed
    // both count as files.
    return std::filesystem::path(url::plainPath(*url)).extension().empty() && allowsFolders();
}

QString PluvoFileButton::kindWord() const { return selectionIsFolder() ? QStringLiteral("folder") : QStringLiteral("file"); }

bool PluvoFileButton::allowsFolders() const {
    return std::find(allowedTypes_.begin(), allowedTypes_.end(), ContentType::folder()) != allowedTypes_.end();
}

// Names the action rather than the selection, so replaceCTA comes first here, while shownName()
// ignores it and uses customCTA for an empty button.
QString PluvoFileButton::chooseTitle() const {
    if (replaceCTA_) return *replaceCTA_;
    if (customCTA_) return *customCTA_;
    return chooseEllipsis;
}

QString PluvoFileButton::shownName() const {
    if (const auto url = selectedURL_.get()) return lastComponent(*url);
    return customCTA_ ? *customCTA_ : chooseEllipsis;
}

ControlSize PluvoFileButton::controlSize() const { return Environment::get(this, keys::controlSize); }

double PluvoFileButton::nameFontSize() const {
    if (const auto ideal = Environment::get(this, keys::idealFontSize)) return *ideal;
    return control_size::systemFontSize(controlSize());
}

FileButtonMetrics PluvoFileButton::metrics() const { return FileButtonMetrics::make(controlSize(), boxStyle_); }

std::optional<QPixmap> PluvoFileButton::shownIcon() const {
    if (!selectedURL_.get()) return std::nullopt;
    // Only a missing folder gets the shared image; a missing file keeps whatever icon was cached
    // for its link. iconOpacity() tests the same condition, so the two have to change together.
    if (isFileMissing() && selectionIsFolder()) {
        const QPixmap& folder = sharedFolderImage();
        if (folder.isNull()) return std::nullopt;
        return folder;
    }
    return cachedFileIcon_;
}

double PluvoFileButton::iconOpacity() const { return isFileMissing() && selectionIsFolder() ? 0.6 : 1.0; }

QString PluvoFileButton::missingFileHelp() const {
    const auto url = selectedURL_.get();
    if (!url) return {};
    const QString kind = kindWord();
    return QStringLiteral("Cannot find the ") + kind + QLatin1Char(' ') + lastComponent(*url) +
           QStringLiteral(". It may have been moved, renamed, or deleted. Click \u201CFind\u201D to re-link this ") + kind +
           QStringLiteral(" or choose a replacement.\n\nExpected to find it here:\n") +
           QString::fromStdString(url::tildeAbbreviatedPath(url::plainPath(*url)));
}

void PluvoFileButton::refreshIcon() {
    const auto url = selectedURL_.get();
    const double side = metrics().iconSize;
    cachedFileIcon_ = url ? FileIcon::icon(*url, QSizeF(side, side)) : std::nullopt;
    // Set even when no icon was found, so that refresh() does not try again each time it runs. A
    // new link or control size clears it.
    iconLoaded_ = true;
}

void PluvoFileButton::setAccessibleLabel(const QString& label) {
    accessibleLabel_ = label;
    refresh();
}

// Safe to call as often as needed: it writes nothing to the binding and loads the icon only when
// the flag is down. Everything else is worked out afresh, so a file that was moved or came back
// shows up on the next call.
void PluvoFileButton::refresh() {
    if (!iconLoaded_) refreshIcon();
    const QString name = shownName();
    // The outer widget has no text property of its own, so this creates a dynamic one that lets
    // the shown name be read from the button itself and not just from its face.
    setProperty("text", name);
    face_->setText(name);
    // With the label "Template" and the file "a.pdf" linked, the name is "Template" and the
    // description "a.pdf". Without a label the name is "a.pdf" and the description is emptied so
    // that it isn't read twice.
    accessibility::setName(face_, accessibleLabel_.isEmpty() ? name : accessibleLabel_);
    accessibility::setDescription(face_, accessibleLabel_.isEmpty() ? QString() : name);
    // Must precede updateGeometry() below, because the face's size hints report its current
    // height.
    face_->setFixedHeight(int(std::lround(SystemUI::Height::control(controlSize()))));
    const bool missing = isFileMissing();
    if (missing) {
        notice_->label()->setText(QStringLiteral("Cannot find ") + kindWord());
        notice_->setToolTip(missingFileHelp());
        notice_->updateGeometry();
    }
    notice_->setVisible(showMissingFileNotice_ && missing);
    face_->updateGeometry();
    face_->update();
}

// Derives the children's names from the button's own: "logo" gives "logoFace", "logoMissingNotice"
// and "logoFind". An empty name clears them.
void PluvoFileButton::nameChildren() {
    const QString name = objectName();
    face_->setObjectName(name.isEmpty() ? QString() : name + QStringLiteral("Face"));
    notice_->setObjectName(name.isEmpty() ? QString() : name + QStringLiteral("MissingNotice"));
    if (QPushButton* find = notice_->trailingButton()) find->setObjectName(name.isEmpty() ? QString() : name + QStringLiteral("Find"));
}

void PluvoFileButton::clicked() {
    if (!selectedURL_.get()) {
        chooseFile();
        return;
    }
    // The file may have gone since the last look; this brings the face and notice in line with the
    // menu, which checks the file anew.
    refresh();
    QMenu* menu = makeMenu(face_);
    // popup() returns while the menu is still open, so the menu has to delete itself on closing.
    // makeMenu() leaves this to its caller.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setMinimumWidth(face_->width());
    menu->popup(face_->mapToGlobal(QPoint(0, face_->height())));
}

QMenu* PluvoFileButton::makeMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("fileMenu"));
    const auto url = selectedURL_.get();
    const bool missing = isFileMissing();
    const bool folder = selectionIsFolder();
    QPointer<PluvoFileButton> self(this);
    // Wraps a step so that it runs on the next turn of the event loop, after the menu has finished
    // handling the click. The step may open a picker or change the link, and the button may be
    // gone by then, so the guarded pointer is tested when the step runs.
    const auto later = [self](std::function<void(PluvoFileButton*)> step) {
        return [self, step = std::move(step)] {
            QTimer::singleShot(0, self.data(), [self, step] {
                if (self) step(self.data());
            });
        };
    };

    if (missing) {
        const QString text = QStringLiteral("Cannot find ") + kindWord() + QStringLiteral(". Choose a replacement.");
        auto* line = missingFileMenuLine(menu, text, controlSize());
        line->setObjectName(QStringLiteral("missingFileLine"));
        menu->addAction(line);
    }
    // Called for a missing item too, so the caller's entries then follow the red line; Show in
    // Folder, Open With and Preview are left out.
    if (additionalMenuItems_) additionalMenuItems_(menu);
    if (!missing && url) {
        QAction* reveal = menu->addAction(Icons::icon("folder"), QStringLiteral("Show in Folder"));
        reveal->setObjectName(QStringLiteral("showInFolder"));
        // A copy, so the entries act on the file the menu was built for even if the link changes
        // while it is open. Show in Folder uses nothing of the button and therefore runs without
        // being deferred.
        const url::Url file = *url;
        connect(reveal, &QAction::triggered, menu, [file] { revealInFileManager({file}); });
        if (QMenu* openWith = FileOpenWithMenu(file).addTo(menu)) openWith->menuAction()->setObjectName(QStringLiteral("openWith"));
        if (!folder) {
            QAction* preview = menu->addAction(Icons::icon("eye"), QStringLiteral("Preview"));
            preview->setObjectName(QStringLiteral("preview"));
            connect(preview, &QAction::triggered, menu, later([file](PluvoFileButton* button) { button->showPreview(file); }));
        }
    }
    menu->addSeparator();
    QAction* choose = menu->addAction(Icons::icon(allowsFolders() ? "folder" : "doc"), chooseTitle());
    choose->setObjectName(QStringLiteral("choose"));
    connect(choose, &QAction::triggered, menu, later([](PluvoFileButton* button) { button->chooseFile(); }));
    QAction* clear = menu->addAction(Icons::icon("xmark.circle"), QStringLiteral("Clear Selection"));
    clear->setObjectName(QStringLiteral("clearSelection"));
    connect(clear, &QAction::triggered, menu, later([](PluvoFileButton* button) { button->selectedURL_.set(std::nullopt); }));
    return menu;
}

void PluvoFileButton::chooseFile() {
    OpenPanelOptions options;
    options.allowsMultipleSelection = false;
    options.canChooseDirectories = allowsFolders();
    // True as soon as one allowed type is something other than a folder: folders alone give a
    // folder picker, folders and PDF allow both.
    options.canChooseFiles = std::any_of(allowedTypes_.begin(), allowedTypes_.end(),
                                         [](const ContentType& type) { return !(type == ContentType::folder()); });
    options.allowedContentTypes = allowedTypes_;
    options.canCreateDirectories = true;
    if (message_) options.message = message_->toStdString();
    options.prompt = "Choose";
    // Starts in the folder holding the linked item, also when the item itself is missing, since a
    // replacement is often nearby. With nothing linked the environment's start folder is used if
    // there is one.
    if (const auto url = selectedURL_.get()) {
        options.directory = std::filesystem::path(url::plainPath(*url)).parent_path();
    } else if (const auto start = Environment::get(this, keys::filePickerStartFolder)) {
        options.directory = *start;
    }
    // The chooser runs its own event loop: the button is checked afterwards before it is used.
    QPointer<PluvoFileButton> self(this);
    auto chosen = FilePicker::current().choose(options, window());
    if (!self) return;
    // With the button as context, Qt drops the call if the button is destroyed first. A cancelled
    // choice leaves the link untouched, and the callback comes after the link is stored, so the
    // caller sees the new value.
    QTimer::singleShot(0, this, [self, chosen = std::move(chosen)] {
        if (!self) return;
        if (chosen && !chosen->empty()) self->selectedURL_.set(chosen->front());
        if (self->onCloseOfFilePicker_) self->onCloseOfFilePicker_();
    });
}

void PluvoFileButton::showPreview(const url::Url& file) {
    // The old preview is closed before the new file is recorded; in the opposite order its closed
    // signal could clear the new file's entry.
    if (preview_) preview_->close();
    previewFile_->set(file);
    preview_ = new QuickPreview(file);
    QPointer<PluvoFileButton> self(this);
    connect(preview_, &QuickPreview::closed, this, [self] {
        // Clearing the state triggers the handler set up in the constructor, which runs
        // onCloseOfFilePicker.
        if (self) self->previewFile_->set(std::nullopt);
    });
    preview_->show();
}

QuickPreview* PluvoFileButton::preview() const { return preview_.data(); }

// An allowed type wins over the folder rule: with PDF and folders allowed, "/a/b/x.pdf" links
// itself, while "/a/b/x.png" links "/a/b". With only PDF allowed, the PNG is refused.
std::optional<url::Url> PluvoFileButton::acceptedDrop(const url::Url& item, const std::vector<ContentType>& allowedTypes) {
    if (const auto type = url::contentType(item)) {
        for (const auto& allowed : allowedTypes) {
            if (type->conforms(allowed)) return item;
        }
    }
    const bool folders = std::find(allowedTypes.begin(), allowedTypes.end(), ContentType::folder()) != allowedTypes.end();
    if (!folders) return std::nullopt;
    const url::Url folder = std::filesystem::path(url::plainPath(item)).parent_path();
    // A parent whose kind cannot be determined counts as no folder, so the drop is refused.
    if (url::isDirectory(folder).value_or(false)) return folder;
    return std::nullopt;
}

bool PluvoFileButton::event(QEvent* event) {
    // Coming back to the window is a likely moment for the file to have been moved, renamed or
    // restored elsewhere. The event still goes on to QWidget.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::PaletteChange) refresh();
    return QWidget::event(event);
}

void PluvoFileButton::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void PluvoFileButton::setDraggedOver(bool draggedOver) {
    if (isDraggedOver_ == draggedOver) return;
    isDraggedOver_ = draggedOver;
    face_->update();
}

void PluvoFileButton::dragEnterEvent(QDragEnterEvent* event) {
    // Any file lights the highlight; its type is looked at when it is dropped.
    if (!allowDroppingFiles_ || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDraggedOver(true);
}

// Repeats the test of the enter event so that the drag stays accepted while moving; the highlight
// is already on.
void PluvoFileButton::dragMoveEvent(QDragMoveEvent* event) {
    if (!allowDroppingFiles_ || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void PluvoFileButton::dragLeaveEvent(QDragLeaveEvent* event) {
    setDraggedOver(false);
    QWidget::dragLeaveEvent(event);
}

void PluvoFileButton::dropEvent(QDropEvent* event) {
    // Qt sends no leave event after a drop, so the highlight has to be taken away here, also for a
    // drop that is refused.
    setDraggedOver(false);
    const QList<QUrl> urls = event->mimeData()->urls();
    std::optional<url::Url> accepted;
    // Only the first item counts, and only if it is a local file: of three dropped files the
    // second and third are never looked at.
    if (!urls.isEmpty() && urls.front().isLocalFile()) {
        accepted = acceptedDrop(url::Url(urls.front().toLocalFile().toStdString()), allowedTypes_);
    }
    if (!accepted) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    selectedURL_.set(*accepted);
}

// Only the vertical position and the notice matter. For a button 24 high at the top, bottom() is
// 23, so the limit is 23 + 5 + 1 = 29: the button's rows 0 to 23 and the gap's rows 24 to 28. The
// second test excludes the visible notice.
bool PluvoFileButton::isInButtonGap(const QPointF& position) const {
    const QWidget* button = box_ ? static_cast<QWidget*>(box_) : face_;
    return position.y() < button->geometry().bottom() + fileButtonStackSpacing + 1 &&
           !(notice_->isVisible() && notice_->geometry().contains(position.toPoint()));
}

void PluvoFileButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isInButtonGap(event->position())) {
        // Accepting the press makes this widget receive the matching release; an ignored press
        // would go on to the parent.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PluvoFileButton::mouseReleaseEvent(QMouseEvent* event) {
    // A click between the button and the notice still means the button.
    if (event->button() == Qt::LeftButton && isInButtonGap(event->position())) {
        // Goes through the face's own click, so a disabled face does nothing and an enabled one
        // ends in clicked() as usual.
        face_->click();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

QWidgetAction* missingFileMenuLine(QMenu* menu, const QString& text, ControlSize size) {
    auto* line = new QWidgetAction(menu);
    line->setText(text);
    auto* label = new QWidget(menu);
    auto* row = new QHBoxLayout(label);
    row->setContentsMargins(8, 3, 12, 3);
    row->setSpacing(0);
    const QColor red = DynamicColor(StandardColor::red).resolved(menu);
    const QFont font = font_style::font(FontStyle::control, control_size::systemFontSize(size), QFont::DemiBold);
    // The symbol is as tall as the font's ascent, so it grows with the control size along with the
    // words.
    const int side = QFontMetrics(font).ascent();
    row->addWidget(new MissingFileSymbol(Icons::pixmap("questionmark.diamond.fill", red, side, menu->devicePixelRatioF()), label),
                   0, Qt::AlignVCenter);
    // The row has no spacing; the en space in front of the text separates it from the symbol and
    // scales with the font.
    auto* words = new QLabel(QString(QChar(0x2002)) + text, label);
    words->setFont(font);
    QPalette palette = words->palette();
    // Set for the disabled group as well, so the words stay red when the line is disabled, as the
    // symbol does.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, red);
    }
    words->setPalette(palette);
    row->addWidget(words);
    // The action takes ownership of the widget, so deleting the action also deletes the symbol and
    // the words.
    line->setDefaultWidget(label);
    return line;
}

}  // namespace kn::ui
