/*
 * Checks how name, version and build number are read from a bundle, when a build counts as new,
 * how a preview host is recognised, and a set of fixed constants. Most tests pass in their own
 * bundle, defaults store or environment lookup and so do not depend on the running process. The
 * later ones query the running build itself, and the launch test also writes to the standard
 * defaults through a scoped object.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/foundation/application_information.hpp"
#include "app/foundation/special_characters.hpp"

namespace kn {
namespace {

TEST(ApplicationInformation, BundleEntriesAndFallbacks) {
    auto info = ApplicationInformation::read(Bundle(nlohmann::json{{"CFBundleShortVersionString", "2.4.1"},
                                                                    {"CFBundleVersion", "417"}}));
    EXPECT_EQ(info.appName, "Kerniva") << "no CFBundleName";
    EXPECT_EQ(info.appVersion, "2.4.1");
    // The version text is also offered in parsed form, and the build likewise as text and as a
    // number.
    EXPECT_EQ(info.appVersionNumber, (VersionNumber{2, 4, 1}));
    EXPECT_EQ(info.buildVersion, "417");
    EXPECT_EQ(info.buildNumber, 417);

    // Entries that are not text count as absent; numbers are never turned into text.
    auto numeric = ApplicationInformation::read(
        Bundle(nlohmann::json{{"CFBundleName", 7}, {"CFBundleShortVersionString", 2}, {"CFBundleVersion", 417}}));
    EXPECT_EQ(numeric.appName, "Kerniva");
    EXPECT_EQ(numeric.appVersion, std::nullopt);
    EXPECT_EQ(numeric.appVersionNumber, std::nullopt);
    // The JSON number 417 is not accepted even for the build number, because that is parsed from
    // the text entry.
    EXPECT_EQ(numeric.buildNumber, std::nullopt);

    // An empty bundle behaves like one whose entries are absent: the name falls back, the rest is
    // empty.
    auto none = ApplicationInformation::read(Bundle());
    EXPECT_EQ(none.appName, "Kerniva");
    EXPECT_EQ(none.buildVersion, std::nullopt);

    EXPECT_EQ(bundle::displayName(Bundle(nlohmann::json{{"CFBundleName", "Glyphs 3"}})), "Glyphs 3");
    // The display name wins over the plain bundle name when both are present.
    EXPECT_EQ(bundle::displayName(Bundle(nlohmann::json{{"CFBundleName", "A"}, {"CFBundleDisplayName", "B"}})), "B");
    // Information that is an array has no keys to look up and gives no name.
    EXPECT_EQ(bundle::displayName(Bundle(nlohmann::json::array())), std::nullopt);
}

// The whole text must be one integer with an optional sign. Spaces, dots and a lone sign are
// refused, and the two values at the ends of the 64-bit range pass while one more than the maximum
// does not.
TEST(ApplicationInformation, BuildNumbers) {
    struct Case {
        const char* text;
        std::optional<int64_t> expected;
    };
    const Case cases[] = {
        {"417", 417}, {"+5", 5}, {"-3", -3}, {"4.1.7", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt},
        {" 1", std::nullopt}, {"9223372036854775807", INT64_MAX}, {"9223372036854775808", std::nullopt},
        {"-9223372036854775808", INT64_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(parseBuildNumber(c.text), c.expected) << c.text;
}

// The steps share one store, and each builds on what the one before it wrote, so their order
// matters.
TEST(ApplicationInformation, NewAppVersion) {
    UserDefaults defaults;
    EXPECT_FALSE(isNewAppVersion(std::nullopt, defaults)) << "no build number";
    EXPECT_TRUE(isNewAppVersion(417, defaults)) << "never launched before";
    // The stored build is higher than 417: the rule is that the builds differ, not that the
    // current one is greater.
    defaults.setInteger(latestAppVersionKey, 420);
    EXPECT_TRUE(isNewAppVersion(417, defaults)) << "a lower build counts too";
    defaults.setInteger(latestAppVersionKey, 417);
    EXPECT_FALSE(isNewAppVersion(417, defaults));
    defaults.setString(latestAppVersionKey, "417");
    EXPECT_FALSE(isNewAppVersion(417, defaults)) << "a stored text is read as an integer";
}

// Either variable is enough, but its value must be exactly 1; the text true or a leading space
// does not count.
TEST(ApplicationInformation, PreviewHostDetection) {
    struct Case {
        std::map<std::string, std::string> environment;
        bool expected;
    };
    const Case cases[] = {
        {{}, false},
        {{{"XCODE_RUNNING_FOR_PREVIEWS", "1"}}, true},
        {{{"XCODE_RUNNING_FOR_PREVIEWS", "true"}}, false},
        {{{"XCODE_RUNNING_FOR_PREVIEWS", "0"}}, false},
        {{{"XCODE_RUNNING_FOR_PREVIEWS", "0"}, {"XCODE_RUNNING_FOR_PLAYGROUNDS", "1"}}, true},
        {{{"XCODE_RUNNING_FOR_PLAYGROUNDS", " 1"}}, false},
    };
    for (const auto& c : cases) {
        // Stands in for the environment lookup, with null for a variable that is not set. The
        // returned pointer belongs to the map in the case, which outlives the call.
        bool result = isRunningInPreviews([&](const char* name) -> const char* {
            auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(result, c.expected);
    }
}

TEST(ApplicationInformation, TheRunningBuild) {
    EXPECT_EQ(appName(), "Kerniva");
    ASSERT_TRUE(appVersion());
    EXPECT_TRUE(appVersionNumber());
    EXPECT_TRUE(buildNumber()) << "the build number is a whole number";
    EXPECT_EQ(bundle::displayName(Bundle::main()), "Kerniva");
}

// The answer must hold for the whole run, although recording the launch makes the stored build
// equal to the current one.
TEST(ApplicationInformation, LaunchRecordsTheBuildButKeepsTheFirstAnswer) {
    ScopedStandardUserDefaults scoped;
    // Asked before the launch is recorded, so that the answer is computed from the earlier
    // default.
    const bool before = isNewAppVersion();
    recordLaunchedAppVersion();
    // Shows that the write took place; without it the next check would prove nothing.
    EXPECT_EQ(scoped.store().integer(latestAppVersionKey), *buildNumber());
    EXPECT_EQ(isNewAppVersion(), before) << "computed once, before the launch wrote the default";
}

TEST(ApplicationInformation, PlatformFlagsAndConstants) {
    // The flags for version 26 must be opposites, and the platform is expected to count as 13 or
    // later.
    EXPECT_TRUE(isBeforeMacOS26());
    EXPECT_FALSE(isMacOS26OrLater());
    EXPECT_FALSE(isBeforeMacOS13());
    EXPECT_EQ(settingsAppName(), "System Settings");

    const auto& margins = defaultPageMargins();
    EXPECT_EQ(margins.left.inches().value, 0.5);
    // Half an inch is 12.7 mm, so 12.5 shows that each unit keeps its own given value instead of
    // being converted. The bottom margin does the same with 0.2 in and 5 mm.
    EXPECT_EQ(margins.left.millimeters().value, 12.5);
    EXPECT_EQ(margins.right, margins.left);
    EXPECT_EQ(margins.top, MultiUnitMeasurement::zero());
    EXPECT_EQ(margins.bottom.inches().value, 0.2);
    EXPECT_EQ(margins.bottom.millimeters().value, 5);

    std::vector<std::string> identifiers;
    for (const auto& type : supportedImageContentTypes()) identifiers.push_back(type.identifier());
    // Vectors are compared element by element, so the order of the types is fixed here as well as
    // the set.
    EXPECT_EQ(identifiers, (std::vector<std::string>{"public.jpeg", "public.png", "public.tiff", "org.webmproject.webp",
                                                     "public.heic", "com.apple.icns", "com.microsoft.ico",
                                                     "com.adobe.pdf"}));
    // An ordinary space followed by an en space, two characters that look alike in output.
    EXPECT_EQ(labelSeparator(), " " + string::enSpace);
    EXPECT_EQ(appIconImage().name, "AppIconV2");
    EXPECT_EQ(settingsSliderImage().source, NamedImage::Source::systemSymbol);
    EXPECT_EQ(menuSpacerImage9().width, 9);
    EXPECT_EQ(menuSpacerImage8().width, 8);
    EXPECT_EQ(menuSpacerImage8().height, 10);
}

}  // namespace
}  // namespace kn
