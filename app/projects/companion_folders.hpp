#pragma once
// The folders shared with the companion plug-in: $XDG_DATA_HOME/Kerniva/.Kerniva and its six
// subfolders (the same paths as kncompanion/constants.py computes).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kn::companion_folders {

std::filesystem::path appFolder();
std::filesystem::path requestsFolder();           // "Requests from KN"
std::filesystem::path pluginExportsFolder();      // "Exports from Plugins"
std::filesystem::path openProjectsFolder();       // "Open Projects"
std::filesystem::path newProjectsFolder();        // "New Projects"
std::filesystem::path liveFontExportsFolder();    // "Live Font Exports"
std::filesystem::path appExportsFolder();         // "Exports from KN" (build folders of project styles)
std::filesystem::path fontsInUseFile();           // "fontsInUse.json" in "Requests from KN"

// Makes the application folder (its parent must exist) and then each of its six subfolders that
// is missing (with the folders above it). An item of any kind already at a folder's place counts
// as present. Failures are printed ("Failed to create app folder:\n\t<reason>", "Failed to create
// app subfolder:\n\t<reason>") and the next folder is tried; nothing is thrown.
void createAppFolders();
// The items of a records folder whose content type is JSON, in listing order; none (with the
// reason) when the folder cannot be listed.
std::optional<std::vector<std::filesystem::path>> jsonRecords(const std::filesystem::path& folder,
                                                              std::string* problem = nullptr);

// The text of a record that could not be decoded, for a report: UTF-8, else Latin-1; "Could not
// decode open projects file to a string." when it cannot be read.
std::string recordText(const std::filesystem::path& file);

// The six subfolders, in the order they are made.
std::vector<std::filesystem::path> subfolders();

}  // namespace kn::companion_folders
