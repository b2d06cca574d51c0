/*
 * Checks how the companion plug-in bundle is found, compared, updated, installed and removed, and
 * how the plug-in manager words and classifies its rows. CompanionPluginTest works on real
 * folders: SetUp writes source bundles of version 412 into one temporary folder, editor
 * applications go into a second one named by KN_APPLICATION_FOLDERS, and installed copies lie in
 * the editors' plug-in folders under a test home. That home is shared between tests, so SetUp
 * clears the plug-in folders first. Console messages are part of the expected behaviour and are
 * caught with printedBy. The PluginManagerTest cases work on values alone.
 */
#include "app/projects/companion_plugin_bundle.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/foundation/console.hpp"
#include "app/projects/plugin_manager.hpp"
#include "platform/native/filesystem/file_services.hpp"
#include "app/projects/tests/test_home.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;

const fs::path& temporaryHome() { return test::projectsTestHome(); }

// Values go into the XML as they are, so one with an ampersand or an opening angle bracket would
// break the file.
std::string plist(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries) text += "<key>" + key + "</key><string>" + value + "</string>\n";
    return text + "</dict>\n</plist>\n";
}

// An absent version leaves out Info.plist but does not delete one from an earlier call on the same
// path, so a test that reuses a name has to remove the bundle first. Missing parent folders are
// made as well, the plug-in folder among them.
void makeBundle(const fs::path& bundle, const std::optional<std::string>& version) {
    fs::create_directories(bundle / "Contents" / "Resources");
    test::writeFile(bundle / "Contents" / "Resources" / "plugin.py", "pass\n");
    if (version) test::writeFile(bundle / "Contents" / "Info.plist", plist({{"CFBundleVersion", *version}}));
}

// The lines printed while the action runs.
template <class Action>
std::string printedBy(Action&& action) {
    std::FILE* capture = std::tmpfile();
    console::setOutput(capture);
    action();
    // The file has to be detached from the console before fclose, or later messages would go to a
    // closed stream.
    console::setOutput(nullptr);
    std::string text;
    // Goes back to the start and also permits the switch from writing to reading on the same
    // stream.
    std::rewind(capture);
    // The character is kept as an int so that a byte 0xff is not taken for EOF.
    for (int c; (c = std::fgetc(capture)) != EOF;) text += static_cast<char>(c);
    std::fclose(capture);
    return text;
}

class CompanionPluginTest : public ::testing::Test {
protected:
    // Called for its effect, with the result dropped: the test home has to be in place before
    // SetUp deletes any plug-in folder.
    static void SetUpTestSuite() { temporaryHome(); }
    void SetUp() override {
        for (FontEditor editor : font_editor::all) fs::remove_all(font_editor::pluginsFolder(editor));
        makeBundle(resources / "KernivaCompanion.glyphsPlugin", "412");
        makeBundle(resources / "KernivaCompanion.roboFontExt", "412");
        fs::create_directories(applications.path());
    }
    // Returns a new value on each call, so a change of isInstalled on one is not seen on the next.
    // A test that follows that field has to keep one object.
    CompanionPlugin plugin(FontEditor editor) const { return companion_plugin::make(editor, resources.path()); }
    static fs::path folder(FontEditor editor) { return font_editor::pluginsFolder(editor); }
    // Writes a minimal application: an Info.plist that identifies the editor and a shell script as
    // its executable. With the default empty script the editor can be found but does nothing when
    // launched.
    void makeEditor(const std::string& name, const std::string& identifier, const std::string& version,
                    const std::string& build, const std::string& script = "") {
        const fs::path app = applications / (name + ".app");
        fs::create_directories(app / "Contents" / "MacOS");
        test::writeFile(app / "Contents" / "Info.plist",
                        plist({{"CFBundleIdentifier", identifier}, {"CFBundleShortVersionString", version},
                               {"CFBundleVersion", build}, {"CFBundleExecutable", "editor"}}));
        test::writeFile(app / "Contents" / "MacOS" / "editor", "#!/bin/sh\n" + script);
        // A newly written file has no execute permission, and the script could not be launched
        // without it.
        fs::permissions(app / "Contents" / "MacOS" / "editor", fs::perms::owner_all);
    }

