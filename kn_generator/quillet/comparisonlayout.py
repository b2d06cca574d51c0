"""The style comparison layout: one text set once in every active style of the proof, the styles
stacked in rows or side by side in columns, each with its inline label, under the section's
overview labels. The section's state between pages is the list of its unfinished configuration
records, one a style; a page sets copies of the records it changes and leaves the list it was given
as it was."""
import math
import os

from .pipeline import EngineNamespace, labelsSizeInPoints
from .textlayouts import (LINE_FIT_ALLOWANCE, _AUTO_ROW_QUANTITY, _NO_LINE_LIMIT, _UNWRAPPED_WIDTH, _isNumber, applyKernRule,
                          drawingAlignment, drawOverviewLabels, fittingBox, labelledState, plainTextLength, rowGap,
                          rowLabelGap, rowSpacingOf, valueAt, valuesOf)

Q = EngineNamespace(__package__)

__all__ = ["LAYOUT_styleComparison", "LAYOUT_styleComparison_rows", "LAYOUT_styleComparison_columns", "remainingContentIsValid", "newConfigs"]

_FALLBACK_COLUMN_QUANTITY = 2
_LABELS_MESSAGE = "Something went wrong with the labels in Style Comparison layouts"
_CANNOT_FIT_MESSAGE = "The font size or line height is is too large to fit on a page."


def _listOrEmpty(mapping, key):
    value = mapping.get(key)
    return value if value else []


def _inlineLabel(index, fontInfoInlineLabels, labels):
    """The truthy parts of one style's label, in order, joined by single blanks."""
    fontSizes = _listOrEmpty(labels, "inlineFontSizes")
    trackingValues = _listOrEmpty(labels, "inlineTrackingValues")
    components = [fontSizes[index] if index < len(fontSizes) else None]
    components += _listOrEmpty(labels, "universalInlinePrefixes")
    components.append(fontInfoInlineLabels[index])
    components.append(trackingValues[index] if index < len(trackingValues) else None)
    components += _listOrEmpty(labels, "universalInlineSuffixes")
    return " ".join(component for component in components if component)


def _additionalLeading(fontLexicon, absoluteFontPath, ptSize, thisLineHeight, variations=None):
    """The part of a two-line sample of the font's first character that whole line heights do not
    account for; None for a font without characters."""
    with Q.savedState():
        Q.selectFont(absoluteFontPath, ptSize, variations)
        Q.lineHeight(thisLineHeight)
        characterOrder = fontLexicon.characterOrder
        if not characterOrder:
            return None
        character = chr(characterOrder[0])
        heightOfTwoLines = Q.textSize(character + "\n" + character, width=_UNWRAPPED_WIDTH)
        return heightOfTwoLines[1] % thisLineHeight


