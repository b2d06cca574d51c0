// Text layout against HarfBuzz: laying out a text (itemising, shaping, breaking into lines and
// building the lines' glyph runs) compared with hb_shape of the same text with the same font and
// features, called directly. Target: at most 1.3 times the reference at every size, and a time per
// character that stays flat from 10,000 to 1,000,000 characters (scripts/bench compares the
// sizes). Memory of one laid-out paragraph of 1,000,000 characters: at most 64 bytes per character.
#include <benchmark/benchmark.h>

#include <hb.h>

#include <random>
#include <string>
#include <vector>

#include "bench/bench_reference.hpp"
#include "platform/native/text/text_font.hpp"
#include "platform/native/text/text_frame.hpp"
#include "platform/native/text/text_layout.hpp"
#include "tests/support/test_support.hpp"

namespace {

using namespace kn::text;

constexpr double kLayoutTarget = 1.3;
// Box after box lays the rest of the text out again for every box.
constexpr double kBoxAfterBoxTarget = 2;
constexpr double kWidth = 300;

// Words of 1 to 12 letters with a few commas and full stops, in paragraphs of about the given
// length (0: one paragraph). Mixed text sets one word in three in Arabic, in phrases.
std::u16string prose(size_t length, unsigned seed, size_t paragraphLength, bool mixed = false) {
    static const std::u16string arabic = u"\u0627\u0628\u062A\u062B\u062C\u062D\u062E\u062F\u0630\u0631\u0632\u0633"
                                         u"\u0634\u0635\u0636\u0637\u0638\u0639\u063A\u0641\u0642\u0643\u0644\u0645"
                                         u"\u0646\u0647\u0648\u064A";
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> wordLength(1, 12);
    std::uniform_int_distribution<int> letter(0, 25);
    std::uniform_int_distribution<size_t> arabicLetter(0, arabic.size() - 1);
    std::uniform_int_distribution<int> punctuation(0, 15);
    std::uniform_int_distribution<int> phrase(0, 5);
    std::u16string text;
    size_t sinceBreak = 0;
    int arabicWords = 0;
    while (text.size() < length) {
        const int n = wordLength(random);
        if (mixed && arabicWords == 0 && sinceBreak > 0 && phrase(random) == 0) arabicWords = 1 + phrase(random);
        for (int i = 0; i < n; ++i) {
            text.push_back(arabicWords > 0 ? arabic[arabicLetter(random)] : static_cast<char16_t>(u'a' + letter(random)));
        }
        if (arabicWords > 0) --arabicWords;
        const int p = punctuation(random);
        if (p == 0) text.push_back(u',');
        if (p == 1) text.push_back(u'.');
        sinceBreak += static_cast<size_t>(n) + 1;
        if (paragraphLength > 0 && sinceBreak >= paragraphLength) {
            text.push_back(u'\n');
            sinceBreak = 0;
            arabicWords = 0;
        } else {
            text.push_back(u' ');
        }
    }
    text.resize(length);
    return text;
}

TextAttributes attributes() {
    TextAttributes a;
    a.font = font_access::fontFromFile(kn::test::dejaVuPath("DejaVuSans.ttf").string(), 11);
    return a;
}

// Lays the whole text out and reads every line's glyphs; the number of lines.
size_t layOutEverything(const std::shared_ptr<const AttributedString>& text) {
    TextLayout layout(text, {{kWidth, 1e9}});
    size_t lines = 0;
    layout.enumerateLayoutFragments([&](TextLayoutFragment& fragment) {
        for (const auto& line : fragment.textLineFragments()) {
            benchmark::DoNotOptimize(line.runs().data());
            ++lines;
        }
        return true;
    });
    return lines;
}

// The reference: hb_shape of the text, paragraph by paragraph and, within a paragraph, script run
// by script run (spaces and punctuation stay with the run they are in), each with its script's
// direction: the least that sets the same glyphs.
void shapeWithHarfBuzz(const std::u16string& text, const FontRef& font, hb_buffer_t* buffer) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    const auto features = font_access::features(font);
    const auto shapeRun = [&](size_t start, size_t end, hb_script_t script) {
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()),
                            static_cast<unsigned>(start), static_cast<int>(end - start));
        hb_buffer_set_script(buffer, script);
        hb_buffer_set_direction(buffer, hb_script_get_horizontal_direction(script));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font_access::harfBuzzFont(font), buffer, features.data(), static_cast<unsigned>(features.size()));
        benchmark::DoNotOptimize(hb_buffer_get_length(buffer));
    };
    size_t start = 0;
    hb_script_t script = HB_SCRIPT_LATIN;
    for (size_t i = 0; i < text.size(); ++i) {
        const hb_script_t here = hb_unicode_script(unicode, text[i]);
        const bool neutral = here == HB_SCRIPT_COMMON || here == HB_SCRIPT_INHERITED || here == HB_SCRIPT_UNKNOWN;
        if (text[i] == u'\n') {
            shapeRun(start, i + 1, script);
            start = i + 1;
        } else if (!neutral && here != script) {
            if (i > start) shapeRun(start, i, script);
            start = i;
            script = here;
        }
    }
    if (start < text.size()) shapeRun(start, text.size(), script);
}

