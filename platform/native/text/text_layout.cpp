/*
 * Lays out text paragraph by paragraph and line by line, as callers ask for it. The layout scans
 * the text for the next paragraph and wraps it in a fragment, which pulls its lines from a
 * paragraph layout one at a time. Reaching a paragraph first completes those before it, because
 * their heights and line counts feed into its top and its line cap. Fragments and lines are kept
 * in deques, so pointers handed out stay valid as more are appended.
 */
#include "platform/native/text/text_layout.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/native/text/text_drawing.hpp"

namespace kn::text {

// Only the point's x matters. It is made relative to the line's left edge and matched against the
// cluster boxes, and the matching cluster's first character is returned.
size_t TextLineFragment::characterIndex(Point point) const {
    // Asked for through the paragraph, because fragment() turns these boxes off when it sets up
    // the layout.
    const auto& boxes = paragraph_->clusterBoxes(index_);
    const auto isCluster = [&](size_t k) { return boxes[k].start != boxes[k].end; };  // not a hyphen's room
    size_t first = 0;
    while (first < boxes.size() && !isCluster(first)) ++first;
    // A line without a real cluster still gives a valid index, its own start.
    if (first == boxes.size()) return line_->start;
    const double x = point.x - line_->x;
    if (x < line_->clusterMinX(first)) return boxes[first].start;
    for (size_t k = first; k < boxes.size(); ++k) {
        // The right edge is exclusive, so an x on the border of two touching boxes belongs to the
        // right one.
        if (isCluster(k) && x >= line_->clusterMinX(k) && x < boxes[k].maxX) return boxes[k].start;
    }
    // Past the end, or over a cluster without advance: the nearest cluster.
    size_t nearest = first;
    double distance = std::numeric_limits<double>::infinity();
    for (size_t k = first; k < boxes.size(); ++k) {
        if (!isCluster(k)) continue;
        const double minX = line_->clusterMinX(k);
        const double d = x < minX ? minX - x : (x >= boxes[k].maxX ? x - boxes[k].maxX : 0);
        // On a tie the later box wins: with boxes 0 to 10 and 10 to 10 and x at 10, both distances
        // are 0 and the second is taken.
        if (d <= distance) {
            distance = d;
            nearest = k;
        }
    }
    return boxes[nearest].start;
}

void TextLineFragment::draw(Canvas& canvas, Point at) const {
    drawTextRuns(canvas, line_->runs, {at.x, at.y + line_->baseline}, true, *text_, paragraphStart_);
}

TextLayoutFragment::TextLayoutFragment(std::unique_ptr<detail::ParagraphLayout> paragraph, TextRange range, double top,
                                       size_t lineCap, std::shared_ptr<const AttributedString> text)
    : paragraph_(std::move(paragraph)), range_(range), top_(top), lineCap_(lineCap), text_(std::move(text)) {}

// Lays out one more line, or returns false for good once the cap is reached or the paragraph has
// no more lines.
bool TextLayoutFragment::addLine() {
    if (complete_) return false;
    // Tested before the paragraph is asked, so no line beyond the cap is laid out.
    if (lines_.size() >= lineCap_) {
        complete_ = true;
        return false;
    }
    const detail::LineLayout* line = paragraph_->line(lines_.size());
    if (!line) {
        complete_ = true;
        return false;
    }
    // The height so far is this line's top, so it is passed before the line's own height is added:
    // heights 14 and 16 give tops 0 and 14 and a total of 30.
    lines_.emplace_back(line, paragraph_.get(), lines_.size(), height_, text_.get(), range_.location);
    height_ += line->height;
    width_ = std::max(width_, paragraph_->rightToLeft() ? line->x + line->width : line->x + line->contentWidth);
    return true;
}

const TextLineFragment* TextLayoutFragment::lineFragment(size_t index) {
    while (lines_.size() <= index && addLine()) {
    }
    return index < lines_.size() ? &lines_[index] : nullptr;
}

const std::deque<TextLineFragment>& TextLayoutFragment::textLineFragments() {
    while (addLine()) {
    }
    return lines_;
}

Rect TextLayoutFragment::layoutFragmentFrame() {
    // The width and height are running totals, final only when every line has been added.
    textLineFragments();
    return {0, top_, width_, height_};
}

void TextLayoutFragment::draw(Canvas& canvas, Point at) {
    for (const auto& line : textLineFragments()) {
        const Point origin = line.typographicOrigin();
        line.draw(canvas, {at.x + origin.x, at.y + origin.y});
    }
}

TextLayout::TextLayout(AttributedString text, TextContainer container)
    : TextLayout(std::make_shared<const AttributedString>(std::move(text)), container) {}

TextLayout::TextLayout(std::shared_ptr<const AttributedString> text, TextContainer container, LineContent content)
    : text_(std::move(text)), container_(container), content_(content) {}

namespace {

// The end of the paragraph starting at `from`: after its terminator (LF, CR, CRLF or U+2029), or
// the text's end. A text ending with a terminator has no empty paragraph after it.
size_t paragraphEnd(std::u16string_view text, size_t from) {
    // Blocks without a terminator are passed at once, eight units to a vector, without a branch
    // for each unit.
    using Units = uint16_t __attribute__((vector_size(16)));
    constexpr size_t kVector = sizeof(Units) / sizeof(char16_t);
    constexpr size_t kBlock = 4 * kVector;
    // Runs while a full block of 32 units remains; the shorter rest goes to the loop below.
    while (text.size() - from >= kBlock) {
        Units found{};
        for (size_t k = 0; k < kBlock; k += kVector) {
            Units units;
            std::memcpy(&units, text.data() + from + k, sizeof(units));
            found |= reinterpret_cast<Units>((units == u'\n') | (units == u'\r') | (units == 0x2029));
        }
        uint64_t halves[2];
        std::memcpy(halves, &found, sizeof(halves));
        // The block only tells that a terminator is somewhere in it, so the scan by unit restarts
        // at the block's beginning to find the first one.
        if ((halves[0] | halves[1]) != 0) break;
        from += kBlock;
    }
    for (size_t i = from; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\n' || c == 0x2029) return i + 1;
        // CRLF counts as one terminator: in "a\r\nb" the paragraph from 0 ends at 3, not 2.
        if (c == u'\r') return (i + 1 < text.size() && text[i + 1] == u'\n') ? i + 2 : i + 1;
    }
    return text.size();
}

}  // namespace

bool TextLayout::nextParagraph(TextRange& range) {
    const std::u16string_view text(text_->string());
    // Empty text therefore yields no paragraph at all.
    if (scanned_ >= text.size()) return false;
    const size_t end = paragraphEnd(text, scanned_);
    range = {scanned_, end - scanned_};
    scanned_ = end;
    return true;
}

TextLayoutFragment* TextLayout::fragment(size_t paragraphIndex) {
    // Each pass appends one fragment or ends the layout. Fragments already made are still returned
    // after that.
    while (fragments_.size() <= paragraphIndex) {
        if (capped_) return nullptr;
        // Earlier fragments must be complete: their heights place this one, their lines count
        // towards the line cap.
        if (!fragments_.empty()) {
            auto& last = fragments_.back();
            const auto& lines = last.textLineFragments();
            // Added once for each fragment, since the pass then either appends a new last one or
            // sets the flag that stops later passes.
            bottom_ += last.layoutFragmentFrame().size.height;
            linesUsed_ += lines.size();
        }
        size_t cap = std::numeric_limits<size_t>::max();
        if (container_.maximumNumberOfLines > 0) {
            if (linesUsed_ >= container_.maximumNumberOfLines) {
                capped_ = true;
                return nullptr;
            }
            // With a limit of 5 and 3 lines used, the next paragraph may hold 2.
            cap = container_.maximumNumberOfLines - linesUsed_;
        }
        TextRange range;
        if (!nextParagraph(range)) {
            // The same flag marks the end of the text, so later calls stop at once.
            capped_ = true;
            return nullptr;
        }
        detail::ParagraphOptions options;
        options.width = container_.size.width;
        options.glyphs = content_ == LineContent::glyphs;
        // Hit testing is rare: the lines' cluster boxes are made when first asked for.
        options.clusterBoxes = false;
        auto paragraph = std::make_unique<detail::ParagraphLayout>(text_, range.location, range.end(), options);
        fragments_.emplace_back(std::move(paragraph), range, bottom_, cap, text_);
    }
    return &fragments_[paragraphIndex];
}

// The next fragment is requested only after the body returns true, so stopping early leaves the
// current paragraph's unread lines without layout.
void TextLayout::enumerateLayoutFragments(const std::function<bool(TextLayoutFragment&)>& body) {
    for (size_t i = 0;; ++i) {
        TextLayoutFragment* f = fragment(i);
        if (!f || !body(*f)) return;
    }
}

Rect TextLayout::usedRect() {
    double width = 0;
    double height = 0;
    enumerateLayoutFragments([&](TextLayoutFragment& f) {
        const Rect frame = f.layoutFragmentFrame();
        width = std::max(width, frame.size.width);
        height = std::max(height, frame.origin.y + frame.size.height);
        return true;
    });
    return {0, 0, width, height};
}

}  // namespace kn::text
