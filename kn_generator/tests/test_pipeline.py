"""The proof pipeline's own decisions, over a recording stand-in of the drawing library: page
geometry, section preparation, the section loop, drawing fonts, feature switching, header
composition, file naming and the headless generation's result."""
import io
import json
import os
import sys
import time

import pytest

import engineproofs as P
from fakedrawing import FakeDrawing
from quillet import pipeline
from quillet import quillet as Q
from quillet.measurebox import Measurebox


@pytest.fixture
def drawing(monkeypatch):
    return FakeDrawing().install(monkeypatch, Q)


@pytest.fixture(scope="module")
def fontFolder(tmp_path_factory):
    folder = tmp_path_factory.mktemp("fonts")
    P.testFont(str(folder), "Regular", features="feature kern { pos A B -50; } kern;")
    P.testFont(str(folder), "Bold")
    return str(folder)


def units(layout, typography="pt", **settings):
    values = {"units": {"layout": layout, "typography": typography}}
    values.update(settings)
    return {"settings": values, "temp": {}}


# Page geometry ---------------------------------------------------------------------------------------

@pytest.mark.parametrize(
    "layout, pageSize, pgDims, margin, marginInPoints, topMargin",
    [
        # The page and the margins as set, not rounded: an A4 page is 841.89 × 595.28 points.
        ("mm", None, [841.8898, 595.2756], 12.5, 35.4331, 28.3465),
        ("in", None, [792, 612], 0.5, 36, 28.8),
        ("pt", None, [792, 612], 36, 36, 28.8),
        ("mm", {"width": 210, "height": 297}, [595.2756, 841.8898], 12.5, 35.4331, 28.3465),
        ("pt", {"width": 100.5, "height": 101.5}, [100.5, 101.5], 36, 36, 28.8),
    ],
)
def testPageGeometry(layout, pageSize, pgDims, margin, marginInPoints, topMargin):
    proofData = units(layout)
    if pageSize:
        proofData["settings"]["pageSize"] = pageSize
    Q.SETUP_updateFinalPageDimensions(proofData)
    assert proofData["temp"]["pgDims"] == pytest.approx(pgDims, abs=1e-4)
    assert Q.standardMargin(proofData) == margin
    assert Q.standardMargin(proofData, inPoints=True) == pytest.approx(marginInPoints, abs=1e-4)
    assert Q.CONSTANT_pageTopMarginWhenNoHeaderOrLabels(proofData) == pytest.approx(topMargin, abs=1e-4)


@pytest.mark.parametrize(
    "layout, width, height",
    [("pt", 0, 612), ("pt", -0.0, 612), ("pt", 1e-300, 612), ("pt", 0.4, 612), ("pt", 1.2e29, 612), ("pt", 612, -5),
     ("in", 201, 11), ("pt", float("nan"), 612), ("pt", float("inf"), 612)],
)
def testPageSizesNoPageCanHaveAreRefused(layout, width, height):
    proofData = units(layout)
    proofData["settings"]["pageSize"] = {"width": width, "height": height}
    with pytest.raises((ValueError, OverflowError)):  # infinity cannot be rounded
        Q.SETUP_updateFinalPageDimensions(proofData)
    assert "pgDims" not in proofData["temp"]
    proofData["settings"]["pageSize"] = {"width": 200, "height": 0.5}
    if layout == "in":
        Q.SETUP_updateFinalPageDimensions(proofData)
        assert proofData["temp"]["pgDims"] == [14400, 36]


def testSpacingConstants(drawing):
    assert [Q.spaceBetweenInlineLabelsAndRowWithLineHeight(v) for v in (60, 120, 40, 0)] == [10, 10, 8.5, 5.5]
    constants = [
        Q.CONSTANT_headerTopMargin(), Q.CONSTANT_spaceBetweenHeaderAndOverviewLabels(),
        Q.CONSTANT_spaceBetweenOverviewAndInlineLabels(), Q.CONSTANT_spaceBetweenOverviewLabelsAndPageLayout(),
        Q.CONSTANT_spaceBetweenInlineLabelsAndPageLayout(), Q.CONSTANT_spaceBetweenOverviewLabels(),
        Q.CONSTANT_spaceBetweenHeaderAndInlineLabels(), Q.CONSTANT_spaceBetweenHeaderAndPageLayout(),
    ]
    assert constants == [20, 4, 9, 20, 10, 20, 20, 20]
    assert (Q.CONSTANT_spacesBetweenInlineLabels(), Q.CONSTANT_spacesBetweenWaterfallFontSizeLabels()) == ("    ", "   ")
    for width, stops in ((100, [20, 40, 60, 80, 100]), (50, [20, 40]), (70, [20, 40, 60, 80]), (10, [])):
        Q.setTabsBasedOnPtSize(10, widthToFill=width)
        assert drawing.named("tabs")[-1][1] == tuple((stop, "left") for stop in stops)


def testRoundedRect(drawing):
    path = Q.roundedRect(10, 10, 20, 20, padding=5, drawThePath=False)
    assert path.instructions[0] == ("moveTo", (9, 5)) and path.instructions[-1] == ("closePath",)
    assert ("arcTo", (35, 5), (35, 9), 4) in path.instructions and drawing.named("drawPath") == []
    Q.roundedRect()
    assert len(drawing.named("drawPath")) == 1


# OpenType feature switching ------------------------------------------------------------------------

