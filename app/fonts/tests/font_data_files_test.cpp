#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "app/fonts/build_folder_sweep.hpp"
#include "app/fonts/font_data_log.hpp"
#include "app/fonts/fonts_in_use.hpp"
#include "app/fonts/proof_font_manager.hpp"
#include "app/fonts/tests/proof_font_manager_fixture.hpp"
#include "app/projects/companion_folders.hpp"
#include "platform/native/core/json_text.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;

// --- Fonts-in-use file ------------------------------------------------------------------------------

class FontsInUseTest : public test::FontDataEnvironmentTest {
protected:
    FontsInUseTest() { companion_folders::createAppFolders(); }
    nlohmann::json written() const {
        return json_text::parse(test::readFile(companion_folders::fontsInUseFile()));
    }
};

TEST_F(FontsInUseTest, StylesAreListedOnceInPriorityOrderWithoutBinaryFiles) {
    const Uuid project = Uuid::fromString("11111111-2222-3333-4444-555555555555").value();
    const auto bold = FontSourceIdentity::projectStyle(project, "m/bold");
    const auto light = FontSourceIdentity::projectStyle(project, "light");
    const auto binary = FontSourceIdentity::binaryFilePath("/fonts/A.ttf");
    const std::map<Uuid, std::vector<FontSourceIdentity>> perProof = {{Uuid::random(), {bold, binary, light, bold}}};
    const auto styles = FontsInUseContext::prioritizedStylesOf(perProof);
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[0], (WorkrecordID{project, "m/bold"}));
    EXPECT_EQ(styles[1], (WorkrecordID{project, "light"}));

    const auto text = FontsInUseContext::fromUserDefaults(styles, Date{100.5}).json();
    EXPECT_NE(text.find(R"("style": "m\/bold")"), std::string::npos);
    EXPECT_NE(text.find(R"("project": "11111111-2222-3333-4444-555555555555")"), std::string::npos);
    EXPECT_LT(text.find("exportCadence"), text.find("fontExportFormat"));
    EXPECT_LT(text.find("prioritizedStyles"), text.find("time"));
    const auto json = json_text::parse(text);
    EXPECT_EQ(json["time"], 100.5);
    EXPECT_EQ(json["prioritizedStyles"][0]["style"], "m/bold");
}

TEST_F(FontsInUseTest, SettingsGiveCadenceFormatAndTroubleshooting) {
    struct Case {
        std::optional<bool> autoUpdate;
        std::optional<std::string> format;
        std::optional<bool> troubleshoot;
        std::string cadence, expectedFormat;
        bool flag;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, "autoOnSave", "otf", false},
        {false, "ttf", true, "onlyWhenRequested", "ttf", true},
        {true, "TTF", false, "autoOnSave", "otf", false},
        {true, "woff", std::nullopt, "autoOnSave", "otf", false},
    };
    for (const auto& c : cases) {
        auto& store = defaults.store();
        for (auto key : {font_data_log::autoUpdateFontKey, font_data_log::troubleshootFontPrepKey,
                         fonts_in_use::fontExportFormatKey})
            store.remove(key);
        if (c.autoUpdate) store.setBool(font_data_log::autoUpdateFontKey, *c.autoUpdate);
        if (c.format) store.setString(fonts_in_use::fontExportFormatKey, *c.format);
        if (c.troubleshoot) store.setBool(font_data_log::troubleshootFontPrepKey, *c.troubleshoot);
        const auto json = json_text::parse(FontsInUseContext::fromUserDefaults({}, Date{}).json());
        EXPECT_EQ(json["exportCadence"], c.cadence);
        EXPECT_EQ(json["fontExportFormat"], c.expectedFormat);
        EXPECT_EQ(json.contains("troubleshootFontPrep"), c.flag);
        EXPECT_TRUE(json["prioritizedStyles"].is_array());
    }
}

TEST_F(FontsInUseTest, ABurstOfRegistrationsGivesOneWriteAfterTheLast) {
    FakeClockLoop background(clock);
    auto manager = ProofFontManager::make(background);
    const Uuid project = Uuid::random();
    const Uuid proof = Uuid::random();
    for (int i = 0; i < 5; ++i) {
        manager->setGlyphsProjectStyles({FontSourceIdentity::projectStyle(project, "s" + std::to_string(i))}, proof);
        loop.advance(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(fs::exists(companion_folders::fontsInUseFile()));
    loop.advance(std::chrono::milliseconds(179));
    EXPECT_FALSE(fs::exists(companion_folders::fontsInUseFile()));
    loop.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(fs::exists(companion_folders::fontsInUseFile()));
    EXPECT_EQ(written()["prioritizedStyles"][0]["style"], "s4");

    // A manager released while a write is pending writes nothing.
    fs::remove(companion_folders::fontsInUseFile());
    manager->setGlyphsProjectStyles({}, proof);
    manager.reset();
    loop.advance(std::chrono::seconds(1));
    EXPECT_FALSE(fs::exists(companion_folders::fontsInUseFile()));
}

TEST_F(FontsInUseTest, ChangedSettingRewritesTheFileAndFailuresAreQuietUnlessTroubleshooting) {
    FakeClockLoop background(clock);
    auto manager = ProofFontManager::make(background);
    defaults.store().setBool(font_data_log::autoUpdateFontKey, false);
    loop.runUntilIdle();
    EXPECT_EQ(written()["exportCadence"], "onlyWhenRequested");

    fs::remove_all(companion_folders::requestsFolder());
    manager->writeFontsInUse();
    EXPECT_TRUE(log.empty());
    defaults.store().setBool(font_data_log::troubleshootFontPrepKey, true);
    loop.runUntilIdle();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].starts_with("⚠️ Failed to write fontsInUse.json: "));
}

