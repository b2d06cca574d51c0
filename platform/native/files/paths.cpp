/*
 * Works on paths as text and answers questions about the files they name. The text functions
 * compare, abbreviate, decode and normalize without resolving links; standardized() asks the
 * system only for the current folder, to complete a relative path. File questions go through
 * fileStatus(), which keeps its answers per thread while a FileStatusScope is open. The config,
 * data and cache folders come from their XDG variables or else from homeFolder().
 */
#include "platform/native/files/paths.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace kn::paths {

namespace {

// "/a//" gives "/a", but "/" stays as it is. The result points into the caller's text.
std::string_view withoutTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

// An unset, empty or relative value gives none, so callers use their fallback.
std::optional<std::filesystem::path> absoluteEnvironmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return std::nullopt;
    return std::filesystem::path(value);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// HOME comes first, then the user database, then "/". The database strings lie in the local
// buffer, so the path has to be built before returning.
std::filesystem::path homeFolder() {
    if (auto home = absoluteEnvironmentPath("HOME")) return *home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir &&
        result->pw_dir[0] == '/') {
        return std::filesystem::path(result->pw_dir);
    }
    return std::filesystem::path("/");
}

// Compares whole components: "/a/b" is a prefix of "/a/b/c" and of "/a/b/" but not of "/a/bc". An
// empty prefix matches nothing, and "/" matches any absolute path.
bool hasPathPrefix(std::string_view path, std::string_view prefix) {
    path = withoutTrailingSlashes(path);
    prefix = withoutTrailingSlashes(prefix);
    if (prefix.empty()) return false;
    if (prefix == "/") return !path.empty() && path.front() == '/';
    if (path.substr(0, prefix.size()) != prefix) return false;
    return path.size() == prefix.size() || path[prefix.size()] == '/';
}

std::string tildeAbbreviated(std::string_view path) {
    std::string home = homeFolder().string();
    std::string_view homeView = withoutTrailingSlashes(home);
    // A home folder of "/" would turn every path into "~...": leave paths alone then.
    if (homeView == "/" || !hasPathPrefix(path, homeView)) return std::string(path);
    // The slash after the home folder stays in the rest: with the home "/h/u", "/h/u/docs/"
    // becomes "~/docs" and "/h/u" becomes "~".
    std::string_view rest = withoutTrailingSlashes(path).substr(homeView.size());
    return "~" + std::string(rest);
}

// Only the current user's "~" is expanded; "~name" comes back unchanged. isDirectory adds a
// trailing slash only to the form with something after "~/".
std::string expandingTildePrefix(std::string_view text, bool isDirectory) {
    if (text == "~" || text == "~/") return homeFolder().string();
    if (text.substr(0, 2) != "~/") return std::string(text);
    // Joined as text: the rest stays inside the home folder even when it starts with "/" (joining
    // paths would let "~//etc" name "/etc").
    std::string result = std::string(withoutTrailingSlashes(homeFolder().string()));
    if (result != "/") result += '/';
    result += text.substr(2);
    if (isDirectory && !result.empty() && result.back() != '/') result += '/';
    return result;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            result += text[i];
            continue;
        }
        // Two digits must follow the percent sign, so a text ending in "%4" is refused as a whole.
        // In "a%20b" the digits 2 and 0 give 2 * 16 + 0 = 32, a space.
        if (i + 2 >= text.size()) return std::nullopt;
        int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        result += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return result;
}

std::optional<std::string> pathOfFileUrl(std::string_view text) {
    if (text.substr(0, 5) != "file:") return std::nullopt;
    std::string_view rest = text.substr(5);
    // A query or fragment is no part of the path.
    if (auto end = rest.find_first_of("?#"); end != std::string_view::npos) rest = rest.substr(0, end);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        size_t slash = rest.find('/');
        std::string_view host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost") return std::nullopt;
        if (slash == std::string_view::npos) return std::nullopt;
        rest = rest.substr(slash);
    }
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    // Decoded only after the query and fragment are cut off, so "%3F" can still put a "?" into a
    // file name.
    auto decoded = percentDecoded(rest);
    // A zero byte would end the path early in system calls that take C strings.
    if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;
    return decoded;
}

