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


def _reversedUnicodeCmap(cmapTable):
    """Glyph name to the set of its code points over every Unicode subtable of the cmap (what
    fontTools' `buildReversed` gives); a code point that several subtables map alike counts once."""
    pairs = set()
    for subtable in cmapTable.tables:
        if subtable.isUnicode():
            pairs.update(subtable.cmap.items())
    reversedCmap = {}
    for codePoint, glyphName in pairs:
        codePoints = reversedCmap.get(glyphName)
        if codePoints is None:
            reversedCmap[glyphName] = {codePoint}
        else:
            codePoints.add(codePoint)
    return reversedCmap


def buildDictOfNamesets(TTFontObj, charactersUsed, allGlyphsUsed, measuredGlyphs=None):
    """(glyph records by name in glyph order, names of the glyphs without measured bounds).

    Unless `allGlyphsUsed`, only the glyphs of the characters of `charactersUsed` are measured; the
    names of the glyphs measured are added to `measuredGlyphs` when a set is given."""
    records = {}
    emptyGlyphs = set()
    codePointsUsed = {ord(character) for character in charactersUsed}
    glyphOrder = TTFontObj.getGlyphOrder()
    reversedCmap = _reversedUnicodeCmap(TTFontObj["cmap"])
    metrics = TTFontObj["hmtx"]
    widths = getattr(metrics, "metrics", None)
    if not isinstance(widths, dict):
        widths = {glyphName: metrics[glyphName] for glyphName in glyphOrder}
    if allGlyphsUsed:
        glyphsToMeasure = None
    else:
        glyphsToMeasure = {glyphName for glyphName, codePoints in reversedCmap.items() if not codePointsUsed.isdisjoint(codePoints)}
    glyphSet = None
    for glyphID, glyphName in enumerate(glyphOrder):
        unicodeValues = reversedCmap.get(glyphName) or set()
        shapeBounds = None
        if glyphsToMeasure is None or glyphName in glyphsToMeasure:
            if glyphSet is None:
                glyphSet = TTFontObj.getGlyphSet()
            shapeBounds = measureGlyphShapeBounds(glyphSet, glyphName)
            if measuredGlyphs is not None:
                measuredGlyphs.add(glyphName)
        records[glyphName] = {
            "glyphID": glyphID,
            "unicodeValues": unicodeValues,
            "width": widths[glyphName][0],
            "shapeBounds": shapeBounds,
        }
        if shapeBounds is None:
            emptyGlyphs.add(glyphName)
    return records, emptyGlyphs
