#pragma once
// Proof fonts on the clipboard: the items travel as one JSON array of the fonts' keyed objects
// under the MIME type below; reading takes each element as one item.
#include <string>
#include <string_view>
#include <vector>

#include "app/fonts/proof_font.hpp"

namespace kn::proof_font_transfer {

inline constexpr std::string_view mimeType = "application/x-kerniva-prooffont";
inline constexpr std::string_view typeIdentifier = "com.kerniva.prooffont";

// One font's transfer data: its keyed object, compact, with no user information.
std::string transferData(const ProofFont& font);
// The clipboard data of fonts, in their order.
std::string clipboardData(const std::vector<ProofFont>& fonts);
// The fonts of pasted data, in the order of their items; items that do not read are skipped, and
// data that is no JSON array gives no fonts.
std::vector<ProofFont> loadProofFonts(std::string_view data);

}  // namespace kn::proof_font_transfer
