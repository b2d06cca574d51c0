/*
 * Finds, installs, replaces and trashes the companion bundle in the plug-in folders of the font
 * editors. forEditor holds one shared value per editor, and the listing made by installedCopies is
 * what uninstall, update and the installed state all start from. isInstalled is a remembered
 * result of that listing: install, uninstall and update leave it alone, so refreshInstalledStates
 * has to run before it is relied on after a change. update works in the order copy, remove,
 * rename, and the names it uses must stay in step with the name test in installedCopies.
 */
#include "app/projects/companion_plugin_bundle.hpp"

#include <unistd.h>

#include <mutex>
#include <random>
#include <system_error>

#include "app/foundation/console.hpp"
#include "app/foundation/url_extensions.hpp"
#include "platform/native/core/installation.hpp"
#include "platform/native/desktop/open_with.hpp"
#include "platform/native/desktop/property_list.hpp"
#include "platform/native/filesystem/file_services.hpp"

namespace kn {

namespace fs = std::filesystem;

namespace {

std::string displayName(FontEditor editor) { return std::string(font_editor::name(editor)); }

// A name in the plug-in folder that no copy of the bundle can have: hidden, and not ending with
// the bundle extension.
fs::path temporaryCopyPath(const fs::path& folder, const std::string& fileName) {
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    // The generator's state is shared, so concurrent calls must take turns.
    std::lock_guard lock(mutex);
    return folder / ("." + fileName + "." + std::to_string(::getpid()) + "-" + std::to_string(random()) + ".kn-tmp");
}

// Removes the item and what is inside it without following any link (a link is removed itself).
bool removeWithoutFollowingLinks(const fs::path& item, std::error_code& error) {
    // The result comes from the error and not from the returned count: an item that is already
    // gone gives zero without an error and counts as removed.
    fs::remove_all(item, error);
    return !error;
}

}  // namespace

namespace companion_plugin {

// The extension has no leading dot; the callers add it.
std::string_view bundleExtension(FontEditor editor) {
    return editor == FontEditor::robofont4 ? "roboFontExt" : "glyphsPlugin";
}

fs::path resourcesFolder() {
    const auto resources = installation::resourceFolder();
    if (!resources) return {};
    return *resources / "Font Editor Plugins";
}

CompanionPlugin make(FontEditor editor, const fs::path& resources) {
    CompanionPlugin plugin;
    plugin.type = editor;
    plugin.fileName = "KernivaCompanion";
    plugin.fileNameWithExtension = plugin.fileName + "." + std::string(bundleExtension(editor));
    plugin.sourceURL = resources / plugin.fileNameWithExtension;
    // A minimum build is set for glyphs4 alone, so the other two editors are judged by version
    // even when their build is known.
    switch (editor) {
        case FontEditor::glyphs3: plugin.minVersion = {3, 1, 1}; break;
        case FontEditor::glyphs4:
            plugin.minVersion = {4, 0, 0};
            plugin.minBuildNumber = 3866;
            break;
        case FontEditor::robofont4: plugin.minVersion = {4, 0, 0}; break;
    }
    return plugin;
}

}  // namespace companion_plugin

std::vector<fs::path> CompanionPlugin::installedCopies() const {
    const fs::path folder = font_editor::pluginsFolder(type);
    std::error_code error;
    // A missing folder means no copies and prints nothing. The status of the link itself is asked,
    // so a dangling link goes on to the listing and is reported as a failure.
    if (!fs::exists(fs::symlink_status(folder, error))) return {};
    std::vector<fs::path> copies;
    const std::string extension = "." + std::string(companion_plugin::bundleExtension(type));
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        // The length test keeps the name and the extension from sharing characters: a Glyphs copy
        // needs at least 16 + 13 = 29. Text before or after the name is accepted, so "Old
        // KernivaCompanion.glyphsPlugin" counts and is replaced or trashed with the rest.
        if (name.find(fileName) != std::string::npos && name.ends_with(extension) &&
            name.size() >= fileName.size() + extension.size())
            copies.push_back(entries->path());
    }
    // A listing that breaks off gives no copies instead of some, so update does not act on a
    // partial list.
    if (error) {
        console::printLine("Failed to check if the " + displayName(type) + " plugin is installed:\n\t" + error.message());
        return {};
    }
    return copies;
}

