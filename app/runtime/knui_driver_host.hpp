#pragma once
// The host of the knui driver's windows: the window a library registers for the driver ends its
// layout with a "Dark Appearance" switch and shows at the script's size, and the driver's dark
// windows ("start:dark" ...) take one dark palette.
#include <QBoxLayout>
#include <QPalette>
#include <QSize>
#include <QWidget>

#include "app/runtime/knui_hooks.hpp"

namespace kn::ui {

// The dark palette of the driver's dark windows, which the gallery's sections switch to for their
// dark screenshots too.
QPalette driverDarkPalette();
// Adds the "Dark Appearance" check box (darkAppearance) of a driver window to the layout: on, the
// application takes the driver's dark palette; off, the style's own.
void addDarkAppearanceSwitch(QWidget* host, QBoxLayout* layout);
// Ends a driver window's layout with a stretch and the "Dark Appearance" switch, shows the window at
// the script's size (else the given one) and returns it as the opened window.
knui::OpenedWindow showDriverHost(QWidget* host, QBoxLayout* layout, const knui::OpenRequest& request, QSize size);

}  // namespace kn::ui
