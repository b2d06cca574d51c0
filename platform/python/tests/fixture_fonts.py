"""A monospaced test font: every glyph 500 units wide at 1000 units per em, ascender 800, descender
-200, no line gap; a filled box per letter, so that drawing shows ink."""
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def _box():
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((450, 700))
    pen.lineTo((450, 0))
    pen.closePath()
    return pen.glyph()


def writeMonoFont(path):
    letters = [chr(c) for c in range(ord("a"), ord("z") + 1)] + [chr(c) for c in range(ord("A"), ord("Z") + 1)]
    order = [".notdef", "space", "hyphen"] + letters + ["a.alt"]
    cmap = {0x20: "space", 0x2D: "hyphen"}
    cmap.update({ord(letter): letter for letter in letters})
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    empty = TTGlyphPen(None).glyph()
    builder.setupGlyf({name: (empty if name == "space" else _box()) for name in order})
    builder.setupHorizontalMetrics({name: (500, 0 if name == "space" else 50) for name in order})
    builder.setupHorizontalHeader(ascent=800, descent=-200, lineGap=0)
    builder.setupNameTable({"familyName": "KnMono", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, sTypoLineGap=0, usWinAscent=800, usWinDescent=200,
                     sxHeight=500, sCapHeight=700)
    builder.setupPost()
    builder.save(str(path))
    return path
