/*
 * Composes a help text with sample dates and turns a date format into preview and help strings.
 * The preview runs from headerLocale through datePreview to an optional string, in which none
 * means that the date is hidden. The overloads taking that optional only choose the wording; those
 * taking a format compute the preview first and pass it on.
 */
#include "app/headers/header_content_texts.hpp"

#include <array>
#include <utility>

namespace kn::header_content {

std::string dateFormatTooltip() {
    const std::string indent = "\u00a0 ";
    // The order of the rows matters, as the loop picks out the Argentinian line by its index 1.
    // The size has to match too: with fewer than 6 rows the remaining pairs would hold null
    // pointers, which must not be appended to a string.
    const std::array<std::pair<const char*, const char*>, 6> examples{{
        {"\U0001F1FA\U0001F1F8", "Thu, Nov 3, 2022, 6:27 PM"},
        {"\U0001F1E6\U0001F1F7", "jue, 3 nov. de 2022 18:27"},
        {"\U0001F1E9\U0001F1EA", "Do. 3. Nov. 2022, 18:27"},
        {"\U0001F1EE\U0001F1F3", "\u0917\u0941\u0930\u0941, 3 \u0928\u0935\u0970 2022, \u0905 6:27"},
        {"\U0001F1EF\U0001F1F5", "2022\u5e7411\u67083\u65e5(\u6728) 18:27"},
        {"\U0001F1F9\U0001F1FC", "2022\u5e7411\u67083\u65e5 \u9031\u56db \u4e0b\u53486:27"},
    }};
    std::string text =
        "Choose whether to format the header\u2019s date and time according to your computer\u2019s language and "
        "region. If turned off, a U.S. date and time format will be used.\n\nExamples:\n";
    for (size_t i = 0; i < examples.size(); ++i) {
        // The Argentinian line is spaced with plain blanks.
        const std::string gap = i == 1 ? "  " : indent;
        text += gap + examples[i].first + gap + examples[i].second + "\n";
    }
    text += "\nYour computer\u2019s language and region are set in your desktop\u2019s settings.";
    return text;
}

Locale headerLocale(bool localizeDate) { return localizeDate ? Locale::current() : Locale("en_US"); }

std::optional<std::string> datePreview(const DateFormatSettings& format, bool localizeDate, Date now) {
    const auto style = format.formatStyle(headerLocale(localizeDate));
    if (!style) return std::nullopt;
    return style->format(now);
}

std::string datePreviewText(const std::optional<std::string>& preview) {
    return preview.value_or("Date & Time Are Hidden");
}

std::string datePreviewHelp(const std::optional<std::string>& preview) {
    return preview.value_or("The date and time will be completely hidden.") +
           "\n\nClick \u201cEdit\u201d to choose which parts of the date and time to include.";
}

// Without now, each call takes its own current time. To get text and help for the same moment,
// call datePreview once and give its result to both optional overloads.
std::string datePreviewText(const DateFormatSettings& format, bool localizeDate, Date now) {
    return datePreviewText(datePreview(format, localizeDate, now));
}

std::string datePreviewHelp(const DateFormatSettings& format, bool localizeDate, Date now) {
    return datePreviewHelp(datePreview(format, localizeDate, now));
}

}  // namespace kn::header_content
