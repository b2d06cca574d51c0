// The cluster pass and clustered pages.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12 false positive on glyph character variants
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/glyphgrid/grid_clusters.hpp"
#include "app/glyphgrid/tests/grid_test_support.hpp"

namespace kn::GridLayout {
namespace {

using Indexes = std::vector<std::vector<int64_t>>;

// A group of glyphs with the given boxes, each named by its position in the group.
GlyphGroup group(const std::vector<AlignableBox>& boxes) {
    const Configuration configuration(test::gridArguments());
    GlyphGroup result{{GlyphCharacter::character(U'A'), {Uuid::random(), Uuid::random()}}, {}};
    for (size_t i = 0; i < boxes.size(); ++i) {
        // The glyph name is the index in the group, which lets the tests read the order of the
        // elements after the pass has rearranged them.
        Glyph glyph({GlyphCharacter::character(U'A'), 1, std::to_string(i), Uuid()}, std::nullopt,
                    GlyphMetrics(10, std::nullopt), VerticalMetrics(8, 7, 5, -2), SlantOffsets::zero(), configuration,
                    false, false);
        // The box given by the test replaces the one worked out from the metrics and the
        // configuration, so the numbers expected below depend on the test's boxes alone.
        glyph.reservedSpace = boxes[i];
        result.glyphs.push_back(glyph);
    }
    return result;
}

GlyphGroup uniform(size_t count, AlignableBox box = {10, 10, 8, 5}) {
    return group(std::vector<AlignableBox>(count, box));
}

// The gaps are 2 between columns and 3 between rows; being unequal, they reveal a mix-up of the
// two axes. The remaining line space is left at its default, and tests that need it set it
// afterwards.
ClusterConfiguration clusterConfiguration(GridClusterArrangement arrangement, Size area = {1000, 1000}) {
    return {.clusterGutters = {2, 3}, .clusterArrangement = arrangement, .layoutArea = area};
}

// Keeps the printed text out of the test log. When `output` is given, the text replaces its former
// content, so one string can serve several calls in a row.
std::vector<Cluster<Glyph>> clusters(const std::vector<GlyphGroup>& groups, const ClusterConfiguration& configuration,
                                     std::string* output = nullptr) {
    testing::internal::CaptureStdout();
    auto result = createGlyphClusters(groups, configuration);
    const std::string printed = testing::internal::GetCapturedStdout();
    if (output) *output = printed;
    return result;
}

std::vector<std::string> names(const Cluster<Glyph>& cluster) {
    std::vector<std::string> result;
    for (const auto& glyph : cluster.elements) result.push_back(glyph.id.glyphName);
    return result;
}

TEST(ClusterPass, ColumnsAndRowsArrangeSevenGlyphs) {
    std::string output;
    const auto columns = clusters({uniform(7)}, clusterConfiguration(GridClusterArrangement::columns(3)), &output);
    ASSERT_EQ(columns.size(), 1u);
    // The index table holds positions in the group, not glyphs. With a column quantity the glyphs
    // fill row after row, so seven of them leave one in the third row.
    EXPECT_EQ(columns[0].indexTable.rows, (Indexes{{0, 1, 2}, {3, 4, 5}, {6}}));
    EXPECT_EQ(names(columns[0]), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(output, "initialLayoutSpace 1000.0\n");
    // Three columns of 10 with gaps of 2; three rows of 10 with gaps of 3.
    EXPECT_EQ(columns[0].reservedSpace, (AlignableBox{34, 36, 8, 17}));
    // Glyph 4 is in the second row and second column: x is 10 + 2 and y is 10 + 3.
    EXPECT_EQ(columns[0].elements[4].position, (Point{12, 13}));
    EXPECT_EQ(columns[0].id.fontStyleIDs.size(), 2u);

    const auto rows = clusters({uniform(7)}, clusterConfiguration(GridClusterArrangement::rows(3)));
    ASSERT_EQ(rows.size(), 1u);
    // With a row quantity the glyphs run down each column first: 0, 1, 2, then 3, 4, 5, then 6.
    // The elements are still stored row by row, so their order differs from that of the group.
    EXPECT_EQ(rows[0].indexTable.rows, (Indexes{{0, 3, 6}, {1, 4}, {2, 5}}));
    EXPECT_EQ(names(rows[0]), (std::vector<std::string>{"0", "3", "6", "1", "4", "2", "5"}));
}

TEST(ClusterPass, RowsShareOneAlignmentLine) {
    const auto result = clusters({group({{10, 10, 8, 5}, {10, 14, 12, 5}, {10, 10, 8, 5}, {10, 10, 6, 5}})},
                                 clusterConfiguration(GridClusterArrangement::columns(2)));
    const auto& cluster = result.at(0);
    // Row 0 stands on the line 12 below its top; its height runs from 0 to 14.
    EXPECT_EQ(cluster.elements[0].position->y, 4);
    EXPECT_EQ(cluster.elements[1].position->y, 0);
    EXPECT_EQ(cluster.elements[2].position->y, 14 + 3);
    // The second row has offsets 8 and 6, so its line lies 8 below the row's top and the last
    // glyph moves down by 2. That glyph ends at 2 + 10 = 12, which sets the height of the row.
    EXPECT_EQ(cluster.elements[3].position->y, 14 + 3 + 2);
    // The cluster as a whole aligns by the line of its first row.
    EXPECT_EQ(cluster.reservedSpace.verticalAlignmentOffset, 12);
    EXPECT_EQ(cluster.reservedSpace.height, 14 + 3 + 2 + 10);
}

TEST(ClusterPass, RowsClustersSplitBeforeTheColumnThatDoesNotFit) {
    // Rows of 2: columns of 10 with gaps of 2, a layout 30 wide holds 2 columns (22), not 3 (34).
    const auto result = clusters({uniform(10)}, clusterConfiguration(GridClusterArrangement::rows(2), {30, 1000}));
    ASSERT_EQ(result.size(), 3u);
    // The positions in the index table go on counting through the group from one part to the next,
    // while the coordinates start again at 0 in each part.
    EXPECT_EQ(result[0].indexTable.columns, (Indexes{{0, 1}, {2, 3}}));
    EXPECT_EQ(result[1].indexTable.columns, (Indexes{{4, 5}, {6, 7}}));
    EXPECT_EQ(result[2].indexTable.columns, (Indexes{{8, 9}}));
    EXPECT_EQ(result[0].reservedSpace.width, 22);
    EXPECT_EQ(result[2].elements[0].position->x, 0);

    // The first part goes against the remaining line space, the rest against the layout width.
    auto remaining = clusterConfiguration(GridClusterArrangement::rows(2), {40, 1000});
    // A space of 12 holds one column of 10, since two would need 22. The full width of 40 then
    // holds three columns (34) but not four (46), and the fifth column is left for a third part.
    remaining.remainingLineSpace = 12;
    const auto parts = clusters({uniform(10)}, remaining);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].indexTable.columns.size(), 1u);
    EXPECT_EQ(parts[1].indexTable.columns.size(), 3u);
    EXPECT_EQ(parts[2].indexTable.columns.size(), 1u);
}

TEST(ClusterPass, ColumnsClustersSplitBetweenRows) {
    // For a column arrangement the split runs along the height, so the 40 matters here and the
    // width of 1000 never limits anything.
    auto configuration = clusterConfiguration(GridClusterArrangement::columns(2), {1000, 40});
    configuration.remainingLineSpace = 20;
    std::string output;
    const auto result = clusters({uniform(10)}, configuration, &output);
    // Rows of 10 with gaps of 3: one row fits the first 20, three rows (36) each later part.
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0].indexTable.rows, (Indexes{{0, 1}}));
    EXPECT_EQ(result[1].indexTable.rows, (Indexes{{2, 3}, {4, 5}, {6, 7}}));
    EXPECT_EQ(result[2].indexTable.rows, (Indexes{{8, 9}}));
    // The y coordinate starts again at 0 in the second part, although its first row is the second
    // row of the group.
    EXPECT_EQ(result[1].elements[0].position->y, 0);
    EXPECT_EQ(result[1].reservedSpace.height, 36);
    // The printed space is the remaining 20 and not the layout height of 40, as the first part is
    // measured against what is left of the line.
    EXPECT_EQ(output, "initialLayoutSpace 20.0\n");
}

