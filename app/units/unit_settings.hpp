#pragma once
// The two units a user works in: the layout unit (page sizes, margins, distances) and the
// typographic unit (font sizes).
#include <string>

#include "app/units/graphic_length_unit.hpp"

namespace kn {

class Decoder;
class Encoder;

struct UnitSettings {
    GraphicLengthUnit layout = GraphicLengthUnit::points;
    GraphicLengthUnit typography = GraphicLengthUnit::points;

    // The settings for the current locale: millimetres and quarter-millimetres for a metric locale in
    // Japan or in Japanese; inches and points in Canada; millimetres and points for other metric
    // locales; otherwise inches and points.
    static UnitSettings localeDefault();

    // "layout: \t\t<wide layout unit>\ntypography: \t<wide typographic unit>".
    std::string debugDescription() const;

    // {"typography": symbol, "layout": symbol}.
    void encode(Encoder& encoder) const;
    // Both keys required; a text that names no unit is corrupt data.
    static UnitSettings decode(const Decoder& decoder);

    bool operator==(const UnitSettings&) const = default;
};

}  // namespace kn