// Heap bytes per character of a laid-out text: the peak while laying out (sampled line by line)
// and what the finished layout keeps.
void reportMemory(benchmark::State& state, const std::shared_ptr<const AttributedString>& text) {
    const double before = kn::bench::heapBytes();
    double peak = 0;
    {
        TextLayout layout(text, {{kWidth, 1e9}});
        layout.enumerateLayoutFragments([&](TextLayoutFragment& fragment) {
            for (size_t i = 0; fragment.lineFragment(i); ++i) {
                if (i % 64 == 0) peak = std::max(peak, kn::bench::heapBytes() - before);
            }
            return true;
        });
        const double kept = kn::bench::heapBytes() - before;
        peak = std::max(peak, kept);
        const double characters = static_cast<double>(text->length());
        state.counters["peakBytesPerChar"] = peak / characters;
        state.counters["bytesPerChar"] = kept / characters;
        state.counters["bytesPerCharTarget"] = 64;
        state.counters["peakBytesPerCharTarget"] = 64;
    }
}

void layout(benchmark::State& state, bool mixed, bool paragraphs) {
    const auto length = static_cast<size_t>(state.range(0));
    const auto text =
        std::make_shared<const AttributedString>(prose(length, 1, paragraphs ? 1000 : 0, mixed), attributes());
    const FontRef font = text->attributes(0).font;
    if (length >= 1000000 && !paragraphs) reportMemory(state, text);
    hb_buffer_t* buffer = hb_buffer_create();
    size_t lines = 0;
    kn::bench::compare(
        state, kLayoutTarget, [&] { lines = layOutEverything(text); },
        [&] { shapeWithHarfBuzz(text->string(), font, buffer); });
    hb_buffer_destroy(buffer);
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["nsPerChar"] = state.counters["ours"] * 1e6 / static_cast<double>(length);
}

void layoutOneParagraphLatin(benchmark::State& state) { layout(state, false, false); }
void layoutOneParagraphMixed(benchmark::State& state) { layout(state, true, false); }
void layoutParagraphsLatin(benchmark::State& state) { layout(state, false, true); }
void layoutParagraphsMixed(benchmark::State& state) { layout(state, true, true); }

// Fewer iterations for the longer texts; the first of each is a warm-up that is not counted.
#define KN_LAYOUT_SIZES(function)                                                               \
    BENCHMARK(function)->Arg(1000)->Iterations(301)->Unit(benchmark::kMillisecond);           \
    BENCHMARK(function)->Arg(10000)->Iterations(41)->Unit(benchmark::kMillisecond);           \
    BENCHMARK(function)->Arg(100000)->Iterations(9)->Unit(benchmark::kMillisecond);           \
    BENCHMARK(function)->Arg(1000000)->Iterations(9)->Unit(benchmark::kMillisecond)
