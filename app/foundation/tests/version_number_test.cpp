/*
 * Checks how VersionNumber is read from text and from JSON, ordered, hashed, and written back.
 * JSON may hold a text, a number or an object; the test goes through the shared decoder and
 * encoder, so it covers the choice between those forms as well as the parsing itself. Unreadable
 * text gives none from fromString but a DecodingError from the decoder.
 */
#include "app/foundation/version_number.hpp"

#include <gtest/gtest.h>

#include "app/coding/coding.hpp"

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
        // The description always shows the minor but the patch only when it is above zero, so "5"
        // comes back as "5.0" and "5.3.0" as "5.3".
        if (version) {
            EXPECT_EQ(version->description(), c.description) << c.text;
        }
    }
    EXPECT_EQ((VersionNumber{5, 3, -1}).description(), "5.3");
}

TEST(VersionNumber, OrdersComponentByComponent) {
    // Components compare as numbers: as text, "5.10" would sort before "5.9".
    EXPECT_GT((VersionNumber{5, 10, 0}), (VersionNumber{5, 9, 9}));
    EXPECT_GT((VersionNumber{6, 0, 0}), (VersionNumber{5, 99, 99}));
    EXPECT_LT((VersionNumber{5, 3, 0}), (VersionNumber{5, 3, 1}));
    EXPECT_EQ(std::hash<VersionNumber>{}(VersionNumber{1, 2, 3}), std::hash<VersionNumber>{}(VersionNumber{1, 2, 3}));
}

TEST(VersionNumber, DecodesTextsNumbersAndObjects) {
    struct Case {
        const char* json;
        std::optional<VersionNumber> version;  // none: the decoding fails
    };
    // For a JSON number the digits after the point are the minor, so 5.25 is minor 25. The
    // "(beta)" row needs the raw-string delimiter x because its text contains a parenthesis
    // followed by a quote, which would end a plain raw string early.
    const Case cases[] = {
        {R"("5.3.1")", VersionNumber{5, 3, 1}},
        {R"x("5.3.1 (beta)")x", VersionNumber{5, 3, 1}},
        {"4.1", VersionNumber{4, 1, 0}},
        {"5.3", VersionNumber{5, 3, 0}},
        {"5.25", VersionNumber{5, 25, 0}},
        {"5", VersionNumber{5, 0, 0}},
        {R"({"major": 3})", VersionNumber{3, 0, 0}},
        {R"({"major": 3, "minor": 2, "patch": 1})", VersionNumber{3, 2, 1}},
        {R"("beta")", std::nullopt},        // falls through to the object form, which fails
        {R"({"minor": 3})", std::nullopt},  // "major" is required
        {"1e300", std::nullopt},            // does not fit 64 bits
        {"1e400", std::nullopt},            // beyond a double
        {"true", std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.version) {
            EXPECT_EQ(sharedJSONDecoder().decode<VersionNumber>(c.json), *c.version) << c.json;
        } else {
            EXPECT_THROW(sharedJSONDecoder().decode<VersionNumber>(c.json), DecodingError) << c.json;
        }
    }
    // Looks only at the kind of error. That this text throws at all is established by its row in
    // the table, since this block would pass without an exception.
    try {
        sharedJSONDecoder().decode<VersionNumber>(R"("beta")");
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
    }
    EXPECT_EQ(sharedJSONEncoder().encode(VersionNumber{5, 3, 0}), R"("5.3")");
    EXPECT_EQ(sharedJSONEncoder().encode(VersionNumber{5, 0, 0}), R"("5.0")");
    // JSON has no way to write NaN or infinity, so these are given to fromNumber directly.
    EXPECT_FALSE(VersionNumber::fromNumber(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(VersionNumber::fromNumber(std::numeric_limits<double>::infinity()));
}

}  // namespace
}  // namespace kn
