#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "app/coding/coding.hpp"
#include "app/foundation/application_information.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/projects/companion_folders.hpp"
#include "app/projects/font_editor.hpp"
#include "app/projects/font_project_info.hpp"
#include "app/projects/font_project_manager.hpp"
#include "app/projects/tests/test_home.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/files/paths.hpp"
#include "platform/native/process/process.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;
using Type = FontProject::StyleType;
using Case = FontProjectManager::ExportRequestError::Case;

const std::string first = "11111111-0000-4000-8000-000000000000";
const std::string second = "22222222-0000-4000-8000-000000000000";
const std::string reopened = "33333333-0000-4000-8000-000000000000";

Json styleJson(const std::string& id, const std::string& project, const std::string& name, const std::string& type) {
    return Json{{"id", id}, {"parentID", project}, {"styleName", name}, {"type", type}, {"active", true}};
}

Json projectJson(const std::string& id, std::optional<std::string> file, std::vector<Json> styles) {
    return Json{{"id", id}, {"type", "GlyphsFormat3"}, {"familyName", "F"}, {"hasUnsavedChanges", false},
                {"fileURL", file ? Json(*file) : Json(nullptr)}, {"styles", styles}};
}

// A home folder and XDG folders of its own, the shared folders made, and a deterministic main queue.
class Manager : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults::setStandard(std::make_shared<UserDefaults>());
        testing::internal::CaptureStdout();
        companion_folders::createAppFolders();
        testing::internal::GetCapturedStdout();
        ErrorReporter::shared().clear();
    }
    void TearDown() override {
        UserDefaults::setStandard(nullptr);
        directory_.reset();
        ErrorReporter::shared().clear();
    }

    fs::path record(const std::string& pluginID) const {
        return companion_folders::openProjectsFolder() / (pluginID + ".json");
    }
    void write(const std::string& pluginID, const std::vector<Json>& projects) {
        files::writeFileAtomically(record(pluginID), Json(projects).dump());
    }
    std::unique_ptr<FontProjectManager> make() {
        return std::make_unique<FontProjectManager>(loop_, directory_,
                                                    FontProjectManager::Options{.observeTerminations = false, .watchNewProjects = false});
    }
    bool waitFor(const std::function<bool()>& condition) { return loop_.runUntil(condition); }

    test::TemporaryFolder home_;
    test::ScopedEnvironment homeVariable_{"HOME", home_.path().string()};
    test::ScopedEnvironment data_{"XDG_DATA_HOME", (home_ / "data").string()};
    test::ScopedEnvironment state_{"XDG_STATE_HOME", (home_ / "state").string()};
    FakeClock clock_;
    FakeClockLoop loop_{clock_};
    FontProjectDirectory directory_;
};

