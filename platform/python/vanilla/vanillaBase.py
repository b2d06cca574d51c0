"""The toolkit's object model: views held as named attributes of their window, group or box, each
with the position and size it was given (`posSize`) and a frame worked out from it on demand, the
native object behind it (which records every message sent to it), and the application state that
windows, popovers, the key window and callback failures share.

Positions are (left, top, width, height) in points from the parent's top left, y downwards: a
negative left or top counts from the far edge, a width or height of 0 or less ends that far inside
it, and "auto" leaves the frame to the parent's `addAutoPosSizeRules`."""
import sys
import traceback

from . import _autolayout, _measure

TITLE_BAR_HEIGHT = 28.0
SCREEN_SIZE = (1440.0, 900.0)
CONTROL_HEIGHTS = {"regular": 21.0, "small": 18.0, "mini": 15.0}


class Application(object):
    """What the windows of one running editor share: the windows in opening order, the key window,
    the open popovers, autosaved window positions, the failures of callbacks, and listeners (the
    renderer) told of every change."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.windows = []
        self.keyWindow = None
        self.popovers = []
        self.autosavedPositions = {}
        self.callbackErrors = []
        self.listeners = []
        self.generation = 0

    def changed(self, thing=None):
        self.generation += 1
        for listener in list(self.listeners):
            listener(thing)

    def call(self, function, *args, **kwargs):
        """Calls a callback as the toolkit does: a failure is printed with its traceback and recorded,
        and the caller goes on; the callback's result, None after a failure."""
        try:
            return function(*args, **kwargs)
        except Exception:
            text = traceback.format_exc()
            sys.stdout.write(text)
            self.callbackErrors.append(text)
            return None
        finally:
            self.changed()

    def openWindows(self):
        return [window for window in self.windows if window.isVisible()]


application = Application()


class VanillaCallbackWrapper(object):
    """The target of a native control or menu item: answers the action message "action:" by calling
    its callable with the sender."""

    def __init__(self, callback):
        self.callback = callback

    def action_(self, sender):
        if self.callback is not None:
            return application.call(self.callback, sender)
        return None


# ---------------------------------------------------------------------------------------------------
# Native objects

def _lowerFirst(text):
    return text[:1].lower() + text[1:]


class _Animator(object):
    """A native object's `animator()`: applies each change at once, and records that it came through
    the animator."""

    def __init__(self, native):
        self._native = native

    def __getattr__(self, name):
        attribute = getattr(self._native, name)
        if not callable(attribute):
            return attribute

        def animated(*args):
            self._native.calls.append(("animator", (name,) + tuple(args)))
            return attribute(*args)

        return animated


