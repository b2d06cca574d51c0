"""Per-glyph facts of an open font: index, code points, advance width and outline bounds."""
import array
import collections.abc
import itertools
import operator
import struct
import sys

from fontTools.pens.boundsPen import ControlBoundsPen
from fontTools.ttLib import TTFont  # noqa: F401 - the module offers the font class beside its function
from fontTools.ttLib.tables._g_l_y_f import Glyph, flagOnCurve
from fontTools.ttLib.tables._p_o_s_t import standardGlyphOrder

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


class OutlineBounds:
    """`measureGlyphShapeBounds` for the glyphs of one open font. A simple TrueType glyph is read
    straight from its bytes in the glyf table, without building fontTools' objects for every glyph
    of the font; composite glyphs, CFF outlines and anything unusual go through the glyph set."""

    def __init__(self, font, glyphIDs=None):
        self._font = font
        self._glyphSet = None
        self._glyfData = None
        self._locations = None
        self._glyphIDs = None
        self._metrics = None
        try:
            self._prepareGlyf(glyphIDs)
        except Exception:
            self._glyfData = None

    def _prepareGlyf(self, glyphIDs):
        font = self._font
        if "glyf" not in font or "loca" not in font or "CFF " in font or "CFF2" in font:
            return
        glyphOrder = font.getGlyphOrder()
        locations = array.array("I" if font["head"].indexToLocFormat else "H")
        if locations.itemsize != (4 if font["head"].indexToLocFormat else 2):
            return
        locations.frombytes(font.getTableData("loca"))
        if sys.byteorder != "big":
            locations.byteswap()
        if not font["head"].indexToLocFormat:
            locations = [location * 2 for location in locations]
        if len(locations) != len(glyphOrder) + 1:
            return
        data = font.getTableData("glyf")
        # Locations out of order or past the table make fontTools refuse the table: leave that
        # to it.
        if locations[-1] > len(data) or not all(map(operator.le, locations, itertools.islice(locations, 1, None))):
            return
        self._metrics = horizontalMetrics(font)
        self._locations = locations
        self._glyphIDs = glyphIDs if glyphIDs is not None else {glyphName: glyphID for glyphID, glyphName in enumerate(glyphOrder)}
        self._glyfData = data

    def _simpleGlyphBounds(self, glyphName):
        """The bounds of a simple glyph read from its bytes; False when the glyph set must measure it."""
        glyphID = self._glyphIDs.get(glyphName)
        if glyphID is None:
            return False
        start, end = self._locations[glyphID], self._locations[glyphID + 1]
        if start == end:
            return None
        data = self._glyfData[start:end]
        if len(data) < 10:
            return False
        (contourCount,) = struct.unpack(">h", data[:2])
        if contourCount == 0:
            return None
        if contourCount < 0:
            return False
        glyph = Glyph(data)
        try:
            glyph.expand(None)
        except Exception:
            return False
        coordinates, ends, flags = glyph.coordinates, glyph.endPtsOfContours, glyph.flags
        xs = []
        ys = []
        start = 0
        for end in ends:
            end += 1
            if end <= start:
                return False
            if end - start > 1 or not flags[start] & flagOnCurve:
                for index in range(start, end):
                    x, y = coordinates[index]
                    xs.append(x)
                    ys.append(y)
            start = end
        if not xs:
            return None
        offset = self._metrics[glyphName][1] - glyph.xMin
        xMin, xMax, yMin, yMax = min(xs) + offset, max(xs) + offset, min(ys), max(ys)
        return (xMin, yMax, xMax - xMin, yMax - yMin)

    def __call__(self, glyphName):
        if self._glyfData is not None:
            bounds = self._simpleGlyphBounds(glyphName)
            if bounds is not False:
                return bounds
        if self._glyphSet is None:
            self._glyphSet = self._font.getGlyphSet()
        return measureGlyphShapeBounds(self._glyphSet, glyphName)


