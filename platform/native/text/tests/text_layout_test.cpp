// Layout rules checked with fixture fonts of known advances (KnTextTest.ttf at 10 pt: space 2.5,
// a-z 5, A-Z 6, hyphen U+2010 4, ascent 8, descent 2, leading 1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>

#include <unicode/brkiter.h>

#include "platform/native/text/tests/test_attributes.hpp"
#include "platform/native/text/text_layout.hpp"
#include "tests/support/test_support.hpp"

namespace kn::text {
namespace {

// The test font in US English with a hyphenation factor.
TextAttributes hyphenatingAttrs(double factor = 1) {
    TextAttributes a = attrs();
    a.language = "en_US";
    ParagraphStyle style;
    style.hyphenationFactor = factor;
    a.paragraphStyle = style;
    return a;
}

struct Laid {
    std::vector<TextRange> ranges;  // document ranges
    std::vector<double> widths;
    std::vector<double> contentWidths;
    std::vector<const TextLineFragment*> lines;
};

Laid layOut(TextLayout& layout) {
    Laid out;
    layout.enumerateLayoutFragments([&](TextLayoutFragment& f) {
        for (const auto& line : f.textLineFragments()) {
            const auto r = line.characterRange();
            out.ranges.push_back({f.rangeInElement().location + r.location, r.length});
            out.widths.push_back(line.typographicBounds().size.width);
            out.contentWidths.push_back(line.contentWidth());
            out.lines.push_back(&line);
        }
        return true;
    });
    return out;
}

std::vector<TextRange> rangesOf(const std::u16string& text, double width, TextAttributes a = attrs()) {
    TextLayout layout(AttributedString(text, a), {{width, 1000}});
    return layOut(layout).ranges;
}

using Ranges = std::vector<TextRange>;

TEST(TextLayout, ParagraphsAndForcedBreaks) {
    const double wide = 1000;
    struct Case {
        std::u16string text;
        Ranges lines;
    };
    const std::vector<Case> cases = {
        {u"ab\ncd", {{0, 3}, {3, 2}}},
        {u"ab\r\ncd", {{0, 4}, {4, 2}}},
        {u"ab\rcd", {{0, 3}, {3, 2}}},
        {u"ab\u2029cd", {{0, 3}, {3, 2}}},
        {u"ab\n", {{0, 3}}},                  // no extra empty line after a final terminator
        {u"\n", {{0, 1}}},                    // a paragraph of its terminator only has one line
        {u"\n\n", {{0, 1}, {1, 1}}},
        {u"ab\u2028cd", {{0, 3}, {3, 2}}},    // line separator: one paragraph, two lines
        {u"ab\vcd\fef\u0085g", {{0, 3}, {3, 3}, {6, 3}, {9, 1}}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rangesOf(c.text, wide), c.lines) << utf8(c.text);
    }
    // Terminators far into a paragraph, on either side of the blocks of units it is searched in.
    for (const std::u16string terminator : {u"\n", u"\r\n", u"\r", u"\u2029"}) {
        for (const size_t at : {0u, 30u, 31u, 32u, 33u, 63u, 64u, 95u, 200u}) {
            const std::u16string text = std::u16string(at, u'a') + terminator + std::u16string(40, u'b');
            const size_t next = at + terminator.size();
            EXPECT_EQ(rangesOf(text, 1e9), (Ranges{{0, next}, {next, 40}})) << at << " " << utf8(terminator);
        }
    }
    // The word breaks ICU finds in Thai (by its dictionary) are opportunities, never forced, also
    // in a paragraph that a terminator ends: the line takes every word it has room for.
    const std::u16string thai = u"\u0E44\u0E17\u0E22 \u0E40\u0E1B\u0E47\u0E19\u0E21\u0E19\u0E38\u0E29\u0E22\u0E4C"
                                u"\u0E2A\u0E38\u0E14\u0E1B\u0E23\u0E30\u0E40\u0E2A\u0E23\u0E34\u0E10";
    for (const std::u16string terminator : {u"", u"\n", u"\u2029", u"\r\n"}) {
        const size_t next = thai.size() + terminator.size();
        const Ranges lines = terminator.empty() ? Ranges{{0, next + 2}} : Ranges{{0, next}, {next, 2}};
        EXPECT_EQ(rangesOf(thai + terminator + u"ab", 1e9), lines) << utf8(terminator);
    }
    TextLayout layout(AttributedString(u"ab\u2028cd\nef", attrs()), {{wide, 100}});
    ASSERT_NE(layout.fragment(0), nullptr);
    EXPECT_EQ(layout.fragment(0)->rangeInElement(), (TextRange{0, 6}));
    EXPECT_EQ(layout.fragment(0)->lineFragmentCount(), 2u);
    EXPECT_EQ(layout.fragment(1)->rangeInElement(), (TextRange{6, 2}));
    EXPECT_DOUBLE_EQ(layout.fragment(1)->layoutFragmentFrame().origin.y, 22);
    EXPECT_EQ(layout.fragment(2), nullptr);
}

TEST(TextLayout, GreedyFillingAndWidths) {
    // "aaa bbb ccc": words 15, spaces 2.5.
    EXPECT_EQ(rangesOf(u"aaa bbb ccc", 32.5), (Ranges{{0, 8}, {8, 3}}));
    EXPECT_EQ(rangesOf(u"aaa bbb ccc", 32.4), (Ranges{{0, 4}, {4, 4}, {8, 3}}));
    // Trailing spaces hang: they count in the width but not in the fit.
    TextLayout layout(AttributedString(u"aaa   bbb", attrs()), {{15, 100}});
    const auto laid = layOut(layout);
    ASSERT_EQ(laid.ranges, (Ranges{{0, 6}, {6, 3}}));
    EXPECT_DOUBLE_EQ(laid.widths[0], 22.5);
    EXPECT_DOUBLE_EQ(laid.contentWidths[0], 15);
    // A word wider than the line breaks at grapheme clusters; every line takes at least one.
    EXPECT_EQ(rangesOf(u"aaaaaaaaaa", 22), (Ranges{{0, 4}, {4, 4}, {8, 2}}));
    EXPECT_EQ(rangesOf(u"aaa", 1), (Ranges{{0, 1}, {1, 1}, {2, 1}}));
    // Combining marks stay with their base (a + U+0301 is one cluster of two code units).
    EXPECT_EQ(rangesOf(u"a\u0301a\u0301a\u0301", 11), (Ranges{{0, 4}, {4, 2}}));
    // Emoji with a skin tone modifier is one cluster of four code units.
    EXPECT_EQ(rangesOf(u"a\U0001F44D\U0001F3FDb", 1), (Ranges{{0, 1}, {1, 4}, {5, 1}}));
    // ZERO WIDTH SPACE is a break opportunity without advance; NO-BREAK SPACE is none.
    EXPECT_EQ(rangesOf(u"aaa\u200Bbbb", 20), (Ranges{{0, 4}, {4, 3}}));
    EXPECT_EQ(rangesOf(u"aaa\u00A0bbb", 25), (Ranges{{0, 5}, {5, 2}}));
    TextLayout zw(AttributedString(u"aaa\u200Bb\u200Dc", attrs()), {{1000, 100}});
    EXPECT_DOUBLE_EQ(layOut(zw).widths[0], 25);  // default-ignorable characters have no advance
}

// Tracking goes after every grapheme cluster, so the clusters the layout finds show in the width:
// they are ICU's, also where controls (ZWSP, U+FEFF, the markers of glyph-name labels) stand
// beside marks, joiners, surrogates and line ends.
TEST(TextLayout, TrackingCountsTheGraphemeClustersOfIcu) {
    const auto width = [](const std::u16string& text, std::optional<double> tracking) {
        TextAttributes a = attrs();
        a.tracking = tracking;
        TextLayout layout(AttributedString(text, a), {{1000, 100}});
        return layOut(layout).widths.at(0);
    };
    const auto clusters = [](const std::u16string& text) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        const icu::UnicodeString string(false, text.data(), static_cast<int32_t>(text.size()));
        it->setText(string);
        size_t count = 0;
        for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next()) ++count;
        return count;
    };
    std::vector<std::u16string> texts{
        u"a\u200B\u0301b", u"ab\uFEFF\u0301c", u"\u200B\u0301", u"a\u0301\u200Bb\uFEFFc", u"\u0301\u200B",
        u"a\u200B", u"\uFEFF\u200D\u200Bx", u"a\u200D\u200B\U0001F44D\U0001F3FD\uFEFFb", u"e\u0301\u0302\uFEFF",
        u"as\u200Bcii\u200Bcircu\uFEFFm", u"\u200B\u200B\uFEFF",
        // marks first met far into plain text, and again after it
        std::u16string(100, u'x') + u"e\u0301\u0302", u"e\u0301" + std::u16string(100, u'x') + u"a\u0308b"};
    // marks (of the letters' block and of another), a control and changes of block at every place
    // among runs of plain letters
    const std::u16string greek = u"\u03B1\u03B2\u03B3\u03B4\u03B5\u03B6\u03B7\u03B8\u03B9\u03BA\u03BB\u03BC";
    for (size_t at = 0; at < 20; ++at) {
        texts.push_back(std::u16string(at, u'x') + u"e\u0301" + std::u16string(20 - at, u'y') + greek.substr(0, at % 12) +
                        u"\u0301" + greek.substr(at % 12) + u"\u200Bz" + std::u16string(at, u'w') + u"\u0308" +
                        std::u16string(19, u'v'));
    }
    for (const std::u16string& text : texts) {
        SCOPED_TRACE(utf8(text));
        EXPECT_DOUBLE_EQ(width(text, 1) - width(text, std::nullopt), static_cast<double>(clusters(text)));
    }
}