namespace {

// Whether an absolute path is in its standard form already: no empty, "." or ".." components and
// no trailing slash (most paths the program holds are, and are asked for again and again).
bool isStandardized(std::string_view path) {
    if (path.empty() || path.front() != '/') return false;
    if (path.size() == 1) return true;
    size_t start = 1;
    // The bound includes the end of the text, so "/a/" yields an empty last component and is
    // refused.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view component = path.substr(start, end - start);
        if (component.empty() || component == "." || component == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

// Purely textual, so ".." removes the component before it even where that is a link.
// "/a/./b/../c/" becomes "/a/c/"; a trailing slash is kept.
std::string standardized(std::string_view path) {
    if (isStandardized(path)) return std::string(path);
    std::string absolute;
    if (!path.empty() && path.front() == '/') {
        absolute = std::string(path);
    } else {
        std::error_code error;
        auto current = std::filesystem::current_path(error);
        // A relative path is taken from the current folder, or from "/" when that cannot be read.
        absolute = (error ? std::string("/") : current.string()) + "/" + std::string(path);
    }
    bool trailingSlash = absolute.size() > 1 && absolute.back() == '/';
    std::vector<std::string_view> components;
    std::string_view view(absolute);
    size_t start = 0;
    while (start <= view.size()) {
        size_t end = view.find('/', start);
        if (end == std::string_view::npos) end = view.size();
        std::string_view component = view.substr(start, end - start);
        if (component.empty() || component == ".") {
            // nothing
        } else if (component == "..") {
            // At the root there is nothing to remove, so "/../a" gives "/a".
            if (!components.empty()) components.pop_back();
        } else {
            components.push_back(component);
        }
        start = end + 1;
    }
    std::string result;
    for (auto component : components) {
        result += '/';
        result += component;
    }
    if (result.empty()) return "/";
    if (trailingSlash) result += '/';
    return result;
}

// The standard form without a trailing slash, usable as a key. Note that "/" becomes the empty
// string, which callers must handle.
std::string canonicalPath(std::string_view path) {
    std::string result = standardized(path);
    if (!result.empty() && result.back() == '/') result.pop_back();
    return result;
}

namespace {

// Links are followed. Any failure gives none, so a missing file and an unreachable one look the
// same.
std::optional<FileStatus> readStatus(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileStatus{S_ISREG(info.st_mode), S_ISDIR(info.st_mode),
                      files::FileStamp{static_cast<uint64_t>(info.st_ino), static_cast<int64_t>(info.st_mtim.tv_sec),
                                       static_cast<int64_t>(info.st_mtim.tv_nsec), static_cast<int64_t>(info.st_size),
                                       static_cast<int64_t>(info.st_ctim.tv_sec), static_cast<int64_t>(info.st_ctim.tv_nsec)}};
}

// The thread's open scopes, and the answers they keep by path.
thread_local int openStatusScopes = 0;
// Failures are kept as well, so a missing file is not looked up again. Being per thread, the map
// needs no lock.
thread_local std::unordered_map<std::string, std::optional<FileStatus>> keptStatuses;

}  // namespace

FileStatusScope::FileStatusScope() { ++openStatusScopes; }

// Scopes nest, and only the end of the outermost one drops the answers. A scope has to end on the
// thread that opened it, as the counter is per thread.
FileStatusScope::~FileStatusScope() {
    if (--openStatusScopes == 0) keptStatuses.clear();
}

// Inside a scope the first answer for a path stands even if the file changes meanwhile. The key is
// the exact text, so "/a" and "/a/" are kept separately.
std::optional<FileStatus> fileStatus(const std::filesystem::path& path) {
    if (openStatusScopes == 0) return readStatus(path);
    const auto [entry, added] = keptStatuses.try_emplace(path.native());
    if (added) entry->second = readStatus(path);
    return entry->second;
}

bool fileExists(const std::filesystem::path& path) { return fileStatus(path).has_value(); }

// Has three outcomes: none means the item could not be examined, which differs from false.
std::optional<bool> isDirectory(const std::filesystem::path& path) {
    const auto status = fileStatus(path);
    if (!status) return std::nullopt;
    return status->isDirectory;
}

std::filesystem::path configHome() {
    if (auto path = absoluteEnvironmentPath("XDG_CONFIG_HOME")) return *path;
    return homeFolder() / ".config";
}

std::filesystem::path dataHome() {
    if (auto path = absoluteEnvironmentPath("XDG_DATA_HOME")) return *path;
    return homeFolder() / ".local" / "share";
}

std::filesystem::path cacheHome() {
    if (auto path = absoluteEnvironmentPath("XDG_CACHE_HOME")) return *path;
    return homeFolder() / ".cache";
}

}  // namespace kn::paths