class NativeObject(object):
    """The AppKit object behind a window or control. Every message is recorded in `calls` as
    (selector, args); a setter `setX_` makes `x()` (or `isX()`) answer its value, a setter
    `setX_forY_` makes `xForY_(index)` answer it. The owner supplies what AppKit would compute: frames,
    fitting sizes, and the values that mirror the toolkit object's own."""

    def __init__(self, owner, kind):
        object.__setattr__(self, "owner", owner)
        object.__setattr__(self, "kind", kind)
        object.__setattr__(self, "calls", [])
        object.__setattr__(self, "state", {})
        object.__setattr__(self, "_children", {})

    def __repr__(self):
        return "<%s of %r>" % (self.kind, self.owner)

    def __getattr__(self, name):
        if name.startswith("__"):
            raise AttributeError(name)
        parts = name.split("_")
        if name.startswith("set") and len(name) > 4 and name.endswith("_") and len(parts) == 2:
            key = _lowerFirst(parts[0][3:])

            def setter(value):
                self.calls.append((name, (value,)))
                self.state[key] = value
                self.owner._nativeChanged(self, key, value)
                application.changed(self.owner)

            return setter
        if name.startswith("set") and name.endswith("_") and len(parts) == 3 and parts[1].startswith("for"):
            key = _lowerFirst(parts[0][3:]) + parts[1][0].upper() + parts[1][1:] + "_"

            def indexedSetter(value, index):
                self.calls.append((name, (value, index)))
                self.state.setdefault(key, {})[index] = value
                self.owner._nativeChanged(self, key, (value, index))
                application.changed(self.owner)

            return indexedSetter
        if len(parts) == 2 and parts[1] == "" and ("For" in parts[0]) and not name.startswith("set"):
            def indexedGetter(index):
                self.calls.append((name, (index,)))
                values = self.state.get(name, {})
                if index in values:
                    return values[index]
                return self.owner._nativeValue(self, name, index)

            return indexedGetter
        if "_" not in name:
            key = name
            if name.startswith("is") and len(name) > 2 and name[2].isupper():
                key = _lowerFirst(name[2:])

            def getter():
                if key in self.state:
                    return self.state[key]
                return self.owner._nativeValue(self, key, None)

            if key in self.state or self.owner._nativeKnows(self, key):
                return getter

        def message(*args):
            self.calls.append((name, tuple(args)))
            return self.owner._nativeMessage(self, name, args)

        return message

    def child(self, kind):
        """A native object that belongs to this one and lives as long: its cell, document view ..."""
        if kind not in self._children:
            self._children[kind] = NativeObject(self.owner, kind)
        return self._children[kind]

    def cell(self):
        return self.child("NSCell")

    def animator(self):
        return _Animator(self)

    def sent(self, selector):
        """The argument tuples of every recorded message `selector`, in order."""
        return [args for name, args in self.calls if name == selector]


def _rect(frame):
    from AppKit import NSMakeRect

    return NSMakeRect(*frame)


# ---------------------------------------------------------------------------------------------------
# Views

def resolvePosSize(posSize, width, height):
    """The frame (x, y, w, h) of a view given by `posSize` in a container of `width` × `height`."""
    left, top, w, h = (float(value) for value in posSize)
    x = width + left if left < 0 else left
    y = height + top if top < 0 else top
    if w <= 0:
        w = width + w - x
    if h <= 0:
        h = height + h - y
    return (x, y, max(0.0, w), max(0.0, h))


def _checkPosSize(posSize):
    if posSize == "auto":
        return posSize
    try:
        values = tuple(posSize)
        if len(values) == 4 and all(isinstance(value, (int, float)) and not isinstance(value, bool) for value in values):
            return values
    except TypeError:
        pass
    raise ValueError("a position and size is (left, top, width, height) or \"auto\", not %r" % (posSize,))


