// The rules of the typed fields and the glyph grid rows: the two list fields' reactions to typing,
// leaving and outside changes, tracking, the vertical position's fallback and help, the empty-glyphs
// toggle, the Align help, the row alignment percentage and the line alignment help and pictures.
#include <gtest/gtest.h>

#include <limits>

#include "app/editors/models/glyph_grid_editor_rules.hpp"
#include "app/editors/models/typed_field_rules.hpp"
#include "platform/native/core/locale.hpp"

namespace kn {
namespace {

using Tag = OpenTypeFeatureTag;
using Ints = std::vector<int64_t>;
const std::string fs = "\u2007";

integer_list_field::Validator trackingValidator() { return tracking_editor::listValidator; }

TEST(IntegerListField, TypingWritesTheListWhileFocusedOnly) {
    EXPECT_EQ(integer_list_field::textChanged("1  2 3", true, {}, nullptr), (Ints{1, 2, 3}));
    EXPECT_EQ(integer_list_field::textChanged("1  2 3", false, {}, nullptr), std::nullopt) << "not focused";
    EXPECT_EQ(integer_list_field::textChanged("1 2 3", true, {1, 2, 3}, nullptr), std::nullopt) << "unchanged";
    EXPECT_EQ(integer_list_field::textChanged("", true, {4}, nullptr), Ints{}) << "no numbers: the empty list";
    // Halves away from zero; a number beyond 64 bits is clamped, never a failure.
    EXPECT_EQ(integer_list_field::textChanged("2.5 -2.5 99999999999999999999999", true, {}, nullptr),
              (Ints{3, -3, std::numeric_limits<int64_t>::max()}));
    // The validator decides: here the empty list becomes {0}.
    EXPECT_EQ(integer_list_field::textChanged("", true, {4}, trackingValidator()), Ints{0});
    const integer_list_field::Validator refuseEmpty = [](const Ints& list) -> std::optional<Ints> {
        if (list.empty()) return std::nullopt;
        return list;
    };
    EXPECT_EQ(integer_list_field::textChanged("abc", true, {4}, refuseEmpty), std::nullopt);
}

TEST(IntegerListField, LeavingRewritesTheText) {
    // With a validator that accepts: the list is written and the text shown canonically.
    auto end = integer_list_field::focusLost("1  2 3", {}, trackingValidator());
    EXPECT_EQ(end.write, (Ints{1, 2, 3}));
    EXPECT_EQ(end.text, "1" + fs + "2" + fs + "3");
    // Already written while typing: nothing to write, the text still rewritten.
    end = integer_list_field::focusLost("1  2 3", {1, 2, 3}, trackingValidator());
    EXPECT_EQ(end.write, std::nullopt);
    EXPECT_EQ(end.text, "1" + fs + "2" + fs + "3");
    // A validator that refuses: the bound list's text comes back, nothing is written.
    const integer_list_field::Validator refuse = [](const Ints&) -> std::optional<Ints> { return std::nullopt; };
    end = integer_list_field::focusLost("7 8", {5}, refuse);
    EXPECT_EQ(end.write, std::nullopt);
    EXPECT_EQ(end.text, "5");
    // Without a validator a changed list is written (the text follows the list's change); an
    // unchanged one leaves the text as typed.
    end = integer_list_field::focusLost("7  8", {5}, nullptr);
    EXPECT_EQ(end.write, (Ints{7, 8}));
    EXPECT_EQ(end.text, std::nullopt);
    end = integer_list_field::focusLost("5 ", {5}, nullptr);
    EXPECT_EQ(end, ListFieldEnd<int64_t>{});
    // An outside change shows only while unfocused.
    EXPECT_EQ(textForChangedList(Ints{1, 2}, false, integer_list_field::formatted), "1" + fs + "2");
    EXPECT_EQ(textForChangedList(Ints{1, 2}, true, integer_list_field::formatted), std::nullopt);
}

TEST(FeatureTagField, ReadsKnownTagsInOrder) {
    EXPECT_EQ(feature_tag_field::parsed("Liga, SMCP ss01 liga xyzw"), (std::vector{Tag::liga, Tag::smcp, Tag::ss01}));
    auto end = feature_tag_field::focusLost("Liga, SMCP ss01 liga xyzw", {Tag::liga});
    EXPECT_EQ(end.write, (std::vector{Tag::liga, Tag::smcp, Tag::ss01}));
    // A word that names no tag keeps the text as typed, for it to be mended.
    EXPECT_EQ(end.text, "Liga, SMCP ss01 liga xyzw");
    EXPECT_EQ(feature_tag_field::focusLost("Liga, SMCP ss01", {}).text, "liga smcp ss01");
    using Refusal = feature_tag_field::Refusal;
    EXPECT_EQ(feature_tag_field::refusals("smcp  toolongtag smcq ab"),
              (std::vector<Refusal>{{6, 10, "\u201ctoolongtag\u201d is not a tag of four characters."},
                                    {17, 4, "\u201csmcq\u201d is not an OpenType feature."},
                                    {22, 2, "\u201cab\u201d is not a tag of four characters."}}));
    EXPECT_TRUE(feature_tag_field::refusals("Liga, SMCP").empty());
    // Only unknown words: the empty list while typing; the text is kept until focus leaves.
    EXPECT_EQ(feature_tag_field::textChanged("xyzw", true, {Tag::tnum}), std::vector<Tag>{});
    EXPECT_EQ(feature_tag_field::textChanged("xyzw", false, {Tag::tnum}), std::nullopt);
    end = feature_tag_field::focusLost("xyzw", {});
    EXPECT_EQ(end.write, std::nullopt);
    EXPECT_EQ(end.text, "xyzw");
    EXPECT_EQ(feature_tag_field::formatted({Tag::case_, Tag::cv01}), "case cv01");
}

TEST(TrackingEditor, ListAndSingleValueRules) {
    EXPECT_EQ(tracking_editor::listValidator({}), Ints{0});
    EXPECT_EQ(tracking_editor::listValidator(Ints(21, 3)), Ints(20, 3));
    EXPECT_EQ(tracking_editor::listValidator({-5, 10}), (Ints{-5, 10}));
    const MultipleValues<int64_t> empty;
    EXPECT_EQ(tracking_editor::singleValue(empty), std::nullopt) << "the placeholder shows";
    EXPECT_EQ(tracking_editor::withSingleValue(empty, 12).values, Ints{12});
    EXPECT_EQ(tracking_editor::withSingleValue(empty, std::nullopt).values, Ints{}) << "still empty";
    const MultipleValues<int64_t> three{{5, 10, 15}, std::string("rows")};
    EXPECT_EQ(tracking_editor::singleValue(three), 5);
    const auto written = tracking_editor::withSingleValue(three, 7);
    EXPECT_EQ(written.values, (Ints{7, 10, 15}));
    EXPECT_EQ(written.arrangement, std::string("rows"));
    EXPECT_EQ(tracking_editor::withSingleValue(three, std::nullopt).values, (Ints{0, 10, 15})) << "emptied: 0";
    EXPECT_EQ(tracking_editor::multiplePlaceholder(), "0" + fs + "10" + fs + "20");
    EXPECT_EQ(tracking_editor::accessoryText(), "units per side\u00A0bearing");
}

TEST(YPositionEditor, FallbackAndHelpFollowTheUnit) {
    EXPECT_EQ(y_position_editor::fallback()[GraphicLengthUnit::inches], Measurement::inches(2));
    EXPECT_EQ(y_position_editor::fallback()[GraphicLengthUnit::millimeters], Measurement::millimeters(50));
    EXPECT_EQ(y_position_editor::fallback()[GraphicLengthUnit::points].unit, GraphicLengthUnit::points);
    EXPECT_EQ(y_position_editor::help(GraphicLengthUnit::quarterMillimeters),
              "Specify an explicit top position for the content, in Ha. \u201CAuto\u201D determines the position for "
              "you, adapting to the header and labels.");
    EXPECT_EQ(y_position_editor::fieldHeight(true), 19);
    EXPECT_EQ(y_position_editor::fieldHeight(false), 21);
}

TEST(MissingGlyphOptionsEditor, ShownStateAndFlips) {
    namespace rules = missing_glyph_options_editor;
    const MissingGlyphOptions unset;
    EXPECT_TRUE(rules::showsEmptyGlyphs(unset, LayoutType::glyphGrid, std::nullopt));
    EXPECT_TRUE(rules::showsEmptyGlyphs(unset, LayoutType::simple, StringInterpretation::glyphSet));
    EXPECT_FALSE(rules::showsEmptyGlyphs(unset, LayoutType::simple, StringInterpretation::text));
    EXPECT_FALSE(rules::showsEmptyGlyphs(unset, LayoutType::waterfall, std::nullopt));
    // A stored choice wins over the defaults.
    EXPECT_FALSE(rules::showsEmptyGlyphs({true}, LayoutType::glyphGrid, StringInterpretation::glyphSet));
    EXPECT_TRUE(rules::showsEmptyGlyphs({false}, LayoutType::simple, StringInterpretation::text));
    EXPECT_EQ(rules::toggled(unset, false).removeEmptyGlyphs, true);
    EXPECT_EQ(rules::toggled(unset, true).removeEmptyGlyphs, false);
}

TEST(GlyphGridEditorRules, AlignHelpPercentAndLineAlignment) {
    namespace rules = glyph_grid_editor;
    EXPECT_NE(rules::alignButtonHelp(1).find("within the fixed row. This ensures"), std::string::npos);
    EXPECT_NE(rules::alignButtonHelp(2).find("within the fixed rows. This ensures"), std::string::npos);
    EXPECT_EQ(rules::alignButtonHelp(1).rfind("Choose where to align glyphs", 0), 0u);
    EXPECT_FALSE(rules::showsAlignButton(0));
    EXPECT_TRUE(rules::showsAlignButton(1));
    for (const auto& [typed, kept] : std::vector<std::pair<int64_t, int64_t>>{{0, 1}, {-4, 1}, {250, 100}, {100, 100}, {42, 42}}) {
        EXPECT_EQ(rules::clampedQuantity(typed), kept) << typed;
    }
    {
        ScopedLocaleOverride english("en_US");
        EXPECT_EQ(rules::offsetPercentText(0), "0%");
        EXPECT_EQ(rules::offsetPercentText(65.4), "65%");
        EXPECT_EQ(rules::offsetPercentText(65.5), "66%") << "halves away from zero";
        EXPECT_EQ(rules::offsetPercentText(100), "100%");
    }
    {
        ScopedLocaleOverride german("de_DE");
        EXPECT_EQ(rules::offsetPercentText(65), "65\u00A0%");
    }
    EXPECT_EQ(rules::sliderValue(0), 100);
    EXPECT_EQ(rules::offsetForSlider(35), 65);
    EXPECT_EQ(rules::offsetForSlider(35.6), 64) << "whole numbers only";
    EXPECT_EQ(rules::lineAlignHelp(WritingDirection::horizontalRTL),
              "Choose how to horizontally align (or justify) lines of glyphs, similar to lines of text.");
    EXPECT_EQ(rules::lineAlignHelp(WritingDirection::verticalLTR),
              "Choose how to horizontally align (or justify) lines of glyphs across the page.");
    EXPECT_EQ(rules::lineAlignSymbol(GridLineAlignment::justified, false), "text.justify");
    EXPECT_EQ(rules::lineAlignSymbol(GridLineAlignment::left, true), "custom.vertical.lines.alignleft.horizontally");
    EXPECT_FALSE(rules::lineAlignHasEffect(5));
    EXPECT_TRUE(rules::lineAlignHasEffect(0));
}

}  // namespace
}  // namespace kn
