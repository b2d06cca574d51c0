/*
 * Tests which design attributes are named in the labels of a proof, and the fonts, texts and JSON
 * forms that go with them. Visibility is settled in layers: an item's own settings come before the
 * proof settings, and those before the app defaults. An entry can exist without a visibility,
 * which means that it defers to the next layer. The editor model shows the outcome of the same
 * layers row by row, and the later tests cover the stored forms and the label font.
 */
#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/headers/header_labels_options.hpp"
#include "app/headers/label_content_editor_model.hpp"
#include "app/headers/label_settings.hpp"
#include "app/values/coding_user_info.hpp"

namespace kn {
namespace {

using V = DesignAttributeLabelVisibility;
using K = DesignAttributeType;

// An entry with no visibility is still added, so a kind that is present but undecided can be told
// apart from one that is absent. A kind given twice keeps its last visibility.
LabelContentSettings settings(std::initializer_list<std::pair<K, std::optional<V>>> entries) {
    LabelContentSettings value;
    for (const auto& [kind, visibility] : entries) value.designAttributes[kind] = {visibility};
    return value;
}

TEST(LabelContentSettingsTest, Resolution) {
    // With no layer given, the app defaults are the result.
    EXPECT_EQ(LabelContentSettings::merged(std::nullopt, std::nullopt, std::nullopt),
              LabelContentSettings::appDefaultSettings());
    struct Case {
        LabelContentSettings own, proof;
        K kind;
        std::optional<V> expected;
    };
    // In turn: an own entry without a visibility lets the proof's hidden through; an own visible
    // beats the proof's hidden; a kind that no layer mentions has no visibility; and the grid font
    // size follows the entry for the font size.
    const Case cases[] = {
        {settings({{K::kerning, std::nullopt}}), settings({{K::kerning, V::hidden}}), K::kerning, V::hidden},
        {settings({{K::tracking, V::visible}}), settings({{K::tracking, V::hidden}}), K::tracking, V::visible},
        {settings({}), settings({}), K::lineHeight, std::nullopt},
        {settings({{K::fontSize, V::hidden}}), settings({}), K::gridFontSize, V::hidden},
    };
    for (const auto& c : cases) {
        const auto merged = LabelContentSettings::merged(LabelContentSettings::appDefaultSettings(), c.proof, c.own);
        EXPECT_EQ(merged.visibility(c.kind), c.expected) << rawValue(c.kind);
    }
    // The grid font size is looked up under the font size, so an entry under its own kind is not
    // found.
    EXPECT_EQ(settings({{K::gridFontSize, V::hidden}}).visibility(K::gridFontSize), std::nullopt);
}

TEST(LabelContentSettingsTest, CodingAndFailures) {
    // An empty object is a valid entry without a visibility, and is written back as such.
    const auto value = sharedJSONDecoder().decode<LabelContentSettings>(R"({"designAttributes": {"fontSize": {}}})");
    EXPECT_EQ(value, settings({{K::fontSize, std::nullopt}}));
    EXPECT_EQ(sharedJSONEncoder().encode(value), R"({"designAttributes":{"fontSize":{}}})");
    // A missing designAttributes key, an unknown kind and an unknown visibility each fail; none is
    // skipped or replaced.
    for (const char* bad : {"{}", R"({"designAttributes": {"nope": {}}})",
                            R"({"designAttributes": {"kerning": {"visibility": "sometimes"}}})"}) {
        EXPECT_THROW(sharedJSONDecoder().decode<LabelContentSettings>(bad), DecodingError) << bad;
    }
    EXPECT_EQ(sharedJSONEncoder().encode(LabelContentSettings::appDefaultSettings()),
              R"({"designAttributes":{"fontSize":{"visibility":"visible"},"kerning":{"visibility":"ifNotDefault"},)"
              R"("openType":{"visibility":"ifNotDefault"},"tracking":{"visibility":"ifNotDefault"}}})");
}

TEST(LabelContentSettingsTest, SummaryAndKinds) {
    // The flag beside the text tells whether any label is shown, so that a caller need not judge
    // by the text.
    EXPECT_EQ(LabelContentSettings::appDefaultSettings().summaryText(),
              std::pair(std::string("Font Size, Kerning, OpenType, Tracking"), true));
    EXPECT_EQ(settings({{K::tracking, V::visible}, {K::fontSize, V::ifNotDefault}}).summaryText().first,
              "Tracking, Font Size");
    EXPECT_EQ(settings({{K::kerning, V::hidden}}).summaryText(), std::pair(std::string(), false));
    const std::vector<K> grid{K::gridFontSize, K::kerning, K::headerLabels};
    // The grid font size becomes the plain font size, and header labels, which have no label of
    // this sort, drop out.
    EXPECT_EQ(LabelContentSettings::labelKinds(grid), (std::vector<K>{K::fontSize, K::kerning}));
    // Tracking is visible but not among the kinds of the grid, so the summary leaves it out.
    EXPECT_EQ(settings({{K::fontSize, V::visible}, {K::tracking, V::visible}}).summaryText(grid),
              std::pair(std::string("Font Size"), true));
}

TEST(LabelContentSettingsTest, OpenTypeLabel) {
    using open_type_feature_configuration::labelText;
    const OpenTypeFeatureConfiguration defaultsOnly{{}, true};
    const OpenTypeFeatureConfiguration ligaSmcp{{OpenTypeFeatureTag::liga, OpenTypeFeatureTag::smcp}, true};
    const OpenTypeFeatureConfiguration off{{OpenTypeFeatureTag::liga, OpenTypeFeatureTag::smcp}, false};
    const OpenTypeFeatureConfiguration offEmpty{{}, false};
    const OpenTypeFeatureConfiguration onByDefault{{OpenTypeFeatureTag::liga, OpenTypeFeatureTag::calt}, true};
    EXPECT_EQ(labelText(defaultsOnly, V::visible), "OpenType: defaults");
    EXPECT_EQ(labelText(ligaSmcp, V::visible), "OpenType: defaults, liga, smcp");
    EXPECT_EQ(labelText(off, V::visible), "OpenType: liga, smcp  defaults off");
    // With the defaults off, the note follows the feature list after two spaces. An empty list
    // leaves these next to the space after the colon, three in all.
    EXPECT_EQ(labelText(offEmpty, V::visible), "OpenType:   defaults off");
    // Both features are on by default, so listing them changes nothing and the label is left out.
    // Turning the defaults off does count as a change, as the next line shows.
    EXPECT_EQ(labelText(onByDefault, V::ifNotDefault), std::nullopt);
    EXPECT_EQ(labelText(offEmpty, V::ifNotDefault), "OpenType:   defaults off");
    EXPECT_EQ(labelText(ligaSmcp, V::hidden), std::nullopt);
    EXPECT_EQ(labelText(ligaSmcp, std::nullopt), std::nullopt);
}

TEST(LabelContentEditorModelTest, RowsSummaryAndHeight) {
    LabelContentEditorModel model;
    model.fallbackStack.proofSettings = settings({{K::kerning, V::hidden}});
    model.own = settings({{K::tracking, V::visible}});
    // The rows come in the order font size, kerning, OpenType, tracking, which the indexes below
    // rely on.
    const auto rows = model.rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].options.size(), 3u);  // no "if not default" for the font size
    // The own settings say nothing about kerning, so the hidden of the proof settings applies and
    // the row names its source.
    EXPECT_EQ(rows[1].effective, V::hidden);
    EXPECT_TRUE(rows[1].setInProofSettings);
    EXPECT_TRUE(rows[1].dimmed);
    EXPECT_EQ(model.automaticOptionText(rows[1]), "Automatic:\u2002Hidden\nInherited from Proof Settings");
    EXPECT_TRUE(rows[3].setHere);
    EXPECT_EQ(rows[3].selection, V::visible);
    // Choosing automatic keeps the entry and clears its visibility. The lookup with at would throw
    // if the entry had been removed.
    model.choose(K::tracking, std::nullopt);
    EXPECT_EQ(model.own.designAttributes.at(K::tracking).visibility, std::nullopt);
    EXPECT_FALSE(model.rows()[3].setHere);
    for (auto kind : {K::fontSize, K::kerning, K::openType, K::tracking}) model.choose(kind, V::hidden);
    EXPECT_EQ(model.summary(), std::pair(std::string("All labels are hidden"), false));
    EXPECT_EQ(model.tooltip(), "Choose what information to include in labels (ex: font size).");
    // In the proof settings the list of options starts with an actual visibility.
    model.inProofSettings = true;
    EXPECT_EQ(model.rows()[0].options.front(), std::optional(V::visible));
    // Each row adds 20 to a base of 59.5, so 4 rows give 139.5. By that rule 14 rows would give
    // 339.5; the expected 319.5 is the height for 13 rows, so the height stops growing.
    EXPECT_EQ(LabelContentEditorModel::tableHeight(1), 79.5);
    EXPECT_EQ(LabelContentEditorModel::tableHeight(4), 139.5);
    EXPECT_EQ(LabelContentEditorModel::tableHeight(14), 319.5);
}

