/*
 * Parses, prints and stores two-part font versions. Parsing collects runs of digits and points,
 * takes the first run that is more than a single point, cuts it at the points and reads the first
 * two pieces as integers. Decoding accepts three JSON forms and sends text through that same
 * parser, while encoding writes only the object form. The minor number is a plain integer, so
 * leading zeros are lost: "2.5" and "2.005" both parse to minor 5.
 */
#include "app/typography/font_version.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

namespace {

// A character (grapheme cluster) that may stand in a version: a point or, by its first code point,
// a decimal digit of any script.
bool isVersionCharacter(const std::string& character) {
    char32_t first = unicode::codePoints(character).front();
    return first == U'.' || unicode::isDecimalDigit(first);
}

// A whole text of ASCII digits as a signed 64-bit integer (an optional sign first); none otherwise.
std::optional<int64_t> parseInt64(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        i = 1;
    }
    if (i >= text.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        int digit = c - '0';
        if (negative) {
            // Checked before the multiplication, because signed overflow is undefined. Negative
            // numbers are built downwards so that the minimum, whose magnitude has no positive
            // counterpart, can be reached: at -922337203685477580 a digit 8 still fits and a 9 is
            // refused.
            if (value < (std::numeric_limits<int64_t>::min() + digit) / 10) return std::nullopt;
            value = value * 10 - digit;
        } else {
            if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) return std::nullopt;
            value = value * 10 + digit;
        }
    }
    return value;
}

}  // namespace

std::optional<FontVersion> FontVersion::fromVersionString(std::string_view versionString) {
    // Maximal runs of version characters.
    std::vector<std::string> runs;
    std::string run;
    for (const std::string& character : unicode::graphemeClusters(versionString)) {
        if (isVersionCharacter(character)) {
            run += character;
        } else if (!run.empty()) {
            runs.push_back(std::move(run));
            // A moved-from string has an unspecified value, so it is emptied before the next run
            // starts.
            run.clear();
        }
    }
    if (!run.empty()) runs.push_back(std::move(run));
    const std::string* chosen = nullptr;
    for (const auto& r : runs) {
        // Passes over a lone point, such as the one after "No" in "No. 2.005", so that the number
        // behind it is found.
        if (r != ".") {
            chosen = &r;
            break;
        }
    }
    if (!chosen) return std::nullopt;
    // At most three splits at ".", empty pieces dropped; the last piece keeps any later points.
    std::vector<std::string> pieces;
    size_t start = 0;
    const std::string& text = *chosen;
    // "1.2.3.4.5" gives the pieces 1, 2, 3 and "4.5", of which only the first two are read. ".5"
    // gives the single piece "5", which becomes the major number.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '.') continue;
        if (i > start) pieces.push_back(text.substr(start, i - start));
        start = i + 1;
        if (pieces.size() == 3) break;
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    if (pieces.empty()) return std::nullopt;
    // Runs may hold digits of any script, but parseInt64 takes ASCII digits only. A major number
    // that it refuses means no version at all, while a refused or absent minor number counts as 0.
    auto major = parseInt64(pieces[0]);
    if (!major) return std::nullopt;
    int64_t minor = pieces.size() > 1 ? parseInt64(pieces[1]).value_or(0) : 0;
    return FontVersion{*major, minor};
}

std::string FontVersion::description() const {
    char minorText[32];
    // Three digits are a minimum: 5 prints as 005 and 1234 in full. The buffer has room for the
    // longest 64-bit number with its sign.
    std::snprintf(minorText, sizeof minorText, "%03lld", static_cast<long long>(minor));
    return std::to_string(major) + "." + minorText;
}

void FontVersion::encode(Encoder& encoder) const {
    encoder.encode("major", major);
    encoder.encode("minor", minor);
}

FontVersion FontVersion::decode(const Decoder& decoder) {
    const Json& value = decoder.json();
    if (value.is_string()) {
        return fromVersionString(value.get_ref<const std::string&>()).value_or(FontVersion{});
    }
    if (value.is_number()) {
        double x = value.get<double>();
        double integerPart = std::trunc(x);
        // Must come before the cast below, since converting an out-of-range double to an integer
        // is undefined. The limits are -2^63, which int64_t can hold, and 2^63, which it cannot,
        // hence < on one side and >= on the other.
        if (!std::isfinite(x) || integerPart < -9.2233720368547758e18 || integerPart >= 9.2233720368547758e18) {
            throw decoder.dataCorruptedError("The version number " + json_text::dump(value) + " is out of range.");
        }
        double fraction = x - integerPart;
        // The fraction of 2.005 is held as slightly less than 0.005, so without rounding the minor
        // number would be cut to 4 instead of 5.
        return FontVersion{static_cast<int64_t>(integerPart), static_cast<int64_t>(std::round(fraction * 1000))};
    }
    if (!value.is_object()) throw decoder.typeMismatchError("FontVersion");
    // An absent key counts as 0, so an empty object reads as 0.000.
    return FontVersion{decoder.decodeIfPresent<int64_t>("major").value_or(0),
                       decoder.decodeIfPresent<int64_t>("minor").value_or(0)};
}

}  // namespace kn
