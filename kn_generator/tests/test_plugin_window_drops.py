"""Rows dragged within a list and between proof windows: the list drop handler with its proposals,
refusals and failing refresh or callback, enabling by data, and the sections list's drops within
one window and from another with their lengths converted."""
import copy

import pytest

from AppKit import NSDragOperationCopy, NSDragOperationEvery, NSDragOperationMove
from vanilla import Button, List, simulate

from quillet import quillet as Q
from quillet.pluginwindow import QuilletWindow
from test_plugin_window import Host, freshToolkit, glyphs, host  # noqa: F401 - fixtures are used by name
from test_plugin_window_settings import conversions  # noqa: F401 - the fixture is used by name


class Owner(object):
    """What the handler needs of a window: its proof."""

    def __init__(self):
        self.proofData = {"temp": {}}


def rowsList(names):
    """A list of one row per item of `data`, which the list's refresh rebuilds it from."""
    data = [{"name": name} for name in names]
    rows = List((0, 0, 100, 200), [], selfDropSettings={"type": "row", "operation": NSDragOperationEvery, "callback": None})
    rows.defaultSelfDropOperation = NSDragOperationEvery
    rows.refreshFunc = lambda: rows.set([dict(item) for item in data])
    rows.refreshFunc()
    return rows, data


def drop(rows, data, dragged, gap, copying=False, proposal=False, **options):
    rows.draggedIndexes = dragged
    owner = options.pop("owner", Owner())
    information = {"isProposal": proposal, "rowIndex": gap, "operation": NSDragOperationCopy if copying else NSDragOperationMove}
    options.setdefault("allowCopy", True)
    result = Q.UI_listSelfDropCallbackV2(self=owner, sender=rows, dropInfo=information, sourceList=data, **options)
    return result, owner


def names(data):
    return "".join(item["name"] for item in data)


@pytest.mark.parametrize("letters, dragged, gap, copying, order, selection", [
    ("ABCDE", [0, 1], 3, False, "CABDE", [1, 2]),
    ("ABCDE", [0, 2], 4, False, "BDACE", [2, 3]),
    ("ABCDE", [1, 3], 0, False, "BDACE", [0, 1]),
    ("ABCDE", [4], 0, True, "EABCDE", [0]),
    ("ABC", [0], 3, True, "ABCA", [3]),
])
def testMovesAndCopiesWithinAList(letters, dragged, gap, copying, order, selection):
    rows, data = rowsList(letters)
    originals = list(data)
    result, owner = drop(rows, data, dragged, gap, copying)
    assert result is True and names(data) == order and rows.getSelection() == selection
    assert [row["name"] for row in rows] == list(order)
    assert rows._selfDropSettings["operation"] == NSDragOperationEvery
    assert owner.proofData["temp"]["unsavedChanges"] is True
    if copying:
        assert all(data[index] is not item for index in selection for item in originals), "copies share nothing"


def testProposalsSetTheAnsweredOperationOnly():
    rows, data = rowsList("ABC")
    assert drop(rows, data, [0], 2, copying=True, proposal=True)[0] is True
    assert rows._selfDropSettings["operation"] == NSDragOperationCopy and names(data) == "ABC"
    assert drop(rows, data, [0], 2, copying=False, proposal=True)[0] is True
    assert rows._selfDropSettings["operation"] == NSDragOperationEvery and names(data) == "ABC"


@pytest.mark.parametrize("change, message", [
    (lambda rows, arguments: arguments.update(owner=None), "Provide all the necessary params to UI_listSelfDropCallbackV2"),
    (lambda rows, arguments: arguments.update(sourceList=[]), "Provide all the necessary params to UI_listSelfDropCallbackV2"),
    (lambda rows, arguments: delattr(rows, "defaultSelfDropOperation"), "Provide a default drag operation attr on the list"),
    (lambda rows, arguments: delattr(rows, "refreshFunc"), "Provide a refresh function attr on the list"),
])
def testMissingParametersAndAttributesRefuse(capsys, change, message):
    rows, data = rowsList("ABC")
    arguments = {"owner": Owner()}
    change(rows, arguments)
    rows.draggedIndexes = [0]
    information = {"isProposal": False, "rowIndex": 2, "operation": NSDragOperationCopy}
    result = Q.UI_listSelfDropCallbackV2(self=arguments["owner"], sender=rows, dropInfo=information,
                                         sourceList=arguments.get("sourceList", data), allowCopy=True)
    assert result is None and capsys.readouterr().out == message + "\n"
    assert names(data) == "ABC" and rows._selfDropSettings["operation"] == NSDragOperationEvery


def testMovingAloneNeedsNoDefaultOperation():
    rows, data = rowsList("ABC")
    del rows.defaultSelfDropOperation
    assert drop(rows, data, [2], 0, allowCopy=False)[0] is True and names(data) == "CAB"


