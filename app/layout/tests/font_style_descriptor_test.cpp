/*
 * Tests the font descriptor in three roles: its stored JSON form, its equality and hash, and the
 * making of a font from it. The JSON tests pass text through the shared encoder and decoder and
 * compare the exact output. The font tests mostly start from a fixture file's descriptor, change a
 * field or two and check what createCTFont returns, which is empty when no font can be made.
 */
#include "app/coding/json.hpp"
#include "app/layout/font_style_descriptor.hpp"

#include <gtest/gtest.h>

#include "app/layout/tests/layout_test_support.hpp"

namespace kn {
namespace {

using test::fileDescriptor;

// Compared character for character with the encoder's output, so the key order, the lack of spaces
// and whole numbers without a decimal point all matter.
const char* const storedDescriptor =
    R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","source":{"installed":{"postScriptName":"DejaVuSans"}},)"
    R"("fontSize":12,"openTypeFeatures":{"liga":false},"axisValues":{"wght":700}})";

TEST(FontStyleDescriptorTest, StoredFormRoundTripsAndLeavesOutAbsentNames) {
    auto descriptor = sharedJSONDecoder().decode<FontStyleDescriptor>(storedDescriptor);
    EXPECT_EQ(descriptor.source, FontSource::installed("DejaVuSans"));
    EXPECT_EQ(descriptor.openTypeFeatures.at("liga"), false);
    EXPECT_EQ(descriptor.axisValues.at("wght"), 700);
    EXPECT_EQ(sharedJSONEncoder().encode(descriptor), storedDescriptor);

    descriptor.familyName = "DejaVu Sans";
    auto json = sharedJSONEncoder().encodeToJson(descriptor);
    EXPECT_EQ(json["familyName"], "DejaVu Sans");
    EXPECT_FALSE(json.contains("styleName"));

    // An explicit null must read the same as a key that is absent.
    json["styleName"] = nullptr;
    auto back = sharedJSONDecoder().decodeJson<FontStyleDescriptor>(json);
    EXPECT_EQ(back.familyName, "DejaVu Sans");
    EXPECT_FALSE(back.styleName);
}

TEST(FontStyleDescriptorTest, FileSourcesCarryTheirFaceIndexOnlyWhenNotZero) {
    auto first = FontSource::file("file:///fonts/Pair.ttc");
    auto second = FontSource::file("file:///fonts/Pair.ttc", 1);
    EXPECT_EQ(sharedJSONEncoder().encode(first), R"({"file":{"_0":"file:///fonts/Pair.ttc"}})");
    EXPECT_EQ(sharedJSONEncoder().encode(second), R"({"file":{"_0":"file:///fonts/Pair.ttc","faceIndex":1}})");
    // A stored source without faceIndex reads back as face 0 and so equals first.
    EXPECT_EQ(sharedJSONDecoder().decode<FontSource>(R"({"file":{"_0":"file:///fonts/Pair.ttc"}})"), first);
    EXPECT_NE(first, second);
    Hasher a;
    first.hash(a);
    Hasher b;
    second.hash(b);
    EXPECT_NE(a.finalize(), b.finalize());
    // The space and both UTF-8 bytes of ü are percent-encoded in the URL, and filePath turns them
    // back.
    EXPECT_EQ(FontSource::fileAtPath("/a b/ü.ttf").url(), "file:///a%20b/%C3%BC.ttf");
    EXPECT_EQ(FontSource::fileAtPath("/a b/ü.ttf").filePath(), "/a b/ü.ttf");
}

TEST(FontStyleDescriptorTest, SourceDecodingCountsOnlyCaseKeys) {
    // Two known cases, no key at all and only an unknown key must all fail with the same message.
    const char* const bad[] = {R"({"file":{"_0":"file:///a.ttf"},"installed":{"postScriptName":"A"}})", R"({})",
                               R"({"other":1})"};
    for (const char* text : bad) {
        try {
            sharedJSONDecoder().decode<FontSource>(text);
            ADD_FAILURE() << text;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
            EXPECT_EQ(error.debugDescription(), "Invalid number of keys found, expected one.");
        }
    }
    // The unknown "x" is not counted, which leaves exactly one case.
    EXPECT_EQ(sharedJSONDecoder().decode<FontSource>(R"({"installed":{"postScriptName":"A"},"x":2})"),
              FontSource::installed("A"));
    // The case key is right here, but the name inside it is missing.
    EXPECT_THROW(sharedJSONDecoder().decode<FontSource>(R"({"installed":{}})"), DecodingError);
}

TEST(FontStyleDescriptorTest, EqualityAndHashing) {
    auto a = sharedJSONDecoder().decode<FontStyleDescriptor>(storedDescriptor);
    auto b = a;
    // The two zeros compare equal though their bits differ, so a hash taken from the raw bits
    // would break the rule that equal values have equal hashes.
    a.fontSize = 0.0;
    b.fontSize = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hashValue(), b.hashValue());

    // Maps filled in another order.
    a.axisValues = {{"wght", 700}, {"wdth", 80}};
    b.axisValues.clear();
    b.axisValues["wdth"] = 80;
    b.axisValues["wght"] = 700;
    EXPECT_EQ(a.hashValue(), b.hashValue());

    auto other = a;
    // The id is part of equality and hash here, although the font cache shares one font between
    // descriptors that differ in it.
    other.id = Uuid::random();
    EXPECT_NE(other, a);
    EXPECT_NE(other.hashValue(), a.hashValue());

    // A resized copy keeps its id, so the size alone makes it unequal.
    auto resized = a.withFontSize(14);
    EXPECT_NE(resized, a);
    EXPECT_EQ(resized.id, a.id);
}

TEST(FontStyleDescriptorTest, CreatesFontsFromFilesAndInstalledNames) {
    auto plain = fileDescriptor("KnLayoutMono.ttf", 10).createCTFont();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->postScriptName(), "KnLayoutMono-Regular");
    EXPECT_EQ(plain->size(), 10);
    EXPECT_TRUE(plain->featureSettings().empty());

    // Axis values on a font without axes: the base font, with the features still applied.
    auto noAxes = fileDescriptor("KnLayoutMono.ttf");
    noAxes.axisValues = {{"wght", 700}};
    noAxes.openTypeFeatures = {{"liga", false}, {"kern", true}};
    auto font = noAxes.createCTFont();
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->variation().empty());
    // On and off become 1 and 0, and kern comes first although liga was given first.
    EXPECT_EQ(font->featureSettings(),
              (std::vector<FontFeatureSetting>{{"kern", 1}, {"liga", 0}}));

    // One axis of two asked for: both are set, the other at its default.
    auto variable = fileDescriptor("kn-variable.ttf");
    // The font has no XXXX axis, so that value is dropped without costing the font or its weight
    // of 600; wdth is filled in as 100.
    variable.axisValues = {{"wght", 600}, {"XXXX", 3}};
    auto varied = variable.createCTFont();
    ASSERT_TRUE(varied);
    EXPECT_EQ(variationAxisValues(*varied), (AxisValues{{"wdth", 100}, {"wght", 600}}));

    // Faces of a collection.
    auto second = fileDescriptor("KnLayoutPair.ttc", 10, 1).createCTFont();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->postScriptName(), "KnLayoutPairB-Regular");
    EXPECT_EQ(second->faceIndex(), 1u);
    // A face index past the end gives no font instead of falling back to another face.
    EXPECT_FALSE(fileDescriptor("KnLayoutPair.ttc", 10, 2).createCTFont());

    FontStyleDescriptor installed;
    installed.source = FontSource::installed("DejaVuSans");
    installed.fontSize = 12;
    ASSERT_TRUE(installed.createCTFont());
    EXPECT_EQ(installed.createCTFont()->postScriptName(), "DejaVuSans");
    // Installed names are matched by case: the same letters in lower case find nothing.
    installed.source = FontSource::installed("dejavusans");
    EXPECT_FALSE(installed.createCTFont());
}

TEST(FontStyleDescriptorTest, MakesNoFontForBadSizesOrFiles) {
    // The file is a good one, so the size alone is the cause. Zero is not in the list.
    for (double size : {-1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(fileDescriptor("KnLayoutMono.ttf", size).createCTFont()) << size;
    }
    EXPECT_FALSE(fileDescriptor("kn-not-a-font.ttf").createCTFont());
    EXPECT_FALSE(fileDescriptor("missing.ttf").createCTFont());
    // Starts from a descriptor that works and swaps only its source, so the https URL is what
    // leaves it without a font.
    auto notAUrl = fileDescriptor("KnLayoutMono.ttf");
    notAUrl.source = FontSource::file("https://example.org/a.ttf");
    EXPECT_FALSE(notAUrl.createCTFont());
}

}  // namespace
}  // namespace kn
