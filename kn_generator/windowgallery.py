"""The toolkit's gallery: one window with every control class, each reporting to a label beside it
(`<name>Value`, the JSON of the last value its callback saw), two lists that drag rows to each
other, two boxes laid out by the plug-in window's file box rules, a transient popover, and the
plug-in window's control kit with the engine's icons."""
import json

import vanilla
from AppKit import NSDragOperationCopy, NSDragOperationMove, NSImage

FILE_BOX_RULES = [
    "H:|[spaceLeft(>=1)][buttonFileNew(48)]-[buttonFileOpen(==buttonFileNew)]-[buttonFileSave(70)][spaceRight(==spaceLeft)][spaceSettingsUI(35)]|",
    "V:|-0-[buttonFileNew]-1-|",
    "V:|-0-[buttonFileOpen]-1-|",
    "V:|-0-[buttonFileSave]-1-|",
]
LIST_COLUMNS = [{"title": "active", "cell": vanilla.CheckBoxListCell(), "width": 20}, {"title": "name", "editable": False}]
ROW_TYPE = "galleryRow"
ALIGNMENT_ICONS = ("text-align-left", "text-align-center", "text-align-right", "text-align-justified")


def _camelCase(codeName):
    head, *rest = codeName.split("-")
    return head + "".join(part.capitalize() for part in rest)


