#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/design/language_tag.hpp"
#include "app/values/coding_user_info.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

std::vector<std::string> recentOTTags() {
    std::vector<std::string> tags;
    for (const auto& tag : LanguageTag::recentTags()) tags.push_back(tag.otTag);
    return tags;
}

TEST(LanguageTag, TheBuiltInList) {
    const auto& all = LanguageTag::allTags();
    ASSERT_EQ(all.size(), 195u);
    EXPECT_EQ(all.front().otName, "Afrikaans");
    EXPECT_EQ(all.back().otName, "Zulu");
    const std::string nko = "N\u2019Ko";
    size_t lastN = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].otName.front() == 'N') lastN = i;
    }
    EXPECT_EQ(all[lastN].otName, nko);
    EXPECT_EQ(LanguageTag::tag("BEN")->alternateName, "Bangla");
    EXPECT_FALSE(LanguageTag::tag("ENG")->alternateName);
    EXPECT_EQ(LanguageTag::tag("KAB0")->otName, "Kabyle");
}

TEST(LanguageTag, CodesTheOTTagOrTheEngineLocale) {
    const auto english = sharedJSONDecoder().decode<LanguageTag>(R"("ENG")");
    EXPECT_EQ(english.otName, "English");
    JSONEncoder engine;
    engine.userInfo[coding_user_info::encodeForProofGenKey] = true;
    EXPECT_EQ(sharedJSONEncoder().encode(english), R"("ENG")");
    EXPECT_EQ(engine.encode(english), R"("en")");
    EXPECT_EQ(engine.encode(*LanguageTag::tag("DEU")), R"("De")");
    for (const char* text : {"eng", "ENG ", "KAB", ""}) {
        try {
            sharedJSONDecoder().decode<LanguageTag>(Json(text).dump());
            ADD_FAILURE() << text;
        } catch (const LanguageTagError& error) {
            EXPECT_EQ(error.name(), text);
            EXPECT_EQ(error.description(), std::string("Unrecognized or unsupported locl tag: ") + text);
        }
    }
    EXPECT_THROW(sharedJSONDecoder().decode<LanguageTag>("3"), DecodingError);
}

TEST(LanguageTag, RecentTags) {
    ScopedStandardUserDefaults defaults;
    auto& store = defaults.store();
    store.set("recentLanguageTags", nlohmann::json{"ENG", "XXX", "ENG", "DEU"});
    EXPECT_EQ(recentOTTags(), (std::vector<std::string>{"ENG", "DEU"}));
    for (auto stored : {nlohmann::json("ENG"), nlohmann::json{"ENG", 3}}) {
        store.set("recentLanguageTags", stored);
        EXPECT_TRUE(recentOTTags().empty());
    }
    store.set("recentLanguageTags", std::string("ENG"));
    EXPECT_TRUE(recentOTTags().empty());

    const nlohmann::json five{"ENG", "DEU", "FRA", "ITA", "ESP"};
    store.set("recentLanguageTags", five);
    LanguageTag::tag("NLD")->addToRecentTags();
    EXPECT_EQ(recentOTTags(), (std::vector<std::string>{"NLD", "ENG", "DEU", "FRA", "ITA"}));
    store.set("recentLanguageTags", five);
    LanguageTag::tag("FRA")->addToRecentTags();
    EXPECT_EQ(recentOTTags(), (std::vector<std::string>{"FRA", "ENG", "DEU", "ITA", "ESP"}));
    // Adding the most recent tag writes nothing.
    store.set("recentLanguageTags", five);
    int writes = 0;
    auto observation = store.observe("recentLanguageTags", [&](const auto&, const auto&) { ++writes; });
    LanguageTag::tag("ENG")->addToRecentTags();
    EXPECT_EQ(writes, 0);
}

}  // namespace
}  // namespace kn
