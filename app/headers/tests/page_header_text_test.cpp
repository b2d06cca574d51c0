// The font-information text of the page header from fixture fonts and project styles, and the
// right-hand page number text.
#include <gtest/gtest.h>

#include "app/fonts/proof_font.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/headers/page_header_text.hpp"
#include "app/projects/font_project_directory.hpp"
#include "platform/native/text/text_font.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using C = ProofHeader::Component;

// Each test names only the switches that differ from these defaults, which give family, style and
// designer. An unset proofFileName is a third choice beside true and false, and the default cases
// expect no proof name for it.
struct Flags {
    std::optional<bool> proofFileName;
    bool fileName = false, family = true, style = true, version = false, designer = true;
};

// The six switches are copied over a default HeaderSettings, so whatever else that type holds
// keeps its default.
HeaderSettings settingsOf(const Flags& flags) {
    HeaderSettings settings;
    settings.showProofFileName = flags.proofFileName;
    settings.showFileName = flags.fileName;
    settings.showFamilyName = flags.family;
    settings.showStyleName = flags.style;
    settings.showVersion = flags.version;
    settings.showDesigner = flags.designer;
    return settings;
}

// Kerniva CFF Regular, version 2.005, no designer; Kerniva Static Bold Condensed by Ada Lovelace.
ProofFont fileFont(const url::Url& file) {
    // The names and version that the cases expect come from the fixture itself, so the info is
    // refreshed from the file before the font is handed out.
    ProofFont font = ProofFont::file(file);
    font.refreshInfoFromBinary();
    return font;
}
ProofFont withoutDesigner() { return fileFont(test::fixturePath("kn-cff.otf")); }
ProofFont withDesigner() { return fileFont(test::fixturePath("kn-static.ttf")); }

class PageHeaderTextTest : public ::testing::Test {
protected:
    // The reporter is shared by the whole process. Reports left by an earlier test would break the
    // checks for an empty list or for exactly one report.
    void SetUp() override { ErrorReporter::shared().clear(); }
    // The directory is shared too, so the projects one test registers must not be found by the
    // next. TearDown also runs when an ASSERT has ended the test early.
    void TearDown() override { FontProjectDirectory::shared().reset(); }
};

TEST_F(PageHeaderTextTest, withoutAFontTheProofNameWhateverTheSettings) {
    // With neither a font nor a proof name the text falls back to a fixed title.
    EXPECT_EQ(ProofHeader::makeText(settingsOf({}), nullptr), "Untitled Proof");
    // The version switch adds nothing here, as there is no font to take a version from.
    EXPECT_EQ(ProofHeader::makeText(settingsOf({.proofFileName = true, .version = true}), nullptr, "Specimen"),
              "Specimen");
    // Having no font is a normal state and is not reported, unlike a font that lacks its
    // information.
    EXPECT_TRUE(ErrorReporter::shared().reports().empty());
}