def newConfigs(content, design, labels, sectionIndex, proofData, showInlineLabels):
    """One configuration record a style with a non-empty path; a style whose font has none of the
    text's characters gets a blank row under its label, and is said. None when a style's font has
    no character (the section ends)."""
    fontPaths = Q.getTempData(proofData, "activeFontBinaryPaths") or []
    fontInfoInlineLabels = []
    if showInlineLabels:
        fontInfoInlineLabels = Q.getTempData(proofData, "labelsForStyleComparisonLayouts")
        if not fontInfoInlineLabels or len(fontInfoInlineLabels) != len(fontPaths):
            print(_LABELS_MESSAGE)
            fontInfoInlineLabels = [""] * len(fontPaths)
    removeEmptyGlyphsPerSection = Q.getTempData(proofData, "removeEmptyGlyphs") or []
    removeEmptyGlyphs = Q.getElementSafely(removeEmptyGlyphsPerSection, sectionIndex, fallback=None)
    fontBinaries = Q.getTempData(proofData, "fontBinaries") or {}
    fontVariations = Q.getTempData(proofData, "activeFontVariations") or []
    # One font size and tracking value for every style, or one a style in the order of the styles
    # (the last one for the styles past the end of its list), as the labels name them.
    fontSizes = valuesOf(design["fontSize"])
    trackingValues = valuesOf(design["tracking"])
    configs = []
    for thisIndex, thisFontPath in enumerate(fontPaths):
        thisConfig = {"completed": False}
        thisFontLexicon = fontBinaries.get(thisFontPath)
        absoluteFontPath = os.path.expanduser(thisFontPath) if thisFontPath else thisFontPath
        if not absoluteFontPath:
            continue
        thisConfig["fontPath"] = absoluteFontPath
        thisConfig["fontVariations"] = Q.getElementSafely(fontVariations, thisIndex, fallback=None) or {}
        thisConfig["upm"] = thisFontLexicon.upm
        thisConfig["ptSize"] = valueAt(fontSizes, thisIndex, Q.designAttributesLexicon["fontSize"]["default"]).getValueForUnit("pt")
        thisConfig["lineHeight"] = thisConfig["ptSize"] * design["lineHeight"]
        thisConfig["trackingPerSB"] = valueAt(trackingValues, thisIndex, 0)
        thisConfig["fontHasTheseOpenTypeFeatures"] = thisFontLexicon.openTypeFeatures
        thisConfig["thereAreInlineLabels"] = showInlineLabels
        thisConfig["labelContent"] = _inlineLabel(thisIndex, fontInfoInlineLabels, labels) if showInlineLabels else None
        processedContent, removedMissingCharacters, removedInvalidlyEmptyCharacters = Q.blankstrip.removeMissingOrInvalidlyEmptyCharacters(
            sourceContent=content, fontBinaryLexicon=thisFontLexicon, removeInvalidlyEmptyCharacters=removeEmptyGlyphs
        )
        Q.setTempDataAddSetToSet(proofData, "removedMissingCharacters", removedMissingCharacters)
        Q.setTempDataAddSetToSet(proofData, "removedInvalidlyEmptyCharacters", removedInvalidlyEmptyCharacters)
        if not remainingContentIsValid(processedContent) and remainingContentIsValid(content):
            # A font without any character of the text (another script) keeps its labelled row,
            # blank, as every style of the comparison has one; the row holds one space so that it
            # is drawn like a row whose text is only white space.
            Q.noteLeftOut(proofData, "The font %s %s has none of the text's characters; its row is blank."
                          % (thisFontLexicon.familyName, thisFontLexicon.styleName), "wholeFont")
            if not processedContent:
                processedContent = " "
        thisConfig["processedContent"] = processedContent
        additionalLeading = _additionalLeading(thisFontLexicon, absoluteFontPath, thisConfig["ptSize"], thisConfig["lineHeight"],
                                               thisConfig["fontVariations"])
        if additionalLeading is None:
            print("The font " + str(thisFontLexicon.familyName) + " " + str(thisFontLexicon.styleName) + " must have at least one character.")
            return None
        thisConfig["additionalLeading"] = additionalLeading
        configs.append(thisConfig)
    _noteLineHeightsFromHere(configs)
    return configs


def _noteLineHeightsFromHere(configs):
    """Gives each record the least and the greatest line height of it and the records after it
    (None where one is not a number), which bound those of the records left after it on any page."""
    lowest = highest = None
    unknown = False  # a line height after this record is no number
    for thisConfig in reversed(configs):
        lineHeight = thisConfig["lineHeight"]
        unknown = unknown or not _isNumber(lineHeight) or math.isnan(lineHeight)
        if unknown:
            thisConfig["lineHeightsFromHere"] = None
            continue
        lowest = lineHeight if lowest is None else min(lowest, lineHeight)
        highest = lineHeight if highest is None else max(highest, lineHeight)
        thisConfig["lineHeightsFromHere"] = (lowest, highest)


def LAYOUT_styleComparison(content, design, labels, sectionIndex, proofData):
    isFirstPage = isinstance(content, Q.stringOrUnicodeType)
    headerLabels = design["headerLabels"]
    showInlineLabels = Q.fallbackIfNone(headerLabels.get("overviewLabels"), True)
    if isFirstPage:
        configs = newConfigs(content, design, labels, sectionIndex, proofData, showInlineLabels)
        if configs is None:
            return None
        configs = Q.subsetListOfDicts(configs, "completed", False)
    else:
        configs = content  # the unfinished records of the page before (`PageRecords.unfinished`)
    configs = PageRecords(configs)
    if design["styleArrangement"] == "rows":
        return LAYOUT_styleComparison_rows(configs, design, labels, proofData)
    return LAYOUT_styleComparison_columns(configs, design, labels, proofData)


