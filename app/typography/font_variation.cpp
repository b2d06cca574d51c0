/*
 * Derives fonts with other features or axis values, and relates the named fonts inside a variable
 * font file to axis values. The two lookups run in opposite directions, name to values and values
 * to name, and both walk the list that fontsOfFile builds by opening the file anew on each call. A
 * file that cannot be opened yields an empty list there, which both lookups turn into no result.
 */
#include "app/typography/font_variation.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "app/foundation/string_extensions.hpp"
#include "app/typography/font_readers.hpp"

namespace kn {

namespace {

std::string lowercased(const std::string& text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    unicode.toLower(icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

// The fonts of a file at the default size, in file order; empty when it cannot be read.
std::vector<Font> fontsOfFile(const std::filesystem::path& path) {
    std::vector<Font> fonts;
    auto file = FontFile::open(path);
    if (!file) return fonts;
    for (const auto& descriptor : file->descriptors()) fonts.push_back(descriptor.font());
    return fonts;
}

}  // namespace

namespace font {

Font withOpenTypeFeatures(const Font& font, const std::vector<OpenTypeFeatureTag>& on,
                          const std::vector<OpenTypeFeatureTag>& off) {
    auto texts = [](const std::vector<OpenTypeFeatureTag>& tags) {
        std::vector<std::string> result;
        for (auto tag : tags) result.emplace_back(open_type_feature_tag::rawValue(tag));
        return result;
    };
    return font.withFeatures(texts(on), texts(off));
}

Font withVariationAxisValues(const Font& font, const AxisValues& values) {
    if (values.empty()) return font;
    auto axes = variableFontAxes(font);
    if (axes.empty()) return font;
    FontVariation variation;
    // Walks the font's axes, not the given values, so every usable axis is set explicitly. With
    // axes wght (default 400) and wdth (default 100), the values {wght: 700} give {wght: 700,
    // wdth: 100}, even if the font passed in had another width.
    for (const auto& axis : axes) {
        if (!string::asciiTagValue(axis.tag)) continue;
        auto it = values.find(axis.tag);
        variation[axis.tag] = it != values.end() ? it->second : axis.defaultValue;
    }
    // Reached with nothing set when every axis tag was skipped above.
    if (variation.empty()) return font;
    return font.withVariation(variation);
}

AxisValues variationAxisValues(const Font& font) { return font.variation(); }

// The caller must lower-case the name first, as variationOfNamedInstance does; a name passed with
// ASCII capitals never matches.
bool matchesName(const Font& font, const std::string& lowercasedName) {
    for (auto key : {FontNameKey::style, FontNameKey::full, FontNameKey::postScript}) {
        auto name = font.name(key);
        if (name && lowercased(*name) == lowercasedName) return true;
    }
    return false;
}

}  // namespace font

bool isVariableFontFile(const std::filesystem::path& path) {
    auto file = FontFile::open(path);
    // A file that cannot be opened and a file without a first font both end up as false.
    auto first = file ? file->font(0) : std::nullopt;
    return first && !font::variableFontAxes(*first).empty();
}

std::optional<AxisValues> variationOfNamedInstance(const std::string& name, const std::filesystem::path& fontFile) {
    std::string wanted = lowercased(name);
    for (const Font& candidate : fontsOfFile(fontFile)) {
        if (font::matchesName(candidate, wanted)) return font::variationAxisValues(candidate);
    }
    return std::nullopt;
}

std::optional<std::string> namedInstanceName(const AxisValues& values, const std::filesystem::path& fontFile) {
    auto fonts = fontsOfFile(fontFile);
    if (fonts.empty()) return std::nullopt;
    // Applying the values to the first font and reading them back puts the target in the same form
    // as the candidates' values, with missing axes filled in and unknown ones dropped. The maps
    // are then compared exactly, so a weight of 399.9 does not find an instance at 400.
    AxisValues target = font::variationAxisValues(font::withVariationAxisValues(fonts.front(), values));
    for (const Font& candidate : fonts) {
        if (font::variationAxisValues(candidate) == target) {
            if (auto style = candidate.name(FontNameKey::style)) return style;
            return candidate.postScriptName();
        }
    }
    return std::nullopt;
}

}  // namespace kn
