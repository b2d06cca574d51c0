"""The "Proof Settings" popover of the plug-in window inside the editor fakes: the values it shows for
stored, missing and None settings, its fixed places, opening and rebuilding; and its changes,
cleaned by the settings lexicon, with unit changes that convert every stored length."""
import copy

import pytest

from vanilla import simulate
from vanilla.vanillaBase import application

from quillet import quillet as Q
from quillet.pluginwindow import QuilletWindow
from quillet.pluvoUI import TextInput
from test_plugin_window import Host, freshToolkit, glyphs, host  # noqa: F401 - fixtures are used by name

# The editing controls under the popover's `groupAllUI`, by setting.
CONTROLS = {
    "exportedFilesFileName": "inputFileName",
    "exportedFilesAddStyleName": "checkboxFileNameStyleName",
    "exportedFilesAddTimestamp": "checkboxFileNameTimestamp",
    "labelsFont": "groupLabelsFont.inputLabelsFontName",
    "labelsFontSize": "groupLabelsFont.inputLabelsFontSize",
    "labelsCurrentFont": "checkboxLabelsFontCurrentFont",
    "headerShowFileName": "radioFamilyOrFileName",
    "headerShowDesigner": "checkboxDesignerName",
    "headerShowVersion": "checkboxVersionNumber",
    "headerShowSectionName": "checkboxSectionName",
    "unitsLayout": "groupUnitsLayout.dropdownUnitsLayout",
    "unitsTypography": "groupUnitsTypography.dropdownUnitsTypography",
    "pageSizeWidth": "groupPgDims.inputPgDimsW",
    "pageSizeHeight": "groupPgDims.inputPgDimsH",
}


def proofWith(settings, sections=()):
    proofData = copy.deepcopy(Q.proofData_blank)
    proofData["settings"] = settings
    proofData["sections"] = [copy.deepcopy(section) for section in sections] or proofData["sections"]
    return proofData


def opened(proofData):
    window = QuilletWindow(proofData=proofData, convertMeasurementsFromPoints=False)
    Q.setProofUnsavedChangesStatus(window.proofData, False)
    window.revealSettingsUI(window.w.buttonSettings.button)
    return window


def control(window, path):
    thing = window.pop.groupAllUI
    for part in path.split("."):
        thing = getattr(thing, part)
    return thing


def shown(window, setting):
    thing = control(window, CONTROLS[setting])
    return thing.getItem() if setting.startswith("units") else thing.get()


def stored(window, setting):
    return Q.getProofSetting(window.proofData, setting, fallbackToDefault=False)


def unsaved(window):
    return bool(Q.getTempData(window.proofData, "unsavedChanges"))


# ---------------------------------------------------------------------------------------------------
# The popover

DEFAULTS_SHOWN = {
    "exportedFilesFileName": "Font Proof", "exportedFilesAddStyleName": False, "exportedFilesAddTimestamp": False,
    "labelsFont": "Avenir Next", "labelsCurrentFont": False, "headerShowFileName": 0, "headerShowDesigner": True,
    "headerShowVersion": False, "headerShowSectionName": True,
    "unitsLayout": "Millimeters", "unitsTypography": "Points",
    "labelsFontSize": "10", "pageSizeWidth": "297", "pageSizeHeight": "210",
}
EVERY_SETTING_NONE = {"exportedFiles": {"fileName": None, "addStyleName": None, "addTimestamp": None},
                      "labels": {"font": None, "fontSize": None, "currentFont": None},
                      "header": {"showFileName": None, "showDesigner": None, "showVersion": None, "showSectionName": None},
                      "units": {"layout": None, "typography": None}, "pageSize": {"width": None, "height": None}}


@pytest.mark.parametrize("settings", [{}, EVERY_SETTING_NONE], ids=["missing", "None"])
def testAProofWithoutSettingsShowsTheLexiconDefaults(host, settings):
    # The window gives a proof without units the default ones (millimetres and points in the C
    # locale), so the popover opens on it.
    window = opened(proofWith(settings))
    assert {setting: shown(window, setting) for setting in CONTROLS} == DEFAULTS_SHOWN
    group = window.pop.groupAllUI
    assert group.inputFileName.getPlaceholder() == "Font Proof"
    assert group.groupLabelsFont.inputLabelsFontName.getPlaceholder() == "AvenirNext-Regular"
    assert (group.groupPgDims.inputPgDimsW.getPlaceholder(), group.groupPgDims.inputPgDimsH.getPlaceholder()) == ("Width", "Height")