    test::TemporaryFolder resources;
    test::TemporaryFolder applications;
    // Members are initialised in the order of their declaration, so this one must stay below
    // applications, whose path it reads.
    test::ScopedEnvironment applicationFolders{"KN_APPLICATION_FOLDERS", applications.path().string()};
};

TEST_F(CompanionPluginTest, InstalledCopiesAreBundlesOfTheEditorsExtensionOnly) {
    EXPECT_TRUE(printedBy([&] { EXPECT_TRUE(plugin(FontEditor::glyphs3).installedCopies().empty()); }).empty())
        << "no plug-in folder: no copy and no message";

    const fs::path plugins = folder(FontEditor::glyphs3);
    // The plug-in's name may stand anywhere in the bundle's name, but its case and the extension
    // must match, which leaves three of these six.
    for (const char* name : {"KernivaCompanion.glyphsPlugin", "KernivaCompanion 2.glyphsPlugin", "Old KernivaCompanion.glyphsPlugin",
                             "KernivaCompanion.roboFontExt", "Other.glyphsPlugin", "kernivacompanion.glyphsPlugin"})
        makeBundle(plugins / name, "1");
    // Plain files, which must not be taken for copies even where the name begins like one.
    for (const char* name : {"KernivaCompanion notes.txt", "KernivaCompanion.glyphsPlugin.zip", ".glyphsPlugin"})
        test::writeFile(plugins / name, "mine");

    auto copies = plugin(FontEditor::glyphs3).installedCopies();
    std::vector<std::string> names;
    for (const auto& copy : copies) names.push_back(copy.filename().string());
    // Directory order is unspecified. After sorting, the name with a space comes before the one
    // with a dot, since the space has the lower character code.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"KernivaCompanion 2.glyphsPlugin", "KernivaCompanion.glyphsPlugin",
                                               "Old KernivaCompanion.glyphsPlugin"}));
    EXPECT_TRUE(plugin(FontEditor::glyphs4).installedCopies().empty()) << "each editor has its own folder";
}

TEST_F(CompanionPluginTest, UpToDateNeedsOneCopyOfTheBundledVersionUnderItsOwnName) {
    const fs::path plugins = folder(FontEditor::robofont4);
    // The bundled version is 412 and the comparison is for equal text, not for order: 500 and
    // 412.0 both count as outdated. So does the right version under another name, or a second copy
    // beside the right one.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::optional<std::string>>> copies;
        bool upToDate;
    } cases[] = {
        {"same version", {{"KernivaCompanion.roboFontExt", "412"}}, true},
        {"no copy", {}, false},
        {"other name", {{"KernivaCompanion 2.roboFontExt", "412"}}, false},
        {"two copies", {{"KernivaCompanion.roboFontExt", "412"}, {"KernivaCompanion 2.roboFontExt", "412"}}, false},
        {"newer version", {{"KernivaCompanion.roboFontExt", "500"}}, false},
        {"older version text", {{"KernivaCompanion.roboFontExt", "412.0"}}, false},
        {"no Info.plist", {{"KernivaCompanion.roboFontExt", std::nullopt}}, false},
    };
    for (const auto& c : cases) {
        // Without this the last row would find the Info.plist that the row before it wrote, since
        // both use the same bundle name.
        fs::remove_all(plugins);
        std::vector<fs::path> copies;
        for (const auto& [name, version] : c.copies) {
            makeBundle(plugins / name, version);
            copies.push_back(plugins / name);
        }
        EXPECT_EQ(plugin(FontEditor::robofont4).isUpToDate(copies), c.upToDate) << c.what;
    }
    // The last row left the installed copy without Info.plist, so now neither side has a version.
    // Two missing versions must not pass as equal.
    fs::remove(resources / "KernivaCompanion.roboFontExt" / "Contents" / "Info.plist");
    EXPECT_FALSE(plugin(FontEditor::robofont4).isUpToDate({plugins / "KernivaCompanion.roboFontExt"}))
        << "a bundled copy without version";
}

