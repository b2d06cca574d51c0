/*
 * Checks how a ProofFont is read from JSON, written back, compared, described and pasted. Most
 * cases build a font with readFont or with the file and projectStyle factories, change its public
 * fields and compare the answers it derives from them. Project styles are resolved through the
 * shared FontProjectDirectory and cached facts come from the shared FontDataCache, and both
 * outlive a single test. The fixture therefore resets the directory after each test, while a test
 * that fills the cache removes its own entry.
 */
#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/fonts/font_data_cache.hpp"
#include "app/fonts/proof_font.hpp"
#include "app/fonts/proof_font_transfer.hpp"
#include "app/projects/font_project_directory.hpp"
#include "app/values/coding_user_info.hpp"
#include "platform/native/core/json_text.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

ProofFont readFont(const std::string& json) { return sharedJSONDecoder().decode<ProofFont>(json); }

// The key is set just for the engine form, so the plain form is encoded with the key absent rather
// than false.
Json written(const ProofFont& font, bool engine = false) {
    JSONEncoder encoder;
    if (engine) encoder.userInfo[coding_user_info::encodeForProofGenKey] = true;
    return encoder.encodeToJson(font);
}

// Kept as text because a JSON literal below splices it in. It has to stand before projectID, which
// is parsed from it during static initialization.
const std::string projectText = "11111111-2222-3333-4444-555555555555";
const Uuid projectID = *Uuid::fromString(projectText);

// Styles made here share the project and the name "Bold", so two of them differ by id and type
// alone unless a test changes more.
FontProject::Style style(const std::string& id, FontProject::StyleType type = FontProject::StyleType::generic) {
    return FontProject::Style{id, projectID, "Bold", type, true, std::nullopt};
}

// HOME is pinned so that "~/Fonts/A.otf" expands to /home/bob/Fonts/A.otf on any machine, and so
// that writing can shorten it again.
class ProofFontTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so projects registered by one test cannot resolve the
    // styles of the next.
    void TearDown() override { FontProjectDirectory::shared().reset(); }
    test::ScopedEnvironment home{"HOME", "/home/bob"};
};

TEST_F(ProofFontTest, ReadsRecordsWithTheirFallbacks) {
    const auto plain = readFont(R"({"filePath": "~/Fonts/A.otf"})");
    EXPECT_TRUE(plain.active);
    EXPECT_EQ(plain.binaryURL, url::Url("/home/bob/Fonts/A.otf"));
    EXPECT_FALSE(plain.storedInfo);
    EXPECT_FALSE(plain.fallbackInfo);
    EXPECT_TRUE(plain.fontAttributes.attributes.empty());
    // The text carries no id, so each read makes a new one, even for identical records.
    EXPECT_NE(plain.id, readFont(R"({"filePath": "~/Fonts/A.otf"})").id);
    // A null or wrongly typed "active" falls back to true, whereas a wrongly typed "filePath"
    // makes the whole read fail.
    for (const char* json : {R"({"active": null})", R"({"active": "yes"})"}) EXPECT_TRUE(readFont(json).active) << json;
    EXPECT_FALSE(readFont(R"({"active": false})").active);
    EXPECT_THROW(readFont(R"({"filePath": 3})"), DecodingError);
    EXPECT_THROW(readFont("[]"), DecodingError);

    // With both kinds of style present, fontProjectStyle is kept and the associated one dropped.
    // Its style name "Light" also replaces the separate "Kept".
    const auto both = readFont(R"({"fontProjectStyle": {"id": "s", "type": "generic", "active": true, "project": "/p.ufo", "styleName": "Light"},
        "associatedFontProjectStyle": {"id": "t", "parentID": ")" + projectText + R"(", "type": "generic", "active": true},
        "styleName": "Kept"})");
    EXPECT_TRUE(both.fontProjectStyle);
    EXPECT_FALSE(both.associatedFontProjectStyle);
    EXPECT_EQ(both.storedStyleName, "Light");

    // The names inside "info" win over the separate ones, so "Other" is not used.
    const auto named = readFont(R"({"info": {"familyName": "Info", "styleName": "Black", "upm": 1000, "fontSlant": 0}, "familyName": "Other"})");
    EXPECT_EQ(named.storedFamilyName, "Info");
    EXPECT_EQ(named.fallbackInfo->familyName, "Info");
    // A lone family name still builds fallback info, with the style name left empty.
    const auto familyOnly = readFont(R"({"familyName": "Fam"})");
    EXPECT_EQ(familyOnly.fallbackInfo, FallbackFontInfo::names("Fam", std::nullopt));
}

