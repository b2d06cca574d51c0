#pragma once
// The font project directory of a knprobe command, loaded from "--projects FILE".
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

// Loads the file named by --projects into the shared font project directory ({"open": [...],
// "other": [...], "newProjects": {...}}); ProbeError for a file that cannot be read or decoded.
void loadProjectsArgument(const Arguments& args);

}  // namespace kn::probe
