"""A recording stand-in for the drawing library, installed on the engine module for tests of the
pipeline's own decisions: it measures every character as half an em wide and records what is drawn.
The drawings themselves are checked with the real library in the end-to-end tests."""
import contextlib

NAMES = [
    "newDrawing", "endDrawing", "newPage", "fill", "savedState", "font", "fallbackFont", "fontSubstitute", "setFontSize",
    "lineHeight",
    "tracking", "hyphenation", "setLanguage", "tabs", "openTypeFeatures", "listOpenTypeFeatures", "textSize",
    "textBox", "rect", "BezierPath", "drawPath", "saveImage", "text", "textOverflow", "inkAboveBox", "FormattedString",
]


class FontFacts:
    """Font facts of a font whose every character draws."""

    upm = 1000
    openTypeFeatures = ["kern", "liga"]
    familyName = "Test"
    styleName = "Regular"

    def __init__(self, characters="abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"):
        self.unicodeValuesToGlyphNames = {ord(c): c for c in characters}
        self.characterOrder = [ord(c) for c in characters]
        self.emptyGlyphs = set()

    def measureGlyphs(self, names):
        pass

    def glyphIsMeasuredEmpty(self, name):
        return False


class FakePath:
    def __init__(self, drawing):
        self.drawing = drawing
        self.instructions = []

    def __getattr__(self, name):
        def record(*args):
            self.instructions.append((name,) + args)

        return record


class FakeFormattedString:
    def __init__(self):
        self.calls = []
        self.runs = []

    def __getattr__(self, name):
        def record(*args, **kwargs):
            self.calls.append((name, args, kwargs))
            if name == "append":
                self.runs.append((args[0], kwargs))
            return kwargs

        return record

    def __str__(self):
        return "".join(run for run, _ in self.runs)


class FakeDrawing:
    def __init__(self, features=("kern", "liga", "tnum")):
        self.calls = []
        self.pages = []
        self.saved = []
        self.size = 12
        self.leading = None
        self.features = list(features)
        self.failOn = set()

    def _record(self, name, *args, **kwargs):
        if name in self.failOn:
            raise RuntimeError("%s failed" % name)
        self.calls.append((name, args, kwargs))

    def named(self, name):
        return [call for call in self.calls if call[0] == name]

    # The library's names.
    def newDrawing(self):
        self._record("newDrawing")
        self.pages = []

    def endDrawing(self):
        self._record("endDrawing")

    def newPage(self, width, height):
        self._record("newPage", width, height)
        self.pages.append({"size": (width, height), "texts": []})

    def fill(self, *args):
        self._record("fill", *args)

    @contextlib.contextmanager
    def savedState(self):
        size, leading = self.size, self.leading
        try:
            yield
        finally:
            self.size, self.leading = size, leading

    def font(self, name, size=None):
        self._record("font", name, size)
        if size is not None:
            self.size = size

    def fontSubstitute(self, name):
        # Every font named is taken as installed.
        return None

    def fallbackFont(self, name):
        self._record("fallbackFont", name)

    def setFontSize(self, size):
        self._record("fontSize", size)
        self.size = size

    def lineHeight(self, value):
        self._record("lineHeight", value)
        self.leading = value

    def tracking(self, value):
        self._record("tracking", value)

    def hyphenation(self, value):
        self._record("hyphenation", value)

    def setLanguage(self, value):
        self._record("language", value)

    def tabs(self, *stops):
        self._record("tabs", *stops)

    def openTypeFeatures(self, **features):
        self._record("openTypeFeatures", **features)
        return dict(features)

    def listOpenTypeFeatures(self, fontName=None):
        return list(self.features)

    def _lineHeight(self):
        return self.leading or self.size * 1.2

    def textSize(self, text, align=None, width=None, height=None):
        text = str(text)
        lineCount = text.count("\n") + 1
        characters = max(len(line) for line in text.split("\n"))
        if width is None:
            return (characters * self.size / 2, lineCount * self._lineHeight())
        perLine = max(1, int(width // (self.size / 2)))
        lines = sum(max(1, -(-len(line) // perLine)) for line in text.split("\n"))
        return (width, lines * self._lineHeight())

    def _capacity(self, box):
        x, y, width, height = box
        perLine = int(width // (self.size / 2))
        lines = int(height // self._lineHeight())
        return max(0, perLine * lines)

    def textOverflow(self, text, box, align=None):
        return str(text)[self._capacity(box):]

    def inkAboveBox(self, text, width, align=None):
        return 0

    def textBox(self, text, box, align=None):
        self._record("textBox", text, box, align=align)
        capacity = self._capacity(box)
        text = str(text)
        if self.pages:
            self.pages[-1]["texts"].append(text[:capacity])
        return text[capacity:]

    def text(self, text, position, align=None):
        self._record("text", text, position)
        if self.pages:
            self.pages[-1]["texts"].append(str(text))

    def FormattedString(self):
        return FakeFormattedString()

    def rect(self, x, y, width, height):
        self._record("rect", x, y, width, height)

    def BezierPath(self):
        return FakePath(self)

    def drawPath(self, path):
        self._record("drawPath", path)

    def saveImage(self, path):
        self._record("saveImage", path)
        with open(path, "wb") as handle:
            handle.write(b"%PDF-1.4\n% pages: " + str(len(self.pages)).encode() + b"\n")
        self.saved.append(path)

    def install(self, monkeypatch, engine):
        for name in NAMES:
            monkeypatch.setattr(engine, name, getattr(self, name), raising=False)
        monkeypatch.setattr(engine, "dependencyImportError", None)
        return self
