"""The plug-in window's control kit (quillet/pluvoUI) on the window toolkit's object model: control
constants, dividers, text inputs, the text input with check box, width and height inputs, the menu
builder and the button with a drop-down button."""
import pytest

import vanilla
from AppKit import (NSAttributedString, NSColor, NSControlSizeLarge, NSControlSizeMini, NSControlSizeRegular,
                    NSControlSizeSmall, NSFont, NSImage, NSImageScaleProportionallyDown, NSMenu, NSMenuItem,
                    NSTextAlignmentCenter, NSTextAlignmentLeft, NSTextAlignmentNatural, NSTextAlignmentRight)
from vanilla import simulate
from vanilla.vanillaBase import VanillaCallbackWrapper, application

from kn_generator.quillet import icons
from kn_generator.quillet.pluvoUI import (ButtonWithDropdownButton, Divider, TextInput, TextInputAndCheckbox,
                                          WidthHeightInputs, stylebook)
from kn_generator.quillet.pluvoUI.pluvoPopupMaker import MenuBuilder


@pytest.fixture(autouse=True)
def freshApplication():
    application.reset()
    yield application
    application.reset()


def shownIn(control, width=300, height=200):
    """The control in an open window, under the attribute name `control`."""
    w = vanilla.Window((width, height), "Kit")
    w.control = control
    w.open()
    return control


class Recorder(object):
    """A kit callback that keeps its keyword arguments, and what the control looked like then."""

    def __init__(self, look=None, fail=False):
        self.calls = []
        self.look = look
        self.fail = fail

    def __call__(self, **arguments):
        self.calls.append(dict(arguments, seen=self.look() if self.look else None))
        if self.fail:
            raise RuntimeError("the owner failed")


# ---------------------------------------------------------------------------------------------------
# Control constants

@pytest.mark.parametrize("shorthand, size, points, checkboxPadding", [
    ("large", NSControlSizeLarge, 13.0, 0),
    ("regular", NSControlSizeRegular, 13.0, 0),
    ("small", NSControlSizeSmall, 11.0, 2),
    ("mini", NSControlSizeMini, 9.0, 4),      # the mini control size's font, not the small one
    ("", NSControlSizeRegular, 13.0, 0),
    (None, NSControlSizeRegular, 13.0, 0),
    ("Small", NSControlSizeRegular, 13.0, 0),
    (["small"], NSControlSizeRegular, 13.0, 0),
])
def testSizeStyleShorthands(shorthand, size, points, checkboxPadding):
    assert stylebook.sizeStyle(shorthand) == size
    assert stylebook.fontSize(shorthand) == points
    assert stylebook.vanillaCheckboxPaddingLeftAtSizeStyle(shorthand) == checkboxPadding


@pytest.mark.parametrize("shorthand, alignment", [
    ("left", NSTextAlignmentLeft), ("center", NSTextAlignmentCenter), ("right", NSTextAlignmentRight),
    ("justified", NSTextAlignmentNatural), ("Left", NSTextAlignmentNatural), ("", NSTextAlignmentNatural),
    (None, NSTextAlignmentNatural),
])
def testTextAlignShorthands(shorthand, alignment):
    assert stylebook.textAlign(shorthand) == alignment


def testStylebookValues(monkeypatch):
    assert stylebook.padding == {"suffix": 2, "controlPaddingVertical": 4}
    assert stylebook.debugBGColor.alphaComponent() == 0.15
    assert stylebook.monospacedFont(11).weight == "mono"

    def unavailable(size, weight):
        raise RuntimeError("no monospaced system font")

    monkeypatch.setattr(NSFont, "monospacedSystemFontOfSize_weight_", unavailable)
    assert stylebook.monospacedFont(11, weight=0.4) == NSFont.userFixedPitchFontOfSize_(11)
    with pytest.raises(TypeError):
        stylebook.monospacedFont()
    with pytest.raises(TypeError):
        stylebook.monospacedFont(11, 0.0, "extra")


# ---------------------------------------------------------------------------------------------------
# Divider

