"""Style comparison: the configuration records and their labels, and sections in rows and in
columns end to end, checked with poppler's tools."""
import copy
import json
import re
import subprocess

import pytest

import engineproofs as P
import enginerun
import layoutfixtures as L
from kn_generator.quillet import comparisonlayout
from kn_generator.quillet import quillet as Q
from test_engine_layouts_export import pdfText


@pytest.mark.parametrize(
    "labels, expected",
    [
        ({"inlineFontSizes": ["F"], "universalInlinePrefixes": ["P"], "universalInlineSuffixes": ["S"]}, ["F P I1 S", "P I2 S"]),
        ({"inlineTrackingValues": ["", "T2"], "universalInlineSuffixes": [None, "S"]}, ["I1 S", "I2 T2 S"]),
        ({}, ["I1", "I2"]),
    ],
)
def testInlineLabels(labels, expected):
    assert [comparisonlayout._inlineLabel(index, ["I1", "I2"], labels) for index in (0, 1)] == expected


@pytest.mark.parametrize("value, valid", [(None, False), ("", False), (" \n\t\u00a0", False), ("a", True), (5, False), ("  b ", True)])
def testRemainingContentIsValid(value, valid):
    assert comparisonlayout.remainingContentIsValid(value) is valid


def testLaterPagesSetCopiesOfTheRecordsTheyChange(monkeypatch):
    passed = []

    def arrangement(configs, design, labels, proofData):
        passed.append([config["fontPath"] for config in configs])
        configs.own(0)["completed"] = True
        configs.own(-1)["processedContent"] = "rest"
        configs.own(-1)["processedContent"] += "!"
        return configs.unfinished()

    monkeypatch.setattr(comparisonlayout, "LAYOUT_styleComparison_columns", arrangement)
    records = [{"completed": False, "fontPath": path, "processedContent": "text", "labelHeight": 3} for path in "acd"]
    held = copy.deepcopy(records)
    design = {"headerLabels": {}, "styleArrangement": "columns"}
    result = Q.LAYOUT_styleComparison(content=records, design=design, labels={}, sectionIndex=0, proofData={})
    assert records == held and passed == [["a", "c", "d"]]
    assert result == [{"completed": False, "fontPath": "c", "processedContent": "text", "labelHeight": 3},
                      {"completed": False, "fontPath": "d", "processedContent": "rest!", "labelHeight": 3}]
    # A record the page did not set is the one it was given; a changed copy differs.
    assert result[0] is records[1] and result != held[1:]


@pytest.mark.parametrize("finished, left", [((), "abcd"), ((0,), "bcd"), ((1, 3), "ac"), ((0, 1, 2, 3), "")])
def testAPageLeavesTheRecordsItDidNotFinishInOrder(finished, left):
    records = comparisonlayout.PageRecords([{"completed": False, "fontPath": path} for path in "abcd"])
    for index in (0, 1, 2, 3):
        records.own(index)["completed"] = index in finished
    assert "".join(record["fontPath"] for record in records.unfinished()) == left


pytestmark_e2e = pytest.mark.skipif(enginerun.drawingLibraryMissing() is not None, reason=str(enginerun.drawingLibraryMissing()))
STYLES = ("Light", "Regular", "Bold")


def compare(tmp_path, sections, fonts=None, **otherLabels):
    fonts = fonts or [L.letterFont(tmp_path / (style + ".ttf")) for style in STYLES]
    labels = L.comparisonLabels(sections, STYLES[: len(fonts)], **otherLabels)
    home = tmp_path / "home"
    (home / "Proofs").mkdir(parents=True, exist_ok=True)
    proofPath, supplementalPath = P.write(str(tmp_path), P.proof("~/Proofs", [P.fontEntry(font) for font in fonts], sections),
                                          P.supplemental(sections, headersAndLabels=labels))
    result = enginerun.run("trace", proofPath, supplementalPath, extra={"HOME": str(home)})
    assert result.returncode == 0, result.stderr
    traced = json.loads(result.stdout)
    assert traced["result"]["sectionGenerationErrors"] == []
    return traced, home / "Proofs" / "Font Proof.pdf"