TEST(HeaderLabelsOptionsTest, StoredForms) {
    // A new encoder for each call keeps the engine flag of one case out of the next.
    auto encode = [](const HeaderLabelsOptions& value, bool engine) {
        JSONEncoder encoder;
        if (engine) encoder.userInfo[coding_user_info::encodeForProofGenKey] = true;
        return encoder.encode(value);
    };
    const auto content = settings({{K::kerning, V::visible}});
    struct Case {
        HeaderLabelsOptions value;
        bool engine;
        const char* written;
    };
    // A single true or false is written when header and overview labels agree and there is no
    // label content. The engine form is an object even then. Label content is written only while
    // the overview labels are on, so the last case loses it.
    const Case cases[] = {
        {{}, false, "true"},
        {{false, false, {}}, false, "false"},
        {{true, false, {}}, false, R"({"header":true,"overviewLabels":false})"},
        {{true, false, {}}, true, R"({"header":true,"overviewLabels":false})"},
        {{}, true, R"({"header":true,"overviewLabels":true})"},
        {{true, true, content}, false,
         R"({"header":true,"overviewLabels":true,"labelContent":{"designAttributes":{"kerning":{"visibility":"visible"}}}})"},
        {{true, false, content}, false, R"({"header":true,"overviewLabels":false})"},
    };
    for (const auto& c : cases) EXPECT_EQ(encode(c.value, c.engine), c.written);
    auto decode = [](const char* json) { return sharedJSONDecoder().decode<HeaderLabelsOptions>(json); };
    EXPECT_EQ(decode("false"), (HeaderLabelsOptions{false, false, {}}));
    EXPECT_EQ(decode("{}"), HeaderLabelsOptions::defaultValue());
    // A key that is missing counts as on, here the header.
    EXPECT_EQ(decode(R"({"overviewLabels": false})"), (HeaderLabelsOptions{true, false, {}}));
    // Neither a number in place of the whole value nor one in place of a flag is taken as a truth
    // value.
    EXPECT_THROW(decode("3"), DecodingError);
    EXPECT_THROW(decode(R"({"header": 1})"), DecodingError);
}