TEST_F(Manager, StaleRecordsAtStartUpAndRecordUpdatesWhileWatching) {
    // An editor without a host application counts as not running at start-up; a name that is no
    // plug-in ID is left alone.
    write("R", {projectJson(first, std::nullopt, {})});
    write("X", {});
    testing::internal::CaptureStdout();
    auto manager = make();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Could not get host app URL for RoboFont 4\nRemoving stale open projects record.\n"), std::string::npos);
    EXPECT_NE(printed.find("ActiveCompanionPlugin: Issue parsing an invalid plugin ID. X"), std::string::npos);
    EXPECT_FALSE(fs::exists(record("R")));
    EXPECT_TRUE(fs::exists(record("X")));
    EXPECT_TRUE(manager->companionPlugins().empty());

    std::vector<FontProjectManager::Published> heard;
    manager->observe([&](FontProjectManager::Published property) { heard.push_back(property); });
    const std::string a = "/fonts/A.glyphs";
    write("G", {projectJson(first, a, {styleJson("m1", first, "Regular", "source")}),
                projectJson(second, "/fonts/B.glyphs", {styleJson("m2", second, "Bold", "source")})});
    ASSERT_TRUE(waitFor([&] { return manager->openProjects().count("G") && manager->openProjects().at("G").size() == 2; }));
    EXPECT_EQ(manager->companionPlugins().at("G").type, FontEditor::glyphs3);
    EXPECT_EQ(directory_.allOpenProjects().size(), 2u);
    EXPECT_NE(std::find(heard.begin(), heard.end(), FontProjectManager::Published::companionPlugins), heard.end());

    // One project closes (it has a file: it becomes another project); a style is renamed.
    write("G", {projectJson(first, a, {styleJson("m1", first, "Regular Renamed", "source")})});
    ASSERT_TRUE(waitFor([&] { return manager->openProjects().at("G").size() == 1; }));
    ASSERT_EQ(manager->recentlyChangedStyles().size(), 1u);
    EXPECT_EQ(manager->recentlyChangedStyles()[0].styleName, "Regular Renamed");
    ASSERT_EQ(manager->otherProjects().size(), 1u);
    EXPECT_EQ(manager->otherProjects()[0].id.uuidString(), second);

    // The closed project reopens under a new ID with the same file; nothing else changes, so the
    // recently changed styles stay.
    write("G", {projectJson(first, a, {styleJson("m1", first, "Regular Renamed", "source")}),
                projectJson(reopened, "/fonts/./B.glyphs", {})});
    ASSERT_TRUE(waitFor([&] { return manager->openProjects().at("G").size() == 2; }));
    EXPECT_EQ(manager->changedProjectIDs().at(*Uuid::fromString(second)).uuidString(), reopened);
    EXPECT_TRUE(manager->otherProjects().empty());
    EXPECT_EQ(manager->recentlyChangedStyles().size(), 1u);

    // An empty record changes nothing; a record that does not decode is reported and its plug-in
    // forgotten with its record.
    files::writeFileAtomically(record("G"), "");
    loop_.runUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(manager->openProjects().at("G").size(), 2u);
    testing::internal::CaptureStdout();
    files::writeFileAtomically(record("G"), "[{\"id\": 1}]");
    ASSERT_TRUE(waitFor([&] { return manager->companionPlugins().empty(); }));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(fs::exists(record("G")));
    EXPECT_EQ(manager->otherProjects().size(), 2u);
    const auto reports = ErrorReporter::shared().reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].level, ReportLevel::error);
    EXPECT_EQ(reports[0].description.rfind("Error decoding open projects JSON.\n", 0), 0u);
    // The report tells the record's size and the kind of its first bytes, never its text.
    EXPECT_NE(reports[0].description.find("\nG.json\n\u2014 \u2014 \u2014\n11 bytes\n\u2014 \u2014 \u2014\n"
                                          "Contents not reported; the first bytes are public.plain-text.\n\u2014 \u2014 \u2014"),
              std::string::npos) << reports[0].description;
    EXPECT_EQ(reports[0].description.find("\"id\""), std::string::npos) << reports[0].description;
}

TEST_F(Manager, RecordsThatAreNoRegularFileTooLargeOrSecretAreReportedWithoutTheirContents) {
    auto manager = make();
    const std::string secret = "-----BEGIN OPENSSH PRIVATE KEY-----\nFAKE-KEY-0123456789abcdef\n";
    test::writeFile(home_ / "id_rsa", secret);
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string reason;
    };
    const Case cases[] = {
        // A pipe with no writer would block its reader for good.
        {"a pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "The item is not a regular file."},
        // Sparse: the size alone refuses it, nothing is read.
        {"a record over 16 MiB",
         [](const fs::path& at) {
             test::writeFile(at, "");
             fs::resize_file(at, companion_folders::maximumRecordSize + 1);
         },
         "The file is too large."},
        {"a link to a private key", [this](const fs::path& at) { fs::create_hard_link(home_ / "id_rsa", at); },
         "The data couldn\u2019t be read because it isn\u2019t in the correct format."},
    };
    for (const auto& c : cases) {
        ErrorReporter::shared().clear();
        write("G", {projectJson(first, "/fonts/A.glyphs", {})});
        ASSERT_TRUE(waitFor([&] { return manager->companionPlugins().count("G") == 1; })) << c.what;
        testing::internal::CaptureStdout();
        // The record is replaced while the manager watches: it is read off the main queue.
        const fs::path made = home_ / "made.json";
        c.make(made);
        fs::rename(made, record("G"));
        const bool forgotten = waitFor([&] { return manager->companionPlugins().empty(); });
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(forgotten) << c.what;
        const auto reports = ErrorReporter::shared().reports();
        ASSERT_EQ(reports.size(), 1u) << c.what;
        EXPECT_NE(reports[0].description.find(c.reason + "\nG.json\n"), std::string::npos) << c.what << reports[0].description;
        EXPECT_EQ(reports[0].description.find("FAKE-KEY"), std::string::npos) << c.what;
        EXPECT_FALSE(fs::exists(fs::symlink_status(record("G")))) << c.what;
    }
}

