/*
 * Checks the url helpers against literal paths and against real files in temporary folders. The
 * tilde cases replace HOME, so their results do not depend on the machine, and expected values for
 * relative texts are built from the process's current folder. The listing tests lay out a tree
 * with makeFile, pass it to filesInFolder or expandingFolders, and compare the result either as a
 * set of names relative to the root, where order does not matter, or as an exact vector, where
 * order and repeats count.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/foundation/url_extensions.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

TEST(UrlExtensions, FromUserPath) {
    test::ScopedEnvironment home("HOME", "/home/bob");
    const std::string current = std::filesystem::current_path().string();
    struct Case {
        const char* text;
        bool isDirectory;
        std::string expected;
    };
    const Case cases[] = {
        {"~", false, "/home/bob"},
        {"~/Fonts/A.otf", false, "/home/bob/Fonts/A.otf"},
        {"~/", false, "/home/bob"},
        {"~/Fonts", true, "/home/bob/Fonts/"},
        {"file:///tmp/a%20b.otf", false, "/tmp/a b.otf"},
        {"file:///a%zz", false, current + "/file:///a%zz"},  // not a URL: taken as a path
        {"file:relative", false, current + "/relative"},
        {"file:///tmp/a b", false, "/tmp/a b"},
        {"file://LOCALHOST/x", false, "/x"},
        {"file://server/share/x", false, ""},  // another computer's file: no location here
        {"~other/x", false, current + "/~other/x"},
        {"/abs/path", false, "/abs/path"},
        {"/abs/folder", true, "/abs/folder/"},
    };
    // The input text is streamed into each expectation, so a failing row can be told from the
    // others in the table.
    for (const auto& c : cases) {
        EXPECT_EQ(url::fromUserPath(c.text, c.isDirectory).string(), c.expected) << c.text;
    }
}

TEST(UrlExtensions, TildeAbbreviatedPathMatchesWholeComponents) {
    test::ScopedEnvironment home("HOME", "/home/bob");
    // HOME is matched by whole components: "/home/bobby" begins with the letters of "/home/bob"
    // but lies outside it and stays as it is. A trailing slash does not matter, because plainPath
    // removes it before the prefix is looked for.
    EXPECT_EQ(url::tildeAbbreviatedPath("/home/bob/Fonts/A.otf"), "~/Fonts/A.otf");
    EXPECT_EQ(url::tildeAbbreviatedPath("/home/bob"), "~");
    EXPECT_EQ(url::tildeAbbreviatedPath("/home/bob/"), "~");
    EXPECT_EQ(url::tildeAbbreviatedPath("/tmp/x"), "/tmp/x");
    EXPECT_EQ(url::tildeAbbreviatedPath("/home/bobby/A.otf"), "/home/bobby/A.otf");
}

TEST(UrlExtensions, CanonicalPathAndSameFile) {
    EXPECT_EQ(url::canonicalPath("/a/b/"), url::canonicalPath("/a/b"));
    EXPECT_EQ(url::canonicalPath("/a/./b/../c"), "/a/c");
    // The canonical form of the root is the empty string, since its only slash counts as a
    // trailing one. plainPath differs here and keeps "/", as the last check of this test shows.
    EXPECT_EQ(url::canonicalPath("/"), "");
    EXPECT_EQ(url::canonicalPath(url::fromUserPath("file:///a/b/")), "/a/b");
    EXPECT_TRUE(url::isSameFile(url::fromUserPath("file:///a/b/"), url::fromUserPath("file:///a/b")));
    EXPECT_FALSE(url::isSameFile("/a/b", "/a/c"));
    EXPECT_FALSE(url::isSameFile("/a/B", "/a/b")) << "letter case is kept";
    // Composed and decomposed accents name the same file.
    EXPECT_TRUE(url::isSameFile("/fonts/Caf\xC3\xA9.otf", "/fonts/Cafe\xCC\x81.otf"));
    // The list holds "/x/b/" with a slash and is asked for "/x/b" without one; a comparison of the
    // raw texts would miss it.
    std::vector<url::Url> list = {"/x/a.otf", "/x/b/"};
    EXPECT_TRUE(url::containsSameFile(list, "/x/b"));
    EXPECT_FALSE(url::containsSameFile(list, "/x/c"));
    EXPECT_EQ(url::plainPath("/x/b/"), "/x/b");
    EXPECT_EQ(url::plainPath("/"), "/");
}

TEST(UrlExtensions, BaseNameExistenceAndTypes) {
    // Only the last extension goes ("a.tar.gz" keeps "a.tar"), and a name that merely starts with
    // a dot has no extension to lose.
    EXPECT_EQ(url::baseName("/x/Book.ufo"), "Book");
    EXPECT_EQ(url::baseName("/x/Book.ufo/"), "Book");
    EXPECT_EQ(url::baseName("/x/a.tar.gz"), "a.tar");
    EXPECT_EQ(url::baseName("/x/.hidden"), ".hidden");

    test::TemporaryFolder folder;
    test::writeFile(folder / "A.otf", "OTTO");
    // The link's target is never created, so the link itself is present on disk while what it
    // points to is not.
    std::filesystem::create_symlink(folder / "gone.otf", folder / "dangling.otf");
    EXPECT_TRUE(url::fileExists(folder / "A.otf"));
    EXPECT_FALSE(url::fileExists(folder / "dangling.otf")) << "a dangling link does not exist";
    EXPECT_FALSE(url::isAliasFile(folder / "dangling.otf"));
    EXPECT_EQ(url::resolvingAliasIfNeeded(folder / "A.otf"), folder / "A.otf");
    // The result is an optional with three outcomes: true, false, and none for a missing item. It
    // is therefore compared with a value; testing it as a condition would only tell whether there
    // is an answer.
    EXPECT_EQ(url::isDirectory(folder.path()), true);
    EXPECT_EQ(url::isDirectory(folder / "missing"), std::nullopt);
    EXPECT_EQ(url::contentType(folder / "A.otf")->identifier(), "public.opentype-font");
    EXPECT_EQ(url::contentType(folder / "missing"), std::nullopt);
}

// Makes the nested folders and an empty file at the end of the relative path.
void makeFile(const test::TemporaryFolder& root, const std::string& relative) {
    auto path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    test::writeFile(path, "");
}

// The relative names are worked out from the text alone, without touching the disk. A set
// collapses repeats, so these comparisons would not notice a file listed twice.
std::set<std::string> relativeNames(const std::vector<url::Url>& urls, const std::filesystem::path& root) {
    std::set<std::string> names;
    for (const auto& url : urls) names.insert(url.lexically_relative(root).string());
    return names;
}

TEST(UrlExtensions, FilesInFolderHonoursDepthHiddenItemsAndTypes) {
    // Direct children of the root are level 1, so a, b, c, d and e are levels 1 to 5 and
    // level6.otf is level 6. With depth 5 the folder e is not entered, which leaves level6.otf
    // out, while level4.ttf is reached.
    test::TemporaryFolder root;
    makeFile(root, ".hidden.otf");
    makeFile(root, ".hiddenfolder/inside.otf");
    makeFile(root, "level1.otf");
    makeFile(root, "notes.txt");
    makeFile(root, "a/b/c/d/e/level6.otf");
    makeFile(root, "a/b/c/level4.ttf");
    std::filesystem::create_directories(root / "a/b/c/d/Level5.rtfd");
    std::filesystem::create_directories(root / "a/b/c/Level4.rtfd");
    makeFile(root, "a/b/c/Level4.rtfd/TXT.rtf");
    // A link back to the root: if the enumeration followed it, the same fonts would turn up again
    // below a/loop and the expected sets would not match.
    std::filesystem::create_directory_symlink(root.path(), root / "a" / "loop");

    auto fonts = url::filesInFolder(root.path(), {ContentType::font()}, 5, true);
    EXPECT_EQ(relativeNames(fonts, root.path()), (std::set<std::string>{"level1.otf", "a/b/c/level4.ttf"}));

    auto documents = url::filesInFolder(root.path(), {ContentType::rtfd(), ContentType::rtf()}, 5, true);
    EXPECT_EQ(relativeNames(documents, root.path()),
              (std::set<std::string>{"a/b/c/Level4.rtfd", "a/b/c/Level4.rtfd/TXT.rtf"}))
        << "a folder-shaped document above the depth limit is listed and entered; one at the limit is not";

    EXPECT_EQ(relativeNames(url::filesInFolder(root.path(), {ContentType::font()}, 1, true), root.path()),
              std::set<std::string>{"level1.otf"});
    // Four ways to get an empty list without an error: no depth, no types, a file in place of the
    // folder, and a folder that does not exist.
    EXPECT_TRUE(url::filesInFolder(root.path(), {ContentType::font()}, 0, true).empty());
    EXPECT_TRUE(url::filesInFolder(root.path(), {}, 5, true).empty());
    EXPECT_TRUE(url::filesInFolder(root / "level1.otf", {ContentType::font()}, 5, true).empty());
    EXPECT_TRUE(url::filesInFolder(root / "missing", {ContentType::font()}, 5, true).empty());
}

TEST(UrlExtensions, ExpandingFoldersKeepsFilesAndRemovesDuplicates) {
    test::TemporaryFolder root;
    makeFile(root, "loose.txt");
    makeFile(root, "fonts/A.otf");
    makeFile(root, "fonts/readme.txt");
    std::vector<url::Url> inputs = {root / "loose.txt", root / "fonts", root / "loose.txt", root / "fonts" / "A.otf"};
    // The types filter only what is found inside folders: loose.txt is named directly and stays,
    // readme.txt comes from a folder and is dropped. Expansion gives loose, A, loose, A, and
    // removing repeats from that result leaves loose, A.
    auto expanded = url::expandingFolders(inputs, {ContentType::font()}, true, false);
    EXPECT_EQ(expanded, (std::vector<url::Url>{root / "loose.txt", root / "fonts" / "A.otf"}));
    // Here repeats are removed before expansion: the inputs shrink to loose, fonts, A. The folder
    // then yields A and the direct input yields it again.
    auto uniqued = url::expandingFolders(inputs, {ContentType::font()}, true, true);
    EXPECT_EQ(uniqued, (std::vector<url::Url>{root / "loose.txt", root / "fonts" / "A.otf", root / "fonts" / "A.otf"}))
        << "with unique inputs the result itself is not uniqued";
}

}  // namespace
}  // namespace kn
