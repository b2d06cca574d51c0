"""drawBot on Linux: one drawing per process, drawn into pages of points with the origin at the lower
left and y growing upwards, and saved as PDF. The drawing, fonts, images and text setting are done
by the platform layer through `drawBot._core`.
"""
import contextlib as _contextlib
import math as _math
import os as _os
import sys as _sys

_here = _os.path.dirname(_os.path.abspath(__file__))


def _coreFolders():
    """Where a checkout's build keeps the compiled core, when this package runs from the sources."""
    checkout = _os.path.dirname(_os.path.dirname(_os.path.dirname(_here)))
    folders = []
    buildFolder = _os.environ.get("KN_BUILD_DIR")
    if buildFolder:
        folders.append(_os.path.join(buildFolder, "lib", "kerniva", "python", "drawBot"))
    folders.append(_os.path.join(checkout, "build", "lib", "kerniva", "python", "drawBot"))
    return [folder for folder in folders if _os.path.isdir(folder) and folder != _here]


try:
    from . import _core
except ImportError:
    __path__.extend(_coreFolders())  # noqa: F821 (the package's own module path)
    from . import _core

__all__ = [
    "newDrawing", "endDrawing", "newPage", "width", "height", "saveImage", "savedState",
    "fill", "stroke", "strokeWidth", "line", "rect", "oval", "BezierPath", "drawPath",
    "translate", "scale", "image", "imageSize", "numberOfPages",
    "font", "fontSize", "fontAscender", "fontDescender", "fontXHeight", "fontCapHeight",
    "fontVariations", "fallbackFont", "lineHeight", "tracking", "hyphenation", "language", "openTypeFeatures", "tabs",
    "listOpenTypeFeatures", "textSize", "textBox", "textOverflow", "inkAboveBox", "text", "FormattedString",
    "randint",
]

DrawBotError = _core.DrawBotError


def randint(a, b):
    """A random whole number from a to b, both included (the random module is imported on the first call)."""
    from random import randint as _randint

    return _randint(a, b)

_DEFAULT_PAGE_SIZE = 1000


# --- Drawings and pages --------------------------------------------------------------------------

def newDrawing():
    """Starts a new drawing, discarding whatever an earlier one left unfinished."""
    _core.newDrawing()


def endDrawing():
    """Ends the drawing and releases its pages."""
    _core.endDrawing()


def newPage(width=_DEFAULT_PAGE_SIZE, height=_DEFAULT_PAGE_SIZE):
    """Starts a page of that size in points, in the default state."""
    _core.newPage(float(width), float(height))


def width():
    """The current page's width."""
    return _core.width()


def height():
    """The current page's height."""
    return _core.height()


def saveImage(path, *args, **options):
    """Writes every page drawn so far as one PDF ("~" expanded), replacing the file atomically."""
    path = _os.path.expanduser(_os.fspath(path))
    if _os.path.splitext(path)[1].lower() != ".pdf":
        raise DrawBotError("Only PDF files can be saved: '%s'." % path)
    folder = _os.path.dirname(_os.path.abspath(path))
    if not _os.path.isdir(folder):
        raise FileNotFoundError("The folder '%s' does not exist." % folder)
    _core.saveImage(path)


@_contextlib.contextmanager
def savedState():
    """Restores the graphics and text state on leaving, also when an error passes through."""
    _core.save()
    try:
        yield
    finally:
        _core.restore()


# --- Colours and shapes --------------------------------------------------------------------------

def _color(r, g, b, alpha):
    if isinstance(r, (tuple, list)):
        return _color(*(tuple(r) + (None, None, None))[:3], alpha=alpha if len(r) < 4 else r[3])
    if r is None:
        return None
    if g is None and b is None:
        return (float(r), float(r), float(r), float(alpha))
    if b is None:
        return (float(r), float(r), float(r), float(g))
    return (float(r), float(g), float(b), float(alpha))


def fill(r=None, g=None, b=None, alpha=1):
    """The fill colour: none (off), a grey, a grey and alpha, or red, green, blue and alpha (0...1)."""
    _core.fill(_color(r, g, b, alpha))


