#pragma once
// The locale service: the process's current locale (from LC_ALL, LC_NUMERIC or LANG, in that
// order) with a scoped override for tests, and the facts of a locale from ICU's locale data.
#include <optional>
#include <string>
#include <vector>

#include <unicode/locid.h>

namespace kn {

// The widths of a locale's lists: standard ("A, B, and C" in English) or narrow ("A, B, C").
enum class ListWidth { standard, narrow };

class Locale {
public:
    // "de_DE", "de-DE", "de_DE.UTF-8" and "de_DE@euro" all name German (Germany). "C", "POSIX"
    // and the empty text name en_US_POSIX.
    explicit Locale(const std::string& identifier);

    // The locale in force: the innermost ScopedLocaleOverride, else the process's locale.
    static Locale current();
    // The process's locale from its environment (LC_ALL, then LC_NUMERIC, then LANG).
    static Locale fromEnvironment();

    // "de_DE", "en_US_POSIX".
    const std::string& identifier() const { return identifier_; }
    std::string decimalSeparator() const;
    std::string groupingSeparator() const;
    // "DE"; none when the locale names no region.
    std::optional<std::string> regionCode() const;
    // "de"; none for the root locale.
    std::optional<std::string> languageCode() const;
    // False where the locale data names the US measurement system.
    bool usesMetricSystem() const;
    // The items joined as a list with the locale's "and" (ICU's list patterns); in the English form
    // when the locale data cannot be read.
    std::string conjunctionList(const std::vector<std::string>& items, ListWidth width = ListWidth::standard) const;
    // The items joined with the locale's "or" ("A, B, or C" in English), likewise.
    std::string disjunctionList(const std::vector<std::string>& items, ListWidth width = ListWidth::standard) const;

    const icu::Locale& icuLocale() const { return icu_; }

    bool operator==(const Locale& other) const { return identifier_ == other.identifier_; }

private:
    std::string identifier_;
    icu::Locale icu_;
};

// Makes Locale::current() return the given locale until destroyed (for tests). Overrides nest.
class ScopedLocaleOverride {
public:
    explicit ScopedLocaleOverride(const Locale& locale);
    explicit ScopedLocaleOverride(const std::string& identifier) : ScopedLocaleOverride(Locale(identifier)) {}
    ~ScopedLocaleOverride();
    ScopedLocaleOverride(const ScopedLocaleOverride&) = delete;
    ScopedLocaleOverride& operator=(const ScopedLocaleOverride&) = delete;

private:
    std::optional<Locale> previous_;
};

}  // namespace kn
