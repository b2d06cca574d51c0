/*
 * Gives the grid's option values their display names, stored forms and hashes, and treats the side
 * bearing option as two flags that can be switched one at a time. Reading is strict about the
 * fields layout needs, so a missing or unknown one throws, while the vertical text of a line
 * alignment may be lost without failing. Each hash covers the fields that equality compares.
 */
#include "app/glyphgrid/grid_option_types.hpp"

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

namespace grid_line_alignment {

// Orientation changes only the two ends: right is "Bottom" in a vertical layout, while center and
// justified read the same in both.
std::string_view name(GridLineAlignment a, LayoutOrientation orientation) {
    const bool vertical = layout_orientation::isVertical(orientation);
    switch (a) {
        case GridLineAlignment::left: return vertical ? "Top" : "Left";
        case GridLineAlignment::center: return "Center";
        case GridLineAlignment::right: return vertical ? "Bottom" : "Right";
        case GridLineAlignment::justified: return "Justified";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return {};
}

std::string_view name(GridLineAlignment a, WritingDirection direction) {
    return name(a, writing_direction::layoutOrientation(direction));
}

}  // namespace grid_line_alignment

void GridLineAlignmentPair::encode(Encoder& encoder) const {
    // Without a vertical text the bare alignment is the whole value, so no key may be written
    // beside it.
    if (!vertical_) {
        encoder.encodeValue(horizontal);
        return;
    }
    encoder.encode("horizontal", horizontal);
    encoder.encode("vertical", *vertical_);
}

GridLineAlignmentPair GridLineAlignmentPair::decode(const Decoder& decoder) {
    if (!decoder.json().is_object()) return GridLineAlignmentPair(decoder.decode<GridLineAlignment>());
    std::optional<std::string> vertical;
    // The error is caught here so that a vertical of the wrong type, such as a number, does not
    // cost the horizontal alignment; encoding the result then gives the plain form.
    try {
        vertical = decoder.decodeIfPresent<std::string>("vertical");
    } catch (const DecodingError&) {
        vertical.reset();
    }
    return GridLineAlignmentPair(decoder.decode<GridLineAlignment>("horizontal"), std::move(vertical));
}

size_t GridLineAlignmentPair::hash() const {
    size_t seed = 0;
    hashing::combine(seed, static_cast<int>(horizontal));
    // Keeps a missing text apart from a present one.
    hashing::combine(seed, vertical_.has_value());
    if (vertical_) hashing::combine(seed, *vertical_);
    return seed;
}

void GridRowQuantity::encode(Encoder& encoder) const {
    // Both keys are written even at their default values, because decode requires them.
    encoder.encode("quantity", quantity);
    encoder.encode("verticalAlignmentOffset", verticalAlignmentOffset);
}

GridRowQuantity GridRowQuantity::decode(const Decoder& decoder) {
    return {decoder.decode<int64_t>("quantity"), decoder.decode<double>("verticalAlignmentOffset")};
}

size_t GridRowQuantity::hash() const {
    size_t seed = 0;
    // int64_t is long on some platforms and long long on others; the cast hashes one type on all
    // of them.
    hashing::combine(seed, static_cast<long long>(quantity));
    hashing::combine(seed, verticalAlignmentOffset);
    return seed;
}

namespace reserve_space_for_negative_side_bearings_option {

using Option = ReserveSpaceForNegativeSideBearingsOption;

std::string_view name(Option option) {
    switch (option) {
        case Option::all: return "All Sides";
        case Option::horizontal: return "Left & Right Sides";
        case Option::vertical: return "Top & Bottom Sides";
        case Option::none: return "None";
    }
    return {};
}

bool includesHorizontal(Option option) { return option == Option::all || option == Option::horizontal; }
bool includesVertical(Option option) { return option == Option::all || option == Option::vertical; }

namespace {
// Maps the two flags back to the one option that includesHorizontal and includesVertical would
// read as the same flags.
Option fromFlags(bool horizontal, bool vertical) {
    if (horizontal) return vertical ? Option::all : Option::horizontal;
    return vertical ? Option::vertical : Option::none;
}
}  // namespace

// The other flag is read from the old option: turning horizontal on for "vertical" gives all, and
// turning it off for "horizontal" gives none.
Option withIncludesHorizontal(Option option, bool on) { return fromFlags(on, includesVertical(option)); }
Option withIncludesVertical(Option option, bool on) { return fromFlags(includesHorizontal(option), on); }

}  // namespace reserve_space_for_negative_side_bearings_option

namespace reserve_space_for_slant_option {

std::string_view name(ReserveSpaceForSlantOption option) {
    switch (option) {
        case ReserveSpaceForSlantOption::never: return "Never";
        case ReserveSpaceForSlantOption::onlyAtLayoutEdges: return "Only at Layout Edges";
        case ReserveSpaceForSlantOption::always: return "Always";
    }
    return {};
}

}  // namespace reserve_space_for_slant_option

void SlantedGlyphOptions::encode(Encoder& encoder) const { encoder.encode("slantSideBearings", slantSideBearings); }

SlantedGlyphOptions SlantedGlyphOptions::decode(const Decoder& decoder) {
    return {decoder.decode<bool>("slantSideBearings")};
}

size_t SlantedGlyphOptions::hash() const {
    size_t seed = 0;
    hashing::combine(seed, slantSideBearings);
    return seed;
}

}  // namespace kn