@pytest.mark.parametrize(
    "wanted, fontFeatures, settings",
    [
        (["liga"], ["kern", "liga", "calt"], [("kern", False), ("calt", False), ("liga", True)]),
        (["default"], ["kern", "liga"], [("kern", False)]),
        (["default", "kern"], ["kern", "liga"], [("kern", True)]),
        ([], ["kern", "liga"], [("kern", False), ("liga", False)]),
        (["ss01"], ["kern", "liga"], [("kern", False), ("liga", False)]),
        (["liga"], None, []),
    ],
)
def testFeatureSwitching(drawing, wanted, fontFeatures, settings):
    fontDict = {"path": "/nowhere/A.otf"}
    if fontFeatures is not None:
        fontDict["openTypeFeatures"] = fontFeatures
    assert Q.enableOTFeatures(wanted, fontDict) == (None, dict(settings))
    assert list(drawing.named("openTypeFeatures")[-1][2].items()) == settings


def testFeatureSwitchingOnAFormattedString(drawing, capsys):
    class Formatted:
        def openTypeFeatures(self, **features):
            self.features = features
            return "set"

    formatted = Formatted()
    assert Q.enableOTFeatures(featuresToEnable=["liga"], exportedFontDict={"path": "A", "openTypeFeatures": ["liga"]}, formattedString=formatted) == (formatted, "set")
    assert formatted.features == {"liga": True} and drawing.named("openTypeFeatures") == []
    assert Q.enableOTFeatures(["liga"], {"path": ""}) is None
    assert capsys.readouterr().out == "Cannot enable OT features without a font dictionary with path {'path': ''}\n"
    drawing.failOn.add("openTypeFeatures")
    assert Q.enableOTFeatures(["liga"], {"path": "A"}) is None
    assert capsys.readouterr().out == "Something went wrong while setting OpenType features:\nopenTypeFeatures failed\n"


# Drawing fonts -------------------------------------------------------------------------------------------

def testDrawingFonts(drawing, monkeypatch, capsys, tmp_path):
    monkeypatch.setenv("HOME", str(tmp_path))
    proofData = units("pt", labels={"fontSize": 9})
    proofData["temp"]["currentFontBinaryFilePath"] = "~/Proofs/A.otf"
    Q.PROOF_setFont(proofData)
    assert drawing.calls[-2:] == [("fallbackFont", ("Times New Roman",), {}), ("font", (str(tmp_path / "Proofs/A.otf"), 60), {})]
    proofData["settings"]["useCurrentFont"] = False
    Q.PROOF_setFont(proofData)
    assert drawing.calls[-1] == ("font", ("Times New Roman", 60), {})
    Q.PROOF_setUtilityFont(proofData)
    assert [call[0] for call in drawing.calls[-5:]] == ["font", "fontSize", "lineHeight", "tracking", "openTypeFeatures"]
    assert drawing.calls[-5][1] == ("Avenir Next", None) and drawing.calls[-1][2] == {"tnum": True}
    drawing.features = ["kern"]
    Q.PROOF_setUtilityFont(proofData)
    assert drawing.calls[-1] == ("openTypeFeatures", (), {})
    proofData["settings"]["labels"]["currentFont"] = True
    assert Q.PROOF_getPreferredLabelsFontPath(proofData) == "~/Proofs/A.otf"
    del proofData["temp"]["currentFontBinaryFilePath"]
    assert Q.PROOF_getPreferredLabelsFontPath(proofData) is None
    assert "there isn't a current font set" in capsys.readouterr().out
    with pytest.raises(TypeError):
        Q.PROOF_setUtilityFont(proofData)


# Header composition -----------------------------------------------------------------------------------

class Facts:
    familyName = "Acme Sans"
    styleName = "Bold"
    designer = "Ada"
    associatedFontProjectFileName = "Acme.glyphs"

    def formattedVersion(self):
        return "1.005"


@pytest.mark.parametrize(
    "header, facts, left",
    [
        ({}, {}, "Acme Sans Bold, designed by Ada"),
        ({"showVersion": True, "showFileName": True}, {}, "Acme.glyphs Bold v1.005, designed by Ada"),
        ({"showDesigner": False}, {}, "Acme Sans Bold"),
        ({}, {"familyName": None, "designer": ""}, " Bold"),
        ({"showFileName": True}, {"associatedFontProjectFileName": None}, "Acme Sans Bold, designed by Ada"),
    ],
)
def testHeaderLeft(header, facts, left):
    binary = Facts()
    for key, value in facts.items():
        setattr(binary, key, value)
    proofData = {"settings": {"header": header}, "temp": {"currentFontBinaryFilePath": "A", "fontBinaries": {"A": binary}}}
    assert Q.PROOF_headerLeft(proofData) == left
    assert Q.PROOF_headerLeft(proofData, fontPath="A") == left


def testHeaderLeftNeverFails(capsys):
    assert Q.PROOF_headerLeft({"temp": {"fontBinaries": {}}}, "missing") == ""
    assert capsys.readouterr().out.startswith("Issue creating the left side of the header:\nTraceback")


@pytest.mark.parametrize(
    "dateTime, showPageNumber, right",
    [("17 Dec", True, "17 Dec  \u00b7  7"), ("17 Dec", False, "17 Dec"), (None, True, "7"), ("", False, "7")],
)
def testHeaderRight(dateTime, showPageNumber, right):
    proofData = {"settings": {"header": {"showPageNumber": showPageNumber}}, "temp": {"headerDateTime": dateTime}}
    assert Q.PROOF_headerRight(proofData, 7) == right


