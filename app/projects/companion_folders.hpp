#pragma once
// The folders shared with the companion plug-in: $XDG_DATA_HOME/Kerniva/.Kerniva and its six
// subfolders (the same paths as kncompanion/constants.py computes).
#include <cstdint>
#include <exception>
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
// is missing (with the folders above it, which makes the application folder of a first launch
// whose parent was missing). An item of any kind already at a folder's place counts as present.
// Failures are printed once every folder was tried ("Failed to create app folder:\n\t<reason>"
// only when the application folder is still missing, then each "Failed to create app
// subfolder:\n\t<reason>"); nothing is thrown.
void createAppFolders();
// The items of a records folder whose content type is JSON, in listing order; none (with the
// reason) when the folder cannot be listed.
std::optional<std::vector<std::filesystem::path>> jsonRecords(const std::filesystem::path& folder,
                                                              std::string* problem = nullptr);

// Records and answers of the plug-ins are read as the companion reads what the application
// writes: regular files only (a pipe or a device is passed over at once), at most 16 MiB.
inline constexpr uint64_t maximumRecordSize = uint64_t(16) << 20;
// The bytes of a record; FileError when it is no regular file, is larger than 16 MiB or cannot be read.
std::string readRecord(const std::filesystem::path& file);

// What a report tells of a record that could not be decoded, in place of its text (a record may be
// anything, a private key linked there included): the kind of its first bytes, "Contents not
// reported; the first bytes are public.plain-text.", or "Could not decode open projects file to a
// string." when it cannot be read.
std::string recordContentsSummary(const std::filesystem::path& file);
// The reason a record could not be read or decoded, without any of its text: the fixed message of
// a file error, "The data couldn’t be read because it isn’t in the correct format." or "The data
// couldn’t be read because it is missing." for decoding errors (whose details quote the record).
std::string failureWithoutContents(const std::exception& error);

// The six subfolders, in the order they are made.
std::vector<std::filesystem::path> subfolders();

}  // namespace kn::companion_folders