TEST(TextLayout, TabsAdvanceToMultiplesOf28) {
    TextLayout layout(AttributedString(u"a\tb\tc", attrs()), {{1000, 100}});
    EXPECT_DOUBLE_EQ(layOut(layout).widths[0], 28 + 28 + 5);
}

TEST(TextLayout, KerningTrackingAndLigatures) {
    const auto width = [](const std::u16string& text, const TextAttributes& a) {
        TextLayout layout(AttributedString(text, a), {{1000, 100}});
        return layOut(layout).widths.at(0);
    };
    TextAttributes a = attrs();
    EXPECT_DOUBLE_EQ(width(u"AV", a), 11);  // the font's kerning
    EXPECT_DOUBLE_EQ(width(u"fi", a), 9);   // the font's ligature
    TextAttributes noKern = a;
    noKern.kern = 0;
    EXPECT_DOUBLE_EQ(width(u"AV", noKern), 12);
    TextAttributes kern = a;
    kern.kern = 2;
    EXPECT_DOUBLE_EQ(width(u"AV", kern), 11 + 4);
    TextAttributes tracked = a;
    tracked.tracking = 1;
    EXPECT_DOUBLE_EQ(width(u"fi", tracked), 12);               // ligatures off under tracking
    EXPECT_DOUBLE_EQ(width(u"a\u0301b", tracked), 5 + 1 + 5 + 1);  // never between a base and its mark
    TextAttributes trackedLigatures = tracked;
    trackedLigatures.ligature = 1;
    EXPECT_DOUBLE_EQ(width(u"fi", trackedLigatures), 9 + 1);  // the ligature one glyph: one step
    EXPECT_DOUBLE_EQ(width(u"a\u0301b", trackedLigatures), 5 + 1 + 5 + 1);
    TextAttributes noLigatures = a;
    noLigatures.ligature = 0;
    EXPECT_DOUBLE_EQ(width(u"fi", noLigatures), 10);
    // The language reaches the shaper: a locale id such as de_DE selects the font's German forms.
    for (const auto& [language, expected] : std::vector<std::pair<std::optional<std::string>, double>>{
             {std::nullopt, 5}, {"en_US", 5}, {"de_DE", 7}, {"de-DE", 7}, {"de", 7}}) {
        TextAttributes localized = a;
        localized.language = language;
        EXPECT_DOUBLE_EQ(width(u"j", localized), expected) << language.value_or("none");
    }
    // In one paragraph, each attribute run is shaped with its own features and language, also when
    // runs of the same attributes come back and when there are many runs: "fi" with and without
    // ligatures, "j" in German and without a language, over 48 runs.
    {
        TextAttributes german = a;
        german.language = "de_DE";
        struct Kind {
            const TextAttributes* attributes;
            std::u16string text;
            double width;
        };
        const std::vector<Kind> kinds{{&a, u"fi", 9},           {&noLigatures, u"fi", 10}, {&german, u"j", 7},
                                      {&noLigatures, u"fi", 10}, {&a, u"j", 5},            {&german, u"j", 7}};
        std::u16string text;
        std::vector<std::pair<TextRange, const TextAttributes*>> runs;
        double expected = 0;
        for (size_t k = 0; k < 48; ++k) {
            const Kind& kind = kinds[k % kinds.size()];
            runs.push_back({{text.size(), kind.text.size()}, kind.attributes});
            text += kind.text;
            expected += kind.width;
        }
        AttributedString string(text, a);
        for (const auto& [range, kind] : runs) string.setAttributes(range, *kind);
        TextLayout layout(std::move(string), {{10000, 100}});
        const Laid laid = layOut(layout);
        ASSERT_EQ(laid.widths.size(), 1u);
        EXPECT_DOUBLE_EQ(laid.widths[0], expected);
    }
    // The mark is placed over its base by GPOS, not after it.
    TextLayout marks(AttributedString(u"a\u0301", a), {{1000, 100}});
    const auto& run = layOut(marks).lines.at(0)->runs().at(0);
    ASSERT_EQ(run.glyphs.size(), 2u);
    EXPECT_DOUBLE_EQ(run.positions[1].x, 0 + (250 + 125) / 100.0);
    EXPECT_DOUBLE_EQ(run.positions[1].y, -1);
}

