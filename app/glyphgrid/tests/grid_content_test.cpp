// Splitting content text into the paragraphs of a glyph grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/glyphgrid/grid_content.hpp"

namespace kn::GridLayout {
namespace {

// Copies each paragraph into a string of its own, so the result does not depend on the lifetime of
// the text.
std::vector<std::string> split(const std::string& text, LineBreakInterpretation interpretation, bool keep = true) {
    std::vector<std::string> result;
    for (auto paragraph : contentParagraphs(text, keep, interpretation)) result.emplace_back(paragraph);
    return result;
}

using Paragraphs = std::vector<std::string>;

TEST(ContentParagraphs, Literal) {
    // A line break ends a paragraph, so a final one opens no further paragraph: one after "a"
    // gives one paragraph, two give an extra empty one. A carriage return with line feed counts as
    // one break, and empty text still gives one empty paragraph.
    const std::pair<const char*, Paragraphs> cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n", {"a"}},
        {"a\n\n", {"a", ""}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"\r\n", {""}},
        {"a\r\nb", {"a", "b"}},
        {"\nA", {"", "A"}},
        {"ab\u2028c\u0085d", {"ab", "c", "d"}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(split(text, LineBreakInterpretation::literal), expected) << text;
}

TEST(ContentParagraphs, GlyphSeparator) {
    // A single break merely separates glyphs. A run with n breaks, n above 1, ends n - 1
    // paragraphs, so four breaks leave two empty ones in between. Spaces inside the run do not
    // interrupt the count.
    const std::pair<const char*, Paragraphs> cases[] = {
        {"", {""}},
        {"A B\nC", {"A B\nC"}},
        {"A\n\nB", {"A", "B"}},
        {"A\n\n\nB", {"A", "", "B"}},
        {"A\r\n\r\nB", {"A", "B"}},
        {"A\n \nB", {"A", "B"}},
        {"A\n\n", {"A", ""}},
        {"a.sc\tb_c\n\n\n\nd-e", {"a.sc\tb_c", "", "", "d-e"}},
        {"x Ä\n\nB", {"x", "B"}},  // a separator run holds every scalar that is no name scalar
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(split(text, LineBreakInterpretation::glyphSeparator), expected) << text;
    }
}

TEST(ContentParagraphs, WithoutKeptLineBreaksTheTextIsOneParagraph) {
    // The final break stays in the text here, whereas splitting would drop it.
    EXPECT_EQ(split("a\n\nb\n", LineBreakInterpretation::literal, false), Paragraphs{"a\n\nb\n"});
    EXPECT_EQ(split("a\n\nb", LineBreakInterpretation::glyphSeparator, false), Paragraphs{"a\n\nb"});
}

TEST(ContentItem, EqualityAndHashing) {
    const auto a = ContentItem::glyph(GlyphCharacter::character(U'a'));
    EXPECT_EQ(a, ContentItem::glyph(GlyphCharacter::character(U'a')));
    EXPECT_NE(a, ContentItem::lineBreak());
    EXPECT_EQ(ContentItem::lineBreak(), ContentItem::lineBreak());
    EXPECT_TRUE(ContentItem::lineBreak().isLineBreak());
    EXPECT_EQ(*a.glyphCharacter(), GlyphCharacter::character(U'a'));
    // Unequal items may share a hash in general; this pins that these two do not.
    EXPECT_NE(std::hash<ContentItem>{}(a), std::hash<ContentItem>{}(ContentItem::lineBreak()));
}

}  // namespace
}  // namespace kn::GridLayout
