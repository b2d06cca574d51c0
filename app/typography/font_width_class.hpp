#pragma once
// The nine OS/2 width classes (usWidthClass 1 to 9).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kn {

class Encoder;
class Decoder;

enum class FontWidthClass : int {
    ultraCondensed = 1,
    extraCondensed = 2,
    condensed = 3,
    semiCondensed = 4,
    medium = 5,
    semiExpanded = 6,
    expanded = 7,
    extraExpanded = 8,
    ultraExpanded = 9,
};

namespace font_width_class {

// The class with that number, 1 to 9; none for every other number.
std::optional<FontWidthClass> fromRawValue(int64_t number);
int rawValue(FontWidthClass widthClass);
const std::vector<FontWidthClass>& allCases();
// The "wdth" axis percentage of the class (62.5 for extraCondensed).
double percent(FontWidthClass widthClass);
// The percentage as the current locale writes percentages ("62.5%").
std::string percentText(FontWidthClass widthClass);
// A fraction written as the current locale writes percentages (0.625 → "62.5%").
std::string formatPercent(double fraction);
// "3: Condensed (75%)".
std::string description(FontWidthClass widthClass);

}  // namespace font_width_class

// Stored form: the bare number; a number outside 1 to 9 is corrupt data.
void encode(Encoder& encoder, const FontWidthClass& widthClass);
void decode(const Decoder& decoder, FontWidthClass& widthClass);

}  // namespace kn
