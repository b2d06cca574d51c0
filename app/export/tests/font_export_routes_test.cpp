/*
 * Checks the real export routes against a font project manager, with the test playing the plug-in.
 * Requests and answers travel as files: the test waits for the request file, reads its ID and
 * writes a font and a text file under that ID into the plug-in's exports folder. Two kinds of time
 * are involved, a main queue that moves only when the test drives it and a fake clock for the
 * exporter's waits. The tests cover the division of styles, the companion export and the request
 * for a single live style.
 */
#include <gtest/gtest.h>

#include <future>
#include <set>
#include <thread>

#include "app/coding/coding.hpp"
#include "app/export/font_export_routes.hpp"
#include "app/export/proof_export_run.hpp"
#include "app/export/tests/companion_test_home.hpp"
#include "app/projects/companion_folders.hpp"
#include "app/projects/font_project_manager.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/task.hpp"
#include "platform/native/tasks/thread_pool.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

const std::string glyphsProject = "11111111-0000-4000-8000-000000000000";
const std::string ufoProject = "33333333-0000-4000-8000-000000000000";

Json styleJson(const std::string& id, const std::string& project) { return test::companionStyleJson(id, project); }

// Decodes the same JSON that describes the projects' styles, so a style made here equals the one
// the manager loaded.
FontProject::Style style(const std::string& id, const std::string& project) {
    return sharedJSONDecoder().decode<FontProject::Style>(styleJson(id, project).dump());
}

// A set makes the comparisons independent of the order in which styles are divided.
std::set<std::string> ids(const std::vector<FontProject::Style>& styles) {
    std::set<std::string> result;
    for (const auto& s : styles) result.insert(s.id);
    return result;
}

// A saved Glyphs project open in plug-in "G", a UFO project among the other projects, and a proof
// with a style of each and one of a project nobody knows.
class Routes : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults::setStandard(std::make_shared<UserDefaults>());
        // Loaded as JSON text, so the UFO project gets in through the directory's decoding like a
        // stored state.
        companion_.directory.loadState(
            Json{{"other", Json::array({Json{{"id", ufoProject}, {"type", "UFO"}, {"familyName", "U"}, {"fileURL", "/f/U.ufo"},
                                             {"styles", Json::array({styleJson("u", ufoProject)})}}})}}
                .dump());
        companion_.open(glyphsProject, Json::array({styleJson("g", glyphsProject)}));
        manager_ = companion_.manager.get();
        std::vector<ProofFont> fonts;
        for (const auto& s : {style("u", ufoProject), style("g", glyphsProject), style("x", "44444444-0000-4000-8000-000000000000")})
            fonts.push_back(ProofFont::projectStyle(s));
        proof_.fonts.setStyles(fonts);
    }
    void TearDown() override {
        // The manager is destroyed while the test's defaults are still in place. After this,
        // manager_ points to nothing usable.
        companion_.manager.reset();
        UserDefaults::setStandard(nullptr);
    }

    test::CompanionTestHome companion_;
    FontProjectManager* manager_ = nullptr;
    // A reference into companion_, which therefore has to be declared first.
    FakeClockLoop& loop_ = companion_.loop;
    Proof proof_;
};

TEST_F(Routes, DivisionByTheManagersProjectsAndAutomaticUpdates) {
    struct Case {
        std::optional<bool> autoUpdateFont;
        std::set<std::string> companion, live;
    };
    // The unset case must come first, because the defaults keep the value once a later case has
    // set it. Unset gives the same division as true: "g" goes live, and only false sends it to the
    // companion.
    for (const auto& test : {Case{std::nullopt, {}, {"g", "x"}}, Case{true, {}, {"g", "x"}}, Case{false, {"g"}, {"x"}}}) {
        if (test.autoUpdateFont) UserDefaults::standard().setBool("autoUpdateFont", *test.autoUpdateFont);
        const auto inputs = divideProjectStylesOfOpenProjects(proof_, *manager_);
        const std::string name = test.autoUpdateFont ? (*test.autoUpdateFont ? "on" : "off") : "unset";
        EXPECT_EQ(ids(inputs.compileStyles), std::set<std::string>{"u"}) << name;
        EXPECT_EQ(ids(inputs.companionExportStyles), test.companion) << name;
        EXPECT_EQ(ids(inputs.liveExportStyles), test.live) << name;
        EXPECT_EQ(inputs.projectStyleFonts.size(), 3u) << name;
    }
}

TEST_F(Routes, WithoutAProofFontManagerNoLiveBinaryAppears) {
    FontExportServices services;
    services.mainQueue = &loop_;
    services.projects = manager_;
    const auto routes = makeFontExportRoutes(services);
    // Returns without the loop being driven or a clock being advanced, so the 10 seconds aren't
    // waited out.
    EXPECT_FALSE(routes.waitForBinary(FontSourceIdentity::projectStyle(*Uuid::fromString(glyphsProject), "g"), 10.0));
    ExportRunOptions options;
    installFontExportRoutes(options, services);
    EXPECT_TRUE(options.fontExportRoutes && options.fontExportRoutes->compile && options.fontExportRoutes->companionExport);
    EXPECT_TRUE(options.divideProjectStyles);
}