KN_LAYOUT_SIZES(layoutOneParagraphLatin);
KN_LAYOUT_SIZES(layoutOneParagraphMixed);
KN_LAYOUT_SIZES(layoutParagraphsLatin);
KN_LAYOUT_SIZES(layoutParagraphsMixed);

// Truncating a 10,000-character line costs about one layout of such a line (the reference).
void truncateLongLine(benchmark::State& state) {
    const AttributedString text(prose(10000, 5, 0), attributes());
    const TextLine line(text);
    kn::bench::compare(
        state, 2, [&] { benchmark::DoNotOptimize(line.truncated(line.typographicWidth() / 2)); },
        [&] { benchmark::DoNotOptimize(TextLine(text).typographicWidth()); });
}
BENCHMARK(truncateLongLine)->Unit(benchmark::kMillisecond)->Iterations(21);

// What the paginator does: lay the rest of the text out in a box, keep the lines that fit (the
// frame setter's fitting range), and go on with the rest in the next box; about 100 pages.
// Reference: hb_shape of the whole text.
void continuousTextBoxAfterBox(benchmark::State& state) {
    // Paragraphs of about 1,500 characters and one of 30,000 in the middle.
    std::u16string text = prose(110000, 2, 1500);
    text += prose(30000, 3, 0) + u"\n";
    text += prose(250000 - text.size(), 4, 1500);
    const AttributedString whole(text, attributes());
    const FontRef font = whole.attributes(0).font;
    const kn::Size box{kWidth, 680};
    hb_buffer_t* buffer = hb_buffer_create();
    size_t boxes = 0;
    kn::bench::compare(
        state, kBoxAfterBoxTarget,
        [&] {
            boxes = 0;
            size_t start = 0;
            while (start < whole.length()) {
                TextRange fit;
                frame_setter::suggestFrameSize(whole.substring({start, whole.length() - start}), box, &fit);
                if (fit.length == 0) break;
                start += fit.end();
                ++boxes;
            }
        },
        [&] { shapeWithHarfBuzz(text, font, buffer); });
    hb_buffer_destroy(buffer);
    state.counters["boxes"] = static_cast<double>(boxes);
}
BENCHMARK(continuousTextBoxAfterBox)->Unit(benchmark::kMillisecond)->Iterations(4);

// One word of 80,000 letters with hyphenation on, 1 pt wide at 500 pt (a letter a line), in Turkish,
// which has no hyphenation dictionary here, against the same in US English, which has one: a
// language without a dictionary looks for no hyphenation points, so its lines cost what English
// lines cost (they were quadratic in the word's length).
void hyphenatingALongWordWithoutDictionary(benchmark::State& state) {
    const std::u16string word(static_cast<size_t>(state.range(0)), u'x');
    const auto laidOut = [&](const char* language) {
        TextAttributes a = attributes();
        a.font = font_access::fontFromFile(kn::test::dejaVuPath("DejaVuSans.ttf").string(), 500);
        a.language = language;
        ParagraphStyle style;
        style.hyphenationFactor = 1;
        a.paragraphStyle = style;
        return std::make_shared<const AttributedString>(word, a);
    };
    const auto turkish = laidOut("tr");
    const auto english = laidOut("en_US");
    const auto layOut = [](const std::shared_ptr<const AttributedString>& text) {
        TextLayout layout(text, {{1, 1e12}});
        size_t lines = 0;
        layout.enumerateLayoutFragments([&](TextLayoutFragment& fragment) {
            lines += fragment.textLineFragments().size();
            return true;
        });
        benchmark::DoNotOptimize(lines);
    };
    kn::bench::compare(state, 1.5, [&] { layOut(turkish); }, [&] { layOut(english); });
}
BENCHMARK(hyphenatingALongWordWithoutDictionary)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
