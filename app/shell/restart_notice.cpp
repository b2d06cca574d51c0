#include "app/shell/restart_notice.hpp"

#include <algorithm>
#include <memory>

#include <unicode/listformatter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "app/foundation/application_information.hpp"
#include "app/foundation/string_extensions.hpp"

namespace kn::shell {

std::vector<std::string> restartNoticeNames(const std::vector<ActiveCompanionPlugin>& plugins) {
    std::vector<std::string> names;
    for (const auto& plugin : plugins) {
        std::string name = string::replacingSpacesWithNoBreakSpaces(plugin.displayName());
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string joinedList(const std::vector<std::string>& names, const std::string& locale) {
    if (names.empty()) return {};
    std::vector<icu::UnicodeString> items;
    items.reserve(names.size());
    for (const auto& name : names) items.push_back(icu::UnicodeString::fromUTF8(name));
    const icu::Locale where = locale.empty() ? icu::Locale::getDefault() : icu::Locale(locale.c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::ListFormatter> formatter(
        icu::ListFormatter::createInstance(where, ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
    icu::UnicodeString joined;
    if (formatter && U_SUCCESS(status)) formatter->format(items.data(), int32_t(items.size()), joined, status);
    if (!formatter || U_FAILURE(status)) {
        // Without the locale's patterns: the English form.
        std::string text;
        for (size_t i = 0; i < names.size(); ++i) {
            if (i > 0) text += names.size() == 2 ? " and " : (i + 1 == names.size() ? ", and " : ", ");
            text += names[i];
        }
        return text;
    }
    std::string text;
    joined.toUTF8String(text);
    return text;
}

Alert restartFontEditorsAlert(const std::string& joinedNames) {
    return Alert{.message = "Restart " + joinedNames + ".",
                 .informativeText = "Quit and restart " + joinedNames + " to work with this new version of " +
                                    string::replacingSpacesWithNoBreakSpaces(appName()) + ".",
                 .style = AlertStyle::critical,
                 .buttons = {}};
}

}  // namespace kn::shell
