"""Font facts read once from a font file, glyph facts, and the removal of missing and empty
characters and glyphs; checked against what fontTools reads from the same files."""
import os
import struct
import types

import pytest
from fontTools.pens.boundsPen import ControlBoundsPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable

import enginefonts
from quillet import blankstrip, charsets, namesets
from quillet.charsets import DavuvirOzizUzeduz, parseVersionString


@pytest.fixture(scope="module")
def fonts(tmp_path_factory):
    folder = tmp_path_factory.mktemp("fonts")
    features = "feature liga { sub A B by A.alt; } liga; feature kern { pos A B -50; } kern;"
    made = {
        "regular": enginefonts.buildFont(folder / "Regular.ttf", features=features),
        "bold": enginefonts.buildFont(folder / "Bold.ttf", style="Bold", version="Version 2.000 Build 3"),
        "noCmap": enginefonts.buildFont(folder / "NoCmap.ttf", cmap=False),
        "noName": enginefonts.buildFont(folder / "NoName.ttf", names=False),
        "badVersion": enginefonts.buildFont(folder / "BadVersion.ttf", version="Version 1-2", designer=None),
        "feat": enginefonts.buildFont(folder / "Feat.ttf", feat=[(1, [0, 2]), (14, [8])]),
    }
    made["collection"] = enginefonts.buildCollection(folder / "Pair.ttc", [made["bold"], made["regular"]])
    return made


def fontToolsFacts(path):
    with TTFont(path, fontNumber=0) as font:
        cmap = font.getBestCmap()
        reversed_ = font["cmap"].buildReversed()
        glyphSet = font.getGlyphSet()
        empty = set()
        for name in font.getGlyphOrder():
            pen = ControlBoundsPen(glyphSet, ignoreSinglePoints=True)
            glyphSet[name].draw(pen)
            if pen.bounds is None:
                empty.add(name)
        order = [cp for name in font.getGlyphOrder() for cp in sorted(reversed_.get(name, ()))]
        features = set()
        for tag in ("GSUB", "GPOS"):
            if tag in font and font[tag].table.FeatureList is not None:
                features.update(record.FeatureTag for record in font[tag].table.FeatureList.FeatureRecord)
        return {
            "upm": font["head"].unitsPerEm,
            "glyphOrder": font.getGlyphOrder(),
            "cmap": cmap,
            "empty": empty,
            "characterOrder": order,
            "family": font["name"].getBestFamilyName(),
            "style": font["name"].getBestSubFamilyName(),
            "features": sorted(features),
        }


@pytest.mark.parametrize("path", ["regular", "bold", "collection", enginefonts.DEJAVU_SANS])
def testFactsMatchFontTools(fonts, path):
    path = fonts.get(path, path)
    facts = DavuvirOzizUzeduz(path)
    expected = fontToolsFacts(path)
    assert facts.complete is True
    assert facts.upm == expected["upm"] and facts.glyphOrder == expected["glyphOrder"]
    assert facts.unicodeValuesToGlyphNames == expected["cmap"]
    assert facts.emptyGlyphs == expected["empty"]
    assert facts.characterOrder == expected["characterOrder"]
    assert (facts.familyName, facts.styleName) == (expected["family"], expected["style"])
    assert facts.openTypeFeatures == expected["features"]
    assert list(facts.glyphs) == facts.glyphOrder
    assert [record["glyphID"] for record in facts.glyphs.values()] == list(range(len(facts.glyphOrder)))


