#pragma once
// Facts about the running application and its platform: its name and versions from its bundle
// information, whether it runs inside the development environment's preview host, the platform
// release flags, whether this is the first launch of a new build, and application-wide constants.
// Each process-wide value is computed once, on first use (thread-safe), and kept for the run.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/foundation/version_number.hpp"
#include "app/units/multi_unit_margins.hpp"
#include "platform/native/files/content_type.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {

// A bundle's information entries by key ("CFBundleName", "CFBundleShortVersionString", ...).
class Bundle {
public:
    // A bundle with these entries; a value that is not an object counts as no information.
    explicit Bundle(nlohmann::json infoDictionary = nullptr);
    // The application's own bundle, from the build's constants.
    static const Bundle& main();

    // The entry under the key when it is text; never a number turned into text.
    std::optional<std::string> string(const std::string& key) const;
    const nlohmann::json& infoDictionary() const { return info_; }

private:
    nlohmann::json info_;
};

namespace bundle {
// "CFBundleDisplayName" when text, else "CFBundleName" when text, else none. Computed at each call.
std::optional<std::string> displayName(const Bundle& bundle);
// "CFBundleShortVersionString" when text.
std::optional<std::string> shortVersion(const Bundle& bundle);
}  // namespace bundle

// The user default that holds the build number of the build that last finished launching.
inline constexpr const char* latestAppVersionKey = "latestAppVersion";

// What the bundle and the environment say about an application.
struct ApplicationInformation {
    std::string appName;                           // "CFBundleName", else "Kerniva"
    std::optional<std::string> appVersion;         // the bundle's short version
    std::optional<VersionNumber> appVersionNumber; // appVersion read as a version
    std::optional<std::string> buildVersion;       // "CFBundleVersion"
    std::optional<int64_t> buildNumber;            // buildVersion read as a base-10 integer

    static ApplicationInformation read(const Bundle& bundle);
};

// A base-10 integer: one optional sign, then digits only, within the signed 64-bit range; none
// otherwise (also for the empty text).
std::optional<int64_t> parseBuildNumber(std::string_view text);
// Whether the variable "XCODE_RUNNING_FOR_PREVIEWS" is "1", or else "XCODE_RUNNING_FOR_PLAYGROUNDS"
// is "1", in the environment the reader gives (nullptr for an unset variable).
bool isRunningInPreviews(const std::function<const char*(const char*)>& environment);
// False without a build number; otherwise true when the stored latestAppVersion is absent or
// differs from it (a lower stored value counts as well as a higher one).
bool isNewAppVersion(std::optional<int64_t> buildNumber, const UserDefaults& defaults);

// --- The running application (each computed once).
const std::string& appName();
const std::optional<std::string>& appVersion();
const std::optional<VersionNumber>& appVersionNumber();
const std::optional<std::string>& buildVersion();
const std::optional<int64_t>& buildNumber();
// Read from the process environment on first use.
bool isRunningInPreviews();
// Read from the standard user defaults on first use, so it keeps the value it had before the
// launch records this build.
bool isNewAppVersion();
// The launch step that records this build: stores buildNumber under latestAppVersion in the
// standard user defaults when there is one. The caller reads isNewAppVersion() before.
void recordLaunchedAppVersion();

// --- Platform release flags. Linux has one look: the one before macOS 26.
constexpr bool isMacOS26OrLater() { return false; }
constexpr bool isBeforeMacOS26() { return !isMacOS26OrLater(); }
constexpr bool isMacOS14OrLater() { return true; }
constexpr bool isMacOS13OrLater() { return true; }
constexpr bool isBeforeMacOS13() { return !isMacOS13OrLater(); }
// "System Settings" (the name from release 13 on), "System Preferences" before.
const std::string& settingsAppName();

// --- Application-wide constants.
// Left and right 0.5 in / 12.5 mm, top 0 pt, bottom 0.2 in / 5 mm.
const MultiUnitMargins& defaultPageMargins();
// JPEG, PNG, TIFF, WebP, HEIC, ICNS, ICO and PDF, in this order.
const std::vector<ContentType>& supportedImageContentTypes();
// A space followed by an en space.
const std::string& labelSeparator();

// An image the interface draws: from the application's images, a system symbol, or an empty
// image of a size in points.
struct NamedImage {
    enum class Source { applicationImage, systemSymbol, empty };
    Source source = Source::empty;
    std::string name;
    double width = 0;
    double height = 0;
    friend bool operator==(const NamedImage&, const NamedImage&) = default;
};
const NamedImage& appIconImage();         // "AppIconV2"
const NamedImage& settingsSliderImage();  // the symbol "slider.horizontal.3"
const NamedImage& menuSpacerImage9();     // empty, 9 × 10 pt
const NamedImage& menuSpacerImage8();     // empty, 8 × 10 pt

}  // namespace kn