def horizontalMetrics(font):
    """Glyph name to (advance width, left side bearing), as fontTools' hmtx table gives them. A
    well-formed table that is not loaded yet is read straight from its bytes, without building
    fontTools' table object; anything it would warn about or refuse is left to fontTools."""
    try:
        metrics = _horizontalMetricsFromBytes(font)
    except Exception:
        metrics = None
    if metrics is None:
        table = font["hmtx"]
        metrics = getattr(table, "metrics", None)
        if not isinstance(metrics, dict):
            metrics = {glyphName: table[glyphName] for glyphName in font.getGlyphOrder()}
    return metrics


def _horizontalMetricsFromBytes(font):
    if font.isLoaded("hmtx") or "hmtx" not in font or "hhea" not in font:
        return None
    glyphOrder = font.getGlyphOrder()
    glyphCount = int(font["maxp"].numGlyphs)
    longCount = int(font["hhea"].numberOfHMetrics)
    if len(glyphOrder) != glyphCount or not 0 < longCount <= glyphCount:
        return None
    data = font.getTableData("hmtx")
    if len(data) != 4 * longCount + 2 * (glyphCount - longCount):
        return None
    longMetrics = array.array("H")
    longMetrics.frombytes(data[:4 * longCount])
    sideBearings = array.array("h")
    sideBearings.frombytes(data[:4 * longCount])
    if sys.byteorder != "big":
        longMetrics.byteswap()
        sideBearings.byteswap()
    advances = longMetrics[0::2]
    if max(advances) > 32767:
        return None
    sideBearings = sideBearings[1::2]
    if glyphCount > longCount:
        advances.extend(itertools.repeat(advances[-1], glyphCount - longCount))
        shortSideBearings = array.array("h")
        shortSideBearings.frombytes(data[4 * longCount:])
        if sys.byteorder != "big":
            shortSideBearings.byteswap()
        sideBearings.extend(shortSideBearings)
    return dict(zip(glyphOrder, zip(advances, sideBearings)))


def _pascalStrings(data, count):
    """`count` Pascal strings from the start of `data`, an empty text for each one that is cut off."""
    text = data.decode("latin-1")
    strings = []
    append = strings.append
    index = 0
    size = len(text)
    for _ in range(count):
        length = ord(text[index]) if index < size else 0
        index += 1
        append("" if size <= index + length - 1 else text[index:index + length])
        index += length
    return strings


def readGlyphOrder(font):
    """Sets the font's glyph order from a post table of format 2 read straight from its bytes,
    naming glyphs as fontTools does (unnamed ones "glyphNNNNN", repeated names with "#n"); any
    other font keeps fontTools' own way."""
    try:
        _readPostGlyphOrder(font)
    except Exception:
        pass


def _readPostGlyphOrder(font):
    if "CFF " in font or "post" not in font or hasattr(font, "glyphOrder"):
        return
    data = font.getTableData("post")
    if len(data) < 34 or data[:4] != b"\x00\x02\x00\x00":
        return
    glyphCount = int(font["maxp"].numGlyphs)
    (namedCount,) = struct.unpack(">H", data[32:34])
    namedCount = min(namedCount, glyphCount)
    indices = array.array("H")
    indices.frombytes(data[34:34 + 2 * namedCount])
    if len(indices) != namedCount or not namedCount:
        return
    if sys.byteorder != "big":
        indices.byteswap()
    extraNames = _pascalStrings(data[34 + 2 * namedCount:], max(indices) - 257)
    extraCount = len(extraNames)
    names = [""] * glyphCount
    for glyphID, index in enumerate(indices):
        if index > 257:
            names[glyphID] = extraNames[index - 258] if index - 258 < extraCount else ""
        else:
            names[glyphID] = standardGlyphOrder[index]
    if "" in names or len(set(names)) != glyphCount:
        allNames = {}
        for glyphID in range(glyphCount):
            glyphName = names[glyphID]
            if glyphName == "":
                glyphName = "glyph%.5d" % glyphID
            if glyphName in allNames:
                n = allNames[glyphName]
                while (glyphName + "#" + str(n)) in allNames:
                    n += 1
                allNames[glyphName] = n + 1
                glyphName = glyphName + "#" + str(n)
            names[glyphID] = glyphName
            allNames[glyphName] = 1
    font.setGlyphOrder(names)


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