class VanillaBaseObject(object):
    """A view: its posSize, its children by attribute name (assigning a view adds it, `del` removes
    it), its visibility and its native object."""

    nsViewKind = "NSView"
    role = "view"

    def __init__(self, posSize):
        object.__setattr__(self, "_children", {})
        self._posSize = _checkPosSize(posSize)
        self._parent = None
        self._attributeName = None
        self._hidden = False
        self._enabled = True
        self._autoRules = []
        self._frameCache = None
        self._nsObject = NativeObject(self, self.nsViewKind)

    # Children

    def __setattr__(self, name, value):
        if isinstance(value, VanillaBaseObject) and not name.startswith("_") and not isinstance(value, _Root):
            if name in self._children:
                self.__delattr__(name)
            if value._parent is not None and value._attributeName is not None:
                raise ValueError("%r already belongs to %r" % (value, value._parent))
            self._children[name] = value
            value._parent = self
            value._attributeName = name
            object.__setattr__(self, name, value)
            application.changed(self)
            return
        object.__setattr__(self, name, value)

    def __delattr__(self, name):
        child = self._children.pop(name, None)
        if child is not None:
            child._parent = None
            child._attributeName = None
            self._autoRules = [rule for rule in self._autoRules if name not in rule.viewNames()]
            application.changed(self)
        object.__delattr__(self, name)

    def children(self):
        """The child views in the order they were added, as (attribute name, view)."""
        return list(self._children.items())

    def getParent(self):
        return self._parent

    def root(self):
        """The window or popover that holds this view, or None while it is not attached."""
        view = self
        while view is not None and not isinstance(view, _Root):
            view = view._parent
        return view

    def path(self):
        """The attribute path from the root: "w.boxFileUI.buttonFileNew" style, without the root."""
        names = []
        view = self
        while view is not None and not isinstance(view, _Root):
            names.append(view._attributeName or "?")
            view = view._parent
        return ".".join(reversed(names))

    def __repr__(self):
        return "<%s %s>" % (type(self).__name__, self._attributeName or hex(id(self)))

    # Position and size

    def getPosSize(self):
        return self._posSize

    def setPosSize(self, posSize, animate=False):
        self._posSize = _checkPosSize(posSize)
        application.changed(self)

    def resize(self, width, height):
        frame = self.frame()
        left, top = (frame[0], frame[1]) if self._posSize == "auto" else self._posSize[:2]
        self.setPosSize((left, top, width, height))

    def move(self, x, y):
        frame = self.frame()
        self.setPosSize((frame[0] + x, frame[1] + y, frame[2], frame[3]))

    def contentSize(self):
        """The size that children are placed in: the view's own frame (a box has no inset)."""
        frame = self.frame()
        return frame[2], frame[3]

    def frame(self):
        """(x, y, w, h) in the parent's coordinates."""
        parent = self._parent
        if parent is None:
            if self._posSize == "auto":
                return (0.0, 0.0, 0.0, 0.0)
            return resolvePosSize(self._posSize, 0.0, 0.0)
        width, height = parent.contentSize()
        if self._posSize == "auto":
            return parent._autoFrames(width, height).get(self._attributeName, (0.0, 0.0, width, height))
        return resolvePosSize(self._posSize, width, height)

    def frameInRoot(self):
        """(x, y, w, h) in the content of the window or popover that holds the view."""
        x, y, w, h = self.frame()
        parent = self._parent
        while parent is not None and not isinstance(parent, _Root):
            px, py, _, _ = parent.frame()
            x += px
            y += py
            parent = parent._parent
        return (x, y, w, h)

    def addAutoPosSizeRules(self, rules, metrics=None):
        """Lays out the children whose posSize is "auto" by visual-format rules."""
        names = [name for name, child in self._children.items()]
        parsed = [_autolayout.parseRule(rule, names, metrics) for rule in rules]
        self._autoRules.extend(parsed)
        if self.root() is not None:
            width, height = self.contentSize()
            self._solveAuto(width, height)
        application.changed(self)

    def _solveAuto(self, width, height):
        autoNames = [name for name, child in self._children.items() if child._posSize == "auto"]

        def intrinsic(name):
            return self._children[name].intrinsicSize()

        return _autolayout.solve(self._autoRules, width, height, intrinsic, autoNames)

    def _autoFrames(self, width, height):
        key = (application.generation, width, height)
        if self._frameCache is None or self._frameCache[0] != key:
            self._frameCache = (key, self._solveAuto(width, height))
        return self._frameCache[1]

    def intrinsicSize(self):
        """(width, height) that the view's content needs, or None when it has none."""
        return None

    # Visibility

    def show(self, onOff):
        self._hidden = not onOff
        application.changed(self)

    def isVisible(self):
        return not self._hidden

    def isShown(self):
        """Visible with every view that holds it."""
        view = self
        while view is not None:
            if isinstance(view, _Root):
                return view.isVisible()
            if view._hidden:
                return False
            view = view._parent
        return False

    def enable(self, onOff):
        self._enabled = bool(onOff)
        application.changed(self)

    def isEnabled(self):
        return self._enabled

    # Native object hooks

    def _nativeKnows(self, native, key):
        return key in ("frame", "bounds", "alphaValue", "toolTip", "hidden", "enabled", "image", "font",
                       "title", "stringValue", "superview", "window", "isFlipped")

    def _nativeValue(self, native, key, index):
        if key == "frame":
            return _rect(self.frame())
        if key == "bounds":
            frame = self.frame()
            return _rect((0.0, 0.0, frame[2], frame[3]))
        if key == "alphaValue":
            return 1.0
        if key == "hidden":
            return self._hidden
        if key == "enabled":
            return self._enabled
        if key == "isFlipped":
            return True
        if key == "window":
            root = self.root()
            return None if root is None else root._window()._nsObject
        return None

    def _nativeChanged(self, native, key, value):
        if native is not self._nsObject:
            return
        if key == "hidden":
            self._hidden = bool(value)
        elif key == "enabled":
            self._enabled = bool(value)
        elif key == "frame":
            origin, size = value
            self._posSize = (origin[0], origin[1], size[0], size[1])

    def _nativeMessage(self, native, name, args):
        if name == "sizeToFit":
            size = self.intrinsicSize()
            if size is not None:
                x, y, _, _ = self.frame()
                self._posSize = (x, y, size[0], size[1])
            return None
        if name == "sizeThatFits_":
            from AppKit import NSSize

            size = self.fittingSize(args[0][0] if args and args[0] else None)
            return NSSize(*size) if size is not None else NSSize(*self.frame()[2:])
        if name == "fittingSize":
            from AppKit import NSSize

            size = self.intrinsicSize()
            return NSSize(*(size or (0.0, 0.0)))
        return None

    def fittingSize(self, width=None):
        return self.intrinsicSize()

    def _font(self):
        """(point size, weight) of the view's text: its native font, else its size style's."""
        font = self._nsObject.state.get("font")
        if font is not None:
            return float(font.size or 13.0), getattr(font, "weight", "regular")
        return _measure.pointSizeOf(getattr(self, "_sizeStyle", "regular")), "regular"


