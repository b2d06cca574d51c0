/*
 * Writes the text pieces of a page header. makeText first collects the wanted components in the
 * order they will appear, then resolves the font's information, and only then joins the pieces,
 * since the punctuation between them depends on their neighbours. joinPageNumber builds the
 * right-hand text on its own with the same separator, and attributedString gives a text its font
 * and colour.
 */
#include "app/headers/page_header_text.hpp"

#include "app/fonts/proof_font.hpp"
#include "app/foundation/error_reporter.hpp"

namespace kn {

// The code is the enumerator's value, 0, and the message spells out the same number, so the two
// have to change together.
ProofHeaderError::ProofHeaderError()
    : Error("ProofHeader.ProofHeaderError", static_cast<int64_t>(Case::missingFontInfo), "ProofHeaderError missingFontInfo (code 0)") {}

namespace ProofHeader {

namespace {

std::string lastPathComponent(const url::Url& file) { return url::Url(url::plainPath(file)).filename().string(); }

// Blanks and tabs off both ends.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    // A text that is empty or all blanks ends here; substr from npos would throw.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The setting has three states: unset is off even if the header then names nothing, true is on,
// and false is on only when neither file name nor family name is shown.
bool proofFileNameIsOn(const HeaderSettings& settings) {
    if (!settings.showProofFileName) return false;
    if (*settings.showProofFileName) return true;
    // Explicitly off: a header that would name no file, family or proof still names the proof.
    return !settings.showFileName && !settings.showFamilyName;
}

}  // namespace

const std::vector<Component>& fontInfoComponents() {
    static const std::vector<Component> components{Component::fontFileName, Component::familyName,
                                                   Component::proofFileName, Component::styleName,
                                                   Component::designerName, Component::version};
    return components;
}

std::string fontFileName(const ProofFont& font) {
    if (font.associatedFontProjectStyle) {
        // The open project with the style's project id, else the other project with it.
        const auto project = font.fontProject();
        if (!project) return "Missing font project";
        return project->fileURL ? lastPathComponent(*project->fileURL) : "Not yet saved";
    }
    return font.binaryURL ? lastPathComponent(*font.binaryURL) : "Missing font project or file";
}

std::string makeText(const HeaderSettings& settings, const ProofFont* font, const std::optional<std::string>& proofName,
                     bool multipleFamilies, bool multipleFiles, const std::set<Component>& excluding) {
    const std::string name = proofName.value_or("Untitled Proof");
    // Without a font, neither the settings nor the excluded components are consulted.
    if (font == nullptr) return name;

    std::vector<Component> candidates;
    const auto take = [&](Component component, bool condition) {
        if (condition && !excluding.contains(component)) candidates.push_back(component);
    };
    take(Component::proofFileName, proofFileNameIsOn(settings));
    // The family name takes the place of the file name when both are switched on.
    take(Component::fontFileName, settings.showFileName && !settings.showFamilyName);
    take(Component::familyName, settings.showFamilyName);
    take(Component::styleName, settings.showStyleName);
    take(Component::version, settings.showVersion);
    take(Component::designerName, settings.showDesigner);

    const auto info = font->info();
    if (!info) {
        report(ProofHeaderError::missingFontInfo(), ReportLevel::error);
        // The name is given here even when proofFileName is excluded or switched off.
        return name;
    }
    // This has to come before the joining: the loop dereferences designerName unchecked, and it
    // decides on separators from the list, so a leftover entry would put one after the proof name
    // with nothing behind it.
    if (!info->designerName) std::erase(candidates, Component::designerName);

    std::string text;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Component candidate = candidates[i];
        const bool afterProofName = i > 0 && candidates[i - 1] == Component::proofFileName;
        // The separator brings its own blanks and the designer part its own comma, so no space is
        // added in either place. Proof "Specimen", family "Foo", style "Bold" and designer "D"
        // give "Specimen  ·  Foo Bold, designed by D".
        if (i > 0 && !afterProofName && candidate != Component::designerName) text += ' ';
        switch (candidate) {
            case Component::proofFileName:
                text += name;
                if (i + 1 < candidates.size()) text += separator;
                break;
            case Component::fontFileName: text += multipleFiles ? "(Multiple Font Files)" : fontFileName(*font); break;
            case Component::familyName: text += multipleFamilies ? "(Multiple Font Families)" : info->familyName; break;
            // A font at axis values is named by its named instance there, or "Custom".
            case Component::styleName: text += font->displayStyleName().value_or(info->styleName); break;
            case Component::version: text += "v" + info->version.description(); break;
            case Component::designerName:
                text += (i == 0 || afterProofName ? "Designed by " : ", designed by ") + *info->designerName;
                break;
            case Component::sectionName: break;
        }
    }
    // An empty style name in last place, for example, leaves the space written before it.
    return trimmed(text);
}

text::AttributedString attributedString(const std::string& text, const text::FontRef& font) {
    text::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = Color::black();
    return text::AttributedString::fromUtf8(text, attributes);
}

std::string joinPageNumber(const std::string& text, int64_t pageNumber, bool show) {
    // With page 3 shown, an empty text gives "3" and "May" gives "May  ·  3"; with the number off,
    // the text comes back unchanged.
    const std::string number = show ? std::to_string(pageNumber) : std::string();
    if (text.empty()) return number;
    return number.empty() ? text : text + std::string(separator) + number;
}

}  // namespace ProofHeader

}  // namespace kn
