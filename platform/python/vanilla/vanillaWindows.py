"""Windows: y grows downwards from the screen's top left; a window's position is its frame's top
left, its size that of its content (the title bar, 28 points, comes on top). A window opens at the
last position of its autosave name, else at its given position, else at (100, 100). The native
minimum and maximum sizes are frame sizes; they bound the sizes a person drags the window to
(`resizeByUser`), while the program's own `resize` sets the size it asks for, as AppKit's frame
setter does: a window can then grow before its limits are widened."""
from .vanillaBase import SCREEN_SIZE, TITLE_BAR_HEIGHT, _Root, application


class Window(_Root):
    nsViewKind = "NSWindow"
    role = "window"
    floating = False

    def __init__(self, posSize, title="", minSize=None, maxSize=None, textured=False, autosaveName=None,
                 closable=True, miniaturizable=True, initiallyVisible=True, fullScreenMode=None,
                 titleVisible=True, fullSizeContentView=False, screen=None):
        values = tuple(posSize)
        if len(values) == 2:
            position, size = None, values
        elif len(values) == 4:
            position, size = values[:2], values[2:]
        else:
            raise ValueError("a window's posSize is (width, height) or (left, top, width, height), not %r" % (posSize,))
        super().__init__((0, 0) + tuple(float(value) for value in size))
        self._title = title
        self._position = tuple(float(value) for value in position) if position is not None else None
        self._autosaveName = autosaveName
        self._closable = closable
        self._miniaturizable = miniaturizable
        self._minSize = minSize
        self._maxSize = maxSize
        self._open = False
        self._closed = False
        self._defaultButton = None
        self._initiallyVisible = initiallyVisible
        native = self._nsObject
        if minSize is not None:
            native.state["minSize"] = (minSize[0], minSize[1] + TITLE_BAR_HEIGHT)
        if maxSize is not None:
            native.state["maxSize"] = (maxSize[0], maxSize[1] + TITLE_BAR_HEIGHT)

    # Geometry

    def _size(self):
        return self._posSize[2], self._posSize[3]

    def contentSize(self):
        return self._size()

    def frame(self):
        return (0.0, 0.0) + self._size()

    def _calculateTitlebarHeight(self):
        return TITLE_BAR_HEIGHT

    def position(self):
        """The frame's top left on the screen."""
        if self._position is None:
            saved = application.autosavedPositions.get(self._autosaveName) if self._autosaveName else None
            return saved if saved is not None else (100.0, 100.0)
        return self._position

    def getPosSize(self):
        return self.position() + self._size()

    def setPosSize(self, posSize, animate=True):
        values = tuple(float(value) for value in posSize)
        if len(values) == 4:
            self._setPosition(values[:2])
            values = values[2:]
        self._posSize = (0.0, 0.0, float(values[0]), float(values[1]))
        self._sendEvent("resize")
        application.changed(self)

    def _bounded(self, width, height):
        """A content size kept within the native minimum and maximum frame sizes."""
        minimum = self._nsObject.state.get("minSize")
        maximum = self._nsObject.state.get("maxSize")
        if maximum is not None:
            width = min(width, maximum[0])
            height = min(height, maximum[1] - TITLE_BAR_HEIGHT)
        if minimum is not None:
            width = max(width, minimum[0])
            height = max(height, minimum[1] - TITLE_BAR_HEIGHT)
        return float(width), float(height)

    def resize(self, width, height, animate=True):
        self.setPosSize((width, height), animate)

    def resizeByUser(self, width, height):
        """A person drags the window's edge: the size stays within the native limits."""
        self.setPosSize(self._bounded(width, height))

    def move(self, x, y, animate=True):
        position = self.position()
        self._setPosition((position[0] + x, position[1] + y))

    def _setPosition(self, position):
        self._position = (float(position[0]), float(position[1]))
        if self._autosaveName:
            application.autosavedPositions[self._autosaveName] = self._position
        if self._open:
            self._sendEvent("move")
        application.changed(self)

    def center(self):
        width, height = self._size()
        self._setPosition(((SCREEN_SIZE[0] - width) / 2.0, (SCREEN_SIZE[1] - height - TITLE_BAR_HEIGHT) / 2.0))

    # Title and options

    def setTitle(self, title):
        self._title = title
        application.changed(self)

    def getTitle(self):
        return self._title

    def isClosable(self):
        return self._closable

    def isMiniaturizable(self):
        return self._miniaturizable

    def getNSWindow(self):
        return self._nsObject

    def getNSView(self):
        return self._nsObject.child("NSView")

    def getAutosaveName(self):
        return self._autosaveName

    # Opening, closing, key state

    def open(self):
        if self._closed:
            raise RuntimeError("a closed window cannot open again")
        if not self._open:
            self._open = True
            if self._position is None:
                self._position = self.position()
            if self not in application.windows:
                application.windows.append(self)
        self.makeKey()
        application.changed(self)

    def isVisible(self):
        return self._open and not self._closed

    def isOpen(self):
        return self.isVisible()

    def close(self):
        if self._closed:
            return
        if self._open:
            self._sendEvent("should close")
        self._sendEvent("close")
        for popover in list(application.popovers):
            if popover._window() is self:
                popover.close()
        self._open = False
        self._closed = True
        if self._autosaveName and self._position is not None:
            application.autosavedPositions[self._autosaveName] = self._position
        if application.keyWindow is self:
            application.keyWindow = None
            remaining = application.openWindows()
            if remaining:
                remaining[-1].makeKey()
        application.changed(self)

    def isClosed(self):
        return self._closed

    def makeKey(self):
        if not self.isVisible():
            return
        previous = application.keyWindow
        if previous is self:
            return
        application.keyWindow = self
        if previous is not None and previous.isVisible():
            previous._sendEvent("resigned key")
        self._sendEvent("became key")
        application.changed(self)

    def select(self):
        self.makeKey()

    def isKey(self):
        return application.keyWindow is self

    def setDefaultButton(self, button):
        self._defaultButton = button
        application.changed(self)

    def getDefaultButton(self):
        return self._defaultButton

    # Native window

    def _nativeKnows(self, native, key):
        return key in ("minSize", "maxSize", "title", "isKeyWindow", "isVisible", "contentView") or super()._nativeKnows(native, key)

    def _nativeValue(self, native, key, index):
        from AppKit import NSMakeRect, NSSize

        if key == "frame":
            x, y = self.position()
            width, height = self._size()
            return NSMakeRect(x, y, width, height + TITLE_BAR_HEIGHT)
        if key == "title":
            return self._title
        if key in ("minSize", "maxSize"):
            value = native.state.get(key)
            return None if value is None else NSSize(*value)
        if key == "keyWindow" or key == "isKeyWindow":
            return self.isKey()
        if key == "visible" or key == "isVisible":
            return self.isVisible()
        if key == "contentView":
            return self.getNSView()
        return super()._nativeValue(native, key, index)

    def _nativeChanged(self, native, key, value):
        if native is not self._nsObject:
            return
        if key == "title":
            self._title = value
        elif key in ("minSize", "maxSize"):
            native.state[key] = (float(value[0]), float(value[1]))
        elif key == "frame":
            origin, size = value
            self._position = (float(origin[0]), float(origin[1]))
            self._posSize = (0.0, 0.0, float(size[0]), float(size[1]) - TITLE_BAR_HEIGHT)

    def _nativeMessage(self, native, name, args):
        if name in ("makeKeyAndOrderFront_", "makeKeyWindow"):
            self.makeKey()
        elif name == "close":
            self.close()
        elif name == "center":
            self.center()
        return None


class FloatingWindow(Window):
    """A window that floats above the editor's document windows."""

    floating = True


class HUDFloatingWindow(FloatingWindow):
    pass


class Panel(Window):
    pass


class Sheet(Window):
    def __init__(self, posSize, parentWindow, minSize=None, maxSize=None, autoresizesSubviews=True):
        super().__init__(posSize, "", minSize, maxSize)
        self._parentWindow = parentWindow