TEST_F(Manager, EditorQuitLookupsAndRequests) {
    auto manager = make();
    write("G", {projectJson(first, "/f/A.glyphs", {styleJson("m1", first, "A", "source"), styleJson("i1", first, "B", "staticInstance"),
                                                   styleJson("v1", first, "V", "variableInstance")}),
                projectJson(second, std::nullopt, {styleJson("i2", second, "C", "staticInstance")})});
    write("R", {Json{{"id", reopened}, {"type", "UFO"}, {"styles", Json::array()}}});
    manager->loadOpenProjectsRecord(record("G"));
    manager->loadOpenProjectsRecord(record("R"));
    FontProject other;
    other.id = Uuid::random();
    directory_.appendOtherProject(other);

    auto styleOf = [](const std::string& id, const std::string& project, Type type) {
        FontProject::Style style;
        style.id = id;
        style.parentID = *Uuid::fromString(project);
        style.type = type;
        style.styleName = id;
        return style;
    };
    struct LookupCase {
        FontProject::Style style;
        std::optional<Case> error;  // none: the plug-in "G" or "R"
    };
    const std::vector<LookupCase> lookups{
        {styleOf("m1", first, Type::source), std::nullopt},
        {styleOf("gone", first, Type::source), Case::cannotFindStyleInProject},
        {styleOf("any", reopened, Type::generic), std::nullopt},
        {styleOf("x", other.id.uuidString(), Type::source), Case::notOpenInFontEditor},
        {styleOf("x", Uuid::random().uuidString(), Type::source), Case::cannotFindProject},
    };
    for (const auto& test : lookups) {
        const auto found = manager->companionPlugin(test.style);
        if (test.error) {
            ASSERT_TRUE(std::holds_alternative<FontProjectManager::ExportRequestError>(found)) << test.style.id;
            EXPECT_EQ(std::get<FontProjectManager::ExportRequestError>(found).kind(), *test.error) << test.style.id;
        } else {
            EXPECT_TRUE(std::holds_alternative<ActiveCompanionPlugin>(found)) << test.style.id;
        }
    }

    // Exports: one request per exportable style, in order; the format from the user default.
    UserDefaults::standard().set("fontExportFormat", std::string("TTF"));
    testing::internal::CaptureStdout();
    auto [requests, failures] = manager->exportRequests(
        {styleOf("m1", first, Type::source), styleOf("v1", first, Type::variableInstance), styleOf("i1", first, Type::staticInstance),
         styleOf("any", reopened, Type::generic), styleOf("x", other.id.uuidString(), Type::source)});
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "\u26A0\uFE0F 1 styles won't be exported because their font project is no longer open. x"),
              std::string::npos);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(sharedJSONEncoder().encode(requests[0].action),
              R"({"exportSource":{"sourceID":"m1","projectID":")" + first + R"(","format":"otf"}})");
    EXPECT_EQ(requests[2].plugin.id, "R");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].second.kind(), Case::notOpenInFontEditor);
    UserDefaults::standard().set("fontExportFormat", std::string("ttf"));
    EXPECT_EQ(currentFontExportFormat(), FontExportFormat::ttf);
    UserDefaults::standard().remove("fontExportFormat");

    // Permanent IDs: instance styles of two projects of one editor make one request with two keys.
    fs::create_directories(companion_folders::requestsFolder() / "G ");
    testing::internal::CaptureStdout();
    manager->requestPermanentInstanceIDs({styleOf("i1", first, Type::staticInstance), styleOf("i2", second, Type::staticInstance),
                                          styleOf("i1", first, Type::staticInstance), styleOf("lost", other.id.uuidString(), Type::staticInstance)});
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Couldn\u2019t find a plugin for this style: lost. This font project is not currently open in the font editor."),
              std::string::npos);
    EXPECT_NE(printed.find("Failed to request that instance IDs become permanent for lost"), std::string::npos);
    const Json written = json_text::parseOrdered(files::readFile(companion_folders::requestsFolder() / "G " / "G.json"));
    EXPECT_EQ(written["action"]["makeInstanceIDsPermanent"]["projectAndInstanceIDs"],
              (Json{{first, {"i1", "i1"}}, {second, {"i2"}}}));

    // Glyphs quits: every Glyphs 3 plug-in without a host application is forgotten, with its record.
    manager->applicationQuit("/Applications/Other.app", "com.glyphsapp.Glyphs3");
    EXPECT_EQ(manager->companionPlugins().size(), 1u);
    EXPECT_FALSE(fs::exists(record("G")));
    EXPECT_EQ(manager->otherProjects().size(), 3u);
    EXPECT_TRUE(manager->project(*Uuid::fromString(second)));
    EXPECT_FALSE(manager->openProject(*Uuid::fromString(second)));
}

