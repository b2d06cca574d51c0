#pragma once
// Where reports are kept and where they go: the folders under $XDG_STATE_HOME/Kerniva (default
// ~/.local/state/Kerniva), and the endpoints and the analytics application identifier, settings of
// the deployment (the CMake cache entries KN_CRASH_ENDPOINT, KN_ANALYTICS_ENDPOINT and
// KN_ANALYTICS_APP_ID, empty unless a deployment sets them; environment variables of the same names
// override them). Nothing leaves the machine without an endpoint.
#include <filesystem>
#include <optional>
#include <string>

namespace kn::reporting {

struct Configuration {
    std::filesystem::path crashesFolder;    // .../Kerniva/crashes: crash records and events.jsonl
    std::filesystem::path analyticsFolder;  // .../Kerniva/analytics: signals.jsonl
    std::optional<std::string> crashEndpoint;
    std::optional<std::string> analyticsEndpoint;
    std::string analyticsAppID;

    // Read from the environment and the build's settings now.
    static Configuration current();
};

// The Kerniva folder under $XDG_STATE_HOME (an absolute path), else ~/.local/state.
std::filesystem::path stateFolder();

}  // namespace kn::reporting
