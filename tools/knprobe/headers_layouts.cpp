#include "tools/knprobe/headers_layouts.hpp"

namespace kn::probe::headers_layouts {

// Layouts are named once the layout lexicons exist; until then no layout is known.
std::optional<std::span<const DesignAttributeType>> supportedKinds(const std::string&) { return std::nullopt; }
bool usesLabels(const std::string&) { return true; }

}  // namespace kn::probe::headers_layouts
