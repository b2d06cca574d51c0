"""Per-glyph facts of an open font: index, code points, advance width and outline bounds."""
from fontTools.pens.boundsPen import ControlBoundsPen
from fontTools.ttLib import TTFont  # noqa: F401 - the module offers the font class beside its function

__all__ = ["buildDictOfNamesets", "measureGlyphShapeBounds"]


def measureGlyphShapeBounds(glyphSet, glyphName):
    """(x, y, width, height) in font units of the glyph's control-point box, y being the top edge;
    None for a glyph without outline points (single-point contours do not count)."""
    pen = ControlBoundsPen(glyphSet, ignoreSinglePoints=True)
    glyphSet[glyphName].draw(pen)
    if pen.bounds is None:
        return None
    xMin, yMin, xMax, yMax = pen.bounds
    return (xMin, yMax, xMax - xMin, yMax - yMin)


def buildDictOfNamesets(TTFontObj, charactersUsed, allGlyphsUsed, measuredGlyphs=None):
    """(glyph records by name in glyph order, names of the glyphs without measured bounds).

    Unless `allGlyphsUsed`, only the glyphs of the characters of `charactersUsed` are measured; the
    names of the glyphs measured are added to `measuredGlyphs` when a set is given."""
    records = {}
    emptyGlyphs = set()
    codePointsUsed = {ord(character) for character in charactersUsed}
    glyphSet = TTFontObj.getGlyphSet()
    glyphOrder = TTFontObj.getGlyphOrder()
    reversedCmap = TTFontObj.get("cmap").buildReversed()
    metrics = TTFontObj["hmtx"]
    for glyphID, glyphName in enumerate(glyphOrder):
        unicodeValues = reversedCmap.get(glyphName) or set()
        shapeBounds = None
        if allGlyphsUsed or not codePointsUsed.isdisjoint(unicodeValues):
            shapeBounds = measureGlyphShapeBounds(glyphSet, glyphName)
            if measuredGlyphs is not None:
                measuredGlyphs.add(glyphName)
        records[glyphName] = {
            "glyphID": glyphID,
            "unicodeValues": unicodeValues,
            "width": metrics[glyphName][0],
            "shapeBounds": shapeBounds,
        }
        if shapeBounds is None:
            emptyGlyphs.add(glyphName)
    return records, emptyGlyphs