TEST(ClusterPass, RightToLeftColumnsRunFromTheRightEdge) {
    auto configuration = clusterConfiguration(GridClusterArrangement::columns(3));
    configuration.writingDirection = WritingDirection::horizontalRTL;
    const auto result = clusters({group({{10, 10, 8, 5}, {20, 10, 8, 10}, {10, 10, 8, 5}})}, configuration);
    const auto& cluster = result.at(0);
    // The widths 10, 20 and 10 with two gaps of 2 make 44. Going from the right edge, the first
    // glyph starts at 44 − 10 = 34, the second at 34 − 2 − 20 = 12 and the third at 12 − 2 − 10 =
    // 0.
    EXPECT_EQ(cluster.reservedSpace.width, 44);
    EXPECT_EQ(cluster.elements[0].position->x, 34);
    EXPECT_EQ(cluster.elements[1].position->x, 12);
    EXPECT_EQ(cluster.elements[2].position->x, 0);
    EXPECT_EQ(cluster.direction, GridFlowDirection::horizontalRTL);
}

TEST(ClusterPass, QuantityOneMakesLineClusters) {
    // Zero and negative quantities are accepted and have to give the same clusters as 1.
    for (int64_t quantity : {1, 0, -3}) {
        const auto result =
            clusters({uniform(5)}, clusterConfiguration(GridClusterArrangement::rows(quantity), {34, 1000}));
        ASSERT_EQ(result.size(), 2u) << quantity;  // 3 glyphs (34) and 2
        EXPECT_EQ(result[0].count, 3);
        // The group itself carries two style ids, but clusters made as plain lines carry none,
        // unlike the arranged ones above.
        EXPECT_TRUE(result[0].id.fontStyleIDs.empty());
        EXPECT_EQ(result[0].indexTable.rows, (Indexes{{0, 1, 2}}));
        EXPECT_EQ(result[0].reservedSpace, (AlignableBox{34, 10, 8, 17}));
        EXPECT_EQ(result[1].elements[1].position, (Point{12, 0}));
    }
    // One column stacks its glyphs downwards: two heights of 10 and a gap of 3 make 23, and the
    // alignment offsets are those of the first glyph.
    const auto column = clusters({uniform(2)}, clusterConfiguration(GridClusterArrangement::columns(1)));
    EXPECT_EQ(column.at(0).direction, GridFlowDirection::verticalTTB);
    EXPECT_EQ(column.at(0).reservedSpace, (AlignableBox{10, 23, 8, 5}));
}

