/*
 * Builds the About window once and shows the same instance again on later requests. The
 * constructor stacks header, signature, links, document buttons and footer, and fixes the window's
 * size only after all of them are in place. The troubleshooting menu gets its entries from
 * troubleshootingTools(), whose bindings read the stored settings when the menu is filled and
 * write them when an entry is toggled. The signature is painted from an SVG file at every paint
 * event, in colours that follow the current colour scheme. Links go to the desktop, and a failure
 * to open one is reported on the console only.
 */
#include "app/shell/about_window.hpp"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <filesystem>

#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/foundation/application_information.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/link_constants.hpp"
#include "app/glyphgrid/grid_debug_options.hpp"
#include "app/headers/ui/caption_menu_style.hpp"
#include "app/preferences/ui/app_version_and_update_label.hpp"
#include "app/preferences/ui/auxiliary_window.hpp"
#include "app/preferences/ui/stored_setting.hpp"
#include "app/preferences/ui/update_interface.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/font_style.hpp"
#include "app/shell/terms_windows.hpp"
#include "platform/native/desktop/handoff.hpp"
#include "platform/native/settings/user_defaults.hpp"

#ifndef KN_COPYRIGHT_YEAR
#define KN_COPYRIGHT_YEAR "2026"
#endif
#ifndef KN_COPYRIGHT_HOLDER
#define KN_COPYRIGHT_HOLDER "The Kerniva Authors"
#endif