TEST_F(CompanionPluginTest, EditorVersionMinimums) {
    using Install = FontEditorInstallation;
    const auto version = [](const char* text) { return VersionNumber::fromString(text); };
    // A known build decides for glyphs4: 3865 is too old despite version 4.1, and 3866 is enough
    // despite 3.0. Without a build the version counts, and 4.0 is enough. For glyphs3 the limit is
    // 3.1.1, so 3.1 falls short. For robofont4 a build of 1 does not spoil version 4.5, and a copy
    // with neither number is accepted rather than called too old.
    const struct {
        FontEditor editor;
        std::optional<int64_t> build;
        std::optional<VersionNumber> version;
        bool meets, tooOld;
    } cases[] = {
        {FontEditor::glyphs4, 3865, version("4.1"), false, true},
        {FontEditor::glyphs4, 3866, version("3.0"), true, false},
        {FontEditor::glyphs4, std::nullopt, version("4.0"), true, false},
        {FontEditor::glyphs4, std::nullopt, version("3.9"), false, true},
        {FontEditor::glyphs3, 3500, version("3.1"), false, true},
        {FontEditor::glyphs3, std::nullopt, version("3.1.1"), true, false},
        {FontEditor::glyphs3, std::nullopt, version("3.2"), true, false},
        {FontEditor::robofont4, std::nullopt, version("3.4"), false, true},
        {FontEditor::robofont4, 1, version("4.5"), true, false},
        {FontEditor::robofont4, std::nullopt, std::nullopt, true, false},
    };
    for (const auto& c : cases) {
        const Install copy{"/Applications/Editor.app", c.build, c.version};
        const CompanionPlugin p = plugin(c.editor);
        // A missing build shows as -1 in the failure message.
        EXPECT_EQ(p.meetsMinimum(copy), c.meets) << font_editor::name(c.editor) << " " << c.build.value_or(-1);
        EXPECT_EQ(p.isTooOld(copy), c.tooOld) << font_editor::name(c.editor) << " " << c.build.value_or(-1);
    }
}

TEST_F(CompanionPluginTest, UpdateReplacesOutdatedCopiesAndKeepsUnrelatedFiles) {
    const fs::path plugins = folder(FontEditor::glyphs3);
    // The copy under the right name is old, and the one of the current version has the wrong name.
    // Both have to give way to a single new copy.
    makeBundle(plugins / "KernivaCompanion.glyphsPlugin", "300");
    makeBundle(plugins / "KernivaCompanion 2.glyphsPlugin", "412");
    test::writeFile(plugins / "KernivaCompanion notes.txt", "mine");
    test::writeFile(plugins / "KernivaCompanion.glyphsPlugin.zip", "mine");
    const fs::path source = resources / "KernivaCompanion.glyphsPlugin";
    // Fatal, because on a file system that refuses the attribute the later check for its absence
    // in the new copy would pass without proving anything.
    ASSERT_TRUE(files::setExtendedAttribute(source / "Contents" / "Resources" / "plugin.py", companion_plugin::quarantineAttribute, "q"))
        << "the temporary folder takes user attributes";
    // A link inside an old copy is removed, not followed.
    test::writeFile(resources / "outside.txt", "keep");
    fs::create_symlink(resources / "outside.txt", plugins / "KernivaCompanion.glyphsPlugin" / "link");

    bool replaced = false;
    // The result comes out through the captured variable, as printedBy returns only the text.
    const std::string printed = printedBy([&] { replaced = plugin(FontEditor::glyphs3).update(); });
    EXPECT_EQ(printed, "Updated Glyphs 3 plugin.\n");
    EXPECT_TRUE(replaced);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(plugins)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The whole listing is compared, so a leftover temporary copy would show up as well as a lost
    // file.
    EXPECT_EQ(names, (std::vector<std::string>{"KernivaCompanion notes.txt", "KernivaCompanion.glyphsPlugin",
                                               "KernivaCompanion.glyphsPlugin.zip"}));
    const fs::path fresh = plugins / "KernivaCompanion.glyphsPlugin";
    EXPECT_EQ(CompanionPlugin::bundleVersion(fresh), "412");
    EXPECT_FALSE(files::extendedAttribute(fresh / "Contents" / "Resources" / "plugin.py", companion_plugin::quarantineAttribute));
    EXPECT_EQ(test::readFile(resources / "outside.txt"), "keep");

    // The first run left one copy with the bundled name and version, so the second has nothing to
    // do.
    EXPECT_EQ(printedBy([&] { replaced = plugin(FontEditor::glyphs3).update(); }), "Glyphs 3 plugin is already up to date.\n");
    EXPECT_FALSE(replaced) << "an up-to-date plug-in is not replaced";
    // An update does not install: with no copy present it prints nothing, returns false and does
    // not even create the plug-in folder.
    EXPECT_EQ(printedBy([&] { replaced = plugin(FontEditor::glyphs4).update(); }), "") << "an editor without the plug-in gets none";
    EXPECT_FALSE(replaced);
    EXPECT_FALSE(fs::exists(folder(FontEditor::glyphs4)));
}

