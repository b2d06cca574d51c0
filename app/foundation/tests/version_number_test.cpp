#include "app/foundation/version_number.hpp"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(VersionNumber, ReadsVersionTexts) {
    struct Case {
        const char* text;
        std::optional<VersionNumber> version;
        const char* description;
    };
    const Case cases[] = {
        {"5.3.1", VersionNumber{5, 3, 1}, "5.3.1"},
        {"5.3", VersionNumber{5, 3, 0}, "5.3"},
        {"5.3.0", VersionNumber{5, 3, 0}, "5.3"},
        {"5", VersionNumber{5, 0, 0}, "5.0"},
        {"5.3.1 (beta)", VersionNumber{5, 3, 1}, "5.3.1"},
        {"abc", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"...", std::nullopt, ""},
        {"a.5", VersionNumber{5, 0, 0}, "5.0"},
        {"5.a.2", VersionNumber{5, 2, 0}, "5.2"},  // the letter goes before splitting
        {"5..2", VersionNumber{5, 2, 0}, "5.2"},
        {"5.3.1.9", VersionNumber{5, 3, 1}, "5.3.1"},
        {"\u0665.3", std::nullopt, ""},               // another script's digit as major
        {"5.\u0663", VersionNumber{5, 0, 0}, "5.0"},
        {"99999999999999999999.1", std::nullopt, ""},  // beyond 64 bits
    };
    for (const auto& c : cases) {
        auto version = VersionNumber::fromString(c.text);
        EXPECT_EQ(version, c.version) << c.text;
        if (version) {
            EXPECT_EQ(version->description(), c.description) << c.text;
        }
    }
    EXPECT_EQ((VersionNumber{5, 3, -1}).description(), "5.3");
}

TEST(VersionNumber, OrdersComponentByComponent) {
    EXPECT_GT((VersionNumber{5, 10, 0}), (VersionNumber{5, 9, 9}));
    EXPECT_GT((VersionNumber{6, 0, 0}), (VersionNumber{5, 99, 99}));
    EXPECT_LT((VersionNumber{5, 3, 0}), (VersionNumber{5, 3, 1}));
    EXPECT_EQ(std::hash<VersionNumber>{}(VersionNumber{1, 2, 3}), std::hash<VersionNumber>{}(VersionNumber{1, 2, 3}));
}

}  // namespace
}  // namespace kn
