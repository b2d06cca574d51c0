"""The glyph grid layout over the recording stand-in of the drawing library: the frame, the glyph
list, measuring once a section and the pages the section loop asks for."""
import pytest

import layoutfixtures as L
from fakedrawing import FakeDrawing
from quillet import quillet as Q
from quillet.measurebox import Measurebox


@pytest.fixture
def drawing(monkeypatch):
    return FakeDrawing().install(monkeypatch, Q)


@pytest.fixture
def cells(monkeypatch):
    """The cells the grid asks to draw, and how often the glyphs were measured."""
    record = {"cells": [], "measured": 0}
    measure = Q.tessera.getGlyphBoundsAtFontSizeForGlyphNames

    def counted(**arguments):
        record["measured"] += 1
        return measure(**arguments)

    monkeypatch.setattr(Q.tessera, "newInkplot", lambda **call: record["cells"].append(call))
    monkeypatch.setattr(Q.tessera, "getGlyphBoundsAtFontSizeForGlyphNames", counted)
    monkeypatch.setattr(Q.tessera, "getFontVerticalMetricsInPoints", lambda path, size: {"ascender": 0.8 * size, "descender": -0.2 * size, "xHeight": 0, "capHeight": 0})
    return record


def proofData(fontPath, removeEmptyGlyphs=True):
    data = {
        "settings": {"units": {"layout": "pt", "typography": "pt"}, "labels": {"fontSize": 9, "font": "Labels"}, "removeEmptyGlyphs": removeEmptyGlyphs},
        "temp": {"pgDims": [612, 792], "headerHeight": 30, "currentFontBinaryFilePath": fontPath,
                 "fontBinaries": {fontPath: Q.charsets.DavuvirOzizUzeduz(fontPath)}},
    }
    for name in ("removedMissingGlyphs", "removedMissingCharacters", "removedInvalidlyEmptyGlyphs", "removedInvalidlyEmptyCharacters"):
        data["temp"][name] = set()
    return data


def design(size=200, **values):
    result = {"gridFontSize": Measurebox({"pt": size}, "lengthFontSize"), "gridGutters": [Measurebox({"pt": 10}, "lengthLayout")],
              "gridLineAlign": "start", "gridColumnQuantity": 0, "showGlyphName": False, "glyphOverlays": {}}
    result.update(values)
    return result


def runSection(content, data, values, cells=None):
    """Calls the layout as the section loop does until it returns none; answers the results. The
    first cell of each page is noted in `cells["pageStarts"]`."""
    results = []
    while True:
        if cells is not None:
            cells.setdefault("pageStarts", []).append(len(cells["cells"]))
        returned = Q.LAYOUT_glyphGrid(content=content, design=values, labels={}, sectionIndex=0, proofData=data)
        results.append(returned)
        if returned is None or returned == content:
            return results
        content = returned


def testAllGlyphsOverSeveralPages(tmp_path, drawing, cells):
    font = L.letterFont(tmp_path / "letters.ttf", empty="E")
    data = proofData(font)
    results = runSection("", data, design(size=300), cells)
    assert len(results) > 2 and results[-1] is None and cells["measured"] == 1
    names = [call["glyphNames"][call["index"]] for call in cells["cells"]]
    assert names == list("ABCDFGHIJKLMNOPQRSTUVWXYZ")
    # Every page's first cell is the glyph at the record's position; the list stays whole.
    firstIndexes = [cells["cells"][start]["index"] for start in cells["pageStarts"]]
    assert firstIndexes == [0] + [record["currentItemIndex"] for record in results[:-1]]
    assert all(record["remainingGlyphs"] == names for record in results[:-1])
    assert data["temp"]["removedInvalidlyEmptyGlyphs"] == {"E"}
    # The overview label, the grid's font size, on every page at the left margin under the header.
    labels = [call for call in drawing.named("text") if call[1][0] == "300pt"]
    assert len(labels) == len(results) and labels[0][1][1] == (36, 792 - 20 - 30 - 4 - 9)


@pytest.mark.parametrize(
    "content, expected, missing",
    [("AB\tB\nA", list("ABBA"), set()), ("AB ", ["A", "B"], {ord(" ")}),
     ("/allglyphs ", [], set(map(ord, "/allglyphs "))), ("\n\t", [], set()), ("A?", ["A"], {ord("?")})],
)
def testTextContent(tmp_path, drawing, cells, content, expected, missing):
    font = L.letterFont(tmp_path / "ab.ttf", letters="AB")
    data = proofData(font, removeEmptyGlyphs=False)
    assert runSection(content, data, design(size=50)) == [None]
    assert [call["glyphNames"][call["index"]] for call in cells["cells"]] == expected
    # A space the font lacks has no cell either: it is recorded as missing.
    assert data["temp"]["removedMissingCharacters"] == missing


def testFrameAndCellParameters(tmp_path, drawing, cells):
    font = L.letterFont(tmp_path / "ab.ttf", letters="AB")
    Q.LAYOUT_glyphGrid(content="AB", design=design(size=100, showGlyphName=True), labels={}, sectionIndex=0, proofData=proofData(font))
    first = cells["cells"][0]
    assert first["fontSizeInPoints"] == 100 and first["fontPath"] == font and first["labelsFont"] == "Labels" and first["labelFontSize"] == 9
    # The area's top lies 20 + 30 + 4 + 9 + 20 points under the page's top edge; a cell is the glyph's
    # advance wide; the line of two cells is centred in the 540-point line.
    assert first["box"] == (36 + (540 - 110) / 2, 792 - 83 - 100, 50, 100)