def testFactsOfTheTestFont(fonts, useLocale):
    facts = DavuvirOzizUzeduz(fonts["regular"])
    assert (facts.designer, facts.versionMajor, facts.versionMinor) == ("Ada Lovelace", "1", "005")
    assert facts.openTypeFeatures == ["kern", "liga"]
    assert facts.glyphs["A"] == {"glyphID": 2, "unicodeValues": {65, 913}, "width": 600, "shapeBounds": (50, 700, 400, 710)}
    # A component glyph measures through its base; a single-point contour and a space are empty.
    assert facts.glyphs["Aring"]["shapeBounds"] == (50, 700, 400, 710)
    assert {"space", "period", "E", "nbspace"} == facts.emptyGlyphs
    assert facts.characterOrder[:3] == [32, 65, 913]
    assert facts.convertStringToListOfGlyphNames("A/b c") == ["A", None, None, "space", None]
    assert facts.formattedVersion() == "1.005"
    useLocale("de_DE.UTF-8")
    assert facts.formattedVersion() == "1,005"
    collection = DavuvirOzizUzeduz(fonts["collection"], proofFont={"collectionIndex": 1})
    assert collection.styleName == "Bold" and (collection.versionMajor, collection.versionMinor) == ("2", "000")


def testStyleInformationFromTheProofFont(fonts):
    info = {"upm": 0, "version": "", "familyName": "Project", "styleName": "Bold", "designerName": "Grace"}
    facts = DavuvirOzizUzeduz(fonts["regular"], proofFont={"fontProjectStyle": {"info": info}}, isProjectSource=True)
    assert (facts.upm, facts.versionMinor) == (1000, "005")
    assert (facts.familyName, facts.styleName, facts.designer) == ("Project", "Bold (Master)", "Grace")
    fallback = DavuvirOzizUzeduz(fonts["regular"], proofFont={"fontProjectStyle": None, "info": {"styleName": "Top"}})
    assert fallback.styleName == "Top"
    emptyInfo = DavuvirOzizUzeduz(fonts["regular"], proofFont={"fontProjectStyle": {"info": {}}, "info": {"styleName": "Top"}})
    assert emptyInfo.styleName == "Regular"
    noName = DavuvirOzizUzeduz(
        fonts["noName"],
        proofFont={"info": {"designerName": "G", "familyName": "F", "styleName": "Light", "version": "Version 3.1"}},
    )
    assert noName.complete and (noName.styleName, noName.versionMajor) == ("Light", "3")
    with pytest.raises(AttributeError):
        DavuvirOzizUzeduz(fonts["regular"], proofFont=["not", "a", "record"])


def testIncompleteFacts(fonts, tmp_path, monkeypatch, capsys):
    noCmap = DavuvirOzizUzeduz(fonts["noCmap"])
    printed = capsys.readouterr().out
    assert noCmap.complete is False and hasattr(noCmap, "glyphOrder") and not hasattr(noCmap, "glyphs")
    assert printed.startswith("Something went wrong when getting info from the font ( %s )\nTraceback" % fonts["noCmap"])
    noName = DavuvirOzizUzeduz(fonts["noName"])
    assert noName.complete is False
    capsys.readouterr()
    for path in (str(tmp_path / "missing.ttf"), None, 3):
        facts = DavuvirOzizUzeduz(path)
        assert vars(facts).keys() >= {"filePath", "associatedFontProjectFileName", "complete"}
        assert facts.complete is False and not hasattr(facts, "upm")
    assert capsys.readouterr().out == "Invalid font file path\n" * 3
    monkeypatch.setenv("HOME", os.path.dirname(fonts["regular"]))
    tilde = DavuvirOzizUzeduz("~/Regular.ttf", associatedFontProjectFileName="Project.glyphs")
    assert tilde.complete and tilde.filePath == "~/Regular.ttf" and tilde.associatedFontProjectFileName == "Project.glyphs"
    # A folder, like a pipe or a device, is never opened as a font.
    assert DavuvirOzizUzeduz(os.path.dirname(fonts["regular"])).complete is False
    assert capsys.readouterr().out == "Invalid font file path\n"


