/*
 * Each accessor builds its measurement on the first call and then hands out a reference to that
 * same object.
 */
#include "app/foundation/proof_header.hpp"

namespace kn::ProofHeader {

const MultiUnitMeasurement& defaultSpacing() {
    static const MultiUnitMeasurement spacing = MultiUnitMeasurement::defaultSpacing();
    return spacing;
}

const MultiUnitMeasurement& labelSpacing() {
    static const MultiUnitMeasurement spacing{Measurement::points(20)};
    return spacing;
}

}  // namespace kn::ProofHeader
