#pragma once
// Sweeps of the build folders of project styles in "Exports from KN": unused folders not touched for
// 30 days go; if the unused ones left take more than 150 MiB, the least recently used (none used in
// the last hour) go until at most 100 MiB remain. Only direct entries of the folder are considered
// and links are never followed.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "app/foundation/date_helpers.hpp"

namespace kn::build_folder_sweep {

inline constexpr double staleAge = 30 * 86400.0;
inline constexpr double minimumTrimAge = 3600.0;
inline constexpr int64_t sizeLimit = 150LL * 1024 * 1024;
inline constexpr int64_t trimTarget = 100LL * 1024 * 1024;

struct Result {
    int swept = 0;
    int trimmed = 0;
};

// The content modification date of the item itself (a link is not followed); none when unreadable.
std::optional<Date> modificationDate(const std::filesystem::path& path);
// Whether the extension is "otf" or "ttf" in any letter case.
bool hasFontExportExtension(const std::filesystem::path& path);

// The later of the folder's modification date and that of its "current.ttf"; the distant past when
// neither can be read.
Date lastUse(const std::filesystem::path& folder);
// The allocated bytes of everything below the folder (links counted as themselves).
int64_t allocatedSize(const std::filesystem::path& folder);
// Deletes the folder with everything in it; prints the failure when troubleshooting.
bool removeBuildFolder(const std::filesystem::path& folder);

// Sweeps the direct subfolders of `exportsFolder` whose canonical path is not in `inUse`.
// `sizeOf` measures a folder (allocatedSize unless given).
Result sweepUnusedBuildFolders(const std::filesystem::path& exportsFolder, Date staleBefore, Date trimBefore,
                               const std::set<std::string>& inUse,
                               const std::function<int64_t(const std::filesystem::path&)>& sizeOf = allocatedSize);
// The result lines (always printed): none when nothing was deleted.
void printResult(const Result& result);

// Deletes the .otf and .ttf files directly inside the folder (any letter case); failures are silent.
void clearLiveFontExports(const std::filesystem::path& liveExportsFolder);

}  // namespace kn::build_folder_sweep
