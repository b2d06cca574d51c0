"""The window toolkit's object model (platform/python/vanilla): frames from positions and rules,
native objects, windows, popovers, lists with their drags, menus and simulated input."""
import pytest

import vanilla
from AppKit import (NSDragOperationCopy, NSDragOperationEvery, NSDragOperationMove, NSFont, NSImage, NSMenu,
                    NSMenuItem, NSSize)
from vanilla import simulate
from vanilla.vanillaBase import VanillaCallbackWrapper, application, resolvePosSize


@pytest.fixture(autouse=True)
def freshApplication():
    application.reset()
    yield application
    application.reset()


def window(width=270, height=180, **options):
    w = vanilla.Window((width, height), "Test", **options)
    w.open()
    return w


# ---------------------------------------------------------------------------------------------------
# Frames

@pytest.mark.parametrize("posSize, container, frame", [
    ((10, 0, -10, 12), (270, 180), (10, 0, 250, 12)),          # the version label
    ((-45, 10, 40, 26), (270, 180), (225, 10, 40, 26)),         # the settings group, from the right
    ((10, 47, -43, 20), (270, 180), (10, 47, 217, 20)),         # the PDF button
    ((-38, 47, -10, 20), (270, 180), (232, 47, 28, 20)),        # negative left and width together
    ((0, 183, 0, 1), (270, 183), (0, 183, 270, 1)),             # the hidden sections list
    ((0, 183, 0, 0), (270, 503), (0, 183, 270, 320)),           # the shown list reaches the bottom
    ((-110, -42, 90, 22), (380, 154), (270, 112, 90, 22)),      # Continue of the designer name window
    ((-190, -42, 70, 22), (380, 154), (190, 112, 70, 22)),      # Cancel, 10 points left of it
    ((-82, 0, -3, 17), (250, 28), (168, 0, 79, 17)),            # the instance pop-up
    ((50, 0, -60, 10), (100, 20), (50, 0, 0, 10)),              # a width that would be negative is 0
])
def testPositionsResolveAgainstTheContainer(posSize, container, frame):
    assert resolvePosSize(posSize, *container) == frame


def testFramesFollowParentsAndResizesButKeepThePosSizeAsGiven():
    w = window()
    w.box = vanilla.Box((10, 10, -10, 26))
    w.box.button = vanilla.Button((-40, 0, 30, 0), "B")
    assert w.box.button.getPosSize() == (-40, 0, 30, 0)
    assert w.box.button.frame() == (210, 0, 30, 26)            # no inset in a box
    assert simulate.frameOf(w.box.button) == (220, 10, 30, 26)
    w.resize(300, 200)
    assert simulate.frameOf(w.box.button) == (250, 10, 30, 26)
    assert w.box.button.getPosSize() == (-40, 0, 30, 0)
    with pytest.raises(ValueError):
        vanilla.Button((1, 2, 3), "too short")


FILE_BOX_RULES = [
    "H:|[spaceLeft(>=1)][buttonFileNew(48)]-[buttonFileOpen(==buttonFileNew)]-[buttonFileSave(70)][spaceRight(==spaceLeft)][spaceSettingsUI(35)]|",
    "V:|-0-[buttonFileNew]-1-|",
    "V:|-0-[buttonFileOpen]-1-|",
    "V:|-0-[buttonFileSave]-1-|",
]


def fileBox(width):
    w = window(width + 20)
    box = w.box = vanilla.Box((10, 10, -10, 26))
    for name in ("spaceLeft", "spaceRight", "spaceSettingsUI"):
        setattr(box, name, vanilla.Group("auto"))
    for name, title in (("buttonFileNew", "New"), ("buttonFileOpen", "Open"), ("buttonFileSave", "Save")):
        setattr(box, name, vanilla.Button("auto", title, sizeStyle="mini"))
    box.addAutoPosSizeRules(FILE_BOX_RULES)
    return box


