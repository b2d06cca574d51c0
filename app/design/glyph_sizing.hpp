#pragma once
// How a glyph grid sizes its glyphs.
#include <cstddef>
#include <functional>

namespace kn {

class Encoder;
class Decoder;

// Whether a glyph's room in the grid follows its own extent instead of the em box.
struct GlyphSizing {
    bool ignoreEmBox = false;

    // {"ignoreEmBox": Bool}; the key is required.
    void encode(Encoder& encoder) const;
    static GlyphSizing decode(const Decoder& decoder);
    friend bool operator==(const GlyphSizing&, const GlyphSizing&) = default;
};

}  // namespace kn

template <>
struct std::hash<kn::GlyphSizing> {
    size_t operator()(const kn::GlyphSizing& value) const noexcept { return std::hash<bool>{}(value.ignoreEmBox); }
};
