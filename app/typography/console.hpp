#pragma once
// Single console lines on standard output (diagnostics about fonts and values), written whole so
// that lines from several threads do not mix.
#include <string_view>

namespace kn::console {

void printLine(std::string_view line);

}  // namespace kn::console
