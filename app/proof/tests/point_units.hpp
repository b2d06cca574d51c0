#pragma once
// Points for both layout and typography, so that the proof tests read lengths as they are stored.
#include "app/units/unit_settings.hpp"

namespace kn::test {

inline const UnitSettings pointUnits{GraphicLengthUnit::points, GraphicLengthUnit::points};

}  // namespace kn::test
