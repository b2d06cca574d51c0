#pragma once
// Application bundles: folders named "<name>.app" with a "Contents/Info.plist", found directly
// inside the application folders, and what their information says.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/desktop/property_list.hpp"

namespace kn::desktop {

// $KN_APPLICATION_FOLDERS (colon-separated, empty and relative entries skipped) when set, else
// "/Applications" and "~/Applications".
std::vector<std::filesystem::path> applicationFolders();

// The bundle's Info.plist; none when it cannot be read or holds no dictionary.
std::optional<PropertyList> bundleInfo(const std::filesystem::path& bundle);

// The bundles whose "CFBundleIdentifier" is exactly the identifier: folder by folder, entries by
// name.
std::vector<std::filesystem::path> applicationURLs(std::string_view bundleIdentifier);

// The bundle's executable, "Contents/MacOS/<CFBundleExecutable>"; none without that entry or when
// the entry is no plain file name.
std::optional<std::filesystem::path> bundleExecutable(const std::filesystem::path& bundle);

}  // namespace kn::desktop
