/*
 * Checks how files are typed, which applications are offered for a type, and how files are handed
 * to a program. The expected ids, names and icons are those of the entries the global test
 * environment writes before the first test, so the machine's own applications play no part. The
 * launch case spans two processes: the started program records its arguments in a file, and the
 * test waits for that file before comparing. Handoff noting outlives a single call, so the case
 * that switches it on also switches it off.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/native/desktop/desktop_applications.hpp"
#include "platform/native/desktop/handoff.hpp"
#include "platform/native/desktop/tests/desktop_entries_fixture.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;

// Registered while statics are initialised, so the folders and variables are in place before a
// test asks GIO. GoogleTest takes ownership of the environment, hence no delete.
[[maybe_unused]] const auto* const desktopEntries = ::testing::AddGlobalTestEnvironment(new test::DesktopEntriesEnvironment);

// Ids tell entries apart where names cannot: two of the fixture's entries are both called "Twin".
std::vector<std::string> idsOf(const std::vector<desktop::DesktopApplication>& applications) {
    std::vector<std::string> ids;
    for (const auto& application : applications) ids.push_back(application.id);
    return ids;
}

TEST(DesktopApplications, MimeTypesOfFilesFoldersAndMissingItems) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "notes.txt", "Hamburgefonstiv\n");
    test::writeFile(folder / "proof.pdf", test::pdfOfObjects({"<< /Type /Catalog /Pages 2 0 R >>",
                                                              "<< /Type /Pages /Kids [] /Count 0 >>"}));
    // With no extension to go by, "text/plain" can only come from the contents.
    test::writeFile(folder / "Proof words", "plain words without an extension\n");
    EXPECT_EQ(desktop::mimeType(folder / "notes.txt"), "text/plain");
    EXPECT_EQ(desktop::mimeType(folder / "proof.pdf"), "application/pdf");
    EXPECT_EQ(desktop::mimeType(folder / "Proof words"), "text/plain");
    EXPECT_EQ(desktop::mimeType(folder.path()), "inode/directory");
    // A missing file has no type here, even though its name ends in .txt; iconNames() does go by
    // the name.
    EXPECT_EQ(desktop::mimeType(folder / "gone.txt"), std::nullopt);
}

TEST(DesktopApplications, DefaultAndAllApplicationsOfAType) {
    const auto text = desktop::defaultApplication("text/plain");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->id, "kn-text-editor.desktop");
    EXPECT_EQ(text->name, "Text Editor");
    EXPECT_EQ(text->icon, "accessories-text-editor");

    const auto all = desktop::applications("text/plain");
    // This is the order of the text/plain line in the fixture's mimeinfo.cache. Both twins stay in
    // the list, since only entries with the same id would be the same application.
    EXPECT_EQ(idsOf(all), (std::vector<std::string>{"kn-text-editor.desktop", "org.example.twin.desktop",
                                                    "org.example.twin-beta.desktop"}));
    EXPECT_EQ(all[1].name, "Twin");
    // The fixture writes no Icon line for an empty icon, and the field then reads as an empty
    // string.
    EXPECT_EQ(all[1].icon, "");

    EXPECT_EQ(desktop::defaultApplication("application/x-kn-unknown"), std::nullopt);
    EXPECT_TRUE(desktop::applications("application/x-kn-unknown").empty());
    EXPECT_EQ(desktop::application("kn-pdf-viewer.desktop")->name, "PDF Viewer");
    EXPECT_EQ(desktop::application("kn-missing.desktop"), std::nullopt);
}

TEST(DesktopApplications, IconNamesFollowTheType) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "notes.txt", "text\n");
    const auto names = desktop::iconNames(folder / "notes.txt");
    ASSERT_FALSE(names.empty());
    // The name is the MIME type with its slash turned into a dash, and it comes before the more
    // general names.
    EXPECT_EQ(names.front(), "text-plain");
    // A missing file is typed by its name.
    EXPECT_EQ(desktop::iconNames(folder / "gone.txt"), names);
    EXPECT_NE(std::find(desktop::iconNames(folder.path()).begin(), desktop::iconNames(folder.path()).end(), "folder"),
              desktop::iconNames(folder.path()).end());
}

// GIO builds the argument vector from the entry's Exec line: every file reaches the program as one
// argument, spaces and shell syntax untouched.
TEST(DesktopApplications, LaunchPassesEachFileAsOneArgumentWithoutAShell) {
    test::TemporaryFolder folder;
    const fs::path spaced = folder / "Proof Text with spaces.txt";
    const fs::path shelly = folder / "$(touch injected) `touch ticks`; echo.txt";
    test::writeFile(spaced, "a");
    test::writeFile(shelly, "b");
    // A record left by an earlier launch would end the wait below at once and be compared in place
    // of this one.
    fs::remove(test::DesktopEntriesEnvironment::argumentsFile());

    std::string problem;
    ASSERT_TRUE(desktop::openWith(*desktop::application("kn-text-editor.desktop"), {spaced, shelly}, &problem)) << problem;
    // openWith() does not wait for the program, so the test polls every 20 ms for up to 20 s. The
    // recorder writes to a ".part" file and renames it, so once the final name exists its contents
    // are complete.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(test::DesktopEntriesEnvironment::argumentsFile()) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(test::DesktopEntriesEnvironment::argumentsFile()));
    EXPECT_EQ(test::readFile(test::DesktopEntriesEnvironment::argumentsFile()),
              spaced.string() + "\n" + shelly.string() + "\n");
    // A shell would have created these files in its working directory, which may be the test's own
    // or the folder of the files, so both are checked.
    EXPECT_FALSE(fs::exists("injected"));
    EXPECT_FALSE(fs::exists(folder / "injected"));
    EXPECT_FALSE(fs::exists("ticks"));
}

TEST(DesktopApplications, FailedLaunchesSaySo) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "a.txt", "a");
    std::string problem;
    EXPECT_FALSE(desktop::openWith({"kn-missing.desktop", "Missing", ""}, {folder / "a.txt"}, &problem));
    EXPECT_NE(problem.find("kn-missing.desktop"), std::string::npos);
    // Also while handoffs are only noted: the entry is looked up first, and nothing is noted.
    desktop::clearHandoffs();
    // This setting stays on until it is reset below; left on, later launches in this program would
    // only be noted.
    desktop::setHandoffsNotedOnly(true);
    problem.clear();
    EXPECT_FALSE(desktop::openWith({"kn-missing.desktop", "Missing", ""}, {folder / "a.txt"}, &problem));
    EXPECT_EQ(problem, "Missing (kn-missing.desktop) is not installed");
    EXPECT_TRUE(desktop::handoffs().empty());
    desktop::setHandoffsNotedOnly(false);
    // An entry whose program is not installed is no application.
    EXPECT_EQ(desktop::application("kn-broken.desktop"), std::nullopt);
}

}  // namespace
}  // namespace kn
