#pragma once
// The rules of the glyph grid's quantity, row alignment and line alignment rows, without widgets:
// the quantities' range and remembered numbers, the help of the Align button, the percentage of
// the row alignment popover, and the help and pictures of the line alignments.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/foundation/alignment.hpp"
#include "app/glyphgrid/grid_option_types.hpp"

namespace kn::glyph_grid_editor {

// Glyphs per row and rows per page: 1 to 100 (every typed number is brought into that range).
inline constexpr int64_t minimumQuantity = 1;
inline constexpr int64_t maximumQuantity = 100;
inline int64_t clampedQuantity(int64_t typed) { return std::clamp(typed, minimumQuantity, maximumQuantity); }
// The numbers offered when Auto is turned off: 8 glyphs per row, 4 rows per page.
inline constexpr int64_t columnRevealValue = 8;
inline constexpr int64_t rowRevealValue = 4;
inline constexpr const char* quantityPlaceholder = "4";
inline constexpr const char* quantityTrailingText = "/ page";
inline constexpr int quantityFieldWidth = 78;

// "Choose where to align glyphs within the fixed row(s). …": "row" below 2 rows, else "rows".
std::string alignButtonHelp(int64_t quantity);
// Whether the Align button shows: a fixed number of rows.
inline bool showsAlignButton(int64_t quantity) { return quantity >= 1; }

// The row alignment popover: the offset (percent from the row's top) divided by 100, rounded to
// two places (halves away from zero), in the current locale's percent style.
std::string offsetPercentText(double offset);
// The slider shows 100 − offset, so that its top is the top of the row; it writes whole numbers.
inline double sliderValue(double offset) { return 100 - offset; }
inline double offsetForSlider(double value) { return 100 - std::round(value); }

// "Choose how to horizontally align (or justify) lines of glyphs, similar to lines of text." or
// "… across the page." for vertical writing.
std::string lineAlignHelp(WritingDirection direction);
inline constexpr const char* lineAlignHint = "Line Alignment has no effect unless Columns is set to Auto.";
// Whether line alignment matters: only while the column quantity is Auto (0).
inline bool lineAlignHasEffect(int64_t itemsPerLine) { return itemsPerLine == 0; }
// The picture of an alignment: the system's text alignment symbols for horizontal lines, the
// application's vertical-line pictures for vertical ones.
std::string_view lineAlignSymbol(GridLineAlignment alignment, bool verticalLines);
inline bool isVertical(WritingDirection direction) {
    return direction == WritingDirection::verticalRTL || direction == WritingDirection::verticalLTR;
}

}  // namespace kn::glyph_grid_editor
