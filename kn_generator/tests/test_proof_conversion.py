"""Conversion of the engine's older proof files, version 1.0 up to 3.0."""
import copy
import json
import os

import pytest

from conftest import TESTS_FOLDER
from quillet import quillet as Q

FIXTURES = os.path.join(TESTS_FOLDER, "fixtures")


def load(name):
    with open(os.path.join(FIXTURES, name), encoding="utf-8") as handle:
        return json.load(handle)


def convert(proofData, capsys, target=4.0):
    result = Q.convertProofDataVersion(proofData, target)
    return result, capsys.readouterr().out


def testVersion1(capsys):
    proof = load("v1-0.proof")
    result, printed = convert(proof, capsys)
    assert result is False
    assert printed == "ERRORS:\nSection 6 is missing a name.\n"
    assert proof["info"] == {"version": 3.0}
    sections = {section.get("name"): section for section in proof["sections"]}
    assert sections["Simple"]["layout"] == "simple"
    assert sections["Simple"]["design"] == {
        "textAlign": "center", "fontSize": 36, "lineHeight": 1.2, "yPosition": 144, "tracking": 10, "openType": ["liga"],
        "kerning": True,
    }
    assert sections["Controls"]["design"] == {"fontSizes": [9, 12], "tracking": 0, "openType": [], "kerning": False}
    assert sections["Waterfall"]["layout"] == "waterfall" and sections["Waterfall"]["design"]["kerning"] is True
    columns = sections["Columns"]["design"]
    assert (columns["fontSizes"], columns["columnWidths"], columns["columnGutters"], columns["columnQuantity"]) == ([12], [216], [18], 3)
    assert (columns["trackingMultiple"], columns["hyphenation"], columns["continuousContent"]) == ([0], True, False)
    assert sections["Image"]["design"] == {
        "imageFilePath": "~/image.pdf", "pageToUse": 1, "avoidHeader": True, "opacity": 100, "imageMargin": 36, "kerning": False,
    }
    assert sections["Centered"]["design"]["textAlign"] == "center" and sections["Centered"]["layout"] == "simple"
    assert sections["Centered"]["design"]["tracking"] == 4
    assert sections["Margined"]["design"]["textAlign"] == "left"
    # The section without a name keeps its 1.0 form through every step.
    assert proof["sections"][5] == {"layout": {"func": "LAYOUT_simple", "params": [12, 1, "auto"]}}
    settings = proof["settings"]
    assert settings["pageSize"] == {"width": 792, "height": 612}
    assert settings["units"] == {"layout": "in", "typography": "pt"}
    assert settings["labels"] == {"currentFont": True, "font": "Helvetica", "fontSize": None}
    assert settings["removeEmptyGlyphs"] is False and "removeEmptyNonSpaceGlyphs" not in settings
    assert settings["exportedFiles"] == {"fileName": "Old Proof", "addStyleName": False, "addTimestamp": None, "exportFolder": "~/Proofs"}
    assert settings["header"] == {"showSectionName": False}


def testVersion1WithoutPageDimensions(capsys):
    proof = load("v1-0-no-page-dimensions.proof")
    result, printed = convert(proof, capsys, 2.0)
    assert result is True and proof["temp"]["unsavedChanges"] is True
    assert printed == "ERRORS:\nSection 1 is missing a name.\nThe proof does not specify page dimensions in settings.\n"
    assert proof["info"]["fileFormatVersion"] == 2.0 and proof["settings"]["pageSize"] == {"unit": "inch"}
    assert proof["sections"][1]["design"] == {
        "ptSize": 24, "lineHeightRatio": 1.1, "yPosition": "auto", "trackingPerSB": 4, "textAlign": "center",
    }
    assert proof["sections"][1]["layout"] == "Simple"


def testVersion1WithAnUnknownParameterCount(capsys):
    proof = load("v1-0-unknown-layout.proof")
    result, printed = convert(proof, capsys)
    assert result is None
    assert printed.startswith("Could not convert proof from version 1.0 to version 4.0.\nTraceback")
    assert proof["sections"][0]["layout"] == "Simple" and isinstance(proof["sections"][1]["layout"], dict)