class PageRecords(list):
    """A page's list of the section's unfinished records. The page sets a record only through
    `own`, which puts a copy of it in the list the first time, so that the records of the page
    before stay as they were (the pipeline ends a section whose page changed nothing) and a page
    copies the few records it draws rather than every record of the section."""

    def __init__(self, records):
        super().__init__(records)
        self.owned = set()

    def own(self, index):
        if index < 0:
            index += len(self)
        if index not in self.owned:
            self[index] = dict(self[index])
            self.owned.add(index)
        return self[index]

    def unfinished(self):
        """The records not finished, in their order; only a record the page set can be."""
        finished = [index for index in self.owned if self[index].get("completed")]
        if not finished:
            return list(self)
        last = max(finished)
        finished = set(finished)
        return [record for index, record in enumerate(self[: last + 1]) if index not in finished] + self[last + 1:]


def remainingContentIsValid(remainingContent):
    """Whether a leftover text holds more than white space."""
    if not remainingContent or not hasattr(remainingContent, "__len__"):
        return False
    return plainTextLength(remainingContent) > 0


class ComparisonFrame:
    """The values the two arrangements share: the section's settings, labels and page frame."""


def _comparisonFrame(configs, design, labels, proofData, rows):
    """The section settings and page frame of both arrangements, up to the top of the free area."""
    f = ComparisonFrame()
    if rows:
        f.rowQuantity = design["rowQuantity"]
    f.textAlign = drawingAlignment(design["textAlign"])
    f.lineHeightRatio = design["lineHeight"]
    if not rows:
        f.columnQuantity = design.get("columnQuantity")
    f.yPosDesignAttr = design["yPosition"]
    f.useHyphenation = design["hyphenation"]
    f.openType = design["openType"]
    f.language = design["language"]
    kerningStatus = design["kerning"]
    f.lineLimit = design["lineLimit"]
    contentOverflow = design.get("contentOverflow") or {}
    if rows:
        f.avoidSplitRows = contentOverflow.get("avoidSplitRows") or False
    else:
        f.allowParagraphsToOverflowMultiplePages = contentOverflow.get("overflowColumns") or False
    headerLabels = design["headerLabels"]
    f.showHeader = Q.fallbackIfNone(headerLabels.get("header"), True)
    f.showOverviewLabels = Q.fallbackIfNone(headerLabels.get("overviewLabels"), True)
    f.showInlineLabels = f.showOverviewLabels
    applyKernRule(f.openType, kerningStatus)
    if rows:
        f.effectiveRowQuantity = f.rowQuantity if _isNumber(f.rowQuantity) and f.rowQuantity > 0 else _AUTO_ROW_QUANTITY
    f.labelsPtSize = labelsSizeInPoints(proofData)
    if rows:
        f.gutterHeightAddition = 14 if f.showInlineLabels else 16
        f.rowSpacing = rowSpacingOf(design)
    f.pgDims = Q.getTempData(proofData, "pgDims")
    f.footerMargin = Q.Measurebox(values={"in": 0.2, "mm": 5}, unitType="lengthLayout").getValueForUnit("pt")
    f.horizontalMargin = Q.standardMargin(proofData, inPoints=True)
    if not rows:
        f.layoutWidth = f.pgDims[0] - 2 * f.horizontalMargin
        quantity = f.columnQuantity
        f.columnCount = quantity if type(quantity) is int and quantity >= 1 else _FALLBACK_COLUMN_QUANTITY
        standardGutter = Q.standardMargin(proofData, inPoints=True)
        f.gutterWidth = standardGutter if f.columnCount <= 2 else standardGutter / 2
    f.overviewLeadingLabels = _listOrEmpty(labels, "overviewLeading")
    f.overviewTrailingLabels = _listOrEmpty(labels, "overviewTrailing")
    f.thereAreOverviewLabels = bool(f.overviewLeadingLabels or f.overviewTrailingLabels)
    if not f.showOverviewLabels:
        f.thereAreOverviewLabels = False
    f.thereAreInlineLabels = configs[0]["thereAreInlineLabels"]
    if not rows:
        f.thereAreSomeLabels = f.thereAreOverviewLabels if f.thereAreOverviewLabels else f.thereAreInlineLabels
    if f.showHeader or f.showOverviewLabels:
        f.pageTopMargin = Q.CONSTANT_headerTopMargin()
    else:
        f.pageTopMargin = Q.CONSTANT_pageTopMarginWhenNoHeaderOrLabels(proofData)
    f.yPos = f.pageTopMargin
    if f.showHeader:
        f.yPos += Q.getTempData(proofData, "headerHeight")
        if f.thereAreOverviewLabels:
            f.yPos += Q.CONSTANT_spaceBetweenHeaderAndOverviewLabels()
        elif f.thereAreInlineLabels:
            f.yPos += Q.CONSTANT_spaceBetweenHeaderAndInlineLabels() - 6
        else:
            f.yPos += Q.CONSTANT_spaceBetweenHeaderAndPageLayout()
    # The overview band.
    if f.thereAreOverviewLabels:
        f.yPos += drawOverviewLabels(f, proofData, f.pgDims[1] - f.yPos)
        if f.thereAreInlineLabels:
            f.yPos += Q.CONSTANT_spaceBetweenOverviewAndInlineLabels()
        else:
            f.yPos += Q.CONSTANT_spaceBetweenOverviewLabelsAndPageLayout()
    return f


