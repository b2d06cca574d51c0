"""The glyph grid package: cell drawing with its overlays and labels, grid metrics, debug marks and
the grid's own line breaking and placement."""
import pytest

from drawingrecorder import DrawingRecorder
from kn_generator.quillet import tessera
from kn_generator.quillet.tessera import _drawing, inkplot, tracepaint

METRICS = {"ascender": 75.0, "descender": -25.0, "xHeight": 50.0, "capHeight": 70.0}


@pytest.fixture
def drawing(monkeypatch):
    recorder = DrawingRecorder()
    monkeypatch.setattr(_drawing, "drawBot", recorder)
    return recorder


def cell(overlays, showGlyphName=False, **options):
    design = {"glyphOverlays": overlays, "showGlyphName": showGlyphName}
    arguments = dict(glyphName="A", glyphBoundingBox=(10, 100, 50, 100), fontSizeInPoints=100, design=design, fontPath="/f.ttf",
                     verticalMetrics=dict(METRICS), originX="left", originY="bottom")
    arguments.update(options)
    return inkplot.drawRepertoireGlyph(**arguments)


TOP, BOTTOM, LEFT, RIGHT = ((10, 200), (60, 200)), ((10, 100), (60, 100)), ((10, 200), (10, 100)), ((60, 200), (60, 100))
CAP, XHEIGHT, BASELINE = ((10, 195.0), (60, 195.0)), ((10, 175.0), (60, 175.0)), ((10, 125.0), (60, 125.0))


@pytest.mark.parametrize(
    "overlays, lines",
    [
        ({"metricLines": True}, [TOP, BOTTOM, LEFT, RIGHT, CAP, XHEIGHT, BASELINE]),
        ({"metricLines": True, "baseline": False}, [TOP, BOTTOM, LEFT, RIGHT, CAP, XHEIGHT]),
        ({"baseline": True}, [BASELINE]),
        ({"metricLines": False, "xHeight": True, "capHeight": None}, [XHEIGHT]),
        (None, []),
        ({}, []),
    ],
)
def testOverlayLines(drawing, overlays, lines):
    assert cell(overlays) == (50, 100)
    assert drawing.named("line") == lines
    assert drawing.named("strokeWidth") == [(0.5,)] and drawing.named("stroke") == [(0.7,)]
    # The glyph: its origin on the cell's left edge, on the baseline, in black at the cell's size.
    (formatted, point), = drawing.named("text")
    assert point == (10, 125.0) and formatted.glyphs == ["A"]
    assert formatted.attributes == {"font": "/f.ttf", "fontSize": 100, "lineHeight": 100, "fill": 0}
    assert drawing.depth == 0


def testAFontWithoutXHeightDrawsNoXHeightLine(drawing):
    cell({"xHeight": True, "capHeight": True}, verticalMetrics=dict(METRICS, xHeight=0, capHeight=None))
    assert drawing.named("line") == []


@pytest.mark.parametrize(
    "fontSize, labelFontSize, labelSize",
    [(100, None, 8), (100, 30, 100 / 10.2 + 0.2), (100, 6, 6), (16, None, 1.28), (100, 0, 8)],
)
def testGlyphNameLabels(drawing, fontSize, labelFontSize, labelSize):
    area = cell({}, showGlyphName=True, fontSizeInPoints=fontSize, labelFontSize=labelFontSize, labelsFont=None)
    assert area == (50, pytest.approx(100 + 5 * labelSize))
    (fontName, size), = drawing.named("font")
    assert fontName == "Avenir Next" and size == pytest.approx(labelSize)
    ((name, box), options), = [(call[0], call[1]) for call in drawing.named("textBox")]
    assert name == "A" and options == {"align": "center"}
    assert box == pytest.approx([10, 100 - 4 * labelSize, 50, 3 * labelSize])


@pytest.mark.parametrize(
    "originX, originY, corner",
    [("left", "top", (10, 120)), ("left", "bottom", (10, 200)), ("center", "center", (-15, 160)), ("right", "bottom", (-40, 200))],
)
def testBoxOrigins(drawing, originX, originY, corner):
    cell({"ascenderDescender": True}, glyphBoundingBox=(10, 200, 50, 80), originX=originX, originY=originY)
    assert drawing.named("line")[1] == (corner, (corner[0] + 50, corner[1]))


def testEmptyGlyphNameDrawsLinesButNoGlyph(drawing):
    assert cell({"baseline": True}, glyphName="", showGlyphName=True) == (50, 140)
    assert drawing.named("text") == [] and len(drawing.named("line")) == 1


def testMissingMetricsAreReadFromTheFont(drawing):
    cell({"baseline": True}, verticalMetrics={"descender": None})
    assert ("/f.ttf", 100) in drawing.named("font")
    assert drawing.named("line") == [((10, 125.0), (60, 125.0))]


