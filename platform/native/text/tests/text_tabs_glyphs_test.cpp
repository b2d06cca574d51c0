// Tab stops of a paragraph style and characters drawn as a given glyph, with KnTextTest.ttf at 10 pt
// (a-z 5, A-Z 6, space 2.5).
#include <gtest/gtest.h>

#include "platform/native/text/tests/test_attributes.hpp"
#include "platform/native/text/text_frame.hpp"

namespace kn::text {
namespace {

TEST(TextTabs, StopsThenTheDefaultInterval) {
    TextAttributes a = attrs();
    ParagraphStyle style;
    style.tabStops = {40, 100};
    a.paragraphStyle = style;
    // "a" ends at 5: the first tab reaches 40, "b" ends at 45, the second reaches 100, "c" ends at
    // 105, the third goes to the next multiple of the default interval (28): 112, then "d".
    const TextLine line(AttributedString(u"a\tb\tc\td", a));
    EXPECT_DOUBLE_EQ(line.typographicWidth(), 117);
    a.paragraphStyle = ParagraphStyle{};
    EXPECT_DOUBLE_EQ(TextLine(AttributedString(u"a\tb", a)).typographicWidth(), 33);
}

TEST(TextGlyphs, CharactersDrawnAsTheGivenGlyph) {
    TextAttributes a = attrs();
    const GlyphID capitalA = a.font->glyphForCharacter(U'A');
    a.glyph = capitalA;
    AttributedString text(u"x", attrs());
    text.append(u"\uFFFD\U0001F600", a);  // neither maps in the font: no fallback, the glyph stays
    const TextLine line(text);
    std::vector<GlyphID> glyphs;
    for (const auto& run : line.runs()) glyphs.insert(glyphs.end(), run.glyphs.begin(), run.glyphs.end());
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[1], capitalA);
    EXPECT_EQ(glyphs[2], capitalA);
    EXPECT_DOUBLE_EQ(line.typographicWidth(), 5 + 6 + 6);
}

}  // namespace
}  // namespace kn::text