STORED = {
    "exportedFiles": {"fileName": "Specimen", "addStyleName": True, "addTimestamp": True},
    "labels": {"font": "DejaVuSans", "fontSize": 0.25, "currentFont": True},
    "header": {"showFileName": True, "showDesigner": False, "showVersion": True, "showSectionName": False},
    "units": {"layout": "in", "typography": "in"}, "pageSize": {"width": 8.5, "height": 11},
}


def testStoredSettingsAreShown(glyphs):
    window = opened(proofWith(copy.deepcopy(STORED)))
    assert {setting: shown(window, setting) for setting in CONTROLS} == {
        "exportedFilesFileName": "Specimen", "exportedFilesAddStyleName": True, "exportedFilesAddTimestamp": True,
        "labelsFont": "DejaVuSans", "labelsFontSize": "0.25", "labelsCurrentFont": True,
        "headerShowFileName": 1, "headerShowDesigner": False, "headerShowVersion": True, "headerShowSectionName": False,
        "unitsLayout": "Inches", "unitsTypography": "Inches", "pageSizeWidth": "8.5", "pageSizeHeight": "11"}
    group = window.pop.groupAllUI
    assert group.groupUnitsLayout.dropdownUnitsLayout.getItems() == ["Points", "Millimeters", "Inches"]
    assert group.groupUnitsTypography.dropdownUnitsTypography.getItems() == ["Points", "Millimeters", "Inches",
                                                                             "Q / Ha (0.25mm)"]
    assert group.radioFamilyOrFileName.getTitles() == ["Family Name", "File Name"]
    assert (group.groupPgDims.suffixPgDimsW.get(), group.groupPgDims.suffixPgDimsH.get()) == ("in", "in")
    assert not unsaved(window), "showing the settings changes nothing"


@pytest.mark.parametrize("typography, placeholder, suffix", [("pt", "10", "pt"), ("mm", "3.5", "mm"), ("qHa", "14", "Q")])
def testTheLabelSizeHintsFollowTheTypographyUnit(glyphs, typography, placeholder, suffix):
    window = opened(proofWith({"units": {"layout": "mm", "typography": typography}}))
    sizeInput = window.pop.groupAllUI.groupLabelsFont.inputLabelsFontSize
    assert isinstance(sizeInput, TextInput)
    assert sizeInput.field.getPlaceholder() == placeholder and sizeInput.suffix.get() == suffix


def layoutOf(window):
    """Every control of the popover (not the parts inside the label size input, whose suffix is as
    wide as its text): its path, posSize and frame in the popover."""
    result = {}

    def walk(view):
        for name, child in view.children():
            result[child.path()] = (child.getPosSize(), tuple(round(value, 2) for value in child.frameInRoot()))
            if not isinstance(child, TextInput):
                walk(child)

    walk(window.pop)
    return result


def testThePlacesDoNotDependOnTheProof(glyphs):
    small = layoutOf(opened(proofWith({"units": {"layout": "mm", "typography": "pt"}})))
    application.reset()
    other = opened(proofWith(copy.deepcopy(STORED)))
    large = layoutOf(other)
    assert other.pop.getPosSize()[2:] == (270, 580)
    assert {path: place[0] for path, place in small.items()} == {path: place[0] for path, place in large.items()}
    fixed = ("groupAllUI.title", "groupAllUI.inputFileName", "groupAllUI.headerHeading", "groupAllUI.radioFamilyOrFileName",
             "groupAllUI.checkboxSectionName", "groupAllUI.groupLabelsFont", "groupAllUI.checkboxLabelsFontCurrentFont",
             "groupAllUI.unitsHeading", "groupAllUI.groupUnitsTypography", "groupAllUI.pageHeading", "groupAllUI.groupPgDims")
    assert [large[path][1] for path in fixed] == [small[path][1] for path in fixed] == [
        (10, 16, 250, 18), (90, 50, 138, 22), (10, 134, 250, 68), (10, 202, 125, 40), (135, 242, 131, 20),
        (52, 273, 207, 26), (54, 334, 206, 20), (10, 354, 250, 68), (10, 450, 250, 24), (10, 470, 250, 68),
        (12, 538, 248, 24)]


