#include <gtest/gtest.h>

#include <unordered_set>

#include "app/coding/coding.hpp"
#include "app/design/auto_value.hpp"
#include "app/design/design_attribute_type.hpp"
#include "app/design/glyph_sizing.hpp"
#include "app/design/line_limit_options.hpp"
#include "app/design/missing_glyph_options.hpp"
#include "app/design/multiple_values.hpp"
#include "app/design/open_type_feature_configuration.hpp"
#include "app/design/row_spacing_preset.hpp"
#include "app/design/style_arrangement.hpp"
#include "app/values/coding_user_info.hpp"

namespace kn {
namespace {

template <class T>
std::string written(const T& value, bool engine = false) {
    JSONEncoder encoder;
    if (engine) encoder.userInfo[coding_user_info::encodeForProofGenKey] = true;
    return encoder.encode(value);
}

template <class T>
T read(const std::string& json) {
    return sharedJSONDecoder().decode<T>(json);
}

TEST(OpenTypeFeatureConfiguration, CodesAsAnArrayOfTexts) {
    using Tag = OpenTypeFeatureTag;
    EXPECT_EQ(written(OpenTypeFeatureConfiguration{{Tag::ss01, Tag::cv02}, true}), R"(["default","ss01","cv02"])");
    EXPECT_EQ(written(OpenTypeFeatureConfiguration{{}, false}), "[]");
    const auto read1 = read<OpenTypeFeatureConfiguration>(R"(["defaults", "liga", "nope", "liga"])");
    EXPECT_EQ(read1, (OpenTypeFeatureConfiguration{{Tag::liga, Tag::liga}, true}));
    EXPECT_EQ(read<OpenTypeFeatureConfiguration>("[]"), (OpenTypeFeatureConfiguration{{}, false}));
    EXPECT_THROW(read<OpenTypeFeatureConfiguration>(R"("liga")"), DecodingError);
    EXPECT_THROW(read<OpenTypeFeatureConfiguration>("[1]"), DecodingError);
    EXPECT_EQ(OpenTypeFeatureConfiguration::defaultConfiguration(), (OpenTypeFeatureConfiguration{{}, true}));
    // Order matters for equality and hashing.
    const OpenTypeFeatureConfiguration ab{{Tag::liga, Tag::frac}, true}, ba{{Tag::frac, Tag::liga}, true};
    EXPECT_NE(ab, ba);
    EXPECT_EQ(std::hash<OpenTypeFeatureConfiguration>{}(ab), std::hash<OpenTypeFeatureConfiguration>{}(ab));
}

TEST(GlyphSizingAndMissingGlyphOptions, CodeInFileAndEngineForms) {
    EXPECT_EQ(read<GlyphSizing>(R"({"ignoreEmBox": true})"), GlyphSizing{true});
    EXPECT_THROW(read<GlyphSizing>("{}"), DecodingError);
    EXPECT_THROW(read<GlyphSizing>(R"({"ignoreEmBox": 1})"), DecodingError);
    EXPECT_EQ(written(GlyphSizing{false}), R"({"ignoreEmBox":false})");

    EXPECT_EQ(written(MissingGlyphOptions{true}), R"({"showEmptyGlyphs":false})");
    EXPECT_EQ(written(MissingGlyphOptions{true}, true), R"({"removeEmptyGlyphs":true})");
    EXPECT_EQ(written(MissingGlyphOptions{}), "{}");
    EXPECT_EQ(written(MissingGlyphOptions{}, true), "{}");
    EXPECT_EQ(read<MissingGlyphOptions>(R"({"removeEmptyGlyphs": true, "showEmptyGlyphs": true})"), MissingGlyphOptions{false});
    EXPECT_EQ(read<MissingGlyphOptions>("{}"), MissingGlyphOptions{});
    EXPECT_EQ(read<MissingGlyphOptions>(R"({"removeEmptyGlyphs": false})"), MissingGlyphOptions{false});
    EXPECT_THROW(read<MissingGlyphOptions>(R"({"showEmptyGlyphs": "no"})"), DecodingError);
    EXPECT_NE(std::hash<MissingGlyphOptions>{}(MissingGlyphOptions{}), std::hash<MissingGlyphOptions>{}(MissingGlyphOptions{false}));
}

TEST(DesignAttributeType, KindsKeysAndDisplayNames) {
    const auto all = allCases<DesignAttributeType>();
    ASSERT_EQ(all.size(), 38u);
    EXPECT_EQ(all[15], DesignAttributeType::gridItemsPerLine);
    EXPECT_EQ(all[26], DesignAttributeType::imageMargin);
    EXPECT_EQ(all.front(), DesignAttributeType::avoidHeader);
    EXPECT_EQ(all.back(), DesignAttributeType::yPosition);
    EXPECT_EQ(fromRawValue<DesignAttributeType>("fontSize"), DesignAttributeType::fontSize);
    for (const char* text : {"FontSize", "Font Size", "fontSize ", ""}) {
        EXPECT_FALSE(fromRawValue<DesignAttributeType>(text)) << text;
    }
    EXPECT_EQ(fromRawValue<DesignAttributeType>("gridItemsPerLine"), DesignAttributeType::gridItemsPerLine);
    using design_attribute_type::displayName;
    EXPECT_EQ(displayName(DesignAttributeType::continuousContent), "Column Content");
    EXPECT_EQ(displayName(DesignAttributeType::pageToUse), "PDF Page");
    EXPECT_EQ(displayName(DesignAttributeType::imageMargin), "Margin");
    EXPECT_EQ(displayName(DesignAttributeType::glyphInfoLabels), "Glyph Info");
    EXPECT_EQ(displayName(DesignAttributeType::gridFontSize), displayName(DesignAttributeType::fontSize));
    for (auto kind : all) EXPECT_FALSE(displayName(kind).empty());
    std::map<DesignAttributeType, int> map{{DesignAttributeType::kerning, 1}, {DesignAttributeType::tracking, 2}};
    EXPECT_EQ(written(map), R"({"kerning":1,"tracking":2})");
    EXPECT_EQ((read<std::map<DesignAttributeType, int>>(R"({"kerning":1,"tracking":2})")), map);
    EXPECT_EQ(written(std::vector{DesignAttributeType::lineLimit}), R"(["lineLimit"])");
    EXPECT_THROW(read<DesignAttributeType>(R"("Kerning")"), DecodingError);
}

TEST(MultipleValues, WritesCompactlyAndReadsEveryForm) {
    using Ints = MultipleValues<int64_t>;
    struct WriteCase {
        Ints value;
        const char* json;
    };
    const WriteCase writes[] = {
        {{{5}, std::nullopt}, "5"},
        {{{0}, std::nullopt}, "0"},
        {{{5, 6}, std::nullopt}, R"({"values":[5,6]})"},
        {{{}, std::nullopt}, R"({"values":[]})"},
        {{{5}, "grid"}, R"({"values":[5],"arrangement":"grid"})"},
    };
    for (const auto& c : writes) {
        EXPECT_EQ(written(c.value), c.json);
        EXPECT_EQ(read<Ints>(c.json), c.value) << c.json;
    }
    JSONEncoder arrays;
    arrays.userInfo[coding_user_info::preferEncodingAsArrayKey] = true;
    EXPECT_EQ(arrays.encode(Ints{{5}, std::nullopt}), "[5]");

    EXPECT_EQ(read<Ints>("[5, 6]"), (Ints{{5, 6}, std::nullopt}));
    EXPECT_EQ(read<Ints>(R"({"values": [5], "arrangement": null})"), (Ints{{5}, std::nullopt}));
    EXPECT_THROW(read<Ints>(R"({"values": [5], "arrangement": 7})"), DecodingError);
    EXPECT_THROW(read<Ints>(R"({"other": [5]})"), DecodingError);
    EXPECT_THROW(read<Ints>(R"(["a"])"), DecodingError);
    // A value whose own form is an object reads as a list of one.
    using Sizings = MultipleValues<GlyphSizing>;
    EXPECT_EQ(read<Sizings>(R"({"ignoreEmBox": true})"), (Sizings{{GlyphSizing{true}}, std::nullopt}));
    using Doubles = MultipleValues<double>;
    EXPECT_EQ(read<Doubles>("[12, 24.5]").size(), 2u);
    EXPECT_NE(std::hash<Ints>{}(Ints{{5}, std::nullopt}), std::hash<Ints>{}(Ints{{5}, ""}));
}

TEST(AutoValue, ReadsAutoInAnyLetterCase) {
    using Auto = AutoValue<int64_t>;
    for (const char* json : {R"("auto")", R"("AUTO")", R"("Auto")"}) EXPECT_TRUE(read<Auto>(json).isAuto()) << json;
    EXPECT_EQ(read<Auto>("12"), Auto::value(12));
    EXPECT_THROW(read<Auto>(R"("12")"), DecodingError);
    EXPECT_EQ(written(Auto::automatic()), R"("auto")");
    EXPECT_EQ(written(Auto::value(0)), "0");
    Auto value = Auto::value(3);
    value.setOptionalValue(std::nullopt);
    EXPECT_TRUE(value.isAuto());
    EXPECT_FALSE(value.optionalValue());
    EXPECT_NE(std::hash<Auto>{}(Auto::automatic()), std::hash<Auto>{}(Auto::value(0)));
}

TEST(LineLimitOptions, WritesAbsoluteLimitsAsNumbers) {
    using Mode = ContentLimit::Mode;
    EXPECT_EQ(written(LineLimitOptions{3, Mode::absolute, std::nullopt}), "3");
    EXPECT_EQ(written(LineLimitOptions{3, Mode::absolute, true}), "3");
    EXPECT_EQ(written(LineLimitOptions{}), "0");
    EXPECT_EQ(written(LineLimitOptions{2, Mode::atATime, std::nullopt}), R"({"quantity":2,"mode":"atATime"})");
    EXPECT_EQ(written(LineLimitOptions{2, Mode::atATime, false}),
              R"({"quantity":2,"mode":"atATime","chunksStartNewPages":false})");
    struct Case {
        const char* json;
        std::optional<LineLimitOptions> options;
    };
    const Case cases[] = {
        {"3", LineLimitOptions{3, Mode::absolute, std::nullopt}},
        {"-2", LineLimitOptions{-2, Mode::absolute, std::nullopt}},
        {R"({"quantity": 2})", LineLimitOptions{2, Mode::atATime, std::nullopt}},
        {R"({"quantity": 2, "mode": "absolute"})", LineLimitOptions{2, Mode::absolute, std::nullopt}},
        {R"({"quantity": 2, "chunksStartNewPages": "yes"})", LineLimitOptions{2, Mode::atATime, std::nullopt}},
        {R"({"quantity": 2, "mode": "sometimes"})", std::nullopt},
        {R"({"mode": "atATime"})", std::nullopt},
        {R"("3")", std::nullopt},
        {"2.5", std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.options) {
            EXPECT_EQ(read<LineLimitOptions>(c.json), *c.options) << c.json;
        } else {
            EXPECT_THROW(read<LineLimitOptions>(c.json), DecodingError) << c.json;
        }
    }
    std::unordered_set<LineLimitOptions> set{{2, Mode::atATime, std::nullopt}, {2, Mode::atATime, false},
                                             {2, Mode::absolute, std::nullopt}, {2, Mode::atATime, std::nullopt}};
    EXPECT_EQ(set.size(), 3u);
}

TEST(StyleArrangementAndRowSpacing, CasesAndCoding) {
    EXPECT_EQ(allCases<StyleArrangement>(), (std::vector{StyleArrangement::rows, StyleArrangement::columns}));
    const auto presets = allCases<RowSpacingPreset>();
    ASSERT_EQ(presets.size(), 7u);
    EXPECT_EQ(presets.front(), RowSpacingPreset::none);
    EXPECT_EQ(presets.back(), RowSpacingPreset::legacy);
    EXPECT_EQ(fromRawValue<RowSpacingPreset>("extraSmall"), RowSpacingPreset::extraSmall);
    EXPECT_FALSE(fromRawValue<RowSpacingPreset>("ExtraSmall"));
    EXPECT_EQ(written(RowSpacingPreset::extraLarge), R"("extraLarge")");
    EXPECT_THROW(read<RowSpacingPreset>(R"("huge")"), DecodingError);
    EXPECT_EQ(written(StyleArrangement::columns), R"("columns")");
    EXPECT_EQ(read<StyleArrangement>(R"("rows")"), StyleArrangement::rows);
}

}  // namespace
}  // namespace kn
