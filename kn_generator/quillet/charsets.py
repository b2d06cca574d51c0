"""Facts of one font file, read once and kept as plain values: from the file's bytes where they
are plain (see `fontbytes`), else with fontTools."""
import gc
import os
import struct

from AppKit import NSLocale

from . import fontbytes, namesets, validate

__all__ = ["DavuvirOzizUzeduz", "fontFileProblem", "locationStyleName", "parseVersionString", "getOpenTypeFeaturesFromFontToolsTTFont", "namedInstanceVariations",
           "axisValuesNotDrawnAsSet"]

_DIGITS = "0123456789"
_MOST_VERSION_DIGITS = 5


def _usable(value):
    return value is not None and value is not False and not (type(value) in (int, float) and value == 0) and value != ""


def TTFont(*arguments, **options):
    """fontTools' font, imported when a font first needs it."""
    from fontTools.ttLib import TTFont as fontToolsFont

    return fontToolsFont(*arguments, **options)


def _errorReport():
    """The formatted report of the error being handled."""
    import traceback

    return traceback.format_exc()


def _sfntLayoutTypes():
    # drawBot's table of AAT feature types and selectors by OpenType tag.
    from drawBot.context.tools import SFNTLayoutTypes

    return SFNTLayoutTypes


def parseVersionString(versionString):
    """(major, minor) digit texts of the first "digits.digits" of a version text, or None."""
    if type(versionString) is not str:
        return None
    major = ""
    minor = ""
    fillingMajor = True
    for character in versionString:
        isDigit = character in _DIGITS
        if fillingMajor:
            if isDigit and len(major) < _MOST_VERSION_DIGITS:
                major += character
            elif character == "." and major:
                fillingMajor = False
            elif not major:
                continue
            else:
                return None
        else:
            if isDigit and len(minor) < _MOST_VERSION_DIGITS:
                minor += character
            elif minor:
                break
            else:
                return None
    return (major, minor)


def getOpenTypeFeaturesFromFontToolsTTFont(TTFontObj):
    """The feature tags that the font's GPOS, GSUB and AAT feat tables offer, sorted."""
    tags = set()
    try:
        for tableTag in ("GPOS", "GSUB"):
            if tableTag in TTFontObj:
                tags.update(fontbytes.featureListTags(TTFontObj.getTableData(tableTag)))
        if "feat" in TTFontObj:
            reversedFeatureMap = _sfntLayoutTypes().reversedFeatureMap
            for featureName in TTFontObj["feat"].table.FeatureNames.FeatureName:
                for setting in featureName.Settings.Setting:
                    tag = reversedFeatureMap.get((featureName.FeatureType, setting.SettingValue))
                    if tag:
                        tags.add(tag.replace("_off", ""))
    except Exception:
        print("Something went wrong when getting OpenType features from the font")
        print(_errorReport())
    return sorted(tags)


def _namedInstances(font):
    instances = {}
    if "fvar" not in font:
        return instances
    names = font["name"]
    for instance in font["fvar"].instances:
        coordinates = {tag: float(value) for tag, value in instance.coordinates.items()}
        for nameID in (instance.subfamilyNameID, instance.postscriptNameID):
            if nameID is None or nameID == 0xFFFF:
                continue
            name = names.getDebugName(nameID)
            if name:
                instances.setdefault(name, coordinates)
    return instances


def namedInstanceVariations(path, fontNumber=0):
    """The named instances of a variable font file by their style names (and PostScript names),
    each the coordinates of every axis; empty for a static font or a file that cannot be read."""
    if validate.regularFilePath(path) is None:
        return {}
    try:
        with fontbytes.FontBytes(path, fontNumber=fontNumber) as font:
            return _namedInstances(font)
    except Exception:
        pass
    try:
        with TTFont(path, fontNumber=fontNumber, lazy=True) as font:
            return _namedInstances(font)
    except Exception:
        print("Issue reading the named instances of:\n\t%s" % (path,))
        print(_errorReport())
    return {}


def _variationAxes(path, fontNumber=0):
    """The axes of a variable font file: tag to (minimum, maximum); empty for a static font."""
    def axes(font):
        return {axis.axisTag: (float(axis.minValue), float(axis.maxValue)) for axis in font["fvar"].axes} if "fvar" in font else {}
    try:
        with fontbytes.FontBytes(path, fontNumber=fontNumber) as font:
            return axes(font)
    except Exception:
        pass
    with TTFont(path, fontNumber=fontNumber, lazy=True) as font:
        return axes(font)


def _plainNumber(value):
    text = "%.3f" % value
    return text.rstrip("0").rstrip(".") if "." in text else text


