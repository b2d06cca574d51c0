#pragma once
// Single console lines (diagnostics about fonts and values), written whole so that lines from
// several threads do not mix. They go to standard output unless a tool whose standard output
// carries data sends them elsewhere with setOutput(stderr).
#include <cstdio>
#include <functional>
#include <string_view>

namespace kn::console {

void printLine(std::string_view line);
// Where later lines go; nullptr goes back to standard output.
void setOutput(std::FILE* stream);
// Also hands every line (without its line break) to the sink, after writing it; nullptr removes
// it. A driver that reports what the program printed captures lines this way.
using LineSink = std::function<void(std::string_view line)>;
void setLineSink(LineSink sink);

}  // namespace kn::console
