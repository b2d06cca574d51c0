/*
 * Describes each supported font editor by fixed texts and finds its installed copies by bundle
 * identifier. The switch functions map an editor to its texts, and the two reverse lookups walk
 * the list of editors and compare those same texts, so both directions agree. Installed copies
 * come from the desktop's application lookup; each is read into an installation record, and
 * comesBefore ranks the records to choose the copy to open. The icon takes the first listed copy
 * instead and falls back to a placeholder. Apart from the plug-in folder paths nothing is kept
 * between calls, so installs and removals show at the next call.
 */
#include "app/projects/font_editor.hpp"

#include <algorithm>
#include <limits>

#include "app/foundation/url_extensions.hpp"
#include "platform/native/desktop/application_bundles.hpp"
#include "platform/native/files/paths.hpp"

namespace kn {

namespace fs = std::filesystem;

FontEditorInstallation FontEditorInstallation::read(const fs::path& url) {
    FontEditorInstallation installation{url, std::nullopt, std::nullopt};
    const auto info = desktop::bundleInfo(url);
    // A copy without readable bundle information keeps its url and still takes part in the
    // ranking, behind the copies in an equally good place that have a build number or version.
    if (!info) return installation;
    if (const auto build = info->string("CFBundleVersion")) installation.buildNumber = parseBuildNumber(*build);
    if (const auto version = info->string("CFBundleShortVersionString"))
        installation.version = VersionNumber::fromString(*version);
    return installation;
}

int FontEditorInstallation::locationPreference() const {
    const std::string path = url.string();
    // The closing slash matters: "/Applications Old/Glyphs.app" must not count as inside
    // "/Applications". Subfolders of it do count.
    if (path.starts_with("/Applications/")) return 2;
    if (path.starts_with((paths::homeFolder() / "Applications").string() + "/")) return 1;
    return 0;
}

bool FontEditorInstallation::comesBefore(const FontEditorInstallation& a, const FontEditorInstallation& b) {
    const int placeA = a.locationPreference();
    const int placeB = b.locationPreference();
    if (placeA != placeB) return placeA > placeB;
    // A missing build number becomes the lowest integer, so a copy with build 1 still ranks ahead
    // of one with none.
    const int64_t lowest = std::numeric_limits<int64_t>::min();
    const int64_t buildA = a.buildNumber.value_or(lowest);
    const int64_t buildB = b.buildNumber.value_or(lowest);
    if (buildA != buildB) return buildA > buildB;
    // Two copies that both lack a version compare false in both directions, which makes them
    // equal, as the ordering given to std::min_element requires.
    if (!a.version) return false;
    if (!b.version) return true;
    return *a.version > *b.version;
}

namespace font_editor {

std::string_view rawValue(FontEditor editor) {
    switch (editor) {
        case FontEditor::glyphs3: return "G3";
        case FontEditor::glyphs4: return "G4";
        case FontEditor::robofont4: return "R4";
    }
    return "";
}

std::optional<FontEditor> fromRawValue(std::string_view text) {
    for (FontEditor editor : all) {
        if (rawValue(editor) == text) return editor;
    }
    return std::nullopt;
}

std::string_view name(FontEditor editor) {
    switch (editor) {
        case FontEditor::glyphs3: return "Glyphs 3";
        case FontEditor::glyphs4: return "Glyphs 4";
        case FontEditor::robofont4: return "RoboFont 4";
    }
    return "";
}

std::string_view appName(FontEditor editor) { return editor == FontEditor::robofont4 ? "RoboFont" : "Glyphs"; }

std::string_view pluginKindName(FontEditor editor) { return editor == FontEditor::robofont4 ? "Extension" : "Plugin"; }

std::string_view placeholderImageName(FontEditor editor) {
    return editor == FontEditor::robofont4 ? "RoboFontAppIconPlaceholder" : "GlyphsAppIconPlaceholder";
}

std::string_view bundleIdentifier(FontEditor editor) {
    switch (editor) {
        case FontEditor::glyphs3: return "com.glyphsapp.Glyphs3";
        case FontEditor::glyphs4: return "com.glyphsapp.Glyphs4";
        case FontEditor::robofont4: return "com.typemytype.robofont4";
    }
    return "";
}

std::optional<FontEditor> fromBundleIdentifier(std::string_view identifier) {
    for (FontEditor editor : all) {
        if (bundleIdentifier(editor) == identifier) return editor;
    }
    return std::nullopt;
}

const fs::path& pluginsFolder(FontEditor editor) {
    // All three paths are made on the first call, whichever editor is asked for, and live until
    // the program ends, so the returned reference stays valid.
    static const fs::path glyphs3 = url::fromUserPath("~/Library/Application Support/Glyphs 3/Plugins", true);
    static const fs::path glyphs4 = url::fromUserPath("~/Library/Application Support/Glyphs 4/Plugins", true);
    static const fs::path robofont = url::fromUserPath("~/Library/Application Support/RoboFont/plugins", true);
    switch (editor) {
        case FontEditor::glyphs3: return glyphs3;
        case FontEditor::glyphs4: return glyphs4;
        case FontEditor::robofont4: break;
    }
    return robofont;
}

std::vector<FontEditorInstallation> installations(FontEditor editor) {
    std::vector<FontEditorInstallation> copies;
    for (const auto& url : desktop::applicationURLs(bundleIdentifier(editor))) copies.push_back(FontEditorInstallation::read(url));
    return copies;
}

bool isInstalled(FontEditor editor) { return !desktop::applicationURLs(bundleIdentifier(editor)).empty(); }

std::optional<fs::path> preferredInstallationURL(FontEditor editor) {
    auto copies = installations(editor);
    if (copies.empty()) return std::nullopt;
    // "Smallest" here means first in preference: build 3200 in "/Applications/" wins over build
    // 3300 in a downloads folder, since place is compared before build. Among equals the first
    // listed copy is taken.
    return std::min_element(copies.begin(), copies.end(), FontEditorInstallation::comesBefore)->url;
}

FontEditorIcon appIcon(FontEditor editor, double size) {
    const NamedImage placeholder{NamedImage::Source::applicationImage, std::string(placeholderImageName(editor)), size, size};
    const auto urls = desktop::applicationURLs(bundleIdentifier(editor));
    if (!urls.empty()) {
        if (const auto info = desktop::bundleInfo(urls.front())) {
            // The name comes from the bundle's own Info.plist. Only a plain file name is accepted,
            // since one like "../x" or "/x" would lead out of the Resources folder; others give
            // the placeholder.
            if (auto file = info->string("CFBundleIconFile"); file && !file->empty() && file->find('/') == std::string::npos &&
                                                              *file != "." && *file != "..") {
                fs::path icon = urls.front() / "Contents" / "Resources" / *file;
                // The extension may be left out in Info.plist: "AppIcon" becomes "AppIcon.icns",
                // while "AppIcon.icns" stays as it is.
                if (!icon.has_extension()) icon += ".icns";
                if (paths::fileExists(icon)) return FontEditorIcon{icon, {NamedImage::Source::empty, "", size, size}, false};
            }
        }
    }
    return FontEditorIcon{std::nullopt, placeholder, true};
}

}  // namespace font_editor

}  // namespace kn
