// Tight bounds of outlines: curves reach past their ends only where their control points do.
#include <gtest/gtest.h>

#include "platform/native/fonts/glyph_outline.hpp"

namespace kn {
namespace {

TEST(OutlineBounds, CurvesReachTheirExtremaOnlyWhereTheirControlsLieOutside) {
    // At the middle of a quad the control counts for half, so ends at 0 and a control at 10 give
    // 5. In the middle of a cubic the two controls count for three quarters together, so 8 gives
    // 6.
    const struct {
        const char* why;
        GlyphOutline outline;
        // Origin and size, not two corners: Rect(-4, 0, 4, 10) reaches from x -4 to x 0.
        Rect expected;
    } cases[] = {
        {"a quad arching above its ends reaches half way to its control", [] {
             GlyphOutline o; o.moveTo({0, 0}); o.quadTo({5, 10}, {10, 0}); o.close(); return o; }(),
         Rect(0, 0, 10, 5)},
        {"a quad whose control lies within the points before it adds nothing", [] {
             GlyphOutline o; o.moveTo({0, 0}); o.lineTo({0, 10}); o.lineTo({10, 10}); o.quadTo({5, 5}, {10, 0});
             o.close(); return o; }(),
         Rect(0, 0, 10, 10)},
        {"outside along x only: the x extremum is found, y stays", [] {
             GlyphOutline o; o.moveTo({0, 0}); o.lineTo({0, 10}); o.quadTo({-8, 5}, {0, 2}); o.close(); return o; }(),
         Rect(-4, 0, 4, 10)},
        {"a cubic bulging past both ends", [] {
             GlyphOutline o; o.moveTo({0, 0}); o.cubicTo({0, 8}, {10, 8}, {10, 0}); o.close(); return o; }(),
         Rect(0, 0, 10, 6)},
        {"a cubic with one control outside", [] {
             // Along x the cubic runs through 10, 10, 20, 0 and turns at its middle: (10 + 30 + 60
             // + 0) / 8 = 12.5.
             GlyphOutline o; o.moveTo({0, 0}); o.lineTo({10, 10}); o.cubicTo({10, 0}, {20, 5}, {0, 5}); return o; }(),
         Rect(0, 0, 12.5, 10)},
        {"a curve that starts the outline (no move) counts its extrema and end, not the origin", [] {
             // The curve is computed from (0, 0), but that start is not counted: its extremum (5,
             // 5) and its end (10, 0) give x from 5 to 10.
             GlyphOutline o; o.quadTo({5, 10}, {10, 0}); return o; }(),
         Rect(5, 0, 5, 5)},
    };
    for (const auto& c : cases) {
        // GlyphOutline::bounds() takes the elements through OutlineBounds.
        const Rect bounds = c.outline.bounds();
        EXPECT_NEAR(bounds.minX(), c.expected.minX(), 1e-9) << c.why;
        EXPECT_NEAR(bounds.minY(), c.expected.minY(), 1e-9) << c.why;
        EXPECT_NEAR(bounds.maxX(), c.expected.maxX(), 1e-9) << c.why;
        EXPECT_NEAR(bounds.maxY(), c.expected.maxY(), 1e-9) << c.why;
    }
}

}  // namespace
}  // namespace kn
