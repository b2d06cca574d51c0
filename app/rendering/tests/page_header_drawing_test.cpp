/*
 * Checks the header a proof page carries: first the layout that layoutPageHeader computes from a
 * section, a page number, a setup and a page size, then the pixels drawPageHeader leaves on a
 * raster surface. Nearly every test starts from setupFor, which files one section's contents under
 * its id, and then varies a single setting. Positions are measured from the bottom of a 600 by 400
 * page, while pixel rows count from the top. The last test compares whole bitmaps, to show that
 * texts kept between pages do not change what is drawn.
 */
#include <gtest/gtest.h>

#include "app/attributes/design_attribute_value.hpp"
#include "app/headers/string_size.hpp"
#include "app/proof/proof_section.hpp"
#include "app/proof/proof_settings.hpp"
#include "app/rendering/page_header_drawing.hpp"
#include "platform/native/graphics/raster_surface.hpp"
#include "platform/native/text/text_font.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

const Size page{600, 400};

// The width expected for the left text is measured with this same font, so the size 10 here and
// the labelSize in setupFor belong together.
Font dejaVu() { return *text::font_access::fontFromFile(test::dejaVuPath("DejaVuSans.ttf").string(), 10); }

// An empty section name also turns showSectionName off, so a test without a name gets a header
// without a section text, not an empty one. Side margins of 36 leave 600 - 2 * 36 = 528 for the
// texts and the rule.
PageHeaderSetup setupFor(const ProofSection& section, std::vector<std::string> fontInfo, std::string sectionName = "",
                         bool multiLine = false) {
    PageHeaderSetup setup;
    setup.font = dejaVu();
    setup.dateText = "Dec 17, 2026";
    setup.multiLine = multiLine;
    setup.showSectionName = !sectionName.empty();
    setup.labelSize = 10;
    setup.sideMargin = 36;
    AllHeadersAndLabels::HeaderAndLabelContents contents;
    contents.fontInfoHeaders = std::move(fontInfo);
    contents.sectionInfoHeader = std::move(sectionName);
    // The contents are found by section id. A layout for a section with another id finds nothing
    // here and gives no header.
    setup.contents[section.id] = contents;
    return setup;
}

TEST(PageHeaderLayoutTest, SingleLineCentresTheSectionBetweenLeftAndRight) {
    ProofSection section(LayoutType::simple);
    const auto layout = layoutPageHeader(section, 3, setupFor(section, {"DejaVu Sans Book"}, "Waterfall"), page);
    ASSERT_TRUE(layout);
    // On a single line the order is left, right, centre. The multi-line layout differs: there the
    // section follows the left text at index 1.
    ASSERT_EQ(layout->lines.size(), 3u);
    EXPECT_EQ(layout->lines[0].text, "DejaVu Sans Book");
    EXPECT_EQ(layout->lines[0].point.x, 36);
    EXPECT_EQ(layout->lines[1].text, "Dec 17, 2026  \u00B7  3");
    EXPECT_EQ(layout->lines[1].alignment, text::TextAlignment::right);
    // A right-aligned text is anchored at its right edge: 600 - 36 = 564.
    EXPECT_EQ(layout->lines[1].point.x, 564);
    EXPECT_EQ(layout->lines[2].text, "Waterfall");
    EXPECT_EQ(layout->lines[2].alignment, text::TextAlignment::center);
    // Gives 365. The rule's origin is its lower edge, so with a height of 1 it reaches up to 366.
    EXPECT_DOUBLE_EQ(layout->rule.origin.y, 400 - 20 - 10 - 6 + 1);
    EXPECT_EQ(layout->rule.size.width, 528);
    EXPECT_EQ(layout->rule.size.height, 1);
}

TEST(PageHeaderLayoutTest, MultiLinePutsTheSectionOnASecondLineAndTheRuleLower) {
    ProofSection section(LayoutType::simple);
    const auto single = layoutPageHeader(section, 1, setupFor(section, {"A"}, "Names"), page);
    const auto multi = layoutPageHeader(section, 1, setupFor(section, {"A"}, "Names", true), page);
    ASSERT_TRUE(single && multi);
    // The second line costs one label size and a gap of 3. The y axis points up, so the lower rule
    // of the multi-line header has the smaller y and the difference is positive.
    EXPECT_DOUBLE_EQ(single->rule.origin.y - multi->rule.origin.y, 10 + 3);
    EXPECT_EQ(multi->lines[1].text, "Names");
    EXPECT_DOUBLE_EQ(multi->lines[0].point.y - multi->lines[1].point.y, 13);
    // Without a section name both layouts place texts and rule alike.
    const auto plainSingle = layoutPageHeader(section, 1, setupFor(section, {"A"}), page);
    const auto plainMulti = layoutPageHeader(section, 1, setupFor(section, {"A"}, "", true), page);
    EXPECT_EQ(plainSingle->lines, plainMulti->lines);
    EXPECT_EQ(plainSingle->rule.origin.y, plainMulti->rule.origin.y);
}

