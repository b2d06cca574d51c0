// The updater: which version counts as the running one, which feed item is the update, how a feed
// is read, and the probe, the user's check and the scheduled check on a fake clock with a fake feed.
#include "app/preferences/app_updater.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/preferences/tests/updater_test_support.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using test::feedItem;
using test::feedOf;
using test::runningApplication;

// Builds an item by hand instead of through the feed parser. Only the build and the version are
// set, so the outcome of a comparison can depend on nothing but these two texts.
UpdateItem updateItem(std::string build, std::string version) {
    UpdateItem item;
    item.buildVersion = std::move(build);
    item.version = std::move(version);
    return item;
}

// A match of either the build or the short version makes an item the running version. The default
// running application is version 2.1.0, build 120.
TEST(AppUpdateInfo, IsRunningVersion) {
    struct Case {
        const char* what;
        ApplicationInformation running;
        UpdateItem update;
        bool expected;
    };
    // The first three rows carry version 9.9, so only the build can match; the next four carry
    // build 121, so only the version can. As integers 0120 and +120 both equal 120, and 2.1 equals
    // 2.1.0 because the missing part counts as zero. The last three rows take a value away from
    // the running side: without a readable counterpart there is no match, so build 120 does not
    // match a running 120b.
    const Case cases[] = {
        {"equal build texts", runningApplication(), updateItem("120", "9.9"), true},
        {"0120 and 120 as integers", runningApplication(), updateItem("0120", "9.9"), true},
        {"+120 and 120 as integers", runningApplication(), updateItem("+120", "9.9"), true},
        {"equal version texts", runningApplication(), updateItem("121", "2.1.0"), true},
        {"2.1 and 2.1.0 as version numbers", runningApplication(), updateItem("121", "2.1"), true},
        {"beta is no version number", runningApplication(), updateItem("121", "beta"), false},
        {"a newer version", runningApplication(), updateItem("121", "2.2"), false},
        {"no running short version", runningApplication(std::nullopt), updateItem("121", "2.1"), false},
        {"no running build", runningApplication("2.1.0", std::nullopt), updateItem("120", "3.0"), false},
        {"a running build that is no integer", runningApplication("2.1.0", "120b"), updateItem("120", "3.0"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppUpdateInfo(c.update).isRunningVersion(c.running), c.expected) << c.what;
    }
}

// Goes through the parser because the two system checks are answered there, against the version
// given as its second argument: 12 lies between 11 and 13.1, so both bounds hold. The file address
// in the last member costs the item only that link, not its place in the list.
TEST(AppUpdateInfo, CopiesTheTenFactsOfTheItem) {
    const auto items = update_feed::parse(
        feedOf({feedItem("242", "2.5",
                         R"("title": "Kerniva 2.5", "date": "2026-12-17T10:30:00+01:00", "minimumSystemVersion": "11",
                            "maximumSystemVersion": "13.1", "channel": "beta", "critical": true,
                            "notesURL": "https://example.org/notes", "downloadURL": "file:///etc/passwd")")}),
        "12");
    // Must stop the test when it fails, since the next lines index the first element of what would
    // be an empty vector.
    ASSERT_EQ(items.size(), 1u);
    const AppUpdateInfo info(items[0]);
    EXPECT_EQ(info.buildVersionString, "242");
    EXPECT_EQ(info.versionString, "2.5");
    EXPECT_EQ(info.title, "Kerniva 2.5");
    ASSERT_TRUE(info.date);
    // Midnight UTC of that day is 1797465600; 10:30 at one hour ahead of UTC is 09:30, which adds
    // 34200 seconds.
    EXPECT_EQ(info.date->unixTime(), 1797499800);  // 09:30 UTC
    EXPECT_EQ(info.minimumSystemVersion, "11");
    EXPECT_TRUE(info.minimumOperatingSystemVersionIsOK);
    EXPECT_EQ(info.maximumSystemVersion, "13.1");
    EXPECT_TRUE(info.maximumOperatingSystemVersionIsOK);
    EXPECT_EQ(info.channel, "beta");
    EXPECT_TRUE(info.isCriticalUpdate);
    // Only web pages are kept as links: the browser opens them, nothing else.
    EXPECT_EQ(items[0].notesURL, "https://example.org/notes");
    EXPECT_EQ(items[0].downloadURL, std::nullopt);
}

TEST(UpdateFeed, ChoosesTheHighestBuildWithinTheSystemBoundsThatIsNotRunning) {
    // A row without a fourth value runs on system version 12. An explicit nullopt there stands for
    // a system whose version could not be found out.
    struct Case {
        const char* what;
        std::vector<std::string> items;
        std::optional<std::string> expected;
        std::optional<std::string> system = "12";
    };
    // The running build is 120. Compared as texts, 9 would beat 130, so the first row holds only
    // with integers; in the second, 13b is no integer, the texts are compared, and b sorts after
    // 0. An item whose bound fails is passed over and the next best is taken: 12.1 is above 12, so
    // 125 wins over 130. A bound that cannot be judged, because it is no version or the system is
    // unknown, also excludes its item, while an item without bounds is offered on an unknown
    // system too.
    const Case cases[] = {
        {"builds compare as integers", {feedItem("9", "1.9"), feedItem("130", "2.3"), feedItem("125", "2.2")}, "130"},
        {"texts when one is no integer", {feedItem("130", "2.3"), feedItem("13b", "2.4")}, "13b"},
        {"the running version is no update", {feedItem("120", "2.1.0")}, std::nullopt},
        {"an older version is no update", {feedItem("110", "2.0")}, std::nullopt},
        {"above the running build only", {feedItem("110", "2.0"), feedItem("121", "2.1.1")}, "121"},
        {"the minimum holds", {feedItem("130", "2.3", R"("minimumSystemVersion": "12")")}, "130"},
        {"the minimum does not hold", {feedItem("130", "2.3", R"("minimumSystemVersion": "12.1")"), feedItem("125", "2.2")}, "125"},
        {"the maximum does not hold", {feedItem("130", "2.3", R"("maximumSystemVersion": "11.9")")}, std::nullopt},
        {"the maximum holds", {feedItem("130", "2.3", R"("maximumSystemVersion": "12")")}, "130"},
        {"a bound that is no version", {feedItem("130", "2.3", R"("minimumSystemVersion": "bookworm")")}, std::nullopt},
        {"a bound on an unknown system", {feedItem("130", "2.3", R"("minimumSystemVersion": "11")")}, std::nullopt, std::nullopt},
        {"no bounds on an unknown system", {feedItem("130", "2.3")}, "130", std::nullopt},
        {"an empty feed", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Both steps are needed for a row: the parser gets the system version and judges the
        // bounds, and the choice then compares what is left with the running application.
        const auto update = update_feed::chooseUpdate(update_feed::parse(feedOf(c.items), c.system), runningApplication());
        // Reduces the chosen item to its build text, so that finding no update compares equal to
        // an expected nullopt and a failure prints the build that was picked.
        EXPECT_EQ(update ? std::optional(update->buildVersion) : std::nullopt, c.expected) << c.what;
    }
}

// A feed is taken whole or not at all: one malformed item makes the parser throw instead of being
// skipped. Build and version are both required and must be texts, so the number 242 is refused, as
// is a critical flag given as text.
TEST(UpdateFeed, RefusesFeedsThatAreNotFeeds) {
    // Well-formed JSON nested 300 arrays deep. It has to end in the same kind of exception as the
    // other refusals.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    for (const std::string& text : {std::string("not json"), std::string("[]"), std::string("{}"),
                                    std::string(R"({"items": {}})"), std::string(R"({"items": [1]})"),
                                    std::string(R"({"items": [{"buildVersion": 242, "version": "2.5"}]})"),
                                    std::string(R"({"items": [{"buildVersion": "242"}]})"),
                                    feedOf({feedItem("242", "2.5", R"("critical": "yes")")}),
                                    feedOf({feedItem("242", "2.5", R"("title": ["a"])")}), deep}) {
        // Types derived from std::runtime_error pass as well. The text is shortened in the message
        // because the nested one is 600 characters long.
        EXPECT_THROW(update_feed::parse(text, "12"), std::runtime_error) << text.substr(0, 60);
    }
    // Optional members given as null are absent; an unreadable date is no date.
    const auto items = update_feed::parse(feedOf({feedItem("242", "2.5", R"("title": null, "date": "yesterday")")}), "12");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].title, std::nullopt);
    EXPECT_EQ(items[0].date, std::nullopt);
}

