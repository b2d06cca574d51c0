#include "app/foundation/version_number.hpp"

#include <vector>

#include "app/foundation/coding/coding_key.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

std::optional<VersionNumber> VersionNumber::fromString(std::string_view text) {
    // The kept characters: full stops and decimal digits of any script.
    std::vector<std::string> parts;
    std::string current;
    size_t splits = 0;
    for (char32_t c : unicode::codePoints(text)) {
        if (c == U'.' && splits < 3) {
            if (!current.empty()) {
                parts.push_back(current);
                ++splits;
            }
            current.clear();
        } else if (c == U'.' || unicode::isDecimalDigit(c)) {
            current += unicode::utf8(c);
        }
    }
    if (!current.empty()) parts.push_back(current);
    if (parts.empty()) return std::nullopt;
    // Other scripts' digits are kept above but do not read as integers here.
    auto major = parseDecimalInteger(parts[0]);
    if (!major) return std::nullopt;
    VersionNumber version{*major, 0, 0};
    if (parts.size() > 1) version.minor = parseDecimalInteger(parts[1]).value_or(0);
    if (parts.size() > 2) version.patch = parseDecimalInteger(parts[2]).value_or(0);
    return version;
}

std::string VersionNumber::description() const {
    std::string text = std::to_string(major) + "." + std::to_string(minor);
    if (patch >= 1) text += "." + std::to_string(patch);
    return text;
}

}  // namespace kn