TEST_F(ProofFontTest, AxisValuesAndNamedInstancesAgainstAVariableFont) {
    const std::string file = test::fixturePath("kn-variable.ttf").string();
    // The axis values are matched against the instances in the font file: wght 700 with wdth 100
    // is the one called "Bold", so the name is filled in although the record has none.
    const auto bold = readFont(R"({"filePath": ")" + file + R"(", "axisValues": "wght 700, wdth 100"})");
    EXPECT_EQ(bold.fontAttributes.variableAxisValues(), (AxisValues{{"wght", 700}, {"wdth", 100}}));
    EXPECT_EQ(bold.namedInstanceName, "Bold");
    EXPECT_EQ(bold.displayStyleName(), "Bold");
    // The opposite direction: the name is looked up in the file and supplies both axis values, 600
    // and 75.
    const auto byName = readFont(R"({"filePath": ")" + file + R"(", "namedInstance": "semibold condensed"})");
    EXPECT_EQ(byName.fontAttributes.variableAxisValues(), (AxisValues{{"wght", 600}, {"wdth", 75}}));
    // No instance sits at wght 555, so the instance name and styleName() stay empty and just the
    // display text says "Custom".
    const auto custom = readFont(R"({"filePath": ")" + file + R"(", "axisValues": "wght 555", "familyName": "F"})");
    EXPECT_FALSE(custom.namedInstanceName);
    EXPECT_FALSE(custom.styleName());
    EXPECT_EQ(custom.displayStyleName(), "Custom");
    // Each text is unusable: a tag without a number, a word as the number, a tag of three letters,
    // a NaN. None of them throws; the named instance decides instead, and "Bold" gives 700 and
    // 100.
    for (const char* text : {"wght 700 wdth", "wght bold", "wg 700", "wght nan"}) {
        const auto font = readFont(R"({"filePath": ")" + file + R"(", "axisValues": ")" + text + R"(", "namedInstance": "Bold"})");
        EXPECT_EQ(font.namedInstanceName, "Bold") << text;
        EXPECT_EQ(font.fontAttributes.variableAxisValues(), (AxisValues{{"wght", 700}, {"wdth", 100}})) << text;
    }
    // The name wins over the axis values when writing.
    auto json = written(bold);
    EXPECT_EQ(json["namedInstance"], "Bold");
    EXPECT_FALSE(json.contains("axisValues"));
    // An empty instance name counts as no name, so the axis values are written after all, without
    // the comma that the text read above had.
    ProofFont unnamed = bold;
    unnamed.namedInstanceName = "";
    EXPECT_EQ(written(unnamed)["axisValues"], "wght 700 wdth 100");
}

TEST_F(ProofFontTest, WritesTheFileAndEngineForms) {
    ProofFont font = ProofFont::file("/home/bob/Fonts/A.otf");
    font.fontAttributes.setCollectionIndex(2);
    // The whole object is compared, which also shows that the collection index set above adds no
    // key.
    EXPECT_EQ(written(font), (Json{{"active", true}, {"filePath", "~/Fonts/A.otf"}}));
    EXPECT_EQ(written(font, true)["allGlyphsUsed"], false);
    EXPECT_FALSE(readFont(written(font).dump()).fontAttributes.collectionIndex()) << "the face is not stored";
    ProofFont project = ProofFont::projectStyle(style("s1"));
    // The path of a compiled binary is not written for a project style. The record refers to the
    // style, and the binary has to be supplied again after reading.
    project.binaryURL = url::Url("/tmp/compiled.ttf");
    const Json projectJson = written(project);
    EXPECT_TRUE(projectJson.contains("associatedFontProjectStyle"));
    EXPECT_FALSE(projectJson.contains("filePath"));
    EXPECT_EQ(projectJson["styleName"], "Bold");
}

TEST_F(ProofFontTest, EqualityByFileFaceAndAxesOrByProjectStyle) {
    ProofFont a = ProofFont::file("/f/A.otf"), b = ProofFont::file("/f/A.otf");
    // A stored name takes no part in equality; the axis values set next do.
    b.storedFamilyName = "Other";
    EXPECT_EQ(a, b);
    b.fontAttributes.setVariableAxisValues(AxisValues{{"wght", 700}});
    EXPECT_FALSE(a == b);
    a.fontAttributes.setCollectionIndex(0);
    // A new b drops the axis values set above, leaving the index as the one difference from a.
    b = ProofFont::file("/f/A.otf");
    EXPECT_EQ(a, b) << "an absent index counts as 0";
    // Once a project style has a binary, it equals a plain file font with the same path. Without
    // binaries, as in the next checks, the style ids decide.
    ProofFont compiled = ProofFont::projectStyle(style("s1"));
    compiled.binaryURL = url::Url("/f/A.otf");
    EXPECT_EQ(compiled, b);
    EXPECT_EQ(ProofFont::projectStyle(style("s1")), ProofFont::projectStyle(style("s1")));
    EXPECT_FALSE(ProofFont::projectStyle(style("s1")) == ProofFont::projectStyle(style("s2")));
    // Styles of two projects with one file are the same style.
    FontProject first, second;
    first.id = projectID;
    second.id = Uuid::random();
    first.fileURL = second.fileURL = url::Url("/p/Same.ufo");
    // The styles hold different project ids, and the shared file is known just to the directory,
    // so both projects must be registered before the comparison.
    FontProjectDirectory::shared().setOtherProjects({first, second});
    auto moved = style("s1");
    moved.parentID = second.id;
    EXPECT_EQ(ProofFont::projectStyle(style("s1")), ProofFont::projectStyle(moved));
    // A duplicate is a font of its own: it gets a new id and gives up the tie to the project
    // style.
    ProofFont duplicate = compiled.duplicated();
    EXPECT_NE(duplicate.id, compiled.id);
    EXPECT_FALSE(duplicate.associatedFontProjectStyle);
}

