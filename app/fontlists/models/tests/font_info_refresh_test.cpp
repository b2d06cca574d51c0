/*
 * Runs refreshFontInfo from start to finish: it gets a list of styles, a thread pool and a fake
 * main loop, and hands the result to a callback that each test awaits by running that loop. The
 * result must keep the length, order and identifiers of the input. Names that can be read replace
 * stored ones, and the others stay as they were.
 */
#include <gtest/gtest.h>

#include "app/fontlists/models/font_info_refresh.hpp"
#include "app/fontlists/models/tests/font_list_support.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn {
namespace {

class FontInfoRefreshing : public test::FontListFixture {};

TEST_F(FontInfoRefreshing, ReadsFilesAndKeepsWhatCannotBeRead) {
    auto book = file();
    book.storedFamilyName = "Stale";
    const auto bold = file("DejaVuSans-Bold.ttf");
    auto gone = deletedFile();
    gone.storedFamilyName = "Kept";
    // Unlike the deleted file, this one exists when the refresh runs but holds no font data, so
    // its storedInfo must stay empty.
    auto broken = ProofFont::file(folder / "Broken.ttf");
    test::writeFile(folder / "Broken.ttf", "not a font");
    auto style = styleOf(project(FontProject::FontProjectType::UFO), FontProject::StyleType::source);
    style.storedFamilyName = "Project";
    const std::vector<ProofFont> fonts{book, bold, gone, broken, style};

    ThreadPool background(2);
    FakeClock clock;
    FakeClockLoop main(clock);
    std::optional<std::vector<ProofFont>> result;
    refreshFontInfo(fonts, background, main, [&](std::vector<ProofFont> refreshed) { result = std::move(refreshed); });
    ASSERT_TRUE(main.runUntil([&] { return result.has_value(); }));

    ASSERT_EQ(result->size(), fonts.size());
    for (size_t i = 0; i < fonts.size(); ++i) EXPECT_EQ((*result)[i].id, fonts[i].id);
    EXPECT_EQ((*result)[0].storedFamilyName, "DejaVu Sans");
    EXPECT_EQ((*result)[0].storedStyleName, "Book");
    EXPECT_EQ((*result)[1].storedStyleName, "Bold");
    ASSERT_TRUE((*result)[1].storedInfo);
    EXPECT_EQ((*result)[1].storedInfo->familyName, "DejaVu Sans");
    EXPECT_EQ((*result)[2].storedFamilyName, "Kept");
    EXPECT_EQ((*result)[3].storedInfo, std::nullopt);
    EXPECT_EQ((*result)[4].storedFamilyName, "Project");
}

TEST_F(FontInfoRefreshing, AnEmptyListStillCompletes) {
    ThreadPool background(1);
    FakeClock clock;
    FakeClockLoop main(clock);
    bool done = false;
    // The flag takes the emptiness of the result, so the wait ends successfully only when the
    // callback runs and brings an empty list.
    refreshFontInfo({}, background, main, [&](std::vector<ProofFont> refreshed) { done = refreshed.empty(); });
    EXPECT_TRUE(main.runUntil([&] { return done; }));
}

}  // namespace
}  // namespace kn
