// The live preview's render of typical sections (header information included, no spacing) and
// the drawing of one page at 280 pt high on a 2× raster. Targets: median render under 50 ms and
// 95th percentile under 100 ms for each kind; one page drawn in under 16 ms. A glyph grid of one
// glyph of Noto Sans CJK (a collection face of 65,535 glyphs), each render in a new preview with its
// page drawn, the first one with nothing of the face prepared: 95th percentile (the first render)
// under 150 ms.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cairo-pdf.h>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/rendering/section_live_preview.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"

namespace kn {
namespace {

const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

const char* cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

SectionLivePreviewInputs inputsFor(LayoutType layout, const std::string& text, std::vector<double> sizes,
                                   const char* fontFile = dejavu) {
    ProofSection section(layout, UnitSettings{GraphicLengthUnit::points, GraphicLengthUnit::points});
    content::TextInputContent input;
    input.text = text;
    section.content.recipe = content::ContentStep(input);
    MultipleValues<Measurement> values;
    for (double size : sizes) values.values.push_back(Measurement::points(size));
    if (!sizes.empty()) section.design.set(DesignAttributeValue::fontSize(values));
    SectionLivePreviewInputs inputs;
    inputs.section = section;
    ProofFont font = ProofFont::file(fontFile);
    font.refreshInfoFromBinary();
    inputs.fonts.setStyles({font});
    inputs.fontsInUse = inputs.fonts.styles();
    return inputs;
}

std::string typicalText() {
    std::string text;
    while (text.size() < 300) text += "Hamburgefonstiv quick brown fox ";
    return text.substr(0, 300);
}

std::filesystem::path twoPagePdf() {
    static const std::filesystem::path path = [] {
        auto file = std::filesystem::temp_directory_path() / "kn_live_preview_bench.pdf";
        cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), 400, 600);
        cairo_t* context = cairo_create(surface);
        for (int page = 0; page < 2; ++page) {
            cairo_rectangle(context, 50, 50, 300, 500);
            cairo_fill(context);
            cairo_show_page(context);
        }
        cairo_destroy(context);
        cairo_surface_destroy(surface);
        return file;
    }();
    return path;
}

SectionLivePreviewInputs inputsOfKind(int kind) {
    switch (kind) {
        case 0: return inputsFor(LayoutType::waterfall, typicalText(), {8, 10, 12, 14, 18, 24, 36, 48});
        case 1: return inputsFor(LayoutType::columns, typicalText(), {12, 18});
        case 2: return inputsFor(LayoutType::glyphGrid, "", {36});
        default: {
            auto inputs = inputsFor(LayoutType::image, "", {});
            inputs.section.content.image.file = LinkedFile{twoPagePdf()};
            return inputs;
        }
    }
}

// One preview that renders again whenever its key changes; each iteration is one whole render.
struct Rendering {
    FakeClock clock;
    FakeClockLoop queue{clock};
    bool finished = false;
    SectionLivePreview* self = nullptr;
    SectionLivePreview preview;

    explicit Rendering(SectionLivePreviewInputs inputs)
        : preview(queue, std::move(inputs),
                  [this](const SectionLivePreviewInputs& in, std::stop_token stop, auto done) {
                      self->renderWithApplication(in, stop, [this, done](std::optional<RenderedPreview> outcome) {
                          finished = true;
                          done(std::move(outcome));
                      });
                  },
                  LivePreviewTexts::ofProof()) {
        self = &preview;
    }
    void renderOnce() {
        finished = false;
        preview.disappear();
        clock.advance(seconds(1));  // no spacing
        preview.appear();
        queue.runUntil([this] { return finished; }, std::chrono::seconds(60));
    }
};

void BM_Render(benchmark::State& state) {
    Rendering rendering(inputsOfKind(int(state.range(0))));
    for (auto _ : state) rendering.renderOnce();
    if (!rendering.preview.rendered()) state.SkipWithError("nothing rendered");
    state.counters["median_target_ms"] = 50;
    state.counters["p95_target_ms"] = 100;
}
// 50 renders of each kind, one a repetition: the median and the 95th percentile are the targets.
double percentile95(const std::vector<double>& values) {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(0.95 * double(sorted.size())))];
}
BENCHMARK(BM_Render)->ArgName("waterfall0_columns1_grid2_pdf3")->DenseRange(0, 3)->Iterations(1)->Repetitions(50)
    ->ComputeStatistics("p95", percentile95)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawPage(benchmark::State& state) {
    Rendering rendering(inputsOfKind(int(state.range(0))));
    rendering.renderOnce();
    Size page{rendering.preview.rendered()->pageSize.width, rendering.preview.rendered()->pageSize.height};
    Size area{280 * page.width / page.height, 280};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(area.width * 2), 560);
    for (auto _ : state) {
        cairo_t* context = cairo_create(surface);
        {
            Canvas canvas(context, AffineTransform{2, 0, 0, 2, 0, 0});
            rendering.preview.drawPage(0, canvas, area);
        }
        cairo_destroy(context);
    }
    cairo_surface_destroy(surface);
    state.counters["target_ms"] = 16;
}
void BM_RenderBigFontGrid(benchmark::State& state) {
    if (!std::filesystem::exists(cjk)) {
        state.SkipWithError("fonts-noto-cjk is not installed");
        return;
    }
    for (auto _ : state) {
        Rendering rendering(inputsFor(LayoutType::glyphGrid, "\u6F22", {36}, cjk));
        rendering.renderOnce();
        if (!rendering.preview.rendered()) {
            state.SkipWithError("nothing rendered");
            return;
        }
        // And its page drawn, as the preview shows it.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 560, 560);
        cairo_t* context = cairo_create(surface);
        {
            Canvas canvas(context, AffineTransform{2, 0, 0, 2, 0, 0});
            rendering.preview.drawPage(0, canvas, Size{280, 280});
        }
        cairo_destroy(context);
        cairo_surface_destroy(surface);
    }
    state.counters["p95_target_ms"] = 150;
}
BENCHMARK(BM_RenderBigFontGrid)->Iterations(1)->Repetitions(10)->ComputeStatistics("p95", percentile95)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_DrawPage)->ArgName("waterfall0_columns1_grid2_pdf3")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kn