TEST(TextLayout, LineHeightsAndBaselines) {
    struct Case {
        ParagraphStyle style;
        double height;
        double baseline;
    };
    const auto style = [](double multiple, double minimum, double maximum) {
        ParagraphStyle s;
        s.lineHeightMultiple = multiple;
        s.minimumLineHeight = minimum;
        s.maximumLineHeight = maximum;
        return s;
    };
    const std::vector<Case> cases = {
        {style(0, 0, 0), 11, 8},      // natural: ascent + descent + leading, baseline at the ascent
        {style(2, 0, 0), 22, 20},     // multiplied: baseline at height - descent
        {style(0, 15, 0), 15, 13},
        {style(0, 0, 9), 9, 7},
        {style(2, 0, 18), 18, 16},    // multiple first, then clamped
        {style(0, 5, 0), 11, 8},      // a minimum below the natural height changes nothing
    };
    for (const auto& c : cases) {
        TextAttributes a = attrs();
        a.paragraphStyle = c.style;
        TextLayout layout(AttributedString(u"ab\ncd", a), {{1000, 100}});
        const auto laid = layOut(layout);
        ASSERT_EQ(laid.lines.size(), 2u);
        EXPECT_DOUBLE_EQ(laid.lines[0]->typographicBounds().size.height, c.height);
        EXPECT_DOUBLE_EQ(laid.lines[0]->baselineOffset(), c.baseline);
        EXPECT_DOUBLE_EQ(layout.fragment(1)->layoutFragmentFrame().origin.y, c.height);
    }
    // Mixed sizes: the maxima over the line's fonts.
    AttributedString mixed(u"ab", attrs(10));
    mixed.append(u"cd", attrs(20));
    TextLayout layout(mixed, {{1000, 100}});
    const auto* line = layOut(layout).lines.at(0);
    EXPECT_DOUBLE_EQ(line->typographicBounds().size.height, 22);
    EXPECT_DOUBLE_EQ(line->baselineOffset(), 16);
}

TEST(TextLayout, Alignment) {
    struct Case {
        TextAlignment alignment;
        std::u16string text;
        std::vector<double> xs;
    };
    // "aa bb" is 22.5 wide (without its trailing space in a wrapped line) in a 40 pt line.
    const std::vector<Case> cases = {
        {TextAlignment::left, u"aa bb", {0}},
        {TextAlignment::right, u"aa bb ", {17.5}},           // hanging space ignored
        {TextAlignment::center, u"aa bb", {8.75}},
        {TextAlignment::natural, u"aa bb", {0}},
        {TextAlignment::natural, u"\u05D0\u05D1 \u05D2", {40 - 20.5}},  // right-to-left paragraph
        {TextAlignment::left, u"\u05D0\u05D1 \u05D2", {0}},             // left is visually left
    };
    for (const auto& c : cases) {
        TextAttributes a = attrs();
        a.paragraphStyle = ParagraphStyle{c.alignment};
        TextLayout layout(AttributedString(c.text, a), {{40, 100}});
        const auto laid = layOut(layout);
        ASSERT_EQ(laid.lines.size(), c.xs.size()) << utf8(c.text);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_DOUBLE_EQ(laid.lines[i]->typographicBounds().origin.x, c.xs[i]) << utf8(c.text);
        }
    }
    // Justified: every line but the paragraph's last and lines before a forced break fill the width.
    TextAttributes a = attrs();
    a.paragraphStyle = ParagraphStyle{TextAlignment::justified};
    TextLayout layout(AttributedString(u"aa bb cc dd ee\u2028ff gg\nhh ii", a), {{40, 100}});
    const auto laid = layOut(layout);
    ASSERT_EQ(laid.ranges, (Ranges{{0, 9}, {9, 6}, {15, 6}, {21, 5}}));
    EXPECT_NEAR(laid.lines[0]->contentWidth(), 40, 1e-9);
    EXPECT_DOUBLE_EQ(laid.lines[1]->contentWidth(), 22.5);  // ends at a forced break
    EXPECT_DOUBLE_EQ(laid.lines[3]->contentWidth(), 22.5);  // the paragraph's last line
    const auto& run = laid.lines[0]->runs().at(0);
    EXPECT_NEAR(run.positions.back().x, 40 - 5, 1e-9);      // the last glyph ends at the right edge
}