TEST_F(ProofFontTest, FactsOfBinaryFonts) {
    // The file does not exist. Its name and kind are derived from the path and the display name
    // from the stored names, so a lost font can still be described.
    const auto gone = readFont(R"({"filePath": "/nowhere/Gone.otf", "familyName": "Gone", "styleName": "Bold"})");
    EXPECT_FALSE(gone.sourceIsAvailable());
    EXPECT_EQ(gone.fileNameDescription(), "Gone.otf");
    EXPECT_EQ(gone.kindDescription(), "OTF");
    EXPECT_EQ(gone.displayName(), "Gone Bold");
    EXPECT_EQ(gone.description(), "Type:  OTF\nGone.otf");
    // A font without any source answers with a placeholder where text is shown, and with an empty
    // optional where a value is asked for.
    const ProofFont none;
    EXPECT_EQ(none.fileNameDescription(), "Missing font project or file");
    EXPECT_FALSE(none.kindDescription());
    EXPECT_FALSE(none.sourceIdentity());
    EXPECT_EQ(none.displayName(), "Missing font project or file");

    // Cached info wins over stored info; the font's own axis values override.
    ProofFont font = readFont(R"({"filePath": "/cached/F.ttf", "info": {"familyName": "Stored", "styleName": "R", "upm": 1000, "fontSlant": 0, "axisValues": {"wght": 400}}})");
    EXPECT_EQ(font.info()->axisValues.at("wght"), 400);
    font.fontAttributes.setVariableAxisValues(AxisValues{{"wght", 700}});
    EXPECT_EQ(font.info()->axisValues.at("wght"), 700);
    FontInfo cached;
    cached.familyName = "Cached";
    // The entry is stored and removed under the font's variant identity, so the font must not be
    // changed between the two calls.
    FontDataCache::shared().setVariantInfo(cached, *font.variantIdentity());
    EXPECT_EQ(font.familyName(), "Cached");
    FontDataCache::shared().removeVariantData(*font.variantIdentity());
}

