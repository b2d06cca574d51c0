/*
 * Compares what a section asks for with what its fonts, files and laid-out pages give, and words
 * the differences as notes. The checks of fonts, axis values and linked files need no pages; the
 * checks for cut rows, columns and running text read the text boxes of finished pages and count
 * what is visible in them. The checks keep no state of their own, though fonts and document texts
 * are asked of shared caches. A note's flags and counts, not its wording, decide where summary
 * puts it, so a new kind of note also needs its branch and phrase there.
 */
#include "app/rendering/section_left_out.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "app/content/image_file_button_model.hpp"
#include "app/content/text_caches.hpp"
#include "app/foundation/collection_extensions.hpp"
#include "app/layout/font_cache.hpp"
#include "app/rendering/image_layout_rendering_images.hpp"
#include "app/rendering/section_page_geometry.hpp"
#include "app/rendering/section_text_content.hpp"
#include "platform/native/core/number_format.hpp"
#include "platform/native/core/unicode.hpp"
#include "platform/native/images/raster_image.hpp"
#include "platform/native/pdf/pdf_file.hpp"

namespace kn::section_left_out {

namespace ilr = image_layout_rendering;

std::string fontName(const ProofFont& font) {
    const std::string family = font.familyName().value_or("");
    const std::string style = font.displayStyleName().value_or("");
    // Without a family name the file's name identifies the font, and the style name stands alone
    // only when there is no file either. The result is empty when all three are absent.
    if (family.empty()) return font.binaryURL ? "\u201c" + font.binaryURL->filename().string() + "\u201d" : style;
    return style.empty() ? family : family + " " + style;
}

bool hasOnlyColourBitmapGlyphs(const Font& font) {
    // Bitmap tables alone are not enough: a font that also carries glyf, CFF or CFF2 outlines
    // gives false. Table tags have four characters, so the one for CFF needs its trailing space to
    // match.
    const bool bitmaps = font.hasTable(fontTagCode("CBDT")) || font.hasTable(fontTagCode("sbix"));
    return bitmaps && !font.hasTable(fontTagCode("glyf")) && !font.hasTable(fontTagCode("CFF ")) &&
           !font.hasTable(fontTagCode("CFF2"));
}

std::vector<Note> whatTheTextLeavesOut(const ProofSection& section, std::u16string_view text,
                                       const ProofFont& defaultStyle, const std::vector<ProofFont>& activeFonts) {
    std::vector<Note> notes;
    if (text.empty()) return notes;
    const auto sizes = section.fontSizeValues();
    // One size serves for all the checks below: the section's first, or 12 pt when it has none.
    const double pointSize = sizes.empty() ? 12 : sizes.front();
    const bool comparison = section.layout() == LayoutType::styleComparison;
    // Outside a style comparison the active fonts are ignored and the default style is judged
    // alone.
    const std::vector<ProofFont> fonts = comparison ? activeFonts : std::vector<ProofFont>{defaultStyle};
    for (const auto& font : fonts) {
        const auto descriptor = ilr::fontStyleDescriptor(font, pointSize, {});
        // Asked of the cache the pages are drawn from: a file changed since its font was read is
        // still drawn from what was read, and its text is then not left out.
        const auto drawn = descriptor ? FontCache::shared().font(*descriptor) : std::nullopt;
        // Only a font with a descriptor that the cache cannot turn into a font is called
        // unreadable. Its note carries no characters, so summary counts a font and adds nothing to
        // the characters left out.
        if (descriptor && !drawn) {
            notes.push_back({"the font " + fontName(font) + " cannot be read; " +
                                 (comparison ? "it is left out of the comparison." : "the text is left out."),
                             0, true, false});
            continue;
        }
        const auto dropped = ilr::droppedCharacters(text, font, section.removesEmptyGlyphs(), pointSize);
        if (dropped.characters.empty()) continue;
        // A font of colour bitmaps alone (CBDT, sbix) has no outlines: its glyphs count as empty
        // and are left out, which is said as such rather than as characters it lacks.
        const bool bitmaps = drawn && hasOnlyColourBitmapGlyphs(*drawn);
        // Characters the font has no glyph for, and characters whose glyph in it is empty: two facts.
        // A font of colour bitmaps, whose bitmap glyphs count as empty, says those as colour glyphs.
        std::string missing, empty;
        std::u32string missingCharacters, emptyCharacters;
        // Each dropped character goes into exactly one of the two lists, so their sizes can be
        // added without counting one twice. With a and b dropped and only b among the empty
        // glyphs, missing becomes "a" and empty becomes "b".
        for (const char32_t c : dropped.characters) {
            const bool emptyGlyph = dropped.emptyGlyphCharacters.find(c) != std::u32string::npos;
            std::string& list = emptyGlyph ? empty : missing;
            list += (list.empty() ? "" : " ") + unicode::utf8(c);
            (emptyGlyph ? emptyCharacters : missingCharacters).push_back(c);
        }
        const auto characterNote = [](std::string text, const std::u32string& missingOnes, const std::u32string& emptyOnes,
                                      bool wholeFont) {
            return Note{.text = std::move(text), .characters = missingOnes.size() + emptyOnes.size(), .wholeFont = wholeFont,
                        .missingCharacters = missingOnes, .emptyGlyphCharacters = emptyOnes};
        };
        // When nothing of the text is left, one note holds both kinds of characters. Going on to
        // the two notes below would list the same characters again.
        if (dropped.nothingLeft) {
            // Its characters are counted as any others left out.
            notes.push_back(characterNote("the font " + fontName(font) +
                                              (bitmaps ? " has only colour bitmap glyphs, and colour bitmap glyphs are not drawn"
                                                       : " has none of the text\u2019s characters") +
                                              (comparison ? "; its row is blank." : "; the text is left out."),
                                          missingCharacters, emptyCharacters, true));
            continue;
        }
        // Both this note and the next can arise for one font, each with its own characters.
        // wholeFont stays false because the font still shows part of the text.
        if (!missing.empty()) {
            notes.push_back(characterNote("characters the font " + fontName(font) + " cannot show are left out: " + missing,
                                          missingCharacters, {}, false));
        }
        if (!empty.empty()) {
            notes.push_back(characterNote(
                bitmaps ? "characters the font " + fontName(font) +
                              " has as colour bitmap glyphs are left out (colour bitmap glyphs are not drawn): " + empty
                        : "characters whose glyphs in the font " + fontName(font) + " are empty are left out: " + empty,
                {}, emptyCharacters, false));
        }
    }
    return notes;
}

std::vector<std::string> axisValuesNotDrawnAsSet(const ProofFont& font, const Font& drawn) {
    std::vector<std::string> sentences;
    const auto values = font.fontAttributes.variableAxisValues();
    if (!values) return sentences;
    // A value the formatter gives no text for appears as a question mark, so the sentence is still
    // complete.
    const auto number = [](double value) { return number_formatter::plainDecimal()->string(value).value_or("?"); };
    const std::string family = font.familyName().value_or(fontName(font));
    const auto axes = drawn.variationAxes();
    for (const auto& [tag, value] : *values) {
        // Axes are matched by tag in the drawn font, because the style may hold values for axes
        // that this font does not have.
        const auto axis = std::find_if(axes.begin(), axes.end(), [&](const FontAxis& a) { return a.tag == tag; });
        const std::string set = tag + " " + number(value);
        if (axis == axes.end()) {
            sentences.push_back(set + " is not an axis of " + family + "; it is left out.");
        } else if (value < axis->minimumValue || value > axis->maximumValue) {
            // Both ends of the range belong to it. On an axis from 100 to 900, a value of 900
            // gives no sentence, while 50 gives one that ends with "drawn at 100."
            sentences.push_back(set + " is beyond " + family + "\u2019s " + number(axis->minimumValue) + "\u2013" +
                                number(axis->maximumValue) + "; drawn at " +
                                number(std::clamp(value, axis->minimumValue, axis->maximumValue)) + ".");
        }
    }
    return sentences;
}

bool showsText(std::u16string_view text) {
    // Testing single UTF-16 units is enough: the halves of a surrogate pair are not white space,
    // so a character outside the basic plane counts as shown. Empty text gives false.
    return std::any_of(text.begin(), text.end(), [](char16_t unit) { return !u_isUWhiteSpace(unit); });
}

// The first box with a visible character settles the answer. An empty list of pages gives true, so
// a caller that must tell "no layout" from "nothing fits" has to check for pages first.
bool pagesShowNoText(const std::vector<LayoutPage>& pages) {
    for (const auto& page : pages) {
        for (const auto& box : page.contentTextBoxes()) {
            if (showsText(box.content.string)) return false;
        }
    }
    return true;
}

Note cannotFitNote() { return {cannotFitMessage, 0, false, true}; }

namespace {

std::string quotedFileName(const url::Url& url) { return "\u201c" + url.filename().string() + "\u201d"; }

}  // namespace

std::optional<Note> unreadableDocument(const ProofSection& section, bool showsText) {
    const auto* document = section.content.recipe.document();
    // A file that may not be read yet is passed over here, before the cache is asked for it, and
    // so is not reported as missing.
    if (!document || !document->file || !document->fileAllowed) return std::nullopt;
    const url::Url& url = document->file->url;
    if (content::TextFileCache::shared().text(url)) return std::nullopt;
    Note note;
    note.linkedFile = true;
    // Whether the file exists is asked only after reading has failed; it chooses the wording and
    // not whether there is a note.
    note.text = "the document " + quotedFileName(url) + (url::fileExists(url) ? " cannot be read" : " is missing");
    if (showsText) {
        note.text += "; the section shows the text last read from it.";
    } else {
        note.text += "; the section is left out.";
        // linkedFile is set in both cases, and this flag only when nothing can be shown. summary
        // tests linkedFile first, so the note counts as a linked file either way.
        note.sectionLeftOut = true;
    }
    return note;
}

Note imageLeftOut(const ProofSection& section) {
    Note note;
    note.sectionLeftOut = true;
    const auto& file = section.content.image.file;
    // With no file chosen linkedFile stays false, so summary counts this note as a section left
    // out and not as a missing file.
    if (!file) {
        note.text = "the section has no image file; it is left out.";
        return note;
    }
    note.linkedFile = true;
    const bool exists = url::fileExists(file->url);
    // A file that is there but that this program has no reader for at all is not the user's fault:
    // the installation lacks a module, and the note says which.
    if (exists) {
        // The reader asked about is the one for this kind of file. A problem with it is reported
        // before the file itself is blamed; a missing file skips this question.
        if (auto problem = content::image_file_button::isPDF(file->url) ? PdfFile::readerProblem()
                                                                         : RasterImage::readerProblem()) {
            // The reader's message is fitted into the brackets of a longer sentence: "No reader
            // found." becomes "no reader found". The cast to unsigned char is needed because
            // tolower is undefined for negative values.
            if (!problem->empty() && problem->back() == '.') problem->pop_back();
            if (!problem->empty()) (*problem)[0] = static_cast<char>(std::tolower(static_cast<unsigned char>((*problem)[0])));
            // The fault is not in the file, so the flag set above is cleared and summary counts a
            // section left out.
            note.linkedFile = false;
            note.text = "the image file " + quotedFileName(file->url) + " is not drawn: the program is incomplete (" +
                        *problem + "); the section is left out.";
            return note;
        }
    }
    note.text = "the image file " + quotedFileName(file->url) + (exists ? " cannot be read" : " is missing") +
                "; the section is left out.";
    return note;
}

std::vector<Note> rowsThatNoPageHolds(const ProofSection& section, const std::vector<LayoutPage>& pages,
                                      bool layoutComplete) {
    // One row a slot, as the waterfall's configuration makes them.
    const auto sizes = section.fontSizeValues();
    if (sizes.empty()) return {};
    const auto rowSizes = array::paddedWithLastToCount(sizes, section.design.finalSlotCount());
    // shown and rowSizes have the same length and share their index, the row number that the boxes
    // carry in their slot.
    std::vector<bool> shown(rowSizes.size(), false);
    for (const auto& page : pages) {
        for (const auto& box : page.contentTextBoxes()) {
            // Boxes without a row index are passed over. The test for a negative row must come
            // before the casts to size_t, which would turn it into a huge index.
            const auto row = box.slot.valueIndices.find("rows");
            if (row == box.slot.valueIndices.end() || row->second < 0 ||
                row->second >= static_cast<int64_t>(shown.size()) || !showsText(box.content.string)) {
                continue;
            }
            shown[static_cast<size_t>(row->second)] = true;
        }
    }
    // Rows after the last one shown are cut only when the layout ran to its end (no page limit
    // stopped it); a page that shows no row at all is said by the cannot-fit note.
    size_t judged = rowSizes.size();
    // After a stopped layout, hidden rows at the end may simply not have been reached, so they are
    // not judged. With rows shown, hidden, shown, hidden, judged falls from 4 to 3 and only the
    // second row is reported; a complete layout reports the fourth as well.
    if (!layoutComplete) {
        while (judged > 0 && !shown[judged - 1]) --judged;
    }
    if (std::find(shown.begin(), shown.end(), true) == shown.end()) return {};
    std::vector<Note> notes;
    for (size_t row = 0; row < judged; ++row) {
        if (shown[row]) continue;
        const std::string size = number_formatter::plainDecimal()->string(rowSizes[row]).value_or("?");
        Note note;
        note.text = "the row at " + size + " pt is too large to fit on a page; it is left out.";
        // Each note stands for one row, and summary adds these up.
        note.rowsCut = 1;
        notes.push_back(std::move(note));
    }
    return notes;
}

namespace {

size_t visibleUnits(std::u16string_view text) {
    // White space is not counted, so spaces or line breaks that differ between a laid-out box and
    // its source text do not look like a cut.
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char16_t unit) { return !u_isUWhiteSpace(unit); }));
}

}  // namespace

