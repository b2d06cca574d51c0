/*
 * Tests the compiler actor with a fake runner, and the job's arguments and process handling
 * without it. In the actor tests, callers block on other threads while the fake holds its runs
 * open; the test waits until enough runs have started or callers are blocked, then queues outcomes
 * that let runs end. This fixes the order of events without sleeping. The process tests build a
 * font source with a script and start a fontc executable, steered by environment variables.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <future>
#include <thread>

#include "app/fontc/fontc_compiler_actor.hpp"
#include "app/fontc/fontc_job.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/process/process.hpp"
#include "platform/native/tasks/thread_pool.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;

// A runner whose runs wait until the test lets them end, with success or a failure.
class FakeRunner {
public:
    // The returned function keeps a pointer to this object, so the fake must outlive the runs of
    // an actor that uses it.
    FontcCompilerActor::Runner runner() {
        return [this](const FontcJob& job, const fs::path&, std::stop_token) {
            std::unique_lock lock(mutex_);
            runs_.push_back(url::plainPath(job.sourceURL));
            ++running_;
            maxRunning_ = std::max(maxRunning_, running_);
            changed_.notify_all();
            // Waiting releases the mutex, so other runs can enter and be counted in running_. An
            // outcome queued earlier ends the wait at once; with several runs waiting, any one of
            // them may take the first outcome.
            changed_.wait(lock, [&] { return !outcomes_.empty(); });
            const bool fail = outcomes_.front();
            outcomes_.erase(outcomes_.begin());
            --running_;
            if (fail) throw FontcError::compileFailed(1, "ERROR broken");
        };
    }
    // Ends the next waiting run.
    void finish(bool fail = false) {
        std::lock_guard lock(mutex_);
        outcomes_.push_back(fail);
        changed_.notify_all();
    }
    bool waitForRuns(size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return runs_.size() >= count; });
    }
    std::vector<std::string> runs() {
        std::lock_guard lock(mutex_);
        return runs_;
    }
    int maxRunning() {
        std::lock_guard lock(mutex_);
        return maxRunning_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> runs_;
    std::vector<bool> outcomes_;
    int running_ = 0;
    int maxRunning_ = 0;
};

// A compile started on a thread of its own, with its outcome.
struct Caller {
    std::thread thread;
    std::optional<url::Url> binary;
    std::optional<std::string> error;

    Caller(FontcCompilerActor& actor, FontcCompileRequest request)
        : thread([this, &actor, request] {
              try {
                  binary = actor.compile(request);
              } catch (const std::exception& failure) {
                  error = failure.what();
              }
          }) {}
    // The thread writes binary and error, so read them after this returns, not before.
    void join() { thread.join(); }
};

class Compiler : public ::testing::Test {
protected:
    // Creates the source as a folder, since a request whose source is missing fails before it
    // reaches the runner.
    FontcCompileRequest request(const std::string& style, const std::string& source) {
        fs::create_directories(folder_ / source);
        return FontcCompileRequest{FontSourceIdentity::projectStyle(project_, style), folder_ / source, {}};
    }
    // Waits until that many callers are blocked in the actor (joined, waiting or without a slot).
    static void awaitBlocked(const FontcCompilerActor& actor, int count) {
        while (actor.blockedCallerCount() < count) std::this_thread::yield();
    }

    test::TemporaryFolder folder_;
    // Declared after folder_, whose path it needs, so that the data folder lies inside the
    // temporary one.
    test::ScopedEnvironment data_{"XDG_DATA_HOME", (folder_ / "data").string()};
    Uuid project_ = Uuid::random();
    FakeRunner fake_;
};

// Trace: run 1 starts for the first caller, and five more ask for the same source meanwhile. When
// run 1 ends, the five get its result and run 2 follows. The first caller returns after run 2, so
// six calls cost two runs.
TEST_F(Compiler, JoinersShareTheRunningCompileAndOneRerunFollows) {
    FontcCompilerActor actor("/fontc", 2, fake_.runner());
    Caller first(actor, request("s", "A.ufo"));
    ASSERT_TRUE(fake_.waitForRuns(1));
    std::vector<std::unique_ptr<Caller>> joiners;
    for (int i = 0; i < 5; ++i) joiners.push_back(std::make_unique<Caller>(actor, request("s", "A.ufo")));
    // The joiners must be inside the actor before run 1 ends, or a late one could start a compile
    // of its own and change the count. The first caller sits in the runner and does not count as
    // blocked.
    awaitBlocked(actor, 5);
    fake_.finish();
    for (auto& joiner : joiners) {
        joiner->join();
        EXPECT_TRUE(joiner->binary);
    }
    ASSERT_TRUE(fake_.waitForRuns(2));
    fake_.finish();
    first.join();
    ASSERT_TRUE(first.binary);
    EXPECT_EQ(*first.binary, *currentBinaryURL(request("s", "A.ufo").source));
    EXPECT_EQ(fake_.runs().size(), 2u);
    EXPECT_TRUE(actor.lastCompiledRequest(request("s", "A.ufo").source));
}

// The second request has the same style, hence the same build folder, but another source. It can
// neither share run 1 nor start beside it, although a slot is free. The failure of run 1 goes to
// its own caller, and the waiting one still gets its run.
TEST_F(Compiler, AnotherFileWaitsAndCompilesEvenAfterAFailure) {
    FontcCompilerActor actor("/fontc", 2, fake_.runner());
    Caller project(actor, request("s", "A.ufo"));
    ASSERT_TRUE(fake_.waitForRuns(1));
    Caller snapshot(actor, request("s", "Snapshot.ufo"));
    awaitBlocked(actor, 1);
    fake_.finish(true);
    project.join();
    ASSERT_TRUE(project.error);
    EXPECT_EQ(*project.error, "The font failed to compile (exit 1):\nERROR broken");
    ASSERT_TRUE(fake_.waitForRuns(2));
    fake_.finish();
    snapshot.join();
    EXPECT_TRUE(snapshot.binary);
    EXPECT_EQ(fake_.runs()[1], (folder_ / "Snapshot.ufo").string());
}

// Trace: run 1 fails for both callers, but the rerun that the joiner asked for stays marked. Run 2
// succeeds for the next caller and is followed by run 3, though nobody joined run 2.
TEST_F(Compiler, AFailureReachesEveryJoinerAndTheRerunMarkStays) {
    FontcCompilerActor actor("/fontc", 2, fake_.runner());
    Caller first(actor, request("s", "A.ufo"));
    ASSERT_TRUE(fake_.waitForRuns(1));
    Caller joiner(actor, request("s", "A.ufo"));
    awaitBlocked(actor, 1);
    fake_.finish(true);
    first.join();
    joiner.join();
    EXPECT_TRUE(first.error && joiner.error);
    // The next successful compile is followed by the marked rerun.
    Caller next(actor, request("s", "A.ufo"));
    ASSERT_TRUE(fake_.waitForRuns(2));
    fake_.finish();
    ASSERT_TRUE(fake_.waitForRuns(3));
    fake_.finish();
    next.join();
    EXPECT_TRUE(next.binary);
    EXPECT_EQ(fake_.runs().size(), 3u);
}

// Three styles compete for two slots, so two runs start and the third caller blocks.
TEST_F(Compiler, SlotsBoundTheProcessesAndHopelessRequestsTakeNone) {
    FontcCompilerActor actor("/fontc", 2, fake_.runner());
    std::vector<std::unique_ptr<Caller>> callers;
    for (const char* style : {"a", "b", "c"}) callers.push_back(std::make_unique<Caller>(actor, request(style, std::string(style) + ".ufo")));
    ASSERT_TRUE(fake_.waitForRuns(2));
    awaitBlocked(actor, 1);
    EXPECT_EQ(fake_.runs().size(), 2u);

    // With every slot taken, these fail at once.
    FontcCompileRequest missing = request("m", "M.ufo");
    missing.sourceURL = folder_ / "Gone.ufo";
    EXPECT_THROW(actor.compile(missing), FontcError);
    FontcCompileRequest file{FontSourceIdentity::binaryFile("/f/A.ttf"), "/f/A.ttf", {}};
    try {
        actor.compile(file);
        ADD_FAILURE();
    } catch (const FontcError& error) {
        EXPECT_EQ(error.kind(), FontcError::Case::unsupportedSource);
    }
    // The same request gives another error here: a missing executable is reported before an
    // unsupported source.
    FontcCompilerActor none(std::nullopt, 2, fake_.runner());
    try {
        none.compile(file);
        ADD_FAILURE();
    } catch (const FontcError& error) {
        EXPECT_EQ(error.kind(), FontcError::Case::executableNotFound);
    }
    // The third outcome may be queued before its run exists; it stays in the list until a freed
    // slot lets that run start.
    for (int i = 0; i < 3; ++i) fake_.finish();
    for (auto& caller : callers) caller->join();
    EXPECT_EQ(fake_.maxRunning(), 2);
    EXPECT_GE(FontcCompilerActor::defaultSlotCount(), 2);
}

TEST_F(Compiler, TheSharedCompilerRunsCompilesSideBySideThroughTheActor) {
    ThreadPool pool(4);
    auto actor = std::make_shared<FontcCompilerActor>("/fontc", 2, fake_.runner());
    auto compiler = std::make_shared<ActorFontCompiler>(pool, actor);
    std::vector<std::promise<UrlOrError>> results(2);
    // The callbacks refer to elements of results, so the vector must keep its size until both have
    // run.
    compiler->compile(request("a", "A.ufo"), [&](UrlOrError result) { results[0].set_value(std::move(result)); });
    compiler->compile(request("b", "B.ufo"), [&](UrlOrError result) { results[1].set_value(std::move(result)); });
    // Both run at once: a serial queue would start the second only after the first ended.
    ASSERT_TRUE(fake_.waitForRuns(2));
    fake_.finish();
    fake_.finish();
    for (auto& result : results) EXPECT_TRUE(std::holds_alternative<url::Url>(result.get_future().get()));
    EXPECT_EQ(compiler->lastCompiledRequest(request("b", "B.ufo").source)->sourceURL, folder_ / "B.ufo");
}

// The project part follows what the directory knows: the UUID without a file, then the digest of
// the other project's path, then that of the open project, which wins although both have the same
// ID. In the folder name the style ID comes after the digest, with its space turned into an
// underscore.
TEST_F(Compiler, StyleFoldersOfAProjectWithAFileAreNamedAfterItsPathDigest) {
    auto& directory = FontProjectDirectory::shared();
    // The directory is shared by the whole process, so it is cleared at both ends to keep other
    // tests unaffected.
    directory.reset();
    EXPECT_EQ(exportFolderProjectPart(project_), project_.uuidString());
    FontProject other;
    other.id = project_;
    other.fileURL = "/f/Other.ufo";
    directory.setOtherProjects({other});
    EXPECT_EQ(exportFolderProjectPart(project_), shortPathDigest("/f/Other.ufo"));
    FontProject open = other;
    open.fileURL = "/f/./Open.ufo";
    directory.setOpenProjects({open});
    EXPECT_EQ(exportFolderProjectPart(project_), "c90dbc275618b617");
    EXPECT_EQ(styleExportFolderURL(request("a b", "A.ufo").source)->filename(), "c90dbc275618b617-a_b");
    directory.reset();
}

TEST_F(Compiler, JobArguments) {
    FontcCompileRequest plain = request("a b/c", "A b\u00e9.ufo");
    const auto job = *FontcJob::make(plain);
    const std::string folder = url::plainPath(*buildFolderURL(plain.source));
    EXPECT_EQ(job.arguments(), (std::vector<std::string>{"--build-dir", folder, "-o", folder + "/font.ttf",
                                                         (folder_ / "A b\u00e9.ufo").string()}));
    EXPECT_NE(folder.find("-a_b_c/build"), std::string::npos);
    // Each argument is a string of its own, so a filter with a space stays one argument and needs
    // no quotes.
    plain.options = FontcExportOptions{true, true, "two words", {"--extra"}};
    EXPECT_EQ(FontcJob::make(plain)->arguments(),
              (std::vector<std::string>{"--build-dir", folder, "-o", folder + "/font.ttf", "--no-production-names",
                                        "--skip-features", "--glyph-name-filter", "two words", "--extra",
                                        (folder_ / "A b\u00e9.ufo").string()}));
    // An empty filter still counts: the option is left out when the optional has no value, not
    // when its text is empty.
    plain.options = FontcExportOptions{false, false, "", {}};
    EXPECT_EQ(commandLineArguments(plain.options), (std::vector<std::string>{"--glyph-name-filter", ""}));
    EXPECT_FALSE(FontcJob::make(FontcCompileRequest{FontSourceIdentity::binaryFile("/f/A.ttf"), "/f/A.ttf", {}}));
    // 0xFF can start no sequence and gives one replacement; 0xE2 0x82 is a three-byte sequence cut
    // short and gives two, one per byte. EF BF BD is U+FFFD in UTF-8.
    EXPECT_EQ(validUTF8("a\xff" "b\xe2\x82"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
}

// The real runner against the fontc stand-in.
class RealRunner : public Compiler {
protected:
    void SetUp() override {
        const auto made = process::run({"/usr/bin/python3", "-c",
                                        "import sys; sys.path.insert(0, sys.argv[1]); import sources; sources.makeUFO(sys.argv[2])",
                                        std::string(KN_SOURCE_ROOT) + "/platform/editors/tests", (folder_ / "A.ufo").string()},
                                       {std::chrono::seconds(60)});
        ASSERT_TRUE(made.succeeded()) << made.standardError;
    }
    FontcJob job() { return *FontcJob::make(FontcCompileRequest{FontSourceIdentity::projectStyle(project_, "s"), folder_ / "A.ufo", {}}); }
    const fs::path fontc_ = std::string(KN_SOURCE_ROOT) + "/platform/fontc/fontc";
};

TEST_F(RealRunner, CompilesAndReplacesTheLiveBinaryThroughLargeOutput) {
    // A child that fills its output pipe blocks until someone reads, so a runner that waited for
    // the exit before reading could hang.
    test::ScopedEnvironment noise("KN_FONTC_TEST_NOISE", "2000000");
    const auto compile = job();
    runProcess(compile, fontc_);
    ASSERT_TRUE(fs::exists(compile.liveBinaryURL));
    EXPECT_FALSE(fs::exists(compile.outputFileURL));
    // The new binary is moved into place: another file than the first one.
    struct stat before {};
    ASSERT_EQ(::stat(compile.liveBinaryURL.c_str(), &before), 0);
    runProcess(compile, fontc_);
    struct stat after {};
    ASSERT_EQ(::stat(compile.liveBinaryURL.c_str(), &after), 0);
    // The new file is written while the old one still exists, so their inode numbers differ;
    // overwriting in place would keep the number. A program with the old font open goes on reading
    // the old data.
    EXPECT_NE(after.st_ino, before.st_ino);
}

TEST_F(RealRunner, ASignalIsAFailureUnlessTheCompileWasStopped) {
    const auto compile = job();
    {
        // SIGSEGV is 11 on Linux, so the expected code is 128 + 11 = 139; the log is empty, so
        // nothing follows the line break.
        test::ScopedEnvironment crash("KN_FONTC_TEST_SIGNAL", std::to_string(SIGSEGV));
        try {
            runProcess(compile, fontc_);
            ADD_FAILURE();
        } catch (const FontcError& error) {
            EXPECT_EQ(error.kind(), FontcError::Case::compileFailed);
            EXPECT_EQ(error.description(), "The font failed to compile (exit 139):\n");
        }
    }
    // Keeps the child running when the stop is requested after 300 ms. The child again ends by a
    // signal, but the requested stop makes that a cancellation instead of a compile failure.
    test::ScopedEnvironment slow("KN_FONTC_TEST_DELAY", "30");
    std::stop_source stop;
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop.request_stop();
    });
    EXPECT_THROW(runProcess(compile, fontc_, stop.get_token()), CancellationError);
    later.join();
    EXPECT_FALSE(fs::exists(compile.liveBinaryURL));
}

TEST_F(RealRunner, MissingOutputAndCompileErrors) {
    const fs::path silent = folder_ / "silent";
    // The script exits with 0 and writes no font, so the missing file alone has to cause the
    // error.
    test::writeFile(silent, "#!/bin/sh\necho 'all fine'\n");
    fs::permissions(silent, fs::perms::owner_all);
    const auto compile = job();
    try {
        runProcess(compile, silent);
        ADD_FAILURE();
    } catch (const FontcError& error) {
        EXPECT_EQ(error.kind(), FontcError::Case::outputMissing);
    }
    FontcJob broken = compile;
    broken.sourceURL = folder_ / "notes.txt";
    test::writeFile(broken.sourceURL, "x");
    try {
        runProcess(broken, fontc_);
        ADD_FAILURE();
    } catch (const FontcError& error) {
        EXPECT_EQ(error.exitCode(), 1);
        // rfind with position 0 can match at the start alone, which makes this a prefix test; the
        // rest of the message may vary.
        EXPECT_EQ(error.description().rfind("The font failed to compile (exit 1):\nERROR ", 0), 0u) << error.description();
    }
}

}  // namespace
}  // namespace kn
