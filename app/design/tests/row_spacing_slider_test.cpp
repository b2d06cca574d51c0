// The row spacing slider's values: one position per preset, and every integer selects a preset.
#include "app/design/row_spacing_preset.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace kn {
namespace {

using row_spacing_preset::fromSliderValue;
using row_spacing_preset::sliderValue;

TEST(RowSpacingSlider, EachPresetReadsItsPositionAndWritesBackToItself) {
    const std::vector<RowSpacingPreset> presets{RowSpacingPreset::none,  RowSpacingPreset::extraSmall, RowSpacingPreset::small,
                                                RowSpacingPreset::medium, RowSpacingPreset::large,     RowSpacingPreset::extraLarge,
                                                RowSpacingPreset::legacy};
    int64_t expected = 20;
    for (const auto preset : presets) {
        EXPECT_EQ(sliderValue(preset), expected);
        EXPECT_EQ(fromSliderValue(sliderValue(preset)), preset);
        expected += 10;
    }
}

TEST(RowSpacingSlider, IntegersSelectThePresetWithTheNextHigherValue) {
    constexpr auto lowest = std::numeric_limits<int64_t>::min();
    constexpr auto highest = std::numeric_limits<int64_t>::max();
    const std::vector<std::pair<int64_t, RowSpacingPreset>> cases{
        {lowest, RowSpacingPreset::none},    {-5, RowSpacingPreset::none},           {0, RowSpacingPreset::none},
        {20, RowSpacingPreset::none},        {21, RowSpacingPreset::extraSmall},     {25, RowSpacingPreset::extraSmall},
        {31, RowSpacingPreset::small},       {50, RowSpacingPreset::medium},         {59, RowSpacingPreset::large},
        {70, RowSpacingPreset::extraLarge},  {71, RowSpacingPreset::legacy},         {1000, RowSpacingPreset::legacy},
        {highest, RowSpacingPreset::legacy}};
    for (const auto& [value, preset] : cases) {
        RowSpacingPreset written = RowSpacingPreset::medium;
        row_spacing_preset::setSliderValue(written, value);
        EXPECT_EQ(written, preset) << value;
    }
    EXPECT_EQ(sliderValue(fromSliderValue(25)), 30);
}

}  // namespace
}  // namespace kn
