#pragma once
// A file outside the proof that the proof refers to (a text document, an image or PDF, the export
// folder). Only its path is kept, stored with "~" for the home folder.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/foundation/url_extensions.hpp"

namespace kn {

class Encoder;
class Decoder;

struct LinkedFile {
    url::Url url;

    // The stored text: the path with the home folder written as "~".
    std::string description() const;

    // Stored as that text. Read back by the user-path rule ("~", "~/...", "file:" URLs, paths); a
    // text that is no location of this machine (a file URL of another host) does not decode.
    void encode(Encoder& encoder) const;
    static LinkedFile decode(const Decoder& decoder);

    friend bool operator==(const LinkedFile&, const LinkedFile&) = default;
};

// Which linked documents a proof that was read from a file or pasted may have read without asking
// the user: those in the proof's own folder or below it (by their path and by the path their links
// lead to), and those the user allowed for this proof. A proof can come from anyone: its links to
// other places are read only once the user allowed them.
struct LinkedFileAccess {
    std::optional<std::filesystem::path> proofFolder;  // none: a pasted or dropped section
    std::set<std::string> allowedFiles;                 // canonical paths

    bool allows(const url::Url& file) const;
};

namespace linked_file {
// The access rules that the decoders of a proof's linked documents apply (a
// std::shared_ptr<const LinkedFileAccess> under this user-information key); without them every
// linked document may be read, as for values made in this program.
inline const std::string accessKey = "linkedFileAccess";
// The access rules a decoder's user information holds, or null.
std::shared_ptr<const LinkedFileAccess> access(const Decoder& decoder);

// The link's location, or none.
std::optional<url::Url> url(const std::optional<LinkedFile>& file);
// Sets the link from an optional location.
void setUrl(std::optional<LinkedFile>& file, const std::optional<url::Url>& location);
}  // namespace linked_file

}  // namespace kn

template <>
struct std::hash<kn::LinkedFile> {
    size_t operator()(const kn::LinkedFile& file) const noexcept { return std::filesystem::hash_value(file.url); }
};