@pytest.mark.parametrize("width, space", [(250, 16.5), (340, 61.5), (219, 1.0)])
def testTheFileBoxRulesCentreTheButtonsBetweenEqualSpaces(width, space):
    box = fileBox(width)
    frames = {name: child.frame() for name, child in box.children()}
    assert frames["spaceLeft"] == (0, 0, space, 26)
    assert frames["buttonFileNew"] == (space, 0, 48, 25)
    assert frames["buttonFileOpen"] == (space + 56, 0, 48, 25)
    assert frames["buttonFileSave"] == (space + 112, 0, 70, 25)
    assert frames["spaceRight"][2] == space and frames["spaceSettingsUI"] == (width - 35, 0, 35, 26)


def testAFileBoxTooNarrowForItsRulesRaises():
    with pytest.raises(ValueError):
        fileBox(218)


def testThePageSizeRulesShareTheFieldsAndPlaceIconsAndSuffixes():
    w = window(270, 600)
    group = w.groupPgDims = vanilla.Group((12, 538, -10, 24))
    for side in ("W", "H"):
        setattr(group, "prefixPgDims" + side, vanilla.ImageView("auto"))
        getattr(group, "prefixPgDims" + side).setImage(imageObject=NSImage.imageNamed_("NSAddTemplate"))
        setattr(group, "inputPgDims" + side, vanilla.EditText("auto"))
        setattr(group, "suffixPgDims" + side, vanilla.TextBox("auto", "mm"))
    group.addAutoPosSizeRules([
        "|[prefixPgDimsW]-3-[inputPgDimsW(>=1)]-3-[suffixPgDimsW]-14-[prefixPgDimsH]-3-[inputPgDimsH(==inputPgDimsW)]-3-[suffixPgDimsH]|",
        "V:|-1-[prefixPgDimsW]|", "V:|[inputPgDimsW]|", "V:|-3-[suffixPgDimsW]|",
        "V:|-1-[prefixPgDimsH]|", "V:|[inputPgDimsH]|", "V:|-3-[suffixPgDimsH]|",
    ])
    frames = {name: child.frame() for name, child in group.children()}
    suffix = frames["suffixPgDimsW"][2]
    assert suffix == pytest.approx(vanilla.TextBox((0, 0, 0, 0), "mm").intrinsicSize()[0])
    field = (248 - 2 * 16 - 2 * suffix - 4 * 3 - 14) / 2
    assert frames["inputPgDimsW"][2] == pytest.approx(field) == frames["inputPgDimsH"][2]
    assert frames["prefixPgDimsH"][0] == pytest.approx(16 + 3 + field + 3 + suffix + 14)
    assert frames["suffixPgDimsH"][0] + suffix == pytest.approx(248)
    assert (frames["prefixPgDimsW"][1], frames["prefixPgDimsW"][3]) == (1, 23)
    assert (frames["suffixPgDimsW"][1], frames["suffixPgDimsW"][3]) == (3, 21)
    assert (frames["inputPgDimsH"][1], frames["inputPgDimsH"][3]) == (0, 24)


class Sized(vanilla.Group):
    def intrinsicSize(self):
        return (50, 21)


@pytest.mark.parametrize("rules, frames", [
    # the label font row: the name field at least 70 wide, the size input its own width
    (["H:|[name(>=70)]-[size]|", "V:|-4-[name]|", "V:|[size]|"], {"name": (0, 4, 192, 22), "size": (200, 0, 50, 26)}),
    # no predicates and no intrinsic width: an equal share; no vertical rule: full height
    (["H:|-[name]-[size]-|"], {"name": (8, 0, 113, 26), "size": (129, 0, 113, 26)}),
    # metrics, and a line from the trailing edge only
    (["H:[size(gap)]-gap-|", "H:|-gap-[name(40)]"], {"size": (150, 0, 50, 26), "name": (50, 0, 40, 26)}),
    (["H:|[name]-8-[size(==name)]|"], {"name": (0, 0, 121, 26), "size": (129, 0, 121, 26)}),
])
def testRuleLines(rules, frames):
    w = window(270)
    w.group = vanilla.Group((10, 10, -10, 26))
    w.group.name = vanilla.EditText("auto")
    w.group.size = vanilla.Group("auto")
    if rules[0].startswith("H:|[name(>=70)]"):
        del w.group.size
        w.group.size = Sized("auto")
    w.group.addAutoPosSizeRules(rules, metrics={"gap": 50})
    assert {name: child.frame() for name, child in w.group.children()} == frames


