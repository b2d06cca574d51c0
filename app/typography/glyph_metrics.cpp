/*
 * Keeps a glyph's advance and side bearings, rescales them between font sizes, and stores them in
 * a flat table. The table relies on its entries being strictly ascending by glyph ID: construction
 * establishes that order, and insertion and removal preserve it. Lookups and changes share one
 * position search, which gives wrong answers if the order is broken.
 */
#include "app/typography/glyph_metrics.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/native/core/hashing.hpp"

namespace kn {

std::optional<SideBearings> PossibleSideBearings::sideBearings() const {
    if (const auto* value = std::get_if<SideBearings>(&value_)) return *value;
    return std::nullopt;
}

void PossibleSideBearings::setSideBearings(const std::optional<SideBearings>& sideBearings) {
    if (sideBearings) {
        value_ = *sideBearings;
    } else {
        value_ = Empty{};
    }
}

size_t PossibleSideBearings::hash() const {
    size_t seed = 0;
    if (const auto* value = std::get_if<SideBearings>(&value_)) {
        // The leading 1 or 2 marks which alternative is held, so an empty glyph and real side
        // bearings feed the hash differently.
        hashing::combine(seed, 1);
        hashing::combineRaw(seed, value->hash());
    } else {
        hashing::combine(seed, 2);
    }
    return seed;
}

void GlyphMetrics::scale(double from, double to) {
    // `from` must not be zero. Going from size 10 to 15 gives 1.5, so a width of 6 becomes 9.
    double factor = to / from;
    width *= factor;
    if (sideBearings && sideBearings->hasSideBearings()) {
        // sideBearings() hands out a copy, so the scaled value has to be stored back.
        sideBearings->setSideBearings(sideBearings->sideBearings()->scaled(from, to));
    }
}

GlyphMetrics GlyphMetrics::scaled(double from, double to) const {
    GlyphMetrics result = *this;
    result.scale(from, to);
    return result;
}

size_t GlyphMetrics::hash() const {
    size_t seed = 0;
    hashing::combine(seed, width);
    // Presence is hashed before the value, which tells absent side bearings from those of an empty
    // glyph.
    hashing::combine(seed, sideBearings.has_value());
    if (sideBearings) hashing::combineRaw(seed, sideBearings->hash());
    return seed;
}

GlyphMetricsTable::GlyphMetricsTable(std::initializer_list<value_type> entries)
    : GlyphMetricsTable(std::vector<value_type>(entries)) {}

GlyphMetricsTable::GlyphMetricsTable(std::vector<value_type> entries) : entries_(std::move(entries)) {
    const auto ascending = [](const value_type& a, const value_type& b) { return a.first < b.first; };
    // Measured lists come in glyph order: nothing to sort.
    if (std::adjacent_find(entries_.begin(), entries_.end(), [](const value_type& a, const value_type& b) {
            // Equal neighbours count as out of order too, so a sorted list with a repeated glyph
            // still goes through the clean-up below.
            return a.first >= b.first;
        }) == entries_.end()) {
        return;
    }
    // Stability keeps entries of one glyph in the order given: glyphs 5a, 3b, 5c become 3b, 5a,
    // 5c, and the loop below then keeps 3b and 5c.
    std::stable_sort(entries_.begin(), entries_.end(), ascending);
    // Of the entries of one glyph, the last given stays.
    std::vector<value_type> kept;
    kept.reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (i + 1 < entries_.size() && entries_[i + 1].first == entries_[i].first) continue;
        kept.push_back(std::move(entries_[i]));
    }
    entries_ = std::move(kept);
}

size_t GlyphMetricsTable::positionOf(GlyphID glyph) const {
    // A table of every glyph holds each glyph at its own position.
    if (glyph < entries_.size() && entries_[glyph].first == glyph) return glyph;
    // Finds the first entry not below the glyph. With glyphs 0, 1, 3, both 2 and 3 give position
    // 2: for 3 its entry, for 2 the place to insert it. A glyph above all entries gives the
    // table's size.
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), glyph,
                                     [](const value_type& entry, GlyphID g) { return entry.first < g; });
    return static_cast<size_t>(it - entries_.begin());
}

GlyphMetricsTable::const_iterator GlyphMetricsTable::find(GlyphID glyph) const {
    const size_t position = positionOf(glyph);
    // The end test must come first, since that position cannot be read. A position inside the
    // table may hold the next larger glyph, hence the second test.
    if (position == entries_.size() || entries_[position].first != glyph) return entries_.end();
    return entries_.begin() + static_cast<std::ptrdiff_t>(position);
}

GlyphMetricsTable::iterator GlyphMetricsTable::find(GlyphID glyph) {
    const size_t position = positionOf(glyph);
    if (position == entries_.size() || entries_[position].first != glyph) return entries_.end();
    return entries_.begin() + static_cast<std::ptrdiff_t>(position);
}

const GlyphMetrics& GlyphMetricsTable::at(GlyphID glyph) const {
    const auto it = find(glyph);
    if (it == end()) throw std::out_of_range("no metrics for glyph " + std::to_string(glyph));
    return it->second;
}

GlyphMetrics& GlyphMetricsTable::at(GlyphID glyph) {
    const auto it = find(glyph);
    if (it == end()) throw std::out_of_range("no metrics for glyph " + std::to_string(glyph));
    return it->second;
}

void GlyphMetricsTable::insert_or_assign(GlyphID glyph, GlyphMetrics metrics) {
    const size_t position = positionOf(glyph);
    if (position < entries_.size() && entries_[position].first == glyph) {
        entries_[position].second = std::move(metrics);
        return;
    }
    // Inserting at the found position keeps the order without sorting again. Later entries shift
    // up, and iterators and references obtained earlier may no longer be valid.
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(position), {glyph, std::move(metrics)});
}

size_t GlyphMetricsTable::erase(GlyphID glyph) {
    const auto it = find(glyph);
    if (it == end()) return 0;
    // Later entries move down one place, so in a table of every glyph those after the gap are
    // found by search from then on.
    entries_.erase(it);
    return 1;
}

double fontUnitsToPoints(double value, double size, int64_t unitsPerEm) {
    // `unitsPerEm` must not be zero. For example, 500 units at size 12 with 1000 units per em give
    // 6 points.
    return value * (size / static_cast<double>(unitsPerEm));
}

}  // namespace kn
