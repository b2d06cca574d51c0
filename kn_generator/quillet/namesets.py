"""Per-glyph facts of an open font: index, code points, advance width and outline bounds."""
import array
import itertools
import operator
import struct
import sys

from . import fontbytes

__all__ = ["buildDictOfNamesets", "measureGlyphShapeBounds"]


def measureGlyphShapeBounds(glyphSet, glyphName):
    """(x, y, width, height) in font units of the glyph's control-point box, y being the top edge;
    None for a glyph without outline points (single-point contours do not count)."""
    from fontTools.pens.boundsPen import ControlBoundsPen

    pen = ControlBoundsPen(glyphSet, ignoreSinglePoints=True)
    glyphSet[glyphName].draw(pen)
    if pen.bounds is None:
        return None
    xMin, yMin, xMax, yMax = pen.bounds
    return (xMin, yMax, xMax - xMin, yMax - yMin)


_ARG_1_AND_2_ARE_WORDS = 0x0001
_ARGS_ARE_XY_VALUES = 0x0002
_WE_HAVE_A_SCALE = 0x0008
_MORE_COMPONENTS = 0x0020
_WE_HAVE_AN_X_AND_Y_SCALE = 0x0040
_WE_HAVE_A_TWO_BY_TWO = 0x0080
_WE_HAVE_INSTRUCTIONS = 0x0100
# Deeper nesting than this is left to fontTools, which also tells a glyph that contains itself.
_MOST_COMPONENT_DEPTH = 32


class _Unusual(Exception):
    """A glyph that the glyph set measures."""


class OutlineBounds:
    """`measureGlyphShapeBounds` for the glyphs of one open font. TrueType glyphs are read straight
    from their bytes in the glyf table, composites through their components' boxes, without building
    fontTools' objects; CFF outlines, components placed by points or turned, and anything unusual go
    through the font's glyph set."""

    def __init__(self, font, glyphIDs=None, metrics=None):
        self._font = font
        self._glyphSet = None
        self._glyfData = None
        self._locations = None
        self._glyphIDs = None
        self._glyphOrder = None
        self._metrics = None
        # Glyph name to its box (xMin, yMin, xMax, yMax) or None, as drawn: components are shared.
        self._boxes = {}
        try:
            self._prepareGlyf(glyphIDs, metrics)
        except Exception:
            self._glyfData = None

    def _prepareGlyf(self, glyphIDs, metrics):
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
        # Bytes past the last glyph make fontTools warn ("too much 'glyf' table data").
        if len(data) - locations[-1] >= 4:
            return
        self._glyphIDs = glyphIDs if glyphIDs is not None else fontbytes.glyphIndices(glyphOrder)
        self._metrics = metrics if metrics is not None else horizontalMetrics(font, self._glyphIDs)
        self._locations = locations
        self._glyphOrder = glyphOrder
        self._glyfData = data

    def _box(self, glyphName, depth):
        """The glyph's box as fontTools' glyph set draws it: a simple glyph moved by its side
        bearing less its xMin, a composite its components' boxes as placed (its own side bearing
        does not move it). _Unusual for what only the glyph set measures."""
        if glyphName in self._boxes:
            return self._boxes[glyphName]
        if depth > _MOST_COMPONENT_DEPTH:
            raise _Unusual()
        glyphID = self._glyphIDs.get(glyphName)
        if glyphID is None:
            raise _Unusual()
        start, end = self._locations[glyphID], self._locations[glyphID + 1]
        box = None
        if start != end:
            data = self._glyfData[start:end]
            if len(data) < 10:
                raise _Unusual()
            contourCount, xMin = struct.unpack(">hh", data[:4])
            if contourCount > 0:
                try:
                    box = fontbytes.simpleGlyphBox(data, contourCount)
                except (ValueError, IndexError, struct.error):
                    raise _Unusual() from None
                if box is not None:
                    offset = self._metrics[glyphName][1] - xMin
                    if offset:
                        box = (box[0] + offset, box[1], box[2] + offset, box[3])
            elif contourCount == -1:
                box = self._compositeBox(data, depth)
            else:
                # fontTools reads only -1 as a composite; another negative count it reads as
                # contours from the wrong bytes, or refuses.
                raise _Unusual()
        self._boxes[glyphName] = box
        return box

    def _compositeBox(self, data, depth):
        try:
            components = _components(data)
        except (IndexError, struct.error):
            raise _Unusual() from None
        box = None
        glyphOrder = self._glyphOrder
        for glyphID, xx, yy, dx, dy in components:
            if glyphID >= len(glyphOrder):
                raise _Unusual()
            componentBox = self._box(glyphOrder[glyphID], depth + 1)
            if componentBox is None:
                continue
            x0, y0, x1, y1 = componentBox
            x0, x1 = xx * x0 + dx, xx * x1 + dx
            y0, y1 = yy * y0 + dy, yy * y1 + dy
            placed = (min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1))
            if box is None:
                box = placed
            else:
                box = (min(box[0], placed[0]), min(box[1], placed[1]), max(box[2], placed[2]), max(box[3], placed[3]))
        return box

    def __call__(self, glyphName):
        if self._glyfData is not None:
            try:
                box = self._box(glyphName, 0)
            except _Unusual:
                pass
            else:
                if box is None:
                    return None
                xMin, yMin, xMax, yMax = box
                return (xMin, yMax, xMax - xMin, yMax - yMin)
        if self._glyphSet is None:
            self._glyphSet = self._font.getGlyphSet()
        return measureGlyphShapeBounds(self._glyphSet, glyphName)