std::vector<Note> columnsCutAtThePage(const ProofSection& section, const LayoutContent& content,
                                      const std::vector<LayoutPage>& pages) {
    std::vector<Note> notes;
    // Where the text flows between columns or goes on to other pages, one box holding less than
    // the whole text is normal, so the comparison below would not show a cut.
    if (section.layout() != LayoutType::columns || section.design.continuousContent() ||
        ilr::overflowsToAdditionalPages(section.design, true, false)) {
        return notes;
    }
    for (const auto& page : pages) {
        for (const auto& box : page.contentTextBoxes()) {
            // The box's font descriptor leads to the text as processed for that font. Comparing
            // with this and not with the original keeps characters already dropped for the font
            // from counting as cut.
            const ProcessedContent* processed = content.processed(box.style.fontDescriptor.id);
            if (!processed || !processed->attributedString) continue;
            const auto shown = visibleUnits(box.content.string);
            // A box that shows nothing is passed over, as is one that shows everything. With 60
            // visible units in the processed text, a box with 40 gives a note and one with 60 does
            // not.
            if (shown == 0 || shown >= visibleUnits(processed->attributedString->string())) continue;
            const std::string size =
                number_formatter::plainDecimal()->string(box.style.fontDescriptor.fontSize).value_or("?");
            Note note;
            note.text = "the column at " + size + " pt does not fit on the page; the rest of its text is left out.";
            note.columnsCut = 1;
            // Notes are compared by value and their text names the size, so a second cut box at
            // the same size adds nothing.
            if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(std::move(note));
        }
    }
    return notes;
}

