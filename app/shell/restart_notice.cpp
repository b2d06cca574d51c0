/*
 * Builds the restart alert in three steps: plug-ins become names, names become one string, and
 * that string goes into the alert twice. Spaces inside each name become no-break ones first, so a
 * line break cannot split a name.
 */
#include "app/shell/restart_notice.hpp"

#include <algorithm>
#include <memory>

#include "app/foundation/application_information.hpp"
#include "app/foundation/string_extensions.hpp"
#include "platform/native/core/locale.hpp"

namespace kn::shell {

std::vector<std::string> restartNoticeNames(const std::vector<ActiveCompanionPlugin>& plugins) {
    std::vector<std::string> names;
    for (const auto& plugin : plugins) {
        std::string name = string::replacingSpacesWithNoBreakSpaces(plugin.displayName());
        // Compared after the spaces are replaced, so two plug-ins with the same display name give
        // one entry.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string joinedList(const std::vector<std::string>& names, const std::string& locale) {
    // No names give an empty string before any locale is looked up.
    if (names.empty()) return {};
    return (locale.empty() ? Locale::current() : Locale(locale)).conjunctionList(names);
}

Alert restartFontEditorsAlert(const std::string& joinedNames) {
    return Alert{.message = "Restart " + joinedNames + ".",
                 .informativeText = "Quit and restart " + joinedNames + " to work with this new version of " +
                                    string::replacingSpacesWithNoBreakSpaces(appName()) + ".",
                 .style = AlertStyle::critical,
                 .buttons = {}};
}

}  // namespace kn::shell
