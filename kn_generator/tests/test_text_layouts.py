"""The control-characters, waterfall and columns layouts, over the recording stand-in of the drawing
library (every character half an em wide, lines as high as the line height set)."""
import pytest

from fakedrawing import FakeDrawing, FontFacts as Binary
from quillet import quillet as Q
from quillet.measurebox import Measurebox


@pytest.fixture
def drawing(monkeypatch):
    return FakeDrawing().install(monkeypatch, Q)


def proofData(binary=None, headerHeight=40, typography="pt", pgDims=(612, 792), layout="pt"):
    return {
        "settings": {"units": {"layout": layout, "typography": typography}, "labels": {"fontSize": 9}, "fallbackFontName": "Serif"},
        "temp": {"pgDims": list(pgDims), "headerHeight": headerHeight, "currentFontBinaryFilePath": "A",
                 "fontBinaries": {"A": binary or Binary()}, "removedMissingCharacters": set(), "removedInvalidlyEmptyCharacters": set()},
    }


def sizes(*points):
    return [Measurebox({"pt": p}, "lengthFontSize") for p in points]


# Control characters -------------------------------------------------------------------------------------

def controlDesign(**values):
    design = {"fontSizes": sizes(9, 10.5, 12), "tracking": 10, "kerning": True, "openType": ["liga"], "language": None,
              "headerLabels": {"header": True, "overviewLabels": True}}
    design.update(values)
    return design


def testControlCharacters(drawing):
    design = controlDesign()
    assert Q.LAYOUT_controlChars(content="ignored", design=design, labels={}, sectionIndex=3, proofData=proofData()) is None
    label, *columns = drawing.named("text")
    assert label[1] == ("9pt    10.5pt    12pt", (36, 719))
    assert [call[1][1] for call in columns] == [(36, pytest.approx(651.6)), (288, pytest.approx(651.6)), (540, pytest.approx(651.6))]
    formatted = columns[1][1][0]
    assert [run for run, _ in formatted.runs] == ["OOHOHOHH\n\n"] * 3
    assert [options["fontSize"] for _, options in formatted.runs] == [9, 10.5, 12]
    trackings = [call[1][0] for call in formatted.calls if call[0] == "tracking"]
    assert trackings == pytest.approx([0.18, 0.21, 0.24])
    assert [call for call in formatted.calls if call[0] == "openTypeFeatures"] == [("openTypeFeatures", (), {"liga": True, "kern": True})]
    assert design["openType"] == ["liga", "kern"]


@pytest.mark.parametrize("typography, locale, label", [("qHa", "C.UTF-8", "12.7Q    14.82Q    16.93Q"), ("pt", "de_DE.UTF-8", "9pt    10,5pt    12pt")])
def testControlCharacterLabels(drawing, useLocale, typography, locale, label):
    useLocale(locale)
    Q.LAYOUT_controlChars(content="", design=controlDesign(), labels={}, sectionIndex=0, proofData=proofData(typography=typography))
    assert drawing.named("text")[0][1][0] == label


def testControlCharactersWithAFontWithoutH(drawing):
    data = proofData(Binary("onO01"))
    data["temp"]["removedMissingCharacters"] = {ord("x")}
    Q.LAYOUT_controlChars(content="", design=controlDesign(fontSizes=[]), labels={}, sectionIndex=0, proofData=data)
    texts = [call[1][0] for call in drawing.named("text")]
    assert texts[0] == "" and [str(t) for t in texts[1:]] == ["", "", ""]
    data = proofData(Binary("onO01"))
    Q.LAYOUT_controlChars(content="", design=controlDesign(), labels={}, sectionIndex=0, proofData=data)
    assert [run for run, _ in drawing.named("text")[-2][1][0].runs][0] == "OOOO\n\n"
    assert data["temp"]["removedMissingCharacters"] == {ord("H")}


# Waterfall -----------------------------------------------------------------------------------------------