TEST(TextLayout, BidiRunsAndHitTesting) {
    // "ab אבג cd": Latin, then Hebrew (right to left), then Latin, in a left-to-right paragraph.
    TextLayout layout(AttributedString(u"ab \u05D0\u05D1\u05D2 cd", attrs()), {{1000, 100}});
    const auto* line = layOut(layout).lines.at(0);
    std::vector<bool> directions;
    for (const auto& run : line->runs()) directions.push_back(run.rightToLeft);
    // The space after the Hebrew word, left to right, goes with the Latin word after it.
    EXPECT_EQ(directions, (std::vector<bool>{false, true, false}));
    const auto& after = line->runs()[2];
    EXPECT_EQ(after.textRange, (TextRange{6, 3}));
    ASSERT_EQ(after.positions.size(), 3u);
    EXPECT_DOUBLE_EQ(after.positions[0].x, 30.5);  // after "ab " and three Hebrew letters of 6
    EXPECT_DOUBLE_EQ(after.positions[1].x, 33);
    const auto& hebrew = line->runs()[1];
    EXPECT_EQ(std::vector<uint32_t>(hebrew.clusters.begin(), hebrew.clusters.end()), (std::vector<uint32_t>{5, 4, 3}));  // visual order: last letter leftmost
    EXPECT_DOUBLE_EQ(hebrew.positions[0].x, 12.5);
    EXPECT_EQ(line->characterIndex({12.5 + 1, 5}), 5u);
    EXPECT_EQ(line->characterIndex({12.5 + 17, 5}), 3u);
    EXPECT_EQ(line->characterIndex({-5, 5}), 0u);

    // A right-to-left line: its rightmost glyph is its first character; the last cluster's logical
    // end is what a caller wants for the line's end.
    TextLayout rtl(AttributedString(u"\u05D0\u05D1 \u05D2\u05D3\n", attrs()), {{1000, 100}});
    const auto* r = layOut(rtl).lines.at(0);
    const Rect bounds = r->typographicBounds();
    EXPECT_EQ(r->characterIndex({bounds.origin.x + bounds.size.width - 0.5, 5}), 0u);
    EXPECT_EQ(r->lastClusterEnd(), 5u);
    EXPECT_EQ(r->characterRange(), (TextRange{0, 6}));
    // Its hanging whitespace hangs off the left end: the content ends at the right edge.
    TextLayout wrapped(AttributedString(u"\u05D0\u05D1 \u05D2\u05D3 \u05D4", attrs()), {{30, 100}});
    const auto* first = layOut(wrapped).lines.at(0);
    EXPECT_EQ(first->characterRange(), (TextRange{0, 6}));
    EXPECT_DOUBLE_EQ(first->typographicBounds().origin.x, 30 - 26.5 - 2.5);
    EXPECT_DOUBLE_EQ(first->typographicBounds().origin.x + first->typographicBounds().size.width, 30);
    EXPECT_DOUBLE_EQ(wrapped.fragment(0)->layoutFragmentFrame().size.width, 30);
    EXPECT_TRUE(layout.fragment(0)->rightToLeft() == false);
    EXPECT_TRUE(rtl.fragment(0)->rightToLeft());
}

