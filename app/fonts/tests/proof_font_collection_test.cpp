/*
 * Checks the list of fonts in a proof: its default font, slant origin, sorting, editing, links to
 * font projects and JSON form. The setters do more than store, since setStyles may choose a new
 * default, set the slant origin and sort, so the tests look at these effects after each call.
 * Project styles are resolved through the shared FontProjectDirectory, which many tests fill
 * before they read from the collection. A font can thus be present, missing, unreadable or without
 * a known project, and the tests walk through these states.
 */
#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/fonts/proof_font_collection.hpp"
#include "app/projects/font_project_directory.hpp"
#include "platform/native/core/json_text.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using Style = FontProject::Style;
using StyleType = FontProject::StyleType;

// Gives each test its own folder with three readable fonts, A.otf, B.otf and C.otf. Names such as
// Gone.otf are deliberately not written and stand for missing files.
class ProofFontCollectionTest : public ::testing::Test {
protected:
    // Font files that read as fonts: a file that does not is never an available font.
    ProofFontCollectionTest() {
        const auto font = test::readFile(test::fixturePath("kn-static.ttf"));
        for (const char* name : {"A.otf", "B.otf", "C.otf"}) test::writeFile(folder / name, font);
    }
    // The directory is shared by the whole process, so projects left in it would be found by the
    // next test.
    void TearDown() override { FontProjectDirectory::shared().reset(); }

    ProofFont file(const std::string& name) const { return ProofFont::file(folder / name); }
    // Builds a project whose source file exists, though empty, and points the styles at it through
    // parentID. The styles can therefore be given with an empty parent, but they must be taken
    // from the returned project, not from the argument. The file name follows from the type alone,
    // so two projects of one type in a test would share a file.
    FontProject project(FontProject::FontProjectType type, std::vector<Style> styles) {
        FontProject result;
        result.id = Uuid::random();
        result.type = type;
        result.familyName = type == FontProject::FontProjectType::UFO ? "Ufo" : "Glyphs";
        result.fileURL = folder / (result.familyName + ".src");
        test::writeFile(*result.fileURL, "");
        for (auto& style : styles) style.parentID = result.id;
        result.styles = std::move(styles);
        return result;
    }
    // Gives the file names in list order, with "-" for a font that has no file, so that an order
    // can be compared at a glance.
    static std::vector<std::string> names(const ProofFontCollection& collection) {
        std::vector<std::string> result;
        for (const auto& font : collection.styles()) result.push_back(font.binaryURL ? font.binaryURL->filename().string() : "-");
        return result;
    }

    test::TemporaryFolder folder;
};

