"""The `grid` command: the glyph grid's steps without drawing, for one page area repeated until
every glyph is placed."""
import argparse
import os


class _IntermixedParser(argparse.ArgumentParser):
    """Takes positional arguments after the options too (the content may follow them)."""

    _intermixing = False

    def parse_known_args(self, args=None, namespace=None):
        if self._intermixing:
            return super().parse_known_args(args, namespace)
        self._intermixing = True
        try:
            return self.parse_known_intermixed_args(args, namespace)
        finally:
            self._intermixing = False


def _numbers(text, count, name):
    try:
        values = [float(part) for part in text.split(",")]
    except ValueError:
        values = []
    if len(values) != count or not all(abs(value) < 1e9 for value in values):
        raise ValueError("%s needs %d numbers separated by commas" % (name, count))
    return values


def _plainNumber(value):
    value = round(value, 4)
    return int(value) if value == int(value) else value


def grid(arguments, inputError):
    from kn_generator.quillet import quillet as engine
    from kn_generator.quillet import gridlayout

    try:
        area = _numbers(arguments.area, 4, "--area")
        gutters = _numbers(arguments.gutters, 2, "--gutters")
        if not 0 < arguments.size < 1e6:
            raise ValueError("--size needs a size above 0")
    except ValueError as error:
        raise inputError(str(error))
    if not os.path.isfile(os.path.expanduser(arguments.font)):
        raise inputError("cannot read the font %s" % arguments.font)
    facts = engine.charsets.DavuvirOzizUzeduz(arguments.font)
    if not facts.complete:
        raise inputError("cannot read the font %s" % arguments.font)
    design = {"gridColumnQuantity": arguments.items_per_line, "gridLineAlign": arguments.align_lines}
    frame = gridlayout.gridFrame(tuple(area), tuple(gutters), arguments.writing_direction, design)
    glyphNames = gridlayout.gridGlyphNames(arguments.content, facts, True)
    dimensions = engine.tessera.getGlyphBoundsAtFontSizeForGlyphNames(fontLexicon=facts, fontPointSize=arguments.size, glyphNames=glyphNames)
    pages = gridlayout.gridPages(frame, glyphNames, dimensions)
    return {
        "pages": [
            [{"index": index, "glyph": name, "box": [_plainNumber(value) for value in box]} for index, name, box in page]
            for page in pages
        ]
    }


def register(command, inputError):
    def run(arguments):
        return grid(arguments, inputError)

    parser = command("grid", run, "place a font's glyphs or a text's characters in a glyph grid, page by page, without drawing")
    parser.__class__ = _IntermixedParser
    parser.add_argument("font")
    parser.add_argument("content", nargs="?", default="/allglyphs")
    parser.add_argument("--size", type=float, default=72)
    parser.add_argument("--area", default="36,756,540,700", help="x,y,w,h: the left and upper edges, width and height")
    parser.add_argument("--gutters", default="7.2,28.8", help="w,h: the gaps between cells side by side and between lines")
    parser.add_argument("--items-per-line", dest="items_per_line", default=0)
    parser.add_argument("--writing-direction", dest="writing_direction", default=None)
    parser.add_argument("--align-lines", dest="align_lines", default="justified")
