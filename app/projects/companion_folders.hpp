#pragma once
// The folders shared with the companion plug-in: $XDG_DATA_HOME/Kerniva/.Kerniva and its six
// subfolders (the same paths as kncompanion/constants.py computes).
#include <filesystem>

namespace kn::companion_folders {

std::filesystem::path appFolder();
std::filesystem::path requestsFolder();           // "Requests from KN"
std::filesystem::path pluginExportsFolder();      // "Exports from Plugins"
std::filesystem::path openProjectsFolder();       // "Open Projects"
std::filesystem::path newProjectsFolder();        // "New Projects"
std::filesystem::path liveFontExportsFolder();    // "Live Font Exports"
std::filesystem::path appExportsFolder();         // "Exports from KN" (build folders of project styles)
std::filesystem::path fontsInUseFile();           // "fontsInUse.json" in "Requests from KN"

// Makes the application folder and its six subfolders; false (with the problem) when one fails.
bool createAppFolders(std::string* problem = nullptr);

}  // namespace kn::companion_folders