def waterfallDesign(**values):
    design = {
        "rowQuantity": 0, "textAlign": "left", "fontSizes": sizes(10, 20), "lineHeight": 1.2, "yPosition": "auto", "tracking": 0,
        "hyphenation": False, "openType": ["default"], "language": None, "kerning": None, "lineLimit": 0, "contentOverflow": {},
        "headerLabels": {"header": True, "overviewLabels": True},
    }
    design.update(values)
    return design


def rowBoxes(drawing, text=None):
    return [call[1][1] for call in drawing.named("textBox") if text is None or call[1][0].startswith(text)]


def run(layout, content, design, labels=None, data=None, pages=5):
    """Calls the layout page after page as the section loop does; answers what each page returned."""
    data = data or proofData()
    results = []
    for _ in range(pages):
        Q.newPage(*data["temp"]["pgDims"])
        returned = layout(content=content, design=design, labels=labels or {}, sectionIndex=0, proofData=data)
        results.append(returned)
        if not returned or returned == content:
            break
        content = returned
    return results


@pytest.mark.parametrize("rowQuantity, pageRows", [(3, [3, 2]), (1, [1, 1, 1, 1, 1]), (0, [5]), (-2, [5]), ("auto", [5]), (None, [5])])
def testRowQuotas(drawing, rowQuantity, pageRows):
    results = run(Q.LAYOUT_waterfall, "abc", waterfallDesign(rowQuantity=rowQuantity, fontSizes=sizes(8, 9, 10, 11, 12)))
    assert [len(page["texts"]) for page in drawing.pages] == pageRows
    if len(pageRows) > 1:
        first = results[0]
        assert first["numberOfCompletedFontSizes"] == pageRows[0]
        assert [box.getValueForUnit("pt") for box in first["fontSizes"]] == [8, 9, 10, 11, 12][pageRows[0]:]
        assert first["remainingParagraphContent"] == first["newParagraphContent"] == "abc"
    assert results[-1] is None


def testRowGapsAndPositions(drawing):
    run(Q.LAYOUT_waterfall, "abc", waterfallDesign())
    first, second = rowBoxes(drawing)
    # The row area begins below the header band and the (empty) overview line: 20 + 40 + 4 + 0 + 20;
    # the rows show no label text, so their own gap is 0.2 x 12 + 16.
    assert first == (36, 792 - 84 - 12, 540, 12)
    assert second[1] == pytest.approx(792 - (84 + 12 + 18.4) - 24)


@pytest.mark.parametrize("lineLimit, height", [(0, 36), (0.5, 36), (1, 12), (2, 24)])
def testLineLimits(drawing, lineLimit, height):
    # 300 characters at 10 pt fill three lines of 108 characters.
    run(Q.LAYOUT_waterfall, "a" * 300, waterfallDesign(fontSizes=sizes(10), lineLimit=lineLimit))
    assert rowBoxes(drawing)[0][3] == height


def testASizeTooLargeForThePage(drawing, capsys):
    labels = {"inlineFontSizes": ["ten", "huge", "twelve"], "universalInlinePrefixes": ["P"]}
    results = run(Q.LAYOUT_waterfall, "abc", waterfallDesign(fontSizes=sizes(10, 900, 12)), labels)
    assert results == [None]
    texts = [call[1][0] for call in drawing.named("textBox")]
    assert "P    ten" in texts and "P    twelve" in texts and "P    huge" not in texts
    warning = "This text is too large to fit on a page:\n\tPoint Size: 900pt\n\tLine Height: 1.2\u00d7 the pt size (1080pt)"
    assert texts[-1] == warning and warning in capsys.readouterr().out


def testSkippedSizesKeepLabelsInPlaceOverPages(drawing):
    labels = {"inlineFontSizes": ["a", "b", "c", "d"], "universalInlinePrefixes": ["P"]}
    results = run(Q.LAYOUT_waterfall, "abc", waterfallDesign(fontSizes=sizes(10, 900, 12, 14), rowQuantity=2), labels)
    assert results[0]["numberOfSkippedFontSizes"] == 1 and results[0]["numberOfCompletedFontSizes"] == 1
    labelTexts = [call[1][0] for call in drawing.named("textBox") if call[1][0].startswith("P")]
    assert labelTexts == ["P    a", "P    c", "P    d"]