def testTheLabelFontRowAndThePageSizeRowFollowTheirRules(glyphs):
    window = opened(proofWith({"units": {"layout": "mm", "typography": "pt"}}))
    group = window.pop.groupAllUI
    fontName, fontSize = group.groupLabelsFont.inputLabelsFontName.frame(), group.groupLabelsFont.inputLabelsFontSize.frame()
    assert fontName[1] == 4 and fontName[1] + fontName[3] == 26 and fontName[2] >= 70
    assert fontSize[0] == fontName[0] + fontName[2] + 8 and fontSize[0] + fontSize[2] == 207 and fontSize[3] == 26
    assert group.groupLabelsFont.inputLabelsFontSize.field.frame()[2] == 46
    page = group.groupPgDims
    frames = [getattr(page, name).frame() for name in ("prefixPgDimsW", "inputPgDimsW", "suffixPgDimsW", "prefixPgDimsH",
                                                        "inputPgDimsH", "suffixPgDimsH")]
    lefts = [frame[0] for frame in frames]
    rights = [frame[0] + frame[2] for frame in frames]
    assert frames[0][2] == frames[3][2] == 16 and frames[1][2] == frames[4][2]
    assert [lefts[1] - rights[0], lefts[2] - rights[1], lefts[3] - rights[2], lefts[4] - rights[3], lefts[5] - rights[4]] == [
        3, 3, 14, 3, 3]
    assert lefts[0] == 0 and rights[5] == 248
    assert [frame[1] for frame in frames] == [1, 0, 3, 1, 0, 3]
    assert page.inputPgDimsW._nsObject.state.get("alignment") == 2  # right


def testOpeningAndRebuilding(glyphs):
    window = QuilletWindow(proofData=proofWith({}), convertMeasurementsFromPoints=False)
    button = window.w.buttonSettings.button
    simulate.click(button)
    popover = window.pop
    assert popover.isOpen() and popover.getBehavior() == "transient" and popover.getAnchor() == (
        simulate.frameOf(button), "right")
    origin, firstGroup = popover.getPosSize(), popover.groupAllUI
    application.keyWindow = None
    window.revealSettingsUI(sender=None, replaceExistingPopover=True)
    assert window.pop is popover and popover.isOpen() and popover.getPosSize() == origin
    assert popover.groupAllUI is not firstGroup and application.keyWindow is window.w
    for replace in (False, None):
        window.revealSettingsUI(button, replaceExistingPopover=replace)
        assert window.pop is not popover and window.pop.isOpen() and window.pop.getPosSize()[2:] == (270, 580)
        popover = window.pop


# ---------------------------------------------------------------------------------------------------
# Changes

def typed(path, text):
    return lambda window: simulate.typeText(control(window, path), text)


def checked(path, on):
    return lambda window: simulate.check(control(window, path), on)


@pytest.mark.parametrize("change, setting, expected", [
    (typed("inputFileName", "  Proof  "), "exportedFilesFileName", "Proof"),
    (typed("inputFileName", "   "), "exportedFilesFileName", "Font Proof"),
    (typed("inputFileName", ""), "exportedFilesFileName", "Font Proof"),
    (typed("groupLabelsFont.inputLabelsFontName", ""), "labelsFont", ""),
    (typed("groupLabelsFont.inputLabelsFontName", " DejaVuSans-Bold "), "labelsFont", "DejaVuSans-Bold"),
    (typed("groupLabelsFont.inputLabelsFontSize", "9.5"), "labelsFontSize", 9.5),
    (typed("groupLabelsFont.inputLabelsFontSize", "0"), "labelsFontSize", 0),
    (typed("groupLabelsFont.inputLabelsFontSize", "big"), "labelsFontSize", 10),
    (lambda window: simulate.select(control(window, "radioFamilyOrFileName"), 1), "headerShowFileName", True),
    (checked("checkboxFileNameTimestamp", True), "exportedFilesAddTimestamp", True),
    (checked("checkboxDesignerName", False), "headerShowDesigner", False),
    (checked("checkboxLabelsFontCurrentFont", True), "labelsCurrentFont", True),
])
def testEverySettingIsCleanedOrRefused(host, change, setting, expected):
    window = opened(proofWith({"units": {"layout": "mm", "typography": "pt"}, "exportedFiles": {"fileName": "Font Proof"},
                               "labels": {"fontSize": 10}}))
    before = copy.deepcopy(window.proofData["settings"])
    change(window)
    assert stored(window, setting) == expected
    if before == window.proofData["settings"]:
        assert not unsaved(window), "a refused value leaves the proof unchanged"
    else:
        assert unsaved(window)


