/*
 * Checks what a row of the font list shows for a font, from its state and notice to its name line,
 * axis values and compiled binary. FontListFixture builds the fonts and projects in a temporary
 * folder. A test registers the projects as open or other in the shared FontProjectDirectory, then
 * passes a ProofFont to the font_list_row functions, which take no project argument. Registration
 * therefore has to come before those calls. The fixture's TearDown resets the directory, so no
 * project carries over into the next test.
 */
#include <gtest/gtest.h>

#include "app/fontlists/models/font_list_row.hpp"
#include "app/fontlists/models/tests/font_list_support.hpp"

namespace kn {
namespace {

using font_list_row::RowState;
using Type = FontProject::FontProjectType;
using StyleType = FontProject::StyleType;

class FontListRows : public test::FontListFixture {};

TEST_F(FontListRows, EachStateWithItsNotice) {
    // The expected messages spell paths as ~/name, which works because HOME is the fixture's
    // folder. The override has to stay in scope until the last makeRow call.
    test::ScopedEnvironment home("HOME", folder.path().string());
    auto& directory = FontProjectDirectory::shared();
    const auto open = project(Type::GlyphsFormat3);
    // The copy keeps the project id but loses its first style, which project() makes the source
    // one. The directory gets this copy while fonts are built from the full project, so the source
    // style can't be found and the generic one still can.
    auto withoutMaster = open;
    withoutMaster.styles.erase(withoutMaster.styles.begin());
    auto closed = project(Type::GlyphsFormat3);
    // project() names each Glyphs file Proj.glyphs, so this one gets its own name. The file has to
    // exist, though empty, or the row would report a missing project file and not a closed
    // project.
    closed.fileURL = folder / "Closed.glyphs";
    test::writeFile(*closed.fileURL, "");
    // With writeFile false the project has a file URL but nothing on disk, which is what sets
    // projectFileMissing apart from projectNotOpen.
    auto gone = project(Type::UFO, true, false);
    gone.fileURL = folder / "Gone.ufo";
    directory.setOpenProjects({withoutMaster});
    directory.setOtherProjects({closed, gone});

    // An empty title means that no notice is expected, and then message isn't compared. The flag
    // purple is the expected showsProjectNotOpenNotice, which is separate from notice: the closed
    // Glyphs project has the first and not the second.
    struct Case {
        const char* what;
        ProofFont font;
        RowState state;
        std::string title;
        std::string message;
        bool purple = false;
    };
    const Case cases[] = {
        {"deleted file", deletedFile("DejaVuSans-Bold.ttf"), RowState::missingFile,
         "Cannot find file:\u2002DejaVuSans-Bold.ttf",
         "The font binary file might have been moved or deleted. Expected to find it here:\n\n~/DejaVuSans-Bold.ttf"},
        {"text file named as a font", ProofFont::file(textFile("garbage.ttf")), RowState::unusableFile,
         "Cannot use file:\u2002garbage.ttf",
         "Not a font file. The font is left out of the preview and the exported proof until its file reads as a font "
         "again:\n\n~/garbage.ttf"},
        {"truncated font", ProofFont::file(truncatedFile("Cut.ttf")), RowState::unusableFile,
         "Cannot use file:\u2002Cut.ttf",
         "The font file is damaged: the GPOS table runs past the end of the file. The font is left out of the preview "
         "and the exported proof until its file reads as a font again:\n\n~/Cut.ttf"},
        {"unknown project", styleOf(project(Type::UFO), StyleType::source), RowState::projectUnknown,
         "Font project is missing",
         "Something went wrong while keeping track of this font project. The project may have been deleted without "
         "ever saving. Whatever the cause, it\u2019s best to remove this font from the proof and try adding it again."},
        {"project file gone", styleOf(gone, StyleType::source), RowState::projectFileMissing,
         "Cannot find file:\u2002Gone.ufo",
         "The font project file might have been moved or deleted. Expected to find it here:\n\n~/Gone.ufo"},
        {"closed Glyphs project", styleOf(closed, StyleType::staticInstance), RowState::projectNotOpen, "", "", true},
        {"master deleted", styleOf(open, StyleType::source), RowState::styleMissing, "Master is missing or deleted",
         "The master couldn\u2019t be found in the font project. It may have been deleted."},
        {"particle deleted", [&] {
             // The project is open and still has its particle style, but the font now asks for the
             // id "gone". The style type stays on the font, so the wording can say Particle
             // although the lookup fails.
             auto font = styleOf(open, StyleType::particleSettings);
             font.associatedFontProjectStyle->id = "gone";
             return font;
         }(),
         RowState::styleMissing, "Particle is missing or deleted",
         "The particle couldn\u2019t be found in the font project. It may have been deleted."},
        {"neither", ProofFont{}, RowState::noSource, "Font project is missing or deleted",
         "The font project couldn\u2019t be found. It may have been deleted without ever saving."},
        {"file", file(), RowState::details, "", ""},
        {"open project", styleOf(open, StyleType::generic), RowState::details, "", ""},
    };
    for (const auto& c : cases) {
        const auto row = font_list_row::makeRow(c.font, {});
        EXPECT_EQ(row.state, c.state) << c.what;
        EXPECT_EQ(row.notice.has_value(), !c.title.empty()) << c.what;
        if (row.notice) {
            EXPECT_EQ(row.notice->title, c.title) << c.what;
            EXPECT_EQ(row.notice->message, c.message) << c.what;
        }
        // Details and notice exclude each other. A closed Glyphs project has no notice in this
        // sense, so it shows its details together with the project-not-open hint.
        EXPECT_EQ(row.showsDetails, !row.notice) << c.what;
        EXPECT_EQ(row.showsProjectNotOpenNotice, c.purple) << c.what;
    }
}

// Both projects get the state projectNotOpen, yet neither row shows the hint to open it: one is a
// UFO project, the other a Glyphs project that has no file to open.
TEST_F(FontListRows, ClosedProjectsWithoutTheOpenNotice) {
    auto& directory = FontProjectDirectory::shared();
    const auto ufo = project(Type::UFO);
    const auto neverSaved = project(Type::GlyphsFormat3, false);
    directory.setOtherProjects({ufo, neverSaved});
    for (const auto& font : {styleOf(ufo, StyleType::source), styleOf(neverSaved, StyleType::source)}) {
        const auto row = font_list_row::makeRow(font, {});
        EXPECT_EQ(row.state, RowState::projectNotOpen);
        EXPECT_FALSE(row.showsProjectNotOpenNotice);
    }
    const auto unsaved = font_list_row::makeRow(styleOf(neverSaved, StyleType::source), {});
    EXPECT_EQ(unsaved.file.text, "Not yet saved");
    EXPECT_TRUE(unsaved.file.neverSaved);
    EXPECT_EQ(unsaved.file.toolTip, "");
}

TEST_F(FontListRows, NameLinesWithSuffixesAndAxes) {
    auto& directory = FontProjectDirectory::shared();
    const auto ufo = project(Type::UFO);
    const auto glyphs = project(Type::GlyphsFormat3);
    directory.setOpenProjects({ufo, glyphs});
    // file() leaves the stored names unset, so each case adds just the names it needs. The
    // variable font copies both names, which shows that custom axis values replace the stored
    // style name Book with Custom while the family stays.
    auto both = file();
    both.storedFamilyName = "DejaVu Sans";
    both.storedStyleName = "Book";
    auto onlyFamily = file();
    onlyFamily.storedFamilyName = "DejaVu Sans";
    auto variable = both;
    variable.fontAttributes.setVariableAxisValues(AxisValues{{"XOPQ", 88.5}, {"wdth", 100}, {"wght", 700}, {"opsz", 12}});

    struct Case {
        const char* what;
        ProofFont font;
        std::optional<std::string> line;
        std::string suffix;
    };
    // The project of the unknown master is created here and never registered. Its family name Proj
    // is therefore absent from the line, and the suffix falls back to (Master) although the
    // project is a UFO one.
    const Case cases[] = {
        {"both names", both, "DejaVu Sans\u2002Book", ""},
        {"family only", onlyFamily, "DejaVu Sans", ""},
        {"no names", file(), std::nullopt, ""},
        {"custom axis values", variable, "DejaVu Sans\u2002Custom", ""},
        {"UFO source", styleOf(ufo, StyleType::source), "Proj\u2002Regular (Style)", " (Style)"},
        {"Glyphs master", styleOf(glyphs, StyleType::source), "Proj\u2002Regular (Master)", " (Master)"},
        {"unknown project's master", styleOf(project(Type::UFO), StyleType::source), "Regular (Master)", " (Master)"},
        {"instance", styleOf(glyphs, StyleType::staticInstance), "Proj\u2002Regular", ""},
    };
    for (const auto& c : cases) {
        const auto line = font_list_row::nameLine(c.font);
        // Unwrapping to an optional string lets a font without names be compared as nullopt, which
        // is distinct from an empty line.
        EXPECT_EQ(line ? std::optional(line->text()) : std::nullopt, c.line) << c.what;
        EXPECT_EQ(font_list_row::projectSuffix(c.font), c.suffix) << c.what;
    }
    // The axes are given as XOPQ, wdth, wght, opsz and come out as opsz, wght, wdth, XOPQ, so the
    // line has an order of its own. Whole values print without decimals: 700 stays 700, while 88.5
    // keeps its fraction.
    EXPECT_EQ(font_list_row::makeRow(variable, {}).axisLine, "opsz 12 \u00B7 wght 700 \u00B7 wdth 100 \u00B7 XOPQ 88.5");
    EXPECT_EQ(font_list_row::makeRow(both, {}).axisLine, std::nullopt);
}

TEST_F(FontListRows, BadgeOpacityAndHelpTexts) {
    auto font = file();
    font.active = false;
    // This row and the next differ in two inputs, the font's active flag and multiplePDFs. Both
    // are marked as default, so the badge has to give way when there are several PDFs.
    const auto single = font_list_row::makeRow(font, {.isDefault = true, .multiplePDFs = false});
    EXPECT_TRUE(single.showsDefaultBadge);
    EXPECT_EQ(single.textOpacity, 0.6);
    EXPECT_EQ(single.activeToolTip,
              "Choose whether to include this font style in your exported proof PDF. Disabling it only has an effect "
              "when proofing multiple font styles.");
    const auto multiple = font_list_row::makeRow(file(), {.isDefault = true, .multiplePDFs = true});
    EXPECT_FALSE(multiple.showsDefaultBadge);
    EXPECT_EQ(multiple.textOpacity, 1.0);
    EXPECT_NE(multiple.activeToolTip.find("proof PDFs."), std::string::npos);
    // The two file() calls make separate fonts of one path, so the tooltip may not contain
    // anything that differs between them.
    EXPECT_EQ(multiple.toolTip, file().description());
}

TEST_F(FontListRows, CompilationAvailability) {
    auto& directory = FontProjectDirectory::shared();
    const auto ufo = project(Type::UFO);
    directory.setOpenProjects({ufo});
    const auto compiled = styleOf(ufo, StyleType::source);
    const auto pending = styleOf(ufo, StyleType::generic);
    // The map has an entry for the source style alone. The generic style of the same project is
    // left out, so a lookup that matched by project and ignored the style would fail the test
    // below.
    const font_list_row::AvailabilityMap map{
        {*compiled.projectStyleIdentity(), {fontFile(), false, std::nullopt}}};
    // A font read from a file needs no entry in the map: its own path is the binary, provided the
    // file exists. The deleted file gives nullopt, and so does a project style when the map is
    // null.
    const auto ready = font_list_row::compilationAvailability(file(), &map);
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->binaryURL, fontFile());
    EXPECT_FALSE(ready->isCompiling);
    EXPECT_EQ(ready->lastError, std::nullopt);
    EXPECT_EQ(font_list_row::compilationAvailability(deletedFile(), &map), std::nullopt);
    EXPECT_EQ(font_list_row::compilationAvailability(compiled, &map), map.begin()->second);
    EXPECT_EQ(font_list_row::compilationAvailability(pending, &map), std::nullopt);
    EXPECT_EQ(font_list_row::compilationAvailability(compiled, nullptr), std::nullopt);
}

}  // namespace
}  // namespace kn