@pytest.mark.parametrize("arguments, posSize, height, heading", [
    ({}, (0, 0, 0, 41), 41, False),
    ({"text": "Units of Measurement", "x": 10, "y": 20}, (10, 20, -10, 68), 68, True),
    ({"text": ""}, (0, 0, 0, 41), 41, False),
    ({"x": -5, "y": 7}, (-5, 7, 0, 41), 41, False),
    ({"x": 10, "xRight": 200}, (10, 0, 200, 41), 41, False),
    ({"x": -5, "xRight": -30}, (-5, 0, -30, 41), 41, False),
])
def testDividerPlacesItselfAndItsLine(arguments, posSize, height, heading):
    divider = Divider(**arguments)
    assert divider.getPosSize() == posSize and divider.getHeight() == height
    assert divider.line.getPosSize() == (0, 20, 0, 1)
    assert hasattr(divider, "text") == heading
    if heading:
        assert divider.text.getPosSize() == (0, 35, 0, 17) and divider.text.getAlignment() == "center"
        assert divider.text.get() == arguments["text"]
        native = divider.text._nsObject
        assert native.alphaValue() == 0.5 and native.font() == NSFont.boldSystemFontOfSize_(13.0)


def testDividerDebugTintIsItsOwn():
    assert Divider(debug=True)._nsObject.backgroundColor().alphaComponent() == 0.5
    assert "backgroundColor" not in Divider()._nsObject.state


# ---------------------------------------------------------------------------------------------------
# Text input

@pytest.mark.parametrize("sizeStyle, height", [("mini", 24), ("small", 27), ("regular", 30), ("large", 30)])
def testTextInputHeightsKeepTheFieldCentred(sizeStyle, height):
    control = TextInput(x=10, y=5, sizeStyle=sizeStyle)
    assert control.getPosSize() == (10, 5, -10, height)
    _, top, _, fieldHeight = control.field.getPosSize()
    assert top == 4 and fieldHeight == height - 8


def testTextInputWithAFieldWidthAsksForItsWidth():
    control = TextInput(autoPosSize=True, inputWidth=46, suffix="pt", prefix="W", textAlign="right")
    prefixWidth, suffixWidth = control.prefix.getPosSize()[2], control.suffix.getPosSize()[2]
    assert control.getPosSize() == "auto"
    assert control.intrinsicSize() == (prefixWidth + 3 + 46 + 3 + suffixWidth, 30)
    assert control.field.getPosSize()[0] == prefixWidth + 3 and control.field.getPosSize()[2] == 46
    assert control.suffix.getPosSize()[0] == prefixWidth + 3 + 46 + 3
    assert control.field.getAlignment() == "right"
    # Placed by x and y alone, it takes the width it asks for; without a field width it has none.
    assert TextInput(x=4, inputWidth=46).getPosSize() == (4, 0, 46, 30)
    assert TextInput().intrinsicSize() is None


def testTextInputFieldTakesWhatTheSuffixLeaves():
    control = shownIn(TextInput(x=10, y=10, width=150, suffix="mm", sizeStyle="small"))
    field, suffix = simulate.frameOf(control.field), simulate.frameOf(control.suffix)
    assert field[0] == 10 and field[0] + field[2] + 3 == suffix[0] and suffix[0] + suffix[2] == 160


def testTextInputValueAndCallback():
    recorder = Recorder()
    control = shownIn(TextInput(x=10, value=3, placeholder="auto", callback=recorder))
    assert control.get() == "3" and control.field.getPlaceholder() == "auto"
    control.set(None)
    assert control.get() == "3"
    simulate.typeText(control, "12")
    assert [(call["sender"], call["newValue"], call["valueName"]) for call in recorder.calls] == [
        (control, "1", None), (control, "12", None)]
    control.enable(False)
    assert not simulate.typeText(control, "9") and control.get() == "12"
    control.selectAll()
    assert control.field._nsObject.sent("selectText_")


def testTextInputPrefixImage():
    image = icons.getNSImage(of="arrows-horizontal")
    control = TextInput(prefixImage=image, sizeStyle="small")
    assert control.prefix.getImage() is image and control.prefix.getPosSize() == (0, 6, 16.0, 16.0)
    assert control.field.getPosSize()[0] == 19


# ---------------------------------------------------------------------------------------------------
# Text input with check box

def autoToggle(**options):
    arguments = dict(showWhenCheckboxIs=False, valueWhenTextInputHidden="auto", checkboxLabel="Auto", x=10, y=5)
    arguments.update(options)
    return shownIn(TextInputAndCheckbox(**arguments))


def inputShown(control):
    return (control.textInput.isEnabled(), control.textInput._nsObject.alphaValue(), control.checkbox.getPosSize()[0])


