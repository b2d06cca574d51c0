"""The few tables of an OpenType font that the engine's font facts read, taken straight from the
file's bytes: the values fontTools gives for them, under fontTools' own names (`FontBytes` offers
the part of a TTFont that the facts use), without importing fontTools or building its objects. The
glyph order of a font of CFF outlines comes from its charset; the outlines themselves are
measured by fontTools' glyph set.

Only what fontTools reads without a warning or an error is read here. Anything else (CFF2
outlines, a predefined or damaged CFF charset, a post table without glyph names, a cmap subtable
of a rare format, a name in one of fontTools' own encodings, a table of an unexpected size) raises
`NotReadable`, and the caller asks fontTools, so that such a font gives exactly what it gave
before, messages included."""
import array
import collections.abc
import itertools
import operator
import os
import struct
import sys

__all__ = [
    "FontBytes",
    "heldFontToolsMessages",
    "NotReadable",
    "CFF_STANDARD_STRINGS",
    "cffGlyphNames",
    "STANDARD_GLYPH_NAMES",
    "decodeName",
    "featureListTags",
    "horizontalMetricsFromBytes",
    "postGlyphNames",
    "simpleGlyphBox",
]


class NotReadable(Exception):
    """The font holds something that only fontTools reads as it should."""


_BIG_ENDIAN = sys.byteorder == "big"
_SFNT_VERSIONS = (b"\x00\x01\x00\x00", b"OTTO", b"true")

# The 258 glyph names of the standard Macintosh glyph order, by index (post table formats 1 and 2).
STANDARD_GLYPH_NAMES = (
    ".notdef .null nonmarkingreturn space exclam quotedbl numbersign dollar percent ampersand quotesingle "
    "parenleft parenright asterisk plus comma hyphen period slash zero one two three four five six seven "
    "eight nine colon semicolon less equal greater question at A B C D E F G H I J K L M N O P Q R S T U V "
    "W X Y Z bracketleft backslash bracketright asciicircum underscore grave a b c d e f g h i j k l m n o p "
    "q r s t u v w x y z braceleft bar braceright asciitilde Adieresis Aring Ccedilla Eacute Ntilde "
    "Odieresis Udieresis aacute agrave acircumflex adieresis atilde aring ccedilla eacute egrave "
    "ecircumflex edieresis iacute igrave icircumflex idieresis ntilde oacute ograve ocircumflex odieresis "
    "otilde uacute ugrave ucircumflex udieresis dagger degree cent sterling section bullet paragraph "
    "germandbls registered copyright trademark acute dieresis notequal AE Oslash infinity plusminus "
    "lessequal greaterequal yen mu partialdiff summation product pi integral ordfeminine ordmasculine "
    "Omega ae oslash questiondown exclamdown logicalnot radical florin approxequal Delta guillemotleft "
    "guillemotright ellipsis nonbreakingspace Agrave Atilde Otilde OE oe endash emdash quotedblleft "
    "quotedblright quoteleft quoteright divide lozenge ydieresis Ydieresis fraction currency "
    "guilsinglleft guilsinglright fi fl daggerdbl periodcentered quotesinglbase quotedblbase perthousand "
    "Acircumflex Ecircumflex Aacute Edieresis Egrave Iacute Icircumflex Idieresis Igrave Oacute "
    "Ocircumflex apple Ograve Uacute Ucircumflex Ugrave dotlessi circumflex tilde macron breve dotaccent "
    "ring cedilla hungarumlaut ogonek caron Lslash lslash Scaron scaron Zcaron zcaron brokenbar Eth eth "
    "Yacute yacute Thorn thorn minus multiply onesuperior twosuperior threesuperior onehalf onequarter "
    "threequarters franc Gbreve gbreve Idotaccent Scedilla scedilla Cacute cacute Ccaron ccaron dcroat"
).split()


def _shorts(data, typecode="H"):
    """The big-endian 16-bit numbers of `data`: unsigned ("H") or signed ("h")."""
    values = array.array(typecode)
    values.frombytes(data)
    if not _BIG_ENDIAN:
        values.byteswap()
    return values


# --- glyph names -------------------------------------------------------------------------------


def _pascalStrings(data, count):
    """`count` Pascal strings from the start of `data`, an empty text for each one that is cut off."""
    text = data.decode("latin-1")
    size = len(text)
    strings = [""] * count
    index = 0
    for number in range(count):
        if index >= size:
            break
        end = index + 1 + data[index]
        if end > size:
            break  # this string and every one after it are cut off
        strings[number] = text[index + 1:end]
        index = end
    return strings


def postGlyphNames(data, glyphCount):
    """The glyph order that a post table of format 2 gives, named as fontTools names them (unnamed
    glyphs "glyphNNNNN", repeated names with "#n"); None for any other post table."""
    if len(data) < 34 or data[:4] != b"\x00\x02\x00\x00":
        return None
    (namedCount,) = struct.unpack(">H", data[32:34])
    namedCount = min(namedCount, glyphCount)
    if not namedCount or len(data) < 34 + 2 * namedCount:
        return None
    indices = _shorts(data[34:34 + 2 * namedCount])
    # The standard names, then the font's own from index 258: every index lies within them.
    allNames = list(STANDARD_GLYPH_NAMES)
    allNames += _pascalStrings(data[34 + 2 * namedCount:], max(indices) - 257)
    names = list(map(allNames.__getitem__, indices))
    if glyphCount > namedCount:
        names += [""] * (glyphCount - namedCount)
    names = [name or "glyph%.5d" % glyphID for glyphID, name in enumerate(names)]
    return _uniqueNames(names)


# --- the glyph order of CFF outlines ---------------------------------------------------------