def headerProof(singleLine=True, showSectionName=True, entry="given"):
    proofData = {
        "settings": {"units": {"layout": "pt", "typography": "pt"}, "labels": {"fontSize": 10},
                     "header": {"showSectionName": showSectionName}},
        "sections": [{"name": "Intro"}],
        "temp": {"pgDims": [612, 792], "headerLayoutSingleLine": singleLine, "headerDateTime": "Today",
                 "currentFontBinaryFilePath": "A", "fontBinaries": {"A": Facts()}},
    }
    if entry == "given":
        proofData["temp"]["headersAndLabels"] = [{"fontInfoHeaders": ["Left"], "sectionInfoHeader": "Middle"}]
    return proofData


def boxes(drawing):
    return [(call[1][0], call[1][1], call[2]["align"]) for call in drawing.named("textBox")]


def testHeaderDrawing(drawing):
    Q.PROOF_drawHeader(proofData=headerProof(), pg=3, sectionName="Intro", sectionIndex=0)
    left, right, middle = boxes(drawing)
    assert left == ("Left", (36, 762, 20, 10), "left")
    assert right[0] == "Today  \u00b7  3" and right[1][0] + right[1][2] == 576 and right[2] == "right"
    assert middle[0] == "Middle" and middle[1][0] == 36 + 20 + 10 and middle[2] == "center"
    assert drawing.named("rect") == [("rect", (36, 757, 540, 1), {})]


def testTwoLineHeaderAndSectionsWithoutHeaderData(drawing):
    Q.PROOF_drawHeader(proofData=headerProof(singleLine=False, showSectionName=False), pg=1, sectionName="Intro", sectionIndex=0)
    assert [text for text, _, _ in boxes(drawing)] == ["Left", "Middle", "Today  \u00b7  1"]
    assert boxes(drawing)[1][1][1] == 749 and drawing.named("rect")[-1][1][1] == 744
    drawing.calls.clear()
    # A section without header data: the left part from the font, its name as the middle part.
    Q.PROOF_drawHeader(proofData=headerProof(entry=None), pg=1, sectionName="Intro", sectionIndex=0)
    assert [text for text, _, _ in boxes(drawing)] == ["Acme Sans Bold, designed by Ada", "Today  \u00b7  1", "Intro"]


# Section preparation ----------------------------------------------------------------------------------

def preparedProof(design=None, content="Hello", layout="simple", standbyData=None, **more):
    section = {"name": "Intro", "active": True, "layout": layout, "content": content, "design": design or {}}
    if standbyData is not None:
        section["standbyData"] = standbyData
    section.update(more)
    return {"settings": {"units": {"layout": "mm", "typography": "pt"}}, "sections": [section], "temp": {}}


def testPreparingDesignAttributes(capsys):
    proofData = preparedProof({"fontSize": None, "tracking": 4, "unused": 1, "language": "NONE"}, standbyData={"lineHeight": 1.5})
    section = proofData["sections"][0]
    design = Q.PROOF_prepareDesignAttrs(0, section, "simple", proofData)
    assert list(design) == Q.layoutFunctionsLexicon["simple"]["supportedDesignAttrs"]
    assert design["fontSize"] is None and design["tracking"] == 4 and design["lineHeight"] == 1.5
    assert design["language"] is None and design["yPosition"] == "auto" and section["design"] is design
    proofData = preparedProof({"language": "tr"})
    assert Q.PROOF_prepareDesignAttrs(0, proofData["sections"][0], "simple", proofData)["fontSize"] == 16
    assert Q.PROOF_prepareDesignAttrs(0, proofData["sections"][0], "simple", proofData)["language"] == "tr"


@pytest.mark.parametrize("layout", ["waterfall", "styleComparison"])
def testARowSpacingIsReadWhenTheSectionHoldsOne(layout):
    # A proof file written without one keeps the layout's own gaps: nothing is asked for or said.
    proofData = preparedProof({}, layout=layout)
    assert "rowSpacing" not in Q.PROOF_prepareDesignAttrs(0, proofData["sections"][0], layout, proofData)
    proofData = preparedProof({"rowSpacing": "small"}, layout=layout)
    assert Q.PROOF_prepareDesignAttrs(0, proofData["sections"][0], layout, proofData)["rowSpacing"] == "small"


def testAnAttributeWithoutAnyValue(monkeypatch, capsys):
    monkeypatch.setitem(Q.designAttributesLexicon, "tracking", {"name": "Tracking", "cleanDataCheck": "number"})
    proofData = preparedProof({"fontSize": 12})
    assert Q.PROOF_prepareDesignAttrs(0, proofData["sections"][0], "simple", proofData) is None
    printed = capsys.readouterr().out
    assert printed.startswith("There are missing layout parameter values for this section (Intro):\n\tThis section's layout (Simple Layout) uses a parameter called tracking")
    assert printed.endswith("please set a number value for the Tracking design attribute.\n")
    assert proofData["sections"][0]["design"] == {"fontSize": 12}


