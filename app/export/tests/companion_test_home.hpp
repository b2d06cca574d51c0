#pragma once
// What the companion export tests share: a home folder of their own with the companion's folders,
// a font project manager on a fake-clock main loop, and the Glyphs plug-in "G" with one open project.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "app/projects/companion_folders.hpp"
#include "app/projects/font_project_manager.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "tests/support/test_support.hpp"

namespace kn::test {

inline Json companionStyleJson(const std::string& id, const std::string& project, const std::string& type = "source") {
    return Json{{"id", id}, {"parentID", project}, {"styleName", id}, {"type", type}, {"active", true}};
}

struct CompanionTestHome {
    TemporaryFolder home;
    ScopedEnvironment homeVariable{"HOME", home.path().string()};
    ScopedEnvironment data{"XDG_DATA_HOME", (home / "data").string()};
    ScopedEnvironment state{"XDG_STATE_HOME", (home / "state").string()};
    FakeClock loopClock;
    FakeClockLoop loop{loopClock};
    FontProjectDirectory directory;
    std::unique_ptr<FontProjectManager> manager;

    // Makes the companion's folders and the manager, then "G" opens the project (a record's
    // project object, saved and of Glyphs 3 unless it says otherwise).
    void open(const std::string& project, const Json& styles) {
        testing::internal::CaptureStdout();
        companion_folders::createAppFolders();
        std::filesystem::create_directories(requestFile().parent_path());
        manager = std::make_unique<FontProjectManager>(
            loop, directory, FontProjectManager::Options{.observeTerminations = false, .watchNewProjects = false});
        const Json record = Json::array({Json{{"id", project}, {"type", "GlyphsFormat3"}, {"familyName", "F"},
                                              {"hasUnsavedChanges", false}, {"fileURL", "/f/A.glyphs"}, {"styles", styles}}});
        files::writeFileAtomically(companion_folders::openProjectsFolder() / "G.json", record.dump());
        manager->loadOpenProjectsRecord(companion_folders::openProjectsFolder() / "G.json");
        loop.runUntilIdle();
        testing::internal::GetCapturedStdout();
    }
    // The request file of "G".
    static std::filesystem::path requestFile() { return companion_folders::requestsFolder() / "G " / "G.json"; }
};

}  // namespace kn::test
