"""The engine's proof data: the new proof, preparing it for a file, settings access, the temporary
values, standby data and the conversion of lengths between units."""
import copy
import json

import pytest

from quillet import quillet as Q
from quillet.measurebox import Measurebox


@pytest.fixture
def proof():
    return copy.deepcopy(Q.proofData_blank)


def withUnits(proofData, layout, typography):
    proofData["settings"]["units"] = {"layout": layout, "typography": typography}
    return proofData


def testBlankProof(proof):
    saved = json.loads(json.dumps(proof))
    assert list(saved) == ["info", "settings", "sections"]
    assert saved["info"] == {"version": 4.0, "lastExportedFiles": None, "compactUI": False, "savedByQL": True}
    settings = saved["settings"]
    assert len(settings) == 10
    assert [len(settings[key]) for key in ("exportedFiles", "labels", "header", "units", "pageSize")] == [4, 3, 4, 2, 2]
    assert settings["pageSize"] == {"width": 297, "height": 210} and settings["labels"]["fontSize"] == 10
    assert "showPageNumber" not in settings["header"] and "addDate" not in settings["exportedFiles"]
    (section,) = saved["sections"]
    assert list(section) == ["name", "active", "content", "layout", "design"]
    assert (section["name"], section["content"], section["layout"]) == ("New Section", "Hello", "simple")
    assert section["design"] == {
        "textAlign": "left", "fontSize": 16, "lineHeight": 1, "yPosition": "auto", "tracking": 0, "kerning": True,
        "openType": ["default"], "hyphenation": False,
    }
    assert "temp" not in proof


@pytest.mark.parametrize("typography, fontSize", [("mm", 5), ("pt", 16), ("qHa", 20), ("in", 0.2)])
def testBlankSectionForAProof(proof, typography, fontSize):
    section = Q.blankProofSection(withUnits(proof, "in", typography))
    assert section["design"]["fontSize"] == fontSize and section["design"]["yPosition"] == "auto"
    assert "standbyData" not in section
    assert Q.blankProofSection(None)["design"]["fontSize"] == 16
    # Every new section has its own design lists.
    assert Q.blankProofSection()["design"]["openType"] is not Q.blankProofSection()["design"]["openType"]


def testPrepareForFile(proof):
    proof["sections"][0]["standbyData"] = {"fontSize": 16}
    proof["sections"][0]["design"]["showGlyphName"] = False
    proof["fonts"] = [{"path": "x"}]
    proof["temp"] = {"parentClass": object()}
    prepared = Q.prepareProofDataForFile(proof)
    assert list(prepared) == ["sections", "info", "settings"]
    assert prepared["settings"]["pageSize"] == {"width": 841.89, "height": 595.28}
    assert prepared["settings"]["units"] == {"layout": "mm", "typography": "pt"}
    assert list(prepared["sections"][0]) == ["name", "active", "content", "layout", "design"]
    assert prepared["sections"][0]["design"]["glyphInfoLabels"] == {"glyphName": False}
    # The live proof is untouched.
    assert proof["settings"]["pageSize"] == {"width": 297, "height": 210} and "showGlyphName" in proof["sections"][0]["design"]
    assert "unsavedChanges" not in proof["temp"]


def testPrepareForFileInPointsConvertsNothing(proof):
    withUnits(proof, "pt", "pt")["settings"]["pageSize"] = {"width": 500.123, "height": 400}
    assert Q.prepareProofDataForFile(proof)["settings"]["pageSize"] == {"width": 500.123, "height": 400}


def testPrepareForFileGoesOnWhenTheUnitsAreMissing(proof, capsys):
    del proof["settings"]["units"]
    prepared = Q.prepareProofDataForFile(proof)
    printed = capsys.readouterr().out
    assert printed.startswith("Something went wrong while converting the units of measurement for the saved proof.")
    assert "Traceback" in printed and prepared["settings"]["pageSize"] == {"width": 297, "height": 210}