@pytest.mark.parametrize(
    "layout, typography, design, held",
    [
        # More columns than the editors allow are the most they allow; automatic quantities stay.
        ("columns", "pt", {"columnQuantity": 2 ** 31}, {"columnQuantity": 20}),
        ("columns", "pt", {"columnQuantity": 100000, "fontSizes": [1e-9, 12, -4]}, {"columnQuantity": 20, "fontSizes": [0.1, 12, 0.1]}),
        ("columns", "pt", {"columnQuantity": 20}, {"columnQuantity": 20}),
        ("columns", "pt", {"columnQuantity": 0}, {"columnQuantity": 0}),
        ("columns", "pt", {"columnQuantity": -3}, {"columnQuantity": -3}),
        ("columns", "pt", {"columnQuantity": "auto"}, {"columnQuantity": "auto"}),
        ("styleComparison", "pt", {"columnQuantity": 10 ** 9, "fontSize": 1e-9}, {"columnQuantity": 20, "fontSize": 0.1}),
        # Font sizes below the smallest are the smallest, in the proof's typographic unit.
        ("simple", "pt", {"fontSize": 1e-9}, {"fontSize": 0.1}),
        ("simple", "pt", {"fontSize": float("nan")}, {"fontSize": 0.1}),
        ("simple", "pt", {"fontSize": 0.1}, {"fontSize": 0.1}),
        ("simple", "pt", {"fontSize": 7}, {"fontSize": 7}),
        ("simple", "mm", {"fontSize": 0.01}, {"fontSize": 0.1}),
        ("waterfall", "qHa", {"fontSizes": [0.001, 40]}, {"fontSizes": [0.1, 40]}),
        ("glyphGrid", "pt", {"gridFontSize": 1}, {"gridFontSize": 3}),
        ("simple", "pt", {"fontSize": "big"}, {"fontSize": "big"}),
    ],
)
def testDesignValuesAreHeldToTheEditorsBounds(layout, typography, design, held):
    proofData = preparedProof(design, layout=layout)
    proofData["settings"]["units"]["typography"] = typography
    prepared = Q.PROOF_prepareDesignAttrs(0, proofData["sections"][0], layout, proofData)
    assert {name: prepared[name] for name in held} == held


@pytest.mark.parametrize(
    "layout, content, standby, prepared",
    [
        ("simple", "Hello", None, "Hello"),
        ("controlCharacters", "ignored", None, ""),
        ("image", "ignored", None, ""),
        ("simple", "", None, "Hello"),
        ("glyphGrid", "", None, ""),
        ("simple", None, {"content": "Kept"}, "Kept"),
        ("simple", "A /allglyphs B", None, "/allglyphs"),
        ("simple", {"fallback": "a", "a": "Fallback"}, None, "Fallback"),
        ("simple", {"fallback": 3}, None, None),
    ],
)
def testPreparingContent(layout, content, standby, prepared):
    proofData = preparedProof(content=content, layout=layout, standbyData=standby)
    assert Q.PROOF_prepareContent(0, proofData["sections"][0], layout, proofData) == prepared


def testLayoutLookupAndMessages(capsys):
    assert Q.getLayoutFuncByName("simple") is Q.LAYOUT_simple
    assert Q.getLayoutFuncByName("Simple") is None and capsys.readouterr().out == ""
    assert Q.getLayoutFuncByName(3) is None
    assert capsys.readouterr().out == "Error: This layout function needs to be written as a string, not a <class 'int'>:\n\t3\n"
    proofData = preparedProof(layout="foo")
    assert Q.PROOF_getFinalLayoutFuncDesignAttrsAndContent(0, proofData["sections"][0], proofData) == (
        None, None, None,
        ["Intro: Could not find a layout called 'foo'. Either the layout name was misspelled or that layout isn't available in this version of the zuzuraz."],
    )
    noLayout = {"content": ""}
    assert Q.PROOF_getFinalLayoutFuncDesignAttrsAndContent(0, noLayout, proofData)[3] == ["None: This section is missing a layout, so it will be skipped."]
    broken = {"layout": "simple", "design": {}}
    result = Q.PROOF_getFinalLayoutFuncDesignAttrsAndContent(0, broken, proofData)
    assert result[1:3] == (None, None) and len(result[3]) == 2


def testLengthsBecomeMeasureboxs():
    proofData = {"settings": {"units": {"layout": "mm", "typography": "pt"}},
                 "temp": {"keysForEachUnitType": {t: Q.keyNamesOfAllProofValuesWithUnitType(t) for t in ("lengthFontSize", "lengthLayout")}}}
    design = Q.SETUP_setUpDesignAttributesAsMeasureboxs(proofData, {"fontSizes": [12, 24], "yPosition": "auto", "columnWidths": [], "imageMargin": 10, "tracking": 3})
    assert [box.getValueForUnit("pt") for box in design["fontSizes"]] == [12, 24]
    assert design["yPosition"] == "auto" and design["columnWidths"] == [] and design["tracking"] == 3
    # Drawn in points as set: 10 mm, not 28.35 pt.
    assert isinstance(design["imageMargin"], Measurebox) and design["imageMargin"].getValueForUnit("pt") == pytest.approx(28.3464567, abs=1e-7)
    assert design["imageMargin"].getValueForUnit("mm") == 10


# The section loop ----------------------------------------------------------------------------------------

def loopProof(sections, headersAndLabels=None):
    proofData = {"settings": {"units": {"layout": "pt", "typography": "pt"}}, "sections": sections,
                 "temp": {"pgDims": [612, 792], "keysForEachUnitType": {}}}
    if headersAndLabels is not None:
        proofData["temp"]["headersAndLabels"] = headersAndLabels
    return proofData


