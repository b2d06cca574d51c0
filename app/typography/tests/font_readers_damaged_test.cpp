// Fonts made from damaged files say what is wrong with them.
#include <gtest/gtest.h>

#include "app/typography/font_readers.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

// Opening has to fail with FontFileError itself; an exception of another type is not caught in the
// loop and fails the test.
TEST(FontReadersDamaged, DamagedFacesAndUnreadableFilesGiveTheReason) {
    struct Case {
        const char* name;
        FontFileError::Code code;
        const char* message;
    };
    // The two unitsPerEm values lie on either side of the accepted range, 0 below 16 and 65535
    // above 16384.
    for (const Case& c : {Case{"upm0.ttf", FontFileError::Code::unusableFont, "unitsPerEm 0 is outside 16 to 16384"},
                          Case{"upm65535.otf", FontFileError::Code::unusableFont,
                               "unitsPerEm 65535 is outside 16 to 16384"},
                          Case{"head-version0-dejavu.ttf", FontFileError::Code::unusableFont,
                               "the head table has version 0.0, not 1.0"}}) {
        try {
            font::fromFile(test::fixturePath(std::string("damaged/") + c.name), 0, 0);
            // Reached when nothing was thrown. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << c.name << " opened";
        } catch (const FontFileError& error) {
            EXPECT_EQ(error.errorCode(), c.code) << c.name;
            EXPECT_EQ(error.description(), c.message);
            EXPECT_EQ(error.domain(), "FontFileError");
        }
    }
    test::TemporaryFolder folder;
    // A folder with a font's extension exists on disk but cannot be read as a file.
    std::filesystem::create_directory(folder / "folder.ttf");
    EXPECT_THROW(font::fromFile(folder / "folder.ttf", 0, 0), FontFileError);
}

}  // namespace
}  // namespace kn
