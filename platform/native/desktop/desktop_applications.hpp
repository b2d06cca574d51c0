#pragma once
// The desktop's applications and file manager, over GIO and the session bus: the MIME type of a
// file, the default and every application of a MIME type (from the desktop entries and the
// mimeapps.list files of the XDG data and configuration folders), launching an application with
// files (GIO builds the argument vector from the entry's Exec line; no shell is involved), and
// showing files in the file manager.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kn::desktop {

// An application that opens files: its desktop file ID ("org.gnome.Evince.desktop"), its display
// name and its icon (a theme icon name or an icon file's path; empty when the entry names none).
struct DesktopApplication {
    std::string id;
    std::string name;
    std::string icon;
    friend bool operator==(const DesktopApplication&, const DesktopApplication&) = default;
};

// Loads what the questions below need (GIO), as the first of them otherwise does: for a program
// that asks soon, on a thread of its own.
void loadLibraries();

// The MIME type of the file or folder ("text/plain", "inode/directory"), by its name and, where
// the name is not enough, its first bytes; none when nothing can be read there.
std::optional<std::string> mimeType(const std::filesystem::path& file);

// The theme icon names of the file's type, most specific first ("text-x-python", "text-x-generic");
// for an item that cannot be read, those of the type its name suggests.
std::vector<std::string> iconNames(const std::filesystem::path& file);

// The default application of a MIME type ("application/pdf", "inode/directory").
std::optional<DesktopApplication> defaultApplication(const std::string& mimeType);
// Every application that opens the MIME type (also through a type it is a kind of), in the
// desktop's order, each once.
std::vector<DesktopApplication> applications(const std::string& mimeType);
// The application of a desktop file ID; none when no such entry is installed.
std::optional<DesktopApplication> application(const std::string& id);

// Launches the application once with all the files. False (with the reason) when its entry is no
// longer installed or it could not be started. Noted as a handoff once its entry is found; while
// handoffs are noted only, nothing is launched.
bool openWith(const DesktopApplication& application, const std::vector<std::filesystem::path>& files,
              std::string* problem = nullptr);

// Asks the file manager (org.freedesktop.FileManager1) to show the files selected. False when no
// file manager answers.
bool showItems(const std::vector<std::filesystem::path>& files);

// Shows the files in the file manager: selected when a file manager answers, else the first file's
// folder opened with the default folder application, which `opener` receives. False (with the
// reason) when neither works. Noted as a handoff; while handoffs are noted only, nothing is shown.
bool revealFiles(const std::vector<std::filesystem::path>& files, std::string* problem = nullptr,
                 std::optional<DesktopApplication>* opener = nullptr);

}  // namespace kn::desktop