TEST(LabelContentTest, EmptinessAndCoding) {
    LabelContent content;
    EXPECT_TRUE(content.isEmpty());
    // Three entries without a value still count as empty; one entry with a value ends that.
    content.inlineTrackingValues = {std::nullopt, std::nullopt, std::nullopt};
    EXPECT_TRUE(content.isEmpty());
    content.inlineTrackingValues[1] = "";
    EXPECT_FALSE(content.isEmpty());
    const std::string text = sharedJSONEncoder().encode(content);
    // Entries without a value are written as null, so the others keep their positions in the list.
    EXPECT_NE(text.find(R"("inlineTrackingValues":[null,"",null])"), std::string::npos);
    EXPECT_EQ(sharedJSONDecoder().decode<LabelContent>(text), content);
    EXPECT_THROW(sharedJSONDecoder().decode<LabelContent>(R"({"overviewLeading": []})"), DecodingError);
    AllHeadersAndLabels::HeaderAndLabelContents contents{{"A"}, {}, "S", std::nullopt};
    // An empty list is written, but otherLabels without a value gets no key.
    EXPECT_EQ(sharedJSONEncoder().encode(contents), R"({"fontInfoHeaders":["A"],"fontInfoLabels":[],"sectionInfoHeader":"S"})");
    contents.otherLabels = LabelContent{};
    EXPECT_NE(sharedJSONEncoder().encode(contents).find("\"otherLabels\":{"), std::string::npos);
}

