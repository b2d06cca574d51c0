// Makes the static TrueType copy of the face of a font file and compares it with the face glyph for
// glyph through FreeType: every point within a unit of the copy's em, with its on-curve flag, and
// every advance within a thousandth and a half of an em. A copy that draws otherwise stops the run; a face
// that cannot be copied is drawn as it is, which is no finding. Input: the font file.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "platform/native/fonts/static_true_type_copy.hpp"

namespace {

[[noreturn]] void differs(const char* what, FT_Long glyph) {
    std::fprintf(stderr, "the static TrueType copy differs from the face: %s, glyph %ld\n", what, static_cast<long>(glyph));
    std::abort();
}

void compare(FT_Face source, FT_Face copy) {
    if (copy->num_glyphs != source->num_glyphs || copy->units_per_EM % 1000 != 0) differs("glyphs or units", -1);
    const unsigned units = copy->units_per_EM;
    if (FT_Set_Pixel_Sizes(source, 0, units) != 0 || FT_Set_Pixel_Sizes(copy, 0, units) != 0) differs("size", -1);
    constexpr FT_Int32 flags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM;
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    for (FT_Long glyph = 0; glyph < source->num_glyphs; ++glyph) {
        if (FT_Load_Glyph(source, static_cast<FT_UInt>(glyph), flags) != 0) continue;
        const FT_Outline& want = source->glyph->outline;
        points.assign(want.points, want.points + want.n_points);
        tags.assign(want.tags, want.tags + want.n_points);
        const double advance = source->glyph->linearHoriAdvance / 65536.0 * 1000 / units;
        if (FT_Load_Glyph(copy, static_cast<FT_UInt>(glyph), flags) != 0) differs("a glyph does not load", glyph);
        const FT_Outline& got = copy->glyph->outline;
        if (got.n_points != static_cast<int>(points.size())) differs("points", glyph);
        for (size_t i = 0; i < points.size(); ++i) {
            if (std::labs(got.points[i].x - points[i].x) > 64 || std::labs(got.points[i].y - points[i].y) > 64 ||
                FT_CURVE_TAG(got.tags[i]) != FT_CURVE_TAG(tags[i])) {
                differs("a point", glyph);
            }
        }
        // Half a thousandth of rounding, and up to a thousandth more that keeps a writer's division whole.
        if (std::abs(copy->glyph->linearHoriAdvance / 65536.0 * 1000 / units - advance) > 1.5 + 1e-6)
            differs("an advance", glyph);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const auto font = kn::fuzz::fileBytes(kn::fuzz::dejaVuSans);
    LLVMFuzzerTestOneInput(font.data(), font.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        FT_Init_FreeType(&made);
        return made;
    }();
    if (!library) return 0;
    FT_Face source = nullptr;
    if (FT_New_Memory_Face(library, data, static_cast<FT_Long>(size), 0, &source) != 0) return 0;
    const std::vector<uint8_t> copied = kn::staticTrueTypeCopy(source, "");
    if (!copied.empty()) {
        FT_Face copy = nullptr;
        if (FT_New_Memory_Face(library, copied.data(), static_cast<FT_Long>(copied.size()), 0, &copy) != 0)
            differs("FreeType cannot read the copy", -1);
        compare(source, copy);
        FT_Done_Face(copy);
    }
    FT_Done_Face(source);
    return 0;
}
