#pragma once
// Shaping with HarfBuzz, through the shaped text kept while a scope is open (shaping_cache.hpp).
#include <hb.h>

#include <cstddef>
#include <vector>

#include "platform/native/text/attributed_string.hpp"
#include "platform/native/text/shaping_cache.hpp"

namespace kn::text::detail {

// What shaping a run takes besides its text: the features and the language. Made once per font and
// attribute run of a paragraph (a paragraph of mixed scripts shapes many short items with the same
// ones).
struct ShapingSettings {
    std::vector<hb_feature_t> features;
    hb_language_t language = HB_LANGUAGE_INVALID;
    const TextAttributes* attributes = nullptr;  // what they were made for
    FontRef font;
};

// Shapes text[offset, offset + length) with the rest of text as context; clusters are indices
// into text.
// Appends the glyphs to `glyphs`.
void shapeInto(std::vector<ShapedGlyph>& glyphs, const char16_t* text, size_t textLength, size_t offset, size_t length,
               const FontRef& font, bool rightToLeft, hb_script_t script, const TextAttributes& attributes,
               const ShapingSettings& settings);

}  // namespace kn::text::detail
