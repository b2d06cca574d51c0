// A recipe's lines of glyphs for one font.
#include "app/content/content_step.hpp"
#include "app/typography/font_lexicon.hpp"
#include "app/typography/glyph_emptiness.hpp"
#include "app/typography/glyph_name_rules.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn::content {

namespace {

// Whether a glyph of this class stays: a missing one only when missing glyphs stay, an empty or
// undetermined one when it is expected to be empty or empty glyphs stay.
bool keeps(const GlyphEmptiness& emptiness, bool removeEmptyGlyphs, bool removeMissingGlyphs) {
    switch (emptiness.kind) {
        case GlyphEmptiness::Kind::notInFont: return !removeMissingGlyphs;
        case GlyphEmptiness::Kind::notEmpty: return true;
        case GlyphEmptiness::Kind::empty:
        // With removeEmptyGlyphs set, a glyph whose isExpected is false gives false || false and
        // is dropped, while an expected one stays.
        case GlyphEmptiness::Kind::metricsMissing: return emptiness.isExpected || !removeEmptyGlyphs;
    }
    return true;
}

GridLayout::ContentItem item(const FontLexicon& lexicon, const std::string& name) {
    if (auto glyphCharacter = lexicon.characterMap.glyphCharacterForGlyphNamed(name)) {
        return GridLayout::ContentItem::glyph(std::move(*glyphCharacter));
    }
    return GridLayout::ContentItem::glyph(GlyphCharacter::unencodedGlyph(name));
}

}  // namespace

std::vector<GridLayout::ContentItem> ContentStep::contentLines(bool removeEmptyGlyphs, bool removeMissingGlyphs,
                                                               const FontLexicon& lexicon) const {
    const bool everyGlyph = allGlyphs() != nullptr;
    // interpretation() is none for all glyphs, so the comparison alone would be false for them;
    // everyGlyph has to be tested as well.
    const bool glyphNameMode = everyGlyph || interpretation() == StringInterpretation::glyphSet;
    bool keepLineBreaks = false;
    if (auto text = textInput()) keepLineBreaks = text->keepLineBreaks.value_or(true);
    if (auto doc = document()) keepLineBreaks = doc->keepLineBreaks.value_or(true);
    // shared holds the characters that text only views, so it has to stay alive while text is in
    // use.
    const SharedText shared = contentText();
    const std::string_view text = shared ? std::string_view(*shared) : std::string_view();
    const auto lines = GridLayout::contentParagraphs(
        text, keepLineBreaks,
        glyphNameMode ? GridLayout::LineBreakInterpretation::glyphSeparator : GridLayout::LineBreakInterpretation::literal);

    // With both flags off, keeps would return true for each class, so the glyph-name branch can
    // skip the emptiness lookup. The character branch needs the lookup anyway, since it also
    // supplies the glyph's name.
    const bool classifies = removeEmptyGlyphs || removeMissingGlyphs;
    std::vector<GridLayout::ContentItem> items;
    for (size_t index = 0; index < lines.size(); ++index) {
        // The break goes in before each line but the first, so three lines get two breaks, even
        // when a line's glyphs are all dropped.
        if (index > 0) items.push_back(GridLayout::ContentItem::lineBreak());
        if (glyphNameMode) {
            // All glyphs take their names from the font and ignore the line itself, so they rely
            // on contentParagraphs giving exactly one line for the empty text; a second line would
            // repeat the whole set.
            const auto names = everyGlyph ? lexicon.characterMap.glyphNames() : glyphNames(lines[index]);
            for (const auto& name : names) {
                if (classifies &&
                    !keeps(font_lexicon::emptiness(lexicon, std::string_view(name)), removeEmptyGlyphs, removeMissingGlyphs)) {
                    continue;
                }
                items.push_back(item(lexicon, name));
            }
        } else {
            for (char32_t scalar : unicode::codePoints(lines[index])) {
                auto [emptiness, name] = font_lexicon::emptiness(lexicon, scalar);
                if (keeps(emptiness, removeEmptyGlyphs, removeMissingGlyphs)) items.push_back(item(lexicon, name));
            }
        }
    }
    return items;
}

}  // namespace kn::content