@pytest.mark.parametrize("rules", [
    ["H:|[a(300)]|"],                         # too wide
    ["H:|[a(100)]|"],                         # leaves space that nothing takes
    ["H:|[a(>=200)]-[b(>=100)]|"],            # minimums beyond the width
    ["H:|[a(>=50,<=20)]|"],                   # contradicting limits
    ["H:|[c]|"],                              # a view the container lacks
    ["H:|[a(==c)]|"],
    ["H:|[a]-gap-[b]|"],                      # an unknown metric
    ["H:|[a(10]|"], ["X:|[a]|"], ["H:||"],    # unreadable
])
def testImpossibleOrUnreadableRulesRaise(rules):
    w = window(270)
    w.group = vanilla.Group((10, 10, 250, 26))
    w.group.a = vanilla.Group("auto")
    w.group.b = vanilla.Group("auto")
    with pytest.raises(ValueError):
        w.group.addAutoPosSizeRules(rules)


def testChildrenByAttributeAndDeletion():
    w = window()
    w.group = vanilla.Group((0, 0, 0, 0))
    w.group.one = vanilla.TextBox("auto", "One")
    w.group.two = vanilla.TextBox("auto", "Two")
    w.group.addAutoPosSizeRules(["H:|-[one]-[two]"])
    w.group.note = "a caller's attribute"
    assert [name for name, child in w.group.children()] == ["one", "two"]
    assert w.group.two.path() == "group.two" and w.group.two.root() is w
    del w.group.one
    assert [name for name, child in w.group.children()] == ["two"] and not hasattr(w.group, "one")
    assert w.group.two.frame()[0] == 0          # the rule naming the removed view went with it
    w.group.two = vanilla.TextBox((1, 2, 3, 4), "Again")
    assert w.group.two.frame() == (1, 2, 3, 4) and w.group.note == "a caller's attribute"


# ---------------------------------------------------------------------------------------------------
# Measuring and native objects

def testTextIsMeasuredInDejaVuAtTheSizeStyles():
    from vanilla import _measure

    regular = vanilla.TextBox((0, 0, 0, 0), "Proof Sections:").intrinsicSize()
    small = vanilla.TextBox((0, 0, 0, 0), "Proof Sections:", sizeStyle="small").intrinsicSize()
    mini = vanilla.TextBox((0, 0, 0, 0), "Proof Sections:", sizeStyle="mini").intrinsicSize()
    assert regular[0] / small[0] == pytest.approx(13 / 11) and small[0] / mini[0] == pytest.approx(11 / 9)
    assert regular[1] == pytest.approx(_measure.lineHeight(13))
    bold = vanilla.TextBox((0, 0, 0, 0), "Proof Sections:", sizeStyle="small")
    bold.getNSTextField().setFont_(NSFont.boldSystemFontOfSize_(11))
    assert bold.intrinsicSize()[0] > small[0]
    wrapped = bold._nsObject.sizeThatFits_(NSSize(60, 1e9))
    assert wrapped.height == pytest.approx(2 * small[1]) and wrapped.width <= 60


