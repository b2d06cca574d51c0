#pragma once
// The glyph grid's debug drawing switches, kept in the user defaults as compact JSON text under
// "gridLayoutDebugOptions".
#include <optional>
#include <string>
#include <string_view>

namespace kn {

class Decoder;
class Encoder;

namespace GridLayout {

struct DebugOptions {
    static constexpr const char* userDefaultsKey = "gridLayoutDebugOptions";

    bool showReservedSpace = false;        // the reserved box of every glyph cell
    bool showFixedColumnsAndRows = false;  // the grid of fixed columns and rows

    static const DebugOptions none;
    static const DebugOptions all;

    // The stored form as compact JSON text: "{}" for none.
    std::string rawValue() const;
    // Reads the stored form from JSON text; none (with a console line) when it cannot be read.
    static std::optional<DebugOptions> fromRawValue(std::string_view text);
    // The options under the user-default key of the standard defaults: none when the key holds no
    // text or the text cannot be read (with a console line).
    static std::optional<DebugOptions> userDefault();

    // Each key written only when its flag is on; a missing key reads as off.
    void encode(Encoder& encoder) const;
    static DebugOptions decode(const Decoder& decoder);

    friend bool operator==(const DebugOptions&, const DebugOptions&) = default;
};

inline const DebugOptions DebugOptions::none{false, false};
inline const DebugOptions DebugOptions::all{true, true};

}  // namespace GridLayout
}  // namespace kn
