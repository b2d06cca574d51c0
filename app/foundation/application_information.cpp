/*
 * Turns bundle entries into typed facts and serves them, along with fixed constants, to the whole
 * process. The build's constants flow through Bundle::main() and ApplicationInformation::read()
 * into one cached record, and the plain accessors return references into it. The preview and
 * new-build checks come in pairs: one form takes its inputs as arguments and computes afresh, the
 * other passes in the real environment or user defaults and keeps the first answer. Because of
 * that cache, isNewAppVersion() has to run before recordLaunchedAppVersion().
 */
#include "app/foundation/application_information.hpp"

#include <cstdlib>

#include "app/coding/coding_key.hpp"
#include "app/foundation/build_information.hpp"
#include "app/foundation/special_characters.hpp"
#include "app/foundation/user_defaults_extensions.hpp"

namespace kn {

// Parentheses rather than braces around the moved value: with braces the JSON library may wrap it
// in a one-element array.
Bundle::Bundle(nlohmann::json infoDictionary) : info_(std::move(infoDictionary)) {
    if (!info_.is_object()) info_ = nullptr;
}

const Bundle& Bundle::main() {
    // Each inner pair begins with a string, so the JSON library builds an object from the list,
    // not an array of arrays.
    static const Bundle bundle(nlohmann::json{
        {"CFBundleName", KN_BUNDLE_NAME},
        {"CFBundleIdentifier", KN_BUNDLE_IDENTIFIER},
        {"CFBundleShortVersionString", KN_BUNDLE_SHORT_VERSION},
        {"CFBundleVersion", KN_BUNDLE_VERSION},
    });
    return bundle;
}

std::optional<std::string> Bundle::string(const std::string& key) const {
    if (!info_.is_object()) return std::nullopt;
    auto it = info_.find(key);
    if (it == info_.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

namespace bundle {

std::optional<std::string> displayName(const Bundle& bundle) {
    if (auto name = bundle.string("CFBundleDisplayName")) return name;
    return bundle.string("CFBundleName");
}

std::optional<std::string> shortVersion(const Bundle& bundle) { return bundle.string("CFBundleShortVersionString"); }

}  // namespace bundle

std::optional<int64_t> parseBuildNumber(std::string_view text) { return parseDecimalInteger(text); }

ApplicationInformation ApplicationInformation::read(const Bundle& bundle) {
    ApplicationInformation info;
    info.appName = bundle.string("CFBundleName").value_or("Kerniva");
    info.appVersion = bundle::shortVersion(bundle);
    if (info.appVersion) info.appVersionNumber = VersionNumber::fromString(*info.appVersion);
    info.buildVersion = bundle.string("CFBundleVersion");
    // Text that is no integer, such as "12a", stays in buildVersion while buildNumber is empty;
    // the new-build check then answers false and nothing is recorded.
    if (info.buildVersion) info.buildNumber = parseBuildNumber(*info.buildVersion);
    return info;
}

bool isRunningInPreviews(const std::function<const char*(const char*)>& environment) {
    auto isOne = [&](const char* name) {
        const char* value = environment(name);
        // The null test comes first because a string_view must not be built from a null pointer.
        // Only the exact text "1" counts, so "true" or "01" does not.
        return value && std::string_view(value) == "1";
    };
    return isOne("XCODE_RUNNING_FOR_PREVIEWS") || isOne("XCODE_RUNNING_FOR_PLAYGROUNDS");
}

bool isNewAppVersion(std::optional<int64_t> buildNumber, const UserDefaults& defaults) {
    if (!buildNumber) return false;
    auto latest = user_defaults::optionalInteger(defaults, latestAppVersionKey);
    // With build 42, a stored 41 or 43 or no stored value gives true, and a stored 42 gives false.
    return !latest || *latest != *buildNumber;
}

namespace {

const ApplicationInformation& mainInformation() {
    static const ApplicationInformation info = ApplicationInformation::read(Bundle::main());
    return info;
}

}  // namespace

const std::string& appName() { return mainInformation().appName; }
const std::optional<std::string>& appVersion() { return mainInformation().appVersion; }
const std::optional<VersionNumber>& appVersionNumber() { return mainInformation().appVersionNumber; }
const std::optional<std::string>& buildVersion() { return mainInformation().buildVersion; }
const std::optional<int64_t>& buildNumber() { return mainInformation().buildNumber; }

bool isRunningInPreviews() {
    static const bool value = isRunningInPreviews([](const char* name) { return std::getenv(name); });
    return value;
}

bool isNewAppVersion() {
    // Evaluated once: if build 42 were recorded before this first ran, the comparison would find
    // 42 equal to 42 and answer false for the whole run.
    static const bool value = isNewAppVersion(buildNumber(), UserDefaults::standard());
    return value;
}

void recordLaunchedAppVersion() {
    // Without a build number the stored value stays as it was.
    if (auto number = buildNumber()) UserDefaults::standard().setInteger(latestAppVersionKey, *number);
}

const std::string& settingsAppName() {
    static const std::string name = isMacOS13OrLater() ? "System Settings" : "System Preferences";
    return name;
}

const MultiUnitMargins& defaultPageMargins() {
    static const MultiUnitMargins margins = [] {
        // The two units are separate round values, not conversions of each other: 0.5 in would be
        // 12.7 mm, and the bottom's 0.2 in would be 5.08 mm.
        const MultiUnitMeasurement side{Measurement::inches(0.5), Measurement::millimeters(12.5)};
        return MultiUnitMargins{side, side, MultiUnitMeasurement::zero(),
                                MultiUnitMeasurement{Measurement::inches(0.2), Measurement::millimeters(5)}};
    }();
    return margins;
}

const std::vector<ContentType>& supportedImageContentTypes() {
    static const std::vector<ContentType> types = {
        ContentType::jpeg(), ContentType::png(), ContentType::tiff(), ContentType::webP(),
        ContentType::heic(), ContentType::icns(), ContentType::ico(), ContentType::pdf(),
    };
    return types;
}

const std::string& labelSeparator() {
    static const std::string separator = string::space + string::enSpace;
    return separator;
}

const NamedImage& appIconImage() {
    static const NamedImage image{NamedImage::Source::applicationImage, "AppIconV2", 0, 0};
    return image;
}

const NamedImage& settingsSliderImage() {
    static const NamedImage image{NamedImage::Source::systemSymbol, "slider.horizontal.3", 0, 0};
    return image;
}

const NamedImage& menuSpacerImage9() {
    static const NamedImage image{NamedImage::Source::empty, "", 9, 10};
    return image;
}

const NamedImage& menuSpacerImage8() {
    static const NamedImage image{NamedImage::Source::empty, "", 8, 10};
    return image;
}

}  // namespace kn