def testNativeObjectsRecordMessagesAndAnswerWhatWasSet():
    w = window()
    w.button = vanilla.Button((10, 10, 80, 20), "Save", sizeStyle="mini")
    native = w.button._nsObject
    native.setToolTip_("Save this proof as a file")
    native.cell().setImageScaling_(0)
    native.setImage_(NSImage.imageNamed_("NSStatusNone"))
    assert native.toolTip() == "Save this proof as a file" and native.image().name() == "NSStatusNone"
    assert native.sent("setToolTip_") == [("Save this proof as a file",)]
    assert native.cell().sent("setImageScaling_") == [(0,)]
    assert tuple(native.frame().size) == (80, 20) and tuple(native.bounds().origin) == (0, 0)
    native.setHidden_(True)
    assert not w.button.isVisible()
    native.setTitle_("Saved")
    assert w.button.getTitle() == "Saved" and native.title() == "Saved"
    check = w.check = vanilla.CheckBox((-100, 0, 0, 20), "Auto", sizeStyle="small")
    check._nsObject.sizeToFit()
    assert check.getPosSize()[2] == pytest.approx(check.intrinsicSize()[0])
    native.animator().setAlphaValue_(0.2)
    assert native.alphaValue() == 0.2 and ("animator", ("setAlphaValue_", 0.2)) in native.calls
    segmented = vanilla.SegmentedButton((0, 0, 100, 20), [{"title": "Save"}, {"title": ""}])
    menu = NSMenu.alloc().init()
    segmented._nsObject.setMenu_forSegment_(menu, 1)
    assert segmented._nsObject.menuForSegment_(1) is menu and segmented._nsObject.labelForSegment_(0) == "Save"


# ---------------------------------------------------------------------------------------------------
# Values and callbacks

def testSetNeverCallsBackAndCallbacksGetTheControl():
    seen = []
    w = window()
    w.field = vanilla.EditText((0, 0, 100, 22), "", callback=seen.append)
    w.popUp = vanilla.PopUpButton((0, 30, 100, 20), ["One", "Two"], callback=seen.append)
    w.field.set("quiet")
    w.popUp.set(1)
    assert seen == [] and w.popUp.getItem() == "Two"
    simulate.typeText(w.field, "Ab")
    assert [control.get() for control in seen] == ["Ab", "Ab"] and seen[0] is w.field
    simulate.typeText(w.field, "")
    assert len(seen) == 3 and w.field.get() == ""
    simulate.select(w.popUp, "One")
    assert seen[-1] is w.popUp and w.popUp.get() == 0
    w.popUp.setItems(["A"])
    assert (w.popUp.get(), w.popUp.getItem()) == (0, "A")


def testAFailingCallbackIsPrintedAndRecordedAndTheModelStaysConsistent(capsys):
    typed = []

    def failing(sender):
        typed.append(sender.get())
        if len(typed) == 2:
            raise RuntimeError("broken on the second character")

    w = window()
    w.field = vanilla.EditText((0, 0, 100, 22), "", callback=failing)
    assert simulate.typeText(w.field, "abc")
    assert typed == ["a", "ab", "abc"] and w.field.get() == "abc"
    assert "RuntimeError: broken on the second character" in capsys.readouterr().out
    assert len(application.callbackErrors) == 1

    def refusingDrop(sender, dropInfo):
        raise ValueError("no")

    w.list = vanilla.List((0, 30, 100, 100), ["a", "b"], dragSettings={"type": "t"},
                          selfDropSettings={"type": "t", "callback": refusingDrop})
    assert simulate.dragRows(w.list, [0], w.list, 2) is False
    assert w.list.get() == ["a", "b"] and len(application.callbackErrors) == 2


def testHiddenOrDisabledControlsTakeNoInput():
    seen = []
    w = window()
    w.button = vanilla.Button((0, 0, 50, 20), "B", callback=seen.append)
    w.group = vanilla.Group((0, 30, 100, 30))
    w.group.check = vanilla.CheckBox((0, 0, 100, 20), "C", callback=seen.append)
    w.button.enable(False)
    w.group.show(False)
    assert simulate.click(w.button) is False and simulate.check(w.group.check, True) is False
    assert seen == [] and w.group.check.get() is False
    with pytest.raises(ValueError):
        simulate.click(w.group)


# ---------------------------------------------------------------------------------------------------
# Windows

