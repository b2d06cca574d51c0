#include "app/projects/companion_folders.hpp"

#include <string>
#include <system_error>

#include "platform/native/files/paths.hpp"

namespace kn::companion_folders {

std::filesystem::path appFolder() { return paths::dataHome() / "Kerniva" / ".Kerniva"; }
std::filesystem::path requestsFolder() { return appFolder() / "Requests from KN"; }
std::filesystem::path pluginExportsFolder() { return appFolder() / "Exports from Plugins"; }
std::filesystem::path openProjectsFolder() { return appFolder() / "Open Projects"; }
std::filesystem::path newProjectsFolder() { return appFolder() / "New Projects"; }
std::filesystem::path liveFontExportsFolder() { return appFolder() / "Live Font Exports"; }
std::filesystem::path appExportsFolder() { return appFolder() / "Exports from KN"; }
std::filesystem::path fontsInUseFile() { return requestsFolder() / "fontsInUse.json"; }

bool createAppFolders(std::string* problem) {
    for (const auto& folder : {requestsFolder(), pluginExportsFolder(), openProjectsFolder(), newProjectsFolder(),
                               liveFontExportsFolder(), appExportsFolder()}) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            if (problem) *problem = folder.string() + ": " + error.message();
            return false;
        }
    }
    return true;
}

}  // namespace kn::companion_folders
