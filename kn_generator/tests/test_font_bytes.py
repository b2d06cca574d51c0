"""Font facts read from a font file's bytes are those fontTools reads: for the fixture fonts (the
damaged ones too), the Debian fonts and fonts made here with what the bytes reader leaves to
fontTools, the facts, what reading them prints, the file check and the named instances are the
same whichever reads them. Reading the facts of a plain TrueType font imports no fontTools."""
import contextlib
import glob
import io
import json
import os
import struct
import subprocess
import sys

import pytest
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import ttProgram
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphCoordinates
from fontTools.ttLib.tables._n_a_m_e import NameRecord
from fontTools.ttLib.tables._p_o_s_t import standardGlyphOrder

import enginefonts
import enginerun
from conftest import ENGINE_FOLDER, PLATFORM_PYTHON
from quillet import charsets, fontbytes, namesets

FIXTURES = os.path.join(enginerun.buildFolder(), "fixtures")
DEJAVU = "/usr/share/fonts/truetype/dejavu"
FIXTURE_FONTS = sorted(
    os.path.relpath(path, FIXTURES)
    for pattern in ("*.tt[fc]", "*.otf", "damaged/*.tt[fc]", "damaged/*.otf")
    for path in glob.glob(os.path.join(FIXTURES, pattern))
)


def _components(path):
    """Composites placed by offset, scale, x and y scale, a mirror, nesting, and a turn (which the
    glyph set measures); a side bearing that is not the outline's xMin."""
    builder = FontBuilder(1000, isTTF=True)
    order = [".notdef", "base", "shifted", "offset", "scaled", "stretched", "mirrored", "nested", "turned", "empty", "ofEmpty",
             "anchored", "ofAnchored"]
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({0x41 + index: name for index, name in enumerate(order[1:])})
    outlines = {}
    simple = {".notdef": enginefonts.box(50, -10, 450, 700), "base": enginefonts.box(50, -10, 450, 700),
              "shifted": enginefonts.box(120, 0, 300, 500), "empty": None}
    for name, draw in simple.items():
        pen = TTGlyphPen(None)
        if draw is not None:
            draw(pen)
        outlines[name] = pen.glyph()
    outlines["anchored"] = _anchoredGlyph()
    placements = {
        "ofAnchored": [("anchored", (1, 0, 0, 1, 10, 0))],
        "offset": [("base", (1, 0, 0, 1, 30, -20)), ("shifted", (1, 0, 0, 1, 400, 0))],
        "scaled": [("base", (0.5, 0, 0, 0.5, 10, 10))],
        "stretched": [("base", (1.25, 0, 0, 0.75, 0, 0))],
        "mirrored": [("base", (-1, 0, 0, 1, 500, 0))],
        "nested": [("scaled", (1, 0, 0, 1, 100, 0)), ("offset", (1, 0, 0, -1, 0, 0))],
        "turned": [("base", (0, 1, -1, 0, 0, 0))],
        "ofEmpty": [("empty", (1, 0, 0, 1, 5, 5)), ("shifted", (1, 0, 0, 1, 0, 0))],
    }
    for name, parts in placements.items():
        pen = TTGlyphPen(outlines)
        for base, transformation in parts:
            pen.addComponent(base, transformation)
        outlines[name] = pen.glyph()
    builder.setupGlyf(outlines)
    glyfTable = builder.font["glyf"]
    for name in order:
        glyfTable[name].recalcBounds(glyfTable)
    # "shifted" keeps a side bearing of 40 for an outline that starts at 120: drawn moved by -80.
    metrics = {name: (600, getattr(glyfTable[name], "xMin", 0)) for name in order}
    metrics["shifted"] = (600, 40)
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Kerniva Components", "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost()
    builder.save(str(path))
    return str(path)


def _anchoredGlyph():
    """A box with hinting instructions, a contour of one point on the curve far away (not
    measured) and one of a point off the curve (measured)."""
    glyph = Glyph()
    glyph.numberOfContours = 3
    glyph.coordinates = GlyphCoordinates([(100, 0), (100, 300), (300, 300), (300, 0), (900, 900), (-50, 20)])
    glyph.endPtsOfContours = [3, 4, 5]
    glyph.flags = bytearray([1, 1, 1, 1, 1, 0])
    glyph.program = ttProgram.Program()
    glyph.program.fromBytecode(b"\xb0\x01")
    return glyph


