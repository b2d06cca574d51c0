"""The kit's one-line text input: an entry field with an optional prefix (a text or an image) before
it and an optional suffix text after it, in a group whose height leaves the kit's vertical padding
above and below the field."""
import traceback

import vanilla

from . import stylebook

# Entry field heights by size style; any other style takes the regular one.
FIELD_HEIGHTS = {"mini": 16, "small": 19, "regular": 22}
GAP = 3


def fieldHeight(sizeStyle):
    return FIELD_HEIGHTS.get(sizeStyle, FIELD_HEIGHTS["regular"]) if isinstance(sizeStyle, str) else FIELD_HEIGHTS["regular"]


def reportChange(control):
    """Calls the control's owner with `sender`, `newValue` and `valueName`; a failure there, reading
    the value included, is printed and the event ends normally."""
    if not control.callback:
        return
    try:
        control.callback(sender=control, newValue=control.get(), valueName=control.valueName)
    except Exception:
        print(traceback.format_exc())


def settledWidth(x, width):
    """A width not given keeps the same margin on the right as `x` leaves on the left."""
    if width is None:
        return -x if x >= 0 else 0
    return width


class TextInput(vanilla.Group):
    """A one-line text input. `callback` is called after every edit with `sender` (the input),
    `newValue` (its text) and `valueName` (None).

    With `inputWidth` the field is that wide and the input asks for the width of its prefix, field
    and suffix; without it the field takes what the prefix and suffix leave."""

    def __init__(self, *, autoPosSize=False, x=0, y=0, width=None, inputWidth=None, placeholder=None, value="",
                 sizeStyle="regular", debug=False, textAlign=None, prefix=None, prefixImage=None, suffix=None,
                 callback=None):
        self._entryCallback = callback
        self._inputWidth = inputWidth
        self._fieldHeight = fieldHeight(sizeStyle)
        padding = stylebook.padding["controlPaddingVertical"]
        height = self._fieldHeight + 2 * padding
        self._height = height
        labelStyle = sizeStyle if sizeStyle in FIELD_HEIGHTS else "regular"

        # Prefix and suffix are measured before the group is placed, so that a group without a
        # width given can ask for its own.
        prefixView, prefixWidth = None, 0.0
        if prefixImage is not None:
            imageWidth, imageHeight = (float(value) or 16.0 for value in prefixImage.size())
            prefixView = vanilla.ImageView((0, round((height - imageHeight) / 2.0), imageWidth, imageHeight))
            prefixView.setImage(imageObject=prefixImage)
            prefixWidth = imageWidth
        elif prefix:
            prefixView, prefixWidth = self._label(prefix, labelStyle, height)
        suffixView, suffixWidth = (None, 0.0)
        if suffix:
            suffixView, suffixWidth = self._label(suffix, labelStyle, height)
        self._prefixWidth, self._suffixWidth = prefixWidth, suffixWidth

        if autoPosSize:
            posSize = "auto"
        elif width is None and inputWidth is not None:
            posSize = (x, y, self._intrinsicWidth(), height)
        else:
            posSize = (x, y, settledWidth(x, width), height)
        super().__init__(posSize)
        if debug:
            self._nsObject.setBackgroundColor_(stylebook.debugBGColor)

        fieldLeft = prefixWidth + GAP if prefixView is not None else 0.0
        if inputWidth is not None:
            fieldWidth = inputWidth
        else:
            fieldWidth = -(suffixWidth + GAP) if suffixView is not None else 0
        if prefixView is not None:
            self.prefix = prefixView
        self.field = vanilla.EditText((fieldLeft, padding, fieldWidth, self._fieldHeight), "",
                                      callback=self._fieldEdited, placeholder=placeholder, sizeStyle=labelStyle)
        if textAlign is not None:
            self.field.getNSTextField().setAlignment_(stylebook.textAlign(textAlign))
        if suffixView is not None:
            _, top, _, labelHeight = suffixView.getPosSize()
            left = fieldLeft + inputWidth + GAP if inputWidth is not None else -suffixWidth
            suffixView.setPosSize((left, top, suffixWidth, labelHeight))
            self.suffix = suffixView
        self.set(value)

    def _label(self, text, sizeStyle, height):
        label = vanilla.TextBox((0, 0, 0, 0), text, sizeStyle=sizeStyle)
        width, lineHeight = label.intrinsicSize()
        width = float(int(width) + 1)
        label.setPosSize((0, round((height - lineHeight) / 2.0), width, round(lineHeight)))
        return label, width

    def _intrinsicWidth(self):
        width = float(self._inputWidth or 0)
        if self._prefixWidth:
            width += self._prefixWidth + GAP
        if self._suffixWidth:
            width += self._suffixWidth + GAP
        return width

    def intrinsicSize(self):
        if self._inputWidth is None:
            return None
        return (self._intrinsicWidth(), float(self._height))

    def _fieldEdited(self, sender):
        callback = self._entryCallback
        if callback:
            callback(sender=self, newValue=self.get(), valueName=None)

    def get(self):
        text = self.field.get()
        return "" if text is None else str(text)

    def set(self, value):
        if value is not None:
            self.field.set(str(value))

    def setPlaceholder(self, placeholder):
        self.field.setPlaceholder(placeholder)

    def enable(self, onOff):
        super().enable(onOff)
        self.field.enable(onOff)

    def selectAll(self):
        self.field.selectAll()

    def getNSTextField(self):
        return self.field.getNSTextField()

    def getHeight(self):
        return self._height