def _report(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


def _fileBox(posSize):
    box = vanilla.Box(posSize)
    for name in ("spaceLeft", "spaceRight", "spaceSettingsUI"):
        setattr(box, name, vanilla.Group("auto"))
    box.buttonFileNew = vanilla.Button("auto", "New", sizeStyle="mini")
    box.buttonFileOpen = vanilla.Button("auto", "Open", sizeStyle="mini")
    box.buttonFileSave = vanilla.Button("auto", "Save", sizeStyle="mini")
    return box


class Gallery(object):
    """The gallery window `w`, and its popover `popover` while one has been made."""

    def __init__(self):
        self.okPresses = 0
        self.popover = None
        w = self.w = vanilla.Window((940, 400), "Toolkit Gallery", autosaveName="gallery")
        w.autoBox = _fileBox((10, 10, 250, 26))
        w.autoBox.addAutoPosSizeRules(FILE_BOX_RULES)
        w.autoBoxWide = _fileBox((10, 46, 340, 26))
        w.autoBoxWide.addAutoPosSizeRules(FILE_BOX_RULES)

        rows = [
            ("editText", vanilla.EditText((10, 86, 160, 22), "", callback=self.reported, placeholder="Type here")),
            ("checkBox", vanilla.CheckBox((10, 116, 160, 22), "Check Box", callback=self.reported)),
            ("popUp", vanilla.PopUpButton((10, 146, 160, 22), ["One", "Two", "Three"], callback=self.reported)),
            ("segmented", vanilla.SegmentedButton((10, 176, 160, 24), [{"title": "L"}, {"title": "C"}, {"title": "R"}],
                                                  callback=self.reported, sizeStyle="regular")),
            ("radioGroup", vanilla.RadioGroup((10, 208, 160, 40), ["Points", "Millimetres"], callback=self.reported, sizeStyle="small")),
            ("textEditor", vanilla.TextEditor((10, 256, 160, 60), "", callback=self.reported)),
            ("pathControl", vanilla.PathControl((10, 326, 160, 22), None, callback=self.reported, pathStyle="popUp", sizeStyle="small")),
        ]
        for name, control in rows:
            setattr(w, name, control)
            top = control.getPosSize()[1]
            setattr(w, name + "Value", vanilla.TextBox((180, top + 3, 170, 17), "", sizeStyle="small"))
        w.pathControl.set("file:///tmp")

        dropSettings = {"type": ROW_TYPE, "allowsDropOnRows": False, "allowsDropBetweenRows": True,
                        "operation": NSDragOperationMove, "callback": self.ownDrop}
        otherSettings = {"type": ROW_TYPE, "allowDropOnRow": False, "allowDropBetweenRows": True,
                         "operation": NSDragOperationCopy, "callback": self.otherDrop}
        for name, names, left in (("list", "ABCDE", 370), ("list2", "VW", 495)):
            items = [{"active": True, "name": letter} for letter in names]
            control = vanilla.List((left, 10, 115, 130), items, columnDescriptions=LIST_COLUMNS, showColumnTitles=False,
                                   rowHeight=20, editCallback=self.listChanged,
                                   dragSettings={"type": ROW_TYPE, "callback": self.dragged},
                                   selfDropSettings=dict(dropSettings), selfApplicationDropSettings=dict(otherSettings))
            setattr(w, name, control)
            setattr(w, name + "Value", vanilla.TextBox((left, 146, 115, 17), "", sizeStyle="small"))
            self.listChanged(control)

        w.horizontalLine = vanilla.HorizontalLine((370, 172, 240, 1))
        w.imageView = vanilla.ImageView((370, 184, 24, 24))
        w.imageView.setImage(imageObject=NSImage.imageNamed_("NSStatusAvailable"))
        w.verticalLine = vanilla.VerticalLine((404, 184, 1, 24))
        w.group = vanilla.Group((414, 184, -10, 24))
        w.group.label = vanilla.TextBox((0, 4, 0, 17), "A group with a text box", sizeStyle="small")
        w.popoverButton = vanilla.Button((370, 220, 120, 22), "Popover", callback=self.openPopover)
        w.popoverValue = vanilla.TextBox((500, 223, 110, 17), "closed", sizeStyle="small")
        self._addKit(w)
        w.okValue = vanilla.TextBox((-200, -37, 90, 17), "0", alignment="right", sizeStyle="small")
        w.okButton = vanilla.Button((-100, -40, 90, 22), "OK", callback=self.pressedOK)
        w.setDefaultButton(w.okButton)
        w.open()

    def _addKit(self, w):
        """The control kit in the right-hand column, each control reporting to `<name>Value`."""
        from kn_generator.quillet import icons, pluvoUI

        left, width, valueLeft = 630, 190, 830
        w.kitDivider = pluvoUI.Divider("Units of Measurement", left, 0, -10)
        rows = [
            ("kitTextInput", 66, pluvoUI.TextInput(x=left, y=66, inputWidth=46, suffix="pt", callback=self.kitReported)),
            ("kitToggle", 100, pluvoUI.TextInputAndCheckbox(
                showWhenCheckboxIs=False, valueWhenTextInputHidden="auto", checkboxLabel="Auto", x=left, y=100,
                width=width, sizeStyle="small", callback=self.kitReported)),
            ("kitSizePair", 134, pluvoUI.WidthHeightInputs(unitShorthand="mm", x=left, y=134, width=width, sizeStyle="small",
                                                           callback=self.kitReported)),
            ("kitSplitButton", 170, pluvoUI.ButtonWithDropdownButton(
                "Save", [{"title": title, "callback": self.kitMenuChosen} if title != "----" else title
                         for title in ("Save", "Save As...", "----", "Go to Saved File")],
                x=left, y=170, width=90, sizeStyle="small", mainButtonCallback=self.kitMainPressed)),
            ("kitAlignment", 202, vanilla.SegmentedButton(
                (left, 202, 120, 22), [{"imageObject": icons.getNSImage(of=name), "width": 30} for name in ALIGNMENT_ICONS],
                callback=self.reported, sizeStyle="regular")),
        ]
        for name, top, control in rows:
            setattr(w, name, control)
            setattr(w, name + "Value", vanilla.TextBox((valueLeft, top + 5, -10, 17), "", sizeStyle="small"))
        w.kitIcons = vanilla.Group((left, 236, -10, 24))
        for index, codeName in enumerate(icons.customIconsLexicon):
            view = vanilla.ImageView((index * 26, 4, 16, 16))
            view.setImage(imageObject=icons.getNSImage(of=codeName, color="red" if codeName.startswith("arrows") else None))
            setattr(w.kitIcons, _camelCase(codeName), view)

    def kitReported(self, sender, newValue=None, valueName=None):
        getattr(self.w, sender._attributeName + "Value").set(_report(newValue))

    def kitMainPressed(self, sender):
        self.w.kitSplitButtonValue.set(_report("main"))

    def kitMenuChosen(self, sender):
        self.w.kitSplitButtonValue.set(_report(sender.title()))

    def reported(self, sender):
        value = getattr(self.w, sender._attributeName + "Value")
        value.set(_report(sender.get()))

    def pressedOK(self, sender):
        self.okPresses += 1
        self.w.okValue.set(_report(self.okPresses))

    def listChanged(self, sender):
        value = getattr(self.w, sender._attributeName + "Value")
        value.set(_report([row["name"] for row in sender.get()]))

    def dragged(self, sender, indexes):
        sender.draggedIndexes = list(indexes)

    def ownDrop(self, sender, dropInfo):
        if dropInfo["isProposal"]:
            return True
        rows = sender.get()
        moving = [rows[index] for index in sender.draggedIndexes]
        gap = dropInfo["rowIndex"] - sum(1 for index in sender.draggedIndexes if index < dropInfo["rowIndex"])
        if dropInfo["operation"] == NSDragOperationCopy:
            moving = [dict(row) for row in moving]
            gap = dropInfo["rowIndex"]
        else:
            rows = [row for index, row in enumerate(rows) if index not in sender.draggedIndexes]
        rows[gap:gap] = moving
        sender.set(rows)
        sender.setSelection(list(range(gap, gap + len(moving))))
        self.listChanged(sender)
        return True

    def otherDrop(self, sender, dropInfo):
        if dropInfo["isProposal"]:
            return True
        source = dropInfo["source"]
        copies = [dict(source[index]) for index in source.draggedIndexes]
        rows = sender.get()
        gap = dropInfo["rowIndex"]
        rows[gap:gap] = copies
        sender.set(rows)
        sender.setSelection(list(range(gap, gap + len(copies))))
        self.listChanged(sender)
        return True

    def openPopover(self, sender):
        popover = self.popover = vanilla.Popover((170, 90), behavior="transient")
        popover.textMessage = vanilla.TextBox((10, 12, -9, 40), "A transient popover", alignment="center")
        popover.buttonClose = vanilla.Button((-80, 60, 70, 20), "Close", callback=lambda button: popover.close())
        popover.bind("did close", self.popoverClosed)
        popover.open(parentView=sender, preferredEdge="right")
        self.w.popoverValue.set("open")

    def popoverClosed(self, popover):
        self.w.popoverValue.set("closed")