def _subtable(format, platformID, platEncID, cmap, language=0):
    subtable = CmapSubtable.newSubtable(format)
    subtable.platformID, subtable.platEncID, subtable.language = platformID, platEncID, language
    subtable.cmap = cmap
    return subtable


def _cmaps(path):
    """Subtables of formats 0, 4, 6, 12, 13 and 14, the full one mapping more than the BMP one,
    two Unicode subtables sharing their data, and a Macintosh one of its own."""
    source = enginefonts.buildFont(path, components={})
    with TTFont(source) as font:
        bmp = {0x41: "A", 0x42: "B", 0x48: "H", 0x20: "space"}
        full = {**bmp, 0x1F600: "o", 0x10FFFD: "H"}
        uvs = _subtable(14, 0, 5, {})
        uvs.uvsDict = {0xFE00: [(0x41, None), (0x42, "A.alt")]}
        font["cmap"].tables = [
            _subtable(4, 0, 3, dict(bmp)),
            _subtable(13, 0, 6, {code: "period" for code in range(0x2000, 0x2010)}),
            uvs,
            _subtable(0, 1, 0, {0x41: "A", 0x61: "o"}),
            _subtable(6, 3, 0, {0xF041: "A", 0xF042: "B"}),
            _subtable(4, 3, 1, dict(bmp)),
            _subtable(12, 3, 10, full),
        ]
        font.save(path)
    return str(path)


def _postFormat3(path):
    source = enginefonts.buildFont(path)
    with TTFont(source) as font:
        font["post"].formatType = 3.0
        font.save(path)
    return str(path)


def _macJapaneseName(path):
    # A typographic family name in the Macintosh Japanese encoding only, which fontTools' own codec
    # decodes.
    source = enginefonts.buildFont(path)
    with TTFont(source) as font:
        font["name"].setName("\u30c6\u30b9\u30c8", 16, 1, 1, 11)
        font.save(path)
    return str(path)


def _cff(path, order=(".notdef", "A")):
    builder = FontBuilder(1000, isTTF=False)
    builder.setupGlyphOrder(list(order))
    builder.setupCharacterMap({ord(name): name for name in order[1:]})
    pen = enginefonts.box(50, 0, 450, 700)
    from fontTools.pens.t2CharStringPen import T2CharStringPen

    charStrings = {}
    for name in order:
        t2 = T2CharStringPen(500, None)
        pen(t2)
        charStrings[name] = t2.getCharString()
    builder.setupCFF("KernivaCFF", {"FullName": "Kerniva CFF"}, charStrings, {})
    builder.setupHorizontalMetrics({name: (500, 50) for name in order})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Kerniva CFF", "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost()
    builder.save(str(path))
    return str(path)


def _cffCharset(sids):
    """A CFF font of four glyphs whose charset (format 0: their string IDs apart) is given the
    string IDs `sids` of glyphs 1-3."""
    def build(path):
        _cff(path, (".notdef", "A", "C", "E"))
        with TTFont(str(path)) as font:
            charset = font["CFF "].cff[0].rawDict["charset"]
        data = bytearray(open(path, "rb").read())
        _, tableOffset, _ = _tableRecord(data, b"CFF ")
        assert data[tableOffset + charset] == 0
        struct.pack_into(">3H", data, tableOffset + charset + 1, *sids)
        with open(path, "wb") as handle:
            handle.write(data)
        return str(path)

    return build


def _tableRecord(data, tag, start=0):
    """(offset of the directory record, table offset, length) of the table in the font at `start`."""
    (count,) = struct.unpack(">H", data[start + 4:start + 6])
    for index in range(count):
        record = start + 12 + 16 * index
        if data[record:record + 4] == tag:
            offset, length = struct.unpack(">LL", data[record + 8:record + 16])
            return record, offset, length
    raise KeyError(tag)


def _damaged(edit, components=None):
    """A built font whose bytes `edit(data)` damages in place, as the damaged fonts of a mutation
    campaign that only fontTools reads as it reads them."""
    def build(path):
        source = enginefonts.buildFont(path, components=components)
        data = bytearray(open(source, "rb").read())
        edit(data)
        with open(path, "wb") as handle:
            handle.write(data)
        return str(path)

    return build


