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