# The 391 standard strings of CFF, by string ID (SID); the first 229 are the ISOAdobe charset.
CFF_STANDARD_STRINGS = (
    ".notdef space exclam quotedbl numbersign dollar percent ampersand quoteright parenleft parenright "
    "asterisk plus comma hyphen period slash zero one two three four five six seven eight nine colon "
    "semicolon less equal greater question at A B C D E F G H I J K L M N O P Q R S T U V W X Y Z "
    "bracketleft backslash bracketright asciicircum underscore quoteleft a b c d e f g h i j k l m n o p "
    "q r s t u v w x y z braceleft bar braceright asciitilde exclamdown cent sterling fraction yen florin "
    "section currency quotesingle quotedblleft guillemotleft guilsinglleft guilsinglright fi fl endash "
    "dagger daggerdbl periodcentered paragraph bullet quotesinglbase quotedblbase quotedblright "
    "guillemotright ellipsis perthousand questiondown grave acute circumflex tilde macron breve dotaccent "
    "dieresis ring cedilla hungarumlaut ogonek caron emdash AE ordfeminine Lslash Oslash OE ordmasculine "
    "ae dotlessi lslash oslash oe germandbls onesuperior logicalnot mu trademark Eth onehalf plusminus "
    "Thorn onequarter divide brokenbar degree thorn threequarters twosuperior registered minus eth "
    "multiply threesuperior copyright Aacute Acircumflex Adieresis Agrave Aring Atilde Ccedilla Eacute "
    "Ecircumflex Edieresis Egrave Iacute Icircumflex Idieresis Igrave Ntilde Oacute Ocircumflex Odieresis "
    "Ograve Otilde Scaron Uacute Ucircumflex Udieresis Ugrave Yacute Ydieresis Zcaron aacute acircumflex "
    "adieresis agrave aring atilde ccedilla eacute ecircumflex edieresis egrave iacute icircumflex "
    "idieresis igrave ntilde oacute ocircumflex odieresis ograve otilde scaron uacute ucircumflex "
    "udieresis ugrave yacute ydieresis zcaron exclamsmall Hungarumlautsmall dollaroldstyle dollarsuperior "
    "ampersandsmall Acutesmall parenleftsuperior parenrightsuperior twodotenleader onedotenleader "
    "zerooldstyle oneoldstyle twooldstyle threeoldstyle fouroldstyle fiveoldstyle sixoldstyle "
    "sevenoldstyle eightoldstyle nineoldstyle commasuperior threequartersemdash periodsuperior "
    "questionsmall asuperior bsuperior centsuperior dsuperior esuperior isuperior lsuperior msuperior "
    "nsuperior osuperior rsuperior ssuperior tsuperior ff ffi ffl parenleftinferior parenrightinferior "
    "Circumflexsmall hyphensuperior Gravesmall Asmall Bsmall Csmall Dsmall Esmall Fsmall Gsmall Hsmall "
    "Ismall Jsmall Ksmall Lsmall Msmall Nsmall Osmall Psmall Qsmall Rsmall Ssmall Tsmall Usmall Vsmall "
    "Wsmall Xsmall Ysmall Zsmall colonmonetary onefitted rupiah Tildesmall exclamdownsmall centoldstyle "
    "Lslashsmall Scaronsmall Zcaronsmall Dieresissmall Brevesmall Caronsmall Dotaccentsmall Macronsmall "
    "figuredash hypheninferior Ogoneksmall Ringsmall Cedillasmall questiondownsmall oneeighth "
    "threeeighths fiveeighths seveneighths onethird twothirds zerosuperior foursuperior fivesuperior "
    "sixsuperior sevensuperior eightsuperior ninesuperior zeroinferior oneinferior twoinferior "
    "threeinferior fourinferior fiveinferior sixinferior seveninferior eightinferior nineinferior "
    "centinferior dollarinferior periodinferior commainferior Agravesmall Aacutesmall Acircumflexsmall "
    "Atildesmall Adieresissmall Aringsmall AEsmall Ccedillasmall Egravesmall Eacutesmall Ecircumflexsmall "
    "Edieresissmall Igravesmall Iacutesmall Icircumflexsmall Idieresissmall Ethsmall Ntildesmall "
    "Ogravesmall Oacutesmall Ocircumflexsmall Otildesmall Odieresissmall OEsmall Oslashsmall Ugravesmall "
    "Uacutesmall Ucircumflexsmall Udieresissmall Yacutesmall Thornsmall Ydieresissmall 001.000 001.001 "
    "001.002 001.003 Black Bold Book Light Medium Regular Roman Semibold"

).split()

# The operators of a CFF Top DICT (a two-byte one as 1200 plus its second byte) by what fontTools
# takes as their operands: one number, one string ID, a list, or several of these in turn. It
# ignores other operators but keeps their operands for the next one: such a Top DICT is left to it.
_NUMBER, _SID, _LIST = "number", "SID", "list"
_TOP_DICT_OPERATORS = {
    0: (_SID,), 1: (_SID,), 2: (_SID,), 3: (_SID,), 4: (_SID,), 5: _LIST, 13: (_NUMBER,), 14: _LIST, 15: (_NUMBER,),
    16: (_NUMBER,), 17: (_NUMBER,), 18: (_NUMBER, _NUMBER), 24: (_NUMBER,), 25: (_NUMBER,),
    1200: (_SID,), 1201: (_NUMBER,), 1202: (_NUMBER,), 1203: (_NUMBER,), 1204: (_NUMBER,), 1205: (_NUMBER,),
    1206: (_NUMBER,), 1207: _LIST, 1208: (_NUMBER,), 1220: (_NUMBER,), 1221: (_SID,), 1222: (_SID,), 1223: _LIST,
    1230: (_SID, _SID, _NUMBER), 1231: (_NUMBER,), 1232: (_NUMBER,), 1233: (_NUMBER,), 1234: (_NUMBER,),
    1235: (_NUMBER,), 1236: (_NUMBER,), 1237: (_NUMBER,), 1238: (_SID,),
}
_CHARSET, _CHARSTRINGS, _ROS = 15, 17, 1230
_REAL_NIBBLES = "0123456789.E"