namespace {

// The characters a text shows, but for hyphens, which a hyphenated line adds.
size_t shownCharacters(std::u16string_view text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char16_t unit) {
        // The plain hyphen, the soft hyphen and U+2010 are left out on both sides of the
        // comparison. "co-op" counts 4 whether or not a line break adds a hyphen; otherwise added
        // hyphens could make up for characters that were cut.
        return !u_isUWhiteSpace(unit) && unit != u'-' && unit != u'\u00ad' && unit != u'\u2010';
    }));
}

}  // namespace

std::optional<Note> continuousTextCut(const ProofSection& section, const LayoutContent& content,
                                      const std::vector<LayoutPage>& pages) {
    if (section.layout() != LayoutType::columns || !section.design.continuousContent() || !content.processor()) {
        return std::nullopt;
    }
    size_t shown = 0;
    std::optional<Uuid> style;
    for (const auto& page : pages) {
        for (const auto& box : page.contentTextBoxes()) {
            // The first box's font stands for the whole flow and is the one the full text is
            // processed with below.
            if (!style) style = box.style.fontDescriptor.id;
            // The text runs through the boxes of all pages, so their counts are summed before they
            // are compared with the whole.
            shown += shownCharacters(box.content.string);
        }
    }
    if (!style || shown == 0) return std::nullopt;
    // The whole text as the columns' font sets it (the characters it cannot show left out).
    const auto processed =
        (*content.processor())(*style, CaseTransformationOptions::defaultOptions, content.originalText());
    // Only fewer characters than the processed text holds mean a cut: 900 shown of 1000 gives a
    // note, 1000 of 1000 none.
    if (!processed.attributedString || shown >= shownCharacters(processed.attributedString->string())) {
        return std::nullopt;
    }
    Note note;
    note.text = "the text does not fit in its columns; the rest of it is left out.";
    note.textCut = true;
    return note;
}