@pytest.mark.parametrize("cut", ["header", "featureList", "featureRecords"])
def testALayoutTableCutShort(fonts, tmp_path, capsys, cut):
    # The feature tags are read from the table's bytes: a feature list that runs past the end of
    # the table is reported and leaves the other table's tags and the rest of the facts.
    with TTFont(fonts["regular"]) as font:
        data = font.getTableData("GSUB")
        (featureListOffset,) = struct.unpack_from(">H", data, 6)
        length = {"header": 8, "featureList": featureListOffset + 1, "featureRecords": featureListOffset + 4}[cut]
        table = DefaultTable("GSUB")
        table.data = data[:length]
        font["GSUB"] = table
        font.save(tmp_path / "Cut.ttf")
    facts = DavuvirOzizUzeduz(str(tmp_path / "Cut.ttf"))
    assert facts.complete and facts.openTypeFeatures == ["kern"]
    assert capsys.readouterr().out.startswith("Something went wrong when getting OpenType features from the font\nTraceback")


def testAVersionThatDoesNotParse(fonts):
    facts = DavuvirOzizUzeduz(fonts["badVersion"])
    assert (facts.versionMajor, facts.versionMinor, facts.formattedVersion(), facts.designer) == ("0", "0", "0.0", None)


def testAATFeatures(fonts, monkeypatch, capsys):
    # drawBot's table of AAT feature types and selectors by tag.
    table = types.SimpleNamespace(reversedFeatureMap={(1, 0): "rlig", (1, 2): "rlig_off", (14, 8): "frac"})
    monkeypatch.setattr(charsets, "_sfntLayoutTypes", lambda: table)
    assert DavuvirOzizUzeduz(fonts["feat"]).openTypeFeatures == ["frac", "rlig"]

    def missing():
        raise ImportError("no table")

    monkeypatch.setattr(charsets, "_sfntLayoutTypes", missing)
    facts = DavuvirOzizUzeduz(fonts["feat"])
    assert facts.complete and facts.openTypeFeatures == []
    assert capsys.readouterr().out.startswith("Something went wrong when getting OpenType features from the font\nTraceback")


@pytest.mark.parametrize(
    "text, parsed",
    [
        ("Version 1.005", ("1", "005")),
        ("Version 1.005;PS 1.5", ("1", "005")),
        ("Version 2.000 Build 3", ("2", "000")),
        ("Rev 1.2.3", ("1", "2")),
        ("Version 1", ("1", "")),
        ("Version 1.", ("1", "")),
        ("Version .5", ("5", "")),
        ("1.1234567", ("1", "12345")),
        ("", ("", "")),
        ("Version 123456.1", None),
        ("Version 1-2", None),
        ("Version 1.x", None),
        (None, None),
        (1.5, None),
        ("Version 001.010", ("001", "010")),
    ],
)
def testParseVersionString(text, parsed):
    assert parseVersionString(text) == parsed


def testOnlyTheUsedGlyphsAreMeasured(fonts):
    with TTFont(fonts["regular"]) as font:
        measured = set()
        records, empty = namesets.buildDictOfNamesets(TTFontObj=font, charactersUsed="AB", allGlyphsUsed=False, measuredGlyphs=measured)
        assert measured == {"A", "B"}
        assert {name for name, record in records.items() if record["shapeBounds"]} == {"A", "B"}
        assert empty == set(records) - {"A", "B"}
        allRecords, allEmpty = namesets.buildDictOfNamesets(font, "", True)
        assert allEmpty == {"space", "period", "E", "nbspace"}
        assert allRecords["space"]["width"] == 250 and allRecords["A.alt"]["unicodeValues"] == set()
        with pytest.raises(TypeError):
            namesets.buildDictOfNamesets(font, ["AB"], True)


def usedOnly(path, characters):
    return DavuvirOzizUzeduz(path, proofFont={"allGlyphsUsed": False}, charactersUsed=characters)