// The hanging whitespace at a line's end takes the paragraph's direction, also when the text before
// it runs the other way: its glyphs are the spaces' own, in that direction's order.
TEST(TextLayout, HangingWhitespaceAfterTheOtherDirection) {
    const auto clustersOf = [](const TextRun& run) { return std::vector<uint32_t>(run.clusters.begin(), run.clusters.end()); };
    const auto xsOf = [](const TextRun& run) {
        std::vector<double> xs;
        for (const auto& p : run.positions) xs.push_back(p.x);
        return xs;
    };
    // "ab אב  גד cd" left to right, broken after the two spaces between the Hebrew words (which
    // are right to left between them).
    TextLayout ltr(AttributedString(u"ab \u05D0\u05D1  \u05D2\u05D3 cd", attrs()), {{30, 100}});
    const auto* line = layOut(ltr).lines.at(0);
    EXPECT_EQ(line->characterRange(), (TextRange{0, 7}));
    ASSERT_EQ(line->runs().size(), 3u);
    const TextRun& spaces = line->runs()[2];
    EXPECT_FALSE(spaces.rightToLeft);
    EXPECT_EQ(spaces.textRange, (TextRange{5, 2}));
    EXPECT_EQ(clustersOf(spaces), (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(xsOf(spaces), (std::vector<double>{24.5, 27}));
    const GlyphID space = line->runs()[0].glyphs.at(2);  // the space after "ab"
    EXPECT_EQ(std::vector<GlyphID>(spaces.glyphs.begin(), spaces.glyphs.end()), (std::vector<GlyphID>{space, space}));
    EXPECT_EQ(line->characterIndex({28, 5}), 6u);

    // "אב ab  cd" right to left, broken after the spaces that follow the Latin word: they hang off
    // the line's left end, the later one leftmost.
    TextLayout rtl(AttributedString(u"\u05D0\u05D1 ab  cd", attrs()), {{30, 100}});
    const auto* r = layOut(rtl).lines.at(0);
    EXPECT_EQ(r->characterRange(), (TextRange{0, 7}));
    ASSERT_EQ(r->runs().size(), 3u);
    const TextRun& hanging = r->runs()[0];
    EXPECT_TRUE(hanging.rightToLeft);
    EXPECT_EQ(hanging.textRange, (TextRange{5, 2}));
    EXPECT_EQ(clustersOf(hanging), (std::vector<uint32_t>{6, 5}));
    EXPECT_EQ(xsOf(hanging), (std::vector<double>{0, 2.5}));
    EXPECT_EQ(std::vector<GlyphID>(hanging.glyphs.begin(), hanging.glyphs.end()), (std::vector<GlyphID>{space, space}));
    EXPECT_EQ(xsOf(r->runs()[1]), (std::vector<double>{5, 10}));  // "ab", left to right
}

// A long paragraph is shaped in pieces; the bidi levels belong to the whole paragraph, so a
// right-to-left phrase that one of those pieces cuts keeps its order.
TEST(TextLayout, RightToLeftPhraseKeepsItsOrderAcrossALongParagraph) {
    const std::u16string phrase = u"\u05D0\u05D1\u05D2 \u05D3\u05D4 \u05D5\u05D6\u05D7 \u05D8\u05D9";
    const auto latin = [](size_t length) {
        std::u16string text;
        while (text.size() < length) text += u"abcd ";
        return text.substr(0, length);
    };
    for (size_t before : {2030u, 2040u, 2045u, 2050u, 3000u, 4090u, 4095u}) {
        const std::u16string text = latin(before) + phrase + u" " + latin(3000);
        // One line: the phrase's glyphs, left to right, show its characters from last to first.
        TextLayout wide(AttributedString(text, attrs()), {{1e9, 1000}});
        const auto* line = layOut(wide).lines.at(0);
        std::vector<std::pair<double, size_t>> placed;
        for (const auto& run : line->runs()) {
            for (size_t g = 0; g < run.glyphs.size(); ++g) {
                const size_t cluster = run.clusters[g];
                if (cluster >= before && cluster < before + phrase.size()) placed.push_back({run.positions[g].x, cluster});
            }
        }
        std::sort(placed.begin(), placed.end());
        ASSERT_EQ(placed.size(), phrase.size()) << before;
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].second, before + phrase.size() - 1 - i) << before;
        }
        // Broken into lines, the lines cover the paragraph exactly.
        TextLayout narrow(AttributedString(text, attrs()), {{300, 1000}});
        size_t covered = 0;
        for (const auto& range : layOut(narrow).ranges) {
            EXPECT_EQ(range.location, covered);
            covered = range.end();
        }
        EXPECT_EQ(covered, text.size());
    }
}

TEST(TextLayout, Hyphenation) {
    const TextAttributes a = hyphenatingAttrs();
    // "hyphenation" is hy-phen-ation; "hyphen" (30) and the U+2010 hyphen (4) fit in 35.
    TextLayout layout(AttributedString(u"aa hyphenation", a), {{60, 100}});
    auto laid = layOut(layout);
    ASSERT_EQ(laid.ranges, (Ranges{{0, 9}, {9, 5}}));
    EXPECT_TRUE(laid.lines[0]->endsWithHyphen());
    EXPECT_DOUBLE_EQ(laid.widths[0], 12.5 + 30 + 4);
    EXPECT_FALSE(laid.lines[1]->endsWithHyphen());
    const auto& run = laid.lines[0]->runs().back();
    EXPECT_TRUE(run.endsWithHyphen);
    EXPECT_EQ(run.hyphen, u'\u2010');
    // A point over the hyphen hits the character before it.
    EXPECT_EQ(laid.lines[0]->characterIndex({12.5 + 30 + 2, 5}), 8u);
    EXPECT_EQ(laid.lines[1]->characterIndex({1, 5}), 9u);

    // Without the factor, or without a dictionary for the language, the word moves down whole.
    TextAttributes off = a;
    off.paragraphStyle = ParagraphStyle{};
    EXPECT_EQ(rangesOf(u"aa hyphenation", 60, off), (Ranges{{0, 3}, {3, 11}}));
    TextAttributes unknown = a;
    unknown.language = "xx";
    EXPECT_EQ(rangesOf(u"aa hyphenation", 60, unknown), (Ranges{{0, 3}, {3, 11}}));
    // German through its ISO 8859-1 dictionary: "Silbentrennung" is Sil-ben-tren-nung.
    TextAttributes german = a;
    german.language = "de_DE";
    TextLayout de(AttributedString(u"Silbentrennung", german), {{60, 100}});
    laid = layOut(de);
    ASSERT_FALSE(laid.lines.empty());
    EXPECT_TRUE(laid.lines[0]->endsWithHyphen());
    EXPECT_EQ(laid.ranges[0], (TextRange{0, 10}));
}

// A long word in a language without a dictionary breaks as without hyphenation, line after line
// (the word is looked for once, not again for every line), and a word after it in a language with
// a dictionary is still hyphenated.
TEST(TextLayout, LongWordWithoutDictionaryBreaksAsWithoutHyphenation) {
    const std::u16string word(3000, u'x');
    TextAttributes off = hyphenatingAttrs();
    off.paragraphStyle = ParagraphStyle{};
    const Ranges plain = rangesOf(word, 12, off);
    ASSERT_EQ(plain.size(), 1500u);
    for (const char* language : {"tr", "fr_FR", "pl", "xx", "x-unknown"}) {
        SCOPED_TRACE(language);
        TextAttributes a = hyphenatingAttrs();
        a.language = language;
        TextLayout layout(AttributedString(word, a), {{12, 100000}});
        const auto laid = layOut(layout);
        EXPECT_EQ(laid.ranges, plain);
        EXPECT_TRUE(std::none_of(laid.lines.begin(), laid.lines.end(), [](auto* line) { return line->endsWithHyphen(); }));

        AttributedString mixed(word + u" ", a);
        mixed.append(u"aa hyphenation", hyphenatingAttrs());
        TextLayout after(mixed, {{60, 100000}});
        const auto lines = layOut(after);
        ASSERT_GE(lines.ranges.size(), 2u);
        EXPECT_TRUE(lines.lines[lines.lines.size() - 2]->endsWithHyphen());
        EXPECT_EQ(lines.ranges.back(), (TextRange{word.size() + 1 + 9, 5}));
    }
}

