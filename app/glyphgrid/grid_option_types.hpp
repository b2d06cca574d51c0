#pragma once
// The glyph grid's small per-section choices: how lines align, a fixed row count with the place of
// glyphs inside the rows, on which sides cells make room for ink beyond their box, when room is
// made for slanted metrics, and whether side bearings follow the slant. The line alignment pair,
// the row quantity and the slanted glyph options are design attribute values of a section.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/coding/raw_value.hpp"
#include "app/foundation/alignment.hpp"

namespace kn {

class Decoder;
class Encoder;

enum class GridLineAlignment { left, center, right, justified };

template <>
struct RawValues<GridLineAlignment> {
    static constexpr std::string_view typeName = "GridLineAlignment";
    static constexpr std::array table{std::pair{GridLineAlignment::left, std::string_view("left")},
                                      std::pair{GridLineAlignment::center, std::string_view("center")},
                                      std::pair{GridLineAlignment::right, std::string_view("right")},
                                      std::pair{GridLineAlignment::justified, std::string_view("justified")}};
};

namespace grid_line_alignment {
inline bool isJustified(GridLineAlignment a) { return a == GridLineAlignment::justified; }
// "Left", "Center", "Right", "Justified"; in vertical writing "Top" and "Bottom" for left and right.
std::string_view name(GridLineAlignment a, WritingDirection direction);
std::string_view name(GridLineAlignment a, LayoutOrientation orientation);
}  // namespace grid_line_alignment

// The stored line alignment: the horizontal alignment the grid uses, and a vertical text that is
// only kept, compared and stored.
class GridLineAlignmentPair {
public:
    GridLineAlignment horizontal = GridLineAlignment::justified;

    GridLineAlignmentPair() = default;
    explicit GridLineAlignmentPair(GridLineAlignment horizontal, std::optional<std::string> vertical = std::nullopt)
        : horizontal(horizontal), vertical_(std::move(vertical)) {}

    const std::optional<std::string>& vertical() const { return vertical_; }

    // The plain text of the horizontal alignment without a vertical one, else
    // {"horizontal": text, "vertical": text}.
    void encode(Encoder& encoder) const;
    // Reads either form; an unreadable "vertical" is dropped.
    static GridLineAlignmentPair decode(const Decoder& decoder);

    friend bool operator==(const GridLineAlignmentPair&, const GridLineAlignmentPair&) = default;
    size_t hash() const;

private:
    std::optional<std::string> vertical_;
};

struct GridRowQuantity {
    int64_t quantity = 0;                 // fixed rows per page
    double verticalAlignmentOffset = 65;  // percent of the row's height, from its top

    // {"quantity": integer, "verticalAlignmentOffset": number}, both required.
    void encode(Encoder& encoder) const;
    static GridRowQuantity decode(const Decoder& decoder);

    friend bool operator==(const GridRowQuantity&, const GridRowQuantity&) = default;
    size_t hash() const;
};

enum class ReserveSpaceForNegativeSideBearingsOption { all, horizontal, vertical, none };

template <>
struct RawValues<ReserveSpaceForNegativeSideBearingsOption> {
    static constexpr std::string_view typeName = "ReserveSpaceForNegativeSideBearingsOption";
    static constexpr std::array table{
        std::pair{ReserveSpaceForNegativeSideBearingsOption::all, std::string_view("all")},
        std::pair{ReserveSpaceForNegativeSideBearingsOption::horizontal, std::string_view("horizontal")},
        std::pair{ReserveSpaceForNegativeSideBearingsOption::vertical, std::string_view("vertical")},
        std::pair{ReserveSpaceForNegativeSideBearingsOption::none, std::string_view("none")}};
};

namespace reserve_space_for_negative_side_bearings_option {
// "All Sides", "Left & Right Sides", "Top & Bottom Sides", "None".
std::string_view name(ReserveSpaceForNegativeSideBearingsOption option);
// The option is a set of two flags: the left and right sides, the top and bottom sides.
bool includesHorizontal(ReserveSpaceForNegativeSideBearingsOption option);
bool includesVertical(ReserveSpaceForNegativeSideBearingsOption option);
// The option with one flag changed and the other kept.
ReserveSpaceForNegativeSideBearingsOption withIncludesHorizontal(ReserveSpaceForNegativeSideBearingsOption option,
                                                                 bool on);
ReserveSpaceForNegativeSideBearingsOption withIncludesVertical(ReserveSpaceForNegativeSideBearingsOption option,
                                                               bool on);
}  // namespace reserve_space_for_negative_side_bearings_option

enum class ReserveSpaceForSlantOption { never, onlyAtLayoutEdges, always };

template <>
struct RawValues<ReserveSpaceForSlantOption> {
    static constexpr std::string_view typeName = "ReserveSpaceForSlantOption";
    static constexpr std::array table{
        std::pair{ReserveSpaceForSlantOption::never, std::string_view("never")},
        std::pair{ReserveSpaceForSlantOption::onlyAtLayoutEdges, std::string_view("onlyAtLayoutEdges")},
        std::pair{ReserveSpaceForSlantOption::always, std::string_view("always")}};
};

namespace reserve_space_for_slant_option {
inline constexpr ReserveSpaceForSlantOption defaultValue = ReserveSpaceForSlantOption::onlyAtLayoutEdges;
// "Never", "Only at Layout Edges", "Always".
std::string_view name(ReserveSpaceForSlantOption option);
}  // namespace reserve_space_for_slant_option

struct SlantedGlyphOptions {
    static constexpr std::string_view nameForSlantedSideBearings = "Slanted Side Bearings";
    static constexpr std::string_view nameForNonSlantedSideBearings = "Vertical Side Bearings";

    bool slantSideBearings = true;

    std::string_view nameForCurrentSlantedSideBearings() const {
        return slantSideBearings ? nameForSlantedSideBearings : nameForNonSlantedSideBearings;
    }

    // {"slantSideBearings": Boolean}, required.
    void encode(Encoder& encoder) const;
    static SlantedGlyphOptions decode(const Decoder& decoder);

    friend bool operator==(const SlantedGlyphOptions&, const SlantedGlyphOptions&) = default;
    size_t hash() const;
};

}  // namespace kn

template <>
struct std::hash<kn::GridLineAlignmentPair> {
    size_t operator()(const kn::GridLineAlignmentPair& value) const noexcept { return value.hash(); }
};
template <>
struct std::hash<kn::GridRowQuantity> {
    size_t operator()(const kn::GridRowQuantity& value) const noexcept { return value.hash(); }
};
template <>
struct std::hash<kn::SlantedGlyphOptions> {
    size_t operator()(const kn::SlantedGlyphOptions& value) const noexcept { return value.hash(); }
};
