/*
 * Breaks text into lines by counting units, with no font involved. Each pass of the outer loop
 * takes one line from the current start, remembers the furthest end that fits, and moves the start
 * there until the text, the line limit or the box runs out. Vertical text uses the same loop with
 * the box's sides exchanged on the way in and out.
 */
#include "app/layout/fixed_advance_engine.hpp"

#include <algorithm>

namespace kn {
namespace {

bool endsLine(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2029; }
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

TypesettingResult FixedAdvanceEngine::typeset(const text::AttributedString& string, Size containerSize,
                                              int64_t lineLimit, WritingDirection writingDirection) {
    const bool vertical = writing_direction::isVertical(writingDirection);
    const double lineWidth = vertical ? containerSize.height : containerSize.width;
    const double extent = vertical ? containerSize.width : containerSize.height;
    const std::u16string& text = string.string();
    const size_t n = text.size();

    // The width of [start, end) without its trailing spaces and without terminators.
    auto widthOf = [&](size_t start, size_t end) {
        while (end > start && (text[end - 1] == u' ' || endsLine(text[end - 1]))) --end;
        return static_cast<double>(end - start) * advance_;
    };

    TypesettingResult result;
    double widest = 0;
    size_t start = 0;
    while (start < n) {
        if (lineLimit > 0 && result.lineCount >= lineLimit) break;
        // Tests the bottom of the next line: with a height of 10 and an extent of 30, a fourth
        // line would end at 40 and is left out.
        if (static_cast<double>(result.lineCount + 1) * lineHeight_ > extent) break;
        // The candidate ends: after each space, at a forced break, at the text's end.
        size_t best = 0;
        size_t end = start;
        while (end < n) {
            const char16_t c = text[end];
            if (endsLine(c)) {
                size_t after = end + 1;
                // CR LF is one break; taken apart, the LF would make an empty line of its own.
                if (c == u'\r' && after < n && text[after] == u'\n') ++after;
                if (widthOf(start, after) <= lineWidth) best = after;
                break;
            }
            ++end;
            if ((c == u' ' || end == n) && widthOf(start, end) <= lineWidth) best = end;
            // With an advance of 10 and a width of 100, "aaaa bbbb aaaa" records ends 5 and 10,
            // then stops at 11 units, 110 wide, and the line ends at 10.
            if (widthOf(start, end) > lineWidth && c != u' ') break;
        }
        if (best == 0) {
            // Taking at least one unit, or a whole surrogate pair, keeps the loop moving when even
            // the first word is too wide.
            best = start + 1;
            if (isHighSurrogate(text[start]) && best < n) ++best;
        }
        widest = std::max(widest, widthOf(start, best));
        ++result.lineCount;
        start = best;
        result.layoutEndIndex = static_cast<int64_t>(best);
    }
    const double height = static_cast<double>(result.lineCount) * lineHeight_;
    result.usedSize = vertical ? Size{height, widest} : Size{widest, height};
    result.didTruncate = result.layoutEndIndex < static_cast<int64_t>(n);
    return result;
}

}  // namespace kn