TEST_F(ProofFontCollectionTest, StylesSetterKeepsTheDefaultAndTheSlantOrigin) {
    ProofFontCollection collection;
    collection.setStyles({file("A.otf"), file("Gone.otf"), file("B.otf")});
    // No default was set before, so the setter takes the first available font.
    EXPECT_EQ(collection.defaultID, collection.styles()[0].id);
    EXPECT_FALSE(collection.slantOrigin) << "font files alone leave it unset";
    EXPECT_EQ(collection.effectiveSlantOrigin(), SlantedSideBearingOrigin::halfXHeight);
    // A default that is still in the list stays, available or not.
    collection.defaultID = collection.styles()[1].id;
    collection.setStyles(collection.styles());
    EXPECT_EQ(collection.defaultID, collection.styles()[1].id);
    // The stored ID and the font in use can differ: the ID still points at Gone.otf, but that file
    // is missing, so defaultStyle() answers with A.otf.
    EXPECT_EQ(collection.defaultStyle()->id, collection.styles()[0].id);
    collection.setStyles({});
    EXPECT_FALSE(collection.defaultID);

    // With exactly one active available font, that font is the default whatever the id says.
    auto inactive = file("B.otf");
    inactive.active = false;
    // Only A.otf is active here, so it wins over the ID of the inactive B.otf. Once C.otf joins
    // below, two fonts are active and the chosen B.otf is respected although it is inactive.
    collection.setStyles({file("A.otf"), inactive});
    collection.defaultID = collection.styles()[1].id;
    EXPECT_EQ(collection.defaultStyle()->id, collection.styles()[0].id);
    collection.setStyles({file("A.otf"), inactive, file("C.otf")});
    collection.defaultID = collection.styles()[1].id;
    EXPECT_EQ(collection.defaultStyle()->id, collection.styles()[1].id) << "an inactive available default";
    collection.setStyles({file("Gone.otf")});
    // A missing file alone gives neither an ID nor a default font. A file that exists but cannot
    // be read is treated differently, as the next test shows.
    EXPECT_FALSE(collection.defaultID);
    EXPECT_FALSE(collection.defaultStyle());

    auto glyphs = project(FontProject::FontProjectType::GlyphsFormat3, {{"m", {}, "Regular", StyleType::source, true, {}}});
    auto ufo = project(FontProject::FontProjectType::UFO, {{"u", {}, "Bold", StyleType::generic, true, {}}});
    FontProjectDirectory::shared().setOtherProjects({glyphs, ufo});
    ProofFontCollection mixed;
    mixed.setStyles({ProofFont::projectStyle(ufo.styles[0]), ProofFont::projectStyle(glyphs.styles[0])});
    // The UFO style comes first in the list, yet the result is halfXHeight: a Glyphs project among
    // the styles decides here, not the order.
    EXPECT_EQ(mixed.slantOrigin, SlantedSideBearingOrigin::halfXHeight) << "both kinds without a default";
    ProofFontCollection ufoOnly;
    ufoOnly.addStyles({ufo.styles[0]});
    // With UFO styles only, the origin is baseline. Adding the Glyphs style later gives another
    // result than adding both at once, because the value is already set by then.
    EXPECT_EQ(ufoOnly.slantOrigin, SlantedSideBearingOrigin::baseline);
    ufoOnly.addStyles({glyphs.styles[0]});
    EXPECT_EQ(ufoOnly.slantOrigin, SlantedSideBearingOrigin::baseline) << "never changed once set";
}

// A file that is there but gives no font (a text file, a truncated font) is no active available
// font; a default of that kind yields to a usable font, and stays only when there is none, so that
// the export refuses it and says why.
TEST_F(ProofFontCollectionTest, FilesThatGiveNoFontAreNotAvailable) {
    test::writeFile(folder / "garbage.ttf", "This is not a font.\n");
    // The first 900 bytes keep the start of a real font, so this file looks like a font and fails
    // only when its contents are read, unlike the text file above.
    test::writeFile(folder / "Cut.ttf", test::readFile(test::fixturePath("kn-static.ttf")).substr(0, 900));
    ProofFontCollection collection;
    collection.setStyles({file("garbage.ttf"), file("A.otf"), file("Cut.ttf")});
    const auto available = ProofFontCollection::activeAvailableFonts(collection.styles());
    ASSERT_EQ(available.size(), 1u);
    EXPECT_EQ(available[0].binaryURL->filename(), "A.otf");
    // The default now points at the text file. A.otf is the only active available font, so it is
    // used instead.
    collection.defaultID = collection.styles()[0].id;
    EXPECT_EQ(collection.defaultStyle()->binaryURL->filename(), "A.otf");
    EXPECT_TRUE(ProofFontCollection::hasUnusableFile(collection.styles()[2]));
    EXPECT_FALSE(ProofFontCollection::hasUnusableFile(collection.styles()[1]));
    EXPECT_EQ(collection.distinctFontSourceCount(), 2);  // the font list button warns of both
    // With no usable font left, the damaged file itself is the default font.
    collection.setStyles({file("Cut.ttf")});
    EXPECT_EQ(collection.defaultStyle()->binaryURL->filename(), "Cut.ttf");
}

