/*
 * Writes the header and section values under fixed keys for the proof engine; two static helpers
 * derive a character list and a header height from plain inputs.
 */
#include "app/rendering/proof_gen_supplemental_data.hpp"

#include <unordered_set>

#include "app/coding/coding.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

void ProofGenSupplementalData::encode(Encoder& encoder) const {
    encoder.encode("headerDateTime", headerDateTime);
    encoder.encode("uniqueCharacters", uniqueCharacters);
    encoder.encode("headersAndLabels", headersAndLabels);
    encoder.encode("headerLayout", headerLayout);
    encoder.encode("headerHeight", headerHeight);
    // An explicit array keeps the value [] instead of null when no section is listed.
    Json removals = Json::array();
    for (const bool removes : removeEmptyGlyphs) removals.push_back(removes);
    encoder.encode("removeEmptyGlyphs", removals);
    encoder.encode("currentFontIndex", currentFontIndex);
}

std::string ProofGenSupplementalData::uniqueCharactersOf(const std::vector<std::string>& texts) {
    std::string characters;
    std::unordered_set<std::string> seen;
    for (const auto& text : texts) {
        for (auto& cluster : unicode::graphemeClusters(text)) {
            // insert reports true only for a cluster not met before in this or an earlier text:
            // "abca" then "bd" give "abcd".
            if (seen.insert(cluster).second) characters += cluster;
        }
    }
    return characters;
}

double ProofGenSupplementalData::headerHeightFor(double labelFontSize, ProofHeader::Layout layout) {
    // A label size of 8 gives 14, or 22 when multi-line.
    return 6 + labelFontSize * (layout == ProofHeader::Layout::multiLine ? 2 : 1);
}

}  // namespace kn
