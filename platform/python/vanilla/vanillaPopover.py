"""Popovers: a view tree shown beside an anchor view of a window. Placed 8 points off the anchor's
preferred edge and centred on it, moved along that edge as far as it takes to stay on the screen;
"transient" ones close on a click outside them or Escape, "semitransient" ones on Escape,
"applicationDefined" ones only when told."""
from .vanillaBase import SCREEN_SIZE, TITLE_BAR_HEIGHT, NativeObject, VanillaBaseObject, _Root, application

ARROW_OFFSET = 8.0


class Popover(_Root):
    nsViewKind = "NSPopover"
    role = "popover"

    def __init__(self, size, parentView=None, preferredEdge="top", behavior="semitransient"):
        width, height = (float(value) for value in tuple(size)[-2:])
        super().__init__((0.0, 0.0, width, height))
        self._parentView = parentView
        self._preferredEdge = preferredEdge
        self._behavior = behavior
        self._isOpen = False
        self._anchorWindow = None
        self._anchorRect = None
        self._origin = (0.0, 0.0)

    def contentSize(self):
        return self._posSize[2], self._posSize[3]

    def frame(self):
        """(x, y, w, h) in the content of the window it points into."""
        return self._origin + self.contentSize()

    def getPosSize(self):
        return self.frame()

    def resize(self, width, height):
        self._posSize = (0.0, 0.0, float(width), float(height))
        if self._isOpen:
            self._place()
        application.changed(self)

    def getBehavior(self):
        return self._behavior

    def getPreferredEdge(self):
        return self._preferredEdge

    def getAnchor(self):
        """(the window's content rectangle of the anchor (x, y, w, h), the edge)."""
        return self._anchorRect, self._preferredEdge

    def getNSPopover(self):
        return self._nsObject

    def _window(self):
        return self._anchorWindow

    def open(self, parentView=None, preferredEdge=None, relativeRect=None):
        parentView = parentView if parentView is not None else self._parentView
        if preferredEdge is not None:
            self._preferredEdge = preferredEdge
        if parentView is None:
            raise ValueError("a popover opens at a view")
        view = parentView.owner if isinstance(parentView, NativeObject) else parentView
        if isinstance(view, _Root):
            window, rect = view, (0.0, 0.0) + view.contentSize()
        else:
            if not isinstance(view, VanillaBaseObject) or view.root() is None:
                raise ValueError("a popover opens at a view of an open window")
            window = view.root()._window()
            rect = view.frameInRoot()
            if isinstance(view.root(), Popover):
                px, py = view.root()._origin
                rect = (rect[0] + px, rect[1] + py, rect[2], rect[3])
        if relativeRect is not None:
            (rx, ry), (rw, rh) = relativeRect
            rect = (rect[0] + rx, rect[1] + ry, rw, rh)
        self._anchorWindow = window
        self._anchorRect = tuple(float(value) for value in rect)
        self._place()
        self._sendEvent("will show")
        self._isOpen = True
        if self not in application.popovers:
            application.popovers.append(self)
        self._sendEvent("did show")
        application.changed(self)

    def _place(self):
        x, y, w, h = self._anchorRect
        width, height = self.contentSize()
        edge = self._preferredEdge
        if edge == "right":
            origin = (x + w + ARROW_OFFSET, y + h / 2.0 - height / 2.0)
        elif edge == "left":
            origin = (x - ARROW_OFFSET - width, y + h / 2.0 - height / 2.0)
        elif edge == "bottom":
            origin = (x + w / 2.0 - width / 2.0, y + h + ARROW_OFFSET)
        else:
            origin = (x + w / 2.0 - width / 2.0, y - ARROW_OFFSET - height)
        self._origin = self._onScreen(origin, edge in ("right", "left"))

    def _onScreen(self, origin, alongVertical):
        """The origin moved along the anchor's side so that the popover stays on the screen (its top
        or left edge first, when it is larger than the screen)."""
        window = self._anchorWindow
        position = getattr(window, "position", None)
        if position is None:
            return origin
        windowX, windowY = position()
        width, height = self.contentSize()
        if alongVertical:
            top = windowY + TITLE_BAR_HEIGHT + origin[1]
            top = max(0.0, min(top, SCREEN_SIZE[1] - height))
            return (origin[0], top - windowY - TITLE_BAR_HEIGHT)
        left = windowX + origin[0]
        left = max(0.0, min(left, SCREEN_SIZE[0] - width))
        return (left - windowX, origin[1])

    def isOpen(self):
        return self._isOpen

    def isVisible(self):
        return self._isOpen

    def close(self):
        if not self._isOpen:
            return
        self._sendEvent("will close")
        self._isOpen = False
        if self in application.popovers:
            application.popovers.remove(self)
        self._sendEvent("did close")
        application.changed(self)
