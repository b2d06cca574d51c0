/*
 * Combines, stores and hashes the switches for the metric lines over a glyph cell. The stored form
 * is compact: encode collapses five equal switches into the one metricLines value, and decode
 * spreads that value over the switches whose keys are absent, so the two have to change together.
 */
#include "app/glyphgrid/glyph_overlays.hpp"

#include "app/coding/coding.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

void GlyphOverlays::setAll(bool on) { leftRightSideBearings = ascenderDescender = capHeight = xHeight = baseline = on; }

bool GlyphOverlays::someMetricLines() const {
    return leftRightSideBearings || ascenderDescender || capHeight || xHeight || baseline;
}

bool GlyphOverlays::allMetricLines() const {
    return leftRightSideBearings && ascenderDescender && capHeight && xHeight && baseline;
}

void GlyphOverlays::encode(Encoder& encoder) const {
    encoder.encode("metricLines", someMetricLines());
    encoder.encode("extendMetricLines", extendMetricLines);
    // With mixed switches metricLines is stored as true, so the five single values have to follow.
    // Without them, decode would turn a value with just the baseline on into one with all five on.
    if (allMetricLines() || noMetricLines()) return;
    encoder.encode("leftRightSideBearings", leftRightSideBearings);
    encoder.encode("ascenderDescender", ascenderDescender);
    encoder.encode("capHeight", capHeight);
    encoder.encode("xHeight", xHeight);
    encoder.encode("baseline", baseline);
}

GlyphOverlays GlyphOverlays::decode(const Decoder& decoder) {
    const bool metricLines = decoder.decodeIfPresent<bool>("metricLines").value_or(true);
    const auto line = [&](const char* key) { return decoder.decodeIfPresent<bool>(key).value_or(metricLines); };
    return {line("leftRightSideBearings"),
            line("ascenderDescender"),
            line("capHeight"),
            line("xHeight"),
            line("baseline"),
            decoder.decodeIfPresent<bool>("extendMetricLines").value_or(defaultExtendMetricLines)};
}

size_t GlyphOverlays::hash() const {
    size_t seed = 0;
    // The extension belongs in the hash because the defaulted equality compares it too.
    for (bool value : {leftRightSideBearings, ascenderDescender, capHeight, xHeight, baseline, extendMetricLines}) {
        hashing::combine(seed, value);
    }
    return seed;
}

}  // namespace kn
