/*
 * Stores a label style by its font descriptor and hashes it with the colour when there is one,
 * though encoding drops it.
 */
#include "app/layout/label_style.hpp"

namespace kn {

void LabelStyle::encode(Encoder& encoder) const { encoder.encode("fontDescriptor", fontDescriptor); }

LabelStyle LabelStyle::decode(const Decoder& decoder) {
    return {decoder.decode<FontStyleDescriptor>("fontDescriptor"), std::nullopt};
}

void LabelStyle::hash(Hasher& hasher) const {
    fontDescriptor.hash(hasher);
    if (color) hasher.feed(*color);
}

}  // namespace kn