TEST_F(Manager, ClearingTheExportsFolderNeverFollowsLinks) {
    const fs::path outside = home_ / "outside";
    fs::create_directories(outside);
    test::writeFile(outside / "keep.txt", "keep");
    const fs::path exports = companion_folders::pluginExportsFolder();
    test::writeFile(exports / "A.txt", "answer");
    fs::create_directories(exports / "A.ufo" / "glyphs");
    fs::create_directory_symlink(outside, exports / "link");
    FontProjectManager::clearPluginExportsFolder();
    EXPECT_TRUE(fs::is_directory(exports));
    EXPECT_TRUE(fs::is_empty(exports));
    EXPECT_EQ(test::readFile(outside / "keep.txt"), "keep");

    fs::remove_all(exports);
    testing::internal::CaptureStdout();
    FontProjectManager::clearPluginExportsFolder();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(ErrorReporter::shared().reports().size(), 1u);
    EXPECT_EQ(ErrorReporter::shared().reports()[0].description.rfind("Failed to clear the export folder.\n", 0), 0u);
}

TEST_F(Manager, MatchingInfosThroughTheManagersLists) {
    auto manager = make();
    write("G", {projectJson(first, "/f/A.glyphs", {})});
    manager->loadOpenProjectsRecord(record("G"));
    FontProjectInfo info{*Uuid::fromString(second), "A", "/f/A.glyphs", FontProject::FontProjectType::GlyphsFormat3};
    EXPECT_EQ(info.matchingFontProject(directory_, std::map<Uuid, std::string>{})->id.uuidString(), first);
    info.filePath = "/f/New.glyphs";
    const auto made = info.matchingFontProject(directory_, std::map<Uuid, std::string>{});
    ASSERT_TRUE(made);
    EXPECT_EQ(manager->otherProjects().size(), 1u);
    EXPECT_EQ(info.matchingFontProject(directory_, std::map<Uuid, std::string>{})->id, made->id);
}

// A proof read on another thread while an editor's open projects arrive: each placeholder it
// makes for a project's file either maps to the open project or is never made, and none is lost.
TEST_F(Manager, PlaceholdersMadeWhileOpenProjectsArriveAreNeverLost) {
    auto manager = make();
    constexpr int rounds = 40;
    std::vector<std::string> openIDs;
    for (int round = 0; round < rounds; ++round) {
        const std::string file = "/f/R" + std::to_string(round) + ".glyphs";
        const std::string id = Uuid::random().uuidString();
        openIDs.push_back(id);
        std::vector<Json> projects;
        for (int earlier = 0; earlier <= round; ++earlier)
            projects.push_back(projectJson(openIDs[size_t(earlier)], "/f/R" + std::to_string(earlier) + ".glyphs", {}));
        write("G", projects);
        std::optional<FontProject> matched;
        std::thread reader([&] {
            FontProjectInfo info{Uuid::random(), "F", file, FontProject::FontProjectType::GlyphsFormat3};
            matched = info.matchingFontProject(directory_, std::map<Uuid, std::string>{});
        });
        manager->loadOpenProjectsRecord(record("G"));
        reader.join();
        ASSERT_TRUE(matched);
        const auto changed = directory_.changedProjectIDs();
        const auto mapped = changed.find(matched->id);
        const std::string found = mapped == changed.end() ? matched->id.uuidString() : mapped->second.uuidString();
        EXPECT_EQ(found, id) << "round " << round;
    }
    EXPECT_TRUE(manager->otherProjects().empty());
}

