#pragma once
// Pointing a proof's project styles at the font files the font editor exported for them.
#include <unordered_map>

#include "app/fonts/font_identities.hpp"
#include "app/proof/proof.hpp"

namespace kn::proof_export {

// A copy of the proof in which each project style with an exported file in the map takes that file
// as its binary; fonts from files and styles without an entry stay as they are.
Proof replacingProjectFontBinaries(const Proof& proof, const std::unordered_map<FontSourceIdentity, url::Url>& binaries);

}  // namespace kn::proof_export