TEST_F(CompanionPluginTest, AFailedCopyLeavesTheInstalledPluginAsItWas) {
    const fs::path plugins = folder(FontEditor::robofont4);
    makeBundle(plugins / "KernivaCompanion.roboFontExt", "300");
    // The source cannot be copied whole: one of its files is unreadable... or gone altogether.
    fs::remove_all(resources / "KernivaCompanion.roboFontExt");

    // Starts as true, so the false expected below has to come from update.
    bool replaced = true;
    const std::string printed = printedBy([&] { replaced = plugin(FontEditor::robofont4).update(); });
    // With the source gone there is no bundled version either, which counts as not up to date, so
    // update goes on to the copying. The failure is reported on the console and by the result, not
    // thrown.
    EXPECT_TRUE(printed.starts_with("Failed to update an installed plugin file:\n\t")) << printed;
    EXPECT_FALSE(replaced);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(plugins)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"KernivaCompanion.roboFontExt"}) << "no temporary copy is left";
    // The old bundle may go only once the new one is complete; otherwise a failure like this would
    // leave the editor without a plug-in.
    EXPECT_EQ(CompanionPlugin::bundleVersion(plugins / "KernivaCompanion.roboFontExt"), "300");
}

TEST_F(CompanionPluginTest, UninstallMovesEveryCopyToTheTrash) {
    const fs::path plugins = folder(FontEditor::glyphs4);
    makeBundle(plugins / "KernivaCompanion.glyphsPlugin", "412");
    makeBundle(plugins / "KernivaCompanion 2.glyphsPlugin", "412");
    const std::string printed = printedBy([&] { plugin(FontEditor::glyphs4).uninstall(); });
    // Searched for rather than compared whole, since the two copies may be removed in either
    // order. The home folder is printed as "~".
    EXPECT_NE(printed.find("Uninstalled a Glyphs 4 plugin from ~/Library/Application Support/Glyphs 4/Plugins/KernivaCompanion.glyphsPlugin\n"),
              std::string::npos) << printed;
    EXPECT_TRUE(plugin(FontEditor::glyphs4).installedCopies().empty());
    // This is where the freedesktop.org trash layout keeps the files themselves, so a removed
    // bundle can still be recovered.
    EXPECT_TRUE(fs::exists(temporaryHome() / ".local" / "share" / "Trash" / "files" / "KernivaCompanion.glyphsPlugin"));
    EXPECT_EQ(printedBy([&] { plugin(FontEditor::glyphs4).uninstall(); }), "") << "nothing to remove";
}

TEST_F(CompanionPluginTest, InstallHasThePreferredEditorOpenTheBundle) {
    // One object is kept throughout, since perform and refreshPlugins change its isInstalled.
    CompanionPlugin robofont = plugin(FontEditor::robofont4);
    bool justInstalled = true;
    plugin_manager::perform(plugin_manager::RowAction::install, robofont, justInstalled);
    EXPECT_FALSE(robofont.isInstalled) << "no editor: nothing happens";

    // The stand-in editor installs what it is given into its plug-in folder, as RoboFont does.
    makeEditor("RoboFont", "com.typemytype.robofont4", "4.5", "2400",
               "mkdir -p \"$HOME/Library/Application Support/RoboFont/plugins\"\n"
               "cp -R \"$1\" \"$HOME/Library/Application Support/RoboFont/plugins/\"\n");
    plugin_manager::perform(plugin_manager::RowAction::install, robofont, justInstalled);
    EXPECT_TRUE(justInstalled);
    // The editor runs as a process of its own, so the copy may appear after perform has returned.
    // Polling every 20 ms stops as soon as a copy shows; after 20 seconds it gives up, and the
    // check of isInstalled below fails instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (robofont.installedCopies().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Brings isInstalled up to date with the disk, as the copy may have arrived after perform set
    // it.
    plugin_manager::refreshPlugins({&robofont});
    EXPECT_TRUE(robofont.isInstalled);

    // Uninstalling takes back justInstalled too, and isInstalled is right without another refresh.
    plugin_manager::perform(plugin_manager::RowAction::uninstall, robofont, justInstalled);
    EXPECT_FALSE(justInstalled);
    EXPECT_FALSE(robofont.isInstalled);
}

