/*
 * Supplies the font and size that labels are set in and stores these choices. makeFont and
 * substituteFontName go through the same chain of substitutes, so the name reported matches the
 * font drawn; the chain ends at a fontconfig query, which is reached only when the named fonts
 * before it are not found. Sizes can be held in different units but become points for drawing and
 * storing.
 */
#include "app/headers/label_settings.hpp"

#include <fontconfig/fontconfig.h>

#include "app/coding/coding.hpp"
#include "app/units/stored_points.hpp"
#include "platform/native/fonts/system_fonts.hpp"

namespace kn {

namespace {

// fontconfig's best match for "sans-serif": the system font of this platform.
std::optional<Font> systemFont(double size) {
    // Looked up on the first call and kept for the life of the process, a failure included. Only
    // the name is kept, so the size can differ from call to call.
    static const std::optional<std::string> postScriptName = []() -> std::optional<std::string> {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
        if (!pattern) return std::nullopt;
        // FcFontMatch expects a pattern that has been through both substitutions: the
        // configuration's rules first, then defaults for what is still unset.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        std::optional<std::string> name;
        FcChar8* text = nullptr;
        if (match && FcPatternGetString(match, FC_POSTSCRIPT_NAME, 0, &text) == FcResultMatch && text) {
            // The string belongs to match, so it is copied before match is destroyed below.
            name = reinterpret_cast<const char*>(text);
        }
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        return name;
    }();
    if (!postScriptName) return std::nullopt;
    return SystemFonts::fontWithPostScriptName(*postScriptName, size);
}

}  // namespace

const MultiUnitMeasurement& LabelSettings::defaultFontSize() {
    // Each size is a round number in its own unit, not a conversion of the others: 0.14 in is
    // 10.08 pt and 3.5 mm about 9.92 pt.
    static const MultiUnitMeasurement size{Measurement::points(10), Measurement::inches(0.14),
                                           Measurement::millimeters(3.5)};
    return size;
}

LabelSettings LabelSettings::defaultSettings(GraphicLengthUnit unit) {
    LabelSettings settings;
    settings.fontSize = defaultFontSize()[unit];
    return settings;
}

namespace {

// The font in place of a label font that is not installed: Avenir Next where there is one, else
// the one fixed default, else (without DejaVu Sans) the system's sans-serif.
std::optional<Font> substituteLabelFont(double size) {
    std::optional<Font> font = SystemFonts::fontWithPostScriptName("AvenirNext-Regular", size);
    if (!font) font = SystemFonts::fontWithPostScriptName(LabelSettings::fallbackPostScriptName, size);
    if (!font) font = systemFont(size);
    return font;
}

}  // namespace

std::optional<Font> LabelSettings::makeFont(bool plain) const {
    // None is also the result of a failed search, so a caller has to check currentFont to tell the
    // two apart.
    if (currentFont) return std::nullopt;
    const double size = fontSize.valueInPoints();
    std::optional<Font> font = SystemFonts::fontWithPostScriptName(fontName.postScriptName, size);
    if (!font) font = substituteLabelFont(size);
    if (!font || plain) return font;
    return font->withFeatures({"tnum"}, {});
}

std::optional<std::string> LabelSettings::substituteFontName() const {
    // The size does not affect the answer; only names are read from the fonts found here.
    if (SystemFonts::fontWithPostScriptName(fontName.postScriptName, 10)) return std::nullopt;
    const auto font = substituteLabelFont(10);
    if (!font) return std::nullopt;
    if (auto full = font->name(FontNameKey::full)) return full;
    return font->familyName();
}

void LabelSettings::encode(Encoder& encoder) const {
    encoder.encode("fontSize", storedPoints(fontSize));
    encoder.encode("font", fontName);
    encoder.encode("currentFont", currentFont);
    encoder.encode("content", content);
}

LabelSettings LabelSettings::decode(const Decoder& decoder) {
    LabelSettings settings;
    settings.fontName = decoder.decode<InstalledFonts::SavedFontName>("font");
    // The unit is not stored: a size set in inches or millimeters comes back in points.
    settings.fontSize = Measurement::points(decoder.decode<double>("fontSize"));
    settings.currentFont = decoder.decode<bool>("currentFont");
    settings.content = decoder.decodeIfPresent<LabelContentSettings>("content").value_or(LabelContentSettings{});
    return settings;
}

std::string LabelSettings::debugDescription() const {
    const std::string text = content.debugDescription();
    std::string indented = "\t";
    for (size_t i = 0; i < text.size(); ++i) {
        indented += text[i];
        // No tab follows a final newline; empty content gives "design attrs:" and a newline, which
        // would otherwise end in a stray tab.
        if (text[i] == '\n' && i + 1 < text.size()) indented += '\t';
    }
    return "fontName: " + fontName.postScriptName + " (" + fontName.displayName + ")" +
           "\nfontSize: " + fontSize.formatted(GraphicLengthUnit::Width::abbreviated) +
           "\ncurrentFont: " + (currentFont ? "true" : "false") + "\ncontent:\n" + indented;
}

}  // namespace kn
