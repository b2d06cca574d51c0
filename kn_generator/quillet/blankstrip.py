"""Removal of the characters and glyphs that a font lacks or draws empty, before a section is laid
out. Both functions answer (kept content of the same kind, missing ones, invalidly empty ones); the
characters are recorded as integer code points, the glyphs as names, in sets."""
import unicodedata

__all__ = ["removeMissingOrInvalidlyEmptyCharacters", "removeMissingOrInvalidlyEmptyGlyphs", "characterMayBeBlank"]

_BLANK_CATEGORIES = {"Zs", "Zl", "Zp", "Cc", "Cf"}


def characterMayBeBlank(character):
    """White space, control and format characters draw nothing by right (tabs, line breaks, joiners)."""
    return character.isspace() or unicodedata.category(character) in _BLANK_CATEGORIES


def removeMissingOrInvalidlyEmptyCharacters(sourceContent, fontBinaryLexicon, removeInvalidlyEmptyCharacters):
    """The text without the characters that the font's character map lacks and, when the flag is
    true, without those whose glyph is empty although it should draw something."""
    cmap = fontBinaryLexicon.unicodeValuesToGlyphNames
    characters = set(sourceContent)
    missing = {ord(c) for c in characters if ord(c) not in cmap and not characterMayBeBlank(c)}
    invalidlyEmpty = set()
    if removeInvalidlyEmptyCharacters:
        drawing = [c for c in characters if ord(c) in cmap and not characterMayBeBlank(c)]
        fontBinaryLexicon.measureGlyphs({cmap[ord(c)] for c in drawing})
        invalidlyEmpty = {ord(c) for c in drawing if fontBinaryLexicon.glyphIsMeasuredEmpty(cmap[ord(c)])}
    removed = missing | invalidlyEmpty
    if not removed:
        return sourceContent, missing, invalidlyEmpty
    return sourceContent.translate(dict.fromkeys(removed)), missing, invalidlyEmpty


def _glyphShouldDraw(fontBinaryLexicon, glyphName):
    unicodeValues = fontBinaryLexicon.glyphs[glyphName]["unicodeValues"]
    return bool(unicodeValues) and not any(characterMayBeBlank(chr(codePoint)) for codePoint in unicodeValues)


def removeMissingOrInvalidlyEmptyGlyphs(sourceContent, fontBinaryLexicon, removeInvalidlyEmptyGlyphs):
    """The list of glyph names without the names the font lacks and, when the flag is true, without
    the empty glyphs that have characters, none of them white space, control or format."""
    glyphs = fontBinaryLexicon.glyphs
    missing = set()
    invalidlyEmpty = set()
    if removeInvalidlyEmptyGlyphs:
        fontBinaryLexicon.measureGlyphs([name for name in set(sourceContent) if name in glyphs])
    kept = []
    for glyphName in sourceContent:
        if glyphName not in glyphs:
            missing.add(glyphName)
        elif (
            removeInvalidlyEmptyGlyphs
            and _glyphShouldDraw(fontBinaryLexicon, glyphName)
            and fontBinaryLexicon.glyphIsMeasuredEmpty(glyphName)
        ):
            invalidlyEmpty.add(glyphName)
        else:
            kept.append(glyphName)
    return kept, missing, invalidlyEmpty