def testRowsOverPages(drawing):
    # A row longer than a page goes on at the top of the next, with its label on each part.
    text = "a" * 20000
    labels = {"universalInlineSuffixes": ["S"]}
    results = run(Q.LAYOUT_waterfall, text, waterfallDesign(fontSizes=sizes(10)), labels, pages=10)
    assert results[-1] is None and len(results) >= 2
    assert results[0]["numberOfCompletedFontSizes"] == 0
    assert sum(len(t) for page in drawing.pages for t in page["texts"] if set(t) == {"a"}) == 20000
    assert [t for page in drawing.pages for t in page["texts"]].count("S") == len(results)


@pytest.mark.parametrize("avoidSplitRows, secondOnFirstPage", [(False, True), (True, False)])
def testAvoidedSplitRows(drawing, avoidSplitRows, secondOnFirstPage):
    design = waterfallDesign(fontSizes=sizes(10, 10), contentOverflow={"avoidSplitRows": avoidSplitRows})
    data = proofData()
    results = run(Q.LAYOUT_waterfall, "a" * 5000, design, data=data)
    assert len(drawing.pages[0]["texts"]) == (2 if secondOnFirstPage else 1)
    assert results[-1] is None


# Row tops below the page's top edge: header band 40, labels 9 pt high, inline label gap 6.4 at 12 pt.
@pytest.mark.parametrize(
    "headerLabels, labels, rowTop",
    [
        ({"header": True, "overviewLabels": True}, {}, 20 + 40 + 4 + 0 + 20),
        ({"header": True, "overviewLabels": True}, {"inlineFontSizes": ["a", "b"]}, 20 + 40 + 14 + 9 + 6.4),
        ({"header": False, "overviewLabels": True}, {"inlineFontSizes": ["a", "b"]}, 28.8 + 9 + 6.4),
        ({"header": True, "overviewLabels": False}, {"overviewLeading": ["x"], "inlineFontSizes": ["a", "b"]}, 20 + 40 + 20),
        ({"header": True, "overviewLabels": True}, {"overviewLeading": ["Lead"]}, 20 + 40 + 4 + 9 + 20),
        ({"header": True, "overviewLabels": True}, {"inlineFontSizes": ["a"], "inlineTrackingValues": ["t"]}, 20 + 40 + 4 + 0 + 9 + 9 + 6.4),
    ],
)
def testWaterfallBand(drawing, headerLabels, labels, rowTop):
    run(Q.LAYOUT_waterfall, "abc", waterfallDesign(headerLabels=headerLabels, fontSizes=sizes(10)), labels)
    row = [box for box in rowBoxes(drawing, "abc")][-1]
    assert row[1] + row[3] == pytest.approx(792 - rowTop)


def testAGivenYPosition(drawing):
    run(Q.LAYOUT_waterfall, "abc", waterfallDesign(fontSizes=sizes(10), yPosition=Measurebox({"in": 1}, "lengthLayout")))
    assert rowBoxes(drawing)[0][1] == 792 - 72 - 12


def testAFontWithoutCharacters(drawing, capsys):
    assert run(Q.LAYOUT_waterfall, "abc", waterfallDesign(), data=proofData(Binary(""))) == [None]
    assert "The font Test Regular must have at least one character." in capsys.readouterr().out


def testTheTwoLineSampleIsMeasuredInTheRowsType(drawing):
    run(Q.LAYOUT_waterfall, "abc", waterfallDesign(fontSizes=sizes(30), lineHeight=1.5))
    sample = next(call for call in drawing.named("font") if call[1][0] == "A")
    assert sample[1] == ("A", 30) and drawing.calls[drawing.calls.index(sample) + 1] == ("lineHeight", (45,), {})


