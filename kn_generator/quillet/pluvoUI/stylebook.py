"""Control constants of the pluvoUI kit: the size styles and text alignments by their shorthands, the
system font sizes that go with them, a monospaced font, the check box's extra left padding, the kit's
paddings and its debug background colour."""
from AppKit import (NSColor, NSControlSizeLarge, NSControlSizeMini, NSControlSizeRegular, NSControlSizeSmall,
                    NSFont, NSTextAlignmentCenter, NSTextAlignmentLeft, NSTextAlignmentNatural,
                    NSTextAlignmentRight)

padding = {"suffix": 2, "controlPaddingVertical": 4}
debugBGColor = NSColor.colorWithHue_saturation_brightness_alpha_(0.12, 0.7, 1, 0.15)

sizeStyleConstants = {
    "large": NSControlSizeLarge,
    "regular": NSControlSizeRegular,
    "small": NSControlSizeSmall,
    "mini": NSControlSizeMini,
}

paddingForSize = {"regular": 0, "small": 2, "mini": 4}


def _lookup(table, shorthand):
    """The table's entry for the shorthand, else its "regular" entry (unhashable shorthands too)."""
    try:
        return table.get(shorthand, table["regular"])
    except TypeError:
        return table["regular"]


def textAlign(shorthand):
    if shorthand == "left":
        return NSTextAlignmentLeft
    if shorthand == "center":
        return NSTextAlignmentCenter
    if shorthand == "right":
        return NSTextAlignmentRight
    return NSTextAlignmentNatural


def sizeStyle(shorthand):
    return _lookup(sizeStyleConstants, shorthand)


def fontSize(shorthand):
    if shorthand == "mini":
        return NSFont.systemFontSizeForControlSize_(sizeStyle("mini"))
    if shorthand == "small":
        return NSFont.smallSystemFontSize()
    return NSFont.systemFontSize()


def monospacedFont(size, weight=0.0):
    """The monospaced system font; the user's fixed-pitch font where that cannot be made."""
    try:
        return NSFont.monospacedSystemFontOfSize_weight_(size, weight)
    except Exception:
        return NSFont.userFixedPitchFontOfSize_(size)


def vanillaCheckboxPaddingLeftAtSizeStyle(shorthand):
    return _lookup(paddingForSize, shorthand)