@pytest.mark.parametrize("sizeStyle, height, gap", [("mini", 24, 12), ("small", 27, 10), ("regular", 30, 8), ("large", 30, 8)])
def testToggleHeightsAndGap(sizeStyle, height, gap):
    control = autoToggle(sizeStyle=sizeStyle)
    assert control.getHeight() == height and control.getPosSize() == (10, 5, -10, height)
    assert control.checkbox.getPosSize() == (-control.checkboxRequiredWidth, 0, 0, height)
    assert control.textInput.getPosSize() == (0, 0, -control.checkboxRequiredWidth - gap, height)
    assert control.checkboxRequiredWidth == control.checkbox.intrinsicSize()[0]


@pytest.mark.parametrize("options, posSize", [
    ({"x": -20}, (-20, 5, 0, 30)),
    ({"width": 120}, (10, 5, 120, 30)),
    ({"autoPosSize": True}, "auto"),
])
def testTogglePositions(options, posSize):
    assert autoToggle(**options).getPosSize() == posSize


def testToggleDefaultsStartHidden():
    control = shownIn(TextInputAndCheckbox())
    assert control.get() is None and inputShown(control)[:2] == (False, 0)


def testToggleSetAndGetRules():
    recorder = Recorder()
    control = autoToggle(value="12", callback=recorder)
    assert control.get() == "12" and inputShown(control) == (True, 1, -control.checkboxRequiredWidth)
    control.set("auto")
    assert control.get() == "auto" and inputShown(control) == (False, 0, 0)
    assert control.textInput.get() == "12"
    control.set(None)
    assert control.get() == "12" and inputShown(control)[:2] == (True, 1)
    control.set(7)
    assert control.get() == "7"
    assert recorder.calls == []
    simulate.typeText(control.textInput, "")
    assert control.get() == "auto" and recorder.calls[-1]["newValue"] == "auto"
    control.set("auto")
    simulate.check(control.checkbox, False)
    assert control.get() == "auto"


def testToggleSwitchedBackShowsTheTextItHeld():
    control = autoToggle(value="12", sizeStyle="small")
    simulate.check(control.checkbox, True)
    assert inputShown(control) == (False, 0, 2) and control.get() == "auto"
    simulate.check(control.checkbox, False)
    assert control.get() == "12" and inputShown(control)[:2] == (True, 1)
    assert control.textInput.field._nsObject.sent("selectText_")


def testToggleCallsBackOncePerClickAfterTheRefresh():
    control = autoToggle(value="12", valueName="columns")
    recorder = Recorder(look=lambda: inputShown(control))
    control.callback = recorder
    simulate.click(control.checkbox)
    assert [(call["sender"], call["newValue"], call["valueName"], call["seen"][:2]) for call in recorder.calls] == [
        (control, "auto", "columns", (False, 0))]
    simulate.click(control.checkbox)
    assert [call["newValue"] for call in recorder.calls] == ["auto", "12"]


def testToggleAnimatesOnlyAfterConstruction():
    control = autoToggle(value="12")
    view = control.textInput._nsObject
    assert view.sent("animator") == [] and view.sent("setAlphaValue_") == [(1,)]
    control.set("auto")
    assert view.sent("animator") == [("setAlphaValue_", 0)]


def testToggleRaisingCallbackLeavesItWorking(capsys):
    recorder = Recorder(fail=True)
    control = autoToggle(value="12", callback=recorder)
    simulate.click(control.checkbox)
    simulate.click(control.checkbox)
    printed = capsys.readouterr().out
    assert printed.count("RuntimeError: the owner failed") == 2 and "Traceback" in printed
    assert len(recorder.calls) == 2 and application.callbackErrors == []
    assert control.get() == "12" and inputShown(control)[:2] == (True, 1)


def testToggleEnableAndNoCallback():
    control = autoToggle(value="auto")
    control.enable(True)
    assert control.textInput.isEnabled()
    control.refreshElementVisibility()
    assert not control.textInput.isEnabled()
    control.enable(False)
    assert not control.checkbox.isEnabled() and not simulate.click(control.checkbox)
    control.enable(True)
    assert simulate.click(control.checkbox) and control.get() == "auto"


def testToggleTooltipAndDebug():
    control = autoToggle(tooltip="Columns", debug=True)
    assert control._nsObject.toolTip() == "Columns"
    assert control._nsObject.backgroundColor() == stylebook.debugBGColor
    assert control.textInput._nsObject.backgroundColor() == stylebook.debugBGColor
    assert "toolTip" not in autoToggle()._nsObject.state


# ---------------------------------------------------------------------------------------------------
# Width and height inputs

