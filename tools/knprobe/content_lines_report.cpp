/*
 * Opens the font, builds a lexicon from it and asks the content for its lines with that lexicon,
 * then turns each item into one JSON entry, in order.
 */
#include "tools/knprobe/content_lines_report.hpp"

#include "app/typography/font_lexicon.hpp"
#include "platform/native/text/text_font.hpp"

namespace kn::probe {

Json contentLinesReport(const content::ContentContainer& content, bool removeEmptyGlyphs, bool removeMissingGlyphs,
                        const std::string& fontPath) {
    const auto font = text::font_access::fontFromFile(fontPath, 12);
    if (!font) throw ProbeError("cannot open font " + fontPath);
    const auto lexicon = FontLexicon::build(*font, Uuid::random(), fontPath);
    if (!lexicon) throw ProbeError("cannot read the glyphs of " + fontPath);
    Json out = Json::array();
    for (const auto& item : content.contentLines(removeEmptyGlyphs, removeMissingGlyphs, *lexicon)) {
        // Line breaks are sorted out first because the branches below dereference the item's glyph
        // character.
        if (item.isLineBreak()) {
            out.push_back("lineBreak");
        } else if (auto unencoded = item.glyphCharacter()->as<GlyphCharacter::UnencodedGlyph>()) {
            out.push_back({{"glyph", unencoded->glyphName}, {"unencoded", true}});
        } else {
            // A character for which the font's map has no glyph name is still listed, with an
            // empty name, so the number of entries matches the content.
            out.push_back({{"glyph", lexicon->characterMap.glyphNameForGlyphCharacter(*item.glyphCharacter()).value_or("")}});
        }
    }
    return out;
}

}  // namespace kn::probe