@pytest.mark.parametrize(
    "design, wrapped, unwrapped",
    [
        ({"showGlyphName": False}, {"glyphInfoLabels": {"glyphName": False}}, {"showGlyphName": False}),
        (
            {"showGlyphName": True, "glyphInfoLabels": {"unicode": True}},
            {"glyphInfoLabels": {"unicode": True, "glyphName": True}},
            {"showGlyphName": True},
        ),
        ({"glyphInfoLabels": {}}, {"glyphInfoLabels": {}}, {"showGlyphName": None}),
        ({"fontSize": 12}, {"fontSize": 12}, {"fontSize": 12}),
        ({}, {}, {}),
    ],
)
def testWrapAndUnwrap(design, wrapped, unwrapped):
    proof = {"sections": [{"design": copy.deepcopy(design)}, {}]}
    assert Q.wrapOrUnwrapDictionaryDesignAttrs(proof, wrap=True) is None
    assert proof["sections"][0]["design"] == wrapped
    Q.wrapOrUnwrapDictionaryDesignAttrs(proofData=proof, wrap=False)
    assert proof["sections"][0]["design"] == unwrapped
    for empty in ({}, {"sections": []}):
        Q.wrapOrUnwrapDictionaryDesignAttrs(empty, False)


def testSettingsAccess(proof):
    assert Q.getProofSetting(proof, "labelsFont") == "Avenir Next"
    proof["settings"]["labels"]["font"] = "DejaVu Sans"
    assert Q.getProofSetting(proof, "labelsFont") == "DejaVu Sans"
    proof["settings"]["labels"]["font"] = None
    assert Q.getProofSetting(proof, "labelsFont") == "Avenir Next"
    proof["settings"]["useCurrentFont"] = False
    assert Q.getProofSetting(proof, "useCurrentFont") is False
    assert Q.getProofSetting(proof, "headerShowPageNumber") is True
    assert Q.getProofSetting(proof, "headerShowPageNumber", fallbackToDefault=False) is None
    proof["settings"]["exportedFiles"]["multiplePDFs"] = True
    assert Q.getProofSetting(proofData=proof, fallbackToDefault=False, hierarchy=["exportedFiles", "multiplePDFs"]) is True
    del proof["settings"]["labels"]["fontSize"]
    assert Q.getProofSetting(proof, "labelsFontSize") == 10
    assert Q.getProofSetting(withUnits(proof, "mm", "mm"), "labelsFontSize") == 3.5
    with pytest.raises(KeyError):
        Q.getProofSetting(proof, "noSuchSetting")
    with pytest.raises(KeyError):
        Q.getPreferredUnitForType(proof, "lengthColour")


def testAStoredLengthReadsWithoutAUnitSetting(proof):
    del proof["settings"]["units"]
    assert Q.getProofSetting(proof, "pageSizeWidth") == 297
    del proof["settings"]["pageSize"]["width"]
    with pytest.raises(TypeError):
        Q.getProofSetting(proof, "pageSizeWidth")
    assert [Q.getPreferredUnitForType(proof, t) for t in ("lengthLayout", "lengthFontSize", "lengthTypography")] == [None] * 3


def testSettingsWrite(proof):
    withUnits(proof, "mm", "pt")
    del proof["settings"]["labels"]["fontSize"]
    Q.setProofSetting(proof, "labelsFontSize")
    assert proof["settings"]["labels"]["fontSize"] == 10 and proof["temp"]["unsavedChanges"] is True
    Q.setProofSetting(proofData=proof, newVal=None, fallbackToDefault=False, hierarchy=["labels", "font"])
    assert proof["settings"]["labels"]["font"] is None
    proof["settings"]["header"] = "text"
    Q.setProofSetting(proof, settingName="headerShowVersion", newVal=True)
    assert proof["settings"]["header"] == {"showVersion": True}
    bare = {}
    Q.setProofSetting(bare, "fallbackFontName", "DejaVu Serif")
    assert bare == {"settings": {"fallbackFontName": "DejaVu Serif"}, "temp": {"unsavedChanges": True}}
    assert [Q.getPreferredUnitForType(proof, t) for t in ("lengthLayout", "lengthFontSize", "lengthTypography")] == ["mm", "pt", "pt"]


