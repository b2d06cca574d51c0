// Lengths read from a file into another unit and written again keep the stored number.
#include <gtest/gtest.h>

#include "app/units/stored_points.hpp"

namespace kn {
namespace {

TEST(StoredPoints, ReadingAndWritingAgainKeepsTheNumber) {
    const GraphicLengthUnit units[] = {GraphicLengthUnit::inches, GraphicLengthUnit::millimeters,
                                       GraphicLengthUnit::quarterMillimeters};
    for (const GraphicLengthUnit unit : units) {
        for (const double stored : {792.0, 612.0, 0.1, 7.2, 841.89, 1e-3, 123456.789, 841.8897637795276, -36.5, 0.0}) {
            double written = stored;
            for (int cycle = 0; cycle < 5; ++cycle) {
                const Measurement read = Measurement::points(written).convertedWithEpsilon(unit);
                const double again = storedPoints(read);
                // Written in the fewest digits that read back to the same length: the number read.
                const Measurement back = Measurement::points(again);
                EXPECT_TRUE(back.convertedWithEpsilon(unit).value == read.value || back.converted(unit).value == read.value);
                if (cycle > 0) {
                    EXPECT_EQ(again, written) << stored;
                }
                written = again;
            }
            if (stored != 841.8897637795276) {
                EXPECT_EQ(written, stored) << stored;
            }
        }
    }
    // A length typed in a unit is written as its plain points value; points stay as they are.
    EXPECT_EQ(storedPoints(Measurement::inches(11)), 792.0);
    EXPECT_EQ(storedPoints(Measurement::millimeters(0)), 0.0);
    EXPECT_EQ(storedPoints(Measurement::points(792.000000000001)), 792.000000000001);
}

}  // namespace
}  // namespace kn