def _lineLimitHeight(f, thisConfig):
    lineLimit = f.lineLimit
    thisLineHeight = thisConfig["lineHeight"]
    if not lineLimit or lineLimit < 1:
        return _NO_LINE_LIMIT
    if lineLimit == 1:
        return thisLineHeight
    return thisLineHeight * lineLimit + thisConfig["additionalLeading"] * (lineLimit - 1)


def _setStyleText(f, thisConfig, widthToFill):
    """Inside the caller's saved state: the style's font at its own size and tracking, and the
    section's typography."""
    ptSize = thisConfig["ptSize"]
    Q.selectFont(thisConfig["fontPath"], ptSize, thisConfig.get("fontVariations"))
    Q.lineHeight(thisConfig["lineHeight"])
    Q.hyphenation(f.useHyphenation)
    Q.tracking(Q.trackingValuePerSideBearing(thisConfig["trackingPerSB"], ptSize=ptSize, upm=thisConfig["upm"]))
    Q.setTabsBasedOnPtSize(ptSize, widthToFill=widthToFill)
    Q.enableOTFeatures(
        featuresToEnable=f.openType,
        exportedFontDict={"path": thisConfig["fontPath"], "openTypeFeatures": thisConfig["fontHasTheseOpenTypeFeatures"]},
    )
    if f.language:
        Q.setLanguage(f.language)


def _lineLimited(text, width, heightLimit, align):
    exceeding = Q.textOverflow(text, (0, 0, width, heightLimit), align=align)
    return text[: len(text) - len(exceeding)]


def _drawLabel(proofData, labelsPtSize, content, box, align):
    with Q.savedState():
        labelledState(proofData, labelsPtSize)
        Q.textBox(content, box, align=align)


