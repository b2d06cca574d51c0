#include "app/foundation/number_list_format.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

#include "app/foundation/number.hpp"
#include "app/foundation/numeric_extensions.hpp"
#include "app/foundation/special_characters.hpp"
#include "platform/native/core/hashing.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

namespace {

bool isAsciiDigit(const std::string& character) {
    return character.size() == 1 && character[0] >= '0' && character[0] <= '9';
}

bool contains(const std::vector<std::string>& characters, const std::string& character) {
    for (const auto& c : characters) {
        if (c == character) return true;
    }
    return false;
}

bool isWhitespaceCharacter(const std::string& character) {
    auto scalars = unicode::codePoints(character);
    return !scalars.empty() && unicode::isWhitespace(scalars.front());
}

// Rounded halves away from zero and clamped to the 64-bit range (NaN gives 0).
int64_t clampedInteger(double value) { return Number::fromFloatingPoint(value).integer; }

}  // namespace

NumberListFormat::NumberListFormat(Numbers numbers, std::shared_ptr<const NumberFormatter> formatter,
                                   std::string delimiter)
    : numbers(numbers), formatter(std::move(formatter)), delimiter(std::move(delimiter)) {
    if (!this->formatter) {
        this->formatter = numbers == Numbers::integers ? number_formatter::integerOnly() : number_formatter::listDecimal();
    }
}

const std::string& NumberListFormat::defaultDelimiter() {
    static const std::string delimiter = string::figureSpace;
    return delimiter;
}

const NumberListFormat& NumberListFormat::integerList() {
    static const NumberListFormat format(Numbers::integers, number_formatter::integerOnly());
    return format;
}

const NumberListFormat& NumberListFormat::decimalList() {
    static const NumberListFormat format(Numbers::decimals, number_formatter::listDecimal());
    return format;
}

const NumberListFormat& NumberListFormat::measurementList() {
    static const NumberListFormat format(Numbers::decimals, number_formatter::plainDecimal(), defaultDelimiter());
    return format;
}

NumberListFormat NumberListFormat::decimals(int maximumFractionDigits) {
    auto formatter = std::make_shared<const NumberFormatter>(NumberFormatterSettings{
        .usesGroupingSeparator = false, .minimumFractionDigits = 0, .maximumFractionDigits = maximumFractionDigits});
    return NumberListFormat(Numbers::decimals, std::move(formatter));
}

std::string NumberListFormat::decimalSeparator() const {
    std::string separator = formatter ? formatter->decimalSeparator() : std::string();
    auto characters = unicode::graphemeClusters(separator);
    return characters.empty() ? std::string(".") : characters.front();
}

NumberListFormat::Separators NumberListFormat::separators(std::string_view text) const {
    std::string local = decimalSeparator();
    auto characters = unicode::graphemeClusters(text);
    std::string decimal = ".";
    if (local == ",") {
        auto comma = std::find(characters.begin(), characters.end(), ",");
        bool hasComma = comma != characters.end();
        bool hasPoint = contains(characters, ".");
        if (hasComma && hasPoint) {
            // A comma followed by white space separates items ("1.5, 2.5"); else it is decimal.
            auto next = std::next(comma);
            bool spaceFollows = next != characters.end() && isWhitespaceCharacter(*next);
            decimal = spaceFollows ? "." : ",";
        } else if (hasComma) {
            decimal = ",";
        }
    } else if (local != ".") {
        decimal = contains(characters, local) ? local : ".";
    }
    std::set<std::string> others{".", ",", local};
    others.erase(decimal);
    return Separators{decimal, others};
}

