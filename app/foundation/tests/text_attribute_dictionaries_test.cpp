/*
 * Checks the helpers that build text attributes, each of which sets one entry. Called with a value
 * alone they start a new set, and called with an existing set first they return a changed copy, so
 * calls can be nested.
 */
#include "app/foundation/text_attribute_dictionaries.hpp"

#include <gtest/gtest.h>

#include "platform/native/fonts/font_file.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

TEST(TextAttributeDictionaries, TypeLevelFormsSetOneEntryAndChainsReplaceOrAdd) {
    const Font font = FontFile::open(test::dejaVuPath("DejaVuSans.ttf"))->font(0, 9).value();
    const auto only = text_attributes::font(font);
    // Comparing the whole struct also proves that no other entry was set.
    EXPECT_EQ(only, (text::TextAttributes{.font = font}));

    text::ParagraphStyle left;
    left.alignment = text::TextAlignment::left;
    text::ParagraphStyle right;
    right.alignment = text::TextAlignment::right;
    // The inner call adds the left style and the outer one replaces it, while the font is carried
    // through both.
    const auto twice = text_attributes::paragraphStyle(text_attributes::paragraphStyle(only, left), right);
    EXPECT_EQ(twice.paragraphStyle, right);
    EXPECT_EQ(twice.font, font);
    EXPECT_FALSE(only.paragraphStyle);  // the receiver is never changed

    const auto appKit = text_attributes::foregroundColor(Color::gray(0.5));
    // The two colors are separate entries, so setting one must not overwrite the other.
    const auto both = text_attributes::coreTextForegroundColor(appKit, Color::rgb(1, 0, 0));
    EXPECT_EQ(both.foregroundColor, Color::gray(0.5));
    EXPECT_EQ(both.coreTextForegroundColor, Color::rgb(1, 0, 0));
    EXPECT_EQ(text_attributes::coreTextForegroundColor(Color::white()),
              (text::TextAttributes{.coreTextForegroundColor = Color::white()}));
}

}  // namespace
}  // namespace kn
