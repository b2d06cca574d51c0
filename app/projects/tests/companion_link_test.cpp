/*
 * Checks how a font project describes itself, how the ID of an active companion plug-in is parsed,
 * and how a request reaches that companion as a JSON file. The parts meet in the last test: an ID
 * that ActiveCompanionPlugin accepts becomes a folder and file name below the requests folder, and
 * the decoded action becomes part of the file's content. That test runs on the SharedFolders
 * fixture, which points XDG_DATA_HOME at a folder of its own and restores the variable afterwards.
 * The variable belongs to the whole process, so such tests must not run in parallel threads.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/coding/coding.hpp"
#include "app/projects/active_companion_plugin.hpp"
#include "app/projects/companion_folders.hpp"
#include "app/projects/companion_request.hpp"
#include "app/projects/font_project.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/files/paths.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;
using Type = FontProject::StyleType;

// A temporary folder as $XDG_DATA_HOME for the shared folders, removed afterwards.
class SharedFolders : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("kn-companion-" + Uuid::random().uuidString());
        fs::create_directories(root_);
        const char* old = std::getenv("XDG_DATA_HOME");
        // Copied into a string at once, because the setenv below may invalidate the pointer that
        // getenv returned.
        if (old) old_ = old;
        setenv("XDG_DATA_HOME", root_.c_str(), 1);
    }
    void TearDown() override {
        // A variable that was unset before is unset again rather than left empty, so later tests
        // see the environment as it was.
        if (old_) setenv("XDG_DATA_HOME", old_->c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        fs::remove_all(root_);
    }
    fs::path root_;
    std::optional<std::string> old_;
};

// Builds a project in memory with style IDs s0, s1 and so on in the given order. The file URL
// stays at its default, so a test that reads from disk has to set it.
FontProject projectWith(FontProject::FontProjectType type, const std::vector<std::pair<Type, std::string>>& styles) {
    FontProject project;
    project.id = Uuid::random();
    project.type = type;
    for (size_t i = 0; i < styles.size(); ++i) {
        FontProject::Style style;
        style.id = "s" + std::to_string(i);
        style.parentID = project.id;
        style.type = styles[i].first;
        style.styleName = styles[i].second;
        project.styles.push_back(style);
    }
    return project;
}

TEST(FontProject, StylesDescriptions) {
    using P = FontProject::FontProjectType;
    const std::string en = "\u2002";
    struct Case {
        P type;
        std::vector<std::pair<Type, std::string>> styles;
        std::string expected;
    };
    // Static instances make up the export count. A variable instance V beside one static instance
    // leaves the count at 1 and supplies the name in parentheses, while V without a static
    // instance adds no export part. Icon sets and particle settings count for nothing: an icon set
    // and one source still read as one master.
    const std::vector<Case> cases{
        {P::UFO, {{Type::generic, "Bold"}}, "Bold"},
        {P::UFO, {{Type::generic, "A"}, {Type::generic, "B"}, {Type::generic, "C"}}, "3 Styles"},
        {P::GlyphsFormat3, {{Type::source, "Regular"}}, "1 Master (Regular)"},
        {P::GlyphsFormat3, {{Type::iconSet, "I"}, {Type::source, "Regular"}}, "1 Master (Regular)"},
        {P::GlyphsFormat3, {{Type::source, "A"}, {Type::source, "B"}, {Type::staticInstance, "C"}, {Type::staticInstance, "D"}},
         "2 Masters" + en + "2 Exports"},
        {P::GlyphsFormat3, {{Type::source, "A"}, {Type::variableInstance, "V"}, {Type::staticInstance, "Bold"}},
         "1 Master" + en + "1 Export (V)"},
        {P::GlyphsFormat3, {{Type::source, "A"}, {Type::staticInstance, "B"}, {Type::staticInstance, "C"}}, "1 Master" + en + "2 Exports"},
        {P::GlyphsFormat3, {{Type::source, "A"}, {Type::source, "B"}, {Type::staticInstance, "C"}}, "2 Masters" + en + "1 Export"},
        {P::GlyphsFormat3, {{Type::source, "A"}, {Type::source, "B"}, {Type::variableInstance, "V"}}, "2 Masters"},
        {P::GlyphsFormat3, {{Type::iconSet, "I"}, {Type::particleSettings, "P"}}, "No Styles"},
        {P::UFO, {}, "No Styles"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(projectWith(test.type, test.styles).stylesDescription(), test.expected) << test.expected;
    }
    // The type is asked for twice, yet A and C come back once, in project order, which puts C at
    // index 1.
    const auto project = projectWith(P::GlyphsFormat3, {{Type::source, "A"}, {Type::staticInstance, "B"}, {Type::source, "C"}});
    const auto sources = project.stylesOfTypes({Type::source, Type::source});
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[1].styleName, "C");
}

TEST(FontProject, GlyphsAppVersionFromTheFileHead) {
    const fs::path folder = fs::temp_directory_path() / ("kn-glyphs-" + Uuid::random().uuidString());
    fs::create_directories(folder / "P.glyphspackage");
    // Binary mode writes the bytes unchanged, and the temporary stream is closed at the end of the
    // statement, so the file is complete before it is read.
    auto write = [](const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
    write(folder / "A.glyphs", "{\n.appVersion = \"3866\";\nDisplayStrings = ();\n}");
    // The brace, the line break and 1100 spaces put the key at offset 1102.
    write(folder / "B.glyphs", "{\n" + std::string(1100, ' ') + ".appVersion = \"3866\";\n}");
    write(folder / "C.glyphs", "{\n.appVersion = \"99999999999999999999\";\n}");
    write(folder / "D.glyphs", "{\n.appVersion=\"12\" \xff;\n}");
    // A package is a folder, and its version comes from fontinfo.plist inside it. The extra spaces
    // around the equals sign have to be accepted.
    write(folder / "P.glyphspackage" / "fontinfo.plist", "{\n.appVersion   =  \"3865\";\n}");
    // A character cut by the 1024-byte limit is no reason to give up on the version before it.
    std::string cut = "{\n.appVersion = \"3866\";\nfamilyName = \"";
    // Filled up to 1023 bytes, so the first byte appended is the last of the 1024. In E that
    // leaves 0xc3 inside and 0xa9 outside; F starts one byte earlier, with 0xe2 and 0x80 inside
    // and 0x94 outside. In G the last byte is 0xff, which cannot begin a character and so is not a
    // cut one.
    cut.resize(1023, 'a');
    write(folder / "E.glyphs", cut + "\xc3\xa9\";\n}");
    write(folder / "F.glyphs", cut.substr(0, 1022) + "\xe2\x80\x94\";\n}");
    write(folder / "G.glyphs", cut + "\xff\";\n}");
    EXPECT_EQ(FontProject::appVersion(folder / "A.glyphs"), 3866);
    EXPECT_EQ(FontProject::appVersion(folder / "B.glyphs"), std::nullopt);  // beyond the first 1024 bytes
    EXPECT_EQ(FontProject::appVersion(folder / "C.glyphs"), std::nullopt);  // beyond 64 bits
    EXPECT_EQ(FontProject::appVersion(folder / "D.glyphs"), std::nullopt);  // not UTF-8
    EXPECT_EQ(FontProject::appVersion(folder / "missing.glyphs"), std::nullopt);
    EXPECT_EQ(FontProject::appVersion(folder / "E.glyphs"), 3866);  // "é" cut after its first byte
    EXPECT_EQ(FontProject::appVersion(folder / "F.glyphs"), 3866);  // "—" cut after two of its three bytes
    EXPECT_EQ(FontProject::appVersion(folder / "G.glyphs"), std::nullopt);  // a stray byte at the cut is still no UTF-8
    auto project = projectWith(FontProject::FontProjectType::GlyphsFormat3, {});
    project.fileURL = folder / "P.glyphspackage";
    EXPECT_EQ(project.glyphsAppVersion(), 3865);
    // The file URL of a folder, as the companion writes it, ends in "/".
    project.fileURL = url::fromUserPath("file://" + (folder / "P.glyphspackage").string() + "/");
    EXPECT_EQ(project.glyphsAppVersion(), 3865);
    // Only the type changes and the file stays readable, so the missing result comes from the type
    // alone.
    project.type = FontProject::FontProjectType::UFO;
    EXPECT_EQ(project.glyphsAppVersion(), std::nullopt);
    fs::remove_all(folder);
}

TEST(ActiveCompanionPlugin, ParsesIDs) {
    const std::string home = paths::homeFolder().filename().string();
    struct Case {
        std::string id;
        std::optional<FontEditor> editor;  // none: invalid
        std::string displayName;
    };
    // A known bundle identifier in the second piece decides over the letter, so X is accepted with
    // one and refused alone; an unknown one such as x.y falls back on the letter. IDs become file
    // names, where a slash, a NUL byte, "." or ".." cannot serve. On length, 2 + 248 = 250
    // characters pass and 2 + 250 = 252 do not; with the five of ".json" that makes 255 and 257,
    // on either side of the usual 255-byte limit for a file name.
    const std::vector<Case> cases{
        {"G", FontEditor::glyphs3, "Glyphs 3"},
        {"R", FontEditor::robofont4, "RoboFont 4"},
        {"  G", FontEditor::glyphs3, "Glyphs 3"},
        {"G com.glyphsapp.Glyphs4", FontEditor::glyphs4, "Glyphs 4"},
        {"X com.typemytype.robofont4", FontEditor::robofont4, "RoboFont 4"},
        {"R x.y ##SL##nowhere##SL##RoboFont.app", FontEditor::robofont4, "RoboFont 4"},
        {"X", std::nullopt, ""},
        {"g", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"   ", std::nullopt, ""},
        {".", std::nullopt, ""},
        {"..", std::nullopt, ""},
        {"G a/b", std::nullopt, ""},
        {std::string("G\0x", 3), std::nullopt, ""},
        {"G " + std::string(250, 'x'), std::nullopt, ""},
        {"G " + std::string(248, 'x'), FontEditor::glyphs3, "Glyphs 3"},
    };
    for (const auto& test : cases) {
        if (!test.editor) {
            EXPECT_THROW(ActiveCompanionPlugin{test.id}, ActiveCompanionPlugin::PluginError) << test.id;
            continue;
        }
        const ActiveCompanionPlugin plugin(test.id);
        EXPECT_EQ(plugin.type, *test.editor) << test.id;
        EXPECT_EQ(plugin.displayName(), test.displayName) << test.id;
        // The one valid row that carries a path names an application that does not exist, which
        // leaves venueURL empty instead of making the ID invalid.
        EXPECT_FALSE(plugin.venueURL) << test.id;
        EXPECT_EQ(plugin, ActiveCompanionPlugin(test.id));
    }
    // The companion escapes the whole ID: a home folder name inside the bundle identifier too.
    EXPECT_EQ(ActiveCompanionPlugin::unescaped("com.##USER##.x##SL##y##CO##z"), "com." + home + ".x/y:z");
    // The split stops after the second piece and leaves the rest whole, inner double spaces
    // included, because an application path may contain spaces. The two spaces after G yield no
    // empty piece.
    const auto pieces = ActiveCompanionPlugin::splitID("G  com.x  a b  c");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[2], "a b  c");
}

TEST(ActiveCompanionPlugin, FindsTheHostApplication) {
    const fs::path folder = fs::temp_directory_path() / ("kn-apps-" + Uuid::random().uuidString());
    fs::create_directories(folder / "Glyphs 3.app");
    std::string escaped = folder.string() + "/Glyphs 3.app";
    // A raw slash would make the ID invalid. The replacement contains no slash, so searching again
    // from the same position finds the next one and the loop ends.
    for (size_t at = escaped.find('/'); at != std::string::npos; at = escaped.find('/', at)) escaped.replace(at, 1, "##SL##");
    const ActiveCompanionPlugin plugin("G com.glyphsapp.Glyphs3 " + escaped);
    EXPECT_EQ(plugin.type, FontEditor::glyphs3);
    ASSERT_TRUE(plugin.venueURL);
    EXPECT_EQ(url::plainPath(*plugin.venueURL), folder.string() + "/Glyphs 3.app");
    EXPECT_EQ(plugin.displayName(), "Glyphs 3");
    fs::remove_all(folder);
}

CompanionRequest::Action actionFrom(const std::string& json) { return sharedJSONDecoder().decode<CompanionRequest::Action>(json); }

TEST(CompanionRequest, ActionsRoundTripAndRefuseOtherKeys) {
    const std::string project = "11111111-2222-3333-4444-555555555555";
    // The comparison below is by text, so these must have the encoder's own key order and no white
    // space.
    const std::vector<std::string> actions{
        R"({"exportInstance":{"instanceID":"i1","projectID":")" + project + R"(","format":"otf"}})",
        R"({"exportSource":{"sourceID":"m1","projectID":")" + project + R"(","format":"ttf"}})",
        R"({"exportGenericStyle":{"projectID":")" + project + R"(","format":"otf"}})",
        R"({"saveTemporaryUFO":{"projectID":")" + project + R"("}})",
        R"({"makeInstanceIDsPermanent":{"projectAndInstanceIDs":{")" + project + R"(":["a","b"]}}})",
        R"({"makeInstanceIDsPermanent":{"projectAndInstanceIDs":{}}})",
    };
    for (const auto& text : actions) EXPECT_EQ(sharedJSONEncoder().encode(actionFrom(text)), text);
    for (const std::string bad : {R"({"a":{},"b":{}})", R"({"exportEverything":{}})", R"({})"}) {
        // Caught by hand rather than with EXPECT_THROW, since the message is checked too. Another
        // exception type would escape the handler and fail the test.
        try {
            actionFrom(bad);
            ADD_FAILURE() << bad;
        } catch (const DecodingError& error) {
            EXPECT_NE(error.description().find("Invalid number of keys found, expected one."), std::string::npos) << bad;
        }
    }
}

TEST_F(SharedFolders, RequestFilesAndTheFallbackAnswer) {
    companion_folders::createAppFolders();
    const auto action = actionFrom(R"({"saveTemporaryUFO":{"projectID":"11111111-2222-3333-4444-555555555555"}})");
    for (const std::string id : {"R", "G com.glyphsapp.Glyphs3 ##SL##Applications##SL##Glyphs 3.app"}) {
        const CompanionRequest request(action, ActiveCompanionPlugin(id));
        // The folder is the ID plus a trailing space, while the file name has no such space. The
        // ID stays escaped, since a decoded path would bring in slashes and so extra folders.
        EXPECT_EQ(request.requestFile(), companion_folders::requestsFolder() / (id + " ") / (id + ".json"));
        // The companion has not made its folder: the request cannot be delivered.
        EXPECT_THROW(sendCompanionRequest(request, false), std::exception);
        // Takes the companion's part: once its folder exists, the request that has just thrown is
        // delivered.
        fs::create_directories(request.requestFile().parent_path());
        EXPECT_TRUE(sendCompanionRequest(request, false));
        const Json written = json_text::parseOrdered(files::readFile(request.requestFile()));
        EXPECT_EQ(written["id"], request.id.uuidString());
        EXPECT_EQ(written["action"]["saveTemporaryUFO"]["projectID"], "11111111-2222-3333-4444-555555555555");
        const std::string time = written["time"];
        ASSERT_EQ(time.size(), 19u);
        // Fits the pattern YYYY-MM-DD-HH-MM-SS: 14 digits and five hyphens make 19 characters. The
        // size check before it is fatal because a shorter text would be indexed past its end.
        for (size_t i : {4, 7, 10, 13, 16}) EXPECT_EQ(time[i], '-') << time;
    }
    // The fallback replaces a leftover answer, and a link there is replaced, not followed.
    const CompanionRequest lost(action, ActiveCompanionPlugin("G"));
    const fs::path target = root_ / "target.txt";
    std::ofstream(target) << "keep";
    fs::create_symlink(target, lost.answerFile());
    testing::internal::CaptureStdout();
    // The loop made folders for two other IDs but none for plain G, so delivery fails. With the
    // second argument true this ends in a written fallback answer and a false result instead of an
    // exception.
    EXPECT_FALSE(sendCompanionRequest(lost, true));
    const std::string printed = testing::internal::GetCapturedStdout();
    // With position 0, rfind can match only at the start, which makes this a prefix test.
    EXPECT_EQ(printed.rfind("Issue sending request for font export. ", 0), 0u) << printed;
    EXPECT_NE(printed.find("\nrunning fallback...\n"), std::string::npos) << printed;
    EXPECT_EQ(files::readFile(lost.answerFile()), companionRequestFallbackMessage());
    EXPECT_FALSE(fs::is_symlink(lost.answerFile()));
    EXPECT_EQ(files::readFile(target), "keep");
    EXPECT_EQ(companionRequestFallbackMessage().rfind("Kerniva failed to request that this font be exported.\n", 0), 0u);
    // Without an export folder the fallback fails too.
    fs::remove_all(companion_folders::pluginExportsFolder());
    testing::internal::CaptureStdout();
    // The macro catches the exception, so the next line still ends the capture and can check what
    // was printed before the throw.
    EXPECT_THROW(sendCompanionRequest(lost, true), std::exception);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Issue falling back. "), std::string::npos);
}

}  // namespace
}  // namespace kn
