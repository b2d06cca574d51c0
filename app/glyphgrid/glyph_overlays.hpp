#pragma once
// Which metric lines the glyph grid draws over each glyph cell, and whether they are extended.
// A design attribute value of glyph grid sections and a field of the grid configuration.
#include <cstddef>
#include <functional>

namespace kn {

class Decoder;
class Encoder;

struct GlyphOverlays {
    static constexpr bool defaultExtendMetricLines = true;
    static const GlyphOverlays defaultValue;  // all six on

    // The five metric-line switches.
    bool leftRightSideBearings = true;
    bool ascenderDescender = true;
    bool capHeight = true;
    bool xHeight = true;
    bool baseline = true;
    // A modifier of the lines; counts for none of the derived values.
    bool extendMetricLines = defaultExtendMetricLines;

    GlyphOverlays() = default;
    GlyphOverlays(bool leftRightSideBearings, bool ascenderDescender, bool capHeight, bool xHeight, bool baseline,
                  bool extendMetricLines)
        : leftRightSideBearings(leftRightSideBearings),
          ascenderDescender(ascenderDescender),
          capHeight(capHeight),
          xHeight(xHeight),
          baseline(baseline),
          extendMetricLines(extendMetricLines) {}
    // The five switches set to metricLines.
    GlyphOverlays(bool metricLines, bool extend)
        : GlyphOverlays(metricLines, metricLines, metricLines, metricLines, metricLines, extend) {}

    // Sets the five switches; the extension is kept.
    void setAll(bool on);

    bool someMetricLines() const;
    bool allMetricLines() const;
    bool noMetricLines() const { return !someMetricLines(); }

    // {"metricLines", "extendMetricLines"}, and the five single switches only when they differ.
    void encode(Encoder& encoder) const;
    // Every key optional: absent switches follow "metricLines", which is true when absent.
    static GlyphOverlays decode(const Decoder& decoder);

    friend bool operator==(const GlyphOverlays&, const GlyphOverlays&) = default;
    size_t hash() const;
};

inline const GlyphOverlays GlyphOverlays::defaultValue{};

}  // namespace kn

template <>
struct std::hash<kn::GlyphOverlays> {
    size_t operator()(const kn::GlyphOverlays& value) const noexcept { return value.hash(); }
};