TEST(ClusterPass, NothingIsLost) {
    // A column wider than the whole layout still makes a cluster of its own.
    std::string output;
    const auto wide = clusters({uniform(4, {50, 10, 8, 25})}, clusterConfiguration(GridClusterArrangement::rows(2), {30, 1000}),
                               &output);
    // Each column is 50 wide in a layout of 30, so none fits. Each of the two still gets a cluster
    // of its own, which keeps the 4 glyphs and prevents endless splitting.
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[0].count + wide[1].count, 4);
    EXPECT_EQ(output.find("⚠️"), std::string::npos);

    // A group without glyphs is skipped and does not leave an empty cluster behind.
    EXPECT_TRUE(clusters({GlyphGroup{{GlyphCharacter::character(U'A'), {}}, {}}},
                         clusterConfiguration(GridClusterArrangement::columns(2)))
                    .empty());
    int checks = 0;
    testing::internal::CaptureStdout();
    // The third check stops the pass, and the clusters of the first two groups are still returned.
    // A cancelled pass therefore gives a partial list, and the caller can't tell from the result
    // alone that it was cut short.
    const auto cancelled = createGlyphClusters({uniform(3), uniform(3), uniform(3)},
                                               clusterConfiguration(GridClusterArrangement::columns(2)),
                                               [&checks] { return ++checks > 2; });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(cancelled.size(), 2u);
}

TEST(ClusterPass, ReportsClustersLargerThanThePage) {
    std::string output;
    // Two columns of 50 with a gap of 2 need 102, more than the 60 available. Splitting between
    // rows can't make the cluster narrower, so the pass prints a notice.
    clusters({uniform(4, {50, 10, 8, 25})}, clusterConfiguration(GridClusterArrangement::columns(2), {60, 1000}), &output);
    EXPECT_NE(output.find("ℹ️ With 2 columns, some clusters are wider than the page layout."), std::string::npos) << output;
    // Two rows of 50 with a gap of 3 need 103 of the 60 available, and splitting between columns
    // does not reduce the height.
    clusters({uniform(2, {10, 50, 8, 5})}, clusterConfiguration(GridClusterArrangement::rows(2), {1000, 60}), &output);
    EXPECT_NE(output.find("ℹ️ With 2 rows, some clusters are taller than the page layout."), std::string::npos) << output;
}

