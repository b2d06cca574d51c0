/*
 * Checks how the overflow options are read from and written to JSON, and the spacing constants of
 * the proof header. Reading accepts two generations of keys but writing uses only the older one,
 * so the cases cover precedence, fallback, defaults and a round trip.
 */
#include "app/foundation/content_overflow_options.hpp"

#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/foundation/proof_header.hpp"

namespace kn {
namespace {

TEST(ContentOverflowOptions, ReadsNewerKeysFirstThenOlderOnes) {
    struct Case {
        const char* json;
        ContentOverflowOptions options;
    };
    // A newer key wins even when it is false, but null counts as absent and lets the older key
    // decide. Once the newer key has given a value the older one is ignored, so the string in
    // avoidSplitRows raises no error.
    const Case cases[] = {
        {R"({"overflowToAdditionalPages": true})", {true, false}},
        {R"({"overflowColumns": true, "avoidSplitRows": true})", {true, true}},
        {R"({"overflowToAdditionalPages": false, "overflowColumns": true})", {false, false}},
        {R"({"overflowToAdditionalPages": null, "overflowColumns": true})", {true, false}},
        {R"({"avoidSplittingAcrossPages": true, "avoidSplitRows": "not read"})", {false, true}},
        {R"({})", {false, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(sharedJSONDecoder().decode<ContentOverflowOptions>(c.json), c.options) << c.json;
}

TEST(ContentOverflowOptions, RejectsWhatIsNoObjectOrNoBoolean) {
    for (const char* json : {"[]", "true", R"({"overflowColumns": 1})", R"({"avoidSplittingAcrossPages": "yes"})"}) {
        try {
            sharedJSONDecoder().decode<ContentOverflowOptions>(json);
            // Reached only if decoding did not throw; the failure is recorded and the loop goes on
            // with the next text.
            ADD_FAILURE() << json;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch) << json;
        }
    }
}

TEST(ContentOverflowOptions, WritesTheOlderKeys) {
    std::string text = sharedJSONEncoder().encode(ContentOverflowOptions{true, false});
    EXPECT_EQ(text, R"({"overflowColumns":true,"avoidSplitRows":false})");
    EXPECT_EQ(sharedJSONDecoder().decode<ContentOverflowOptions>(text), (ContentOverflowOptions{true, false}));
    EXPECT_EQ(ContentOverflowOptions::standard, (ContentOverflowOptions{false, false}));
    // The same two values with their places swapped: a hash that combined them without regard to
    // order would fail here.
    EXPECT_NE(std::hash<ContentOverflowOptions>{}({true, false}), std::hash<ContentOverflowOptions>{}({false, true}));
}

TEST(ProofHeader, Constants) {
    EXPECT_EQ(ProofHeader::overviewLabelsGap, 4);
    EXPECT_EQ(ProofHeader::headerGap, 20);
    EXPECT_EQ(ProofHeader::inlineLabelsGap, 14);
    EXPECT_EQ(ProofHeader::noLabelsGap, 20);
    EXPECT_EQ(ProofHeader::labelSpacing().points().value, 20);
    // Converted from points: 20 / 2.8346 is about 7.06 mm.
    EXPECT_NEAR(ProofHeader::labelSpacing().millimeters().value, 20 / 2.8346456692913, 1e-9);
    EXPECT_EQ(ProofHeader::defaultSpacing().inches().value, 0.4);
    EXPECT_EQ(ProofHeader::defaultSpacing().millimeters().value, 10);  // given, not converted from 0.4 in
    EXPECT_EQ(ProofHeader::defaultSpacing(), MultiUnitMeasurement::defaultSpacing());
}

}  // namespace
}  // namespace kn