TEST_F(CompanionPluginTest, InstallablePluginsAreThoseOfInstalledEditorsWithoutACopy) {
    makeEditor("Glyphs 3", "com.glyphsapp.Glyphs3", "3.2", "3200");
    makeEditor("RoboFont", "com.typemytype.robofont4", "4.5", "2400");
    // This copy rules out robofont4, and glyphs4 drops out because no application was made for it.
    // That leaves glyphs3 as the only result.
    makeBundle(folder(FontEditor::robofont4) / "KernivaCompanion.roboFontExt", "412");
    const auto installable = CompanionPlugin::installablePlugins();
    ASSERT_EQ(installable.size(), 1u);
    EXPECT_EQ(installable[0].type, FontEditor::glyphs3);
    EXPECT_TRUE(CompanionPlugin::robofont4().isInstalled);
    // The named factory functions take their source from companion_plugin::resourcesFolder(),
    // unlike the fixture's plugin helper, which uses the temporary folder.
    EXPECT_EQ(CompanionPlugin::glyphs3().sourceURL, companion_plugin::resourcesFolder() / "KernivaCompanion.glyphsPlugin");
}

TEST(PluginManagerTest, Texts) {
    // The folder need not exist, since the texts depend on the editor and not on the bundle.
    const fs::path resources = "/r";
    const auto label = [&](FontEditor e) { return plugin_manager::requiredVersionLabel(companion_plugin::make(e, resources)); };
    EXPECT_EQ(label(FontEditor::glyphs3), "Requires Glyphs 3.1.1 or later");
    EXPECT_EQ(label(FontEditor::glyphs4), "Requires Glyphs 4.0 or later");
    EXPECT_EQ(label(FontEditor::robofont4), "Requires RoboFont 4.0 or later");
    EXPECT_EQ(plugin_manager::columnTitle(FontEditor::glyphs3), "Glyphs Plugin");
    EXPECT_EQ(plugin_manager::columnTitle(FontEditor::robofont4), "RoboFont Extension");
    EXPECT_EQ(plugin_manager::versionLabel(FontEditor::glyphs4), "Glyphs 4:");
    // The apostrophe is the typographic U+2019, so a text with the ASCII one would not match.
    EXPECT_EQ(plugin_manager::notInstalledText("RoboFont 4"), "RoboFont 4 isn\u2019t installed");
    EXPECT_EQ(plugin_manager::restartText(FontEditor::glyphs3), "Restart Glyphs for the plugin to take effect.");

    // The arguments tell whether glyphs3 and glyphs4 are present, in this order. With both,
    // glyphs4 supplies the icon and version labels tell the two rows apart; a single row goes
    // without a label.
    const auto both = plugin_manager::glyphsColumn(true, true);
    EXPECT_EQ(both.iconEditor, FontEditor::glyphs4);
    EXPECT_EQ(both.rows, (std::vector<FontEditor>{FontEditor::glyphs3, FontEditor::glyphs4}));
    EXPECT_TRUE(both.showVersionLabels);
    const auto only3 = plugin_manager::glyphsColumn(true, false);
    EXPECT_EQ(only3.iconEditor, FontEditor::glyphs3);
    EXPECT_EQ(only3.rows, std::vector<FontEditor>{FontEditor::glyphs3});
    EXPECT_FALSE(only3.showVersionLabels);
    const auto none = plugin_manager::glyphsColumn(false, false);
    EXPECT_TRUE(none.rows.empty());
    // With no row there is no version to speak of, so the name carries no number.
    EXPECT_EQ(none.notInstalledName, "Glyphs");
}

