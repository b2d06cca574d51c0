#pragma once
// Switches kept beside the section layout builder.
#include <cstdint>

namespace kn::image_layout_rendering {

// The natural side of text in the current locale, as the text editors' alignment index: 2 (right)
// when the locale's language is written right to left, else 0 (left). Worked out once.
int64_t localeNaturalTextSide();

}  // namespace kn::image_layout_rendering
