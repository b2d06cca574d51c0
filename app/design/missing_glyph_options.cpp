/*
 * Stores one optional choice under two keys of opposite sense, picked by the coder's user
 * information, and brings both back to the "remove" sense when reading.
 */
#include "app/design/missing_glyph_options.hpp"

#include "app/coding/coding.hpp"
#include "app/values/coding_user_info.hpp"

namespace kn {

void MissingGlyphOptions::encode(Encoder& encoder) const {
    // Always an object, even without a choice.
    encoder.encodeValue(Json::object());
    if (!removeEmptyGlyphs) return;
    if (coding_user_info::encodeForProofGen(encoder.userInfo())) {
        encoder.encode("removeEmptyGlyphs", *removeEmptyGlyphs);
    } else {
        // Negated here and again in decode: remove true is written as show false and reads back as
        // true.
        encoder.encode("showEmptyGlyphs", !*removeEmptyGlyphs);
    }
}

MissingGlyphOptions MissingGlyphOptions::decode(const Decoder& decoder) {
    auto remove = decoder.decodeIfPresent<bool>("removeEmptyGlyphs");
    if (auto show = decoder.decodeIfPresent<bool>("showEmptyGlyphs")) remove = !*show;
    return MissingGlyphOptions{remove};
}

}  // namespace kn
