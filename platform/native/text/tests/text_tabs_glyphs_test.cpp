// Tab stops of a paragraph style and characters drawn as a given glyph, with KnTextTest.ttf at 10 pt
// (a-z 5, A-Z 6, space 2.5).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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

TEST(TextTabs, ManyTabsAgainstManyStops) {
    // Stops every 10 points: each "a" (5) and its tab take 10, whatever the number of stops.
    TextAttributes a = attrs();
    ParagraphStyle style;
    for (int stop = 1; stop <= 5000; ++stop) style.tabStops.push_back(10.0 * stop);
    a.paragraphStyle = style;
    std::u16string text;
    for (int i = 0; i < 3000; ++i) text += u"a\t";
    text += u"b";
    EXPECT_DOUBLE_EQ(TextLine(AttributedString(text, a)).typographicWidth(), 30005);
    // Past the last stop tabs go on by the default interval: 50000 + 5 reaches 50008 (28 * 1786).
    text = u"";
    for (int i = 0; i < 5001; ++i) text += u"a\t";
    EXPECT_DOUBLE_EQ(TextLine(AttributedString(text, a)).typographicWidth(), 50008);
}

// The glyphs of a line in visual order, with their clusters and x positions.
struct LineGlyphs {
    std::vector<GlyphID> glyphs;
    std::vector<uint32_t> clusters;
    std::vector<double> x;
};

LineGlyphs lineGlyphs(const TextLine& line) {
    LineGlyphs out;
    for (const auto& run : line.runs()) {
        out.glyphs.insert(out.glyphs.end(), run.glyphs.begin(), run.glyphs.end());
        out.clusters.insert(out.clusters.end(), run.clusters.begin(), run.clusters.end());
        for (const auto& p : run.positions) out.x.push_back(p.x);
    }
    return out;
}

TEST(TextClusters, MarksPastTheBoundAreDrawnAsTheyCome) {
    TextAttributes a;
    a.font = font_access::fontFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 10);
    ASSERT_TRUE(a.font.has_value());
    // Left to right and right to left (alef with qamats).
    for (const auto& [base, mark] : {std::pair{u'a', u'\u0301'}, std::pair{u'\u05D0', u'\u05B8'}}) {
        SCOPED_TRACE(static_cast<int>(base));
        const auto text = [&](size_t marks) {
            std::u16string t(1, base);
            t.append(marks, mark);
            return t + u"x";
        };
        // The base and 64 marks shape as one cluster, as before (a base and its first mark may
        // compose into one glyph).
        const LineGlyphs bounded = lineGlyphs(TextLine(AttributedString(text(64), a)));
        const size_t shaped = bounded.glyphs.size() - 1;
        ASSERT_GE(shaped, 64u);
        const LineGlyphs line = lineGlyphs(TextLine(AttributedString(text(1000), a)));
        // Every further mark keeps its glyph; the text's characters are all shown, in their order.
        ASSERT_EQ(line.glyphs.size(), shaped + 936 + 1);
        std::vector<uint32_t> clusters = line.clusters;
        if (base != u'a') std::reverse(clusters.begin(), clusters.end());
        EXPECT_TRUE(std::is_sorted(clusters.begin(), clusters.end()));
        EXPECT_EQ(clusters.front(), 0u);
        EXPECT_EQ(clusters.back(), 1001u);
        // The base and its first 64 marks are placed as in the bounded cluster.
        if (base == u'a') {
            for (size_t g = 0; g < shaped; ++g) {
                EXPECT_EQ(line.glyphs[g], bounded.glyphs[g]);
                EXPECT_DOUBLE_EQ(line.x[g], bounded.x[g]);
                EXPECT_EQ(line.clusters[g], 0u);
            }
        }
    }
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