namespace kn::shell {

namespace {

namespace fs = std::filesystem;

// Space on each side of a button's title, so it counts twice in the width.
constexpr int aboutButtonPadding = 9;

// The grid debug switches, one flag of the stored options each; unreadable options read as none.
ui::Binding<bool> gridDebugOption(bool GridLayout::DebugOptions::*flag) {
    // Needed only for its source(): the binding returned below reports changes through the same
    // source as the setting under this key. Its bool value is never read, because the key holds
    // the raw text of all the options.
    const ui::Binding<bool> any = ui::boolSetting(GridLayout::DebugOptions::userDefaultsKey, false);
    return ui::Binding<bool>(
        [flag] { return GridLayout::DebugOptions::userDefault().value_or(GridLayout::DebugOptions::none).*flag; },
        [flag](const bool& on) {
            // The options are read afresh at each write, because both switches share one stored
            // value. With showReservedSpace already on, turning on showFixedColumnsAndRows
            // therefore stores both; writing from an older copy could undo the other switch.
            auto options = GridLayout::DebugOptions::userDefault().value_or(GridLayout::DebugOptions::none);
            options.*flag = on;
            UserDefaults::standard().setString(GridLayout::DebugOptions::userDefaultsKey, options.rawValue());
        },
        any.source());
}

void openAboutLink(const std::string& address) {
    std::string problem;
    if (!desktop::openURL(address, &problem)) console::printLine("\u26A0\uFE0F Failed to open " + address + ": " + problem);
}

// A push button as wide as its title and padding (the platform's minimum button width would not
// let the four links share the window's width).
QPushButton* aboutButton(const char* objectName, const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAccessibleName(title);
    button->setAutoDefault(false);
    button->setFont(ui::font_style::font(ui::FontStyle::system, ui::control_size::systemFontSize(ui::ControlSize::small)));
    // The width is measured with the button's current font, so this must come after setFont(). A
    // title 60 wide gives 60 + 2 * 9 = 78.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(title) + 2 * aboutButtonPadding);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QFrame* aboutDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

fs::path autographFile() { return ui::Icons::resourceFolder() / "images" / "autographArt.svg"; }

}  // namespace

// The size is in points: side 96 at ratio 2 asks for an image 192 pixels square, which still takes
// up 96 points in the label.
QPixmap about_window::applicationIcon(int side, double ratio) {
    const fs::path file = ui::Icons::resourceFolder().parent_path() / "icons" / "hicolor" / "scalable" / "apps" / "com.kerniva.Kerniva.svg";
    QIcon icon(QString::fromStdString(file.string()));
    if (icon.isNull()) icon = QApplication::windowIcon();
    return icon.pixmap(QSize(side, side), ratio);
}

// Makes a new list with new bindings at each call. The two grid entries are flags inside one
// stored value, while the other four each have a key of their own. Only autoUpdateFont passes true
// as its second argument.
std::vector<about_window::TroubleshootingTool> about_window::troubleshootingTools() {
    return {
        {"copyExportedProofFonts", "Debug Copies of Exported Proof Fonts", ui::boolSetting("copyExportedProofFonts", false)},
        {"showReservedSpace", "Glyph Grid: Show Glyph Bounding Boxes", gridDebugOption(&GridLayout::DebugOptions::showReservedSpace)},
        {"showFixedColumnsAndRows", "Glyph Grid: Show Fixed Column/Row Areas",
         gridDebugOption(&GridLayout::DebugOptions::showFixedColumnsAndRows)},
        {"autoUpdateFont", "Auto-Export Font Projects for Live Preview", ui::boolSetting("autoUpdateFont", true)},
        {"showLayoutDebugBoxes", "Show Text Layout Bounding Boxes", ui::boolSetting("showLayoutDebugBoxes", false)},
        {"troubleshootFontPrep", "Troubleshoot Font Prep", ui::boolSetting("troubleshootFontPrep", false)},
    };
}

// The first piece is made a std::string because two character pointers cannot be joined with +.
// With the fallback values above the result is "© 2026 The Kerniva Authors".
std::string about_window::copyrightNotice() { return std::string("\u00A9 ") + KN_COPYRIGHT_YEAR + " " + KN_COPYRIGHT_HOLDER; }

std::string about_window::creditLine() { return "Made for type designers, by type designers."; }

// --- The troubleshooting tools.

TroubleshootingMenuButton::TroubleshootingMenuButton(QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("troubleshootingMenu"));
    setAccessibleName(QString::fromUtf8(about_window::troubleshootingTitle));
    setToolTip(QString::fromUtf8(about_window::troubleshootingTitle));
    setAutoRaise(true);
    setIcon(ui::Icons::icon("wrench.and.screwdriver"));
    setIconSize(QSize(16, 16));
    // Hides the small arrow that Qt draws on a tool button with a menu, leaving the icon alone.
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    QMenu* menu = ui::attachBuiltMenu(this, [this](QMenu* built) { fill(built); });
    CaptionMenuStyle::apply(menu);
}

// Only appends, so it expects an empty menu; a second call on a filled one would double the
// entries. The ticks show the settings as they are at the time of the call.
void TroubleshootingMenuButton::fill(QMenu* menu) {
    QAction* heading = menu->addAction(QString::fromUtf8(about_window::troubleshootingTitle) + QLatin1Char('\n') +
                                       QString::fromUtf8(about_window::troubleshootingCaption));
    heading->setObjectName(QStringLiteral("troubleshootingTitle"));
    // The action's text holds title and caption on two lines; the icon text keeps the title alone
    // as the short form.
    heading->setIconText(QString::fromUtf8(about_window::troubleshootingTitle));
    QFont headline = heading->font();
    headline.setBold(true);
    heading->setFont(headline);
    // Disabled, so that the heading can be read but not chosen.
    heading->setEnabled(false);
    menu->addSeparator();
    for (const auto& tool : about_window::troubleshootingTools()) {
        QAction* entry = menu->addAction(QString::fromUtf8(tool.title));
        entry->setObjectName(QString::fromLatin1(tool.objectName));
        entry->setCheckable(true);
        // Set before the connection below is made: setChecked(true) emits toggled, which would
        // otherwise write the value just read straight back to the settings.
        entry->setChecked(tool.value.get());
        // Copied for the handler, because the list that `tool` refers to is gone once the loop
        // ends, while the menu entry lives on.
        const ui::Binding<bool> value = tool.value;
        connect(entry, &QAction::toggled, this, [value](bool on) { value.set(on); });
    }
}

void TroubleshootingMenuButton::showEvent(QShowEvent* event) {
    QToolButton::showEvent(event);
    const auto options = GridLayout::DebugOptions::userDefault().value_or(GridLayout::DebugOptions::none);
    console::printLine("gridLayoutDebugOptions: " + options.rawValue());
}

// Fetches the icon again when the palette changes, since the one set earlier would otherwise stay
// after a switch of colours.
void TroubleshootingMenuButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) setIcon(ui::Icons::icon("wrench.and.screwdriver"));
}

