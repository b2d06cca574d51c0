"""The AppKit interface names that the proof engine's plug-in window takes in when it runs inside a
font editor: the constants with AppKit's values, and small value classes for colours, sizes, fonts,
images, menus, views and attributed strings. They hold values only; the window toolkit's renderer
draws them."""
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
NSDragOperationNone = 0
NSDragOperationCopy = 1
NSDragOperationLink = 2
NSDragOperationGeneric = 4
NSDragOperationMove = 16
NSDragOperationEvery = 0xFFFFFFFFFFFFFFFF
NSNoBorder = 0
NSWindowAnimationBehaviorDocumentWindow = 3
NSWindowAnimationBehaviorAlertPanel = 5
NSTableViewStyleInset = 2
NSFontAttributeName = "NSFont"
NSForegroundColorAttributeName = "NSColor"
NSControlSizeRegular = 0
NSControlSizeSmall = 1
NSControlSizeMini = 2
NSControlSizeLarge = 3
NSControlStateValueOff = 0
NSControlStateValueOn = 1
NSControlStateValueMixed = -1
NSOffState, NSOnState, NSMixedState = 0, 1, -1
NSBezelBorder = 2
NSLineBorder = 1
NSImageScaleAxesIndependently = 1
NSImageScaleNone = 2
NSImageScaleProportionallyUpOrDown = 3
NSImageLeading = 7
NSImageTrailing = 8
NSImageRight = 3
NSImageAbove = 5
NSImageBelow = 4
NSNoImage = 0
NSLineBreakByWordWrapping = 0
NSLineBreakByClipping = 2
NSFontWeightRegular = 0.0
NSFontWeightBold = 0.4

NSSize = collections.namedtuple("NSSize", ["width", "height"])
NSPoint = collections.namedtuple("NSPoint", ["x", "y"])
NSRect = collections.namedtuple("NSRect", ["origin", "size"])


def NSMakeRect(x, y, width, height):
    return NSRect(NSPoint(x, y), NSSize(width, height))


def NSMakeSize(width, height):
    return NSSize(width, height)


# Sizes of the system font: the regular, small and mini control sizes; any other control size
# answers the regular size.
_controlFontSizes = {NSControlSizeRegular: 13.0, NSControlSizeSmall: 11.0, NSControlSizeMini: 9.0, NSControlSizeLarge: 13.0}


class _NamedColors(type):
    """`NSColor.redColor()`, `NSColor.secondaryLabelColor()` ...: any class message ending in "Color"
    answers the named colour."""

    def __getattr__(cls, name):
        if name.endswith("Color") and not name.startswith("_"):
            return lambda: cls.named(name[: -len("Color")])
        raise AttributeError(name)


class NSColor(object, metaclass=_NamedColors):
    """A colour: either components (red, green, blue, alpha in 0 to 1) or a system colour by name
    ("secondaryLabel", "controlText", "red" ...), whose components the renderer takes from its palette."""

    def __init__(self, red=0.0, green=0.0, blue=0.0, alpha=1.0, name=None):
        self.components = (red, green, blue, alpha)
        self.name = name

    @classmethod
    def named(cls, name):
        return cls(name=name)

    @classmethod
    def colorWithCalibratedRed_green_blue_alpha_(cls, red, green, blue, alpha):
        return cls(red, green, blue, alpha)

    colorWithSRGBRed_green_blue_alpha_ = colorWithCalibratedRed_green_blue_alpha_
    colorWithRed_green_blue_alpha_ = colorWithCalibratedRed_green_blue_alpha_

    @classmethod
    def colorWithCalibratedWhite_alpha_(cls, white, alpha):
        return cls(white, white, white, alpha)

    colorWithWhite_alpha_ = colorWithCalibratedWhite_alpha_

    @classmethod
    def colorWithHue_saturation_brightness_alpha_(cls, hue, saturation, brightness, alpha):
        import colorsys

        red, green, blue = colorsys.hsv_to_rgb(hue % 1.0 if hue != 1 else 1.0, saturation, brightness)
        return cls(red, green, blue, alpha)

    colorWithCalibratedHue_saturation_brightness_alpha_ = colorWithHue_saturation_brightness_alpha_

    def colorWithAlphaComponent_(self, alpha):
        return NSColor(self.components[0], self.components[1], self.components[2], alpha, self.name)

    def alphaComponent(self):
        return self.components[3]

    def __eq__(self, other):
        return isinstance(other, NSColor) and (self.components, self.name) == (other.components, other.name)

    def __hash__(self):
        return hash((self.components, self.name))

    def __repr__(self):
        if self.name:
            return "NSColor(%s)" % self.name
        return "NSColor(%g, %g, %g, %g)" % self.components


