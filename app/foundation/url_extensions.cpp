/*
 * Turns text typed by a user into file locations, derives plain, shortened and canonical paths
 * from them, and collects files of given types from folders. fromUserPath tries the text as a file
 * URL first and otherwise as a path, giving an absolute location unless the URL names another
 * host. Comparisons go through canonicalPath, while removing repeats from lists uses the exact
 * text. Much of the file system work is passed on to the paths helpers and FolderEnumerator.
 */
#include "app/foundation/url_extensions.hpp"

#include <cctype>
#include <unordered_set>

#include "platform/native/core/unicode.hpp"
#include "platform/native/files/folder_enumerator.hpp"
#include "platform/native/files/paths.hpp"

namespace kn::url {

namespace {

// Keeps the first of each text in the original order. "/x/b" and "/x/b/" count as different here,
// unlike in isSameFile.
std::vector<Url> uniquedUrls(const std::vector<Url>& urls) {
    std::unordered_set<std::string> seen;
    std::vector<Url> result;
    for (const auto& url : urls) {
        if (seen.insert(url.string()).second) result.push_back(url);
    }
    return result;
}

}  // namespace

namespace {

std::string currentFolder() {
    // With an error code the call reports failure instead of throwing, for instance when the
    // current folder has been deleted; the root then stands in for it.
    std::error_code error;
    std::string current = std::filesystem::current_path(error).string();
    return error ? std::string("/") : current;
}

std::string absoluteAgainstCurrentFolder(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    const std::string current = currentFolder();
    if (path.empty()) return current;
    // The root already ends in a slash, so joining it like other folders would give "//path".
    return current == "/" ? "/" + path : current + "/" + path;
}

// A text beginning "file:" read as a URL: its decoded path (a relative one taken against the
// current folder), an empty location for a file URL of another host, or none when the text does
// not read as a URL.
std::optional<Url> fileUrlLocation(std::string_view text) {
    // Skips "file:", which the caller has already checked for. The query and fragment are cut
    // before percent decoding, so an encoded "%3F" stays part of the file name.
    std::string_view rest = text.substr(5);
    if (auto end = rest.find_first_of("?#"); end != std::string_view::npos) rest = rest.substr(0, end);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        std::string host(rest.substr(0, slash));
        for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // An empty location is a definite answer, different from none: fromUserPath returns it and
        // does not retry the text as a path.
        if (!host.empty() && host != "localhost") return Url();
        rest = rest.substr(slash);
    }
    if (rest.empty()) return std::nullopt;
    auto decoded = paths::percentDecoded(rest);
    // "%00" decodes to a NUL, which would cut the path short in system calls that take C strings.
    if (!decoded || decoded->empty() || decoded->find('\0') != std::string::npos) return std::nullopt;
    return Url(absoluteAgainstCurrentFolder(*decoded));
}

}  // namespace

Url fromUserPath(std::string_view text, bool isDirectory) {
    if (text == "~") return paths::homeFolder();
    if (text.substr(0, 5) == "file:") {
        if (auto location = fileUrlLocation(text)) return *location;
    }
    std::string path = absoluteAgainstCurrentFolder(paths::expandingTildePrefix(text, isDirectory));
    // The path has at least one character here, as even an empty text has become the current
    // folder, so back() has something to read.
    if (isDirectory && path.back() != '/') path += '/';
    return Url(path);
}

std::string plainPath(const Url& url) { return std::string(plainPathView(url)); }

// The view points into the url's own string, so it must not outlive the url or be used after the
// url changes. Stopping at one character keeps the root as "/".
std::string_view plainPathView(const Url& url) {
    std::string_view path = url.native();
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

std::string tildeAbbreviatedPath(const Url& url) { return paths::tildeAbbreviated(plainPath(url)); }

std::string canonicalPath(const Url& url) { return paths::canonicalPath(url.string()); }

// Canonical paths settle slashes and dots; the Unicode comparison then treats a composed accent
// and its decomposed form as equal.
bool isSameFile(const Url& a, const Url& b) { return unicode::canonicallyEqual(canonicalPath(a), canonicalPath(b)); }

// filename() is empty for a path ending in a slash, so the slash has to go first for a folder to
// have a name.
std::string baseName(const Url& url) { return Url(plainPath(url)).filename().stem().string(); }

bool isAliasFile(const Url&) { return false; }

std::optional<Url> resolvingAliasIfNeeded(const Url& url) { return url; }

bool fileExists(const Url& url) { return paths::fileExists(url); }

std::optional<bool> isDirectory(const Url& url) { return paths::isDirectory(url); }

std::optional<ContentType> contentType(const Url& url) { return contentTypeOfFile(url); }

std::vector<Url> filesInFolder(const Url& folder, const std::vector<ContentType>& types, int depth,
                               bool /*followAliases: there are no aliases to follow*/) {
    std::vector<Url> result;
    // Comparing with true also stops at a missing folder, where the optional is empty.
    if (depth <= 0 || isDirectory(folder) != true || types.empty()) return result;
    FolderEnumerator enumerator(folder, {.skipsHiddenFiles = true});
    while (auto item = enumerator.next()) {
        if (!item->contentType) continue;
        // A folder at the depth limit is neither listed nor entered, while a file at that level
        // still is. With depth 1, files directly in the folder are found and its subfolders are
        // passed over.
        if (item->isDirectory && item->level >= depth) {
            enumerator.skipDescendants();
            continue;
        }
        for (const auto& type : types) {
            if (item->contentType->conforms(type)) {
                result.push_back(item->path);
                // Stops at the first match, so an item that conforms to several of the types is
                // listed once.
                break;
            }
        }
    }
    return result;
}

std::vector<Url> expandingFolders(const std::vector<Url>& urls, const std::vector<ContentType>& types,
                                  bool resolvingAliases, bool uniquingInputs) {
    // Repeats are removed once, either from the inputs or from the result. In the first case a
    // file named directly and also found in a given folder appears twice.
    std::vector<Url> inputs = uniquingInputs ? uniquedUrls(urls) : urls;
    std::vector<Url> result;
    for (const auto& input : inputs) {
        if (isDirectory(input) == true) {
            auto files = filesInFolder(input, types, 5, resolvingAliases);
            result.insert(result.end(), files.begin(), files.end());
        } else {
            // Anything that is not an existing folder is passed on without a check of its type,
            // including a path that does not exist.
            result.push_back(input);
        }
    }
    return uniquingInputs ? result : uniquedUrls(result);
}

}  // namespace kn::url
