// Draws a line of text, shaped by HarfBuzz, with a font made from the input into a PDF and a raster.
// Input: one byte of text length, the text (UTF-8), then the font file. Under libFuzzer two of three
// mutations of an input whose font has a 'CFF ' table change bytes of that table alone: its header,
// INDEXes and DICTs (the first 256 bytes) or a window of 64 bytes anywhere in it, where a mutation of
// the whole file would mostly hit other tables.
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

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

#ifdef KN_LIBFUZZER
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// Where the 'CFF ' table of the input's font lies in the input: its first byte and length (0 when
// the font has none or it lies outside the input).
std::pair<size_t, size_t> cffTableIn(const uint8_t* data, size_t size) {
    if (size == 0) return {0, 0};
    const size_t font = 1 + std::min<size_t>(data[0], size - 1);
    auto number = [&](size_t at, unsigned bytes) -> uint64_t {
        uint64_t value = 0;
        for (unsigned i = 0; i < bytes; ++i) value = value << 8 | (at + i < size ? data[at + i] : 0);
        return value;
    };
    const uint64_t tables = number(font + 4, 2);
    for (uint64_t i = 0; i < tables && font + 28 + 16 * i <= size; ++i) {
        const size_t record = font + 12 + 16 * i;
        if (number(record, 4) != 0x43464620) continue;  // 'CFF '
        const uint64_t offset = font + number(record + 8, 4);
        const uint64_t length = number(record + 12, 4);
        if (offset >= size || length == 0) return {0, 0};
        return {offset, std::min<uint64_t>(length, size - offset)};
    }
    return {0, 0};
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    const auto [begin, length] = cffTableIn(data, size);
    if (length == 0 || seed % 3 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    size_t from = begin;
    size_t window = std::min<size_t>(length, 256);
    if (seed % 3 == 2) {
        from = begin + (seed / 3) % length;
        window = std::min<size_t>(64, begin + length - from);
    }
    // The table keeps its size: the window's mutated bytes are written back over it.
    std::vector<uint8_t> piece(data + from, data + from + window);
    const size_t mutated = LLVMFuzzerMutate(piece.data(), piece.size(), piece.size());
    std::copy(piece.begin(), piece.begin() + static_cast<long>(mutated), data + from);
    return size;
}
#endif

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