@pytest.mark.parametrize("allGlyphsUsed", [True, False])
def testRemovingCharacters(fonts, allGlyphsUsed):
    facts = DavuvirOzizUzeduz(fonts["regular"], proofFont={"allGlyphsUsed": allGlyphsUsed}, charactersUsed="A")
    text = "A\tB E.\u00a0Zé\u200dA\n"
    kept, missing, empty = blankstrip.removeMissingOrInvalidlyEmptyCharacters(
        sourceContent=text, fontBinaryLexicon=facts, removeInvalidlyEmptyCharacters=True
    )
    # White space, control and format characters stay whatever the font has.
    assert kept == "A\tB \u00a0\u200dA\n"
    assert missing == {ord("Z"), ord("é")} and empty == {ord("E"), ord(".")}
    kept, missing, empty = blankstrip.removeMissingOrInvalidlyEmptyCharacters(text, facts, False)
    assert kept == "A\tB E.\u00a0\u200dA\n" and empty == set()


def testRemovingGlyphs(fonts):
    facts = usedOnly(fonts["regular"], "")
    content = ["A", "space", "E", "A.alt", "Aring", "nothing", "period", "A"]
    kept, missing, empty = blankstrip.removeMissingOrInvalidlyEmptyGlyphs(
        sourceContent=content, fontBinaryLexicon=facts, removeInvalidlyEmptyGlyphs=True
    )
    assert kept == ["A", "space", "A.alt", "Aring", "A"]
    assert missing == {"nothing"} and empty == {"E", "period"}
    assert blankstrip.removeMissingOrInvalidlyEmptyGlyphs(content, facts, False)[0] == [n for n in content if n != "nothing"]


def countedOpenings(monkeypatch):
    """The paths the facts open their font file by from now on (fontTools or the font's bytes), as a
    list that grows with each opening."""
    opened = []

    def counting(real):
        def opening(*args, **kwargs):
            opened.append(args[0])
            return real(*args, **kwargs)

        return opening

    monkeypatch.setattr(charsets, "TTFont", counting(charsets.TTFont))
    monkeypatch.setattr(charsets.fontbytes, "FontBytes", counting(charsets.fontbytes.FontBytes))
    return opened


def testGlyphsOutsideTheUsedCharactersAreMeasuredOnce(fonts, monkeypatch):
    facts = usedOnly(fonts["regular"], "A")
    assert "B" in facts.emptyGlyphs and "E" in facts.emptyGlyphs
    opened = countedOpenings(monkeypatch)
    assert blankstrip.removeMissingOrInvalidlyEmptyCharacters("BBBE.E", facts, True) == ("BBB", set(), {ord("E"), ord(".")})
    assert len(opened) == 1 and "B" not in facts.emptyGlyphs and facts.glyphs["B"]["shapeBounds"] == (50, 700, 500, 700)
    blankstrip.removeMissingOrInvalidlyEmptyCharacters("BE.", facts, True)
    assert len(opened) == 1


def testGlyphNamesAndBoundsReadFromTheBytesMatchFontTools(tmp_path):
    # Repeated and empty names in the post table, a side bearing that moves the outline, contours
    # of one point (on and off the curve) and a composite.
    def offCurvePoint(pen):
        pen.qCurveTo((300, 300), None)
        pen.closePath()

    def boxAndPoints(pen):
        enginefonts.box(100, 0, 300, 400)(pen)
        enginefonts.singlePoint(pen)
        pen.moveTo((900, 900))
        pen.closePath()

    glyphs = dict(enginefonts.STANDARD_GLYPHS)
    glyphs.update({"dot": (300, offCurvePoint, [0x2D]), "points": (500, boxAndPoints, [0x50])})
    path = enginefonts.buildFont(tmp_path / "Names.ttf", glyphs=glyphs)
    with TTFont(path) as font:
        shifted = font.getGlyphID("o")
        font["post"].mapping = {"B": "A", "H": "", "o": "glyph00003"}
        font["hmtx"]["o"] = (500, 80)
        font.save(path)
    with TTFont(path) as font:
        expectedOrder = font.getGlyphOrder()
        glyphSet = font.getGlyphSet()
        expectedBounds = {name: namesets.measureGlyphShapeBounds(glyphSet, name) for name in expectedOrder}
    assert "A#1" in expectedOrder and expectedBounds[expectedOrder[shifted]][0] == 80
    with TTFont(path) as font:
        namesets.readGlyphOrder(font)
        assert font.getGlyphOrder() == expectedOrder and not font.isLoaded("glyf")
        measure = namesets.OutlineBounds(font)
        assert {name: measure(name) for name in expectedOrder} == expectedBounds