# From the 12 pt row's foot to the 24 pt row's top (line height 1.0): the gap between the rows, then
# a label 9 pt high and the space under it. Without a row spacing the layout's own gaps: a fifth of
# the smaller line height and 14 points (16 without label text), and 10 points under a label less
# 0.075 for each point the line height lacks of 60. Label text of any kind, overview labels alone
# too, spaces the rows as rows with labels; labels switched off space them as rows without.
_ROW_LABELS = {
    "inline": ({"inlineFontSizes": ["a", "b"]}, True),
    "none": ({}, True),
    "overview": ({"overviewLeading": ["12 pt"]}, True),
    "off": ({"overviewLeading": ["12 pt"], "inlineFontSizes": ["a", "b"]}, False),
}


@pytest.mark.parametrize(
    "rowSpacing, labelled, between",
    [
        (None, "inline", 12 * 0.2 + 14 + 9 + 10 - 0.075 * 36),
        (None, "none", 12 * 0.2 + 16),
        (None, "overview", 12 * 0.2 + 14),
        (None, "off", 12 * 0.2 + 16),
        ("medium", "inline", 26 * 0.08 + 14 + 9 + 6 - 0.075 * 36),
        ("medium", "none", 26 * 0.08 + 16),
        ("medium", "overview", 26 * 0.08 + 14),
        ("medium", "off", 26 * 0.08 + 16),
        ("large", "inline", 26 * 0.08 + 20 + 9 + 10 - 0.075 * 36),
        ("legacy", "inline", 12 * 0.2 + 14 + 9 + 10 - 0.075 * 36),
        ("legacy", "none", 12 * 0.2 + 16),
        ("none", "inline", 9),
        ("wide", "inline", 26 * 0.08 + 14 + 9 + 6 - 0.075 * 36),  # not a preset: medium
    ],
)
def testRowsAreSpacedByTheSectionsRowSpacing(drawing, rowSpacing, labelled, between):
    labels, shown = _ROW_LABELS[labelled]
    design = waterfallDesign(fontSizes=sizes(12, 24), lineHeight=1.0, headerLabels={"header": True, "overviewLabels": shown})
    if rowSpacing is not None:
        design["rowSpacing"] = rowSpacing
    run(Q.LAYOUT_waterfall, "abc", design, labels)
    first, second = rowBoxes(drawing, "abc")
    assert first[1] - (second[1] + second[3]) == pytest.approx(between)


# Columns ----------------------------------------------------------------------------------------------------

def columnsDesign(**values):
    design = {
        "textAlign": "left", "columnQuantity": 2, "fontSizes": sizes(10), "columnWidths": [], "columnGutters": [],
        "yPosition": "auto", "lineHeight": 1.2, "trackingMultiple": [0], "kerning": None, "hyphenation": False,
        "openType": ["default"], "language": None, "continuousContent": False, "contentOverflow": {},
        "headerLabels": {"header": True, "overviewLabels": True},
    }
    design.update(values)
    return design


def lengths(*points):
    return [Measurebox({"pt": p}, "lengthLayout") for p in points]


def textColumns(drawing):
    """The columns' text boxes: they reach 2 points below the 14.4-point footer margin, where a
    column's last line may end."""
    return [call[1][1] for call in drawing.named("textBox") if call[1][1][1] == 14.4 - 2]


@pytest.mark.parametrize(
    "columnQuantity, widths, gutters, trackings, layout, expectedCount, expectedWidths",
    [
        (2, [], [], [0], "pt", 2, [252, 252]),
        (2, [], [], [0], "mm", 2, [pytest.approx((612 - 3 * 12.5 * 2.8346456675) / 2)] * 2),  # 12.5 mm margins and gutter
        ("auto", [100, 120], [10, 10, 10], [0], "pt", 3, [100, 120, 120]),
        (0, [100], [], [0, 1, 2, 3], "pt", 4, [100] * 4),
        (-2, [], [], [0], "pt", 1, [540]),
        (2.0, [], [], [0], "pt", 1, [540]),
        (2, [100, 200, 300], [], [0], "pt", 2, [100, 200]),
    ],
)
def testColumnGeometry(drawing, columnQuantity, widths, gutters, trackings, layout, expectedCount, expectedWidths):
    design = columnsDesign(columnQuantity=columnQuantity, columnWidths=lengths(*widths), columnGutters=lengths(*gutters), trackingMultiple=trackings)
    Q.LAYOUT_columns(content="ab", design=design, labels={}, sectionIndex=0, proofData=proofData(layout=layout))
    boxes = textColumns(drawing)
    assert len(boxes) == expectedCount
    assert [box[2] for box in boxes] == expectedWidths
    assert design["trackingMultiple"] == trackings and len(design["fontSizes"]) == 1


