#pragma once
// The fonts installed on the system, through fontconfig.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/native/fonts/font.hpp"

namespace kn {

class SystemFonts {
public:
    // An installed font's place: its file and the entry of the file's font list.
    struct Location {
        std::filesystem::path path;
        unsigned faceIndex = 0;
        std::optional<unsigned> namedInstance;
        std::string postScriptName;
        std::string familyName;
        std::string styleName;
        // fontconfig's weight, width and slant (regular, normal and roman when it gives none).
        int weight = 80;
        int width = 100;
        int slant = 0;
        friend bool operator==(const Location&, const Location&) = default;
    };

    // Loads fontconfig's configuration and its lists of fonts (scanning the font folders whose
    // cache is missing or stale), as the first use of fontconfig in the process otherwise does.
    // A program starts it on a thread of its own so that its first text does not wait for it.
    static void loadConfiguration();

    // With `many` or more fonts installed, makes fontconfig's current configuration one of the
    // fonts that the interface's text is first set in: the installed fonts' configuration, its
    // rules and caches, accepting only the fonts of fontconfig's sorted list for sans-serif text
    // (cut to those that add characters, which cover every character the installed fonts cover)
    // and its best matches for serif and monospace text. A toolkit that lists every installed font the first time it sets a
    // text (Qt's font database) then lists those few; this layer keeps reading the whole
    // configuration. True when it did. Call after loadConfiguration, before the toolkit's first
    // text, and useAllFonts once its first window is shown. The files chosen are kept in the
    // user's cache folder ("Kerniva/interface-fonts") with what they were chosen from (fontconfig's
    // files and folders with their stamps, the count of fonts, the locale), and taken from there
    // while that stays the same.
    static bool startWithInterfaceFonts(size_t many);
    // Makes the whole configuration current again (after startWithInterfaceFonts), then calls
    // `thenWithFontconfig` while no other call of this layer uses fontconfig: a toolkit may add
    // and remove fonts of the current configuration there (which changes the configuration that
    // the layer's listings read).
    static void useAllFonts(const std::function<void()>& thenWithFontconfig = {});

    // The installed font whose PostScript name equals `postScriptName` exactly.
    static std::optional<Location> locationOf(const std::string& postScriptName);
    static std::optional<FontDescriptor> descriptorWithPostScriptName(const std::string& postScriptName);
    static std::optional<Font> fontWithPostScriptName(const std::string& postScriptName, double size = 0);
    // Every installed font by its PostScript name, from one listing (of fonts that share a name,
    // the one fontconfig lists first, as locationOf finds it; fonts without a name are left out).
    // For looking many fonts up at once: each locationOf lists the fonts anew.
    static std::unordered_map<std::string, Location> locationsByPostScriptName();
    // The font at an installed font's place.
    static std::optional<Font> fontAt(const Location& location, double size = 0);

    // Every installed font (one entry per face and named instance), sorted by family, then style.
    static std::vector<Location> installedFonts();

    // A font that has a glyph for `codePoint`, to set it in when `base` lacks one: fontconfig's best
    // match for the base font's family and style (and `language`, a BCP 47 tag, when given) among
    // the fonts that cover the code point, at the base font's size and matrix. Absent when no
    // installed font covers it. Results are cached; thread-safe.
    static std::optional<Font> fallbackFont(const Font& base, char32_t codePoint, const std::string& language = {});
};

}  // namespace kn
