/*
 * Translates between the names of a variable font's instances and their axis values, in both
 * directions, by opening the font file and walking its descriptors. The first descriptor that
 * matches wins, and a file that cannot be opened gives no result.
 */
#include "app/fonts/named_instances.hpp"

#include "platform/native/core/locale.hpp"
#include "platform/native/core/unicode.hpp"
#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"

namespace kn {

namespace {

std::string lowercased(const std::string& text) {
    // A fixed locale keeps matching independent of the user's language; Turkish rules, for one,
    // lowercase "I" to a dotless letter.
    static const Locale root("C");
    return unicode::lowercased(text, root);
}

// The full variation of a descriptor: every axis of its font at the descriptor's value or default.
AxisValues fullVariation(const Font& font, const AxisValues& values) {
    AxisValues result;
    // Filling in defaults makes partial and complete locations comparable: if wdth defaults to
    // 100, {wght 700} equals {wght 700, wdth 100}. Values for axes the font lacks are dropped.
    for (const auto& axis : font.variationAxes()) {
        auto it = values.find(axis.tag);
        result[axis.tag] = it != values.end() ? it->second : axis.defaultValue;
    }
    return result;
}

}  // namespace

std::optional<AxisValues> variationOfNamedInstance(const std::string& name, const url::Url& file) {
    auto fontFile = FontFile::open(file);
    if (!fontFile) return std::nullopt;
    const std::string wanted = lowercased(name);
    for (const auto& descriptor : fontFile->descriptors()) {
        const Font font = descriptor.font();
        const std::string names[] = {descriptor.styleName(), font.name(FontNameKey::full).value_or(""),
                                     descriptor.postScriptName()};
        for (const auto& candidate : names) {
            // Empty candidates are skipped so that an empty request cannot match a missing name.
            if (!candidate.empty() && lowercased(candidate) == wanted) return font.variation();
        }
    }
    return std::nullopt;
}

std::optional<std::string> namedInstanceName(const AxisValues& values, const url::Url& file) {
    auto fontFile = FontFile::open(file);
    if (!fontFile) return std::nullopt;
    const auto descriptors = fontFile->descriptors();
    if (descriptors.empty()) return std::nullopt;
    const AxisValues wanted = fullVariation(descriptors.front().font(), values);
    for (const auto& descriptor : descriptors) {
        const Font font = descriptor.font();
        // The comparison is exact, without tolerance or nearest match.
        if (fullVariation(font, font.variation()) != wanted) continue;
        std::string style = descriptor.styleName();
        return style.empty() ? descriptor.postScriptName() : style;
    }
    return std::nullopt;
}

}  // namespace kn
