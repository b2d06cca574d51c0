#include "app/foundation/number_formatters.hpp"

#include "app/foundation/numeric_extensions.hpp"
#include "app/foundation/special_characters.hpp"

namespace kn {

namespace number_formatter {

const std::shared_ptr<const NumberFormatter>& plainDecimal() {
    static const auto formatter =
        std::make_shared<const NumberFormatter>(NumberFormatterSettings{.usesGroupingSeparator = false, .maximumFractionDigits = 2});
    return formatter;
}

const std::shared_ptr<const NumberFormatter>& integerOnly() {
    static const auto formatter = std::make_shared<const NumberFormatter>(NumberFormatterSettings{.allowsFloats = false});
    return formatter;
}

const std::shared_ptr<const NumberFormatter>& listDecimal() {
    static const auto formatter = std::make_shared<const NumberFormatter>(
        NumberFormatterSettings{.usesGroupingSeparator = false, .minimumFractionDigits = 0, .maximumFractionDigits = 2});
    return formatter;
}

}  // namespace number_formatter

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