def _uniqueNames(names):
    """Repeated names made unique as fontTools makes them: "name#1", "name#2", ..."""
    if len(set(names)) == len(names):
        return names
    seen = {}
    unique = []
    for glyphName in names:
        if glyphName in seen:
            n = seen[glyphName]
            while (glyphName + "#" + str(n)) in seen:
                n += 1
            seen[glyphName] = n + 1
            glyphName = glyphName + "#" + str(n)
        seen[glyphName] = 1
        unique.append(glyphName)
    return unique


class _CffReader:
    """Reads the parts of a CFF table by offset within it; NotReadable for anything that lies
    outside the table."""

    def __init__(self, read, length):
        self._read = read
        self.length = length

    def bytes(self, offset, size):
        if offset < 0 or size < 0 or offset + size > self.length:
            raise NotReadable("CFF data outside its table")
        return self._read(offset, size)

    def card16(self, offset):
        return struct.unpack(">H", self.bytes(offset, 2))[0]

    def index(self, offset):
        """(the offsets of the items of the INDEX at `offset`, their data's base, the INDEX's end)."""
        count = self.card16(offset)
        if not count:
            return [], offset + 2, offset + 2
        offSize = self.bytes(offset + 2, 1)[0]
        if not 1 <= offSize <= 4:
            raise NotReadable("a CFF INDEX of offset size %d" % offSize)
        data = self.bytes(offset + 3, (count + 1) * offSize)
        if offSize == 1:
            offsets = list(data)
        elif offSize == 2:
            offsets = list(_shorts(data))
        else:
            offsets = [int.from_bytes(data[at:at + offSize], "big") for at in range(0, len(data), offSize)]
        base = offset + 3 + (count + 1) * offSize - 1
        if offsets[0] != 1 or not all(map(operator.le, offsets, itertools.islice(offsets, 1, None))):
            raise NotReadable("a CFF INDEX whose offsets are out of order")
        end = base + offsets[-1]
        if end > self.length:
            raise NotReadable("a CFF INDEX that runs past its table")
        return offsets, base, end

    def items(self, offset):
        offsets, base, end = self.index(offset)
        if not offsets:
            return [], end
        data = self.bytes(base + 1, offsets[-1] - 1)
        return [data[start - 1:stop - 1] for start, stop in zip(offsets, itertools.islice(offsets, 1, None))], end


def _realNumber(data, index):
    """The real number at `index` of a DICT's bytes (after its 30) as fontTools reads it, and the
    index past it."""
    text = ""
    while True:
        byte = data[index]
        index += 1
        for nibble in (byte >> 4, byte & 0x0F):
            if nibble == 0x0F:
                return float(text), index
            if nibble == 0x0D:
                raise NotReadable("a reserved nibble in a CFF real number")
            text += _REAL_NIBBLES[nibble] if nibble < 12 else ("E-" if nibble == 12 else "-")


def _topDict(data, stringCount):
    """Operator to its operands of a CFF Top DICT's bytes, as fontTools reads them; NotReadable
    for operands it would read otherwise or refuse, and for string IDs past `stringCount`."""
    entries = {}
    operands = []
    index = 0
    size = len(data)
    while index < size:
        b0 = data[index]
        index += 1
        if 32 <= b0 <= 246:
            operands.append(b0 - 139)
        elif 247 <= b0 <= 250:
            operands.append((b0 - 247) * 256 + data[index] + 108)
            index += 1
        elif 251 <= b0 <= 254:
            operands.append(-(b0 - 251) * 256 - data[index] - 108)
            index += 1
        elif b0 == 28:
            operands.append(struct.unpack(">h", data[index:index + 2])[0])
            index += 2
        elif b0 == 29:
            operands.append(struct.unpack(">l", data[index:index + 4])[0])
            index += 4
        elif b0 == 30:
            try:
                value, index = _realNumber(data, index)
            except ValueError:
                raise NotReadable("a CFF real number that is no number") from None
            operands.append(value)
        elif b0 <= 21:
            code = b0
            if b0 == 12:
                code = 1200 + data[index]
                index += 1
            kinds = _TOP_DICT_OPERATORS.get(code)
            if kinds is None:
                raise NotReadable("a CFF Top DICT operator %d" % code)
            if kinds is not _LIST:
                if len(operands) != len(kinds):
                    raise NotReadable("a CFF Top DICT operator %d of %d operands" % (code, len(operands)))
                for kind, value in zip(kinds, operands):
                    if kind is _SID and not (type(value) is int and 0 <= value < stringCount):
                        raise NotReadable("a CFF Top DICT string ID the font lacks")
            entries[code] = operands
            operands = []
        else:
            raise NotReadable("a reserved byte in a CFF Top DICT")
        if index > size:
            raise NotReadable("a CFF Top DICT cut off")
    if operands:
        raise NotReadable("a CFF Top DICT that ends in operands")
    return entries


