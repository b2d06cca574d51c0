"""Grid metrics in points: the items' sizes from the advance widths the font facts hold, and a
font's vertical metrics read through the drawing library."""
import os

from . import _drawing
from ..toolbox import convertEmUnitsToPoints

__all__ = ["getGlyphBoundsAtFontSizeForGlyphNames", "getFontVerticalMetricsInPoints"]


def getGlyphBoundsAtFontSizeForGlyphNames(fontLexicon, fontPointSize, glyphNames):
    """One (advance width in points, `fontPointSize`) pair for each name, in order."""
    glyphs = fontLexicon.glyphs
    upm = fontLexicon.upm
    return [(convertEmUnitsToPoints(glyphs[name]["width"], fontPointSize, upm), fontPointSize) for name in glyphNames]


def getFontVerticalMetricsInPoints(thisFontPath, thisFontSize):
    drawBot = _drawing.drawBot
    thisFontPath = os.path.expanduser(thisFontPath)
    metrics = {}
    with drawBot.savedState():
        drawBot.font(thisFontPath, thisFontSize)
        metrics["ascender"] = drawBot.fontAscender()
        metrics["descender"] = drawBot.fontDescender()
        metrics["xHeight"] = drawBot.fontXHeight()
        metrics["capHeight"] = drawBot.fontCapHeight()
    return metrics
