/*
 * Checks the small value types behind fonts and the cache that keeps data about them. The first
 * four tests go through text forms, JSON forms, equality and hashing, mostly by writing a value,
 * reading it back and comparing. The identities tested there are the keys of FontDataCache, so the
 * last two tests depend on equal identities hashing equally. The cache holds source data
 * (character maps, empty glyphs) under a file identity and variant data (info, metrics) under
 * file, face index and axis values. It is tested first by one thread, then by four threads sharing
 * one cache.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <unordered_set>

#include "app/coding/coding.hpp"
#include "app/fonts/fallback_font_info.hpp"
#include "app/fonts/font_attribute_container.hpp"
#include "app/fonts/font_data_cache.hpp"
#include "app/fonts/font_identities.hpp"
#include "app/typography/font_info.hpp"

namespace kn {
namespace {

TEST(AxisValuesText, WritesBothFormsAndParsesStrictly) {
    const AxisValues values{{"wght", 700}, {"opsz", 12}, {"XOPQ", 88.5}};
    // The order of the text is neither the order given here nor byte order: opsz and wght, in
    // lower case, come before XOPQ, although 'X' sorts before 'o' in ASCII.
    EXPECT_EQ(axisValuesText(values), "opsz 12 wght 700 XOPQ 88.5");
    EXPECT_EQ(axisValuesDisplayText(values), "opsz 12 \u00B7 wght 700 \u00B7 XOPQ 88.5");
    // Negative zero is written as plain 0, and whole numbers have no decimal point. Within the
    // upper-case group the tags are sorted, so ABCC precedes ABCD.
    EXPECT_EQ(axisValuesText({{"wght", -0.0}, {"ABCD", 0.25}, {"ABCC", -3}}), "wght 0 ABCC -3 ABCD 0.25");
    EXPECT_EQ(parseAxisValues(axisValuesText(values)), values);
    struct Case {
        const char* text;
        std::optional<AxisValues> values;
    };
    // Commas, spaces and tabs separate alike, in runs of any mix, and a repeated tag keeps its
    // last value. One bad piece refuses the whole text: a tag without a number, a tag of two
    // letters, trailing letters after a number, or a number that is not finite. A text without a
    // single pair gives nullopt, not an empty map.
    const Case cases[] = {
        {"wght 700, wdth 87.5", AxisValues{{"wght", 700}, {"wdth", 87.5}}},
        {"wght,,700   wdth\t87.5", AxisValues{{"wght", 700}, {"wdth", 87.5}}},
        {"wght 1 wght 2", AxisValues{{"wght", 2}}},
        {"wght 1e2", AxisValues{{"wght", 100}}},
        {"wght 700 wdth", std::nullopt},
        {"wght bold", std::nullopt},
        {"wg 700", std::nullopt},
        {"wght 700x", std::nullopt},
        {"wght nan", std::nullopt},
        {"wght inf", std::nullopt},
        {"", std::nullopt},
        {" , ", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseAxisValues(c.text), c.values) << c.text;
}

TEST(FontAttributeContainer, KeepsNoEmptyAxisMapAndCodesTaggedValues) {
    FontAttributeContainer container;
    EXPECT_FALSE(container.collectionIndex());
    // Setting an empty map must leave no entry behind. Otherwise a container with an empty map and
    // an untouched one would differ in equality, hash and JSON while meaning the same.
    container.setVariableAxisValues(AxisValues{});
    EXPECT_TRUE(container.attributes.empty());
    container.setCollectionIndex(2);
    // The outer key is the kind of the attribute, the inner key is the case of the value, and "_0"
    // holds the value itself. For a well-formed entry the two names are equal.
    EXPECT_EQ(sharedJSONEncoder().encode(container), R"({"attributes":{"collectionIndex":{"collectionIndex":{"_0":2}}}})");
    container.setVariableAxisValues(AxisValues{{"wght", 700}});
    container.setSlantedSideBearingOrigin(SlantedSideBearingOrigin::baseline);
    const auto read = sharedJSONDecoder().decode<FontAttributeContainer>(sharedJSONEncoder().encode(container));
    EXPECT_EQ(read, container);
    EXPECT_EQ(read.hash(), container.hash());
    // Two known cases under one kind are ambiguous, so decoding throws rather than choosing one.
    EXPECT_THROW(sharedJSONDecoder().decode<FontAttributeContainer>(
                     R"({"attributes":{"collectionIndex":{"collectionIndex":{"_0":2},"variableAxisValues":{"_0":{}}}}})"),
                 DecodingError);
    // A kind that is not known, here "size", throws too, even though the value below it is well
    // formed.
    EXPECT_THROW(sharedJSONDecoder().decode<FontAttributeContainer>(R"({"attributes":{"size":{"collectionIndex":{"_0":2}}}})"),
                 DecodingError);
    // A value of another case under a kind counts as absent.
    const auto mixed = sharedJSONDecoder().decode<FontAttributeContainer>(
        R"({"attributes":{"collectionIndex":{"slantedSideBearingOrigin":{"_0":"baseline"}, "other": 1}}})");
    // The decode above did not throw: the unknown key "other" does not count as a second case,
    // unlike the two known ones in the refused text before.
    EXPECT_FALSE(mixed.collectionIndex());
}

TEST(FallbackFontInfo, FromInfoAndKeyedForm) {
    FontInfo info;
    info.familyName = "Fam";
    info.styleName = "Bold";
    info.upm = 1000;
    info.version = FontVersion{2, 5};
    const FallbackFontInfo fallback(info);
    // The version 2.5 set above is not carried over, and axis values stay absent. The variable
    // flag and the slant angle, in contrast, come out as definite values, false and 0.
    EXPECT_FALSE(fallback.version);
    EXPECT_FALSE(fallback.axisValues);
    EXPECT_EQ(fallback.isVariable, false);
    EXPECT_EQ(fallback.slantAngle, 0.0);
    // Absent fields are left out of the JSON, so a value with nothing set is an empty object.
    // Reading is the reverse: an unknown key is skipped and null counts as absent, but a value of
    // the wrong type, such as upm as a string, throws.
    EXPECT_EQ(sharedJSONEncoder().encode(FallbackFontInfo{}), "{}");
    EXPECT_EQ(sharedJSONDecoder().decode<FallbackFontInfo>(R"({"unknown": 1, "styleName": null})"), FallbackFontInfo{});
    EXPECT_THROW(sharedJSONDecoder().decode<FallbackFontInfo>(R"({"upm": "1000"})"), DecodingError);
    EXPECT_EQ(sharedJSONDecoder().decode<FallbackFontInfo>(sharedJSONEncoder().encode(fallback)), fallback);
    // The same text in a different field must give a different hash, so the position of a name has
    // to enter the hash along with its letters.
    EXPECT_NE(FallbackFontInfo::names("A", std::nullopt).hash(), FallbackFontInfo::names(std::nullopt, "A").hash());
}

TEST(FontIdentities, EqualityHashingAndDescriptions) {
    // Three spellings of /a/b/Font.otf: one with a ".." step, one as a file URL with an escaped
    // dot, one with a trailing slash. They must compare equal, or one font file would have several
    // cache entries.
    const auto a = FontSourceIdentity::binaryFile("/a/x/../b/Font.otf");
    const auto b = FontSourceIdentity::binaryFile(url::fromUserPath("file:///a/b/Font%2Eotf"));
    const auto c = FontSourceIdentity::binaryFile("/a/b/Font.otf/");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(a.hash(), b.hash());
    // Composed and decomposed accents name one file.
    const auto composed = FontSourceIdentity::binaryFile("/f/Caf\xC3\xA9.otf");
    const auto decomposed = FontSourceIdentity::binaryFile("/f/Cafe\xCC\x81.otf");
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(composed.hash(), decomposed.hash());
    const Uuid project = *Uuid::fromString("1a2b3c4d-0000-0000-0000-000000000000");
    const auto style = FontSourceIdentity::projectStyle(project, "m01");
    // The same text "m01" as a style ID and as a file path stays unequal: the kind of the source
    // is part of the identity.
    EXPECT_FALSE(style == FontSourceIdentity::binaryFilePath("m01"));
    // The description keeps the first eight digits of the UUID, in upper case, and cuts the rest.
    EXPECT_EQ(style.description(), "projectStyle(1A2B3C4D..., style: m01)");

    const FontVariantIdentity plain{a, 0, {}};
    // Face index 0 and an empty axis map are left out of the description; the next one shows both
    // parts written.
    EXPECT_EQ(plain.description(), "FontVariant(binaryFile(Font.otf))");
    const FontVariantIdentity face{FontSourceIdentity::binaryFile("/x/Family.ttc"), 2, {{"wght", 700}}};
    EXPECT_EQ(face.description(), "FontVariant(binaryFile(Family.ttc), collectionIndex: 2, axes: [wght=700.0])");
    FontVariantIdentity one{a, 0, {}}, two{a, 0, {}};
    // The two maps are filled in opposite order, so equality and hash must not depend on the order
    // of insertion.
    one.variableAxisValues["wght"] = 700;
    one.variableAxisValues["XOPQ"] = 88.5;
    two.variableAxisValues["XOPQ"] = 88.5;
    two.variableAxisValues["wght"] = 700;
    EXPECT_EQ(one, two);
    EXPECT_EQ(one.hash(), two.hash());
    // Descriptions list axes in byte order, XOPQ before wght, and write 700.0. Both differ from
    // axisValuesText, which gives "wght 700 XOPQ 88.5" for these values.
    EXPECT_EQ(one.description(), "FontVariant(binaryFile(Font.otf), axes: [XOPQ=88.5, wght=700.0])");
    // 0.0 and -0.0 compare equal but differ in their bits. A hash taken from the raw bits would
    // break the rule that equal keys hash equally.
    const FontVariantIdentity zero{a, 0, {{"slnt", 0.0}}}, negativeZero{a, 0, {{"slnt", -0.0}}};
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(zero.hash(), negativeZero.hash());
    EXPECT_FALSE(one == plain);
    std::unordered_set<FontVariantIdentity> set{one, two, zero, negativeZero, plain};
    // Five values go in and three remain: one and two are the same, zero and negativeZero are the
    // same, and plain stands alone.
    EXPECT_EQ(set.size(), 3u);
}

TEST(FontDataCache, MapsMovesAndRemovals) {
    FontDataCache cache;
    const auto source = FontSourceIdentity::binaryFile("/cache/a.otf");
    const auto other = FontSourceIdentity::binaryFile("/cache/b.otf");
    EXPECT_FALSE(cache.characterMap(source));
    EXPECT_FALSE(cache.emptyGlyphs(source));
    EXPECT_FALSE(cache.fontAtUPM(source));
    // The stored map is empty, yet it counts as an entry: after the move it is found under the
    // other file. An absent value and an empty one are different answers. Empty glyphs were not
    // stored, so the move creates none.
    cache.setCharacterMap(GlyphCharacterMap(), source);
    cache.moveSourceData(source, other);
    EXPECT_FALSE(cache.characterMap(source));
    EXPECT_TRUE(cache.characterMap(other));
    EXPECT_FALSE(cache.emptyGlyphs(other));

    const FontVariantIdentity variant{source, 0, {}}, moved{other, 0, {}};
    GlyphMetricsMap metrics{{3, GlyphMetrics(500, std::nullopt)}};
    cache.setGlyphMetrics(metrics, variant, true);
    // The flag is part of the key, so metrics stored under true are not found under false. Storing
    // an empty map under false then leaves the entry under true as it was.
    EXPECT_FALSE(cache.glyphMetrics(variant, false));
    cache.setGlyphMetrics({}, variant, false);
    EXPECT_EQ(cache.glyphMetrics(variant, true), metrics);
    FontInfo first, second;
    first.familyName = "First";
    second.familyName = "Second";
    cache.setVariantInfo(first, variant);
    cache.setVariantInfo(second, moved);
    // The target already holds "Second". The move replaces it with "First" and takes the metrics
    // along.
    cache.moveVariantData(variant, moved);
    EXPECT_EQ(cache.variantInfo(moved)->familyName, "First");
    EXPECT_EQ(cache.glyphMetrics(moved, true), metrics);
    cache.removeVariantData(moved);
    EXPECT_FALSE(cache.variantInfo(moved));
    EXPECT_FALSE(cache.glyphMetrics(moved, true));
    EXPECT_TRUE(cache.characterMap(other)) << "source data stays";
}

// Threads 0 and 2 write, threads 1 and 3 read and move. Because 17 and 5 share no factor, the
// steps reach all 85 pairs of file and weight, and a pair returns every 85 steps: steps 2 and 87
// both belong to file 2, weight 2. A reader can therefore meet a value of either step, and both
// are right.
TEST(FontDataCache, ConcurrentReadersAndWriters) {
    // Writers store, for step i, values made from i under the variant of file i % 17 and weight
    // i % 5 (metrics only of even steps under the slanted key); movers take a file's variants to
    // its index 1. Whatever a reader finds under a key must therefore be whole and of that key's
    // file (and weight): never a value of another key, never a partly written one.
    constexpr int files = 17, weights = 5, steps = 300;
    auto variantAt = [](int file, int weight) {
        return FontVariantIdentity{FontSourceIdentity::binaryFile("/c/" + std::to_string(file) + ".otf"), 0,
                                   {{"wght", double(weight)}}};
    };
    auto variantOf = [&](int i) { return variantAt(i % files, i % weights); };
    auto movedOf = [](int file) {
        return FontVariantIdentity{FontSourceIdentity::binaryFile("/c/" + std::to_string(file) + ".otf"), 1, {}};
    };
    // Tells whether a number read from the cache can have been made for this key. With file 2 and
    // weight 2, 87 passes, since 87 % 17 and 87 % 5 are both 2, and 88 fails. Without a weight
    // only the file is checked.
    auto fits = [](double made, int file, std::optional<int> weight) {
        const auto step = static_cast<int64_t>(made);
        return step == made && step >= 0 && step < steps && step % files == file && (!weight || step % weights == *weight);
    };
    // No value is a fit, since another thread may have removed or moved it. The name repeats the
    // number in upm, so a mix of two writes shows up as a mismatch.
    auto infoFits = [&](const std::optional<FontInfo>& info, int file, std::optional<int> weight) {
        return !info || (fits(double(info->upm), file, weight) && info->familyName == "F" + std::to_string(info->upm));
    };
    // Only even steps are stored under the flag true, which is the one read here, so an odd width
    // would have come from the other key.
    auto metricsFit = [&](const std::optional<GlyphMetricsMap>& metrics, int file, std::optional<int> weight) {
        if (!metrics) return true;
        return metrics->size() == 1 && metrics->count(1) == 1 && fits(metrics->at(1).width, file, weight) &&
               static_cast<int64_t>(metrics->at(1).width) % 2 == 0;
    };

    FontDataCache cache;
    std::atomic<int> misfits{0}, found{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing t while the
        // thread runs. The rest is shared by reference and outlives the threads, which are joined
        // below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < steps; ++i) {
                const auto variant = variantOf(i);
                if (t % 2 == 0) {
                    FontInfo info;
                    info.upm = i;
                    info.familyName = "F" + std::to_string(i);
                    cache.setVariantInfo(info, variant);
                    cache.setGlyphMetrics({{1, GlyphMetrics(i, std::nullopt)}}, variant, i % 2 == 0);
                    if (i % 7 == 0) cache.removeVariantData(variant);
                } else {
                    const auto info = cache.variantInfo(variant);
                    const auto metrics = cache.glyphMetrics(variant, true);
                    if (!infoFits(info, i % files, i % weights) || !metricsFit(metrics, i % files, i % weights)) ++misfits;
                    if (info || metrics) ++found;
                    // The five weights of a file move to one and the same key without axes, so a
                    // value found there can be of any weight. That is why the check after it
                    // passes nullopt.
                    cache.moveVariantData(variant, movedOf(i % files));
                    const auto moved = cache.variantInfo(movedOf(i % files));
                    if (!infoFits(moved, i % files, std::nullopt)) ++misfits;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(misfits.load(), 0) << "of " << found.load() << " values found while writing";

    // What is left afterwards holds the same.
    for (int file = 0; file < files; ++file) {
        for (int weight = 0; weight < weights; ++weight) {
            const auto variant = variantAt(file, weight);
            EXPECT_TRUE(infoFits(cache.variantInfo(variant), file, weight));
            EXPECT_TRUE(metricsFit(cache.glyphMetrics(variant, true), file, weight));
        }
        EXPECT_TRUE(infoFits(cache.variantInfo(movedOf(file)), file, std::nullopt));
        EXPECT_TRUE(metricsFit(cache.glyphMetrics(movedOf(file), true), file, std::nullopt));
    }
    // And a value written now is read back whole.
    FontInfo last;
    // Step 16 belongs to file 16 and weight 1. With the threads joined nothing can take the value
    // away, so here it must be present and equal, not merely fit.
    last.upm = 16;
    last.familyName = "F16";
    cache.setVariantInfo(last, variantOf(16));
    EXPECT_EQ(cache.variantInfo(variantOf(16)), last);
}

}  // namespace
}  // namespace kn
