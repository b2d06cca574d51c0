"""Dividers between groups of controls."""
import vanilla
from AppKit import NSColor, NSFont


class Divider(vanilla.Group):
    """Divider with padding and optional heading.

        self.w.unitsDivider = Divider("Units of Measurement", x=10, y=120)
        nextTop = 120 + self.w.unitsDivider.getHeight()
    """

    def __init__(self, text=None, x=0, y=0, xRight=None, debug=False):
        self.height = 68 if text else 41
        if xRight is None and x >= 0:
            xRight = x * -1
        elif xRight is None:
            xRight = 0
        super().__init__((x, y, xRight, self.height))
        if debug:
            self._nsObject.setBackgroundColor_(NSColor.colorWithHue_saturation_brightness_alpha_(0.12, 0.7, 1, 0.5))
        self.line = vanilla.HorizontalLine((0, 20, 0, 1))
        if text:
            self.text = vanilla.TextBox((0, 35, 0, 17), text, alignment="center")
            self.text._nsObject.setAlphaValue_(0.5)
            self.text._nsObject.setFont_(NSFont.boldSystemFontOfSize_(NSFont.systemFontSize()))

    def getHeight(self):
        return self.height