def testTheRadioGroupStoresItsIndexAsABoolean(glyphs):
    window = opened(proofWith({"header": {"showFileName": True}}))
    simulate.select(window.pop.groupAllUI.radioFamilyOrFileName, "Family Name")
    assert stored(window, "headerShowFileName") is False


# Points of 210 and 297 mm, not rounded.
A4_SHORT, A4_LONG = 595.2755902, 841.8897632


@pytest.mark.parametrize("text, width, pgDims", [("210 mm", 210, [A4_SHORT, A4_SHORT]), ("", 297, [A4_LONG, A4_SHORT]),
                                                 ("0", 0, [A4_LONG, A4_SHORT]), ("-5", -5, [A4_LONG, A4_SHORT])])
def testThePageWidthRecomputesThePageSizeInPoints(glyphs, text, width, pgDims):
    # A width no page can have is stored as typed (it is often on its way to another); the page in
    # points waits for a size a page can have.
    window = opened(proofWith({"units": {"layout": "mm", "typography": "pt"}, "pageSize": {"width": 297, "height": 210}}))
    assert Q.getTempData(window.proofData, "pgDims") == pytest.approx([A4_LONG, A4_SHORT])
    simulate.edit(window.pop.groupAllUI.groupPgDims.inputPgDimsW, text)
    assert stored(window, "pageSizeWidth") == width
    assert Q.getTempData(window.proofData, "pgDims") == pytest.approx(pgDims) and application.callbackErrors == []


def testAProofWithAPageNoPageCanHaveOpensForMending(glyphs):
    window = opened(proofWith({"units": {"layout": "mm", "typography": "pt"}, "pageSize": {"width": 0, "height": 210}}))
    assert window.zuzurazWindowHasBeenSetUp and Q.getTempData(window.proofData, "pgDims") is None
    assert shown(window, "pageSizeWidth") == "0"
    simulate.edit(window.pop.groupAllUI.groupPgDims.inputPgDimsW, "210")
    assert Q.getTempData(window.proofData, "pgDims") == pytest.approx([A4_SHORT, A4_SHORT])


def testAGivenValueIsUsedWithoutReadingTheControl(glyphs):
    window = opened(proofWith({"labels": {"currentFont": True}}))
    box = window.pop.groupAllUI.checkboxLabelsFontCurrentFont
    assert box.get() is True
    window.settingsUIChange(box, False)
    assert stored(window, "labelsCurrentFont") is False
    sizeInput = window.pop.groupAllUI.groupLabelsFont.inputLabelsFontSize
    window.settingsUIChange(sender=sizeInput, newValue="12", valueName="labelsFontSize")
    assert stored(window, "labelsFontSize") == 12


SECTIONS = [
    {"name": "Columns", "active": True, "layout": "columns", "content": "Hello",
     "design": {"fontSizes": [12, 24], "columnWidths": [2, 3], "columnGutters": [0.5], "yPosition": "auto"},
     "standbyData": {"fontSizes": [12, 24], "columnWidths": [2, 3], "imageMargin": 1, "gridFontSize": 36}},
]


@pytest.fixture
def conversions(monkeypatch):
    calls = []
    convert = Q.convertAllProofValuesWithUnitType

    def recorded(**kwargs):
        calls.append((kwargs["unitType"], kwargs["sourceUnit"], kwargs["targetUnit"]))
        return convert(**kwargs)

    monkeypatch.setattr(Q, "convertAllProofValuesWithUnitType", recorded)
    return calls


def inchesAndPoints():
    return proofWith({"units": {"layout": "in", "typography": "pt"}, "pageSize": {"width": 11, "height": 8.5},
                      "labels": {"fontSize": 10}}, SECTIONS)


