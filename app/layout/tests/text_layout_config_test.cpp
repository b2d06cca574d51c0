/*
 * Checks the stored form of a layout configuration and of the render job that carries one, the
 * values derived from a configuration, and its equality and validation token. The tests begin with
 * sampleConfig and then alter either the configuration or its encoded JSON. Those that compare
 * configurations copy one instead of calling sampleConfig twice, because each call draws new
 * random font ids and two results would differ.
 */
#include "app/coding/json.hpp"
#include "app/layout/render_job.hpp"
#include "app/layout/text_layout_config.hpp"

#include <gtest/gtest.h>

#include "app/layout/tests/layout_test_support.hpp"
#include "platform/native/core/json_text.hpp"

namespace kn {
namespace {

TextLayoutConfig sampleConfig() {
    TextLayoutConfig config;
    config.pageSize = {600, 400};
    config.pageMargins = PageMargins::uniform(36);
    config.arrangements = {{LayoutArrangement::rows, SlotSizing::fixed({2, {}, {12}}), {"fontSize"}, false}};
    const auto style = test::monoStyle();
    // The slot, its style and fontStyles all share this one descriptor's id. The second slot has
    // none, so both states of the optional go through encoding.
    TextBoxSlot first{{{"rows", 0}}, style.fontDescriptor.id};
    TextBoxSlot second{{{"rows", 1}}, std::nullopt};
    config.textBoxStyles.set(first, style);
    config.textBoxStyles.set(second, test::monoStyle(12));
    config.contentLimit = {3, ContentGranularity::line, ContentLimit::Mode::absolute, false};
    config.fontStyles = {style.fontDescriptor};
    return config;
}

TEST(TextLayoutConfigTest, StoredFormRoundTripsAndLeavesOutAbsentOptionals) {
    const auto config = sampleConfig();
    const auto json = sharedJSONEncoder().encodeToJson(config);
    EXPECT_FALSE(json.contains("labels"));
    EXPECT_FALSE(json.contains("contentTopY"));
    // The map is stored as a flat array of slot, style, slot, style: two entries make 4 elements.
    EXPECT_EQ(json["textBoxStyles"].size(), 4u);
    EXPECT_EQ(json["contentLimit"], json_text::parseOrdered(R"({"count":3,"granularity":"line","mode":"absolute","chunksStartNewPages":false})"));
    EXPECT_EQ(sharedJSONDecoder().decodeJson<TextLayoutConfig>(json), config);

    auto withOptionals = config;
    withOptionals.contentTopY = 80;
    withOptionals.labels = LayoutLabels{{"A"}, {}, {}, {test::monoDescriptor(), std::nullopt}, {}};
    EXPECT_EQ(sharedJSONDecoder().decodeJson<TextLayoutConfig>(sharedJSONEncoder().encodeToJson(withOptionals)),
              withOptionals);
}

TEST(TextLayoutConfigTest, ReadingFailsAtTheFirstBadKey) {
    const auto json = sharedJSONEncoder().encodeToJson(sampleConfig());
    struct Case {
        const char* key;
        Json value;  // null: removed
    };
    // Each case damages one key: it is removed, a size has one number, a slot has no style after
    // it, an enum names two cases at once, or only three margins are given.
    const Case cases[] = {{"showDebugBoxes", nullptr},
                          {"pageSize", json_text::parseOrdered("[1]")},
                          {"textBoxStyles", json_text::parseOrdered(R"([{"valueIndices":{}}])")},
                          {"contentMode", json_text::parseOrdered(R"({"repeated":{},"continuous":{}})")},
                          {"pageMargins", json_text::parseOrdered(R"({"top":1,"leading":1,"bottom":1})")}};
    for (const auto& c : cases) {
        auto broken = json;
        // Null marks the key for removal, so this table cannot test a null stored as the value.
        if (c.value.is_null()) {
            broken.erase(c.key);
        } else {
            broken[c.key] = c.value;
        }
        try {
            sharedJSONDecoder().decodeJson<TextLayoutConfig>(broken);
            ADD_FAILURE() << c.key;
        } catch (const DecodingError& error) {
            // The message has to contain the damaged key, so an error raised for some other field
            // does not pass.
            EXPECT_NE(std::string(error.what()).find(c.key), std::string::npos) << error.what();
        }
    }
    // A slot that occurs twice: the later pair wins.
    auto repeated = json;
    // Element 2 is the second slot. Overwriting it with element 0 leaves two pairs under the first
    // slot: the 10 pt style at index 1 and the 12 pt style at index 3, of which the latter stays.
    repeated["textBoxStyles"][2] = repeated["textBoxStyles"][0];
    auto config = sharedJSONDecoder().decodeJson<TextLayoutConfig>(repeated);
    ASSERT_EQ(config.textBoxStyles.size(), 1u);
    EXPECT_EQ(config.textBoxStyles.begin()->second.fontDescriptor.fontSize, 12);
    // Labels are optional; a count of 0 is read as it stands.
    auto zero = json;
    zero["contentLimit"]["count"] = 0;
    EXPECT_EQ(sharedJSONDecoder().decodeJson<TextLayoutConfig>(zero).contentLimit.count, 0);
    // A missing count is read as absent, which is kept apart from a stored 0.
    zero["contentLimit"].erase("count");
    EXPECT_FALSE(sharedJSONDecoder().decodeJson<TextLayoutConfig>(zero).contentLimit.count);
}

TEST(TextLayoutConfigTest, DerivedValues) {
    auto config = sampleConfig();
    config.pageSize = {100, 100};
    config.pageMargins = PageMargins::uniform(60);
    // 100 − 2 × 60 = −20 in each direction. The area is not clamped at 0, so code that uses it
    // must expect negative sizes.
    EXPECT_EQ(config.layoutArea(), (Size{-20, -20}));
    EXPECT_EQ(config.primaryArrangement()->kind, LayoutArrangement::rows);
    config.arrangements.clear();
    EXPECT_EQ(config.primaryArrangement(), nullptr);

    // Only a count of lines gives a line limit, in either mode. Without a count, or with one in
    // words, the result is 0, which the typesetting engine takes as no limit.
    const std::tuple<std::optional<int64_t>, ContentGranularity, ContentLimit::Mode, int64_t> limits[] = {
        {3, ContentGranularity::line, ContentLimit::Mode::absolute, 3},
        {3, ContentGranularity::line, ContentLimit::Mode::atATime, 3},
        {std::nullopt, ContentGranularity::line, ContentLimit::Mode::absolute, 0},
        {5, ContentGranularity::word, ContentLimit::Mode::absolute, 0}};
    for (const auto& [count, granularity, mode, expected] : limits) {
        config.contentLimit = {count, granularity, mode, false};
        EXPECT_EQ(config.lineLimit(), expected);
    }
    EXPECT_TRUE(config.withDebugBoxes(true).showDebugBoxes);
    // withDebugBoxes returns a changed copy and leaves its source as it was.
    EXPECT_FALSE(config.showDebugBoxes);
}

TEST(TextLayoutConfigTest, EqualityHashingAndTheValidationToken) {
    auto a = sampleConfig();
    auto b = a;
    a.pageMargins.top = 0.0;
    // The two zeros compare equal, so the token must come out the same for both signs.
    b.pageMargins.top = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(validationToken(a, u"text"), validationToken(b, u"text"));

    // The style map in another order.
    TextBoxStyles reordered;
    // Setting the entries from last to first builds a map with the same pairs in reverse order.
    // Neither equality nor the token may depend on that order.
    for (auto it = a.textBoxStyles.entries().rbegin(); it != a.textBoxStyles.entries().rend(); ++it) {
        reordered.set(it->first, it->second);
    }
    b.textBoxStyles = reordered;
    EXPECT_EQ(a, b);
    EXPECT_EQ(validationToken(a, u"text"), validationToken(b, u"text"));

    EXPECT_NE(a, a.withDebugBoxes(true));
    EXPECT_NE(validationToken(a, u"text"), validationToken(a.withDebugBoxes(true), u"text"));
    EXPECT_NE(validationToken(a, u"text"), validationToken(a, u"texts"));
}

TEST(RenderJobTest, StoredForm) {
    RenderJob job{sampleConfig(), "Hamburgefonstiv", 1};
    auto json = sharedJSONEncoder().encodeToJson(job);
    auto back = sharedJSONDecoder().decodeJson<RenderJob>(json);
    EXPECT_EQ(back.config, job.config);
    EXPECT_EQ(back.text, job.text);
    // The version is handed on as read: decoding does not refuse a number other than the 1 written
    // above.
    json["schemaVersion"] = 7;
    EXPECT_EQ(sharedJSONDecoder().decodeJson<RenderJob>(json).schemaVersion, 7);

    for (const char* key : {"text", "schemaVersion"}) {
        auto broken = sharedJSONEncoder().encodeToJson(job);
        broken.erase(key);
        // With config missing as well, the error must still name schemaVersion, which holds only
        // if the version is read before the configuration.
        if (std::string(key) == "schemaVersion") broken.erase("config");
        try {
            sharedJSONDecoder().decodeJson<RenderJob>(broken);
            ADD_FAILURE();
        } catch (const DecodingError& error) {
            EXPECT_NE(std::string(error.what()).find(key), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace kn
