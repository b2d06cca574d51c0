// knprobe preview: a section of a proof file rendered as the live preview does, one page drawn
// at the preview height into a PNG.
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "app/proof/proof.hpp"
#include "app/rendering/section_live_preview.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {
namespace {

// Everything that is not one of the two tested alternatives counts as an image, so a new kind of
// content would be printed as "image" until it gets its own test here.
const char* kindName(const PreviewContent& content) {
    if (std::holds_alternative<PreviewLayoutEnginePages>(content)) return "layoutEngine";
    if (std::holds_alternative<PreviewGlyphGridPages>(content)) return "glyphGrid";
    return "image";
}

int previewCommand(const std::vector<std::string>& raw) {
    Arguments args(raw, {"--section", "--page", "--height", "--scale"});
    const auto& positional = args.positional(2, 2);
    const std::filesystem::path proofPath = positional[0];
    const std::filesystem::path outPath = positional[1];
    double sectionIndex = args.number("--section", 0);
    double pageIndex = args.number("--page", 0);
    double height = args.number("--height", 155);
    double scale = args.number("--scale", 2);
    // The range is tested as a whole and then negated, so NaN in either option fails too. At the
    // upper limits the image is 2000 * 8 = 16000 pixels high.
    if (!(height > 0 && height <= 2000 && scale > 0 && scale <= 8)) throw ProbeError("--height and --scale must be positive");
    if (pageIndex < 0 || pageIndex != std::floor(pageIndex)) throw ProbeError("--page must be a whole number from 0");

    // This comes before the proof is read, so that anything printed while reading or rendering
    // comes after the reservation.
    reserveStandardOutputForJson();
    // The function is called on the spot, which lets the proof be initialised in one statement
    // while a failed read still becomes a ProbeError.
    Proof proof = [&] {
        try {
            return proof_document::read(proofPath);
        } catch (const std::exception& error) {
            throw ProbeError(std::string("cannot read the proof: ") + error.what());
        }
    }();
    const auto& sections = proof.sections.items;
    // The index is compared as a double before it is converted, so negative, fractional and NaN
    // values never reach the cast. A proof without sections refuses every index, since 0 >= 0
    // holds.
    if (sectionIndex < 0 || sectionIndex != std::floor(sectionIndex) || sectionIndex >= double(sections.size())) {
        throw ProbeError("--section must be the index of a section of the proof");
    }
    {
        // The styles are taken out, refreshed from their binaries and set back as a whole. This
        // has to happen before the inputs below are filled, because they take the fonts and the
        // list of fonts in use from the proof.
        std::vector<ProofFont> styles = proof.fonts.styles();
        for (ProofFont& style : styles) style.refreshInfoFromBinary();
        proof.fonts.setStyles(std::move(styles));
    }

    FakeClock clock;
    FakeClockLoop queue(clock);
    bool finished = false;
    // The render closure needs the preview, yet it is handed to the preview's own constructor. The
    // pointer bridges that gap: it is null during construction and must be set before appear() can
    // lead to a render.
    SectionLivePreview* self = nullptr;
    SectionLivePreviewInputs inputs;
    inputs.section = sections[size_t(sectionIndex)];
    inputs.fonts = proof.fonts;
    inputs.settings = proof.settings;
    inputs.fontsInUse = ProofFontCollection::activeAvailableFonts(proof.fonts.styles());
    inputs.documentFileURL = proofPath;
    SectionLivePreview preview(queue, inputs, [&](const SectionLivePreviewInputs& in, std::stop_token stop, auto done) {
        self->renderWithApplication(in, stop, [&finished, done](std::optional<RenderedPreview> outcome) {
            // An empty outcome counts as finished too, so a render that yields nothing ends the
            // wait instead of using up the time limit.
            finished = true;
            done(std::move(outcome));
        });
    });
    self = &preview;
    // Render time is measured on the real steady clock, since the fake clock of the queue says
    // nothing about the work done.
    const auto start = std::chrono::steady_clock::now();
    preview.appear();
    // The wait ends after 60 seconds at the latest. The command then goes on with whatever the
    // preview holds, and without a rendered result the printed kind is null.
    queue.runUntil([&] { return finished; }, std::chrono::seconds(60));
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    // The page size of the proof's settings is the fallback; a rendered preview replaces it with
    // its own, which may differ.
    SizeMeasurement::Points page = proof.settings.pageSize.sizeInPoints();
    const std::optional<RenderedPreview>& rendered = preview.rendered();
    if (rendered) page = rendered->pageSize;
    double areaHeight = height;
    // The width follows from the page's proportions. A page of 595 x 842 points at height 155 is
    // 109.53 wide, and at scale 2 the image is 219 x 310 pixels. A page without height gives a
    // square area, which avoids a division by 0.
    double areaWidth = page.height > 0 ? height * page.width / page.height : height;
    // Rounding could bring a very narrow page down to 0 pixels, so each side is kept at 1 or more.
    int pixelWidth = std::max(1, int(std::lround(areaWidth * scale)));
    int pixelHeight = std::max(1, int(std::lround(areaHeight * scale)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    cairo_t* context = cairo_create(surface);
    // A new ARGB32 surface starts out transparent, so it is painted white to give the page a paper
    // ground.
    cairo_set_source_rgb(context, 1, 1, 1);
    cairo_paint(context);
    {
        // The scale sits in the transform, so the page is drawn in preview units and only the
        // canvas deals in pixels. The block ends the canvas before the surface is flushed and the
        // context destroyed.
        Canvas canvas(context, AffineTransform{scale, 0, 0, scale, 0, 0});
        preview.drawPage(size_t(pageIndex), canvas, {areaWidth, areaHeight});
    }
    cairo_surface_flush(surface);
    // The status is kept while the context and the surface are released, and only then tested, so
    // a failed write does not leak them.
    cairo_status_t status = cairo_surface_write_to_png(surface, outPath.c_str());
    cairo_destroy(context);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) throw ProbeError("cannot write " + outPath.string());

    // The header stays null both when nothing was rendered and when the rendered preview has none.
    Json header = nullptr;
    if (rendered && rendered->header) {
        const PreviewHeaderInfo& info = *rendered->header;
        header = {{"layout", info.layout == ProofHeader::Layout::multiLine ? "multiLine" : "singleLine"},
                  {"dateTime", info.dateTime},
                  {"fontInfoHeader", info.content.fontInfoHeaders.empty() ? Json(nullptr) : Json(info.content.fontInfoHeaders[0])},
                  {"sectionInfoHeader", info.content.sectionInfoHeader}};
    }
    // The page size is printed even without a rendered result and then shows the one from the
    // settings. The time is rounded to whole milliseconds.
    printJson({{"kind", rendered ? Json(kindName(rendered->content)) : Json(nullptr)},
               {"pageCount", preview.pageCount()},
               {"pageSize", {page.width, page.height}},
               {"header", header},
               {"renderMilliseconds", std::lround(milliseconds)}});
    return 0;
}

const Registrar previewRegistrar{
    {"preview", "preview PROOF.knproof --section N [--page I] [--height PX] [--scale S] OUT.png",
     "Renders section N (from 0) as the live preview does and draws page I into a PNG", previewCommand}};

}  // namespace
}  // namespace kn::probe