// Whether the UTF-8 text ends no character halfway.
bool wholeCharacters(const std::string& text) {
    // Steps from one lead byte to the next, so the position stands on the start of a character as
    // long as the text is whole.
    size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte alone tells the length: 0xC3, which starts "é", gives two, and 0xE2, which
        // starts the ellipsis, gives three. A continuation byte (0x80 to 0xBF) where a lead is due
        // gives zero.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        // Finds a cut in the middle as well as at the end. If "é" lost its second byte before an
        // ellipsis, the bytes are C3 E2 80 A6: C3 claims E2 as its partner, the next step lands on
        // 80, and the length is zero. A character that claims more bytes than remain is caught by
        // the second condition.
        if (length == 0 || at + length > text.size()) return false;
        at += length;
    }
    return true;
}

TEST(UpdateFeed, EveryTextOfAnItemIsCappedBeforeAnyWindowSeesIt) {
    // "é" is two bytes: the cuts fall inside them, and must not split one.
    const std::string longTitle(900000, 'W');
    // 3000 characters of two bytes each make 6000 bytes, used for the build, the version, the
    // channel and the minimum system version alike.
    std::string accents;
    for (int i = 0; i < 3000; ++i) accents += "\u00e9";
    const std::string longAddress = "https://example.invalid/" + std::string(3000, 'a');
    // Written as raw JSON members, because the item helper takes anything beyond build and version
    // as text to insert.
    const std::string extra = R"("title": ")" + longTitle + R"(", "channel": ")" + accents + R"(", "notesURL": ")" + longAddress +
                              R"(", "downloadURL": "https://example.invalid/get", "minimumSystemVersion": ")" + accents + R"(")";
    const auto items = update_feed::parse(feedOf({feedItem(accents, accents, extra)}), "12");
    ASSERT_EQ(items.size(), 1u);
    const UpdateItem& item = items[0];
    const std::string ellipsis = "\u2026";
    struct Capped {
        const char* field;
        std::string text;
        size_t most;
    };
    // An absent optional text becomes an empty one here, which then fails the lower limit below
    // instead of ending the test with an exception.
    const Capped fields[] = {{"title", item.title.value_or(""), update_feed::maximumTitleBytes},
                             {"version", item.version, update_feed::maximumVersionBytes},
                             {"buildVersion", item.buildVersion, update_feed::maximumVersionBytes},
                             {"channel", item.channel.value_or(""), update_feed::maximumVersionBytes},
                             {"minimumSystemVersion", item.minimumSystemVersion.value_or(""), update_feed::maximumVersionBytes}};
    for (const auto& c : fields) {
        // The ellipsis counts towards the cap, as the text that ends with it must still fit.
        EXPECT_LE(c.text.size(), c.most) << c.field;
        // Keeps the cut from throwing away more than it must. The ellipsis takes three bytes, and
        // a two-byte character that no longer fits leaves at most one more unused, so the result
        // stays well within eight bytes of the cap.
        EXPECT_GT(c.text.size(), c.most - 8) << c.field;
        EXPECT_TRUE(c.text.ends_with(ellipsis)) << c.field;
        EXPECT_TRUE(wholeCharacters(c.text)) << c.field << " is cut inside a character";
    }
    // A cut address would lead elsewhere: it is dropped; a short one stays.
    EXPECT_EQ(item.notesURL, std::nullopt);
    // Shows that dropping one address leaves the other link of the same item alone.
    EXPECT_EQ(item.downloadURL, "https://example.invalid/get");
    // Texts within the caps are kept as they are.
    const auto plain = update_feed::parse(feedOf({feedItem("242", "2.5", R"("title": "A new version")")}), "12");
    EXPECT_EQ(plain[0].version, "2.5");
    EXPECT_EQ(plain[0].title, "A new version");
}