def axisValuesNotDrawnAsSet(path, variations, familyName):
    """The axis values of a proof font that its file cannot take as set, one sentence each, as the
    application's engine says them: a value beyond its axis's range is drawn at the range's end, a
    tag the font has no axis for is left out. Empty when every value is drawn as set (or the file's
    axes cannot be read)."""
    if not variations or validate.regularFilePath(path) is None:
        return []
    try:
        axes = _variationAxes(path)
    except Exception:
        return []
    family = familyName or os.path.basename(path)
    sentences = []
    for tag, value in sorted(variations.items()):
        given = "%s %s" % (tag, _plainNumber(value))
        if tag not in axes:
            sentences.append("%s is not an axis of %s; it is left out." % (given, family))
            continue
        lowest, highest = axes[tag]
        if value < lowest or value > highest:
            sentences.append("%s is beyond %s\u2019s %s\u2013%s; drawn at %s." % (
                given, family, _plainNumber(lowest), _plainNumber(highest), _plainNumber(min(max(value, lowest), highest))))
    return sentences


_FONT_FILE_TAGS = (b"\x00\x01\x00\x00", b"OTTO", b"true", b"ttcf", b"typ1")


def fontFileProblem(path):
    """Why an existing file cannot be used as a font ("not a font file", "the file is empty", "the
    font file is damaged: ..."), or None when it reads as one. A file that is no font, or a damaged
    one, is left out: nothing is drawn in another font in its place."""
    if validate.regularFilePath(path) is None:
        return "not a font file"
    try:
        with open(path, "rb") as handle:
            size = os.fstat(handle.fileno()).st_size
            # The table directory is at the start: the rest of the file is not read here.
            data = handle.read(65536)
    except OSError:
        return "the file cannot be read"
    if not size:
        return "the file is empty"
    if data[:4] not in _FONT_FILE_TAGS:
        return "not a font file"
    offset = 0
    if data[:4] == b"ttcf":
        if len(data) < 16:
            return "the font file is damaged: its list of fonts cannot be read"
        offset = struct.unpack(">I", data[12:16])[0]
    if len(data) < offset + 12:
        return "the font file is damaged: its list of tables cannot be read"
    count = struct.unpack(">H", data[offset + 4:offset + 6])[0]
    if count == 0 or len(data) < offset + 12 + 16 * count:
        return "the font file is damaged: its list of tables cannot be read"
    for index in range(count):
        record = offset + 12 + 16 * index
        tag = data[record:record + 4].decode("latin-1").rstrip()
        tableOffset, length = struct.unpack(">II", data[record + 8:record + 16])
        if tableOffset + length > size:
            return "the font file is damaged: the %s table runs past the end of the file" % (tag,)
    try:
        # A font whose head and maxp tables read plainly needs no more: fontTools only tells what
        # is wrong with the others.
        with fontbytes.FontBytes(path) as font:
            if "head" in font and "maxp" in font:
                font["head"]
                font["maxp"]
                return None
    except Exception:
        pass
    try:
        with TTFont(path, fontNumber=0, lazy=True) as font:
            for tag in ("head", "maxp"):
                if tag not in font:
                    return "the font file is damaged: no %s table" % (tag,)
                font[tag]
    except Exception as error:
        return "the font file is damaged: %s" % (str(error) or type(error).__name__,)
    return None


def _parsedAxisText(text):
    """The axis text form ("wght 700 wdth 87.5", commas allowed): tag to value; empty when any
    pair is unusable."""
    if not isinstance(text, str):
        return {}
    pieces = [piece for piece in text.replace(",", " ").split() if piece]
    if not pieces or len(pieces) % 2:
        return {}
    values = {}
    for tag, value in zip(pieces[0::2], pieces[1::2]):
        if len(tag) != 4:
            return {}
        try:
            values[tag] = float(value)
        except ValueError:
            return {}
    return values


def locationStyleName(font, proofFont):
    """The style name of a proof font that stands for a location of its variable font file: its
    named instance, the named instance at its axis values, or "Custom" for axis values that no
    named instance has. None for a font at the file's default, which is named by the file's own
    names (those of its default instance, what it draws)."""
    if not proofFont or "fvar" not in font:
        return None
    fvar = font["fvar"]
    values = _parsedAxisText(proofFont.get("axisValues"))
    if values:
        target = {}
        for axis in fvar.axes:
            value = values.get(axis.axisTag, axis.defaultValue)
            target[axis.axisTag] = min(max(value, axis.minValue), axis.maxValue)
        for instance in fvar.instances:
            coordinates = {axis.axisTag: instance.coordinates.get(axis.axisTag, axis.defaultValue) for axis in fvar.axes}
            if all(abs(coordinates[tag] - target[tag]) < 1e-9 for tag in target):
                name = font["name"].getDebugName(instance.subfamilyNameID)
                if name:
                    return name
        return "Custom"
    name = proofFont.get("namedInstance")
    if isinstance(name, str) and name:
        return name
    return None


