#include "app/foundation/url_extensions.hpp"

#include <unordered_set>

#include "platform/native/core/unicode.hpp"
#include "platform/native/files/folder_enumerator.hpp"
#include "platform/native/files/paths.hpp"

namespace kn::url {

namespace {

std::vector<Url> uniquedUrls(const std::vector<Url>& urls) {
    std::unordered_set<std::string> seen;
    std::vector<Url> result;
    for (const auto& url : urls) {
        if (seen.insert(url.string()).second) result.push_back(url);
    }
    return result;
}

}  // namespace

Url fromUserPath(std::string_view text, bool isDirectory) {
    if (text == "~") return paths::homeFolder();
    std::string path;
    if (text.substr(0, 5) == "file:") {
        if (auto parsed = paths::pathOfFileUrl(text)) return Url(*parsed);
    }
    path = paths::expandingTildePrefix(text, isDirectory);
    if (path.empty() || path.front() != '/') {
        std::error_code error;
        std::string current = std::filesystem::current_path(error).string();
        if (error) current = "/";
        path = path.empty() ? current : (current == "/" ? "/" + path : current + "/" + path);
    }
    if (isDirectory && path.back() != '/') path += '/';
    return Url(path);
}

std::string plainPath(const Url& url) {
    std::string path = url.string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string tildeAbbreviatedPath(const Url& url) { return paths::tildeAbbreviated(plainPath(url)); }

std::string canonicalPath(const Url& url) { return paths::canonicalPath(url.string()); }

bool isSameFile(const Url& a, const Url& b) { return unicode::canonicallyEqual(canonicalPath(a), canonicalPath(b)); }

std::string baseName(const Url& url) { return Url(plainPath(url)).filename().stem().string(); }

bool isAliasFile(const Url&) { return false; }

std::optional<Url> resolvingAliasIfNeeded(const Url& url) { return url; }

bool fileExists(const Url& url) { return paths::fileExists(url); }

std::optional<bool> isDirectory(const Url& url) { return paths::isDirectory(url); }

std::optional<ContentType> contentType(const Url& url) { return contentTypeOfFile(url); }

std::vector<Url> filesInFolder(const Url& folder, const std::vector<ContentType>& types, int depth,
                               bool /*followAliases: there are no aliases to follow*/) {
    std::vector<Url> result;
    if (depth <= 0 || isDirectory(folder) != true || types.empty()) return result;
    FolderEnumerator enumerator(folder, {.skipsHiddenFiles = true});
    while (auto item = enumerator.next()) {
        if (!item->contentType) continue;
        if (item->isDirectory && item->level >= depth) {
            enumerator.skipDescendants();
            continue;
        }
        for (const auto& type : types) {
            if (item->contentType->conforms(type)) {
                result.push_back(item->path);
                break;
            }
        }
    }
    return result;
}

std::vector<Url> expandingFolders(const std::vector<Url>& urls, const std::vector<ContentType>& types,
                                  bool resolvingAliases, bool uniquingInputs) {
    std::vector<Url> inputs = uniquingInputs ? uniquedUrls(urls) : urls;
    std::vector<Url> result;
    for (const auto& input : inputs) {
        if (isDirectory(input) == true) {
            auto files = filesInFolder(input, types, 5, resolvingAliases);
            result.insert(result.end(), files.begin(), files.end());
        } else {
            result.push_back(input);
        }
    }
    return uniquingInputs ? result : uniquedUrls(result);
}

}  // namespace kn::url
