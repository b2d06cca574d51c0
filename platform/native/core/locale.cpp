/*
 * Turns locale names into one spelling and answers questions about them from ICU's data. The
 * constructor cleans the name first, so the identifier used for comparison and the ICU locale come
 * from the same text. Locale::current() looks in a process-wide override slot under a mutex, and
 * only when that is empty at the environment, which it reads again on each call.
 * ScopedLocaleOverride fills the slot and later puts back what it found, so nested overrides must
 * end in reverse order.
 */
#include "platform/native/core/locale.hpp"

#include <cstdlib>
#include <memory>
#include <mutex>

#include <unicode/dcfmtsym.h>
#include <unicode/listformatter.h>
#include <unicode/ulocdata.h>

namespace kn {

namespace {

// Cuts first, then unifies the separator: "de-DE.UTF-8" becomes "de-DE" and then "de_DE". Letter
// case is left as given.
std::string canonicalIdentifier(const std::string& text) {
    std::string name = text;
    // POSIX forms: language_REGION.codeset@modifier.
    if (auto dot = name.find('.'); dot != std::string::npos) name.erase(dot);
    if (auto at = name.find('@'); at != std::string::npos) name.erase(at);
    // Tested after both cuts, so "C.UTF-8", cut to "C", and "@euro", cut to nothing, end here too.
    if (name.empty() || name == "C" || name == "POSIX") return "en_US_POSIX";
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
}

std::mutex overrideMutex;
// The reference is handed out without a lock: callers hold overrideMutex for as long as they use
// it.
std::optional<Locale>& overrideSlot() {
    static std::optional<Locale> slot;
    return slot;
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::string symbol(const icu::Locale& locale, icu::DecimalFormatSymbols::ENumberFormatSymbol which,
                   const char* fallback) {
    // ICU calls do nothing when the status passed in is already a failure, so it must start at
    // zero.
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(locale, status);
    // Warnings, such as ICU using a parent locale's data, are not failures and still give a
    // symbol.
    if (U_FAILURE(status)) return fallback;
    return toUtf8(symbols.getSymbol(which));
}

}  // namespace

// icu_ is built from identifier_, which works because identifier_ is declared first in the class
// and so initialized first.
Locale::Locale(const std::string& identifier)
    : identifier_(canonicalIdentifier(identifier)), icu_(identifier_.c_str()) {}

Locale Locale::fromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as unset, and the next one is tried.
        if (value && *value) return Locale(value);
    }
    return Locale("en_US_POSIX");
}

Locale Locale::current() {
    {
        std::lock_guard lock(overrideMutex);
        // Returns a copy made under the lock, so a later change of the override does not reach the
        // caller's locale.
        if (overrideSlot()) return *overrideSlot();
    }
    return fromEnvironment();
}

std::string Locale::decimalSeparator() const {
    return symbol(icu_, icu::DecimalFormatSymbols::kDecimalSeparatorSymbol, ".");
}

std::string Locale::groupingSeparator() const {
    return symbol(icu_, icu::DecimalFormatSymbols::kGroupingSeparatorSymbol, ",");
}

std::optional<std::string> Locale::regionCode() const {
    std::string region = icu_.getCountry();
    if (region.empty()) return std::nullopt;
    return region;
}

std::optional<std::string> Locale::languageCode() const {
    std::string language = icu_.getLanguage();
    if (language.empty()) return std::nullopt;
    return language;
}

bool Locale::usesMetricSystem() const {
    UErrorCode status = U_ZERO_ERROR;
    // ICU picks the region's data (with likely-subtag fallback for a bare language); only the US
    // system counts as not metric (the UK one is metric with a few imperial units).
    UMeasurementSystem system = ulocdata_getMeasurementSystem(icu_.getName(), &status);
    if (U_FAILURE(status)) return true;
    return system != UMS_US;
}

// Saving and replacing happen under one lock, so no other override can slip in between. For the
// outermost override previous_ is empty, and restoring it brings the environment back into force.
ScopedLocaleOverride::ScopedLocaleOverride(const Locale& locale) {
    std::lock_guard lock(overrideMutex);
    previous_ = overrideSlot();
    overrideSlot() = locale;
}

ScopedLocaleOverride::~ScopedLocaleOverride() {
    std::lock_guard lock(overrideMutex);
    overrideSlot() = previous_;
}

namespace {

// The items joined by ICU's list patterns of the type; the English form with `word` ("and", "or")
// when the locale data cannot be read.
std::string formatList(const icu::Locale& locale, UListFormatterType type, const char* word,
                       const std::vector<std::string>& items, ListWidth width) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::ListFormatter> formatter(icu::ListFormatter::createInstance(
        locale, type, width == ListWidth::narrow ? ULISTFMT_WIDTH_NARROW : ULISTFMT_WIDTH_WIDE, status));
    std::vector<icu::UnicodeString> pieces;
    pieces.reserve(items.size());
    for (const auto& item : items) pieces.push_back(icu::UnicodeString::fromUTF8(item));
    icu::UnicodeString list;
    if (formatter && U_SUCCESS(status)) formatter->format(pieces.data(), static_cast<int32_t>(pieces.size()), list, status);
    // Checked again because format() itself may have failed after the formatter was made.
    if (!formatter || U_FAILURE(status)) {
        const std::string last = std::string(" ") + word + " ";
        std::string joined;
        for (size_t i = 0; i < items.size(); ++i) {
            // Standard width gives "A and B" for two items and "A, B, and C" for three, the last
            // comma coming from "," + last. Narrow width uses plain commas and leaves the word
            // out.
            if (i > 0) joined += width == ListWidth::narrow ? ", " : items.size() == 2 ? last : i + 1 == items.size() ? "," + last : ", ";
            joined += items[i];
        }
        return joined;
    }
    return toUtf8(list);
}

}  // namespace

std::string Locale::conjunctionList(const std::vector<std::string>& items, ListWidth width) const {
    return formatList(icu_, ULISTFMT_TYPE_AND, "and", items, width);
}

std::string Locale::disjunctionList(const std::vector<std::string>& items, ListWidth width) const {
    return formatList(icu_, ULISTFMT_TYPE_OR, "or", items, width);
}

}  // namespace kn
