#pragma once
// Live font exports: font files that the companion plug-in exports of Glyphs project styles into
// "Live Font Exports", named "<project UUID> <style identifier> <time stamp>.otf|ttf". These are the
// folder-level rules; the proof font manager decides which export is current for each style.
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "app/fonts/font_identities.hpp"
#include "app/foundation/date_helpers.hpp"

namespace kn::live_font_exports {

// Exports younger than this that are not current are left for a later sweep.
inline constexpr double minimumStaleAge = 15.0;

// The style and time stamp of a file name without its extension: a UUID, the style identifier (one
// or more parts) and a finite decimal number, separated by runs of blanks. None otherwise.
std::optional<std::pair<FontSourceIdentity, double>> parseName(const std::string& name);
// The same for a file: none unless its extension is "otf" or "ttf" (any case).
std::optional<std::pair<FontSourceIdentity, double>> parseFile(const std::filesystem::path& file);

// The style's export with the greatest time stamp (the first listed of equal ones); none when the
// folder cannot be listed or holds none.
std::optional<std::pair<std::filesystem::path, double>> newestExport(const std::filesystem::path& folder,
                                                                     const FontSourceIdentity& style);

// Whether the binary was written before the source (a file, or a package folder and what it holds)
// was last saved; false when either time cannot be read.
bool isOlderThanSource(const std::filesystem::path& binary, const std::filesystem::path& source);

// The shortest decimal text that reads back as the number; whole numbers keep one decimal ("700.0").
std::string timeStampText(double stamp);

// Deletes the font files of the folder that are neither current nor recent: older exports of a
// style with a current one, exports of tracked styles 15 s or more old, and every export of an
// untracked style or with a name that does not parse. `current` maps each tracked style with a
// current export to that file's canonical path and time stamp. Direct entries only; links are
// removed as links; failures are ignored.
void sweep(const std::filesystem::path& folder,
           const std::unordered_map<FontSourceIdentity, std::pair<std::string, double>>& current,
           const std::unordered_set<FontSourceIdentity>& tracked, Date now);

}  // namespace kn::live_font_exports
