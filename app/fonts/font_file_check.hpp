#pragma once
// Whether an existing file reads as a font, and if not, why: a file that is no font, or a font file
// that is damaged, never stands for a font (a substitute would be drawn in its place). The answer is
// kept per file until the file changes (its size or modification time), so that lists and exports
// may ask often.
#include <optional>
#include <string>

#include "app/foundation/url_extensions.hpp"

namespace kn::font_file_check {

// Why the file cannot be used as a font: "not a font file", "the file is empty", "the font file is
// damaged: " and what is wrong, or what keeps it from being read. None when it reads as a font, and
// for a file that does not exist (a missing file is said otherwise).
std::optional<std::string> problem(const url::Url& file);

// The problem of a font whose file exists, as one clause: "“garbage.ttf”: not a font file".
std::string describe(const url::Url& file, const std::string& problem);

}  // namespace kn::font_file_check