TEST(PageHeaderLayoutTest, LeftTextWithoutRoomBesideTheRightTextIsCutToAnEllipsis) {
    ProofSection section(LayoutType::simple);
    auto setup = setupFor(section, {"DejaVu Sans Book"});
    // 200 digits would fit into 528 only if each were at most 2.64 wide, far less than a digit at
    // size 10, so nothing is left for the left text.
    setup.dateText = std::string(200, '8');
    const auto layout = layoutPageHeader(section, 1, setup, page);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->lines[0].text, "\u2026");
    // With room the left text keeps its limit.
    setup.dateText = "Today";
    const auto roomy = layoutPageHeader(section, 1, setup, page);
    EXPECT_EQ(roomy->lines[0].text, "DejaVu Sans Book");
    // The limit is the full width less the right text and a gap of 10, measured on the right text
    // as it is joined: date, middle dot, page number.
    EXPECT_DOUBLE_EQ(*roomy->lines[0].maxWidth, 528 - stringSize("Today  \u00B7  1", dejaVu()).width - 10);
    // Nothing on the right: the whole width.
    setup.dateText.reset();
    // The right text is made of the date and the page number, so both must go before the left text
    // may use the whole width.
    setup.showPageNumber = false;
    const auto alone = layoutPageHeader(section, 1, setup, page);
    ASSERT_EQ(alone->lines.size(), 2u);
    EXPECT_EQ(*alone->lines[0].maxWidth, 528);
}

TEST(PageHeaderLayoutTest, ProofIndexPicksTheFontInfoHeader) {
    ProofSection section(LayoutType::simple);
    auto setup = setupFor(section, {"One", "Two", "Three"});
    // The index counts from one: 3 picks the last of three headers. Index 0 gives the first, and
    // index 2 with a single header still gives that header.
    setup.proofIndex = 3;
    EXPECT_EQ(layoutPageHeader(section, 1, setup, page)->lines[0].text, "Three");
    setup.proofIndex = 0;
    EXPECT_EQ(layoutPageHeader(section, 1, setup, page)->lines[0].text, "One");
    auto single = setupFor(section, {"Only"});
    single.proofIndex = 2;
    EXPECT_EQ(layoutPageHeader(section, 1, single, page)->lines[0].text, "Only");
}

TEST(PageHeaderLayoutTest, PagesWithoutHeader) {
    ProofSection section(LayoutType::simple);
    auto noFont = setupFor(section, {"A"});
    noFont.font.reset();
    EXPECT_FALSE(layoutPageHeader(section, 1, noFont, page));
    EXPECT_FALSE(layoutPageHeader(section, 1, setupFor(section, {}), page));
    // Two margins of 36 use up a width of 72, so no room remains for a text.
    EXPECT_FALSE(layoutPageHeader(section, 1, setupFor(section, {"A"}), Size{72, 400}));
    ProofSection other(LayoutType::simple);
    EXPECT_FALSE(layoutPageHeader(other, 1, setupFor(section, {"A"}), page));
    ProofSection hidden(LayoutType::simple);
    HeaderLabelsOptions options;
    options.header = false;
    // The section's own design can switch the header off even though the setup holds contents for
    // it.
    hidden.design.set(DesignAttributeValue::make<DesignAttributeType::headerLabels>(options));
    EXPECT_FALSE(layoutPageHeader(hidden, 1, setupFor(hidden, {"A"}), page));
}

TEST(PageHeaderDrawingTest, DrawsTextAndRuleInBlackAndKeepsTheState) {
    ProofSection section(LayoutType::simple);
    RasterSurface surface(page, 1, Color::white());
    const int depth = surface.canvas().gStateDepth();
    drawPageHeader(surface.canvas(), section, 1, setupFor(section, {"HHHH"}), page);
    EXPECT_EQ(surface.canvas().gStateDepth(), depth);
    // The rule spans y 365...366 from the bottom: row 34 from the top.
    EXPECT_LT(surface.pixel8(300, 34)[0], 40);
    // Row 40 lies below the rule, where the page must still be white.
    EXPECT_EQ(surface.pixel8(300, 40)[0], 255);
    int dark = 0;
    // The rows end at 31, above the rule in row 34, so the dark pixels counted can only come from
    // the text, which starts at the left margin of 36.
    for (int y = 15; y < 32; ++y)
        for (int x = 36; x < 80; ++x) dark += surface.pixel8(x, y)[0] < 128;
    EXPECT_GT(dark, 20);
}

// The date and page number are laid out once per page and kept for its drawing: every page of a
// setup that is shared by the pages shows its own number, exactly as a setup keeping nothing does.
TEST(PageHeaderDrawingTest, PagesOfOneSetupEachShowTheirOwnPageNumber) {
    ProofSection section(LayoutType::simple);
    const auto plain = setupFor(section, {"HHHH"});
    const auto shared =
        PageHeaderSetup::make(ProofSettings{}, plain.font, plain.dateText, false, plain.contents, 0);
    auto keepingNothing = shared;
    // Dropping the kept texts from the copy leaves those of the shared setup in place, so the two
    // differ in nothing else.
    keepingNothing.texts.reset();
    // Each call draws on a new white surface and copies its bytes out before the surface is gone,
    // so two results are equal only if the whole bitmaps are.
    const auto drawn = [&](const PageHeaderSetup& setup, int64_t pageNumber) {
        RasterSurface surface(page, 1, Color::white());
        drawPageHeader(surface.canvas(), section, pageNumber, setup, page);
        const uint8_t* data = surface.data();
        return std::vector<uint8_t>(data, data + surface.bytesPerLine() * surface.pixelHeight());
    };
    // The order matters: a new number, a number with more digits, the same one twice in a row, and
    // a return to an earlier one. A text kept for the wrong page would show in one of these steps.
    for (const int64_t pageNumber : {9, 10, 10, 111, 9}) {
        EXPECT_EQ(drawn(shared, pageNumber), drawn(keepingNothing, pageNumber)) << pageNumber;
    }
    // Without this the comparisons above would also pass if no page number were drawn at all.
    EXPECT_NE(drawn(shared, 9), drawn(shared, 111));
}

}  // namespace
}  // namespace kn
