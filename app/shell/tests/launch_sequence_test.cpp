// The launch and quit steps in a home folder of their own: their order and what they leave on
// disk, a refused start, the restart notice after an update, and the files handed to the relay.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/foundation/alert.hpp"
#include "app/foundation/application_information.hpp"
#include "app/foundation/console.hpp"
#include "app/projects/companion_folders.hpp"
#include "app/projects/font_project_manager.hpp"
#include "app/proof/opened_files_relay.hpp"
#include "app/shell/app_delegate.hpp"
#include "app/shell/restart_notice.hpp"
#include "platform/native/desktop/running_applications.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"
#include "tests/support/test_support.hpp"

namespace kn::shell {
namespace {

namespace fs = std::filesystem;

// The no-break space stands between an editor's name and its version in the notices. It looks like
// a plain space in a failure message, so expected texts are put together with this constant.
const std::string nbsp = "\u00A0";

// The order of the members matters: they are built from top to bottom and destroyed in reverse.
// The folder comes before the variables that point into it, the clock before the loop, and the
// loop and the directory before the project manager that uses them.
struct LaunchHome {
    test::TemporaryFolder home;
    test::ScopedEnvironment homeVariable{"HOME", home.path().string()};
    test::ScopedEnvironment data{"XDG_DATA_HOME", (home / "data").string()};
    test::ScopedEnvironment state{"XDG_STATE_HOME", (home / "state").string()};
    test::ScopedEnvironment config{"XDG_CONFIG_HOME", (home / "config").string()};
    test::ScopedEnvironment pythonLibrary{"PYTHON_LIBRARY", std::nullopt};
    test::ScopedEnvironment userSite{"PYTHONNOUSERSITE", std::nullopt};
    FakeClock clock;
    FakeClockLoop loop{clock};
    ScopedMainQueue queue{loop};
    FontProjectDirectory directory;
    // The manager is made on the first request for it, by the function in services(), so a start
    // that is refused early never creates one.
    std::unique_ptr<FontProjectManager> projects;
    std::vector<std::string> steps;
    std::vector<Alert> alerts;
    std::vector<std::string> lines;
    std::vector<ActiveCompanionPlugin> plugins;
    // The editors whose installed plug-in the launch's update replaces.
    std::vector<FontEditor> updated;

