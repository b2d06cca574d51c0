/*
 * Checks locale facts against ICU's data, then which source decides the current locale: an
 * override, LC_ALL, LC_NUMERIC or LANG.
 */
#include "platform/native/core/locale.hpp"
#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(Locale, FactsFromLocaleData) {
    struct Case {
        const char* identifier;
        const char* canonical;
        const char* decimal;
        std::optional<std::string> region;
        std::optional<std::string> language;
        bool metric;
    };
    // German appears with two regions because the separator depends on the region: a comma in
    // de_DE, a point in de_CH. The Arabic separator takes two bytes in UTF-8, so a single char
    // could not hold it.
    const Case cases[] = {
        {"en_US", "en_US", ".", "US", "en", false},
        {"de_DE.UTF-8", "de_DE", ",", "DE", "de", true},
        {"de-CH", "de_CH", ".", "CH", "de", true},
        {"fr_FR@euro", "fr_FR", ",", "FR", "fr", true},
        {"en_GB", "en_GB", ".", "GB", "en", true},
        {"C", "en_US_POSIX", ".", "US", "en", false},
        {"ar_EG", "ar_EG", "\u066B", "EG", "ar", true},
    };
    for (const auto& c : cases) {
        Locale locale(c.identifier);
        EXPECT_EQ(locale.identifier(), c.canonical) << c.identifier;
        EXPECT_EQ(locale.decimalSeparator(), c.decimal) << c.identifier;
        EXPECT_EQ(locale.regionCode(), c.region) << c.identifier;
        EXPECT_EQ(locale.languageCode(), c.language) << c.identifier;
        EXPECT_EQ(locale.usesMetricSystem(), c.metric) << c.identifier;
    }
    EXPECT_EQ(Locale("de_DE").groupingSeparator(), ".");
    EXPECT_EQ(Locale("fr").regionCode(), std::nullopt);
}

TEST(Locale, CurrentFollowsTheEnvironmentAndNestedOverrides) {
    // Empty, so the search goes on to LC_NUMERIC, which wins over LANG.
    test::ScopedEnvironment all("LC_ALL", "");
    test::ScopedEnvironment numeric("LC_NUMERIC", "de_DE.UTF-8");
    test::ScopedEnvironment language("LANG", "en_US.UTF-8");
    EXPECT_EQ(Locale::current().identifier(), "de_DE");
    {
        test::ScopedEnvironment french("LC_ALL", "fr_FR.UTF-8");
        EXPECT_EQ(Locale::current().identifier(), "fr_FR");
        {
            ScopedLocaleOverride outer("en_US");
            EXPECT_EQ(Locale::current().identifier(), "en_US");
            {
                ScopedLocaleOverride inner("de_DE");
                EXPECT_EQ(Locale::current().decimalSeparator(), ",");
            }
            // The inner override has put the outer one back, not emptied the slot.
            EXPECT_EQ(Locale::current().identifier(), "en_US");
        }
        // The outer override found the slot empty, so the environment decides again, with LC_ALL
        // still French.
        EXPECT_EQ(Locale::current().identifier(), "fr_FR");
    }
    // The codeset is cut off and "C" remains. LANG still says en_US, so the POSIX result can only
    // come from LC_ALL.
    test::ScopedEnvironment posix("LC_ALL", "C.UTF-8");
    test::ScopedEnvironment noNumeric("LC_NUMERIC", std::nullopt);
    EXPECT_EQ(Locale::current().identifier(), "en_US_POSIX");
}

}  // namespace
}  // namespace kn