@pytest.mark.parametrize("options, posSize", [
    ({}, (0, 0, 0, 30)),
    ({"x": 12, "y": 4}, (12, 4, -12, 30)),
    ({"x": -40}, (-40, 0, 0, 30)),
    ({"x": 10, "y": 3, "width": 0, "sizeStyle": "small"}, (10, 3, 0, 27)),
    ({"sizeStyle": "mini"}, (0, 0, 0, 24)),
    ({"sizeStyle": "large"}, (0, 0, 0, 30)),
    ({"autoPosSize": True, "sizeStyle": "small"}, "auto"),
])
def testSizePairPositionsAndHeights(options, posSize):
    control = WidthHeightInputs(**options)
    assert control.getPosSize() == posSize
    assert control.getHeight() == {"mini": 24, "small": 27}.get(options.get("sizeStyle"), 30)


def testSizePairInputsShareTheWidth():
    control = shownIn(WidthHeightInputs(x=10, unitShorthand="mm", sizeStyle="small"), width=310)
    widthFrame, heightFrame = simulate.frameOf(control.widthInput), simulate.frameOf(control.heightInput)
    assert widthFrame == (10, 0, 141, 27) and heightFrame == (159, 0, 141, 27)
    for child in (control.widthInput, control.heightInput):
        assert child.suffix.get() == "mm" and child.field.getAlignment() == "right"
        assert child.prefix.getImage().tint == NSColor.controlTextColor()
    assert control.widthInput.prefix.getImage().path.endswith("arrows-horizontal.pdf")
    assert control.heightInput.prefix.getImage().path.endswith("arrows-vertical.pdf")


@pytest.mark.parametrize("values, placeholders, expected, hints", [
    (("210", "297"), ("w", "h"), ("210", "297"), ("w", "h")),
    ((), (), ("", ""), ("", "")),
    (None, None, ("", ""), ("", "")),
    (["12"], ["6"], ("12", ""), ("6", "")),                # one input was left empty
    ((1, 2, 3), ("a", "b", "c"), ("1", "2"), ("a", "b")),  # extra items are ignored
])
def testSizePairTakesSequencesOfAnyLength(values, placeholders, expected, hints):
    control = WidthHeightInputs(values=values, placeholders=placeholders)
    assert control.get() == expected
    assert (control.widthInput.field.getPlaceholder(), control.heightInput.field.getPlaceholder()) == hints


def testSizePairSetLeavesInputsForNothing():
    control = WidthHeightInputs(values=("5", "6"))
    for nothing in (None, (), []):
        control.set(nothing)
        assert control.get() == ("5", "6")
    control.set(["8"])
    assert control.get() == ("8", "")


def testSizePairReportsThePair(capsys):
    recorder = Recorder()
    control = shownIn(WidthHeightInputs(values=("10", ""), callback=recorder, valueName="gridGutters"))
    simulate.typeText(control.heightInput, "4")
    assert recorder.calls == [{"sender": control, "newValue": ("10", "4"), "valueName": "gridGutters", "seen": None}]
    control.callback = Recorder(fail=True)
    simulate.typeText(control.widthInput, "7")
    assert "RuntimeError: the owner failed" in capsys.readouterr().out and control.get() == ("7", "4")
    control.callback = None
    assert simulate.typeText(control.widthInput, "8")
    control.enable(False)
    assert not control.widthInput.field.isEnabled() and not control.heightInput.field.isEnabled()
    control.enable(True)
    assert control.widthInput.field.isEnabled() and control.heightInput.field.isEnabled()


def testSizePairWithoutItsIconsHasNoPrefix(monkeypatch):
    monkeypatch.setattr(icons, "getNSImage", lambda of, color=None: None)
    control = WidthHeightInputs(tooltip="Gutters", debug=True)
    assert not hasattr(control.widthInput, "prefix") and control.widthInput.field.getPosSize()[0] == 0
    assert control._nsObject.toolTip() == "Gutters" and control._nsObject.backgroundColor() == stylebook.debugBGColor


# ---------------------------------------------------------------------------------------------------
# Menu builder

class Owner(object):
    pass


def titles(menu):
    return ["----" if item.isSeparatorItem() else item.title() for item in menu.itemArray()]