def _withHorizontalMetrics(path, longCount, extraBytes=b""):
    # The hmtx table rewritten with `longCount` long metrics (the rest side bearings only), plus
    # extra bytes at its end.
    with TTFont(path) as font:
        order = font.getGlyphOrder()
        metrics = font["hmtx"].metrics
        data = b"".join(struct.pack(">Hh", *metrics[name]) for name in order[:longCount])
        data += b"".join(struct.pack(">h", metrics[name][1]) for name in order[longCount:])
        table = DefaultTable("hmtx")
        table.data = data + extraBytes
        font["hmtx"] = table
        font["hhea"].numberOfHMetrics = longCount
        font.save(path)
    return path


@pytest.mark.parametrize(
    "case, fromBytes",
    [("dejavu", True), ("allLong", True), ("sharedLastAdvance", True), ("extraBytes", False)],
)
def testHorizontalMetricsReadFromTheBytesMatchFontTools(tmp_path, case, fromBytes):
    glyphs = dict(enginefonts.STANDARD_GLYPHS)
    glyphs.update({"x": (620, enginefonts.box(0, 0, 100, 100), [0x78]), "y": (620, None, [0x79])})
    if case == "dejavu":
        path = enginefonts.DEJAVU_SANS
    else:
        path = enginefonts.buildFont(tmp_path / "Metrics.ttf", glyphs=glyphs)
        with TTFont(path) as font:
            glyphCount = len(font.getGlyphOrder())
        longCount = {"allLong": glyphCount, "sharedLastAdvance": glyphCount - 2, "extraBytes": glyphCount - 1}[case]
        _withHorizontalMetrics(path, longCount, b"\0\0" if case == "extraBytes" else b"")
    with TTFont(path) as font:
        expected = dict(font["hmtx"].metrics)
    with TTFont(path) as font:
        namesets.readGlyphOrder(font)
        assert namesets.horizontalMetrics(font) == expected
        assert font.isLoaded("hmtx") is not fromBytes


def glyphFacts(facts):
    return (facts.glyphOrder, facts.unicodeValuesToGlyphNames, facts.emptyGlyphs, facts.characterOrder,
            {name: dict(record) for name, record in facts.glyphs.items()})


@pytest.mark.parametrize("path", ["regular", "collection", "feat", enginefonts.DEJAVU_SANS])
@pytest.mark.parametrize("allGlyphsUsed", [True, False])
def testGlyphFactsOfAFontWhoseGlyphsNoSectionSets(fonts, monkeypatch, path, allGlyphsUsed):
    """A proof that only places images reads the facts of the font's glyphs when they are asked
    for, once, from the file again: the same facts as a proof that sets them."""
    path = fonts.get(path, path)
    proofFont = {"allGlyphsUsed": allGlyphsUsed}
    read = DavuvirOzizUzeduz(path, proofFont=proofFont, charactersUsed="A")
    later = DavuvirOzizUzeduz(path, proofFont=proofFont, charactersUsed="A", glyphsLaidOut=False)
    assert later.complete is True
    assert (later.upm, later.familyName, later.styleName, later.designer, later.openTypeFeatures) == (
        read.upm, read.familyName, read.styleName, read.designer, read.openTypeFeatures)
    opened = countedOpenings(monkeypatch)
    assert later.convertStringToListOfGlyphNames("A") == read.convertStringToListOfGlyphNames("A")
    assert opened and glyphFacts(later) == glyphFacts(read)
    count = len(opened)
    glyphFacts(later)
    assert len(opened) == count