def testTheLayoutUnitConvertsLayoutLengthsAndRebuildsThePopover(host, conversions):
    window = opened(inchesAndPoints())
    popover, group = window.pop, window.pop.groupAllUI
    simulate.select(group.groupUnitsLayout.dropdownUnitsLayout, "Millimeters")
    assert stored(window, "unitsLayout") == "mm" and conversions == [("lengthLayout", "in", "mm")]
    section = window.proofData["sections"][0]
    assert section["design"]["columnWidths"] == [50.8, 76.2] and section["design"]["columnGutters"] == [12.7]
    assert section["standbyData"]["columnWidths"] == [50.8, 76.2] and section["standbyData"]["imageMargin"] == 25.4
    assert section["design"]["fontSizes"] == [12, 24] and section["design"]["yPosition"] == "auto"
    assert (stored(window, "pageSizeWidth"), stored(window, "pageSizeHeight")) == (279.4, 215.9)
    assert Q.getTempData(window.proofData, "pgDims") == [792, 612], "the page in points is not recomputed"
    assert window.pop is popover and popover.isOpen() and popover.groupAllUI is not group
    assert shown(window, "pageSizeWidth") == "279.4" and shown(window, "unitsLayout") == "Millimeters"
    assert popover.groupAllUI.groupPgDims.suffixPgDimsW.get() == "mm" and unsaved(window)


def testTheTypographyUnitConvertsFontSizesFirst(glyphs, conversions):
    window = opened(inchesAndPoints())
    simulate.select(window.pop.groupAllUI.groupUnitsTypography.dropdownUnitsTypography, "Inches")
    assert conversions == [("lengthFontSize", "pt", "in"), ("lengthTypography", "pt", "in")]
    section = window.proofData["sections"][0]
    assert section["design"]["fontSizes"] == [0.17, 0.33] and section["standbyData"]["gridFontSize"] == 0.5
    assert section["design"]["columnWidths"] == [2, 3]
    assert stored(window, "labelsFontSize") == 0.14 and stored(window, "pageSizeWidth") == 11
    sizeInput = window.pop.groupAllUI.groupLabelsFont.inputLabelsFontSize
    assert (sizeInput.get(), sizeInput.suffix.get(), sizeInput.field.getPlaceholder()) == ("0.14", "in", "0.14")


@pytest.mark.parametrize("popUp, there, back, unitTypes", [
    ("groupUnitsLayout.dropdownUnitsLayout", "Millimeters", "Inches", ["lengthLayout"]),
    ("groupUnitsTypography.dropdownUnitsTypography", "Millimeters", "Points", ["lengthFontSize", "lengthTypography"]),
])
def testSwitchingBackBringsTheLengthsBack(glyphs, conversions, popUp, there, back, unitTypes):
    # Lengths that millimetres to two decimals hold exactly.
    section = copy.deepcopy(SECTIONS[0])
    for values in (section["design"], section["standbyData"]):
        values["fontSizes"] = [36, 72]
    window = opened(proofWith({"units": {"layout": "in", "typography": "pt"}, "pageSize": {"width": 11, "height": 8.5},
                               "labels": {"fontSize": 18}}, [section]))
    before = copy.deepcopy((window.proofData["sections"], window.proofData["settings"]))
    simulate.select(control(window, popUp), there)
    assert copy.deepcopy((window.proofData["sections"], window.proofData["settings"])) != before
    simulate.select(control(window, popUp), back)
    assert (window.proofData["sections"], window.proofData["settings"]) == before
    first, second = Q.validateUnitName(back), Q.validateUnitName(there)
    assert conversions == [(unitType, first, second) for unitType in unitTypes] + [
        (unitType, second, first) for unitType in unitTypes]
    assert shown(window, "pageSizeWidth") == "11" and shown(window, "labelsFontSize") == "18"


def testTheUnitInForceIsStoredAndRebuiltAgain(glyphs, conversions):
    window = opened(inchesAndPoints())
    group = window.pop.groupAllUI
    simulate.select(group.groupUnitsLayout.dropdownUnitsLayout, "Inches")
    assert conversions == [("lengthLayout", "in", "in")] and stored(window, "unitsLayout") == "in"
    assert window.pop.groupAllUI is not group and window.proofData["sections"][0]["design"]["columnWidths"] == [2, 3]


def testARefusedUnitConvertsAndRebuildsNothing(glyphs, conversions, capsys):
    window = opened(inchesAndPoints())
    group = window.pop.groupAllUI
    before = copy.deepcopy(window.proofData["sections"])
    window.settingsUIChange(group.groupUnitsLayout.dropdownUnitsLayout, "Furlongs")
    assert "Could not find a unit by the name Furlongs" in capsys.readouterr().out
    assert conversions == [] and window.pop.groupAllUI is group and not unsaved(window)
    assert stored(window, "unitsLayout") == "in" and window.proofData["sections"] == before
