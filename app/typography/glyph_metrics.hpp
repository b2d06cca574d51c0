#pragma once
// The horizontal facts of one glyph at one font size: its advance and its side bearings.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "app/typography/side_bearings.hpp"
#include "platform/native/fonts/font_types.hpp"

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

// Glyph metrics by glyph ID in one flat array, ascending by glyph ID: no allocation per glyph, and
// a table of every glyph of a font holds glyph g at position g, so that its lookups are an index.
// Other tables are searched by halves. Iteration goes by ascending glyph ID; the glyph IDs of the
// entries must not be changed in place.
class GlyphMetricsTable {
public:
    using value_type = std::pair<GlyphID, GlyphMetrics>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    GlyphMetricsTable() = default;
    // Entries in any order; a glyph given more than once keeps its last metrics.
    GlyphMetricsTable(std::initializer_list<value_type> entries);
    explicit GlyphMetricsTable(std::vector<value_type> entries);

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    // The entry of a glyph; end() when the table has none.
    const_iterator find(GlyphID glyph) const;
    iterator find(GlyphID glyph);
    bool contains(GlyphID glyph) const { return find(glyph) != end(); }
    size_t count(GlyphID glyph) const { return contains(glyph) ? 1 : 0; }
    // The metrics of a glyph; std::out_of_range when the table has none.
    const GlyphMetrics& at(GlyphID glyph) const;
    GlyphMetrics& at(GlyphID glyph);

    void insert_or_assign(GlyphID glyph, GlyphMetrics metrics);
    // Removes a glyph's entry; the number of entries removed (0 or 1).
    size_t erase(GlyphID glyph);
    void reserve(size_t count) { entries_.reserve(count); }

    friend bool operator==(const GlyphMetricsTable&, const GlyphMetricsTable&) = default;

private:
    // Where a glyph's entry is or would go.
    size_t positionOf(GlyphID glyph) const;
    std::vector<value_type> entries_;
};

// A length in font units as points at a size: value × (size ÷ units per em).
double fontUnitsToPoints(double value, double size, int64_t unitsPerEm);

}  // namespace kn

template <>
struct std::hash<kn::GlyphMetrics> {
    size_t operator()(const kn::GlyphMetrics& value) const noexcept { return value.hash(); }
};