class GlyphRecords(collections.abc.Mapping):
    """Glyph name to the glyph's record ({"glyphID", "unicodeValues", "width", "shapeBounds"}), in
    glyph order. A record is made when it is first asked for and then kept (its "shapeBounds" is
    filled in place), so that a font of many thousand glyphs costs only the records a proof uses."""

    def __init__(self, glyphIDs, reversedCmap, widths):
        self._glyphIDs = glyphIDs
        self._reversedCmap = reversedCmap
        self._widths = widths
        self._records = {}

    def __getitem__(self, glyphName):
        record = self._records.get(glyphName)
        if record is None:
            record = {
                "glyphID": self._glyphIDs[glyphName],
                "unicodeValues": self._reversedCmap.get(glyphName) or set(),
                "width": self._widths[glyphName][0],
                "shapeBounds": None,
            }
            self._records[glyphName] = record
        return record

    def __contains__(self, glyphName):
        return glyphName in self._glyphIDs

    def __iter__(self):
        return iter(self._glyphIDs)

    def __len__(self):
        return len(self._glyphIDs)

    def __repr__(self):
        return "GlyphRecords(%d glyphs)" % len(self)

    def characterOrder(self, glyphNames):
        """The code points of the glyphs of `glyphNames` in that order, each glyph's in ascending
        order, without making records."""
        codePointsOf = self._reversedCmap.get
        return [
            codePoint
            for codePoints in map(codePointsOf, glyphNames)
            if codePoints
            for codePoint in (sorted(codePoints) if len(codePoints) > 1 else codePoints)
        ]


def buildDictOfNamesets(TTFontObj, charactersUsed, allGlyphsUsed, measuredGlyphs=None):
    """(glyph records by name in glyph order, names of the glyphs without measured bounds).

    Unless `allGlyphsUsed`, only the glyphs of the characters of `charactersUsed` are measured; the
    names of the glyphs measured are added to `measuredGlyphs` when a set is given."""
    codePointsUsed = {ord(character) for character in charactersUsed}
    glyphOrder = TTFontObj.getGlyphOrder()
    reversedCmap = _reversedUnicodeCmap(TTFontObj["cmap"])
    widths = horizontalMetrics(TTFontObj)
    if allGlyphsUsed:
        glyphsToMeasure = None
    else:
        glyphsToMeasure = {glyphName for glyphName, codePoints in reversedCmap.items() if not codePointsUsed.isdisjoint(codePoints)}
    glyphIDs = {glyphName: glyphID for glyphID, glyphName in enumerate(glyphOrder)}
    if not widths.keys() >= glyphIDs.keys():
        for glyphName in glyphIDs:
            widths[glyphName]  # raises for the first glyph without metrics
    records = GlyphRecords(glyphIDs, reversedCmap, widths)
    if glyphsToMeasure is None:
        namesToMeasure = glyphOrder
    else:
        namesToMeasure = [glyphName for glyphName in glyphOrder if glyphName in glyphsToMeasure]
    emptyGlyphs = set(records) if glyphsToMeasure is not None else set()
    if namesToMeasure:
        measure = OutlineBounds(TTFontObj, glyphIDs)
        for glyphName in namesToMeasure:
            shapeBounds = measure(glyphName)
            records[glyphName]["shapeBounds"] = shapeBounds
            if shapeBounds is None:
                emptyGlyphs.add(glyphName)
            else:
                emptyGlyphs.discard(glyphName)
        if measuredGlyphs is not None:
            measuredGlyphs.update(namesToMeasure)
    return records, emptyGlyphs