TEST(CompanionFolders, CreatedOnceAndPresentItemsKept) {
    test::TemporaryFolder home;
    test::ScopedEnvironment data("XDG_DATA_HOME", (home / "data").string());
    fs::create_directories(companion_folders::appFolder());
    test::writeFile(companion_folders::openProjectsFolder(), "a file");
    testing::internal::CaptureStdout();
    companion_folders::createAppFolders();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(test::readFile(companion_folders::openProjectsFolder()), "a file");
    for (const auto& folder : companion_folders::subfolders()) EXPECT_TRUE(fs::exists(folder)) << folder;
    EXPECT_EQ(companion_folders::fontsInUseFile().parent_path().parent_path(), companion_folders::appFolder());

    // A first launch: the parent is missing, the first subfolder makes the whole chain, and what
    // worked is not told as a failure.
    {
        test::ScopedEnvironment fresh("XDG_DATA_HOME", (home / "fresh").string());
        testing::internal::CaptureStdout();
        companion_folders::createAppFolders();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        for (const auto& folder : companion_folders::subfolders()) EXPECT_TRUE(fs::is_directory(folder)) << folder;
    }

    // A plain file where the data folder should be: nothing can be made, and each failure is told,
    // the app folder's first.
    test::writeFile(home / "blocked", "a file");
    test::ScopedEnvironment blocked("XDG_DATA_HOME", (home / "blocked").string());
    testing::internal::CaptureStdout();
    companion_folders::createAppFolders();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("Failed to create app folder:\n\t", 0), 0u) << printed;
    size_t subfolderFailures = 0;
    for (size_t at = printed.find("Failed to create app subfolder:"); at != std::string::npos;
         at = printed.find("Failed to create app subfolder:", at + 1))
        ++subfolderFailures;
    EXPECT_EQ(subfolderFailures, companion_folders::subfolders().size()) << printed;
}

TEST(FontEditors, PreferenceOrder) {
    // The home of the whole program: the plug-in folders below are resolved once per run.
    const fs::path& home = test::projectsTestHome();
    auto copy = [](const std::string& path, std::optional<int64_t> build, std::optional<std::string> version) {
        return FontEditorInstallation{path, build, version ? VersionNumber::fromString(*version) : std::nullopt};
    };
    const std::string mine = (home / "Applications").string();
    struct Case {
        FontEditorInstallation better, worse;
    };
    const std::vector<Case> cases{
        {copy("/Applications/Glyphs 3.app", 3000, "3.0"), copy(mine + "/Glyphs 3.app", 3500, "3.5")},
        {copy(mine + "/Glyphs 3.app", 1, std::nullopt), copy("/ApplicationsOld/Glyphs 3.app", 3500, "3.5")},
        {copy("/x/A.app", 3500, std::nullopt), copy("/x/B.app", std::nullopt, "3.5")},
        {copy("/x/A.app", std::nullopt, "3.10.1"), copy("/x/B.app", std::nullopt, "3.2")},
        {copy("/x/A.app", std::nullopt, "3.2"), copy("/x/B.app", std::nullopt, std::nullopt)},
    };
    for (const auto& test : cases) {
        EXPECT_TRUE(FontEditorInstallation::comesBefore(test.better, test.worse)) << test.better.url;
        EXPECT_FALSE(FontEditorInstallation::comesBefore(test.worse, test.better)) << test.better.url;
    }
    EXPECT_EQ(copy("/ApplicationsOld/G.app", 1, "1").locationPreference(), 0);
    EXPECT_EQ(font_editor::fromRawValue("G3"), FontEditor::glyphs3);
    for (const char* text : {"g3", "G5", ""}) EXPECT_EQ(font_editor::fromRawValue(text), std::nullopt);
    EXPECT_EQ(font_editor::fromBundleIdentifier("COM.TYPEMYTYPE.ROBOFONT4"), std::nullopt);
    // Made once, below the home folder of the first use.
    EXPECT_TRUE(font_editor::pluginsFolder(FontEditor::robofont4).string().ends_with("/Library/Application Support/RoboFont/plugins/"));
    EXPECT_TRUE(font_editor::pluginsFolder(FontEditor::glyphs4).string().ends_with("/Library/Application Support/Glyphs 4/Plugins/"));
}

