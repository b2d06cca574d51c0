// Layout engine speed. Targets on this machine (release build): a font-cache hit, file status
// included, under 5 µs; typesetting a 2,000-character box of 300 × 500 pt under 2 ms; typesetting the
// rest of a 250,000-character text box after box (about 100 pages) under 2 s in total; the
// validation token of a 20-style request with labels under 50 µs; a label context of 20 row and 10
// column labels under 5 ms; a page of 4 boxes × 2,000 characters drawn into a PDF under 30 ms. The
// text layer's own layout of the same text is the reference.
#include <benchmark/benchmark.h>

#include <random>

#include "app/layout/font_cache.hpp"
#include "app/layout/label_layout_context.hpp"
#include "app/layout/page_renderer.hpp"
#include "app/layout/typesetting_engine.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/text/text_layout.hpp"
#include "tests/support/test_support.hpp"

namespace {

using namespace kn;

// Words of 1 to 12 random letters, joined by spaces or paragraph breaks. The same seed gives the
// same text again within one build. A paragraph ends with the first word that brings its count,
// separators included, to paragraphLength or more: with 600, between 600 and 612 characters.
std::u16string prose(size_t length, unsigned seed, size_t paragraphLength) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> wordLength(1, 12);
    std::uniform_int_distribution<int> letter(0, 25);
    std::u16string text;
    size_t sinceBreak = 0;
    while (text.size() < length) {
        const int n = wordLength(random);
        for (int i = 0; i < n; ++i) text.push_back(static_cast<char16_t>(u'a' + letter(random)));
        sinceBreak += static_cast<size_t>(n) + 1;
        if (sinceBreak >= paragraphLength) {
            text.push_back(u'\n');
            sinceBreak = 0;
        } else {
            text.push_back(u' ');
        }
    }
    // The loop stops only after a whole word and its separator, up to 12 characters too many. The
    // cut makes the length exact and may split the last word.
    text.resize(length);
    return text;
}

// Each call draws a new random id, so two calls give styles that differ in id. Keep one result
// where the same style is needed twice.
TextBoxStyle dejaVuStyle() {
    TextBoxStyle style;
    style.fontDescriptor.id = Uuid::random();
    style.fontDescriptor.source = FontSource::fileAtPath(test::dejaVuPath("DejaVuSans.ttf"));
    style.fontDescriptor.fontSize = 11;
    style.lineHeightMultiple = 1.2;
    style.alignment = CTTextAlignment::left;
    return style;
}

void BM_FontCacheHit(benchmark::State& state) {
    const auto descriptor = dejaVuStyle().fontDescriptor;
    // Asked once before timing, so the loop does not measure the first load.
    FontCache::shared().font(descriptor);
    for (auto _ : state) benchmark::DoNotOptimize(FontCache::shared().font(descriptor));
    // Target counters are in milliseconds whatever unit the benchmark reports: 0.005 is 5 µs.
    state.counters["target_ms"] = 0.005;
}
BENCHMARK(BM_FontCacheHit)->Unit(benchmark::kMicrosecond);

void BM_TypesetBox2000(benchmark::State& state) {
    // Length, seed and paragraph length match those of BM_TextLayerBox2000. Change them in both,
    // or the two times no longer compare the same text.
    const auto string = dejaVuStyle().attributedString(prose(2000, 1, 600));
    TextKit2Engine engine;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.typeset(string, {300, 500}, 0, WritingDirection::horizontalLTR));
    }
    state.counters["target_ms"] = 2;
}
BENCHMARK(BM_TypesetBox2000)->Unit(benchmark::kMillisecond);

// Reference: the text layer lays the same box out whole.
void BM_TextLayerBox2000(benchmark::State& state) {
    const auto string = std::make_shared<const text::AttributedString>(dejaVuStyle().attributedString(prose(2000, 1, 600)));
    for (auto _ : state) {
        text::TextLayout layout(string, {{300, 500}});
        benchmark::DoNotOptimize(layout.usedRect());
    }
}
BENCHMARK(BM_TextLayerBox2000)->Unit(benchmark::kMillisecond);