TEST(PluginManagerTest, RowStatesInTheirOrderOfTests) {
    using State = PluginRowState;
    const fs::path resources = "/r";
    // Serves as the shared glyphs3 plug-in, with which rowState compares the row's own value
    // before it asks for a restart.
    CompanionPlugin shared3 = companion_plugin::make(FontEditor::glyphs3, resources);
    shared3.isInstalled = true;
    const auto copy = [](std::optional<int64_t> build, const char* version) {
        return FontEditorInstallation{"/Applications/E.app", build, VersionNumber::fromString(version)};
    };
    // The states are tried in this order: too old, not installed, restart needed, installed. Too
    // old wins even over a plug-in that is installed and running, but one recent copy beside an
    // old one is enough to avoid it, and an empty list does not count as too old. A restart is
    // expected only for glyphs3, when the plug-in was just installed and is not running yet.
    const struct {
        const char* what;
        FontEditor editor;
        bool isInstalled;
        std::vector<FontEditorInstallation> installations;
        bool active, justInstalled;
        State state;
    } cases[] = {
        {"only an old copy", FontEditor::glyphs3, false, {copy(std::nullopt, "3.0.5")}, false, false, State::editorTooOld},
        {"old copy, plug-in running", FontEditor::glyphs3, true, {copy(std::nullopt, "3.0.5")}, true, false, State::editorTooOld},
        {"an old and a recent copy", FontEditor::glyphs3, false, {copy(std::nullopt, "3.0.5"), copy(std::nullopt, "3.2")}, false, false,
         State::notInstalled},
        {"build 3800 whatever the version", FontEditor::glyphs4, false, {copy(3800, "4.2")}, false, false, State::editorTooOld},
        {"installed and running", FontEditor::glyphs3, true, {copy(std::nullopt, "3.2")}, true, true, State::installed},
        {"just installed, not running", FontEditor::glyphs3, true, {copy(std::nullopt, "3.2")}, false, true, State::restartNeeded},
        {"installed before", FontEditor::glyphs3, true, {copy(std::nullopt, "3.2")}, false, false, State::installed},
        {"Glyphs 4 never needs a restart", FontEditor::glyphs4, true, {copy(3900, "4.0")}, false, true, State::installed},
        {"RoboFont never needs a restart", FontEditor::robofont4, true, {copy(std::nullopt, "4.5")}, false, true, State::installed},
        {"not installed", FontEditor::robofont4, false, {copy(std::nullopt, "4.5")}, true, false, State::notInstalled},
        {"no copy of the editor", FontEditor::robofont4, false, {}, false, false, State::notInstalled},
    };
    for (const auto& c : cases) {
        CompanionPlugin p = companion_plugin::make(c.editor, resources);
        p.isInstalled = c.isInstalled;
        EXPECT_EQ(plugin_manager::rowState(p, c.installations, c.active, c.justInstalled, shared3), c.state) << c.what;
    }
    CompanionPlugin notShared = shared3;
    notShared.isInstalled = true;
    // With the same arguments the table expects restartNeeded. Now the shared value is no longer
    // equal to the row's own, so the state is plain installed.
    shared3.isInstalled = false;
    EXPECT_EQ(plugin_manager::rowState(notShared, {copy(std::nullopt, "3.2")}, false, true, shared3), State::installed)
        << "a value that differs from the shared one in isInstalled";
}

TEST(PluginManagerTest, AnEditorIsActiveWhenAPluginOfItsBundleIdentifierRuns) {
    // The ID consists of the letter alone, so the editor derived from it is enough to count
    // robofont4 as active, without a bundle identifier in the ID.
    const std::vector<ActiveCompanionPlugin> active{ActiveCompanionPlugin("R")};
    EXPECT_TRUE(plugin_manager::isEditorActive(FontEditor::robofont4, active));
    EXPECT_FALSE(plugin_manager::isEditorActive(FontEditor::glyphs3, active));
    EXPECT_FALSE(plugin_manager::isEditorActive(FontEditor::robofont4, {}));
}

}  // namespace
}  // namespace kn