TEST_F(ProofFontCollectionTest, SortingThroughTheSetters) {
    ProofFontCollection collection;
    // Stored names make a font sortable without reading its file, which lets the missing Gone.otf
    // take part. The parameter hides the fixture's method of the same name, hence this->file.
    auto named = [&](const std::string& file, const std::string& family) {
        ProofFont font = this->file(file);
        font.storedFamilyName = family;
        font.storedStyleName = "R";
        return font;
    };
    collection.sortActively = true;
    SortCriterion byFamily;
    byFamily.attribute = SortAttribute::Kind::familyName;
    collection.setSortCriteria({byFamily});
    collection.setStyles({named("Gone.otf", "C"), named("A.otf", "B"), named("B.otf", "A")});
    EXPECT_EQ(names(collection), (std::vector<std::string>{"B.otf", "A.otf", "Gone.otf"}));
    // The default is picked from the order as given, C, B, A, before sorting. Gone.otf is missing,
    // so A.otf is taken, and it keeps that role at index 1 although B.otf now leads the list.
    EXPECT_EQ(collection.defaultID, collection.styles()[1].id) << "the first available font as given";
    collection.setSortCriteria({});
    EXPECT_EQ(names(collection), (std::vector<std::string>{"B.otf", "A.otf", "Gone.otf"})) << "no criteria: unchanged";
    collection.setSortCriteria({byFamily});
    auto unknown = file("C.otf");  // an existing file without names: not ready
    // One font that is not ready holds back the whole sort. By family B.otf (A) would come before
    // A.otf (Z), but the given order stays.
    collection.setStyles({named("A.otf", "Z"), unknown, named("B.otf", "A")});
    EXPECT_EQ(names(collection), (std::vector<std::string>{"A.otf", "C.otf", "B.otf"}));
}

TEST_F(ProofFontCollectionTest, RemoveMoveAndOffsetsOutOfRange) {
    ProofFontCollection collection;
    collection.setStyles({file("A.otf"), file("B.otf"), file("C.otf")});
    // The target is a position in the list before the move and is limited to its ends: 99 means
    // after the last font.
    collection.moveStyles({0}, 99);
    EXPECT_EQ(names(collection), (std::vector<std::string>{"B.otf", "C.otf", "A.otf"}));
    // A negative target means the front, and the moved fonts keep their order among themselves:
    // from B, C, A the fonts at 1 and 2 go first, giving C, A, B.
    collection.moveStyles({1, 2}, -3);
    EXPECT_EQ(names(collection), (std::vector<std::string>{"C.otf", "A.otf", "B.otf"}));
    // Index 7 does not exist and is ignored. Target 2 is counted with C still in place, so C lands
    // before B, which was at 2, and not at the end.
    collection.moveStyles({0, 7}, 2);
    EXPECT_EQ(names(collection), (std::vector<std::string>{"A.otf", "C.otf", "B.otf"}));
    // Index 5 is ignored here too, and only the font really removed is returned.
    const auto removed = collection.removeStyles({1, 5});
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].binaryURL->filename(), "C.otf");
    EXPECT_EQ(names(collection), (std::vector<std::string>{"A.otf", "B.otf"}));
}

TEST_F(ProofFontCollectionTest, ProjectStyleMembershipAndDerivedSets) {
    Style master{"m", {}, "Regular", StyleType::source, true, {}};
    Style instance{"i", {}, "Bold", StyleType::staticInstance, true, {}};
    auto glyphs = project(FontProject::FontProjectType::GlyphsFormat3, {master, instance});
    auto ufo = project(FontProject::FontProjectType::UFO, {{"u", {}, "Bold", StyleType::generic, true, {}}});
    auto& directory = FontProjectDirectory::shared();
    directory.setOtherProjects({glyphs, ufo});
    ProofFontCollection collection;
    auto added = collection.addStyles({glyphs.styles[0], glyphs.styles[1], ufo.styles[0]});
    EXPECT_EQ(added.size(), 3u);
    // Three styles were added but only one request was made, for the static instance. The source
    // style and the UFO style ask for no permanent ID.
    ASSERT_EQ(directory.permanentInstanceIDRequests().size(), 1u);
    EXPECT_EQ(directory.permanentInstanceIDRequests()[0][0].id, "i");
    // Adding again: nothing new, the existing fonts come back.
    added = collection.addStyles({glyphs.styles[1], glyphs.styles[1]});
    // The same style twice in one call returns its existing font once.
    EXPECT_EQ(added.size(), 1u);
    EXPECT_EQ(collection.styles().size(), 3u);
    // A copy that differs in any field counts as another style.
    Style changed = glyphs.styles[0];
    changed.info = FontInfo();
    // contains() compares the whole style, so the added info makes it a stranger, while
    // usesAnyOfStyles() still recognizes it as the same style of the same project.
    EXPECT_FALSE(collection.contains(changed));
    EXPECT_TRUE(collection.usesAnyOfStyles({changed}));
    // The changed copy matches no font in the list, and the two equal entries of this call are not
    // merged: the list grows from three to five.
    EXPECT_EQ(collection.addStyles({changed, changed}).size(), 2u);
    EXPECT_EQ(collection.styles().size(), 5u);

    auto inactive = file("A.otf");
    inactive.active = false;
    auto styles = collection.styles();
    styles.push_back(inactive);
    styles.push_back(file("A.otf"));
    collection.setStyles(styles);
    EXPECT_EQ(collection.binaryVariantURLs().size(), 1u) << "one file, face and location";
    ASSERT_EQ(collection.ufoProjectSourceURLs().size(), 1u);
    EXPECT_EQ(collection.ufoProjectSourceURLs()[0].second, *ufo.fileURL);
    collection.defaultID = collection.styles()[1].id;  // the instance
    const auto prioritized = collection.prioritizedGlyphsProjectStyles();
    // Four fonts come from the Glyphs project: the master, the instance and two changed copies of
    // the master. The copies count as the master, which leaves two, and the instance leads because
    // it is the default.
    ASSERT_EQ(prioritized.size(), 2u);
    EXPECT_EQ(prioritized[0].asProjectStyle()->styleID, "i");
    EXPECT_FALSE(collection.projectStylesAllHaveBinaries());
    // The file exists and both projects are known, so nothing is counted: the number covers only
    // sources that give no usable font.
    EXPECT_EQ(collection.distinctFontSourceCount(), 0);
}