class ClusteredPages : public testing::Test {
protected:
    // Returns the optional unchanged, so a test can tell a missing result from one without pages.
    // The lexicons are passed as plain pointers and have to stay alive for the whole call.
    static std::optional<ClusteredGlyphGridPageData> build(const std::vector<const FontLexicon*>& lexicons,
                                                           const std::vector<ContentItem>& content,
                                                           const Configuration::Arguments& arguments,
                                                           std::string* output = nullptr) {
        testing::internal::CaptureStdout();
        auto data = createClusteredGlyphGridPages(content, Configuration(arguments), lexicons);
        const std::string printed = testing::internal::GetCapturedStdout();
        if (output) *output = printed;
        return data;
    }
};

TEST_F(ClusteredPages, GroupsOfEveryStyle) {
    const FontLexicon regular = test::gridLexicon(100);
    const FontLexicon italic = test::gridLexicon(100, "KnGridItalic.ttf");
    const std::vector<ContentItem> ab{ContentItem::glyph(GlyphCharacter::character(U'a')),
                                      ContentItem::glyph(GlyphCharacter::character(U'b'))};
    auto arguments = test::gridArguments();
    arguments.clusterArrangement = GridClusterArrangement::columns(2);
    std::string output;
    const auto data = build({&regular, &italic}, ab, arguments, &output);
    ASSERT_TRUE(data);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and allows further lines after it.
    EXPECT_EQ(output.rfind("createClusteredGlyphGridPages (2 fonts)\n", 0), 0u);
    // Two characters give two clusters, each holding the character once in every style: two glyphs
    // with two fonts.
    EXPECT_EQ(data->clusterCount, 2);
    ASSERT_EQ(data->pages.size(), 1u);
    const auto& line = data->pages[0].elements.at(0);
    ASSERT_EQ(line.elements.size(), 2u);
    EXPECT_EQ(line.elements[0].count, 2);
    // The style ids follow the order in which the lexicons were passed.
    EXPECT_EQ(line.elements[0].id.fontStyleIDs, (std::vector<Uuid>{regular.id(), italic.id()}));
    EXPECT_EQ(line.elements[0].flatten().size(), 2u);

    build({&regular}, ab, arguments, &output);
    EXPECT_EQ(output.rfind("createClusteredGlyphGridPages (1 font)\n", 0), 0u);

    // No lexicons is not a failure: the result is present, with no pages, no clusters and the
    // configuration as it was given.
    const auto none = build({}, ab, arguments, &output);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->pages.empty());
    EXPECT_EQ(none->clusterCount, 0);
    EXPECT_EQ(none->config, Configuration(arguments));
}

TEST_F(ClusteredPages, PageLimitsCutAfterPageBreaking) {
    const FontLexicon regular = test::gridLexicon(100);
    std::vector<ContentItem> content;
    for (char32_t c : std::u32string(U"ABCDEFGH")) content.push_back(ContentItem::glyph(GlyphCharacter::character(c)));
    auto arguments = test::gridArguments();
    arguments.columnQuantity = 1;
    arguments.rowQuantity = 2;
    arguments.pageLimit = 1;
    const auto data = build({&regular, &regular}, content, arguments);
    ASSERT_TRUE(data);
    // Eight clusters at one a line and two lines a page would fill four pages, and the limit keeps
    // the first. The cluster count is not cut with the pages and stays at 8.
    ASSERT_EQ(data->pages.size(), 1u);
    EXPECT_EQ(data->pages[0].elements.size(), 2u);
    EXPECT_EQ(data->clusterCount, 8);

    int checks = 0;
    testing::internal::CaptureStdout();
    // The sixth check answers true. Unlike the cluster pass by itself, which returns what it has
    // finished, the page build then gives no result.
    EXPECT_FALSE(createClusteredGlyphGridPages(content, Configuration(arguments), {&regular},
                                               [&checks] { return ++checks > 5; }));
    testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace kn::GridLayout
