#pragma once
// The labels of a glyph grid: the glyph-name label under a cell (its text and measured size, and
// the rule that makes a long name wrap to a sensible width instead of widening its cell without
// limit), and the switches of the glyph-name labels and of the overview labels above the grid.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/native/core/geometry.hpp"
#include "platform/native/fonts/font.hpp"
#include "platform/native/graphics/color.hpp"
#include "platform/native/text/attributed_string.hpp"
#include "platform/native/text/text_frame.hpp"

namespace kn {

class Decoder;
class Encoder;

struct GlyphInfoLabels {
    bool glyphName = false;  // the glyph's name under each cell

    bool isVisible() const { return glyphName; }

    // {"glyphName": Boolean}, required.
    void encode(Encoder& encoder) const;
    static GlyphInfoLabels decode(const Decoder& decoder);

    friend bool operator==(const GlyphInfoLabels&, const GlyphInfoLabels&) = default;
    size_t hash() const;
};

namespace GridLayout {

struct OverviewLabels {
    bool fontSize = true;     // the font-size label above the grid
    bool glyphCount = false;  // the glyph-count label above the grid

    static const OverviewLabels defaultValue;  // the font size only
    static const OverviewLabels all;
    static const OverviewLabels none;

    bool allAreVisible() const { return fontSize && glyphCount; }
    void setAllAreVisible(bool on) { fontSize = glyphCount = on; }
    bool someAreVisible() const { return fontSize || glyphCount; }

    // {"fontSize": Boolean, "glyphCount": Boolean}, both required.
    void encode(Encoder& encoder) const;
    static OverviewLabels decode(const Decoder& decoder);

    friend bool operator==(const OverviewLabels&, const OverviewLabels&) = default;
};

inline const OverviewLabels OverviewLabels::defaultValue{true, false};
inline const OverviewLabels OverviewLabels::all{true, true};
inline const OverviewLabels OverviewLabels::none{false, false};

struct GlyphLabel {
    std::optional<text::AttributedString> glyphName;  // none: nothing to show
    Size reservedSpace;                               // the measured size of the label
    // The line the label was measured on, kept for drawing when asked for and the label takes one
    // line; not part of the label's value.
    std::shared_ptr<const text::TextLine> layout;

    // The steps of sizing a glyph-name label, for callers that show how it was measured.
    struct Sizing {
        text::AttributedString text;
        Size size;
        // The width the label was wrapped at; none when it stays on one line.
        std::optional<double> wrappingWidth;
        // The line measured, with `keepLayout` and a label on one line.
        std::shared_ptr<const text::TextLine> layout;
    };

    // Sizes a label: the text set in the font and colour with the alignment, measured on one line
    // when that fits the cell's width (widthWithoutLabel plus half the gutter, less padding, plus
    // two font sizes of wiggle room when there is a gutter), else wrapped at a width that keeps it
    // to at most three lines where twenty font-size steps allow.
    static Sizing size(const std::string& text, const Font& font, const Color& color, text::TextAlignment alignment,
                       double gutterWidth, double widthWithoutLabel, bool keepLayout = false);
    static GlyphLabel sized(const std::string& text, const Font& font, const Color& color,
                            text::TextAlignment alignment, double gutterWidth, double widthWithoutLabel,
                            bool keepLayout = false);

    friend bool operator==(const GlyphLabel& a, const GlyphLabel& b) {
        return a.glyphName == b.glyphName && a.reservedSpace == b.reservedSpace;
    }
    size_t hash() const;
};

}  // namespace GridLayout
}  // namespace kn

template <>
struct std::hash<kn::GlyphInfoLabels> {
    size_t operator()(const kn::GlyphInfoLabels& value) const noexcept { return value.hash(); }
};
template <>
struct std::hash<kn::GridLayout::GlyphLabel> {
    size_t operator()(const kn::GridLayout::GlyphLabel& value) const noexcept { return value.hash(); }
};