TEST_F(ProofFontCollectionTest, MissingSourcesAndRelinking) {
    auto ufo = project(FontProject::FontProjectType::UFO, {{"u", {}, "Bold", StyleType::generic, true, {}}});
    ProofFontCollection collection;
    collection.setStyles({file("Gone.otf"), file("Gone.otf"), ProofFont::projectStyle(ufo.styles[0]),
                          ProofFont::projectStyle(ufo.styles[0]), ProofFont(), ProofFont()});
    // The two fonts of Gone.otf count as one, and so do the two of the UFO style, whose project is
    // not in the directory yet. A font with no source at all has nothing to be merged by, so the
    // two empty ones count as two.
    EXPECT_EQ(collection.distinctFontSourceCount(), 1 + 1 + 2);
    // Each pair goes from an old project ID to a new one. The new ID is unknown here, so the old
    // one alone decides the answer.
    EXPECT_TRUE(collection.usesChangedProjects({{ufo.id, Uuid::random()}}));
    FontProject renamed = ufo;
    renamed.id = Uuid::random();
    for (auto& style : renamed.styles) {
        style.parentID = renamed.id;
        style.styleName = "Renamed";
    }
    // The new project has to be in the directory before relinking, because the style is taken from
    // there: the font ends up with the name "Renamed", not just with a new parent ID.
    FontProjectDirectory::shared().setOpenProjects({renamed});
    collection.relinkChangedProjects({{ufo.id, renamed.id}});
    EXPECT_EQ(collection.styles()[2].associatedFontProjectStyle->parentID, renamed.id);
    EXPECT_EQ(collection.styles()[2].associatedFontProjectStyle->styleName, "Renamed");
    // The UFO style has its project again and drops out of the count; Gone.otf and the two empty
    // fonts remain.
    EXPECT_EQ(collection.distinctFontSourceCount(), 1 + 2);
}