// The companion route on its worker while the test drives the main queue and plays the plug-in:
// an answered request gives its binary; an editor that quits while its request waits ends the wait.
TEST_F(Routes, CompanionRouteAnswersAndAQuitEditor) {
    namespace fs = std::filesystem;
    FakeClock ticks;
    ThreadPool worker(1);
    FontExportServices services;
    services.mainQueue = &loop_;
    services.projects = manager_;
    services.worker = &worker;
    services.exporterClock = &ticks;
    const auto routes = makeFontExportRoutes(services);
    const fs::path request = test::CompanionTestHome::requestFile();
    // Runs the route on another thread, because it blocks until its main queue work is done and
    // this thread has to do that work. Calls onRequest once, with the ID from the request file.
    const auto run = [&](const std::function<void(const std::string&)>& onRequest) {
        auto running = std::async(std::launch::async, [&] { return routes.companionExport({style("g", glyphsProject)}); });
        bool seen = false;
        while (running.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            loop_.runUntilIdle();
            if (!seen && fs::exists(request)) {
                seen = true;
                onRequest(json_text::parseOrdered(files::readFile(request))["id"].get<std::string>());
            }
            // The clock moves in steps of 0.15 seconds and only while something sleeps on it, so
            // no time passes before the exporter has begun to wait.
            if (ticks.sleeperCount() > 0) ticks.advance(seconds(0.15));
        }
        EXPECT_TRUE(seen);
        // A request file left behind would be taken for the next run's request, and its old ID
        // would be answered.
        fs::remove(request);
        return running.get();
    };
    testing::internal::CaptureStdout();
    auto outcome = run([](const std::string& id) {
        // The font is written before its text file, so it is already there when the text file
        // appears.
        files::writeFileAtomically(companion_folders::pluginExportsFolder() / (id + ".otf"), "font");
        files::writeFileAtomically(companion_folders::pluginExportsFolder() / (id + ".txt"), "");
    });
    ASSERT_EQ(outcome.results.size(), 1u);
    EXPECT_TRUE(outcome.results[0].fontBinaryFile);
    EXPECT_TRUE(outcome.allRequestsAnswered);

    // Removing the plug-in's open projects plays the editor quitting. The route then has to return
    // by itself with no results; if it didn't, the loop above would go on.
    outcome = run([this](const std::string&) { manager_->removeOpenProjects(ActiveCompanionPlugin("G")); });
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(outcome.results.empty());
    EXPECT_FALSE(outcome.allRequestsAnswered);
}

// The proof font manager's request to the editor: built on the main queue, answered through it
// with the font; a cancelled request stops waiting at once, and its answer is neither awaited nor
// called back.
TEST_F(Routes, TheEditorRequestOfALiveStyleAnswersOrEndsWhenCancelled) {
    namespace fs = std::filesystem;
    FakeClock ticks;
    ThreadPool worker(1);
    FontExportServices services;
    services.mainQueue = &loop_;
    services.projects = manager_;
    services.worker = &worker;
    services.exporterClock = &ticks;
    const auto ask = editorExportOfLiveStyles(services);
    const auto g = FontSourceIdentity::projectStyle(*Uuid::fromString(glyphsProject), "g");
    const fs::path request = test::CompanionTestHome::requestFile();
    struct Answer {
        std::optional<url::Url> font;
        std::string why;
    };
    std::vector<Answer> answers;
    const auto done = [&](std::optional<url::Url> font, std::string why) { answers.push_back({std::move(font), std::move(why)}); };
    // The id of the request the plug-in was sent, once it is there (none after ten seconds).
    const auto sentID = [&]() -> std::string {
        for (int tries = 0; tries < 10000 && !fs::exists(request); ++tries) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return fs::exists(request) ? json_text::parseOrdered(files::readFile(request))["id"].get<std::string>() : "";
    };
    testing::internal::CaptureStdout();

    Task answered = ask(g, done);
    const std::string id = sentID();
    ASSERT_FALSE(id.empty());
    files::writeFileAtomically(companion_folders::pluginExportsFolder() / (id + ".otf"), "font");
    files::writeFileAtomically(companion_folders::pluginExportsFolder() / (id + ".txt"), "");
    // Advances the exporter's clock but leaves the main queue alone, so the task can finish while
    // its answer is still queued.
    while (!answered.waitFor(std::chrono::milliseconds(1)))
        if (ticks.sleeperCount() > 0) ticks.advance(seconds(0.15));
    EXPECT_TRUE(answers.empty()) << "the answer comes on the main queue";
    loop_.runUntilIdle();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].font, url::Url(companion_folders::pluginExportsFolder() / (id + ".otf")));
    // The text file is gone once the answer has been taken in, while the font has to remain for
    // its user.
    EXPECT_FALSE(fs::exists(companion_folders::pluginExportsFolder() / (id + ".txt")));
    fs::remove(request);

    // The editor never answers (the limit is 120 s of a clock nobody advances): the cancel alone ends the wait.
    Task waiting = ask(g, done);
    ASSERT_FALSE(sentID().empty());
    // Waits until the exporter really sleeps on the clock, so the cancel meets a request in the
    // middle of its wait and not one that is still starting.
    ASSERT_TRUE(ticks.waitForSleepers(1));
    waiting.cancel();
    EXPECT_TRUE(waiting.waitFor(std::chrono::seconds(10)));
    // Gives a callback that was queued by mistake the chance to run; without this turn the count
    // below would prove nothing.
    loop_.runUntilIdle();
    EXPECT_EQ(answers.size(), 1u) << "a cancelled request calls nothing back";
    fs::remove(request);

    // A style whose project is not open is answered at once, without a task.
    const Task none = ask(FontSourceIdentity::projectStyle(Uuid::random(), "g"), done);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(none.isFinished());
    // The loop hasn't been driven since the call, so this second answer came from within ask
    // itself.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1].font);
    EXPECT_EQ(answers[1].why, "its font project isn\u2019t open in a font editor any more");
}

}  // namespace
}  // namespace kn
