"""Width and height inputs side by side, each marked by its arrow icon and followed by the unit's
shorthand; the pair takes and gives (width, height)."""
import vanilla

from .. import icons
from . import stylebook
from .pluvoFieldEntry import TextInput, fieldHeight, reportChange, settledWidth


def _item(sequence, index):
    """Item `index` of a sequence; an empty text where the sequence is shorter."""
    return sequence[index] if len(sequence) > index else ""


class WidthHeightInputs(vanilla.Group):

    def __init__(self, values=(), placeholders=(), callback=None, valueName=None, x=0, y=0, width=None,
                 autoPosSize=False, sizeStyle="regular", unitShorthand="", tooltip="", debug=False):
        self.valueName = valueName
        self.callback = callback
        padding = stylebook.padding["controlPaddingVertical"]
        self.containerHeight = fieldHeight(sizeStyle) + 2 * padding
        width = settledWidth(x, width)
        super().__init__("auto" if autoPosSize else (x, y, width, self.containerHeight))
        view = self._nsObject
        if tooltip:
            view.setToolTip_(tooltip)
        if debug:
            view.setBackgroundColor_(stylebook.debugBGColor)
        if not placeholders:
            placeholders = ("", "")
        for name, index, icon in (("widthInput", 0, "arrows-horizontal"), ("heightInput", 1, "arrows-vertical")):
            setattr(self, name, TextInput(autoPosSize=True, placeholder=_item(placeholders, index), sizeStyle=sizeStyle,
                                          debug=debug, textAlign="right",
                                          prefixImage=icons.getNSImage(of=icon, color="controlTextColor"),
                                          suffix=unitShorthand, callback=self.intermediateCallback))
        self.set(values)
        self.addAutoPosSizeRules(rules=["H:|[widthInput]-8-[heightInput(==widthInput)]|"])

    def get(self):
        return (self.widthInput.get(), self.heightInput.get())

    def set(self, values):
        """Sets (width, height); a shorter sequence leaves the missing input empty, extra items are
        ignored, and None or an empty sequence changes nothing."""
        if not values:
            return
        self.widthInput.set(_item(values, 0))
        self.heightInput.set(_item(values, 1))

    def intermediateCallback(self, sender=None, newValue=None, valueName=None):
        reportChange(self)

    def enable(self, enabledStatus):
        self.widthInput.enable(enabledStatus)
        self.heightInput.enable(enabledStatus)

    def getHeight(self):
        return self.containerHeight
