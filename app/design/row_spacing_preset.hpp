#pragma once
// The space between the rows of a section, from a fixed set of presets. `legacy` is the spacing of
// earlier versions, given to rows of proofs saved by them; `none` is a preset of its own.
#include <array>
#include <string_view>
#include <utility>

#include "app/foundation/coding/raw_value.hpp"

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

}  // namespace kn
