/*
 * Draws and drives a tool button that edits an optional folder, where no folder means asking each
 * time. menuEntries decides the menu's content from the folder and whether it exists; refresh
 * publishes those entries as a property and fillMenu turns the same ones into actions, so a new
 * kind of entry needs a case in the switch too. Menu choices that change the folder write to the
 * binding and then refresh the button. Whether the folder exists is asked of the file system when
 * needed and is not stored.
 */
#include "app/preferences/ui/default_pdf_export_folder_editor.hpp"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionButton>
#include <QWidgetAction>

#include <cmath>

#include "app/controls/colors.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/named_colors.hpp"
#include "app/foundation/special_characters.hpp"
#include "app/headers/ui/caption_menu_style.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/file_chooser.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/mnemonic_text.hpp"
#include "app/runtime/workspace.hpp"

namespace kn::ui {

namespace {

// sizeHint and paintEvent both lay the row out from these measures. The two have to agree, or the
// text is elided even at the preferred width.
constexpr int folderIconSide = 16;
constexpr int folderEditorLeading = 6;
constexpr int folderEditorIconGap = 4;
constexpr int folderEditorIndicatorRoom = 18;
constexpr int missingMarkSide = 12;
constexpr int folderEditorHeight = 24;
// The question-mark folder's second layer.
const QColor askFolderTint(0x6F, 0xA1, 0xFF);

QString folderEditorText(const std::string& text) { return QString::fromStdString(text); }

QString folderEditorEnSpace() { return QString::fromStdString(string::enSpace); }

}  // namespace

QString export_folder_editor::labelText(const std::optional<url::Url>& folder) {
    if (!folder) return QString::fromUtf8(askForEachNewProofTitle);
    return folderEditorText(url::baseName(*folder));
}

// The order here is the order in the menu. Without a folder there are three entries (choose,
// divider, ask) and folderExists has no effect; with one, a fourth comes first: "Show in Folder"
// if it exists, else the note that it is missing.
std::vector<export_folder_editor::MenuEntry> export_folder_editor::menuEntries(const std::optional<url::Url>& folder,
                                                                               bool folderExists) {
    using Kind = MenuEntry::Kind;
    std::vector<MenuEntry> entries;
    if (folder) {
        if (folderExists) {
            entries.push_back({Kind::showInFolder, QStringLiteral("Show in Folder")});
        } else {
            // The line break parts the path from the note; code that needs a single line takes
            // what stands before it. The two flags leave the entry unchecked and disabled.
            entries.push_back({Kind::missingFolder,
                               folderEditorText(url::tildeAbbreviatedPath(*folder)) + QLatin1Char('\n') + QString::fromUtf8(missingFolderNote),
                               false, false});
        }
    }
    entries.push_back({Kind::chooseFolder, folder ? QStringLiteral("Choose a Different Folder…") : QStringLiteral("Choose a Folder…")});
    entries.push_back({Kind::divider, QStringLiteral("-")});
    entries.push_back({Kind::askForEachNewProof,
                       QString::fromUtf8(askForEachNewProofTitle) + QLatin1Char('\n') + QString::fromUtf8(askForEachNewProofCaption),
                       !folder.has_value()});
    return entries;
}

DefaultPDFExportFolderEditor::DefaultPDFExportFolderEditor(Binding<std::optional<url::Url>> exportFolder,
                                                           QString openDialogMessage, QWidget* parent)
    : QToolButton(parent), folder_(std::move(exportFolder)), message_(std::move(openDialogMessage)) {
    setObjectName(QStringLiteral("exportFolderEditor"));
    // A tool button takes the focus by Tab alone by default; this adds the click.
    setFocusPolicy(Qt::StrongFocus);
    // The label in the small control font, so that "Ask for Each New Proof" fits the row's width.
    setFont(font_style::font(FontStyle::system, control_size::systemFontSize(ControlSize::small)));
    QMenu* menu = attachBuiltMenu(this, [this](QMenu* built) { fillMenu(built); });
    CaptionMenuStyle::apply(menu);
    folder_.onChange(this, [this] { refresh(); });
    refresh();
}

bool DefaultPDFExportFolderEditor::showsMissingFolder() const {
    const auto folder = folder_.get();
    return folder && !url::fileExists(*folder);
}

void DefaultPDFExportFolderEditor::refresh() {
    const auto folder = folder_.get();
    const bool exists = folder && url::fileExists(*folder);
    setText(export_folder_editor::labelText(folder));
    setAccessibleName(text());
    // The menu's entries as the driver reads them (the menu itself is built when it opens).
    QVariantList items;
    QVariant current;
    for (const auto& entry : export_folder_editor::menuEntries(folder, exists)) {
        const QString first = entry.text.section(QLatin1Char('\n'), 0, 0);
        items.append(QVariantMap{{QStringLiteral("text"), entry.kind == export_folder_editor::MenuEntry::Kind::divider ? QStringLiteral("-") : entry.text},
                                 {QStringLiteral("checked"), entry.checked},
                                 {QStringLiteral("enabled"), entry.enabled}});
        if (entry.checked) current = first;
    }
    setProperty("knValue", QVariantMap{{QStringLiteral("items"), items}, {QStringLiteral("current"), current}});
    // Asked for outright because setText does nothing when the text is unchanged, yet a folder
    // that has gone missing under the same name makes the button wider by the gap and the mark.
    updateGeometry();
    update();
}

void DefaultPDFExportFolderEditor::fillMenu(QMenu* menu) {
    using Kind = export_folder_editor::MenuEntry::Kind;
    // The folder is read again when the menu is filled, so the entries match the disk at that
    // moment and not at the last refresh.
    const auto folder = folder_.get();
    const bool exists = folder && url::fileExists(*folder);
    for (const auto& entry : export_folder_editor::menuEntries(folder, exists)) {
        const QString first = entry.text.section(QLatin1Char('\n'), 0, 0);
        switch (entry.kind) {
            case Kind::showInFolder: {
                QAction* show = menu->addAction(Icons::icon("folder"), literalMnemonicText(entry.text));
                show->setObjectName(QStringLiteral("showExportFolder"));
                // menuEntries yields this kind only for a set folder, so the dereference holds.
                // The copy outlives this call and keeps the action on the folder the menu was
                // built for, even if the setting changes.
                const url::Url shown = *folder;
                connect(show, &QAction::triggered, this, [shown] { revealInFileManager({shown}); });
                menu->addSeparator();
                break;
            }
            case Kind::missingFolder: {
                auto* note = new QWidgetAction(menu);
                // Made without a parent because setDefaultWidget hands it to the action, which
                // deletes it.
                auto* label = new QLabel;
                QFont small = font_style::font(FontStyle::highlyLegible, TextStyle::caption2);
                label->setFont(small);
                label->setText(entry.text);
                label->setContentsMargins(22, 3, 12, 3);
                QPalette palette = label->palette();
                palette.setColor(QPalette::WindowText, NamedColors::color(NamedColor::redText, menu));
                label->setPalette(palette);
                note->setDefaultWidget(label);
                note->setText(entry.text);
                note->setIconText(first);
                note->setEnabled(false);
                note->setObjectName(QStringLiteral("missingExportFolder"));
                menu->addAction(note);
                menu->addSeparator();
                break;
            }
            case Kind::chooseFolder: {
                QAction* choose = menu->addAction(Icons::icon("folder"), entry.text);
                choose->setObjectName(QStringLiteral("chooseExportFolder"));
                // After the menu has closed, so that the panel is not opened from inside it.
                connect(choose, &QAction::triggered, this, [this] { QMetaObject::invokeMethod(this, [this] { chooseFolder(); }, Qt::QueuedConnection); });
                break;
            }
            case Kind::divider: menu->addSeparator(); break;
            case Kind::askForEachNewProof: {
                QAction* ask = menu->addAction(Icons::icon("questionmark.folder"), entry.text);
                ask->setObjectName(QStringLiteral("askForEachNewProof"));
                ask->setIconText(first);
                ask->setCheckable(true);
                ask->setChecked(entry.checked);
                connect(ask, &QAction::triggered, this, [this] {
                    // With no folder set there is nothing to clear, so the binding is left
                    // unwritten.
                    if (folder_.get()) folder_.set(std::nullopt);
                    refresh();
                });
                break;
            }
        }
    }
}

void DefaultPDFExportFolderEditor::chooseFolder() {
    OpenPanelOptions options;
    options.allowsMultipleSelection = false;
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    options.canCreateDirectories = true;
    options.allowedContentTypes = {ContentType::folder()};
    options.message = message_.toStdString();
    // The button may be destroyed while the panel is open, so this pointer is checked before a
    // member is touched.
    QPointer<DefaultPDFExportFolderEditor> self(this);
    const auto chosen = runOpenPanel(options, window());
    if (!self || !chosen || chosen->empty()) return;
    // Picking the current folder again writes nothing, but the refresh still runs, since the
    // folder's presence on disk may have changed.
    if (folder_.get() != std::optional<url::Url>(chosen->front())) folder_.set(chosen->front());
    refresh();
}

// Tries in turn: the question-mark folder when none is set, the file icon of a folder that exists,
// and a plain folder in the button's text colour when it is missing or no icon could be had.
QPixmap DefaultPDFExportFolderEditor::labelIcon() const {
    const auto folder = folder_.get();
    const QSizeF side(folderIconSide, folderIconSide);
    if (!folder) return Icons::pixmap("questionmark.folder", askFolderTint, folderIconSide, devicePixelRatioF());
    if (url::fileExists(*folder)) {
        if (auto icon = FileIcon::icon(*folder, side)) return *icon;
    }
    return Icons::pixmap("folder", palette().color(QPalette::ButtonText), folderIconSide, devicePixelRatioF());
}

// With text 100 wide the width is 6 + 16 + 4 + 100 + 18 = 144; a missing folder with an en space
// of 6 adds 6 + 12, giving 162. The height is 24 until the font is taller than 16, then the font's
// height plus 8.
QSize DefaultPDFExportFolderEditor::sizeHint() const {
    const QFontMetrics metrics(font());
    int width = folderEditorLeading + folderIconSide + folderEditorIconGap + metrics.horizontalAdvance(text());
    if (showsMissingFolder()) width += metrics.horizontalAdvance(folderEditorEnSpace()) + missingMarkSide;
    width += folderEditorIndicatorRoom;
    return {width, std::max(folderEditorHeight, metrics.height() + 8)};
}

// Sums to 60 wide, whatever the text. Painting then has 16 left for the text after the icon and
// its gap, so a longer label is elided.
QSize DefaultPDFExportFolderEditor::minimumSizeHint() const {
    return {folderEditorLeading + folderIconSide + folderEditorIndicatorRoom + 20, sizeHint().height()};
}

bool DefaultPDFExportFolderEditor::event(QEvent* event) {
    // The folder may have come or gone while the window was away.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) refresh();
    if (event->type() == QEvent::PaletteChange) update();
    return QToolButton::event(event);
}

void DefaultPDFExportFolderEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = rect();
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    const QColor ink = ui::controlInk(*this, QPalette::ButtonText);
    const double middle = height() / 2.0;
    double x = folderEditorLeading;
    const QPixmap icon = labelIcon();
    // The source rectangle is in the pixmap's own pixels, so at a device pixel ratio of 2 a
    // 32-pixel icon still fills the 16-pixel square.
    painter.drawPixmap(QRectF(x, middle - folderIconSide / 2.0, folderIconSide, folderIconSide), icon, QRectF(icon.rect()));
    x += folderIconSide + folderEditorIconGap;