def cffGlyphNames(read, length):
    """The glyph order of a CFF table as fontTools names it (its charset: a CID-keyed font's glyphs
    "cid00001"..., a name-keyed font's by their strings, repeated names with "#n"). `read(offset,
    size)` gives the table's bytes. NotReadable for what fontTools reads otherwise or refuses."""
    cff = _CffReader(read, length)
    major, minor, headerSize = cff.bytes(0, 3)
    if major != 1 or headerSize < 4:
        raise NotReadable("a CFF table of version %d" % major)
    names, end = cff.items(headerSize)
    if len(names) != 1:
        raise NotReadable("a CFF table of %d fonts" % len(names))
    topDicts, end = cff.items(end)
    if len(topDicts) != 1:
        raise NotReadable("a CFF table of %d Top DICTs" % len(topDicts))
    try:
        names[0].decode("ascii")
    except UnicodeDecodeError:
        raise NotReadable("a CFF font name that is not ASCII") from None
    strings, end = cff.items(end)
    # fontTools reads the Global Subrs INDEX with the table.
    cff.index(end)
    try:
        entries = _topDict(topDicts[0], len(CFF_STANDARD_STRINGS) + len(strings))
    except (IndexError, struct.error):
        raise NotReadable("a CFF Top DICT cut off") from None
    (charStrings,) = entries.get(_CHARSTRINGS, [None])
    if type(charStrings) is not int:
        raise NotReadable("a CFF font without a CharStrings offset")
    glyphCount = cff.card16(charStrings)
    (charset,) = entries.get(_CHARSET, [0])
    if type(charset) is not int or charset <= 2 or not glyphCount:
        # The predefined charsets, and fonts without glyphs, are left to fontTools.
        raise NotReadable("a CFF font with a predefined charset")
    isCID = _ROS in entries
    offset = charset
    (format,) = cff.bytes(offset, 1)
    if format == 0:
        identifiers = list(_shorts(cff.bytes(offset + 1, 2 * (glyphCount - 1))))
    elif format in (1, 2):
        rangeSize = 3 if format == 1 else 4
        identifiers = []
        position = offset + 1
        while len(identifiers) < glyphCount - 1:
            record = cff.bytes(position, rangeSize)
            first = struct.unpack(">H", record[:2])[0]
            left = record[2] if format == 1 else struct.unpack(">H", record[2:])[0]
            identifiers.extend(range(first, first + left + 1))
            position += rangeSize
        if len(identifiers) != glyphCount - 1:
            # fontTools refuses a charset whose last range runs past the glyphs.
            raise NotReadable("a CFF charset longer than its glyphs")
    else:
        raise NotReadable("a CFF charset of format %d" % format)
    if isCID:
        glyphNames = [".notdef"] + ["cid%05d" % identifier for identifier in identifiers]
    else:
        allStrings = CFF_STANDARD_STRINGS + [string.decode("latin-1") for string in strings]
        if identifiers and max(identifiers) >= len(allStrings):
            raise NotReadable("a CFF charset naming a string the font lacks")
        glyphNames = [".notdef"] + list(map(allStrings.__getitem__, identifiers))
    return _uniqueNames(glyphNames)


# --- metrics and outlines ----------------------------------------------------------------------


def glyphIndices(glyphOrder):
    """The glyph order's names to their indices."""
    return dict(zip(glyphOrder, range(len(glyphOrder))))


class GlyphMapping(collections.abc.Mapping):
    """A mapping whose keys are the glyph names of `_glyphIDs` (glyph name to glyph index), in its
    order; a subclass gives the values."""

    def __contains__(self, glyphName):
        return glyphName in self._glyphIDs

    def __iter__(self):
        return iter(self._glyphIDs)

    def __len__(self):
        return len(self._glyphIDs)

    def keys(self):
        return self._glyphIDs.keys()


class HorizontalMetrics(GlyphMapping):
    """Glyph name to (advance width, left side bearing), as fontTools' hmtx table gives them, over the
    table's numbers: a pair is made when a glyph is asked for, so that a font of many thousand glyphs
    keeps two arrays instead of a pair for every glyph."""

    def __init__(self, glyphIDs, advances, sideBearings):
        self._glyphIDs = glyphIDs
        self._advances = advances
        self._sideBearings = sideBearings

    def __getitem__(self, glyphName):
        glyphID = self._glyphIDs[glyphName]
        return (self._advances[glyphID], self._sideBearings[glyphID])


def horizontalMetricsFromBytes(data, glyphOrder, longCount, glyphIDs=None):
    """Glyph name to (advance width, left side bearing) from an hmtx table's bytes; None when the
    table is not exactly what `longCount` long metrics and the glyph order call for, or holds an
    advance that fontTools would refuse. `glyphIDs`, the glyph order's names to their indices, is
    made when not given."""
    glyphCount = len(glyphOrder)
    if not 0 < longCount <= glyphCount or len(data) != 4 * longCount + 2 * (glyphCount - longCount):
        return None
    advances = _shorts(data[:4 * longCount])[0::2]
    if max(advances) > 32767:
        return None
    sideBearings = _shorts(data[:4 * longCount], "h")[1::2]
    if glyphCount > longCount:
        advances.extend([advances[-1]] * (glyphCount - longCount))
        sideBearings.extend(_shorts(data[4 * longCount:], "h"))
    if glyphIDs is None:
        glyphIDs = glyphIndices(glyphOrder)
    return HorizontalMetrics(glyphIDs, advances, sideBearings)


_ON_CURVE = 0x01
_X_SHORT = 0x02
_Y_SHORT = 0x04
_REPEAT = 0x08
_X_SAME = 0x10
_Y_SAME = 0x20


def simpleGlyphBox(data, contourCount):
    """(xMin, yMin, xMax, yMax) of the control points of a simple glyph's bytes, leaving out
    contours of one on-curve point (what fontTools' control bounds pen measures when it ignores
    single points), in the glyph's own coordinates; None when no point counts. ValueError for
    bytes that fontTools would refuse or warn about."""
    ends = struct.unpack_from(">%dh" % contourCount, data, 10)
    position = 10 + 2 * contourCount
    (instructionLength,) = struct.unpack_from(">h", data, position)
    if instructionLength < 0:
        raise ValueError("negative instruction length")
    position += 2 + instructionLength
    pointCount = ends[-1] + 1
    if pointCount <= 0:
        raise ValueError("no points")
    flags = bytearray()
    xSize = ySize = 0
    size = len(data)
    while len(flags) < pointCount:
        if position >= size:
            raise ValueError("the flags run past the glyph")
        flag = data[position]
        position += 1
        repeat = 1
        if flag & _REPEAT:
            if position >= size:
                raise ValueError("the flags run past the glyph")
            repeat = data[position] + 1
            position += 1
        flags += bytes((flag,)) * repeat
        xSize += repeat if flag & _X_SHORT else (0 if flag & _X_SAME else 2 * repeat)
        ySize += repeat if flag & _Y_SHORT else (0 if flag & _Y_SAME else 2 * repeat)
    if len(flags) != pointCount:
        raise ValueError("bad glyph flags")
    if size - position - (xSize + ySize) >= 4 or size - position < xSize + ySize:
        raise ValueError("glyph data of an unexpected length")
    xs = _coordinates(data, position, flags, _X_SHORT, _X_SAME)
    ys = _coordinates(data, position + xSize, flags, _Y_SHORT, _Y_SAME)
    box = None
    start = 0
    for end in ends:
        end += 1
        if end <= start:
            raise ValueError("contour ends out of order")
        if end - start > 1 or not flags[start] & _ON_CURVE:
            contourXs = xs[start:end]
            contourYs = ys[start:end]
            xMin, xMax, yMin, yMax = min(contourXs), max(contourXs), min(contourYs), max(contourYs)
            if box is None:
                box = (xMin, yMin, xMax, yMax)
            else:
                box = (min(box[0], xMin), min(box[1], yMin), max(box[2], xMax), max(box[3], yMax))
        start = end
    return box