def words(pdf, page):
    """(x, top, text) of every word of a page."""
    bbox = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), str(pdf), "-"], capture_output=True, text=True,
                          env=enginerun.toolEnvironment(), check=True).stdout
    return [(float(x), float(y), word) for x, y, word in re.findall(r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>', bbox)]


def styleLabels(pdf, page):
    """The styles whose inline labels a page shows, top to bottom, then left to right."""
    found = [(round(y), x, word) for x, y, word in words(pdf, page) if word in STYLES]
    return [word for _, _, word in sorted(found)]


def returnedCounts(traced):
    return [page["returned"]["count"] if page["returned"] else None for page in traced["pages"]]


@pytestmark_e2e
def testRowsWithOverviewAndInlineLabels(tmp_path):
    # A row quantity that is not a number ("auto") sets no quota.
    section = L.comparisonSection("ABBA CAB", "rows", rowQuantity="auto")
    traced, pdf = compare(tmp_path, [section], overviewLeading=["24pt"], universalInlinePrefixes=["Style:"])
    assert returnedCounts(traced) == [None]
    text = pdfText(pdf, 1)
    assert text.count("ABBA CAB") == 3 and "24pt" in text and text.count("Style:") == 3
    assert styleLabels(pdf, 1) == list(STYLES)
    # The overview label stands above the first inline label, which stands above its row.
    tops = {word: y for _, y, word in words(pdf, 1)}
    assert tops["24pt"] < tops["Light"] < min(y for _, y, word in words(pdf, 1) if word == "ABBA")


@pytestmark_e2e
def testRowQuotaAndLabelsOff(tmp_path):
    traced, pdf = compare(tmp_path, [L.comparisonSection("ABBA", "rows", rowQuantity=2, overviewLabels=False)], overviewLeading=["24pt"])
    assert returnedCounts(traced) == [1, None]
    assert pdfText(pdf, 1).count("ABBA") == 2 and pdfText(pdf, 2).count("ABBA") == 1
    assert styleLabels(pdf, 1) == [] and "24pt" not in pdfText(pdf, 1)


@pytestmark_e2e
@pytest.mark.parametrize("avoidSplitRows", [False, True])
def testSplitAndAvoidedRows(tmp_path, avoidSplitRows):
    # Each style's text takes about two thirds of a page at 24 points.
    text = " ".join(["ABBA"] * 120)
    traced, pdf = compare(tmp_path, [L.comparisonSection(text, "rows", overflow={"avoidSplitRows": avoidSplitRows})])
    firstPage = styleLabels(pdf, 1)
    if avoidSplitRows:
        # The second row moves whole to the next page; nothing of it is drawn on the first.
        assert firstPage == ["Light"] and styleLabels(pdf, 2)[0] == "Regular"
        assert sum(pdfText(pdf, page).count("ABBA") for page in range(1, len(traced["pages"]) + 1)) == 360
    else:
        # The second row begins under the first and continues on the next page.
        assert firstPage == ["Light", "Regular"] and styleLabels(pdf, 2)[0] == "Regular"
        drawn = sum(pdfText(pdf, page).count("ABBA") for page in range(1, len(traced["pages"]) + 1))
        assert drawn == 360
    assert traced["pages"][-1]["returned"] is None


@pytestmark_e2e
def testColumnContinuesInItsOwnPosition(tmp_path):
    # The first style's font lacks C, so its text is short; the second's runs over two pages.
    fonts = [L.letterFont(tmp_path / "Light.ttf", letters="AB"), L.letterFont(tmp_path / "Regular.ttf"), L.letterFont(tmp_path / "Bold.ttf")]
    text = " ".join(["ABBA"] * 5 + ["CCC"] * 200)
    section = L.comparisonSection(text, "columns", columnQuantity=2, overflow={"overflowColumns": True})
    traced, pdf = compare(tmp_path, [section], fonts=fonts, universalInlinePrefixes=["Style:"])
    assert returnedCounts(traced)[:2] == [2, 1] and traced["pages"][-1]["returned"] is None
    assert styleLabels(pdf, 1) == ["Light", "Regular"]
    middle = P.LETTER[0] / 2
    # Page 2 holds only the continuing second style, in the right-hand column; the third style
    # starts on the next page, on the left.
    assert styleLabels(pdf, 2) == ["Regular"] and all(x > middle for x, _, word in words(pdf, 2) if word == "CCC")
    assert styleLabels(pdf, 3) == ["Bold"] and all(x < middle for x, _, word in words(pdf, 3) if word in ("ABBA", "CCC"))
    # The first style shows its text without the characters its font lacks.
    assert "ABBA ABBA" in pdfText(pdf, 1)


# The page frame over the recording drawing ---------------------------------------------------------

@pytest.fixture
def drawing(monkeypatch):
    from fakedrawing import FakeDrawing

    return FakeDrawing().install(monkeypatch, Q)


def frameDesign(**values):
    from kn_generator.quillet.measurebox import Measurebox

    design = {"rowQuantity": 0, "textAlign": "left", "fontSize": Measurebox({"pt": 12}, "lengthFontSize"), "lineHeight": 1.5,
              "columnQuantity": 2, "yPosition": "auto", "tracking": 0, "hyphenation": False, "openType": [], "language": None,
              "kerning": True, "lineLimit": 0, "contentOverflow": None, "headerLabels": {}}
    design.update(values)
    return design


FRAME_PROOF = {"settings": {"units": {"layout": "pt", "typography": "pt"}, "labels": {"fontSize": 9}},
               "temp": {"pgDims": [612, 792], "headerHeight": 30}}


@pytest.mark.parametrize(
    "headerLabels, overview, inline, yPos",
    [
        ({}, ["24pt"], True, 20 + 30 + 4 + 9 + 9),
        ({}, [], True, 20 + 30 + 14),
        ({"header": True, "overviewLabels": False}, ["24pt"], False, 20 + 30 + 20),
        ({"header": False}, [], True, 20),
        ({"header": False, "overviewLabels": 0}, ["24pt"], False, 28.8),
    ],
)
def testFrameTop(drawing, headerLabels, overview, inline, yPos):
    configs = [{"thereAreInlineLabels": inline}]
    frame = comparisonlayout._comparisonFrame(configs, frameDesign(headerLabels=headerLabels), {"overviewLeading": overview}, copy.deepcopy(FRAME_PROOF), rows=True)
    assert frame.yPos == pytest.approx(yPos)
    assert frame.showInlineLabels == frame.showOverviewLabels and frame.openType == ["kern"]


@pytest.mark.parametrize(
    "values, expected",
    [
        # The gap above a row is worked out row by row, from the line heights of its style and the
        # style above it: a fifth of the smaller one plus this.
        ({"rowQuantity": -3}, {"effectiveRowQuantity": 1000, "gutterHeightAddition": 14}),
        ({"rowQuantity": 4, "headerLabels": {"overviewLabels": False}}, {"effectiveRowQuantity": 4, "gutterHeightAddition": 16}),
        ({"contentOverflow": {"avoidSplitRows": True}}, {"avoidSplitRows": True}),
    ],
)
def testRowSettings(drawing, values, expected):
    frame = comparisonlayout._comparisonFrame([{"thereAreInlineLabels": True}], frameDesign(**values), {}, copy.deepcopy(FRAME_PROOF), rows=True)
    assert {key: getattr(frame, key) for key in expected} == pytest.approx(expected)


@pytest.mark.parametrize("quantity, columns, gutter", [("auto", 2, 36), (None, 2, 36), (0, 2, 36), (2.0, 2, 36), (True, 2, 36), (3, 3, 18), (1, 1, 36)])
def testColumnSettings(drawing, quantity, columns, gutter):
    frame = comparisonlayout._comparisonFrame([{"thereAreInlineLabels": True}], frameDesign(columnQuantity=quantity), {}, copy.deepcopy(FRAME_PROOF), rows=False)
    assert (frame.columnCount, frame.gutterWidth, frame.layoutWidth) == (columns, gutter, 540)


@pytest.mark.skipif(enginerun.drawingLibraryMissing() is not None, reason=str(enginerun.drawingLibraryMissing()))
def testStylesWithoutAnyCharacterOfTheTextGetABlankLabelledRowAndAreSaid(tmp_path):
    # Capitals only: none of the text's characters.
    capitals = L.letterFont(tmp_path / "capitals.ttf")
    fonts = ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", capitals, str(tmp_path / "Missing.ttf")]
    sections = [L.comparisonSection("hello", name="Scripts")]
    home = tmp_path / "home"
    (home / "Proofs").mkdir(parents=True)
    proofPath, supplementalPath = P.write(str(tmp_path), P.proof("~/Proofs", [P.fontEntry(font) for font in fonts], sections),
                                          P.supplemental(sections, headersAndLabels=L.comparisonLabels(sections, ["Sans", "Caps"])))
    result = enginerun.run("export", proofPath, supplementalPath, extra={"HOME": str(home)})
    assert result.returncode == 0, result.stderr
    answer = json.loads(result.stdout)
    assert answer["type"] == {"success": {}}
    assert [error for error in answer["sectionGenerationErrors"] if "left out" in error or "blank" in error] == [
        "Scripts: The font Kerniva Test Regular has none of the text's characters; its row is blank.",
        "The font file %s is missing; the font is left out of the proof." % (tmp_path / "Missing.ttf")]
    assert sorted(answer["removedGlyphs"][0]["missingCharacters"]) == [ord(c) for c in "ehlo"]
    text = pdfText(home / "Proofs" / "Font Proof.pdf")
    assert "hello" in text and "Sans" in text and "Caps" in text and "too large" not in text