def _variationSequencesPastEnd(path):
    # A format 14 subtable whose default variation sequence table lies past its end.
    _cmaps(path)
    data = bytearray(open(path, "rb").read())
    _, cmap, _ = _tableRecord(data, b"cmap")
    (count,) = struct.unpack(">H", data[cmap + 2:cmap + 4])
    for index in range(count):
        platformID, encodingID, offset = struct.unpack(">HHL", data[cmap + 4 + 8 * index:cmap + 12 + 8 * index])
        if (platformID, encodingID) == (0, 5):
            struct.pack_into(">L", data, cmap + offset + 10 + 3, 0x100)
    with open(path, "wb") as handle:
        handle.write(data)
    return str(path)


def _contourCount(value):
    # "A" (glyph 2) gets another count of contours: -2 is no composite for fontTools, which reads it
    # as contours from the wrong bytes, where its bytes read as a composite of .notdef.
    def edit(data):
        _, glyf, _ = _tableRecord(data, b"glyf")
        _, loca, locaLength = _tableRecord(data, b"loca")
        _, head, _ = _tableRecord(data, b"head")
        (longOffsets,) = struct.unpack(">h", data[head + 50:head + 52])
        form, size, scale = (">L", 4, 1) if longOffsets else (">H", 2, 2)
        start = struct.unpack_from(form, data, loca + size * 2)[0] * scale
        struct.pack_into(">h", data, glyf + start, value)

    return edit


def _glyfExcess(data):
    # The glyf table claims bytes past its last glyph (fontTools warns of them).
    record, _, length = _tableRecord(data, b"glyf")
    struct.pack_into(">L", data, record + 12, length + 8)