TEST_F(ProofFontTest, FactsOfProjectStylesInEachProjectState) {
    test::TemporaryFolder folder;
    // An empty file is enough, since the checks ask whether the source is available and not what
    // it holds.
    test::writeFile(folder / "Open.ufo", "");
    auto& directory = FontProjectDirectory::shared();
    // No project is registered yet, so the style cannot be resolved. The kind still follows from
    // the style's type: source gives "Master", generic gives "UFO".
    const auto lost = ProofFont::projectStyle(style("s1", FontProject::StyleType::source));
    EXPECT_EQ(lost.fileNameDescription(), "Missing font project");
    EXPECT_FALSE(lost.sourceIsAvailable());
    EXPECT_EQ(lost.kindDescription(), "Master");
    EXPECT_EQ(ProofFont::projectStyle(style("s1")).kindDescription(), "UFO");
    EXPECT_EQ(lost.description(), "Type:  Master\nMissing font project");

    FontProject project;
    project.id = projectID;
    project.familyName = "Proj";
    project.styles = {style("s1")};
    // The directory receives a copy of the project, so each later change to the local one has to
    // be handed over again.
    directory.setOtherProjects({project});
    const auto unsaved = ProofFont::projectStyle(style("s1"));
    EXPECT_EQ(unsaved.fileNameDescription(), "Not yet saved");
    EXPECT_FALSE(unsaved.sourceIsAvailable());
    EXPECT_EQ(unsaved.displayName(), "Proj Bold");

    // The font made above is not rebuilt. It asks the directory at each call, so its answers
    // change with the registered project.
    project.fileURL = folder / "Open.ufo";
    directory.setOtherProjects({project});
    EXPECT_TRUE(unsaved.sourceIsAvailable()) << "a UFO is usable from its file";
    // The file exists and the project is known, but it has no style with this id, so there is no
    // source to use.
    EXPECT_FALSE(ProofFont::projectStyle(style("gone")).sourceIsAvailable());
    project.type = FontProject::FontProjectType::GlyphsFormat3;
    directory.setOtherProjects({project});
    EXPECT_FALSE(unsaved.sourceIsAvailable()) << "a Glyphs project only while open";
    // The other projects are emptied first, so that the project is found among the open ones and
    // nowhere else.
    directory.setOtherProjects({});
    directory.setOpenProjects({project});
    EXPECT_TRUE(unsaved.sourceIsAvailable());

    // With a binary, the source identity switches to the file while the project style identity
    // stays, so the style can still be found.
    ProofFont compiled = unsaved;
    compiled.binaryURL = url::Url("/b/current.ttf");
    EXPECT_EQ(compiled.sourceIdentity()->description(), "binaryFile(current.ttf)");
    EXPECT_EQ(compiled.projectStyleIdentity()->description(), "projectStyle(11111111..., style: s1)");
    // A project style's info fills axis values the cache lacks.
    auto withInfo = style("s1");
    withInfo.info = FontInfo();
    withInfo.info->axisValues = {{"wdth", 100}, {"wght", 300}};
    ProofFont styled = ProofFont::projectStyle(withInfo);
    // The merge goes axis by axis: wght is in both and the cached 500 wins over 300, while wdth
    // 100 comes from the style.
    FontInfo cached;
    cached.axisValues = {{"wght", 500}};
    FontDataCache::shared().setVariantInfo(cached, *styled.variantIdentity());
    EXPECT_EQ(styled.info()->axisValues, (AxisValues{{"wdth", 100}, {"wght", 500}}));
    FontDataCache::shared().removeVariantData(*styled.variantIdentity());
}

TEST_F(ProofFontTest, ProjectStyleUpdatesAndBinaries) {
    ProofFont font = ProofFont::projectStyle(style("s1"));
    auto renamed = style("s1");
    renamed.styleName = "Renamed";
    auto otherProject = renamed;
    otherProject.parentID = Uuid::random();
    // The update replaces the font's own copy of the style, which is how the new name arrives. A
    // file font has no style to update and gains none from the list.
    font.updateProjectStyle({otherProject, style("s2"), renamed});
    EXPECT_EQ(font.associatedFontProjectStyle->styleName, "Renamed");
    ProofFont file = ProofFont::file("/f/A.otf");
    file.updateProjectStyle({renamed});
    EXPECT_FALSE(file.associatedFontProjectStyle);
    // Binaries are looked up by project id and style id together. Style s2 has no entry, so its
    // font keeps an empty binaryURL.
    std::unordered_map<FontSourceIdentity, url::Url> binaries{
        {FontSourceIdentity::projectStyle(projectID, "s1"), url::Url("/build/current.ttf")}};
    font.adoptProjectStyleBinary(binaries);
    EXPECT_EQ(font.binaryURL, url::Url("/build/current.ttf"));
    ProofFont other = ProofFont::projectStyle(style("s2"));
    other.adoptProjectStyleBinary(binaries);
    EXPECT_FALSE(other.binaryURL);
}

TEST_F(ProofFontTest, PastedFontsKeepTheirOrderAndSkipBadItems) {
    ProofFont a = ProofFont::file("/p/A.otf"), c = ProofFont::file("/p/C.otf");
    a.fontAttributes.setCollectionIndex(3);
    // The middle item is a plain string instead of an object. It is dropped without disturbing its
    // neighbours, so two fonts remain in their order.
    const Json items = Json::array({json_text::parseOrdered(proof_font_transfer::transferData(a)), Json("not a font"),
                                    json_text::parseOrdered(proof_font_transfer::transferData(c))});
    const auto pasted = proof_font_transfer::loadProofFonts(items.dump());
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted[0].binaryURL, a.binaryURL);
    // The face index does not survive the transfer, and the pasted font gets an id of its own, so
    // it can stand beside the font it was copied from.
    EXPECT_FALSE(pasted[0].fontAttributes.collectionIndex());
    EXPECT_NE(pasted[0].id, a.id);
    EXPECT_EQ(pasted[1].binaryURL, c.binaryURL);
    // Text that is not an array, or not JSON at all, gives an empty list instead of an exception.
    EXPECT_TRUE(proof_font_transfer::loadProofFonts("{}").empty());
    EXPECT_TRUE(proof_font_transfer::loadProofFonts("nonsense").empty());
    EXPECT_EQ(proof_font_transfer::loadProofFonts(proof_font_transfer::clipboardData({a, c})).size(), 2u);
}

}  // namespace
}  // namespace kn
