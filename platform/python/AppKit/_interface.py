"""The AppKit interface names that the proof engine's plug-in window takes in when it runs inside a
font editor: the constants with AppKit's values, and small value classes for colours, sizes, fonts,
images, views and attributed strings. Nothing is drawn on Linux; these let the engine load."""
import collections

NSTextAlignmentLeft = 0
NSTextAlignmentCenter = 1
NSTextAlignmentRight = 2
NSTextAlignmentJustified = 3
NSTextAlignmentNatural = 4
NSLineBreakByTruncatingTail = 4
NSLineBreakByTruncatingMiddle = 5
NSImageOnly = 1
NSImageLeft = 2
NSImageScaleProportionallyDown = 0
NSDragOperationCopy = 1
NSDragOperationEvery = 0xFFFFFFFFFFFFFFFF
NSNoBorder = 0
NSWindowAnimationBehaviorDocumentWindow = 3
NSWindowAnimationBehaviorAlertPanel = 5
NSTableViewStyleInset = 2
NSFontAttributeName = "NSFont"

NSSize = collections.namedtuple("NSSize", ["width", "height"])


class NSColor(object):
    def __init__(self, red, green, blue, alpha):
        self.components = (red, green, blue, alpha)

    @classmethod
    def colorWithCalibratedRed_green_blue_alpha_(cls, red, green, blue, alpha):
        return cls(red, green, blue, alpha)

    @classmethod
    def colorWithCalibratedWhite_alpha_(cls, white, alpha):
        return cls(white, white, white, alpha)


class NSFont(object):
    def __init__(self, name, size):
        self.name, self.size = name, size

    @classmethod
    def systemFontOfSize_(cls, size):
        return cls(None, size)

    @classmethod
    def fontWithName_size_(cls, name, size):
        return cls(name, size)


class NSAttributedString(object):
    def __init__(self, text="", attributes=None):
        self.text, self.attributes = text, dict(attributes or {})

    @classmethod
    def alloc(cls):
        return cls()

    def initWithString_attributes_(self, text, attributes):
        self.text, self.attributes = text, dict(attributes or {})
        return self

    def string(self):
        return self.text


class NSImage(object):
    @classmethod
    def imageNamed_(cls, name):
        return None


class NSView(object):
    pass
