/*
 * Pins the results of path text functions, cached file status, whole-file writes and folder walks.
 * The text tests compare strings, and those that depend on HOME or XDG_CONFIG_HOME override the
 * variable before the call. The others build real files and links in a temporary folder and
 * compare what the functions report with what was put there. The status test depends on the order
 * of its steps: it asks, changes the disk, then asks again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <thread>
#include <sys/stat.h>

#include "platform/native/files/file_error.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/files/folder_enumerator.hpp"
#include "platform/native/files/paths.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

TEST(Paths, PrefixMatchesOnlyWholeComponents) {
    struct Case {
        const char* path;
        const char* prefix;
        bool expected;
    };
    // A prefix has to end where a component ends: "/home/bobby" starts with the text "/home/bob",
    // but the next character is "b" and not a slash, so it does not match. A trailing slash on
    // either side changes nothing, "/" covers absolute paths only, and an empty prefix does not
    // match "/x".
    const Case cases[] = {
        {"/home/bob", "/home/bob", true},     {"/home/bob/x", "/home/bob", true},
        {"/home/bob/", "/home/bob", true},    {"/home/bob/x", "/home/bob/", true},
        {"/home/bobby", "/home/bob", false},  {"/home/bobby/x", "/home/bob", false},
        {"/home", "/home/bob", false},        {"/x", "/", true},
        {"relative", "/", false},             {"/x", "", false},
    };
    for (const auto& c : cases) {
        // All rows share this source line, so the streamed pair is what identifies a failing one.
        EXPECT_EQ(paths::hasPathPrefix(c.path, c.prefix), c.expected) << c.path << " / " << c.prefix;
    }
}

TEST(Paths, TildeFormsUseTheHomeFolder) {
    // A fixed home keeps the expected strings independent of the account that runs the test.
    test::ScopedEnvironment home("HOME", "/home/bob");
    EXPECT_EQ(paths::homeFolder(), "/home/bob");
    EXPECT_EQ(paths::tildeAbbreviated("/home/bob"), "~");
    EXPECT_EQ(paths::tildeAbbreviated("/home/bob/Fonts/A.otf"), "~/Fonts/A.otf");
    EXPECT_EQ(paths::tildeAbbreviated("/home/bobby/A.otf"), "/home/bobby/A.otf");
    EXPECT_EQ(paths::tildeAbbreviated("/tmp/x"), "/tmp/x");

    EXPECT_EQ(paths::expandingTildePrefix("~", false), "/home/bob");
    // With false as the second argument the slash after the tilde is dropped; with true, as for
    // "~/Fonts" below, the result ends in a slash.
    EXPECT_EQ(paths::expandingTildePrefix("~/", false), "/home/bob");
    EXPECT_EQ(paths::expandingTildePrefix("~/Fonts/A.otf", false), "/home/bob/Fonts/A.otf");
    EXPECT_EQ(paths::expandingTildePrefix("~/Fonts", true), "/home/bob/Fonts/");
    // A name directly after the tilde is not this user's home, so the text comes back unchanged.
    EXPECT_EQ(paths::expandingTildePrefix("~other/x", false), "~other/x");
    // The rest has to be appended as text. Joining with std::filesystem's operator/ would treat
    // "//etc/x" as absolute and discard the home folder.
    EXPECT_EQ(paths::expandingTildePrefix("~//etc/x", false), "/home/bob//etc/x") << "never outside the home folder";
    EXPECT_EQ(paths::canonicalPath(paths::expandingTildePrefix("~//etc/x", false)), "/home/bob/etc/x");
    EXPECT_EQ(paths::expandingTildePrefix("/abs/~/x", false), "/abs/~/x");
}

TEST(Paths, RootAsHomeAbbreviatesNothing) {
    test::ScopedEnvironment home("HOME", "/");
    // Every absolute path lies below "/", so a plain prefix test would put a tilde in front of all
    // of them.
    EXPECT_EQ(paths::tildeAbbreviated("/etc/fonts"), "/etc/fonts");
    // The home already ends in a slash here; simply appending "/etc/fonts" would give
    // "//etc/fonts".
    EXPECT_EQ(paths::expandingTildePrefix("~/etc/fonts", false), "/etc/fonts");
}

TEST(Paths, FileUrlsArePercentDecoded) {
    EXPECT_EQ(paths::pathOfFileUrl("file:///tmp/a%20b.otf"), "/tmp/a b.otf");
    EXPECT_EQ(paths::pathOfFileUrl("file://localhost/tmp/x"), "/tmp/x");
    EXPECT_EQ(paths::pathOfFileUrl("file:/tmp/x"), "/tmp/x");
    // Escapes decode to raw bytes, so C3 A9 becomes the two UTF-8 bytes of one letter, and the
    // trailing slash stays.
    EXPECT_EQ(paths::pathOfFileUrl("file:///caf%C3%A9/"), "/caf\xc3\xa9/");
    // Malformed escapes reject the whole URL instead of passing through as text: here the digits
    // are not hexadecimal, in the next line one is missing.
    EXPECT_EQ(paths::pathOfFileUrl("file:///a%zz"), std::nullopt);
    EXPECT_EQ(paths::pathOfFileUrl("file:///a%2"), std::nullopt);
    // A decoded NUL would end the path early in any call that takes a C string.
    EXPECT_EQ(paths::pathOfFileUrl("file:///a%00b"), std::nullopt);
    // An empty host or "localhost" means this machine; another host has no local path.
    EXPECT_EQ(paths::pathOfFileUrl("file://server/share"), std::nullopt);
    EXPECT_EQ(paths::pathOfFileUrl("file:relative"), std::nullopt);
    EXPECT_EQ(paths::pathOfFileUrl("/tmp/x"), std::nullopt);
}

TEST(Paths, CanonicalPathIsLexical) {
    struct Case {
        const char* path;
        const char* canonical;
    };
    // The root becomes the empty string, and ".." cannot climb above it: in "/a/../.." the first
    // ".." removes "a" and the second finds nothing to remove. None of these folders has to exist,
    // because only the text is examined.
    const Case cases[] = {
        {"/a/./b/../c", "/a/c"}, {"/a/b/", "/a/b"}, {"/a//b", "/a/b"}, {"/", ""},
        {"/..", ""},             {"/a/../..", ""},  {"/A/B", "/A/B"},
        // Names that only start or end with dots are names.
        {"/a/.b/..c/d.", "/a/.b/..c/d."}, {"/a/./", "/a"}, {"/.", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(paths::canonicalPath(c.path), c.canonical) << c.path;
    EXPECT_EQ(paths::canonicalPath("rel/x"), std::filesystem::current_path().string() + "/rel/x");
    EXPECT_EQ(paths::standardized("/a/b/"), "/a/b/");
}

TEST(Paths, ExistenceFollowsLinks) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "file", "x");
    std::filesystem::create_symlink(folder / "file", folder / "link");
    // Creating a link does not require its target, so this one points at nothing.
    std::filesystem::create_symlink(folder / "missing", folder / "dangling");
    EXPECT_TRUE(paths::fileExists(folder / "file"));
    EXPECT_TRUE(paths::fileExists(folder / "link"));
    EXPECT_TRUE(paths::fileExists(folder.path()));
    EXPECT_FALSE(paths::fileExists(folder / "dangling"));
    EXPECT_EQ(paths::isDirectory(folder.path()), true);
    EXPECT_EQ(paths::isDirectory(folder / "file"), false);
    // No value means there is nothing to classify, which differs from false for an item that is
    // there but is no folder.
    EXPECT_EQ(paths::isDirectory(folder / "dangling"), std::nullopt);
}

TEST(Paths, AStatusScopeKeepsEachAnswerOfItsThreadUntilTheOutermostCloses) {
    test::TemporaryFolder folder;
    const auto file = folder / "file";
    const auto later = folder / "later";
    test::writeFile(file, "abc");
    {
        const paths::FileStatusScope outer;
        const auto status = paths::fileStatus(file);
        ASSERT_TRUE(status);
        EXPECT_TRUE(status->isRegularFile);
        EXPECT_EQ(status->stamp.size, 3);
        // A negative answer is kept as well, which the check after the inner scope relies on.
        EXPECT_FALSE(paths::fileExists(later));
        // From here the disk contradicts both stored answers: "later" exists and "file" is gone.
        test::writeFile(later, "x");
        std::filesystem::remove(file);
        {
            const paths::FileStatusScope inner;
            // The nested scope sees the outer scope's answers, and closing it must not drop them.
            EXPECT_TRUE(paths::fileExists(file));
        }
        // Still the outer scope's answers, and other threads read the files themselves.
        EXPECT_FALSE(paths::fileExists(later));
        // False, not nullopt, shows that the answer comes from the status stored before the file
        // was removed.
        EXPECT_EQ(paths::isDirectory(file), false);
        bool seenElsewhere = false;
        // The join comes before the flag is read, so the other thread's write to it is complete
        // and visible.
        std::thread([&] { seenElsewhere = paths::fileExists(later) && !paths::fileExists(file); }).join();
        EXPECT_TRUE(seenElsewhere);
    }
    EXPECT_TRUE(paths::fileExists(later));
    EXPECT_FALSE(paths::fileExists(file));
}

TEST(Paths, XdgFoldersFallBackToTheHomeFolder) {
    test::ScopedEnvironment home("HOME", "/home/bob");
    {
        // A relative value is ignored in favour of ".config" in the home folder. The braces end
        // this override before the next one of the same variable begins.
        test::ScopedEnvironment config("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ(paths::configHome(), "/home/bob/.config");
    }
    test::ScopedEnvironment config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(paths::configHome(), "/cfg");
}

TEST(AtomicWrite, ReplacesWholeFilesAndKeepsPermissions) {
    test::TemporaryFolder folder;
    auto path = folder / "settings.json";
    files::writeFileAtomically(path, "first");
    EXPECT_EQ(files::readFile(path), "first");
    ::chmod(path.c_str(), 0640);
    // The length is explicit because a C string would stop at the NUL after 6 bytes; 6 + 1 + 8
    // gives 15.
    files::writeFileAtomically(path, std::string("second\0with nul", 15));
    EXPECT_EQ(files::readFile(path), std::string("second\0with nul", 15));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask removes the file type bits. Mode 0640 was set on the first file, so the replacement
    // has to carry it over.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1);
}

TEST(AtomicWrite, FailureLeavesTheOldFileAndNoTemporary) {
    test::TemporaryFolder folder;
    std::filesystem::create_directory(folder / "target");
    // The folder has content, so the test can also see that the failed write left it untouched.
    test::writeFile(folder / "target" / "inside", "kept");
    // A folder cannot be replaced by a file.
    EXPECT_THROW(files::writeFileAtomically(folder / "target", "x"), FileError);
    EXPECT_EQ(test::readFile(folder / "target" / "inside"), "kept");
    // The iterator does not descend, so the one entry is "target" itself; a leftover temporary
    // file would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1);
    EXPECT_THROW(files::writeFileAtomically(folder / "absent" / "file", "x"), FileError);
    EXPECT_THROW(files::readFile(folder / "absent"), FileError);
}

TEST(FolderEnumerator, WalksDepthFirstWithoutHiddenItemsOrLinkedFolders) {
    test::TemporaryFolder folder;
    std::filesystem::create_directories(folder / "a" / "b");
    std::filesystem::create_directories(folder / ".hidden");
    // The name itself is not hidden, so its absence from the results shows that the hidden folder
    // was not entered.
    test::writeFile(folder / ".hidden" / "x.ttf", "");
    test::writeFile(folder / ".dotfile", "");
    test::writeFile(folder / "top.otf", "");
    test::writeFile(folder / "a" / "one.ttf", "");
    test::writeFile(folder / "a" / "b" / "two.ttf", "");
    std::filesystem::create_directory_symlink(folder / "a", folder / "linked");
    std::filesystem::create_symlink(folder / "top.otf", folder / "alias.otf");
    std::filesystem::create_symlink(folder / "none", folder / "dangling.otf");

    std::map<std::string, FolderEntry> seen;
    std::vector<std::string> order;
    FolderEnumerator enumerator(folder.path(), {});
    while (auto entry = enumerator.next()) {
        std::string relative = entry->path.lexically_relative(folder.path()).string();
        order.push_back(relative);
        seen[relative] = *entry;
    }
    std::set<std::string> names(order.begin(), order.end());
    // "linked" is listed but nothing below it, and the dangling link is left out altogether.
    EXPECT_EQ(names, (std::set<std::string>{"a", "a/b", "a/b/two.ttf", "a/one.ttf", "top.otf", "linked", "alias.otf"}));
    // Levels count components below the starting folder: "a" is 1, "a/b" is 2 and this file is 3.
    EXPECT_EQ(seen["a/b/two.ttf"].level, 3);
    EXPECT_EQ(seen["top.otf"].level, 1);
    // The folder flag describes the link's target while the link flag describes the entry itself,
    // so both are true.
    EXPECT_TRUE(seen["linked"].isDirectory);
    EXPECT_TRUE(seen["linked"].isSymbolicLink);
    EXPECT_EQ(seen["alias.otf"].contentType->identifier(), "public.opentype-font");
    auto position = [&](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    // Only parent before child is required; the order of siblings is left open.
    EXPECT_LT(position("a"), position("a/one.ttf"));
    EXPECT_LT(position("a/b"), position("a/b/two.ttf"));
}

TEST(FolderEnumerator, SkipsDescendantsOnRequestAndToleratesMissingFolders) {
    test::TemporaryFolder folder;
    std::filesystem::create_directories(folder / "a" / "b");
    test::writeFile(folder / "a" / "b" / "deep.ttf", "");
    FolderEnumerator enumerator(folder.path(), {});
    std::vector<std::string> names;
    while (auto entry = enumerator.next()) {
        names.push_back(entry->name);
        // The request applies to the folder just returned, so it comes before the following
        // next().
        if (entry->name == "a") enumerator.skipDescendants();
    }
    EXPECT_EQ(names, std::vector<std::string>{"a"});

    FolderEnumerator missing(folder / "absent", {});
    EXPECT_FALSE(missing.next().has_value());
}

}  // namespace
}  // namespace kn