def testAFailingRefreshAndCallbackLeaveTheDropDone(capsys):
    rows, data = rowsList("ABCDE")

    def failing(**kwargs):
        raise RuntimeError("the rows are gone")

    rows.refreshFunc = failing
    result, owner = drop(rows, data, [0, 1], 3, callback=failing, callbackParams={"reason": 1})
    assert result is True and names(data) == "CABDE" and rows.getSelection() == [1, 2]
    assert rows._selfDropSettings["operation"] == NSDragOperationEvery and owner.proofData["temp"]["unsavedChanges"] is True
    assert capsys.readouterr().out == (
        "Error moving/copying the list items, because the list refresh func failed:\n\tthe rows are gone\n"
        "Error moving/copying the list items, because the drag & drop callback failed:\n\tthe rows are gone\n")


def testTheCallbackTakesItsParametersByName(capsys):
    rows, data = rowsList("ABC")
    called = []
    assert drop(rows, data, [0], 3, callback=lambda **kwargs: called.append(kwargs), callbackParams={"section": 2})[0] is True
    assert called == [{"section": 2}]
    assert drop(rows, data, [0], 3, callback=lambda **kwargs: called.append(kwargs), callbackParams=None)[0] is True
    assert called == [{"section": 2}] and "the drag & drop callback failed" in capsys.readouterr().out
    assert names(data) == "CAB"


def testWithoutMovingOnlyACopyIsDone():
    rows, data = rowsList("ABC")
    assert drop(rows, data, [0], 3, copying=False, allowMove=False, proposal=True)[0] is None
    assert drop(rows, data, [0], 3, copying=False, allowMove=False)[0] is None
    assert names(data) == "ABC" and rows.getSelection() == []
    assert drop(rows, data, [0], 3, copying=True, allowMove=False)[0] is True and names(data) == "ABCA"


class Unswitchable(Button):
    def enable(self, onOff):
        raise RuntimeError("the button is gone")


@pytest.mark.parametrize("data, enabled", [([], False), (["/tmp/Proof.pdf"], True), (None, False), ("", False)])
def testEnablingByData(data, enabled):
    button = Button((0, 0, 80, 20), "Go")
    button.enable(not enabled)
    Q.UI_enableIfDataExists(data, button)
    assert button.isEnabled() is enabled


@pytest.mark.parametrize("uiObj, message", [
    (None, "UI_enableIfDataExists needs a Vanilla object to be passed to the uiObj parameter\n"),
    (Unswitchable((0, 0, 80, 20), "Go"), "UI_enableIfDataExists: The uiObj provided could not be enabled/disabled:\n\t"
                                         "the button is gone\n"),
])
def testEnablingWithoutAControl(capsys, uiObj, message):
    assert Q.UI_enableIfDataExists(data=[1], uiObj=uiObj) is None
    assert capsys.readouterr().out == message


# ---------------------------------------------------------------------------------------------------
# The sections list

def proof(units, sections):
    proofData = copy.deepcopy(Q.proofData_blank)
    proofData["info"]["compactUI"] = False
    proofData["settings"]["units"] = dict(zip(("layout", "typography"), units))
    proofData["sections"] = copy.deepcopy(sections)
    return proofData


def columns(name, fontSize, width):
    design = {"fontSizes": [fontSize], "columnWidths": [width], "columnGutters": [], "yPosition": "auto"}
    return {"name": name, "active": name != "B", "layout": "columns", "content": "Hello", "design": design,
            "standbyData": dict(copy.deepcopy(design), content="Hello", gridFontSize=fontSize)}


def opened(units, sections):
    window = QuilletWindow(proofData=proof(units, sections), convertMeasurementsFromPoints=False)
    Q.setProofUnsavedChangesStatus(window.proofData, False)
    return window


def sectionNames(window):
    return "".join(section["name"] for section in window.proofData["sections"])


@pytest.mark.parametrize("copying, order, selection", [(False, "BCA", [2]), (True, "ABCA", [3])])
def testSectionsAreMovedOrCopiedWithinTheList(host, copying, order, selection):
    window = opened(("mm", "pt"), [columns(name, 12, 50) for name in "ABC"])
    sectionsList = window.w.sectionsList
    assert simulate.dragRows(sectionsList, [0], sectionsList, 3, copy=copying) is True
    assert sectionNames(window) == order and sectionsList.getSelection() == selection
    assert [row["name"] for row in sectionsList] == list(order)
    assert sectionsList._selfDropSettings["operation"] == NSDragOperationEvery
    assert Q.getTempData(window.proofData, "unsavedChanges") is True
    if copying:
        sections = window.proofData["sections"]
        assert sections[3] == sections[0] and sections[3]["design"] is not sections[0]["design"]


MILLIMETRE_SECTIONS = [columns("A", 5, 50), columns("B", 10, 25.4)]