def testContinuousTextFlowsThroughColumnsAndPages(drawing):
    words = " ".join("w%04d" % n for n in range(3000))
    design = columnsDesign(continuousContent=True, columnQuantity=3, fontSizes=sizes(10, 20, 10))
    results = run(Q.LAYOUT_columns, words, design, pages=20)
    assert results[-1] == ""
    drawn = "".join(t for page in drawing.pages for t in page["texts"] if t.strip())
    assert drawn == words


def testColumnsBeyondThePageEdgeWait(drawing):
    design = columnsDesign(continuousContent=True, columnQuantity=3, columnWidths=lengths(400, 400, 400), columnGutters=lengths(10))
    results = run(Q.LAYOUT_columns, "x" * 20000, design, pages=3)
    lefts = {box[0] for box in textColumns(drawing)}
    assert lefts == {36, 446} and all(left < 612 for left in lefts)
    drawn = sum(len(t) for page in drawing.pages for t in page["texts"])
    assert drawn + len(results[-1]) == 20000


def testRepeatingColumns(drawing):
    design = columnsDesign(fontSizes=sizes(10, 30), columnQuantity=2, contentOverflow={"overflowColumns": True})
    results = run(Q.LAYOUT_columns, "y" * 2000, design, pages=1)
    first, second = [text for text in drawing.pages[0]["texts"] if text]
    assert first == "y" * 2000 and len(second) < 2000
    assert list(results[0]) == [1] and len(results[0][1]) == 2000 - len(second)
    Q.newPage(612, 792)
    Q.LAYOUT_columns(content=results[0], design=design, labels={}, sectionIndex=0, proofData=proofData())
    assert [box[0] for box in textColumns(drawing)][-1] == 36 + 252 + 36


def testNoOverflowEndsOnThisPage(drawing):
    for continuous in (True, False):
        design = columnsDesign(continuousContent=continuous, contentOverflow={"overflowColumns": False})
        assert Q.LAYOUT_columns(content="z" * 30000, design=design, labels={}, sectionIndex=0, proofData=proofData()) is None


def testColumnLabels(drawing):
    labels = {"inlineFontSizes": ["A", None], "universalInlinePrefixes": ["P"], "inlineTrackingValues": [None, "T"]}
    Q.LAYOUT_columns(content="ab", design=columnsDesign(), labels=labels, sectionIndex=0, proofData=proofData())
    texts = [call[1][0] for call in drawing.named("textBox")]
    assert "A    P" in texts and "P    T" in texts


@pytest.mark.parametrize(
    "yPosition, headerLabels, labels, top",
    [
        ("auto", {"header": True, "overviewLabels": True}, {}, 20 + 40 + 20 - 1),
        ("auto", {"header": False, "overviewLabels": True}, {"inlineFontSizes": ["a"]}, 20 + 9 + 10 - 2),
        ("auto", {"header": False, "overviewLabels": False}, {}, 28.8 - 1),
        (Measurebox({"in": 1}, "lengthLayout"), {"header": True, "overviewLabels": True}, {}, 72),
        (Measurebox({"in": 1}, "lengthLayout"), {"header": True, "overviewLabels": True}, {"inlineFontSizes": ["a"]}, 72 + 9 + 10),
    ],
)
def testColumnTops(drawing, yPosition, headerLabels, labels, top):
    design = columnsDesign(yPosition=yPosition, headerLabels=headerLabels, columnQuantity=1)
    Q.LAYOUT_columns(content="ab", design=design, labels=labels, sectionIndex=0, proofData=proofData())
    (box,) = textColumns(drawing)
    assert box[1] + box[3] == pytest.approx(792 - top)
