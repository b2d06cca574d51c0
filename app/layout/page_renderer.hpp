#pragma once
// Draws a laid-out page into a canvas: each text box's text is built again from its runs, laid out
// in a container of the box's size and drawn line by line, with the baseline correction, the
// vertical writing directions, the blend modes and, on request, dashed debug frames. Keeps no state.
#include "app/layout/layout_page.hpp"
#include "app/layout/text_layout_config.hpp"
#include "platform/native/graphics/canvas.hpp"

namespace kn {

class FontCache;

namespace page_renderer {

// Draws the page with the top-left corner of its content area at (leading, top) of a page of the
// given height; the canvas's state is the same afterwards.
void draw(const LayoutPage& page, const TextLayoutConfig& config, Canvas& canvas, Size pageSize, FontCache& fontCache);

// The attributed text of a box: each run's attributes over its range (runs reaching past the end
// of the string are skipped); natural alignment draws as left.
text::AttributedString makeAttributedString(const TextBoxContent& content, FontCache& fontCache);
// The height of one more line of a box: 20 without runs or without a font for the last run.
double estimatedLineHeight(const std::vector<AttributeRun>& runs, FontCache& fontCache);

}  // namespace page_renderer
}  // namespace kn
