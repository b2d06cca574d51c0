/*
 * Looks a layout up by its raw name and answers from its lexicon entry; the two functions treat an
 * unknown name differently.
 */
#include "tools/knprobe/headers_layouts.hpp"

#include "app/attributes/layout_lexicon.hpp"

namespace kn::probe::headers_layouts {

std::optional<std::span<const DesignAttributeType>> supportedKinds(const std::string& layout) {
    const auto found = fromRawValue<LayoutType>(layout);
    if (!found) return std::nullopt;
    return std::span<const DesignAttributeType>(layout_type::lexicon(*found).supportedDesignAttributes);
}

// An unknown layout counts as using labels, whereas supportedKinds returns nullopt for it.
bool usesLabels(const std::string& layout) {
    const auto found = fromRawValue<LayoutType>(layout);
    return !found || layout_type::lexicon(*found).usesLabels;
}

}  // namespace kn::probe::headers_layouts
