#pragma once
// The space between the rows of a section, from a fixed set of presets. `legacy` is the spacing of
// earlier versions, given to rows of proofs saved by them; `none` is a preset of its own.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "app/coding/raw_value.hpp"

namespace kn {

enum class RowSpacingPreset { none, extraSmall, small, medium, large, extraLarge, legacy };

template <>
struct RawValues<RowSpacingPreset> {
    static constexpr std::string_view typeName = "RowSpacingPreset";
    static constexpr std::array table{std::pair{RowSpacingPreset::none, std::string_view("none")},
                                      std::pair{RowSpacingPreset::extraSmall, std::string_view("extraSmall")},
                                      std::pair{RowSpacingPreset::small, std::string_view("small")},
                                      std::pair{RowSpacingPreset::medium, std::string_view("medium")},
                                      std::pair{RowSpacingPreset::large, std::string_view("large")},
                                      std::pair{RowSpacingPreset::extraLarge, std::string_view("extraLarge")},
                                      std::pair{RowSpacingPreset::legacy, std::string_view("legacy")}};
};

namespace row_spacing_preset {

// The preset's position on the row spacing slider: 20 + 10 × its place in declaration order
// (none 20 ... extraLarge 70, legacy 80).
constexpr int64_t sliderValue(RowSpacingPreset preset) { return 20 + 10 * int64_t(preset); }

// The preset that a slider value selects: the first of 20, 30, ... 70 at or above it (so every
// value up to 20 gives none); above 70, legacy.
constexpr RowSpacingPreset fromSliderValue(int64_t value) {
    for (int64_t position = 0; position <= 5; ++position) {
        if (value <= 20 + 10 * position) return RowSpacingPreset(position);
    }
    return RowSpacingPreset::legacy;
}

// Writing the slider value replaces the preset.
constexpr void setSliderValue(RowSpacingPreset& preset, int64_t value) { preset = fromSliderValue(value); }

}  // namespace row_spacing_preset

}  // namespace kn