void CompanionPlugin::install() const {
    const auto application = font_editor::preferredInstallationURL(type);
    if (!application) return;
    std::string problem;
    if (!desktop::openFiles({sourceURL}, *application, &problem))
        console::printLine("Failed to open the " + displayName(type) + " plugin in " + application->string() + ":\n\t" + problem);
}

// A copy that cannot be moved is reported and the loop goes on with the next one.
void CompanionPlugin::uninstall() const {
    for (const auto& copy : installedCopies()) {
        std::string problem;
        if (files::moveToTrash(copy, &problem))
            console::printLine("Uninstalled a " + displayName(type) + " plugin from " + url::tildeAbbreviatedPath(copy));
        else
            console::printLine("Failed to uninstall a plugin file:\n\t" + problem);
    }
}

bool CompanionPlugin::meetsMinimum(const FontEditorInstallation& installation) const {
    // The build decides alone when both are known: with a minimum of 3866, build 3865 fails
    // whatever its version says, and 3866 passes.
    if (minBuildNumber && installation.buildNumber) return *installation.buildNumber >= *minBuildNumber;
    if (!installation.version) return true;
    return *installation.version >= minVersion;
}

// Mirrors meetsMinimum branch by branch with the opposite answer; a change to one needs the same
// change in the other.
bool CompanionPlugin::isTooOld(const FontEditorInstallation& installation) const {
    if (minBuildNumber && installation.buildNumber) return *installation.buildNumber < *minBuildNumber;
    if (!installation.version) return false;
    return *installation.version < minVersion;
}

std::optional<std::string> CompanionPlugin::bundleVersion(const fs::path& bundle) {
    const auto info = property_list::readFile(bundle / "Contents" / "Info.plist");
    if (!info) return std::nullopt;
    return info->string("CFBundleVersion");
}

bool CompanionPlugin::isUpToDate(const std::vector<fs::path>& copies) const {
    // Two copies are not up to date even if both are current, nor is a single "KernivaCompanion
    // 2.glyphsPlugin"; update then leaves one copy under the plain name.
    if (copies.size() != 1 || copies.front().filename() != fileNameWithExtension) return false;
    const auto installed = bundleVersion(copies.front());
    const auto bundled = bundleVersion(sourceURL);
    // Versions are compared for equality, not order, so an installed copy newer than the bundled
    // one is replaced too. A version that cannot be read on either side also counts as not up to
    // date.
    return installed && bundled && *installed == *bundled;
}

void CompanionPlugin::clearQuarantine(const fs::path& item) {
    // The item is listed by hand because the iterator yields only what is inside it. For a plain
    // file the iterator fails at once and the item alone is handled. Paths gathered before a
    // listing error are still processed.
    std::vector<fs::path> items{item};
    std::error_code error;
    fs::recursive_directory_iterator entries(item, error);
    for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error))
        items.push_back(entries->path());
    for (const auto& path : items) {
        // A value that cannot be read (absent, or a file system without user attributes) is skipped.
        if (!files::extendedAttribute(path, companion_plugin::quarantineAttribute)) continue;
        std::string problem;
        if (!files::removeExtendedAttribute(path, companion_plugin::quarantineAttribute, &problem))
            console::printLine("Failed to clear the quarantine flag on " + url::tildeAbbreviatedPath(path) + ":\n\t" + problem);
    }
}