// --- Build folder sweeps ----------------------------------------------------------------------------

class BuildFolderSweepTest : public ::testing::Test {
protected:
    BuildFolderSweepTest() { font_data_log::setCapture([this](const std::string& line) { log.push_back(line); }); }
    ~BuildFolderSweepTest() override { font_data_log::setCapture({}); }

    static void setDate(const fs::path& path, Date date) {
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(date.unixTime());
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    // A build folder used `ageDays` days ago; its "current.ttf" (when given) used `currentAgeDays` ago.
    fs::path buildFolder(const std::string& name, double ageDays, std::optional<double> currentAgeDays = std::nullopt) {
        const fs::path path = folder / name;
        fs::create_directories(path);
        if (currentAgeDays) {
            test::writeFile(path / "current.ttf", "font");
            setDate(path / "current.ttf", Date{now.timeIntervalSinceReferenceDate - *currentAgeDays * 86400});
        }
        setDate(path, Date{now.timeIntervalSinceReferenceDate - ageDays * 86400});
        return path;
    }
    build_folder_sweep::Result sweep(const std::set<std::string>& inUse = {}) {
        return build_folder_sweep::sweepUnusedBuildFolders(
            folder.path(), Date{now.timeIntervalSinceReferenceDate - build_folder_sweep::staleAge},
            Date{now.timeIntervalSinceReferenceDate - build_folder_sweep::minimumTrimAge}, inUse,
            [this](const fs::path& path) { return sizes.at(path.filename().string()); });
    }

    test::TemporaryFolder folder;
    const Date now = Date::now();
    std::map<std::string, int64_t> sizes;
    std::vector<std::string> log;
};

TEST_F(BuildFolderSweepTest, StalePassKeepsFoldersInUseRecentlyCompiledAndPlainFiles) {
    const auto inUse = buildFolder("used", 400);
    buildFolder("stale", 40);
    buildFolder("fresh-binary", 40, 1);
    buildFolder("recent", 2);
    test::writeFile(folder / "note.txt", "x");
    setDate(folder / "note.txt", Date{0});
    fs::create_directory_symlink(inUse, folder / "link");
    sizes = {{"fresh-binary", 10}, {"recent", 10}};
    const auto result = sweep({url::canonicalPath(inUse)});
    EXPECT_EQ(result.swept, 1);
    EXPECT_EQ(result.trimmed, 0);
    EXPECT_FALSE(fs::exists(folder / "stale"));
    for (auto name : {"used", "fresh-binary", "recent", "note.txt", "link"}) EXPECT_TRUE(fs::exists(folder / name)) << name;
    build_folder_sweep::printResult(result);
    EXPECT_EQ(log, std::vector<std::string>{"🧹 Swept 1 unused font build folder(s)"});
}

TEST_F(BuildFolderSweepTest, TrimsOldestFirstDownToTheTarget) {
    constexpr int64_t mib = 1024 * 1024;
    struct Case {
        std::vector<std::pair<std::string, double>> folders;  // name, age in days
        int64_t each;
        int trimmed;
        std::vector<std::string> gone;
    };
    const Case cases[] = {
        {{{"a", 3}, {"b", 1}, {"c", 2}, {"d", 4}}, 40 * mib, 2, {"d", "a"}},
        {{{"a", 3}, {"b", 1}, {"c", 2}}, 50 * mib, 0, {}},      // exactly the limit
        {{{"a", 0.01}, {"b", 0.02}, {"c", 0.03}, {"d", 0.001}}, 40 * mib, 0, {}},  // all used within the hour
    };
    for (const auto& c : cases) {
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        sizes.clear();
        for (const auto& [name, age] : c.folders) {
            buildFolder(name, age);
            sizes[name] = c.each;
        }
        EXPECT_EQ(sweep().trimmed, c.trimmed);
        for (const auto& name : c.gone) EXPECT_FALSE(fs::exists(folder / name)) << name;
        EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator())),
                  c.folders.size() - c.gone.size());
    }
    sizes = {{"x", 50 * mib + 1}, {"y", 50 * mib}, {"z", 50 * mib}};
    for (const auto& [name, size] : sizes) buildFolder(name, 5);
    fs::remove_all(folder / "a");
    fs::remove_all(folder / "b");
    fs::remove_all(folder / "c");
    fs::remove_all(folder / "d");
    EXPECT_EQ(sweep().trimmed, 1);  // one byte over the limit
}

TEST_F(BuildFolderSweepTest, AllocatedSizeAndLiveExportPurge) {
    const fs::path build = folder / "b";
    fs::create_directories(build / "sub");
    test::writeFile(build / "sub" / "current.ttf", std::string(10000, 'x'));
    EXPECT_GE(build_folder_sweep::allocatedSize(build), 10000);
    EXPECT_EQ(build_folder_sweep::allocatedSize(folder / "missing"), 0);

    const fs::path live = folder / "live";
    fs::create_directories(live);
    for (auto name : {"a.ttf", "b.OTF", "c.woff", "d.txt"}) test::writeFile(live / name, "x");
    build_folder_sweep::clearLiveFontExports(live);
    EXPECT_FALSE(fs::exists(live / "a.ttf"));
    EXPECT_FALSE(fs::exists(live / "b.OTF"));
    EXPECT_TRUE(fs::exists(live / "c.woff"));
    EXPECT_TRUE(fs::exists(live / "d.txt"));
}

}  // namespace
}  // namespace kn
