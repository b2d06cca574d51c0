#pragma once
// The notice after an update: the font editors whose companion plug-in runs are named in an alert
// that asks to restart them, so that they load the plug-in of the new version.
#include <string>
#include <vector>

#include "app/foundation/alert.hpp"
#include "app/projects/active_companion_plugin.hpp"

namespace kn::shell {

// One name a plug-in (its editor application's name, else its editor's name) with no-break
// spaces, each name once, sorted.
std::vector<std::string> restartNoticeNames(const std::vector<ActiveCompanionPlugin>& plugins);

// The names joined as a list of the locale ("A and B", "A, B, and C" in English); the process
// locale when none is given.
std::string joinedList(const std::vector<std::string>& names, const std::string& locale = {});

// "Restart T.", "Quit and restart T to work with this new version of <app name>.", critical.
Alert restartFontEditorsAlert(const std::string& joinedNames);

}  // namespace kn::shell