TEST(TextLayout, LineCapAndVerticalContainer) {
    TextContainer capped{{12, 1000}, 2};
    TextLayout layout(AttributedString(u"aa bb\ncc dd", attrs()), capped);
    EXPECT_EQ(layOut(layout).ranges, (Ranges{{0, 3}, {3, 3}}));
    TextContainer crossing{{12, 1000}, 3};
    TextLayout second(AttributedString(u"aa bb\ncc dd", attrs()), crossing);
    EXPECT_EQ(layOut(second).ranges, (Ranges{{0, 3}, {3, 3}, {6, 3}}));
    // The container's height never stops the layout: the caller decides what fits.
    TextLayout low(AttributedString(u"aa bb\ncc dd", attrs()), {{12, 5}});
    EXPECT_EQ(layOut(low).ranges, (Ranges{{0, 3}, {3, 3}, {6, 3}, {9, 2}}));
    EXPECT_DOUBLE_EQ(low.usedRect().size.height, 44);
    // A vertical box 1000 wide and 12 high gets a container of the exchanged size: lines 12 long,
    // laid out as in a horizontal container of that size.
    TextContainer vertical{{12, 1000}, 0, true};
    TextLayout v(AttributedString(u"aa bb", attrs()), vertical);
    EXPECT_EQ(layOut(v).ranges, (Ranges{{0, 3}, {3, 2}}));
    TextContainer horizontal = vertical;
    horizontal.vertical = false;
    TextLayout h(AttributedString(u"aa bb", attrs()), horizontal);
    EXPECT_EQ(h.usedRect(), v.usedRect());
}

TEST(TextLayout, FallbackFontsSetMissingCharactersAndRaiseTheLine) {
    auto small = font_access::fontFromFile(kn::test::fixturePath("KnTextSmall.ttf").string(), 10);
    ASSERT_TRUE(small);
    TextAttributes a;
    a.font = small;
    TextLayout layout(AttributedString(u"ab\u00E9\u00E8", a), {{1000, 100}});
    const auto* line = layOut(layout).lines.at(0);
    ASSERT_EQ(line->runs().size(), 2u);
    EXPECT_EQ(line->runs()[0].font, small);
    ASSERT_TRUE(line->runs()[1].font.has_value());
    EXPECT_NE(line->runs()[1].font->familyName(), "KnText Small");
    EXPECT_EQ(line->runs()[1].glyphs.size(), 2u);
    EXPECT_NE(line->runs()[1].glyphs[0], 0u);
    // DejaVu Sans rises higher than the small font's 7 pt ascent.
    EXPECT_GT(line->ascent(), 7);
    EXPECT_DOUBLE_EQ(line->ascent(), std::max(7.0, line->runs()[1].font->ascent()));

    // Characters beyond the BMP (surrogate pairs) fall back whole, in Latin text and beside a space.
    TextLayout astral(AttributedString(u"ab 𝐀𝐁 b", a), {{1000, 100}});
    const auto* astralLine = layOut(astral).lines.at(0);
    ASSERT_EQ(astralLine->runs().size(), 3u);
    const TextRun& math = astralLine->runs()[1];
    EXPECT_EQ(math.textRange, (TextRange{3, 4}));
    ASSERT_TRUE(math.font.has_value());
    EXPECT_NE(math.font->familyName(), "KnText Small");
    ASSERT_EQ(math.glyphs.size(), 2u);
    EXPECT_NE(math.glyphs[0], 0u);
    EXPECT_NE(math.glyphs[1], 0u);
}

// A long paragraph in a font that lacks some characters of a block it otherwise covers (and
// paragraphs in which the font has every character of a block) falls back for exactly the
// characters the font lacks, wherever they stand.
TEST(TextLayout, LongParagraphsFallBackForExactlyTheMissingCharacters) {
    auto small = font_access::fontFromFile(kn::test::fixturePath("KnTextSmall.ttf").string(), 10);
    ASSERT_TRUE(small);
    TextAttributes a;
    a.font = small;
    std::mt19937 random(2026);
    const std::u16string alphabet = u"abab ab\u00E9\u00E8";
    for (const size_t length : {3000u, 5000u}) {
        std::u16string text;
        while (text.size() < length) text += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
        // The second text has no character that the font lacks.
        if (length == 5000) std::replace_if(text.begin(), text.end(), [](char16_t c) { return c > 0x7F; }, u'b');
        TextLayout layout(AttributedString(text, a), {{300, 1e9}});
        size_t glyphs = 0;
        for (const auto* line : layOut(layout).lines) {
            for (const auto& run : line->runs()) {
                ASSERT_TRUE(run.font.has_value());
                const bool primary = run.font == small;
                for (size_t k = run.textRange.location; k < run.textRange.end(); ++k) {
                    if (text[k] == u' ') continue;
                    EXPECT_EQ(primary, font_access::mapsCharacter(small, text[k])) << k;
                }
                glyphs += run.glyphs.size();
            }
        }
        EXPECT_EQ(glyphs, text.size());
    }
}