def _components(data):
    """(glyph index, x scale, y scale, x offset, y offset) of each component of a composite glyph's
    bytes, scales as fontTools gives them (1 without a scale, else the 2.14 value as float).
    _Unusual for components placed by matching points or turned by a two-by-two matrix with
    anything off its diagonal, and for bytes fontTools would refuse or warn about."""
    components = []
    position = 10
    more = True
    haveInstructions = False
    while more:
        flags, glyphID = struct.unpack_from(">HH", data, position)
        position += 4
        if not flags & _ARGS_ARE_XY_VALUES:
            raise _Unusual()
        if flags & _ARG_1_AND_2_ARE_WORDS:
            dx, dy = struct.unpack_from(">hh", data, position)
            position += 4
        else:
            dx, dy = struct.unpack_from(">bb", data, position)
            position += 2
        xx = yy = 1
        if flags & _WE_HAVE_A_SCALE:
            (scale,) = struct.unpack_from(">h", data, position)
            xx = yy = scale / 16384
            position += 2
        elif flags & _WE_HAVE_AN_X_AND_Y_SCALE:
            xScale, yScale = struct.unpack_from(">hh", data, position)
            xx, yy = xScale / 16384, yScale / 16384
            position += 4
        elif flags & _WE_HAVE_A_TWO_BY_TWO:
            xScale, scale01, scale10, yScale = struct.unpack_from(">hhhh", data, position)
            if scale01 or scale10:
                raise _Unusual()
            xx, yy = xScale / 16384, yScale / 16384
            position += 8
        components.append((glyphID, xx, yy, dx, dy))
        more = flags & _MORE_COMPONENTS
        haveInstructions = haveInstructions or flags & _WE_HAVE_INSTRUCTIONS
    if haveInstructions:
        (instructionLength,) = struct.unpack_from(">h", data, position)
        if instructionLength < 0 or len(data) - (position + 2 + instructionLength) >= 4:
            raise _Unusual()
    return components


def horizontalMetrics(font, glyphIDs=None):
    """Glyph name to (advance width, left side bearing), as fontTools' hmtx table gives them. A
    well-formed table that is not loaded yet is read straight from its bytes, without building
    fontTools' table object; anything it would warn about or refuse is left to fontTools.
    `glyphIDs` may give the font's glyph order's names to their indices."""
    try:
        metrics = _horizontalMetricsFromBytes(font, glyphIDs)
    except Exception:
        metrics = None
    if metrics is None:
        table = font["hmtx"]
        metrics = getattr(table, "metrics", None)
        if not isinstance(metrics, dict):
            metrics = {glyphName: table[glyphName] for glyphName in font.getGlyphOrder()}
    return metrics


def _horizontalMetricsFromBytes(font, glyphIDs):
    if font.isLoaded("hmtx") or "hmtx" not in font or "hhea" not in font:
        return None
    glyphOrder = font.getGlyphOrder()
    if len(glyphOrder) != int(font["maxp"].numGlyphs):
        return None
    return fontbytes.horizontalMetricsFromBytes(font.getTableData("hmtx"), glyphOrder, int(font["hhea"].numberOfHMetrics), glyphIDs)


def readGlyphOrder(font):
    """Sets the font's glyph order from its bytes, naming glyphs as fontTools does: a font of CFF
    outlines from its charset, another from a post table of format 2 (unnamed glyphs "glyphNNNNN",
    repeated names with "#n"); any other font keeps fontTools' own way."""
    try:
        if hasattr(font, "glyphOrder") or font.isLoaded("CFF "):
            return
        glyphCount = int(font["maxp"].numGlyphs)
        if "CFF " in font:
            names = _cffGlyphNames(font)
            if len(names) != glyphCount:
                return
        elif "post" in font:
            names = fontbytes.postGlyphNames(font.getTableData("post"), glyphCount)
        else:
            return
        if names is not None:
            font.setGlyphOrder(names)
    except Exception:
        pass


def _cffGlyphNames(font):
    """The charset's glyph names, reading only the parts of the CFF table that give them."""
    if isinstance(font, fontbytes.FontBytes):
        start, length = font.tableLocation("CFF ")
        return fontbytes.cffGlyphNames(lambda offset, size: font.readAt(start + offset, size), length)
    data = font.getTableData("CFF ")
    return fontbytes.cffGlyphNames(lambda offset, size: data[offset:offset + size], len(data))


def _unicodeMaps(cmapTable):
    """The maps of the cmap's Unicode subtables, each once (fontTools shares one map between
    subtables at the same offset), largest first."""
    maps = []
    seen = set()
    for subtable in cmapTable.tables:
        if subtable.isUnicode() and id(subtable.cmap) not in seen:
            seen.add(id(subtable.cmap))
            maps.append(subtable.cmap)
    maps.sort(key=len, reverse=True)
    return maps


