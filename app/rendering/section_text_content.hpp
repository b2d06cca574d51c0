#pragma once
// What the section layout builders share for the text of their text boxes: the text a section
// displays (after its case change), the OpenType feature switches and font style descriptor of a
// proof font, the text box style taken from the design attributes, the per-font processing of the
// text (characters the font cannot show are dropped, and empty glyphs when asked) with its UTF-16
// mapping back to the input, and the two ways of packaging the text: repeated (processed once per
// font) and continuous (processed piece by piece as the layout engine asks).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/attributes/design_attribute_container.hpp"
#include "app/fonts/proof_font.hpp"
#include "app/layout/layout_content.hpp"
#include "app/layout/text_box_style.hpp"
#include "app/proof/proof_section.hpp"
#include "app/typography/font_lexicon.hpp"

namespace kn::image_layout_rendering {

// One text box slot's content entry: its font style id, its style and its font.
struct ContentEntry {
    Uuid fontStyleID;
    TextBoxStyle style;
    ProofFont font;
};

// The section content's text with its case change, in its language's locale when it has one; empty
// for content without text.
std::u16string displayText(const ProofSection& section);

// Each explicitly turned-on tag mapped to true; without defaults, every tag on by default that is
// not turned on mapped to false.
OpenTypeFeatureSwitches openTypeFeatureFlags(const std::vector<OpenTypeFeatureTag>& explicitlyTurnedOn, bool defaults);

// The font file of a proof font, naming its face of a collection; none without a file.
std::optional<FontSource> fontFileSource(const ProofFont& font);

// The descriptor of a proof font at a size: a new id, the font's file (its face of a collection),
// the switches, its axis values and resolved names. None for a font without a file.
std::optional<FontStyleDescriptor> fontStyleDescriptor(const ProofFont& font, double fontSize,
                                                       const OpenTypeFeatureSwitches& features);

// The font's units per em, 1000 when unknown or not above 0.
int64_t unitsPerEm(const ProofFont& font);

// Tracking in points for a tracking value in font units: 2 × units / unitsPerEm × size.
double trackingInPoints(int64_t units, int64_t unitsPerEm, double fontSize);

// The style of a text box from the design attributes; the tracking is the first tracking value of
// the section (useDesignTracking) or the given one, in font units.
TextBoxStyle textBoxStyle(const DesignAttributeContainer& design, const FontStyleDescriptor& fontDescriptor,
                          int64_t unitsPerEm, int64_t tracking, bool useDesignTracking);

struct ProcessedText {
    std::u16string text;
    std::vector<int64_t> mapping;  // per UTF-16 unit of the text, its offset in the input
};
// The text without what the font cannot show (invisible characters stay), and without empty
// glyphs when asked (null glyphs and whitespace stay). Without a lexicon, the text unchanged.
ProcessedText processText(std::u16string_view text, const FontLexicon* lexicon, bool removeEmptyGlyphs);

// Every entry's text box shows the whole text; each distinct font's text is processed once. With
// keepEmptyRows (a style comparison), a font that shows nothing of the text gets one space, so that
// its row is there, blank, under its label.
LayoutContent repeatedContent(std::u16string text, const std::vector<ContentEntry>& entries, bool removeEmptyGlyphs,
                              double pointSize, bool keepEmptyRows = false);
// What processing a text for a font leaves out: each character dropped, once, in text order, and
// whether nothing but white space remains of a text that had more. Empty when the font gives no
// lexicon (its text is then shown unchanged). The characters the font has a glyph for, whose glyph
// is empty (removed as asked), are kept apart from those it has no glyph for.
struct DroppedCharacters {
    std::u32string characters;             // every character dropped
    std::u32string emptyGlyphCharacters;   // those of them whose glyph in the font is empty
    size_t occurrences = 0;                // how many characters of the text are dropped, repeats counted
    size_t emptyGlyphOccurrences = 0;      // how many of them have an empty glyph
    bool nothingLeft = false;
};
DroppedCharacters droppedCharacters(std::u16string_view text, const ProofFont& font, bool removeEmptyGlyphs,
                                    double pointSize);

// While a scope is open (an export of a whole proof, whose fonts stay as they are), the font
// lexicons that process section texts are made once for each font, size and set of characters:
// the sections of a proof and their checks of what a text leaves out ask for the same ones. When
// the last scope closes, the latest few lexicons of font files and the texts they processed stay
// for the next scope, each under its file's stamp: a file changed in between is read anew. Without
// a scope, each is made anew.
class TextLexiconScope {
public:
    TextLexiconScope();
    ~TextLexiconScope();
    TextLexiconScope(const TextLexiconScope&) = delete;
    TextLexiconScope& operator=(const TextLexiconScope&) = delete;
};

// The layout engine asks for pieces of the text; one lexicon per distinct font.
LayoutContent continuousContent(std::u16string text, const std::vector<ContentEntry>& entries, bool removeEmptyGlyphs,
                                double pointSize);

}  // namespace kn::image_layout_rendering
