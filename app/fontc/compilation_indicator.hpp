#pragma once
// What the font compilation indicator beside a font in the proof's font list shows for a
// project style's binary availability: a moving gear while compiling, a checkmark when a binary
// is there, a warning triangle after a failure, with the tooltip that says so.
#include <optional>
#include <string>

#include "app/fonts/font_compiler.hpp"

namespace kn {

struct CompilationIndicatorState {
    enum class Kind { none, compiling, available, failed };
    Kind kind = Kind::none;
    // "gearshape.fill", "checkmark", "exclamationmark.triangle.fill"; empty for none.
    std::string symbol;
    std::optional<std::string> tooltip;
    friend bool operator==(const CompilationIndicatorState&, const CompilationIndicatorState&) = default;
};

// Compiling wins over a binary, a binary over an error.
CompilationIndicatorState compilationIndicatorState(const std::optional<FontProjectStyleBinaryAvailability>& availability);

}  // namespace kn
