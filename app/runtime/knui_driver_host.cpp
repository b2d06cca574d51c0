/*
 * Finishes and shows a driver window, then fits it to the screen, and supplies the dark palette
 * that the appearance switch applies. The fitting runs after show(), because the frame's real
 * measures are not known before the window is on screen.
 */
#include "app/runtime/knui_driver_host.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace kn::ui {

void addDarkAppearanceSwitch(QWidget* host, QBoxLayout* layout) {
    auto* dark = new QCheckBox(QStringLiteral("Dark Appearance"), host);
    dark->setObjectName(QStringLiteral("darkAppearance"));
    dark->setAccessibleName(dark->text());
    QObject::connect(dark, &QCheckBox::toggled, host, [](bool on) {
        // Sets the palette of the whole application, so other open windows change with this one.
        QApplication::setPalette(on ? driverDarkPalette() : QApplication::style()->standardPalette());
    });
    layout->addWidget(dark, 0, Qt::AlignLeft);
}

knui::OpenedWindow showDriverHost(QWidget* host, QBoxLayout* layout, const knui::OpenRequest& request, QSize size) {
    layout->addStretch(1);
    addDarkAppearanceSwitch(host, layout);
    host->resize(request.size.value_or(size));
    host->show();
    // A host of its own size stays on a smaller screen, frame included.
    const QScreen* screen = host->screen();
    // A size given by the script is kept even when it exceeds the screen.
    if (!request.size && screen) {
        const QRect area = screen->availableGeometry();
        const QRect frame = host->frameGeometry();
        // How far the frame overshoots the free area, per axis: a frame of 1300 by 900 in an area
        // of 1280 by 800 gives 20 by 100. A side that fits gives 0 and keeps its length.
        const QSize excess(std::max(0, frame.width() - area.width()), std::max(0, frame.height() - area.height()));
        if (excess.width() > 0 || excess.height() > 0 || !area.contains(frame)) {
            host->resize(host->size() - excess);
            // Moves the frame's corner to the area's corner. A window that fits but hangs over an
            // edge is moved too, with its size unchanged.
            host->move(host->pos() + area.topLeft() - frame.topLeft());
        }
    }
    knui::OpenedWindow opened;
    opened.window = host;
    return opened;
}

QPalette driverDarkPalette() {
    QPalette palette;
    const QColor window(0x2b, 0x2b, 0x2b);
    const QColor text(0xf0, 0xf0, 0xf0);
    const QColor disabled(0x80, 0x80, 0x80);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x2f, 0x7e, 0xd8));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabled);
    palette.setColor(QPalette::Light, QColor(0x45, 0x45, 0x45));
    palette.setColor(QPalette::Midlight, QColor(0x3a, 0x3a, 0x3a));
    palette.setColor(QPalette::Mid, QColor(0x25, 0x25, 0x25));
    palette.setColor(QPalette::Dark, QColor(0x1a, 0x1a, 0x1a));
    palette.setColor(QPalette::Shadow, Qt::black);
    // Must follow the calls above: setColor without a group writes the disabled group as well and
    // would overwrite these greys.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabled);
    }
    return palette;
}

}  // namespace kn::ui
