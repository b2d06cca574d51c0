#include "app/foundation/number_formatters.hpp"

#include "app/foundation/numeric_extensions.hpp"
#include "app/foundation/special_characters.hpp"

namespace kn {

namespace floating_point {

std::string plainDecimalString(double value) {
    if (value == 0) return "0";
    if (auto text = number_formatter::plainDecimal()->string(value)) return *text;
    return shortestText(value);
}

}  // namespace floating_point

namespace array {

std::string formattedIntegerList(const std::vector<int64_t>& values) {
    std::string text;
    bool first = true;
    for (int64_t value : values) {
        auto item = number_formatter::integerOnly()->string(value);
        if (!item) continue;
        if (!first) text += string::figureSpace;
        text += *item;
        first = false;
    }
    return text;
}

}  // namespace array

}  // namespace kn
