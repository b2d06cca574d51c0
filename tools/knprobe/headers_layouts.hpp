#pragma once
// The layouts the label commands know by name: the kinds each supports and whether it uses labels.
#include <optional>
#include <span>
#include <string>

#include "app/design/design_attribute_type.hpp"

namespace kn::probe::headers_layouts {

std::optional<std::span<const DesignAttributeType>> supportedKinds(const std::string& layout);
bool usesLabels(const std::string& layout);

}  // namespace kn::probe::headers_layouts
