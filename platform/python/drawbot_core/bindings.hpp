#pragma once
// The parts of drawBot._core that are bound in files of their own.
#include <pybind11/pybind11.h>

namespace kn::drawbot {

// The text state (fonts for missing characters, line height, tracking, hyphenation, language,
// OpenType features, tabs) and the text calls.
void bindText(pybind11::module_& m);

}  // namespace kn::drawbot
