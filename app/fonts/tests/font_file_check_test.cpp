#include <gtest/gtest.h>

#include <filesystem>

#include "app/fonts/font_file_check.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;

// The answer is kept per file, and a file that changes is checked again: a text file that becomes
// a font, a font cut short in place (the same name, a new size), a folder where the file was.
TEST(FontFileCheck, AnswersFollowTheFile) {
    const test::TemporaryFolder temporary;
    const fs::path path = temporary.path() / "Changing.ttf";
    const std::string font = test::readFile(test::fixturePath("kn-static.ttf"));
    const url::Url file(path);

    EXPECT_EQ(font_file_check::problem(file), std::nullopt) << "no file: a missing file is said otherwise";
    test::writeFile(path, "This is not a font.\n");
    EXPECT_EQ(font_file_check::problem(file), "not a font file");
    test::writeFile(path, font);
    EXPECT_EQ(font_file_check::problem(file), std::nullopt);
    EXPECT_EQ(font_file_check::problem(file), std::nullopt) << "asked again";
    test::writeFile(path, font.substr(0, 900));
    const auto cut = font_file_check::problem(file);
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->rfind("the font file is damaged: ", 0), 0u) << *cut;
    test::writeFile(path, "");
    EXPECT_EQ(font_file_check::problem(file), "the file is empty");
    fs::remove(path);
    fs::create_directory(path);
    EXPECT_EQ(font_file_check::problem(file), "not a font file");
    fs::remove(path);
    EXPECT_EQ(font_file_check::problem(file), std::nullopt);
}

}  // namespace
}  // namespace kn
