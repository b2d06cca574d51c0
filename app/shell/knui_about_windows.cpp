// The window driver's "about", "terms" and "acknowledgements": the windows as the About command and
// the About window's buttons show them; "…:dark" shows one in the dark palette.
#include <QApplication>

#include <functional>
#include <stdexcept>
#include <string>

#include "app/coding/json.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/workspace.hpp"
#include "app/shell/about_window.hpp"
#include "app/shell/terms_windows.hpp"

namespace kn::shell {

namespace {

// Builds the openers of three windows from one template: each opener checks its argument, may
// switch the palette, shows its window and hands it to the driver. The two callables supply what
// differs, so the check and the order of steps stay the same for all three. An argument other than
// "dark" or an empty one throws before a palette or window is touched.
knui::Opener aboutWindowOpener(const char* name, std::function<void()> show, std::function<QWidget*()> window) {
    // The closure keeps the pointer and not the text, so name must outlive the opener, as a string
    // literal does.
    return [name, show = std::move(show), window = std::move(window)](const knui::OpenRequest& request) {
        if (request.argument != "" && request.argument != "dark") throw std::runtime_error(std::string(name) + ": takes \"dark\" or nothing");
        // Set before show(), so that the window first appears dark; the palette is the whole
        // application's and is not put back here.
        if (request.argument == "dark") QApplication::setPalette(ui::driverDarkPalette());
        show();
        knui::OpenedWindow opened{window()};
        opened.desktop = [] { return ui::handedToDesktop(); };
        return opened;
    };
}

const knui::Opener openAbout = aboutWindowOpener("about", [] { AboutThisAppWindow::showWindow(); },
                                                 [] { return &AboutThisAppWindow::shared(); });
const knui::Opener openTerms = aboutWindowOpener("terms", [] { TermsOfUseWindow::showWindow(); },
                                                 [] { return &TermsOfUseWindow::shared(); });
const knui::Opener openAcknowledgements = aboutWindowOpener("acknowledgements", [] { LegalAcknowledgementsWindow::showWindow(); },
                                                            [] { return &LegalAcknowledgementsWindow::shared(); });

// The registrars stand below the openers because the objects of one source file are initialised
// from top to bottom.
const knui::WindowRegistrar aboutRegistrar{"about", openAbout};
const knui::WindowRegistrar aboutDarkRegistrar{"about:", openAbout};
const knui::WindowRegistrar termsRegistrar{"terms", openTerms};
const knui::WindowRegistrar termsDarkRegistrar{"terms:", openTerms};
const knui::WindowRegistrar acknowledgementsRegistrar{"acknowledgements", openAcknowledgements};
const knui::WindowRegistrar acknowledgementsDarkRegistrar{"acknowledgements:", openAcknowledgements};

}  // namespace

}  // namespace kn::shell