def stroke(r=None, g=None, b=None, alpha=1):
    """The stroke colour, given as the fill colour is."""
    _core.stroke(_color(r, g, b, alpha))


def strokeWidth(value):
    _core.strokeWidth(float(value))


def line(point1, point2):
    (x1, y1), (x2, y2) = point1, point2
    _core.line(x1, y1, x2, y2)


def rect(x, y, w, h):
    _core.rect(x, y, w, h)


def oval(x, y, w, h):
    """The ellipse inscribed in the rectangle."""
    _core.oval(x, y, w, h)


_MOVE, _LINE, _CURVE, _CLOSE = 0, 1, 2, 3


class BezierPath:
    """A path of lines, curves and arcs, drawn with `drawPath`."""

    def __init__(self):
        self._codes = []
        self._points = []
        self._current = None
        self._start = None

    def moveTo(self, point):
        x, y = point
        self._codes.append(_MOVE)
        self._points += (x, y)
        self._current = self._start = (x, y)

    def lineTo(self, point):
        x, y = point
        self._codes.append(_LINE)
        self._points += (x, y)
        self._current = (x, y)

    def curveTo(self, *points):
        """A cubic curve through two off-curve points to an end point."""
        (x1, y1), (x2, y2), (x, y) = points
        self._codes.append(_CURVE)
        self._points += (x1, y1, x2, y2, x, y)
        self._current = (x, y)

    def arcTo(self, point1, point2, radius):
        """An arc of the radius tangent to the lines current point → point1 and point1 → point2,
        joined to the current point by a line."""
        if self._current is None:
            self.moveTo(point1)
            return
        (x0, y0), (x1, y1), (x2, y2) = self._current, point1, point2
        ax, ay, bx, by = x0 - x1, y0 - y1, x2 - x1, y2 - y1
        la, lb = _math.hypot(ax, ay), _math.hypot(bx, by)
        cross = ax * by - ay * bx
        if radius <= 0 or la == 0 or lb == 0 or abs(cross) < 1e-12 * la * lb:
            self.lineTo(point1)
            return
        ax, ay, bx, by = ax / la, ay / la, bx / lb, by / lb
        angle = _math.acos(max(-1.0, min(1.0, ax * bx + ay * by)))
        distance = radius / _math.tan(angle / 2)
        start = (x1 + ax * distance, y1 + ay * distance)
        end = (x1 + bx * distance, y1 + by * distance)
        bisector = _math.hypot(ax + bx, ay + by)
        centerDistance = radius / _math.sin(angle / 2)
        cx = x1 + (ax + bx) / bisector * centerDistance
        cy = y1 + (ay + by) / bisector * centerDistance
        self.lineTo(start)
        a0 = _math.atan2(start[1] - cy, start[0] - cx)
        sweep = _math.pi - angle
        if cross > 0:  # the path turns right (clockwise in y-up space)
            sweep = -sweep
        self._arc(cx, cy, radius, a0, sweep)
        self._current = end

    def _arc(self, cx, cy, radius, start, sweep):
        # Cubic pieces of at most a quarter circle each.
        pieces = max(1, int(_math.ceil(abs(sweep) / (_math.pi / 2) - 1e-9)))
        step = sweep / pieces
        k = 4 / 3 * _math.tan(step / 4)
        angle = start
        for _ in range(pieces):
            c0, s0 = _math.cos(angle), _math.sin(angle)
            c1, s1 = _math.cos(angle + step), _math.sin(angle + step)
            self.curveTo((cx + radius * (c0 - k * s0), cy + radius * (s0 + k * c0)),
                         (cx + radius * (c1 + k * s1), cy + radius * (s1 - k * c1)),
                         (cx + radius * c1, cy + radius * s1))
            angle += step

    def closePath(self):
        self._codes.append(_CLOSE)
        self._current = self._start


def drawPath(path):
    """Fills, then strokes the path by the current colours."""
    _core.drawPath(path._codes, path._points)


