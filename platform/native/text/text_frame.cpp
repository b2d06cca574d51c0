#include "platform/native/text/text_frame.hpp"

#include <algorithm>
#include <cmath>

#include <unicode/utf16.h>

#include "platform/native/text/text_drawing.hpp"

namespace kn::text {

namespace {

constexpr char16_t kEllipsis = 0x2026;

double layoutWidth(double width) {
    return (std::isfinite(width) && width < frame_setter::unlimited) ? width : std::numeric_limits<double>::infinity();
}

}  // namespace

TextLine::TextLine(AttributedString text) : text_(std::make_shared<const AttributedString>(std::move(text))) {
    detail::ParagraphOptions options;
    options.width = std::numeric_limits<double>::infinity();
    options.wrap = false;
    options.forcedBreaks = false;
    paragraph_ = std::make_shared<detail::ParagraphLayout>(text_, 0, text_->length(), options);
    line_ = paragraph_->line(0);
}

const std::pmr::vector<TextRun>& TextLine::runs() const {
    static const std::pmr::vector<TextRun> none;
    return line_ ? line_->runs : none;
}

std::optional<TextLine> TextLine::truncated(double width) const {
    if (typographicWidth() <= width) return *this;
    const TextAttributes first = text_->empty() ? TextAttributes{} : text_->attributes(0);
    const TextLine token(AttributedString(std::u16string(1, kEllipsis), first));
    if (token.typographicWidth() > width) return std::nullopt;
    // The prefixes that end after a cluster, measured from this one layout of the line: clusters in
    // text order, each adding its box's width; hanging whitespace and controls at a prefix's end
    // leave its content width as it was.
    struct Box {
        size_t start, end;
        double width;
    };
    std::vector<Box> boxes;
    boxes.reserve(line_->clusterBoxes.size());
    for (size_t k = 0; k < line_->clusterBoxes.size(); ++k) {
        const auto& box = line_->clusterBoxes[k];
        boxes.push_back({box.start, box.end, box.maxX - line_->clusterMinX(k)});
    }
    std::sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    const std::u16string& string = text_->string();
    struct Prefix {
        size_t end;
        double contentWidth;
    };
    std::vector<Prefix> prefixes;
    double x = 0;
    double content = 0;
    for (const auto& box : boxes) {
        if (box.start == box.end) continue;  // an inserted hyphen's room
        x += box.width;
        UChar32 c;
        U16_GET(string.data(), 0, box.start, string.size(), c);
        if (!detail::takesNoContentWidth(static_cast<char32_t>(c))) content = x;
        if (!prefixes.empty() && prefixes.back().end >= box.end) continue;
        prefixes.push_back({box.end, content});
    }
    // The longest that leaves room for the token; shaping across the cut (kerning with the next
    // character) may make it a little wider on its own, so the result is checked and, rarely, cut
    // one cluster shorter.
    size_t fits = 0;
    while (fits < prefixes.size() && prefixes[fits].contentWidth + token.typographicWidth() <= width) ++fits;
    while (true) {
        TextLine cut = withEllipsis(fits > 0 ? prefixes[fits - 1].end : 0, token);
        if (fits == 0 || cut.typographicWidth() <= width) return cut;
        --fits;
    }
}

TextLine TextLine::withEllipsis(size_t end, const TextLine& token) const {
    AttributedString cut = text_->substring({0, end});
    // Whitespace before the ellipsis is dropped.
    size_t keep = cut.length();
    while (keep > 0 && (cut.string()[keep - 1] == u' ' || cut.string()[keep - 1] == u'\t')) --keep;
    cut = cut.substring({0, keep});
    cut.append(token.attributedString());
    return TextLine(std::move(cut));
}

void TextLine::draw(Canvas& canvas, Point baselineOrigin) const {
    if (line_) drawTextRuns(canvas, line_->runs, baselineOrigin, false, *text_, 0);
}

TextFrame::TextFrame(AttributedString text, Rect rect)
    : TextFrame(std::make_shared<TextLayout>(std::move(text), TextContainer{{layoutWidth(rect.width()), rect.height()}}),
                rect) {}

TextFrame::TextFrame(std::shared_ptr<TextLayout> layout, Rect rect) : layout_(std::move(layout)), rect_(rect) {
    const double height = rect.height();
    size_t visibleEnd = 0;
    layout_->enumerateLayoutFragments([&](TextLayoutFragment& fragment) {
        // Lines are laid out only as far as the frame reaches: the rest of a long paragraph (the
        // text a box passes on to the next one) is left for the box that takes it.
        const double top = fragment.layoutFragmentTop();
        for (size_t i = 0;; ++i) {
            const TextLineFragment* line = fragment.lineFragment(i);
            if (!line) break;
            const Rect bounds = line->typographicBounds();
            if (top + bounds.origin.y + bounds.size.height > height) return false;
            Line entry;
            const TextRange range = line->characterRange();
            entry.range = {fragment.rangeInElement().location + range.location, range.length};
            entry.origin = {bounds.origin.x, height - (top + bounds.origin.y + line->baselineOffset())};
            entry.width = bounds.size.width;
            entry.ascent = line->ascent();
            entry.descent = line->descent();
            entry.leading = line->leading();
            entry.height = bounds.size.height;
            entry.endsWithHyphen = line->endsWithHyphen();
            entry.fragment = line;
            lines_.push_back(entry);
            visibleEnd = entry.range.end();
        }
        return true;
    });
    visible_ = {0, visibleEnd};
}

void TextFrame::draw(Canvas& canvas) const {
    const AttributedString& text = layout_->attributedString();
    for (const auto& line : lines_) {
        const size_t paragraphStart = line.range.location - line.fragment->characterRange().location;
        drawTextRuns(canvas, line.fragment->runs(),
                     {rect_.minX() + line.origin.x, rect_.minY() + line.origin.y}, false, text, paragraphStart);
    }
}

namespace frame_setter {

double containerWidth(double rectWidth) { return layoutWidth(rectWidth); }

Size suggestFrameSize(const AttributedString& text, Size constraints, TextRange* fitRange) {
    const double maxHeight = std::isfinite(constraints.height) ? constraints.height : unlimited;
    TextContainer container;
    container.size = {layoutWidth(constraints.width), maxHeight};
    // The layout lives only for this call: it reads the caller's text in place (a copy of a long
    // text for every box of a text that runs on box after box would cost more than the box), and
    // its lines are only measured.
    TextLayout layout(std::shared_ptr<const AttributedString>(std::shared_ptr<void>(), &text), container,
                      TextLayout::LineContent::measures);
    return linesSize(layout, maxHeight, fitRange);
}

Size linesSize(TextLayout& layout, double maxHeight, TextRange* fitRange) {
    double width = 0;
    double height = 0;
    size_t end = 0;
    layout.enumerateLayoutFragments([&](TextLayoutFragment& fragment) {
        for (size_t i = 0;; ++i) {
            const TextLineFragment* line = fragment.lineFragment(i);
            if (!line) break;
            const double lineHeight = line->typographicBounds().size.height;
            if (height + lineHeight > maxHeight) return false;
            height += lineHeight;
            width = std::max(width, line->contentWidth());
            end = fragment.rangeInElement().location + line->characterRange().end();
        }
        return true;
    });
    if (fitRange) *fitRange = {0, end};
    const auto clamp = [](double v) { return (std::isnan(v) || v < 0) ? 0.0 : v; };
    return {clamp(width), clamp(height)};
}

size_t lineCount(const AttributedString& text, Size size) {
    return TextFrame(text, Rect({0, 0}, size)).lines().size();
}

Size naturalSize(const AttributedString& text) {
    return suggestFrameSize(text, {unlimited, unlimited});
}

}  // namespace frame_setter
}  // namespace kn::text
