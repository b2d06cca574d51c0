#pragma once
// The horizontal facts of one glyph at one font size: its advance and its side bearings.
#include <functional>
#include <optional>
#include <variant>

#include "app/typography/side_bearings.hpp"

namespace kn {

// The side bearings of a glyph with an outline, or the mark of a glyph without one.
class PossibleSideBearings {
public:
    static PossibleSideBearings withSideBearings(const SideBearings& sideBearings) {
        return PossibleSideBearings(sideBearings);
    }
    static PossibleSideBearings emptyGlyph() { return PossibleSideBearings(Empty{}); }

    // The carried side bearings; none for an empty glyph.
    std::optional<SideBearings> sideBearings() const;
    // A value makes this hasSideBearings with it; none makes it emptyGlyph.
    void setSideBearings(const std::optional<SideBearings>& sideBearings);
    bool isEmptyGlyph() const { return std::holds_alternative<Empty>(value_); }
    bool hasSideBearings() const { return !isEmptyGlyph(); }

    friend bool operator==(const PossibleSideBearings&, const PossibleSideBearings&) = default;
    size_t hash() const;

private:
    struct Empty {
        friend bool operator==(const Empty&, const Empty&) = default;
    };
    explicit PossibleSideBearings(std::variant<SideBearings, Empty> value) : value_(value) {}
    std::variant<SideBearings, Empty> value_;
};

struct GlyphMetrics {
    double width = 0;  // the advance
    std::optional<PossibleSideBearings> sideBearings;

    GlyphMetrics() = default;
    GlyphMetrics(double width, std::optional<PossibleSideBearings> sideBearings)
        : width(width), sideBearings(std::move(sideBearings)) {}

    // Scales the width and carried side bearings by to ÷ from (a change of font size).
    void scale(double from, double to);
    GlyphMetrics scaled(double from, double to) const;

    friend bool operator==(const GlyphMetrics&, const GlyphMetrics&) = default;
    size_t hash() const;
};

// A length in font units as points at a size: value × (size ÷ units per em).
double fontUnitsToPoints(double value, double size, int64_t unitsPerEm);

}  // namespace kn

template <>
struct std::hash<kn::GlyphMetrics> {
    size_t operator()(const kn::GlyphMetrics& value) const noexcept { return value.hash(); }
};