    const bool missing = showsMissingFolder();
    const QFontMetrics metrics(font());
    const int markRoom = missing ? metrics.horizontalAdvance(folderEditorEnSpace()) + missingMarkSide : 0;
    // The mark's room is taken off before eliding, so a long name does not push it out. At 100
    // wide, x is 26 and 100 - 18 - 26 leaves 56, or 38 when gap and mark take 18; max keeps a very
    // narrow button from a negative width.
    const int available = std::max(0, int(width() - folderEditorIndicatorRoom - x - markRoom));
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, available);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(QRectF(x, 0, available + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    x += metrics.horizontalAdvance(shown);
    if (missing) {
        x += metrics.horizontalAdvance(folderEditorEnSpace());
        const QColor red = NamedColors::color(NamedColor::redText, this);
        const QPixmap mark = Icons::pixmap("questionmark.diamond.fill", red, missingMarkSide, devicePixelRatioF());
        painter.drawPixmap(QRectF(x, middle - missingMarkSide / 2.0, missingMarkSide, missingMarkSide), mark, QRectF(mark.rect()));
    }
    const double chevronPoint = 9;
    const QSizeF box = chevronBoxSize(chevronPoint);
    // Measured from the right edge, independent of the text: in a button 144 wide the box starts
    // at 144 - 9 - 4.5 - 2 = 128.5, inside the 18 pixels kept free from 126 on.
    drawChevronDown(painter, QRectF(width() - folderEditorIndicatorRoom / 2.0 - chevronPoint / 2.0 - 2, middle - box.height() / 2, box.width(), box.height()),
                    chevronPoint, QFont::ExtraBold, ink);
}

}  // namespace kn::ui
