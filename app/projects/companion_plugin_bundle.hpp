#pragma once
// The companion plug-in bundles that the application keeps in its resources ("share/kerniva/Font
// Editor Plugins" beside "bin/"): one Glyphs plug-in for Glyphs 3 and 4, one RoboFont extension.
// A CompanionPlugin finds the copies of its bundle in its editor's plug-in folder, has the editor
// install it, moves the copies to the Trash, and at launch replaces copies that are not up to date.
// Every failure is printed as one console line; nothing is thrown.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/foundation/version_number.hpp"
#include "app/projects/font_editor.hpp"

namespace kn {

struct CompanionPlugin {
    FontEditor type = FontEditor::glyphs3;
    // The lowest editor version, and build where the plug-in is bound to one, that runs it.
    VersionNumber minVersion;
    std::optional<int64_t> minBuildNumber;
    std::string fileName;               // "KernivaCompanion"
    std::string fileNameWithExtension;  // "KernivaCompanion.glyphsPlugin"
    std::filesystem::path sourceURL;    // the bundle in the application's resources
    // Whether the plug-in folder held a copy when last looked at.
    bool isInstalled = false;

    friend bool operator==(const CompanionPlugin&, const CompanionPlugin&) = default;

    // The copies of the bundle in the editor's plug-in folder, in listing order: items whose name
    // contains `fileName` and ends with the editor's bundle extension ("KernivaCompanion
    // 2.glyphsPlugin" counts; "KernivaCompanion notes.txt" or a zip of the bundle does not).
    std::vector<std::filesystem::path> installedCopies() const;
    // Asks the preferred copy of the editor to open the bundle (the editor installs it itself);
    // does nothing without an installed editor. Returns at once.
    void install() const;
    // Moves every installed copy to the Trash.
    void uninstall() const;
    // Whether an installed copy of the editor can run the plug-in: by build when both builds are
    // known, else by version; a copy with neither meets the minimum and is not too old.
    bool meetsMinimum(const FontEditorInstallation& installation) const;
    bool isTooOld(const FontEditorInstallation& installation) const;
    // Exactly one copy, named `fileNameWithExtension`, whose "CFBundleVersion" is the bundled one.
    bool isUpToDate(const std::vector<std::filesystem::path>& installedCopies) const;
    // Replaces the installed copies by a fresh copy of the bundle when they are not up to date;
    // leaves an editor without a copy alone. The new copy is made under a temporary name first, so
    // a copy that fails changes nothing; removals never follow links. True when a new copy took
    // the place of the installed ones (an editor running the plug-in then runs the older one).
    bool update() const;

    // The bundle's "CFBundleVersion" from "Contents/Info.plist", when it is text.
    static std::optional<std::string> bundleVersion(const std::filesystem::path& bundle);
    // Removes the quarantine attribute from the item and everything inside it.
    static void clearQuarantine(const std::filesystem::path& item);

    // The shared values, made on first use with `isInstalled` read from the plug-in folders.
    static CompanionPlugin& glyphs3();
    static CompanionPlugin& glyphs4();
    static CompanionPlugin& robofont4();
    // The shared value for the editor.
    static CompanionPlugin& forEditor(FontEditor editor);
    // Updates the three plug-ins once at launch; does not change their `isInstalled`. The editors
    // whose installed plug-in was replaced, in editor order.
    static std::vector<FontEditor> updateInstalledPlugins();
    // Sets `isInstalled` of the shared values from their plug-in folders.
    static void refreshInstalledStates();
    // The plug-ins that are not installed although their editor is, in editor order.
    static std::vector<CompanionPlugin> installablePlugins();
};

namespace companion_plugin {

// The extended attribute that marks a downloaded item (the quarantine value).
inline constexpr const char* quarantineAttribute = "user.kerniva.quarantine";
// "glyphsPlugin" or "roboFontExt".
std::string_view bundleExtension(FontEditor editor);
// "share/kerniva/Font Editor Plugins" beside the "bin/" folder of the running program.
std::filesystem::path resourcesFolder();
// The plug-in value for the editor with its bundle in the folder (the shared values use
// resourcesFolder()); `isInstalled` false.
CompanionPlugin make(FontEditor editor, const std::filesystem::path& resources);

}  // namespace companion_plugin

}  // namespace kn