def testVersion2(capsys):
    proof = load("v2-0.proof")
    result, printed = convert(proof, capsys)
    assert (result, printed) == (False, "")
    assert proof["info"] == {"version": 3.0, "lastExportedFiles": ["~/Proofs/Old Proof.pdf"]}
    simple, columns, columnsAuto, grid = proof["sections"]
    assert simple["design"] == {
        "imageMargin": 36, "yPosition": 144, "fontSize": 24, "lineHeight": 1.2, "tracking": 0,
        "openType": ["liga", "kern"], "kerning": True,
    }
    assert (columns["design"]["columnQuantity"], columns["design"]["columnGutters"]) == (3, [18])
    assert columnsAuto["design"]["columnQuantity"] == "auto" and columnsAuto["design"]["fontSizes"] == [12, 14, 16]
    assert (grid["layout"], grid["design"]) == ("glyphGrid", {})
    settings = proof["settings"]
    assert settings["exportedFiles"] == {"fileName": "Two", "addStyleName": True, "addTimestamp": False, "exportFolder": "~/Proofs"}
    assert (settings["fileNameTimestamp"], settings["fileNameStyleName"]) == (False, True)
    assert settings["labels"] == {"currentFont": False, "font": "Avenir Next", "fontSize": None}
    assert settings["removeEmptyGlyphs"] is True


def testAPageSizeWithoutAUnitConverts(capsys):
    proof = load("v2-1-no-page-unit.proof")
    assert convert(proof, capsys) == (False, "")
    assert proof["settings"]["pageSize"] == {"width": 792, "height": 612}


def testVersion25WithoutUnits(capsys):
    proof = load("v2-5-no-units.proof")
    result, printed = convert(proof, capsys)
    assert result is False
    assert printed.startswith(
        "Something went wrong while converting the units of measurement for this proof. Please send this proof to "
        "Velmor to manually fix the issue.\nTraceback"
    )
    assert proof["info"] == {"version": 3.0}
    assert list(proof["temp"]["keysForEachUnitType"]) == ["lengthLayout", "lengthFontSize", "lengthTypography"]


@pytest.mark.parametrize(
    "name, result, printed",
    [
        ("v3-0.proof", False, ""),
        ("v4-0.proof", "no need", ""),
        ("v5-1.proof", None, "This proof uses a newer file format (5.1) than this version can read.\n"),
        ("text-version.proof", False, ""),
        ("no-version.proof", None, "The proof data is missing a version number. Cannot convert it to a different version.\n"),
    ],
)
def testFilesLeftAsTheyAre(name, result, printed, capsys):
    proof = load(name)
    assert convert(proof, capsys) == (result, printed)
    assert proof == load(name)


def version(info):
    return {"info": info, "settings": {"units": {"layout": "pt", "typography": "pt"}}, "sections": []}


def testTheChain(capsys):
    proof = version({"version": 2.0})
    assert convert(proof, capsys, 2.2) == (True, "")
    assert proof["info"] == {"version": 2.0, "fileFormatVersion": 2.2} and proof["temp"]["unsavedChanges"] is True
    assert proof["settings"]["units"] == {"layout": "inch", "typography": "point"}
    proof = version({"version": 0, "fileFormatVersion": 2.3})
    assert convert(proof, capsys, 2.4) == (True, "")
    assert proof["settings"]["header"] == {"showSectionName": False}
    proof = version({"fileFormatVersion": 2})
    assert convert(proof, capsys, 2.1)[0] is True
    proof = {"info": {"fileFormatVersion": 2.1}, "settings": {}, "sections": [{"design": 5}]}
    result, printed = convert(proof, capsys)
    assert result is None and printed.startswith("Could not convert proof from version 2.1 to version 4.0.\n")


@pytest.mark.parametrize(
    "settings, expected",
    [
        ({"fileNameTimestamp": True}, {"fileNameTimestamp": True, "fileNameOptions": {"addTimestamp": True}}),
        ({"fileNameTimestamp": False}, {"fileNameTimestamp": False, "fileNameOptions": {"addTimestamp": False}}),
        ({"fileNameTimestamp": None}, {"fileNameTimestamp": None}),
    ],
)
def testStep20To21(settings, expected):
    proof = {"settings": settings}
    Q.convertProofData_v2_v2_1(proof)
    assert proof["settings"] == expected and proof["info"] == {"fileFormatVersion": 2.1}


def testStep21To22():
    proof = {"settings": {"units": {"layout": "mm"}, "utilityType": {}, "labels": {"font": "Kept"}},
             "sections": [{"design": {"ptSize": 24, "ptSizes": [12, 18]}}, {}]}
    Q.convertProofData_v2_1_v2_2(proof)
    assert proof["sections"][0]["design"] == {"fontSize": 24, "fontSizes": [12, 18]}
    assert proof["settings"] == {"units": {"layout": "inch", "typography": "point"}, "labels": {"font": "Kept"}}