def _reversedUnicodeCmap(cmapTable, maps=None):
    """Glyph name to the set of its code points over every Unicode subtable of the cmap (what
    fontTools' `buildReversed` gives). Subtables mostly repeat one another (a font's BMP map is
    mostly part of its full one), so the largest map is walked once and the others only for what
    they add."""
    if maps is None:
        maps = _unicodeMaps(cmapTable)
    reversedCmap = {}
    if not maps:
        return reversedCmap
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


class CodePointsByGlyph:
    """Glyph name to the set of its code points over every Unicode subtable of the cmap, as
    `_reversedUnicodeCmap` gives it, kept compact: most glyphs have one code point, which is kept
    as a number; only glyphs with several keep a set. A set is made when a glyph is asked for."""

    def __init__(self, maps):
        largest = maps[0] if maps else {}
        # Every glyph of the largest map with one of its code points, then the others it has there
        # and what the other maps add. Fonts of thousands of glyphs are walked without a step per
        # glyph: only the code points that are not a glyph's kept one, and what the other maps
        # add, are visited one by one.
        single = dict(zip(largest.values(), largest.keys()))
        several = {}
        if len(single) != len(largest):
            others = itertools.compress(largest.items(), map(operator.ne, largest.keys(), map(single.__getitem__, largest.values())))
            for codePoint, glyphName in others:
                codePoints = several.get(glyphName)
                if codePoints is None:
                    several[glyphName] = {single[glyphName], codePoint}
                else:
                    codePoints.add(codePoint)
        for codeMap in maps[1:]:
            if all(map(operator.eq, map(largest.get, codeMap.keys()), codeMap.values())):
                continue  # nothing that the largest map does not hold
            for codePoint, glyphName in codeMap.items() - largest.items():
                codePoints = several.get(glyphName)
                if codePoints is not None:
                    codePoints.add(codePoint)
                elif glyphName not in single:
                    single[glyphName] = codePoint
                elif single[glyphName] != codePoint:
                    several[glyphName] = {single[glyphName], codePoint}
        self._single = single
        self._several = several

    def get(self, glyphName):
        """A new set of the glyph's code points; None for a glyph without any."""
        codePoints = self._several.get(glyphName)
        if codePoints is not None:
            return set(codePoints)
        codePoint = self._single.get(glyphName)
        return None if codePoint is None else {codePoint}

    def inGlyphOrder(self, glyphNames):
        """The code points of the glyphs of `glyphNames` in that order, each glyph's ascending."""
        single = self._single
        if not self._several:
            return list(map(single.__getitem__, filter(single.__contains__, glyphNames)))
        several = {glyphName: sorted(codePoints) for glyphName, codePoints in self._several.items()}
        order = []
        for glyphName in glyphNames:
            codePoints = several.get(glyphName)
            if codePoints is not None:
                order.extend(codePoints)
            elif glyphName in single:
                order.append(single[glyphName])
        return order


class GlyphRecords(fontbytes.GlyphMapping):
    """Glyph name to the glyph's record ({"glyphID", "unicodeValues", "width", "shapeBounds"}), in
    glyph order. A record is made when it is first asked for and then kept (its "shapeBounds" is
    filled in place), so that a font of many thousand glyphs costs only the records a proof uses.
    `reversedCmap` is a mapping of glyph names to sets of code points or a `CodePointsByGlyph`."""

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

    def __repr__(self):
        return "GlyphRecords(%d glyphs)" % len(self)

    def characterOrder(self, glyphNames):
        """The code points of the glyphs of `glyphNames` in that order, each glyph's in ascending
        order, without making records."""
        if isinstance(self._reversedCmap, CodePointsByGlyph):
            return self._reversedCmap.inGlyphOrder(glyphNames)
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
    maps = _unicodeMaps(TTFontObj["cmap"])
    reversedCmap = CodePointsByGlyph(maps)
    glyphIDs = fontbytes.glyphIndices(glyphOrder)
    widths = horizontalMetrics(TTFontObj, glyphIDs)
    if not widths.keys() >= glyphIDs.keys():
        for glyphName in glyphIDs:
            widths[glyphName]  # raises for the first glyph without metrics
    records = GlyphRecords(glyphIDs, reversedCmap, widths)
    if allGlyphsUsed:
        namesToMeasure = glyphOrder
        emptyGlyphs = set()
    else:
        # The glyphs that some Unicode subtable maps a used character to, in glyph order.
        glyphsToMeasure = {codeMap[codePoint] for codeMap in maps for codePoint in codePointsUsed if codePoint in codeMap}
        namesToMeasure = sorted((glyphName for glyphName in glyphsToMeasure if glyphName in glyphIDs), key=glyphIDs.__getitem__)
        emptyGlyphs = set(glyphIDs)
    if namesToMeasure:
        measure = OutlineBounds(TTFontObj, glyphIDs, widths)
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
