#pragma once
// The file-location rules of the application: how a path typed or stored by the user becomes a
// location, how a location is shown with "~", which text identifies a file when locations are
// compared or cached, when a file exists, and how chosen files and folders expand into the files
// of wanted content types.
//
// A location is a std::filesystem::path; a final "/" marks a folder location. Linux has no alias
// files: nothing is an alias, and symbolic links are followed by the file system itself.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/files/content_type.hpp"

namespace kn::url {

using Url = std::filesystem::path;

// "~" gives the home folder; a text beginning "file:" that reads as a URL gives its decoded path
// ("file:relative" against the current folder), and a file URL of another host (which cannot be
// opened here) the empty location; "~/rest" the path inside the home folder; anything else the
// path as written, made absolute against the current folder. isDirectory adds a final "/".
Url fromUserPath(std::string_view text, bool isDirectory = false);
// The path with the home folder shown as "~" ("~" for the home folder itself). Only whole path
// components match: "/home/bobby" stays as it is for the home folder "/home/bob".
std::string tildeAbbreviatedPath(const Url& url);
// The path, without a final "/" (the root folder stays "/").
std::string plainPath(const Url& url);
// The same, as a view of the location's own text (valid while the location is).
std::string_view plainPathView(const Url& url);
// The key by which locations are compared, deduplicated and cached: absolute, "." and ".."
// removed, no final "/" (so the root folder gives ""); links are not resolved and letter case is
// kept.
std::string canonicalPath(const Url& url);
// Whether both locations have the same canonical path (compared under canonical equivalence, so
// that composed and decomposed accents match).
bool isSameFile(const Url& a, const Url& b);
// Whether some location of the range is the same file as the given one.
template <class Range>
bool containsSameFile(const Range& urls, const Url& url) {
    for (const auto& candidate : urls) {
        if (isSameFile(candidate, url)) return true;
    }
    return false;
}
// The last path component without its extension ("Book.ufo" gives "Book").
std::string baseName(const Url& url);
// Always false: Linux has no alias files.
bool isAliasFile(const Url& url);
// The location itself (there are no aliases to resolve).
std::optional<Url> resolvingAliasIfNeeded(const Url& url);
// Whether a file or folder exists there; a dangling symbolic link does not.
bool fileExists(const Url& url);
// Whether the location is a folder; none when it cannot be read.
std::optional<bool> isDirectory(const Url& url);
// The content type of the item; none when it cannot be read.
std::optional<ContentType> contentType(const Url& url);

// The items below the folder, down to `depth` levels, whose content type conforms to one of the
// types: depth first, each folder's items after the folder, siblings in the file system's order.
// Hidden items (and hidden folders with their contents) are skipped, links to folders are not
// entered, folders at the depth limit are neither entered nor listed, and folders above it are
// both entered and listed when their own type conforms (a folder-shaped document). Empty for no
// folder, a depth of 0 or less, or no types.
std::vector<Url> filesInFolder(const Url& folder, const std::vector<ContentType>& types, int depth,
                               bool followAliases);
// The inputs with every folder replaced by its conforming items (5 levels deep) and other inputs
// kept whatever their type; repeated locations (as written) are removed, from the inputs when
// uniquingInputs, else from the result.
std::vector<Url> expandingFolders(const std::vector<Url>& urls, const std::vector<ContentType>& types,
                                  bool resolvingAliases, bool uniquingInputs);

}  // namespace kn::url
