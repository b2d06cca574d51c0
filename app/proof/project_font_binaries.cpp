/*
 * Copies a proof and, when there is something to replace, lets the copy's fonts adopt their
 * binaries and writes the whole style list back.
 */
#include "app/proof/project_font_binaries.hpp"

namespace kn::proof_export {

Proof replacingProjectFontBinaries(const Proof& proof, const std::unordered_map<FontSourceIdentity, url::Url>& binaries) {
    Proof copy = proof;
    if (binaries.empty() || !copy.fonts.containsProjectStyles()) return copy;
    auto styles = copy.fonts.styles();
    for (auto& font : styles) font.adoptProjectStyleBinary(binaries);
    copy.fonts.setStyles(std::move(styles));
    return copy;
}

}  // namespace kn::proof_export