// Names are joined by a space, the version gets a "v", and the designer follows a comma in lower
// case. After the proof name comes a middle dot with two spaces on each side, and a designer that
// starts the text or follows that dot gets a capital "D".
TEST_F(PageHeaderTextTest, itemsInOrderWithTheirSeparators) {
    // The cases keep pointers to these two fonts, so both must outlive the table.
    const ProofFont plain = withoutDesigner();
    const ProofFont designed = withDesigner();
    // The excluding set comes last and defaults to empty, so most rows can leave it out.
    struct Case {
        const char* name;
        Flags flags;
        const ProofFont* font;
        std::string expected;
        std::set<C> excluding = {};
    };
    // Switching the proof name off does not always remove it. With family and file name off as
    // well, "Regular" alone would not say which font is meant, so "Specimen" comes back; with the
    // family on it stays out.
    const std::vector<Case> cases{
        {"default, no designer", {}, &plain, "Kerniva CFF Regular"},
        {"default, designer", {}, &designed, "Kerniva Static Bold Condensed, designed by Ada Lovelace"},
        {"designer only", {.family = false, .style = false}, &designed, "Designed by Ada Lovelace"},
        {"designer only, none known", {.family = false, .style = false}, &plain, ""},
        {"proof and family", {.proofFileName = true, .style = false, .designer = false}, &plain,
         "Specimen  \u00B7  Kerniva CFF"},
        {"proof alone", {.proofFileName = true, .family = false, .style = false, .designer = false}, &plain,
         "Specimen"},
        {"proof and designer", {.proofFileName = true, .family = false, .style = false}, &designed,
         "Specimen  \u00B7  Designed by Ada Lovelace"},
        {"proof off, nothing else names", {.proofFileName = false, .family = false, .designer = false}, &plain,
         "Specimen  \u00B7  Regular"},
        {"proof off, family names", {.proofFileName = false, .designer = false}, &plain, "Kerniva CFF Regular"},
        {"file and family: family wins", {.fileName = true, .style = false, .designer = false}, &plain, "Kerniva CFF"},
        {"file name", {.fileName = true, .family = false, .designer = false}, &plain, "kn-cff.otf Regular"},
        {"version", {.style = false, .version = true, .designer = false}, &plain, "Kerniva CFF v2.005"},
        {"everything excluded", {.proofFileName = true, .version = true}, &designed, "",
         {C::proofFileName, C::familyName, C::styleName, C::version, C::designerName}},
        {"proof excluded: designer first", {.proofFileName = true, .family = false, .style = false}, &designed,
         "Designed by Ada Lovelace", {C::proofFileName}},
    };
    // An excluded component counts as absent before the separators are chosen: without the proof
    // name the designer opens the text and is written "Designed by". The case name is printed on a
    // mismatch, as the rows share one assertion.
    for (const auto& each : cases) {
        EXPECT_EQ(ProofHeader::makeText(settingsOf(each.flags), each.font, "Specimen", false, false, each.excluding),
                  each.expected)
            << each.name;
    }
    // For several fonts a fixed text in parentheses replaces the file or family name, while the
    // style "Regular" is still read from the font passed in.
    EXPECT_EQ(ProofHeader::makeText(settingsOf({.fileName = true, .family = false}), &plain, std::nullopt, true, true),
              "(Multiple Font Files) Regular");
    EXPECT_EQ(ProofHeader::makeText(settingsOf({}), &plain, std::nullopt, true, true), "(Multiple Font Families) Regular");
    // Missing items, such as the designer of the plain font, are left out without a report.
    EXPECT_TRUE(ErrorReporter::shared().reports().empty());
}

TEST_F(PageHeaderTextTest, fileNamesOfProjectStylesAndMissingFiles) {
    FontInfo info;
    info.familyName = "Grotesk";
    info.styleName = "Bold";
    // The styles differ only in the project they point to, so each difference in the results comes
    // from looking up that project.
    const auto styleOf = [&](const Uuid& project) {
        FontProject::Style style;
        style.id = "bold";
        style.parentID = project;
        style.info = info;
        return style;
    };
    FontProject open{.id = Uuid::random(), .type = FontProject::FontProjectType::GlyphsFormat3};
    open.fileURL = url::Url("/fonts/Grotesk.glyphs");
    FontProject known{.id = Uuid::random()};
    known.fileURL = url::Url("/fonts/Grotesk Bold.ufo");
    // This project is known but has no file URL, which must read differently from a project that
    // is not known.
    FontProject unsaved{.id = Uuid::random()};
    // One project is registered as open and two as other projects, so the cases cover finding a
    // style's project in either list.
    FontProjectDirectory::shared().setOpenProjects({open});
    FontProjectDirectory::shared().setOtherProjects({known, unsaved});

    const HeaderSettings fileAndStyle = settingsOf({.fileName = true, .family = false, .designer = false});
    // The file name keeps its extension and the style follows it even when the name already
    // contains it: "Grotesk Bold.ufo" and "Bold" give "Grotesk Bold.ufo Bold". The last row uses a
    // fresh ID that matches no registered project.
    const struct {
        ProofFont font;
        std::string expected;
    } cases[] = {
        {ProofFont::projectStyle(styleOf(open.id)), "Grotesk.glyphs Bold"},
        {ProofFont::projectStyle(styleOf(known.id)), "Grotesk Bold.ufo Bold"},
        {ProofFont::projectStyle(styleOf(unsaved.id)), "Not yet saved Bold"},
        {ProofFont::projectStyle(styleOf(Uuid::random())), "Missing font project Bold"},
    };
    for (const auto& each : cases) EXPECT_EQ(ProofHeader::makeText(fileAndStyle, &each.font), each.expected);

    // This font has information but neither a file nor a project style, so the file name has
    // nothing to start from and gets a wording of its own.
    ProofFont noFile;
    noFile.storedInfo = info;
    EXPECT_EQ(ProofHeader::fontFileName(noFile), "Missing font project or file");
}