def scripted(monkeypatch, results, headerFails=()):
    """Every layout answers the given results in turn; records its calls."""
    calls = []
    answers = list(results)

    def layout(content, design, labels, sectionIndex, proofData):
        calls.append((content, labels, sectionIndex, design.get("headerLabels")))
        answer = answers.pop(0)
        if isinstance(answer, Exception):
            raise answer
        return answer

    for entry in Q.layoutFunctionsLexicon.values():
        monkeypatch.setitem(entry, "func", layout)
    pages = []

    def header(proofData, pg, sectionName, sectionIndex):
        pages.append(pg)
        if pg in headerFails:
            raise RuntimeError("no header")

    monkeypatch.setattr(pipeline, "PROOF_drawHeader", header)
    return calls, pages


def section(name="S", active=True, content="abcdef", **more):
    value = {"name": name, "active": active, "layout": "simple", "content": content, "design": {}}
    value.update(more)
    return value


@pytest.mark.parametrize(
    "results, pages, generated, errors",
    [
        (["abcd", " \n", None], 2, [0], []),
        (["abcdef"], 1, [0], ["S: Something went wrong with this section. Given the parameters you specified, the content can't fit in the layout. Please make the content smaller, or allow more space for it on the page."]),
        ([RuntimeError("first")], 1, [], ["S: Something went wrong while generating this section."]),
        (["abc", RuntimeError("second")], 2, [0], ["S: Something went wrong while generating this section."]),
        ([{"n": 1}, {"n": 2}, {"n": 2}], 3, [0], []),
        ([[{"n": 1}], ""], 2, [0], []),
    ],
)
def testContinuation(drawing, monkeypatch, results, pages, generated, errors):
    scripted(monkeypatch, results)
    answer = Q.PROOF_generateProofSections(loopProof([section()]))
    # A text that cannot go on says so as a text too large for its page; the failures have no kind.
    kinds = {error: "noRoom" for error in errors if "can't fit" in error}
    assert answer == {"pageCount": pages, "successfullyGeneratedSections": generated, "proofGenerationErrors": errors,
                      "proofGenerationErrorKinds": kinds}
    assert len(drawing.pages) == pages
    assert bool(drawing.named("drawPath")) == ("can't fit" in "".join(errors))


@pytest.mark.parametrize(
    "layout, design, pages, errors",
    [
        ("simple", {"pageLimit": 2}, 2, []),
        ("simple", {"pageLimit": 5}, 4, []),  # the text ends first
        ("columns", {"pageLimit": 1, "continuousContent": True}, 1,
         ["S: The text does not fit in its columns; the rest of it is left out."]),
        ("columns", {"pageLimit": 1}, 1, []),  # repeated in each column: the limit is said by no one
        ("simple", {"pageLimit": 0}, 4, []),
        ("simple", {"pageLimit": True}, 4, []),
        ("simple", {"pageLimit": "2"}, 4, []),
    ],
)
def testAPageLimitEndsTheSection(drawing, monkeypatch, layout, design, pages, errors):
    scripted(monkeypatch, ["abcde", "abcd", "abc", None])
    answer = Q.PROOF_generateProofSections(loopProof([section(layout=layout, design=design, content="abcdef")]))
    assert (answer["pageCount"], answer["proofGenerationErrors"]) == (pages, errors)
    assert answer["proofGenerationErrorKinds"] == {error: "textCut" for error in errors}


def testSectionsAndLabels(drawing, monkeypatch, capsys):
    calls, pages = scripted(monkeypatch, [None, None, None], headerFails={2})
    sections = [
        section("Off", active=False),
        section("Second"),
        section(None, design={"headerLabels": False}),
        section("Grid", layout="styleComparison"),
    ]
    labels = [None, {"otherLabels": {"overviewLeading": ["L"]}}]
    proofData = loopProof(sections, labels)
    answer = Q.PROOF_generateProofSections(proofData, ignoreLayouts=["styleComparison"])
    assert [(c[1], c[2]) for c in calls] == [({"overviewLeading": ["L"]}, 1), ({}, 2)]
    assert calls[1][3] == {"header": False, "overviewLabels": False}
    assert pages == [1] and answer["pageCount"] == 2
    assert answer["successfullyGeneratedSections"] == [1, 2]
    assert "Converting headerLabels False to a dictionary." in capsys.readouterr().out
    assert proofData["temp"]["removedMissingGlyphs"] == set()


def testHeaderFailuresAreCounted(drawing, monkeypatch, capsys):
    scripted(monkeypatch, ["abcd", "ab", None, None], headerFails={1, 2, 3})
    answer = Q.PROOF_generateProofSections(loopProof([section(), section("T")]))
    assert answer["proofGenerationErrors"] == ["Something went wrong when adding the header to 3 sections"]
    assert answer["successfullyGeneratedSections"] == [1]
    printed = capsys.readouterr().out
    assert "Something went wrong when adding the header.\n\tTraceback" in printed and "RuntimeError: no header" in printed


@pytest.mark.parametrize(
    "sections, error",
    [([], "There are no sections in the proof."), ([section(active=False)], "No sections are active. Please check \u2611\ufe0f which section(s) to include in the proof.")],
)
def testNothingToDraw(drawing, monkeypatch, sections, error):
    scripted(monkeypatch, [])
    assert Q.PROOF_generateProofSections(loopProof(sections)) == {"pageCount": 0, "successfullyGeneratedSections": [], "proofGenerationErrors": [error],
                                                                  "proofGenerationErrorKinds": {}}


