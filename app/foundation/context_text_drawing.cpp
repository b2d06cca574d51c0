/*
 * Draws attributed text either as a block in a rectangle or as one line at a point. The one-line
 * path first builds and cuts the line, then picks the alignment, then moves the origin to the
 * baseline and draws.
 */
#include "app/foundation/context_text_drawing.hpp"

#include "platform/native/text/text_frame.hpp"

namespace kn::cg_context {

void drawText(Canvas& canvas, const text::AttributedString& text, const Rect& rect) {
    canvas.saveGState();
    text::TextFrame(text, rect).draw(canvas);
    canvas.restoreGState();
}

text::TextLine singleLine(const text::AttributedString& text, std::optional<double> maxWidth) {
    text::TextLine line(text);
    // A missing, zero or negative maximum means no limit. If truncation yields nothing, the full
    // line is kept and may be wider than the maximum.
    if (maxWidth && *maxWidth > 0 && line.typographicWidth() > *maxWidth) {
        if (auto truncated = line.truncated(*maxWidth)) line = std::move(*truncated);
    }
    return line;
}

void drawLine(Canvas& canvas, const text::TextLine& line, Point point, text::TextAlignment alignment,
              VerticalDrawingDirection direction) {
    const double width = line.typographicWidth();
    double x = point.x;
    if (alignment == text::TextAlignment::right) x = point.x - width;
    if (alignment == text::TextAlignment::center) x = point.x - width * 0.5;
    canvas.saveGState();
    canvas.translateBy(x, point.y);
    // At y 100, an ascent of 9 puts a downward baseline at 91, and a descent of 3 puts an upward
    // one at 103.
    canvas.translateBy(0, direction == VerticalDrawingDirection::downward ? -line.ascent() : line.descent());
    line.draw(canvas, {0, 0});
    canvas.restoreGState();
}

void drawSingleLine(Canvas& canvas, const text::AttributedString& text, Point point, text::TextAlignment alignment,
                    bool useParagraphAlignment, VerticalDrawingDirection direction, std::optional<double> maxWidth) {
    const text::TextLine line = singleLine(text, maxWidth);
    if (useParagraphAlignment) {
        alignment = text::TextAlignment::left;
        // Empty text has no first character to ask for attributes, so it stays left.
        if (!text.empty()) {
            if (const auto& style = text.attributes(0).paragraphStyle) alignment = style->alignment;
        }
    }
    drawLine(canvas, line, point, alignment, direction);
}

}  // namespace kn::cg_context