    LaunchHome() {
        fs::create_directories(home / "data");
        // Each LaunchHome starts with fresh defaults, which is why a test can rely on no stored
        // version being there until it sets one.
        UserDefaults::setStandard(std::make_shared<UserDefaults>());
        console::setLineSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LaunchHome() {
        // The sink captures this object, so it has to go before the lines it appends to are
        // destroyed.
        console::setLineSink(nullptr);
        UserDefaults::setStandard(nullptr);
    }

    // The functions capture this object, so a test must declare its LaunchHome before the
    // delegate; the delegate is then destroyed first.
    AppDelegate::Services services(std::optional<int64_t> build = 7) {
        AppDelegate::Services services;
        services.mainQueue = &loop;
        services.fontProjectManager = [this]() -> FontProjectManager& {
            if (!projects) {
                projects = std::make_unique<FontProjectManager>(
                    loop, directory, FontProjectManager::Options{.observeTerminations = false, .watchNewProjects = false});
            }
            return *projects;
        };
        services.activeCompanionPlugins = [this] { return plugins; };
        services.updateInstalledPlugins = [this] {
            // The entry shows where the update really runs. Its place right after
            // "updateInstalledPlugins" proves that a step is traced before its work is done.
            steps.push_back("(plug-ins updated)");
            return updated;
        };
        // The default does nothing, which keeps the tests independent of the fonts installed on
        // the machine. A test that counts refreshes replaces it.
        services.refreshInstalledFonts = [] {};
        services.showAlert = [this](const Alert& alert) { alerts.push_back(alert); };
        // A refused start ends up in the same list as ordinary alerts, so one check of alerts
        // covers both ways.
        services.refuseStart = [this](const Alert& alert) { alerts.push_back(alert); };
        services.trace = [this](std::string_view step) { steps.emplace_back(step); };
        services.buildNumber = build;
        services.useBuildNumberOfBundle = false;
        return services;
    }

    // Only the start of a line is compared, because some messages end in a text that differs
    // between systems, such as the reason of a failed write.
    bool printed(const std::string& start) const {
        for (const auto& line : lines) {
            if (line.starts_with(start)) return true;
        }
        return false;
    }
};

// The result is limited to entries with the application's own identifier, so other running
// applications do not disturb the counts.
std::vector<desktop::RunningApplication> running() {
    std::vector<desktop::RunningApplication> found;
    for (auto& application : desktop::runningApplications())
        if (application.bundleIdentifier == "com.kerniva.Kerniva") found.push_back(std::move(application));
    return found;
}

TEST(LaunchSequence, StepsRunInOrderAndPrepareTheSharedFolders) {
    LaunchHome home;
    // What an earlier run left behind.
    fs::create_directories(companion_folders::pluginExportsFolder());
    test::writeFile(companion_folders::pluginExportsFolder() / "old.otf", "x");
    fs::create_directories(companion_folders::liveFontExportsFolder());
    // The upper-case ending checks that fonts are recognised whatever the case of their extension,
    // and the text file that only fonts are removed from this folder.
    for (const char* name : {"A.otf", "B.TTF", "notes.txt"}) test::writeFile(companion_folders::liveFontExportsFolder() / name, "x");
    UserDefaults::standard().setBool("showLayoutDebugBoxes", true);
    UserDefaults::standard().setString("gridLayoutDebugOptions", "all");
    // The stored version equals the build, so this launch counts as no update and "restartNotice"
    // must be missing from the steps below.
    UserDefaults::standard().setInteger(latestAppVersionKey, 7);

    AppDelegate delegate(home.services(7));
    ASSERT_TRUE(delegate.willFinishLaunching());
    delegate.didFinishLaunching();

    EXPECT_EQ(home.steps, (std::vector<std::string>{"instanceCheck", "registerRunningApplication", "configurePythonEnvironment",
                                                    "startCrashReportingAndAnalytics", "createAppFolders",
                                                    "fontProjectManager", "proofFontManager", "updateInstalledPlugins",
                                                    "(plug-ins updated)", "migrateDefaultExportFolder",
                                                    "removeLeftoversOfKilledExports", "latestAppVersion",
                                                    "refreshInstalledFonts", "removeLayoutDebugDefaults"}));
    EXPECT_TRUE(home.printed("Running in Release mode"));
    for (const auto& folder : companion_folders::subfolders()) EXPECT_TRUE(fs::is_directory(folder)) << folder;
    // The folder of plug-in exports is emptied completely, unlike the one for live fonts, where
    // files that are not fonts stay.
    EXPECT_TRUE(fs::is_empty(companion_folders::pluginExportsFolder()));
    EXPECT_FALSE(fs::exists(companion_folders::liveFontExportsFolder() / "A.otf"));
    EXPECT_FALSE(fs::exists(companion_folders::liveFontExportsFolder() / "B.TTF"));
    EXPECT_TRUE(fs::exists(companion_folders::liveFontExportsFolder() / "notes.txt"));
    EXPECT_TRUE(fs::is_regular_file(companion_folders::fontsInUseFile()));
    EXPECT_TRUE(delegate.proofFontManager());
    EXPECT_FALSE(UserDefaults::standard().hasValue("showLayoutDebugBoxes"));
    EXPECT_FALSE(UserDefaults::standard().hasValue("gridLayoutDebugOptions"));
    EXPECT_EQ(UserDefaults::standard().integer(latestAppVersionKey), 7);
    // The companion plug-ins find the application among the running ones.
    const auto entries = running();
    // The size is asserted first because the next lines read the first entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].pid, getpid());
    EXPECT_TRUE(entries[0].bundlePath.is_absolute());

    // Quit: the companion sees no fonts in use and no exports.
    test::writeFile(companion_folders::pluginExportsFolder() / "late.otf", "x");
    home.steps.clear();
    delegate.willTerminate();
    // The second call must do nothing: the four quit steps are expected once, although
    // willTerminate() ran twice.
    delegate.willTerminate();
    EXPECT_EQ(home.steps, (std::vector<std::string>{"stopEditorRequests", "clearPluginExportsFolder", "resetFontsInUseFile",
                                                    "unregisterRunningApplication"}));
    // An empty JSON object is how the file says that no fonts are in use. The file is kept and
    // rewritten, not deleted.
    EXPECT_EQ(test::readFile(companion_folders::fontsInUseFile()), "{}");
    EXPECT_TRUE(fs::is_empty(companion_folders::pluginExportsFolder()));
    EXPECT_TRUE(running().empty());
}

// The program writes the files that no window waits for, and reads the installed fonts, once its
// first window is shown: the steps run in the same order, that work comes when the window asks
// for it, and not after the quit steps.
TEST(LaunchSequence, WritesThatShowNothingWaitForTheFirstWindow) {
    // The first run lets the window appear, the second quits before it does. The home is made
    // inside the loop, so neither run sees files or defaults of the other.
    for (const bool quitFirst : {false, true}) {
        LaunchHome home;
        std::vector<std::function<void()>> afterWindow;
        auto services = home.services(7);
        // The work is collected and not run, which lets the test decide when the first window
        // counts as shown.
        services.afterFirstWindow = [&](std::function<void()> work) { afterWindow.push_back(std::move(work)); };
        int refreshes = 0;
        services.refreshInstalledFonts = [&] { ++refreshes; };
        AppDelegate delegate(std::move(services));
        ASSERT_TRUE(delegate.willFinishLaunching());
        delegate.didFinishLaunching();

        // Nothing is stored as the latest version here, so "restartNotice" is among the steps. It
        // is traced although no plug-in was replaced and no alert follows from it.
        EXPECT_EQ(home.steps, (std::vector<std::string>{"instanceCheck", "registerRunningApplication", "configurePythonEnvironment",
                                                        "startCrashReportingAndAnalytics", "createAppFolders",
                                                        "fontProjectManager", "proofFontManager", "updateInstalledPlugins",
                                                        "(plug-ins updated)", "migrateDefaultExportFolder",
                                                        "removeLeftoversOfKilledExports", "restartNotice",
                                                        "latestAppVersion", "refreshInstalledFonts", "removeLayoutDebugDefaults"}));
        // The three pieces of work are those checked below: writing the fonts-in-use file, storing
        // the version and refreshing the installed fonts. Their steps are already traced, but none
        // has had an effect yet.
        EXPECT_EQ(afterWindow.size(), 3u);
        EXPECT_EQ(refreshes, 0);
        // The folder is made during the launch itself; only the file in it waits.
        EXPECT_TRUE(fs::is_directory(companion_folders::fontsInUseFile().parent_path()));
        EXPECT_FALSE(fs::exists(companion_folders::fontsInUseFile()));
        EXPECT_FALSE(UserDefaults::standard().hasValue(latestAppVersionKey));

        if (quitFirst) delegate.willTerminate();
        // After a quit the work is still called, as a window might do late, and must then have no
        // effect. Otherwise it would overwrite the "{}" that the quit steps wrote and list fonts
        // for an application that is gone.
        for (const auto& work : afterWindow) work();
        EXPECT_EQ(refreshes, quitFirst ? 0 : 1);
        if (quitFirst) {
            EXPECT_EQ(test::readFile(companion_folders::fontsInUseFile()), "{}");
            EXPECT_FALSE(UserDefaults::standard().hasValue(latestAppVersionKey));
        } else {
            EXPECT_NE(test::readFile(companion_folders::fontsInUseFile()), "{}");
            EXPECT_EQ(UserDefaults::standard().integer(latestAppVersionKey), 7);
        }
    }
}

TEST(LaunchSequence, RefusedStartShowsTheAlertAndTouchesNothing) {
    LaunchHome home;
    auto services = home.services(8);
    services.isAnotherInstanceRunning = [] { return true; };
    AppDelegate delegate(std::move(services));

    EXPECT_FALSE(delegate.willFinishLaunching());
    EXPECT_TRUE(delegate.anotherInstanceDetected());
    // Both calls still come after the refusal and must do nothing. Quit steps run by the second
    // copy would empty the exports folder and reset the fonts-in-use file while the first copy is
    // using them.
    delegate.didFinishLaunching();
    delegate.willTerminate();

    ASSERT_EQ(home.alerts.size(), 1u);
    EXPECT_EQ(home.alerts[0].message, "Kerniva is Already Running");
    EXPECT_EQ(home.alerts[0].informativeText, "Another copy of the app is already running, and only one can run at a time.");
    EXPECT_EQ(home.alerts[0].buttons, std::vector<std::string>{"OK"});
    // The instance check is the first step and here the only one, so nothing is registered or
    // written before the refusal.
    EXPECT_EQ(home.steps, std::vector<std::string>{"instanceCheck"});
    EXPECT_TRUE(home.printed("\U0001F6A8 Another instance of the app is already running."));
    EXPECT_FALSE(fs::exists(companion_folders::appFolder()));
    EXPECT_FALSE(UserDefaults::standard().hasValue(latestAppVersionKey));
}

TEST(LaunchSequence, RestartNoticeFollowsTwoSecondsAfterANewBuildThatReplacedARunningPlugin) {
    const std::vector<FontEditor> all{FontEditor::glyphs3, FontEditor::glyphs4, FontEditor::robofont4};
    struct Case {
        std::optional<int64_t> stored;
        std::optional<int64_t> build;
        std::vector<FontEditor> editors;  // running the plug-in
        std::vector<FontEditor> updated;  // whose installed plug-in the launch replaced
        std::string message;              // empty: no notice
    };
    // A notice needs a known build that differs from the stored one, and an editor that both runs
    // the plug-in and had it replaced. Stored 8 with build 7 gives a notice too, so a step back
    // counts as a change. That case also lists RoboFont first and expects it last: the order of
    // the names does not follow the order of the running plug-ins.
    const std::vector<Case> cases{
        {6, 7, {FontEditor::glyphs3, FontEditor::robofont4}, all, "Restart Glyphs" + nbsp + "3 and RoboFont" + nbsp + "4."},
        {std::nullopt, 7, {FontEditor::glyphs3}, all, "Restart Glyphs" + nbsp + "3."},
        {8, 7, {FontEditor::robofont4, FontEditor::glyphs3, FontEditor::glyphs4}, all, "Restart Glyphs" + nbsp + "3, Glyphs" + nbsp + "4, and RoboFont" + nbsp + "4."},
        {7, 7, {FontEditor::glyphs3, FontEditor::robofont4}, all, ""},
        {6, 7, {}, all, ""},
        {6, std::nullopt, {FontEditor::glyphs3}, all, ""},
        // A first start whose editors already run the plug-in it brings: nothing to restart.
        {std::nullopt, 7, {FontEditor::glyphs3, FontEditor::robofont4}, {}, ""},
        // Only the editor whose plug-in was replaced runs an older one.
        {6, 7, {FontEditor::glyphs3, FontEditor::robofont4}, {FontEditor::robofont4}, "Restart RoboFont" + nbsp + "4."},
    };
    for (const auto& each : cases) {
        LaunchHome home;
        home.updated = each.updated;
        if (each.stored) UserDefaults::standard().setInteger(latestAppVersionKey, *each.stored);
        for (const auto editor : each.editors) {
            ActiveCompanionPlugin plugin(editor == FontEditor::robofont4 ? "R" : "G");
            // The type is set explicitly after construction, so the editor named in the notice
            // comes from the case.
            plugin.type = editor;
            home.plugins.push_back(plugin);
        }
        // Two copies of one editor are named once.
        if (!home.plugins.empty()) home.plugins.push_back(home.plugins.front());
        AppDelegate delegate(home.services(each.build));
        ASSERT_TRUE(delegate.willFinishLaunching());
        delegate.didFinishLaunching();
        // Time moves only through advance(). After 1990 ms nothing may show yet, and the next 10
        // ms complete the 2000 ms at which the notice is due.
        home.loop.advance(std::chrono::milliseconds(1990));
        EXPECT_TRUE(home.alerts.empty());
        home.loop.advance(std::chrono::milliseconds(10));
        if (each.message.empty()) {
            // The streamed text is evaluated only when the check fails, that is when there is an
            // alert, so front() is not called on an empty list.
            EXPECT_TRUE(home.alerts.empty()) << home.alerts.front().message;
            continue;
        }
        ASSERT_EQ(home.alerts.size(), 1u) << each.message;
        EXPECT_EQ(home.alerts[0].message, each.message);
        EXPECT_EQ(home.alerts[0].style, AlertStyle::critical);
        // "Restart " takes 8 characters and the full stop 1, so cutting from 8 with a length of
        // size - 9 leaves the names. "Restart RoboFont 4." has 20 bytes, as the no-break space
        // takes two in UTF-8, and leaves the 11 bytes of the name.
        const std::string names = each.message.substr(8, each.message.size() - 9);
        EXPECT_EQ(home.alerts[0].informativeText,
                  "Quit and restart " + names + " to work with this new version of Kerniva.");
        // The build can be dereferenced here because each case with a message has one; the case
        // without a build has left the loop body above.
        EXPECT_EQ(UserDefaults::standard().integer(latestAppVersionKey), *each.build);
    }
}

TEST(LaunchSequence, JoinedListFollowsTheLocale) {
    EXPECT_EQ(joinedList({"A"}, "en_US"), "A");
    EXPECT_EQ(joinedList({"A", "B"}, "en_US"), "A and B");
    // Three names take a comma before "and" in American English while two take none, so the
    // separators depend on the number of names as well as on the locale.
    EXPECT_EQ(joinedList({"A", "B", "C"}, "en_US"), "A, B, and C");
    EXPECT_EQ(joinedList({"A", "B"}, "de_DE"), "A und B");
}

TEST(LaunchSequence, FailedResetOfTheFontsInUseFileIsPrinted) {
    LaunchHome home;
    AppDelegate delegate(home.services());
    ASSERT_TRUE(delegate.willFinishLaunching());
    delegate.didFinishLaunching();
    // A folder at the file's place cannot be replaced by the write.
    fs::remove(companion_folders::fontsInUseFile());
    // One call makes both the folder in the file's place and a child in it. The child keeps the
    // folder from being empty, so it cannot simply be removed to make room either.
    fs::create_directories(companion_folders::fontsInUseFile() / "blocker");
    delegate.willTerminate();
    EXPECT_TRUE(home.printed("\u26A0\uFE0F Failed to write fontsInUse.json: "));
    // The folder is still there after the quit, and willTerminate() has returned normally: a
    // failed write is reported and does not stop the program from ending.
    EXPECT_TRUE(fs::is_directory(companion_folders::fontsInUseFile()));
}

TEST(LaunchSequence, OpenedURLsGoToTheRelay) {
    LaunchHome home;
    AppDelegate delegate(home.services());
    // The delegate has not been launched in this test, so files must be accepted before the launch
    // steps run. An empty list is reported and leaves the buffer as it was.
    delegate.openURLs({});
    EXPECT_TRUE(home.printed("Opened files/links but no urls."));
    EXPECT_TRUE(delegate.openedFilesRelay().bufferOfJustOpenedFiles().empty());

    const fs::path font = home.home / "A.ttf";
    delegate.openURLs({font, "/elsewhere/B.otf"});
    // HOME is the temporary folder, so the first path is printed with "~" in its place, while a
    // path outside it is printed in full.
    EXPECT_TRUE(home.printed("Opening other files: \n\t~/A.ttf\n\t/elsewhere/B.otf"));
    // The short form is for the console only: the relay gets the full paths, in the order in which
    // they were opened.
    EXPECT_EQ(delegate.openedFilesRelay().bufferOfJustOpenedFiles(), (std::vector<url::Url>{font, "/elsewhere/B.otf"}));
}

}  // namespace
}  // namespace kn::shell