// The expected values are seconds since 1970 in UTC. A date alone means midnight UTC, fractions of
// a second are kept, and an offset is taken off the local time: 10:30 at two hours behind UTC is
// 12:30 UTC, 45000 seconds after 1797465600. Impossible dates are refused, not rolled over, so
// February 30 does not become March 2, and text left over after a complete date makes it no date.
TEST(UpdateFeed, ReadsISO8601Dates) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"2026-12-17", 1797465600},
        {"2026-12-17T10:30:00Z", 1797503400},
        {"2026-12-17T10:30:00.5Z", 1797503400.5},
        {"2026-12-17T10:30-02:00", 1797510600},
        {"2026-02-30", std::nullopt},
        {"2026-12-17T25:00:00Z", std::nullopt},
        {"2026-12-17T10:30:00Zjunk", std::nullopt},
        {"17.12.2026", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const auto date = update_feed::parseISO8601Date(text);
        EXPECT_EQ(date ? std::optional(date->unixTime()) : std::nullopt, expected) << text;
    }
}

TEST(UpdateFeed, SystemVersionAndAddress) {
    test::TemporaryFolder folder;
    // The version comes from VERSION_ID without its quotes, not from the number inside
    // PRETTY_NAME. A file without that entry and a file that does not exist both give nullopt, the
    // unknown system of the choosing test above.
    test::writeFile(folder / "os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION_ID=\"12\"\nID=debian\n");
    test::writeFile(folder / "rolling", "ID=arch\n");
    EXPECT_EQ(update_feed::systemVersion(folder / "os-release"), "12");
    EXPECT_EQ(update_feed::systemVersion(folder / "rolling"), std::nullopt);
    EXPECT_EQ(update_feed::systemVersion(folder / "missing"), std::nullopt);

    UserDefaults defaults;
    EXPECT_EQ(update_feed::address(defaults), std::nullopt) << "no address unless one is set";
    defaults.setString(update_feed::feedURLKey, "");
    EXPECT_EQ(update_feed::address(defaults), std::nullopt);
    defaults.setString(update_feed::feedURLKey, "https://example.org/feed.json");
    EXPECT_EQ(update_feed::address(defaults), "https://example.org/feed.json");
}

