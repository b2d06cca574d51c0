/*
 * Checks when a page header fits on one line and when it needs more. Most tests take text widths
 * from a table, so that a sum can land exactly on a limit; the later ones use installed fonts to
 * check measuring and the choice of measuring font. The decision depends on header, section name
 * and trailer (date and page number) together with the gaps between them, so the tests vary one of
 * these at a time.
 */
#include "app/proof/header_layout_decision.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/native/fonts/system_fonts.hpp"

namespace kn {
namespace {

using header_layout::HeaderTexts;
using Layout = ProofHeader::Layout;

// Widths from a table; the page number text (with or without the separator) is 13 pt wide.
struct FakeWidths {
    std::map<std::string, double> table;
    // A listed text takes its table width, any other text holding 999 counts as a page number, and
    // the rest measure 0. A name left out of the table therefore takes no room.
    double operator()(std::string_view text) const {
        auto it = table.find(std::string(text));
        if (it != table.end()) return it->second;
        return text.find("999") != std::string_view::npos ? 13 : 0;
    }
};

TEST(HeaderLayoutDecision, BoundariesOfTheTwoComparisons) {
    HeaderSettings header;  // date and page number shown: gaps 10 and 20
    // 523 pt. Without a name the sum must stay below that: 400 + 10 + 113 = 523 is too wide, 399
    // makes 522 and fits. With a name it may reach it: 300 + 20 + 90 + 113 = 523 fits, 524 does
    // not. The empty name makes 390 + 10 + 113 = 513.
    const double available = 595 - 36 - 36;
    struct Case {
        const char* what;
        double headerWidth;
        std::vector<std::string> sectionNames;
        double sectionWidth;
        Layout expected;
    };
    // Trailer: date 100 + page text 13 = 113.
    const Case cases[] = {
        {"header and trailer exactly fill the line", 400, {}, 0, Layout::multiLine},
        {"header one point narrower", 399, {}, 0, Layout::singleLine},
        {"header, name and trailer exactly fill the line", 300, {"Name"}, 90, Layout::singleLine},
        {"one point more overflows", 300, {"Name"}, 91, Layout::multiLine},
        {"an empty section name takes the small gap", 390, {""}, 0, Layout::singleLine},
    };
    for (const auto& c : cases) {
        FakeWidths w{{{"Header", c.headerWidth}}};
        for (const auto& n : c.sectionNames) w.table[n] = c.sectionWidth;
        // Each case runs twice, with the texts in the first two lists and then in the last two;
        // the result must not depend on which pair holds them.
        HeaderTexts single{{"Header"}, c.sectionNames, {}, {}};
        EXPECT_EQ(header_layout::decideFromWidths(header, available, single, w, 100), c.expected) << c.what;
        HeaderTexts multi{{}, {}, {"Header"}, c.sectionNames};
        EXPECT_EQ(header_layout::decideFromWidths(header, available, multi, w, 100), c.expected) << c.what;
    }
}

TEST(HeaderLayoutDecision, AvailableWidthIsBetweenTheSideMarginsInTheLayoutUnit) {
    ProofSettings settings;
    settings.pageSize = SizeMeasurement(Measurement::points(595), Measurement::points(842));
    // The page stays in points while the layout unit changes, so only the margins follow the unit:
    // 36 pt a side for inches, 12.5 mm (about 35.4 pt) for millimetres. The result is in points
    // both times.
    settings.units.layout = GraphicLengthUnit::inches;
    EXPECT_DOUBLE_EQ(header_layout::availableWidth(settings), 523);
    settings.units.layout = GraphicLengthUnit::millimeters;
    EXPECT_NEAR(header_layout::availableWidth(settings), 595 - 2 * 12.5 / 25.4 * 72, 1e-9);
}

TEST(HeaderLayoutDecision, SectionNameHiddenIsAlwaysSingleLine) {
    HeaderSettings header;
    header.showSectionName = false;
    // Ten times the available width, to show that no width is compared once the section name is
    // hidden.
    FakeWidths w{{{"Header", 5000}}};
    EXPECT_EQ(header_layout::decideFromWidths(header, 500, {{"Header"}, {}, {}, {}}, w, 100), Layout::singleLine);
}

TEST(HeaderLayoutDecision, HiddenDateAndPageNumberLeaveOnlyTheSectionGap) {
    HeaderSettings header;
    header.showDateTime = false;
    header.showPageNumber = false;
    EXPECT_FALSE(header_layout::trailerFor(header).shown());
    // With no trailer one gap of 10 remains: 300 + 10 + 190 = 500 just fits, and 191 overflows.
    FakeWidths w{{{"Header", 300}, {"Name", 190}}};
    EXPECT_EQ(header_layout::decideFromWidths(header, 500, {{"Header"}, {"Name"}, {}, {}}, w, 100), Layout::singleLine);
    w.table["Name"] = 191;
    EXPECT_EQ(header_layout::decideFromWidths(header, 500, {{"Header"}, {"Name"}, {}, {}}, w, 100), Layout::multiLine);
    // A header alone may fill the line up to, not including, the available width.
    EXPECT_EQ(header_layout::decideFromWidths(header, 300, {{"Header"}, {}, {}, {}}, w, 100), Layout::multiLine);
}

TEST(HeaderLayoutDecision, DateWithNoPartCountsAsNoDate) {
    HeaderSettings header;
    // The date is still switched on here, but a format without parts leaves nothing to print, so
    // the page number also loses its separator.
    header.dateFormat = DateFormatSettings::noParts();
    const auto trailer = header_layout::trailerFor(header);
    EXPECT_FALSE(trailer.dateShown);
    EXPECT_EQ(trailer.pageText, "999");
    header.dateFormat = DateFormatSettings::allParts();
    EXPECT_EQ(header_layout::trailerFor(header).pageText, "  \u00B7  999");
    header.showPageNumber = false;
    EXPECT_EQ(header_layout::trailerFor(header).pageText, "");
}

TEST(HeaderLayoutDecision, MeasuresInRealFontsAndNeedsSomeFont) {
    HeaderSettings header;
    // A fixed date, so that the measured text does not follow the clock.
    const Date now{800000000};
    HeaderTexts shared{{}, {"Section"}, {}, {}};
    // With no font to measure in, the answer is a single line.
    EXPECT_EQ(header_layout::decide(header, 523, now, {}, shared), Layout::singleLine);
    auto font = SystemFonts::fontWithPostScriptName("DejaVuSans", 10);
    ASSERT_TRUE(font);
    EXPECT_EQ(header_layout::decide(header, 523, now, {{*font, {"Family Regular"}}}, shared), Layout::singleLine);
    // 200 letters in 523 pt would leave about 2.6 pt for each W, far too little at size 10.
    EXPECT_EQ(header_layout::decide(header, 523, now, {{*font, {std::string(200, 'W')}}}, shared), Layout::multiLine);
}

TEST(HeaderLayoutDecision, NamedLabelFontFallsBackAndMeasuresEveryHeader) {
    LabelSettings labels;  // "AvenirNext-Regular", not installed here
    HeaderTexts texts{{"A", "B"}, {}, {}, {}};
    // The missing font must still give a measuring font at the label size, carrying the headers of
    // all styles and not just the first.
    const auto entry = header_layout::namedLabelMeasuringFont(labels, texts);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->singleStyleFontInfoHeaders, texts.singleStyleFontInfoHeaders);
    EXPECT_DOUBLE_EQ(entry->font.size(), 10);
    // Labels set in the proof's current font have no named font to measure with.
    labels.currentFont = true;
    EXPECT_FALSE(header_layout::namedLabelMeasuringFont(labels, texts));
}

TEST(HeaderLayoutDecision, ProofFontsWithoutAFileAreNotMeasured) {
    const Uuid id = Uuid::random();
    // No path and a path to no file both give an empty result; the last check needs the DejaVu
    // font at that exact place.
    EXPECT_FALSE(header_layout::proofFontMeasuringFont(id, std::nullopt, 10, {}));
    EXPECT_FALSE(header_layout::proofFontMeasuringFont(id, "/nonexistent/Font.ttf", 10, {}));
    const auto font =
        header_layout::proofFontMeasuringFont(id, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12, {});
    ASSERT_TRUE(font);
    EXPECT_DOUBLE_EQ(font->size(), 12);
}

}  // namespace
}  // namespace kn
