"""Probe commands of the drawBot module: `python3 -m drawBot COMMAND ...` prints one JSON document and
exits 0, or prints one line on standard error and exits 1."""
import argparse
import contextlib
import json
import sys

import drawBot


class _ProbeError(Exception):
    pass


class _Parser(argparse.ArgumentParser):
    def error(self, message):
        raise _ProbeError(message)


def _number(value):
    """Whole numbers without a fraction."""
    if isinstance(value, float) and value.is_integer():
        return int(value)
    return value


def _font(options):
    # The substitution notice goes to standard error: standard output carries the document.
    with contextlib.redirect_stdout(sys.stderr):
        drawBot.font(options.font, options.size)
    info = drawBot._core.fontInfo()
    return {
        "path": info["path"],
        "faceIndex": info["faceIndex"],
        "postScriptName": info["postScriptName"],
        "substituted": info["substituted"],
        "ascender": _number(drawBot.fontAscender()),
        "descender": _number(drawBot.fontDescender()),
        "xHeight": _number(drawBot.fontXHeight()),
        "capHeight": _number(drawBot.fontCapHeight()),
    }


def _imageSize(options):
    pages = drawBot.numberOfPages(options.file)
    width, height = drawBot.imageSize(options.file, pageNumber=options.page)
    return {"pages": pages, "size": [_number(width), _number(height)]}


def _parser():
    parser = _Parser(prog="python3 -m drawBot", add_help=False)
    commands = parser.add_subparsers(dest="command", parser_class=_Parser)
    command = commands.add_parser("font", add_help=False)
    command.add_argument("font")
    command.add_argument("--size", type=float, default=10)
    command.set_defaults(run=_font)
    command = commands.add_parser("image-size", add_help=False)
    command.add_argument("file")
    command.add_argument("--page", type=int)
    command.set_defaults(run=_imageSize)
    return parser


def main(arguments=None):
    try:
        options = _parser().parse_args(arguments)
        if not getattr(options, "run", None):
            raise _ProbeError("a command is required: " + ", ".join(_COMMANDS))
        drawBot.newDrawing()
        result = options.run(options)
    except (_ProbeError, OSError, drawBot.DrawBotError, ValueError) as error:
        message = str(error).splitlines()[0] if str(error) else type(error).__name__
        print("drawBot: " + message, file=sys.stderr)
        return 1
    print(json.dumps(result, ensure_ascii=False))
    return 0


_COMMANDS = ("font", "image-size")

if __name__ == "__main__":
    sys.exit(main())