def testNewInkplot(drawing, capsys):
    tessera.newInkplot(["A", "B"], (0, 0, 30, 16), "/f.ttf", fontSizeInPoints=0, verticalMetrics=dict(METRICS), index=1)
    (formatted, _), = drawing.named("text")
    assert formatted.glyphs == ["B"] and formatted.attributes["fontSize"] == 16
    tessera.newInkplot(["A"], (0, 0, 30, 16), "/f.ttf", index=None)
    tessera.newInkplot([], (0, 0, 30, 16), "/f.ttf", index=0)
    assert capsys.readouterr().out.count("Not enough info to draw the glyph.") == 2
    assert len(drawing.named("text")) == 1


def testDebugInkplot(drawing):
    inkplot.inkplotFromListOfGlyphNames(list("abcde"), (10, 20, 40, 50), index=4, design={}, fontPath="/f.ttf")
    assert drawing.named("rect") == [(10, 20, 40, 50)]
    assert drawing.named("fill") == [(0, 0, 0, 0.05), (0.5,), (0,)] and (0.5,) in drawing.named("stroke")
    assert drawing.named("text") == [("5", (12, 22)), ("e", (12, 60))]


@pytest.mark.parametrize("debug, onlyInDebugMode, drawn", [(None, True, False), (None, False, True), (True, True, True), (0, True, False)])
def testDebugGate(drawing, monkeypatch, debug, onlyInDebugMode, drawn):
    if debug is not None:
        monkeypatch.setattr(tracepaint, "DEBUG", debug, raising=False)
    tracepaint.drawDebugRect(1, 2, 3, 4, onlyShowInDebugMode=onlyInDebugMode)
    tracepaint.lineAcrossPage(y=100, onlyShowInDebugMode=onlyInDebugMode)
    tracepaint.drawDebugCircle(10, 20, onlyShowInDebugMode=onlyInDebugMode)
    assert bool(drawing.calls) == drawn
    if drawn:
        assert drawing.named("rect") == [(1, 2, 3, 4)] and drawing.named("oval") == [(8, 18, 4, 4)]
        assert drawing.named("line") == [((0, 692), (612, 692))] and (1, 0.5, 0) in drawing.named("stroke")


@pytest.mark.parametrize(
    "arguments, lines",
    [({"x": 50}, [((50, 792), (50, 0))]), ({"y": 0}, [((0, 792), (612, 792))]), ({"x": 0, "y": 0}, []), ({}, [])],
)
def testLineAcrossPage(drawing, arguments, lines):
    tracepaint.lineAcrossPage(onlyShowInDebugMode=False, **arguments)
    assert drawing.named("line") == lines


def testDebugColoursAndSwallowedErrors(drawing):
    tracepaint.drawDebugRect(0, 0, 1, 1, fillColor="no such colour", strokeColor=[1, 0, 0], onlyShowInDebugMode=False)
    assert drawing.named("fill") == [(None,)] and drawing.named("stroke") == [([1, 0, 0],)]
    assert tracepaint.drawDebugCircle(10, 20, radius="2", onlyShowInDebugMode=False) is None
    assert drawing.depth == 0 and "gray" in tessera.constants.colorNames


class Facts:
    upm = 1000
    glyphs = {"A": {"width": 500}, "space": {"width": 250}, "zero": {"width": 0}}


def testGlyphBounds():
    assert tessera.getGlyphBoundsAtFontSizeForGlyphNames(Facts, 12, ["A", "A", "space", "zero"]) == [(6.0, 12), (6.0, 12), (3.0, 12), (0.0, 12)]
    assert tessera.getGlyphBoundsAtFontSizeForGlyphNames(Facts, 12, []) == []
    with pytest.raises(KeyError):
        tessera.getGlyphBoundsAtFontSizeForGlyphNames(Facts, 12, ["A", "gone"])


def testVerticalMetricsAreReadInsideASavedState(drawing):
    metrics = tessera.getFontVerticalMetricsInPoints("~/f.ttf", 20)
    assert list(metrics) == ["ascender", "descender", "xHeight", "capHeight"] and metrics["descender"] == -25.0
    assert drawing.calls[0] == ("savedState",) and drawing.calls[-1] == ("restore",)
    assert not drawing.named("font")[0][0].startswith("~")


@pytest.mark.parametrize(
    "given, expected",
    [
        ((None,) * 8, (0, "horizontal", "top-to-bottom", "left-to-right", "justified", "start", "start", "center")),
        ((4, "vertical", "right-to-left", "top-to-bottom", "left", "right", "center", "end"),
         (4, "vertical", "right-to-left", "top-to-bottom", "start", "end", "center", "end")),
        (("auto", "diagonal", "up", "down", "wavy", 3, None, ""), (0, "horizontal", "top-to-bottom", "left-to-right", "justified", "start", "start", "center")),
        ((101, "vertical", "top-to-bottom", "left-to-right", "Center", "start", "end", "start"),
         (0, "vertical", "left-to-right", "top-to-bottom", "center", "start", "end", "start")),
        ((True, "horizontal", "top-to-bottom", "right-to-left", "end", None, None, None), (0, "horizontal", "top-to-bottom", "right-to-left", "end", "start", "start", "center")),
        (("12", None, None, None, None, None, None, None), (12, "horizontal", "top-to-bottom", "left-to-right", "justified", "start", "start", "center")),
    ],
)
def testGridParameters(given, expected):
    assert tuple(tessera.validateGridLayoutParameters(*given)) == expected


