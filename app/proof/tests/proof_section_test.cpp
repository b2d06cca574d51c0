/*
 * Exercises a proof section from reading to export: decoding with repairs that depend on the
 * file's format version, layout changes, attributes set aside and restored, dropped files, section
 * lists, and preparation for either engine. Most tests build a section through readSection or the
 * constructor, act on it, and compare its design, its unusedDesign and its content. An attribute
 * that a layout can't use moves from design to unusedDesign and may come back later, so the order
 * of layout changes matters. The tests on the fixture run with scoped user defaults, while the
 * export tests at the end do without them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/coding/coding.hpp"
#include "app/proof/proof_section_list.hpp"
#include "app/proof/tests/point_units.hpp"
#include "app/values/coding_user_info.hpp"
#include "app/values/proof_version.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

using Kind = DesignAttributeType;
using Value = DesignAttributeValue;
using test::pointUnits;

// The format version doesn't stand in the section's own JSON. It reaches the decoder through
// userInfo, as a shared ProofVersion under the version key. Without a version nothing is put
// there, and the section is read without the version repairs.
ProofSection readSection(const std::string& text, std::optional<VersionNumber> version = std::nullopt) {
    JSONDecoder decoder;
    if (version) {
        auto box = std::make_shared<ProofVersion>();
        box->version = version;
        decoder.userInfo[coding_user_info::proofFileFormatVersionKey] = box;
    }
    return decoder.decode<ProofSection>(text);
}

std::vector<double> points(const ProofSection& section) { return section.fontSizeValues(); }

MultipleValues<Measurement> sizes(std::vector<double> values, GraphicLengthUnit unit = GraphicLengthUnit::points) {
    return {array::measurements(values, unit), std::nullopt};
}

class ProofSectionTest : public testing::Test {
protected:
    ScopedStandardUserDefaults defaults;
};

TEST_F(ProofSectionTest, ContentWhenAbsentAndRequiredKeys) {
    // When the JSON has no content, the layout decides what is filled in: a simple section gets
    // the text "Hello", a glyph grid gets all glyphs, and an image gets an empty text.
    const struct {
        const char* layout;
        ContentKind kind;
        bool emptyText;
    } cases[] = {{"simple", ContentKind::textInput, false},
                 {"glyphGrid", ContentKind::allGlyphs, false},
                 {"image", ContentKind::textInput, true}};
    for (const auto& c : cases) {
        const auto section =
            readSection(std::string(R"({"active":true,"name":"S","layout":")") + c.layout + R"(","design":{}})");
        EXPECT_EQ(section.content.contentType(), c.kind) << c.layout;
        if (c.kind == ContentKind::textInput) {
            EXPECT_EQ(*section.content.contentText(), c.emptyText ? "" : "Hello") << c.layout;
        }
    }
    // The first four texts each leave out one required key: active, name, design or layout, though
    // not in that order. The last one has all four but names an unknown layout, which must fail
    // instead of falling back to a default.
    for (const char* text : {R"({"name":"S","layout":"simple","design":{}})", R"({"active":true,"layout":"simple","design":{}})",
                             R"({"active":true,"name":"S","design":{}})", R"({"active":true,"name":"S","layout":"simple"})",
                             R"({"active":true,"name":"S","layout":"grid","design":{}})"}) {
        EXPECT_THROW(readSection(text), DecodingError) << text;
    }
    const std::string plain = R"({"active":true,"name":"S","layout":"simple","design":{}})";
    // The id isn't part of the JSON, so reading the same text twice gives two different sections.
    EXPECT_NE(readSection(plain).id, readSection(plain).id);
}

TEST_F(ProofSectionTest, ImageFileMovesIntoTheContent) {
    // A design may still carry the image path and the pages. Reading moves both into the content,
    // so "2-3" becomes the page range 2 to 3, and the two attributes must be gone from the design
    // afterwards.
    const auto moved = readSection(
        R"({"active":true,"name":"I","layout":"image","design":{"imageFilePath":"/a/b.pdf","pageToUse":"2-3","avoidHeader":true}})");
    ASSERT_TRUE(moved.content.image.file);
    EXPECT_EQ(moved.content.image.file->url, url::Url("/a/b.pdf"));
    EXPECT_EQ(moved.content.image.pages, PageSelection::pageRange(2, 3));
    EXPECT_FALSE(moved.design.contains(Kind::imageFilePath));
    EXPECT_FALSE(moved.design.contains(Kind::pageToUse));
    // When the content already names a file, that file wins. The path in the design is dropped all
    // the same, so two sources can't disagree later.
    const auto kept = readSection(
        R"({"active":true,"name":"I","layout":"image","content":{"image":{"file":"/c.png"}},"design":{"imageFilePath":"/a/b.pdf"}})");
    EXPECT_EQ(kept.content.image.file->url, url::Url("/c.png"));
    EXPECT_FALSE(kept.design.contains(Kind::imageFilePath));
}

TEST_F(ProofSectionTest, VersionRepairs) {
    const std::string openTypeOn = R"({"active":true,"name":"S","layout":"simple","design":{"fontSize":12,"openType":["default"]}})";
    const std::string openTypeOff = R"({"active":true,"name":"S","layout":"simple","design":{"fontSize":12,"openType":[]}})";
    const std::string grid = R"({"active":true,"name":"G","layout":"glyphGrid","design":{}})";
    const std::string waterfall = R"({"active":true,"name":"W","layout":"waterfall","design":{"fontSize":[30,20]}})";
    const std::string columns = R"({"active":true,"name":"C","layout":"columns","design":{}})";
    // The versions sit on both sides of each change: 5.0.0 and 5.0.1 for kerning, 4.2.0 and 5.1.0
    // for empty glyphs, 5.3.0 and 5.3.1 for row spacing.
    const VersionNumber v500{5, 0, 0}, v501{5, 0, 1}, v4{4, 2, 0}, v510{5, 1, 0}, v530{5, 3, 0}, v531{5, 3, 1};
    // In a 5.0.0 file kerning follows from the "default" entry of openType: present means on, an
    // empty list means off. From 5.0.1 nothing is derived, so the attribute stays absent.
    EXPECT_TRUE(readSection(openTypeOn, v500).design.kerning());
    EXPECT_TRUE(readSection(openTypeOn, v500).design.contains(Kind::kerning));
    EXPECT_FALSE(readSection(openTypeOff, v500).design.kerning());
    EXPECT_FALSE(readSection(openTypeOn, v501).design.contains(Kind::kerning));
    // A 5.0.0 design without any openType key is treated like one with an empty list, so kerning
    // reads as off.
    const auto bare = readSection(R"({"active":true,"name":"S","layout":"simple","design":{}})", v500);
    EXPECT_FALSE(bare.design.kerning());
    EXPECT_EQ(bare.design.openType(), (OpenTypeFeatureConfiguration{{}, false}));
    EXPECT_EQ(readSection(grid, v4).content.missingGlyphs.removeEmptyGlyphs, true);
    EXPECT_FALSE(readSection(grid, v510).content.missingGlyphs.removeEmptyGlyphs);
    // A waterfall from 5.3.0 gets the legacy row spacing stored, which keeps it apart from newer
    // files, where the attribute is left out. A columns section of the same version gets none, and
    // neither does a waterfall read without a version.
    EXPECT_EQ(readSection(waterfall, v530).design.valueOrDefault(Kind::rowSpacing),
              Value::rowSpacing(RowSpacingPreset::legacy));
    EXPECT_TRUE(readSection(waterfall, v530).design.contains(Kind::rowSpacing));
    EXPECT_FALSE(readSection(waterfall, v531).design.contains(Kind::rowSpacing));
    EXPECT_FALSE(readSection(waterfall).design.contains(Kind::rowSpacing));
    EXPECT_FALSE(readSection(columns, v530).design.contains(Kind::rowSpacing));
}

TEST_F(ProofSectionTest, WritesDesignByItsLayout) {
    auto section = readSection(R"({"active":false,"name":"W","layout":"waterfall","design":{"fontSize":[30,20]}})");
    // The whole text is compared, so the order of the keys is fixed as well. The sizes are read as
    // "fontSize" but written as "fontSizes" for a waterfall, and the "Hello" filled in on reading
    // is written out as content.
    EXPECT_EQ(sharedJSONEncoder().encode(section),
              R"({"active":false,"name":"W","layout":"waterfall","design":{"fontSizes":[30,20]},"content":"Hello"})");
}

TEST_F(ProofSectionTest, SizesCarriedAcrossLayouts) {
    ProofSection section(LayoutType::waterfall, pointUnits);
    section.design.set(Value::fontSize(sizes({72, 48, 36})));
    section.design.set(Value::tracking({{5}, std::nullopt}));
    // A style comparison works with the first size, 72, so the full list is set aside instead of
    // being lost. Returning to the waterfall restores all three sizes and empties the set-aside
    // place again.
    section.setLayout(LayoutType::styleComparison);
    EXPECT_EQ(points(section), (std::vector<double>{72}));
    // Coming from a waterfall, the comparison is arranged in rows. The end of this test checks the
    // counterpart, where columns lead to columns.
    EXPECT_EQ(section.design.styleArrangement(), StyleArrangement::rows);
    EXPECT_TRUE(section.unusedDesign.contains(Kind::fontSize));
    section.setLayout(LayoutType::waterfall);
    EXPECT_EQ(points(section), (std::vector<double>{72, 48, 36}));
    EXPECT_FALSE(section.unusedDesign.contains(Kind::fontSize));
    // Passing through the simple layout on the way to columns must not cost any of the three
    // sizes.
    section.setLayout(LayoutType::simple);
    section.setLayout(LayoutType::columns);
    EXPECT_EQ(points(section), (std::vector<double>{72, 48, 36}));

    // A waterfall made from a single size gets three. The expected values fit a step down of a
    // quarter, rounded up, from 12 points on: 50 steps by 13 to 37 and 24. Smaller sizes step up
    // by half, rounded down: 7 steps by 3 to 10 and 13, and 1 doesn't move. Steps count in the
    // size's own unit, so 5 mm, about 14 points, goes down by 2. One inch would reach 0 and is
    // held at 0.1.
    const struct {
        Measurement size;
        std::vector<double> made;
    } cases[] = {{Measurement::points(12), {12, 9, 6}},       {Measurement::points(10), {10, 15, 20}},
                 {Measurement::points(7), {7, 10, 13}},        {Measurement::points(50), {50, 37, 24}},
                 {Measurement::millimeters(5), {5, 3, 1}},     {Measurement::inches(1), {1, 0.1, 0.1}},
                 {Measurement::points(1), {1, 1, 1}}};
    for (const auto& c : cases) {
        ProofSection single(LayoutType::simple, pointUnits);
        single.design.set(Value::fontSize({{c.size}, std::nullopt}));
        single.setLayout(LayoutType::waterfall);
        const auto made = single.design.fontSize(GraphicLengthUnit::points);
        std::vector<double> values;
        for (const auto& size : made) {
            // The made sizes keep the unit of the original, even though the call names points.
            EXPECT_EQ(size.unit, c.size.unit);
            values.push_back(size.value);
        }
        EXPECT_EQ(values, c.made) << c.size;
    }

    // When the first two sizes are equal the list isn't cut to its first entry. All three stay in
    // the design, so there is nothing to set aside.
    ProofSection equalFirst(LayoutType::waterfall, pointUnits);
    equalFirst.design.set(Value::fontSize(sizes({24, 24, 18})));
    equalFirst.setLayout(LayoutType::styleComparison);
    EXPECT_EQ(points(equalFirst), (std::vector<double>{24, 24, 18}));
    EXPECT_FALSE(equalFirst.unusedDesign.contains(Kind::fontSize));

    ProofSection columns(LayoutType::columns, pointUnits);
    columns.setLayout(LayoutType::styleComparison);
    EXPECT_EQ(columns.design.styleArrangement(), StyleArrangement::columns);
}

TEST_F(ProofSectionTest, SetAsideAndBroughtBack) {
    ProofSection grid(LayoutType::glyphGrid, pointUnits);
    GridGutters gutters;
    gutters.gutters = SizeMeasurement(20, 30, GraphicLengthUnit::points);
    // Two attributes leave the design in different ways here: the gutters because the simple
    // layout has no use for them, the glyph sizing because it was removed on request before the
    // change.
    grid.design.set(Value::gridGutters(gutters));
    grid.design.set(Value::glyphSizing(GlyphSizing{true}));
    grid.removeDesignAttribute(Kind::glyphSizing, true);
    grid.setLayout(LayoutType::simple);
    EXPECT_FALSE(grid.design.contains(Kind::gridGutters));
    EXPECT_TRUE(grid.unusedDesign.contains(Kind::gridGutters));
    EXPECT_EQ(grid.content.contentType(), ContentKind::textInput);
    // Only what the layout change set aside comes back. The glyph sizing stays in unusedDesign,
    // since a deliberate removal must outlast a round trip through another layout.
    grid.setLayout(LayoutType::glyphGrid);
    EXPECT_EQ(grid.design.gridGutters(GraphicLengthUnit::points), gutters);
    EXPECT_FALSE(grid.design.contains(Kind::glyphSizing));
    EXPECT_TRUE(grid.unusedDesign.contains(Kind::glyphSizing));
    EXPECT_EQ(grid.content.contentType(), ContentKind::textInput);  // "Hello" fits a glyph grid too

    ProofSection image(LayoutType::simple, pointUnits);
    // Switching to an image keeps a text recipe, and the design gains avoidHeader, an attribute of
    // the new layout.
    image.setLayout(LayoutType::image);
    EXPECT_EQ(image.content.contentType(), ContentKind::textInput);
    EXPECT_TRUE(image.design.contains(Kind::avoidHeader));
}

TEST_F(ProofSectionTest, EmptyTextInAGlyphGrid) {
    ProofSection section(LayoutType::simple, pointUnits);
    // An empty text would leave a glyph grid with nothing to show, so the change of layout
    // replaces it with all glyphs. The "Hello" of the previous test is kept in the same situation.
    section.content.recipe = content::ContentStep::emptyTextInput();
    section.setLayout(LayoutType::glyphGrid);
    EXPECT_EQ(section.content.contentType(), ContentKind::allGlyphs);

    // The editor's starting content switches only the recipe.
    ProofSection grid(LayoutType::glyphGrid, pointUnits);
    grid.content.recipe = content::ContentStep::emptyTextInput();
    // The two values set here differ from what a new section holds, so the checks below would
    // notice if the content were rebuilt as a whole.
    grid.content.missingGlyphs.removeEmptyGlyphs = false;
    grid.content.image = SingleImageContent{LinkedFile{url::Url("/tmp/poster.pdf")}, PageSelection::singlePage(2)};
    grid.prepareContentForEditor();
    EXPECT_EQ(grid.content.contentType(), ContentKind::allGlyphs);
    EXPECT_EQ(grid.content.missingGlyphs.removeEmptyGlyphs, false);
    EXPECT_EQ(grid.content.image.pages, PageSelection::singlePage(2));
    // A document dropped on a glyph grid leaves the layout alone and takes the interpretation that
    // is passed. The all-glyphs recipe it replaces is kept once in unusedRecipes.
    grid.insertDroppedDocument(url::Url("/tmp/text.txt"), StringInterpretation::glyphSet);
    EXPECT_EQ(grid.layout(), LayoutType::glyphGrid);
    EXPECT_EQ(grid.content.contentType(), ContentKind::document);
    EXPECT_EQ(grid.content.recipe.interpretation(), StringInterpretation::glyphSet);
    EXPECT_EQ(grid.content.unusedRecipes.count(ContentKind::allGlyphs), 1u);

    // Dropping an image makes an image section; dropping a document on it makes a text section.
    ProofSection dropped(LayoutType::waterfall, pointUnits);
    dropped.insertDroppedImage(url::Url("/tmp/photo.png"), PageSelection::allPages());
    EXPECT_EQ(dropped.layout(), LayoutType::image);
    EXPECT_EQ(dropped.content.image.file->url, url::Url("/tmp/photo.png"));
    // An image section can't show a document's text, so dropping one there changes the layout to
    // the one stored for new sections. With no interpretation given, the document is read as text.
    defaults.store().set("layoutForNewSections", std::string("columns"));
    dropped.insertDroppedDocument(url::Url("/tmp/text.txt"), std::nullopt);
    EXPECT_EQ(dropped.layout(), LayoutType::columns);
    EXPECT_EQ(dropped.content.recipe.interpretation(), StringInterpretation::text);
    // If the stored layout is itself an image, following it would leave the document in a layout
    // without text, so simple is used instead.
    defaults.store().set("layoutForNewSections", std::string("image"));
    ProofSection image(LayoutType::image, pointUnits);
    image.insertDroppedDocument(url::Url("/tmp/text.txt"), std::nullopt);
    EXPECT_EQ(image.layout(), LayoutType::simple);

    const UnitSettings mm{GraphicLengthUnit::millimeters, GraphicLengthUnit::millimeters};
    std::vector<ProofSection> added;
    // The section is handed over through the callback, and each call makes a new one with its own
    // id. Its font size comes in the type unit passed in: 17 mm, close to 48 points.
    ProofSection::addAllProductionGlyphNamesSection(mm, [&](ProofSection section) { added.push_back(section); });
    ProofSection::addAllProductionGlyphNamesSection(mm, [&](ProofSection section) { added.push_back(section); });
    ASSERT_EQ(added.size(), 2u);
    EXPECT_NE(added[0].id, added[1].id);
    EXPECT_EQ(added[0].name, "All Production Glyph Names");
    EXPECT_EQ(added[0].layout(), LayoutType::glyphGrid);
    EXPECT_EQ(added[0].content.contentType(), ContentKind::allGlyphs);
    EXPECT_EQ(added[0].fontSizes(), std::vector<Measurement>{Measurement::millimeters(17)});
    // With no callback there is nobody to take the section, and the call just has to return.
    ProofSection::addAllProductionGlyphNamesSection(mm, nullptr);
}

TEST_F(ProofSectionTest, RemovingAndAddingWithTheDependentAttribute) {
    ProofSection section(LayoutType::columns, pointUnits);
    section.design.set(Value::lineLimit(LineLimitOptions{2, ContentLimit::Mode::atATime, std::nullopt}));
    section.design.set(Value::consistentContentEnding(true));
    // consistentContentEnding depends on the line limit, so removing the limit takes it along.
    // Both values are set aside and both are recorded as removed by the user.
    const auto removed = section.removeDesignAttribute(Kind::lineLimit, true);
    ASSERT_TRUE(removed);
    EXPECT_FALSE(section.design.contains(Kind::consistentContentEnding));
    EXPECT_TRUE(section.unusedDesign.contains(Kind::lineLimit));
    EXPECT_TRUE(section.unusedDesign.contains(Kind::consistentContentEnding));
    EXPECT_EQ(section.userRemovedDesignAttrs, (std::set<Kind>{Kind::consistentContentEnding, Kind::lineLimit}));
    // Adding the limit back restores the pair with the old values, here a quantity of 2 and true,
    // and clears the record of removals.
    section.addDesignAttribute(Kind::lineLimit, pointUnits, true);
    EXPECT_EQ(section.design.lineLimit().quantity, 2);
    EXPECT_TRUE(section.design.consistentContentEnding());
    EXPECT_TRUE(section.userRemovedDesignAttrs.empty());

    // An attribute that isn't in the design gives nothing back, but the wish to be without it is
    // still recorded.
    EXPECT_FALSE(section.removeDesignAttribute(Kind::hyphenation, false));
    EXPECT_TRUE(section.userRemovedDesignAttrs.contains(Kind::hyphenation));

    // The first unit is the one for lengths such as margins and gutters, the second the one for
    // font sizes. They differ here so that a mix-up of the two shows.
    const UnitSettings mixed{GraphicLengthUnit::millimeters, GraphicLengthUnit::inches};
    ProofSection image(LayoutType::image, pointUnits);
    // The attribute is removed first, so adding it has to create a default in the unit passed in
    // instead of keeping the value the constructor made in points.
    image.design.remove(Kind::imageMargin);
    image.addDesignAttribute(Kind::imageMargin, mixed, false);
    EXPECT_EQ(image.design.value(Kind::imageMargin)->get<Kind::imageMargin>()->unit, GraphicLengthUnit::millimeters);
    ProofSection simple(LayoutType::simple, pointUnits);
    simple.design.remove(Kind::fontSize);
    simple.addDesignAttribute(Kind::fontSize, mixed, false);
    // The size is held in inches but must equal 48 points, that is two thirds of an inch. The
    // comparison is therefore by length and not by number and unit.
    EXPECT_EQ(simple.design.fontSize(GraphicLengthUnit::points).values, sizes({48}).values);
    EXPECT_EQ(simple.design.fontSize(GraphicLengthUnit::points)[0].unit, GraphicLengthUnit::inches);
}

TEST_F(ProofSectionTest, DerivedValues) {
    using V = ConsistentContentEndingVisibility;
    ProofSection columns(LayoutType::columns, pointUnits);
    // The option is offered where text runs in columns. An absolute line limit hides it, and a
    // waterfall doesn't offer it at all.
    EXPECT_EQ(columns.consistentContentEndingVisibility(), V::visible);
    columns.design.set(Value::lineLimit(LineLimitOptions{2, ContentLimit::Mode::absolute, std::nullopt}));
    EXPECT_EQ(columns.consistentContentEndingVisibility(), V::hidden);
    EXPECT_EQ(ProofSection(LayoutType::waterfall, pointUnits).consistentContentEndingVisibility(), V::hidden);
    // For a style comparison the arrangement decides: hidden with the one it starts with, visible
    // once it is set to columns.
    ProofSection comparison(LayoutType::styleComparison, pointUnits);
    EXPECT_EQ(comparison.consistentContentEndingVisibility(), V::hidden);
    comparison.design.set(Value::styleArrangement(StyleArrangement::columns));
    EXPECT_EQ(comparison.consistentContentEndingVisibility(), V::visible);
    // The remaining checks fix what a new section reports before anything is set: a glyph grid
    // starts at 72 points, an image has neither font sizes nor overview labels, and a columns
    // section already has each attribute it requires.
    EXPECT_EQ(ProofSection(LayoutType::glyphGrid, pointUnits).fontSizeValues(), (std::vector<double>{72}));
    EXPECT_TRUE(ProofSection(LayoutType::image, pointUnits).fontSizes().empty());
    EXPECT_FALSE(ProofSection(LayoutType::image, pointUnits).showsOverviewLabels());
    EXPECT_FALSE(ProofSection(LayoutType::glyphGrid, pointUnits).removesEmptyGlyphs());
    EXPECT_TRUE(ProofSection(LayoutType::glyphGrid, pointUnits).slantedGlyphs());
    EXPECT_EQ(ProofSection(LayoutType::columns, pointUnits).missingRequiredDesignAttributes(), std::vector<Kind>{});
}

TEST_F(ProofSectionTest, SectionList) {
    auto named = [](const char* name) {
        ProofSection section(LayoutType::simple, pointUnits);
        section.name = name;
        return section;
    };
    // Names are single letters joined in list order, so an arrangement can be compared as one
    // string.
    auto names = [](const ProofSectionList& list) {
        std::string result;
        for (const auto& section : list.items) result += section.name;
        return result;
    };
    ProofSectionList list({named("A"), named("B"), named("C"), named("D")});
    // The destination counts positions before anything is taken out. From ABCD, A and C go to
    // position 4, the end, and keep their order, which gives BDAC.
    list.move({0, 2}, 4);
    EXPECT_EQ(names(list), "BDAC");
    list.move({3}, 0);
    EXPECT_EQ(names(list), "CBDA");
    // An index beyond the end is skipped, so the list stays as it was even though the destination
    // is out of range too.
    list.move({7}, 9);
    EXPECT_EQ(names(list), "CBDA");
    // From CBDA only index 1 exists, so B is removed and returned, and index 5 is ignored.
    const auto removed = list.remove({1, 5});
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].name, "B");
    // Positions outside the list are held to its ends: -3 inserts at the front and 99 at the back.
    list.insert({named("F")}, -3, false);
    list.insert({named("L")}, 99, false);
    EXPECT_EQ(names(list), "FCDAL");

    ProofSection gutters(LayoutType::columns, pointUnits);
    gutters.design.set(Value::columnGutters({Measurement::inches(1)}));
    // The inserted copy gets a new id, which is returned, and its measurements are converted to
    // the units passed in. The gutter of 1 inch becomes 25.4 mm, compared with a tolerance because
    // the conversion is in floating point, and the font size moves to inches.
    const auto ids = list.insert({gutters}, 1, true, UnitSettings{GraphicLengthUnit::millimeters, GraphicLengthUnit::inches});
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_NE(*ids.begin(), gutters.id);
    const auto& copy = list.items[1];
    const auto gutter = copy.design.value(Kind::columnGutters)->get<Kind::columnGutters>()->front();
    EXPECT_EQ(gutter.unit, GraphicLengthUnit::millimeters);
    EXPECT_NEAR(gutter.value, 25.4, 1e-9);
    EXPECT_EQ(copy.design.fontSize(GraphicLengthUnit::points)[0].unit, GraphicLengthUnit::inches);

    // The random id belongs to no section and is passed over, so exactly one section becomes
    // inactive.
    list.setActive(false, {list.items[0].id, Uuid::random()});
    EXPECT_FALSE(list.items[0].active);
    EXPECT_EQ(list.activeSections().size(), list.items.size() - 1);

    ProofSectionList texts({named("1"), named("2"), named("3")});
    texts.items[0].content.recipe = content::ContentStep(content::TextInputContent{.text = "abca"});
    texts.items[1].content.recipe = content::ContentStep(content::TextInputContent{.text = "bd\u00e9"});
    texts.items[2].content.recipe = content::ContentStep(content::TextInputContent{.text = "xyz"});
    texts.items[2].active = false;
    // The text holds the accented e in two spellings, as e with a combining accent and as one
    // precomposed character. They count as the same character, and the result keeps the spelling
    // met first. The letters of the third section are left out because it is inactive.
    texts.items[1].content.recipe = content::ContentStep(content::TextInputContent{.text = "bde\u0301\u00e9"});
    EXPECT_EQ(texts.uniqueCharacters(), "abcde\u0301");
    EXPECT_FALSE(texts.hasActiveGlyphGridWithoutText());
    // The grid keeps its text "abca" through the layout change, so it isn't a grid without text
    // yet.
    texts.items[0].setLayout(LayoutType::glyphGrid);
    EXPECT_FALSE(texts.hasActiveGlyphGridWithoutText());
    // The text is emptied after the switch to the grid, because the switch itself would have
    // turned an empty text into all glyphs. An inactive section no longer counts, as the next step
    // shows.
    texts.items[0].content.recipe = content::ContentStep::emptyTextInput();
    EXPECT_TRUE(texts.hasActiveGlyphGridWithoutText());
    texts.items[0].active = false;
    EXPECT_FALSE(texts.hasActiveGlyphGridWithoutText());
    EXPECT_TRUE(texts.hasActiveNonStyleComparison());
    EXPECT_FALSE(texts.hasActiveStyleComparison());

    const auto written = sharedJSONEncoder().encode(ProofSectionList({named("A")}));
    EXPECT_EQ(sharedJSONDecoder().decode<ProofSectionList>(written).items.size(), 1u);
    EXPECT_TRUE(sharedJSONDecoder().decode<ProofSectionList>("[]").items.empty());
}

TEST(ProofSectionExportTest, SectionsPreparedForEitherEngine) {
    // A row gives the section's text, how it is read, the case change and the language, then the
    // text and the OpenType features expected after preparation.
    struct Case {
        const char* name;
        bool proofEngine;
        std::optional<std::string> text;  // none: the all-glyphs recipe
        StringInterpretation reading;
        std::optional<CaseTransformationType> change;
        std::optional<std::string> language;  // OpenType tag
        std::string expectedText;
        std::vector<OpenTypeFeatureTag> expectedFeatures;
    };
    using T = CaseTransformationType;
    const auto text = StringInterpretation::text;
    // Uppercase is expected to turn on these two features for both engines and in this order,
    // since the lists are compared entry by entry.
    const std::vector<OpenTypeFeatureTag> caseFeatures{OpenTypeFeatureTag::case_, OpenTypeFeatureTag::cpsp};
    const Case cases[] = {
        {"plain text stays", true, "Hamburg", text, std::nullopt, std::nullopt, "Hamburg", {}},
        {"all glyphs become an empty text", true, std::nullopt, text, std::nullopt, std::nullopt, "", {}},
        {"all glyphs become an empty text for the own engine too", false, std::nullopt, text, std::nullopt,
         std::nullopt, "", {}},
        {"lowercase", true, "Hamburg", text, T::lowercase, std::nullopt, "hamburg", {}},
        {"the own engine changes the case itself", false, "Hamburg", text, T::lowercase, std::nullopt, "Hamburg", {}},
        {"capitalized", true, "hamburg ist", text, T::capitalized, std::nullopt, "Hamburg Ist", {}},
        {"capitalized without a language", true, "hamburg", text, T::capitalized, "dflt", "Hamburg", {}},
        {"uppercase turns on case forms and capital spacing", true, "ix", text, T::uppercase, std::nullopt, "IX",
         caseFeatures},
        {"uppercase features with the own engine too", false, "ix", text, T::uppercase, std::nullopt, "ix",
         caseFeatures},
        {"uppercase in the language's locale", true, "ix", text, T::uppercase, "TRK", "\u0130X", caseFeatures},
        {"glyph names keep their case", true, "a b.sc", StringInterpretation::glyphSet, T::uppercase, std::nullopt,
         "a b.sc", caseFeatures},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProofSection section(LayoutType::simple);
        if (c.text) {
            content::TextInputContent typed;
            typed.text = *c.text;
            typed.interpretation = c.reading;
            section.content.recipe = content::ContentStep(typed);
        } else {
            section.content.recipe = content::ContentStep(content::AllGlyphsContent{});
        }
        if (c.change) {
            CaseTransformationOptions options;
            options.type = *c.change;
            section.design.set(Value::make<Kind::changeCase>(options));
        }
        if (c.language) section.design.set(Value::make<Kind::language>(LanguageTag::tag(*c.language)));

        section.prepareForExport(c.proofEngine);
        // Preparation leaves a text recipe in each case, even when it started from all glyphs. The
        // pointer is checked first because the next line reads through it.
        const auto* typed = section.content.recipe.textInput();
        ASSERT_TRUE(typed);
        EXPECT_EQ(typed->text, c.expectedText);
        EXPECT_EQ(section.design.openType().explicitlyTurnedOn, c.expectedFeatures);
        section.prepareForExport(c.proofEngine);  // a second preparation adds no feature twice
        EXPECT_EQ(section.design.openType().explicitlyTurnedOn, c.expectedFeatures);
    }
}

TEST(ProofSectionExportTest, ScriptBasedAlignmentIsStoredForTheProofEngine) {
    struct Case {
        std::optional<KNTextAlignment> stored;
        bool proofEngine;
        KNTextAlignment expected;
    };
    using A = KNTextAlignment;
    const Case cases[] = {
        {A::scriptBased, true, A::scriptBased}, {A::scriptBased, false, A::scriptBased},
        {std::nullopt, true, A::scriptBased},   {A::center, true, A::center},
        {A::center, false, A::center},
    };
    for (const auto& c : cases) {
        ProofSection section(LayoutType::simple);
        // The attribute is removed first, so that an alignment supplied by the constructor can't
        // pass for a stored one.
        section.design.remove(Kind::textAlign);
        if (c.stored) section.design.set(Value::make<Kind::textAlign>(*c.stored));
        section.prepareForExport(c.proofEngine);
        // Reading the alignment gives the script-based default even when nothing is stored, so
        // this check alone can't tell the two apart. The presence of the attribute is compared
        // separately below.
        EXPECT_EQ(section.design.textAlign(), c.expected);
        // The proof engine, whose own default is left, is always told a script-based alignment.
        EXPECT_EQ(section.design.value(Kind::textAlign) != nullptr, c.stored.has_value() || c.proofEngine);
    }
}

TEST(ProofSectionExportTest, TheRowSpacingInUseIsStoredForTheProofEngine) {
    struct Case {
        LayoutType layout;
        std::optional<RowSpacingPreset> stored;
        bool proofEngine;
        std::optional<RowSpacingPreset> expected;  // the value the section holds after preparing
    };
    using R = RowSpacingPreset;
    // Only the two layouts built from rows, waterfall and style comparison, get the medium default
    // written in, and only for the proof engine. A stored preset stays as it is, R::none included,
    // which is a real choice and not the same as an absent value.
    const Case cases[] = {
        {LayoutType::waterfall, std::nullopt, true, R::medium},
        {LayoutType::styleComparison, std::nullopt, true, R::medium},
        {LayoutType::waterfall, std::nullopt, false, std::nullopt},
        {LayoutType::waterfall, R::none, true, R::none},
        {LayoutType::styleComparison, R::legacy, true, R::legacy},
        {LayoutType::simple, std::nullopt, true, std::nullopt},
        {LayoutType::columns, std::nullopt, true, std::nullopt},
    };
    for (const auto& c : cases) {
        ProofSection section(c.layout);
        // As with the alignment, the design starts without the attribute, so whatever is found
        // later was either set by the case or added by the preparation.
        section.design.remove(Kind::rowSpacing);
        if (c.stored) section.design.set(Value::rowSpacing(*c.stored));
        section.prepareForExport(c.proofEngine);
        const auto* held = section.design.value(Kind::rowSpacing);
        // Presence is settled before the value is read, because rowSpacing() could answer with a
        // default and hide that nothing was stored. The layout and engine are printed since the
        // cases have no names.
        ASSERT_EQ(held != nullptr, c.expected.has_value()) << int(c.layout) << " " << c.proofEngine;
        if (c.expected) {
            EXPECT_EQ(section.design.rowSpacing(), *c.expected);
        }
    }
}

}  // namespace
}  // namespace kn
