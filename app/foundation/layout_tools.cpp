#include "app/foundation/layout_tools.hpp"

#include <algorithm>
#include <cmath>

#include "platform/native/core/unicode.hpp"

namespace kn {

namespace layout_tools {

std::optional<double> equalItemLength(std::optional<int64_t> count, double spacing, double available) {
    if (!count || *count <= 0) return std::nullopt;
    auto n = static_cast<double>(*count);
    return (available - (n - 1) * spacing) / n;
}

double interpolatedLength(double progress, double total, double from, double to) {
    if (!(total > 0) || !(to > from)) return from;
    return std::fabs(from) + std::fabs((std::fabs(to) - std::fabs(from)) * (progress / total));
}

}  // namespace layout_tools

std::string boxedText(const std::vector<std::string>& lines) {
    size_t width = 0;
    for (const auto& line : lines) width = std::max(width, unicode::graphemeCount(line));
    std::string rule;
    for (size_t i = 0; i < width + 2; ++i) rule += "\u2500";
    std::string text = "\u250C" + rule + "\u2510";
    for (const auto& line : lines) {
        text += "\n\u2502 " + line + std::string(width - unicode::graphemeCount(line), ' ') + " \u2502";
    }
    text += "\n\u2514" + rule + "\u2518";
    return text;
}

}  // namespace kn
