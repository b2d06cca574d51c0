/*
 * Checks property list parsing, the search for application bundles, the registry of running
 * applications and the launching of a bundle's program. Each area works on temporary folders, with
 * the environment variables that name its folders set for one test at a time. The registry cases
 * use real child processes, because an entry is live only while /proc agrees with it, but a fake
 * clock drives the observer, so its looks happen exactly when the test advances the loop. The
 * launch case runs a real script and waits for the file it writes.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/native/desktop/application_bundles.hpp"
#include "platform/native/desktop/open_with.hpp"
#include "platform/native/desktop/property_list.hpp"
#include "platform/native/desktop/running_applications.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;

// The DOCTYPE is part of the wrapper, so the parser has to accept one in ordinary documents,
// bundles' Info.plist files included.
std::string plist(const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">)" + body + "</plist>";
}

TEST(PropertyList, ReadsEveryKind) {
    const auto value = property_list::parse(plist(R"(<dict>
  <key>s</key><string>Glyphs &amp; more</string>
  <key>i</key><integer>-3148</integer>
  <key>r</key><real>2.5</real>
  <key>t</key><true/>
  <key>f</key><false/>
  <key>a</key><array><string>x</string><integer>1</integer></array>
  <key>d</key><date>2024-01-02T03:04:05Z</date>
  <key>b</key><data>aGVs
  bG8=</data>
  <key>e</key><string></string>
</dict>)"));
    EXPECT_EQ(value.string("s"), "Glyphs & more");
    EXPECT_EQ(*value["i"]->as<int64_t>(), -3148);
    EXPECT_EQ(*value["r"]->as<double>(), 2.5);
    EXPECT_TRUE(*value["t"]->as<bool>());
    EXPECT_FALSE(*value["f"]->as<bool>());
    ASSERT_EQ(value["a"]->as<PropertyList::Array>()->size(), 2u);
    // 2 January 2024 begins at 1704153600 in UTC; 03:04:05 adds 11045 seconds, giving 1704164645.
    EXPECT_EQ(std::chrono::system_clock::to_time_t(*value["d"]->as<PropertyList::Date>()), 1704164645);
    // The base64 text is broken by a line feed and spaces inside the element, which must be
    // skipped for "aGVsbG8=" to give "hello".
    EXPECT_EQ(value["b"]->as<PropertyList::Data>()->bytes, "hello");
    EXPECT_EQ(value.string("e"), "");
    // Three kinds of absence differ: an empty element is an empty string, a value of another kind
    // gives none, and a missing key gives a null pointer.
    EXPECT_EQ(value.string("i"), std::nullopt);
    EXPECT_EQ(value["missing"], nullptr);
}

TEST(PropertyList, RefusesMalformedDocuments) {
    // Each text breaks one rule, such as a key without a value, a string where a key is due, or
    // two values at the root. The integer of twenty nines is past the int64_t limit of about
    // 9.2e18, so it must be refused rather than wrapped.
    for (const std::string& text : {
             std::string("not xml"),
             std::string("<plist><dict><key>a</key></dict></plist>"),
             std::string("<plist><dict><string>a</string><string>b</string></dict></plist>"),
             std::string("<plist><integer>12x</integer></plist>"),
             std::string("<plist><integer>99999999999999999999</integer></plist>"),
             std::string("<plist><date>yesterday</date></plist>"),
             std::string("<plist><data>!!</data></plist>"),
             std::string("<plist><true>1</true></plist>"),
             std::string("<plist><unknown/></plist>"),
             std::string("<plist><string>a</string><string>b</string></plist>"),
             std::string("<dict/>"),
             // An external entity is neither fetched nor expanded.
             std::string("<!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><plist><string>&x;</string></plist>"),
         }) {
        std::optional<PropertyList> parsed;
        try {
            // A refusal leaves the optional empty. Only PropertyListError is caught, so an
            // exception of another type fails the test.
            parsed = property_list::parse(text);
        } catch (const PropertyListError&) {
        }
        if (parsed) {
            // The entity case may parse; it must not hold the file.
            ASSERT_NE(parsed->as<std::string>(), nullptr) << text;
            EXPECT_EQ(parsed->as<std::string>()->find("root"), std::string::npos) << text;
        }
    }
}

// Builds the smallest bundle the lookups need: an Info.plist naming the identifier and the
// executable, and a script at that place with execute permission. The strings go into the XML
// unescaped, so they must not hold markup characters.
void makeBundle(const fs::path& app, const std::string& identifier, const std::string& executable = "Run",
                const std::string& script = "#!/bin/sh\n") {
    fs::create_directories(app / "Contents" / "MacOS");
    test::writeFile(app / "Contents" / "Info.plist",
                    plist("<dict><key>CFBundleIdentifier</key><string>" + identifier +
                          "</string><key>CFBundleExecutable</key><string>" + executable + "</string></dict>"));
    test::writeFile(app / "Contents" / "MacOS" / executable, script);
    fs::permissions(app / "Contents" / "MacOS" / executable, fs::perms::owner_all);
}

TEST(ApplicationBundles, FoundFolderByFolderAndByName) {
    test::TemporaryFolder root;
    makeBundle(root / "b/Z.app", "com.example.x");
    makeBundle(root / "a/B.app", "com.example.x");
    makeBundle(root / "a/A.app", "com.example.x");
    makeBundle(root / "a/Other.app", "com.example.y");
    // A bundle folder without an Info.plist and a plain file named like a bundle; the search must
    // pass over both.
    fs::create_directories(root / "a/Empty.app");
    test::writeFile(root / "a/File.app", "x");
    test::ScopedEnvironment folders("KN_APPLICATION_FOLDERS",
                                    (root / "b").string() + "::relative:" + (root / "a").string() + ":" + (root / "none").string());
    // The variable holds five parts: the empty and the relative one are dropped, while the folder
    // that does not exist still counts.
    EXPECT_EQ(desktop::applicationFolders().size(), 3u);
    // Folders keep the order of the variable, so b comes before a. Within a folder the bundles are
    // sorted by name, although B.app was made before A.app.
    const std::vector<fs::path> expected{root / "b/Z.app", root / "a/A.app", root / "a/B.app"};
    EXPECT_EQ(desktop::applicationURLs("com.example.x"), expected);
    // Identifiers are compared with case.
    EXPECT_TRUE(desktop::applicationURLs("com.example.X").empty());
    EXPECT_EQ(desktop::bundleExecutable(root / "a/A.app"), root / "a/A.app/Contents/MacOS/Run");
    // The script lands at Bad.app/escape, two levels above Contents/MacOS, so it exists and can be
    // run; the none below is therefore due to the name leading out of the folder.
    makeBundle(root / "c/Bad.app", "com.example.z", "../../escape");
    EXPECT_EQ(desktop::bundleExecutable(root / "c/Bad.app"), std::nullopt);
}

TEST(ApplicationBundles, DefaultFoldersWithoutTheVariable) {
    test::ScopedEnvironment folders("KN_APPLICATION_FOLDERS", std::nullopt);
    test::TemporaryFolder home;
    test::ScopedEnvironment homeVariable("HOME", home.path().string());
    // Neither folder has to exist to be listed: nothing creates Applications under the temporary
    // home.
    const std::vector<fs::path> expected{"/Applications", home / "Applications"};
    EXPECT_EQ(desktop::applicationFolders(), expected);
}

// Gives each test an empty registry of its own. The folder is declared before the variable because
// the variable's initialiser reads its path, and members are destroyed in reverse, so the variable
// goes before the folder it names.
class Registry : public ::testing::Test {
protected:
    test::TemporaryFolder state_;
    test::ScopedEnvironment variable_{"XDG_STATE_HOME", state_.path().string()};
};

// A child that sleeps until it is killed.
pid_t sleepingChild() {
    const pid_t child = fork();
    if (child == 0) {
        pause();
        // _exit() leaves without running the exit handlers and stream flushes copied from the test
        // process.
        _exit(0);
    }
    return child;
}

// Writes an entry as another process would leave it, without registerRunningApplication(), which
// records only the calling process. Pid 12 gives "12.json" with the bundle path "/A/12.app".
void writeEntry(pid_t pid, const std::string& startTime, const std::string& identifier = "com.example.app") {
    fs::create_directories(desktop::runningAppsFolder());
    test::writeFile(desktop::runningAppsFolder() / (std::to_string(pid) + ".json"),
                    R"({"bundleIdentifier": ")" + identifier + R"(", "bundlePath": "/A/)" + std::to_string(pid) +
                        R"(.app", "pid": )" + std::to_string(pid) + R"(, "startTime": ")" + startTime + R"("})");
}

TEST_F(Registry, LiveEntriesAndStaleOnesDeleted) {
    ASSERT_TRUE(desktop::registerRunningApplication("com.kerniva.Kerniva", "/opt/Kerniva.app"));
    const pid_t self = getpid();
    writeEntry(1, "-1");                            // a pid that names another process now
    writeEntry(999999999, "5");                     // no such process
    test::writeFile(desktop::runningAppsFolder() / "12.json", "{");  // unreadable
    fs::create_directories(desktop::runningAppsFolder() / "999999999.inbox");
    test::writeFile(desktop::runningAppsFolder() / "notes.txt", "kept");
    // Reading also cleans up, so the folder is listed only after this call.
    const auto live = desktop::runningApplications();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].pid, self);
    EXPECT_EQ(live[0].bundleIdentifier, "com.kerniva.Kerniva");
    EXPECT_EQ(live[0].bundlePath, "/opt/Kerniva.app");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(desktop::runningAppsFolder())) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    // The inbox folder named after the dead pid is gone too, while a file not named after a pid is
    // left alone. The sort is needed because directory order is unspecified.
    EXPECT_EQ(left, (std::vector<std::string>{std::to_string(self) + ".json", "notes.txt"}));
    desktop::unregisterRunningApplication();
    EXPECT_TRUE(desktop::runningApplications().empty());
}

TEST_F(Registry, TerminationObserverReportsEndedProcessesAndVanishedEntries) {
    const pid_t first = sleepingChild();
    const pid_t second = sleepingChild();
    // The real start times make the entries live. Both must be written before the observer starts,
    // since it records what is running at that moment.
    writeEntry(first, *desktop::processStartTime(first), "com.example.first");
    writeEntry(second, *desktop::processStartTime(second), "com.example.second");
    FakeClock clock;
    FakeClockLoop loop(clock);
    std::vector<std::string> ended;
    auto observer = desktop::ApplicationTerminationObserver::start(
        loop, [&](const desktop::RunningApplication& application) { ended.push_back(application.bundleIdentifier); },
        std::chrono::milliseconds(500));
    // One second covers two looks at 500 ms, and neither may report a process that is still
    // running.
    loop.advance(std::chrono::seconds(1));
    EXPECT_TRUE(ended.empty());

    kill(first, SIGKILL);
    // Reaping is needed: until then a killed child stays a zombie whose /proc stat still shows the
    // same start time, so its entry would still be live.
    waitpid(first, nullptr, 0);
    loop.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(ended, std::vector<std::string>{"com.example.first"});

    // The second process is still running here; only the loss of its entry ends it for the
    // observer. The first is not reported again.
    fs::remove(desktop::runningAppsFolder() / (std::to_string(second) + ".json"));
    loop.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(ended, (std::vector<std::string>{"com.example.first", "com.example.second"}));
    kill(second, SIGKILL);
    waitpid(second, nullptr, 0);

    observer->stop();
    loop.advance(std::chrono::seconds(1));
    EXPECT_EQ(ended.size(), 2u);
}

TEST(OpenWith, RunsTheBundleExecutableWithExistingFilesAsArguments) {
    test::TemporaryFolder root;
    const fs::path out = root / "arguments.txt";
    makeBundle(root / "Editor.app", "com.example.editor", "Editor",
               "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + out.string() + ".tmp'\nmv '" + out.string() +
                   ".tmp' '" + out.string() + "'\n");
    test::writeFile(root / "A b.ufo", "");
    test::writeFile(root / "$(x).glyphs", "");
    // The missing file is left out and the other two are still opened. Their names hold a space
    // and shell syntax, and each must arrive as one argument.
    ASSERT_TRUE(desktop::openFiles({root / "A b.ufo", root / "missing.ufo", root / "$(x).glyphs"}, root / "Editor.app"));
    // Waits up to 5 s (500 times 10 ms). The script renames its finished output into place, so a
    // file that exists is complete.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) usleep(10'000);
    EXPECT_EQ(test::readFile(out), (root / "A b.ufo").string() + "\n" + (root / "$(x).glyphs").string() + "\n");

    std::string problem;
    // With no existing file left there is nothing to open, which counts as failure.
    EXPECT_FALSE(desktop::openFiles({root / "missing.ufo"}, root / "Editor.app", &problem));
    EXPECT_FALSE(desktop::openFiles({root / "A b.ufo"}, root / "None.app", &problem));
    EXPECT_FALSE(desktop::launchDetached(root / "nothing-here", {}, &problem));
    EXPECT_NE(problem.find("nothing-here"), std::string::npos);
}

}  // namespace
}  // namespace kn
