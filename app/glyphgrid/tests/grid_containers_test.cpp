// Grid identities, index tables, and how containers measure and place their children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/glyphgrid/grid_containers.hpp"

namespace kn::GridLayout {
namespace {

// A child with a box of its own, to measure and place containers without fonts.
struct Box {
    // Empty until a container places the box.
    std::optional<Point> position;
    AlignableBox reservedSpace;
    bool hidden = false;

    // Only isHidden() carries test data. The members after it give fixed answers so that Box can
    // serve as a child type of the container templates.
    bool isHidden() const { return hidden; }
    std::vector<Glyph> flatten() const { return {}; }
    std::string debugDescription() const { return "box"; }
    size_t hash() const { return 0; }
    friend bool operator==(const Box&, const Box&) = default;
};

// The vertical value is the distance from the top edge to the alignment line, the horizontal one
// the distance from the left edge to it. Containers line children up on these, not on their edges.
Box box(double width, double height, double vertical = 0, double horizontal = 0) {
    return {std::nullopt, {width, height, vertical, horizontal}};
}

std::vector<double> xs(const std::vector<Box>& boxes) {
    std::vector<double> result;
    // Dereferences the position unchecked, so the boxes must have been placed before.
    for (const auto& b : boxes) result.push_back(b.position->x);
    return result;
}

using BoxLine = Line<Box>;
using BoxPage = Page<Box>;
using Kind = GridClusterArrangement::Kind;

TEST(ClusterOfIndexes, RunsAndStridesByArrangement) {
    struct Case {
        int64_t count, quantity;
        Kind arrangement;
        std::vector<std::vector<int64_t>> rows, columns;
    };
    // Seven elements in columns of quantity 3 fill rows as runs (0 1 2, 3 4 5, 6) and columns as
    // strides of 3 (0 3 6, 1 4, 2 5). The rows arrangement swaps the two tables. A quantity above
    // the count adds no empty lists: 2 elements with quantity 5 give two rows, not five.
    const Case cases[] = {
        {7, 3, Kind::columns, {{0, 1, 2}, {3, 4, 5}, {6}}, {{0, 3, 6}, {1, 4}, {2, 5}}},
        {7, 3, Kind::rows, {{0, 3, 6}, {1, 4}, {2, 5}}, {{0, 1, 2}, {3, 4, 5}, {6}}},
        {2, 5, Kind::rows, {{0}, {1}}, {{0, 1}}},
        {0, 3, Kind::columns, {}, {}},
        {3, 0, Kind::columns, {{0}, {1}, {2}}, {{0, 1, 2}}},    // a quantity below 1 counts as 1
        {2, -4, Kind::rows, {{0, 1}}, {{0}, {1}}},
    };
    for (const auto& c : cases) {
        const ClusterOfIndexes table(c.count, c.quantity, c.arrangement);
        EXPECT_EQ(table.rows, c.rows) << c.count << " " << c.quantity;
        EXPECT_EQ(table.columns, c.columns) << c.count << " " << c.quantity;
    }
    EXPECT_EQ(ClusterOfIndexes(3, 2, Kind::columns).debugDescription(),
              "Cluster with 3 elements:\n\tRows:\n\t\t[0, 1]\n\t\t[2]\n\tColumns:\n\t\t[0, 2]\n\t\t[1]");
}

TEST(GridElementIDs, Names) {
    // Encoded characters are named by code point, joined by spaces for a combination. Unencoded
    // glyphs go by their glyph name, even with an associated character.
    EXPECT_EQ((MultiStyleGlyphID{GlyphCharacter::character(U'A'), {}}).name(), "U+0041");
    EXPECT_EQ((MultiStyleGlyphID{GlyphCharacter::characterCombo({U'A', U'B'}), {}}).name(), "U+0041 U+0042");
    EXPECT_EQ((MultiStyleGlyphID{GlyphCharacter::unencodedGlyph("a.sc"), {}}).name(), "a.sc");
    EXPECT_EQ((MultiStyleGlyphID{GlyphCharacter::unencodedGlyphWithAssociatedCharacter("A.alt", U'A'), {}}).name(), "A.alt");
    EXPECT_EQ(IndexID{3}.name(), "Element Index 3");
    const Uuid a = Uuid::random();
    const Uuid b = Uuid::random();
    // The order of the styles is part of the identity, so the same character with two styles
    // swapped is another element.
    EXPECT_NE((MultiStyleGlyphID{GlyphCharacter::character(U'A'), {a, b}}),
              (MultiStyleGlyphID{GlyphCharacter::character(U'A'), {b, a}}));
}

TEST(GridContainers, ExtentSumAndCrossExtents) {
    const std::vector<Box> three{box(10, 1), box(20, 1), box(30, 1)};
    // The gap counts between children only: 10 + 20 + 30 + 2 · 5 = 70 across, and 3 · 1 + 2 · 5 =
    // 13 down.
    EXPECT_EQ(extentSum(three, 3, GridFlowDirection::horizontalLTR, 5), 70);
    EXPECT_EQ(extentSum(three, 3, GridFlowDirection::verticalTTB, 5), 13);
    // Offset and remainder are maximised separately. The largest distance above the line is 10,
    // the largest below it is 12 - 8 = 4, so the extent is 14, more than either box is high.
    const auto cross = crossExtents(std::vector<Box>{box(5, 12, 8), box(5, 11, 10)}, GridFlowDirection::horizontalLTR);
    EXPECT_EQ(cross.offset, 10);
    EXPECT_EQ(cross.extent, 14);
    // No children give zeros, so the maximum needs a starting value.
    const auto none = crossExtents(std::vector<Box>{}, GridFlowDirection::verticalTTB);
    EXPECT_EQ(none.extent, 0);
    EXPECT_EQ(none.offset, 0);
}

TEST(GridContainers, JustifiedLinesStretchFromFortyPercent) {
    // Measures a line of equal boxes without gaps in a length of 500, so the stretching threshold
    // lies at a content width of 200.
    const auto line = [](double each, int64_t count, std::optional<int64_t> fixed, bool justify) {
        return BoxLine::measured({0}, std::vector<Box>(static_cast<size_t>(count), box(each, 10, 8)), count, fixed,
                                 GridFlowDirection::horizontalLTR, {0, 0}, 500, KNHorizontalAlignment::right, justify);
    };
    EXPECT_EQ(line(100, 2, std::nullopt, true).reservedSpace.width, 500);   // 40 %
    EXPECT_EQ(line(99.75, 2, std::nullopt, true).reservedSpace.width, 199.5);  // 39.9 %
    EXPECT_EQ(line(400, 1, std::nullopt, true).reservedSpace.width, 400);   // one element never stretches
    EXPECT_EQ(line(100, 2, std::nullopt, false).reservedSpace.width, 200);
    EXPECT_EQ(line(10, 2, 4, false).reservedSpace.width, 500);              // fixed counts take the whole length
    // With right alignment the horizontal anchor is the full width, 200, which lets a container
    // line up the right edges.
    const auto right = line(100, 2, std::nullopt, false).reservedSpace;
    EXPECT_EQ(right, (AlignableBox{200, 10, 8, 200}));

    // The height is 20 + 20 + 3 = 43. The width is the largest left part, 8, plus the largest
    // right part, 10 - 4 = 6. At 43 of 500 the line is far below the threshold, so it stays
    // unstretched although justified.
    const auto vertical = BoxLine::measured({0}, {box(10, 20, 15, 4), box(12, 20, 15, 8)}, 2, std::nullopt,
                                            GridFlowDirection::verticalTTB, {0, 3}, 500, KNHorizontalAlignment::center, true);
    EXPECT_EQ(vertical.reservedSpace, (AlignableBox{14, 43, 0, 8}));
}

TEST(GridContainers, JustifiedPagesStretchWithThreeLinesOrTwoAtFortyPercent) {
    // The 2 after the line count does not make the page fill its length: a single line of 900
    // stays at 900.
    const auto page = [](size_t lines, double each) {
        return BoxPage::measured({0}, std::vector<Box>(lines, box(each, 10, 5)), static_cast<int64_t>(lines), 2,
                                 GridFlowDirection::horizontalRTL, {0, 0}, 1000, KNHorizontalAlignment::center, true)
            .reservedSpace.width;
    };
    // Three lines stretch however little they fill, here 30 of 1000. Two need 40 percent: 400 is
    // enough, 398 is not.
    EXPECT_EQ(page(3, 10), 1000);
    EXPECT_EQ(page(2, 200), 1000);
    EXPECT_EQ(page(2, 199), 398);
    EXPECT_EQ(page(1, 900), 900);
}

TEST(GridContainers, ClustersAnchorAtTheirFirstChildWhenVertical) {
    const auto vertical = Cluster<Box>::measured({GlyphCharacter::character(U'A'), {}}, {box(10, 20, 15, 4), box(12, 30, 9, 8)},
                                                 2, GridFlowDirection::verticalTTB, {2, 3}, KNHorizontalAlignment::right);
    // The height is 20 + 30 + 3 = 53 and the width 8 + 6 = 14. The vertical anchor is the 15 of
    // the first child, not the 9 of the second. The horizontal anchor comes from the children's
    // own 8, although right alignment is passed.
    EXPECT_EQ(vertical.reservedSpace, (AlignableBox{14, 53, 15, 8}));
    // A vertical cluster is a table of a single column, whatever its number of children.
    EXPECT_EQ(vertical.indexTable, ClusterOfIndexes(2, 1, Kind::columns));
    const auto horizontal = Cluster<Box>::measured({GlyphCharacter::character(U'A'), {}}, {box(10, 20, 15, 4), box(12, 30, 9, 8)},
                                                   2, GridFlowDirection::horizontalLTR, {2, 3}, KNHorizontalAlignment::right);
    // Side by side the width is 10 + 12 + 2 = 24. The height is 15 above the line plus 30 - 9 = 21
    // below it, so 36. Here right alignment does apply and puts the anchor at 24.
    EXPECT_EQ(horizontal.reservedSpace, (AlignableBox{24, 36, 15, 24}));
    EXPECT_EQ(horizontal.indexTable.rows, (std::vector<std::vector<int64_t>>{{0, 1}}));
}

TEST(GridContainers, HiddenWhenAllChildrenAreHidden) {
    Box hidden = box(1, 1);
    hidden.hidden = true;
    EXPECT_TRUE((BoxLine{{}, {0}, std::nullopt, {hidden, hidden}, 2}).isHidden());
    EXPECT_FALSE((BoxLine{{}, {0}, std::nullopt, {hidden, box(1, 1)}, 2}).isHidden());
    // An empty line is not hidden, so a plain check that all children are hidden, which is true
    // for none, would be wrong here.
    EXPECT_FALSE((BoxLine{{}, {0}, std::nullopt, {}, 0}).isHidden());
}

TEST(GridPlacement, FixedCellsAnchorEachChildInItsCell) {
    // Four cells share 400 with three gaps of 20, so each is (400 - 60) / 4 = 85 wide and starts
    // 105 after the one before. Three boxes leave the last cell empty.
    BoxLine line = BoxLine::measured({0}, {box(20, 10, 5, 10), box(20, 10, 5, 10), box(20, 10, 5, 10)}, 3, 4,
                                     GridFlowDirection::horizontalLTR, {20, 0}, 400, KNHorizontalAlignment::center, false);
    line.placeElements(4, 400, KNHorizontalAlignment::center, 65);
    // The cell centre, 42.5, minus the box's own anchor of 10 gives 32.5, then 137.5 and 242.5.
    EXPECT_EQ(xs(line.elements), (std::vector<double>{42.5 - 10, 42.5 + 105 - 10, 42.5 + 210 - 10}));
    // Direction is read when placing, so the measured line can be placed again and its old
    // positions are overwritten. Cells now count from the right: the first starts at 400 - 85 =
    // 315, which puts its box at 347.5.
    line.direction = GridFlowDirection::horizontalRTL;
    line.placeElements(4, 400, KNHorizontalAlignment::center, 65);
    EXPECT_EQ(xs(line.elements), (std::vector<double>{400 - 85 + 42.5 - 10, 400 - 170 + 42.5 - 20 - 10, 400 - 255 + 42.5 - 40 - 10}));

    BoxLine column = BoxLine::measured({0}, {box(10, 40, 30, 5), box(10, 40, 20, 5)}, 2, 2, GridFlowDirection::verticalTTB,
                                       {0, 10}, 210, KNHorizontalAlignment::center, false);
    column.placeElements(2, 210, KNHorizontalAlignment::center, 65);
    // Each cell is (210 - 10) / 2 = 100 high. The offset of 65 is where the alignment line lies
    // below the top of the cell, so the box starts at 65 - 30 = 35, and the second at 110 + 65 -
    // 20 = 155.
    EXPECT_EQ(column.elements[0].position, (Point{0, 65 - 30}));
    EXPECT_EQ(column.elements[1].position, (Point{0, 100 + 10 + 65 - 20}));
}

TEST(GridPlacement, JustifiedLinesSpreadTheirGaps) {
    BoxLine line = BoxLine::measured({0}, {box(100, 10, 8), box(100, 12, 10), box(100, 10, 8)}, 3, std::nullopt,
                                     GridFlowDirection::horizontalLTR, {10, 0}, 500, KNHorizontalAlignment::center, true);
    line.placeElements(std::nullopt, 500, KNHorizontalAlignment::center, 65);
    // The boxes fill 300 of 500. The remaining 200 is split over two gaps, so each is 100 and
    // replaces the given 10.
    EXPECT_EQ(xs(line.elements), (std::vector<double>{0, 200, 400}));
    // The common alignment line lies at 10, the largest of the vertical anchors; a box with anchor
    // 8 moves down by 2.
    EXPECT_EQ(line.elements[0].position->y, 2);
    EXPECT_EQ(line.elements[1].position->y, 0);

    BoxLine single = BoxLine::measured({0}, {box(300, 10)}, 1, std::nullopt, GridFlowDirection::horizontalRTL, {10, 0}, 500,
                                       KNHorizontalAlignment::center, true);
    single.placeElements(std::nullopt, 500, KNHorizontalAlignment::center, 65);
    // A single box keeps the line at its own width of 300, so it starts at 0 even from right to
    // left and is not pushed to the far end of the 500.
    EXPECT_EQ(xs(single.elements), (std::vector<double>{0}));

    BoxLine empty = BoxLine::measured({0}, {}, 0, std::nullopt, GridFlowDirection::horizontalLTR, {10, 0}, 500,
                                      KNHorizontalAlignment::center, true);
    // With no elements there is no gap to divide by and no first child to read, so placing has to
    // leave the line as it is.
    empty.placeElements(std::nullopt, 500, KNHorizontalAlignment::center, 65);
    EXPECT_TRUE(empty.elements.empty());
}

TEST(GridPlacement, RightAlignedLinesEndOnOneEdge) {
    using LinePage = Page<BoxLine>;
    std::vector<BoxLine> lines;
    for (double width : {100.0, 60.0}) {
        lines.push_back(BoxLine::measured({0}, {box(width, 10, 8)}, 1, std::nullopt, GridFlowDirection::horizontalLTR,
                                          {0, 0}, 500, KNHorizontalAlignment::right, false));
    }
    LinePage page = LinePage::measured({0}, lines, 2, std::nullopt, GridFlowDirection::verticalTTB, {0, 5}, 700,
                                       KNHorizontalAlignment::right, false);
    // The wider line sets the width and the right anchor, both 100. The height is 10 + 10 + 5 =
    // 25.
    EXPECT_EQ(page.reservedSpace, (AlignableBox{100, 25, 0, 100}));
    page.placeElements(std::nullopt, 700, KNHorizontalAlignment::right, 65);
    EXPECT_EQ(page.elements[0].position, (Point{0, 0}));
    // The anchor of the page, 100, minus that of the line, 60, gives x = 40, so both lines end at
    // 100.
    EXPECT_EQ(page.elements[1].position, (Point{40, 15}));
    // Placing gives positions to the children and not to the page itself, which is why it still
    // prints question marks. A search from the end limited to index 0 tests for a prefix.
    EXPECT_EQ(page.debugDescription().rfind("Page of 2 elements. (?,?) 100 × 25:\n", 0), 0u);
}

}  // namespace
}  // namespace kn::GridLayout
