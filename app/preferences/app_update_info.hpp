#pragma once
// What an update feed offers: the items of the feed as the updater reads them (UpdateItem), and the
// application's own copy of the facts of a found update (AppUpdateInfo), which can tell whether it
// is the version that runs now.
#include <optional>
#include <string>

#include "app/foundation/application_information.hpp"
#include "app/foundation/date_helpers.hpp"

namespace kn {

// One item of the update feed, with the updater's verdict on its system bounds.
struct UpdateItem {
    std::string buildVersion;  // machine-readable version ("242")
    std::string version;       // version for display ("2.5")
    std::optional<std::string> title;
    std::optional<Date> date;
    std::optional<std::string> minimumSystemVersion;
    bool minimumOperatingSystemVersionIsOK = true;
    std::optional<std::string> maximumSystemVersion;
    bool maximumOperatingSystemVersionIsOK = true;
    std::optional<std::string> channel;
    bool isCriticalUpdate = false;
    // Web pages about the release and of its download; only http and https addresses are kept.
    std::optional<std::string> notesURL;
    std::optional<std::string> downloadURL;

    friend bool operator==(const UpdateItem&, const UpdateItem&) = default;
};

struct AppUpdateInfo {
    std::string buildVersionString;
    std::string versionString;
    std::optional<std::string> title;
    std::optional<Date> date;
    std::optional<std::string> minimumSystemVersion;
    bool minimumOperatingSystemVersionIsOK = true;
    std::optional<std::string> maximumSystemVersion;
    bool maximumOperatingSystemVersionIsOK = true;
    std::optional<std::string> channel;
    bool isCriticalUpdate = false;

    // Copies the ten facts of the item.
    explicit AppUpdateInfo(const UpdateItem& item);
    AppUpdateInfo() = default;

    // Whether the update is the running version: the first of these that holds gives true:
    // the running build equals buildVersionString as text; buildVersionString reads as a base-10
    // integer equal to the running build number; the running short version equals versionString as
    // text; versionString parses as a VersionNumber with the running version's major, minor and
    // patch. A test whose running value is missing does not hold.
    bool isRunningVersion(const ApplicationInformation& running) const;
    // Against the running application.
    bool isRunningVersion() const;

    friend bool operator==(const AppUpdateInfo&, const AppUpdateInfo&) = default;
};

}  // namespace kn
