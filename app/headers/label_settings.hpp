#pragma once
// The proof-wide choices for label texts: the installed font they are set in, its size, whether
// the proofed font is used instead, and which attribute values labels show.
#include <optional>
#include <string>

#include "app/fonts/installed_fonts.hpp"
#include "app/headers/label_content_settings.hpp"
#include "app/units/measurement.hpp"
#include "app/units/multi_unit_measurement.hpp"
#include "platform/native/fonts/font.hpp"

namespace kn {

class Encoder;
class Decoder;

struct LabelSettings {
    InstalledFonts::SavedFontName fontName{"AvenirNext-Regular", "Avenir Next Regular"};
    Measurement fontSize = Measurement::points(10);
    bool currentFont = false;
    LabelContentSettings content;

    // 10 pt, 0.14 in, 3.5 mm.
    static const MultiUnitMeasurement& defaultFontSize();
    // The defaults of a new proof in the unit.
    static LabelSettings defaultSettings(GraphicLengthUnit unit = GraphicLengthUnit::points);

    // The font labels are set in when the named one is not installed: the project's default label
    // font, DejaVu Sans (fonts-dejavu-core), whatever fontconfig would prefer on the machine.
    static constexpr const char* fallbackPostScriptName = "DejaVuSans";

    // None with currentFont. Else the named installed font at the size in points, else
    // "AvenirNext-Regular", else DejaVu Sans, else the system's sans-serif (only where DejaVu Sans
    // is missing too); plain false turns tabular figures on.
    std::optional<Font> makeFont(bool plain) const;
    // The name of the font drawn in place of the named one when that is not installed (as "DejaVu
    // Sans"); none when it is installed, or when no font at all can be found.
    std::optional<std::string> substituteFontName() const;

    // {"fontSize": points, "font": ..., "currentFont": ..., "content": ...}; "content" optional
    // when read, the size read as points.
    void encode(Encoder& encoder) const;
    static LabelSettings decode(const Decoder& decoder);
    std::string debugDescription() const;

    friend bool operator==(const LabelSettings&, const LabelSettings&) = default;
};

}  // namespace kn
