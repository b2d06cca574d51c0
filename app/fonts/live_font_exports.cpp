/*
 * Reads the style and time stamp out of exported file names, and uses them to find a style's
 * newest export and to clear out superseded files. The name is the only record of which style a
 * file belongs to, so finding and sweeping both rest on the same parser. Modification times serve
 * other questions: whether a binary lags behind its source, and whether a leftover is old enough
 * to delete. No state is kept between calls, and file system errors end in an empty or false
 * result or are passed over.
 */
#include "app/fonts/live_font_exports.hpp"

#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

#include "app/fonts/build_folder_sweep.hpp"
#include "app/foundation/url_extensions.hpp"

namespace kn::live_font_exports {

namespace fs = std::filesystem;

namespace {

// The number must use up the whole text, so "12abc" fails, as does an empty text. from_chars
// accepts "inf" and "nan", hence the separate test for finiteness. It also ignores the locale, so
// the decimal sign is always a point.
std::optional<double> finiteNumber(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The direct entries of the folder; none when it cannot be listed.
std::optional<std::vector<fs::path>> entries(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator iterator(folder, error);
    if (error) return std::nullopt;
    std::vector<fs::path> result;
    for (auto end = fs::directory_iterator(); iterator != end; iterator.increment(error)) {
        if (error) return std::nullopt;
        result.push_back(iterator->path());
    }
    return result;
}

}  // namespace

std::optional<std::pair<FontSourceIdentity, double>> parseName(const std::string& name) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < name.size()) {
        size_t end = name.find(' ', start);
        if (end == std::string::npos) end = name.size();
        if (end > start) parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    if (parts.size() < 3) return std::nullopt;
    auto project = Uuid::fromString(parts.front());
    if (!project) return std::nullopt;
    auto stamp = finiteNumber(parts.back());
    if (!stamp) return std::nullopt;
    std::string style = parts[1];
    // Everything between the first and last part belongs to the style: "<UUID> Semi Bold 700.0"
    // gives the style "Semi Bold" and the stamp 700. Runs of blanks inside the style come back as
    // one blank.
    for (size_t i = 2; i + 1 < parts.size(); ++i) style += " " + parts[i];
    return std::pair{FontSourceIdentity::projectStyle(*project, std::move(style)), *stamp};
}

std::optional<std::pair<FontSourceIdentity, double>> parseFile(const fs::path& file) {
    if (!build_folder_sweep::hasFontExportExtension(file)) return std::nullopt;
    // stem() strips only the last extension, so a name ending in "700.0.otf" keeps its full stamp
    // "700.0".
    return parseName(file.stem().string());
}

std::optional<std::pair<fs::path, double>> newestExport(const fs::path& folder, const FontSourceIdentity& style) {
    auto listed = entries(folder);
    if (!listed) return std::nullopt;
    std::optional<std::pair<fs::path, double>> newest;
    for (const auto& path : *listed) {
        auto parsed = parseFile(path);
        if (!parsed || !(parsed->first == style)) continue;
        if (!newest || parsed->second > newest->second) newest = std::pair{path, parsed->second};
    }
    return newest;
}

bool isOlderThanSource(const std::filesystem::path& binary, const std::filesystem::path& source) {
    namespace fs = std::filesystem;
    std::error_code error;
    const auto built = fs::last_write_time(binary, error);
    if (error) return false;
    // A package is as new as the newest file in it.
    auto saved = fs::last_write_time(source, error);
    if (error) return false;
    if (fs::is_directory(source, error)) {
        // The walk starts from the package folder's own time and raises it to the latest found
        // inside. Entries whose time cannot be read are skipped, and linked folders are not
        // entered.
        for (fs::recursive_directory_iterator it(source, fs::directory_options::none, error), end; !error && it != end;
             it.increment(error)) {
            std::error_code ignored;
            const auto time = it->last_write_time(ignored);
            if (!ignored && time > saved) saved = time;
        }
    }
    // Equal times count as up to date.
    return built < saved;
}

std::string timeStampText(double stamp) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, stamp);
    std::string text(buffer, error == std::errc() ? end : buffer);
    // The characters searched for mark a text that needs no suffix: a point, an exponent, "inf" or
    // "nan". So 700 becomes "700.0", while 1e+22 stays as it is.
    if (text.find_first_of(".eni") == std::string::npos) text += ".0";
    return text;
}

void sweep(const fs::path& folder, const std::unordered_map<FontSourceIdentity, std::pair<std::string, double>>& current,
           const std::unordered_set<FontSourceIdentity>& tracked, Date now) {
    auto listed = entries(folder);
    if (!listed) return;
    std::unordered_set<std::string> protectedPaths;
    for (const auto& [style, file] : current) protectedPaths.insert(file.first);
    for (const auto& path : *listed) {
        if (!build_folder_sweep::hasFontExportExtension(path)) continue;
        // Compared in canonical form because `current` holds canonical paths, which the listed
        // path need not match literally.
        if (protectedPaths.contains(url::canonicalPath(path))) continue;
        auto parsed = parseName(path.stem().string());
        bool remove = true;
        if (parsed) {
            auto found = current.find(parsed->first);
            // With a current stamp of 800, an export stamped 700 goes at once, whatever its age.
            // One stamped 900 may be about to become current, so it falls through to the age test
            // and stays until it is 15 seconds old.
            if (found != current.end() && found->second.second > parsed->second) {
                remove = true;
            } else if (tracked.contains(parsed->first)) {
                // An unreadable date counts as immensely old, so the file is removed instead of
                // lingering for good.
                const Date modified = build_folder_sweep::modificationDate(path).value_or(Date{-1e300});
                remove = now.timeIntervalSinceReferenceDate - modified.timeIntervalSinceReferenceDate >= minimumStaleAge;
            }
        }
        if (remove) {
            std::error_code error;
            fs::remove(path, error);
        }
    }
}

}  // namespace kn::live_font_exports
