#pragma once
// The New Projects records: each companion plug-in keeps "New Projects/<plug-in ID>.json", an
// object from the UUID of a project that was first saved while the plug-in ran to the path of its
// file. The application only reads them.
#include <map>
#include <string>

#include "platform/native/core/uuid.hpp"

namespace kn {

// Every record merged into one map (the first file listed wins for a UUID). Members that are not
// a UUID and a text are left out; a file that cannot be read or is no object is reported and
// skipped. Empty when the folder is missing or cannot be listed. Never throws.
std::map<Uuid, std::string> readNewProjectRecords();

}  // namespace kn
