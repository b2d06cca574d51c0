/*
 * Checks small helpers for points, sizes, rectangles, affine transforms and Unicode scalars with
 * values that can be worked out by hand. Text forms depend on the current locale, so that test
 * sets one explicitly before formatting.
 */
#include "app/typography/geometry_helpers.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

#include "app/typography/unicode_scalar_helpers.hpp"
#include "platform/native/core/locale.hpp"

namespace kn {
namespace {

TEST(GeometryHelpers, TextForms) {
    {
        // The override lasts until the end of the block, so it is gone before the German one is
        // made. Numbers are rounded to two decimals, which turns 210.001 into 210.
        const ScopedLocaleOverride locale("en_US");
        EXPECT_EQ(point::formattedDescription({12.346, 7}), "12.35, 7");
        EXPECT_EQ(size::formattedDescription({210.001, 297}), "210 \u00D7 297");
        EXPECT_EQ(rect::formattedDescription(Rect(1.5, -2, 1000, 3)), "1.5, -2 1,000 \u00D7 3");
    }
    const ScopedLocaleOverride locale("de_DE");
    // The decimal mark follows the locale, but the separator between the coordinates stays a comma
    // and a space.
    EXPECT_EQ(point::formattedDescription({12.346, 7}), "12,35, 7");
}

TEST(GeometryHelpers, Insets) {
    const EdgeInsets insets{5, 10, 5, 10};
    // x = 0 + 10, y = 0 + 5, width = 100 - 20, height = 50 - 10.
    EXPECT_EQ(rect::inset(Rect(0, 0, 100, 50), insets), Rect(10, 5, 80, 40));
    EXPECT_EQ(size::inset(Size{100, 50}, insets), (Size{80, 40}));
    testing::internal::CaptureStdout();
    const Rect negative = rect::inset(Rect(0, 0, -10, 50), insets);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CGRect.inset(by: ) is untested on rects with negative dimensions. -10 \u00D7 50\n");
    // The warning does not stop the calculation: -10 - 20 = -30.
    EXPECT_EQ(negative.size.width, -30);
    // The loose arguments are left, right, top, bottom, an order unlike that of EdgeInsets: x = 1,
    // y = 3, width = 100 - 3, height = 50 - 7.
    EXPECT_EQ(rect::inset(Rect(0, 0, 100, 50), 1, 2, 3, 4), Rect(1, 3, 97, 43));
    EXPECT_EQ(size::outset(Size{10, 10}, 1, 2, 3, 4), (Size{13, 17}));
}

TEST(GeometryHelpers, SizesAndPoints) {
    // The smaller ratio wins: 50 / 200 = 0.25 against 50 / 100 = 0.5.
    EXPECT_EQ(size::scaledToFit({200, 100}, {50, 50}), (Size{50, 25}));
    // A width of zero has no usable ratio, so the height decides alone.
    EXPECT_EQ(size::scaledToFit({0, 100}, {50, 50}), (Size{0, 50}));
    EXPECT_EQ(size::length({3, 4}, LayoutOrientation::horizontal), 3);
    EXPECT_EQ(size::length({3, 4}, LayoutOrientation::vertical), 4);
    EXPECT_EQ(size::transposed({3, 4}), (Size{4, 3}));
    EXPECT_EQ(size::componentMaximum({3, 5}, {4, 1}), (Size{4, 5}));
    EXPECT_EQ(size::fromArea(12, 4), (Size{3, 4}));
    EXPECT_EQ(Point({1, 2}) + Point({3, 4}), (Point{4, 6}));
    EXPECT_EQ(point::subtracting({1, 2}, {3, 4}), (Point{-2, -2}));
    // 0.0 and -0.0 compare equal, so their hashes have to agree as well.
    EXPECT_EQ(point::hash({0.0, 1}), point::hash({-0.0, 1}));
    std::unordered_set<Size, size::Hash> sizes{{1, 2}, {1, 2}, {2, 1}};
    EXPECT_EQ(sizes.size(), 2u);
}

TEST(GeometryHelpers, Skew) {
    // The angle is in degrees: tan 45 = 1, so x grows by y, and points with y = 0 stay in place.
    const AffineTransform t = affine_transform::skew(45, 0);
    const Point p = t.apply(Point{0, 1});
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_EQ(p.y, 1);
    EXPECT_EQ(t.apply(Point{1, 0}), (Point{1, 0}));
    // These two are plain factors, not angles: 1 + 0.5 = 1.5.
    const AffineTransform added = affine_transform::addingSkew(t, 0.5, 0.25);
    EXPECT_NEAR(added.c, 1.5, 1e-12);
    EXPECT_EQ(added.b, 0.25);
    const AffineTransform moved = affine_transform::translated(t, 10, 0);
    EXPECT_NEAR(moved.apply(Point{0, 1}).x, 11, 1e-12);
}

TEST(UnicodeScalarHelpers, TextsAndCollections) {
    // Code points are padded to four hexadecimal digits, and longer ones are kept whole.
    EXPECT_EQ(unicode_scalar::codePointText(0xE9), "U+00E9");
    EXPECT_EQ(unicode_scalar::codePointText(0x10FFFF), "U+10FFFF");
    EXPECT_EQ(unicode_scalars::joined({U'a', U'\u00E9', U'\U0001F600'}, " "), "a \u00E9 \U0001F600");
    std::vector<int> values;
    EXPECT_FALSE(removeFirstIfPresent(values));
    values = {1, 2};
    EXPECT_EQ(removeFirstIfPresent(values), 1);
    EXPECT_EQ(values, std::vector<int>{2});
}

}  // namespace
}  // namespace kn
