/*
 * Maps an optional availability to a value by testing its fields in a fixed order and returning at
 * the first match.
 */
#include "app/fontc/compilation_indicator.hpp"

namespace kn {

CompilationIndicatorState compilationIndicatorState(const std::optional<FontProjectStyleBinaryAvailability>& availability) {
    using Kind = CompilationIndicatorState::Kind;
    if (!availability) return {};
    if (availability->isCompiling) return {Kind::compiling, "gearshape.fill", "Exporting font\u2026"};
    if (availability->binaryURL) return {Kind::available, "checkmark", "Ready to proof"};
    if (availability->lastError)
        return {Kind::failed, "exclamationmark.triangle.fill", "Font export error: \n\n" + *availability->lastError};
    // Known availability with nothing running, built or failed gives the same empty state as none.
    return {};
}

}  // namespace kn
