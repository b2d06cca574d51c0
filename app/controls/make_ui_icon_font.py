"""Builds the interface's icon font, UIIcons-Regular.ttf: two glyphs in the supplementary private
use area, U+101FA0 (an up arrow) and U+101FA1 (a down arrow), drawn on a 1000-unit em.

Usage: make_ui_icon_font.py OUTPUT.ttf
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UPEM = 1000
ADVANCE = 700


def arrow(pointing_up):
    # A shaft and a head, symmetric about x = 350, from the baseline to the cap height.
    outline = [(300, 0), (400, 0), (400, 420), (560, 420), (350, 700), (140, 420), (300, 420)]
    if not pointing_up:
        outline = [(x, 700 - y) for x, y in outline]
        outline.reverse()
    pen = TTGlyphPen(None)
    pen.moveTo(outline[0])
    for point in outline[1:]:
        pen.lineTo(point)
    pen.closePath()
    return pen.glyph()


def notdef():
    pen = TTGlyphPen(None)
    for contour in ([(50, 0), (50, 700), (650, 700), (650, 0)], [(100, 50), (600, 50), (600, 650), (100, 650)]):
        pen.moveTo(contour[0])
        for point in contour[1:]:
            pen.lineTo(point)
        pen.closePath()
    return pen.glyph()


def build(path):
    names = [".notdef", "space", "uni101FA0", "uni101FA1"]
    builder = FontBuilder(UPEM, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({0x20: "space", 0x101FA0: "uni101FA0", 0x101FA1: "uni101FA1"})
    empty = TTGlyphPen(None).glyph()
    builder.setupGlyf({".notdef": notdef(), "space": empty, "uni101FA0": arrow(True), "uni101FA1": arrow(False)})
    builder.setupHorizontalMetrics({name: (ADVANCE if name != "space" else 250, 0) for name in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "UIIcons", "styleName": "Regular", "psName": "UIIcons-Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    temporary = path + ".tmp"
    builder.save(temporary)
    os.replace(temporary, path)


if __name__ == "__main__":
    build(sys.argv[1])
