#pragma once
// Path rules: the home folder, "~" forms, file URLs typed or stored by the user, the lexical
// canonical form by which locations are compared, and existence.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/native/files/file_stamp.hpp"

namespace kn::paths {

// The current user's home folder: $HOME when it is an absolute path, else the password database's
// entry, else "/".
std::filesystem::path homeFolder();

// Whether `prefix` is `path` itself or one of its parent folders, compared on whole components:
// "/home/bob" is a prefix of "/home/bob/x" but not of "/home/bobby". Both are taken as written
// (no "." or ".." resolution); a trailing "/" on either is ignored.
bool hasPathPrefix(std::string_view path, std::string_view prefix);

// The path with the home folder written as "~": "~" for the home folder itself, "~/rest" inside
// it, the path unchanged elsewhere.
std::string tildeAbbreviated(std::string_view path);

// "~/rest" becomes the home folder joined with rest (and a final "/" when isDirectory); "~/" and
// "~" alone the home folder's path. Any other text, "~user/..." included, is returned unchanged.
std::string expandingTildePrefix(std::string_view text, bool isDirectory);

// Parses a "file:" URL ("file:///a%20b", "file://localhost/x", "file:/x") into its percent-decoded
// path; none when the text is no local file URL or an escape is malformed.
std::optional<std::string> pathOfFileUrl(std::string_view text);

// Decodes %XX escapes; none when an escape is malformed.
std::optional<std::string> percentDecoded(std::string_view text);

// The absolute form of the path (relative paths against the current folder) with "." and ".."
// components and repeated "/" removed, lexically: symbolic links are not resolved and the letter
// case is kept. A final "/" is kept when the path had one.
std::string standardized(std::string_view path);

// The comparison key of a location: standardized, absolute, without a final "/"; the root folder
// gives the empty text.
std::string canonicalPath(std::string_view path);

// What one stat of a path says (links followed): its kind and its stamp.
struct FileStatus {
    bool isRegularFile = false;
    bool isDirectory = false;
    files::FileStamp stamp;
};

// The path's status; none when nothing exists there or it cannot be read.
std::optional<FileStatus> fileStatus(const std::filesystem::path& path);

// While a scope is open on a thread, each path that thread asks about (fileStatus, fileExists,
// isDirectory, files::fileStamp) is read once and its answer kept until the outermost scope
// closes: a list that refreshes asks after each of its files several times in one turn. For work
// that changes no file it asks about.
class FileStatusScope {
public:
    FileStatusScope();
    ~FileStatusScope();
    FileStatusScope(const FileStatusScope&) = delete;
    FileStatusScope& operator=(const FileStatusScope&) = delete;
};

// Whether a file or folder exists at the path. Symbolic links are followed, so a dangling link
// does not exist.
bool fileExists(const std::filesystem::path& path);

// Whether the path names a folder (links followed); none when it cannot be read.
std::optional<bool> isDirectory(const std::filesystem::path& path);

// The user's configuration folder ($XDG_CONFIG_HOME, else ~/.config), data folder
// ($XDG_DATA_HOME, else ~/.local/share) and cache folder ($XDG_CACHE_HOME, else ~/.cache);
// relative values of the variables are ignored.
std::filesystem::path configHome();
std::filesystem::path dataHome();
std::filesystem::path cacheHome();

}  // namespace kn::paths
