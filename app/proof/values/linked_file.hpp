#pragma once
// A file outside the proof that the proof refers to (a text document, an image or PDF, the export
// folder). Only its path is kept, stored with "~" for the home folder.
#include <cstddef>
#include <functional>
#include <optional>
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

namespace linked_file {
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
