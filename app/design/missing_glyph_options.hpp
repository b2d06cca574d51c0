#pragma once
// A section's choice whether empty glyphs are removed from its content.
#include <cstddef>
#include <functional>
#include <optional>

namespace kn {

class Encoder;
class Decoder;

// Whether empty glyphs are removed; absent: the layout's default applies.
struct MissingGlyphOptions {
    std::optional<bool> removeEmptyGlyphs;

    // The proof file writes {"showEmptyGlyphs": !remove}, the proof engine's JSON
    // {"removeEmptyGlyphs": remove}; nothing is written without a choice. When both keys are
    // present, "showEmptyGlyphs" wins.
    void encode(Encoder& encoder) const;
    static MissingGlyphOptions decode(const Decoder& decoder);
    friend bool operator==(const MissingGlyphOptions&, const MissingGlyphOptions&) = default;
};

}  // namespace kn

template <>
struct std::hash<kn::MissingGlyphOptions> {
    size_t operator()(const kn::MissingGlyphOptions& value) const noexcept {
        return std::hash<std::optional<bool>>{}(value.removeEmptyGlyphs);
    }
};