def testAFailedSectionWhoseNameCannotBePrintedLeavesTheOthers(drawing, monkeypatch):
    # Standard output that takes ASCII alone, as an interpreter under the C locale has it.
    asciiOutput = io.TextIOWrapper(io.BytesIO(), encoding="ascii")
    monkeypatch.setattr(sys, "stdout", asciiOutput)
    scripted(monkeypatch, [RuntimeError("broken image"), None])
    answer = Q.PROOF_generateProofSections(loopProof([section("Bild kaputt \u00fc"), section("Text")]))
    assert answer["successfullyGeneratedSections"] == [1] and answer["pageCount"] == 2
    assert answer["proofGenerationErrors"] == ["Bild kaputt \u00fc: Something went wrong while generating this section."]


def testAFailedPreparation(drawing, monkeypatch, capsys):
    scripted(monkeypatch, [])
    answer = Q.PROOF_generateProofSections(loopProof([section("X", layout="foo")]))
    assert answer["proofGenerationErrors"] == [
        "X: Something went wrong while preparing this section.",
        "X: Could not find a layout called 'foo'. Either the layout name was misspelled or that layout isn't available in this version of the zuzuraz.",
    ]


# File naming -----------------------------------------------------------------------------------------------

MOMENT = time.struct_time((2024, 3, 5, 14, 7, 9, 1, 65, 0))


@pytest.mark.parametrize(
    "exportedFiles, suffix, fileName",
    [
        ({}, "", "Font Proof.pdf"),
        ({"fileName": "Specimen", "addFamilyName": True, "addStyleName": True, "addDate": True, "addTime": True}, "2", "Specimen 2 Acme Sans Bold 2024-03-05 - 14.07.09.pdf"),
        ({"fileName": "Specimen", "addTime": True}, "", "Specimen 14.07.09.pdf"),
        ({"fileName": "Specimen", "addDate": True}, "", "Specimen 2024-03-05.pdf"),
        ({"fileName": "   "}, "", "Font Proof.pdf"),
        ({"fileName": "", "addDate": True}, "", "2024-03-05.pdf"),
        ({"fileName": ""}, "3", "3.pdf"),
        ({"fileName": "a/b\0c"}, "", "a-b-c.pdf"),
        ({"fileName": ".."}, "", "Font Proof.pdf"),
        ({"fileName": "Specimen", "addStyleName": True}, "", "Specimen Bold.pdf"),
        ({"fileName": "é" * 200}, "", "é" * 125 + ".pdf"),
    ],
)
def testFileNames(drawing, monkeypatch, tmp_path, exportedFiles, suffix, fileName):
    monkeypatch.setattr(Q, "_localNow", lambda: MOMENT)
    monkeypatch.setenv("HOME", str(tmp_path))
    (tmp_path / "Proofs").mkdir()
    exportedFiles = dict(exportedFiles, exportFolder="~/Proofs")
    binary = Facts()
    binary.familyName = "Acme/../Sans" if exportedFiles.get("addFamilyName") is None else "Acme Sans"
    proofData = {"settings": {"exportedFiles": exportedFiles},
                 "temp": {"currentFontBinaryFilePath": "A", "fontBinaries": {"A": binary}}}
    path = Q.PROOF_exportPDF(proofData, suffix=suffix)
    assert path == "~/Proofs/" + fileName
    assert os.listdir(tmp_path / "Proofs") == [fileName]
    assert proofData["info"]["lastExportedFiles"] == [path]


def testFontNamePartsStayInTheFolder(drawing, tmp_path):
    binary = Facts()
    binary.familyName, binary.styleName = "../../etc", ".."
    proofData = {"settings": {"exportedFiles": {"exportFolder": str(tmp_path), "addFamilyName": True, "addStyleName": True}},
                 "temp": {"currentFontBinaryFilePath": "A", "fontBinaries": {"A": binary}}}
    assert Q.PROOF_exportPDF(proofData) == str(tmp_path / "Font Proof ..-..-etc.pdf")


def testExportWithoutAFolder(drawing, tmp_path, capsys):
    (tmp_path / "file").write_text("")
    for folder in (str(tmp_path / "missing"), str(tmp_path / "file"), None):
        proofData = {"settings": {"exportedFiles": {"exportFolder": folder}}}
        assert Q.PROOF_exportPDF(proofData) is None and "info" not in proofData
    drawing.failOn.add("saveImage")
    proofData = {"settings": {"exportedFiles": {"exportFolder": str(tmp_path)}}}
    assert Q.PROOF_exportPDF(proofData) is None and "info" not in proofData
    assert capsys.readouterr().out.startswith("Error while saving the proof as a PDF:\nTraceback")


# The warning box -------------------------------------------------------------------------------------

def testWarningBox(drawing):
    assert Q.PROOF_drawWarningOnThePage("Too long") is True
    (path,) = [call[1][0] for call in drawing.named("drawPath")]
    assert path.instructions[0] == ("moveTo", (44, 36))
    assert drawing.named("textBox")[-1][1] == ("Too long", (54, 54, 288, pytest.approx(14.4)))
    assert drawing.named("fill") == [("fill", (0.95,), {}), ("fill", (0.8, 0.2, 0, 1), {})]
    drawing.failOn.add("drawPath")
    assert Q.PROOF_drawWarningOnThePage("Again") is False