def _coordinates(data, position, flags, short, same):
    """The absolute coordinates of one axis from their deltas."""
    values = []
    append = values.append
    value = 0
    for flag in flags:
        if flag & short:
            delta = data[position]
            position += 1
            value += delta if flag & same else -delta
        elif not flag & same:
            delta = (data[position] << 8) | data[position + 1]
            position += 2
            value += delta - 0x10000 if delta & 0x8000 else delta
        append(value)
    return values


# --- layout features ---------------------------------------------------------------------------


def featureListTags(data):
    """The feature tags of a GSUB or GPOS table's feature list, read from the table's bytes: the
    tags are all that is needed, and decompiling the lookups of a large font costs far more than
    the rest of its facts together. ValueError for a feature list that lies outside the table."""
    if len(data) < 10:
        raise ValueError("the layout table is %d bytes long, too short for its header" % len(data))
    (featureListOffset,) = struct.unpack_from(">H", data, 6)
    if featureListOffset == 0:
        return []
    if featureListOffset + 2 > len(data):
        raise ValueError("the feature list lies outside the layout table")
    (count,) = struct.unpack_from(">H", data, featureListOffset)
    start = featureListOffset + 2
    if start + 6 * count > len(data):
        raise ValueError("the feature records run past the end of the layout table")
    return [data[offset:offset + 4].decode("latin-1") for offset in range(start, start + 6 * count, 6)]


# --- names -------------------------------------------------------------------------------------

_MAC_ROMAN_BY_LANGUAGE = {15: "mac_iceland", 17: "mac_turkish", 18: "mac_croatian", 37: "mac_romanian"}
_MAC_ROMAN_BY_LANGUAGE.update({language: "mac_latin2" for language in (24, 25, 26, 27, 28, 36, 38, 39, 40)})
_NAME_ENCODINGS = {
    0: {encoding: "utf_16_be" for encoding in range(7)},
    1: {1: None, 2: None, 3: None, 6: "mac_greek", 7: "mac_cyrillic", 25: None, 29: "mac_latin2", 35: "mac_turkish", 37: "mac_iceland"},
    2: {0: "ascii", 1: "utf_16_be", 2: "latin1"},
    3: {0: "utf_16_be", 1: "utf_16_be", 2: "shift_jis", 3: "gb2312", 4: "big5", 5: "euc_kr", 6: "johab", 10: "utf_16_be"},
}


def _nameEncoding(platformID, platEncID, langID):
    """The codec fontTools decodes a name record with ("ascii" when it knows none); NotReadable for
    the Macintosh CJK encodings, which only fontTools' own codecs decode."""
    if platformID == 1 and platEncID == 0:
        return _MAC_ROMAN_BY_LANGUAGE.get(langID, "mac_roman")
    encoding = _NAME_ENCODINGS.get(platformID, {}).get(platEncID, "ascii")
    if encoding is None:
        raise NotReadable("a name in a Macintosh CJK encoding")
    return encoding


def _isAscii(code):
    return 0x20 <= code <= 0x7E or code in (0x09, 0x0A, 0x0D)


def decodeName(platformID, platEncID, langID, string):
    """The text of a name record as fontTools decodes it, with its repairs of odd-length UTF-16 and
    of UTF-16 stored as single bytes. UnicodeDecodeError for bytes the encoding cannot read."""
    encoding = _nameEncoding(platformID, platEncID, langID)
    if encoding == "utf_16_be" and len(string) % 2 == 1:
        if string[-1] == 0:
            string = string[:-1]
        elif all(byte == 0 if index % 2 else _isAscii(byte) for index, byte in enumerate(string)):
            string = b"\0" + string
        elif string[0] == 0 and all(_isAscii(byte) for byte in string[1:]):
            string = b"".join(b"\0" + bytes((byte,)) for byte in string[1:])
    text = string.decode(encoding)
    if all(ord(character) == 0 if index % 2 == 0 else _isAscii(ord(character)) for index, character in enumerate(text)):
        text = text[1::2]
    return text


class _NameTable:
    """The name records in file order, with fontTools' name lookups."""

    def __init__(self, data):
        if len(data) < 6:
            raise NotReadable("a name table too short for its header")
        _format, count, stringOffset = struct.unpack(">HHH", data[:6])
        if stringOffset != 6 + 12 * count or len(data) < stringOffset:
            raise NotReadable("name records that fontTools reports")
        strings = data[stringOffset:]
        self._records = []
        for index in range(count):
            platformID, platEncID, langID, nameID, length, offset = struct.unpack_from(">6H", data, 6 + 12 * index)
            if offset + length > len(strings):
                raise NotReadable("a name record past the end of the table")
            self._records.append((nameID, platformID, platEncID, langID, strings[offset:offset + length]))

    def getDebugName(self, nameID):
        englishName = someName = None
        for recordNameID, platformID, platEncID, langID, string in self._records:
            if recordNameID != nameID:
                continue
            try:
                text = decodeName(platformID, platEncID, langID, string)
            except UnicodeDecodeError:
                continue
            someName = text
            if (platformID, langID) in ((1, 0), (3, 0x409)):
                englishName = text
                break
        if englishName:
            return englishName
        if someName:
            return someName
        return None

    def getFirstDebugName(self, nameIDs):
        for nameID in nameIDs:
            name = self.getDebugName(nameID)
            if name is not None:
                return name
        return None

    def getBestFamilyName(self):
        return self.getFirstDebugName((21, 16, 1))

    def getBestSubFamilyName(self):
        return self.getFirstDebugName((22, 17, 2))