class NSFont(object):
    """A font by name and size; `weight` "regular", "bold" or "mono" tells the system fonts apart."""

    def __init__(self, name, size, weight="regular"):
        self.name, self.size, self.weight = name, size, weight

    @classmethod
    def systemFontOfSize_(cls, size):
        return cls(None, size)

    @classmethod
    def boldSystemFontOfSize_(cls, size):
        return cls(None, size, "bold")

    @classmethod
    def systemFontOfSize_weight_(cls, size, weight):
        return cls(None, size, "bold" if weight >= NSFontWeightBold else "regular")

    @classmethod
    def monospacedSystemFontOfSize_weight_(cls, size, weight):
        return cls("monospace", size, "mono")

    @classmethod
    def monospacedDigitSystemFontOfSize_weight_(cls, size, weight):
        return cls(None, size, "bold" if weight >= NSFontWeightBold else "regular")

    @classmethod
    def userFixedPitchFontOfSize_(cls, size):
        return cls("monospace", size or 13.0, "mono")

    @classmethod
    def fontWithName_size_(cls, name, size):
        weight = "bold" if name and "bold" in name.lower() else ("mono" if name and "mono" in name.lower() else "regular")
        return cls(name, size, weight)

    @classmethod
    def systemFontSize(cls):
        return 13.0

    @classmethod
    def smallSystemFontSize(cls):
        return 11.0

    @classmethod
    def labelFontSize(cls):
        return 10.0

    @classmethod
    def systemFontSizeForControlSize_(cls, controlSize):
        return _controlFontSizes.get(controlSize, 13.0)

    def pointSize(self):
        return self.size

    def fontName(self):
        return self.name or (".SFNS-Bold" if self.weight == "bold" else ".SFNS-Regular")

    def __eq__(self, other):
        return isinstance(other, NSFont) and (self.name, self.size, self.weight) == (other.name, other.size, other.weight)

    def __hash__(self):
        return hash((self.name, self.size, self.weight))

    def __repr__(self):
        return "NSFont(%s, %g, %s)" % (self.name, self.size, self.weight)


class NSAttributedString(object):
    def __init__(self, text="", attributes=None):
        self.text, self.attributes = text, dict(attributes or {})

    @classmethod
    def alloc(cls):
        return cls()

    def initWithString_attributes_(self, text, attributes):
        self.text, self.attributes = text, dict(attributes or {})
        return self

    def initWithString_(self, text):
        return self.initWithString_attributes_(text, None)

    def string(self):
        return self.text

    def length(self):
        return len(self.text)


# The system images that the plug-in window names; `imageNamed_` answers None for any other name,
# as AppKit does for a name it does not know.
systemImageNames = (
    "NSStatusNone", "NSStatusAvailable", "NSStatusUnavailable", "NSStatusPartiallyAvailable",
    "NSSmartBadgeTemplate", "NSRefreshTemplate", "NSAddTemplate", "NSRemoveTemplate", "NSActionTemplate",
    "NSGoRightTemplate", "NSGoLeftTemplate", "NSFolder", "NSCaution", "NSInfo", "NSMenuOnStateTemplate",
    "NSStopProgressTemplate", "NSRevealFreestandingTemplate", "NSFollowLinkFreestandingTemplate",
)


def _pdfPageSize(path):
    """The first page's media box of a PDF file, in points, or None."""
    import re

    try:
        with open(path, "rb") as handle:
            data = handle.read(1 << 20)
    except OSError:
        return None
    match = re.search(rb"/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\]", data)
    if match is None:
        return None
    x0, y0, x1, y1 = (float(value) for value in match.groups())
    return NSSize(abs(x1 - x0), abs(y1 - y0))


class NSImage(object):
    """An image: a system image by name, or a file read by reference. `tint` is the colour a tinted
    copy is drawn in; a template is drawn in the text colour."""

    _cache = {}

    def __init__(self, name=None, path=None, size=None):
        self._name = name
        self.path = path
        self._size = size
        self.template = bool(name and name.endswith("Template"))
        self.tint = None

    @classmethod
    def imageNamed_(cls, name):
        if name not in systemImageNames:
            return None
        if name not in cls._cache:
            cls._cache[name] = cls(name=name, size=NSSize(16.0, 16.0) if name.endswith("Template") else NSSize(14.0, 14.0))
        return cls._cache[name]

    @classmethod
    def alloc(cls):
        return cls()

    def init(self):
        return self

    def initByReferencingURL_(self, url):
        path = url.path() if hasattr(url, "path") else str(url)
        self.path = path
        self._size = None
        return self

    def initByReferencingFile_(self, path):
        self.path = path
        self._size = None
        return self

    initWithContentsOfFile_ = initByReferencingFile_

    def initWithSize_(self, size):
        self._size = NSSize(*size)
        return self

    def name(self):
        return self._name

    def size(self):
        if self._size is None and self.path:
            self._size = _pdfPageSize(self.path) or NSSize(0.0, 0.0)
        return self._size or NSSize(0.0, 0.0)

    def setSize_(self, size):
        self._size = NSSize(*size)

    def isTemplate(self):
        return self.template

    def setTemplate_(self, flag):
        self.template = bool(flag)

    def tintedImageWithColor_(self, color):
        """A new image of the same picture drawn in `color`."""
        image = NSImage(self._name, self.path, self._size)
        image.template = False
        image.tint = color
        return image

    def __repr__(self):
        return "NSImage(%s)" % (self._name or self.path)


