// knprobe commands over lengths, units, sizes and page size presets.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/units/graphic_length_unit.hpp"
#include "app/units/measurement.hpp"
#include "app/units/page_size_preset.hpp"
#include "app/units/size_measurement.hpp"
#include "app/units/unit_settings.hpp"
#include "platform/native/core/locale.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

namespace {

// An unknown symbol comes back as an empty optional, which becomes a ProbeError here, so callers
// always get a usable unit.
GraphicLengthUnit unitArgument(const std::string& text) {
    auto unit = GraphicLengthUnit::unitForSymbol(text);
    if (!unit) throw ProbeError("unknown unit " + text + " (expected pt, in, mm or qHa)");
    return *unit;
}

// The single argument is decoded as JSON text, so a plain string form has to keep its JSON quotes.
// Decoding errors are turned into ProbeError with their message unchanged.
int sizeCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {});
    const std::string& text = args.positional(1, 1)[0];
    SizeMeasurement size;
    try {
        size = sharedJSONDecoder().decode<SizeMeasurement>(text);
    } catch (const DecodingError& error) {
        throw ProbeError(error.what());
    }
    const auto points = size.pointValues();
    printJson(Json::array({points[0], points[1]}));
    return 0;
}

int unitsCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--locale"});
    // Called only for its check: with a range of 0 to 0, a stray argument is an error.
    args.positional(0, 0);
    // The optional keeps the override alive to the end of the function, and leaves the current
    // locale alone when the option is absent. It must be filled before the two localeDefault calls
    // below, which would otherwise answer for the wrong locale.
    std::optional<ScopedLocaleOverride> locale;
    if (auto identifier = args.value("--locale")) locale.emplace(*identifier);
    const UnitSettings settings = UnitSettings::localeDefault();
    // The preset is chosen with the layout of the settings just read, so the two halves of the
    // result belong together.
    const PageSizePreset& preset = PageSizePreset::localeDefault(settings.layout);
    const auto points = preset.size().pointValues();
    Json page = Json::object();
    page["name"] = preset.name();
    page["codeName"] = preset.codeName();
    page["size"] = Json::array({points[0], points[1]});
    Json result = Json::object();
    result["unitSettings"] = sharedJSONEncoder().encodeToJson(settings);
    result["pageSizePreset"] = page;
    printJson(result);
    return 0;
}

// Takes exactly value, source unit and target unit: "convert 1 in mm" prints 25.4.
int convertCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {});
    const auto& positional = args.positional(3, 3);
    const Measurement measurement{parseNumber(positional[0]), unitArgument(positional[1])};
    const double converted = measurement.converted(unitArgument(positional[2])).value;
    // parseNumber guarantees a finite input, but the conversion can still overflow: 1e308 inches
    // is too large for a double in millimetres. The message quotes the value as typed.
    if (!std::isfinite(converted)) throw ProbeError("the converted value is out of range: " + positional[0]);
    printJson(converted);
    return 0;
}

const Registrar sizeRegistrar{{"size", "size JSON",
                               "Decodes a page size from any stored form; prints [width, height] in points",
                               sizeCommand}};
const Registrar unitsRegistrar{{"units", "units [--locale L]",
                                "The default unit settings and page size preset of the locale", unitsCommand}};
const Registrar convertRegistrar{{"convert", "convert VALUE FROM TO",
                                  "Converts a length between the units pt, in, mm and qHa", convertCommand}};

}  // namespace

}  // namespace kn::probe
