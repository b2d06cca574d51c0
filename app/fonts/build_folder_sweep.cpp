/*
 * Deletes build folders in two passes: first those last used before a cutoff, then, if the rest
 * take too much space, the least recently used ones until a lower target is met. The sweep gathers
 * the direct subfolders, dates each with lastUse, measures the survivors through the size callback
 * and deletes through removeBuildFolder; its counts then feed printResult. Dates, sizes and folder
 * checks come from lstat, so a symbolic link is judged as itself. A separate routine clears
 * exported font files from a single folder.
 */
#include "app/fonts/build_folder_sweep.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

#include "app/fonts/font_data_log.hpp"
#include "app/foundation/url_extensions.hpp"

namespace kn::build_folder_sweep {

namespace fs = std::filesystem;

namespace {

std::optional<struct stat> linkStatus(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return info;
}


struct Candidate {
    fs::path folder;
    Date lastUse;
    int64_t size = 0;
};

}  // namespace

std::optional<Date> modificationDate(const fs::path& path) {
    auto info = linkStatus(path);
    if (!info) return std::nullopt;
    return Date::fromUnixTime(static_cast<double>(info->st_mtim.tv_sec) + info->st_mtim.tv_nsec / 1e9);
}

bool hasFontExportExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".otf" || extension == ".ttf";
}

// Writing into an existing current.ttf need not change the folder's own date, so both dates are
// read and the later wins. The fallback lies before any real cutoff, so a folder with neither date
// readable counts as stale.
Date lastUse(const fs::path& folder) {
    std::optional<Date> result;
    for (const auto& path : {folder, folder / "current.ttf"})
        if (auto date = modificationDate(path)) result = result ? std::max(*result, *date) : *date;
    return result.value_or(Date{-1e300});
}

int64_t allocatedSize(const fs::path& folder) {
    int64_t total = 0;
    std::error_code error;
    fs::recursive_directory_iterator entries(folder, fs::directory_options::skip_permission_denied, error);
    if (error) return 0;
    for (auto end = fs::recursive_directory_iterator(); entries != end; entries.increment(error)) {
        if (error) break;
        // st_blocks is in units of 512 bytes whatever the block size of the file system, so 8
        // blocks add 4096 bytes. This is space on disk, which for a sparse file is less than its
        // length.
        if (auto info = linkStatus(entries->path())) total += static_cast<int64_t>(info->st_blocks) * 512;
    }
    return total;
}

bool removeBuildFolder(const fs::path& folder) {
    std::error_code error;
    fs::remove_all(folder, error);
    if (!error) return true;
    font_data_log::troubleshoot([&] {
        return "⚠️ Couldn’t delete build folder " + folder.filename().string() + ": " + error.message();
    });
    return false;
}

Result sweepUnusedBuildFolders(const fs::path& exportsFolder, Date staleBefore, Date trimBefore,
                               const std::set<std::string>& inUse,
                               const std::function<int64_t(const fs::path&)>& sizeOf) {
    Result result;
    std::vector<Candidate> kept;
    std::error_code error;
    fs::directory_iterator entries(exportsFolder, error);
    if (error) return result;
    // Paths are gathered before anything is deleted, since removing entries during a directory
    // iteration leaves it unspecified whether the iterator still returns them.
    std::vector<fs::path> folders;
    for (auto end = fs::directory_iterator(); entries != end; entries.increment(error)) {
        if (error) return result;
        auto info = linkStatus(entries->path());
        if (!info || !S_ISDIR(info->st_mode)) continue;  // files and links stay
        if (inUse.contains(url::canonicalPath(entries->path()))) continue;
        folders.push_back(entries->path());
    }
    for (const auto& folder : folders) {
        const Date used = lastUse(folder);
        if (used < staleBefore && removeBuildFolder(folder)) {
            ++result.swept;
            continue;
        }
        // A stale folder whose deletion failed also lands here, so its size still counts towards
        // the limit.
        kept.push_back({folder, used, 0});
    }
    int64_t total = 0;
    for (auto& candidate : kept) total += candidate.size = sizeOf(candidate.folder);
    if (total <= sizeLimit) return result;
    std::stable_sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) { return a.lastUse < b.lastUse; });
    // With folders of 60, 50 and 70 MiB, oldest first, the total of 180 exceeds 150: the first
    // deletion leaves 120, the second 70, and the loop stops. A failed deletion subtracts nothing,
    // so the next folder is tried instead.
    for (const auto& candidate : kept) {
        if (total <= trimTarget) break;
        if (candidate.lastUse < trimBefore && removeBuildFolder(candidate.folder)) {
            total -= candidate.size;
            ++result.trimmed;
        }
    }
    return result;
}

void printResult(const Result& result) {
    if (result.swept > 0)
        font_data_log::always("🧹 Swept " + std::to_string(result.swept) + " unused font build folder(s)");
    if (result.trimmed > 0)
        font_data_log::always("🧹 Trimmed " + std::to_string(result.trimmed) +
                              " more font build folder(s) to get back under 150MB");
}

void clearLiveFontExports(const fs::path& liveExportsFolder) {
    std::error_code error;
    fs::directory_iterator entries(liveExportsFolder, error);
    if (error) return;
    std::vector<fs::path> doomed;
    for (auto end = fs::directory_iterator(); entries != end; entries.increment(error)) {
        if (error) break;
        if (hasFontExportExtension(entries->path())) doomed.push_back(entries->path());
    }
    for (const auto& path : doomed) fs::remove(path, error);
}

}  // namespace kn::build_folder_sweep
