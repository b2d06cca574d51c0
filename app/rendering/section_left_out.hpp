#pragma once
// What the pages of a text section leave out of what it asks for, in words a designer reads: the
// characters its fonts cannot show, the fonts of a style comparison that have none of its
// characters, fonts whose file gives no font, and text that no page can hold. The export's result
// and the section editor's live preview say the same facts from these.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/fonts/proof_font.hpp"
#include "app/layout/layout_page.hpp"
#include "app/proof/proof_section.hpp"

namespace kn::section_left_out {

// One fact, without the section's name.
struct Note {
    std::string text;
    size_t characters = 0;   // how many characters of the text the pages leave out because of it
    bool wholeFont = false;  // a font shows nothing of the text (or cannot be read)
    bool noRoom = false;     // the text does not fit on a page at all
    size_t styles = 0;       // active styles left out of the proof because their file gives no font

    friend bool operator==(const Note&, const Note&) = default;
};

// The message of text that no page can hold: a line taller or a glyph wider than the page's frame.
inline constexpr const char* cannotFitMessage = "The font size or line height is too large to fit on a page.";

// The font's family and style names, else its file's name in quotes.
std::string fontName(const ProofFont& font);

// What the text of a text section leaves out in its fonts: the default font, or every active font
// of a style comparison. The text is the section's display text, as its layout content keeps it
// (LayoutContent::originalText).
std::vector<Note> whatTheTextLeavesOut(const ProofSection& section, std::u16string_view text,
                                       const ProofFont& defaultStyle, const std::vector<ProofFont>& activeFonts);

// Whether laid-out pages show any of a text that has something to show; pages that show none of it
// (every line taller or every glyph wider than the frame) give the cannot-fit note.
bool pagesShowNoText(const std::vector<LayoutPage>& pages);
// Some character of the text is not white space.
bool showsText(std::u16string_view text);
Note cannotFitNote();

// "Section “Name”: " followed by the note.
std::string sectionLine(const ProofSection& section, const Note& note);

// What the notes come to, as a short phrase: "14 characters left out", "1 font shows none of the
// text", "2 styles left out", "text too large for the page", joined by commas; empty for no notes.
std::string summary(const std::vector<Note>& notes);

}  // namespace kn::section_left_out
