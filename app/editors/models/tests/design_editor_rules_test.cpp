/*
 * Checks the rules behind the design editor: which attribute rows and menu entries a section gets,
 * how attributes are added, removed and set aside, and which texts describe them. The tests build
 * their sections in memory, call the rules directly and compare the returned lists or the changed
 * section, so no widget is needed. The only object they share is a constant pair of units, which
 * lets them run in any order. Within a test, however, later steps often continue from the section
 * the earlier ones left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editors/models/design_editor_rules.hpp"

namespace kn {
namespace {

using Kind = DesignAttributeType;
namespace panel = design_editor;

// Serves both as the units sections are built with and as the preferred units passed to the rules,
// so a test that needs to tell the two apart must pass other units.
const UnitSettings pointUnits{GraphicLengthUnit::points, GraphicLengthUnit::points};

ProofSection sectionOf(LayoutType layout, std::vector<DesignAttributeValue> values) {
    ProofSection section(layout, pointUnits);
    // Drops whatever attributes the constructor supplied, so the section holds exactly the given
    // values and an empty list really means no attributes. The attributes kept aside in the
    // section's other containers are not touched.
    section.design = DesignAttributeContainer();
    for (auto& value : values) section.design.set(value);
    return section;
}

// Keeps the order of the entries, so comparing the result with a list also checks the order of the
// menu.
std::vector<std::string> titles(const std::vector<panel::AddMenuEntry>& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries) result.push_back(entry.title);
    return result;
}

// Tells whether the menu lists the kind at all, whether or not the entry is held or can be chosen.
bool offers(const ProofSection& section, Kind kind, bool glyphSizing = false) {
    for (const auto& entry : panel::addMenuEntries(section, glyphSizing)) {
        if (entry.kind == kind) return true;
    }
    return false;
}

TEST(DesignEditorRules, RowsSplitIntoTheLayoutsAreasAndLeaveKindsItDoesNotOffer) {
    // The values are given in a different order from the expected rows: continuous content comes
    // before font size here and after it below. The row order must therefore come from the rules
    // and not from the order of setting. The grid font size is the kind that columns do not offer.
    const auto columns = sectionOf(LayoutType::columns,
                                   {DesignAttributeValue::textAlign(KNTextAlignment::left),
                                    DesignAttributeValue::columnQuantity(0),
                                    DesignAttributeValue::continuousContent(false),
                                    DesignAttributeValue::fontSize({{Measurement(48, GraphicLengthUnit::points),
                                                                     Measurement(36, GraphicLengthUnit::points)}}),
                                    DesignAttributeValue::gridFontSize(Measurement(72, GraphicLengthUnit::points))});
    const auto lists = panel::rowLists(columns);
    EXPECT_FALSE(lists.isEmpty);
    // A column quantity of 0 still gets its row, since zero is a held value and not a missing
    // attribute. The grid font size appears in neither list.
    EXPECT_EQ(lists.required, (std::vector{Kind::columnQuantity, Kind::fontSize, Kind::continuousContent}));
    EXPECT_EQ(lists.optional, std::vector{Kind::textAlign});

    // Only kinds the layout does not offer: neither rows nor the empty hint.
    const auto foreign = panel::rowLists(sectionOf(LayoutType::simple, {DesignAttributeValue::gridColumnQuantity(3)}));
    // isEmpty is false although both lists are empty, so it can't be replaced by a test of the two
    // lists. The section does hold an attribute, just not one with a row here.
    EXPECT_FALSE(foreign.isEmpty);
    EXPECT_TRUE(foreign.required.empty() && foreign.optional.empty());
    // With no attribute held at all, the same flag turns true.
    EXPECT_TRUE(panel::rowLists(sectionOf(LayoutType::glyphGrid, {})).isEmpty);

    // A style comparison in columns shows no row quantity; in rows it shows it after the divider.
    auto comparison = sectionOf(LayoutType::styleComparison,
                                {DesignAttributeValue::styleArrangement(StyleArrangement::columns),
                                 DesignAttributeValue::rowQuantity(3), DesignAttributeValue::kerning(true)});
    // The row quantity of 3 stays in the design all along; only its row is left out while the
    // styles stand in columns.
    EXPECT_EQ(panel::rowLists(comparison).optional, std::vector{Kind::kerning});
    comparison.design.set(DesignAttributeValue::styleArrangement(StyleArrangement::rows));
    // Replacing the arrangement is enough to bring the row back, and it comes before kerning.
    EXPECT_EQ(panel::rowLists(comparison).optional, (std::vector{Kind::rowQuantity, Kind::kerning}));
    // The image file and page get no row.
    const auto image = sectionOf(LayoutType::image, {DesignAttributeValue::avoidHeader(true),
                                                     DesignAttributeValue::pageToUse(PageSelection())});
    // The whole list is compared, so an extra row for the page to use would fail here.
    EXPECT_EQ(panel::rowLists(image).required, std::vector{Kind::avoidHeader});
    EXPECT_TRUE(panel::rowLists(image).optional.empty());
}

TEST(DesignEditorRules, TheAddMenuFollowsLayoutArrangementAndTheGlyphSizingDefault) {
    // The font size is given no sizes, yet having the attribute is enough to make its menu entry
    // held.
    const auto waterfall = sectionOf(LayoutType::waterfall, {DesignAttributeValue::fontSize({})});
    const auto entries = panel::addMenuEntries(waterfall, false);
    // The index checks below depend on this order: entry 0 is the row quantity and entry 4 the
    // font size. A title inserted before "Font Size" moves both the list and the index.
    EXPECT_EQ(titles(entries),
              (std::vector<std::string>{"Row Quantity", "Row Spacing", "Y Position", "Text Alignment", "Font Size",
                                        "Line Height", "Tracking", "Kerning", "Hyphenation", "OpenType", "Language",
                                        "Change Case", "Row Content", "Line Limit", "Content Overflow", "Page Limit",
                                        "Header & Labels"}));
    // The held required font size is checked and cannot be chosen.
    EXPECT_TRUE(entries[4].isHeld);
    EXPECT_FALSE(entries[4].canChoose);
    // An attribute the section lacks is the opposite case: not checked, but free to be chosen.
    EXPECT_FALSE(entries[0].isHeld);
    EXPECT_TRUE(entries[0].canChoose);

    const auto columns = sectionOf(LayoutType::columns, {DesignAttributeValue::kerning(true)});
    // The same kind has two titles: here content runs in columns, while the waterfall above calls
    // it "Row Content".
    EXPECT_EQ(panel::addMenuTitle(Kind::continuousContent, columns), "Column Content");
    for (const auto& entry : panel::addMenuEntries(columns, false)) {
        // Kerning is found by kind and not by index, because the order of this layout's menu isn't
        // fixed by the test.
        if (entry.kind == Kind::kerning) {
            EXPECT_TRUE(entry.isHeld && entry.canChoose) << "held optional: removable";
        }
    }
    EXPECT_FALSE(offers(columns, Kind::rowSpacing)) << "columns run in columns";

    // Each line gives an arrangement and what the menu must then offer. Columns offer only the
    // column quantity, rows offer only the row quantity and row spacing, and a section without an
    // arrangement offers all three. In that last case the content title is the one for columns.
    const struct {
        std::optional<StyleArrangement> arrangement;
        bool columnQuantity, rowQuantity, rowSpacing;
        const char* continuousContent;
    } arrangements[] = {
        {StyleArrangement::columns, true, false, false, "Column Content"},
        {StyleArrangement::rows, false, true, true, "Row Content"},
        {std::nullopt, true, true, true, "Column Content"},
    };
    for (const auto& each : arrangements) {
        auto comparison = sectionOf(LayoutType::styleComparison, {});
        // For the last line nothing is set, so the section has no arrangement attribute at all
        // rather than one with a default value.
        if (each.arrangement) comparison.design.set(DesignAttributeValue::styleArrangement(*each.arrangement));
        EXPECT_EQ(offers(comparison, Kind::columnQuantity), each.columnQuantity);
        EXPECT_EQ(offers(comparison, Kind::rowQuantity), each.rowQuantity);
        EXPECT_EQ(offers(comparison, Kind::rowSpacing), each.rowSpacing);
        EXPECT_EQ(panel::addMenuTitle(Kind::continuousContent, comparison), each.continuousContent);
    }

    const auto image = sectionOf(LayoutType::image, {});
    // Glyph sizing is switched on in this call and still isn't listed, so the flag can't add the
    // entry to a layout that has no use for it.
    EXPECT_EQ(titles(panel::addMenuEntries(image, true)),
              (std::vector<std::string>{"Arrange to Avoid Header", "Margin", "Opacity", "Header & Labels"}));
    const auto grid = sectionOf(LayoutType::glyphGrid, {});
    // The section is the same in both checks, so the flag alone makes the difference for a glyph
    // grid.
    EXPECT_FALSE(offers(grid, Kind::glyphSizing, false));
    EXPECT_TRUE(offers(grid, Kind::glyphSizing, true));
}

TEST(DesignEditorRules, RemovingThenAddingBringsTheKeptValueBack) {
    auto section = sectionOf(LayoutType::simple, {DesignAttributeValue::fontSize({}),
                                                  DesignAttributeValue::imageMargin(Measurement(1, GraphicLengthUnit::inches)),
                                                  DesignAttributeValue::lineHeight(1.7)});
    // Removing moves the value out of the design and keeps it among the attributes the user
    // removed, where a later addition can find it.
    panel::removeAttribute(section, Kind::lineHeight);
    EXPECT_FALSE(section.design.contains(Kind::lineHeight));
    EXPECT_TRUE(section.userRemovedDesignAttrs.contains(Kind::lineHeight));
    // The flag is the state before the choice: false means not held, so the call adds, and true
    // means held, so it removes.
    panel::toggleAttribute(section, Kind::lineHeight, false, pointUnits);
    // 1.7 is the value from before the removal. The kept copy is used up by the addition, so the
    // attribute is never in both places.
    EXPECT_EQ(section.design.lineHeight(), 1.7);
    EXPECT_FALSE(section.userRemovedDesignAttrs.contains(Kind::lineHeight));

    panel::toggleAttribute(section, Kind::lineHeight, true, pointUnits);
    EXPECT_FALSE(section.design.contains(Kind::lineHeight));
    // A first addition gets the starting value in the preferred units.
    const UnitSettings millimetres{GraphicLengthUnit::millimeters, GraphicLengthUnit::points};
    // This section was itself built with points, so millimeters can only come from the units
    // passed to the toggle.
    auto fresh = sectionOf(LayoutType::image, {});
    panel::toggleAttribute(fresh, Kind::imageMargin, false, millimetres);
    // Reading the unit through the two dereferences relies on the toggle having added the
    // attribute just before.
    EXPECT_EQ(fresh.design.value(Kind::imageMargin)->get<Kind::imageMargin>()->unit, GraphicLengthUnit::millimeters);
    // The line uses the menu's title for the kind, "Text Alignment", and not the row's label,
    // "Align Text".
    EXPECT_EQ(panel::removingLine(Kind::textAlign), "Removing Text Alignment...");
}

TEST(DesignEditorRules, TheArrangementSwitchMovesRowAndColumnAttributesBothWays) {
    // This one section passes through every step below, so each expectation depends on the
    // switches made before it.
    auto section = sectionOf(LayoutType::styleComparison,
                             {DesignAttributeValue::styleArrangement(StyleArrangement::rows),
                              DesignAttributeValue::fontSize({}), DesignAttributeValue::rowQuantity(4),
                              DesignAttributeValue::rowSpacing(RowSpacingPreset::large)});
    auto setArrangement = [&](StyleArrangement arrangement) {
        // The change goes through applyEdit because the switch between row and column attributes
        // happens there. Setting a value directly on the design, as some steps below do, moves
        // nothing.
        panel::applyEdit(section, [arrangement](ProofSection& s) {
            s.design.set(DesignAttributeValue::styleArrangement(arrangement));
        });
    };
    setArrangement(StyleArrangement::columns);
    // No column quantity was held or kept, so the switch supplies 2 as a starting value.
    EXPECT_EQ(section.design.columnQuantity(), 2) << "never had one";
    EXPECT_FALSE(section.design.contains(Kind::rowQuantity));
    EXPECT_FALSE(section.design.contains(Kind::rowSpacing));
    // The row quantity of 4 has left the design but waits among the unused attributes for the way
    // back.
    EXPECT_EQ(section.unusedDesign.rowQuantity(), 4);

    // 5 differs from the starting value of 2, so the later check can tell a restored quantity from
    // a newly supplied one.
    section.design.set(DesignAttributeValue::columnQuantity(5));
    setArrangement(StyleArrangement::rows);
    // Both row attributes return with their old values, and the column quantity of 5 is set aside
    // in exchange.
    EXPECT_EQ(section.design.rowQuantity(), 4);
    EXPECT_EQ(section.design.rowSpacing(), RowSpacingPreset::large);
    EXPECT_FALSE(section.design.contains(Kind::columnQuantity));
    setArrangement(StyleArrangement::columns);
    EXPECT_EQ(section.design.columnQuantity(), 5) << "the kept quantity comes back";

    // Back to rows with nothing kept adds nothing; the same arrangement again moves nothing.
    section.unusedDesign = DesignAttributeContainer();
    setArrangement(StyleArrangement::rows);
    // The two directions differ: switching to columns supplies a quantity of 2 when none is kept,
    // but switching to rows supplies nothing.
    EXPECT_FALSE(section.design.contains(Kind::rowQuantity));
    EXPECT_FALSE(section.design.contains(Kind::rowSpacing));
    // Puts a column quantity into a section already arranged in rows. A real switch to rows would
    // set it aside, so its staying shows that repeating the arrangement isn't treated as a switch.
    section.design.set(DesignAttributeValue::columnQuantity(3));
    setArrangement(StyleArrangement::rows);
    EXPECT_TRUE(section.design.contains(Kind::columnQuantity));
    // Removing the arrangement leaves the row and column attributes as they are.
    panel::applyEdit(section, [](ProofSection& s) { s.design.remove(Kind::styleArrangement); });
    EXPECT_TRUE(section.design.contains(Kind::columnQuantity));
}

TEST(DesignEditorRules, ApplyingALineLimitTakesAKeptLimitOnlyAboveZero) {
    // 0 and 3 lie on the two sides of the rule. A kept 0 is dropped and the section gets 1 line in
    // absolute mode; a kept 3 comes back as 3 with its own mode.
    for (const int64_t kept : {0, 3}) {
        auto section = sectionOf(LayoutType::waterfall, {DesignAttributeValue::fontSize({})});
        LineLimitOptions options;
        options.quantity = kept;
        // This mode differs from that of a fresh limit, so the check below shows whether the kept
        // options return as a whole or only their number.
        options.mode = ContentLimit::Mode::atATime;
        section.unusedDesign.set(DesignAttributeValue::lineLimit(options));
        panel::applyALineLimit(section);
        // The kept limit is removed in both cases, even when its quantity of 0 was not used.
        EXPECT_FALSE(section.unusedDesign.contains(Kind::lineLimit)) << kept;
        const LineLimitOptions applied = section.design.lineLimit();
        EXPECT_EQ(applied.quantity, kept > 0 ? kept : 1);
        EXPECT_EQ(applied.mode, kept > 0 ? ContentLimit::Mode::atATime : ContentLimit::Mode::absolute);
        // Neither a restored nor a fresh limit decides this option, so it stays without a value.
        EXPECT_FALSE(applied.chunksStartNewPages.has_value());
    }
}

TEST(DesignEditorRules, RowsCarryTheirLabelsAndHelpTexts) {
    const auto columns = sectionOf(LayoutType::columns, {});
    const auto simple = sectionOf(LayoutType::simple, {});
    // Every kind is looked up with the same columns section, including grid kinds that columns
    // don't offer, so a row's description doesn't require the layout to offer the kind. Some kinds
    // share an editor: both grid column kinds use one, and hyphenation and kerning use the plain
    // switch. The labels are shorter than the menu's titles, such as "Case" for "Change Case".
    const struct {
        Kind kind;
        panel::EditorKind editor;
        const char* label;
    } rows[] = {
        {Kind::columnQuantity, panel::EditorKind::columnQuantity, "Columns"},
        {Kind::gridColumnQuantity, panel::EditorKind::gridColumnQuantity, "Columns"},
        {Kind::gridItemsPerLine, panel::EditorKind::gridColumnQuantity, "Columns"},
        {Kind::columnWidths, panel::EditorKind::columnWidths, "Col Widths"},
        {Kind::rowQuantity, panel::EditorKind::rowQuantity, "Rows"},
        {Kind::gridRowQuantity, panel::EditorKind::gridRowQuantity, "Rows"},
        {Kind::gridGutters, panel::EditorKind::gridGutters, "Gutters"},
        {Kind::hyphenation, panel::EditorKind::toggleSwitch, "Hyphenate"},
        {Kind::rowSpacing, panel::EditorKind::rowSpacing, "Spacing"},
        {Kind::kerning, panel::EditorKind::toggleSwitch, "Kerning"},
        {Kind::avoidHeader, panel::EditorKind::avoidHeader, "Arrange"},
        {Kind::styleArrangement, panel::EditorKind::styleArrangement, "Arrange"},
        {Kind::textAlign, panel::EditorKind::textAlign, "Align Text"},
        {Kind::gridWritingDirection, panel::EditorKind::writingDirection, "Direction"},
        {Kind::changeCase, panel::EditorKind::changeCase, "Case"},
        {Kind::contentOverflow, panel::EditorKind::contentOverflow, "Overflow"},
        {Kind::continuousContent, panel::EditorKind::continuousContent, "Content"},
        {Kind::lineLimit, panel::EditorKind::lineLimit, "Line Limit"},
        {Kind::pageLimit, panel::EditorKind::pageLimit, "Page Limit"},
        {Kind::language, panel::EditorKind::language, "Language"},
        {Kind::slantedGlyphs, panel::EditorKind::slantedGlyphs, "Slanted Glyphs"},
        {Kind::fontSize, panel::EditorKind::fontSize, "Font Sizes"},
        {Kind::openType, panel::EditorKind::openType, "OpenType"},
        {Kind::tracking, panel::EditorKind::tracking, "Tracking"},
        {Kind::yPosition, panel::EditorKind::yPosition, "Y Position"},
        {Kind::glyphOverlays, panel::EditorKind::glyphOverlays, "Overlays"},
        {Kind::glyphInfoLabels, panel::EditorKind::glyphInfoLabels, "Glyph Info"},
        {Kind::glyphSizing, panel::EditorKind::glyphSizing, "Glyph Sizing"},
        {Kind::gridLineAlign, panel::EditorKind::gridLineAlign, "Align Lines"},
    };
    for (const auto& row : rows) {
        const auto spec = panel::rowSpec(row.kind, columns);
        // The kind's raw value is printed on failure, because the loop would otherwise not show
        // which line of the table failed.
        EXPECT_EQ(spec.editor, row.editor) << rawValue(row.kind);
        EXPECT_EQ(spec.label, row.label) << rawValue(row.kind);
    }
    // The label depends on the layout as well as the kind: the table above expects "Font Sizes"
    // for columns, a glyph grid has "Font Size".
    EXPECT_EQ(panel::rowSpec(Kind::fontSize, sectionOf(LayoutType::glyphGrid, {})).label, "Font Size");
    EXPECT_EQ(panel::rowSpec(Kind::headerLabels, simple).label, "Labels");
    // These kinds have no editor of their own and are answered with none instead of an error.
    for (const Kind none : {Kind::imageFilePath, Kind::pageToUse, Kind::consistentContentEnding}) {
        EXPECT_EQ(panel::rowSpec(none, simple).editor, panel::EditorKind::none);
    }

    // The texts are compared in full, with their curly quotes and no-break spaces, so a change of
    // wording in the rules has to be repeated here. The two grid column kinds share one text, just
    // as they share an editor.
    const struct {
        Kind kind;
        const char* help;
    } helps[] = {
        {Kind::avoidHeader, "Choose whether the image should be centered below the header (avoiding any overlap) or "
                            "centered on the page behind the header (allowed to overlap)."},
        {Kind::changeCase, "Choose whether to convert the text to uppercase, lowercase, or another convention."},
        {Kind::contentOverflow, "Options for how text content overflows/continues across multiple pages."},
        {Kind::glyphOverlays, "Choose to show lines for the baseline, side bearings, and other metrics."},
        {Kind::glyphSizing, "Choose how glyphs occupy space in the grid."},
        {Kind::gridColumnQuantity,
         "Specify a number of columns, or choose \u201CAuto\u201D to fit as many glyphs as possible per row."},
        {Kind::gridItemsPerLine,
         "Specify a number of columns, or choose \u201CAuto\u201D to fit as many glyphs as possible per row."},
        {Kind::gridRowQuantity,
         "Specify a number of rows, or choose \u201CAuto\u201D to fit as many glyphs as possible per column."},
        {Kind::hyphenation, "Choose whether to hyphenate a long word at the end of a line. This is an important use "
                            "case for the hyphen glyph."},
        {Kind::kerning, "Choose whether to activate kerning."},
        {Kind::language, "Choose a language to activate its localized glyph variants from the locl OpenType "
                         "feature. Choose None to use the default glyphs."},
        {Kind::lineLimit, "Specify a maximum number of lines of text, or turn off the limit to allow as many lines "
                          "as the content requires."},
        {Kind::pageLimit, "Specify a maximum number of pages for this section."},
        {Kind::rowQuantity, "A maximum number of rows per page. \u201CAuto\u201D creates as many rows as will fit on "
                            "a page. To avoid splitting the last row\u2019s content across multiple pages, use the "
                            "Content Overflow design attribute."},
        {Kind::rowSpacing, "Choose how much space to put between rows."},
        {Kind::styleArrangement,
         "Choose an arrangement for the styles: a list of rows or multiple columns (one for each style)."},
        {Kind::textAlign, "Choose a text alignment or full justification.\n\nThe first option is \u201Cscript "
                          "based\u201D: each paragraph is aligned to its writing direction; left-to-right "
                          "(ex:\u00A0Latin) or right-to-left (ex:\u00A0Arabic)."},
        {Kind::tracking, "Tighten or loosen the letter spacing. This effectively adjusts the side bearings of every "
                         "glyph by a certain number of font units."},
        {Kind::gridWritingDirection, "Choose the writing direction of glyphs in a line and lines on a page."},
    };
    for (const auto& each : helps) EXPECT_EQ(panel::rowSpec(each.kind, columns).help, each.help) << rawValue(each.kind);
    // A kind without a help text gives an empty string. Line height is checked only here, as the
    // table of labels above leaves it out.
    for (const Kind none : {Kind::columnWidths, Kind::fontSize, Kind::lineHeight, Kind::yPosition}) {
        EXPECT_EQ(panel::rowSpec(none, columns).help, "") << rawValue(none);
    }
    // With true the sentence speaks of glyph clusters; the help in the table above has the same
    // sentence with plain glyphs.
    EXPECT_EQ(panel::writingDirectionHelp(true), "Choose the writing direction of glyph clusters in a line and lines on a page.");
}

TEST(DesignEditorRules, APlaceholderShowsTheStoredValueOrTheDefaultInThePreferredUnit) {
    const auto section = sectionOf(LayoutType::glyphGrid, {DesignAttributeValue::gridColumnQuantity(7)});
    // Only the grid column quantity is stored, yet asking for the items per line also gives 7, so
    // the two kinds show the same number here.
    EXPECT_EQ(panel::valueText(Kind::gridItemsPerLine, section, pointUnits), "7");
    EXPECT_EQ(panel::valueText(Kind::gridColumnQuantity, section, pointUnits), "7");
    // The section holds no page limit, so the text is the default of 0 and not an empty string.
    EXPECT_EQ(panel::valueText(Kind::pageLimit, section, pointUnits), "0");
}

}  // namespace
}  // namespace kn
