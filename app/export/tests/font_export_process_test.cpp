/*
 * Runs the font export step of a proof from start to end with replaced routes, and checks how
 * styles are divided among those routes. The fixture starts a shared job, gives the process one
 * style each for compiling, companion export and live export, and records statuses, presented
 * messages and the proof handed to generation. Tests replace single routes to reach the other
 * ends: failed, stopped or missing binary. The job, the defaults, the presenter and the project
 * directory are shared by the whole program, so they are set up before a run and put back
 * afterwards. The last test goes through the complete export run instead of the process alone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/export/export_completion.hpp"
#include "app/export/font_export_process.hpp"
#include "app/export/font_export_routes.hpp"
#include "app/export/proof_export_run.hpp"
#include "app/export/proof_gen_job.hpp"
#include "app/projects/font_project_directory.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using Status = ProofGenJob::Status;

// Keeps the messages instead of showing them, together with the job's status at the moment of the
// call. That status proves the order: the job has to change before the message appears, which a
// look after the run could not tell.
class RecordingPresenter final : public FailedFontExportPresenter {
public:
    void present(const FailedFontExportMessage& message) override {
        shown.push_back(message);
        statusWhileShown = CurrentProofGenJob::shared().status();
    }
    std::vector<FailedFontExportMessage> shown;
    std::optional<Status> statusWhileShown;
};

// The style name equals the ID, so a message title or reason such as "c1" points straight at the
// style that caused it.
FontProject::Style style(const std::string& id, const Uuid& project) {
    FontProject::Style s;
    s.id = id;
    s.parentID = project;
    s.styleName = id;
    s.type = FontProject::StyleType::source;
    return s;
}

// A proof of three project styles: one compiled, one exported by the plug-in, one written live.
class Process : public ::testing::Test {
public:
    void SetUp() override {
        // A new defaults object keeps the progress mark of one test from reaching the next.
        UserDefaults::setStandard(std::make_shared<UserDefaults>());
        // The mark is set before the process starts, so that a test can tell an end that clears it
        // from one that leaves it for generation.
        UserDefaults::standard().setBool(export_completion::proofGenInProgressKey, true);
        failed_font_export::setPresenter(presenter_);
        std::vector<ProofFont> fonts;
        // The order fixes the indices in projectStyleFonts: 0 is compiled, 1 is exported and 2 is
        // live. The stale export test picks its fonts by these indices, and reasons are expected
        // in the same order.
        for (const auto& s : {compiled_, exported_, live_}) {
            ProofFont font;
            font.associatedFontProjectStyle = s;
            fonts.push_back(font);
            inputs_.projectStyleFonts.push_back(font);
        }
        proof_.fonts.setStyles(fonts);
        inputs_.compileStyles = {compiled_};
        inputs_.companionExportStyles = {exported_};
        inputs_.liveExportStyles = {live_};
        // The process expects a job that is already in its font export, so the job is started with
        // the fake clock's time and moved there first.
        CurrentProofGenJob::shared().start(proof_.id, clock_.now());
        CurrentProofGenJob::shared().update([](ProofGenJob& job) {
            job.task = std::stop_source();
            return job.beginFontExport();
        });
        // Registered after the job has begun its font export, so statuses_ holds just the changes
        // that come from the run itself.
        observer_ = CurrentProofGenJob::shared().observe([this](std::optional<Status> status) {
            if (status) statuses_.push_back(*status);
        });
        routes_.clock = &clock_;
        // Compiling is the one step that moves the fake clock, by 2 seconds, which is why the
        // export duration is later exactly 2.0. It also returns a binary for the live style, so
        // that two routes compete for l1.
        routes_.compile = [this](const std::vector<FontProject::Style>&) {
            clock_.advance(seconds(2));
            return std::pair{StyleBinaries{{key(compiled_), "/fonts/compiled.ttf"}, {key(live_), "/fonts/compiled-live.ttf"}},
                             std::vector<std::pair<FontProject::Style, std::string>>{}};
        };
        // Reads the binary and the report from members when it is called, so a test can change the
        // outcome without replacing the route.
        routes_.companionExport = [this](const std::vector<FontProject::Style>& styles) {
            EXPECT_EQ(styles, std::vector{exported_});
            FontExporter::Outcome outcome;
            outcome.results.emplace_back(companionBinary_, companionReport_, request(exported_));
            outcome.allRequestsAnswered = true;
            return outcome;
        };
        // Stands in for the wait on a live export. It answers at once, but checks that the process
        // asks with a limit of 10 seconds.
        routes_.waitForBinary = [this](const FontSourceIdentity&, double timeout) {
            EXPECT_EQ(timeout, 10.0);
            return liveBinary_;
        };
        routes_.generate = [this](const Proof& proof) { generated_ = proof; };
        // Left empty, so the runs of this fixture copy no exported fonts.
        routes_.copyExportedFonts = nullptr;
    }
    // The observer captures this fixture and has to be removed before the fixture is gone;
    // otherwise the shared job would call into a destroyed object.
    void TearDown() override {
        CurrentProofGenJob::shared().removeObserver(observer_);
        failed_font_export::setPresenter(nullptr);
        UserDefaults::setStandard(nullptr);
    }
    // Builds the key by which compiled binaries are found again, from the project ID and the style
    // ID together.
    static FontSourceIdentity key(const FontProject::Style& s) { return FontSourceIdentity::projectStyle(s.parentID, s.id); }
    // The request keeps the whole style, not just its ID. The process compares it with the proof's
    // style when it assigns the binary.
    static CompanionRequest request(const FontProject::Style& s) {
        return CompanionRequest({CompanionRequest::ExportSource{s.id, s.parentID}}, ActiveCompanionPlugin("G"), s);
    }
    bool inProgress() const { return UserDefaults::standard().boolValue(export_completion::proofGenInProgressKey); }

    // Comes before the styles because their initialisers read it.
    const Uuid project_ = Uuid::random();
    const FontProject::Style compiled_ = style("u1", project_), exported_ = style("c1", project_), live_ = style("l1", project_);
    FakeClock clock_;
    Proof proof_;
    FontExportInputs inputs_;
    FontExportRoutes routes_;
    std::shared_ptr<RecordingPresenter> presenter_ = std::make_shared<RecordingPresenter>();
    std::vector<Status> statuses_;
    int observer_ = 0;
    std::optional<url::Url> companionBinary_ = url::Url("/exports/c1.otf");
    std::optional<std::string> companionReport_;
    std::optional<url::Url> liveBinary_ = url::Url("/live/l1.otf");
    std::optional<Proof> generated_;
};

TEST_F(Process, GenerationWithTheBinariesOfAllRoutes) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(runFontExportProcess(inputs_, proof_, routes_), FontExportEnd::generation);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(generated_);
    std::map<std::string, std::string> binaries;
    // Collected by style ID, so the comparison doesn't depend on the order of the fonts. Both
    // optionals are dereferenced, which relies on generation being reached only when each font has
    // a binary.
    for (const auto& font : generated_->fonts.styles()) binaries[font.associatedFontProjectStyle->id] = font.binaryURL->string();
    // The compiled binary wins over the live one of the same style.
    EXPECT_EQ(binaries, (std::map<std::string, std::string>{
                            {"u1", "/fonts/compiled.ttf"}, {"c1", "/exports/c1.otf"}, {"l1", "/fonts/compiled-live.ttf"}}));
    // The process fills in the binaries on a copy, and that copy is what generation receives.
    for (const auto& font : proof_.fonts.styles()) EXPECT_FALSE(font.binaryURL) << "the proof itself is not written";
    EXPECT_EQ(CurrentProofGenJob::shared().job()->fontExportDuration, 2.0);
    EXPECT_NE(printed.find("\U0001F6CD finished font export process. Duration: 2 seconds"), std::string::npos);
    EXPECT_TRUE(inProgress()) << "the completion of generation clears the mark";
    EXPECT_TRUE(presenter_->shown.empty());
}

// A save whose live export never came leaves an older binary: the editor is asked for the saved
// state instead of the PDF showing the older one without a word.
TEST_F(Process, AStaleLiveExportIsAskedOfTheEditor) {
    // The compiler returns nothing here. The fixture's route would give l1 a compiled binary,
    // which wins over the live one, and its age would not matter.
    routes_.compile = [](const std::vector<FontProject::Style>&) {
        return std::pair{StyleBinaries{}, std::vector<std::pair<FontProject::Style, std::string>>{}};
    };
    inputs_.compileStyles.clear();
    // Records each call separately, so the test can see that the stale style is asked for in a
    // second call, after c1 has been exported in the first.
    std::vector<std::vector<FontProject::Style>> asked;
    routes_.companionExport = [&](const std::vector<FontProject::Style>& styles) {
        asked.push_back(styles);
        FontExporter::Outcome outcome;
        for (const auto& s : styles) outcome.results.emplace_back(url::Url("/exports/" + s.id + ".otf"), std::nullopt, request(s));
        outcome.allRequestsAnswered = true;
        return outcome;
    };
    // Called with the live style and the binary the wait has just returned. True makes the process
    // drop /live/l1.otf in favour of the editor's answer.
    routes_.liveBinaryIsStale = [this](const FontProject::Style& s, const url::Url& binary) {
        EXPECT_EQ(s, live_);
        EXPECT_EQ(binary, *liveBinary_);
        return true;
    };
    // Drops u1, which nothing would compile in this test; left in, it would end the run as a
    // missing binary.
    proof_.fonts.setStyles({inputs_.projectStyleFonts[1], inputs_.projectStyleFonts[2]});
    inputs_.projectStyleFonts = proof_.fonts.styles();
    testing::internal::CaptureStdout();
    EXPECT_EQ(runFontExportProcess(inputs_, proof_, routes_), FontExportEnd::generation);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(asked, (std::vector<std::vector<FontProject::Style>>{{exported_}, {live_}}));
    ASSERT_TRUE(generated_);
    std::map<std::string, std::string> binaries;
    for (const auto& font : generated_->fonts.styles()) binaries[font.associatedFontProjectStyle->id] = font.binaryURL->string();
    EXPECT_EQ(binaries, (std::map<std::string, std::string>{{"c1", "/exports/c1.otf"}, {"l1", "/exports/l1.otf"}}));
    EXPECT_NE(printed.find("The live export of l1 is older than its saved project; asking the editor."), std::string::npos);
}

TEST(LiveExportAge, ABinaryOlderThanTheSavedFileOrPackageIsStale) {
    test::TemporaryFolder folder;
    const auto binary = folder / "live.otf";
    const auto file = folder / "Q.glyphs";
    const auto package = folder / "P.glyphspackage";
    test::writeFile(binary, "font");
    test::writeFile(file, "source");
    std::filesystem::create_directories(package / "glyphs");
    test::writeFile(package / "glyphs" / "a.glyph", "a");
    // All times are set relative to the binary's own, 5 seconds either way, so the test needs no
    // sleeping and doesn't depend on how finely the file system keeps time.
    const auto now = std::filesystem::last_write_time(binary);
    std::filesystem::last_write_time(file, now - std::chrono::seconds(5));
    // The package, its subfolder and the glyph were all written after the binary, so each is set
    // back. A single newer entry could make the package count as saved later.
    std::filesystem::last_write_time(package, now - std::chrono::seconds(5));
    std::filesystem::last_write_time(package / "glyphs", now - std::chrono::seconds(5));
    std::filesystem::last_write_time(package / "glyphs" / "a.glyph", now - std::chrono::seconds(5));
    EXPECT_FALSE(isOlderThanSource(binary, file));
    EXPECT_FALSE(isOlderThanSource(binary, package));
    std::filesystem::last_write_time(file, now + std::chrono::seconds(5));
    // Only the glyph file gets a newer time while both folders stay 5 seconds older, so a check of
    // the package folder's own time would miss this save.
    std::filesystem::last_write_time(package / "glyphs" / "a.glyph", now + std::chrono::seconds(5));
    EXPECT_TRUE(isOlderThanSource(binary, file));
    EXPECT_TRUE(isOlderThanSource(binary, package)) << "a glyph saved inside the package";
    // A binary that doesn't exist is not stale: there is no older font that could be used by
    // mistake.
    EXPECT_FALSE(isOlderThanSource(folder / "gone.otf", file));
}

TEST_F(Process, FailedExportShowsTheCompanionMessageAndEnds) {
    // No binary together with a report makes the companion result a failure instead of a style
    // that merely lacks a font.
    companionBinary_.reset();
    companionReport_ = "Something broke";
    // A compile failure too: only the companion message is shown.
    routes_.compile = [this](const std::vector<FontProject::Style>&) {
        return std::pair{StyleBinaries{}, std::vector<std::pair<FontProject::Style, std::string>>{{compiled_, "fontc failed"}}};
    };
    testing::internal::CaptureStdout();
    std::vector<std::string> reasons;
    EXPECT_EQ(runFontExportProcess(inputs_, proof_, routes_, &reasons), FontExportEnd::failed);
    testing::internal::GetCapturedStdout();
    // The window's report names each style and says why, the editor's report's first line too.
    EXPECT_EQ(reasons, (std::vector<std::string>{"\u201cc1\u201d couldn\u2019t be exported: Report from Glyphs: Something broke",
                                                 "\u201cu1\u201d couldn\u2019t be compiled: fontc failed"}));
    ASSERT_EQ(presenter_->shown.size(), 1u);
    ASSERT_EQ(presenter_->shown[0].details.size(), 1u);
    EXPECT_EQ(presenter_->shown[0].details[0].title, "c1");
    // The status changes before the presenter is called and becomes completeFailure after it
    // returns, as the recorded sequence below shows.
    EXPECT_EQ(presenter_->statusWhileShown, Status::showingFailureMessage);
    EXPECT_EQ(statuses_, (std::vector{Status::showingFailureMessage, Status::completeFailure}));
    EXPECT_FALSE(generated_);
    EXPECT_FALSE(inProgress());
}

// Each case changes the fixture through arrange and then runs the process. None of these ends
// presents a message or reaches generation, and all of them clear the progress mark.
TEST_F(Process, OtherEndsWithoutGeneration) {
    struct Case {
        std::string name;
        std::function<void(Process&)> arrange;
        FontExportEnd end;
        std::vector<Status> statuses;
        std::vector<std::string> reasons;  // one a style without a font, saying why
    };
    const std::vector<Case> cases{
        {"stopped by the user during a route",
         [](Process& p) {
             // Cancels the job from inside a route, as a user would during the wait. The process
             // has to notice this afterwards: the end is stopped, not missingBinary, and
             // stoppedByUser is not followed by completeFailure.
             p.routes_.waitForBinary = [](const FontSourceIdentity&, double) {
                 CurrentProofGenJob::shared().update([](ProofGenJob& job) { return job.cancel(); });
                 return std::optional<url::Url>();
             };
         },
         FontExportEnd::stopped, {Status::stoppedByUser}, {}},
        {"a live style without any binary",
         [](Process& p) {
             // With an empty compile result, u1 and l1 both lack a binary while c1 still has one,
             // so two reasons are expected, in proof order.
             p.liveBinary_.reset();
             p.routes_.compile = [](const std::vector<FontProject::Style>&) {
                 return std::pair{StyleBinaries{}, std::vector<std::pair<FontProject::Style, std::string>>{}};
             };
             // Supplies the explanation for l1 and gets the same limit as the wait. Without this
             // route a general sentence is used, as the next case shows for c1.
             p.routes_.whyNoLiveBinary = [](const FontProject::Style& style, double timeout) {
                 EXPECT_EQ(style.id, "l1");
                 EXPECT_EQ(timeout, 10.0);
                 return std::string("Glyphs 3 didn\u2019t export it within 10 seconds after it was saved");
             };
         },
         FontExportEnd::missingBinary, {Status::completeFailure},
         {"\u201cu1\u201d has no font: the compiler made no font of it.",
          "\u201cl1\u201d has no font: Glyphs 3 didn\u2019t export it within 10 seconds after it was saved."}},
        {"a companion result made for an older copy of the style",
         [](Process& p) {
             // The ID is unchanged but the name differs, so the style in the request no longer
             // equals the proof's style. The binary is not used, and c1 ends up without a font.
             p.routes_.companionExport = [&p](const std::vector<FontProject::Style>&) {
                 auto older = p.exported_;
                 older.styleName = "Before the rename";
                 FontExporter::Outcome outcome;
                 outcome.results.emplace_back(p.companionBinary_, std::nullopt, request(older));
                 outcome.allRequestsAnswered = true;
                 return outcome;
             };
         },
         FontExportEnd::missingBinary, {Status::completeFailure},
         {"\u201cc1\u201d has no font: the font editor didn\u2019t export it."}},
        {"requests left unanswered",
         [](Process& p) {
             // There are no results, just the text on the unanswered request. That text becomes
             // the reason as it stands, and the end is failed without a presented message.
             p.routes_.companionExport = [](const std::vector<FontProject::Style>&) {
                 return FontExporter::Outcome{.unanswered = "Glyphs 3 quit before it exported \u201cc1\u201d."};
             };
         },
         FontExportEnd::failed, {Status::completeFailure}, {"Glyphs 3 quit before it exported \u201cc1\u201d."}},
    };
    for (const auto& test : cases) {
        // The test framework has already run SetUp once, so it is undone first. Otherwise the
        // earlier observer would stay registered and record each status twice.
        TearDown();
        // Cleared by hand because SetUp doesn't empty these two members; this happens after the
        // observer is gone, so nothing can be added in between.
        statuses_.clear();
        generated_.reset();
        SetUp();
        test.arrange(*this);
        testing::internal::CaptureStdout();
        std::vector<std::string> reasons;
        EXPECT_EQ(runFontExportProcess(inputs_, proof_, routes_, &reasons), test.end) << test.name;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(reasons, test.reasons) << test.name;
        EXPECT_EQ(statuses_, test.statuses) << test.name;
        EXPECT_TRUE(presenter_->shown.empty()) << test.name;
        EXPECT_FALSE(generated_) << test.name;
        EXPECT_FALSE(inProgress()) << test.name;
    }
}

}  // namespace
}  // namespace kn

namespace kn {
namespace {

// Four styles belong to a UFO project, a saved project, an unsaved project and an unknown one. The
// expected division is the same for three of them whatever the update setting; only the saved
// project's style moves.
TEST(ProjectStyleDivision, RoutesByProjectKindAndUnsavedChanges) {
    FontProject ufo, savedGlyphs, unsavedGlyphs;
    ufo.id = Uuid::random();
    savedGlyphs.id = Uuid::random();
    unsavedGlyphs.id = Uuid::random();
    ufo.type = FontProject::FontProjectType::UFO;
    savedGlyphs.type = unsavedGlyphs.type = FontProject::FontProjectType::GlyphsFormat3;
    unsavedGlyphs.hasUnsavedChanges = true;
    const Uuid unknown = Uuid::random();
    Proof proof;
    std::vector<ProofFont> fonts;
    for (const auto& [id, project] : std::vector<std::pair<std::string, Uuid>>{
             {"u", ufo.id}, {"s", savedGlyphs.id}, {"x", unknown}, {"n", unsavedGlyphs.id}}) {
        ProofFont font;
        font.associatedFontProjectStyle = style(id, project);
        fonts.push_back(font);
    }
    fonts.push_back(ProofFont{});  // a font file of its own
    proof.fonts.setStyles(fonts);
    // Finds nothing for the unknown project. Its style still has to get a route, and the live one
    // is expected.
    const auto lookup = [&](const Uuid& id) -> std::optional<FontProject> {
        for (const auto& p : {ufo, savedGlyphs, unsavedGlyphs})
            if (p.id == id) return p;
        return std::nullopt;
    };
    const auto ids = [](const std::vector<FontProject::Style>& styles) {
        std::set<std::string> result;
        for (const auto& s : styles) result.insert(s.id);
        return result;
    };
    struct Case {
        bool autoUpdateOff;
        std::set<std::string> compile, companion, live;
    };
    // With automatic updates, "s" waits for its live export; with updates off it goes to the
    // companion. "n" has unsaved changes and goes to the companion both times.
    for (const auto& test : {Case{false, {"u"}, {"n"}, {"s", "x"}}, Case{true, {"u"}, {"n", "s"}, {"x"}}}) {
        const auto inputs = divideProjectStyles(proof, lookup, {ufo, savedGlyphs, unsavedGlyphs}, test.autoUpdateOff);
        // Five fonts go in and four come out, because the font without a project style needs no
        // export.
        EXPECT_EQ(inputs.projectStyleFonts.size(), 4u);
        EXPECT_EQ(ids(inputs.compileStyles), test.compile) << test.autoUpdateOff;
        EXPECT_EQ(ids(inputs.companionExportStyles), test.companion) << test.autoUpdateOff;
        EXPECT_EQ(ids(inputs.liveExportStyles), test.live) << test.autoUpdateOff;
    }
}

TEST(ExportRunWithProjectStyles, AFontWithoutBinaryEndsTheRunWithoutCompletion) {
    UserDefaults::setStandard(std::make_shared<UserDefaults>());
    // A UFO project the application knows, whose source is there but whose style has no binary.
    const auto folder = std::filesystem::temp_directory_path() / ("kn-run-project-" + Uuid::random().uuidString());
    std::filesystem::create_directories(folder / "Light.ufo");
    FontProject project;
    project.id = Uuid::random();
    project.fileURL = folder / "Light.ufo";
    project.styles = {style("l", project.id)};
    // Makes the project known to the whole application, as the run looks it up there and not
    // through the options.
    FontProjectDirectory::shared().setOtherProjects({project});
    Proof proof;
    proof.settings.exportedFiles.exportFolder = LinkedFile{folder};
    ProofFont font;
    font.associatedFontProjectStyle = project.styles[0];
    proof.fonts.setStyles({font});
    FakeClock clock;
    ExportRunOptions options;
    options.engine = ExportEngine::app;
    options.completion.clock = &clock;
    FontExportRoutes routes;
    routes.compile = [](const std::vector<FontProject::Style>&) {
        return std::pair{StyleBinaries{}, std::vector<std::pair<FontProject::Style, std::string>>{}};
    };
    // Returns no binary at once, so the run gets to its missing binary end without waiting.
    routes.waitForBinary = [](const FontSourceIdentity&, double) { return std::optional<url::Url>(); };
    routes.copyExportedFonts = nullptr;
    options.fontExportRoutes = routes;
    // The lookup finds no project and none is open, so the style takes the live route, the one
    // that then returns nothing.
    options.divideProjectStyles = [](const Proof& p) { return divideProjectStyles(p, [](const Uuid&) { return std::nullopt; }, {}, false); };
    testing::internal::CaptureStdout();
    const ExportRunOutcome outcome = runExport(proof, options);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(outcome.status, ProofGenJob::Status::completeFailure);
    EXPECT_TRUE(outcome.exportedFiles.empty());
    EXPECT_NE(printed.find("don\u2019t have a binary. Stopping."), std::string::npos);
    // The project sets no family name, so the title starts with "Untitled Font", followed by the
    // style name "l".
    EXPECT_EQ(outcome.failures, std::vector<std::string>{"\u201cUntitled Font l\u201d has no font: the font editor didn\u2019t export it."});
    EXPECT_FALSE(UserDefaults::standard().boolValue(export_completion::proofGenInProgressKey));
    // The defaults and the project directory are shared with other tests, so both are put back
    // before the folder is deleted.
    UserDefaults::setStandard(nullptr);
    FontProjectDirectory::shared().setOtherProjects({});
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kn
