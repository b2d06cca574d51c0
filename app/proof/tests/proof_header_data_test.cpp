// The header and label texts of a proof gathered for its pages, and the header arrangement chosen
// over them, from sections of every kind and real font files.
#include <gtest/gtest.h>

#include "app/foundation/error_reporter.hpp"
#include "app/proof/proof.hpp"
#include "app/proof/proof_header_data.hpp"
#include "app/projects/font_project_directory.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "tests/support/test_support.hpp"
#include "app/proof/tests/point_units.hpp"

namespace kn {
namespace {

using Texts = std::vector<std::string>;
using Layout = ProofHeader::Layout;
using proof_header_data::allHeadersAndLabels;
using proof_header_data::headerAndLabelContentsInSectionOrder;
using proof_header_data::numberedDuplicates;
using test::pointUnits;
// File names are appended directly, so the trailing slash has to stay. The tests that call
// fileFont need the DejaVu fonts installed in this directory.
const char* const dejaVu = "/usr/share/fonts/truetype/dejavu/";

// The names the tests expect, such as "DejaVu Sans Book", are read from the font file by
// refreshInfoFromBinary. The active flag is written last, so the argument decides it whatever the
// earlier calls set.
ProofFont fileFont(const std::string& name, bool active = true) {
    ProofFont font = ProofFont::file(url::Url(std::string(dejaVu) + name));
    font.refreshInfoFromBinary();
    font.active = active;
    return font;
}

ProofFont fixtureFont(const std::string& name) {
    ProofFont font = ProofFont::file(test::fixturePath(name));
    font.refreshInfoFromBinary();
    return font;
}

ProofSection section(const std::string& name, LayoutType layout = LayoutType::simple, bool active = true) {
    ProofSection result(layout, pointUnits);
    result.name = name;
    result.active = active;
    return result;
}

// The section is taken by value, so the caller's copy keeps its own options. The whole
// headerLabels attribute is replaced, and options other than these two take the defaults of
// HeaderLabelsOptions.
ProofSection withHeaderLabels(ProofSection section, bool header, bool overviewLabels) {
    HeaderLabelsOptions options;
    options.header = header;
    options.overviewLabels = overviewLabels;
    section.design.set(DesignAttributeValue::headerLabels(options));
    return section;
}

// The default style is the first one given. It is looked up only after setStyles, because the
// vector has been moved from by then, and it is left as constructed when there are no fonts.
Proof proofOf(std::vector<ProofSection> sections, std::vector<ProofFont> fonts) {
    Proof proof(ProofSectionList(std::move(sections)));
    proof.settings.units = pointUnits;
    proof.fonts.setStyles(std::move(fonts));
    if (!proof.fonts.styles().empty()) proof.fonts.defaultID = proof.fonts.styles().front().id;
    return proof;
}

// The error reporter and the project directory are shared by the whole process, so they are
// cleared around each test to keep one test's state out of the next. GoogleTest builds a new
// fixture object per test, so the scoped user defaults last for exactly one test.
class ProofHeaderDataTest : public testing::Test {
protected:
    void SetUp() override { ErrorReporter::shared().clear(); }
    void TearDown() override { FontProjectDirectory::shared().reset(); }
    ScopedStandardUserDefaults defaults;
};

// A text that occurs once stays as it is. A repeated one is numbered from 1 at each occurrence,
// the first included, and keeps its place. Empty texts count as equal too, which gives " (1)" with
// its leading space.
TEST(ProofHeaderData, numberedDuplicates) {
    const std::vector<std::pair<Texts, Texts>> cases{
        {{}, {}},
        {{"Bold", "Regular", "Bold"}, {"Bold (1)", "Regular", "Bold (2)"}},
        {{"A", "A", "A", "B"}, {"A (1)", "A (2)", "A (3)", "B"}},
        {{"", ""}, {" (1)", " (2)"}},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(numberedDuplicates(input), expected);
}

TEST_F(ProofHeaderDataTest, oneEntryPerSectionInListOrder) {
    EXPECT_TRUE(headerAndLabelContentsInSectionOrder(proofOf({}, {}), "Spring", {}).allSectionHeadersAndLabels.empty());

    // Each section takes a different path: shown, inactive, image with the header off, text with
    // only overview labels on, and text with both off.
    Proof proof = proofOf({section("Intro"), section("Off", LayoutType::simple, false),
                           withHeaderLabels(section("Picture", LayoutType::image), false, true),
                           withHeaderLabels(section("Text"), false, true), withHeaderLabels(section("Bare"), false, false)},
                          {fileFont("DejaVuSans.ttf")});
    LabelContent labels;
    labels.overviewLeading = {"12 pt"};
    // Other labels are looked up by section id. Only "Intro" gets some here, which is why the
    // entry for "Text" is expected to hold none.
    const auto data = headerAndLabelContentsInSectionOrder(proof, "Spring", {{proof.sections.items[0].id, labels}});
    const auto& entries = data.allSectionHeadersAndLabels;
    // Sections that show nothing still take up an empty entry, so an index into the entries is
    // also an index into the section list.
    ASSERT_EQ(entries.size(), 5u);
    ASSERT_TRUE(entries[0]);
    EXPECT_EQ(entries[0]->fontInfoHeaders, Texts{"DejaVu Sans Book"});
    EXPECT_TRUE(entries[0]->fontInfoLabels.empty());
    EXPECT_EQ(entries[0]->sectionInfoHeader, "Intro");
    EXPECT_EQ(entries[0]->otherLabels, labels);
    EXPECT_FALSE(entries[1]) << "inactive";
    EXPECT_FALSE(entries[2]) << "header off, and an image uses no labels";
    ASSERT_TRUE(entries[3]) << "header off, overview labels on";
    EXPECT_EQ(entries[3]->otherLabels, std::nullopt);
    EXPECT_FALSE(entries[4]);
    EXPECT_EQ(data.headerLayout, Layout::singleLine);
}

TEST_F(ProofHeaderDataTest, singleStyleHeadersFollowTheExportedFiles) {
    // Two sections share a name, the third font is inactive, and the default is moved to the
    // second font so that it can't be confused with the first.
    Proof proof = proofOf({section("Intro"), section("Body"), section("Intro")},
                          {fileFont("DejaVuSans.ttf"), fileFont("DejaVuSerif.ttf"), fileFont("DejaVuSansMono.ttf", false)});
    proof.fonts.defaultID = proof.fonts.styles()[1].id;

    auto all = allHeadersAndLabels(proof, "Spring", {});
    // With a single PDF only the default style gives a header, although two fonts are active.
    ASSERT_EQ(all.singleStyleFontInfoHeaders.size(), 1u);
    EXPECT_EQ(all.singleStyleFontInfoHeaders[0].string, "DejaVu Serif Book");
    EXPECT_EQ(all.singleStyleFontInfoHeaders[0].fontStyleID, proof.fonts.styles()[1].id);
    // The repeated "Intro" is listed once, while the third section still has its own entry in the
    // map below.
    EXPECT_EQ(all.singleStyleSectionInfoHeaders, (Texts{"Intro", "Body"}));
    EXPECT_TRUE(all.multiStyleFontInfoHeaders.empty());
    EXPECT_TRUE(all.multiStyleSectionInfoHeaders.empty());
    EXPECT_EQ(all.headerAndLabelsPerSection.at(proof.sections.items[2].id).sectionInfoHeader, "Intro");

    // With one PDF per style the headers cover the whole style list in its order, the inactive
    // Mono font included.
    proof.settings.exportedFiles.multiplePDFs = true;
    all = allHeadersAndLabels(proof, "Spring", {});
    Texts strings;
    for (size_t i = 0; i < all.singleStyleFontInfoHeaders.size(); ++i) {
        strings.push_back(all.singleStyleFontInfoHeaders[i].string);
        EXPECT_EQ(all.singleStyleFontInfoHeaders[i].fontStyleID, proof.fonts.styles()[i].id);
    }
    EXPECT_EQ(strings, (Texts{"DejaVu Sans Book", "DejaVu Serif Book", "DejaVu Sans Mono Book"}));
    for (const auto& item : proof.sections.items) EXPECT_EQ(all.headerAndLabelsPerSection.at(item.id).fontInfoHeaders, strings);

    // Turning the section name off empties the gathered list, but each section keeps its entry
    // with an empty text instead of losing it.
    proof.settings.header.showSectionName = false;
    all = allHeadersAndLabels(proof, "Spring", {});
    EXPECT_TRUE(all.singleStyleSectionInfoHeaders.empty());
    for (const auto& [id, contents] : all.headerAndLabelsPerSection) EXPECT_EQ(contents.sectionInfoHeader, "");

    // Without fonts there is no font header to gather, yet the section must still be found in the
    // map, since at() throws on a missing key.
    Proof empty = proofOf({section("Intro")}, {});
    all = allHeadersAndLabels(empty, std::nullopt, {});
    EXPECT_TRUE(all.singleStyleFontInfoHeaders.empty());
    EXPECT_TRUE(all.headerAndLabelsPerSection.at(empty.sections.items[0].id).fontInfoHeaders.empty());
}

TEST_F(ProofHeaderDataTest, styleComparisonsShareWhatTheFontsHaveInCommon) {
    // The header holds what the active fonts have in common. The labels hold what sets them apart,
    // one for each active font.
    struct Case {
        const char* name;
        std::vector<ProofFont> fonts;
        std::string header;
        Texts labels;
    };
    // DejaVu Sans and DejaVu Serif differ in family but are both "Book", so the header keeps
    // "Book" and the labels carry the families. When nothing differs the label is empty: a lone
    // font keeps "", while two identical fonts are numbered " (1)" and " (2)". With no active font
    // the header falls back to the "Spring" passed in.
    const std::vector<Case> cases{
        {"one family, two styles", {fileFont("DejaVuSans.ttf"), fileFont("DejaVuSans-Bold.ttf")}, "DejaVu Sans",
         {"Book", "Bold"}},
        {"two families", {fileFont("DejaVuSans.ttf"), fileFont("DejaVuSerif.ttf")},
         "(Multiple Font Families) Book", {"DejaVu Sans", "DejaVu Serif"}},
        {"equal labels numbered", {fileFont("DejaVuSans.ttf"), fileFont("DejaVuSans-Bold.ttf"), fileFont("DejaVuSans.ttf")},
         "DejaVu Sans", {"Book (1)", "Bold", "Book (2)"}},
        {"inactive fonts take no part", {fileFont("DejaVuSans.ttf"), fileFont("DejaVuSerif.ttf", false)},
         "DejaVu Sans Book", {""}},
        {"no usable font", {fileFont("DejaVuSans.ttf", false)}, "Spring", {}},
        {"designer, family, style and version differ", {fixtureFont("kn-static.ttf"), fixtureFont("kn-cff.otf")},
         "(Multiple Font Families)", {"Kerniva Static Bold Condensed", "Kerniva CFF Regular"}},
        {"everything agrees: the designer is shared", {fixtureFont("kn-static.ttf"), fixtureFont("kn-static.ttf")},
         "Kerniva Static Bold Condensed, designed by Ada Lovelace", {" (1)", " (2)"}},
    };
    for (const auto& each : cases) {
        // The two comparisons share a name and fonts, so the gathered lists must hold each text
        // once. "Plain" checks that the single-style lists are kept apart from the multi-style
        // ones.
        Proof proof = proofOf({section("Compare", LayoutType::styleComparison), section("Compare", LayoutType::styleComparison),
                               section("Plain")},
                              each.fonts);
        const auto all = allHeadersAndLabels(proof, "Spring", {});
        EXPECT_EQ(all.multiStyleFontInfoHeaders, Texts{each.header}) << each.name;
        EXPECT_EQ(all.multiStyleSectionInfoHeaders, Texts{"Compare"}) << each.name;
        EXPECT_EQ(all.singleStyleSectionInfoHeaders, Texts{"Plain"}) << each.name;
        for (size_t i = 0; i < 2; ++i) {
            const auto& contents = all.headerAndLabelsPerSection.at(proof.sections.items[i].id);
            EXPECT_EQ(contents.fontInfoHeaders, Texts{each.header}) << each.name;
            EXPECT_EQ(contents.fontInfoLabels, each.labels) << each.name;
            EXPECT_EQ(contents.sectionInfoHeader, "Compare") << each.name;
        }
    }
}

TEST_F(ProofHeaderDataTest, theHeaderLayoutMeasuresTheAssembledTexts) {
    Proof proof = proofOf({section("Intro")}, {fileFont("DejaVuSans.ttf")});
    proof.settings.pageSize = SizeMeasurement(Measurement::points(400), Measurement::points(300));
    // The proof is captured by reference, so each call assembles the texts again with whatever
    // settings and fonts the test has changed since the last one.
    const auto layoutWithName = [&](const std::string& name) {
        proof.sections.items[0].name = name;
        return headerAndLabelContentsInSectionOrder(proof, "Spring", {}).headerLayout;
    };
    EXPECT_EQ(layoutWithName("Intro"), Layout::singleLine);
    // Eighty wide letters can't share a line with the font header on a page 400 points wide, so
    // the layout has to break.
    EXPECT_EQ(layoutWithName(std::string(80, 'W')), Layout::multiLine);
    proof.settings.header.showSectionName = false;
    EXPECT_EQ(layoutWithName(std::string(80, 'W')), Layout::singleLine) << "nothing is measured";
    proof.settings.header.showSectionName = true;

    // Labels in each proof font: a font without a file is not measured, so nothing is.
    proof.settings.labels.currentFont = true;
    proof.fonts.setStyles({ProofFont::file(url::Url("/nowhere/Gone.otf"))});
    // setStyles has replaced the style the old default pointed to, so the default must be set
    // again after each such call.
    proof.fonts.defaultID = proof.fonts.styles().front().id;
    EXPECT_EQ(layoutWithName(std::string(80, 'W')), Layout::singleLine);
    // The setting and the name stay the same and only the font becomes readable, which shows that
    // the absent file was what stopped the measuring.
    proof.fonts.setStyles({fileFont("DejaVuSans.ttf")});
    proof.fonts.defaultID = proof.fonts.styles().front().id;
    EXPECT_EQ(layoutWithName(std::string(80, 'W')), Layout::multiLine);
}

}  // namespace
}  // namespace kn
