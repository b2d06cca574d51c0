"""The change handlers of the section editor: name, layout and content, and design attribute
controls whose values are cleaned by their lexicon entry before they are stored."""
import copy

import pytest

from vanilla import CheckBox, EditText, PopUpButton, SegmentedButton

from quillet import quillet as Q
from quillet.pluginwindow import QuilletWindow
from test_plugin_window import Host, freshToolkit, host  # noqa: F401 - fixtures are used by name


def simpleAndWaterfall():
    proofData = copy.deepcopy(Q.proofData_blank)
    proofData["settings"]["units"] = {"layout": "mm", "typography": "pt"}
    simple = dict(Q.blankProofSection(), name="Simple", content="Hello")
    waterfall = dict(Q.blankProofSection(), name="Waterfall", layout="waterfall", content="Hamburg")
    proofData["sections"] = [simple, waterfall]
    return proofData


@pytest.fixture
def window(host):
    window = QuilletWindow(proofData=simpleAndWaterfall(), convertMeasurementsFromPoints=False)
    for index, section in enumerate(window.proofData["sections"]):
        Q.establishStandbyData(window.proofData, index)
        Q.updateContentAndDesignAttrs(window.proofData, index, section["layout"])
    Q.setProofUnsavedChangesStatus(window.proofData, False)
    return window


def editing(window, sectionIndex):
    """Opens the section's popover, which records the edited section."""
    window.w.sectionsList.setSelection([sectionIndex])
    window.createSectionEditUI(window.w.sectionsList)
    return window.proofData["sections"][sectionIndex]


def unsaved(window):
    return bool(Q.getTempData(window.proofData, "unsavedChanges"))


def control(instance, name, sectionIndex=1, deliverAsList=False):
    instance.designAttrName = name
    instance.sectionIndex = sectionIndex
    instance.deliverAsList = deliverAsList
    return instance


def field(name, text, **kwargs):
    return control(EditText((0, 0, 100, 22), text), name, **kwargs)


def testTheNameIsStoredStrippedInTheListAndTheProof(window):
    section = editing(window, 0)
    window.changeSectionName(EditText((0, 0, 100, 22), "  Opening  "))
    assert section["name"] == "Opening"
    assert window.w.sectionsList[0]["name"] == "Opening"
    assert unsaved(window)
    window.changeSectionName(EditText((0, 0, 100, 22), "   "))
    assert section["name"] == "" and window.w.sectionsList[0]["name"] == ""


def layoutPicker(layoutName):
    picker = PopUpButton((0, 0, 100, 22), [Q.layoutFunctionsLexicon[name]["niceName"] if "niceName" in Q.layoutFunctionsLexicon[name]
                                           else name for name in Q.layoutFunctionsOrder])
    picker.set(Q.layoutFunctionsOrder.index(layoutName))
    return picker


def testALayoutRoundTripBringsTheEarlierValuesBack(window):
    section = editing(window, 1)
    window.designAttrUIChange(field("fontSizes", "12, 14 18pt", deliverAsList=True))
    waterfallDesign = copy.deepcopy(section["design"])
    assert waterfallDesign["fontSizes"] == [12, 14, 18]
    window.changeSectionLayout(layoutPicker("simple"))
    assert section["layout"] == "simple"
    assert "fontSizes" not in section["design"] and "rowQuantity" not in section["design"]
    assert set(section["design"]) == set(Q.layoutFunctionsLexicon["simple"]["supportedDesignAttrs"])
    window.changeSectionLayout(layoutPicker("waterfall"))
    assert section["design"] == waterfallDesign
    assert unsaved(window)


@pytest.mark.parametrize("standbyContent, expected", [("Hamburg", "Hamburg"), ("", ""), (None, "")])
def testContentFollowsTheLayoutAndWaitsInStandby(window, standbyContent, expected):
    section = editing(window, 1)
    window.changeSectionLayout(layoutPicker("image"))
    assert section["content"] is None
    assert section["standbyData"]["content"] == "Hamburg"
    section["standbyData"]["content"] = standbyContent
    window.changeSectionLayout(layoutPicker("simple"))
    assert section["content"] == expected


def testEveryContentChangeGoesToStandbyAndContent(window):
    section = editing(window, 0)
    content = EditText((0, 0, 100, 22), "Hello world")
    content.sectionIndex, content.layoutName, content.paramName = 0, "simple", "content"
    window.contentUIChange(content)
    assert section["content"] == section["standbyData"]["content"] == "Hello world"
    assert unsaved(window)


