/*
 * Settles where reports are stored and sent from the environment, the compiled-in settings and the
 * home folder, reading all of it anew at each call and caching nothing.
 */
#include "app/preferences/reporting_configuration.hpp"

#include <cstdlib>

#include "platform/native/files/paths.hpp"

#ifndef KN_CRASH_ENDPOINT
#define KN_CRASH_ENDPOINT ""
#endif
#ifndef KN_ANALYTICS_ENDPOINT
#define KN_ANALYTICS_ENDPOINT ""
#endif
#ifndef KN_ANALYTICS_APP_ID
#define KN_ANALYTICS_APP_ID ""
#endif

namespace kn::reporting {

namespace {

// The environment's value when the variable is set, else the build's; none when empty.
std::optional<std::string> deploymentSetting(const char* name, const char* built) {
    const char* value = std::getenv(name);
    // A variable that is set but empty still overrides the build's value, so it turns a
    // compiled-in endpoint off.
    std::string text = value ? value : built;
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

std::filesystem::path stateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // An unset, empty or relative XDG_STATE_HOME falls back to the home folder; a relative one
    // would make the place depend on the working directory.
    std::filesystem::path base = state && *state == '/' ? std::filesystem::path(state)
                                                       : paths::homeFolder() / ".local" / "state";
    return base / "Kerniva";
}

Configuration Configuration::current() {
    Configuration configuration;
    const auto folder = stateFolder();
    configuration.crashesFolder = folder / "crashes";
    configuration.analyticsFolder = folder / "analytics";
    configuration.crashEndpoint = deploymentSetting("KN_CRASH_ENDPOINT", KN_CRASH_ENDPOINT);
    configuration.analyticsEndpoint = deploymentSetting("KN_ANALYTICS_ENDPOINT", KN_ANALYTICS_ENDPOINT);
    configuration.analyticsAppID = deploymentSetting("KN_ANALYTICS_APP_ID", KN_ANALYTICS_APP_ID).value_or("");
    return configuration;
}

}  // namespace kn::reporting
