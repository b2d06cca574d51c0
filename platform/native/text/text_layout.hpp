#pragma once
// The layout of attributed text in a container, the face of the text layer that stands in for
// TextKit 2: one layout fragment per paragraph (its document range and frame) holding line
// fragments (character range relative to the paragraph, typographic bounds, baseline, hyphen,
// hit testing, drawing).
//
// Coordinates: y grows downwards from the container's top-left corner. Layout is lazy: a paragraph
// is laid out when its fragment is asked for, and its lines only as far as they are read, so a
// caller that stops at a box's bottom never pays for the rest of a long text. The container's
// height never stops layout; the caller decides what fits. A vertical container lays out like a
// horizontal one: its callers give it the box's size with the axes exchanged (the box's height as
// the container's width), and the renderer rotates. A layout is used by one thread.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/native/core/geometry.hpp"
#include "platform/native/text/attributed_string.hpp"
#include "platform/native/text/paragraph_layout.hpp"

namespace kn {
class Canvas;
}

namespace kn::text {

struct TextContainer {
    Size size;                        // lines run along the width, also in a vertical container
    size_t maximumNumberOfLines = 0;  // 0: no limit; n > 0: only the first n lines are laid out
    bool vertical = false;            // the layout orientation: the renderer turns such text
    friend bool operator==(const TextContainer&, const TextContainer&) = default;
};

class TextLineFragment {
public:
    // The characters of the line, relative to its paragraph; includes trailing whitespace and, on
    // the paragraph's last line, the terminator.
    TextRange characterRange() const { return {line_->start, line_->end - line_->start}; }
    // The line's box relative to its layout fragment: x is the alignment offset, width every
    // advance of the line (trailing whitespace included), height the line height.
    Rect typographicBounds() const { return {line_->x, top_, line_->width, line_->height}; }
    // The origin to draw the line at (the top-left corner of its typographic bounds).
    Point typographicOrigin() const { return {line_->x, top_}; }
    // Distance from the top of the typographic bounds to the baseline.
    double baselineOffset() const { return line_->baseline; }
    double ascent() const { return line_->ascent; }
    double descent() const { return line_->descent; }
    double leading() const { return line_->leading; }
    double trailingWhitespaceWidth() const { return line_->trailingWhitespaceWidth; }
    // The width without the hanging whitespace at the end.
    double contentWidth() const { return line_->contentWidth; }
    // Whether the line ends with an inserted hyphen.
    bool endsWithHyphen() const { return line_->hyphenated; }
    // Whether the line ends at a forced break or at its paragraph's end.
    bool endsWithForcedBreak() const { return line_->forcedBreak; }
    // The index (relative to the paragraph) of the character whose glyphs lie under the point,
    // given in the coordinates of typographicBounds(); points beside the line give its visually
    // first or last character.
    size_t characterIndex(Point point) const;
    // The logical end (relative to the paragraph) of the line's last cluster that is not a
    // terminator: right for right-to-left lines too, where the rightmost glyph is the first character.
    size_t lastClusterEnd() const { return line_->lastClusterEnd; }
    // The glyphs to draw, in visual order, relative to the line's left edge on its baseline (y up).
    const std::pmr::vector<TextRun>& runs() const { return line_->runs; }
    // Draws the line with its typographic origin at the point, in a context whose y grows downwards
    // (as the page renderer sets it up).
    void draw(Canvas& canvas, Point at) const;

    // The line (the paragraph's line at `index`), its paragraph and the text are its layout
    // fragment's, which the line fragment does not outlive.
    TextLineFragment(const detail::LineLayout* line, detail::ParagraphLayout* paragraph, size_t index, double top,
                     const AttributedString* text, size_t paragraphStart)
        : line_(line), paragraph_(paragraph), index_(index), top_(top), text_(text), paragraphStart_(paragraphStart) {}

private:
    const detail::LineLayout* line_;
    detail::ParagraphLayout* paragraph_;
    size_t index_;
    double top_;
    const AttributedString* text_;
    size_t paragraphStart_;
};

class TextLayoutFragment {
public:
    // The paragraph's range in the document.
    TextRange rangeInElement() const { return range_; }
    // The fragment's frame in the container: y is the paragraph's top, the width reaches to the
    // right end of the widest line's content, the height is the sum of the line heights. Lays out
    // the whole paragraph.
    Rect layoutFragmentFrame();
    // The y of that frame, the paragraph's top, known without laying out any of its lines.
    double layoutFragmentTop() const { return top_; }
    // The line at an index, laid out on demand; null past the last line.
    const TextLineFragment* lineFragment(size_t index);
    // Every line (lays out the whole paragraph).
    const std::deque<TextLineFragment>& textLineFragments();
    size_t lineFragmentCount() { return textLineFragments().size(); }
    bool rightToLeft() const { return paragraph_->rightToLeft(); }
    // Draws every line with the fragment's frame origin at the point (y growing downwards).
    void draw(Canvas& canvas, Point at);

    TextLayoutFragment(std::unique_ptr<detail::ParagraphLayout> paragraph, TextRange range, double top,
                       size_t lineCap, std::shared_ptr<const AttributedString> text);

private:
    bool addLine();

    std::unique_ptr<detail::ParagraphLayout> paragraph_;
    TextRange range_;
    double top_;
    size_t lineCap_;  // lines this fragment may hold (SIZE_MAX: no cap)
    std::shared_ptr<const AttributedString> text_;
    std::deque<TextLineFragment> lines_;
    double height_ = 0;
    double width_ = 0;
    bool complete_ = false;
};

class TextLayout {
public:
    // What the lines hold: everything, or (measures) their ranges, widths and heights alone, without
    // glyphs to draw or hit test, for a caller that only asks what fits.
    enum class LineContent { glyphs, measures };

    TextLayout(AttributedString text, TextContainer container);
    TextLayout(std::shared_ptr<const AttributedString> text, TextContainer container,
               LineContent content = LineContent::glyphs);

    const AttributedString& attributedString() const { return *text_; }
    const TextContainer& container() const { return container_; }
    size_t documentLength() const { return text_->length(); }

    // The fragment of the paragraph at an index (laid out on demand, earlier ones first); null past
    // the last paragraph or when a line cap ended the layout before it.
    TextLayoutFragment* fragment(size_t paragraphIndex);
    // Calls body with each fragment from the first until it answers false.
    void enumerateLayoutFragments(const std::function<bool(TextLayoutFragment&)>& body);
    // The rectangle the laid-out lines take (lays everything out): the union of the fragments' frames.
    Rect usedRect();

private:
    bool nextParagraph(TextRange& range);

    std::shared_ptr<const AttributedString> text_;
    TextContainer container_;
    LineContent content_ = LineContent::glyphs;
    std::deque<TextLayoutFragment> fragments_;
    size_t scanned_ = 0;
    double bottom_ = 0;
    size_t linesUsed_ = 0;
    bool capped_ = false;
};

}  // namespace kn::text