def testInfoAndTemporaryValues(tmp_path, monkeypatch, capsys):
    monkeypatch.setenv("HOME", str(tmp_path))
    (tmp_path / "a.pdf").write_bytes(b"%PDF")
    for info in (None, {}, {"x": 1}):
        assert Q.getProofInfo({"info": info}, "lastExportedFiles") is None
    proof = {"info": {"lastExportedFiles": ["~/a.pdf", "~/gone.pdf"]}}
    assert Q.getProofInfo(proof, "lastExportedFiles") == [str(tmp_path / "a.pdf")]
    assert proof["info"]["lastExportedFiles"] == ["~/a.pdf", "~/gone.pdf"]
    for stored, read in ((["~/gone.pdf"], None), ("~/a.pdf", None), ([], [])):
        assert Q.getProofInfo({"info": {"lastExportedFiles": stored}}, "lastExportedFiles") == read
    data = {}
    assert Q.getTempData(data, "x") is None and "temp" not in data
    Q.setTempData(data, "x", None)
    assert data == {"temp": {"x": None}}
    Q.setProofInfo(None, "x", 1)
    Q.getTempData(data, None)
    Q.setTempData(data)
    assert capsys.readouterr().out == (
        "setProofInfo requires two valid inputs.\ngetTempData requires two valid inputs.\nsetTempData requires two valid inputs.\n"
    )


def testTemporarySets():
    data = {}
    Q.setTempDataAddSetToSet(data, "removed", ["a", "b", "a"])
    first = data["temp"]["removed"]
    Q.setTempDataAddSetToSet(data, "removed", ("b", "c"))
    assert data["temp"]["removed"] == {"a", "b", "c"} and first == {"a", "b"}
    for ignored in (frozenset({"z"}), {"z": 1}, "z", None):
        Q.setTempDataAddSetToSet(data, "removed", ignored)
    assert data["temp"]["removed"] == {"a", "b", "c"}
    data["temp"]["list"] = ["x"]
    Q.setTempDataAddSetToSet(data, "list", ["y"])
    assert data["temp"]["list"] == ["x"]
    data["temp"]["list"] = []
    Q.setTempDataAddSetToSet(data, "list", ["y"])
    assert data["temp"]["list"] == {"y"}


class Window:
    def __init__(self, setUp, fails=False):
        self.zuzurazWindowHasBeenSetUp = setUp
        self.refreshed = 0
        self.fails = fails

    def updateUIToReflectUnsavedChangesStatus(self):
        if self.fails:
            raise RuntimeError("no window")
        self.refreshed += 1


def testUnsavedChanges(capsys):
    data = {}
    assert Q.getProofUnsavedChangesStatus(data) is None
    Q.setProofUnsavedChangesStatus(data, "yes")
    assert data["temp"]["unsavedChanges"] is True
    window = Window(setUp=False)
    data = {"temp": {"parentClass": window}}
    Q.setProofUnsavedChangesStatus(data, True)
    assert "unsavedChanges" not in data["temp"]
    window.zuzurazWindowHasBeenSetUp = True
    Q.setProofUnsavedChangesStatus(data, True, updateUI=False)
    assert data["temp"]["unsavedChanges"] is True and window.refreshed == 0
    Q.setProofUnsavedChangesStatus(data, 0)
    assert data["temp"]["unsavedChanges"] is False and window.refreshed == 1
    data["temp"]["parentClass"] = Window(setUp=True, fails=True)
    Q.setProofUnsavedChangesStatus(data, True)
    printed = capsys.readouterr().out
    assert printed.startswith("Set a proof setting but could not access the zuzuraz window UI\nTraceback")
    assert data["temp"]["unsavedChanges"] is True


def section(layout="simple", design=None, content="Hello", **more):
    value = {"name": "S", "active": True, "layout": layout, "content": content, "design": design or {}}
    value.update(more)
    return value