TEST_F(ProofFontCollectionTest, AddingFontFilesAndFolders) {
    std::filesystem::path deep = folder / "tree";
    // Builds a chain of nested folders with one font in each, f1.ttf in tree/l1 up to f5.ttf in
    // tree/l1/l2/l3/l4/l5. Files directly in tree are level one, so f4.ttf is at level five and
    // f5.ttf at level six.
    for (int level = 1; level <= 5; ++level) {
        deep /= "l" + std::to_string(level);
        std::filesystem::create_directories(deep);
        std::filesystem::copy_file(test::dejaVuPath("DejaVuSans.ttf"), deep / ("f" + std::to_string(level) + ".ttf"));
    }
    test::writeFile(folder / "tree" / "notes.txt", "x");
    ProofFontCollection collection;
    auto added = collection.addFonts({folder / "tree"});
    // The text file directly in tree is not among the four: a folder search picks by type, while a
    // file named directly is taken as it is.
    EXPECT_EQ(added.size(), 4u) << "level five is found, level six is not";
    EXPECT_EQ(collection.addFonts({folder / "tree" / "notes.txt", folder / "tree" / "notes.txt"}).size(), 1u)
        << "a file chosen directly is added whatever its type, once";
    const auto staticFile = folder / "tree" / "l1" / "f1.ttf";
    const size_t before = collection.styles().size();
    added = collection.addFonts({staticFile});
    EXPECT_EQ(collection.styles().size(), before) << "a static file is not added again";
    // The list did not grow, but the existing font is returned, so a caller can still select it.
    ASSERT_EQ(added.size(), 1u);
    // The path with a "." step is recognized as the same file and not added, but unlike the exact
    // path above it returns no font.
    EXPECT_TRUE(collection.addFonts({folder / "tree" / "l1" / "." / "f1.ttf"}).empty()) << "another URL of the path";

    std::filesystem::copy_file(test::fixturePath("kn-variable.ttf"), folder / "V.ttf");
    collection.addFonts({folder / "V.ttf"});
    added = collection.addFonts({folder / "V.ttf"});
    // The call returns the font from the first call along with the new one, hence two.
    EXPECT_EQ(added.size(), 2u) << "a variable file is added again";
}

TEST_F(ProofFontCollectionTest, FileFormBothWays) {
    ProofFontCollection empty;
    EXPECT_EQ(sharedJSONEncoder().encode(empty), R"({"default":0,"fontProjects":[],"styles":[]})");
    empty.sortActively = true;
    // The sort switch is not written when there are no criteria, so an empty collection with it
    // and one without it have the same JSON.
    EXPECT_EQ(sharedJSONEncoder().encode(empty), R"({"default":0,"fontProjects":[],"styles":[]})");
    const auto readEmpty = sharedJSONDecoder().decode<ProofFontCollection>(R"({"styles": []})");
    EXPECT_FALSE(readEmpty.sortActively);
    EXPECT_FALSE(readEmpty.defaultID);

    const std::string a = (folder / "A.otf").string(), b = (folder / "B.otf").string();
    auto read = [](const std::string& json) { return sharedJSONDecoder().decode<ProofFontCollection>(json); };
    // The text stops after "default": so that each case below can complete it with its own number.
    // The middle font is missing on purpose.
    const std::string three = R"({"styles": [{"filePath": ")" + a + R"("}, {"filePath": "/gone.otf"}, {"filePath": ")" + b +
                              R"("}], "default": )";
    auto third = read(three + "2}");
    EXPECT_EQ(third.defaultID, third.styles()[2].id);
    auto seven = read(three + "7}");
    // A default beyond the end is limited to the last font, and a negative one to the first.
    EXPECT_EQ(seven.defaultID, seven.styles()[2].id);
    auto negative = read(three + "-2}");
    EXPECT_EQ(negative.defaultID, negative.styles()[0].id);
    auto unavailable = read(three + "1}");
    // Index 1 is in range but names the missing file, so the first available font is taken
    // instead.
    EXPECT_EQ(unavailable.defaultID, unavailable.styles()[0].id);
    // A list of styles is required, and an unknown slant origin is an error. Sort criteria are
    // read more leniently below, where bad entries are only dropped.
    EXPECT_THROW(read(R"({"default": 0})"), DecodingError);
    EXPECT_THROW(read(R"({"styles": [], "slantOrigin": "middle"})"), DecodingError);
    const auto lenient = read(R"({"styles": [], "sortActively": true, "sortCriteria": [{"attribute": "weight", "order": "ascending"},
        {"attribute": "heft", "order": "ascending"}, {"attribute": "weight", "order": "descending"}]})");
    // Of three criteria one survives: "heft" is unknown, and the second "weight" repeats an
    // attribute already used, so the first one and its ascending order stand.
    ASSERT_EQ(lenient.sortCriteria().size(), 1u);
    EXPECT_EQ(lenient.sortCriteria()[0].order, SortOrder::forward);
    EXPECT_TRUE(read(R"({"styles": [], "sortCriteria": "weight"})").sortCriteria().empty());

    // The older form is a bare array with no default, so the first available font becomes the
    // default, here the one at index 1.
    const auto older = read(R"([{"filePath": "/gone.otf"}, {"filePath": ")" + b + R"("}])");
    EXPECT_EQ(older.defaultID, older.styles()[1].id);
    EXPECT_THROW(read(R"([{"filePath": 3}])"), DecodingError);
}

