// The numbers of the preview canvas: the fitted page area, the initial height and the page stack.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/rendering/section_preview_canvas.hpp"

namespace kn {
namespace {

namespace spc = section_preview_canvas;

// The fields are width over height, the minimum height and the maximum height. Width 100 asks for
// 100 / 0.5 = 200. Width 300 would need 600 and stops at 280, width 20 would need 40 and is raised
// to 100; the width itself stays as proposed. A missing, infinite or NaN width falls back to the
// maximum height, 280 × 0.5 = 140 wide.
TEST(FittedAspectRatio, SizesAndPlacement) {
    spc::FittedAspectRatio fitted{0.5, 100, 280};
    const std::pair<std::optional<double>, spc::Size> sizes[] = {
        {100, {100, 200}}, {300, {300, 280}}, {20, {20, 100}}, {std::nullopt, {140, 280}},
        {std::numeric_limits<double>::infinity(), {140, 280}}, {std::nan(""), {140, 280}},
    };
    for (const auto& [width, size] : sizes) EXPECT_EQ(fitted.sizeThatFits(width), size);
    // With a minimum above the maximum, the maximum wins.
    EXPECT_EQ((spc::FittedAspectRatio{1, 300, 200}.sizeThatFits(50)), (spc::Size{50, 200}));
    // The child keeps its ratio and is centred in the space left over: (300 − 140) / 2 = 80 across
    // here, (280 − 200) / 2 = 40 down below.
    EXPECT_EQ(fitted.placeChild({0, 0, 300, 280}), (spc::Rect{80, 0, 140, 280}));
    EXPECT_EQ(fitted.placeChild({0, 0, 100, 280}), (spc::Rect{0, 40, 100, 200}));
}

// A known height is clamped to 100 to 280; 155 stands in for an unknown one.
TEST(SectionPreviewCanvas, InitialHeight) {
    EXPECT_EQ(spc::initialPreviewHeight(std::nullopt), 155);
    EXPECT_EQ(spc::initialPreviewHeight(50), 100);
    EXPECT_EQ(spc::initialPreviewHeight(400), 280);
    EXPECT_EQ(spc::initialPreviewHeight(200), 200);
}

TEST(SectionPreviewCanvas, PageStack) {
    auto three = spc::stackSheets(3, false, false);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three.back().index, 0);  // front drawn last
    EXPECT_DOUBLE_EQ(three[0].scale, 0.92 * 0.92);
    EXPECT_DOUBLE_EQ(three[1].scale, 0.92);
    EXPECT_TRUE(three[0].edgeOnly && three[1].edgeOnly && !three[2].edgeOnly);
    EXPECT_DOUBLE_EQ(three[0].offset, 14);
    // Half the rear sheet's offset of 14, taken back so that the stack stays centred.
    EXPECT_DOUBLE_EQ(spc::stackShift(3, false), -7);

    // Peeking turns the front sheet aside, so the sheet behind it has to be drawn in full and
    // opaque.
    auto peek = spc::stackSheets(3, false, true);
    EXPECT_EQ(peek[2].turn, -82);
    EXPECT_EQ(peek[2].offset, -25);
    EXPECT_FALSE(peek[1].edgeOnly);
    EXPECT_EQ(peek[1].opacity, 1);
    EXPECT_EQ(spc::stackShift(3, true), 7);

    // One page or none: one sheet, and no peek.
    for (int count : {0, 1}) {
        auto single = spc::stackSheets(count, false, true);
        ASSERT_EQ(single.size(), 1u);
        EXPECT_EQ(single[0].turn, 0);
    }
    EXPECT_EQ(spc::stackShift(0, false), 3.5);

    auto visible = [](const std::vector<spc::StackSheet>& sheets) {
        int count = 0;
        for (const auto& sheet : sheets) count += sheet.opacity > 0;
        return count;
    };
    EXPECT_EQ(visible(spc::stackSheets(6, true, false)), 3);
    EXPECT_EQ(visible(spc::stackSheets(6, false, false)), 5);
}

}  // namespace
}  // namespace kn