TEST(UpdateFeed, StandardReaderReadsLocalFilesOfAtMostOneMebibyte) {
    test::TemporaryFolder folder;
    const std::string feed = feedOf({feedItem("242", "2.5")});
    test::writeFile(folder / "feed.json", feed);
    // One byte over the limit, the smallest size that must be refused.
    test::writeFile(folder / "large.json", std::string(update_feed::maximumSize + 1, ' '));
    update_feed::StandardReader reader;
    // The folder's path begins with a slash, so the address has three slashes and names no host.
    const auto address = [&](const std::string& name) { return "file://" + (folder / name).string(); };

    EXPECT_EQ(reader.read(address("feed.json")).body, feed);
    // Besides the large and the missing file, this refuses a folder, a file address that names a
    // host, another scheme, a bare path without a scheme, and a device. /dev/zero never ends, so a
    // reader that waited for the end of the file before checking the size would not return.
    for (const std::string& refused : {address("large.json"), address("missing.json"), "file://" + folder.path().string(),
                                       std::string("file://elsewhere/feed.json"), std::string("ftp://example.org/feed.json"),
                                       std::string("/etc/os-release"), std::string("file:///dev/zero")}) {
        const auto response = reader.read(refused);
        // A refusal is reported in the response and not thrown: there is no body, and the problem
        // text says why.
        EXPECT_FALSE(response.body) << refused;
        EXPECT_FALSE(response.problem.empty()) << refused;
    }
}

// What the standard user interface was asked to show.
class RecordingDriver final : public UserDriver {
public:
    // One entry for each call in the order of the calls, so comparing the whole vector also proves
    // that nothing else was shown.
    std::vector<std::string> shown;
    // The answer the updater gets when it asks about the focus; the test of the scheduled checks
    // changes it between two looks.
    bool focus = true;
    // The suffix records who started the check, which lets a test tell the user's check from a
    // scheduled one that found the same build.
    void showUpdateFound(const UpdateItem& item, const UpdateState& state) override {
        shown.push_back("found " + item.buildVersion + (state.userInitiated ? " by the user" : " on schedule"));
    }
    void showUpdateNotFound() override { shown.push_back("none"); }
    // The message is left out, so the tests do not depend on its wording.
    void showUpdaterError(const std::string&) override { shown.push_back("error"); }
    bool applicationHasImmediateFocus() const override { return focus; }
};