def _readingProblem(path, error):
    """Why a font that passed the file check could not be read, in a designer's words: a font of
    colour bitmaps alone has no outlines to measure or draw."""
    try:
        with TTFont(path, fontNumber=0, lazy=True) as font:
            if ("CBDT" in font or "sbix" in font) and not any(tag in font for tag in ("glyf", "CFF ", "CFF2")):
                return "colour bitmap glyphs are not drawn"
    except Exception:
        pass
    text = str(error).strip().splitlines()
    return "its data is damaged: " + text[0] if text else "its data is damaged"


def _glyphFact(name):
    """A fact of every glyph of the font (kept as attribute `name`), read from its file the first
    time one of them is asked for."""

    def read(self):
        self._glyphFacts()
        return getattr(self, name)

    return property(read)


class DavuvirOzizUzeduz:
    """What the engine needs to know about one font file: read once, then only looked up."""

    def __init__(self, filePath, proofFont=None, isProjectSource=False, associatedFontProjectFileName=None, charactersUsed="",
                 glyphsLaidOut=True):
        """`glyphsLaidOut` False: the proof sets no glyph of the font itself (its sections only place
        images), so the facts of every glyph (glyph order, character map, records, empty glyphs) are
        read only if something asks for them, from the file again."""
        self.filePath = filePath
        self.associatedFontProjectFileName = associatedFontProjectFileName
        self.complete = False
        # Why the font could not be read, when it could not.
        self.problem = None
        self._validatedPath = validate.regularFilePath(filePath) if isinstance(filePath, str) else None
        self._measuredGlyphs = set()
        self._proofFont = proofFont if isinstance(proofFont, dict) else None
        if self._validatedPath is None:
            print("Invalid font file path")
            return
        styleInfo = {}
        allGlyphsUsed = True
        if proofFont:
            try:
                styleInfo = proofFont["fontProjectStyle"]["info"] or {}
            except Exception:
                styleInfo = proofFont.get("info") or {}
            allGlyphsUsedValue = proofFont.get("allGlyphsUsed")
            if type(allGlyphsUsedValue) is bool:
                allGlyphsUsed = allGlyphsUsedValue
        self._allGlyphsMeasured = allGlyphsUsed
        self._glyphFactsToRead = None if glyphsLaidOut else (charactersUsed, allGlyphsUsed)
        # Reading builds a record and a set for every glyph and fontTools' objects for every table:
        # the cycle collector would walk them all again and again while they are made, though the
        # records outlive the reading and the rest is freed by reference counting when the file
        # is closed.
        collecting = gc.isenabled()
        gc.disable()
        try:
            if not self._readFactsFromBytes(styleInfo, isProjectSource, charactersUsed, allGlyphsUsed):
                with TTFont(self._validatedPath, fontNumber=0) as font:
                    self._readFacts(font, styleInfo, isProjectSource, charactersUsed, allGlyphsUsed)
        except Exception as error:
            print("Something went wrong when getting info from the font (", self._validatedPath, ")")
            print(_errorReport())
            self.problem = _readingProblem(self._validatedPath, error)
            return
        finally:
            if collecting:
                gc.enable()
        self.complete = True

    def _readFactsFromBytes(self, styleInfo, isProjectSource, charactersUsed, allGlyphsUsed):
        """Reads the facts from the file's bytes; False, with nothing changed, for a font that
        fontTools must read (see `fontbytes`) and for any failure, which fontTools then reports."""
        before = dict(vars(self))
        try:
            # fontTools' messages from a glyph set it opened are printed only if the reading holds:
            # else fontTools reads the whole font and prints them itself.
            with fontbytes.heldFontToolsMessages() as messages:
                with fontbytes.FontBytes(self._validatedPath) as font:
                    if "feat" in font or "CFF2" in font:
                        raise fontbytes.NotReadable("AAT features or CFF2 outlines")
                    self._readFacts(font, styleInfo, isProjectSource, charactersUsed, allGlyphsUsed)
                messages.release()
            return True
        except Exception:
            vars(self).clear()
            vars(self).update(before)
            self._measuredGlyphs = set()
            return False

    def _readFacts(self, font, styleInfo, isProjectSource, charactersUsed, allGlyphsUsed):
        def fromStyleInfo(key, read):
            value = styleInfo.get(key)
            return value if _usable(value) else read()

        self.upm = fromStyleInfo("upm", lambda: font["head"].unitsPerEm)
        if self._glyphFactsToRead is None:
            self._readGlyphFacts(font, charactersUsed, allGlyphsUsed)
        self.designer = fromStyleInfo("designerName", lambda: font["name"].getDebugName(9))
        self.familyName = fromStyleInfo("familyName", lambda: font["name"].getBestFamilyName())
        styleName = fromStyleInfo("styleName", lambda: font["name"].getBestSubFamilyName())
        self.styleName = styleName if _usable(styleName) else ""
        located = locationStyleName(font, self._proofFont)
        if located is not None:
            self.styleName = located
        if isProjectSource:
            self.styleName = "%s (Master)" % (self.styleName,)
        parsedVersion = parseVersionString(fromStyleInfo("version", lambda: font["name"].getDebugName(5)))
        if parsedVersion:
            self.versionMajor, self.versionMinor = parsedVersion
        else:
            self.versionMajor = self.versionMinor = "0"
        # Last: a layout table it cannot read is reported, and nothing after it can fail.
        self.openTypeFeatures = getOpenTypeFeaturesFromFontToolsTTFont(font)

    def _readGlyphFacts(self, font, charactersUsed, allGlyphsUsed):
        namesets.readGlyphOrder(font)
        self._glyphOrder = font.getGlyphOrder()
        self._unicodeValuesToGlyphNames = font.getBestCmap()
        self._glyphs, self._emptyGlyphs = namesets.buildDictOfNamesets(
            TTFontObj=font, charactersUsed=charactersUsed, allGlyphsUsed=allGlyphsUsed, measuredGlyphs=self._measuredGlyphs
        )
        self._characterOrder = self._glyphs.characterOrder(self._glyphOrder)

    def _glyphFacts(self):
        """Reads the facts of every glyph left unread at reading, as the reading would have."""
        pending = self._glyphFactsToRead
        if pending is None:
            return
        charactersUsed, allGlyphsUsed = pending
        collecting = gc.isenabled()
        gc.disable()
        try:
            try:
                with fontbytes.heldFontToolsMessages() as messages:
                    with fontbytes.FontBytes(self._validatedPath) as font:
                        if "feat" in font or "CFF2" in font:
                            raise fontbytes.NotReadable("AAT features or CFF2 outlines")
                        self._readGlyphFacts(font, charactersUsed, allGlyphsUsed)
                    messages.release()
            except Exception:
                self._measuredGlyphs = set()
                with TTFont(self._validatedPath, fontNumber=0) as font:
                    self._readGlyphFacts(font, charactersUsed, allGlyphsUsed)
        finally:
            if collecting:
                gc.enable()
        self._glyphFactsToRead = None

    glyphOrder = _glyphFact("_glyphOrder")
    unicodeValuesToGlyphNames = _glyphFact("_unicodeValuesToGlyphNames")
    glyphs = _glyphFact("_glyphs")
    emptyGlyphs = _glyphFact("_emptyGlyphs")
    characterOrder = _glyphFact("_characterOrder")

    def formattedVersion(self):
        separator = NSLocale.currentLocale().decimalSeparator()
        return "%s%s%s" % (self.versionMajor, separator, self.versionMinor)

    def convertStringToListOfGlyphNames(self, sourceString):
        return [self.unicodeValuesToGlyphNames.get(ord(character)) for character in sourceString]

    def glyphIsMeasuredEmpty(self, glyphName):
        """Whether the glyph was measured and has no outline. Glyphs left unmeasured at reading are
        measured now, all that are asked about in one opening of the file; see `measureGlyphs`."""
        self.measureGlyphs([glyphName])
        return glyphName in self._measuredGlyphs and glyphName in self.emptyGlyphs

    def measureGlyphs(self, glyphNames):
        """Measures the glyphs among `glyphNames` that were not measured yet, once each."""
        pending = [name for name in glyphNames if name in self.glyphs and name not in self._measuredGlyphs]
        if not pending:
            return
        pending = list(dict.fromkeys(pending))
        font = None
        try:
            font = fontbytes.FontBytes(self._validatedPath)
            namesets.readGlyphOrder(font)
            font.getGlyphOrder()
        except Exception:
            if font is not None:
                font.close()
            font = TTFont(self._validatedPath, fontNumber=0, lazy=True)
            namesets.readGlyphOrder(font)
        with font:
            measure = namesets.OutlineBounds(font)
            for glyphName in pending:
                shapeBounds = measure(glyphName)
                self.glyphs[glyphName]["shapeBounds"] = shapeBounds
                if shapeBounds is not None:
                    self.emptyGlyphs.discard(glyphName)
                self._measuredGlyphs.add(glyphName)
