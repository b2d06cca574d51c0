/*
 * Draws a page by flipping the canvas to a top-left origin, moving to the content area and drawing
 * the boxes in page order, so later boxes paint over earlier ones. For each box the attributed
 * string is rebuilt from its stored runs and laid out afresh, and its paragraphs are drawn until
 * one reports that the limit is reached. Every change of transform, blend mode or stroke style
 * sits between a save and a restore of the canvas state, so nothing carries over to the next box.
 */
#include "app/layout/page_renderer.hpp"

#include <numbers>

#include "app/layout/font_cache.hpp"
#include "app/layout/typesetting_engine.hpp"
#include "platform/native/text/text_layout.hpp"

namespace kn::page_renderer {

namespace {

// Strokes the content area first and the box frames second. Frames are drawn in page coordinates,
// so a vertical box shows its real outline, not its rotated container.
void drawDebugFrames(const LayoutPage& page, const TextLayoutConfig& config, Canvas& canvas) {
    canvas.saveGState();
    canvas.setStrokeColor(Color::rgb(0, 122.0 / 255.0, 1, 0.5));
    canvas.setLineWidth(1);
    canvas.setLineDash(0, {2, 2});
    canvas.strokeRect({0, 0, config.layoutArea().width, config.layoutArea().height});
    canvas.restoreGState();

    canvas.saveGState();
    canvas.setStrokeColor(Color::rgb(1, 0.5, 0.5, 0.8));
    canvas.setLineWidth(0.75);
    canvas.setLineDash(0, {1, 1});
    for (const auto& box : page.textBoxes) canvas.strokeRect(box.frame);
    canvas.restoreGState();
}

// Draws the lines of one paragraph; false once a line lies at or beyond the limit.
bool drawLayoutFragment(text::TextLayoutFragment& fragment, bool clipsAtLimit, double limitY, Canvas& canvas) {
    // The paragraph's top: the frame lays out every line, which drawing does anyway.
    const Rect frame = fragment.layoutFragmentFrame();
    if (clipsAtLimit && frame.origin.y >= limitY) return false;
    const bool absolute = text_kit2_line_origin_fix::typographicOriginIsContainerAbsolute();
    for (const auto& line : fragment.textLineFragments()) {
        // Tests the top of the line only: a line that starts above the limit is drawn whole even
        // if it reaches below it.
        if (clipsAtLimit && line.typographicBounds().origin.y + frame.origin.y >= limitY) return false;
        Point point = line.typographicOrigin();
        // The frame's x is added back when drawing, so an origin already measured from the
        // container would count it twice. With the frame at x 10 and an origin at 14, the point
        // becomes 4 and the line is drawn at 14.
        if (absolute) point.x -= frame.origin.x;
        line.draw(canvas, {frame.origin.x + point.x, frame.origin.y + point.y});
    }
    return true;
}

void drawTextBox(const LayoutTextBox& box, Canvas& canvas, FontCache& fontCache) {
    canvas.saveGState();
    const bool vertical = writing_direction::isVertical(box.style.writingDirection);
    canvas.translateBy(box.frame.origin.x, box.frame.origin.y);
    // After the quarter turn, text runs down the page and successive lines advance to the left,
    // out of the box. Mirroring makes them advance to the right from the left edge; the shift by
    // the width makes them start at the right edge. In a box 40 wide, a line at layout y 15 lands
    // at x 15 for verticalLTR and at x 25 otherwise.
    if (vertical) {
        canvas.rotate(std::numbers::pi / 2);
        if (box.style.writingDirection == WritingDirection::verticalLTR) {
            canvas.scaleBy(1, -1);
        } else {
            canvas.translateBy(0, -box.frame.size.width);
        }
    } else {
        // The first run decides the correction for the whole box; vertical boxes get none.
        std::optional<AttributeRun> first;
        if (!box.content.attributeRuns.empty()) first = box.content.attributeRuns.front();
        const double offset = text_kit2_baseline_fix::baselineOffset(first, fontCache);
        if (offset != 0) canvas.translateBy(0, offset);
    }
    switch (box.style.textBlendMode) {
        case TextBlendMode::normal: break;
        case TextBlendMode::multiply: canvas.setBlendMode(BlendMode::multiply); break;
        case TextBlendMode::screen: canvas.setBlendMode(BlendMode::screen); break;
        case TextBlendMode::onlyDifference: canvas.setBlendMode(BlendMode::exclusiveOr); break;
    }
    auto string = makeAttributedString(box.content, fontCache);
    Size size = vertical ? Size{box.frame.size.height, box.frame.size.width} : box.frame.size;
    // Taken before the height grows, so the extra room lets a further line be laid out without
    // being drawn. With height 100 and a line height of 20, the container is 120 high and the
    // limit 102: a line starting at 104 is left out. In the reverse order the limit would be 122
    // and that line would show.
    const double limitY = size.height + 2;
    if (box.content.needsTrailingHyphen) size.height += estimatedLineHeight(box.content.attributeRuns, fontCache);
    text::TextLayout layout(std::move(string), text::TextContainer{size, 0, vertical});
    const bool clips = box.content.needsTrailingHyphen;
    layout.enumerateLayoutFragments(
        [&](text::TextLayoutFragment& fragment) { return drawLayoutFragment(fragment, clips, limitY, canvas); });
    canvas.restoreGState();
}

}  // namespace

text::AttributedString makeAttributedString(const TextBoxContent& content, FontCache& fontCache) {
    text::AttributedString string(content.string);
    const auto length = static_cast<int64_t>(content.string.size());
    for (const auto& run : content.attributeRuns) {
        // A bad range is dropped whole, not clamped: in a string of 10, a run over 8 to 12 leaves
        // the last two units without its attributes. The test must precede the casts below, which
        // would turn a negative bound into a huge one.
        if (run.range.upperBound > length || run.range.lowerBound < 0 || run.range.upperBound < run.range.lowerBound) {
            continue;
        }
        auto attributes = textAttributes(run, fontCache);
        if (attributes.paragraphStyle->alignment == text::TextAlignment::natural) {
            attributes.paragraphStyle->alignment = text::TextAlignment::left;
        }
        string.setAttributes({static_cast<size_t>(run.range.lowerBound), static_cast<size_t>(run.range.count())},
                             attributes);
    }
    return string;
}

double estimatedLineHeight(const std::vector<AttributeRun>& runs, FontCache& fontCache) {
    if (runs.empty()) return 20;
    const auto& last = runs.back();
    auto font = fontCache.font(last.fontDescriptor);
    if (!font) return 20;
    // Uses the last run's font, not the tallest, and ignores minimum and maximum line heights.
    // Metrics adding up to 16 with a multiple of 1.5 give 24; a multiple of 0 leaves 16.
    double height = font->ascent() + font->descent() + font->leading();
    if (last.paragraphStyle.lineHeightMultiple > 0) height *= last.paragraphStyle.lineHeightMultiple;
    return height;
}

void draw(const LayoutPage& page, const TextLayoutConfig& config, Canvas& canvas, Size pageSize, FontCache& fontCache) {
    // The page's boxes and runs share a few fonts: each is looked up once.
    const FontCache::LookupScope fonts(fontCache);
    canvas.saveGState();
    // Flip first, then shift by the page height, then by the margins. On a page 800 high with a
    // top margin of 50, content y 0 lands at 750 and y 100 at 650, measured from the bottom.
    canvas.scaleBy(1, -1);
    canvas.translateBy(0, -pageSize.height);
    canvas.translateBy(config.pageMargins.leading, config.pageMargins.top);
    if (config.showDebugBoxes) drawDebugFrames(page, config, canvas);
    for (const auto& box : page.textBoxes) drawTextBox(box, canvas, fontCache);
    canvas.restoreGState();
}

}  // namespace kn::page_renderer