class NSMenuItem(object):
    """A menu item. `NSMenuItem(title, function)` makes an item that calls `function(item)` when it is
    chosen; an item with a target and an action calls the target's method named by the action."""

    def __init__(self, title="", function=None):
        self._title = title
        self._function = function
        self._action = None
        self._target = None
        self._keyEquivalent = ""
        self._submenu = None
        self._state = 0
        self._enabled = True
        self._image = None
        self._attributedTitle = None
        self._representedObject = None
        self._separator = False
        self._toolTip = None
        self._hidden = False
        self.menu = None

    @classmethod
    def alloc(cls):
        return cls()

    def init(self):
        return self

    def initWithTitle_action_keyEquivalent_(self, title, action, keyEquivalent):
        self._title = title
        self._action = action or None
        self._keyEquivalent = keyEquivalent or ""
        return self

    @classmethod
    def separatorItem(cls):
        item = cls()
        item._separator = True
        item._enabled = False
        return item

    def isSeparatorItem(self):
        return self._separator

    def title(self):
        return self._title

    def setTitle_(self, title):
        self._title = title

    def attributedTitle(self):
        return self._attributedTitle

    def setAttributedTitle_(self, title):
        self._attributedTitle = title

    def action(self):
        return self._action

    def setAction_(self, action):
        self._action = action

    def target(self):
        return self._target

    def setTarget_(self, target):
        self._target = target

    def keyEquivalent(self):
        return self._keyEquivalent

    def setKeyEquivalent_(self, key):
        self._keyEquivalent = key

    def submenu(self):
        return self._submenu

    def setSubmenu_(self, menu):
        self._submenu = menu

    def hasSubmenu(self):
        return self._submenu is not None

    def state(self):
        return self._state

    def setState_(self, state):
        if not isinstance(state, (int, float)):
            raise TypeError("a menu item's state is a control state value (1, 0 or -1), not %r" % (state,))
        self._state = int(state)

    def isEnabled(self):
        return self._enabled

    def setEnabled_(self, flag):
        self._enabled = bool(flag)

    def image(self):
        return self._image

    def setImage_(self, image):
        self._image = image

    def isHidden(self):
        return self._hidden

    def setHidden_(self, flag):
        self._hidden = bool(flag)

    def representedObject(self):
        return self._representedObject

    def setRepresentedObject_(self, value):
        self._representedObject = value

    def toolTip(self):
        return self._toolTip

    def setToolTip_(self, text):
        self._toolTip = text

    def performAction(self):
        """Chooses the item: its function or its target's action is called with the item."""
        if self._function is not None:
            return self._function(self)
        if self._target is not None and self._action:
            return getattr(self._target, self._action.replace(":", "_"))(self)
        return None

    def __repr__(self):
        return "NSMenuItem(%r)" % ("----" if self._separator else self._title)


class NSMenu(object):
    """A menu: an ordered list of items. Popping it up is recorded in `popUps` and handed to
    `NSMenu.popUpHandler` when one is set (a renderer that shows the menu); without one nothing is
    chosen."""

    popUpHandler = None

    def __init__(self, title=""):
        self._title = title
        self._items = []
        self.popUps = []

    def popUpMenuPositioningItem_atLocation_inView_(self, item, location, view):
        self.popUps.append((item, location, view))
        handler = NSMenu.popUpHandler
        if handler is not None:
            return handler(self, item, location, view)
        return False

    @classmethod
    def alloc(cls):
        return cls()

    def init(self):
        return self

    def initWithTitle_(self, title):
        self._title = title
        return self

    def title(self):
        return self._title

    def addItem_(self, item):
        self.insertItem_atIndex_(item, len(self._items))

    def insertItem_atIndex_(self, item, index):
        if not 0 <= index <= len(self._items):
            raise IndexError("menu index %d out of range" % index)
        item.menu = self
        self._items.insert(index, item)

    def addItemWithTitle_action_keyEquivalent_(self, title, action, keyEquivalent):
        item = NSMenuItem.alloc().initWithTitle_action_keyEquivalent_(title, action, keyEquivalent)
        self.addItem_(item)
        return item

    def removeItem_(self, item):
        self._items.remove(item)

    def removeItemAtIndex_(self, index):
        del self._items[index]

    def removeAllItems(self):
        self._items = []

    def itemArray(self):
        return list(self._items)

    def numberOfItems(self):
        return len(self._items)

    def itemAtIndex_(self, index):
        return self._items[index]

    def itemWithTitle_(self, title):
        for item in self._items:
            if item.title() == title:
                return item
        return None

    def indexOfItem_(self, item):
        return self._items.index(item) if item in self._items else -1

    def __repr__(self):
        return "NSMenu(%r)" % [item for item in self._items]


class NSView(object):
    pass
