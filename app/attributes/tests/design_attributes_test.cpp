/*
 * Checks how design attribute values are stored as JSON, compared, defaulted, reconciled, cleaned
 * up and converted, and how the layout lexicons and the glyph grid configuration follow from them.
 * Most tests run a table of cases through one check, with the failing input or layout streamed
 * into the message. JSON tests go through the small helpers at the top: one encodes a container
 * for a chosen layout, another decodes text under a chosen file version, both passing options
 * through the coder's user info. Expected JSON is compared as exact text, so key order matters as
 * well as content. Tests that touch user preferences hold a scoped defaults object for as long as
 * they run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/attributes/design_attribute_container.hpp"
#include "app/attributes/layout_lexicon.hpp"
#include "app/coding/coding.hpp"
#include "app/values/coding_user_info.hpp"
#include "app/values/proof_version.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

using Kind = DesignAttributeType;
using Value = DesignAttributeValue;
// The first unit is for lengths and the second for font sizes. With points in both, the expected
// defaults are plain numbers such as 48, 36 and 24, free of the rounding that millimeters bring.
const UnitSettings pointUnits{GraphicLengthUnit::points, GraphicLengthUnit::points};

// Lets the layout travel through JSONEncoder::encode, which takes a single value, by forwarding to
// the container's two-argument encode. It holds the container by reference, so it must not outlive
// it; here it exists just for the duration of the encode call.
struct Written {
    const DesignAttributeContainer& container;
    std::optional<LayoutType> layout;
    void encode(Encoder& encoder) const { container.encode(encoder, layout); }
};

// Encodes with a fresh encoder, so user info from one case cannot leak into the next. The two
// flags are stored only when true, which means false is tested as an absent key and not as a
// stored false.
std::string written(const DesignAttributeContainer& container, std::optional<LayoutType> layout = std::nullopt,
                    bool engine = false, bool preferArray = false) {
    JSONEncoder encoder;
    if (engine) encoder.userInfo[coding_user_info::encodeForProofGenKey] = true;
    if (preferArray) encoder.userInfo[coding_user_info::preferEncodingAsArrayKey] = true;
    return encoder.encode(Written{container, layout});
}

// Decodes as if from a file of the given format version. The version travels in a shared
// ProofVersion box in the user info; without one the key is left out, and version-dependent
// repairs then do not run.
DesignAttributeContainer read(const std::string& text, std::optional<VersionNumber> version = std::nullopt) {
    JSONDecoder decoder;
    if (version) {
        auto box = std::make_shared<ProofVersion>();
        box->version = version;
        decoder.userInfo[coding_user_info::proofFileFormatVersionKey] = box;
    }
    return decoder.decode<DesignAttributeContainer>(text);
}

// Encodes a lone value outside a container, so no layout or coding option affects the result.
std::string stored(const Value& value) { return sharedJSONEncoder().encode(value); }

// Builds a multiple-value length list in points; the arrangement stays absent unless given, and
// that difference shows both in the stored form and in whether a value counts as default.
MultipleValues<Measurement> points(std::vector<double> values, std::optional<std::string> arrangement = std::nullopt) {
    return {array::measurements(values, GraphicLengthUnit::points), std::move(arrangement)};
}

// Lengths are stored as bare numbers of points: 1 inch becomes 72 and half an inch 36. A list of
// one without an arrangement shrinks to a scalar, here 12, while two values or an arrangement
// bring the object form. Column widths stay an array even when empty.
TEST(DesignAttributeValue, StoredForms) {
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    // The expected paths are built from the normalized home directory. Files below it are stored
    // with a tilde, but a sibling whose name merely begins with the same characters (home path
    // plus "x") must keep its full path, so the match has to end at a path separator.
    const std::string homePath = url::Url(home).lexically_normal().string();
    const struct {
        Value value;
        std::string expected;
    } cases[] = {
        {Value::columnWidths({}), "[]"},
        {Value::columnWidths({Measurement::inches(1), Measurement::points(36)}), "[72,36]"},
        {Value::yPosition(AutoValue<Measurement>::automatic()), R"("auto")"},
        {Value::yPosition(AutoValue<Measurement>::value(Measurement::inches(0.5))), "36"},
        {Value::gridFontSize(Measurement::inches(0.5)), "36"},
        {Value::imageFilePath(std::nullopt), "null"},
        {Value::language(std::nullopt), "null"},
        {Value::imageFilePath(url::Url(homePath + "/Pictures/a.png")), R"("~/Pictures/a.png")"},
        {Value::imageFilePath(url::Url(homePath + "x/a.png")), "\"" + homePath + "x/a.png\""},
        {Value::fontSize(points({12, 24}, "rows")), R"({"values":[12,24],"arrangement":"rows"})"},
        {Value::fontSize(points({12})), "12"},
        {Value::kerning(true), "true"},
        {Value::tracking({{5, -3}, std::nullopt}), R"({"values":[5,-3]})"},
        {Value::language(LanguageTag::tag("DEU")), R"("DEU")"},
    };
    for (const auto& c : cases) EXPECT_EQ(stored(c.value), c.expected) << rawValue(c.value.attributeType());
}

// Values that compare equal must also hash equal, otherwise hashed lookups would miss them;
// several pairs here are equal without being identical in memory.
TEST(DesignAttributeValue, EqualityAndHashing) {
    const auto inch = Value::gridFontSize(Measurement::inches(1));
    const auto pointsValue = Value::gridFontSize(Measurement::points(72));
    // 1 inch and 72 points are the same length, so equality and hash must both work on the length
    // and not on the raw number and unit.
    EXPECT_EQ(inch, pointsValue);
    EXPECT_EQ(inch.hash(), pointsValue.hash());
    // The kind is part of a value's identity: the same payload, true or 3, under two kinds is not
    // equal.
    EXPECT_NE(Value::kerning(true), Value::hyphenation(true));
    EXPECT_NE(Value::columnQuantity(3), Value::gridColumnQuantity(3));
    auto renamed = *LanguageTag::tag("ENG");
    // Changing the display name of a language tag must affect neither equality nor hash.
    renamed.otName = "Another name";
    EXPECT_EQ(Value::language(renamed), Value::language(LanguageTag::tag("ENG")));
    EXPECT_EQ(Value::language(renamed).hash(), Value::language(LanguageTag::tag("ENG")).hash());
    // An unset last option differs from an explicit false, so the two must not be folded together.
    EXPECT_NE(Value::lineLimit(LineLimitOptions{3, ContentLimit::Mode::atATime, std::nullopt}),
              Value::lineLimit(LineLimitOptions{3, ContentLimit::Mode::atATime, false}));
    // Negative zero equals zero in floating point but has a different bit pattern, so a hash taken
    // from the raw bits would break the equal-hash rule.
    EXPECT_EQ(Value::lineHeight(0.0).hash(), Value::lineHeight(-0.0).hash());
    EXPECT_EQ(Value::imageMargin(Measurement::points(0)).hash(), Value::imageMargin(Measurement::points(-0.0)).hash());
    // gridItemsPerLine is an alias: its default comes back as a gridColumnQuantity value. Code
    // that loops over the kinds must not assume that a default reports the kind it was asked for.
    for (auto kind : allCases<Kind>()) {
        const auto value = Value::defaultValue(kind);
        EXPECT_EQ(value.attributeType(), kind == Kind::gridItemsPerLine ? Kind::gridColumnQuantity : kind);
    }
}

// Defaults depend on the kind and, for some kinds, on the units, the layout, the writing direction
// or the line limit.
TEST(DesignAttributeDefaults, SectionDefaults) {
    const UnitSettings mm{GraphicLengthUnit::millimeters, GraphicLengthUnit::millimeters};
    // Returns a copy of the list, which is needed because the values passed in are temporaries
    // that die at the end of the expression.
    const auto sizes = [](const Value& value) { return value.get<Kind::fontSize>()->values; };
    // Without a layout the default is the same three sizes that columns gets; the single-size
    // layouts below get 48 alone.
    EXPECT_EQ(sizes(Value::defaultValue(Kind::fontSize)), points({48, 36, 24}).values);
    EXPECT_EQ(sizes(Value::defaultValue(Kind::fontSize, pointUnits, LayoutType::columns, false, std::nullopt)),
              points({48, 36, 24}).values);
    for (auto layout : {LayoutType::glyphGrid, LayoutType::image, LayoutType::simple}) {
        EXPECT_EQ(sizes(Value::defaultValue(Kind::fontSize, pointUnits, layout, false, std::nullopt)), points({48}).values);
    }
    // In millimeters the defaults are whole numbers and not exact conversions: 48, 36 and 24
    // points would be 16.93, 12.7 and 8.47 mm, but 17, 13 and 9 are expected. The image margin
    // does likewise, with 12.5 mm in place of the exact 12.7 for 36 points.
    EXPECT_EQ(sizes(Value::defaultValue(Kind::fontSize, mm, LayoutType::waterfall, false, std::nullopt)),
              array::measurements({17, 13, 9}, GraphicLengthUnit::millimeters));
    EXPECT_EQ(*Value::defaultValue(Kind::imageMargin).get<Kind::imageMargin>(), Measurement::points(36));
    EXPECT_EQ(Value::defaultValue(Kind::imageMargin, mm, LayoutType::image, false, std::nullopt).get<Kind::imageMargin>()->value,
              12.5);
    // Vertical writing widens the gap between columns from 7.2 to 50.4 points and leaves the
    // height at 14.4. The tolerance allows for these fractions not being exact in binary.
    for (bool vertical : {false, true}) {
        const auto gutters = *Value::defaultValue(Kind::gridGutters, pointUnits, LayoutType::glyphGrid, vertical,
                                                  std::nullopt)
                                  .get<Kind::gridGutters>();
        EXPECT_NEAR(gutters.gutters->width.value, vertical ? 50.4 : 7.2, 1e-9);
        EXPECT_NEAR(gutters.gutters->height.value, 14.4, 1e-9);
        EXPECT_FALSE(gutters.innerGutters);
        EXPECT_TRUE(gutters.avoidCollisions);
    }
    // The default is true only when a nonzero limit works a set of lines at a time. An absolute
    // limit, a limit of 0 or no limit at all gives false.
    const struct {
        std::optional<LineLimitOptions> limit;
        bool expected;
    } endings[] = {{LineLimitOptions{3, ContentLimit::Mode::atATime, std::nullopt}, true},
                   {LineLimitOptions{3, ContentLimit::Mode::absolute, std::nullopt}, false},
                   {LineLimitOptions{0, ContentLimit::Mode::atATime, std::nullopt}, false},
                   {std::nullopt, false}};
    for (const auto& c : endings) {
        EXPECT_EQ(*Value::defaultValue(Kind::consistentContentEnding, pointUnits, LayoutType::waterfall, false, c.limit)
                       .get<Kind::consistentContentEnding>(),
                  c.expected);
    }
    EXPECT_EQ(Value::defaultValue(Kind::pageToUse), Value::pageToUse(PageSelection::singlePage(1)));
}

// Whether a value is default is judged against the layout: 48 alone is default for simple and for
// no layout, but not for waterfall, which expects three sizes. An arrangement makes even a
// matching size count as changed.
TEST(DesignAttributeDefaults, IsDefault) {
    auto openType = [](std::vector<OpenTypeFeatureTag> tags, bool defaults) {
        return Value::openType(OpenTypeFeatureConfiguration{std::move(tags), defaults});
    };
    // Changes just the type and leaves the other options as constructed, so the type alone must be
    // enough to make the value non-default.
    CaseTransformationOptions uppercase;
    uppercase.type = CaseTransformationType::uppercase;
    const struct {
        Value value;
        std::optional<LayoutType> layout;
        bool expected;
    } cases[] = {
        {Value::fontSize(points({48})), std::nullopt, true},
        {Value::fontSize(points({48})), LayoutType::simple, true},
        {Value::fontSize(points({48})), LayoutType::waterfall, false},
        {Value::fontSize(points({48}, "rows")), LayoutType::simple, false},
        {Value::fontSize(points({48, 36, 24})), LayoutType::waterfall, true},
        {Value::lineLimit(LineLimitOptions{0, ContentLimit::Mode::atATime, true}), std::nullopt, true},
        {Value::lineLimit(LineLimitOptions{1, ContentLimit::Mode::absolute, std::nullopt}), std::nullopt, false},
        {openType({OpenTypeFeatureTag::liga}, true), std::nullopt, true},
        {openType({OpenTypeFeatureTag::smcp}, true), std::nullopt, false},
        {openType({}, false), std::nullopt, false},
        {Value::gridColumnQuantity(0), std::nullopt, true},
        {Value::changeCase(CaseTransformationOptions::defaultOptions), std::nullopt, true},
        {Value::changeCase(uppercase), std::nullopt, false},
        {Value::gridFontSize(Measurement::inches(1)), std::nullopt, true},
        {Value::consistentContentEnding(false), std::nullopt, true},
        {Value::pageToUse(PageSelection::allPages()), std::nullopt, false},
    };
    // The last argument is the vertical flag, held at false here. Two rows rest on meaning and not
    // on identical content: 1 inch matches the 72 point grid size, and naming liga changes nothing
    // while the default features stay on.
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.isDefault(pointUnits, c.layout, false), c.expected)
            << stored(c.value) << " " << (c.layout ? rawValue(*c.layout) : "none");
    }
}

// Getters on a container with nothing stored compute their result from defaults, and those
// defaults can depend on other attributes that are stored.
TEST(DesignAttributeContainer, EmptyContainerReadsDefaults) {
    const DesignAttributeContainer empty;
    // The three default font sizes give three slots.
    EXPECT_EQ(empty.finalSlotCount(), 3);
    EXPECT_FALSE(empty.canCleanUpAttributes(LayoutType::simple, pointUnits));
    EXPECT_FALSE(empty.consistentContentEnding());
    EXPECT_EQ(empty.rowSpacing(), RowSpacingPreset::medium);
    // Font sizes ignore the length unit passed in and stay at 48, 36 and 24 points, whereas the
    // gutters below take their millimeter default from it.
    EXPECT_EQ(empty.fontSize(GraphicLengthUnit::millimeters).values, points({48, 36, 24}).values);
    EXPECT_EQ(empty.gridGutters(GraphicLengthUnit::millimeters).gutters->width, Measurement::millimeters(2.5));

    DesignAttributeContainer vertical;
    // No gutters are stored, yet storing the direction changes what the gutter getter returns: 18
    // mm in place of 2.5.
    vertical.set(Value::gridWritingDirection(WritingDirection::verticalRTL));
    EXPECT_EQ(vertical.gridGutters(GraphicLengthUnit::millimeters).gutters->width, Measurement::millimeters(18));
    // The ending follows the line limit in the same way. Switching the mode back to absolute turns
    // it off again, so the derived true was not kept as a stored value.
    vertical.set(Value::lineLimit(LineLimitOptions{3, ContentLimit::Mode::atATime, std::nullopt}));
    EXPECT_TRUE(vertical.consistentContentEnding());
    vertical.set(Value::lineLimit(LineLimitOptions{3, ContentLimit::Mode::absolute, std::nullopt}));
    EXPECT_FALSE(vertical.consistentContentEnding());
}

// A positive column quantity decides the count outright: 2 beats a list of five sizes. At zero,
// below zero or unset, the longest multiple-value list decides, so one size with four widths gives
// 4, and one size with six trackings gives 6.
TEST(DesignAttributeContainer, FinalSlotCount) {
    const struct {
        std::vector<Value> values;
        int64_t expected;
    } cases[] = {
        {{Value::columnQuantity(2), Value::fontSize(points({1, 2, 3, 4, 5}))}, 2},
        {{Value::columnQuantity(0), Value::fontSize(points({10, 12}))}, 2},
        {{Value::columnQuantity(-1), Value::fontSize(points({10})),
          Value::columnWidths(array::measurements({1, 2, 3, 4}, GraphicLengthUnit::points))},
         4},
        {{Value::fontSize(points({10})), Value::tracking({{1, 2, 3, 4, 5, 6}, std::nullopt})}, 6},
    };
    for (const auto& c : cases) {
        DesignAttributeContainer container;
        for (const auto& value : c.values) container.set(value);
        EXPECT_EQ(container.finalSlotCount(), c.expected);
    }
}

// Two attributes describe the same features: openType lists tags, and changeCase has flags for
// case-sensitive forms (case) and capital spacing (cpsp). set() stores one side as it is, while
// setOpenType and setChangeCase also bring the other side into line. Which side wins depends on
// whether the attribute being set was already stored.
TEST(DesignAttributeContainer, CaseFeatureReconciliation) {
    using Tag = OpenTypeFeatureTag;
    auto caseOptions = [](CaseTransformationType type, bool forms, bool spacing) {
        return CaseTransformationOptions{type, forms, spacing};
    };
    // Setting openType when it was stored: openType wins.
    {
        DesignAttributeContainer c;
        // Both sides are stored with plain set() so that the next call finds openType present and
        // does not merge.
        c.set(Value::changeCase(caseOptions(CaseTransformationType::unchanged, false, false)));
        c.set(Value::openType({{}, true}));
        c.setOpenType({{Tag::case_}, true});
        // The case tag turns the forms flag on; spacing stays off because cpsp is not in the list.
        EXPECT_EQ(c.changeCase(), caseOptions(CaseTransformationType::unchanged, true, false));
        EXPECT_EQ(c.openType().explicitlyTurnedOn, std::vector<Tag>{Tag::case_});
    }
    // Setting changeCase when it was stored: changeCase wins.
    {
        DesignAttributeContainer c;
        c.set(Value::openType({{Tag::case_, Tag::smcp}, true}));
        c.set(Value::changeCase(caseOptions(CaseTransformationType::uppercase, true, true)));
        c.setChangeCase(caseOptions(CaseTransformationType::lowercase, true, true));
        // Lowercase does not ask for the capital features, so the case tag goes even though the
        // flag is still true. The unrelated smcp tag must survive.
        EXPECT_EQ(c.openType().explicitlyTurnedOn, std::vector<Tag>{Tag::smcp});
        EXPECT_EQ(c.changeCase(), caseOptions(CaseTransformationType::lowercase, true, true));
    }
    // Setting changeCase for the first time: merge.
    {
        DesignAttributeContainer c;
        c.set(Value::openType({{Tag::cpsp}, true}));
        c.setChangeCase(caseOptions(CaseTransformationType::unchanged, false, false));
        EXPECT_EQ(c.openType().explicitlyTurnedOn, std::vector<Tag>{Tag::cpsp});
        // Merging turns things on and takes nothing away: cpsp stays in the list and raises the
        // spacing flag that the caller passed as false.
        EXPECT_EQ(c.changeCase(), caseOptions(CaseTransformationType::unchanged, false, true));
    }
    // Merge turns on the features that uppercase asks for, appended in order case, cpsp.
    const auto merged = DesignAttributeContainer::reconcileCaseFeatures(
        OpenTypeFeatureConfiguration{{Tag::smcp}, false}, caseOptions(CaseTransformationType::uppercase, true, true),
        CaseFeaturePrecedence::merge);
    ASSERT_TRUE(merged.openType);
    EXPECT_EQ(merged.openType->explicitlyTurnedOn, (std::vector<Tag>{Tag::smcp, Tag::case_, Tag::cpsp}));
    // The caller's choice to switch default features off must survive the merge.
    EXPECT_FALSE(merged.openType->defaults);
    // An absent side in the result means it needs no change; here the flags already match the
    // features.
    EXPECT_FALSE(merged.changeCase);
    EXPECT_FALSE(DesignAttributeContainer::reconcileCaseFeatures(std::nullopt, CaseTransformationOptions{},
                                                                 CaseFeaturePrecedence::merge)
                     .changeCase);
    // The default in context follows the other side.
    DesignAttributeContainer onlyOpenType;
    // With one side stored, the getter for the other derives its default from it, so the two agree
    // before both are stored.
    onlyOpenType.set(Value::openType({{Tag::case_}, true}));
    EXPECT_TRUE(onlyOpenType.changeCase().activateOTCaseSensitiveForms);
    DesignAttributeContainer onlyChangeCase;
    onlyChangeCase.set(Value::changeCase(caseOptions(CaseTransformationType::uppercase, true, false)));
    EXPECT_EQ(onlyChangeCase.openType().explicitlyTurnedOn, std::vector<Tag>{Tag::case_});
}

// A page selection makes sense for a PDF alone, so choosing another kind of file, or none, drops
// it. The extension test is case-sensitive: "poster.PDF" loses the selection that "poster.pdf"
// keeps.
TEST(DesignAttributeContainer, ImageFile) {
    const struct {
        const char* file;
        bool keepsPages;
    } cases[] = {{"/tmp/poster.pdf", true}, {"/tmp/poster.PDF", false}, {"/tmp/photo.png", false}, {nullptr, false}};
    for (const auto& c : cases) {
        DesignAttributeContainer container;
        // Stored before the file is chosen, and different from the default of page 1, so that a
        // kept selection can be told from a reset one.
        container.set(Value::pageToUse(PageSelection::allPages()));
        const auto file = c.file ? std::optional<url::Url>(c.file) : std::nullopt;
        container.setImageFile(file);
        EXPECT_EQ(container.contains(Kind::pageToUse), c.keepsPages) << (c.file ? c.file : "none");
        if (c.keepsPages) {
            EXPECT_EQ(container.valueOrDefault(Kind::pageToUse), Value::pageToUse(PageSelection::allPages()));
        }
    }
    // With no earlier selection, choosing a PDF stores page 1 explicitly.
    DesignAttributeContainer fresh;
    fresh.setImageFile(url::Url("/tmp/poster.pdf"));
    EXPECT_EQ(*fresh.value(Kind::pageToUse), Value::pageToUse(PageSelection::singlePage(1)));
}

// Cleaning up removes stored values equal to their defaults, except attributes the layout
// requires: a section must keep its font size even at 48.
TEST(DesignAttributeContainer, CleanUp) {
    DesignAttributeContainer c;
    c.set(Value::fontSize(points({48})));     // default but required
    c.set(Value::kerning(true));              // default
    c.set(Value::hyphenation(true));          // not default
    c.set(Value::gridWritingDirection(WritingDirection::verticalRTL));
    c.set(Value::gridGutters(grid_gutters::defaultGutters(GraphicLengthUnit::points, true)));
    EXPECT_TRUE(c.canCleanUpAttributes(LayoutType::simple, pointUnits));
    c.cleanUpAttributes(LayoutType::simple, pointUnits);
    // The kinds are listed in the container's own order, not in the order they were set, so the
    // expected list must follow that order. Only kerning has gone.
    std::vector<Kind> kinds;
    for (const auto& [kind, value] : c.designAttributes) kinds.push_back(kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::fontSize, Kind::gridGutters, Kind::gridWritingDirection, Kind::hyphenation}));
    // One pass is enough: afterwards nothing is left to remove, so the check and the removal agree
    // on what counts as removable.
    EXPECT_FALSE(c.canCleanUpAttributes(LayoutType::simple, pointUnits));
    // The horizontal direction is the default, so it goes once the section is cleaned as a glyph
    // grid; the vertical one above stayed.
    c.set(Value::gridWritingDirection(WritingDirection::horizontalLTR));
    c.cleanUpAttributes(LayoutType::glyphGrid, pointUnits);
    EXPECT_FALSE(c.contains(Kind::gridWritingDirection));
}

// Lengths and font sizes have separate units in the user's settings, so each conversion must leave
// the other group alone.
TEST(DesignAttributeContainer, UnitConversion) {
    DesignAttributeContainer c;
    c.set(Value::yPosition(AutoValue<Measurement>::automatic()));
    // Only the inner gutters are given. Conversion has to keep the missing main gutters missing
    // and not fill in a default, just as an automatic position stays automatic.
    GridGutters noMain;
    noMain.innerGutters = SizeMeasurement(72, 36, GraphicLengthUnit::points);
    c.set(Value::gridGutters(noMain));
    c.set(Value::columnWidths({Measurement::inches(1)}));
    c.set(Value::fontSize(points({72})));
    c.convertLengths(GraphicLengthUnit::millimeters);
    EXPECT_TRUE(c.yPosition().isAuto());
    const auto gutters = c.gridGutters(GraphicLengthUnit::points);
    EXPECT_FALSE(gutters.gutters);
    EXPECT_EQ(gutters.innerGutters->width.unit, GraphicLengthUnit::millimeters);
    // 72 points are exactly 25.4 mm: stored lengths are converted precisely, unlike defaults,
    // which are picked as round numbers.
    EXPECT_NEAR(gutters.innerGutters->width.value, 25.4, 1e-9);
    EXPECT_EQ(c.value(Kind::columnWidths)->get<Kind::columnWidths>()->front().unit, GraphicLengthUnit::millimeters);
    // The unit passed to the getter does not convert a stored value. It still reads points after
    // the length conversion and changes only with convertFontSizes.
    EXPECT_EQ(c.fontSize(GraphicLengthUnit::points)[0].unit, GraphicLengthUnit::points);
    c.convertFontSizes(GraphicLengthUnit::inches);
    EXPECT_EQ(c.fontSize(GraphicLengthUnit::points)[0].unit, GraphicLengthUnit::inches);
    // 72 points are exactly 1 inch, yet the converted size has to be larger, so font size
    // conversion is not a plain change of unit.
    EXPECT_GT(c.fontSize(GraphicLengthUnit::points)[0].value, 1.0);
}

// One unreadable attribute must not cost the user the rest of the section. Wrong types, fractions
// for whole numbers, unknown languages and unknown keys are skipped while the valid neighbours are
// kept. Null counts as a value for the file path and language, but kerning drops it.
TEST(DesignAttributeCoding, TolerantReading) {
    const struct {
        const char* json;
        const char* expected;  // as written without a layout, arrays preferred
    } cases[] = {
        {R"({"fontSize":24})", R"({"fontSize":[24]})"},
        {R"({"fontSize":[12,24]})", R"({"fontSize":[12]})"},
        {R"({"fontSizes":[12,24]})", R"({"fontSize":[12]})"},
        {R"({"fontSize":"x","fontSizes":[14]})", R"({"fontSize":[14]})"},
        {R"({"fontSize":10,"fontSizes":[14]})", R"({"fontSize":[10]})"},
        {R"({"trackingMultiple":[3,4]})", R"({"tracking":[3]})"},
        {R"({"gridItemsPerLine":8})", R"({"gridColumnQuantity":8})"},
        {R"({"gridItemsPerLine":8,"gridColumnQuantity":6})", R"({"gridColumnQuantity":6})"},
        {R"({"yPosition":"auto"})", R"({"yPosition":"auto"})"},
        {R"({"yPosition":36})", R"({"yPosition":36})"},
        {R"({"imageFilePath":null,"language":null,"kerning":null})", R"({"imageFilePath":null,"language":null})"},
        {R"({"kerning":1,"columnQuantity":2.5,"opacity":"x","textAlign":"middle","language":"XXX","hyphenation":true})",
         R"({"hyphenation":true})"},
        {R"({"unknown":3,"pageLimit":2})", R"({"pageLimit":2})"},
    };
    // Writing without a layout keeps just the first of several values, so [12,24] comes back as
    // [12] although both were read. Alternate keys such as fontSizes or gridItemsPerLine are
    // written under their main name, and the main key wins when both are readable.
    for (const auto& c : cases) {
        EXPECT_EQ(written(read(c.json), std::nullopt, false, true), c.expected) << c.json;
    }
    // Tolerance ends at the top level: anything but an object there is an error.
    EXPECT_THROW(read("[]"), DecodingError);
    EXPECT_THROW(read("3"), DecodingError);
}

// Reading caps columns at 20 and lifts sizes to the smallest allowed one, including zero and
// negative sizes. A negative column count such as -7 passes unchanged, since values below one
// leave the slot count to the lists. The largest 64-bit integer must be capped without
// overflowing.
TEST(DesignAttributeCoding, ColumnsAndFontSizesPastTheEditorsAreHeldWithinThem) {
    // A tenth of a quarter millimeter is 0.025 mm, about 0.0709 points. That is why 0.07 is raised
    // while 0.1 is kept.
    const double smallest = Measurement::quarterMillimeters(0.1).valueInPoints();
    const struct {
        const char* json;
        int64_t columns;
        std::vector<double> sizes;
    } cases[] = {
        {R"({"columnQuantity":1000000000,"fontSize":[1e-9,12,-3,0]})", 20, {smallest, 12, smallest, smallest}},
        {R"({"columnQuantity":9223372036854775807,"fontSize":1e-300})", 20, {smallest}},
        {R"({"columnQuantity":20,"fontSize":[0.1,0.07]})", 20, {0.1, smallest}},
        {R"({"columnQuantity":-7,"fontSize":[12]})", -7, {12}},
    };
    for (const auto& c : cases) {
        const auto container = read(c.json);
        EXPECT_EQ(container.columnQuantity(), c.columns) << c.json;
        std::vector<double> sizes;
        for (const auto& size : container.fontSize(GraphicLengthUnit::points).values) sizes.push_back(size.valueInPoints());
        EXPECT_EQ(sizes, c.sizes) << c.json;
    }
}

// Files of exactly version 3.0.0 get a gutter height of 20 reduced to 10, unless the glyph name
// label is explicitly off. Version 3.0.1, later versions and text with no version keep 20.
TEST(DesignAttributeCoding, Version3GutterRepair) {
    const std::string gutters = R"("gridGutters":{"gutters":{"width":10,"height":20}})";
    const struct {
        std::string json;
        std::optional<VersionNumber> version;
        double height;
    } cases[] = {
        {"{" + gutters + "}", VersionNumber{3, 0, 0}, 10},
        {"{" + gutters + R"(,"glyphInfoLabels":{"glyphName":true}})", VersionNumber{3, 0, 0}, 10},
        {"{" + gutters + R"(,"glyphInfoLabels":{"glyphName":false}})", VersionNumber{3, 0, 0}, 20},
        {"{" + gutters + "}", VersionNumber{3, 0, 1}, 20},
        {"{" + gutters + "}", VersionNumber{4, 0, 0}, 20},
        {"{" + gutters + "}", std::nullopt, 20},
    };
    for (const auto& c : cases) {
        // The repair announces itself on standard output. Capture has to start before reading and
        // end before the checks, so that it holds that message alone; cases without a repair must
        // print nothing.
        testing::internal::CaptureStdout();
        const auto container = read(c.json, c.version);
        const auto output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(container.gridGutters(GraphicLengthUnit::points).gutters->height.value, c.height) << c.json;
        EXPECT_EQ(output, c.height == 10 ? "Updating v3 grid gutter height from 20pt\n\t to 10pt\n" : "") << c.json;
    }
}

// The layout decides the key and the shape. Simple, or no layout, writes the first value as a
// scalar; waterfall and columns write font sizes as an array under fontSizes, and columns also
// renames tracking. Style comparison keeps the fontSize key. Multiple-value entries come after the
// ordinary ones.
TEST(DesignAttributeCoding, WritingRules) {
    DesignAttributeContainer c;
    c.set(Value::fontSize(points({12, 24}, "rows")));
    c.set(Value::tracking({{5, 7}, std::nullopt}));
    c.set(Value::kerning(false));
    // A single size shows the difference between layouts: style comparison writes the scalar 30,
    // waterfall still writes [30]. The table holds both containers by reference, so neither may
    // change until the loop has run.
    DesignAttributeContainer single;
    single.set(Value::fontSize(points({30})));
    const struct {
        const DesignAttributeContainer& container;
        std::optional<LayoutType> layout;
        bool engine;
        bool preferArray;
        const char* expected;
    } cases[] = {
        {c, std::nullopt, false, false, R"({"fontSize":12,"kerning":false,"tracking":5})"},
        {c, LayoutType::simple, false, false, R"({"fontSize":12,"kerning":false,"tracking":5})"},
        {c, LayoutType::waterfall, false, false, R"({"kerning":false,"fontSizes":[12,24],"tracking":[5,7]})"},
        // The proof engine gets every row's and style's own size and tracking, as files do.
        {c, LayoutType::waterfall, true, false, R"({"kerning":false,"fontSizes":[12,24],"tracking":[5,7]})"},
        {c, LayoutType::styleComparison, false, false, R"({"kerning":false,"fontSize":[12,24],"tracking":[5,7]})"},
        {c, LayoutType::styleComparison, true, false, R"({"kerning":false,"fontSize":[12,24],"tracking":[5,7]})"},
        {c, LayoutType::styleComparison, true, true, R"({"kerning":false,"fontSize":[12,24],"tracking":[5,7]})"},
        {c, LayoutType::simple, true, false, R"({"fontSize":12,"kerning":false,"tracking":5})"},
        {single, LayoutType::styleComparison, true, false, R"({"fontSize":30})"},
        {c, LayoutType::columns, false, false, R"({"kerning":false,"fontSizes":[12,24],"trackingMultiple":[5,7]})"},
        {single, LayoutType::styleComparison, false, false, R"({"fontSize":30})"},
        {single, LayoutType::waterfall, true, false, R"({"fontSizes":[30]})"},
    };
    for (const auto& w : cases) {
        EXPECT_EQ(written(w.container, w.layout, w.engine, w.preferArray), w.expected)
            << (w.layout ? rawValue(*w.layout) : "none") << w.engine << w.preferArray;
    }
    // Everything else survives a round trip.
    DesignAttributeContainer all;
    // gridItemsPerLine is left out because its default is a gridColumnQuantity value, which its
    // own kind already supplies.
    for (auto kind : allCases<Kind>()) {
        if (kind != Kind::gridItemsPerLine) all.set(Value::defaultValue(kind));
    }
    all.set(Value::imageFilePath(url::Url("/tmp/a.pdf")));
    all.set(Value::language(LanguageTag::tag("ENG")));
    // Replaces the three default sizes with one, since writing without a layout would keep just
    // the first and the comparison would fail.
    all.set(Value::fontSize(points({30})));
    EXPECT_EQ(read(written(all)), all);
}

// These rules tie the lists of a lexicon together, so a change to one list usually needs a
// matching change in another.
TEST(LayoutLexicon, Invariants) {
    for (auto layout : allCases<LayoutType>()) {
        const auto& lexicon = layout_type::lexicon(layout);
        const auto starting = lexicon.startingDesignAttributes(pointUnits);
        auto supported = [&](Kind kind) { return layout_type::supportsDesignAttribute(layout, kind); };
        // A required attribute must be offered by the layout, present in a new section and listed
        // for the required area; otherwise a section could lack something it cannot do without.
        for (auto kind : lexicon.requiredDesignAttributes) {
            EXPECT_TRUE(supported(kind)) << rawValue(layout);
            EXPECT_TRUE(starting.contains(kind)) << rawValue(layout) << rawValue(kind);
            EXPECT_NE(std::ranges::find(lexicon.designAttributesForRequiredArea, kind),
                      lexicon.designAttributesForRequiredArea.end());
        }
        for (auto kind : lexicon.attributesAlwaysEncodedAsArray) EXPECT_TRUE(lexicon.multipleValueAttributes.contains(kind));
        for (const auto& [kind, value] : starting.designAttributes) EXPECT_TRUE(supported(kind)) << rawValue(kind);
        // Neither kind is offered by a layout: the content ending is derived from the line limit,
        // and gridItemsPerLine is an alias.
        EXPECT_FALSE(supported(Kind::consistentContentEnding));
        EXPECT_FALSE(supported(Kind::gridItemsPerLine));
    }
    EXPECT_TRUE(layout_type::lexicon(LayoutType::image).supportedContent.empty());
    EXPECT_EQ(layout_type::name(LayoutType::image), "Image/PDF");
    // The menu order differs from the declaration order: style comparison is fourth in the menu
    // but last among the cases.
    EXPECT_EQ(layout_type::menuOrder()[3], LayoutType::styleComparison);
    EXPECT_EQ(allCases<LayoutType>().back(), LayoutType::styleComparison);
    // Stored layouts use the raw case names and match exactly, so the display name "Simple" is
    // rejected when decoding.
    for (const char* text : {"\"simple\"", "\"glyphGrid\"", "\"styleComparison\""}) {
        EXPECT_NO_THROW(sharedJSONDecoder().decode<LayoutType>(text));
    }
    for (const char* text : {"\"Simple\"", "\"glyph Grid\"", "\"\""}) {
        EXPECT_THROW(sharedJSONDecoder().decode<LayoutType>(text), DecodingError);
    }
}

// Lengths and font sizes can have different units, so each starting attribute must take the unit
// of its own group.
TEST(LayoutLexicon, StartingAttributesInTheUserUnits) {
    const UnitSettings mmPoints{GraphicLengthUnit::millimeters, GraphicLengthUnit::points};
    const auto columns = layout_type::lexicon(LayoutType::columns).startingDesignAttributes(mmPoints);
    EXPECT_EQ(columns.fontSize(GraphicLengthUnit::points).values, points({48, 36, 24}).values);
    EXPECT_EQ(columns.columnQuantity(), 0);
    const UnitSettings quarter{GraphicLengthUnit::millimeters, GraphicLengthUnit::quarterMillimeters};
    const auto sizes = layout_type::lexicon(LayoutType::columns).startingDesignAttributes(quarter).fontSize(GraphicLengthUnit::points);
    EXPECT_EQ(sizes[0].unit, GraphicLengthUnit::quarterMillimeters);
    EXPECT_NEAR(sizes[0].value, 68, 1e-9);
    const auto image = layout_type::lexicon(LayoutType::image).startingDesignAttributes(mmPoints);
    EXPECT_EQ(image.value(Kind::imageMargin)->get<Kind::imageMargin>()->unit, GraphicLengthUnit::millimeters);
}

// The preference is matched against raw case names. The display name "Waterfall" is not recognized
// and falls back to simple, as a missing preference does.
TEST(LayoutLexicon, LayoutForNewSections) {
    ScopedStandardUserDefaults defaults;
    EXPECT_EQ(layout_type::layoutForNewSections(), LayoutType::simple);
    defaults.store().set("layoutForNewSections", std::string("Waterfall"));
    EXPECT_EQ(layout_type::layoutForNewSections(), LayoutType::simple);
    defaults.store().set("layoutForNewSections", std::string("waterfall"));
    EXPECT_EQ(layout_type::layoutForNewSections(), LayoutType::waterfall);
}

// The page limit is the smaller of the preview cap and the section's own limit, with 0 meaning no
// limit on either side: 3 and 0 give 3, 3 and 2 give 2, and 3 and 5 give 3.
TEST(LayoutLexicon, GlyphGridConfiguration) {
    ScopedStandardUserDefaults defaults;
    const struct {
        int64_t cap;
        int64_t sectionLimit;
        int64_t expected;
    } limits[] = {{0, 0, 0}, {3, 0, 3}, {3, 2, 2}, {0, 5, 5}, {3, 5, 3}};
    for (const auto& l : limits) {
        DesignAttributeContainer c;
        // A section limit of 0 is left unstored, so those rows also cover the missing attribute.
        if (l.sectionLimit) c.set(Value::pageLimit(l.sectionLimit));
        const GlyphGridConfigurationInputs inputs{.labelFont = GridLayout::systemMonospacedLabelFont(),
                                                  .pageWidth = 612,
                                                  .pageHeight = 792,
                                                  .leftMargin = 36,
                                                  .rightMargin = 36,
                                                  .bottomMargin = 14.4,
                                                  .pageLimitCap = l.cap};
        EXPECT_EQ(glyphGridConfiguration(c, inputs).pageLimit, l.expected) << l.cap << " " << l.sectionLimit;
    }
    DesignAttributeContainer c;
    HeaderLabelsOptions options;
    // Indexing creates the entry for the font size, so the stored header options mention just that
    // kind. Storing them replaces the default labels, and no overview label remains, unlike in the
    // empty container below.
    options.labelContent.designAttributes[Kind::fontSize].visibility = DesignAttributeLabelVisibility::ifNotDefault;
    c.set(Value::headerLabels(options));
    c.set(Value::gridWritingDirection(WritingDirection::verticalRTL));
    const auto configuration = glyphGridConfiguration(c, {.labelFont = GridLayout::systemMonospacedLabelFont()});
    EXPECT_EQ(configuration.overviewLabels, GridLayout::OverviewLabels::none);
    EXPECT_NEAR(configuration.mainGutters.width, 50.4, 1e-9);
    // The default grid size of 1 inch reaches the configuration as 72, because the grid is laid
    // out in points.
    EXPECT_EQ(configuration.fontSize, 72);
    EXPECT_EQ(configuration.fixedRowVerticalAlignmentOffset, 65);
    // An empty container still yields a usable configuration, with the header shown and the first
    // overview label on.
    const auto plain = glyphGridConfiguration({}, {.labelFont = GridLayout::systemMonospacedLabelFont()});
    EXPECT_EQ(plain.overviewLabels, (GridLayout::OverviewLabels{true, false}));
    EXPECT_TRUE(plain.showHeader);
}

}  // namespace
}  // namespace kn