// In a long left-to-right paragraph of Latin words and Arabic phrases, a space between an Arabic
// phrase and the Latin word after it goes with that word (its run), and a space between a Latin
// word and an Arabic phrase after it stays with the Latin word: wherever the shaping pieces cut.
TEST(TextLayout, SpacesAfterRightToLeftPhrasesGoWithTheTextAfterThem) {
    const std::u16string arabic = u"\u0627\u0628\u062A\u062B\u062C\u062D\u0633\u0634\u0644\u0645\u0646";
    std::mt19937 random(1220);
    std::u16string text = u"proof ";  // a left-to-right paragraph
    while (text.size() < 7000) {
        const bool rtl = std::uniform_int_distribution<int>(0, 3)(random) == 0;
        const int words = rtl ? std::uniform_int_distribution<int>(1, 4)(random) : 1;
        for (int w = 0; w < words; ++w) {
            const int n = std::uniform_int_distribution<int>(1, 9)(random);
            for (int i = 0; i < n; ++i) {
                text += rtl ? arabic[std::uniform_int_distribution<size_t>(0, arabic.size() - 1)(random)]
                            : static_cast<char16_t>(u'a' + std::uniform_int_distribution<int>(0, 25)(random));
            }
            text += u' ';
        }
    }
    TextAttributes a;
    a.font = font_access::fontFromFile(kn::test::dejaVuPath("DejaVuSans.ttf").string(), 11);
    TextLayout layout(AttributedString(text, a), {{1e9, 1e9}});
    const auto* line = layOut(layout).lines.at(0);
    std::vector<size_t> runOf(text.size(), SIZE_MAX);
    for (size_t r = 0; r < line->runs().size(); ++r) {
        const TextRange range = line->runs()[r].textRange;
        for (size_t k = range.location; k < range.end(); ++k) runOf[k] = r;
    }
    const auto isArabic = [&](char16_t c) { return c >= 0x0600 && c < 0x0700; };
    const auto isLatin = [&](char16_t c) { return c >= u'a' && c <= u'z'; };
    size_t after = 0;
    size_t before = 0;
    for (size_t k = 1; k + 1 < text.size(); ++k) {
        if (text[k] != u' ') continue;
        if (isArabic(text[k - 1]) && isLatin(text[k + 1])) {
            EXPECT_EQ(runOf[k], runOf[k + 1]) << k;
            EXPECT_FALSE(line->runs()[runOf[k]].rightToLeft) << k;
            ++after;
        }
        if (isLatin(text[k - 1]) && isArabic(text[k + 1])) {
            EXPECT_EQ(runOf[k], runOf[k - 1]) << k;
            ++before;
        }
    }
    EXPECT_GT(after, 100u);
    EXPECT_GT(before, 100u);
}

// Lines that hold only their measures are the lines with glyphs: the same ranges, bounds, last
// clusters and fragment frames, over long paragraphs with fallback characters (which raise their
// lines), tabs, right-to-left words, justification and hyphenation.
TEST(TextLayout, MeasuredLinesAreTheLinesWithGlyphs) {
    const std::u16string words[] = {u"typographic ", u"\u4E2D\u6587 ", u"proofs,\t", u"\u05E2\u05D1\u05E8\u05D9\u05EA ",
                                    u"incomprehensibilities ", u"AVA Wa fi ", u"e\u0301t\u00E9 ", u"of "};
    std::u16string text;
    for (size_t i = 0; i < 2500; ++i) text += words[(i * 5 + i / 9) % 8] + (i % 600 == 599 ? u"\n" : u"");
    for (const auto alignment : {TextAlignment::natural, TextAlignment::justified}) {
        TextAttributes a = hyphenatingAttrs(alignment == TextAlignment::justified ? 1 : 0);
        a.font = font_access::fontFromFile(kn::test::dejaVuPath("DejaVuSans.ttf").string(), 11);
        a.paragraphStyle->alignment = alignment;
        const auto string = std::make_shared<const AttributedString>(text, a);
        TextLayout drawn(string, {{190, 1e9}});
        TextLayout measured(string, {{190, 1e9}}, TextLayout::LineContent::measures);
        size_t lines = 0;
        size_t p = 0;
        for (; TextLayoutFragment* withGlyphs = drawn.fragment(p); ++p) {
            TextLayoutFragment* measures = measured.fragment(p);
            ASSERT_NE(measures, nullptr);
            ASSERT_EQ(measures->rangeInElement(), withGlyphs->rangeInElement());
            for (size_t i = 0; const TextLineFragment* line = withGlyphs->lineFragment(i); ++i, ++lines) {
                SCOPED_TRACE(testing::Message() << "paragraph " << p << ", line " << i);
                const TextLineFragment* other = measures->lineFragment(i);
                ASSERT_NE(other, nullptr);
                ASSERT_EQ(other->characterRange(), line->characterRange());
                EXPECT_EQ(other->typographicBounds(), line->typographicBounds());
                EXPECT_EQ(other->lastClusterEnd(), line->lastClusterEnd());
            }
            EXPECT_EQ(measures->lineFragment(withGlyphs->textLineFragments().size()), nullptr);
            EXPECT_EQ(measures->layoutFragmentFrame(), withGlyphs->layoutFragmentFrame());
        }
        EXPECT_EQ(measured.fragment(p), nullptr);
        EXPECT_EQ(p, 5u);
        EXPECT_GT(lines, 300u);
    }
}

