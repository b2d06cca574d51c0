#pragma once
// The face of the font picker button: the summary of the fonts in use, the warning of sources that
// cannot be found, the help text and the height of the popover it opens.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/fonts/proof_font.hpp"

namespace kn::font_picker_button {

inline constexpr const char* invitationText = "Choose a Font\u2026";
inline constexpr const char* labelText = "Open the Font Picker";
// The warning sign at the start of the help text's last line.
inline constexpr const char* warningSign = "\u26A0";

// The families, a comma when there are two or more, a blank and the styles; trimmed.
std::string summaryText(const ProofFont::SmartDescription& description);
// "Font styles used in this proof:" and the summary (or the invitation to choose fonts), then the
// count of fonts that cannot be found when there are any.
std::string helpText(const ProofFont::SmartDescription& description, int64_t missingCount);

struct Face {
    // The warning mark: fonts are in use and some sources cannot be found.
    bool showsWarning = false;
    // No font in use: the invitation mark and text.
    bool showsInvitation = false;
    // The texts of the stack, top to bottom: the summary alone (at most two lines), or the
    // families above the styles (one line each); empty with the invitation.
    std::vector<std::string> lines;
    // The summary as one text of at most two lines.
    bool singleText = false;

    // The lines joined by line breaks, or the invitation text.
    std::string text() const;
};
Face face(const ProofFont::SmartDescription& description, int64_t missingCount);

}  // namespace kn::font_picker_button
