/*
 * Picks a pair of units from the locale and stores or restores such a pair as unit symbols.
 * Decoding turns each symbol back into a unit and throws on the first one it can't match, so no
 * half-read settings reach the caller.
 */
#include "app/units/unit_settings.hpp"

#include "app/coding/decoder.hpp"
#include "app/coding/encoder.hpp"
#include "platform/native/core/locale.hpp"

namespace kn {

UnitSettings UnitSettings::localeDefault() {
    const Locale locale = Locale::current();
    const bool metric = locale.usesMetricSystem();
    const auto region = locale.regionCode();
    const auto language = locale.languageCode();
    using Unit = GraphicLengthUnit;
    // The order of these tests matters: Japanese in Canada with metric measures gets
    // quarter-millimetres, because this test comes first.
    if (metric && (region == "JP" || language == "ja")) return {Unit::millimeters, Unit::quarterMillimeters};
    // Must stay ahead of the general metric test, which would otherwise give a metric Canadian
    // locale millimetres.
    if (region == "CA") return {Unit::inches, Unit::points};
    if (metric) return {Unit::millimeters, Unit::points};
    return {Unit::inches, Unit::points};
}

std::string UnitSettings::debugDescription() const {
    using Width = GraphicLengthUnit::Width;
    using Usage = GraphicLengthUnit::Usage;
    return "layout: \t\t" + layout.symbol(Width::wide, Usage::general) + "\ntypography: \t" +
           typography.symbol(Width::wide, Usage::fontSize);
}

void UnitSettings::encode(Encoder& encoder) const {
    encoder.encode("typography", typography);
    encoder.encode("layout", layout);
}

UnitSettings UnitSettings::decode(const Decoder& decoder) {
    // Reads the text under one key and looks up its unit; the kind only words the error message.
    auto unit = [&decoder](const std::string& key, const std::string& kind) {
        const auto text = decoder.decode<std::string>(key);
        const auto unit = GraphicLengthUnit::unitForSymbol(text);
        if (!unit) throw decoder.dataCorruptedError(key, "'" + text + "' isn’t a recognized " + kind + " unit.");
        return *unit;
    };
    UnitSettings settings;
    // Typography is read first, so when both symbols are bad the error names that key.
    settings.typography = unit("typography", "typographic");
    settings.layout = unit("layout", "layout");
    return settings;
}

}  // namespace kn
