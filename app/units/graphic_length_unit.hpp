#pragma once
// The units in which every length of the system is measured. Points are the base unit; a unit is
// a symbol and a linear factor to points (value in points = value in the unit × coefficient).
#include <array>
#include <compare>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

class Encoder;

class GraphicLengthUnit {
public:
    // What a length measures; only changes the text shown for the quarter-millimetre unit.
    enum class Usage { general, fontSize };
    // The three display widths of a unit text.
    enum class Width { wide, abbreviated, narrow };

    // The points unit.
    constexpr GraphicLengthUnit() : GraphicLengthUnit("pt", 1.0) {}

    // A unit of the given symbol and factor to points. The symbol is kept by reference, so it must
    // be static text (a literal); the system itself only uses the four units below.
    template <std::size_t N>
    constexpr GraphicLengthUnit(const char (&symbol)[N], double coefficient)
        : symbol_(symbol, N - 1), coefficient_(coefficient) {}

    static const GraphicLengthUnit points;
    static const GraphicLengthUnit inches;
    static const GraphicLengthUnit millimeters;
    static const GraphicLengthUnit quarterMillimeters;

    // The unit of bare numbers in files: points.
    static const GraphicLengthUnit defaultUnit;
    // points, inches, millimetres, quarter-millimetres.
    static const std::array<GraphicLengthUnit, 4> allUnits;
    // The layout unit choices: points, inches, millimetres.
    static const std::array<GraphicLengthUnit, 3> layoutUnits;
    // The typographic unit choices: points, inches, millimetres, quarter-millimetres.
    static const std::array<GraphicLengthUnit, 4> typographyUnits;
    // millimetres, quarter-millimetres.
    static const std::array<GraphicLengthUnit, 2> metricUnits;

    // The stored symbol: "pt", "in", "mm" or "qHa".
    constexpr std::string_view symbol() const { return symbol_; }
    // Points per unit.
    constexpr double coefficient() const { return coefficient_; }

    // The unit whose symbol is exactly the text; other texts (other case, blanks) give none.
    static std::optional<GraphicLengthUnit> unitForSymbol(std::string_view text);

    // The unit text shown to the user; empty for a unit other than the four.
    std::string symbol(Width width, Usage usage = Usage::general) const;
    // The text between a number and its unit text: none (abbreviated), U+202F (narrow), U+00A0 (wide).
    static std::string valueSeparator(Width width);
    // The units a missing value of this unit is preferably derived from.
    std::vector<GraphicLengthUnit> companionUnits() const;

    // Written as its symbol. A unit is not read on its own: readers decode a text and look it up
    // with unitForSymbol.
    void encode(Encoder& encoder) const;

    // Whether this is one of metricUnits.
    bool isMetric() const;

    constexpr bool operator==(const GraphicLengthUnit& other) const {
        return symbol_ == other.symbol_ && coefficient_ == other.coefficient_;
    }
    // A total order: the four units in the order of allUnits, then any others by symbol and factor.
    std::strong_ordering operator<=>(const GraphicLengthUnit& other) const;

private:
    // Position in allUnits, or 4 for another unit.
    int rank() const;

    std::string_view symbol_;
    double coefficient_;
};

inline constexpr GraphicLengthUnit GraphicLengthUnit::points{"pt", 1.0};
inline constexpr GraphicLengthUnit GraphicLengthUnit::inches{"in", 72.0};
inline constexpr GraphicLengthUnit GraphicLengthUnit::millimeters{"mm", 2.8346456692913};
inline constexpr GraphicLengthUnit GraphicLengthUnit::quarterMillimeters{"qHa", 0.708661417322825};
inline constexpr GraphicLengthUnit GraphicLengthUnit::defaultUnit = GraphicLengthUnit::points;
inline constexpr std::array<GraphicLengthUnit, 4> GraphicLengthUnit::allUnits{
    GraphicLengthUnit::points, GraphicLengthUnit::inches, GraphicLengthUnit::millimeters,
    GraphicLengthUnit::quarterMillimeters};
inline constexpr std::array<GraphicLengthUnit, 3> GraphicLengthUnit::layoutUnits{
    GraphicLengthUnit::points, GraphicLengthUnit::inches, GraphicLengthUnit::millimeters};
inline constexpr std::array<GraphicLengthUnit, 4> GraphicLengthUnit::typographyUnits{
    GraphicLengthUnit::points, GraphicLengthUnit::inches, GraphicLengthUnit::millimeters,
    GraphicLengthUnit::quarterMillimeters};
inline constexpr std::array<GraphicLengthUnit, 2> GraphicLengthUnit::metricUnits{
    GraphicLengthUnit::millimeters, GraphicLengthUnit::quarterMillimeters};

}  // namespace kn

template <>
struct std::hash<kn::GraphicLengthUnit> {
    std::size_t operator()(const kn::GraphicLengthUnit& unit) const noexcept {
        return std::hash<std::string_view>{}(unit.symbol()) ^ (std::hash<double>{}(unit.coefficient()) << 1);
    }
};