def segments():
    options = Q.designAttributesLexicon["textAlign"]["options"]
    return SegmentedButton((0, 0, 200, 22), [{"title": option["niceName"]} for option in options])


@pytest.mark.parametrize("name, make, newValue, expected", [
    ("yPosition", lambda: field("yPosition", "28"), None, 28),
    ("yPosition", lambda: field("yPosition", "auto"), None, "auto"),
    ("yPosition", lambda: field("yPosition", "irrelevant"), "auto", "auto"),
    ("rowQuantity", lambda: field("rowQuantity", ""), "auto", "auto"),
    ("rowQuantity", lambda: field("rowQuantity", "3.5"), None, 4),
    ("rowQuantity", lambda: field("rowQuantity", "0"), None, 1),
    ("kerning", lambda: control(CheckBox((0, 0, 100, 22), "Kerning", value=False), "kerning"), False, False),
    ("textAlign", lambda: control(segments(), "textAlign"), None, "right"),
    ("openType", lambda: field("openType", "liga, ss01 liga", deliverAsList=True), None, ["liga", "ss01"]),
    ("openType", lambda: field("openType", "", deliverAsList=True), None, [""]),
])
def testAcceptedValuesGoToDesignAndStandby(window, name, make, newValue, expected):
    section = editing(window, 1)
    sender = make()
    if isinstance(sender, SegmentedButton):
        sender.set(2)
    window.designAttrUIChange(sender=sender, valueName=name, newValue=newValue)
    assert section["design"][name] == section["standbyData"][name] == expected
    assert unsaved(window)


@pytest.mark.parametrize("name, text", [("yPosition", "Auto"), ("fontSizes", ""), ("fontSizes", "x, y"),
                                        ("trackingMultiple", "x")])
def testARefusedValueLeavesTheProofAsItWas(window, name, text):
    section = editing(window, 1)
    section["design"].setdefault(name, [0])
    section["standbyData"].setdefault(name, [0])
    before = copy.deepcopy(section)
    window.designAttrUIChange(field(name, text, deliverAsList=name != "yPosition"))
    assert section == before
    assert not unsaved(window)


def testAnImagePathIsStoredAsTyped(window):
    section = editing(window, 1)
    window.changeSectionLayout(layoutPicker("image"))
    window.designAttrUIChange(field("imageFilePath", " /tmp/a b.pdf "))
    assert section["design"]["imageFilePath"] == section["standbyData"]["imageFilePath"] == " /tmp/a b.pdf "


# ---------------------------------------------------------------------------------------------------
# The popover and its groups

from vanilla import simulate  # noqa: E402

from quillet import sectioneditor  # noqa: E402


def opened(window, section, index=0):
    window.proofData["sections"][index] = section
    window.refreshSectionsList()
    editing(window, index)
    return window.editSectionUI


def posSize(control):
    return list(control.getPosSize())


def testTheImageRowsStandWhereTheyShould(window):
    popover = opened(window, dict(Q.blankProofSection(), layout="image", content=None, design={}))
    box = popover.designUI
    assert posSize(box.imageFilePath) == [88, 2, -8, 19] and posSize(box.imageFilePathLabel) == [0, 5, 80, 19]
    assert not hasattr(box, "imageFilePathSuffixLabel")
    assert posSize(box.pageToUse) == [88, 29, 40, 19] and posSize(box.pageToUseSuffixLabel)[:2] == [129, 32]
    assert box.pageToUseSuffixLabel.get() == "(if it\u2019s a PDF)"
    assert posSize(box.imageMargin) == [88, 56, 40, 19] and box.imageMarginSuffixLabel.get() == "mm"
    assert not hasattr(box, "avoidHeaderLabel") and posSize(box.avoidHeader) == [88, 85, 18, 18]
    assert posSize(box.avoidHeaderSuffixLabel)[:2] == [103, 87] and box.avoidHeaderSuffixLabel.get() == "Leave space for header"
    assert posSize(box.opacity) == [88, 111, 40, 19] and box.opacitySuffixLabel.get() == "%"
    assert not hasattr(box, "headerLabels") and posSize(box)[3] == 146
    # No content group: 106 + 12 + 146 + 12.
    assert not hasattr(popover, "contentUI") and popover.contentSize() == (280, 276)


