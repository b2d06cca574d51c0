/*
 * Checks how a text box style becomes an attributed string, how it is stored and read back, and
 * how it compares and hashes. The string tests start from monoStyle, change some fields and read
 * the attributes of the resulting runs. The storage test edits the encoded JSON before decoding
 * it, which pins the keys written, the error reported first and the raw values accepted.
 */
#include "app/coding/json.hpp"
#include "app/layout/text_box_style.hpp"

#include <gtest/gtest.h>

#include "app/layout/tests/layout_test_support.hpp"

namespace kn {
namespace {

using test::monoStyle;

TEST(TextBoxStyleTest, KerningTrackingAndLigatures) {
    struct Case {
        bool kerning;
        double tracking;
        std::optional<bool> liga;
        std::optional<double> kern;
        std::optional<double> trackingAttribute;
        std::optional<int> ligature;
    };
    // The first three columns are set on the style, the last three are expected in the run. With
    // kerning on, tracking travels in kern. With kerning off, kern is 0 and tracking has its own
    // attribute, so {false, 2, false} gives kern 0, tracking 2 and no ligature.
    const Case cases[] = {
        {true, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {true, 1.5, std::nullopt, 1.5, std::nullopt, std::nullopt},
        {true, 1.5, false, 1.5, std::nullopt, std::nullopt},
        {false, 0, std::nullopt, 0.0, std::nullopt, std::nullopt},
        {false, 0, true, 0.0, std::nullopt, std::nullopt},
        {false, 2, std::nullopt, 0.0, 2.0, 1},
        {false, 2, false, 0.0, 2.0, std::nullopt},
        {false, 2, true, 0.0, 2.0, 1},
    };
    for (const auto& c : cases) {
        auto style = monoStyle();
        style.kerningEnabled = c.kerning;
        style.tracking = c.tracking;
        // An unset liga leaves the key out of the feature map. That has to act like true, not like
        // false, as the rows with tracking 2 show.
        if (c.liga) style.fontDescriptor.openTypeFeatures["liga"] = *c.liga;
        auto string = style.attributedString(u"Hello");
        ASSERT_EQ(string.runs().size(), 1u);
        const auto& a = string.runs()[0].attributes;
        SCOPED_TRACE(testing::Message() << c.kerning << " " << c.tracking << " " << c.liga.value_or(-1));
        EXPECT_EQ(a.kern, c.kern);
        EXPECT_EQ(a.tracking, c.trackingAttribute);
        EXPECT_EQ(a.ligature, c.ligature);
        EXPECT_TRUE(a.font);
    }
}

TEST(TextBoxStyleTest, ParagraphStylesLanguageAndColour) {
    auto style = monoStyle(10, 1.2);
    style.alignment = CTTextAlignment::center;
    style.hyphenationEnabled = true;
    style.languageTag = "de";
    style.textColor = Color::rgb(1, 0, 0);
    auto string = style.attributedString(u"ab\ncd");
    // An explicit alignment gives both paragraphs the same style, so the newline does not split
    // the run.
    ASSERT_EQ(string.runs().size(), 1u);
    const auto& a = string.runs()[0].attributes;
    ASSERT_TRUE(a.paragraphStyle);
    EXPECT_EQ(a.paragraphStyle->alignment, text::TextAlignment::center);
    // 1.2 × 10 pt = 12, set as both limits. The paragraph's own multiple stays 0, so the factor is
    // not applied twice.
    EXPECT_DOUBLE_EQ(a.paragraphStyle->minimumLineHeight, 12);
    EXPECT_DOUBLE_EQ(a.paragraphStyle->maximumLineHeight, 12);
    EXPECT_EQ(a.paragraphStyle->lineHeightMultiple, 0);
    EXPECT_EQ(a.paragraphStyle->hyphenationFactor, 1.0);
    EXPECT_EQ(a.language, "de");
    EXPECT_EQ(a.foregroundColor, Color::rgb(1, 0, 0));

    style.lineHeightMultiple = 0;
    // 7 matches no case of the conversion and comes out as left.
    style.alignment = static_cast<CTTextAlignment>(7);
    auto plain = style.attributedString(u"x");
    EXPECT_EQ(plain.runs()[0].attributes.paragraphStyle->minimumLineHeight, 0);
    EXPECT_EQ(plain.runs()[0].attributes.paragraphStyle->alignment, text::TextAlignment::left);

    EXPECT_TRUE(style.attributedString(u"").runs().empty());
}

TEST(TextBoxStyleTest, NaturalAlignmentFollowsEachParagraphsScript) {
    auto style = monoStyle();
    style.alignment = CTTextAlignment::natural;
    // Offsets: the right-to-left mark at 0, the line feed at 4, Latin from 5, CR and LF at 10 and
    // 11, digits from 12, the paragraph separator at 18, the Hebrew letter at 19.
    const std::u16string text = u"\u200Fabc\nLatin\r\n12, 3.\u2029\u05D0";
    auto string = style.attributedString(text);
    auto alignmentAt = [&](size_t index) { return string.attributes(index).paragraphStyle->alignment; };
    EXPECT_EQ(alignmentAt(0), text::TextAlignment::right);
    EXPECT_EQ(alignmentAt(4), text::TextAlignment::right);  // the terminator belongs to its paragraph
    EXPECT_EQ(alignmentAt(5), text::TextAlignment::left);
    EXPECT_EQ(alignmentAt(11), text::TextAlignment::left);  // CRLF
    EXPECT_EQ(alignmentAt(13), text::TextAlignment::left);  // digits and punctuation
    EXPECT_EQ(alignmentAt(text.size() - 1), text::TextAlignment::right);
}

TEST(TextBoxStyleTest, AFontThatCannotBeMadeLeavesTheOtherAttributes) {
    auto style = monoStyle();
    style.fontDescriptor.source = FontSource::installed("NoSuchFont");
    style.kerningEnabled = false;
    auto string = style.attributedString(u"abc");
    EXPECT_FALSE(string.runs()[0].attributes.font);
    EXPECT_EQ(string.runs()[0].attributes.kern, 0.0);
    EXPECT_TRUE(string.runs()[0].attributes.paragraphStyle);
}

TEST(TextBoxStyleTest, StoredFormDropsTheColourAndReadsAlignmentFirst) {
    auto style = monoStyle();
    style.textColor = Color::gray(0.5);
    style.writingDirection = WritingDirection::verticalRTL;
    style.textBlendMode = TextBlendMode::multiply;
    const auto json = sharedJSONEncoder().encodeToJson(style);
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    // These are the keys in the order encode writes them. languageTag is missing because it is
    // unset and written only if present.
    EXPECT_EQ(keys, (std::vector<std::string>{"fontDescriptor", "tracking", "lineHeightMultiple", "kerningEnabled",
                                              "hyphenationEnabled", "alignment", "writingDirection", "textBlendMode"}));
    auto back = sharedJSONDecoder().decodeJson<TextBoxStyle>(json);
    EXPECT_FALSE(back.textColor);
    // Equality counts the colour, so it has to be put back before the comparison.
    back.textColor = style.textColor;
    EXPECT_EQ(back, style);

    auto broken = json;
    // With both keys gone the error must name alignment: decode reads it before fontDescriptor,
    // although encode writes it later.
    broken.erase("alignment");
    broken.erase("fontDescriptor");
    try {
        sharedJSONDecoder().decodeJson<TextBoxStyle>(broken);
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
        EXPECT_NE(std::string(error.what()).find("alignment"), std::string::npos) << error.what();
    }
    auto unknown = json;
    // An unknown name for the direction is refused, whereas alignment is a plain byte kept as
    // read, so 200 survives decoding.
    unknown["writingDirection"] = "diagonal";
    EXPECT_THROW(sharedJSONDecoder().decodeJson<TextBoxStyle>(unknown), DecodingError);
    unknown = json;
    unknown["alignment"] = 200;
    EXPECT_EQ(static_cast<int>(sharedJSONDecoder().decodeJson<TextBoxStyle>(unknown).alignment), 200);
}

TEST(TextBoxStyleTest, EqualityAndHashing) {
    auto a = monoStyle();
    auto b = a;
    // −0.0 equals 0, so the styles are equal and their hashes must not depend on the sign of the
    // zero.
    b.tracking = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hashValue(), b.hashValue());
    b.textColor = Color::black();
    EXPECT_NE(a, b);
    auto c = b;
    EXPECT_EQ(b.hashValue(), c.hashValue());
    b.tracking = std::numeric_limits<double>::quiet_NaN();
    // NaN differs from itself, and so does a style that holds it.
    EXPECT_NE(b, b);
}

}  // namespace
}  // namespace kn
