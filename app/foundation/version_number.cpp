/*
 * Reads a version from text, from a decimal number or from an object with named parts, and writes
 * it as text. Decoding tries these forms in turn: a text that does not parse falls through to the
 * object form, while a number that does not fit throws at once.
 */
#include "app/foundation/version_number.hpp"

#include <charconv>
#include <cmath>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

std::optional<VersionNumber> VersionNumber::fromString(std::string_view text) {
    // The kept characters: full stops and decimal digits of any script.
    std::vector<std::string> parts;
    std::string current;
    size_t splits = 0;
    for (char32_t c : unicode::codePoints(text)) {
        // Only a stop that ends a non-empty part counts as a split, so ".5..3" gives "5" and "3".
        // After three splits further stops stay in the fourth part, which is never read:
        // "1.2.3.4.5" ends with "4.5".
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

namespace {

// Removes the noise of the subtraction: 5.1 - 5 is 0.0999999999999996 and becomes 0.1 again, whose
// text has the right length.
double roundedToFivePlaces(double value) { return std::round(value * 100000) / 100000; }

// Whether the truncated value fits a signed 64-bit integer.
bool truncatesIntoInt64(double value) { return std::isfinite(value) && std::fabs(std::trunc(value)) < 9.2233720368547758e18; }

}  // namespace

// For 5.25 the fraction 0.25 has a text of 4 characters, so it is scaled by 10 to the power 2 and
// gives minor 25. 5.10 is the same number as 5.1 and gives minor 1, not 10.
std::optional<VersionNumber> VersionNumber::fromNumber(double number) {
    if (!truncatesIntoInt64(number)) return std::nullopt;
    const double major = std::trunc(number);
    const double fraction = roundedToFivePlaces(number - major);
    // The power is the length of the fraction's shortest decimal text less two ("0.25": 2).
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, fraction);
    if (error != std::errc()) return std::nullopt;
    std::string text(buffer, end);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";  // written as "0.0", not "0"
    // Rounded again before truncating, since 0.29 * 100 is 28.999999999999996 and would give 28.
    const double minor = std::trunc(roundedToFivePlaces(fraction * std::pow(10.0, double(text.size()) - 2)));
    // Must precede the casts: converting a double outside the range of int64_t is undefined
    // behaviour.
    if (!truncatesIntoInt64(minor)) return std::nullopt;
    return VersionNumber{static_cast<int64_t>(major), static_cast<int64_t>(minor), 0};
}

void VersionNumber::encode(Encoder& encoder) const { encoder.encodeValue(description()); }

VersionNumber VersionNumber::decode(const Decoder& decoder) {
    const Json& value = decoder.json();
    if (auto number = coding_detail::overflowingNumber(value)) {
        throw decoder.dataCorruptedError("Parsed JSON number <" + *number + "> does not fit in VersionNumber.");
    }
    if (value.is_string()) {
        if (auto version = fromString(value.get_ref<const std::string&>())) return *version;
    }
    if (value.is_number()) {
        if (auto version = fromNumber(value.get<double>())) return *version;
        throw decoder.dataCorruptedError("Parsed JSON number <" + json_text::dump(value) + "> does not fit in VersionNumber.");
    }
    // Braced initializers are evaluated left to right, so a missing "major" is reported before a
    // bad "minor" or "patch".
    return VersionNumber{decoder.decode<int64_t>("major"), decoder.decodeIfPresent<int64_t>("minor").value_or(0),
                         decoder.decodeIfPresent<int64_t>("patch").value_or(0)};
}

std::string VersionNumber::description() const {
    std::string text = std::to_string(major) + "." + std::to_string(minor);
    if (patch >= 1) text += "." + std::to_string(patch);
    return text;
}

}  // namespace kn