# Headless generation --------------------------------------------------------------------------------

def generate(proofData, supplementalData):
    text = Q.generateProofWithoutUI(json.dumps(proofData), json.dumps(supplementalData))
    return text, json.loads(text)


def testResultOfAnUndecodableProof(drawing, capsys):
    for proofText, supplementalText in (("not json", "{}"), ("{}", "[")):
        text = Q.generateProofWithoutUI(proofText, supplementalText)
        assert text == '{"didEncodeResult": true, "exportedFilePaths": [], "sectionGenerationErrors": [], "type": {"failure": {"error": "cannotDecodeProof"}}}'
    assert "Error while converting from the file format:" in capsys.readouterr().out


def testAMissingDependencyFailsFirst(drawing, monkeypatch, capsys):
    monkeypatch.setattr(Q, "dependencyImportError", "No module named 'drawBot'")
    text = Q.generateProofWithoutUI("not json", "{}")
    assert json.loads(text)["type"] == {"failure": {"error": "otherGenerateError"}}
    assert "No module named 'drawBot'" in capsys.readouterr().out


def testExportFolders(drawing, tmp_path, fontFolder, capsys):
    font = os.path.join(fontFolder, "Regular.ttf")
    (tmp_path / "file").write_text("")
    sections = [P.simpleSection()]
    for folder, printed in ((str(tmp_path / "missing"), "The folder to export to does not exist:\n\t %s\n" % (tmp_path / "missing")),
                            (str(tmp_path / "file"), "The folder to export to does not exist:\n\t %s\n" % (tmp_path / "file")),
                            ("", "")):
        _, answer = generate(P.proof(folder, [P.fontEntry(font)], sections), P.supplemental(sections))
        assert answer["type"] == {"failure": {"error": "missingOrInvalidExportFolder"}}
        assert capsys.readouterr().out.endswith(printed + "There is no folder to export to.\n")


def testTheWritableFolderCheckLeavesNothingBehind(tmp_path, monkeypatch):
    assert pipeline._folderIsWritable(str(tmp_path))
    assert not pipeline._folderIsWritable(str(tmp_path / "missing"))
    # A file system without unnamed files: a named one is made and removed.
    realOpen = os.open

    def withoutUnnamedFiles(path, flags, *arguments):
        if flags & os.O_TMPFILE == os.O_TMPFILE:
            raise IsADirectoryError(21, "unnamed files are not supported")
        return realOpen(path, flags, *arguments)

    monkeypatch.setattr(os, "open", withoutUnnamedFiles)
    assert pipeline._folderIsWritable(str(tmp_path))
    assert not pipeline._folderIsWritable(str(tmp_path / "missing"))
    assert os.listdir(tmp_path) == []


def testFontFailures(drawing, tmp_path, fontFolder, capsys):
    sections = [P.simpleSection()]
    broken = tmp_path / "Broken.ttf"
    broken.write_bytes(b"not a font")
    _, answer = generate(P.proof(str(tmp_path), [P.fontEntry(str(broken))], sections), P.supplemental(sections))
    # A file that gives no font is refused before it is read as a font, and the result says why.
    assert answer == {"didEncodeResult": True, "exportedFilePaths": [],
                      "sectionGenerationErrors": ["The font file \u201cBroken.ttf\u201d: not a font file; the font is left out "
                                                  "of the proof."],
                      "leftOutKinds": {"The font file \u201cBroken.ttf\u201d: not a font file; the font is left out of the proof.": "style"},
                      "type": {"failure": {"error": "issueCreatingFontBinaryLexicon"}}, "problematicFontBinary": str(broken)}
    # Nothing collated: no active font exists, or the proof does not say how many PDFs to make.
    missing = P.proof(str(tmp_path), [P.fontEntry(str(tmp_path / "gone.ttf"))], sections, multiplePDFs=True)
    noSetting = P.proof(str(tmp_path), [P.fontEntry(os.path.join(fontFolder, "Regular.ttf"))], sections)
    del noSetting["settings"]["exportedFiles"]["multiplePDFs"]
    for proofData in (missing, noSetting):
        text, answer = generate(proofData, P.supplemental(sections))
        assert answer["type"] == {"failure": {"error": "issueCreatingFontBinaryLexicon"}} and "problematicFontBinary" not in answer
    assert "Error while collating fonts used by the proof." in capsys.readouterr().out


def testSupplementalDataThatCannotBeStored(drawing, tmp_path, fontFolder):
    sections = [P.simpleSection(layout="styleComparison")]
    sections[0]["layout"] = "styleComparison"
    proofData = P.proof(str(tmp_path), [P.fontEntry(os.path.join(fontFolder, "Regular.ttf"))], sections)
    for supplementalData in ([], {"headersAndLabels": None}):
        assert generate(proofData, supplementalData)[1]["type"] == {"failure": {"error": "issueStoringHeaderDate"}}


