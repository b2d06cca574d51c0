#pragma once
// What the pages of a text section leave out of what it asks for, in words a designer reads: the
// characters its fonts cannot show, the fonts of a style comparison that have none of its
// characters, fonts whose file gives no font, and text that no page can hold. The export's result
// and the section editor's live preview say the same facts from these.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/fonts/proof_font.hpp"
#include "app/layout/layout_content.hpp"
#include "app/layout/layout_page.hpp"
#include "app/proof/proof_section.hpp"
#include "platform/native/fonts/font.hpp"

namespace kn::section_left_out {

// One fact, without the section's name.
struct Note {
    std::string text;
    size_t characters = 0;   // how many different characters the pages leave out because of it
    bool wholeFont = false;  // a font shows nothing of the text (or cannot be read)
    bool noRoom = false;     // the text does not fit on a page at all
    bool sectionLeftOut = false;  // the section shows none of its content
    bool linkedFile = false;      // the section's linked file (image, document) is missing or unreadable
    int64_t rowsCut = 0;          // rows of a waterfall that no page can hold, cut; the others are shown
    size_t styles = 0;       // active styles left out of the proof because their file gives no font
    size_t axisValues = 0;   // axis values of a style not drawn as set (beyond the axis, or no axis of the font)
    size_t columnsCut = 0;   // columns of text that their page cuts (the text does not go on to other pages)
    bool textCut = false;    // a text flowing through columns that the section's last page cuts
    // The characters counted, once each in text order: the ones the font cannot show and the ones
    // whose glyphs in it are empty. The export counts each character once of each kind.
    std::u32string missingCharacters = {};
    std::u32string emptyGlyphCharacters = {};

    friend bool operator==(const Note&, const Note&) = default;
};

// The message of text that no page can hold: a line taller or a glyph wider than the page's frame.
inline constexpr const char* cannotFitMessage = "The font size or line height is too large to fit on a page.";

// The font's family and style names, else its file's name in quotes.
std::string fontName(const ProofFont& font);

// Whether a font's glyphs are colour bitmaps alone (CBDT or sbix without outline tables), which
// the export does not draw: Cairo's PDF output would embed them as one-colour masks.
bool hasOnlyColourBitmapGlyphs(const Font& font);

// What the text of a text section leaves out in its fonts: the default font, or every active font
// of a style comparison. The text is the section's display text, as its layout content keeps it
// (LayoutContent::originalText).
std::vector<Note> whatTheTextLeavesOut(const ProofSection& section, std::u16string_view text,
                                       const ProofFont& defaultStyle, const std::vector<ProofFont>& activeFonts);

// The axis values of a font's style that are not drawn as set, one sentence each: a value beyond
// its axis's range is drawn at the range's end ("wght 1200 is beyond Inter’s 100–900; drawn at
// 900."), a tag the font has no axis for is left out ("opsz 32 is not an axis of Inter; it is left
// out."). The font's axes are those of the drawn font.
std::vector<std::string> axisValuesNotDrawnAsSet(const ProofFont& font, const Font& drawn);

// Whether laid-out pages show any of a text that has something to show; pages that show none of it
// (every line taller or every glyph wider than the frame) give the cannot-fit note.
bool pagesShowNoText(const std::vector<LayoutPage>& pages);
// Some character of the text is not white space.
bool showsText(std::u16string_view text);
Note cannotFitNote();

// The document of a text section when the file cannot be read (missing, moved, or refused by its
// reader): none when it reads or the section links none, or may not read it yet. `showsText` tells
// whether the section still has a text to show, the text last read from the file.
std::optional<Note> unreadableDocument(const ProofSection& section, bool showsText);
// An image section that gave no page: its file missing, unreadable or not chosen.
Note imageLeftOut(const ProofSection& section);

// The rows of a waterfall section that no page can hold: rows that show none of their text while
// a later row shows some, or while the layout ran to its end (no page limit stopped it). None when
// no row shows any text (the cannot-fit note says that).
std::vector<Note> rowsThatNoPageHolds(const ProofSection& section, const std::vector<LayoutPage>& pages,
                                      bool layoutComplete);

// The columns of a columns section that repeat its text and do not go on to other pages, whose
// text their page cuts: one note a column ("the column at 24 pt does not fit on the page; the rest
// of its text is left out."), as a waterfall says a row it cuts. None for other sections.
std::vector<Note> columnsCutAtThePage(const ProofSection& section, const LayoutContent& content,
                                      const std::vector<LayoutPage>& pages);

// A columns section whose text flows from column to column, cut at its last page (a page limit,
// columns that do not go on to other pages, a text that cannot go on): "the text does not fit in
// its columns; the rest of it is left out.". None when the pages show all of it, or none of it
// (the cannot-fit note says that).
std::optional<Note> continuousTextCut(const ProofSection& section, const LayoutContent& content,
                                      const std::vector<LayoutPage>& pages);

// "Section “Name”: " followed by the note.
std::string sectionLine(const ProofSection& section, const Note& note);

// What the notes come to, as a short phrase: "14 characters left out" (each character counted
// once, as the proof engine's results list them: once among those the fonts cannot show, once
// among those whose glyphs are empty), "1 font shows none of the
// text", "2 styles left out", "text too large for the page", "1 row too large for the page",
// "1 section left out", "1 linked file missing or unreadable", "1 column cut at the page", "text
// cut at the page", "1 axis value changed", joined by commas; empty for no notes.
std::string summary(const std::vector<Note>& notes);

}  // namespace kn::section_left_out