def testWindowsOpenAtTheirAutosavedPlaceAndKeepTheirSizeWithinTheNativeLimits():
    moved = []
    w = vanilla.FloatingWindow((270, 180), "Quillet", autosaveName="quillet", maxSize=(360, 800))
    w.bind("move", moved.append)
    w.open()
    assert w.getPosSize() == (100, 100, 270, 180) and w.isKey() and w._calculateTitlebarHeight() == 28
    simulate.moveWindow(w, 20, 30)
    assert w.getPosSize()[:2] == (120, 130) and moved == [w]
    native = w.getNSWindow()
    native.setMinSize_((250, 183 + 28))
    native.setMaxSize_((360, 183 + 28))
    simulate.resizeWindow(w, 500, 600)
    assert w.getPosSize()[2:] == (360, 183)
    simulate.resizeWindow(w, 100, 10)
    assert w.getPosSize()[2:] == (250, 183)
    assert tuple(native.frame().size) == (250, 211)
    # The program's own resize asks for a size before it widens the limits, as the sections list
    # does when it shows.
    w.resize(250, 503)
    assert w.getPosSize()[2:] == (250, 503)
    closing = []
    w.bind("close", closing.append)
    assert simulate.closeWindow(w) and closing == [w] and not w.isVisible()
    again = vanilla.FloatingWindow((270, 180), "Quillet", autosaveName="quillet")
    again.open()
    assert again.getPosSize()[:2] == (120, 130)
    fixed = vanilla.Window((380, 154), "Name", closable=False)
    fixed.center()
    fixed.open()
    assert simulate.closeWindow(fixed) is False and fixed.isVisible() and fixed.isKey()
    assert fixed.getPosSize()[:2] == ((1440 - 380) / 2, (900 - 154 - 28) / 2)


def testReturnPressesTheEnabledDefaultButton():
    presses = []
    w = window()
    w.ok = vanilla.Button((0, 0, 50, 20), "OK", callback=presses.append)
    assert simulate.pressKey("Return") is False
    w.setDefaultButton(w.ok)
    assert simulate.pressKey("Return") and presses == [w.ok]
    w.ok.enable(False)
    assert simulate.pressKey("Return") is False and len(presses) == 1


# ---------------------------------------------------------------------------------------------------
# Popovers

def popoverAt(behavior):
    w = window()
    w.buttonDeleteSection = vanilla.Button((-90, 154, 22, 18), "")
    pop = vanilla.Popover((170, 90), behavior=behavior)
    pop.cancelled = []
    pop.buttonCancel = vanilla.Button((-160, 60, 70, 20), "Cancel", callback=lambda sender: pop.cancelled.append(sender) or pop.close())
    pop.buttonCancel.bind(chr(27), [])
    pop.pressed = []
    pop.buttonDelete = vanilla.Button((-80, 60, 70, 20), "Delete", callback=pop.pressed.append)
    pop.closed = []
    pop.bind("did close", pop.closed.append)
    pop.open(parentView=w.buttonDeleteSection, preferredEdge="right")
    return w, pop


def testAPopoverStandsBesideItsAnchor():
    w, pop = popoverAt("transient")
    assert simulate.frameOf(pop) == (180 + 22 + 8, 154 + 9 - 45, 170, 90)
    assert simulate.frameOf(pop.buttonDelete) == (210 + 90, 118 + 60, 70, 20)
    assert pop.isOpen() and application.popovers == [pop]


@pytest.mark.parametrize("edge, anchorTop, screenPlace", [
    ("right", 700, lambda x, y: (x + 202 + 8, 900 - 600)),   # up to the screen's bottom
    ("right", -400, lambda x, y: (x + 202 + 8, 0)),          # down to the screen's top
    ("bottom", 40, lambda x, y: (0, y + 28 + 40 + 18 + 8)),   # right to the screen's left
])
def testAPopoverStaysOnTheScreen(edge, anchorTop, screenPlace):
    w = window(270, 180)
    w.anchor = vanilla.Button((0 if edge == "bottom" else 180, anchorTop, 22, 18), "")
    pop = vanilla.Popover((400, 600))
    pop.open(parentView=w.anchor, preferredEdge=edge)
    x, y = w.position()
    left, top = simulate.frameOf(pop)[:2]
    assert (x + left, y + 28 + top) == screenPlace(x, y)