// The order of the members matters: the updater is made from the environment of the setup, so the
// setup must be constructed before it and destroyed after it. The driver is declared later but is
// ready when the constructor's body hands it over, because all members are initialised by then.
class Updating : public ::testing::Test {
protected:
    Updating() {
        updater_.updaterController().setUserDriver(driver_);
        updater_.observe([this] { ++changes_; });
    }

    test::UpdaterSetup setup_;
    AppUpdater updater_{setup_.environment()};
    std::shared_ptr<RecordingDriver> driver_ = std::make_shared<RecordingDriver>();
    int changes_ = 0;
};

// Tries the three ways a check can start: by the user, as a probe, and by three intervals of
// scheduled looks.
TEST_F(Updating, WithoutAFeedAddressNothingIsEverRead) {
    EXPECT_FALSE(updater_.canCheckForUpdates());
    updater_.updaterController().checkForUpdates();
    updater_.updaterController().updater().checkForUpdateInformation();
    // The date and the timers are separate fakes. The date decides whether a check is due and the
    // loop decides when a look happens, so both have to move.
    setup_.now = Date::fromUnixTime(setup_.now.unixTime() + 3 * Updater::scheduledCheckInterval);
    setup_.main.advance(seconds(3 * Updater::scheduledCheckInterval));
    setup_.finishReading();
    EXPECT_TRUE(setup_.reader->addresses().empty());
    // Not even a task was queued in the background, so the missing address is noticed before any
    // reading begins.
    EXPECT_EQ(setup_.background.pendingCount(), 0u);
    EXPECT_TRUE(driver_->shown.empty());
    EXPECT_FALSE(setup_.defaults.hasValue(Updater::lastUpdateCheckKey));
}

TEST_F(Updating, TheProbeSetsAndClearsTheAvailableUpdateWithoutAWindow) {
    // The updater already exists at this point, so it must look the address up when asked and not
    // remember what it found at construction.
    setup_.setFeed();
    EXPECT_TRUE(updater_.canCheckForUpdates()) << "a feed address set at run time";
    setup_.reader->answer(feedOf({feedItem("130", "2.3")}));

    updater_.updaterController().updater().checkForUpdateInformation();
    EXPECT_FALSE(updater_.canCheckForUpdates()) << "while the feed is read";
    updater_.updaterController().checkForUpdates();  // refused: a check runs
    // The read stays pending until this call, which is what makes the state during a check
    // observable above.
    setup_.finishReading();
    EXPECT_TRUE(updater_.canCheckForUpdates());
    ASSERT_TRUE(updater_.availableUpdate());
    EXPECT_EQ(updater_.availableUpdate()->buildVersionString, "130");
    EXPECT_TRUE(updater_.updateIsAvailable());
    // A single address proves that the refused check started no read of its own.
    EXPECT_EQ(setup_.reader->addresses(), std::vector<std::string>{"file:///feeds/kerniva.json"});
    EXPECT_TRUE(driver_->shown.empty());
    EXPECT_FALSE(setup_.defaults.hasValue(Updater::lastUpdateCheckKey)) << "a probe is no scheduled check";

    // A later probe that finds nothing, or cannot read the feed, clears it.
    setup_.reader->answer(feedOf({}));
    // The update found before is still set here, so the checks below show that it is removed and
    // not merely never set.
    updater_.updaterController().updater().checkForUpdateInformation();
    setup_.finishReading();
    EXPECT_FALSE(updater_.availableUpdate());
    EXPECT_FALSE(updater_.updateIsAvailable());
    EXPECT_GT(changes_, 0);
}

TEST_F(Updating, AnObserverRemovedByAnotherIsNotCalled) {
    // A view that closes another as it learns of the update: the closed one's observation ends first.
    std::vector<std::string> calls;
    // Both observers capture this by reference, because the first has to be registered before the
    // identifier of the second exists. It is assigned before any check runs.
    int second = 0;
    updater_.observe([&] {
        calls.push_back("first");
        updater_.removeObserver(second);
    });
    second = updater_.observe([&] { calls.push_back("second"); });
    setup_.setFeed();
    setup_.reader->answer(feedOf({feedItem("130", "2.3")}));
    updater_.updaterController().updater().checkForUpdateInformation();
    setup_.finishReading();
    EXPECT_FALSE(calls.empty());
    // The removal happens while the observers are being notified, so the updater must honour it
    // within the same round and not go on with a list copied beforehand. How often the first one
    // is called is left open.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "second"), 0);
}

