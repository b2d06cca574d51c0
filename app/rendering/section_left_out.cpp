#include "app/rendering/section_left_out.hpp"

#include <unicode/uchar.h>

#include <algorithm>

#include "app/layout/font_cache.hpp"
#include "app/rendering/section_text_content.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn::section_left_out {

namespace ilr = image_layout_rendering;

std::string fontName(const ProofFont& font) {
    const std::string family = font.familyName().value_or("");
    const std::string style = font.displayStyleName().value_or("");
    if (family.empty()) return font.binaryURL ? "\u201c" + font.binaryURL->filename().string() + "\u201d" : style;
    return style.empty() ? family : family + " " + style;
}

std::vector<Note> whatTheTextLeavesOut(const ProofSection& section, std::u16string_view text,
                                       const ProofFont& defaultStyle, const std::vector<ProofFont>& activeFonts) {
    std::vector<Note> notes;
    if (text.empty()) return notes;
    const auto sizes = section.fontSizeValues();
    const double pointSize = sizes.empty() ? 12 : sizes.front();
    const bool comparison = section.layout() == LayoutType::styleComparison;
    const std::vector<ProofFont> fonts = comparison ? activeFonts : std::vector<ProofFont>{defaultStyle};
    for (const auto& font : fonts) {
        const auto descriptor = ilr::fontStyleDescriptor(font, pointSize, {});
        // Asked of the cache the pages are drawn from: a file changed since its font was read is
        // still drawn from what was read, and its text is then not left out.
        if (descriptor && !FontCache::shared().font(*descriptor)) {
            notes.push_back({"the font " + fontName(font) + " cannot be read; " +
                                 (comparison ? "it is left out of the comparison." : "the text is left out."),
                             0, true, false});
            continue;
        }
        const auto dropped = ilr::droppedCharacters(text, font, section.removesEmptyGlyphs(), pointSize);
        if (dropped.characters.empty()) continue;
        if (dropped.nothingLeft) {
            notes.push_back({"the font " + fontName(font) + " has none of the text\u2019s characters" +
                                 (comparison ? "; its row is blank." : "; the text is left out."),
                             dropped.occurrences, true, false});
            continue;
        }
        std::string characters;
        for (const char32_t c : dropped.characters) characters += (characters.empty() ? "" : " ") + unicode::utf8(c);
        notes.push_back({"characters the font " + fontName(font) + " cannot show are left out: " + characters,
                         dropped.occurrences, false, false});
    }
    return notes;
}

bool showsText(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t unit) { return !u_isUWhiteSpace(unit); });
}

bool pagesShowNoText(const std::vector<LayoutPage>& pages) {
    for (const auto& page : pages) {
        for (const auto& box : page.contentTextBoxes()) {
            if (showsText(box.content.string)) return false;
        }
    }
    return true;
}

Note cannotFitNote() { return {cannotFitMessage, 0, false, true}; }

std::string sectionLine(const ProofSection& section, const Note& note) {
    return "Section \u201c" + section.name + "\u201d: " + note.text;
}

namespace {
std::string counted(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
}  // namespace

std::string summary(const std::vector<Note>& notes) {
    size_t characters = 0;
    size_t fonts = 0;
    size_t styles = 0;
    bool noRoom = false;
    for (const auto& note : notes) {
        if (note.styles) {
            styles += note.styles;
        } else if (note.noRoom) {
            noRoom = true;
        } else if (note.wholeFont) {
            ++fonts;
        } else {
            characters += note.characters;
        }
    }
    std::vector<std::string> parts;
    if (characters) parts.push_back(counted(characters, "character", "characters") + " left out");
    if (fonts) parts.push_back(counted(fonts, "font shows", "fonts show") + " none of the text");
    if (styles) parts.push_back(counted(styles, "style", "styles") + " left out");
    if (noRoom) parts.push_back("text too large for the page");
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : "") + parts[i];
    return text;
}

}  // namespace kn::section_left_out
