// The window driver's "preferences": the application's settings window as Edit ▸ Preferences…
// shows it; "preferences:dark" shows it in the dark palette.
#include <QApplication>
#include <QStyle>

#include <stdexcept>

#include "app/coding/json.hpp"
#include "app/preferences/ui/settings_window.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/workspace.hpp"

namespace kn::ui {

namespace {

knui::OpenedWindow openSettingsWindow(const knui::OpenRequest& request) {
    if (request.argument != "" && request.argument != "dark") throw std::runtime_error("preferences: takes \"dark\" or nothing");
    if (request.argument == "dark") QApplication::setPalette(driverDarkPalette());
    SettingsWindow::showWindow();
    knui::OpenedWindow opened{&SettingsWindow::shared()};
    opened.desktop = [] { return handedToDesktop(); };
    return opened;
}

const knui::WindowRegistrar settingsWindowRegistrar{"preferences", openSettingsWindow};
const knui::WindowRegistrar darkSettingsWindowRegistrar{"preferences:", openSettingsWindow};

}  // namespace

}  // namespace kn::ui