// A fake editor application whose executable records the files it is asked to open.
fs::path fakeEditor(const fs::path& folder, const std::string& identifier, const std::string& build, const fs::path& log) {
    const fs::path app = folder / (identifier + ".app");
    fs::create_directories(app / "Contents" / "MacOS");
    test::writeFile(app / "Contents" / "Info.plist",
                    "<plist><dict><key>CFBundleIdentifier</key><string>" + identifier +
                        "</string><key>CFBundleExecutable</key><string>run</string><key>CFBundleVersion</key><string>" +
                        build + "</string></dict></plist>");
    test::writeFile(app / "Contents" / "MacOS" / "run", "#!/bin/sh\necho \"$0 $1\" >> '" + log.string() + "'\n");
    fs::permissions(app / "Contents" / "MacOS" / "run", fs::perms::owner_all);
    return app;
}

TEST(FontProject, OpensGlyphsFilesInTheEditionThatSavedThem) {
    test::TemporaryFolder root;
    const fs::path log = root / "opened.txt";
    fakeEditor(root / "apps", "com.glyphsapp.Glyphs3", "3260", log);
    fakeEditor(root / "apps", "com.glyphsapp.Glyphs4", "3900", log);
    test::ScopedEnvironment folders("KN_APPLICATION_FOLDERS", (root / "apps").string());
    test::writeFile(root / "Four.glyphs", "{\n.appVersion = \"3866\";\n}");
    test::writeFile(root / "Three.glyphs", "{\n.appVersion = \"3865\";\n}");
    test::writeFile(root / "Script.sh", "#!/bin/sh\n");
    FontProject project;
    project.type = FontProject::FontProjectType::GlyphsFormat3;
    for (const char* name : {"Four.glyphs", "Three.glyphs", "Script.sh", "Missing.glyphs"}) {
        project.fileURL = root / name;
        EXPECT_EQ(project.openInFontEditor(), std::nullopt) << name;
    }
    auto lines = [&] {
        if (!fs::exists(log)) return 0l;
        const std::string text = test::readFile(log);
        return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
    };
    for (int i = 0; i < 500 && lines() < 2; ++i) usleep(10'000);
    const std::string opened = test::readFile(log);
    EXPECT_NE(opened.find("Glyphs4.app/Contents/MacOS/run " + (root / "Four.glyphs").string()), std::string::npos) << opened;
    EXPECT_NE(opened.find("Glyphs3.app/Contents/MacOS/run " + (root / "Three.glyphs").string()), std::string::npos) << opened;
    EXPECT_EQ(opened.find("Script.sh"), std::string::npos) << opened;
}

// An editor that cannot be started is not a silent nothing: the caller gets the reason to tell.
TEST(FontProject, AnEditorThatCannotStartGivesTheReason) {
    test::TemporaryFolder root;
    const fs::path app = fakeEditor(root / "apps", "com.glyphsapp.Glyphs3", "3260", root / "opened.txt");
    fs::remove(app / "Contents" / "MacOS" / "run");
    test::ScopedEnvironment folders("KN_APPLICATION_FOLDERS", (root / "apps").string());
    test::writeFile(root / "Font.glyphs", "{\n.appVersion = \"3260\";\n}");
    FontProject project;
    project.type = FontProject::FontProjectType::GlyphsFormat3;
    project.fileURL = root / "Font.glyphs";
    const auto problem = project.openInFontEditor();
    ASSERT_TRUE(problem.has_value());
    EXPECT_FALSE(problem->empty());
    EXPECT_FALSE(fs::exists(root / "opened.txt"));
}

TEST(BundleIdentifier, AgreesWithTheCompanion) {
    const auto result = process::run({"/usr/bin/python3", "-c",
                                      "import sys; sys.path.insert(0, sys.argv[1]); from kncompanion import constants; "
                                      "print(constants.kernivaBundleID(), end='')",
                                      KN_SOURCE_ROOT});
    ASSERT_TRUE(result.succeeded()) << result.standardError;
    EXPECT_EQ(Bundle::main().string("CFBundleIdentifier"), result.standardOutput);
}

}  // namespace
}  // namespace kn