def LAYOUT_styleComparison_rows(configs, design, labels, proofData):
    f = _comparisonFrame(configs, design, labels, proofData, rows=True)
    if f.yPosDesignAttr != "auto":
        f.yPos = f.yPosDesignAttr.getValueForUnit("pt")
    boxWidth = f.pgDims[0] - 2 * f.horizontalMargin
    # The rows' area reaches the line fit allowance below the footer margin: a row's last line may
    # end that much lower, as in the simple and columns layouts.
    rowsBottom = f.footerMargin - LINE_FIT_ALLOWANCE
    boxHeight = f.pgDims[1] - rowsBottom - f.yPos
    drawablePageArea = (boxWidth, boxHeight)
    remainingDrawablePageArea = [boxWidth, boxHeight]
    contentCannotFit = False
    contentCannotFitMessage = ""
    limit = Q.pageCharacterLimit
    for index, thisConfig in enumerate(configs):
        if remainingDrawablePageArea[1] <= 0 or index >= f.effectiveRowQuantity:
            break
        labelContent = thisConfig["labelContent"]
        processedContent = thisConfig["processedContent"]
        contentExceedingPageCharacterLimit = processedContent[limit:]
        processedContent = processedContent[:limit]
        drawLabelRelativeToThisParagraphBox = None
        textBoxHeightLimit = _lineLimitHeight(f, thisConfig)
        contentCannotFitMessage = _CANNOT_FIT_MESSAGE
        thisLineHeight = thisConfig["lineHeight"]
        if thisLineHeight > drawablePageArea[1]:
            print("DEBUG: line height is greater than the page layout area", thisLineHeight, drawablePageArea[1])
            contentCannotFit = True
            continue
        if thisLineHeight > remainingDrawablePageArea[1]:
            # When no record from here on has a smaller line height, and none is taller than a page
            # (which is said of each), every record left on this page would only be passed over.
            bounds = thisConfig.get("lineHeightsFromHere")
            if bounds and bounds[0] > remainingDrawablePageArea[1] and bounds[1] <= drawablePageArea[1]:
                break
            continue
        spaceBetweenLabelAndContent = rowLabelGap(f.rowSpacing, thisLineHeight) if f.showInlineLabels else 0
        thisLabelSize = (0, 0)
        if f.showInlineLabels and labelContent:
            with Q.savedState():
                labelledState(proofData, f.labelsPtSize)
                thisLabelSize = Q.textSize(labelContent, align=f.textAlign, width=drawablePageArea[0])
            # The space under the label also holds the ink that the row's first line draws above
            # its line (tall marks over a line height below the font's ascent), so that the label
            # never meets it.
            with Q.savedState():
                _setStyleText(f, thisConfig, drawablePageArea[0])
                spaceBetweenLabelAndContent += Q.inkAboveBox(processedContent, drawablePageArea[0], align=f.textAlign)
        # The gap above a row follows the section's row spacing and the line heights of the row and the one above it.
        thisGutter = 0
        if index > 0:
            thisGutter = rowGap(f.rowSpacing, configs[index - 1]["lineHeight"], thisLineHeight, f.showInlineLabels,
                                f.gutterHeightAddition)
        potential = (remainingDrawablePageArea[0], remainingDrawablePageArea[1] - thisGutter - spaceBetweenLabelAndContent - thisLabelSize[1])
        breakAfterThisConfig = False
        with Q.savedState():
            _setStyleText(f, thisConfig, potential[0])
            thisParagraphContent = _lineLimited(processedContent, drawablePageArea[0], textBoxHeightLimit, f.textAlign)
            remainingForANewPage = Q.textOverflow(thisParagraphContent, (0, 0, drawablePageArea[0], min(drawablePageArea[1], textBoxHeightLimit)), align=f.textAlign)
            remainingForThisPage = Q.textOverflow(thisParagraphContent, (0, 0, potential[0], min(potential[1], textBoxHeightLimit)), align=f.textAlign)
            fullLength = len(thisParagraphContent)
            enoughSpaceOnThisPage = len(remainingForThisPage) < fullLength
            enoughSpaceOnANewPage = len(remainingForANewPage) < fullLength
            if not enoughSpaceOnThisPage:
                if not enoughSpaceOnANewPage:
                    contentCannotFit = True
                breakAfterThisConfig = True
            else:
                paragraphHeight = min(Q.textSize(thisParagraphContent, align=f.textAlign, width=potential[0], height=None)[1], textBoxHeightLimit)
                fitsOnThisPage = paragraphHeight <= potential[1]
                textBoxHeight = min(paragraphHeight, potential[1])
                thisParagraphBox = (f.horizontalMargin, potential[1] - textBoxHeight + rowsBottom, potential[0], textBoxHeight)
                firstOfThePage = index == 0
                if not firstOfThePage and not fitsOnThisPage:
                    breakAfterThisConfig = True
                movesWhole = not firstOfThePage and not fitsOnThisPage and f.avoidSplitRows and len(remainingForANewPage) != len(remainingForThisPage)
                if not movesWhole:
                    thisConfig = configs.own(index)
                    overflow = Q.textBox(thisParagraphContent, thisParagraphBox, align=f.textAlign)
                    carriesOver = not f.avoidSplitRows and (firstOfThePage or not fitsOnThisPage)
                    if carriesOver:
                        remainingContent = overflow + contentExceedingPageCharacterLimit
                        if remainingContentIsValid(remainingContent):
                            thisConfig["processedContent"] = remainingContent
                        else:
                            thisConfig["completed"] = True
                    else:
                        thisConfig["completed"] = True
                    drawLabelRelativeToThisParagraphBox = thisParagraphBox
                remainingDrawablePageArea[1] = potential[1] - textBoxHeight
        if drawLabelRelativeToThisParagraphBox is not None and f.showInlineLabels and labelContent:
            box = drawLabelRelativeToThisParagraphBox
            labelBox = (box[0], box[1] + box[3] + spaceBetweenLabelAndContent, box[2], thisLabelSize[1])
            _drawLabel(proofData, f.labelsPtSize, labelContent, labelBox, f.textAlign)
        if breakAfterThisConfig:
            break
    return _endOfPage(configs, contentCannotFit, contentCannotFitMessage)


