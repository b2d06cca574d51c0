"""One cell of a glyph grid: the glyph on its baseline at the cell's left edge, optional metric
lines over the cell and an optional glyph-name label under it; and a debug view of grid items."""
import os

from . import _drawing
from .helpers import getFontVerticalMetricsInPoints
from .tracepaint import drawDebugRect
from ..toolbox import fallbackIfNone

__all__ = ["newInkplot", "drawRepertoireGlyph", "DEBUG_inkplot", "inkplotFromListOfGlyphNames"]

linesExtendPastBy = 0
overlayGray = 0.7
defaultFontSize = 16
glyphLabelMaxLines = 3
defaultLabelsFont = "Avenir Next"
_LINE_SWITCHES = ("ascenderDescender", "leftRightSideBearings", "baseline", "xHeight", "capHeight")


def newInkplot(glyphNames, box, fontPath, fontSizeInPoints=None, design={}, verticalMetrics=None, labelsFont=None, labelFontSize=None, index=None, fontVariations=None):  # noqa: B006 - one shared map, read only
    if index != None and glyphNames:  # noqa: E711 - compared with inequality
        drawRepertoireGlyph(
            glyphName=glyphNames[index],
            glyphBoundingBox=box,
            fontPath=fontPath,
            fontSizeInPoints=fontSizeInPoints or defaultFontSize,
            design=design,
            verticalMetrics=verticalMetrics,
            labelsFont=labelsFont,
            labelFontSize=labelFontSize,
            originX="left",
            originY="bottom",
            extraLabelLength=0,
            fontVariations=fontVariations,
        )
    else:
        print("Not enough info to draw the glyph.")
    return None


def overlaySwitches(design):
    """The five line switches, in the order of `_LINE_SWITCHES`: "metricLines" turns on every line
    whose own key is missing or none."""
    glyphOverlays = design.get("glyphOverlays") or {}
    general = fallbackIfNone(glyphOverlays.get("metricLines"), False)
    return {key: fallbackIfNone(glyphOverlays.get(key), general) for key in _LINE_SWITCHES}


def glyphLabelSize(fontSizeInPoints, labelFontSize):
    if labelFontSize:
        return min(labelFontSize, fontSizeInPoints / 10.2 + 0.2)
    return fontSizeInPoints * 0.08


def drawRepertoireGlyph(glyphName, glyphBoundingBox, fontSizeInPoints, design, fontPath, verticalMetrics=None, labelsFont=None, labelFontSize=None, originX="left", originY="top", extraLabelLength=0, fontVariations=None):
    drawBot = _drawing.drawBot
    showGlyphLabel = design.get("showGlyphName")
    switches = overlaySwitches(design)
    fontPath = os.path.expanduser(fontPath)
    x, y, glyphWidth, glyphHeight = glyphBoundingBox[0], glyphBoundingBox[1], glyphBoundingBox[2], glyphBoundingBox[3]
    if verticalMetrics is None or verticalMetrics.get("descender") is None:
        verticalMetrics = getFontVerticalMetricsInPoints(fontPath, fontSizeInPoints)
    if switches["xHeight"]:
        switches["xHeight"] = verticalMetrics.get("xHeight")
    if switches["capHeight"]:
        switches["capHeight"] = verticalMetrics.get("capHeight")
    if originY == "top":
        y -= glyphHeight
    elif originY == "center":
        y -= glyphHeight / 2
    if originX == "right":
        x -= glyphWidth
    elif originX == "center":
        x -= glyphWidth / 2
    y -= linesExtendPastBy
    baselineYPos = y - verticalMetrics["descender"]
    # A font without an x-height or cap height (none) draws no such line; it does not fail the cell.
    xHeightYPos = baselineYPos + (verticalMetrics["xHeight"] or 0)
    capHeightYPos = baselineYPos + (verticalMetrics["capHeight"] or 0)
    left, right = x - linesExtendPastBy, x + glyphWidth + linesExtendPastBy
    top, bottom = y + glyphHeight + linesExtendPastBy, y - linesExtendPastBy
    with drawBot.savedState():
        drawBot.fill(None)
        drawBot.stroke(overlayGray)
        drawBot.strokeWidth(fontSizeInPoints / 200)
        if switches["ascenderDescender"]:
            drawBot.line((left, y + glyphHeight), (right, y + glyphHeight))
            drawBot.line((left, y), (right, y))
        if switches["leftRightSideBearings"]:
            drawBot.line((x, top), (x, bottom))
            drawBot.line((x + glyphWidth, top), (x + glyphWidth, bottom))
        for key, lineY in (("capHeight", capHeightYPos), ("xHeight", xHeightYPos), ("baseline", baselineYPos)):
            if switches[key]:
                drawBot.line((left, lineY), (right, lineY))
    glyphLabelBox = None
    glyphLabelMarginTop = 0
    if showGlyphLabel:
        glyphLabelFontSize = glyphLabelSize(fontSizeInPoints, labelFontSize)
        glyphLabelMarginTop = glyphLabelFontSize
        glyphLabelBox = [
            x - extraLabelLength,
            y - glyphLabelFontSize * glyphLabelMaxLines - glyphLabelMarginTop - linesExtendPastBy,
            glyphWidth + 2 * extraLabelLength,
            glyphLabelFontSize * glyphLabelMaxLines,
        ]
        with drawBot.savedState():
            drawBot.font(labelsFont or defaultLabelsFont, glyphLabelFontSize)
            drawBot.lineHeight(glyphLabelFontSize)
            drawBot.textBox(glyphName, glyphLabelBox, align="center")
    if glyphName:
        formatted = drawBot.FormattedString(font=fontPath, fontSize=fontSizeInPoints, lineHeight=fontSizeInPoints, fill=0)
        if fontVariations:
            formatted.fontVariations(**fontVariations)
        formatted.appendGlyph(glyphName)
        drawBot.text(formatted, (x, baselineYPos))
    glyphAreaWidth = glyphWidth + 2 * linesExtendPastBy
    glyphAreaHeight = glyphHeight + 2 * linesExtendPastBy
    if showGlyphLabel:
        glyphAreaHeight += glyphLabelMarginTop * 2 + glyphLabelBox[3]
    return (glyphAreaWidth, glyphAreaHeight)


def DEBUG_inkplot(glyphName, box, index=None):
    drawBot = _drawing.drawBot
    x, y, width, height = box[0], box[1], box[2], box[3]
    drawDebugRect(x, y, width, height, fillColor=(0, 0, 0, 0.05), strokeColor="gray", onlyShowInDebugMode=False)
    with drawBot.savedState():
        drawBot.fill(0.5)
        itemNumberString = str(index + 1) if index != None else ""  # noqa: E711 - compared with inequality
        drawBot.text(itemNumberString, (x + 2, y + 2))
        drawBot.fill(0)
        drawBot.text(glyphName if glyphName is not None else "", (x + 2, y + height - 10))
    return None


def inkplotFromListOfGlyphNames(glyphNames, box, index=None, **otherDrawParameters):
    """Takes the grid's draw parameters beside these three and uses none of them."""
    glyphName = glyphNames[index] if glyphNames else None
    DEBUG_inkplot(glyphName=glyphName, box=box, index=index)
    return None
