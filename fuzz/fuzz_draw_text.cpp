// Draws a line of text, shaped by HarfBuzz, with a font made from the input into a PDF and a raster.
// Input: one byte of text length, the text (UTF-8), then the font file.
#include <hb.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define KN_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KN_LSAN 1
#endif
#endif
#ifdef KN_LSAN
#include <sanitizer/lsan_interface.h>
#endif

#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/glyph_run.hpp"
#include "platform/native/graphics/graphics_error.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/graphics/raster_surface.hpp"

namespace {

kn::GlyphRun shaped(const kn::Font& font, const std::string& text) {
    kn::GlyphRun run(font);
    run.text = text;
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_buffer_guess_segment_properties(buffer);
    const auto features = font.harfBuzzFeatures();
    hb_shape(font.harfBuzzFont(), buffer, features.data(), static_cast<unsigned>(features.size()));
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    const double scale = font.harfBuzzToPoints();
    double x = 10;
    for (unsigned i = 0; i < count; ++i) {
        run.glyphs.push_back(static_cast<kn::GlyphID>(infos[i].codepoint));
        run.clusters.push_back(infos[i].cluster);
        run.positions.push_back({x + positions[i].x_offset * scale, 20 + positions[i].y_offset * scale});
        x += positions[i].x_advance * scale;
    }
    hb_buffer_destroy(buffer);
    return run;
}

void draw(kn::Canvas& canvas, const kn::Font& font, const std::string& text) {
    canvas.drawGlyphs(shaped(font, text));
    canvas.drawGlyphs(shaped(font.withSize(3), text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// One line with a sound font before the timed runs: the first use of the font configuration, Cairo
// and FreeType is no input's cost.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string text = "fi AB \u00e1";
    std::vector<uint8_t> input{static_cast<uint8_t>(text.size())};
    input.insert(input.end(), text.begin(), text.end());
    const auto font = kn::fuzz::fileBytes(kn::fuzz::dejaVuSans);
    input.insert(input.end(), font.begin(), font.end());
    LLVMFuzzerTestOneInput(input.data(), input.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kn::fuzz::quietStandardOutput();
    kn::fuzz::Input input(data, size);
    const size_t length = input.byte();
    const std::string all = input.rest();
    const std::string text = all.substr(0, std::min(length, all.size()));
    const auto file = kn::FontFile::fromData(std::vector<uint8_t>(all.begin() + static_cast<long>(text.size()), all.end()));
    const auto font = file->font(0, 24);
    if (!font) return 0;
    static const std::filesystem::path pdf =
        std::filesystem::temp_directory_path() / ("kn-fuzz-draw-" + std::to_string(getpid()) + ".pdf");
    try {
        kn::PdfDocument document(pdf);
        draw(document.beginPage({300, 60}), *font, text);
#ifdef KN_LSAN
        // Cairo 1.16 loses a few small blocks when it finishes a PDF that embeds a CFF2 font through
        // its fallback subsetter; nothing of ours is allocated while the document is finished.
        __lsan::ScopedDisabler cairoFinishing;
#endif
        document.close();
    } catch (const kn::GraphicsError&) {
    }
    std::error_code ignored;
    std::filesystem::remove(pdf, ignored);
    kn::RasterSurface surface(kn::Size{100, 40}, 1, kn::Color::white());
    draw(surface.canvas(), *font, text);
    return 0;
}