TEST(LabelSettingsTest, CodingEqualityAndFont) {
    // A bare number is a size in points. The content key may be missing and gives empty content,
    // which is written out all the same.
    const auto value = sharedJSONDecoder().decode<LabelSettings>(R"({"font": "Nope", "fontSize": 7.5, "currentFont": false})");
    EXPECT_EQ(value.fontSize, Measurement::points(7.5));
    EXPECT_TRUE(value.content.empty());
    EXPECT_NE(sharedJSONEncoder().encode(value).find(R"("content":{"designAttributes":{}})"), std::string::npos);
    // Without the currentFont key the decoding fails; it has no default on reading.
    EXPECT_THROW(sharedJSONDecoder().decode<LabelSettings>(R"({"font": "Nope", "fontSize": 7.5})"), DecodingError);
    LabelSettings mm = value;
    mm.fontSize = Measurement::millimeters(3);
    // Sizes are stored in points whatever their unit: 3 mm is 3 / 25.4 x 72 = 8.5039 points.
    EXPECT_NEAR(sharedJSONDecoder().decode<LabelSettings>(sharedJSONEncoder().encode(mm)).fontSize.value, 8.5039, 1e-4);
    LabelSettings points = value;
    points.fontSize = Measurement::points(72);
    LabelSettings inches = value;
    inches.fontSize = Measurement::inches(1);
    // Equality compares lengths, not numbers and units, and 72 points are one inch.
    EXPECT_EQ(points, inches);
    // The defaults are round figures in each unit and not the same length: 3.5 mm is about 9.92
    // points, 0.14 inches is 10.08.
    EXPECT_EQ(LabelSettings::defaultSettings(GraphicLengthUnit::millimeters).fontSize, Measurement::millimeters(3.5));
    EXPECT_EQ(LabelSettings::defaultSettings(GraphicLengthUnit::inches).fontSize.value, 0.14);
    const auto font = value.makeFont(false);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->size(), 7.5);
    // Passing false asks for the tnum feature, which gives digits of equal width; passing true
    // leaves the font without features.
    ASSERT_EQ(font->featureSettings().size(), 1u);
    EXPECT_EQ(font->featureSettings()[0].tag, "tnum");
    EXPECT_TRUE(value.makeFont(true)->featureSettings().empty());
    LabelSettings current = value;
    current.currentFont = true;
    // With currentFont set there is no font to make from these settings, so a caller has to be
    // ready for none.
    EXPECT_FALSE(current.makeFont(true));
}

// A label font that is not installed: the stored name stays, the labels are set in the project's
// default label font, and the name of that font is what the settings show beside the stored one.
TEST(LabelSettingsTest, AFontNotInstalledIsReplacedByTheDefaultLabelFont) {
    LabelSettings settings;
    EXPECT_EQ(settings.fontName.displayName, "Avenir Next Regular");
    EXPECT_EQ(settings.makeFont(true)->postScriptName(), "DejaVuSans");
    EXPECT_EQ(settings.substituteFontName(), "DejaVu Sans");
    LabelSettings installed = settings;
    // This test needs both DejaVu Sans and DejaVu Serif installed. A name that is found is used as
    // it is and reports no substitute.
    installed.fontName = {"DejaVuSerif", "DejaVu Serif"};
    EXPECT_EQ(installed.makeFont(true)->postScriptName(), "DejaVuSerif");
    EXPECT_EQ(installed.substituteFontName(), std::nullopt);
}

}  // namespace
}  // namespace kn
