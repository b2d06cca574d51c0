#pragma once
// The sizes of controls, in their order (mini is the smallest), with the system font size that
// belongs to each, the platform's raw control-size numbers, display names and one-step changes.
// Sizes are compared with <, <=, > and >= in their order; a value outside the five cases (a size
// of a later platform) orders after extraLarge.
#include <array>
#include <string_view>

namespace kn::ui {

// The generation of the platform look whose metrics apply. This application always draws the
// classic look; the newer tables are kept for comparison.
enum class UIGeneration { classic, glass };

// The generation in use: always classic.
constexpr UIGeneration currentGeneration() { return UIGeneration::classic; }
// Whether the newer look is in use (never).
constexpr bool isMacOS26() { return currentGeneration() == UIGeneration::glass; }
constexpr bool isPreMacOS26() { return !isMacOS26(); }

// The order number of each case is its value.
enum class ControlSize : int { mini = -2, small = -1, regular = 0, large = 1, extraLarge = 2 };

enum class IncrementDirection { decrease, increase };
enum class SizeIncrement { one };

namespace control_size {

inline constexpr std::array<ControlSize, 5> allCases{ControlSize::mini, ControlSize::small, ControlSize::regular,
                                                     ControlSize::large, ControlSize::extraLarge};

// -2 to 2 for the five cases, 3 for any other value.
int order(ControlSize size);
// The platform's raw control size: regular 0, small 1, mini 2, large 3, extraLarge 4 (3 in the
// classic generation); any other value 0.
int nsControlSize(ControlSize size, UIGeneration generation = currentGeneration());
// From a raw control size: 1 small, 2 mini, 3 large, 4 extraLarge (large in the classic
// generation), anything else regular.
ControlSize fromNSControlSize(int raw, UIGeneration generation = currentGeneration());
// The system font size in points (device-independent pixels): mini 9, small 11, regular 13,
// large and extraLarge 15.
double systemFontSize(ControlSize size, UIGeneration generation = currentGeneration());
// "Mini", "Small", "Regular", "Large", "Extra Large"; "Unrecognized" for any other value.
std::string_view displayName(ControlSize size);
// The case name: "mini", "small", "regular", "large", "extraLarge"; "unrecognized" otherwise.
std::string_view caseName(ControlSize size);
// The neighbouring size in the direction: mini is the floor and large the ceiling of a step up;
// extraLarge stays extraLarge going up and goes to large going down; any other value is unchanged.
ControlSize adjusted(ControlSize size, SizeIncrement amount, IncrementDirection direction);
inline ControlSize adjusted(ControlSize size, IncrementDirection direction) {
    return adjusted(size, SizeIncrement::one, direction);
}

}  // namespace control_size
}  // namespace kn::ui