def testMenuBuilderKeepsWrappersDepthFirst():
    owner, menu, chosen = Owner(), NSMenu.alloc().init(), []

    def report(name):
        return lambda sender: chosen.append((name, sender.title()))

    ready = NSMenuItem.alloc().initWithTitle_action_keyEquivalent_("Ready", "ready:", "")
    items = [
        {"title": "Parent", "callback": report("parent"), "items": [
            {"title": "Child", "callback": report("child"), "items": [{"title": "Grandchild", "callback": report("grandchild")}]},
            "----"]},
        "----",
        ready,
        {"title": "Sibling", "callback": report("sibling"), "extra": "ignored"},
    ]
    MenuBuilder(owner, items, menu)
    assert titles(menu) == ["Parent", "----", "Ready", "Sibling"]
    wrappers = owner._menuItemCallbackWrappers
    assert [wrapper.callback for wrapper in wrappers] == [items[0]["callback"], items[0]["items"][0]["callback"],
                                                         items[0]["items"][0]["items"][0]["callback"], items[3]["callback"]]
    parent = menu.itemAtIndex_(0)
    assert parent.target() is wrappers[0] and parent.action() == "action:" and isinstance(wrappers[0], VanillaCallbackWrapper)
    assert titles(parent.submenu()) == ["Child", "----"]
    assert ready.target() is None and ready.action() == "ready:"
    simulate.chooseMenuItem(menu, "Parent/Child/Grandchild")
    simulate.chooseMenuItem(menu, "Sibling")
    assert chosen == [("grandchild", "Grandchild"), ("sibling", "Sibling")]


def testMenuBuilderAppliesTheOptionalKeys():
    owner, menu = Owner(), NSMenu.alloc().init()
    menu.addItemWithTitle_action_keyEquivalent_("Already", None, "")
    image, marked = NSImage.imageNamed_("NSStatusNone"), NSAttributedString.alloc().initWithString_("Bold")
    MenuBuilder(owner, [
        {"title": "Off", "state": 0, "enabled": False},
        {"title": "Plain", "callback": None, "items": []},
        {"title": "Shown", "attributedTitle": marked, "image": image, "state": -1, "representedObject": {"key": 1}},
    ], menu)
    off, plain, shown = menu.itemArray()[1:]
    assert titles(menu)[0] == "Already"
    assert (off.state(), off.isEnabled()) == (0, False)
    assert (plain.target(), plain.action(), plain.submenu(), plain.isEnabled()) == (None, None, None, True)
    assert (shown.title(), shown.attributedTitle(), shown.image(), shown.state(), shown.representedObject()) == (
        "Shown", marked, image, -1, {"key": 1})
    assert owner._menuItemCallbackWrappers == []


def testMenuBuilderReset():
    owner = Owner()
    MenuBuilder(owner, [{"title": "A", "callback": print}], NSMenu.alloc().init())
    first = list(owner._menuItemCallbackWrappers)
    MenuBuilder(owner, [{"title": "B", "callback": repr}], NSMenu.alloc().init(), resetCallbackWrapper=False)
    assert owner._menuItemCallbackWrappers[:1] == first and len(owner._menuItemCallbackWrappers) == 2
    MenuBuilder(owner, [{"title": "C", "callback": str}], NSMenu.alloc().init())
    assert [wrapper.callback for wrapper in owner._menuItemCallbackWrappers] == [str]
    MenuBuilder(owner, [], NSMenu.alloc().init())
    assert owner._menuItemCallbackWrappers == []


@pytest.mark.parametrize("items, reset, error, built", [
    ([{"title": "A"}, {"callback": print}], True, KeyError, ["A"]),
    ([{"title": "A"}, "---"], True, TypeError, ["A"]),
    ([" ---- "], True, TypeError, []),
    ([7], True, TypeError, []),
    ([{"title": "A"}, {"title": "B", "callback": print}], False, AttributeError, ["A"]),
    (None, True, TypeError, []),
    ([{"title": "A"}, {"title": "B", "state": "on"}], True, TypeError, ["A"]),
])
def testMenuBuilderFailures(items, reset, error, built):
    owner, menu = Owner(), NSMenu.alloc().init()
    with pytest.raises(error):
        MenuBuilder(owner, items, menu, reset)
    assert titles(menu) == built
    assert getattr(owner, "_menuItemCallbackWrappers", None) == ([] if reset else None)


# ---------------------------------------------------------------------------------------------------
# Button with drop-down button

def saveButton(**options):
    events = []
    arguments = dict(title="Save", menuItems=[
        {"title": "Save", "callback": lambda sender: events.append("Save")},
        {"title": "Save As...", "callback": lambda sender: events.append("Save As...")},
        {"title": "Go to Saved File", "callback": lambda sender: events.append("Go to Saved File")},
    ], x=10, y=5, sizeStyle="mini")
    arguments.update(options)
    button = shownIn(ButtonWithDropdownButton(**arguments))
    return button, events


