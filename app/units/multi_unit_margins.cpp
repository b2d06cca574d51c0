/*
 * Builds the proof-page margins on the first call and returns that same object afterwards.
 */
#include "app/units/multi_unit_margins.hpp"

namespace kn {

const MultiUnitMargins& MultiUnitMargins::proofPage() {
    static const MultiUnitMargins margins = [] {
        // Both units are given because 0.5 in would convert to 12.7 mm.
        const MultiUnitMeasurement side{Measurement::inches(0.5), Measurement::millimeters(12.5)};
        return MultiUnitMargins{side, side, MultiUnitMeasurement::zero(),
                                MultiUnitMeasurement{Measurement::inches(0.2), Measurement::millimeters(5)}};
    }();
    return margins;
}

}  // namespace kn
