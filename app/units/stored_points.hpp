#pragma once
// The number a document stores for a length: its value in points.
#include "app/units/measurement.hpp"

namespace kn {

// The length in points, written with the fewest digits that read back to the same length: a file
// stores points, and reading takes them into the document's unit with the conversion nudge
// (Measurement::convertedWithEpsilon), so that the nearest points value of a length read from a
// file would be the stored number plus the nudge. The shortest number that gives the same length
// is the number that was read, and a document opened and saved unchanged keeps its bytes.
double storedPoints(const Measurement& length);

}  // namespace kn