@pytest.mark.parametrize("options, posSize", [
    ({"sizeStyle": "mini"}, (10, 5, -10, 16)),
    ({"sizeStyle": "small"}, (10, 5, -10, 19)),
    ({"sizeStyle": "regular"}, (10, 5, -10, 22)),
    ({"sizeStyle": "large"}, (10, 5, -10, 22)),
    ({"x": -30}, (-30, 5, 0, 16)),
    ({"x": -30, "width": 80}, (-30, 5, 80, 16)),
    ({"autoPosSize": True}, "auto"),
])
def testSplitButtonPositionAndSize(options, posSize):
    button, _ = saveButton(**options)
    assert button.getPosSize() == posSize
    assert button.getSizeStyle() == options.get("sizeStyle", "mini")
    assert button.getSelectionStyle() == "momentary" and button.segmentCount() == 2
    assert button.segmentTitle(0) == "Save" and button.segmentTitle(1) == ""
    assert button.segmentWidth(1) == 18 and button.segmentWidth(0) == button._textWidth("Save") + 16
    assert button.intrinsicSize()[0] == button.segmentWidth(0) + 18
    assert button._nsObject.sent("setShowsMenuIndicator_forSegment_") == [(True, 1)]


def testSplitButtonSegmentsRunTheirOwnCallbacks():
    events = []
    button, chosen = saveButton(width=100, mainButtonCallback=lambda sender: events.append(("main", sender)),
                                menuButtonCallback=lambda sender: events.append(("menu", sender)))
    menu = button.getMenu()
    simulate.click(button, segment=0)
    assert events == [("main", button)] and menu.popUps == []
    simulate.click(button, segment=1)
    assert events[1:] == [("menu", button)]
    assert menu.popUps == [(None, (100 - 18 - 4, 16 + 1), button._nsObject)]
    assert simulate.chooseMenuItem(button.getMenu(), "Save As...") and chosen == ["Save As..."]
    assert titles(menu) == ["Save", "Save As...", "Go to Saved File"]
    assert len(button._menuItemCallbackWrappers) == 3


def testSplitButtonMenuCallbackEditsTheMenuBeforeItOpens(monkeypatch):
    shownAtPopUp = []
    monkeypatch.setattr(NSMenu, "popUpHandler", lambda menu, item, location, view: shownAtPopUp.append(
        [entry.title() for entry in menu.itemArray() if not entry.isHidden()]))

    def hideGoTo(sender):
        sender.getMenu().itemAtIndex_(2).setHidden_(True)

    button, chosen = saveButton(menuButtonCallback=hideGoTo)
    simulate.click(button, segment=1)
    assert shownAtPopUp == [["Save", "Save As..."]]
    assert not simulate.chooseMenuItem(button.getMenu(), "Go to Saved File") and chosen == []


def testSplitButtonWithoutCallbacksOrItems(capsys):
    button = shownIn(ButtonWithDropdownButton("Export"))
    assert button.getPosSize() == (0, 0, 0, 22) and button.getMenu().itemArray() == []
    simulate.click(button, segment=0)
    assert button.getMenu().popUps == []
    simulate.click(button, segment=1)
    assert len(button.getMenu().popUps) == 1
    failing = ButtonWithDropdownButton("Save", x=5, mainButtonCallback=Recorder(fail=True), menuButtonCallback=Recorder(fail=True))
    shownIn(failing)
    simulate.click(failing, segment=0)
    simulate.click(failing, segment=1)
    assert capsys.readouterr().out.count("RuntimeError: the owner failed") == 2
    assert len(failing.getMenu().popUps) == 1 and application.callbackErrors == []


def testSplitButtonMenuErrorsLeaveTheConstructor():
    with pytest.raises(KeyError):
        ButtonWithDropdownButton("Save", [{"callback": print}])


def testSplitButtonTitleAndImage():
    button, _ = saveButton()
    image = NSImage.imageNamed_("NSStatusNone")
    button.setTitle("Saved")
    assert button.segmentTitle(0) == "Saved" and button.segmentTitle(1) == ""
    button.setImage(image)
    assert button.segmentImage(0) is image and button._nsObject.sent("setImageScaling_forSegment_") == []
    button.setImage(image, imageScaling=NSImageScaleProportionallyDown)
    assert button._nsObject.sent("setImageScaling_forSegment_") == [(NSImageScaleProportionallyDown, 0)]