def testStandbyData(proof, capsys):
    withUnits(proof, "mm", "mm")
    proof["sections"] = [section(design={"kerning": False, "fontSize": 7})]
    Q.establishStandbyData(proof, 0)
    standby = proof["sections"][0]["standbyData"]
    assert standby["kerning"] is False and standby["fontSize"] == 7 and standby["tracking"] == 0
    assert standby["content"] == "Hello" and standby["openType"] == ["default"]
    proof["sections"][0]["content"] = ""
    Q.establishStandbyData(proof, 0)
    assert standby["content"] == "Hello"
    # To a layout without content and back.
    proof["sections"][0]["layout"] = "image"
    Q.updateContentAndDesignAttrs(proof, 0, "image")
    assert proof["sections"][0]["content"] is None
    assert proof["sections"][0]["design"]["imageMargin"] == 12.5
    Q.updateContentAndDesignAttrs(proof, 0, "waterfall")
    design = proof["sections"][0]["design"]
    assert proof["sections"][0]["content"] == "Hello"
    assert list(design) == Q.layoutFunctionsLexicon["waterfall"]["supportedDesignAttrs"]
    assert design["kerning"] is False and design["fontSizes"] == [5, 6] and design["lineHeight"] == 1
    assert capsys.readouterr().out == ""
    fresh = {"settings": proof["settings"], "sections": [section(content="Old", standbyData={})]}
    Q.updateContentAndDesignAttrs(fresh, 0, "simple")
    assert fresh["sections"][0]["content"] == ""


def testStandbyDataFallbacks(proof):
    proof["sections"] = [section("glyphGrid")]
    assert Q.getStandbyData(proof, "content", "glyphGrid", 0) == ""
    assert Q.getStandbyData(proof, "content", "waterfall", 0) == "Hello"
    assert Q.getStandbyData(proof, "noSuchAttribute", "simple", 0) is None
    assert Q.getStandbyData(proof, "gridGutters", "glyphGrid", 0) == [2.5, 10]
    assert proof["sections"][0]["standbyData"] == {}
    assert Q.getStandbyData({}, "content", "simple", 0) is None


def testSectionActiveState(proof):
    rows = [{"active": True}]
    for index, setTo in ((True, False), (0, 1)):
        Q.setSectionActiveState(proof, rows, index, setTo)
    assert proof["sections"][0]["active"] is True and "temp" not in proof
    Q.setSectionActiveState(proof, rows, 0, False)
    assert rows[0]["active"] is False and proof["sections"][0]["active"] is False
    assert proof["temp"]["unsavedChanges"] is True


@pytest.mark.parametrize(
    "content, expected",
    [
        (None, None),
        ("Hello", ("Hello", None)),
        ({"fallback": "a/b", "a": {"b": "inner"}, "b": "outer"}, ("inner", None)),
        ({"fallback": "a/b", "a": "text", "b": "outer"}, ("outer", None)),
        ({"fallback": "a/b", "a": {"b": 3}}, None),
        ({"fallback": "", "": "empty name"}, ("empty name", None)),
        ({"fallback": {"onlyChars": "abc", "onlyCharsDrawback": "loses ligatures"}}, ("abc", "loses ligatures")),
        ({"fallback": {"onlyChars": "abc", "onlyCharsDrawback": True}}, ("abc", Q._onlyCharsDrawbackNote)),
        ({"fallback": {"onlyChars": "abc", "onlyCharsDrawback": ""}}, ("abc", None)),
        ({"fallback": {"onlyChars": "", "onlyCharsDrawback": True}}, None),
        ({"fallback": 3}, None),
        (["a"], None),
    ],
)
def testFallbackContent(content, expected):
    assert Q.getFallbackContentForSection({"sections": [{"content": content}]}, 0) == expected
    assert Q.thisContentSeemsCompatible(content, checkContentData=True) is (type(content) is str)


