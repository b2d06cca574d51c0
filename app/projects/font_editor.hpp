#pragma once
// The font editors that host the companion plug-in (Glyphs 3, Glyphs 4, RoboFont 4), known by
// their bundle identifiers: their installed copies, the preferred one, icons and plug-in folders.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/foundation/application_information.hpp"
#include "app/foundation/version_number.hpp"

namespace kn {

enum class FontEditor { glyphs3, glyphs4, robofont4 };

// One installed copy of an editor application.
struct FontEditorInstallation {
    std::filesystem::path url;
    // "CFBundleVersion" read as a base-10 integer.
    std::optional<int64_t> buildNumber;
    // "CFBundleShortVersionString" read as a version.
    std::optional<VersionNumber> version;

    // Reads the copy's Info.plist; never fails (a bundle that cannot be read has neither).
    static FontEditorInstallation read(const std::filesystem::path& url);
    // 2 inside "/Applications/", 1 inside the home folder's "Applications/", else 0.
    int locationPreference() const;
    // The preference order: the better place, then the higher build (none lowest), then the
    // higher version (none last).
    static bool comesBefore(const FontEditorInstallation& a, const FontEditorInstallation& b);

    friend bool operator==(const FontEditorInstallation&, const FontEditorInstallation&) = default;
};

// An editor's icon: the icon file of its first installed copy, else its placeholder image (drawn
// as a template in the text colour), at size × size points.
struct FontEditorIcon {
    std::optional<std::filesystem::path> iconFile;
    NamedImage image;
    bool isTemplate = false;
    friend bool operator==(const FontEditorIcon&, const FontEditorIcon&) = default;
};

namespace font_editor {

inline constexpr FontEditor all[] = {FontEditor::glyphs3, FontEditor::glyphs4, FontEditor::robofont4};

// "G3", "G4" or "R4".
std::string_view rawValue(FontEditor editor);
// The editor with that raw value (exact), or none.
std::optional<FontEditor> fromRawValue(std::string_view text);
// "Glyphs 3", "Glyphs 4" or "RoboFont 4".
std::string_view name(FontEditor editor);
// "Glyphs" or "RoboFont".
std::string_view appName(FontEditor editor);
// "Plugin" or "Extension".
std::string_view pluginKindName(FontEditor editor);
// "GlyphsAppIconPlaceholder" or "RoboFontAppIconPlaceholder".
std::string_view placeholderImageName(FontEditor editor);
std::string_view bundleIdentifier(FontEditor editor);
// The editor with that bundle identifier (compared exactly), or none.
std::optional<FontEditor> fromBundleIdentifier(std::string_view identifier);

// The folder of the editor's plug-ins below the home folder ("~/Library/Application Support/
// Glyphs 3/Plugins", ".../Glyphs 4/Plugins", ".../RoboFont/plugins"), made once.
const std::filesystem::path& pluginsFolder(FontEditor editor);

// The installed copies, in the order the application folders list them.
std::vector<FontEditorInstallation> installations(FontEditor editor);
bool isInstalled(FontEditor editor);
// The first copy in the preference order.
std::optional<std::filesystem::path> preferredInstallationURL(FontEditor editor);
// The icon of the first listed copy (not the preferred one), else the placeholder.
FontEditorIcon appIcon(FontEditor editor, double size);

}  // namespace font_editor

}  // namespace kn