def _warnedGlyphAndJapaneseName(path):
    # The last glyph holds bytes past its points (fontTools warns while the glyph set measures it),
    # and a name only fontTools decodes ends the reading from the bytes after that warning.
    source = enginefonts.buildFont(path, components={})
    with TTFont(source) as font:
        font["name"].setName("\u30c6\u30b9\u30c8", 16, 1, 1, 11)
        font.save(path)
    data = bytearray(open(path, "rb").read())
    glyfRecord, _, glyfLength = _tableRecord(data, b"glyf")
    _, loca, locaLength = _tableRecord(data, b"loca")
    _, head, _ = _tableRecord(data, b"head")
    (longOffsets,) = struct.unpack(">h", data[head + 50:head + 52])
    form, size, scale = (">L", 4, 1) if longOffsets else (">H", 2, 2)
    last = loca + locaLength - size
    struct.pack_into(form, data, last, struct.unpack_from(form, data, last)[0] + 8 // scale)
    struct.pack_into(">L", data, glyfRecord + 12, glyfLength + 8)
    data += b"\0" * 8
    with open(path, "wb") as handle:
        handle.write(data)
    return str(path)


def _collection(edit):
    def build(path):
        from fontTools.ttLib import TTCollection

        collection = TTCollection()
        for style in ("Regular", "Bold"):
            collection.fonts.append(TTFont(enginefonts.buildFont(str(path) + "." + style + ".ttf", style=style)))
        collection.save(str(path))
        data = bytearray(open(path, "rb").read())
        edit(data)
        with open(path, "wb") as handle:
            handle.write(data)
        return str(path)

    return build


def _packed(at, value):
    def edit(data):
        struct.pack_into(">L", data, at, value)

    return edit


MADE = {"components": _components, "cmaps": _cmaps, "postFormat3": _postFormat3, "macJapaneseName": _macJapaneseName, "cff": _cff,
        # A charset naming three glyphs alike (fontTools' "A", "A#1", "A#2") and one naming a
        # string past the font's String INDEX, which fontTools refuses.
        "cffRepeatedNames": _cffCharset((34, 34, 34)), "cffStringPastIndex": _cffCharset((34, 36, 999)),
        # Damaged fonts that fontTools alone decides about.
        "variationSequencesPastEnd": _variationSequencesPastEnd,
        "contourCountMinus2": _damaged(_contourCount(-2)), "contourCountMinus7": _damaged(_contourCount(-7)),
        "glyfExcess": _damaged(_glyfExcess), "warnedGlyphAndJapaneseName": _warnedGlyphAndJapaneseName,
        "collection": _collection(lambda data: None),
        "collectionVersion": _collection(_packed(4, 0xFFFFFFFF)), "collectionVersion3": _collection(_packed(4, 0x00030000)),
        # A list of fonts that runs past the end of the file (fontTools reads it whole; 0xFFFFFFFF
        # fonts would have it ask for 16 GB), and one longer than the fonts it holds.
        "collectionCount": _collection(lambda data: struct.pack_into(">L", data, 8, len(data) // 4)),
        "collectionCount3": _collection(_packed(8, 3))}


@pytest.fixture(scope="module")
def made(tmp_path_factory):
    folder = tmp_path_factory.mktemp("bytes")
    return {name: build(folder / (name + ".ttf")) for name, build in MADE.items()}


def _plain(facts):
    values = dict(vars(facts))
    if "glyphs" in values:
        values["glyphs"] = {name: dict(record) for name, record in values["glyphs"].items()}
    return values


def _read(path, monkeypatch, fromBytes):
    """Everything the engine reads of a font file, and what reading it printed."""
    with monkeypatch.context() as patch:
        if not fromBytes:
            def refuse(*arguments, **options):
                raise fontbytes.NotReadable("read by fontTools here")

            patch.setattr(fontbytes, "FontBytes", refuse)
            # Outlines too are measured by fontTools' glyph set alone, what the bytes must give.
            patch.setattr(namesets.OutlineBounds, "_prepareGlyf", lambda self, glyphIDs, metrics: None)
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed), contextlib.redirect_stderr(printed):
            facts = charsets.DavuvirOzizUzeduz(path, proofFont={"allGlyphsUsed": True, "axisValues": "wght 700"})
            problem = charsets.fontFileProblem(path)
            instances = charsets.namedInstanceVariations(path)
    return _plain(facts), problem, instances, printed.getvalue()


def _path(made, font):
    if font in MADE:
        return made[font]
    if font.startswith("DejaVu"):
        return os.path.join(DEJAVU, font)
    if os.path.isabs(font):
        if not os.path.exists(font):
            pytest.skip("%s is not installed" % font)
        return font
    path = os.path.join(FIXTURES, font)
    if not os.path.exists(path):
        pytest.skip("the build has no fixture fonts")
    return path


@pytest.mark.parametrize("font", sorted(MADE) + ["DejaVuSans.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSansMono.ttf"] + FIXTURE_FONTS + [
    "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
    "/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf"])
def testBytesAndFontToolsGiveTheSameFacts(made, monkeypatch, font):
    path = _path(made, font)
    fromBytes = _read(path, monkeypatch, True)
    assert fromBytes == _read(path, monkeypatch, False)


def testTheTablesReadFromTheBytes(made):
    # The bytes reader's own values beside fontTools', for what the facts do not show whole.
    for path in (made["cmaps"], made["components"], os.path.join(DEJAVU, "DejaVuSans.ttf")):
        with fontbytes.FontBytes(path) as ours, TTFont(path, fontNumber=0) as theirs:
            namesets.readGlyphOrder(ours)
            assert ours.getGlyphOrder() == theirs.getGlyphOrder()
            assert [(t.platformID, t.platEncID, t.cmap) for t in ours["cmap"].tables] == [
                (t.platformID, t.platEncID, t.cmap) for t in theirs["cmap"].tables
            ]
            reversedCmap = theirs["cmap"].buildReversed()
            assert namesets._reversedUnicodeCmap(ours["cmap"]) == reversedCmap
            # The compact form the records read: the same sets, and the code points in glyph order.
            compact = namesets.CodePointsByGlyph(namesets._unicodeMaps(ours["cmap"]))
            glyphOrder = theirs.getGlyphOrder()
            assert all(compact.get(name) == reversedCmap.get(name) for name in set(glyphOrder) | set(reversedCmap))
            assert compact.inGlyphOrder(glyphOrder) == [c for name in glyphOrder for c in sorted(reversedCmap.get(name, ()))]
            for nameID in range(26):
                assert ours["name"].getDebugName(nameID) == theirs["name"].getDebugName(nameID)
            assert (ours["head"].unitsPerEm, ours["maxp"].numGlyphs, ours["hhea"].numberOfHMetrics) == (
                theirs["head"].unitsPerEm, theirs["maxp"].numGlyphs, theirs["hhea"].numberOfHMetrics)
    variable = os.path.join(FIXTURES, "kn-variable.ttf")
    if os.path.exists(variable):
        with fontbytes.FontBytes(variable) as ours, TTFont(variable) as theirs:
            axes = lambda fvar: [(a.axisTag, a.minValue, a.defaultValue, a.maxValue, a.flags, a.axisNameID) for a in fvar.axes]
            instances = lambda fvar: [(i.subfamilyNameID, i.coordinates, i.postscriptNameID) for i in fvar.instances]
            assert axes(ours["fvar"]) == axes(theirs["fvar"]) and instances(ours["fvar"]) == instances(theirs["fvar"])
    assert list(fontbytes.STANDARD_GLYPH_NAMES) == standardGlyphOrder


def testWhatTheBytesReaderLeavesToFontTools(made):
    # Each of these made fonts takes the path it is made for (the facts above match either way).
    with fontbytes.FontBytes(made["components"]) as font:
        namesets.readGlyphOrder(font)
        measure = namesets.OutlineBounds(font)
        assert measure("mirrored") == (50, 700, 400, 710) and measure._glyphSet is None
        assert measure("shifted") == (40, 500, 180, 500) and measure("ofEmpty") == (40, 500, 180, 500)
        assert measure("anchored") == (-50, 300, 350, 300) and measure("ofAnchored") == (-40, 300, 350, 300)
        assert measure._glyphSet is None
        assert measure("turned") == (-700, 450, 710, 400) and measure._glyphSet is not None
    for name in ("postFormat3", "cffStringPastIndex"):
        with fontbytes.FontBytes(made[name]) as font:
            namesets.readGlyphOrder(font)
            with pytest.raises(fontbytes.NotReadable):
                font.getGlyphOrder()
    with fontbytes.FontBytes(made["cffRepeatedNames"]) as font:
        namesets.readGlyphOrder(font)
        assert font.getGlyphOrder() == [".notdef", "A", "A#1", "A#2"]
    with fontbytes.FontBytes(made["macJapaneseName"]) as font:
        with pytest.raises(fontbytes.NotReadable):
            font["name"].getBestFamilyName()
    with fontbytes.FontBytes(made["cmaps"]) as font:
        namesets.readGlyphOrder(font)
        assert font.getBestCmap()[0x10FFFD] == "H" and font["cmap"].tables[0].cmap is font["cmap"].tables[5].cmap


def _faces(path):
    with open(path, "rb") as handle:
        header = handle.read(12)
    return struct.unpack(">L", header[8:12])[0] if header[:4] == b"ttcf" else 1


# Every face of the OpenType fonts of CFF outlines installed here (Noto CJK's CID-keyed
# collections, Cantarell, EB Garamond, the URW fonts) and of the fixtures. The damaged fixtures
# may be left to fontTools (the facts above match either way); all others are read from the bytes.
CFF_FOLDERS = ["/usr/share/fonts/opentype/noto/", "/usr/share/fonts/opentype/cantarell/",
               "/usr/share/fonts/opentype/ebgaramond/", "/usr/share/fonts/opentype/urw-base35/"]
INSTALLED_CFF = sorted(path for folder in CFF_FOLDERS for pattern in ("*.otf", "*.ttc")
                       for path in glob.glob(os.path.join(folder, pattern)))


def testTheInstalledCffFoldersHoldFonts():
    # Each folder's Debian package is installed (scripts/bootstrap): the table above is not empty.
    for folder in CFF_FOLDERS:
        assert any(path.startswith(folder) for path in INSTALLED_CFF), folder


@pytest.mark.parametrize("path", INSTALLED_CFF + [os.path.join(FIXTURES, name) for name in FIXTURE_FONTS if name.endswith(".otf")])
def testCffGlyphOrdersAreFontToolsGlyphOrders(path):
    if not os.path.exists(path):
        pytest.skip("the build has no fixture fonts")
    damaged = os.path.basename(os.path.dirname(path)) == "damaged"
    for fontNumber in range(_faces(path)):
        try:
            with fontbytes.FontBytes(path, fontNumber=fontNumber) as ours:
                if "CFF " not in ours:
                    continue
                namesets.readGlyphOrder(ours)
                glyphOrder = ours.getGlyphOrder()
                metrics = namesets.horizontalMetrics(ours)
        except fontbytes.NotReadable:
            assert damaged, fontNumber
            continue
        with TTFont(path, fontNumber=fontNumber, lazy=True) as theirs:
            assert glyphOrder == theirs.getGlyphOrder(), fontNumber
            assert metrics == {name: theirs["hmtx"][name] for name in glyphOrder}


def testCffFactsAreReadWithoutFontTools():
    # The CJK chart's font: its facts without a glyph measured, as fontTools gives them, and
    # without importing it.
    path = os.path.join(CFF_FOLDERS[0], "NotoSansCJK-Regular.ttc")
    code = (
        "import json, sys\n"
        "from quillet import charsets\n"
        "facts = charsets.DavuvirOzizUzeduz(sys.argv[1], proofFont={'allGlyphsUsed': False})\n"
        "print(json.dumps([facts.complete, len(facts.glyphOrder), sorted(m for m in sys.modules if m.split('.')[0] == 'fontTools')]))\n"
    )
    environment = {key: value for key, value in os.environ.items() if key != "PYTHONPATH"}
    environment.update(PYTHONPATH=os.pathsep.join([PLATFORM_PYTHON, ENGINE_FOLDER]), PYTHONDONTWRITEBYTECODE="1")
    result = subprocess.run([sys.executable, "-c", code, path], env=environment, capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    assert json.loads(result.stdout) == [True, 65535, []]
    facts = {}
    for fromBytes in (True, False):
        with pytest.MonkeyPatch.context() as patch:
            if not fromBytes:
                patch.setattr(fontbytes, "FontBytes", lambda *arguments, **options: (_ for _ in ()).throw(fontbytes.NotReadable("")))
            read = charsets.DavuvirOzizUzeduz(path, proofFont={"allGlyphsUsed": False}, charactersUsed="A\u3042\u6f22")
        facts[fromBytes] = _plain(read)
    assert facts[True] == facts[False]


@pytest.mark.parametrize(
    "platformID, platEncID, langID, string",
    [
        (3, 1, 0x409, "Caf\u00e9".encode("utf_16_be")),
        (3, 1, 0x409, b"\0A\0B\0"),  # odd length, a last zero byte
        (3, 1, 0x409, b"A\0B\0C"),  # odd length, zero odd bytes
        (3, 1, 0x409, b"\0ABC"),  # odd length, one zero first
        (3, 1, 0x409, b"\xd8\x00"),  # a lone surrogate: not decodable
        (1, 0, 0, b"Caf\x8e"),
        (1, 0, 0, b"\0A\0B"),  # UTF-16 stored as Mac Roman
        (1, 0, 15, b"\xdc"),  # Icelandic
        (1, 0, 18, b"\xe9"),  # Croatian
        (1, 7, 0, b"\x80"),  # Cyrillic
        (3, 2, 0x411, "\u30c6".encode("shift_jis")),
        (4, 0, 0, b"\xff"),  # no known encoding: ASCII
        (2, 2, 0, b"\xe9"),
    ],
)
def testNamesDecodeAsFontToolsDecodesThem(platformID, platEncID, langID, string):
    record = NameRecord()
    record.platformID, record.platEncID, record.langID, record.nameID, record.string = platformID, platEncID, langID, 1, string
    try:
        expected = record.toUnicode()
    except UnicodeDecodeError:
        with pytest.raises(UnicodeDecodeError):
            fontbytes.decodeName(platformID, platEncID, langID, string)
    else:
        assert fontbytes.decodeName(platformID, platEncID, langID, string) == expected


def testReadingFactsImportsNoFontTools(made):
    code = (
        "import json, sys\n"
        "from quillet import charsets\n"
        "paths = json.loads(sys.argv[1])\n"
        "facts = [charsets.DavuvirOzizUzeduz(p, proofFont={'allGlyphsUsed': False}, charactersUsed='AB\u00c5').complete for p in paths]\n"
        "problems = [charsets.fontFileProblem(p) for p in paths]\n"
        "print(json.dumps([facts, problems, sorted(m for m in sys.modules if m.split('.')[0] == 'fontTools')]))\n"
    )
    paths = [os.path.join(DEJAVU, "DejaVuSans.ttf"), made["components"], made["cmaps"]]
    environment = {key: value for key, value in os.environ.items() if key != "PYTHONPATH"}
    environment.update(PYTHONPATH=os.pathsep.join([PLATFORM_PYTHON, ENGINE_FOLDER]), PYTHONDONTWRITEBYTECODE="1")
    result = subprocess.run([sys.executable, "-c", code, json.dumps(paths)], env=environment, capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    assert json.loads(result.stdout) == [[True, True, True], [None, None, None], []]


def _format4(segments, glyphIndices):
    """A cmap of one format 4 subtable: (start, end, delta, range offset) per segment."""
    count = len(segments)
    data = struct.pack(">HHHH", 2 * count, 0, 0, 0)
    for field in range(4):
        values = [segment[[1, 0, 2, 3][field]] for segment in segments]
        data += struct.pack(">%dH" % count, *[value & 0xFFFF for value in values])
        if field == 0:
            data += b"\0\0"  # the reserved pad after the end codes
    data += struct.pack(">%dH" % len(glyphIndices), *glyphIndices)
    subtable = struct.pack(">HHH", 4, 6 + len(data), 0) + data
    return struct.pack(">HHHHl", 0, 1, 3, 1, 12) + subtable


def _fvar(instances, postScriptNames):
    axes = [(b"wght", 100, 400, 900), (b"wdth", 50, 100, 125.5)]
    size = 4 + 4 * len(axes) + (2 if postScriptNames else 0)
    data = struct.pack(">LHHHHHH", 0x00010000, 16, 2, len(axes), 20, len(instances), size)
    for index, (tag, low, default, high) in enumerate(axes):
        data += struct.pack(">4slllHH", tag, int(low * 65536), int(default * 65536), int(high * 65536), 0, 256 + index)
    for index, values in enumerate(instances):
        data += struct.pack(">HH", 260 + index, 0) + struct.pack(">%dl" % len(values), *values)
        if postScriptNames:
            data += struct.pack(">H", 270 + index)
    return data


@pytest.mark.parametrize(
    "tag, data",
    [
        # Glyph indices through the index array moved by a delta, a missing glyph in it, one past the
        # glyph order, and a segment of deltas alone.
        ("cmap", _format4([(0x41, 0x44, 100, 6), (0x60, 0x62, 5 - 0x60, 0), (0xFFFF, 0xFFFF, 1, 0)], [1, 0, 2, 3])),
        ("cmap", _format4([(0x20, 0x21, 0, 4), (0xFFFF, 0xFFFF, 1, 0)], [7, 150])),
        # Every glyph within the glyph order: a range offset whose indices begin before the index
        # array, and a delta below zero.
        ("cmap", _format4([(0x30, 0x31, 0, 4), (0x61, 0x63, -0x60, 0), (0xFFFF, 0xFFFF, 1, 0)], [5, 6])),
        # A delta that wraps the glyph indices around within its segment.
        ("cmap", _format4([(0x41, 0x44, 0xFFFE - 0x41, 0), (0xFFFF, 0xFFFF, 1, 0)], [])),
        ("fvar", _fvar([(700 << 16, 100 << 16), (0x01234567, 0x00654321)], postScriptNames=False)),
        ("fvar", _fvar([(-1, 1)], postScriptNames=True)),
    ],
)
def testTablesOfUnusualBytes(tag, data):
    font = TTFont()
    font.setGlyphOrder(["glyph%d" % index for index in range(103)])
    theirs = newTable(tag)
    theirs.decompile(data, font)
    ours = fontbytes._TABLE_READERS[tag](font, data)
    if tag == "cmap":
        assert [t.cmap for t in ours.tables] == [t.cmap for t in theirs.tables]
    else:
        assert [vars(axis) for axis in theirs.axes] == [{name: getattr(axis, name) for name in axis.__slots__} for axis in ours.axes]
        assert [vars(i) for i in theirs.instances] == [{name: getattr(i, name) for name in i.__slots__} for i in ours.instances]
