#pragma once
// Descriptions of fonts: where a font comes from (a font file, or an installed font found by its
// PostScript name) and what makes one concrete font of it (size, OpenType feature switches,
// variation axis values), with the identifier that ties processed and laid-out text back to the
// style and optional display names. Descriptors are plain values; the font cache is the one caller
// of createCTFont().
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "app/coding/coding.hpp"
#include "app/layout/hasher.hpp"
#include "platform/native/core/uuid.hpp"
#include "platform/native/fonts/font.hpp"

namespace kn {

class FontSource {
public:
    enum class Kind { file = 0, installed = 1 };

    // A font file by its absolute "file://" URL, and the face of a collection to use.
    static FontSource file(std::string url, unsigned faceIndex = 0);
    // A font file by its path (made into a "file://" URL).
    static FontSource fileAtPath(const std::filesystem::path& path, unsigned faceIndex = 0);
    static FontSource installed(std::string postScriptName);

    Kind kind() const { return kind_; }
    bool isFile() const { return kind_ == Kind::file; }
    // The file URL as given (file sources).
    const std::string& url() const { return value_; }
    unsigned faceIndex() const { return faceIndex_; }
    // The PostScript name (installed sources).
    const std::string& postScriptName() const { return value_; }
    // The percent-decoded path of a file source; none for an installed source or a URL that is no
    // local file URL.
    std::optional<std::string> filePath() const;

    void encode(Encoder& encoder) const;
    static FontSource decode(const Decoder& decoder);
    void hash(Hasher& hasher) const;
    friend bool operator==(const FontSource&, const FontSource&) = default;

private:
    FontSource(Kind kind, std::string value, unsigned faceIndex)
        : kind_(kind), value_(std::move(value)), faceIndex_(faceIndex) {}
    Kind kind_ = Kind::installed;
    std::string value_;
    unsigned faceIndex_ = 0;
};

using OpenTypeFeatureSwitches = std::map<std::string, bool>;
using AxisValues = std::map<std::string, double>;

struct FontStyleDescriptor {
    Uuid id;
    FontSource source = FontSource::installed("");
    double fontSize = 0;
    OpenTypeFeatureSwitches openTypeFeatures;
    AxisValues axisValues;
    std::optional<std::string> familyName;
    std::optional<std::string> styleName;

    // A copy at another size; the id stays, so the copy still keys the style's processed text.
    FontStyleDescriptor withFontSize(double size) const;

    // A new font: the source's font at the size (an installed font only under exactly that
    // PostScript name; a file's face at its default coordinates), then every axis of the font set
    // when axis values are asked for (the others at their defaults), then the feature switches as
    // explicit 1 and 0. None when the font cannot be made or the size is negative or not finite.
    std::optional<Font> createCTFont() const;

    void encode(Encoder& encoder) const;
    static FontStyleDescriptor decode(const Decoder& decoder);
    void hash(Hasher& hasher) const;
    int64_t hashValue() const;
    friend bool operator==(const FontStyleDescriptor&, const FontStyleDescriptor&) = default;
};

// The current variation of a font, axis tag to value; empty for a font without variations.
AxisValues variationAxisValues(const Font& font);

// The absolute "file://" URL of a path, percent-encoded.
std::string fileUrlOfPath(const std::filesystem::path& path);

// Feeds a map from text to number or Boolean order-independently.
template <class Map>
void feedTextKeyedMap(Hasher& hasher, const Map& map) {
    feedUnordered(hasher, map, [](Hasher& entry, const auto& key, const auto& value) {
        entry.feed(std::string_view(key));
        entry.feed(value);
    });
}

}  // namespace kn