// --- The autograph.

MySignature::MySignature(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("autograph"));
    setFixedSize(about_window::autographWidth, about_window::autographHeight);
}

QSize MySignature::sizeHint() const { return {about_window::autographWidth, about_window::autographHeight}; }

void MySignature::paintEvent(QPaintEvent*) {
    QSvgRenderer renderer(QString::fromStdString(autographFile().string()));
    // Without readable artwork nothing is drawn, but the widget keeps its fixed size, so the
    // window's layout stays the same.
    if (!renderer.isValid()) return;
    const bool light = ui::Appearance::colorScheme(this) == ui::ColorScheme::light;
    const double ratio = devicePixelRatioF();
    // The artwork as a mask, filled with one colour.
    const auto tinted = [&](const QColor& colour) {
        // The image is sized in device pixels: 173 by 44 points at ratio 2 become 346 by 88
        // pixels. Setting the ratio on the image lets the drawing below go on in points.
        QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        // A new QImage has undefined contents, and the fill below depends on zero alpha wherever
        // the artwork draws nothing.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size())));
        // SourceIn multiplies the colour by the alpha already in the image, so only the artwork's
        // shape takes the colour. An edge pixel covered by half, filled with ink of alpha 0.28,
        // ends at 0.14.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size())), colour);
        return image;
    };
    QColor ink = palette().color(QPalette::WindowText);
    // The ink is translucent, so the opaque shadow drawn before it shows through where the two
    // overlap.
    ink.setAlphaF(light ? 0.28f : 0.5f);
    QPainter painter(this);
    // The engraving: a hard shadow below (light) or above (dark), then the artwork.
    painter.drawImage(QPointF(0, light ? 1 : -1), tinted(light ? QColor(Qt::white) : QColor(Qt::black)));
    // Drawn last, so that the ink lies over the shadow, which is shifted by one point.
    painter.drawImage(QPointF(0, 0), tinted(ink));
}

// --- The window.