def testColumnRowsListsAndCompoundControls(window):
    design = {"fontSizes": [14, 18.5], "textAlign": "justified", "columnQuantity": "auto"}
    popover = opened(window, dict(Q.blankProofSection(), layout="columns", design=design))
    box = popover.designUI
    assert box.fontSizes.get() == "14, 18.5" and box.fontSizes.deliverAsList is True
    assert box.textAlign.get() == 3 and box.columnQuantity.get() == "auto"
    suffix = box.fontSizesSuffixLabel.get()
    space = len(suffix) * 8.5
    assert posSize(box.fontSizes)[2] == -8 - space and posSize(box.fontSizesSuffixLabel)[0] == -7 - space
    assert box.openType.getNSTextField().font().pointSize() == 10.2
    assert box.lineHeight.deliverAsList is False
    # Both groups: 106 + 12 + D + 12 + C + 12.
    assert popover.contentSize()[1] == 106 + 12 + posSize(box)[3] + 12 + posSize(popover.contentUI)[3] + 12


@pytest.mark.parametrize("stored, segment", [("center", 1), ("justified", 3), ("sideways", 0)])
def testAlignmentSegments(window, stored, segment):
    popover = opened(window, dict(Q.blankProofSection(), design=dict(Q.blankProofSection()["design"], textAlign=stored)))
    assert popover.designUI.textAlign.get() == segment


def testMissingOptionsAndASizePairWithoutUnitType(window, monkeypatch, capsys):
    monkeypatch.setitem(Q.designAttributesLexicon, "textAlign", dict(Q.designAttributesLexicon["textAlign"], options=[]))
    monkeypatch.setitem(Q.designAttributesLexicon, "gridGutters",
                        {key: value for key, value in Q.designAttributesLexicon["gridGutters"].items() if key != "unitType"})
    popover = opened(window, dict(Q.blankProofSection()))
    assert "Add an options key for the textAlign layout parameter." in capsys.readouterr().out
    popover = opened(window, dict(Q.blankProofSection(), layout="glyphGrid", content=""))
    out = capsys.readouterr().out
    assert "Must provide a unitType in the lexicon for the gridGutters design attribute" in out
    box = popover.designUI
    assert hasattr(box, "gridGuttersLabel") and not hasattr(box, "gridGutters")


def testGlyphGridContentHintAndGutters(window):
    popover = opened(window, dict(Q.blankProofSection(), layout="glyphGrid", content="", design={}))
    group = popover.contentUI
    assert group.contentContainerBox.content.get() == ""
    hint = group.messageLabel
    assert hint.get() == sectioneditor.GLYPH_GRID_HINT and posSize(hint)[1] == 190
    assert hint._nsObject.alphaValue() == 0.6
    gutters = popover.designUI.gridGutters
    assert gutters.deliverAsList is True and list(gutters.get()) == ["2.5", "10"]


@pytest.mark.parametrize("layout, message", [
    (None, "The data for this section is missing a layout."),
    ("styleComparison", "This version of Quillet does not support the styleComparison layout. This section cannot "
                        "be edited and may be excluded from exported PDFs."),
    ("nonsense", "This version of Quillet does not support the nonsense layout. This section cannot be edited and "
                 "may be excluded from exported PDFs."),
])
def testLayoutsThatCannotBeEdited(window, layout, message):
    section = {"name": "Odd", "active": True, "content": "x"}
    if layout is not None:
        section["layout"] = layout
    popover = opened(window, section)
    assert popover.contentSize() == (280, 200)
    assert popover.groupLayout.labelUnknownLayoutName.get() == str(layout)
    assert popover.messageUnknownLayout.get() == message
    assert not hasattr(popover.groupLayout, "dropdownLayout") and not hasattr(popover, "designUI")
    assert window.proofData["sections"][0]["design"] == {} and "standbyData" not in window.proofData["sections"][0]


def testNoSelectionOpensNothing(window):
    window.w.sectionsList.setSelection([])
    window.createSectionEditUI(window.w.sectionsList)
    assert not hasattr(window, "editSectionUI")


@pytest.mark.parametrize("content, editable, warning", [
    ("Hello", True, None),
    (12, False, " This section's content is not compatible with this version of Quillet."),
])
def testContentEditabilityAndWarnings(window, content, editable, warning):
    popover = opened(window, dict(Q.blankProofSection(), content=content))
    group = popover.contentUI
    if editable:
        assert group.contentContainerBox.content.isReadOnly() is False and not hasattr(group, "messageLabel")
    else:
        assert not hasattr(group, "contentContainerBox")
        assert group.messageLabel.get() == sectioneditor.WARNING_ICON + warning
        assert posSize(group.messageLabel)[1] == 30


