/*
 * Converts linked files to and from their stored path text, and decides whether a link may be read
 * under a proof's access rules. Decoding settles where a link points without consulting those
 * rules; a decoder that applies them fetches them with access and then asks allows.
 */
#include "app/values/linked_file.hpp"

#include <iterator>
#include <system_error>

#include "app/coding/coding.hpp"
#include "app/values/coding_user_info.hpp"

namespace kn {

std::string LinkedFile::description() const { return url::tildeAbbreviatedPath(url); }

void LinkedFile::encode(Encoder& encoder) const { encoder.encodeValue(description()); }

LinkedFile LinkedFile::decode(const Decoder& decoder) {
    const auto text = decoder.decode<std::string>();
    // A relative path belongs to the proof it was read from, not to the working folder of the
    // process reading it.
    const bool relative = !text.empty() && text.front() != '/' && text.front() != '~' && !text.starts_with("file:");
    if (relative) {
        // Joined as text without looking at the disk: folder /p/docs and "../img/a.png" give
        // /p/img/a.png. With no folder in the user information, the text falls through to the
        // user-path rule below.
        if (auto folder = coding_user_info::documentFolder(decoder.userInfo())) {
            return LinkedFile{(*folder / text).lexically_normal()};
        }
    }
    auto location = url::fromUserPath(text, false);
    if (location.empty()) throw decoder.dataCorruptedError("Not a location on this computer: " + text);
    return LinkedFile{std::move(location)};
}

namespace {

// Compares whole path components rather than characters, so /a/bc is not within /a/b. The path
// must go on after the folder's last component: /a/b is not within itself.
bool liesWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto inner = path.begin();
    for (auto outer = folder.begin(); outer != folder.end(); ++outer, ++inner) {
        // A folder written as /a/b/ ends in an empty component, which would match nothing in
        // /a/b/c.
        if (outer->empty() && std::next(outer) == folder.end()) break;  // a trailing separator
        if (inner == path.end() || *inner != *outer) return false;
    }
    return inner != path.end();
}

}  // namespace

bool LinkedFileAccess::allows(const url::Url& file) const {
    std::error_code error;
    // Follows symbolic links in the part of the path that exists, so a missing file still
    // resolves. An error refuses the file.
    const auto resolved = std::filesystem::weakly_canonical(file, error);
    if (error) return false;
    // Compared as exact text, so an entry matches only in its canonical form.
    if (allowedFiles.contains(resolved.string())) return true;
    if (!proofFolder) return false;
    const auto folder = std::filesystem::weakly_canonical(*proofFolder, error);
    if (error) return false;
    // Both forms must pass: with folder /p, a link /p/a.txt that leads to /q/a.txt passes the
    // first test and fails the second.
    return liesWithin(file.lexically_normal(), proofFolder->lexically_normal()) && liesWithin(resolved, folder);
}

namespace linked_file {

std::shared_ptr<const LinkedFileAccess> access(const Decoder& decoder) {
    return decoder.userInfoValue<std::shared_ptr<const LinkedFileAccess>>(accessKey).value_or(nullptr);
}

std::optional<url::Url> url(const std::optional<LinkedFile>& file) {
    if (!file) return std::nullopt;
    return file->url;
}

void setUrl(std::optional<LinkedFile>& file, const std::optional<url::Url>& location) {
    if (location) {
        file = LinkedFile{*location};
    } else {
        file.reset();
    }
}

}  // namespace linked_file

}  // namespace kn
