/*
 * Tests the compile step with the real compiler actor but a fake runner and a fake snapshot
 * service, so no fontc process or font editor takes part. The service creates an empty snapshot
 * folder, the runner writes a small file as the live binary, and both note their calls. The tests
 * compare those notes with the returned binaries and failures to tell which route a style took:
 * saved file, snapshot, reuse or failure.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <utility>

#include "app/fontc/fontc_compiler_actor.hpp"
#include "app/fontc/project_style_compiles.hpp"
#include "app/projects/companion_folders.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;
using Type = FontProject::StyleType;

class CompileStep : public ::testing::Test {
protected:
    void SetUp() override {
        // The capture keeps what the folder setup prints out of the test log. data_ is already
        // set, as members are built before SetUp runs.
        testing::internal::CaptureStdout();
        companion_folders::createAppFolders();
        testing::internal::GetCapturedStdout();
        services_.requestSnapshot = [this](const FontProject::Style&, const ActiveCompanionPlugin&) {
            const url::Url snapshot = companion_folders::pluginExportsFolder() / (Uuid::random().uuidString() + ".ufo");
            fs::create_directories(snapshot);
            // Cuts the last three letters, so X.ufo gets a neighbour X.txt.
            test::writeFile(snapshot.string().substr(0, snapshot.string().size() - 3) + "txt", "");
            // A retry calls this from a worker thread, so requested_ needs the mutex that also
            // guards the runner's notes.
            const std::lock_guard lock(runnerMutex_);
            requested_.push_back(snapshot);
            return snapshot;
        };
        services_.recompiled = [this](const url::Url& binary) { recompiled_.push_back(binary); };
    }

    // A compile writes the live binary; a source whose name holds "bad" fails, and one named
    // "vanishing" is deleted while it is read.
    FontcCompilerActor::Runner runner() {
        // Compiles run at the same time, each on its own thread.
        return [this](const FontcJob& job, const fs::path&, std::stop_token) {
            bool vanish = false;
            {
                const std::lock_guard lock(runnerMutex_);
                compiledFrom_.push_back(job.sourceURL);
                // Takes and clears the flag in one step under the lock, so a single run loses its
                // source and the retry can succeed.
                vanish = std::exchange(vanish_, false);
            }
            const std::string name = job.sourceURL.filename().string();
            if (name.find("bad") != std::string::npos) throw FontcError::compileFailed(1, "ERROR bad");
            if (vanish) {
                fs::remove_all(job.sourceURL);
                throw FontcError::compileFailed(1, "ERROR gone");
            }
            // This runner replaces the whole process step, so it must put the live binary in place
            // itself; the reuse check looks for that file.
            fs::create_directories(job.liveBinaryURL.parent_path());
            test::writeFile(job.liveBinaryURL, "font");
        };
    }
    FontProject project(bool unsaved, std::optional<std::string> file, std::vector<std::string> styles) {
        FontProject made;
        made.id = Uuid::random();
        made.hasUnsavedChanges = unsaved;
        if (file) {
            made.fileURL = folder_ / *file;
            fs::create_directories(*made.fileURL);
        }
        for (const auto& id : styles) {
            FontProject::Style style;
            style.id = id;
            style.parentID = made.id;
            style.styleName = "Style " + id;
            made.styles.push_back(style);
        }
        return made;
    }
    ProjectStyleCompileInput open(const FontProject& project, const std::string& style, bool withPlugin = true) {
        ProjectStyleCompileInput input{*project.style(style), project, std::nullopt, std::nullopt, "This font project is not currently open in the font editor."};
        if (withPlugin) input.plugin = ActiveCompanionPlugin("R");
        return input;
    }

    test::TemporaryFolder folder_;
    test::ScopedEnvironment data_{"XDG_DATA_HOME", (folder_ / "data").string()};
    // The runner keeps a pointer to this fixture and uses members declared further down, so no
    // compile may start before the fixture is fully built.
    FontcCompilerActor actor_{"/fontc", 2, runner()};
    ProjectStyleCompileServices services_;
    std::vector<url::Url> requested_, recompiled_, compiledFrom_;
    std::mutex runnerMutex_;
    bool vanish_ = false;
};

// Five inputs, no snapshot: a and c compile their saved files, and so does the unsaved project B,
// because the style asked for is not in it. Both d inputs fail, one for a project without a file,
// one for no project at all. That gives 3 binaries and 2 failures.
TEST_F(CompileStep, SavedRoutesAndUnavailableFiles) {
    EXPECT_TRUE(compileProjectStyles({}, actor_, services_).binaries.empty());
    const auto saved = project(false, "A.ufo", {"a"});
    auto unsavedWithoutStyle = project(true, "B.ufo", {"b"});
    const auto other = project(false, "C.ufo", {"c"});
    const auto neverSaved = project(false, std::nullopt, {"d"});
    auto elsewhere = open(unsavedWithoutStyle, "b");
    elsewhere.style.id = "not-in-project";
    ProjectStyleCompileInput closed{*other.style("c"), std::nullopt, other, std::nullopt, ""};
    ProjectStyleCompileInput unknown{*neverSaved.style("d"), std::nullopt, std::nullopt, std::nullopt, ""};
    const auto result = compileProjectStyles({open(saved, "a"), elsewhere, closed, open(neverSaved, "d"), unknown}, actor_, services_);
    EXPECT_EQ(result.binaries.size(), 3u);
    EXPECT_TRUE(requested_.empty());
    ASSERT_EQ(result.failures.size(), 2u);
    EXPECT_EQ(result.failures[0].second, "Couldn\u2019t locate the font project file to compile.");
    EXPECT_EQ(result.failures[1].first.id, "d");
    EXPECT_EQ(recompiled_.size(), 3u);
}

TEST_F(CompileStep, UnsavedStylesCompileASnapshotOnceAndReuseTheFreshOne) {
    auto edited = project(true, "A.ufo", {"a"});
    auto result = compileProjectStyles({open(edited, "a")}, actor_, services_);
    ASSERT_EQ(requested_.size(), 1u);
    EXPECT_EQ(compiledFrom_.back(), requested_[0]);
    EXPECT_FALSE(fs::exists(requested_[0])) << "the snapshot is deleted after its compile";
    EXPECT_EQ(result.binaries.size(), 1u);

    // The editor still names that snapshot as fresh: the live binary is reused without a request.
    edited.freshSnapshotRequestID = requested_[0].stem().string();
    result = compileProjectStyles({open(edited, "a")}, actor_, services_);
    // Still one request and one run: the last compiled request names the same path as the fresh ID
    // and the live file exists, although the snapshot itself is gone.
    EXPECT_EQ(requested_.size(), 1u);
    EXPECT_EQ(compiledFrom_.size(), 1u);
    EXPECT_EQ(result.binaries.begin()->second, *currentBinaryURL(FontSourceIdentity::projectStyle(edited.id, "a")));
    // A fresh ID that is no upper-case UUID names nothing.
    edited.freshSnapshotRequestID = "../" + requested_[0].stem().string();
    compileProjectStyles({open(edited, "a")}, actor_, services_);
    EXPECT_EQ(requested_.size(), 2u);

    // Without a plug-in there is no snapshot.
    result = compileProjectStyles({open(edited, "a", false)}, actor_, services_);
    // The fresh ID still names nothing, so the reuse check, which comes first, cannot hide the
    // missing plug-in.
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].second, "This font project is not currently open in the font editor.");
}

TEST_F(CompileStep, ASnapshotDeletedWhileCompiledIsAskedForOnceMore) {
    const auto edited = project(true, "A.ufo", {"a"});
    vanish_ = true;
    const auto result = compileProjectStyles({open(edited, "a")}, actor_, services_);
    // Trace: run 1 deletes its source and fails, the worker finds the source gone and asks again,
    // and run 2 compiles the second snapshot. The first error is dropped, and both snapshots are
    // removed at the end.
    EXPECT_EQ(requested_.size(), 2u);
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(result.binaries.size(), 1u);
    for (const auto& snapshot : requested_) EXPECT_FALSE(fs::exists(snapshot));

    // A compile that fails otherwise is not retried, and names the style as passed in.
    const auto broken = project(false, "bad.ufo", {"x"});
    auto input = open(broken, "x");
    // The project's own copy keeps the name "Style x", so the check below shows that the failure
    // carries the input's style and not one looked up in the project.
    input.style.styleName = "As Passed";
    const auto failed = compileProjectStyles({input}, actor_, services_);
    ASSERT_EQ(failed.failures.size(), 1u);
    EXPECT_EQ(failed.failures[0].first.styleName, "As Passed");
    EXPECT_EQ(failed.failures[0].second, "The font failed to compile (exit 1):\nERROR bad");
}

}  // namespace
}  // namespace kn
