#pragma once
// The texts of the header content editor: the localize-date help text and the date format
// editor's preview and help text.
#include <optional>
#include <string>

#include "app/foundation/date_helpers.hpp"
#include "app/headers/header_settings.hpp"

namespace kn::header_content {

// The help text of "Localize the date and time format", with six example dates.
std::string dateFormatTooltip();
// The locale the header writes its date in: the current one when localizing, else "en_US".
Locale headerLocale(bool localizeDate);
// The date written in the format for the header's locale; none when the format includes nothing.
std::optional<std::string> datePreview(const DateFormatSettings& format, bool localizeDate, Date now = Date::now());
// The preview, or "Date & Time Are Hidden".
std::string datePreviewText(const std::optional<std::string>& preview);
// The date format box's help text for a preview (none: the date is hidden).
std::string datePreviewHelp(const std::optional<std::string>& preview);
std::string datePreviewText(const DateFormatSettings& format, bool localizeDate, Date now = Date::now());
// The date format box's help text.
std::string datePreviewHelp(const DateFormatSettings& format, bool localizeDate, Date now = Date::now());

}  // namespace kn::header_content