# --- character map -----------------------------------------------------------------------------


class _CmapSubtable:
    """One subtable: its platform and encoding, and its map of code points to glyph names, read
    when first asked for. Subtables at the same offset share one map, as in fontTools."""

    def __init__(self, font, platformID, platEncID, format, data, language, sameAs=None):
        self._font = font
        self.platformID = platformID
        self.platEncID = platEncID
        self.format = format
        self.language = language
        self._data = data
        self._sameAs = sameAs
        self._cmap = None

    def isUnicode(self):
        return self.platformID == 0 or (self.platformID == 3 and self.platEncID in (0, 1, 10))

    @property
    def cmap(self):
        if self._sameAs is not None:
            return self._sameAs.cmap
        if self._cmap is None:
            self._cmap = self._decode()
            self._data = None
        return self._cmap

    def _namedMap(self, codes, glyphIDs):
        """Code point to glyph name, leaving out the code points mapped to glyph 0."""
        glyphOrder = self._font.getGlyphOrder()
        count = len(glyphOrder)
        if not glyphIDs or max(glyphIDs) < count:
            # Every glyph is in the glyph order: the map is made without a step per code point.
            return dict(zip(itertools.compress(codes, glyphIDs), map(glyphOrder.__getitem__, itertools.compress(glyphIDs, glyphIDs))))
        return {code: glyphOrder[glyphID] if glyphID < count else "glyph%.5d" % glyphID for code, glyphID in zip(codes, glyphIDs) if glyphID}

    def _decode(self):
        data = self._data
        if self.format == 4:
            return self._decodeFormat4(data)
        if self.format == 12 or self.format == 13:
            (groupCount,) = struct.unpack(">L", data[12:16])
            codes = []
            glyphIDs = []
            for index in range(groupCount):
                start, end, glyphID = struct.unpack_from(">LLL", data, 16 + 12 * index)
                codes.extend(range(start, end + 1))
                if self.format == 12:
                    glyphIDs.extend(range(glyphID, glyphID + end + 1 - start))
                else:
                    glyphIDs.extend([glyphID] * (end + 1 - start))
            return self._namedMap(codes, glyphIDs)
        if self.format == 0:
            if len(data) != 262:
                raise NotReadable("a format 0 cmap subtable that is not 262 bytes")
            return self._namedMap(range(256), data[6:])
        if self.format == 6:
            firstCode, entryCount = struct.unpack(">HH", data[6:10])
            glyphData = data[10:10 + 2 * entryCount]
            if len(glyphData) % 2:
                raise NotReadable("a format 6 cmap subtable cut in a glyph index")
            glyphIDs = _shorts(glyphData)
            return self._namedMap(range(firstCode, firstCode + len(glyphIDs)), glyphIDs)
        if self.format == 14:
            _checkVariationSequences(data)
            return {}
        raise NotReadable("a cmap subtable of format %d" % self.format)

    def _decodeFormat4(self, data):
        (segCountX2,) = struct.unpack(">H", data[6:8])
        segCount = segCountX2 // 2
        if len(data) % 2:
            raise NotReadable("a format 4 cmap subtable of an odd length")
        allCodes = _shorts(data[14:])
        endCode = allCodes[:segCount]
        allCodes = allCodes[segCount + 1:]  # after the reserved pad
        startCode = allCodes[:segCount]
        allCodes = allCodes[segCount:]
        idDelta = allCodes[:segCount]
        allCodes = allCodes[segCount:]
        idRangeOffset = allCodes[:segCount]
        glyphIndexArray = allCodes[segCount:]
        glyphIndexCount = len(glyphIndexArray)
        rangeOffsetCount = len(idRangeOffset)
        codes = []
        glyphIDs = []
        for i in range(len(startCode) - 1):  # the last segment, 0xFFFF, maps nothing
            start = startCode[i]
            delta = idDelta[i]
            rangeOffset = idRangeOffset[i]
            rangeCodes = range(start, endCode[i] + 1)
            codes.extend(rangeCodes)
            if rangeOffset == 0:
                low = (start + delta) & 0xFFFF
                if low + len(rangeCodes) <= 0x10000:  # no glyph index wraps around
                    glyphIDs.extend(range(low, low + len(rangeCodes)))
                else:
                    glyphIDs.extend([(code + delta) & 0xFFFF for code in rangeCodes])
            else:
                # A negative index counts from the end of the array, as it does in fontTools.
                partial = rangeOffset // 2 - start + i - rangeOffsetCount
                first, last = start + partial, endCode[i] + partial
                if 0 <= first <= last:
                    if last >= glyphIndexCount:
                        raise NotReadable("a format 4 cmap index past its glyph index array")
                    indices = glyphIndexArray[first:last + 1]
                else:
                    indices = []
                    for index in range(first, last + 1):
                        if index >= glyphIndexCount:
                            raise NotReadable("a format 4 cmap index past its glyph index array")
                        indices.append(glyphIndexArray[index])
                if delta:
                    glyphIDs.extend([(glyphID + delta) & 0xFFFF if glyphID else 0 for glyphID in indices])
                else:
                    glyphIDs.extend(indices)
        return self._namedMap(codes, glyphIDs)