def twoWindows(sourceUnits, targetUnits):
    source = opened(sourceUnits, MILLIMETRE_SECTIONS)
    target = opened(targetUnits, [columns("X", 12, 72), columns("Y", 24, 144)])
    return source, target


def testSectionsFromAnotherWindowAreConvertedToThisProofsUnits(host, conversions):
    source, target = twoWindows(("mm", "mm"), ("pt", "pt"))
    before = copy.deepcopy(source.proofData["sections"])
    assert simulate.dragRows(source.w.sectionsList, [0, 1], target.w.sectionsList, 1) is True
    assert sectionNames(target) == "XABY" and target.w.sectionsList.getSelection() == [1, 2]
    assert [row["name"] for row in target.w.sectionsList] == list("XABY")
    assert conversions == [("lengthLayout", "mm", "pt"), ("lengthTypography", "mm", "pt"), ("lengthFontSize", "mm", "pt")]
    dropped = target.proofData["sections"][1:3]
    assert [section["design"]["fontSizes"] for section in dropped] == [[14.17], [28.35]]
    assert [section["design"]["columnWidths"] for section in dropped] == [[141.73], [72.0]]
    assert [section["standbyData"]["gridFontSize"] for section in dropped] == [14.17, 28.35]
    assert [section["active"] for section in dropped] == [True, False] and dropped[0]["content"] == "Hello"
    assert source.proofData["sections"] == before and Q.getTempData(source.proofData, "unsavedChanges") is False
    assert Q.getTempData(target.proofData, "unsavedChanges") is True
    assert target.w.sectionsList._selfApplicationDropSettings["operation"] == NSDragOperationCopy
    assert target.w.sectionsList._selfDropSettings["operation"] == NSDragOperationEvery


def testSectionsBetweenProofsOfTheSameUnitsAreCopiedAsTheyAre(glyphs, conversions):
    source, target = twoWindows(("mm", "pt"), ("mm", "pt"))
    assert simulate.dragRows(source.w.sectionsList, [1, 0], target.w.sectionsList, 2) is True
    assert conversions == [] and sectionNames(target) == "XYBA"
    assert target.proofData["sections"][2:] == [MILLIMETRE_SECTIONS[1], MILLIMETRE_SECTIONS[0]]
    assert target.proofData["sections"][2] is not source.proofData["sections"][1]


def testWithoutLengthKeysTheCopiesGoInUnconverted(glyphs, capsys):
    source, target = twoWindows(("mm", "mm"), ("pt", "pt"))
    for window in (source, target):
        Q.setTempData(window.proofData, "keysForEachUnitType", None)
    assert simulate.dragRows(source.w.sectionsList, [0], target.w.sectionsList, 0) is True
    assert capsys.readouterr().out == (
        "Something went wrong while converting the units of measurement for the dragged sections.\n")
    assert target.proofData["sections"][0] == MILLIMETRE_SECTIONS[0]


@pytest.mark.parametrize("breakSource", [lambda rows: delattr(rows, "draggedIndexes"),
                                         lambda rows: setattr(rows, "draggedIndexes", [0, 7])])
def testSectionsThatCannotBeCopiedAreRefusedWhileHovering(glyphs, capsys, breakSource):
    source, target = twoWindows(("mm", "mm"), ("pt", "pt"))
    sourceList, targetList = source.w.sectionsList, target.w.sectionsList
    sourceList.draggedIndexes = [0]
    breakSource(sourceList)
    targetList._selfDropSettings["operation"] = NSDragOperationCopy
    information = {"source": sourceList, "isProposal": True, "rowIndex": 0, "operation": NSDragOperationMove}
    assert target.sectionListSameAppDropCallback(targetList, information) is None
    out = capsys.readouterr().out
    assert out.startswith("Error copying the section(s) between proofs.\nTraceback (most recent call last):")
    assert targetList._selfDropSettings["operation"] == NSDragOperationEvery
    assert targetList._selfApplicationDropSettings["operation"] == NSDragOperationEvery
    assert sectionNames(target) == "XY" and Q.getTempData(target.proofData, "unsavedChanges") is False


def testAFailingRefreshStillLeavesTheCopiesInserted(glyphs, capsys):
    source, target = twoWindows(("mm", "mm"), ("mm", "mm"))

    def failing():
        raise RuntimeError("no rows")

    target.w.sectionsList.refreshFunc = failing
    assert simulate.dragRows(source.w.sectionsList, [0], target.w.sectionsList, 2) is True
    assert capsys.readouterr().out == "Error copying the section(s), because the list refresh func failed:\n\tno rows\n"
    assert sectionNames(target) == "XYA" and [row["name"] for row in target.w.sectionsList] == ["X", "Y"]
    assert Q.getTempData(target.proofData, "unsavedChanges") is True
