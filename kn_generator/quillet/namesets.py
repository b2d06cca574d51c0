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
    fontTools' `buildReversed` gives). Subtables mostly repeat one another (fontTools shares one
    map between subtables at the same offset, and a font's BMP map is mostly part of its full
    one), so the largest map is walked once and the others only for what they add."""
    maps = []
    seen = set()
    for subtable in cmapTable.tables:
        if subtable.isUnicode() and id(subtable.cmap) not in seen:
            seen.add(id(subtable.cmap))
            maps.append(subtable.cmap)
    reversedCmap = {}
    if not maps:
        return reversedCmap
    maps.sort(key=len, reverse=True)
    largest = maps[0]
    pairs = [largest.items()] + [codeMap.items() - largest.items() for codeMap in maps[1:]]
    for items in pairs:
        for codePoint, glyphName in items:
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
    # Every glyph gets its record first; the few glyphs to measure are measured after, so that the
    # loop over a large font's glyphs does no more than build the records.
    codePointsOf = reversedCmap.get
    records = {
        glyphName: {"glyphID": glyphID, "unicodeValues": codePointsOf(glyphName) or set(), "width": widths[glyphName][0], "shapeBounds": None}
        for glyphID, glyphName in enumerate(glyphOrder)
    }
    if glyphsToMeasure is None:
        namesToMeasure = glyphOrder
    else:
        namesToMeasure = [glyphName for glyphName in glyphOrder if glyphName in glyphsToMeasure]
    emptyGlyphs = set(records) if glyphsToMeasure is not None else set()
    if namesToMeasure:
        glyphSet = TTFontObj.getGlyphSet()
        for glyphName in namesToMeasure:
            shapeBounds = measureGlyphShapeBounds(glyphSet, glyphName)
            records[glyphName]["shapeBounds"] = shapeBounds
            if shapeBounds is None:
                emptyGlyphs.add(glyphName)
            else:
                emptyGlyphs.discard(glyphName)
        if measuredGlyphs is not None:
            measuredGlyphs.update(namesToMeasure)
    return records, emptyGlyphs
