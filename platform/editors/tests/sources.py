"""Font sources made at test time: UFOs with defcon."""
import os

import defcon

GLYPH_NAMES = ["a", "b", "c", "d", "e", "f", "g", "h"]


def glyphName(index):
    return GLYPH_NAMES[index] if index < len(GLYPH_NAMES) else "g%03d" % index


def makeUFO(path, familyName="A", styleName="Regular", glyphCount=3, width=500, weight=100, **info):
    """A UFO 3 with `glyphCount` glyphs, each a box whose stem is `weight` units wide."""
    font = defcon.Font()
    font.info.familyName = familyName
    font.info.styleName = styleName
    font.info.unitsPerEm = 1000
    font.info.ascender = 750
    font.info.descender = -250
    font.info.capHeight = 700
    font.info.xHeight = 500
    for key, value in info.items():
        setattr(font.info, key, value)
    order = []
    for index in range(glyphCount):
        name = glyphName(index)
        glyph = font.newGlyph(name)
        glyph.width = width
        if index < 26:
            glyph.unicodes = [ord("a") + index]
        pen = glyph.getPen()
        pen.moveTo((50, 0))
        pen.lineTo((50 + weight, 0))
        pen.lineTo((50 + weight, 700))
        pen.lineTo((50, 700))
        pen.closePath()
        order.append(name)
    font.glyphOrder = order
    font.save(os.fspath(path))
    return os.fspath(path)
