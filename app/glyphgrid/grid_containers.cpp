#include "app/glyphgrid/grid_containers.hpp"

#include "app/foundation/string_extensions.hpp"
#include "app/glyphgrid/grid_debug_text.hpp"

namespace kn::GridLayout {

double anchorFraction(KNHorizontalAlignment alignment) {
    switch (alignment) {
        case KNHorizontalAlignment::left: return 0;
        case KNHorizontalAlignment::center: return 0.5;
        case KNHorizontalAlignment::right: return 1;
    }
    return 0;
}

namespace container_detail {

namespace {

std::vector<std::string> nonEmptyLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The number of characters (code points) of UTF-8 text.
size_t characterCount(const std::string& text) {
    size_t count = 0;
    for (unsigned char byte : text) count += (byte & 0xC0) != 0x80;
    return count;
}

}  // namespace

AlignableBox box(double mainLength, const CrossExtents& cross, GridFlowDirection direction, KNHorizontalAlignment align) {
    if (grid_flow_direction::isVertical(direction)) return {cross.extent, mainLength, 0, cross.offset};
    return {mainLength, cross.extent, cross.offset, anchorFraction(align) * mainLength};
}

std::string sideBySide(const std::vector<std::string>& blocks) {
    std::vector<std::vector<std::string>> lines;
    size_t rowCount = 0;
    for (const auto& block : blocks) {
        lines.push_back(nonEmptyLines(block));
        rowCount = std::max(rowCount, lines.back().size());
    }
    std::string rows;
    for (size_t row = 0; row < rowCount; ++row) {
        std::string text;
        for (size_t b = 0; b < lines.size(); ++b) {
            if (b) text += ' ';
            const auto& block = lines[b];
            if (row < block.size()) {
                text += block[row];
            } else {
                text += std::string(block.empty() ? 3 : characterCount(block.front()), ' ');
            }
        }
        rows += text + "\n";
    }
    return string::indented(rows, 1);
}

std::string positionAndSize(const std::optional<Point>& position, const AlignableBox& box) {
    return debug_text::position(position) + " " + debug_text::boxSize(box.width, box.height);
}

}  // namespace container_detail
}  // namespace kn::GridLayout
