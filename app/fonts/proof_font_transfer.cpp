#include "app/fonts/proof_font_transfer.hpp"

#include "app/coding/coding.hpp"

namespace kn::proof_font_transfer {

std::string transferData(const ProofFont& font) { return JSONEncoder().encode(font); }

std::string clipboardData(const std::vector<ProofFont>& fonts) {
    Json items = Json::array();
    for (const auto& font : fonts) items.push_back(JSONEncoder().encodeToJson(font));
    return writeJSON(items);
}

std::vector<ProofFont> loadProofFonts(std::string_view data) {
    std::vector<ProofFont> fonts;
    Json items;
    try {
        items = parseJSON(data);
    } catch (const DecodingError&) {
        return fonts;
    }
    if (!items.is_array()) return fonts;
    for (const Json& item : items) {
        try {
            fonts.push_back(JSONDecoder().decodeJson<ProofFont>(item));
        } catch (const DecodingError&) {
            // An item that is no proof font is skipped.
        }
    }
    return fonts;
}

}  // namespace kn::proof_font_transfer