@pytest.mark.parametrize("behavior, closesOutside, closesOnEscape", [
    ("transient", True, True), ("semitransient", False, True), ("applicationDefined", False, False)])
def testPopoversCloseByTheirBehaviourPressingNoButton(behavior, closesOutside, closesOnEscape):
    w, pop = popoverAt(behavior)
    simulate.clickOutside(w)
    assert pop.isOpen() is not closesOutside
    if pop.isOpen():
        simulate.pressKey("Escape")
    assert not pop.isOpen() and pop.closed == [pop] and pop.pressed == []
    # Escape presses the button bound to it only when the popover does not close by itself.
    assert pop.cancelled == ([] if closesOnEscape or closesOutside else [pop.buttonCancel])


def testAClickElsewhereClosesATransientPopoverAndStillClicks():
    w, pop = popoverAt("transient")
    clicks = []
    w.other = vanilla.Button((0, 0, 40, 20), "Other", callback=clicks.append)
    simulate.click(w.other)
    assert not pop.isOpen() and clicks == [w.other] and pop.closed == [pop]
    w.setDefaultButton(pop.buttonDelete)
    simulate.pressKey("Return")
    assert pop.pressed == [pop.buttonDelete]


def testAnchorRectanglesAndTheWindowsClosing():
    w = window(270, 503)
    w.sectionsList = vanilla.List((0, 183, 0, 0), [{"name": "A"}, {"name": "B"}], rowHeight=20,
                                  columnDescriptions=[{"title": "name"}], showColumnTitles=False)
    w.sectionsList.getNSTableView().setIntercellSpacing_(NSSize(4, 1))
    rect = w.sectionsList.getNSTableView().rectOfRow_(1)
    assert (tuple(rect.origin), tuple(rect.size)) == ((0, 21), (270, 20))
    pop = vanilla.Popover((280, 200), behavior="transient")
    pop.open(parentView=w.sectionsList.getNSTableView(), preferredEdge="right", relativeRect=rect)
    assert simulate.frameOf(pop)[:2] == (270 + 8, 183 + 21 + 10 - 100)
    w.close()
    assert not pop.isOpen()


# ---------------------------------------------------------------------------------------------------
# Lists and their drags

def sectionLists():
    calls = []

    def recorder(name, answer=True):
        def callback(sender, info=None):
            calls.append((name, sender, info if info is None or isinstance(info, list) else dict(info)))
            return answer
        return callback

    w = window(270, 400)
    settings = dict(type="proofSection", allowDropOnRow=False, allowDropBetweenRows=True, operation=NSDragOperationEvery)
    for name, rows, top in (("one", "ABCDE", 0), ("two", "VW", 200)):
        setattr(w, name, vanilla.List(
            (0, top, 0, 190), [{"active": True, "name": letter} for letter in rows],
            columnDescriptions=[{"title": "active", "cell": vanilla.CheckBoxListCell(), "width": 20},
                                {"title": "name", "editable": False}],
            selectionCallback=recorder("select"), editCallback=recorder("edit"), doubleClickCallback=recorder("double"),
            dragSettings=dict(type="proofSection", callback=recorder("drag")),
            selfDropSettings=dict(settings, callback=recorder("self")),
            selfApplicationDropSettings=dict(settings, callback=recorder("app"))))
    return w, calls


@pytest.mark.parametrize("target, copy, callback, operation", [
    ("one", False, "self", NSDragOperationMove), ("one", True, "self", NSDragOperationCopy),
    ("two", False, "app", NSDragOperationMove), ("two", True, "app", NSDragOperationCopy)])
def testDropsGoToTheSettingsOfTheirSource(target, copy, callback, operation):
    w, calls = sectionLists()
    assert simulate.dragRows(w.one, [0, 2], getattr(w, target), 1, copy=copy)
    assert [call[0] for call in calls] == ["drag", callback, callback]
    assert calls[0][1:] == (w.one, [0, 2])
    proposal, drop = calls[1][2], calls[2][2]
    assert calls[1][1] is getattr(w, target)
    assert (proposal["isProposal"], drop["isProposal"]) == (True, False)
    assert proposal["source"] is w.one and proposal["rowIndex"] == 1 and drop["operation"] == operation