# --- Transforms ----------------------------------------------------------------------------------

def translate(x=0, y=0):
    _core.translate(x, y)


def scale(x=1, y=None, center=(0, 0)):
    """Scales by x and y (uniformly when y is none) about the centre point."""
    if y is None:
        y = x
    cx, cy = center
    _core.scale(x, y, cx, cy)


# --- Images --------------------------------------------------------------------------------------

def _imagePath(path):
    path = _os.path.expanduser(_os.fspath(path))
    if _os.path.isdir(path):
        raise IsADirectoryError("'%s' is a folder, not an image." % path)
    if not _os.path.exists(path):
        raise FileNotFoundError("No image found at '%s'." % path)
    if not _os.access(path, _os.R_OK):
        raise PermissionError("The image '%s' cannot be read." % path)
    return path


def image(path, position, alpha=1, pageNumber=None):
    """Draws a raster image, or a page of a PDF (from 1), at its image size with its lower left at
    the position."""
    x, y = position
    _core.image(_imagePath(path), x, y, float(alpha), pageNumber)


def imageSize(path, pageNumber=None):
    """(width, height) in points: rasters at their resolution, PDF pages as displayed."""
    return _core.imageSize(_imagePath(path), pageNumber)


def numberOfPages(path):
    """A PDF's page count; none for other images."""
    return _core.numberOfPages(_imagePath(path))


# --- Fonts ---------------------------------------------------------------------------------------

_substitutionsNoticed = set()


def _noticeSubstitution(name, family):
    if family is not None and name not in _substitutionsNoticed:
        _substitutionsNoticed.add(name)
        print("font: '%s' is not installed, using '%s'" % (name, family))


def _fontArgument(fontNameOrPath):
    fontNameOrPath = _os.fspath(fontNameOrPath)
    expanded = _os.path.expanduser(fontNameOrPath)
    return expanded if _os.path.isfile(expanded) else fontNameOrPath


def font(fontNameOrPath, fontSize=None):
    """Sets the font of later text: a font file's first face at its default location, or an
    installed font by PostScript name, full name or family name (a named instance of a variable font
    at its coordinates); a name no installed font carries is replaced by the best match. Axis values
    set by `fontVariations` are cleared."""
    _noticeSubstitution(fontNameOrPath, _core.font(_fontArgument(fontNameOrPath), _optionalFloat(fontSize)))
    return _core.postScriptName()


def fontSubstitute(fontNameOrPath):
    """The family drawn in place of a font name that no installed font carries (the best match), or
    None when the name is installed or is a font file. Not among the names `import *` gives, which
    are the drawing library's own."""
    return _core.resolveFont(_fontArgument(fontNameOrPath))


def _optionalFloat(value):
    return None if value is None else float(value)


def fontSize(fontSize):
    _core.fontSize(float(fontSize))


def fontVariations(*args, resetVariations=False, **axes):
    """Moves the current font along its variation axes (tag=value), merged into the values set
    since the font was chosen, which it returns; axes the font lacks are ignored."""
    return _core.fontVariations({tag: float(value) for tag, value in axes.items()}, bool(resetVariations))


def fontAscender():
    return _core.fontMetrics()[0]


def fontDescender():
    return _core.fontMetrics()[1]


def fontXHeight():
    return _core.fontMetrics()[2]


def fontCapHeight():
    return _core.fontMetrics()[3]


# --- Text state ----------------------------------------------------------------------------------

def fallbackFont(fontNameOrPath):
    """The font that characters the current font lacks are taken from first (none: no such font)."""
    if fontNameOrPath is None:
        _core.fallbackFont(None)
        return
    _noticeSubstitution(fontNameOrPath, _core.fallbackFont(_fontArgument(fontNameOrPath)))


def lineHeight(value):
    """Every line box of later text is this high (points); none: the natural height."""
    _core.lineHeight(_optionalFloat(value))


