/*
 * Builds the help sentences, percentage text and symbol names that the grid's controls show. No
 * function keeps state or needs another to have run first. The sentences and symbol names depend
 * on the arguments alone, while the percentage also follows the current locale at the time of the
 * call.
 */
#include "app/editors/models/glyph_grid_editor_rules.hpp"

#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

#include "platform/native/core/locale.hpp"

namespace kn::glyph_grid_editor {

std::string alignButtonHelp(int64_t quantity) {
    const char* rows = quantity < 2 ? "row" : "rows";
    return std::string("Choose where to align ") + "glyphs" + " within the fixed " + rows + ". This ensures the " +
           "glyphs" +
           " in each row have the same Y position across pages and font styles\u2014making them easier to compare.";
}

std::string offsetPercentText(double offset) {
    // Rounds to a whole percent before formatting, so the locale's text and the fallback start
    // from the same number: 12.5 becomes 13, then 0.13.
    const double fraction = std::round(offset / 100 * 100) / 100;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createPercentInstance(Locale::current().icuLocale(), status));
    // Without a usable ICU format the text is built by hand. lround absorbs any floating-point
    // error in 0.13 * 100, so the result is "13%" and not "12%".
    if (U_FAILURE(status) || !format) return std::to_string(int(std::lround(fraction * 100))) + "%";
    icu::UnicodeString text;
    format->format(fraction, text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::string lineAlignHelp(WritingDirection direction) {
    return std::string("Choose how to horizontally align (or justify) lines of glyphs") +
           (isVertical(direction) ? " across the page" : ", similar to lines of text") + ".";
}

std::string_view lineAlignSymbol(GridLineAlignment alignment, bool verticalLines) {
    switch (alignment) {
    case GridLineAlignment::left:
        return verticalLines ? "custom.vertical.lines.alignleft.horizontally" : "text.alignleft";
    case GridLineAlignment::center:
        return verticalLines ? "custom.vertical.lines.aligncenter.horizontally" : "text.aligncenter";
    case GridLineAlignment::right:
        return verticalLines ? "custom.vertical.lines.alignright.horizontally" : "text.alignright";
    case GridLineAlignment::justified:
        return verticalLines ? "custom.vertical.lines.justify.horizontally" : "text.justify";
    }
    // Reached only when the value matches none of the cases above.
    return {};
}

}  // namespace kn::glyph_grid_editor