def testRefusedProposalsAndDropsTheSettingsDoNotAllow():
    w, calls = sectionLists()
    w.two._selfApplicationDropSettings["callback"] = lambda sender, info: calls.append("proposed") or None
    assert simulate.dragRows(w.one, [0], w.two, 0) is False and calls[-1] == "proposed"
    w.two._selfApplicationDropSettings = None
    assert simulate.dragRows(w.one, [0], w.two, 0) is False
    w.one._selfDropSettings["type"] = "other"
    assert simulate.dragRows(w.one, [0], w.one, 0) is False
    w.one._selfDropSettings.update(type="proofSection", allowsDropBetweenRows=False)
    del w.one._selfDropSettings["allowDropBetweenRows"]
    assert simulate.dragRows(w.one, [0], w.one, 0) is False
    assert not any(call[0] == "self" for call in calls if isinstance(call, tuple))
    with pytest.raises(ValueError):
        simulate.dragRows(w.one, [9], w.one, 0)
    with pytest.raises(ValueError):
        simulate.dragRows(w.one, [0], w.one, 6)


def testSelectingEditingAndDoubleClickingRows():
    w, calls = sectionLists()
    w.one.setSelection([3, 1, 9])
    assert w.one.getSelection() == [1, 3] and calls == []
    simulate.selectRows(w.one, [0, 2])
    assert calls[-1][0] == "select" and w.one.getSelection() == [0, 2]
    simulate.setCell(w.one, 1, "active", False)
    assert w.one[1] == {"active": False, "name": "B"} and calls[-1][0] == "edit"
    with pytest.raises(ValueError):
        simulate.setCell(w.one, 1, "name", "X")
    simulate.doubleClickRow(w.one, 4)
    assert [call[0] for call in calls[-2:]] == ["select", "double"] and w.one.getSelection() == [4]
    w.one[0]["name"] = "Renamed"
    assert w.one.get()[0]["name"] == "Renamed"
    w.one.set([{"name": "Z"}])
    assert w.one.getSelection() == [] and len(w.one) == 1


# ---------------------------------------------------------------------------------------------------
# Menus

def testMenuItemsCallTheirFunctionOrTheirTargetsAction():
    chosen = []
    plain = NSMenuItem("New Proof", chosen.append)
    wrapped = NSMenuItem.alloc().initWithTitle_action_keyEquivalent_("Save As...", "", "")
    wrapper = VanillaCallbackWrapper(chosen.append)
    wrapped.setTarget_(wrapper)
    wrapped.setAction_("action:")
    disabled = NSMenuItem("Go to Saved File", chosen.append)
    disabled.setEnabled_(False)
    submenu = NSMenu.alloc().init()
    submenu.addItem_(NSMenuItem("Inner", chosen.append))
    parent = NSMenuItem.alloc().initWithTitle_action_keyEquivalent_("More", "", "")
    parent.setSubmenu_(submenu)
    menu = NSMenu.alloc().init()
    for item in (plain, NSMenuItem.separatorItem(), wrapped, disabled, parent):
        menu.addItem_(item)
    assert simulate.chooseMenuItem(menu, "New Proof") and simulate.chooseMenuItem(menu, "Save As...")
    assert simulate.chooseMenuItem(menu, "Go to Saved File") is False
    assert simulate.chooseMenuItem(menu, "More/Inner")
    assert chosen == [plain, wrapped, submenu.itemAtIndex_(0)]
    with pytest.raises(ValueError):
        simulate.chooseMenuItem(menu, "Missing")
    # Popping a menu up with no one to show it chooses nothing and is recorded.
    assert menu.popUpMenuPositioningItem_atLocation_inView_(None, (0, 20), "view") is False
    assert menu.popUps == [(None, (0, 20), "view")] and len(chosen) == 3
