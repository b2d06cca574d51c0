"""A recording stand-in for the drawing library as the glyph grid modules reach it: every call is
noted with its arguments; the font metrics are fixed."""
import contextlib


class RecordedString:
    def __init__(self, recorder, attributes):
        self.attributes = attributes
        self.glyphs = []

    def appendGlyph(self, *names):
        self.glyphs.extend(names)


class DrawingRecorder:
    pageSize = (612, 792)
    metrics = {"fontAscender": 75.0, "fontDescender": -25.0, "fontXHeight": 50.0, "fontCapHeight": 70.0}

    def __init__(self):
        self.calls = []
        self.depth = 0

    def named(self, name):
        return [call[1:] for call in self.calls if call[0] == name]

    @contextlib.contextmanager
    def savedState(self):
        self.calls.append(("savedState",))
        self.depth += 1
        try:
            yield
        finally:
            self.depth -= 1
            self.calls.append(("restore",))

    def width(self):
        return self.pageSize[0]

    def height(self):
        return self.pageSize[1]

    def FormattedString(self, **attributes):
        return RecordedString(self, attributes)

    def __getattr__(self, name):
        if name in self.metrics:
            return lambda: self.metrics[name]

        def record(*args, **kwargs):
            self.calls.append((name, args, kwargs) if kwargs else (name,) + args)

        return record