def lineSizes(lines):
    return [len(line["allItemDims"]) for line in lines]


@pytest.mark.parametrize(
    "widths, maxLength, perLine, sizes",
    [
        ([50, 50, 50, 50], 170, 0, [3, 1]),
        ([50, 50, 50, 50], 170, 2, [2, 2]),
        ([300, 50, 50], 170, 0, [1, 2]),
        ([50, 50], -10, 0, [1, 1]),
        ([], 170, 0, []),
    ],
)
def testItemsPerLine(widths, maxLength, perLine, sizes):
    lines = tessera.determineItemsPerLine(allItemDims=[(w, 100) for w in widths], maxLineLength=maxLength, spaceBetweenItems=10,
                                          layoutOrientation="horizontal", itemsPerLine=perLine)
    assert lineSizes(lines) == sizes
    assert [line["lastLine"] for line in lines] == [False] * (len(sizes) - 1) + [True] * bool(sizes)


def testLinesPerAreaTakeAtLeastOneLine():
    lines = tessera.determineItemsPerLine(allItemDims=[(50, 100)] * 6, maxLineLength=50, spaceBetweenItems=10, layoutOrientation="horizontal", itemsPerLine=0)
    taken = tessera.determineLinesPerArea(linesToDraw=lines, maxSpaceForLines=210, spaceBetweenLines=10)
    assert (len(taken["linesForThisArea"]), taken["requiredSpaceForLines"], len(taken["remainingLines"])) == (2, 210, 4)
    tooSmall = tessera.determineLinesPerArea(linesToDraw=lines, maxSpaceForLines=-5, spaceBetweenLines=10)
    assert (len(tooSmall["linesForThisArea"]), len(tooSmall["remainingLines"])) == (1, 5)
    assert tessera.determineLinesPerArea(linesToDraw=[], maxSpaceForLines=10, spaceBetweenLines=1)["linesForThisArea"] == []


def place(widths, area, orientation="horizontal", items="left-to-right", lines="top-to-bottom", alignLines="start", orphan="start", gaps=(10, 10), perLine=0):
    maxLength = area[3] if orientation == "vertical" else area[2]
    records = tessera.determineItemsPerLine(allItemDims=[(w, 100) for w in widths], maxLineLength=maxLength, spaceBetweenItems=gaps[0],
                                            layoutOrientation=orientation, itemsPerLine=perLine)
    drawn = []
    tessera.gridLayout(area=area, linesToDraw=records, requiredSpaceForLines=0, layoutOrientation=orientation, spaceBetweenItems=gaps[0],
                       spaceBetweenLines=gaps[1], alignLines=alignLines, alignItems="start", linesFlowDirection=lines, itemsFlowDirection=items,
                       alignOrphanItem=orphan, alignAllLines="center", drawItemFunction=lambda **call: drawn.append(call),
                       drawItemFunctionParams={"glyphNames": "ABCDE"}, itemsPerLine=perLine, currentItemIndex=7, design={"d": 1})
    assert all(call["glyphNames"] == "ABCDE" and call["design"] == {"d": 1} for call in drawn)
    assert [call["index"] for call in drawn] == list(range(7, 7 + len(widths)))
    return [tuple(call["box"]) for call in drawn]


def testPlacement():
    # The command line's example: three cells in a row of exactly the area's width.
    assert place([50, 50, 50], (0, 400, 170, 400)) == [(0, 300, 50, 100), (60, 300, 50, 100), (120, 300, 50, 100)]
    # Right to left, then the next line under it.
    assert place([50, 50, 50], (0, 400, 110, 400), items="right-to-left") == [(60, 300, 50, 100), (0, 300, 50, 100), (60, 190, 50, 100)]
    # Justified: a full line spans the line length; the section's last line keeps its gaps.
    assert place([50, 50, 50, 50], (0, 400, 200, 400), alignLines="justified", perLine=3) == [
        (0, 300, 50, 100), (75, 300, 50, 100), (150, 300, 50, 100), (0, 190, 50, 100)]
    # A lone item on the section's last line follows the orphan alignment.
    assert place([50, 50, 50], (0, 400, 110, 400), alignLines="justified", orphan="end")[2] == (60, 190, 50, 100)
    # Vertical: columns from the left, items from the top, the block of lines centred in the height.
    assert place([40, 30, 40], (0, 400, 300, 250), orientation="vertical", items="top-to-bottom", lines="left-to-right") == [
        (0, 280, 40, 100), (0, 170, 30, 100), (50, 280, 40, 100)]
    assert place([40], (0, 400, 300, 250), orientation="vertical", items="top-to-bottom", lines="right-to-left") == [(260, 225, 40, 100)]
    # An oversized cell still gets its own line.
    assert place([500], (0, 400, 110, 50)) == [(0, 300, 500, 100)]