TEST_F(Updating, TheUsersCheckShowsWhatItFoundAndAlwaysEnds) {
    setup_.setFeed();
    // The rows run in this order on one updater: the second must clear the update that the first
    // one found.
    const struct {
        const char* what;
        std::optional<std::string> feed;
        const char* shown;
        bool available;
    } cases[] = {
        {"an update", feedOf({feedItem("130", "2.3")}), "found 130 by the user", true},
        {"nothing newer", feedOf({feedItem("120", "2.1.0")}), "none", false},
        {"a feed that is no feed", std::string("<rss/>"), "error", false},
        {"a feed that cannot be read", std::nullopt, "error", false},
    };
    for (const auto& c : cases) {
        if (c.feed) {
            setup_.reader->answer(*c.feed);
        } else {
            setup_.reader->fail("refused");
        }
        // The driver lives through all rows, so its record has to be emptied before each one.
        driver_->shown.clear();
        testing::internal::CaptureStdout();
        updater_.updaterController().checkForUpdates();
        EXPECT_FALSE(updater_.canCheckForUpdates()) << c.what;
        setup_.finishReading();
        testing::internal::GetCapturedStdout();
        // Holds for the failing rows too: a check that ended in an error must not block the next
        // one.
        EXPECT_TRUE(updater_.canCheckForUpdates()) << c.what;
        EXPECT_EQ(driver_->shown, std::vector<std::string>{c.shown}) << c.what;
        EXPECT_EQ(updater_.updateIsAvailable(), c.available) << c.what;
    }
    // Unlike a probe, the user's check stores its time. The fake date does not move in this test,
    // so the value is exact.
    EXPECT_EQ(setup_.defaults.doubleValue(Updater::lastUpdateCheckKey), setup_.now.unixTime());
}

TEST_F(Updating, ScheduledChecksRunAtMostOnceADayAndShowAWindowOnlyWithTheFocus) {
    setup_.setFeed();
    setup_.reader->answer(feedOf({feedItem("130", "2.3")}));
    driver_->focus = false;
    EXPECT_EQ(setup_.background.pendingCount(), 0u) << "nothing on the launch path";

    testing::internal::CaptureStdout();
    // Only the loop moves, so the stored time of the check equals the unchanged date. No earlier
    // check is stored, which makes the first look a due one.
    setup_.main.advance(Updater::firstScheduledLook);
    setup_.finishReading();
    EXPECT_EQ(setup_.reader->addresses().size(), 1u);
    EXPECT_TRUE(driver_->shown.empty()) << "not in focus: the notice stands in for the window";
    EXPECT_TRUE(updater_.updateIsAvailable());
    EXPECT_EQ(setup_.defaults.doubleValue(Updater::lastUpdateCheckKey), setup_.now.unixTime());

    // Hourly looks within the day read nothing.
    setup_.now = Date::fromUnixTime(setup_.now.unixTime() + Updater::scheduledCheckInterval - 60);
    setup_.main.advance(Updater::scheduledLookInterval);
    setup_.finishReading();
    EXPECT_EQ(setup_.reader->addresses().size(), 1u);

    // A day later the next look checks; with the focus the update is shown.
    driver_->focus = true;
    // The missing minute makes the distance exactly one interval, which has to count as due
    // already.
    setup_.now = Date::fromUnixTime(setup_.now.unixTime() + 60);
    setup_.main.advance(Updater::scheduledLookInterval);
    setup_.finishReading();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(setup_.reader->addresses().size(), 2u);
    EXPECT_EQ(driver_->shown, std::vector<std::string>{"found 130 on schedule"});
}

TEST_F(Updating, TheUpdaterGoesAwayWhileTheFeedIsRead) {
    setup_.setFeed();
    setup_.reader->answer(feedOf({feedItem("130", "2.3")}));
    {
        // Shares the environment with the updater of the fixture and is destroyed at the end of
        // the block, while its read is still pending. The result then arrives for an object that
        // no longer exists and must be dropped, without reaching the other updater.
        AppUpdater second(setup_.environment());
        second.updaterController().updater().checkForUpdateInformation();
    }
    setup_.finishReading();  // the late result changes nothing
    EXPECT_FALSE(updater_.availableUpdate());
}

}  // namespace
}  // namespace kn