class _Root(VanillaBaseObject):
    """A window or popover: the top of a tree of views, with callbacks bound to its events."""

    def __init__(self, posSize):
        super().__init__(posSize)
        self._bindings = []  # (event, callback)

    def _window(self):
        return self

    def bind(self, event, callback):
        self._bindings.append((event, callback))

    def unbind(self, event, callback):
        self._bindings = [(name, function) for name, function in self._bindings
                          if not (name == event and function == callback)]

    def bindings(self):
        return list(self._bindings)

    def _sendEvent(self, event):
        for name, function in list(self._bindings):
            if name == event:
                application.call(function, self)


class VanillaBaseControl(VanillaBaseObject):
    """A control: a view with a value (`get`, `set`, which never calls back), a size style and a
    callback that receives the control."""

    role = "control"

    def __init__(self, posSize, callback=None, sizeStyle="regular"):
        super().__init__(posSize)
        self._callback = callback
        self._sizeStyle = sizeStyle

    def _act(self):
        if self._callback is not None:
            application.call(self._callback, self)

    def _setCallback(self, callback):
        self._callback = callback

    def getSizeStyle(self):
        return self._sizeStyle

    def get(self):
        return None

    def set(self, value):
        pass

    def _nativeKnows(self, native, key):
        return key in ("controlSize", "isContinuous") or super()._nativeKnows(native, key)

    def _nativeValue(self, native, key, index):
        if key == "controlSize":
            return {"regular": 0, "small": 1, "mini": 2}.get(self._sizeStyle, 0)
        return super()._nativeValue(native, key, index)

    def _controlHeight(self):
        return CONTROL_HEIGHTS.get(self._sizeStyle, CONTROL_HEIGHTS["regular"])

    def _textWidth(self, text):
        size, weight = self._font()
        return _measure.textWidth(text or "", size, weight)

    def _lineHeight(self):
        size, weight = self._font()
        return _measure.lineHeight(size, weight)
