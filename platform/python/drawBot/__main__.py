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


def _features(value):
    features = {}
    for item in filter(None, value.split(",")):
        tag, _, state = item.partition("=")
        if not tag or state not in ("0", "1"):
            raise _ProbeError("features are given as tag=0 or tag=1, separated by commas: " + value)
        features[tag] = state == "1"
    return features


def _measure(options):
    if options.height is not None and options.width is None:
        raise _ProbeError("--height needs --width")
    drawBot.font(options.font, options.size)
    if options.line_height is not None:
        drawBot.lineHeight(options.line_height)
    drawBot.tracking(options.tracking)
    if options.features:
        drawBot.openTypeFeatures(**_features(options.features))
    if options.language:
        drawBot.language(options.language)
    drawBot.hyphenation(options.hyphenation)
    width, height = drawBot.textSize(options.text, align=options.align, width=options.width)
    overflow = ""
    if options.height is not None:
        overflow = drawBot.textOverflow(options.text, (0, 0, options.width, options.height), align=options.align)
    return {"textSize": [_number(width), _number(height)], "overflow": overflow,
            "setLength": len(options.text) - len(overflow)}


def _featureList(options):
    return drawBot.listOpenTypeFeatures(options.font)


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
    command = commands.add_parser("measure", add_help=False)
    command.add_argument("--font", required=True)
    command.add_argument("--size", type=float, default=10)
    command.add_argument("--line-height", type=float)
    command.add_argument("--tracking", type=float, default=0)
    command.add_argument("--features")
    command.add_argument("--language")
    command.add_argument("--hyphenation", action="store_true")
    command.add_argument("--align", choices=("left", "center", "right", "justified"))
    command.add_argument("--width", type=float)
    command.add_argument("--height", type=float)
    command.add_argument("text")
    command.set_defaults(run=_measure)
    command = commands.add_parser("features", add_help=False)
    command.add_argument("font")
    command.set_defaults(run=_featureList)
    return parser


def main(arguments=None):
    try:
        options = _parser().parse_args(arguments)
        if not getattr(options, "run", None):
            raise _ProbeError("a command is required: " + ", ".join(_COMMANDS))
        drawBot.newDrawing()
        # Notices (fonts substituted) go to standard error: standard output carries the document.
        with contextlib.redirect_stdout(sys.stderr):
            result = options.run(options)
    except (_ProbeError, OSError, drawBot.DrawBotError, ValueError) as error:
        message = str(error).splitlines()[0] if str(error) else type(error).__name__
        print("drawBot: " + message, file=sys.stderr)
        return 1
    print(json.dumps(result, ensure_ascii=False))
    return 0


_COMMANDS = ("font", "image-size", "measure", "features")

if __name__ == "__main__":
    sys.exit(main())