std::optional<NumberListToken> NumberListFormat::numberToken(int64_t position, const std::vector<std::string>& characters,
                                                             const std::string& decimalSeparator,
                                                             const std::set<std::string>& otherSeparators) {
    auto count = static_cast<int64_t>(characters.size());
    if (position < 0 || position >= count) return std::nullopt;
    std::string collected;
    int64_t i = position;
    if (characters[static_cast<size_t>(i)] == string::hyphenMinus || characters[static_cast<size_t>(i)] == string::minusSign) {
        collected += '-';
        ++i;
        if (i >= count) return std::nullopt;
    }
    bool hasDigit = false;
    bool hasDecimal = false;
    while (i < count) {
        const std::string& c = characters[static_cast<size_t>(i)];
        if (isAsciiDigit(c)) {
            collected += c;
            hasDigit = true;
            ++i;
        } else if (c == decimalSeparator && !hasDecimal) {
            collected += '.';
            hasDecimal = true;
            ++i;
        } else if (!hasDecimal && otherSeparators.count(c)) {
            if (!hasDigit) return std::nullopt;
            if (i + 1 < count && isAsciiDigit(characters[static_cast<size_t>(i + 1)])) {
                ++i;  // groups thousands: skipped, not collected
            } else {
                break;
            }
        } else {
            break;
        }
    }
    if (!hasDigit) return std::nullopt;
    if (!collected.empty() && collected.back() == '.') collected.pop_back();
    double value = 0;
    auto [end, error] = std::from_chars(collected.data(), collected.data() + collected.size(), value);
    if (end != collected.data() + collected.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // An overlong digit string: beyond the range of a double it is no number (a NaN token that
        // covers the whole run, so that no part of it is read as a number); a tiny one is zero.
        bool negative = collected.front() == '-';
        bool tiny = collected.find_first_not_of("-0.") != std::string::npos && collected.find('.') != std::string::npos &&
                    collected.find_first_of("123456789") > collected.find('.');
        value = tiny ? 0.0 : std::numeric_limits<double>::quiet_NaN();
        if (negative) value = -value;
    } else if (error != std::errc()) {
        return std::nullopt;
    }
    return NumberListToken{value, {position, i}};
}

std::vector<NumberListToken> NumberListFormat::tokens(std::string_view text) const {
    auto characters = unicode::graphemeClusters(text);
    auto chosen = separators(text);
    std::vector<NumberListToken> result;
    int64_t position = 0;
    auto count = static_cast<int64_t>(characters.size());
    while (position < count) {
        if (auto token = numberToken(position, characters, chosen.decimalSeparator, chosen.otherSeparators)) {
            if (!std::isnan(token->value)) result.push_back(*token);
            position = token->range.end;
        } else {
            ++position;
        }
    }
    return result;
}

std::vector<double> NumberListFormat::decimals(std::string_view text) const {
    std::vector<double> values;
    for (const auto& token : tokens(text)) values.push_back(token.value);
    return values;
}

std::vector<int64_t> NumberListFormat::integers(std::string_view text) const {
    std::vector<int64_t> values;
    for (const auto& token : tokens(text)) values.push_back(clampedInteger(token.value));
    return values;
}

std::vector<NumberListToken> NumberListFormat::tokens(std::string_view text, CharacterRange overlapping) const {
    std::vector<NumberListToken> result;
    if (overlapping.start >= overlapping.end) return result;
    for (const auto& token : tokens(text)) {
        if (std::max(token.range.start, overlapping.start) < std::min(token.range.end, overlapping.end)) {
            result.push_back(token);
        }
    }
    return result;
}

std::optional<NumberListToken> NumberListFormat::token(std::string_view text, CharacterRange nearestTo) const {
    auto distance = [&](const NumberListToken& token) -> int64_t {
        if (token.range.end < nearestTo.start) return nearestTo.start - token.range.end;
        if (token.range.start > nearestTo.end) return token.range.start - nearestTo.end;
        return 0;
    };
    std::optional<NumberListToken> nearest;
    for (const auto& token : tokens(text)) {
        if (!nearest || distance(token) < distance(*nearest)) nearest = token;
    }
    return nearest;
}

std::string NumberListFormat::string(double number) const {
    if (numbers == Numbers::decimals) {
        if (auto text = formatter->string(number)) return *text;
        return floating_point::shortestText(number);
    }
    int64_t integer = clampedInteger(number);
    if (auto text = formatter->string(integer)) return *text;
    return std::to_string(integer);
}

std::string NumberListFormat::string(const std::vector<double>& numbers) const {
    std::string text;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) text += delimiter;
        text += string(numbers[i]);
    }
    return text;
}

std::string NumberListFormat::stringFromIntegers(const std::vector<int64_t>& numbers) const {
    std::vector<double> values(numbers.begin(), numbers.end());
    return string(values);
}

}  // namespace kn

size_t std::hash<kn::NumberListToken>::operator()(const kn::NumberListToken& token) const noexcept {
    double value = token.value == 0 ? 0.0 : token.value;
    size_t seed = std::hash<uint64_t>{}(std::bit_cast<uint64_t>(value));
    for (int64_t part : {token.range.start, token.range.end}) {
        kn::hashing::combineRaw(seed, std::hash<int64_t>{}(part));
    }
    return seed;
}
