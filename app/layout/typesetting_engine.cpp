#include "app/layout/typesetting_engine.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "app/layout/font_cache.hpp"

namespace kn {
namespace {

// Negative and non-finite lengths (margins larger than the page) count as 0.
double sanitized(double length) { return std::isfinite(length) && length > 0 ? length : 0; }

}  // namespace

text::TextContainer verticalTextContainer(Size boxSize, size_t maximumNumberOfLines) {
    return {Size{boxSize.height, boxSize.width}, maximumNumberOfLines, true};
}

TextKit2Engine::TextKit2Engine(bool capsLinesOnContainer) : capsLinesOnContainer_(capsLinesOnContainer) {}

TypesettingResult TextKit2Engine::typeset(const text::AttributedString& string, Size containerSize, int64_t lineLimit,
                                          WritingDirection writingDirection) {
    const bool vertical = writing_direction::isVertical(writingDirection);
    const size_t cap = capsLinesOnContainer_ && lineLimit > 0 ? static_cast<size_t>(lineLimit) : 0;
    const Size box{sanitized(containerSize.width), sanitized(containerSize.height)};
    if (container_.vertical != vertical) ++containerGeneration_;
    container_ = vertical ? verticalTextContainer(box, cap) : text::TextContainer{box, cap, false};
    const double extent = vertical ? box.width : box.height;

    // Only what fits is asked: the lines are measured without glyphs, which shapes little of the
    // text past the box's bottom and breaks the lines exactly as a layout with glyphs does.
    text::TextLayout layout(std::make_shared<const text::AttributedString>(string), container_,
                            text::TextLayout::LineContent::measures);

    const int64_t walkLimit = lineLimit > 0 ? lineLimit : std::numeric_limits<int64_t>::max();
    int64_t lineCount = 0;
    double usedWidth = 0;
    double usedBottom = 0;
    std::optional<size_t> layoutEnd;
    const text::TextLineFragment* lastLine = nullptr;
    size_t lastLineParagraph = 0;
    bool truncated = false;
    double fragmentTop = 0;

    auto take = [&](const text::TextLineFragment& line, size_t paragraphOffset, double bottom) {
        usedWidth = std::max(usedWidth, line.typographicBounds().size.width);
        usedBottom = std::max(usedBottom, bottom);
        ++lineCount;
        layoutEnd = paragraphOffset + line.characterRange().end();
        lastLine = &line;
        lastLineParagraph = paragraphOffset;
    };

    layout.enumerateLayoutFragments([&](text::TextLayoutFragment& fragment) {
        const size_t paragraphOffset = fragment.rangeInElement().location;
        const int64_t remaining = walkLimit - lineCount;
        auto bottomOf = [&](const text::TextLineFragment& line) {
            const Rect bounds = line.typographicBounds();
            return fragmentTop + bounds.origin.y + bounds.size.height;
        };
        // Read lines only as far as needed: up to one past the remaining line limit, and never past
        // the first line that ends more than 2 points below the box.
        size_t read = 0;
        bool crosses = false;
        bool moreThanRemaining = false;
        while (const text::TextLineFragment* line = fragment.lineFragment(read)) {
            if (static_cast<int64_t>(read) >= remaining) {
                moreThanRemaining = true;
                break;
            }
            ++read;
            if (bottomOf(*line) > extent + 2) {
                crosses = true;
                break;
            }
        }
        Rect frame;
        if (!crosses && !moreThanRemaining) {
            frame = fragment.layoutFragmentFrame();
            frame.origin.y = fragmentTop;
            crosses = frame.origin.y + frame.size.height > extent;
        }
        if (!crosses && !moreThanRemaining) {
            // The whole paragraph fits.
            usedWidth = std::max(usedWidth, frame.size.width);
            usedBottom = std::max(usedBottom, frame.origin.y + frame.size.height);
            lineCount += static_cast<int64_t>(read);
            if (read > 0) {
                const text::TextLineFragment& line = *fragment.lineFragment(read - 1);
                layoutEnd = paragraphOffset + line.characterRange().end();
                lastLine = &line;
                lastLineParagraph = paragraphOffset;
            }
            fragmentTop += frame.size.height;
            return lineCount < walkLimit;
        }
        // Take lines while the limit allows and they end within 2 points of the box's bottom.
        for (size_t i = 0; i < read; ++i) {
            const text::TextLineFragment& line = *fragment.lineFragment(i);
            const double bottom = bottomOf(line);
            if (lineCount >= walkLimit || bottom > extent + 2) break;
            take(line, paragraphOffset, bottom);
        }
        if (crosses) truncated = true;
        return false;
    });

    // A box that is full to its bottom ends after the last line's last visible cluster, so that
    // characters the last line does not show count as not set.
    const size_t length = string.length();
    if (layoutEnd && lastLine && *layoutEnd >= length && length > 0) {
        const double height = lastLine->typographicBounds().size.height;
        if (height > 0 && usedBottom + height > extent - 2) {
            const size_t candidate = lastLineParagraph + lastLine->lastClusterEnd();
            if (candidate < *layoutEnd) layoutEnd = candidate;
        }
    }

    TypesettingResult result;
    result.layoutEndIndex = layoutEnd ? static_cast<int64_t>(std::min(*layoutEnd, length)) : 0;
    result.didTruncate = truncated || result.layoutEndIndex < static_cast<int64_t>(length);
    result.usedSize = vertical ? Size{usedBottom, usedWidth} : Size{usedWidth, usedBottom};
    result.lineCount = lineCount;
    return result;
}

namespace text_kit2_baseline_fix {
double baselineOffset(const std::optional<AttributeRun>& firstRun, FontCache& fontCache) {
    if (!firstRun) return 0;
    const double minimum = firstRun->paragraphStyle.minimumLineHeight;
    if (!(minimum > 0)) return 0;
    auto font = fontCache.font(firstRun->fontDescriptor);
    if (!font) return 0;
    return (font->ascent() + font->descent() - minimum) * 0.5;
}
}  // namespace text_kit2_baseline_fix

namespace text_kit2_line_origin_fix {
bool probeTypographicOrigin() {
    text::TextAttributes attributes;
    attributes.font = text::font_access::defaultFont();
    if (attributes.font) attributes.font = attributes.font->withSize(24);
    text::ParagraphStyle paragraph;
    paragraph.alignment = text::TextAlignment::center;
    attributes.paragraphStyle = paragraph;
    text::TextLayout layout(text::AttributedString(u"Hamburgefonstiv", attributes),
                            text::TextContainer{Size{400, 200}, 0, false});
    text::TextLayoutFragment* fragment = layout.fragment(0);
    if (!fragment) return false;
    const text::TextLineFragment* line = fragment->lineFragment(0);
    if (!line) return false;
    const Rect frame = fragment->layoutFragmentFrame();
    return std::abs(line->typographicBounds().origin.x - frame.origin.x) < 1 && frame.origin.x > 1;
}

bool typographicOriginIsContainerAbsolute() {
    static const bool value = probeTypographicOrigin();
    return value;
}
}  // namespace text_kit2_line_origin_fix

}  // namespace kn
