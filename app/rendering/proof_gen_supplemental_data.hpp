#pragma once
// What the application works out for the proof engine beside the proof itself: the header's date
// text, the characters the active sections use, every section's header and label texts, the
// header's layout and height, each section's empty-glyph removal and the font the current PDF is
// made for. Written for the engine, never read back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/headers/header_labels_options.hpp"
#include "app/headers/proof_header_layout.hpp"

namespace kn {

class Encoder;

struct ProofGenSupplementalData {
    std::string headerDateTime;    // empty when the header shows no date
    std::string uniqueCharacters;  // each character once, in order of first appearance
    std::vector<std::optional<AllHeadersAndLabels::HeaderAndLabelContents>> headersAndLabels;  // one a section
    ProofHeader::Layout headerLayout = ProofHeader::Layout::singleLine;
    double headerHeight = 0;             // points
    std::vector<bool> removeEmptyGlyphs;  // one a section
    int64_t currentFontIndex = 0;

    // Every key on every encoding; a section without header and label contents is null in place.
    void encode(Encoder& encoder) const;

    // The characters (user-perceived: grapheme clusters) of the texts, each once, in order of
    // first appearance.
    static std::string uniqueCharactersOf(const std::vector<std::string>& texts);
    // 6 pt plus the label font size, the size counted twice for the multi-line layout.
    static double headerHeightFor(double labelFontSize, ProofHeader::Layout layout);
};

}  // namespace kn