def tracking(value):
    """Points added after every grapheme cluster of later text; ligatures stay as the OpenType
    features set them."""
    _core.tracking(float(value or 0))


def hyphenation(value):
    _core.hyphenation(bool(value))


def language(language):
    """The shaping language and hyphenation dictionary of later text: a locale id ("tr", "de_DE")."""
    _core.language(language)


def openTypeFeatures(*args, resetFeatures=False, **features):
    """Turns OpenType features of later text on (True) or off (False), merged into the current
    settings, which it returns; tags not named keep the font's defaults."""
    return _core.openTypeFeatures({tag: bool(on) for tag, on in features.items()}, bool(resetFeatures))


def tabs(*tabs):
    """Left tab stops at these distances from the line start, given as (position, "left") pairs;
    none or no pairs clear them."""
    stops = []
    for tab in tabs:
        if tab is None:
            continue
        position = tab[0] if isinstance(tab, (tuple, list)) else tab
        stops.append(float(position))
    _core.tabs(sorted(stops))


def listOpenTypeFeatures(fontNameOrPath=None):
    """The GSUB and GPOS feature tags of the font (default the current one), sorted."""
    return _core.listOpenTypeFeatures(None if fontNameOrPath is None else _fontArgument(fontNameOrPath))


# --- Text ----------------------------------------------------------------------------------------

def _source(txt):
    """What the core sets: a plain text in the current text state, or a formatted string's runs."""
    if isinstance(txt, FormattedString):
        return txt._runs
    return txt if isinstance(txt, str) else str(txt)


def _overflow(txt, setLength):
    if isinstance(txt, FormattedString):
        return txt[setLength:]
    return (txt if isinstance(txt, str) else str(txt))[setLength:]


def textSize(txt, align=None, width=None, height=None):
    """(width, height) of the text: the widest line without its hanging white space and the lines'
    total height; without a width only its line breaks start lines."""
    return _core.textSize(_source(txt), align, _optionalFloat(width), _optionalFloat(height))


def textBox(txt, box, align=None):
    """Sets the text into the box (x, y, width, height) from its top; returns the text that did not
    fit, of the same kind as the text given."""
    x, y, w, h = box
    return _overflow(txt, _core.textBox(_source(txt), x, y, w, h, align, True))


def textOverflow(txt, box, align=None):
    """The text that would not fit into the box, without drawing."""
    x, y, w, h = box
    return _overflow(txt, _core.textBox(_source(txt), x, y, w, h, align, False))


def inkAboveBox(txt, width, align=None):
    """How far the ink of the text's first line rises above the top of a box of the width that the
    text is set into (points; 0 when it stays below the top): tall marks and accents above a
    line height smaller than the font's ascent."""
    return _core.inkAboveBox(_source(txt), float(width), align)


def text(txt, position, align=None):
    """Draws the text with its first baseline at the point; x is its left end, its centre ("center")
    or its right end ("right"); lines after line breaks run downwards."""
    x, y = position
    _core.text(_source(txt), x, y, align)


class _AttributedString:
    """What `FormattedString.getNSObject` gives: the platform's attributed string, of which the
    engine reads the plain text."""

    def __init__(self, string):
        self._string = string

    def string(self):
        return self._string

    def length(self):
        return len(self._string.encode("utf-16-le")) // 2