def _checkVariationSequences(data):
    """A format 14 subtable maps no code point (fontTools' `cmap` of it is empty), but fontTools
    reads its records when the map is asked for: NotReadable for one whose records it could not
    read (a table offset past the subtable, a count of values beyond it), or that it would read
    from a place this reader does not (an offset inside the header)."""
    if len(data) < 10:
        raise NotReadable("a format 14 cmap subtable too short for its header")
    (recordCount,) = struct.unpack(">L", data[6:10])
    records = data[10:]
    size = len(records)
    if 11 * recordCount > size:
        raise NotReadable("format 14 cmap records past the end of the subtable")
    for index in range(recordCount):
        _defaultOffset, _nonDefaultOffset = struct.unpack_from(">LL", records, 11 * index + 3)
        for offset, recordSize in ((_defaultOffset, 4), (_nonDefaultOffset, 5)):
            if not offset:
                continue
            # Offsets count from the subtable's start, fontTools reads them past its header.
            start = offset - 10
            if start < 0 or start + 4 > size:
                raise NotReadable("a format 14 cmap table outside the subtable")
            (count,) = struct.unpack_from(">L", records, start)
            if start + 4 + recordSize * count > size:
                raise NotReadable("format 14 cmap values past the end of the subtable")


class _CmapTable:
    """The subtables in file order, with fontTools' choice of the best Unicode map."""

    def __init__(self, font, data):
        self.tableVersion, count = struct.unpack(">HH", data[:4])
        self.tables = []
        seenOffsets = {}
        for index in range(count):
            platformID, platEncID, offset = struct.unpack(">HHl", data[4 + 8 * index:12 + 8 * index])
            if offset < 0 or offset + 8 > len(data):
                raise NotReadable("a cmap subtable outside the table")
            format, length = struct.unpack(">HH", data[offset:offset + 4])
            if format in (8, 10, 12, 13):
                format, _reserved, length = struct.unpack(">HHL", data[offset:offset + 8])
            elif format == 14:
                format, length = struct.unpack(">HL", data[offset:offset + 6])
            if not length:
                raise NotReadable("a cmap subtable of zero length")
            subtableData = data[offset:offset + length]
            language = None
            if format in (0, 2, 4, 6):
                _format, headerLength, language = struct.unpack(">HHH", subtableData[:6])
                if len(subtableData) != headerLength:
                    raise NotReadable("a cmap subtable of the wrong length")
            elif format in (12, 13):
                _format, _reserved, headerLength, language, groupCount = struct.unpack(">HHLLL", subtableData[:16])
                if not len(subtableData) == 16 + 12 * groupCount == headerLength:
                    raise NotReadable("a cmap subtable of the wrong length")
            subtable = _CmapSubtable(font, platformID, platEncID, format, subtableData, language, seenOffsets.get(offset))
            seenOffsets.setdefault(offset, subtable)
            self.tables.append(subtable)

    def getcmap(self, platformID, platEncID):
        for subtable in self.tables:
            if subtable.platformID == platformID and subtable.platEncID == platEncID:
                return subtable
        return None

    def getBestCmap(self, cmapPreferences=((3, 10), (0, 6), (0, 4), (3, 1), (0, 3), (0, 2), (0, 1), (0, 0))):
        for platformID, platEncID in cmapPreferences:
            subtable = self.getcmap(platformID, platEncID)
            if subtable is not None:
                return subtable.cmap
        return None


# --- font variations ---------------------------------------------------------------------------


class _Axis:
    __slots__ = ("axisTag", "minValue", "defaultValue", "maxValue", "flags", "axisNameID")


class _NamedInstance:
    __slots__ = ("subfamilyNameID", "flags", "coordinates", "postscriptNameID")


class _FvarTable:
    """The axes and named instances, their values as fontTools gives them (16.16 to float)."""

    def __init__(self, data):
        version, dataOffset, _countSizePairs, axisCount, axisSize, instanceCount, instanceSize = struct.unpack(">LHHHHHH", data[:16])
        if version != 0x00010000:
            raise NotReadable("an fvar table of version %08x" % version)
        if axisSize < 20 or instanceSize < 4 + 4 * axisCount:
            raise NotReadable("fvar records too short for their values")
        if dataOffset + axisCount * axisSize + instanceCount * instanceSize > len(data):
            raise NotReadable("fvar records past the end of the table")
        self.axes = []
        position = dataOffset
        for _ in range(axisCount):
            axis = _Axis()
            tag, minimum, default, maximum, axis.flags, axis.axisNameID = struct.unpack_from(">4slllHH", data, position)
            axis.axisTag = tag.decode("ascii")
            axis.minValue, axis.defaultValue, axis.maxValue = minimum / 65536, default / 65536, maximum / 65536
            self.axes.append(axis)
            position += axisSize
        tags = [axis.axisTag for axis in self.axes]
        self.instances = []
        for _ in range(instanceCount):
            instance = _NamedInstance()
            instance.subfamilyNameID, instance.flags = struct.unpack_from(">HH", data, position)
            values = struct.unpack_from(">%dl" % axisCount, data, position + 4)
            instance.coordinates = {tag: value / 65536 for tag, value in zip(tags, values)}
            end = 4 + 4 * axisCount
            if end + 2 <= instanceSize:
                (instance.postscriptNameID,) = struct.unpack_from(">H", data, position + end)
            else:
                instance.postscriptNameID = 0xFFFF
            self.instances.append(instance)
            position += instanceSize


# --- the font ----------------------------------------------------------------------------------


class _Values:
    def __init__(self, **values):
        self.__dict__.update(values)


def _headTable(data):
    # fontTools warns about (and then changes) a table longer than its fields and timestamps
    # before 1970 or past 32 bits.
    if len(data) != 54:
        raise NotReadable("a head table of %d bytes" % len(data))
    created, modified = struct.unpack(">QQ", data[20:36])
    if not all(0x7C259DC0 <= stamp <= 0xFFFFFFFF for stamp in (created, modified)):
        raise NotReadable("head timestamps that fontTools corrects")
    (unitsPerEm,) = struct.unpack(">H", data[18:20])
    (indexToLocFormat,) = struct.unpack(">h", data[50:52])
    return _Values(unitsPerEm=unitsPerEm, indexToLocFormat=indexToLocFormat)


def _maxpTable(data):
    version, numGlyphs = struct.unpack(">LH", data[:6])
    if len(data) != (6 if version == 0x00005000 else 32):
        raise NotReadable("a maxp table of %d bytes" % len(data))
    return _Values(tableVersion=version, numGlyphs=numGlyphs)


