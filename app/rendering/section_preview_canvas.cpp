/*
 * Computes plain numbers for the preview: a page rectangle fitted to a ratio, a starting height,
 * and the look of each sheet in the stack. Peeking changes sheets 0 and 1 and the shift of the
 * whole stack, and canPeek guards both places, so they agree for a single page.
 */
#include "app/rendering/section_preview_canvas.hpp"

#include <algorithm>
#include <cmath>

namespace kn::section_preview_canvas {

Size FittedAspectRatio::sizeThatFits(std::optional<double> proposedWidth) const {
    if (!proposedWidth || !std::isfinite(*proposedWidth)) return {ratio * maxHeight, maxHeight};
    double width = *proposedWidth;
    return {width, std::min(maxHeight, std::max(minHeight, width / ratio))};
}

Rect FittedAspectRatio::placeChild(const Rect& bounds) const {
    Size size;
    // Bounds of 300 × 100 at ratio 2 are too wide, so the height decides: 200 × 100, moved in by
    // 50. Zero height skips the division.
    if (bounds.height > 0 && bounds.width / bounds.height > ratio) {
        size = {ratio * bounds.height, bounds.height};
    } else {
        size = {bounds.width, bounds.width / ratio};
    }
    double centreX = bounds.x + bounds.width / 2;
    double centreY = bounds.y + bounds.height / 2;
    return {centreX - size.width / 2, centreY - size.height / 2, size.width, size.height};
}

double initialPreviewHeight(std::optional<double> storedHeight) {
    // NaN has to be caught here, because it would pass through min and max unchanged.
    if (!storedHeight || std::isnan(*storedHeight)) return defaultPageHeight;
    return std::min(std::max(*storedHeight, minPageHeight), maxPageHeight);
}

bool canPeek(int pageCount) { return pageCount >= 2; }

std::vector<StackSheet> stackSheets(int pageCount, bool dark, bool peek) {
    int count = std::max(pageCount, 1);
    bool peeking = peek && canPeek(pageCount);
    std::vector<StackSheet> sheets;
    sheets.reserve(static_cast<size_t>(count));
    for (int index = count - 1; index >= 0; --index) {
        StackSheet sheet;
        sheet.index = index;
        sheet.scale = std::pow(sheetScaleFactor, index);
        sheet.offset = sheetStep * index + (index == 0 && peeking ? peekShift : 0);
        sheet.turn = index == 0 && peeking ? peekTurnDegrees : 0;
        if (index == 1 && peeking) {
            sheet.opacity = 1;
        } else {
            // Sheet 2 gets 0.6 in light and 0.2 in dark; from sheet 3 on, dark would fall below
            // zero without the floor.
            sheet.opacity = std::max(0.0, 1 - (dark ? 0.4 : 0.2) * index);
        }
        sheet.edgeOnly = index > 0 && !(index == 1 && peeking);
        sheets.push_back(sheet);
    }
    return sheets;
}

double stackShift(int pageCount, bool peek) {
    if (peek && canPeek(pageCount)) return sheetStep;
    return -(pageCount - 1) * 3.5;
}

}  // namespace kn::section_preview_canvas
