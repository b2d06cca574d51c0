#pragma once
// What the window driver `knui` (tools/knui) finds in the interface libraries: the windows it can
// open by name, registered by static objects in the library that defines the window, so the
// driver links those libraries whole (the sections of the control gallery register the same way,
// app/gallery/gallery_section.hpp):
//
//     namespace {
//     const kn::knui::WindowRegistrar registrar{"preferences", [](const kn::knui::OpenRequest&) {
//         return kn::knui::OpenedWindow{new PreferencesWindow};
//     }};
//     }
//
// A name that ends in ":" registers a prefix: "sectionEditor:" opens "sectionEditor:2" with the
// argument "2". A document window also hands the driver its proof (as the proof's JSON) and how
// it saves, and may run the application's quit after the last step.
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace kn::knui {

// What the script asks to open.
struct OpenRequest {
    std::string name;      // the whole name ("sectionEditor:2")
    std::string argument;  // the rest after a registered prefix ("2"); empty for plain names
    std::optional<std::filesystem::path> proof;
    std::vector<std::filesystem::path> files;
    std::optional<QSize> size;
};

// What an opener made. The driver shows the window when the opener has not (at the requested
// size); a null window is "cannot open" (the run fails with the opener's error, if it threw one).
struct OpenedWindow {
    QPointer<QWidget> window;
    // The proof of the document as JSON, for the output's "proof" (absent: null).
    std::function<nlohmann::ordered_json()> proof;
    // Saves the proof as the application would ({"save": PATH}); absent: the step fails.
    std::function<void(const std::filesystem::path&)> save;
    // What was handed to the desktop so far, for the output's "desktop" (absent: []).
    std::function<nlohmann::ordered_json()> desktop;
    // Runs after the last step, before the output is taken (the application's quit).
    std::function<void()> finish;
    // Runs after the output is printed, before the driver ends (an application that quits as Quit
    // does, so that the output still shows its windows).
    std::function<void()> afterOutput;
    // The opener opened no window of its own on purpose (an application launch whose windows come
    // later, or a refused start that shows only an alert): a null window is then no failure.
    bool windowless = false;
};

using Opener = std::function<OpenedWindow(const OpenRequest&)>;

// Registers a window name (or a prefix ending in ":"); the last registration of a name wins.
class WindowRegistrar {
public:
    WindowRegistrar(std::string nameOrPrefix, Opener opener);
};

struct RegisteredWindow {
    std::string name;  // as registered ("sectionEditor:")
    Opener opener;
};

// The registration for a name: an exact name first, else the longest matching prefix; the
// argument is the rest after the prefix.
std::optional<std::pair<RegisteredWindow, std::string>> findWindow(const std::string& name);
// Every registered name, sorted.
std::vector<std::string> registeredWindowNames();

// The section index that a window's whole argument names ("2"); throws "no section ..." for
// anything else.
size_t sectionIndexArgument(const OpenRequest& request);

// Whether the process is the knui driver (windows may skip what only a desktop session needs).
bool isDriven();
void setDriven(bool driven);

}  // namespace kn::knui