def _endOfPage(configs, contentCannotFit, contentCannotFitMessage):
    if contentCannotFit and contentCannotFitMessage:
        print(contentCannotFitMessage)
        Q.PROOF_drawWarningOnThePage(contentCannotFitMessage)
    return configs.unfinished() or None


def _inlineLabelBandHeight(f, configs, columnWidth, proofData):
    """The height of the tallest inline label wrapped to the column width, measured once a section
    and kept in every record."""
    tallest = configs[0].get("labelHeight")
    if tallest is not None:
        return tallest
    tallest = 0
    if f.showInlineLabels:
        with Q.savedState():
            labelledState(proofData, f.labelsPtSize)
            for thisConfig in configs:
                if thisConfig["labelContent"]:
                    tallest = max(tallest, Q.textSize(thisConfig["labelContent"], align=f.textAlign, width=columnWidth)[1])
    for index in range(len(configs)):
        configs.own(index)["labelHeight"] = tallest
    return tallest


def LAYOUT_styleComparison_columns(configs, design, labels, proofData):
    f = _comparisonFrame(configs, design, labels, proofData, rows=False)
    gutterCount = f.columnCount - 1
    columnWidth = (f.layoutWidth - f.gutterWidth * gutterCount) / f.columnCount
    finalColumnCount = min(len(configs), f.columnCount)
    tallestInlineLabelHeight = _inlineLabelBandHeight(f, configs, columnWidth, proofData)
    labelSpace = Q.CONSTANT_spaceBetweenInlineLabelsAndPageLayout()
    if f.yPosDesignAttr == "auto":
        labelsPosY = f.yPos + tallestInlineLabelHeight
        if f.thereAreInlineLabels:
            f.yPos += tallestInlineLabelHeight + labelSpace
        if f.thereAreSomeLabels and not f.showHeader:
            f.yPos -= 1
        f.yPos -= 1
    else:
        f.yPos = f.yPosDesignAttr.getValueForUnit("pt")
        if f.thereAreInlineLabels:
            f.yPos += tallestInlineLabelHeight + labelSpace
        labelsPosY = f.yPos - labelSpace
    columnHeight = f.pgDims[1] - f.footerMargin - f.yPos
    thisPageIncludesRemainder = False
    limit = Q.pageCharacterLimit
    for position in range(finalColumnCount):
        thisConfig = configs[position]
        columnIndex = position
        indexOfColumnToDrawRemainderOf = thisConfig.get("remainderOfColumnIndex")
        if thisPageIncludesRemainder and indexOfColumnToDrawRemainderOf is None:
            break
        if indexOfColumnToDrawRemainderOf is not None:
            if columnIndex == 0 or (thisPageIncludesRemainder and columnIndex > 0):
                thisPageIncludesRemainder = True
                columnIndex = indexOfColumnToDrawRemainderOf
        xPos = f.horizontalMargin + columnWidth * columnIndex + f.gutterWidth * columnIndex
        labelContent = thisConfig["labelContent"]
        processedContent = thisConfig["processedContent"]
        if xPos >= f.pgDims[0]:
            configs.own(position)["completed"] = True
            break
        contentExceedingPageCharacterLimit = processedContent[limit:]
        processedContent = processedContent[:limit]
        textBoxHeightLimit = _lineLimitHeight(f, thisConfig)
        with Q.savedState():
            _setStyleText(f, thisConfig, columnWidth)
            processedContent = _lineLimited(processedContent, columnWidth, textBoxHeightLimit, f.textAlign)
            # A column's last line may end the line fit allowance below the footer margin, as in
            # the columns layout.
            box = fittingBox(xPos, f.footerMargin, columnWidth, columnHeight)
            remainingText = Q.textBox(processedContent, box, align=f.textAlign)
        if f.showInlineLabels and labelContent:
            labelBox = (box[0], f.pgDims[1] - labelsPosY, box[2], tallestInlineLabelHeight)
            _drawLabel(proofData, f.labelsPtSize, labelContent, labelBox, f.textAlign)
        thisConfig = configs.own(position)
        if f.allowParagraphsToOverflowMultiplePages and remainingContentIsValid(remainingText):
            thisConfig["processedContent"] = remainingText + contentExceedingPageCharacterLimit
            thisConfig["remainderOfColumnIndex"] = columnIndex
        else:
            thisConfig["completed"] = True
    return _endOfPage(configs, False, "")
