/*
 * Turns a proof's font description into the texts of a button and its help tag. The style count
 * decides between an invitation, one joined text, and families above styles. summaryText feeds
 * both face and helpText, so the two word the fonts alike.
 */
#include "app/fontlists/models/font_picker_face.hpp"



namespace kn::font_picker_button {

namespace {

std::string trimmedFaceText(const std::string& text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
    size_t start = 0;
    size_t end = text.size();
    while (start < end && isSpace(text[start])) ++start;
    while (end > start && isSpace(text[end - 1])) --end;
    return text.substr(start, end - start);
}

}  // namespace

// The blank goes in even when one part is empty, and the trim takes it off again: families "A, B"
// with a count of 2 and styles "Bold" give "A, B, Bold", while empty families with a count of 0
// leave "Bold".
std::string summaryText(const ProofFont::SmartDescription& description) {
    std::string text = description.families;
    if (description.familyCount >= 2) text += ",";
    text += " " + description.styles;
    return trimmedFaceText(text);
}

std::string helpText(const ProofFont::SmartDescription& description, int64_t missingCount) {
    std::string text = description.styleCount < 1 ? "Choose one or more fonts to proof\u2026"
                                                  : "Font styles used in this proof:\n" + summaryText(description);
    if (missingCount >= 1) {
        text += std::string("\n\n") + warningSign + " Cannot find " + std::to_string(missingCount) +
                (missingCount == 1 ? " font" : " fonts");
    }
    return text;
}

std::string Face::text() const {
    if (showsInvitation) return invitationText;
    std::string joined;
    for (const auto& line : lines) {
        if (!joined.empty()) joined += "\n";
        joined += line;
    }
    return joined;
}

Face face(const ProofFont::SmartDescription& description, int64_t missingCount) {
    Face result;
    result.showsInvitation = description.styleCount < 1;
    // With no font in use the invitation appears without the mark, yet helpText still adds its
    // line on missing fonts.
    result.showsWarning = missingCount >= 1 && !result.showsInvitation;
    if (result.showsInvitation) return result;
    if (description.generic || description.styleCount <= 1) {
        result.singleText = true;
        result.lines = {summaryText(description)};
    } else {
        if (!description.families.empty()) result.lines.push_back(description.families);
        result.lines.push_back(description.styles);
    }
    return result;
}

}  // namespace kn::font_picker_button
