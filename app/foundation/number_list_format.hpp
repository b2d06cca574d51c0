#pragma once
// NumberListFormat: how a list of numbers typed into one text field is read from free text and
// written back. Reading finds every number wherever it stands and copes with a decimal comma or
// point whatever the locale; writing uses one formatter and one delimiter.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/core/number_format.hpp"

namespace kn {

// A range of positions in a text, counted in user-perceived characters (grapheme clusters):
// start inclusive, end exclusive.
struct CharacterRange {
    int64_t start = 0;
    int64_t end = 0;
    bool operator==(const CharacterRange&) const = default;
};

// One number found in a text.
struct NumberListToken {
    double value = 0;
    CharacterRange range;
    bool operator==(const NumberListToken& other) const { return value == other.value && range == other.range; }
};

class NumberListFormat {
public:
    enum class Numbers { integers, decimals };

    struct Separators {
        std::string decimalSeparator;            // one character
        std::set<std::string> otherSeparators;   // one or two characters
        bool operator==(const Separators&) const = default;
    };

    Numbers numbers = Numbers::decimals;
    std::shared_ptr<const NumberFormatter> formatter;  // shared, never null
    std::string delimiter;

    // Without a formatter: integerOnly for integers, listDecimal for decimals.
    explicit NumberListFormat(Numbers numbers, std::shared_ptr<const NumberFormatter> formatter = nullptr,
                              std::string delimiter = defaultDelimiter());

    // One U+2007 FIGURE SPACE.
    static const std::string& defaultDelimiter();
    static const NumberListFormat& integerList();
    static const NumberListFormat& decimalList();
    // The measurement list editor's format: decimals through the shared plainDecimal formatter
    // (that very object), joined by defaultDelimiter(). Made once.
    static const NumberListFormat& measurementList();
    // A decimal list with a new formatter: no grouping, 0 to n fraction digits.
    static NumberListFormat decimals(int maximumFractionDigits);

    // The first character of the formatter's decimal separator; "." when it has none.
    std::string decimalSeparator() const;
    // The decimal separator to read the text with, and the other separators.
    Separators separators(std::string_view text) const;

    // --- Reading (never fails; characters that belong to no number are skipped).
    std::vector<NumberListToken> tokens(std::string_view text) const;
    std::vector<double> decimals(std::string_view text) const;
    // Rounded, halves away from zero; values beyond the 64-bit range are clamped to it.
    std::vector<int64_t> integers(std::string_view text) const;
    // The tokens sharing at least one character with the range; none for an empty range.
    std::vector<NumberListToken> tokens(std::string_view text, CharacterRange overlapping) const;
    // The token nearest to the range (of equally near ones the earliest), none without numbers.
    std::optional<NumberListToken> token(std::string_view text, CharacterRange nearestTo) const;
    // The number starting at character position p of the text's characters, if any; a run of digits
    // beyond the range of a double gives a token whose value is NaN (which the readers above skip).
    static std::optional<NumberListToken> numberToken(int64_t position, const std::vector<std::string>& characters,
                                                      const std::string& decimalSeparator,
                                                      const std::set<std::string>& otherSeparators);

    // --- Writing.
    std::string string(double number) const;
    std::string string(const std::vector<double>& numbers) const;
    std::string stringFromIntegers(const std::vector<int64_t>& numbers) const;
};

}  // namespace kn

template <>
struct std::hash<kn::NumberListToken> {
    size_t operator()(const kn::NumberListToken& token) const noexcept;
};
