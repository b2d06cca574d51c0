#pragma once
// The face of the text layer that stands in for the Core Text typesetter: frames of text in a
// rectangle, the suggested size of a frame, single lines (with end truncation) and the natural
// size of a string. Coordinates here are y-up, as in Core Graphics. Every measurement and every
// drawing goes through the same layout as the container face, so they always agree.
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/native/core/geometry.hpp"
#include "platform/native/text/attributed_string.hpp"
#include "platform/native/text/text_layout.hpp"

namespace kn {
class Canvas;
}

namespace kn::text {

// One line of text without wrapping: forced breaks and terminators do not end it.
class TextLine {
public:
    explicit TextLine(AttributedString text);

    const AttributedString& attributedString() const { return *text_; }
    TextRange stringRange() const { return {0, text_->length()}; }
    // Every advance, trailing whitespace included.
    double typographicWidth() const { return line_ ? line_->width : 0; }
    double ascent() const { return line_ ? line_->ascent : 0; }
    double descent() const { return line_ ? line_->descent : 0; }
    double leading() const { return line_ ? line_->leading : 0; }
    double trailingWhitespaceWidth() const { return line_ ? line_->trailingWhitespaceWidth : 0; }
    double contentWidth() const { return line_ ? line_->contentWidth : 0; }
    const std::pmr::vector<TextRun>& runs() const;

    // The line cut at its end to fit `width`, ending in "…" (U+2026) set in the attributes of the
    // first character; none when not even the ellipsis fits. A line that fits comes back whole.
    std::optional<TextLine> truncated(double width) const;

    // Draws the line with its baseline starting at the point (y-up user space).
    void draw(Canvas& canvas, Point baselineOrigin) const;

private:
    // The text's first `end` units, less whitespace at their end, followed by the token.
    TextLine withEllipsis(size_t end, const TextLine& token) const;

    std::shared_ptr<const AttributedString> text_;
    std::shared_ptr<detail::ParagraphLayout> paragraph_;
    const detail::LineLayout* line_ = nullptr;
};

// The lines of a text set in a rectangle: lines are filled at the rectangle's width from its top;
// the first line that does not fit in its height ends the frame.
class TextFrame {
public:
    struct Line {
        TextRange range;   // in the document
        Point origin;      // the baseline's left end, relative to the rectangle's lower left corner
        double width = 0;  // every advance, trailing whitespace included
        double ascent = 0;
        double descent = 0;
        double leading = 0;
        double height = 0;
        bool endsWithHyphen = false;
        const TextLineFragment* fragment = nullptr;
    };

    TextFrame(AttributedString text, Rect rect);
    // The lines of a layout made for the rectangle's width (its container's width) that fit the
    // rectangle's height: frames of one text in rectangles of one width share one layout, which
    // goes on laying out lines as far as the tallest of them reaches.
    TextFrame(std::shared_ptr<TextLayout> layout, Rect rect);

    const Rect& rect() const { return rect_; }
    // The characters of the lines that fit.
    TextRange visibleStringRange() const { return visible_; }
    const std::vector<Line>& lines() const { return lines_; }
    // Draws the lines that fit (y-up user space).
    void draw(Canvas& canvas) const;

private:
    std::shared_ptr<TextLayout> layout_;
    Rect rect_;
    TextRange visible_;
    std::vector<Line> lines_;
};

namespace frame_setter {

constexpr double unlimited = std::numeric_limits<double>::max();

// The container width a frame of that rectangle width lays its text out at.
double containerWidth(double rectWidth);

// The size the lines of the whole text take within a width and a height: the widest line's width
// without hanging whitespace and the height of the lines that fit. `fitRange` receives the
// characters that fit.
Size suggestFrameSize(const AttributedString& text, Size constraints, TextRange* fitRange = nullptr);
// The same size for the lines of a layout already made (laid out further as needed): the widest
// line's width and the height of the lines that fit `maxHeight`.
Size linesSize(TextLayout& layout, double maxHeight, TextRange* fitRange = nullptr);
// The number of lines of a frame of the whole text in a rectangle of that size at the origin.
size_t lineCount(const AttributedString& text, Size size);
// The size of the text without a width limit.
Size naturalSize(const AttributedString& text);

}  // namespace frame_setter
}  // namespace kn::text