TEST_F(PageHeaderTextTest, aFontWithoutInformationIsReportedAndGivesTheProofName) {
    ProofFont gone = ProofFont::file(url::Url("/nowhere/Gone.otf"));
    // Clearing the info makes the case certain, whatever the factory has stored for a path that
    // does not exist.
    gone.storedInfo.reset();
    EXPECT_EQ(ProofHeader::makeText(settingsOf({}), &gone, "Specimen"), "Specimen");
    const auto reports = ErrorReporter::shared().reports();
    // The ASSERT ends the test here if the list is empty, before the first report is read.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].signal(), "Kerniva.ProofHeader.ProofHeaderError 0");
    EXPECT_EQ(reports[0].level, ReportLevel::error);
}

// The dot is written only between two texts: an empty left side gives "3" with no separator before
// it. With the flag off the left text comes back unchanged.
TEST(PageHeaderText, joinPageNumber) {
    EXPECT_EQ(ProofHeader::joinPageNumber("", 3, true), "3");
    EXPECT_EQ(ProofHeader::joinPageNumber("17 Dec 2026", 12, true), "17 Dec 2026  \u00B7  12");
    EXPECT_EQ(ProofHeader::joinPageNumber("17 Dec 2026", 12, false), "17 Dec 2026");
    EXPECT_EQ(ProofHeader::joinPageNumber("", 3, false), "");
}

TEST(PageHeaderText, attributedStringCarriesTheFontAndBlack) {
    const auto font = text::font_access::fontFromFile(test::dejaVuPath("DejaVuSans.ttf").string(), 9);
    const auto styled = ProofHeader::attributedString("Kerniva Sans Bold", font);
    EXPECT_EQ(styled.utf8(), "Kerniva Sans Bold");
    // A single run means that the whole text shares one set of attributes; its presence is
    // asserted before it is read.
    ASSERT_EQ(styled.runs().size(), 1u);
    text::TextAttributes expected;
    expected.font = font;
    expected.foregroundColor = Color::black();
    EXPECT_EQ(styled.runs()[0].attributes, expected);
}

TEST(PageHeaderText, componentsAndConstants) {
    EXPECT_EQ(rawValue(C::fontFileName), "fontFileName");
    EXPECT_EQ(fromRawValue<C>("sectionName"), C::sectionName);
    // A raw value must match as a whole; the beginning of one is not enough.
    EXPECT_EQ(fromRawValue<C>("section"), std::nullopt);
    EXPECT_EQ(ProofHeader::fontInfoComponents().size(), 6u);
    EXPECT_EQ(ProofHeader::itemGap, 10);
    EXPECT_EQ(ProofHeader::ruleGap, 6);
    EXPECT_EQ(ProofHeader::lineGap, 3);
}

}  // namespace
}  // namespace kn
