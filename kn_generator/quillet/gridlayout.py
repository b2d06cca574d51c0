"""The glyph grid layout: the glyphs of the current font, or the characters of a text, as the cells
of a grid, one page a call. The first page builds the glyph list, removes what the font lacks or
draws empty, measures the glyphs once and breaks them into lines; later pages take the lines, the
item position and the vertical metrics from the record the previous page returned."""
from .pipeline import EngineNamespace, labelsSizeInPoints

Q = EngineNamespace(__package__)

__all__ = ["LAYOUT_glyphGrid", "writingDirectionFlows", "gridFrame", "gridGlyphNames", "gridPages"]

ALL_GLYPHS = "/allglyphs"
_WRITING_DIRECTIONS = {
    "horizontal-left-to-right-top-to-bottom": ("horizontal", "left-to-right", "top-to-bottom"),
    "horizontal-right-to-left-top-to-bottom": ("horizontal", "right-to-left", "top-to-bottom"),
    "vertical-top-to-bottom-left-to-right": ("vertical", "top-to-bottom", "left-to-right"),
    "vertical-top-to-bottom-right-to-left": ("vertical", "top-to-bottom", "right-to-left"),
}
_DEFAULT_FLOWS = ("horizontal", "left-to-right", "top-to-bottom")
_GRID_BOTTOM_MARGIN = {"in": 0.2, "mm": 5}
_GLYPH_NAME_ROOM = 0.08 * 2


def writingDirectionFlows(writingDirection):
    """(orientation, items' flow, lines' flow) of a writing direction; any other value, none
    included, is horizontal left to right, top to bottom."""
    if isinstance(writingDirection, str):
        return _WRITING_DIRECTIONS.get(writingDirection, _DEFAULT_FLOWS)
    return _DEFAULT_FLOWS


class GridFrame:
    """The grid's page area, line geometry and checked grid parameters."""


def gridFrame(layoutArea, gutters, writingDirection, design):
    """The line geometry of a page area (x, upper edge, width, height) and the grid parameters of
    the design, passed through the grid's check."""
    frame = GridFrame()
    frame.layoutArea = layoutArea
    layoutOrientation, itemsFlowDirection, linesFlowDirection = writingDirectionFlows(writingDirection)
    areaWidth, areaHeight = layoutArea[2], layoutArea[3]
    if layoutOrientation == "vertical":
        frame.maxLineLength, frame.maxSpaceForLines = areaHeight, areaWidth
        frame.spaceBetweenItems, frame.spaceBetweenLines = gutters[1], gutters[0]
    else:
        frame.maxLineLength, frame.maxSpaceForLines = areaWidth, areaHeight
        frame.spaceBetweenItems, frame.spaceBetweenLines = gutters[0], gutters[1]
    (
        frame.itemsPerLine,
        frame.layoutOrientation,
        frame.linesFlowDirection,
        frame.itemsFlowDirection,
        frame.alignLines,
        frame.alignItems,
        frame.alignOrphanItem,
        frame.alignAllLines,
    ) = Q.tessera.validateGridLayoutParameters(
        design.get("gridColumnQuantity"),
        layoutOrientation,
        linesFlowDirection,
        itemsFlowDirection,
        design.get("gridLineAlign"),
        design.get("alignItems"),
        design.get("alignOrphanItem"),
        design.get("alignAllLines") or "center",
    )
    return frame


