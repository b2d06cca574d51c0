/*
 * Describes where a font comes from and turns that description into a concrete font. A FontSource
 * keeps its file URL or PostScript name in one string, and the kind decides which of the two it
 * is. createCTFont resolves the source at the wanted size, then applies the axis values, then the
 * feature switches, and gives up as soon as a step yields no font. The encode and decode pairs
 * mirror each other key for key, and hash feeds the same fields that the defaulted equality
 * compares, so equal descriptors hash alike within a process.
 */
#include "app/layout/font_style_descriptor.hpp"

#include <cmath>

#include "app/coding/json.hpp"
#include "app/coding/uuid_coding.hpp"
#include "platform/native/files/paths.hpp"
#include "platform/native/fonts/system_fonts.hpp"

namespace kn {

FontSource FontSource::file(std::string url, unsigned faceIndex) { return FontSource(Kind::file, std::move(url), faceIndex); }

FontSource FontSource::fileAtPath(const std::filesystem::path& path, unsigned faceIndex) {
    return file(fileUrlOfPath(path), faceIndex);
}

FontSource FontSource::installed(std::string postScriptName) {
    return FontSource(Kind::installed, std::move(postScriptName), 0);
}

std::optional<std::string> FontSource::filePath() const {
    if (!isFile()) return std::nullopt;
    return paths::pathOfFileUrl(value_);
}

// The case is written as the one key of an outer object, which decode relies on to tell the kinds
// apart. Face 0 is left out and read back as 0, so face 2 of a file gives {"file": {"_0": url,
// "faceIndex": 2}} while face 0 has only "_0".
void FontSource::encode(Encoder& encoder) const {
    if (isFile()) {
        Encoder payload = encoder.nested("file");
        payload.encode("_0", value_);
        if (faceIndex_ != 0) payload.encode("faceIndex", faceIndex_);
    } else {
        encoder.nested("installed").encode("postScriptName", value_);
    }
}

FontSource FontSource::decode(const Decoder& decoder) {
    if (!decoder.json().is_object()) throw decoder.typeMismatchError("Dictionary<String, Any>");
    // Only the keys that name a case count.
    const bool hasFile = decoder.json().contains("file");
    const bool hasInstalled = decoder.json().contains("installed");
    // Equal flags mean that both keys are there or neither is; in both cases no single kind can be
    // chosen.
    if (hasFile == hasInstalled) {
        throw DecodingError(DecodingError::Kind::typeMismatch, decoder.codingPath(),
                            "Invalid number of keys found, expected one.");
    }
    if (hasFile) {
        const Decoder payload = decoder.nested("file");
        auto url = payload.decode<std::string>("_0");
        auto faceIndex = payload.decodeIfPresent<unsigned>("faceIndex").value_or(0);
        return file(std::move(url), faceIndex);
    }
    return installed(decoder.nested("installed").decode<std::string>("postScriptName"));
}

void FontSource::hash(Hasher& hasher) const {
    hasher.feed(static_cast<int>(kind_));
    hasher.feed(std::string_view(value_));
    // An installed source is built with face index 0 every time, so leaving it out of the hash
    // loses nothing.
    if (isFile()) hasher.feed(faceIndex_);
}

FontStyleDescriptor FontStyleDescriptor::withFontSize(double size) const {
    FontStyleDescriptor copy = *this;
    copy.fontSize = size;
    return copy;
}

namespace {

// The face of a file at its default coordinates.
std::optional<Font> fileFont(const std::string& path, unsigned faceIndex, double size) {
    auto file = FontFile::open(path);
    if (!file) return std::nullopt;
    for (const auto& descriptor : file->descriptors()) {
        if (descriptor.faceIndex != faceIndex) continue;
        Font font = descriptor.font(size);
        // The first descriptor with the face index may stand for a named instance or carry a
        // variation of its own. Setting each axis to its default value undoes that, so the result
        // doesn't depend on which instance the file lists first.
        if (!descriptor.variation.empty() || descriptor.namedInstance) {
            FontVariation defaults;
            for (const auto& axis : font.variationAxes()) defaults[axis.tag] = axis.defaultValue;
            font = font.withVariation(defaults);
        }
        return font;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Font> FontStyleDescriptor::createCTFont() const {
    // NaN compares false with 0, so the finiteness test is what stops it. A size of 0 passes.
    if (!std::isfinite(fontSize) || fontSize < 0) return std::nullopt;
    std::optional<Font> font;
    if (source.isFile()) {
        auto path = source.filePath();
        if (!path) return std::nullopt;
        font = fileFont(*path, source.faceIndex(), fontSize);
    } else {
        font = SystemFonts::fontWithPostScriptName(source.postScriptName(), fontSize);
        // The lookup's result counts only if its name matches exactly; a font under another name
        // is dropped, so the caller gets none instead of a substitute.
        if (font && font->postScriptName() != source.postScriptName()) font.reset();
    }
    if (!font) return std::nullopt;
    if (!axisValues.empty()) font = font->withVariation(axisValues);
    if (!openTypeFeatures.empty()) {
        std::vector<FontFeatureSetting> settings;
        // A switch that is off becomes an explicit 0 and isn't skipped, because features such as
        // "liga" are normally on unless they are turned off.
        for (const auto& [tag, on] : openTypeFeatures) settings.push_back({tag, on ? 1u : 0u});
        font = font->withFeatureSettings(std::move(settings));
    }
    return font;
}

void FontStyleDescriptor::encode(Encoder& encoder) const {
    encoder.encode("id", id);
    encoder.encode("source", source);
    encoder.encode("fontSize", fontSize);
    encoder.encode("openTypeFeatures", openTypeFeatures);
    encoder.encode("axisValues", axisValues);
    encoder.encodeIfPresent("familyName", familyName);
    encoder.encodeIfPresent("styleName", styleName);
}

FontStyleDescriptor FontStyleDescriptor::decode(const Decoder& decoder) {
    FontStyleDescriptor descriptor;
    descriptor.id = decoder.decode<Uuid>("id");
    descriptor.source = decoder.decode<FontSource>("source");
    descriptor.fontSize = decoder.decode<double>("fontSize");
    // Both maps are read as required keys, since encode writes them even when they are empty; only
    // the two names may be missing.
    descriptor.openTypeFeatures = decoder.decode<OpenTypeFeatureSwitches>("openTypeFeatures");
    descriptor.axisValues = decoder.decode<AxisValues>("axisValues");
    descriptor.familyName = decoder.decodeIfPresent<std::string>("familyName");
    descriptor.styleName = decoder.decodeIfPresent<std::string>("styleName");
    return descriptor;
}

namespace {

void feedOptionalText(Hasher& hasher, const std::optional<std::string>& text) {
    // The presence flag keeps a missing text apart from an empty one: the first feeds only false,
    // the second feeds true and then a length of 0.
    hasher.feed(text.has_value());
    if (text) hasher.feed(std::string_view(*text));
}

}  // namespace

void FontStyleDescriptor::hash(Hasher& hasher) const {
    hasher.feed(id);
    source.hash(hasher);
    hasher.feed(fontSize);
    feedTextKeyedMap(hasher, openTypeFeatures);
    feedTextKeyedMap(hasher, axisValues);
    feedOptionalText(hasher, familyName);
    feedOptionalText(hasher, styleName);
}

int64_t FontStyleDescriptor::hashValue() const {
    Hasher hasher;
    hash(hasher);
    return hasher.finalize();
}

AxisValues variationAxisValues(const Font& font) { return font.variation(); }

std::string fileUrlOfPath(const std::filesystem::path& path) {
    static const char* const hex = "0123456789ABCDEF";
    const std::string text = std::filesystem::absolute(path).string();
    std::string url = "file://";
    // The bytes are taken as unsigned so that c >> 4 stays within 0 to 15 for bytes above 127; a
    // negative value would index outside the hex digits.
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

}  // namespace kn