class FormattedString:
    """A text in runs of attributes: font, fallback font, size, fill, line height, tracking and
    OpenType features set the attributes of text appended afterwards, and keep them."""

    def __init__(self, txt=None, **attributes):
        self._runs = []
        self._font = None
        self._fontSize = 10.0
        self._fallbackFont = None
        self._fill = (0.0, 0.0, 0.0, 1.0)
        self._lineHeight = None
        self._tracking = 0.0
        self._features = {}
        self._fontVariations = {}
        if txt is not None or attributes:
            self.append("" if txt is None else txt, **attributes)

    # Attributes.

    def _apply(self, attributes):
        for key, value in attributes.items():
            if key == "fill":
                self.fill(*value) if isinstance(value, (tuple, list)) else self.fill(value)
            elif key == "openTypeFeatures":
                self.openTypeFeatures(**value)
            elif key == "fontVariations":
                self.fontVariations(**value)
            elif key in ("font", "fontSize", "fallbackFont", "lineHeight", "tracking"):
                getattr(self, key)(value)
            else:
                raise TypeError("FormattedString has no attribute '%s'" % key)

    def font(self, fontNameOrPath, fontSize=None):
        argument = _fontArgument(fontNameOrPath)
        _noticeSubstitution(fontNameOrPath, _core.resolveFont(argument))
        self._font = argument
        self._fontVariations = {}
        if fontSize is not None:
            self._fontSize = float(fontSize)

    def fallbackFont(self, fontNameOrPath):
        if fontNameOrPath is None:
            self._fallbackFont = None
            return
        argument = _fontArgument(fontNameOrPath)
        _noticeSubstitution(fontNameOrPath, _core.resolveFont(argument))
        self._fallbackFont = argument

    def fontSize(self, fontSize):
        self._fontSize = float(fontSize)

    def fill(self, r=None, g=None, b=None, alpha=1):
        self._fill = _color(r, g, b, alpha)

    def lineHeight(self, value):
        self._lineHeight = _optionalFloat(value)

    def tracking(self, value):
        self._tracking = float(value or 0)

    def openTypeFeatures(self, *args, resetFeatures=False, **features):
        if resetFeatures:
            self._features = {}
        self._features.update({tag: bool(on) for tag, on in features.items()})
        return dict(self._features)

    def fontVariations(self, *args, resetVariations=False, **axes):
        # A new dictionary: copies of the string share the old one.
        start = {} if resetVariations else self._fontVariations
        self._fontVariations = dict(start, **{tag: float(value) for tag, value in axes.items()})
        return dict(self._fontVariations)

    # Text.

    def _attributes(self, glyph=None):
        return (self._font, self._fontSize, self._fallbackFont, self._fill, self._lineHeight, self._tracking,
                dict(self._features), dict(self._fontVariations), glyph)

    def _add(self, text, attributes):
        if not text:
            return
        if self._runs and attributes[-1] is None and tuple(self._runs[-1][1:]) == attributes:
            self._runs[-1] = (self._runs[-1][0] + text,) + attributes
        else:
            self._runs.append((text,) + attributes)

    def append(self, txt, **attributes):
        self._apply(attributes)
        if isinstance(txt, FormattedString):
            for run in txt._runs:
                self._add(run[0], tuple(run[1:]))
            return
        self._add(txt if isinstance(txt, str) else str(txt), self._attributes())

    def appendGlyph(self, *glyphNames):
        """Appends glyphs of the current font by name, unshaped; each is one character long, the
        character the font maps to it (U+FFFD when none), so that the text can be extracted."""
        for name in glyphNames:
            self._runs.append((_core.glyphText(self._font, name),) + self._attributes(glyph=name))

    def __len__(self):
        return sum(len(run[0]) for run in self._runs)

    def __getitem__(self, index):
        if not isinstance(index, slice):
            index = slice(index, index + 1 if index != -1 else None)
        start, stop, step = index.indices(len(self))
        if step != 1:
            raise ValueError("A FormattedString is sliced in steps of one.")
        result = self.copy()
        result._runs = []
        at = 0
        for run in self._runs:
            text = run[0]
            piece = text[max(start - at, 0):max(stop - at, 0)]
            if piece:
                result._runs.append((piece,) + tuple(run[1:]))
            at += len(text)
        return result

    def __add__(self, other):
        result = self.copy()
        result.append(other)
        return result

    def __str__(self):
        return "".join(run[0] for run in self._runs)

    def __repr__(self):
        return "<FormattedString %r>" % str(self)

    def copy(self):
        result = FormattedString.__new__(FormattedString)
        result.__dict__.update(self.__dict__)
        result._runs = list(self._runs)
        result._features = dict(self._features)
        return result

    def getNSObject(self):
        return _AttributedString(str(self))
