/*
 * Copies a feed item's facts into the application's own value and decides whether that update is
 * what runs now. The overload without arguments gathers the running application's facts and leaves
 * the decision to the other one.
 */
#include "app/preferences/app_update_info.hpp"

namespace kn {

AppUpdateInfo::AppUpdateInfo(const UpdateItem& item)
    : buildVersionString(item.buildVersion),
      versionString(item.version),
      title(item.title),
      date(item.date),
      minimumSystemVersion(item.minimumSystemVersion),
      minimumOperatingSystemVersionIsOK(item.minimumOperatingSystemVersionIsOK),
      maximumSystemVersion(item.maximumSystemVersion),
      maximumOperatingSystemVersionIsOK(item.maximumOperatingSystemVersionIsOK),
      channel(item.channel),
      isCriticalUpdate(item.isCriticalUpdate) {}

bool AppUpdateInfo::isRunningVersion(const ApplicationInformation& running) const {
    if (running.buildVersion && *running.buildVersion == buildVersionString) return true;
    // The running number is optional: build is known to be set here, so a missing running number
    // compares unequal instead of matching. An equal number settles the question even when the
    // display versions differ.
    if (const auto build = parseBuildNumber(buildVersionString); build && running.buildNumber == build) return true;
    if (running.appVersion && *running.appVersion == versionString) return true;
    if (const auto version = VersionNumber::fromString(versionString); version && running.appVersionNumber) {
        return *version == *running.appVersionNumber;
    }
    return false;
}

bool AppUpdateInfo::isRunningVersion() const {
    ApplicationInformation running;
    running.appVersion = appVersion();
    running.appVersionNumber = appVersionNumber();
    running.buildVersion = buildVersion();
    running.buildNumber = buildNumber();
    return isRunningVersion(running);
}

}  // namespace kn
