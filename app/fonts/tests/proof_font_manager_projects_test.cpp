/*
 * Drives ProofFontManager through the life of font project styles: compiling UFO sources, picking
 * up live exports from the font editor, waiting for binaries and sweeping old build folders. Work
 * moves in two stages: a call queues background jobs on a manual executor, and settle() runs them
 * and then the main queue, so a test can look at the state both before and after. Timers follow
 * the fake clock, while file dates are real and are set by hand where age matters. The compiler,
 * project directory and file monitor are shared objects, which the fixture sets up and clears
 * around each test. Results are read mostly from each style's availability: its binary, whether
 * one is awaited, and the last error.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "app/fonts/build_folder_sweep.hpp"
#include "app/fonts/font_compiler.hpp"
#include "app/fonts/live_font_exports.hpp"
#include "app/fonts/tests/proof_font_manager_fixture.hpp"
#include "app/projects/companion_folders.hpp"
#include "app/projects/font_project_directory.hpp"
#include "platform/native/tasks/cancellation.hpp"
#include "platform/native/tasks/task.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;
using Availability = FontProjectStyleBinaryAvailability;

// A compiler whose compiles fail with the error given, or copy a font when none is given.
class ScriptedCompiler final : public FontcCompiler {
public:
    // The executor is the fixture's manual one, so no build starts until a test runs the
    // background work.
    ScriptedCompiler(Executor& target, fs::path font) : FontcCompiler(target), font_(std::move(font)) {}
    std::exception_ptr failure;
    std::vector<fs::path> compiledFiles;

protected:
    url::Url build(const FontcCompileRequest& request, std::stop_token) override {
        // Recorded before the failure is thrown, so compiledFiles counts attempts and not just
        // successes.
        compiledFiles.push_back(request.sourceURL);
        if (failure) std::rethrow_exception(failure);
        auto target = *currentBinaryURL(request.source);
        fs::create_directories(target.parent_path());
        // Every build of a style writes to the same path, so a second compile has to replace the
        // earlier file.
        fs::copy_file(font_, target, fs::copy_options::overwrite_existing);
        return target;
    }

private:
    fs::path font_;
};

// Adds a scripted compiler and one UFO project to the manager fixture. The base constructor has
// already made the manager, so the compiler is put in place afterwards, before a test registers
// any source.
class ProjectStylesTest : public test::ProofFontManagerTest {
protected:
    ProjectStylesTest() {
        companion_folders::createAppFolders();
        compiler = std::make_shared<ScriptedCompiler>(background, test::dejaVuPath("DejaVuSans.ttf"));
        FontcCompiler::setShared(compiler);
        FontProjectDirectory::shared().reset();
        ufoFile = folder / "Family.ufo";
        fs::create_directories(ufoFile);
    }
    ~ProjectStylesTest() override {
        // Runs before the base class lets the manager go. The snapshot requester has to be cleared
        // because tests install lambdas that refer to their own local variables.
        FontcCompiler::setShared(nullptr);
        FontProjectDirectory::shared().setSnapshotRequester({});
        FontProjectDirectory::shared().reset();
    }

    // The UFO project open in the editor, with unsaved changes or not, and a fresh snapshot's id.
    void openProject(bool unsaved, std::optional<std::string> freshSnapshot = std::nullopt) {
        FontProject project;
        project.id = projectID;
        project.fileURL = ufoFile;
        project.hasUnsavedChanges = unsaved;
        project.freshSnapshotRequestID = std::move(freshSnapshot);
        project.styles.push_back(FontProject::Style{"Bold", projectID});
        // Replaces the whole list of open projects, so calling this again changes the state of the
        // one project instead of adding another.
        FontProjectDirectory::shared().setOpenProjects({project});
    }
    const Availability& availability(const FontSourceIdentity& style) const {
        return manager->projectStyleBinaryAvailability().at(style);
    }
    // Lays out a snapshot as two entries with the same stem, the UFO folder and a text file beside
    // it. Both have to be gone after the compile.
    fs::path snapshotNamed(const std::string& id) {
        const fs::path snapshot = companion_folders::pluginExportsFolder() / (id + ".ufo");
        fs::create_directories(snapshot);
        std::ofstream(companion_folders::pluginExportsFolder() / (id + ".txt")) << "";
        return snapshot;
    }

    std::shared_ptr<ScriptedCompiler> compiler;
    fs::path ufoFile;
    const Uuid projectID = Uuid::random();
    const FontSourceIdentity bold = FontSourceIdentity::projectStyle(projectID, "Bold");
};

// --- Compiles --------------------------------------------------------------------------------------

TEST_F(ProjectStylesTest, RegisteredUFOStyleIsCompiledOnceAndItsBinaryRecorded) {
    manager->compileProjectSource(bold, true);  // not a known source: nothing happens
    EXPECT_TRUE(manager->projectStyleBinaryAvailability().empty());
    EXPECT_EQ(manager->pendingCompileCount(), 0u);

    manager->setUFOProjectSources({{bold, ufoFile}}, proofA);
    // Read before settle(): the entry exists at once and says that a binary is awaited, though the
    // compile is still only queued.
    EXPECT_EQ(availability(bold), (Availability{std::nullopt, true, std::nullopt}));
    EXPECT_EQ(ExternalFileMonitor::shared().watchedPaths(proofA), std::vector<std::string>{url::canonicalPath(ufoFile)});
    settle();
    const auto current = *currentBinaryURL(bold);
    EXPECT_EQ(availability(bold), (Availability{current, false, std::nullopt}));
    EXPECT_EQ(compiler->compiledFiles, std::vector<fs::path>{ufoFile});
    EXPECT_EQ(countLines("✅ Compiled font source " + bold.description() + " → current.ttf"), 1u);

    // A second proof using the same style shares its entry, so the compile count stays at one.
    manager->setUFOProjectSources({{bold, ufoFile}}, proofB);  // already has an entry: no compile
    settle();
    EXPECT_EQ(compiler->compiledFiles.size(), 1u);
    // The style's build folder is reported as in use, which is what keeps the sweep of old folders
    // away from it.
    EXPECT_TRUE(manager->buildFolderPathsInUse().contains(url::canonicalPath(*styleExportFolderURL(bold))));
}

TEST_F(ProjectStylesTest, WithoutAutomaticUpdatesOnlyTheExistingBinaryIsRecorded) {
    // Has to be off before the source is registered, because registration is what would queue the
    // first compile.
    defaults.store().setBool(font_data_log::autoUpdateFontKey, false);
    const auto current = *currentBinaryURL(bold);
    fs::create_directories(current.parent_path());
    fs::copy_file(test::dejaVuPath("DejaVuSans.ttf"), current);
    manager->setUFOProjectSources({{bold, ufoFile}}, proofA);
    // The binary left from earlier is found on disk and recorded straight away, with nothing
    // marked as compiling.
    EXPECT_EQ(availability(bold), (Availability{current, false, std::nullopt}));
    settle();
    EXPECT_TRUE(compiler->compiledFiles.empty());

    // Turning updates on compiles every known source from its saved file.
    openProject(true);
    // Changing the setting is enough to start the compile; no call to the manager is needed. The
    // saved file is the expected source even though the project is open with unsaved changes.
    defaults.store().setBool(font_data_log::autoUpdateFontKey, true);
    settle();
    EXPECT_EQ(compiler->compiledFiles, std::vector<fs::path>{ufoFile});
    EXPECT_TRUE(fs::exists(companion_folders::fontsInUseFile()));
}

TEST_F(ProjectStylesTest, FailuresKeepTheLastBinaryAndCancellationsKeepTheLastError) {
    manager->setUFOProjectSources({{bold, ufoFile}}, proofA);
    settle();
    const auto current = *currentBinaryURL(bold);

    // The output has an ordinary line before the error line. The message shown to the user leaves
    // out "warming up" and keeps "ERROR bad glyph".
    compiler->failure = std::make_exception_ptr(FontcError::compileFailed(1, "warming up\nERROR bad glyph\n"));
    manager->compileProjectSource(bold, false);
    EXPECT_TRUE(availability(bold).isCompiling);
    // The earlier binary stays available during the recompile, so proofs can go on drawing with
    // it.
    EXPECT_EQ(availability(bold).binaryURL, current);
    settle();
    const std::string message = "The font failed to compile (exit 1):\nERROR bad glyph";
    EXPECT_EQ(availability(bold), (Availability{current, false, message}));
    // The log names the error case and its exit code, whereas the availability carries the
    // readable message.
    EXPECT_EQ(countLines("❌ Failed to compile font source " + bold.description() + ": compileFailed(exitCode: 1"), 1u);

    // A cancelled compile says nothing about the source, so the error from the failed run before
    // it has to survive.
    compiler->failure = std::make_exception_ptr(CancellationError());
    const size_t lines = log.size();
    manager->compileProjectSource(bold, false);
    settle();
    EXPECT_EQ(availability(bold), (Availability{current, false, message}));
    // Nothing is logged either: a cancellation counts neither as a success nor as a failure.
    EXPECT_EQ(log.size(), lines);
}

TEST_F(ProjectStylesTest, UnsavedChangesAreCompiledFromASnapshotThatIsRemovedAfterwards) {
    openProject(true);
    const fs::path snapshot = snapshotNamed("REQUEST-1");
    int requests = 0;
    FontProjectDirectory::shared().setSnapshotRequester(
        [&](const FontProject::Style& style, FontProjectDirectory::SnapshotCompletion completion) {
            ++requests;
            EXPECT_EQ(style.id, "Bold");
            // Completes inside the request itself, so the manager has to cope with an answer that
            // arrives before the call returns.
            completion(snapshot);
        });
    manager->setUFOProjectSources({{bold, ufoFile}}, proofA);
    settle();
    EXPECT_EQ(requests, 1);
    // The path handed to the compiler is the snapshot's and not ufoFile, so the unsaved edits are
    // what gets built.
    EXPECT_EQ(compiler->compiledFiles, std::vector<fs::path>{snapshot});
    EXPECT_FALSE(fs::exists(snapshot));
    EXPECT_FALSE(fs::exists(companion_folders::pluginExportsFolder() / "REQUEST-1.txt"));

    // The editor still names that snapshot as fresh: the existing binary is taken as it is.
    openProject(true, "REQUEST-1");
    // Emptied so that the next check sees only compiles made after this point.
    compiler->compiledFiles.clear();
    manager->compileProjectSource(bold, true);
    settle();
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(compiler->compiledFiles.empty());
    // The style is not left waiting: skipping the compile still ends with the binary recorded and
    // no error.
    EXPECT_EQ(availability(bold), (Availability{*currentBinaryURL(bold), false, std::nullopt}));
}

TEST_F(ProjectStylesTest, WithoutASnapshotTheSavedFileIsCompiled) {
    openProject(true);  // no requester installed: the plug-in is unavailable
    manager->setUFOProjectSources({{bold, ufoFile}}, proofA);
    settle();
    EXPECT_EQ(compiler->compiledFiles, std::vector<fs::path>{ufoFile});
    EXPECT_EQ(countLines("⚠️ Couldn’t get unsaved changes for " + bold.description() +
                         ", using the saved file: This font project is not currently open in the font editor."),
              1u);

    // Saved projects are compiled from their file without asking for a snapshot.
    int requests = 0;
    // This requester counts calls and never completes, so a compile that asked it for a snapshot
    // would get no answer.
    FontProjectDirectory::shared().setSnapshotRequester(
        [&](const FontProject::Style&, FontProjectDirectory::SnapshotCompletion) { ++requests; });
    openProject(false);
    manager->compileProjectSource(bold, true);
    settle();
    EXPECT_EQ(requests, 0);
    // One compile from the first part of the test and one from this call.
    EXPECT_EQ(compiler->compiledFiles.size(), 2u);
}

TEST_F(ProjectStylesTest, ProjectFileEventsCompileOrMarkTheSourceDeleted) {
    // Two styles of one file, so that a single file event has to reach both of them.
    const FontSourceIdentity light = FontSourceIdentity::projectStyle(projectID, "Light");
    manager->setUFOProjectSources({{bold, ufoFile}, {light, ufoFile}}, proofA);
    settle();
    compiler->compiledFiles.clear();
    manager->handleExternalFileEvent({ufoFile, WatchedFileKind::fontSource, {ExternalFileChangeType::Case::modified, {}}});
    settle();
    // One event for the shared file gives one compile for each style, two in all.
    EXPECT_EQ(compiler->compiledFiles.size(), 2u);

    manager->handleExternalFileEvent({ufoFile, WatchedFileKind::fontSource, {ExternalFileChangeType::Case::deleted, {}}});
    // Checked without settle(), since the deletion is recorded at once. The last binary is kept,
    // so proofs still have something to draw.
    for (const auto& style : {bold, light}) {
        EXPECT_EQ(availability(style).lastError, std::string("The font source was deleted."));
        EXPECT_TRUE(availability(style).binaryURL.has_value());
    }

    // When no proof uses the styles any more, their entries go.
    manager->unregisterProof(proofA);
    // The entries are checked only after the queued work has run, so the clean-up need not be
    // finished when unregisterProof returns.
    settle();
    EXPECT_TRUE(manager->projectStyleBinaryAvailability().empty());
    EXPECT_TRUE(manager->projectSourceURLs().empty());
}

TEST_F(ProjectStylesTest, RebuiltBinariesReloadWhenUsedAndAreForgottenOtherwise) {
    manager->setUFOProjectSources({{bold, ufoFile}}, proofA);
    settle();
    const auto current = *currentBinaryURL(bold);
    const auto key = variant(current);
    // Registers the built file as a font in use, the way a proof drawing with it would. Only then
    // does a rebuild count as a change that needs a reload.
    manager->registerBinaryVariants({{key, current}}, proofA);
    settle();
    manager->compileProjectSource(bold, false);
    settle();
    // The generation goes up when a binary in use is rebuilt, which lets users of the old data
    // tell that it is out of date.
    EXPECT_EQ(manager->sourceGenerations().at(key.source), 1u);

    const auto unused = copyOf("DejaVuSans.ttf", "Unused.ttf");
    manager->clearCachedDataForRecompiledBinaryAt(unused);
    EXPECT_EQ(countLines("🧹 Cleared cached data for recompiled Unused.ttf"), 1u);
    // No proof uses this file, so its cached data is dropped and no load is queued.
    EXPECT_EQ(background.size(), 0u);
    manager->clearCachedDataForRecompiledBinaryAt(current);
    // The same call for a file in use starts a reload immediately, before any background work has
    // run.
    EXPECT_EQ(sourceState(current), ProofFontManager::SourceState::Case::loading);
}

// --- Waiting for a binary --------------------------------------------------------------------------

TEST_F(ProjectStylesTest, WaitForBinaryPollsUntilTheFileExistsOrTheDeadline) {
    // The outer optional tells whether the callback has come, the inner one whether it brought a
    // binary. An answer of "none" can thus be told apart from no answer yet.
    std::optional<std::optional<url::Url>> answer;
    auto wait = [&](double timeout) {
        answer.reset();
        manager->waitForBinary(bold, timeout, [&](std::optional<url::Url> binary) { answer = binary; });
    };
    // Answered on the spot although the timeout is five seconds: with the project closed, no
    // binary can be expected.
    wait(5);  // the project is not open
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->has_value());

    openProject(false);
    manager->setUFOProjectSources({{bold, ufoFile}}, proofA);
    settle();
    const auto current = *currentBinaryURL(bold);
    // The availability still names this binary, so the waits below show that the file on disk is
    // what counts.
    fs::remove(current);
    wait(0);  // no waiting at all
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->has_value());

    wait(2);
    // The file is still absent and the deadline of 2 seconds is far off, so the wait must stay
    // open.
    loop.advance(std::chrono::milliseconds(450));
    EXPECT_FALSE(answer.has_value());
    FontProjectDirectory::shared().setOpenProjects({});  // closing the project does not end the wait
    fs::copy_file(test::dejaVuPath("DejaVuSans.ttf"), current);
    // The file appeared at 450 ms and the clock now reaches 600 ms, so a poll in between has to
    // find it, long before the deadline.
    loop.advance(std::chrono::milliseconds(150));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, current);

    fs::remove(current);
    openProject(false);
    wait(1);
    loop.advance(std::chrono::milliseconds(900));
    EXPECT_FALSE(answer.has_value());
    // With a timeout of 1 second, 900 ms is still too early and 1050 ms is past the deadline, so
    // the callback now brings no binary.
    loop.advance(std::chrono::milliseconds(150));
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->has_value());
}

// --- Live font exports -----------------------------------------------------------------------------

TEST(LiveFontExportNames, PartsStyleAndTimeStamp) {
    const std::string uuid = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    const auto project = *Uuid::fromString(uuid);
    // A case without a style is a name that has to be refused; its stamp is then not looked at.
    struct Case {
        std::string name;
        std::optional<std::string> style;
        double stamp = 0;
    };
    // Extra spaces around the parts are dropped, so "   Bold    700" gives the style "Bold" and
    // the stamp 700. A name with only a stamp has no style and is refused. "inf" and "nan" are
    // refused as well, although common number parsers accept them; a stamp of that kind could not
    // be put in order with others.
    const std::vector<Case> cases = {
        {uuid + " Bold Italic 1234.5", "Bold Italic", 1234.5},
        {uuid + "   Bold    700", "Bold", 700},
        {uuid + " 1234.5", std::nullopt},
        {"not-a-uuid Bold 1234.5", std::nullopt},
        {uuid + " Bold later", std::nullopt},
        {uuid + " Bold inf", std::nullopt},
        {uuid + " Bold nan", std::nullopt},
    };
    for (const auto& c : cases) {
        auto parsed = live_font_exports::parseName(c.name);
        ASSERT_EQ(parsed.has_value(), c.style.has_value()) << c.name;
        if (!parsed) continue;
        EXPECT_EQ(parsed->first, FontSourceIdentity::projectStyle(project, *c.style));
        EXPECT_EQ(parsed->second, c.stamp);
    }
    // The extension is matched without regard to case, and only font types that count as live
    // exports pass.
    EXPECT_TRUE(live_font_exports::parseFile(uuid + " Bold 1.OTF").has_value());
    EXPECT_FALSE(live_font_exports::parseFile(uuid + " Bold 1.woff").has_value());
    // Whole numbers keep one decimal, so 700 is written as "700.0" in file names and log lines.
    EXPECT_EQ(live_font_exports::timeStampText(700), "700.0");
    EXPECT_EQ(live_font_exports::timeStampText(1234.5), "1234.5");
}

// Adds helpers that write exports into the live export folder under the names the manager parses,
// and that set their file dates.
class LiveExportsTest : public ProjectStylesTest {
protected:
    fs::path exportOf(const FontSourceIdentity& style, double stamp, const std::string& extension = "otf") {
        const auto* parts = style.asProjectStyle();
        // For the style "Bold" and the stamp 100 the name is the project's UUID followed by " Bold
        // 100.0.otf". The manager learns both the style and the order of exports from this name.
        const fs::path file = companion_folders::liveFontExportsFolder() /
                              (parts->projectID.uuidString() + " " + parts->styleID + " " +
                               live_font_exports::timeStampText(stamp) + "." + extension);
        fs::copy_file(test::dejaVuPath("DejaVuSans.ttf"), file, fs::copy_options::overwrite_existing);
        return file;
    }
    void age(const fs::path& file, int seconds) {
        // File dates come from the real clock, which loop.advance does not move. Tests therefore
        // have to age a file here before a sweep can see it as old.
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
    }
};

TEST_F(LiveExportsTest, ExportsArePickedUpInOrderAndStaleOnesSwept) {
    // No folder yet, so no folder watcher: the test hands the files to the manager itself.
    fs::remove_all(companion_folders::liveFontExportsFolder());
    openProject(false);
    manager->setGlyphsProjectStyles({bold}, proofA);
    // An open project without an export yet is shown as waiting for one, just as a UFO style is
    // while it compiles.
    EXPECT_EQ(availability(bold), (Availability{std::nullopt, true, std::nullopt}));
    fs::create_directories(companion_folders::liveFontExportsFolder());

    const auto first = exportOf(bold, 100);
    const auto second = exportOf(bold, 200);
    // The stamp 200 beats 100; both files were written at nearly the same moment, so their dates
    // could hardly decide it.
    EXPECT_EQ(manager->newestLiveFontExport(bold)->first, second);
    manager->handleLiveFontExport(first);
    manager->handleLiveFontExport(second);
    EXPECT_EQ(availability(bold), (Availability{second, false, std::nullopt}));
    // The new binary is marked as reloading because of a file change, so that proofs can treat it
    // as an update.
    EXPECT_TRUE(manager->sourcesReloadingFromFileChange().contains(FontSourceIdentity::binaryFile(second)));
    EXPECT_EQ(countLines("📥 Live font export for " + bold.description()), 2u);

    const auto same = exportOf(bold, 200, "ttf");
    // An export has to be strictly newer than the current one. This one has the same stamp, 200,
    // and differs only in its extension, so it is ignored.
    manager->handleLiveFontExport(same);
    EXPECT_EQ(countLines("⏭ Ignoring live export not newer than current (200.0 ≤ 200.0): " + same.filename().string()), 1u);

    // The sweep that follows a pickup comes after exactly one second: nothing is deleted at 999
    // ms, and the export with stamp 100 is gone at 1000 ms.
    loop.advance(std::chrono::milliseconds(999));
    EXPECT_TRUE(fs::exists(first));
    loop.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(fs::exists(first));  // older than the current one
    EXPECT_TRUE(fs::exists(same));     // as new, but young
    // Fifteen seconds are enough for an export that is not the current one to be swept.
    age(same, 15);
    age(second, 86400);
    manager->sweepLiveFontExports();
    EXPECT_FALSE(fs::exists(same));
    EXPECT_TRUE(fs::exists(second));  // the current export, whatever its age

    // No proof has registered this style, so its export is deleted as soon as it is handed over,
    // without waiting for a sweep.
    const auto stranger = exportOf(FontSourceIdentity::projectStyle(Uuid::random(), "Black"), 1);
    manager->handleLiveFontExport(stranger);
    EXPECT_FALSE(fs::exists(stranger));
    EXPECT_EQ(countLines("🗑 Deleting live export for untracked style "), 1u);
    std::ofstream(companion_folders::liveFontExportsFolder() / "notes.txt") << "kept";
    manager->handleLiveFontExport(companion_folders::liveFontExportsFolder() / "gone.otf");  // no file: nothing
    // Keeps the parseable name of an untracked export but sits one folder deeper. Were it treated
    // as a direct entry, it would be deleted like the one above.
    const fs::path nested = companion_folders::liveFontExportsFolder() / "kept" / stranger.filename();
    fs::create_directories(nested.parent_path());
    fs::copy_file(second, nested);
    manager->handleLiveFontExport(nested);  // not a direct entry: left alone
    EXPECT_TRUE(fs::exists(nested));

    manager->unregisterProof(proofA);
    settle();
    EXPECT_TRUE(manager->projectStyleBinaryAvailability().empty());
    // Once no proof uses the style, even its current export is removed. The text file beside it is
    // not a font and stays.
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(fs::exists(companion_folders::liveFontExportsFolder() / "notes.txt"));

    // At launch every export goes, whatever its name; other files stay.
    exportOf(bold, 900, "TTF");
    ProofFontManager::clearLiveFontExports();
    // The two entries left are notes.txt and the folder "kept"; the upper-case extension did not
    // spare the last export.
    EXPECT_EQ(std::distance(fs::directory_iterator(companion_folders::liveFontExportsFolder()), fs::directory_iterator()), 2);
}

TEST_F(LiveExportsTest, RegistrationTakesTheNewestExportOfOpenProjectsOnly) {
    const auto older = exportOf(bold, 300);
    // The stamps are chosen so that text order would mislead: "1000.0" sorts before "300.0", yet
    // 1000 is the newer export.
    const auto newer = exportOf(bold, 1000);
    age(newer, 100);  // file dates play no part
    openProject(false);
    manager->setGlyphsProjectStyles({bold}, proofA);
    EXPECT_EQ(availability(bold), (Availability{newer, false, std::nullopt}));

    const auto closed = FontSourceIdentity::projectStyle(Uuid::random(), "Bold");
    manager->setGlyphsProjectStyles({bold, closed}, proofB);
    // A style of a project that is not open gets an empty entry: no binary, no error and no sign
    // of waiting, since no export can be expected.
    EXPECT_EQ(availability(closed), Availability{});
}

TEST_F(LiveExportsTest, ASaveWhoseLiveExportDoesNotComeIsAskedOfTheEditor) {
    const fs::path glyphsFile = folder / "Family.glyphs";
    std::ofstream(glyphsFile) << "{}";
    FontProject project;
    project.id = projectID;
    project.fileURL = glyphsFile;
    project.styles.push_back(FontProject::Style{"Bold", projectID});
    FontProjectDirectory::shared().setOpenProjects({project});
    const auto first = exportOf(bold, 100);
    // Dated well before the saves below, so that it cannot pass for the export of one of them.
    age(first, 100);
    manager->setGlyphsProjectStyles({bold}, proofA);
    ASSERT_EQ(availability(bold), (Availability{first, false, std::nullopt}));
    // The project file is watched while the style is in use.
    const auto owners = ExternalFileMonitor::shared().owners();
    EXPECT_TRUE(std::any_of(owners.begin(), owners.end(), [&](const Uuid& owner) {
        const auto paths = ExternalFileMonitor::shared().watchedPaths(owner);
        return std::find(paths.begin(), paths.end(), url::canonicalPath(glyphsFile)) != paths.end();
    }));

    std::vector<FontSourceIdentity> asked;
    ProofFontManager::EditorExportDone answer;
    // Keeps the callback instead of calling it, so the test decides when the editor answers and
    // with what. The empty Task stands for a request with no work of its own to stop.
    manager->setEditorExport([&](const FontSourceIdentity& style, ProofFontManager::EditorExportDone done) {
        asked.push_back(style);
        answer = std::move(done);
        return Task();
    });
    int saves = 0;
    const auto save = [&] {
        // Each save is dated 10 seconds further ahead than the one before: 10, 20, 30 and so on.
        // The exports below are dated to fit between them: 15 follows the first save, 30 the
        // second and 45 the fourth.
        fs::last_write_time(glyphsFile, fs::file_time_type::clock::now() + std::chrono::seconds(10 * ++saves));
        manager->handleExternalFileEvent({glyphsFile, WatchedFileKind::fontSource, {ExternalFileChangeType::Case::modified, {}}});
    };

    // No live export follows the save: the style waits for one, then its editor is asked.
    save();
    EXPECT_EQ(availability(bold), (Availability{first, true, std::nullopt})) << "the older export stays drawn meanwhile";
    // Stops one millisecond short of the grace period to show that the editor is not asked early.
    loop.advance(ProofFontManager::liveExportGrace - std::chrono::milliseconds(1));
    EXPECT_TRUE(asked.empty());
    loop.advance(std::chrono::milliseconds(1));
    ASSERT_EQ(asked, std::vector<FontSourceIdentity>{bold});
    const fs::path answered = companion_folders::pluginExportsFolder() / "2B7C0C3E-REQUEST.otf";
    fs::copy_file(test::dejaVuPath("DejaVuSans.ttf"), answered);
    // Later than the save at 10 seconds, so the answer counts as containing that save.
    fs::last_write_time(answered, fs::file_time_type::clock::now() + std::chrono::seconds(15));
    answer(answered, "");
    // A copy, because availability() returns a reference into the manager and the entry changes
    // further down.
    const auto taken = availability(bold);
    ASSERT_TRUE(taken.binaryURL);
    EXPECT_FALSE(taken.isCompiling);
    // The answer arrived in the plug-in's folder under a request name. The manager moves it to the
    // live export folder under a name that carries the style and a stamp, so from here on it is
    // handled like any other export.
    EXPECT_EQ(url::canonicalPath(taken.binaryURL->parent_path()), url::canonicalPath(companion_folders::liveFontExportsFolder()));
    const auto parsed = live_font_exports::parseFile(*taken.binaryURL);
    ASSERT_TRUE(parsed) << *taken.binaryURL;
    EXPECT_EQ(parsed->first, bold);
    EXPECT_GT(parsed->second, 100) << "newer than the export it replaces";
    EXPECT_FALSE(fs::exists(answered)) << "the answer became the style's live export";
    EXPECT_TRUE(manager->sourcesReloadingFromFileChange().contains(FontSourceIdentity::binaryFile(*taken.binaryURL)));

    // The plug-in's export of the next save comes in time: nothing is asked.
    save();
    EXPECT_TRUE(availability(bold).isCompiling);
    // Stamped above the export the manager has just named, since one that is not newer would be
    // ignored.
    const auto fresh = exportOf(bold, parsed->second + 10);
    fs::last_write_time(fresh, fs::file_time_type::clock::now() + std::chrono::seconds(30));
    manager->handleLiveFontExport(fresh);
    EXPECT_EQ(availability(bold), (Availability{fresh, false, std::nullopt}));
    // The wait was ended by the pickup, so letting the whole grace period pass brings no second
    // request.
    loop.advance(ProofFontManager::liveExportGrace);
    EXPECT_EQ(asked.size(), 1u);

    // An editor that does not answer: the older export stays, and the manager says which it is.
    save();
    save();
    loop.advance(ProofFontManager::liveExportGrace);
    ASSERT_EQ(asked.size(), 2u) << "one request for the style however many saves";
    answer(std::nullopt, "Glyphs 3 didn\u2019t answer the request to export \u201cBold\u201d within 120 seconds.");
    // A failed request does not become the style's error. The style stops waiting and keeps its
    // binary, and the reason goes into a separate note.
    EXPECT_EQ(availability(bold), (Availability{fresh, false, std::nullopt}));
    // The note holds the editor's message without its final full stop.
    EXPECT_EQ(manager->staleLiveExportNotes().at(bold),
              "Glyphs 3 didn\u2019t answer the request to export \u201cBold\u201d within 120 seconds");
    // A later export of the style takes its place and the note goes.
    const auto later = exportOf(bold, parsed->second + 20);
    // The last save was dated 40 seconds ahead, so an export at 45 is newer than it and the note
    // no longer applies.
    fs::last_write_time(later, fs::file_time_type::clock::now() + std::chrono::seconds(45));
    manager->handleLiveFontExport(later);
    EXPECT_TRUE(manager->staleLiveExportNotes().empty());

    // An answer that comes after the style left use is not kept.
    save();
    loop.advance(ProofFontManager::liveExportGrace);
    ASSERT_EQ(asked.size(), 3u);
    // The request is still open when the last proof lets go of the style, so its callback outlives
    // the entry it was made for.
    manager->unregisterProof(proofA);
    settle();
    const fs::path late = companion_folders::pluginExportsFolder() / "late.otf";
    fs::copy_file(test::dejaVuPath("DejaVuSans.ttf"), late);
    answer(late, "");
    // The late font is deleted instead of being moved to the live exports, and the answer does not
    // bring the style's entry back.
    EXPECT_FALSE(fs::exists(late));
    EXPECT_TRUE(manager->projectStyleBinaryAvailability().empty());
}

// The manager owns its request to the editor: going while the request waits, it stops the request
// and waits for its end, and an answer that still comes afterwards is dropped with its font.
TEST_F(LiveExportsTest, ARequestStillWaitingEndsWithTheManager) {
    const fs::path glyphsFile = folder / "Family.glyphs";
    std::ofstream(glyphsFile) << "{}";
    FontProject project;
    project.id = projectID;
    project.fileURL = glyphsFile;
    project.styles.push_back(FontProject::Style{"Bold", projectID});
    FontProjectDirectory::shared().setOpenProjects({project});
    age(exportOf(bold, 100), 100);
    manager->setGlyphsProjectStyles({bold}, proofA);

    // An editor that never answers: the request waits for its stop (a minute at most, so that a
    // stop that never comes fails the test instead of holding it up).
    ThreadPool worker(1);
    // The request, the flag and the callback belong to the test and not to the manager, so they
    // can still be examined once the manager is gone.
    Task request;
    std::atomic<bool> stopped = false;
    ProofFontManager::EditorExportDone answer;
    manager->setEditorExport([&](const FontSourceIdentity&, ProofFontManager::EditorExportDone done) {
        answer = std::move(done);
        request = Task::spawn(worker, [&stopped](std::stop_token stop) {
            std::mutex mutex;
            std::condition_variable_any woken;
            std::unique_lock lock(mutex);
            // The predicate never holds, so the wait ends only by a stop or by the time limit and
            // returns false either way. Asking the token afterwards tells the two apart.
            stopped = woken.wait_for(lock, stop, std::chrono::minutes(1), [] { return false; }) || stop.stop_requested();
        });
        // Returns a copy and keeps one, so the test can follow the same task that the manager
        // holds.
        return request;
    });
    fs::last_write_time(glyphsFile, fs::file_time_type::clock::now() + std::chrono::seconds(10));
    manager->handleExternalFileEvent({glyphsFile, WatchedFileKind::fontSource, {ExternalFileChangeType::Case::modified, {}}});
    loop.advance(ProofFontManager::liveExportGrace);
    ASSERT_TRUE(answer);
    // Makes sure that the request is really running; otherwise the checks after the reset would
    // prove nothing.
    EXPECT_FALSE(request.isFinished());

    // Watches the manager without owning it. If the callback or the request held a strong
    // reference, reset() would not destroy it and the next check would fail.
    std::weak_ptr<ProofFontManager> gone = manager;
    manager.reset();
    EXPECT_TRUE(gone.expired()) << "the request keeps no hold on the manager";
    EXPECT_TRUE(request.isCancelled());
    EXPECT_TRUE(request.isFinished()) << "the manager waited for the request's end";
    // True only if the worker saw the stop, which rules out that the task ended by its time limit.
    EXPECT_TRUE(stopped);

    const fs::path late = companion_folders::pluginExportsFolder() / "late.otf";
    fs::copy_file(test::dejaVuPath("DejaVuSans.ttf"), late);
    // The manager no longer exists here, so the callback has to notice this by itself and still
    // remove the font it was given.
    answer(late, "");
    EXPECT_FALSE(fs::exists(late));
}

// --- Build folders ---------------------------------------------------------------------------------

TEST_F(ProjectStylesTest, DelayedSweepRemovesStaleFoldersThatNoProofUses) {
    manager->setUFOProjectSources({{bold, ufoFile}}, proofA);
    settle();
    const fs::path used = *styleExportFolderURL(bold);
    const fs::path stale = companion_folders::appExportsFolder() / "OLD-Style";
    fs::create_directories(stale);
    // Both folders are dated 40 days back, contents included. Since their ages are equal, only
    // being in use can explain why one of them survives.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 40);
    for (const auto& dir : {used, stale}) {
        for (const auto& entry : fs::directory_iterator(dir)) fs::last_write_time(entry.path(), longAgo);
        fs::last_write_time(dir, longAgo);
    }
    // The sweep is due at the full delay, so one millisecond before it the old folder has to be
    // there even after all queued work has run.
    loop.advance(ProofFontManager::buildFolderSweepDelay - std::chrono::milliseconds(1));
    settle();
    EXPECT_TRUE(fs::exists(stale));
    loop.advance(std::chrono::milliseconds(1));
    settle();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(used));
    // The count in the log covers removed folders only; the style's own folder is not part of it.
    EXPECT_EQ(countLines("🧹 Swept 1 unused font build folder(s)"), 1u);
}

// --- Compiler interface ----------------------------------------------------------------------------

TEST(FontCompilerNames, BuildFolderPartsAndMessages) {
    // Each character that is not allowed becomes one underscore, without merging: space, slash and
    // space give three.
    EXPECT_EQ(sanitizedFileNamePart("Bold / Italic"), "Bold___Italic");
    // Letters outside ASCII, digits, hyphens, dots and underscores pass unchanged.
    EXPECT_EQ(sanitizedFileNamePart("Écrasé-2.1_x"), "Écrasé-2.1_x");
    const auto project = Uuid::random();
    const auto style = FontSourceIdentity::projectStyle(project, "Bold");
    EXPECT_EQ(styleExportFolderURL(style)->filename(), project.uuidString() + "-Bold");
    EXPECT_EQ(currentBinaryURL(style)->filename(), "current.ttf");
    // A plain font file is not built from a project, so it has no build location. Callers that
    // dereference the result must hold a project style.
    EXPECT_FALSE(currentBinaryURL(FontSourceIdentity::binaryFilePath("/a.ttf")).has_value());
    // The word is found in any case and anywhere in a line, so "something Error: here" is kept and
    // "ok" is dropped.
    EXPECT_STREQ(FontcError::compileFailed(3, "ok\nsomething Error: here\n").what(),
                 "The font failed to compile (exit 3):\nsomething Error: here");
    // Output that mentions no error adds nothing to the message, which then ends after the line
    // break.
    EXPECT_STREQ(FontcError::compileFailed(3, "quiet").what(), "The font failed to compile (exit 3):\n");
}

}  // namespace
}  // namespace kn