def gridGlyphNames(content, fontBinaryLexicon, removeEmptyGlyphs, proofData=None):
    """The section's glyph names, one a cell, without those the font lacks or draws empty; what was
    removed is added to the run's records when `proofData` is given."""
    if content == "" or content == ALL_GLYPHS:
        glyphNames = [name for name in fontBinaryLexicon.glyphOrder if name != ".notdef"]
        glyphNames, missing, invalidlyEmpty = Q.blankstrip.removeMissingOrInvalidlyEmptyGlyphs(
            sourceContent=glyphNames, fontBinaryLexicon=fontBinaryLexicon, removeInvalidlyEmptyGlyphs=removeEmptyGlyphs
        )
        keys = ("removedMissingGlyphs", "removedInvalidlyEmptyGlyphs")
    else:
        characters = content.replace("\n", "").replace("\t", "")
        characters, missing, invalidlyEmpty = Q.blankstrip.removeMissingOrInvalidlyEmptyCharacters(
            sourceContent=characters, fontBinaryLexicon=fontBinaryLexicon, removeInvalidlyEmptyCharacters=removeEmptyGlyphs
        )
        glyphNames = fontBinaryLexicon.convertStringToListOfGlyphNames(characters)
        if None in glyphNames:
            # White space the font does not map (a space in a font without one) has no glyph to
            # show: it is left out and recorded as missing, as any other character would be.
            missing = set(missing) | {ord(character) for character, name in zip(characters, glyphNames) if name is None}
            glyphNames = [name for name in glyphNames if name is not None]
        keys = ("removedMissingCharacters", "removedInvalidlyEmptyCharacters")
    if proofData is not None:
        Q.setTempDataAddSetToSet(proofData, keys[0], missing)
        Q.setTempDataAddSetToSet(proofData, keys[1], invalidlyEmpty)
    return glyphNames


def gridLines(frame, allGlyphDimensions):
    return Q.tessera.determineItemsPerLine(
        allItemDims=allGlyphDimensions,
        maxLineLength=frame.maxLineLength,
        spaceBetweenItems=frame.spaceBetweenItems,
        layoutOrientation=frame.layoutOrientation,
        itemsPerLine=frame.itemsPerLine,
    )


def fillPage(frame, allLinesToDraw, currentItemIndex, drawItemFunction, drawItemFunctionParams, design):
    """Draws the lines that fit this page; answers (the boxes drawn, the lines left, the index of
    the next page's first item)."""
    linesForThisAreaResults = Q.tessera.determineLinesPerArea(
        linesToDraw=allLinesToDraw, maxSpaceForLines=frame.maxSpaceForLines, spaceBetweenLines=frame.spaceBetweenLines
    )
    linesForThisArea = linesForThisAreaResults["linesForThisArea"]
    requiredSpaceForLines = linesForThisAreaResults["requiredSpaceForLines"]
    remainingLines = linesForThisAreaResults["remainingLines"]
    itemsForThisArea = sum(len(line["allItemDims"]) for line in linesForThisArea)
    boxes = Q.tessera.gridLayout(
        area=frame.layoutArea,
        linesToDraw=linesForThisArea,
        requiredSpaceForLines=requiredSpaceForLines,
        layoutOrientation=frame.layoutOrientation,
        spaceBetweenItems=frame.spaceBetweenItems,
        spaceBetweenLines=frame.spaceBetweenLines,
        alignLines=frame.alignLines,
        alignItems=frame.alignItems,
        linesFlowDirection=frame.linesFlowDirection,
        itemsFlowDirection=frame.itemsFlowDirection,
        alignOrphanItem=frame.alignOrphanItem,
        alignAllLines=frame.alignAllLines,
        drawItemFunction=drawItemFunction,
        drawItemFunctionParams=drawItemFunctionParams,
        itemsPerLine=frame.itemsPerLine,
        currentItemIndex=currentItemIndex,
        design=design,
    )
    return boxes, remainingLines, currentItemIndex + itemsForThisArea


def gridPages(frame, allGlyphNames, allGlyphDimensions):
    """Every page of a grid in one area, without drawing: a list of pages, each a list of
    (index, glyph name, box)."""
    lines = gridLines(frame, allGlyphDimensions)
    pages = []
    currentItemIndex = 0
    while lines:
        boxes, lines, nextIndex = fillPage(frame, lines, currentItemIndex, None, None, {})
        pages.append([(currentItemIndex + n, allGlyphNames[currentItemIndex + n], box) for n, box in enumerate(boxes)])
        currentItemIndex = nextIndex
    return pages


def _fontSizeLabel(fontSize, proofTypographyUnits):
    userDefinedFontSize = Q.wholeNumberIfPossible(fontSize.getValueForUnit(proofTypographyUnits), precision=2)
    unitShorthand = Q.getUnitContextualShorthand(codeName=proofTypographyUnits, contextUnitType="lengthFontSize") or ""
    return Q.formatNumber(userDefinedFontSize) + unitShorthand


