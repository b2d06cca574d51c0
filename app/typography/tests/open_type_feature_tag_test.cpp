/*
 * Pins the feature tags to their four-character texts, in both directions, and to what builds on
 * them: the default-on set, the reading of a typed list, membership in an array and the JSON form.
 * Lookup by raw value is exact, while the typed list forgives upper case, stray punctuation and
 * repeats. The array and JSON tests go through the general array and coding helpers rather than
 * functions of the tag's own namespace.
 */
#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/typography/open_type_feature_tag.hpp"

namespace kn {
namespace {

using Tag = OpenTypeFeatureTag;
using Tags = std::vector<Tag>;

TEST(OpenTypeFeatureTag, AllCasesInDeclarationOrderWithExactRawValues) {
    const auto& all = open_type_feature_tag::allCases();
    // Stops the test on a wrong count, so back() further down never runs on an empty list.
    ASSERT_EQ(all.size(), 170u);
    EXPECT_EQ(open_type_feature_tag::rawValue(Tag::case_), "case");
    // Alphabetical but for hkna before hist and jp04 after jp90.
    auto position = [&](Tag tag) { return std::find(all.begin(), all.end(), tag) - all.begin(); };
    EXPECT_LT(position(Tag::hkna), position(Tag::hist));
    EXPECT_LT(position(Tag::jp90), position(Tag::jp04));
    EXPECT_EQ(all.back(), Tag::zero);
    for (const char* text : {"LIGA", "ss1", "cv100", "liga ", ""}) {
        EXPECT_FALSE(open_type_feature_tag::fromRawValue(text)) << text;
    }
    EXPECT_EQ(open_type_feature_tag::fromRawValue("cv99"), Tag::cv99);
}

TEST(OpenTypeFeatureTag, OnByDefaultAreCaltLigaRlig) {
    EXPECT_EQ(open_type_feature_tag::defaultOnTags(), (std::set<Tag>{Tag::calt, Tag::liga, Tag::rlig}));
    EXPECT_TRUE(open_type_feature_tag::isOnByDefault(Tag::rlig));
    EXPECT_FALSE(open_type_feature_tag::isOnByDefault(Tag::dlig));
}

TEST(OpenTypeFeatureTag, TagsOfATypedList) {
    // Only spaces separate words: "liga,calt" loses its comma and becomes one eight-letter word,
    // which is no tag, and a tab or line break does not separate either. A repeated tag keeps its
    // first place.
    const struct {
        const char* text;
        Tags expected;
    } cases[] = {
        {"Liga, SS01  cv1 ss01 frac", {Tag::liga, Tag::ss01, Tag::frac}},
        {"liga,calt", {}},
        {"liga, calt", {Tag::liga, Tag::calt}},
        {"liga\tcalt smcp", {Tag::smcp}},
        {"liga\ncalt", {}},
        {"sm-cp c2sc", {Tag::smcp, Tag::c2sc}},
        {"", {}},
        {"   ", {}},
        {"\u0130\u0130\u0130\u0130 case", {Tag::case_}},  // full lower-casing of İ adds a combining dot
    };
    for (const auto& c : cases) EXPECT_EQ(open_type_feature_tag::tags(c.text), c.expected) << c.text;
}

TEST(OpenTypeFeatureTag, IncludingAndExcluding) {
    Tags tags{Tag::case_, Tag::liga, Tag::case_};
    // Including a tag that is present changes nothing, not even its repeats; excluding removes
    // each occurrence, and a new tag goes to the end.
    array::set(tags, Tag::case_, true);
    EXPECT_EQ(tags, (Tags{Tag::case_, Tag::liga, Tag::case_}));
    array::set(tags, Tag::case_, false);
    EXPECT_EQ(tags, Tags{Tag::liga});
    array::set(tags, Tag::cpsp, false);
    EXPECT_EQ(tags, Tags{Tag::liga});
    array::set(tags, Tag::cpsp, true);
    EXPECT_EQ(tags, (Tags{Tag::liga, Tag::cpsp}));
}

TEST(OpenTypeFeatureTag, StoredAsItsRawValue) {
    EXPECT_EQ(sharedJSONEncoder().encode(Tag::case_), "\"case\"");
    EXPECT_EQ(sharedJSONDecoder().decode<Tag>("\"ss20\""), Tag::ss20);
    try {
        sharedJSONDecoder().decode<Tag>("\"LIGA\"");
        // FAIL leaves the test, so a decode that returns cannot pass unnoticed.
        FAIL() << "an unknown tag decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    }
}

}  // namespace
}  // namespace kn