std::string sectionLine(const ProofSection& section, const Note& note) {
    return "Section \u201c" + section.name + "\u201d: " + note.text;
}

namespace {
std::string counted(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
}  // namespace

std::string summary(const std::vector<Note>& notes) {
    // Each character once of each kind, over every note: the proof engine's results merged count so.
    std::set<char32_t> missingCharacters, emptyGlyphCharacters;
    size_t fonts = 0;
    size_t styles = 0;
    bool noRoom = false;
    size_t rows = 0;
    size_t sections = 0;
    size_t files = 0;
    size_t axisValues = 0;
    size_t columns = 0;
    bool textCut = false;
    for (const auto& note : notes) {
        // Characters are gathered before the branches below, so a note for a whole font adds to
        // both the characters and the fonts.
        missingCharacters.insert(note.missingCharacters.begin(), note.missingCharacters.end());
        emptyGlyphCharacters.insert(note.emptyGlyphCharacters.begin(), note.emptyGlyphCharacters.end());
        // The first matching branch takes the note, so the order matters where several flags are
        // set. An unreadable document whose section is left out has linkedFile and sectionLeftOut,
        // and counts once, as a file.
        if (note.styles) {
            styles += note.styles;
        } else if (note.axisValues) {
            axisValues += note.axisValues;
        } else if (note.columnsCut) {
            columns += note.columnsCut;
        } else if (note.textCut) {
            textCut = true;
        } else if (note.rowsCut > 0) {
            rows += static_cast<size_t>(note.rowsCut);
        } else if (note.linkedFile) {
            ++files;
        } else if (note.sectionLeftOut) {
            ++sections;
        } else if (note.noRoom) {
            noRoom = true;
        } else if (note.wholeFont) {
            ++fonts;
        }
    }
    // A character that one font lacks and another has with an empty glyph is in both sets and
    // counts as two; one lacking in three fonts counts as one.
    const size_t characters = missingCharacters.size() + emptyGlyphCharacters.size();
    std::vector<std::string> parts;
    if (characters) parts.push_back(counted(characters, "character", "characters") + " left out");
    if (fonts) parts.push_back(counted(fonts, "font shows", "fonts show") + " none of the text");
    if (styles) parts.push_back(counted(styles, "style", "styles") + " left out");
    if (noRoom) parts.push_back("text too large for the page");
    if (rows) parts.push_back(counted(rows, "row", "rows") + " too large for the page");
    if (files) parts.push_back(counted(files, "linked file", "linked files") + " missing or unreadable");
    if (sections) parts.push_back(counted(sections, "section", "sections") + " left out");
    if (columns) parts.push_back(counted(columns, "column", "columns") + " cut at the page");
    if (textCut) parts.push_back("text cut at the page");
    if (axisValues) parts.push_back(counted(axisValues, "axis value", "axis values") + " changed");
    std::string text;
    // Kinds with nothing to report added no part, so the comma goes before every part but the
    // first and no notes give an empty string.
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : "") + parts[i];
    return text;
}

}  // namespace kn::section_left_out
