// Frames, single lines and drawing, with KnTextTest.ttf at 10 pt (a-z 5, space 2.5, ellipsis 10,
// line height 11 with ascent 8).
#include <gtest/gtest.h>

#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/graphics/raster_surface.hpp"
#include "platform/native/graphics/tests/pdf_tools.hpp"
#include "platform/native/text/tests/test_attributes.hpp"
#include "platform/native/text/text_frame.hpp"
#include "platform/native/text/text_layout.hpp"
#include "tests/support/test_support.hpp"

namespace kn::text {
namespace {

TEST(TextFrame, DropsLinesThatDoNotFit) {
    TextFrame frame(AttributedString(u"aa bb cc", attrs()), Rect(100, 200, 12, 25));
    ASSERT_EQ(frame.lines().size(), 2u);
    EXPECT_EQ(frame.visibleStringRange(), (TextRange{0, 6}));
    EXPECT_EQ(frame.lines()[1].range, (TextRange{3, 3}));
    EXPECT_DOUBLE_EQ(frame.lines()[0].origin.y, 25 - 8);
    EXPECT_DOUBLE_EQ(frame.lines()[1].origin.y, 25 - 11 - 8);
    EXPECT_EQ(TextFrame(AttributedString(u"aa", attrs()), Rect(0, 0, 50, 10)).lines().size(), 0u);
}

TEST(TextFrame, SuggestedSizeLineCountAndNaturalSize) {
    const AttributedString text(u"aa bb cc", attrs());
    TextRange fit;
    EXPECT_EQ(frame_setter::suggestFrameSize(text, {12, frame_setter::unlimited}, &fit), (Size{10, 33}));
    EXPECT_EQ(fit, (TextRange{0, 8}));
    EXPECT_EQ(frame_setter::suggestFrameSize(text, {12, 25}, &fit), (Size{10, 22}));
    EXPECT_EQ(fit, (TextRange{0, 6}));
    EXPECT_EQ(frame_setter::lineCount(text, {12, 1000}), 3u);
    EXPECT_EQ(frame_setter::lineCount(text, {12, 25}), 2u);
    EXPECT_EQ(frame_setter::naturalSize(text), (Size{35, 11}));
    EXPECT_EQ(frame_setter::naturalSize(AttributedString(u"ab\ncdef", attrs())), (Size{20, 22}));
    EXPECT_EQ(frame_setter::naturalSize(AttributedString()), (Size{0, 0}));
    // Laying out at the suggested width gives the same lines.
    const AttributedString prose(u"the quick brown fox jumps over the lazy dog", attrs());
    const Size size = frame_setter::suggestFrameSize(prose, {70, frame_setter::unlimited});
    EXPECT_LE(size.width, 70);
    EXPECT_EQ(frame_setter::suggestFrameSize(prose, {size.width, frame_setter::unlimited}), size);
}

// The frame setter only measures its lines and shapes in shorter pieces: box after box, its fit
// and size are those of the lines a full layout draws, over texts long enough to take many pieces.
TEST(TextFrame, SuggestedFitIsWhatTheLayoutDraws) {
    const auto dejaVu = [](double size) {
        TextAttributes a;
        a.font = font_access::fontFromFile(kn::test::dejaVuPath("DejaVuSans.ttf").string(), size);
        return a;
    };
    std::u16string latin;
    std::u16string mixed;
    const std::u16string words[] = {u"typographic ", u"a ", u"proofs, ", u"hamburgefontsiv ", u"of\t",
                                    u"specimen. ", u"incomprehensibilities ", u"to "};
    for (size_t i = 0; i < 900; ++i) {
        latin += words[(i * 7 + i / 5) % 8];
        mixed += (i % 5 == 3) ? std::u16string(u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629 ") : words[(i * 3) % 8];
        if (i % 170 == 169) {
            latin += u"\n";
            mixed += u"\n";
        }
    }
    struct Case {
        const std::u16string* text;
        TextAlignment alignment;
        double hyphenation;
        double width;
    };
    const Case cases[] = {{&latin, TextAlignment::natural, 0, 180},
                          {&latin, TextAlignment::justified, 1, 97},
                          {&mixed, TextAlignment::natural, 0, 150},
                          {&mixed, TextAlignment::justified, 1, 233}};
    for (const Case& c : cases) {
        TextAttributes a = dejaVu(11);
        ParagraphStyle style;
        style.alignment = c.alignment;
        style.hyphenationFactor = c.hyphenation;
        a.paragraphStyle = style;
        const AttributedString whole(*c.text, a);
        size_t start = 0;
        size_t boxes = 0;
        while (start < whole.length()) {
            SCOPED_TRACE(testing::Message() << "width " << c.width << ", box at " << start);
            const AttributedString rest = whole.substring({start, whole.length() - start});
            const Size box{c.width, 300};
            TextRange fit;
            const Size size = frame_setter::suggestFrameSize(rest, box, &fit);
            // The same lines, laid out with their glyphs.
            TextLayout layout(rest, {{c.width, 1e9}});
            double width = 0;
            double height = 0;
            size_t end = 0;
            layout.enumerateLayoutFragments([&](TextLayoutFragment& fragment) {
                for (size_t i = 0; const TextLineFragment* line = fragment.lineFragment(i); ++i) {
                    if (height + line->typographicBounds().size.height > box.height) return false;
                    EXPECT_FALSE(line->runs().empty());
                    height += line->typographicBounds().size.height;
                    width = std::max(width, line->contentWidth());
                    end = fragment.rangeInElement().location + line->characterRange().end();
                }
                return true;
            });
            ASSERT_EQ(fit, (TextRange{0, end}));
            EXPECT_EQ(size, (Size{width, height}));
            ASSERT_GT(fit.length, 0u);
            start += fit.end();
            ++boxes;
        }
        EXPECT_GE(boxes, 8u);
    }
}

// "f i" forms a ligature also across a zero-width space, which offers a line break: a measuring
// layout that shaped the text in two parts there would measure f and i instead.
TEST(TextFrame, SuggestedFitKeepsShapingAcrossBreakOpportunities) {
    std::u16string text;
    for (int i = 0; i < 400; ++i) text += u"f\u200Bi";
    const AttributedString ligatures(text, attrs());
    const TextLine line(ligatures);
    EXPECT_DOUBLE_EQ(line.typographicWidth(), 400 * 9.0);
    for (double width = 95; width <= 125; width += 1) {
        TextRange fit;
        const Size size = frame_setter::suggestFrameSize(ligatures, {width, 1e6}, &fit);
        EXPECT_EQ(fit, (TextRange{0, text.size()}));
        double widest = 0;
        size_t lines = 0;
        TextLayout layout(ligatures, {{width, 1e9}});
        layout.enumerateLayoutFragments([&](TextLayoutFragment& fragment) {
            for (const auto& l : fragment.textLineFragments()) widest = std::max(widest, l.contentWidth());
            lines += fragment.lineFragmentCount();
            return true;
        });
        EXPECT_EQ(size, (Size{widest, 11.0 * static_cast<double>(lines)})) << width;
    }
}

TEST(TextLine, OneLineAndEndTruncation) {
    const TextLine line(AttributedString(u"ab\ncd ", attrs()));
    EXPECT_DOUBLE_EQ(line.typographicWidth(), 22.5);
    EXPECT_DOUBLE_EQ(line.trailingWhitespaceWidth(), 2.5);
    EXPECT_DOUBLE_EQ(line.ascent(), 8);
    EXPECT_DOUBLE_EQ(line.descent(), 2);

    AttributedString text(u"a", attrs());
    TextAttributes first = attrs();
    first.foregroundColor = Color::rgb(1, 0, 0);
    text.setAttributes({0, 1}, first);
    text.append(u"aaa bbbbbb", attrs(12));
    const TextLine whole(text);
    struct Case {
        double width;
        std::optional<std::u16string> text;
    };
    const std::vector<Case> cases = {
        {100, u"aaaa bbbbbb"},  // fits: whole
        {25, u"aa\u2026"},      // 5 + 6 + 10 = 21 ≤ 25
        {20, u"a\u2026"},
        {9, std::nullopt},      // not even the ellipsis fits
        {38, u"aaaa\u2026"},    // the space before the ellipsis is dropped
    };
    for (const auto& c : cases) {
        const auto cut = whole.truncated(c.width);
        ASSERT_EQ(cut.has_value(), c.text.has_value()) << c.width;
        if (!cut) continue;
        EXPECT_EQ(cut->attributedString().string(), *c.text) << c.width;
        EXPECT_LE(cut->typographicWidth(), c.width);
    }
    const auto cut = whole.truncated(25);
    const TextAttributes& ellipsis = cut->attributedString().attributes(2);
    EXPECT_EQ(ellipsis.font, first.font);
    EXPECT_EQ(ellipsis.foregroundColor, first.foregroundColor);
    EXPECT_EQ(cut->runs().back().color, Color::rgb(1, 0, 0));
}

TEST(TextDrawing, DrawnTextLandsWhereItWasMeasured) {
    // KnTextTest's letters are boxes inset 40 units: at 50 pt an "A" (30 wide) inks x 2...28 and
    // y 0...35 above the baseline; the baseline lies 40 below the line's top.
    RasterSurface surface({100, 60}, 1, Color::white());
    Canvas& canvas = surface.canvas();
    canvas.translateBy(0, 60);
    canvas.scaleBy(1, -1);  // y grows downwards, as the page renderer draws
    TextLayout layout(AttributedString(u"AA", attrs(50)), {{100, 60}});
    layout.fragment(0)->draw(canvas, {10, 10});
    const std::array<int, 4> black{0, 0, 0, 255};
    const std::array<int, 4> white{255, 255, 255, 255};
    EXPECT_EQ(surface.pixel8(20, 30), black);
    EXPECT_EQ(surface.pixel8(40, 30), white);  // between the glyphs (38...42)
    EXPECT_EQ(surface.pixel8(50, 30), black);
    EXPECT_EQ(surface.pixel8(20, 13), white);  // above the ink (15)
    EXPECT_EQ(surface.pixel8(20, 51), white);  // below the baseline (50)
    EXPECT_EQ(surface.pixel8(11, 30), white);  // left of the ink (12)

    // The Core Text face draws y-up; the Core Text colour key wins over the AppKit key.
    RasterSurface up({100, 60}, 1, Color::white());
    TextAttributes coloured = attrs(20);
    coloured.foregroundColor = Color::rgb(1, 0, 0);
    coloured.coreTextForegroundColor = Color::rgb(0, 0, 1);
    TextFrame(AttributedString(u"A", coloured), Rect(10, 10, 80, 40)).draw(up.canvas());
    // Baseline at 50 - 16 = 34 from the bottom, i.e. 26 from the top; ink up to 14 above it.
    EXPECT_EQ(up.pixel8(15, 20), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(up.pixel8(15, 28), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST(TextDrawing, PdfKeepsTheTextAndTheHyphen) {
    kn::test::TemporaryFolder folder;
    const auto path = folder / "text.pdf";
    {
        PdfDocument document(path);
        Canvas& canvas = document.beginPage({300, 200});
        TextAttributes a;
        a.font = font_access::fontFromFile(kn::test::dejaVuPath("DejaVuSans.ttf").string(), 12);
        a.language = "en_US";
        ParagraphStyle style;
        style.hyphenationFactor = 1;
        a.paragraphStyle = style;
        TextFrame(AttributedString(u"Proofs of \u05E9\u05DC\u05D5\u05DD and hyphenation", a), Rect(20, 20, 150, 160))
            .draw(canvas);
        document.endPage();
        document.close();
    }
    const std::string text = kn::test::runTool({"pdftotext", "-layout", path.string(), "-"});
    EXPECT_NE(text.find("Proofs of"), std::string::npos) << text;
    EXPECT_NE(text.find("hy\u2010\nphenation"), std::string::npos) << text;
    EXPECT_NE(text.find("ation"), std::string::npos) << text;
    EXPECT_NE(kn::test::runTool({"pdffonts", path.string()}).find("DejaVuSans"), std::string::npos);
}

// The shaper draws "fi" with DejaVu Sans's ligature glyph, which is also the font's glyph of a
// typed U+FB01: each reads as its own text, also with readers of the PDF's map of characters alone.
TEST(TextDrawing, PdfGivesALigatureGlyphTheTextOfEachOccurrence) {
    kn::test::TemporaryFolder folder;
    const auto path = folder / "ligature.pdf";
    {
        PdfDocument document(path);
        Canvas& canvas = document.beginPage({300, 200});
        TextAttributes a;
        a.font = font_access::fontFromFile(kn::test::dejaVuPath("DejaVuSans.ttf").string(), 12);
        TextFrame(AttributedString(u"fine \uFB01ne fine", a), Rect(20, 20, 250, 160)).draw(canvas);
        document.endPage();
        document.close();
    }
    const std::string map = kn::test::runTool({"/usr/bin/python3", "-c",
                                               "import sys; from pdfminer.high_level import extract_text; "
                                               "sys.stdout.write(extract_text(sys.argv[1]))",
                                               path.string()});
    EXPECT_NE(map.find("fine \uFB01ne fine"), std::string::npos) << map;
    const std::string text = kn::test::runTool({"pdftotext", path.string(), "-"});
    EXPECT_NE(text.find("fine \uFB01ne fine"), std::string::npos) << text;
}

}  // namespace
}  // namespace kn::text