@pytest.mark.parametrize(
    "settings, expected",
    [
        ({"removeEmptyNonSpaceGlyphs": None}, {}),
        ({"removeEmptyNonSpaceGlyphs": False}, {"removeEmptyGlyphs": False}),
        ({"other": 1}, {"other": 1}),
    ],
)
def testStep22To23(settings, expected):
    proof = {"settings": settings}
    Q.convertProofData_v2_2_v2_3(proof)
    assert proof["settings"] == expected


@pytest.mark.parametrize("typography, labelsFontSize", [("pt", 10), ("mm", 3.5), ("point", None), (None, None)])
def testStep23To24(typography, labelsFontSize):
    proof = {"settings": {"units": {"typography": typography}, "header": {"showSectionName": True}}}
    Q.convertProofData_v2_3_v2_4(proof)
    assert proof["settings"]["labels"] == {"fontSize": labelsFontSize}
    assert proof["settings"]["header"]["showSectionName"] is False


@pytest.mark.parametrize(
    "design, expected",
    [
        (
            {"fontSizes": [12, 12, 12], "columnWidths": [3], "columnGutters": [0.25, 0.25]},
            {"fontSizes": [12], "columnWidths": [3], "columnGutters": [0.25], "columnQuantity": 3},
        ),
        ({"fontSizes": [12, 14, 16], "columnWidths": [3]}, {"fontSizes": [12, 14, 16], "columnWidths": [3], "columnQuantity": "auto"}),
        ({"fontSizes": 12}, {"fontSizes": 12, "columnQuantity": "auto"}),
        ({"fontSizes": [12, 12, 14, 14, 14], "columnWidths": [12, 14, 12]}, {"fontSizes": [12, 14], "columnWidths": [12, 14, 12], "columnQuantity": 5}),
    ],
)
def testStep24To25(design, expected):
    proof = {"sections": [{"layout": "Columns", "design": design}, {"layout": "Columns", "design": {}}, {"layout": "Simple", "design": {"fontSizes": [1, 1]}}]}
    untouched = copy.deepcopy(proof["sections"][1:])
    Q.convertProofData_v2_4_v2_5(proof)
    assert proof["sections"][0]["design"] == expected and proof["sections"][1:] == untouched


@pytest.mark.parametrize(
    "design, expected",
    [
        ({"openTypeFeatures": ["kern", "liga"]}, {"openType": ["liga"], "kerning": True}),
        ({"openTypeFeatures": ["liga", "kern", "kern"]}, {"openType": ["liga", "kern"], "kerning": True}),
        ({"ptSize": 12}, {"ptSize": 12, "kerning": False}),
        ({"margin": 0.5, "imageMargin": 0.25}, {"imageMargin": 0.5, "kerning": False}),
        ({}, {}),
    ],
)
def testStep25To30Designs(design, expected):
    proof = {"sections": [{"layout": "Glyph Grid", "design": design}, {"layout": "glyphGrid"}]}
    Q.convertProofData_v2_5_v3_0(proof)
    assert proof["sections"][0] == {"layout": "glyphGrid", "design": expected}
    assert proof["sections"][1]["layout"] == "glyphGrid"


def testStep25To30Settings(capsys):
    proof = {
        "info": {"fileFormatVersion": 2.5, "lastExportPath": ""},
        "settings": {"units": {"layout": "inch", "typography": "nonsense"}, "pageSize": {"width": 11}},
        "sections": [{"layout": "Image", "design": {"margin": 0.5, "fontSize": 12}}],
    }
    Q.convertProofData_v2_5_v3_0(proof)
    assert proof["info"] == {"version": 3.0}
    assert proof["settings"]["units"] == {"layout": "in", "typography": None}
    assert proof["settings"]["pageSize"] == {"width": 792}
    assert proof["sections"][0]["design"] == {"fontSize": 12, "imageMargin": 36, "kerning": False}
    assert proof["settings"]["exportedFiles"] == {"fileName": None, "addStyleName": None, "addTimestamp": None, "exportFolder": None}
    # A unit that names nothing cannot be converted from: reported, and the version still moves on.
    assert capsys.readouterr().out.startswith("Something went wrong while converting the units of measurement for this proof.")


def testVersion1Clean(capsys):
    proof = {"info": {"fileFormatVersion": 1.0}, "settings": {"pageDimensions": [11, 8.5]},
             "sections": [{"name": "A", "layout": {"func": "LAYOUT_controlChars", "params": [[9]]}}]}
    assert convert(proof, capsys, 2.0) == (True, "Successfully converted the proof from v1 to v2.\n")
    assert proof["sections"][0] == {"name": "A", "layout": "Control Characters", "design": {"ptSizes": [9]}}
    assert proof["settings"] == {"pageSize": [11, 8.5]}