def _hheaTable(data):
    if len(data) != 36:
        raise NotReadable("an hhea table of %d bytes" % len(data))
    (numberOfHMetrics,) = struct.unpack(">H", data[34:36])
    return _Values(numberOfHMetrics=numberOfHMetrics)


_TABLE_READERS = {
    "head": lambda font, data: _headTable(data),
    "maxp": lambda font, data: _maxpTable(data),
    "hhea": lambda font, data: _hheaTable(data),
    "name": lambda font, data: _NameTable(data),
    "cmap": _CmapTable,
    "fvar": lambda font, data: _FvarTable(data),
}


_holds = []


class heldFontToolsMessages:
    """While open, what fontTools logs (from the glyph set a `FontBytes` opens) is kept instead of
    printed; `release()` prints it. A reading from the bytes that ends up handed to fontTools drops
    what it kept, so that fontTools' messages are printed once, by the reading that counts."""

    def __init__(self):
        self.records = []
        self._logger = None

    def __enter__(self):
        _holds.append(self)
        if "fontTools" in sys.modules:
            self._hold()
        return self

    def __exit__(self, *exception):
        _holds.remove(self)
        self._let_go()

    def _hold(self):
        if self._logger is not None:
            return
        import logging

        holder = self

        class _Keeper(logging.Handler):
            def emit(self, record):
                holder.records.append(record)

        self._logger = logging.getLogger("fontTools")
        self._handler = _Keeper()
        self._propagate = self._logger.propagate
        self._logger.addHandler(self._handler)
        self._logger.propagate = False

    def _let_go(self):
        if self._logger is not None:
            self._logger.removeHandler(self._handler)
            self._logger.propagate = self._propagate
            self._logger = None

    def release(self):
        self._let_go()
        records, self.records = self.records, []
        for record in records:
            import logging

            logging.getLogger(record.name).handle(record)


class FontBytes:
    """One font of a TrueType or OpenType file (the first of a collection), read from its bytes.
    Offers what fontTools' TTFont offers for the engine's font facts: `in`, `getTableData`, the
    tables "head", "maxp", "hhea", "name", "cmap" and "fvar" by tag, the glyph order (set by the
    caller from the CFF charset or the post table), the best cmap, and a glyph set, which is
    fontTools', opened only when a glyph needs it. NotReadable for a file that fontTools alone
    should read."""

    def __init__(self, path, fontNumber=0):
        self.path = path
        self._fontNumber = fontNumber
        self._fontToolsFont = None
        self._read = {}
        # Only the table directory is read here; each table when it is asked for.
        self._file = open(path, "rb")
        try:
            self._readDirectory(fontNumber)
        except BaseException:
            self._file.close()
            raise

    def _readAt(self, offset, length):
        self._file.seek(offset)
        data = self._file.read(length)
        if len(data) != length:
            raise NotReadable("the file ends before its data")
        return data

    def _readDirectory(self, fontNumber):
        size = os.fstat(self._file.fileno()).st_size
        offset = 0
        if self._readAt(0, 4) == b"ttcf":
            version, fontCount = struct.unpack(">LL", self._readAt(4, 8))
            # fontTools refuses other versions, and reads the offsets of every font of the list.
            if version not in (0x00010000, 0x00020000):
                raise NotReadable("a collection of TTC version %08x" % version)
            if 12 + 4 * fontCount > size:
                raise NotReadable("a collection whose list of fonts runs past the end of the file")
            if not 0 <= fontNumber < fontCount:
                raise NotReadable("no font %d in the collection" % fontNumber)
            (offset,) = struct.unpack(">L", self._readAt(12 + 4 * fontNumber, 4))
        header = self._readAt(offset, 12)
        if header[:4] not in _SFNT_VERSIONS:
            raise NotReadable("not a TrueType or OpenType font")
        (tableCount,) = struct.unpack(">H", header[4:6])
        records = self._readAt(offset + 12, 16 * tableCount)
        self._tables = {}
        for index in range(tableCount):
            record = 16 * index
            tag = records[record:record + 4].decode("latin-1")
            tableOffset, length = struct.unpack(">LL", records[record + 8:record + 16])
            if tableOffset + length > size:
                raise NotReadable("the %s table runs past the end of the file" % tag)
            self._tables[tag] = (tableOffset, length)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def close(self):
        self._file.close()
        if self._fontToolsFont is not None:
            self._fontToolsFont.close()
            self._fontToolsFont = None

    def __contains__(self, tag):
        return tag in self._tables

    def keys(self):
        return list(self._tables)

    def isLoaded(self, tag):
        return False

    def getTableData(self, tag):
        offset, length = self._tables[tag]
        return self._readAt(offset, length)

    def tableLocation(self, tag):
        """(offset in the file, length) of the table."""
        return self._tables[tag]

    def readAt(self, offset, length):
        """`length` bytes of the file from `offset`."""
        return self._readAt(offset, length)

    def __getitem__(self, tag):
        table = self._read.get(tag)
        if table is None:
            reader = _TABLE_READERS.get(tag)
            if reader is None:
                raise NotReadable("the %s table is read by fontTools" % tag)
            table = self._read[tag] = reader(self, self.getTableData(tag))
        return table

    def getGlyphOrder(self):
        try:
            return self.glyphOrder
        except AttributeError:
            raise NotReadable("glyph names that only fontTools gives") from None

    def setGlyphOrder(self, glyphOrder):
        self.glyphOrder = glyphOrder

    def getBestCmap(self):
        return self["cmap"].getBestCmap()

    def getGlyphSet(self):
        """fontTools' glyph set of the same font, with this glyph order."""
        if self._fontToolsFont is None:
            from fontTools.ttLib import TTFont

            for hold in _holds:
                hold._hold()
            font = TTFont(self.path, fontNumber=self._fontNumber, lazy=True)
            font.setGlyphOrder(self.getGlyphOrder())
            self._fontToolsFont = font
        return self._fontToolsFont.getGlyphSet()
