/*
 * Takes font project records through the shared JSON coders and drives FontProjectDirectory
 * through matching, loading, snapshots, observers and instance requests. The coding tests decode
 * raw JSON text, then compare the fields and in part the text written back. The directory tests
 * all work on one process-wide object, so each resets it or loads a state before relying on its
 * contents and resets it again at the end.
 */
#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/projects/font_project_directory.hpp"
#include "app/projects/font_project_info.hpp"
#include "platform/native/core/json_text.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

const std::string projectID = "11111111-2222-3333-4444-555555555555";

// The extra text lands just before the closing brace, so it must be empty or begin with a comma.
// The second style has an unknown type on purpose.
std::string projectJson(const std::string& extra) {
    return R"({"id": ")" + projectID + R"(", "type": "UFO", "styles": [)" +
           R"({"id": "s1", "parentID": ")" + projectID + R"(", "type": "generic", "active": true},)" +
           R"({"id": "s2", "parentID": ")" + projectID + R"(", "type": "nonsense", "active": true}])" + extra + "}";
}

TEST(FontProject, ReadsWithDefaultsAndDropsBadStyles) {
    ErrorReporter::shared().clear();
    // A null familyName and an absent styleName both fall back to a default. Of the two styles s1
    // alone is kept, because "nonsense" is not a style type.
    const auto project = sharedJSONDecoder().decode<FontProject>(projectJson(R"(, "familyName": null, "fileURL": "file:///tmp/A%20B.ufo")"));
    EXPECT_EQ(project.familyName, "Untitled Font");
    EXPECT_TRUE(project.hasUnsavedChanges);
    ASSERT_EQ(project.styles.size(), 1u);
    EXPECT_EQ(project.styles[0].styleName, "Untitled Style");
    EXPECT_EQ(project.fileURL, url::Url("/tmp/A B.ufo"));
    const Json written = json_text::parseOrdered(sharedJSONEncoder().encode(project));
    EXPECT_EQ(written["fileURL"], "file:///tmp/A%20B.ufo");
    // Type names are case-sensitive: "UFO" decodes and "ufo" throws. A bad project type fails the
    // whole decode, while a bad style type costs just that style.
    EXPECT_THROW(sharedJSONDecoder().decode<FontProject>(R"({"id": ")" + projectID + R"(", "type": "ufo", "styles": []})"),
                 DecodingError);
    EXPECT_THROW(sharedJSONDecoder().decode<FontProject>(R"({"id": ")" + projectID + R"(", "type": "UFO"})"), DecodingError);
    ErrorReporter::shared().clear();
}

TEST(FontProjectInfo, CodesBothRecords) {
    const auto info = sharedJSONDecoder().decode<FontProjectInfo>(
        R"({"id": ")" + projectID + R"(", "familyName": "Fam", "type": "GlyphsFormat3"})");
    EXPECT_FALSE(info.filePath);
    // The absent filePath is left out of the text, not written as null.
    EXPECT_EQ(sharedJSONEncoder().encode(info), R"({"id":")" + projectID + R"(","familyName":"Fam","type":"GlyphsFormat3"})");
    const auto style = sharedJSONDecoder().decode<FontProjectStyleInfo>(
        R"({"id": "m1", "type": "source", "active": false, "project": "~/A.glyphs"})");
    EXPECT_EQ(json_text::parseOrdered(sharedJSONEncoder().encode(style))["styleName"], "");
    FontInfo fontInfo;
    fontInfo.styleName = "Bold";
    FontProjectStyleInfo withInfo = style;
    withInfo.info = fontInfo;
    const auto read = sharedJSONDecoder().decode<FontProjectStyleInfo>(
        json_text::parseOrdered(sharedJSONEncoder().encode(withInfo)).dump());
    // The stored name is still absent after the round trip, so "Bold" can come only from the font
    // info.
    EXPECT_FALSE(read.storedStyleName);
    EXPECT_EQ(read.styleName(), "Bold");
}

TEST(FontProjectInfo, MatchesOpenOtherNewAndPlaceholderProjects) {
    auto& directory = FontProjectDirectory::shared();
    directory.reset();
    const Uuid id = *Uuid::fromString(projectID);
    FontProject open;
    open.id = id;
    open.familyName = "Open";
    open.fileURL = url::Url("/elsewhere/Open.ufo");
    directory.setOpenProjects({open});
    const FontProjectInfo record{id, "Fam", std::string("/x/Fam.ufo"), FontProject::FontProjectType::UFO};
    // The open project wins on its id alone, although its name and path differ from the record's.
    EXPECT_EQ(record.matchingFontProject(directory)->familyName, "Open");

    directory.reset();
    auto placeholder = record.matchingFontProject(directory);
    ASSERT_TRUE(placeholder);
    EXPECT_NE(placeholder->id, id);
    EXPECT_EQ(placeholder->fileURL, url::Url("/x/Fam.ufo"));
    EXPECT_FALSE(placeholder->hasUnsavedChanges);
    // The second lookup gives back the placeholder made by the first, even though its id is not
    // the record's, so repeated lookups add one entry to the other projects.
    EXPECT_EQ(record.matchingFontProject(directory)->id, placeholder->id);
    EXPECT_EQ(directory.otherProjects().size(), 1u);

    directory.reset();
    const FontProjectInfo unsaved{id, "Fam", std::nullopt, FontProject::FontProjectType::UFO};
    EXPECT_FALSE(unsaved.matchingFontProject(directory));
    // With no path of its own and no open project the record matches nothing; the map then
    // supplies a path under the record's id.
    auto viaNew = unsaved.matchingFontProject(directory, std::map<Uuid, std::string>{{id, "/saved/Fam.ufo"}});
    ASSERT_TRUE(viaNew);
    EXPECT_EQ(viaNew->fileURL, url::Url("/saved/Fam.ufo"));
    directory.reset();
}

TEST(FontProjectDirectory, LoadsStateAndRecordsStyles) {
    auto& directory = FontProjectDirectory::shared();
    directory.loadState(R"({"other": [)" + projectJson("") + R"(], "newProjects": {")" + projectID + R"(": "/n.ufo"}})");
    EXPECT_TRUE(directory.allOpenProjects().empty());
    const Uuid id = *Uuid::fromString(projectID);
    EXPECT_EQ(directory.readNewProjectRecords().at(id), "/n.ufo");
    const auto before = directory.snapshot();
    FontProject::Style style{"s9", id, "Black", FontProject::StyleType::generic, true, std::nullopt};
    directory.recordStyleInUnopenProject(style);
    directory.recordStyleInUnopenProject(style);
    // One style came from the loaded state and "s9" adds one; recording it a second time leaves
    // the count at 2.
    EXPECT_EQ(directory.project(id)->styles.size(), 2u);
    EXPECT_EQ(before->other.front().styles.size(), 1u) << "a snapshot taken before never changes";
    EXPECT_FALSE(directory.unsavedStyle(id, "s9")) << "not open";
    int calls = 0;
    const int observer = directory.observeChangedProjectIDs([&] { ++calls; });
    directory.publishChangedProjectIDs({{id, Uuid::random()}});
    directory.removeObserver(observer);
    // This publish follows the removal, so the observer's count stays at 1.
    directory.publishChangedProjectIDs({});
    EXPECT_EQ(calls, 1);
    directory.requestPermanentInstanceIDs({});
    directory.requestPermanentInstanceIDs({style});
    // The empty request leaves no entry; the one with a style does.
    EXPECT_EQ(directory.permanentInstanceIDRequests().size(), 1u);
    EXPECT_THROW(directory.loadState(R"({"open": [{"id": "x"}]})"), DecodingError);
    directory.reset();
}

}  // namespace
}  // namespace kn
