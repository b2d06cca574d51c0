"""The engine module: its import headless and with a broken drawing library, constants, messages and
the three lexicons."""
import json
import os
import subprocess
import sys
import textwrap

import pytest

from conftest import ENGINE_FOLDER, PLATFORM_PYTHON
from quillet import quillet as Q
from quillet.measurebox import Measurebox

DRAWBOT_NAMES = [
    "newDrawing", "endDrawing", "newPage", "width", "height", "text", "textBox", "textSize", "textOverflow",
    "FormattedString", "font", "fallbackFont", "lineHeight", "tracking", "hyphenation", "openTypeFeatures", "tabs",
    "BezierPath", "drawPath", "rect", "fill", "scale", "translate", "savedState", "image", "imageSize",
    "numberOfPages", "saveImage", "fontSize", "language",
]


def importEngine(tmp_path, drawBotSource, locale="C.UTF-8", before=""):
    """Imports the engine in a new interpreter whose drawBot is the given source, and answers what
    it printed and a summary of its namespace."""
    drawBot = tmp_path / "fakes" / "drawBot"
    drawBot.mkdir(parents=True)
    (drawBot / "__init__.py").write_text(drawBotSource)
    code = before + textwrap.dedent(
        """
        import json, sys
        import quillet.quillet as Q
        names = ["roboFont", "icons", "pluvoUI", "Glyphs", "Window", "NSColor", "setFontSize", "setLanguage",
                 "time", "default_timer", "datetime", "copy", "json", "io", "os", "shutil", "subprocess",
                 "traceback", "newPage", "textBox"]
        sys.stderr.write(json.dumps({"GL": Q.GL, "RF": Q.RF, "error": Q.dependencyImportError,
            "defined": [n for n in names if hasattr(Q, n)],
            "units": Q.defaultUnitsAndMeasurements}))
        """
    )
    environment = {key: value for key, value in os.environ.items() if key != "PYTHONPATH"}
    environment.update(
        PYTHONPATH=os.pathsep.join([str(tmp_path / "fakes"), PLATFORM_PYTHON, ENGINE_FOLDER]),
        PYTHONDONTWRITEBYTECODE="1",
        KN_LOCALE=locale,
    )
    result = subprocess.run([sys.executable, "-c", code], env=environment, capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    return result.stdout, json.loads(result.stderr)


WORKING_DRAWBOT = "\n".join("def %s(*args, **kwargs): pass" % name for name in DRAWBOT_NAMES) + "\n"


def testHeadlessImport(tmp_path):
    printed, summary = importEngine(tmp_path, WORKING_DRAWBOT)
    assert printed == ""
    assert summary["GL"] is False and summary["RF"] is False and summary["error"] is None
    standard = ["time", "default_timer", "datetime", "copy", "json", "io", "os", "shutil", "subprocess", "traceback"]
    assert summary["defined"] == ["setFontSize", "setLanguage"] + standard + ["newPage", "textBox"]


def testImportWithABrokenDrawingLibrary(tmp_path):
    printed, summary = importEngine(tmp_path, "raise ImportError('no drawing here')\n")
    assert printed == "Error while checking dependencies:\n\tno drawing here\n"
    assert summary["error"] == "no drawing here"
    # Only the drawing library's names are missing; the standard modules are there.
    assert summary["defined"] == ["time", "default_timer", "datetime", "copy", "json", "io", "os", "shutil", "subprocess", "traceback"]


@pytest.mark.parametrize(
    "locale, units",
    [
        ("de_DE.UTF-8", {"layout": "mm", "typography": "pt", "pageSizePreset": "A4"}),
        ("en_US.UTF-8", {"layout": "in", "typography": "pt", "pageSizePreset": "Letter"}),
        ("ja_JP.UTF-8", {"layout": "mm", "typography": "qHa", "pageSizePreset": "A4"}),
    ],
)
def testDefaultUnitsFollowTheLocaleAtImport(tmp_path, locale, units):
    assert importEngine(tmp_path, WORKING_DRAWBOT, locale)[1]["units"] == units


def testUserSpecificDefaultUnitsWin(tmp_path):
    # A value placed in the module's namespace before the units are chosen.
    before = textwrap.dedent(
        """
        import builtins
        _import = builtins.__import__
        def hook(name, globals=None, *args, **kwargs):
            if globals and globals.get("__name__") == "quillet.quillet" and name == "version":
                globals["userSpecificDefaultUnitsAndMeasurements"] = {"layout": "pt", "typography": "in"}
            return _import(name, globals, *args, **kwargs)
        builtins.__import__ = hook
        """
    )
    assert importEngine(tmp_path, WORKING_DRAWBOT, "de_DE.UTF-8", before)[1]["units"] == {"layout": "pt", "typography": "in"}


def testConstantsAndMessages():
    assert Q.__doc__ == " Proof your typeface with a PDF."
    assert (Q.zuzurazUser, Q.uID, Q.zuzurazPluginName, Q.pageCharacterLimit) == ("KNHeadless", "KNHL", "Quillet", 10000)
    assert type(Q.defaultMarginMillimeters) is float and Q.defaultMarginMillimeters == 12.5
    assert Q.productionMode is True
    assert (Q.nbsp, Q.zeroWidthNbsp) == ("\u00a0", "\ufeff")
    assert list(Q.userMessages) == [
        "missingDependencies", "noFontOpen", "askDesignerName", "askDesignerNameSubtitle", "missingDesignerName",
        "addInstanceSuccess", "addInstanceError",
    ]
    filled = Q.userMessages["missingDependencies"].format(pluginName=Q.zuzurazPluginName, error="No module named 'drawBot'")
    assert filled.startswith("Quillet depends upon some other modules and plugins (like DrawBot).")
    assert filled.endswith("Missing Dependency:\nNo module named 'drawBot'")
    assert "Preferences >  Addons" in filled
    assert "{masterName}" in Q.userMessages["addInstanceSuccess"]
    assert Q.fallbackIfNone is not __import__("quillet.toolbox").toolbox.fallbackIfNone
    assert Q.latestProofFileFormatVersion == 4 and type(Q.latestProofFileFormatVersion) is float
    assert Q.unitSettingNames == ["unitsLayout", "unitsTypography"]


def testLayoutLexicon():
    assert list(Q.layoutFunctionsLexicon) == [
        "simple", "controlCharacters", "waterfall", "columns", "image", "glyphGrid", "styleComparison",
    ]
    counts = {name: len(entry["supportedDesignAttrs"]) for name, entry in Q.layoutFunctionsLexicon.items()}
    assert counts == {
        "simple": 10, "controlCharacters": 6, "waterfall": 13, "columns": 15, "image": 6, "glyphGrid": 7,
        "styleComparison": 15,
    }
    for name, entry in Q.layoutFunctionsLexicon.items():
        assert list(entry) == ["name", "func", "supportedContent", "supportedDesignAttrs"]
        assert entry["supportedDesignAttrs"][-1] == "headerLabels"
        assert all(key in Q.designAttributesLexicon for key in entry["supportedDesignAttrs"])
        content = entry["supportedContent"]
        assert content is False if name in ("controlCharacters", "image") else content["default"] == ("" if name == "glyphGrid" else "Hello")
    grid = Q.layoutFunctionsLexicon["glyphGrid"]["supportedContent"]
    assert list(grid) == ["name", "param", "default", "ui"]
    assert [grid.get(field) for field in ("placeholder", "suffixLabel", "cleanDataCheck")] == [None] * 3
    assert Q.layoutNiceNamesList() == ["Simple Layout", "Waterfall", "Multiple Columns", "Embed Image/PDF", "Glyph Grid"]
    assert Q.layoutFunctionsOrder[3] == "image"
    assert Q.layoutFunctionsLexicon["columns"]["func"] is Q.LAYOUT_columns


def testDesignAttributesLexicon():
    lexicon = Q.designAttributesLexicon
    assert list(lexicon) == [
        "fontSize", "fontSizes", "lineHeight", "textAlign", "tracking", "trackingMultiple", "openType", "kerning",
        "hyphenation", "columnQuantity", "rowQuantity", "columnWidths", "columnGutters", "contentOverflow",
        "continuousContent", "imageFilePath", "pageToUse", "yPosition", "imageMargin", "avoidHeader", "opacity",
        "gridFontSize", "gridColumnQuantity", "gridGutters", "gridLineAlign", "showGlyphName", "glyphOverlays",
        "lineLimit", "styleArrangement", "language", "headerLabels",
    ]
    assert lexicon["gridColumnQuantity"]["name"].count("\u2009") == 2
    assert lexicon["headerLabels"].get("ui") is None and "ui" not in lexicon["headerLabels"]
    for key in ("hyphenation", "imageFilePath", "avoidHeader"):
        assert "suffixLabel" in lexicon[key] and lexicon[key]["suffixLabel"] is None
    assert [option["codeName"] for option in lexicon["textAlign"]["options"]] == ["left", "center", "right", "justified"]
    assert lexicon["lineHeight"]["suffixLabel"] == "\u00d7 font size"
    assert lexicon["pageToUse"]["suffixLabel"] == "(if it\u2019s a PDF)"
    lengths = {key: entry["unitType"] for key, entry in lexicon.items() if "unitType" in entry}
    assert lengths == {
        "fontSize": "lengthFontSize", "fontSizes": "lengthFontSize", "columnWidths": "lengthLayout",
        "columnGutters": "lengthLayout", "yPosition": "lengthLayout", "imageMargin": "lengthLayout",
        "gridFontSize": "lengthFontSize", "gridGutters": "lengthLayout",
    }


def unitProof(layout, typography):
    return {"settings": {"units": {"layout": layout, "typography": typography}}}


@pytest.mark.parametrize(
    "typography, fontSize, fontSizes, gridFontSize, labelsFontSize",
    [
        ("pt", 16, [14, 18], 72, 10),
        ("mm", 5, [5, 6], 25, 3.5),
        ("in", 0.2, [0.2, 0.25], 1, 0.14),
        ("qHa", 20, [20, 24], 100, 14),
    ],
)
def testFontSizeDefaultsPerUnit(typography, fontSize, fontSizes, gridFontSize, labelsFontSize):
    proof = unitProof("mm", typography)
    default = lambda key: Q.preferredUnitValuesFromSingleOrListOfMeasureboxs(  # noqa: E731
        proofData=proof, sourceValue=Q.designAttributesLexicon[key]["default"]
    )
    assert (default("fontSize"), default("fontSizes"), default("gridFontSize")) == (fontSize, fontSizes, gridFontSize)
    assert Q.getProofSetting(proof, "labelsFontSize") == labelsFontSize


@pytest.mark.parametrize(
    "layout, imageMargin, gridGutters, width, height",
    [("pt", 36, [7.2, 28.8], 792, 612), ("mm", 12.5, [2.5, 10], 297, 210), ("in", 0.5, [0.1, 0.4], 11, 8.5)],
)
def testLayoutDefaultsPerUnit(layout, imageMargin, gridGutters, width, height):
    proof = unitProof(layout, "pt")
    default = lambda key: Q.preferredUnitValuesFromSingleOrListOfMeasureboxs(  # noqa: E731
        proofData=proof, sourceValue=Q.designAttributesLexicon[key]["default"]
    )
    assert (default("imageMargin"), default("gridGutters")) == (imageMargin, gridGutters)
    assert (Q.getProofSetting(proof, "pageSizeWidth"), Q.getProofSetting(proof, "pageSizeHeight")) == (width, height)


def testSettingsLexicon():
    lexicon = Q.settingsLexicon
    assert list(lexicon) == [
        "exportedFilesProofFolder", "exportedFilesFileName", "exportedFilesAddTimestamp", "exportedFilesAddDate",
        "exportedFilesAddTime", "exportedFilesAddStyleName", "exportedFilesAddFamilyName", "missingCharacterSubstitute",
        "labelsCurrentFont", "labelsFont", "labelsFontSize", "useCurrentFont", "headerShowFileName",
        "headerShowDesigner", "headerShowVersion", "headerShowSectionName", "headerShowPageNumber", "unitsLayout",
        "unitsTypography", "pageSizeWidth", "pageSizeHeight", "fallbackFontName", "removeProofAssetsFolder",
        "removeEmptyGlyphs",
    ]
    assert lexicon["unitsLayout"]["options"] is Q.layoutLengthUnits and "qHa" not in lexicon["unitsLayout"]["options"]
    assert lexicon["unitsTypography"]["options"] is Q.typographyLengthUnits
    assert (lexicon["unitsLayout"]["default"], lexicon["unitsTypography"]["default"]) == ("mm", "pt")
    assert isinstance(lexicon["pageSizeWidth"]["default"], Measurebox)
    assert Q.cleanNameValue("   ") == "" and len("") < lexicon["exportedFilesFileName"]["minQuantity"]
    assert Q.keyNamesOfAllProofValuesWithUnitType("lengthFontSize") == {
        "design": ["fontSize", "fontSizes", "gridFontSize"], "settings": ["labelsFontSize"],
    }
    assert Q.keyNamesOfAllProofValuesWithUnitType("lengthLayout") == {
        "design": ["columnWidths", "columnGutters", "yPosition", "imageMargin", "gridGutters"],
        "settings": ["pageSizeWidth", "pageSizeHeight"],
    }
    for unitType in ("lengthTypography", "lengthNothing"):
        assert Q.keyNamesOfAllProofValuesWithUnitType(unitType) == {"design": [], "settings": []}