def testConvertAllValuesOfAUnitType(proof):
    proof["sections"] = [
        section("image", design={"imageMargin": 12.5, "yPosition": "auto"}, standbyData={"columnGutters": [5, 10]}),
        {"name": "no design", "layout": "simple"},
    ]
    proof["temp"] = {}
    with pytest.raises(TypeError):
        # The key names are stored before a conversion.
        Q.convertAllProofValuesWithUnitType(proof, "lengthLayout", "mm", "pt")
    proof["temp"]["keysForEachUnitType"] = {t: Q.keyNamesOfAllProofValuesWithUnitType(t) for t in ("lengthLayout", "lengthFontSize")}
    Q.convertAllProofValuesWithUnitType(proofData=proof, unitType="lengthLayout", sourceUnit="mm", targetUnit="pt")
    assert proof["sections"][0]["design"] == {"imageMargin": 35.43, "yPosition": "auto"}
    assert proof["sections"][0]["standbyData"] == {"columnGutters": [14.17, 28.35]}
    assert "design" not in proof["sections"][1]
    assert proof["settings"]["pageSize"] == {"width": 841.89, "height": 595.28}
    assert proof["temp"]["unsavedChanges"] is True
    del proof["settings"]["labels"]["fontSize"]
    proof["temp"]["unsavedChanges"] = False
    Q.convertAllProofValuesWithUnitType(proof, "lengthFontSize", "pt", "mm")
    assert "fontSize" not in proof["settings"]["labels"] and proof["temp"]["unsavedChanges"] is False


def testPreferredUnitValues():
    proof = {"settings": {"units": {"layout": "in", "typography": "mm"}}}
    box = Measurebox({"pt": 10, "mm": 3.5}, "lengthFontSize")
    for value in (3, "auto", None, [], [3, box]):
        assert Q.preferredUnitValuesFromSingleOrListOfMeasureboxs(proofData=proof, sourceValue=value) is None
    assert Q.preferredUnitValuesFromSingleOrListOfMeasureboxs(proof, box) == 3.5
    assert Q.preferredUnitValuesFromSingleOrListOfMeasureboxs(proof, (box, box)) == [3.5, 3.5]
    with pytest.raises(AttributeError):
        Q.preferredUnitValuesFromSingleOrListOfMeasureboxs(proof, [box, 3])
    assert Q.formatListOfMeasureboxsAsString(Q.designAttributesLexicon["fontSizes"]["default"], proof) == "5, 6"
    assert Q.formatListOfMeasureboxsAsString([], proof) == ""


class GlyphsFont:
    """A Glyphs font whose temporary data is a mapping, or (older versions) a method with a setter."""

    def __init__(self, asMethod=False, failingSetter=False):
        self.data = {}
        self.failingSetter = failingSetter
        if asMethod:
            self.tempData = lambda: self.data

    def __getattr__(self, name):
        if name == "tempData":
            return self.data
        raise AttributeError(name)

    def setTempData_forKey_(self, value, key):
        if self.failingSetter:
            raise RuntimeError("read only")
        self.data[key] = value


def testFontTemporaryData(monkeypatch, capsys):
    font = GlyphsFont()
    Q.setFontTempData(font, "qlFontID", "x")
    assert font.data == {} and Q.getFontTempData(font, "qlFontID") is None
    monkeypatch.setattr(Q, "GL", True)
    for candidate in (GlyphsFont(), GlyphsFont(asMethod=True)):
        Q.setFontTempData(candidate, "qlFontID", "x")
        assert Q.getFontTempData(candidate, "qlFontID") == "x" and candidate.data == {"qlFontID": "x"}
    assert Q.getFontTempData(GlyphsFont(asMethod=True), "missing") is None
    broken = GlyphsFont(asMethod=True, failingSetter=True)
    Q.setFontTempData(broken, "qlFontID", "x")
    assert broken.data == {} and capsys.readouterr().out == "Something went wrong when setting temp data on the font.\n\tread only\n"
    assert Q.getThisFontObj({"temp": {"thisFont": font}}) is font
