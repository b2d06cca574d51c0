"""Debug marks on the current page: a line across the page, a rectangle and a circle. A mark is
drawn only while the module's `DEBUG` name is true, unless the caller asks for it regardless, and a
mark never stops a proof: any error while drawing it is dropped."""
from . import _drawing
from .constants import colorNames

__all__ = ["lineAcrossPage", "drawDebugRect", "drawDebugCircle"]


def _gateIsOpen(onlyShowInDebugMode):
    return bool(globals().get("DEBUG", None)) or not onlyShowInDebugMode


def _named(color):
    if type(color) is str:
        return colorNames.get(color)
    return color


def _apply(setter, color):
    if type(color) is tuple:
        setter(*color)
    else:
        setter(color)


def lineAcrossPage(x=None, y=None, strokeColor=(1, 0.5, 0), onlyShowInDebugMode=True):
    if not _gateIsOpen(onlyShowInDebugMode):
        return None
    try:
        drawBot = _drawing.drawBot
        strokeColor = _named(strokeColor)
        pageWidth, pageHeight = drawBot.width(), drawBot.height()
        with drawBot.savedState():
            drawBot.fill(None)
            _apply(drawBot.stroke, strokeColor)
            if y is not None and x is None:
                drawBot.line((0, pageHeight - y), (pageWidth, pageHeight - y))
            elif x is not None and y is None:
                drawBot.line((x, pageHeight), (x, 0))
    except Exception:
        pass
    return None


def _debugShape(shape, box, fillColor, strokeColor):
    try:
        drawBot = _drawing.drawBot
        fillColor = _named(fillColor)
        strokeColor = _named(strokeColor)
        with drawBot.savedState():
            _apply(drawBot.fill, fillColor)
            _apply(drawBot.stroke, strokeColor)
            getattr(drawBot, shape)(*box())
    except Exception:
        pass


def drawDebugRect(x, y, width, height, fillColor=None, strokeColor=None, onlyShowInDebugMode=True):
    if _gateIsOpen(onlyShowInDebugMode):
        _debugShape("rect", lambda: (x, y, width, height), fillColor, strokeColor)
    return None


def drawDebugCircle(x, y, radius=2, fillColor=None, strokeColor=None, onlyShowInDebugMode=True):
    if _gateIsOpen(onlyShowInDebugMode):
        _debugShape("oval", lambda: (x - radius, y - radius, radius * 2, radius * 2), fillColor, strokeColor)
    return None
