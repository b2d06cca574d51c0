#pragma once
// The four page margins, each a length kept in every unit.
#include "app/units/multi_unit_measurement.hpp"

namespace kn {

struct MultiUnitMargins {
    MultiUnitMeasurement left;
    MultiUnitMeasurement right;
    MultiUnitMeasurement top;
    MultiUnitMeasurement bottom;

    friend bool operator==(const MultiUnitMargins&, const MultiUnitMargins&) = default;

    // The margins of proof pages, made once: left and right 0.5 in / 12.5 mm, top zero,
    // bottom 0.2 in / 5 mm.
    static const MultiUnitMargins& proofPage();
};

}  // namespace kn