AboutThisAppWindow::AboutThisAppWindow() : QWidget(nullptr, ui::auxiliaryWindowFlags()) {
    using namespace about_window;
    setObjectName(QStringLiteral("aboutWindow"));
    setWindowTitle(tr("About ") + QString::fromStdString(appName()));
    // Keeps this window out of Qt's count for quitting when the last window closes: closing it
    // does not end the application, and leaving it open does not keep the application running.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(sidePadding, sidePadding, sidePadding, 0);
    stack->setSpacing(stackSpacing);

    // The header: icon, name and version.
    auto* header = new QVBoxLayout;
    header->setSpacing(6);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("aboutAppIcon"));
    icon->setAccessibleName(QString::fromStdString(appName()));
    icon->setPixmap(about_window::applicationIcon(appIconSide, devicePixelRatioF()));
    icon->setFixedSize(appIconSide, appIconSide);
    header->addWidget(icon, 0, Qt::AlignHCenter);
    auto* name = new QLabel(QString::fromStdString(appName()), this);
    name->setObjectName(QStringLiteral("aboutAppName"));
    name->setFont(ui::font_style::font(ui::FontStyle::system, appNameSize, QFont::DemiBold));
    name->setContentsMargins(1, 1, 1, 1);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    header->addWidget(name, 0, Qt::AlignHCenter);
    header->addWidget(new ui::AppVersionAndUpdateLabel(true, ui::sharedAppUpdater(), this), 0, Qt::AlignHCenter);
    stack->addLayout(header);

    auto* credit = new QLabel(QString::fromStdString(creditLine()), this);
    credit->setObjectName(QStringLiteral("creditLine"));
    credit->setTextInteractionFlags(Qt::TextSelectableByMouse);
    credit->setAlignment(Qt::AlignHCenter);
    stack->addWidget(credit, 0, Qt::AlignHCenter);
    stack->addWidget(new MySignature(this), 0, Qt::AlignHCenter);
    stack->addWidget(aboutDivider(this));

    // The links.
    auto* linkRow = new QHBoxLayout;
    // Together with the stretch after the buttons this centres the row, as the buttons have fixed
    // widths.
    linkRow->addStretch(1);
    const std::pair<const char*, std::pair<QString, std::string>> linkButtons[] = {
        {"websiteButton", {tr("Website"), links::websiteURL()}},
        {"faqButton", {tr("FAQ"), links::faqURL()}},
        {"learningButton", {tr("Learning Resources"), links::learnURL()}},
        {"contactButton", {tr("Contact"), links::contactEmailURL()}},
    };
    for (const auto& [objectName, entry] : linkButtons) {
        QPushButton* button = aboutButton(objectName, entry.first, this);
        // The handler keeps its own copy of the address, since the table is gone when the
        // constructor returns.
        const std::string address = entry.second;
        connect(button, &QPushButton::clicked, this, [address] { openAboutLink(address); });
        linkRow->addWidget(button);
    }
    linkRow->addStretch(1);
    stack->addLayout(linkRow);

    // The documents and the troubleshooting tools.
    auto* documents = new QHBoxLayout;
    documents->addStretch(1);
    QPushButton* acknowledgements = aboutButton("acknowledgementsButton", tr("Acknowledgements"), this);
    connect(acknowledgements, &QPushButton::clicked, this, [] { LegalAcknowledgementsWindow::showWindow(); });
    documents->addWidget(acknowledgements);
    QPushButton* terms = aboutButton("termsButton", tr("Terms of Use"), this);
    connect(terms, &QPushButton::clicked, this, [] { TermsOfUseWindow::showWindow(); });
    documents->addWidget(terms);
    documents->addWidget(new TroubleshootingMenuButton(this));
    documents->addStretch(1);
    stack->addLayout(documents);

    // The footer: a divider and the copyright line.
    auto* footer = new QVBoxLayout;
    footer->setSpacing(0);
    footer->addWidget(aboutDivider(this));
    auto* copyright = new QLabel(QString::fromStdString(copyrightNotice()), this);
    copyright->setObjectName(QStringLiteral("copyrightNotice"));
    copyright->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::caption));
    copyright->setForegroundRole(QPalette::PlaceholderText);
    copyright->setContentsMargins(footerPadding, footerPadding, footerPadding, footerPadding);
    copyright->setTextInteractionFlags(Qt::TextSelectableByMouse);
    footer->addWidget(copyright, 0, Qt::AlignHCenter);
    stack->addLayout(footer);

    setFixedWidth(contentWidth);
    // Has to come after the last widget is added: the height is taken once from the layout's hint,
    // and anything added later would have to squeeze into it.
    setFixedHeight(sizeHint().height());
    ui::addCloseShortcut(this);
}

// The QPointer turns null if the window is ever deleted, and the next call then makes a new one
// instead of returning a dangling reference. The window has no parent, so no other widget deletes
// it.
AboutThisAppWindow& AboutThisAppWindow::shared() {
    static QPointer<AboutThisAppWindow> window;
    if (!window) window = new AboutThisAppWindow;
    return *window;
}

// The first call also builds the window, through shared(); later calls bring back the same one.
void AboutThisAppWindow::showWindow() { ui::showCentred(&shared()); }

}  // namespace kn::shell
