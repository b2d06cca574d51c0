/*
 * Carries the one glyph sizing flag through coding under a single key, so what encode writes
 * decode reads back equal.
 */
#include "app/design/glyph_sizing.hpp"

#include "app/coding/coding.hpp"

namespace kn {

void GlyphSizing::encode(Encoder& encoder) const { encoder.encode("ignoreEmBox", ignoreEmBox); }

GlyphSizing GlyphSizing::decode(const Decoder& decoder) { return GlyphSizing{decoder.decode<bool>("ignoreEmBox")}; }

}  // namespace kn
