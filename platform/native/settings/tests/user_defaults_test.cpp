/*
 * Exercises the settings store through its public calls: conversions, the round trip through the
 * file, failures to read or write, observers, threads and the replaceable standard store. Stores
 * made without a path live in memory. Where the file matters, a second store opened on the same
 * path shows what was really written, apart from what the first one holds in memory. The tests
 * that change the C locale or the standard store put the old one back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <filesystem>
#include <thread>

#include "platform/native/settings/user_defaults.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

// integer() gives 0 for an absent key as well as for a stored 0, so hasValue() or an empty
// optional has to tell the two apart.
TEST(UserDefaults, TellsAbsentFromZeroFalseAndEmpty) {
    UserDefaults store;
    EXPECT_FALSE(store.hasValue("k"));
    EXPECT_EQ(store.integer("k"), 0);
    EXPECT_FALSE(store.string("k"));
    store.setInteger("zero", 0);
    store.setBool("no", false);
    store.setString("empty", "");
    store.setDouble("nothing", 0.0);
    for (const char* key : {"zero", "no", "empty", "nothing"}) EXPECT_TRUE(store.hasValue(key)) << key;
    EXPECT_EQ(store.string("empty"), "");
    store.remove("zero");
    EXPECT_FALSE(store.hasValue("zero"));
}

TEST(UserDefaults, TypedReadsConvertLikeThePlatform) {
    struct Case {
        DefaultsValue stored;
        int64_t integer;
        double number;
        bool boolean;
        // None for blobs and JSON arrays, which have no text form.
        std::optional<std::string> text;
    };
    // In " -7 apples" the blank is skipped and reading stops after the 7. "YES" has no digits, so
    // its number is 0, yet its first letter makes it true. Twenty nines pass the 64-bit range: the
    // integer is clamped to INT64_MAX while the double rounds to 1e20. -0.5 truncates to 0 but is
    // not zero, so it is true.
    const Case cases[] = {
        {std::string("12"), 12, 12, true, "12"},
        {std::string(" -7 apples"), -7, -7, true, " -7 apples"},
        {std::string("2.75"), 2, 2.75, true, "2.75"},
        {std::string("YES"), 0, 0, true, "YES"},
        {std::string("true"), 0, 0, true, "true"},
        {std::string("1"), 1, 1, true, "1"},
        {std::string("NO"), 0, 0, false, "NO"},
        {std::string("0"), 0, 0, false, "0"},
        {std::string("abc"), 0, 0, false, "abc"},
        {std::string("99999999999999999999"), INT64_MAX, 1e20, true, "99999999999999999999"},
        {true, 1, 1, true, "1"},
        {int64_t{417}, 417, 417, true, "417"},
        {2.9, 2, 2.9, true, "2.9"},
        {-0.5, 0, -0.5, true, "-0.5"},
        {Blob{{1, 2}}, 0, 0, false, std::nullopt},
        {nlohmann::json::array({1}), 0, 0, false, std::nullopt},
    };
    UserDefaults store;
    for (const auto& c : cases) {
        // The key is reused, so from the second row on a set also replaces the value of the row
        // before.
        store.set("key", c.stored);
        SCOPED_TRACE(store.string("key").value_or("(no text)"));
        EXPECT_EQ(store.integer("key"), c.integer);
        EXPECT_DOUBLE_EQ(store.doubleValue("key"), c.number);
        EXPECT_EQ(store.boolValue("key"), c.boolean);
        EXPECT_EQ(store.string("key"), c.text);
    }
}

// The old locale's name is copied into a string, because a later setlocale call may overwrite the
// buffer it returned.
TEST(UserDefaults, TextsAreReadAsNumbersWhateverTheProcessLocale) {
    // The application's toolkit takes the C locale from the environment; a German one has a
    // decimal comma.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Systems spell the name differently. A failed setlocale changes nothing, so skipping needs no
    // restoring.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8")) {
        GTEST_SKIP() << "no German locale installed";
    }
    UserDefaults store;
    store.setString("ratio", "2.75");
    const double read = store.doubleValue("ratio");
    // Restored before the check, so later tests get the old locale whatever the result. Read with
    // a decimal comma, "2.75" would stop at the point and give 2.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(read, 2.75);
}

TEST(UserDefaults, KeepsBlobsApartFromTextsAcrossReloads) {
    test::TemporaryFolder folder;
    auto file = folder / "Kerniva" / "settings.json";
    {
        UserDefaults store(file);
        store.setData("blob", Blob{{0, 255, 'a', 10}});
        // The bytes 00 FF 61 0A encode to exactly this text, so the two entries could not be told
        // apart in the file without a note of their kind.
        store.setString("text", "AP9hCg==");  // the blob's base64 form, as a text
        store.setInteger("big", INT64_MIN);
        store.setDouble("ratio", 0.1);
        store.setBool("flag", true);
        store.set("list", nlohmann::json{{"a", {1, 2}}});
    }
    // The writing store is gone by now, so what is read below comes from the file.
    UserDefaults reloaded(file);
    EXPECT_EQ(reloaded.data("blob"), (Blob{{0, 255, 'a', 10}}));
    EXPECT_EQ(reloaded.string("blob"), std::nullopt);
    EXPECT_EQ(reloaded.string("text"), "AP9hCg==");
    EXPECT_EQ(reloaded.data("text"), std::nullopt);
    EXPECT_EQ(reloaded.integer("big"), INT64_MIN);
    EXPECT_EQ(reloaded.doubleValue("ratio"), 0.1);
    // Checks the stored kind itself; boolValue() would also be true for an integer 1.
    EXPECT_TRUE(std::holds_alternative<bool>(*reloaded.object("flag")));
    EXPECT_EQ(reloaded.json("list"), (nlohmann::json{{"a", {1, 2}}}));
    // The keys come back sorted, not in the order they were set.
    EXPECT_EQ(reloaded.keys(), (std::vector<std::string>{"big", "blob", "flag", "list", "ratio", "text"}));
}

TEST(UserDefaults, AnUnreadableFileIsMovedAsideNotOverwritten) {
    // Text that is no JSON, and values nested past the limit of every document read from outside.
    for (const std::string& unreadable : {std::string("{ not json"), "{\"deep\": " + std::string(100000, '[') +
                                                                         std::string(100000, ']') + "}"}) {
        // A new folder for each text, so the file moved aside in the first round cannot satisfy
        // the check in the second.
        test::TemporaryFolder folder;
        auto file = folder / "settings.json";
        test::writeFile(file, unreadable);
        UserDefaults store(file);
        EXPECT_TRUE(store.keys().empty());
        // This first change writes a new settings.json; the old content must still lie unchanged
        // beside it.
        store.setInteger("a", 1);
        EXPECT_EQ(test::readFile(folder / "settings.json.unreadable"), unreadable);
        EXPECT_EQ(UserDefaults(file).integer("a"), 1);
    }
}

TEST(UserDefaults, AChangeThatCannotBeWrittenIsUndone) {
    test::TemporaryFolder folder;
    const auto file = folder / "config" / "settings.json";
    UserDefaults store(file);
    // Two saved keys give the failing changes below something to restore: one is overwritten, one
    // removed, and a third key is new.
    ASSERT_TRUE(store.setInteger("kept", 1));
    ASSERT_TRUE(store.setInteger("gone", 2));
    int heard = 0;
    auto observation = store.observeAll([&](const std::string&, const std::optional<DefaultsValue>&) { ++heard; });

    // The folder of the file becomes a plain file: nothing can be written any more.
    std::filesystem::remove_all(folder / "config");
    // A plain file where the folder should be blocks the write whatever rights the test runs with.
    test::writeFile(folder / "config", "blocker");
    EXPECT_FALSE(store.setInteger("kept", 10));
    EXPECT_FALSE(store.setString("new", "x"));
    EXPECT_FALSE(store.remove("gone"));
    EXPECT_EQ(store.integer("kept"), 1);
    EXPECT_FALSE(store.hasValue("new"));
    EXPECT_EQ(store.integer("gone"), 2);
    EXPECT_EQ(heard, 0);

    std::filesystem::remove(folder / "config");
    EXPECT_TRUE(store.setInteger("kept", 10));
    // The whole map is written each time, so "gone" is in the file again although only "kept" was
    // changed.
    EXPECT_EQ(UserDefaults(file).keys(), (std::vector<std::string>{"gone", "kept"}));
    EXPECT_EQ(heard, 1);
}

TEST(UserDefaults, ObserversHearChangesOfTheirKeyUntilTheTokenGoes) {
    UserDefaults store;
    std::vector<std::optional<int64_t>> heard;
    {
        auto observation = store.observe("watched", [&](const std::string& key, const std::optional<DefaultsValue>& value) {
            EXPECT_EQ(key, "watched");
            heard.push_back(value ? std::optional<int64_t>(defaultsIntegerValue(*value)) : std::nullopt);
        });
        store.setInteger("watched", 3);
        store.setInteger("other", 4);
        store.remove("watched");
        store.remove("watched");  // nothing to remove: no change
    }
    store.setInteger("watched", 5);
    // Only the set to 3 and the first removal are heard: "other" is another key, the second
    // removal changes nothing, and 5 is set after the token has gone.
    EXPECT_EQ(heard, (std::vector<std::optional<int64_t>>{3, std::nullopt}));
}

TEST(UserDefaults, ConcurrentWritersAndReaders) {
    test::TemporaryFolder folder;
    UserDefaults store(folder / "settings.json");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value, because the loop goes on changing it while the threads run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                store.setInteger("key" + std::to_string(t), i);
                (void)store.integer("key" + std::to_string((t + 1) % 4));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    UserDefaults reloaded(folder / "settings.json");
    // Each key has a single writer whose last value is 49. A save that missed another thread's
    // change could leave an older number in the file.
    for (int t = 0; t < 4; ++t) EXPECT_EQ(reloaded.integer("key" + std::to_string(t)), 49);
}

TEST(UserDefaults, StandardStoreCanBeReplacedForAScope) {
    test::TemporaryFolder folder;
    {
        ScopedStandardUserDefaults scoped(folder / "settings.json");
        UserDefaults::standard().setInteger("latestAppVersion", 7);
        EXPECT_EQ(&UserDefaults::standard(), &scoped.store());
        {
            // Without a path the inner store is in memory and starts empty; when its scope ends,
            // the outer store is the standard one again.
            ScopedStandardUserDefaults inner;
            EXPECT_FALSE(UserDefaults::standard().hasValue("latestAppVersion"));
        }
        EXPECT_EQ(UserDefaults::standard().integer("latestAppVersion"), 7);
    }
    EXPECT_EQ(UserDefaults(folder / "settings.json").integer("latestAppVersion"), 7);
}

TEST(UserDefaults, StandardFileLiesInTheConfigFolder) {
    test::ScopedEnvironment config("XDG_CONFIG_HOME", "/cfg");
    // Only the path is worked out here; no store is opened on it.
    EXPECT_EQ(UserDefaults::standardFile(), "/cfg/Kerniva/settings.json");
}

}  // namespace
}  // namespace kn
