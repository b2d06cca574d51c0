// Shaped text kept while a scope is open: layouts that find their pieces give the glyphs that
// shaping gives (DejaVu Sans: kerning, ligatures, marks, Chinese and Hebrew in one text).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/native/text/shaping_cache.hpp"
#include "platform/native/text/tests/test_attributes.hpp"
#include "platform/native/text/text_layout.hpp"
#include "tests/support/test_support.hpp"

namespace kn::text {
namespace {

struct DrawnRun {
    std::vector<GlyphID> glyphs;
    std::vector<Point> positions;
    std::vector<uint32_t> clusters;
    TextRange range;
    friend bool operator==(const DrawnRun&, const DrawnRun&) = default;
};

struct DrawnLine {
    TextRange range;  // in the document
    Rect bounds;
    std::vector<DrawnRun> runs;
    friend bool operator==(const DrawnLine&, const DrawnLine&) = default;
};

std::vector<DrawnLine> drawnLines(const std::shared_ptr<const AttributedString>& string, double width) {
    TextLayout layout(string, {{width, 1e9}});
    std::vector<DrawnLine> lines;
    layout.enumerateLayoutFragments([&](TextLayoutFragment& fragment) {
        for (const auto& line : fragment.textLineFragments()) {
            DrawnLine drawn{{fragment.rangeInElement().location + line.characterRange().location,
                             line.characterRange().length},
                            line.typographicBounds(),
                            {}};
            for (const auto& run : line.runs()) {
                drawn.runs.push_back({{run.glyphs.begin(), run.glyphs.end()},
                                      {run.positions.begin(), run.positions.end()},
                                      {run.clusters.begin(), run.clusters.end()},
                                      run.textRange});
            }
            lines.push_back(std::move(drawn));
        }
        return true;
    });
    return lines;
}

// Every line measured, as the paginator asks.
void measureAll(const std::shared_ptr<const AttributedString>& string, double width) {
    TextLayout layout(string, {{width, 1e9}}, TextLayout::LineContent::measures);
    layout.enumerateLayoutFragments([](TextLayoutFragment& fragment) {
        fragment.textLineFragments();
        return true;
    });
}

// The tests' text attributes: DejaVu Sans at 11 points.
TextAttributes dejaVuSans11() {
    TextAttributes a = attrs();
    a.font = font_access::fontFromFile(kn::test::dejaVuPath("DejaVuSans.ttf").string(), 11);
    return a;
}

TEST(ShapingCache, LayoutsThatFindTheirPiecesDrawWhatShapingGives) {
    const std::u16string words[] = {u"typographic ", u"\u4E2D\u6587 ", u"proofs, ", u"\u05E2\u05D1\u05E8\u05D9\u05EA ",
                                    u"AVAST ", u"Wa fi ffl ", u"e\u0301t\u00E9 ", u"of\u00A0Ty. "};
    std::u16string text;
    for (size_t i = 0; i < 900; ++i) text += words[(i * 5 + i / 9) % 8] + (i % 300 == 299 ? u"\n" : u"");
    TextAttributes a = dejaVuSans11();
    const auto whole = std::make_shared<const AttributedString>(text, a);
    // A box's text: the start of the whole, cut after a space as a page's last line is.
    const size_t cut = text.find(u' ', 1700) + 1;
    const auto box = std::make_shared<const AttributedString>(text.substr(0, cut), a);

    const auto wholeLines = drawnLines(whole, 230);
    const auto boxLines = drawnLines(box, 230);
    ASSERT_GT(wholeLines.size(), 100u);
    const auto before = detail::shaping_cache::counts();
    {
        const ShapingCacheScope scope;
        EXPECT_TRUE(detail::shaping_cache::active());
        measureAll(whole, 230);
        measureAll(whole, 170);  // another width: the same pieces
        EXPECT_EQ(drawnLines(box, 230), boxLines);
        EXPECT_EQ(drawnLines(whole, 230), wholeLines);
        EXPECT_EQ(drawnLines(whole, 230), wholeLines);  // everything found
    }
    const auto during = detail::shaping_cache::counts();
    EXPECT_GT(during.hits - before.hits, during.misses - before.misses);
    EXPECT_FALSE(detail::shaping_cache::active());
    // Closed, the cache is empty and asked nothing.
    EXPECT_EQ(drawnLines(whole, 230), wholeLines);
    const auto after = detail::shaping_cache::counts();
    EXPECT_EQ(after.hits, during.hits);
    EXPECT_EQ(after.misses, during.misses);
}

// A page's window of a long text, then the next page's window a few lines further on (its text
// starting after a space, as a page's rest does): the second finds most of its pieces kept, whatever
// the first's start was, and draws what shaping it anew gives.
TEST(ShapingCache, AWindowMovedOnFindsThePiecesOfTheWindowBefore) {
    // Words of one to ten letters in no order (pieces cut at a length from their start would
    // never meet again in such a text).
    std::u16string text;
    unsigned seed = 7;
    while (text.size() < 4000) {
        seed = seed * 1103515245 + 12345;
        const size_t letters = 1 + (seed >> 16) % 10;
        for (size_t i = 0; i < letters; ++i) text += char16_t(u'a' + (seed >> (i + 3)) % 26);
        text += (seed >> 20) % 7 == 0 ? u"\u00A0" : u" ";
    }
    TextAttributes a = dejaVuSans11();
    for (const size_t moved : {173u, 211u, 402u}) {
        SCOPED_TRACE(moved);
        const size_t next = text.find(u' ', moved) + 1;
        const auto first = std::make_shared<const AttributedString>(text.substr(0, 3000), a);
        const auto second = std::make_shared<const AttributedString>(text.substr(next, 3000), a);
        const auto secondLines = drawnLines(second, 230);
        const ShapingCacheScope scope;
        drawnLines(first, 230);
        const auto before = detail::shaping_cache::counts();
        EXPECT_EQ(drawnLines(second, 230), secondLines);
        const auto found = detail::shaping_cache::counts();
        // Only the pieces before the first shared end, and the text past the first window, are new.
        EXPECT_GT(found.hits - before.hits, 2 * (found.misses - before.misses));
    }
}

// A text longer than the cache holds: the cache starts over on the way and the lines stay.
TEST(ShapingCache, AFullCacheStartsOver) {
    std::u16string text;
    for (size_t i = 0; text.size() < 180000; ++i) {
        // Numbered, so that no two pieces are alike.
        text += i % 7 == 0 ? u"Wavy AVAST " : u"typographic proofs ";
        for (const char c : std::to_string(i)) text += static_cast<char16_t>(c);
        text += u", ";
    }
    TextAttributes a = dejaVuSans11();
    const auto string = std::make_shared<const AttributedString>(text, a);
    const auto expected = drawnLines(string, 300);
    const ShapingCacheScope scope;
    measureAll(string, 300);
    const auto before = detail::shaping_cache::counts();
    EXPECT_EQ(drawnLines(string, 300), expected);
    const auto after = detail::shaping_cache::counts();
    // Everything drawn was measured: a miss is a piece the full cache let go of.
    EXPECT_GT(after.misses, before.misses);
}

TEST(ShapingCache, TheSameTextInOtherFontsSizesOrContextIsShapedAnew) {
    TextAttributes a = dejaVuSans11();
    TextAttributes bold = a;
    bold.font = font_access::fontFromFile(kn::test::dejaVuPath("DejaVuSans-Bold.ttf").string(), 11);
    TextAttributes larger = a;
    larger.font = a.font->withSize(30);
    TextAttributes noKerning = a;
    noKerning.kern = 0;
    const auto string = [](const std::u16string& text, const TextAttributes& attributes) {
        return std::make_shared<const AttributedString>(text, attributes);
    };
    const std::u16string text = u"AVAST Wa To";
    std::vector<std::vector<DrawnLine>> alone;
    for (const auto* attributes : {&a, &bold, &larger, &noKerning}) alone.push_back(drawnLines(string(text, *attributes), 1e6));
    const auto withContext = drawnLines(string(u"fi" + text, a), 1e6);

    const ShapingCacheScope scope;
    size_t i = 0;
    for (const auto* attributes : {&a, &bold, &larger, &noKerning}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawnLines(string(text, *attributes), 1e6), alone[i]);
        EXPECT_EQ(drawnLines(string(text, *attributes), 1e6), alone[i]);
        ++i;
    }
    EXPECT_EQ(drawnLines(string(u"fi" + text, a), 1e6), withContext);
    EXPECT_NE(alone[0], alone[1]);
    EXPECT_NE(alone[0], alone[3]);
}

// A pause keeps its thread's shaping out of an open scope's cache, on that thread only; the lines
// are what shaping gives either way.
TEST(ShapingCache, APausedThreadNeitherFindsNorKeeps) {
    TextAttributes a = dejaVuSans11();
    const auto string = std::make_shared<const AttributedString>(u"20 December 2026  \u00B7  17 AVAST", a);
    const auto expected = drawnLines(string, 1e6);
    const ShapingCacheScope scope;
    const auto before = detail::shaping_cache::counts();
    {
        const ShapingCachePause pause;
        EXPECT_EQ(drawnLines(string, 1e6), expected);
        EXPECT_EQ(drawnLines(string, 1e6), expected);
        const auto paused = detail::shaping_cache::counts();
        EXPECT_EQ(paused.hits, before.hits);
        EXPECT_EQ(paused.misses, before.misses);
        // Another thread shapes through the cache meanwhile: it misses, then finds what it kept.
        std::thread([&] {
            EXPECT_EQ(drawnLines(string, 1e6), expected);
            EXPECT_GT(detail::shaping_cache::counts().misses, paused.misses);
            EXPECT_EQ(drawnLines(string, 1e6), expected);
            EXPECT_GT(detail::shaping_cache::counts().hits, paused.hits);
        }).join();
    }
    // The pause closed, this thread finds what the other one kept.
    const auto closed = detail::shaping_cache::counts();
    EXPECT_EQ(drawnLines(string, 1e6), expected);
    EXPECT_GT(detail::shaping_cache::counts().hits, closed.hits);
    EXPECT_EQ(detail::shaping_cache::counts().misses, closed.misses);
}

}  // namespace
}  // namespace kn::text