void BM_TypesetLongTextBoxAfterBox(benchmark::State& state) {
    const auto whole = dejaVuStyle().attributedString(prose(250000, 2, 1500));
    // Declared outside the loop for the counter, but reset in each pass, so it holds the boxes of
    // one pass and not a sum.
    int64_t boxes = 0;
    for (auto _ : state) {
        TextKit2Engine engine;
        size_t start = 0;
        boxes = 0;
        while (start < whole.length()) {
            // The whole remaining text is handed over for each box, so the time includes cutting
            // the substring as well as typesetting.
            const auto rest = whole.substring({start, whole.length() - start});
            const auto result = engine.typeset(rest, {450, 700}, 0, WritingDirection::horizontalLTR);
            // A box that takes no text would leave start where it is and the loop would never end.
            // The pass then stops early, with a lower box count.
            if (result.layoutEndIndex == 0) break;
            // The end index counts from the start of rest, not of whole. If the first box ends at
            // 3,000, the second gets the remaining 247,000 characters.
            start += static_cast<size_t>(result.layoutEndIndex);
            ++boxes;
        }
    }
    state.counters["boxes"] = static_cast<double>(boxes);
    state.counters["target_ms"] = 2000;
}
BENCHMARK(BM_TypesetLongTextBoxAfterBox)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

// Twenty styles on a grid of 20 rows and 10 columns. For i = 13 the size is 21 pt, the box key is
// row 13, column 3, and the row label is "21 pt".
TextLayoutConfig twentyStyleConfig() {
    TextLayoutConfig config;
    config.pageSize = {595, 842};
    config.pageMargins = PageMargins::uniform(36);
    config.arrangements = {{LayoutArrangement::rows, SlotSizing::fitted({20, {6}, false}), {"fontSize"}, false},
                           {LayoutArrangement::columns, SlotSizing::fixed({10, {}, {12}}), {}, false}};
    LayoutLabels labels{{"Family", "Style"}, {"Proof"}, {}, {dejaVuStyle().fontDescriptor, std::nullopt}, {}};
    std::vector<std::optional<std::string>> rows;
    std::vector<std::optional<std::string>> columns;
    for (int i = 0; i < 20; ++i) {
        auto style = dejaVuStyle();
        style.fontDescriptor.fontSize = 8 + i;
        config.fontStyles.push_back(style.fontDescriptor);
        // The key carries the id of the descriptor just added to fontStyles, which ties the box
        // style to its font. Columns wrap after ten, so column 3 serves rows 3 and 13.
        config.textBoxStyles.set({{{"rows", i}, {"columns", i % 10}}, style.fontDescriptor.id}, style);
        rows.push_back(std::to_string(8 + i) + " pt");
        if (i < 10) columns.push_back("Column " + std::to_string(i));
    }
    labels.setInlineLabels(LayoutArrangement::rows, rows);
    labels.setInlineLabels(LayoutArrangement::columns, columns);
    config.labels = labels;
    return config;
}

void BM_ValidationToken20Styles(benchmark::State& state) {
    const auto config = twentyStyleConfig();
    const std::u16string text = prose(2000, 3, 500);
    for (auto _ : state) benchmark::DoNotOptimize(validationToken(config, text));
    state.counters["target_ms"] = 0.05;
}
BENCHMARK(BM_ValidationToken20Styles)->Unit(benchmark::kMicrosecond);

void BM_LabelContext20Rows10Columns(benchmark::State& state) {
    const auto config = twentyStyleConfig();
    for (auto _ : state) {
        // A new engine for each pass, so nothing kept inside an engine carries over to the next
        // one.
        TextKit2Engine engine;
        benchmark::DoNotOptimize(LabelLayoutContext::make(config, engine));
    }
    state.counters["target_ms"] = 5;
}
BENCHMARK(BM_LabelContext20Rows10Columns)->Unit(benchmark::kMillisecond);

void BM_RenderPageOf4Boxes(benchmark::State& state) {
    test::TemporaryFolder folder;
    TextLayoutConfig config;
    config.pageSize = {595, 842};
    config.pageMargins = PageMargins::uniform(36);
    LayoutPage page;
    const auto style = dejaVuStyle();
    for (int i = 0; i < 4; ++i) {
        LayoutTextBox box;
        // Width 523 is the page's 595 less two margins of 36. Boxes start 190 pt apart and are 185
        // high, leaving 5 pt between them; the last ends at 755, within the 770 between the
        // margins.
        box.frame = {0, 190.0 * i, 523, 185};
        box.style = style;
        // Seeds 10 to 13 give each box its own text. The content is built before the loop, so only
        // drawing and the document's own work are timed.
        box.content = textBoxContent(style.attributedString(prose(2000, 10 + i, 700)), style);
        page.textBoxes.push_back(box);
    }
    for (auto _ : state) {
        PdfDocument document(folder / "page.pdf");
        page_renderer::draw(page, config, document.beginPage(config.pageSize), config.pageSize, FontCache::shared());
        document.endPage();
        document.close();
    }
    state.counters["target_ms"] = 30;
}
BENCHMARK(BM_RenderPageOf4Boxes)->Unit(benchmark::kMillisecond);

}  // namespace
