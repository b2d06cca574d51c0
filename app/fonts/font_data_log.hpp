#pragma once
// The console lines of the font data layer. Troubleshooting lines are printed only when the user
// default "troubleshootFontPrep" is stored and true; the others always. A capture (knprobe, tests)
// receives every printed line instead of the console.
#include <functional>
#include <string>

namespace kn::font_data_log {

inline constexpr const char* troubleshootFontPrepKey = "troubleshootFontPrep";
inline constexpr const char* autoUpdateFontKey = "autoUpdateFont";

bool troubleshootingEnabled();
// Whether fonts are updated automatically: "autoUpdateFont" not stored, or stored as true.
bool autoUpdateFontEnabled();
// Builds and prints the line only when troubleshooting is on.
void troubleshoot(const std::function<std::string()>& line);
void always(const std::string& line);
// Sends later lines to `capture` (an empty function goes back to the console). Main queue only.
void setCapture(std::function<void(const std::string&)> capture);

}  // namespace kn::font_data_log