def testSeveralPDFs(drawing, tmp_path, fontFolder, monkeypatch, capsys):
    monkeypatch.setenv("HOME", str(tmp_path))
    (tmp_path / "Prüfungen").mkdir()
    fonts = [P.fontEntry(os.path.join(fontFolder, "Regular.ttf")), P.fontEntry(str(tmp_path / "gone.ttf")),
             P.fontEntry(os.path.join(fontFolder, "Bold.ttf")), P.fontEntry(os.path.join(fontFolder, "Bold.ttf"), active=False)]
    sections = [P.simpleSection(content="Hello Zé")]
    text, answer = generate(P.proof("~/Prüfungen", fonts, sections, multiplePDFs=True), P.supplemental(sections, uniqueCharacters=None))
    assert list(answer) == ["didEncodeResult", "exportedFilePaths", "removedGlyphs", "sectionGenerationErrors", "leftOutKinds", "type"]
    # The missing font is said with every PDF, as a style left out.
    assert set(answer["leftOutKinds"].values()) == {"style"} and list(answer["leftOutKinds"]) == answer["sectionGenerationErrors"]
    assert answer["exportedFilePaths"] == ["~/Prüfungen/Font Proof 1.pdf", "~/Prüfungen/Font Proof 2.pdf"]
    for removed in answer["removedGlyphs"]:
        assert sorted(removed.pop("missingCharacters")) == sorted(map(ord, "Zelé"))
    assert answer["removedGlyphs"] == [{"missingGlyphs": [], "invalidlyEmptyGlyphs": [], "invalidlyEmptyCharacters": []}] * 2
    assert "Prüfungen" in text and "\\u" not in text
    printed = capsys.readouterr().out
    assert "Making proof #1" in printed and "Making proof #2" in printed
    # Without several PDFs: the default font alone, even an inactive one, without a number.
    text, answer = generate(P.proof("~/Prüfungen", fonts, sections, default=3), P.supplemental(sections))
    assert answer["exportedFilePaths"] == ["~/Prüfungen/Font Proof.pdf"]


def testAllSectionsFailing(drawing, tmp_path, fontFolder, monkeypatch):
    scripted(monkeypatch, [RuntimeError("broken")])
    sections = [P.simpleSection()]
    _, answer = generate(P.proof(str(tmp_path), [P.fontEntry(os.path.join(fontFolder, "Regular.ttf"))], sections), P.supplemental(sections))
    assert answer["type"] == {"success": {}} and answer["exportedFilePaths"] == []
    assert answer["sectionGenerationErrors"] == ["Simple: Something went wrong while generating this section."]
    assert len(answer["removedGlyphs"]) == 1


@pytest.mark.parametrize(
    "units, converted",
    [(("mm", "pt"), {"yPosition": 25.4, "fontSize": 24}), (("pt", "pt"), {"yPosition": 72, "fontSize": 24}),
     (("pt", "mm"), {"yPosition": 72, "fontSize": 8.4666667})],
)
def testLengthsReachTheLayoutsInPoints(drawing, tmp_path, fontFolder, monkeypatch, units, converted):
    seen = []

    def layout(content, design, labels, sectionIndex, proofData):
        seen.append({key: design[key].getValueForUnit(proofData["settings"]["units"]["layout" if key == "yPosition" else "typography"]) for key in ("yPosition", "fontSize")})
        seen.append(proofData["temp"]["pgDims"])
        return None

    monkeypatch.setitem(Q.layoutFunctionsLexicon["simple"], "func", layout)
    monkeypatch.setattr(pipeline, "PROOF_drawHeader", lambda **kwargs: None)
    sections = [P.simpleSection(yPosition=72)]
    generate(P.proof(str(tmp_path), [P.fontEntry(os.path.join(fontFolder, "Regular.ttf"))], sections, units=units), P.supplemental(sections))
    # Converted without rounding: 24 pt is 8.4667 mm, and the page stays 612 × 792 points.
    assert seen[0] == pytest.approx(converted, abs=1e-6) and seen[1] == pytest.approx([612, 792], abs=1e-9)


def testExportFailures(drawing, tmp_path, fontFolder):
    sections = [P.simpleSection()]
    font = os.path.join(fontFolder, "Regular.ttf")
    for failing, error in (("newDrawing", "newDrawing"), ("endDrawing", "endDrawing"), ("saveImage", "noExportedFilePath")):
        drawing.failOn = {failing}
        _, answer = generate(P.proof(str(tmp_path), [P.fontEntry(font)], sections), P.supplemental(sections))
        assert answer["type"] == {"failure": {"error": error}} and answer["problematicFontBinary"] == font
        assert list(answer)[-1] == "problematicFontBinary" and "removedGlyphs" not in answer


def testRemovedItemsAreCodePointsWithoutRepeats():
    record = pipeline._removedGlyphsRecord({"temp": {"removedMissingCharacters": ["a", 97, "b"], "removedMissingGlyphs": {"x"}}})
    assert record == {"missingGlyphs": ["x"], "missingCharacters": [97, 98], "invalidlyEmptyGlyphs": [], "invalidlyEmptyCharacters": []}


@pytest.mark.parametrize("sections, setsGlyphs", [
    ([{"layout": "image", "active": True}], False),
    ([{"layout": "image", "active": True}, {"layout": "simple", "active": False}], False),
    ([{"layout": "image", "active": True}, {"layout": "glyphGrid", "active": True}], True),
    ([{"layout": "styleComparison", "active": True}], True),
    ([], False),
])
def testWhetherAProofSetsTheGlyphsOfItsFonts(sections, setsGlyphs):
    """Only a proof whose active sections all place images leaves its fonts' glyph facts unread."""
    assert pipeline._setsGlyphs({"sections": sections}) is setsGlyphs