def testAContentEntryWithASuffix(window, monkeypatch):
    entry = dict(Q.layoutFunctionsLexicon["simple"]["supportedContent"], ui="text-s", suffixLabel="Words")
    monkeypatch.setitem(Q.layoutFunctionsLexicon, "simple", dict(Q.layoutFunctionsLexicon["simple"], supportedContent=entry))
    popover = opened(window, dict(Q.blankProofSection(), content="Hello"))
    group = popover.contentUI
    assert posSize(group.contentLabel) == [0, 3, 63, 22]
    assert posSize(group.contentSuffixLabel) == [0, 48, 0, 19] and posSize(group)[3] == 67


def testActiveBoxesOfSeveralRowsFollowTheLastToggle(window):
    window.proofData["sections"] = [dict(Q.blankProofSection(), name=name) for name in "ABC"]
    window.refreshSectionsList()
    sectionsList = window.w.sectionsList
    simulate.selectRows(sectionsList, [0, 2])
    simulate.setCell(sectionsList, 2, "active", False)
    assert [section["active"] for section in window.proofData["sections"]] == [False, True, False]
    simulate.setCell(sectionsList, 0, "active", True)
    assert [section["active"] for section in window.proofData["sections"]] == [True, True, True]
    assert [row["active"] for row in sectionsList.get()] == [True, True, True]


def testOneActiveBoxWritesItsSectionOnly(window):
    sectionsList = window.w.sectionsList
    simulate.selectRows(sectionsList, [1])
    simulate.setCell(sectionsList, 1, "active", False)
    assert window.proofData["sections"][1]["active"] is False and unsaved(window)


def testAFallbackIsShownReadOnlyWithItsWarning(window):
    popover = opened(window, dict(Q.blankProofSection(), content={"fallback": "text", "text": "Fallback text"}))
    group = popover.contentUI
    content = group.contentContainerBox.content
    assert content.get() == "Fallback text" and content.isReadOnly() is True
    assert any(call[0] == "setTextColor_" for call in content.getNSTextView().calls)
    assert group.messageLabel.get() == (sectioneditor.WARNING_ICON + " This section's content cannot be edited by this version of "
                                        "Quillet, but the fallback content shown here can be used when generating the page(s).")
    assert posSize(group.messageLabel)[1] == 22 + 160 + 8


def testALayoutWithContentOnlyAndOneWithNeither(window, monkeypatch):
    simple = Q.layoutFunctionsLexicon["simple"]
    section = dict(Q.blankProofSection(), content="Hello")
    monkeypatch.setitem(Q.layoutFunctionsLexicon, "simple", dict(simple, supportedDesignAttrs=[]))
    popover = opened(window, copy.deepcopy(section))
    assert posSize(popover.contentUI)[1] == 118 and popover.contentSize()[1] == 130 + 182
    monkeypatch.setitem(Q.layoutFunctionsLexicon, "simple", dict(simple, supportedDesignAttrs=[], supportedContent=False))
    popover = opened(window, copy.deepcopy(section))
    assert popover.contentSize()[1] == 118 and not hasattr(popover, "contentUI")


@pytest.mark.parametrize("stored, ticked", [(0, False), ("", False), (1, True), ("yes", True)])
def testCheckBoxRowsShowTheTruthOfTheValue(window, stored, ticked):
    popover = opened(window, dict(Q.blankProofSection(), design=dict(Q.blankProofSection()["design"], kerning=stored)))
    assert popover.designUI.kerning.get() is ticked


@pytest.mark.parametrize("units, unitType, expected", [
    ({}, "lengthLayout", "from top"),
    ({"layout": "mm"}, "lengthLayout", "mm from top"),
    ({"layout": "mm"}, None, "{unitShorthand} from top"),
])
def testTheUnitTokenOfSuffixLabels(units, unitType, expected):
    proofData = {"settings": {"units": units}}
    assert sectioneditor._suffixWithUnit(proofData, "{unitShorthand} from top", unitType) == expected


def testTogglesWithoutARecordedSelectionOrWhileBlockedWriteNothing(window):
    window.proofData["sections"] = [dict(Q.blankProofSection(), name=name) for name in "ABC"]
    window.refreshSectionsList()
    sectionsList = window.w.sectionsList
    sectionsList.setSelection([0, 2])  # no selection callback: nothing recorded
    simulate.setCell(sectionsList, 2, "active", False)
    assert [section["active"] for section in window.proofData["sections"]] == [True, True, True]
    window.blockRecursion = True
    sectionsList.setSelection([1])
    sectionsList[1] = dict(sectionsList[1], active=False)
    window.editSectionListItem(sectionsList)
    assert window.proofData["sections"][1]["active"] is True and not unsaved(window)
