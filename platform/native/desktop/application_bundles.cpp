/*
 * Finds application bundles by scanning folders and reading each candidate's property list. Every
 * lookup reads the disk afresh, and unreadable folders or bundles are passed over.
 */
#include "platform/native/desktop/application_bundles.hpp"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/native/files/paths.hpp"

namespace kn::desktop {

namespace fs = std::filesystem;

std::vector<fs::path> applicationFolders() {
    std::vector<fs::path> folders;
    if (const char* list = std::getenv("KN_APPLICATION_FOLDERS")) {
        std::string_view rest(list);
        while (true) {
            const auto colon = rest.find(':');
            const std::string_view entry = rest.substr(0, colon);
            // "/a::b:/c" gives /a and /c.
            if (!entry.empty() && entry.front() == '/') folders.emplace_back(entry);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
        // A variable that is set but yields no usable entry gives an empty list, not the defaults.
        return folders;
    }
    folders.emplace_back("/Applications");
    folders.push_back(paths::homeFolder() / "Applications");
    return folders;
}

std::optional<PropertyList> bundleInfo(const fs::path& bundle) {
    auto info = property_list::readFile(bundle / "Contents" / "Info.plist");
    if (!info || !info->as<PropertyList::Dictionary>()) return std::nullopt;
    return info;
}

std::vector<fs::path> applicationURLs(std::string_view bundleIdentifier) {
    std::vector<fs::path> found;
    for (const auto& folder : applicationFolders()) {
        std::vector<fs::path> entries;
        std::error_code error;
        // A missing folder sets error at once and adds nothing; an error midway keeps the entries
        // read so far.
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            if (it->path().extension() == ".app") entries.push_back(it->path());
        }
        // Directory order is unspecified, so sorting makes the result repeatable.
        std::sort(entries.begin(), entries.end());
        for (const auto& entry : entries) {
            if (!paths::isDirectory(entry).value_or(false)) continue;
            const auto info = bundleInfo(entry);
            // A missing identifier compares unequal to any text.
            if (info && info->string("CFBundleIdentifier") == bundleIdentifier) found.push_back(entry);
        }
    }
    return found;
}

std::optional<fs::path> bundleExecutable(const fs::path& bundle) {
    const auto info = bundleInfo(bundle);
    if (!info) return std::nullopt;
    const auto name = info->string("CFBundleExecutable");
    // The name has to be a single path component: a slash could lead out of the MacOS folder, and
    // an absolute name would replace the whole path. Whether the executable exists isn't checked.
    if (!name || name->empty() || *name == "." || *name == ".." || name->find('/') != std::string::npos ||
        name->find('\0') != std::string::npos)
        return std::nullopt;
    return bundle / "Contents" / "MacOS" / *name;
}

}  // namespace kn::desktop