// A layout makes its lines' cluster boxes when they are first asked for, by laying the paragraph
// out again: they, and the runs, are those of a layout that makes them with its lines, whatever the
// order they are asked in (tracking, kerning, justification, tabs, hyphens, both directions).
TEST(TextLayout, ClusterBoxesMadeWhenAskedAreThoseMadeWithTheLines) {
    const std::u16string words[] = {u"typographic ", u"\u05E2\u05D1\u05E8\u05D9\u05EA ", u"proofs,\t",
                                    u"incomprehensibilities ", u"\u0645\u0631\u062D\u0628\u0627 ", u"AVA Wa fi ",
                                    u"e\u0301t\u00E9 ", u"of "};
    std::u16string text;
    for (size_t i = 0; i < 900; ++i) text += words[(i * 5 + i / 9) % 8];
    text += u"\n";
    struct Case {
        std::optional<double> tracking, kern;
        TextAlignment alignment;
    };
    for (const Case& c : {Case{{}, {}, TextAlignment::natural}, Case{0.5, {}, TextAlignment::justified},
                          Case{{}, 0.25, TextAlignment::right}, Case{{}, {}, TextAlignment::justified}}) {
        TextAttributes a = hyphenatingAttrs();
        a.font = font_access::fontFromFile(kn::test::dejaVuPath("DejaVuSans.ttf").string(), 11);
        a.paragraphStyle->alignment = c.alignment;
        AttributedString string(text, a);
        // The extras start in the middle of the paragraph.
        TextAttributes b = a;
        b.tracking = c.tracking;
        b.kern = c.kern;
        string.setAttributes({text.size() / 2, text.size() / 4}, b);
        const auto shared = std::make_shared<const AttributedString>(string);
        detail::ParagraphOptions options;
        options.width = 190;
        detail::ParagraphLayout eager(shared, 0, text.size(), options);
        options.clusterBoxes = false;
        detail::ParagraphLayout lazy(shared, 0, text.size(), options);
        size_t count = 0;
        while (lazy.line(count)) ++count;
        ASSERT_GT(count, 100u);
        // Asked from the middle on, then from the start.
        for (size_t k = 0; k < count; ++k) {
            const size_t index = (k + count / 2) % count;
            SCOPED_TRACE(testing::Message() << "line " << index);
            const detail::LineLayout* want = eager.line(index);
            const detail::LineLayout* got = lazy.line(index);
            ASSERT_NE(want, nullptr);
            ASSERT_EQ(got->start, want->start);
            ASSERT_EQ(got->end, want->end);
            const auto& wantBoxes = eager.clusterBoxes(index);
            const auto& gotBoxes = lazy.clusterBoxes(index);
            ASSERT_EQ(gotBoxes.size(), wantBoxes.size());
            for (size_t i = 0; i < gotBoxes.size(); ++i) {
                EXPECT_EQ(gotBoxes[i].maxX, wantBoxes[i].maxX);
                EXPECT_EQ(gotBoxes[i].start, wantBoxes[i].start);
                EXPECT_EQ(gotBoxes[i].end, wantBoxes[i].end);
            }
            ASSERT_EQ(got->runs.size(), want->runs.size());
            for (size_t r = 0; r < got->runs.size(); ++r) {
                EXPECT_EQ(got->runs[r].glyphs, want->runs[r].glyphs);
                EXPECT_EQ(got->runs[r].positions, want->runs[r].positions);
                EXPECT_EQ(got->runs[r].clusters, want->runs[r].clusters);
            }
        }
    }
}

TEST(TextLayout, LazyLayoutOfALongParagraph) {
    std::u16string text;
    for (int i = 0; i < 5000; ++i) text += u"word ";
    TextLayout layout(AttributedString(text, attrs()), {{300, 1000}});
    TextLayoutFragment* f = layout.fragment(0);
    ASSERT_NE(f, nullptr);
    // Lines are consecutive and cover the paragraph, line by line on demand.
    size_t end = 0;
    for (size_t i = 0; i < 3; ++i) {
        const auto* line = f->lineFragment(i);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->characterRange().location, end);
        end = line->characterRange().end();
    }
    EXPECT_EQ(f->lineFragment(0)->characterRange(), (TextRange{0, 65}));  // 13 words: 290 pt
    size_t total = 0;
    for (const auto& line : f->textLineFragments()) {
        EXPECT_EQ(line.characterRange().location, total);
        total = line.characterRange().end();
    }
    EXPECT_EQ(total, text.size());
}

TEST(TextLayout, LayoutsOnSeveralThreadsShareFontsAndDictionaries) {
    const TextAttributes a = hyphenatingAttrs();
    std::u16string text;
    for (int i = 0; i < 40; ++i) text += u"hyphenation \u00E9\u0416 \u05D0\u05D1 ";
    const auto string = std::make_shared<const AttributedString>(text, a);
    const auto layOutOnce = [&] {
        TextLayout layout(string, {{47, 1000}});
        return layOut(layout).ranges;
    };
    const auto expected = layOutOnce();
    std::vector<Ranges> results(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t) threads.emplace_back([&, t] { results[t] = layOutOnce(); });
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(result, expected);
}

// Greedy filling is stable: laying out again at the widest line's width gives the same lines.
TEST(TextLayout, RelayoutAtTheWidestLineReproducesTheLines) {
    const std::vector<std::u16string> pieces = {u"a", u"b", u"AV", u"fi", u"e\u0301", u" ", u" ", u"  ", u"\u00A0",
                                                u"\u200B", u"-", u"\t", u"\u05D0", u"\u05D1\u05D2", u".", u"\n",
                                                u"\u2028", u"hyphenation", u"word", u"\U0001F44D"};
    std::mt19937 random(20240611);
    int compared = 0;
    for (int round = 0; round < 150; ++round) {
        std::u16string text;
        const int count = std::uniform_int_distribution<int>(1, 60)(random);
        for (int i = 0; i < count; ++i) text += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
        const double width = std::uniform_real_distribution<double>(1, 120)(random);
        TextAttributes a = hyphenatingAttrs(round % 2);
        if (round % 3 == 0) a.tracking = 0.7;
        TextLayout first(AttributedString(text, a), {{width, 1000}});
        const auto laid = layOut(first);
        double widest = 0;
        size_t covered = 0;
        for (size_t i = 0; i < laid.ranges.size(); ++i) {
            widest = std::max(widest, laid.contentWidths[i]);
            EXPECT_EQ(laid.ranges[i].location, covered);
            EXPECT_GT(laid.ranges[i].length, 0u);
            covered = laid.ranges[i].end();
        }
        EXPECT_EQ(covered, text.size());
        // Lines wider than the width (a single cluster too wide for it) make a wider layout.
        if (widest > width) continue;
        ++compared;
        TextLayout again(AttributedString(text, a), {{widest, 1000}});
        EXPECT_EQ(layOut(again).ranges, laid.ranges) << "round " << round << " width " << width << " text " << utf8(text);
    }
    EXPECT_GT(compared, 50);
}

}  // namespace
}  // namespace kn::text
