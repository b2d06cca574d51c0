// Drawing copies handed between copies of the font library: what is handed out, that a face of the
// same file is then drawn from the adopted bytes (not re-written), and that references come back.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/native/files/file_io.hpp"
#include "platform/native/fonts/drawing_copies.hpp"
#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/free_type_face.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

bool handedOut(const std::string& fileName) {
    auto copies = drawing_copies::handOut();
    bool found = false;
    for (const auto& copy : copies) {
        const std::string key(copy.key, copy.keyLength);
        if (key.find(fileName) != std::string::npos) found = copy.data != nullptr && copy.length > 0;
    }
    drawing_copies::releaseAll(copies);
    return found;
}

// References to a buffer of the test, counted.
struct CountedBytes {
    std::vector<uint8_t> bytes;
    int references = 0;
};
void* shareCounted(void* owner) {
    ++static_cast<CountedBytes*>(owner)->references;
    return owner;
}
void releaseCounted(void* owner) { --static_cast<CountedBytes*>(owner)->references; }

// The bytes of the copy handed out for a file, null when none is.
const uint8_t* handedOutBytes(const std::string& fileName) {
    auto copies = drawing_copies::handOut();
    const uint8_t* found = nullptr;
    for (const auto& copy : copies) {
        if (std::string(copy.key, copy.keyLength).find(fileName) != std::string::npos) found = copy.data;
    }
    drawing_copies::releaseAll(copies);
    return found;
}

// Draws face 0 of a font file once, so that its drawing copy is made, and lets go of the file.
void drawOnce(const std::filesystem::path& path) {
    const auto file = FontFile::open(path);
    ASSERT_TRUE(file) << path;
    ASSERT_TRUE(file->font(0, 12)->freeTypeFace()) << path;
}

TEST(DrawingCopies, MadeCopiesOfFilesAreHandedOutWhileAliveAndTheLastFewAreKept) {
    // A file of this test's own, which no other font of the process holds.
    const test::TemporaryFolder folder;
    const auto path = folder.path() / "kn-kept-copy.ttf";
    std::filesystem::copy_file(test::fixturePath("kn-static.ttf"), path);
    drawOnce(path);
    // The font and its file are gone; the copy stays for the next opening of the file, which draws
    // from it instead of re-writing the face.
    const uint8_t* kept = handedOutBytes("kn-kept-copy.ttf");
    ASSERT_TRUE(kept);
    drawOnce(path);
    EXPECT_EQ(handedOutBytes("kn-kept-copy.ttf"), kept);

    // Eight copies made later let go of it.
    for (const char* other : {"kn-italic.ttf", "kn-names.ttf", "kn-no-os2.ttf", "kn-no-style.ttf", "kn-zero-ascent.ttf",
                              "kn-variable-thin-first.ttf", "kn-variable-unnamed-axis.ttf", "kn-long-glyph-names.ttf"}) {
        const auto copy = folder.path() / other;
        std::filesystem::copy_file(test::fixturePath(other), copy);
        drawOnce(copy);
        EXPECT_TRUE(handedOut(other)) << other;
    }
    EXPECT_FALSE(handedOut("kn-kept-copy.ttf"));

    // A font read from memory has no identity another library could match.
    const auto bytes = files::readRegularFileBytes(test::fixturePath("kn-names.ttf"), 1 << 24);
    const auto memoryFile = FontFile::fromData(bytes);
    ASSERT_TRUE(memoryFile);
    ASSERT_TRUE(memoryFile->font(0, 12)->freeTypeFace());
    auto copies = drawing_copies::handOut();
    for (const auto& copy : copies) EXPECT_EQ(std::string(copy.key, copy.keyLength).rfind("memory:", 0), std::string::npos);
    drawing_copies::releaseAll(copies);
    EXPECT_TRUE(drawing_copies::key("memory:3", 0).empty());
}

TEST(DrawingCopies, AFaceOfTheSameFileIsDrawnFromTheAdoptedCopy) {
    std::string key;
    CountedBytes counted;
    {
        const auto file = FontFile::open(test::fixturePath("kn-variable.ttf"));
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->font(0, 12)->freeTypeFace());
        auto copies = drawing_copies::handOut();
        for (const auto& copy : copies) {
            if (std::string(copy.key, copy.keyLength).find("kn-variable.ttf") == std::string::npos) continue;
            key.assign(copy.key, copy.keyLength);
            counted.bytes.assign(copy.data, copy.data + copy.length);
        }
        drawing_copies::releaseAll(copies);
    }
    ASSERT_FALSE(key.empty());
    // Handed in as another library would hand it: the test's own buffer and reference counting.
    const kn_drawing_copy handed{key.c_str(), key.size(), counted.bytes.data(), counted.bytes.size(), &counted,
                                 shareCounted, releaseCounted};
    drawing_copies::adopt(&handed, 1);
    EXPECT_EQ(counted.references, 1);
    EXPECT_EQ(drawing_copies::earlier(key).data, counted.bytes.data());
    {
        const auto file = FontFile::open(test::fixturePath("kn-variable.ttf"));
        ASSERT_TRUE(file);
        const Font font = *file->font(0, 12);
        const auto face = font.freeTypeFace();
        ASSERT_TRUE(face);
        EXPECT_TRUE(face->problem().empty());
        drawing_copies::adopt(nullptr, 0);
        EXPECT_EQ(counted.references, 1);  // the face still draws from it
    }
    EXPECT_EQ(counted.references, 0);
    EXPECT_NE(drawing_copies::earlier(key).data, counted.bytes.data());
}

}  // namespace
}  // namespace kn