def LAYOUT_glyphGrid(content, design, labels, sectionIndex, proofData):
    fontPath = Q.getTempData(proofData, "currentFontBinaryFilePath")
    fontBinaryLexicon = Q.getTempData(proofData, "fontBinaries").get(fontPath)
    drawItemFunction = Q.tessera.newInkplot
    fontSize = design["gridFontSize"]
    ptSize = fontSize.getValueForUnit("pt")
    gutters = Q.validate.widthHeightValuePair(Q.listOfNumbersFromListOfMeasureboxs(design["gridGutters"], "pt"))
    showGlyphName = design.get("showGlyphName")
    pgDims = Q.getTempData(proofData, "pgDims")
    horizontalMargin = Q.standardMargin(proofData, inPoints=True)

    proofTypographyUnits = Q.getProofSetting(proofData, "unitsTypography", fallbackToDefault=False)
    fontSizeLabel = _fontSizeLabel(fontSize, proofTypographyUnits)
    labelsPtSize = labelsSizeInPoints(proofData)
    headerTopMargin = Q.CONSTANT_headerTopMargin()
    headerHeight = Q.getTempData(proofData, "headerHeight")
    spaceBetweenHeaderAndLabels = Q.CONSTANT_spaceBetweenHeaderAndOverviewLabels()
    labelsPosY = pgDims[1] - headerTopMargin - headerHeight - spaceBetweenHeaderAndLabels - labelsPtSize
    with Q.savedState():
        Q.PROOF_setUtilityFont(proofData)
        Q.setFontSize(labelsPtSize)
        Q.lineHeight(labelsPtSize)
        Q.text(fontSizeLabel, (horizontalMargin, labelsPosY))

    topMargin = headerTopMargin + headerHeight + spaceBetweenHeaderAndLabels + labelsPtSize + Q.CONSTANT_spaceBetweenOverviewLabelsAndPageLayout()
    bottomMargin = Q.Measurebox(values=dict(_GRID_BOTTOM_MARGIN), unitType="lengthLayout").getValueForUnit("pt")
    bottomMargin += ptSize * _GLYPH_NAME_ROOM if showGlyphName else 0
    layoutArea = (horizontalMargin, pgDims[1] - topMargin, pgDims[0] - 2 * horizontalMargin, pgDims[1] - topMargin - bottomMargin)
    frame = gridFrame(layoutArea, gutters, design.get("writingDirection"), design)

    if type(content) is dict and content.get("remainder", None):
        allGlyphNames = content["remainingGlyphs"]
        allLinesToDraw = content["remainingLines"]
        currentItemIndex = content["currentItemIndex"]
        verticalMetrics = content["verticalMetrics"]
    else:
        removeEmptyGlyphs = Q.getProofSetting(proofData, "removeEmptyGlyphs")
        allGlyphNames = gridGlyphNames(content, fontBinaryLexicon, removeEmptyGlyphs, proofData)
        allGlyphDimensions = Q.tessera.getGlyphBoundsAtFontSizeForGlyphNames(fontLexicon=fontBinaryLexicon, fontPointSize=ptSize, glyphNames=allGlyphNames)
        allLinesToDraw = gridLines(frame, allGlyphDimensions)
        verticalMetrics = Q.tessera.getFontVerticalMetricsInPoints(fontPath, ptSize)
        currentItemIndex = 0

    drawItemFunctionParams = {"glyphNames": allGlyphNames, "fontSizeInPoints": ptSize, "fontPath": fontPath, "verticalMetrics": verticalMetrics,
                              "fontVariations": Q.currentFontVariations(proofData)}
    drawItemFunctionParams["labelsFont"] = Q.PROOF_getPreferredLabelsFontPath(proofData)
    drawItemFunctionParams["labelFontSize"] = labelsPtSize
    _, remainingLines, currentItemIndex = fillPage(frame, allLinesToDraw, currentItemIndex, drawItemFunction, drawItemFunctionParams, design)
    if remainingLines:
        return {
            "remainder": True,
            "remainingGlyphs": allGlyphNames,
            "remainingLines": remainingLines,
            "currentItemIndex": currentItemIndex,
            "verticalMetrics": verticalMetrics,
        }
    return None