bool CompanionPlugin::update() const {
    const auto copies = installedCopies();
    if (copies.empty()) return false;
    if (isUpToDate(copies)) {
        console::printLine(displayName(type) + " plugin is already up to date.");
        return false;
    }
    const fs::path folder = font_editor::pluginsFolder(type);
    // This is the same name as fileNameWithExtension, which isUpToDate demands at the next check.
    const fs::path destination = folder / (fileName + "." + std::string(companion_plugin::bundleExtension(type)));
    // The new copy is complete before any old copy goes, so a failed copy leaves the editor's
    // plug-in as it was.
    const fs::path temporary = temporaryCopyPath(folder, fileName);
    std::error_code error;
    // Links inside the bundle are copied as links; without copy_symlinks their targets would be
    // copied in their place.
    fs::copy(sourceURL, temporary, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        console::printLine("Failed to update an installed plugin file:\n\t" + error.message());
        // A failed cleanup is not reported. What remains has a name that installedCopies does not
        // match.
        std::error_code ignored;
        removeWithoutFollowingLinks(temporary, ignored);
        return false;
    }
    for (const auto& copy : copies) {
        std::error_code removal;
        if (!removeWithoutFollowingLinks(copy, removal)) {
            console::printLine("Failed to remove an installed plugin file:\n\t" + removal.message());
            // The fresh copy still takes the bundle's own name when that name is free.
            if (fs::exists(fs::symlink_status(destination, removal))) {
                std::error_code ignored;
                removeWithoutFollowingLinks(temporary, ignored);
                return false;
            }
        }
    }
    // Both names are in one folder, so the finished bundle takes its final name in one step and
    // the editor does not find it half copied.
    fs::rename(temporary, destination, error);
    if (error) {
        console::printLine("Failed to update an installed plugin file:\n\t" + error.message());
        std::error_code ignored;
        removeWithoutFollowingLinks(temporary, ignored);
        return false;
    }
    // Problems with the attribute are printed but do not change the result: the new copy is in
    // place.
    clearQuarantine(destination);
    console::printLine("Updated " + displayName(type) + " plugin.");
    return true;
}

CompanionPlugin& CompanionPlugin::glyphs3() { return forEditor(FontEditor::glyphs3); }
CompanionPlugin& CompanionPlugin::glyphs4() { return forEditor(FontEditor::glyphs4); }
CompanionPlugin& CompanionPlugin::robofont4() { return forEditor(FontEditor::robofont4); }

CompanionPlugin& CompanionPlugin::forEditor(FontEditor editor) {
    auto made = [](FontEditor e) {
        CompanionPlugin plugin = companion_plugin::make(e, companion_plugin::resourcesFolder());
        plugin.isInstalled = !plugin.installedCopies().empty();
        return plugin;
    };
    // The first call for any editor makes all three values and reads their plug-in folders. The
    // references returned stay valid for the rest of the run, and later calls do not read the
    // folders again.
    static CompanionPlugin glyphs3 = made(FontEditor::glyphs3);
    static CompanionPlugin glyphs4 = made(FontEditor::glyphs4);
    static CompanionPlugin robofont4 = made(FontEditor::robofont4);
    switch (editor) {
        case FontEditor::glyphs3: return glyphs3;
        case FontEditor::glyphs4: return glyphs4;
        case FontEditor::robofont4: break;
    }
    return robofont4;
}

std::vector<FontEditor> CompanionPlugin::updateInstalledPlugins() {
    std::vector<FontEditor> updated;
    // update also returns false for a missing, current or failed copy, so none of these editors is
    // listed.
    for (FontEditor editor : font_editor::all)
        if (forEditor(editor).update()) updated.push_back(editor);
    return updated;
}

void CompanionPlugin::refreshInstalledStates() {
    for (FontEditor editor : font_editor::all) {
        // Must be a reference: a copy would take the new state and leave the shared value as it
        // was.
        CompanionPlugin& plugin = forEditor(editor);
        plugin.isInstalled = !plugin.installedCopies().empty();
    }
}

std::vector<CompanionPlugin> CompanionPlugin::installablePlugins() {
    // Comes first so that copies added or removed since the last look are taken into account. The
    // result holds copies of the shared values, which a later refresh does not change. The
    // editor's version is not tested here; isTooOld answers that.
    refreshInstalledStates();
    std::vector<CompanionPlugin> installable;
    for (FontEditor editor : font_editor::all) {
        const CompanionPlugin& plugin = forEditor(editor);
        if (!plugin.isInstalled && font_editor::isInstalled(editor)) installable.push_back(plugin);
    }
    return installable;
}

}  // namespace kn