TEST_F(ProofFontCollectionTest, ProjectStylesAreWrittenAsRecordsAndRelinkedOnReading) {
    auto& directory = FontProjectDirectory::shared();
    auto ufo = project(FontProject::FontProjectType::UFO, {{"u", {}, "Bold", StyleType::generic, true, {}}});
    FontProject unsaved;
    unsaved.id = Uuid::random();
    unsaved.familyName = "Unsaved";
    // This project has no file, so only its ID can identify it. The style further down belongs to
    // a project that the directory does not know at all.
    unsaved.styles = {{"n", unsaved.id, "Light", StyleType::generic, true, {}}};
    directory.setOtherProjects({ufo, unsaved});
    Style unknown{"x", Uuid::random(), "Gone", StyleType::source, true, {}};
    ProofFontCollection collection;
    collection.setStyles({ProofFont::projectStyle(ufo.styles[0]), ProofFont::projectStyle(ufo.styles[0]),
                          ProofFont::projectStyle(unsaved.styles[0]), ProofFont::projectStyle(unknown)});
    const Json written = json_text::parseOrdered(sharedJSONEncoder().encode(collection));
    // Four fonts lead to two records: the two uses of the UFO style share one, the unsaved project
    // has its own, and the unknown project gets none.
    ASSERT_EQ(written["fontProjects"].size(), 2u);
    EXPECT_FALSE(written["fontProjects"][1].contains("filePath"));
    // A style refers to its project by file path where there is one and by ID otherwise, also for
    // the unknown project. The linked style itself is not written; it is looked up anew on
    // reading.
    EXPECT_EQ(written["styles"][0]["fontProjectStyle"]["project"], written["fontProjects"][0]["filePath"]);
    EXPECT_EQ(written["styles"][2]["fontProjectStyle"]["project"], unsaved.id.uuidString());
    EXPECT_EQ(written["styles"][3]["fontProjectStyle"]["project"], unknown.parentID.uuidString());
    EXPECT_FALSE(written["styles"][0].contains("associatedFontProjectStyle"));

    // Read back while the UFO project is open: its own style is linked.
    Style live = ufo.styles[0];
    // The open project keeps its ID and file and only the style's name differs, so "Live" proves
    // that the link comes from the open project and not from the written record.
    live.styleName = "Live";
    FontProject open = ufo;
    open.styles = {live};
    directory.setOtherProjects({});
    directory.setOpenProjects({open});
    const auto read = sharedJSONDecoder().decode<ProofFontCollection>(written.dump());
    EXPECT_EQ(read.styles()[0].associatedFontProjectStyle->styleName, "Live");
    EXPECT_FALSE(read.styles()[2].associatedFontProjectStyle) << "the unsaved project is not known now";
    // The names from the record stay with the font, so it can still be named while its project is
    // unknown.
    EXPECT_EQ(read.styles()[2].storedFamilyName, "Unsaved");
    EXPECT_EQ(read.styles()[2].storedStyleName, "Light");
    EXPECT_FALSE(read.styles()[3].associatedFontProjectStyle);

    // A project closed since: a placeholder at its file, with the style rebuilt and recorded.
    directory.reset();
    // This maps the ID of the project that had no file to the place where it has been saved since,
    // which is how the font at index 2 finds Saved.ufo below.
    directory.setNewProjectRecords({{unsaved.id, (folder / "Saved.ufo").string()}});
    const auto again = sharedJSONDecoder().decode<ProofFontCollection>(written.dump());
    const auto placeholder = again.styles()[0].fontProject();
    ASSERT_TRUE(placeholder);
    // The placeholder has an ID of its own, so the old project ID must not be relied on after
    // reading. Two fonts refer to the same style, but it is rebuilt only once.
    EXPECT_NE(placeholder->id, ufo.id);
    EXPECT_EQ(placeholder->styles.size(), 1u);
    EXPECT_EQ(again.styles()[2].fontProject()->fileURL, folder / "Saved.ufo");
    EXPECT_EQ(again.slantOrigin, SlantedSideBearingOrigin::baseline);
}

}  // namespace
}  // namespace kn
