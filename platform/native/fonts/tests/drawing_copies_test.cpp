// Drawing copies kept for the next face of the same file: a file opened again draws from the copy
// already made (not re-written) while the copy is alive or among the last few made.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/native/files/file_io.hpp"
#include "platform/native/fonts/drawing_copies.hpp"
#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/font_internals.hpp"
#include "platform/native/fonts/free_type_face.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

// Draws face 0 of a font file once, so that its drawing copy is made, and lets go of the file; the
// copy's key.
std::string drawOnce(const std::filesystem::path& path) {
    const auto file = FontFile::open(path);
    EXPECT_TRUE(file) << path;
    if (!file) return {};
    EXPECT_TRUE(file->font(0, 12)->freeTypeFace()) << path;
    return drawing_copies::key(file->internals().identity, 0);
}

TEST(DrawingCopies, MadeCopiesOfFilesAreKeptWhileAliveAndTheLastFewAfterwards) {
    // A file of this test's own, which no other font of the process holds.
    const test::TemporaryFolder folder;
    const auto path = folder.path() / "kn-kept-copy.ttf";
    std::filesystem::copy_file(test::fixturePath("kn-static.ttf"), path);
    const std::string key = drawOnce(path);
    ASSERT_FALSE(key.empty());
    // The font and its file are gone; the copy stays for the next opening of the file, which draws
    // from it instead of re-writing the face.
    const uint8_t* kept = drawing_copies::earlier(key).data;
    ASSERT_TRUE(kept);
    EXPECT_EQ(drawOnce(path), key);
    EXPECT_EQ(drawing_copies::earlier(key).data, kept);

    // Eight copies made later let go of it.
    for (const char* other : {"kn-italic.ttf", "kn-names.ttf", "kn-no-os2.ttf", "kn-no-style.ttf", "kn-zero-ascent.ttf",
                              "kn-variable-thin-first.ttf", "kn-variable-unnamed-axis.ttf", "kn-long-glyph-names.ttf"}) {
        const auto copy = folder.path() / other;
        std::filesystem::copy_file(test::fixturePath(other), copy);
        const std::string otherKey = drawOnce(copy);
        EXPECT_TRUE(drawing_copies::earlier(otherKey).data) << other;
    }
    EXPECT_FALSE(drawing_copies::earlier(key).data);

    // A font read from memory has no identity another opening could match.
    const auto bytes = files::readRegularFileBytes(test::fixturePath("kn-names.ttf"), 1 << 24);
    const auto memoryFile = FontFile::fromData(bytes);
    ASSERT_TRUE(memoryFile);
    ASSERT_TRUE(memoryFile->font(0, 12)->freeTypeFace());
    EXPECT_TRUE(drawing_copies::key(memoryFile->internals().identity, 0).empty());
    EXPECT_TRUE(drawing_copies::key("memory:3", 0).empty());
}

}  // namespace
}  // namespace kn
