"""The text layouts and the frame they share: the font binary, the design attributes, the kern rule,
the removal of characters the font cannot show, the page area under the header band and the
overview labels, and the section's text style.

Each layout draws one page and returns what is left for the next one. Like the pipeline, this
module reads the engine module's namespace (`Q`) at call time."""
import os

from .pipeline import EngineNamespace, labelsSizeInPoints
from .textrest import TextRest, pageWindow

Q = EngineNamespace(__package__)

__all__ = ["LAYOUT_simple", "LAYOUT_controlChars", "LAYOUT_waterfall", "LAYOUT_columns", "drawingAlignment", "valuesOf", "valueAt"]

_LABEL_CLIPPING_ROOM = 10
# A line is set in a text area when it ends no more than this below the area's bottom, as the
# application's typesetter takes lines: both engines then break a long text onto the same pages.
LINE_FIT_ALLOWANCE = 2


def fittingBox(x, bottom, width, height):
    """The text box of an area whose last line may end up to `LINE_FIT_ALLOWANCE` below its
    bottom: the same top, the bottom that much lower."""
    return (x, bottom - LINE_FIT_ALLOWANCE, width, height + LINE_FIT_ALLOWANCE)


def drawingAlignment(textAlign):
    """The section's alignment as drawBot takes it. "scriptBased" is the natural alignment, which
    sets each paragraph from the side its script starts it: flush left for left-to-right text,
    flush right for right-to-left text (Arabic, Hebrew)."""
    return None if textAlign == "scriptBased" else textAlign


def valuesOf(value):
    """A design value that may hold one value a row or style (a list) or one for all, as a list."""
    return list(value) if type(value) in (list, tuple) else [value]


def valueAt(values, index, fallback):
    """The value of the row or style at `index`: past the end of the list its last value, the
    fallback for an empty list."""
    if not values:
        return fallback
    return values[index] if index < len(values) else values[-1]


class Frame:
    """The working values of one page of a text layout, under the names the layouts share."""


def frameFont(frame, proofData):
    """Step F1: the font binary being proofed."""
    frame.fontPath = Q.getTempData(proofData, "currentFontBinaryFilePath")
    frame.fontVariations = Q.currentFontVariations(proofData)
    frame.fontBinaryLexicon = (Q.getTempData(proofData, "fontBinaries") or {}).get(frame.fontPath)


def frameSwitches(frame, headerLabels):
    """Step F2's header and overview label switches: missing or none counts as on."""
    frame.showHeader = Q.fallbackIfNone(headerLabels.get("header"), True)
    frame.showOverviewLabels = Q.fallbackIfNone(headerLabels.get("overviewLabels"), True)


def applyKernRule(openType, kerningStatus):
    """Step F3: "kern" follows the section's kerning switch; the list is changed in place."""
    if kerningStatus == True and "kern" not in openType:  # noqa: E712 - 1 counts as true
        openType.append("kern")
    elif kerningStatus == False and "kern" in openType:  # noqa: E712 - 0 counts as false
        openType.remove("kern")


def removeCharacters(content, frame, sectionIndex, proofData):
    """Step F4: the content without the characters the font cannot show, recorded in the run. What
    an earlier page of the section left (a `TextRest`) was cleaned with the whole text."""
    if isinstance(content, TextRest):
        return content
    removeEmptyGlyphsPerSection = Q.getTempData(proofData, "removeEmptyGlyphs") or []
    removeEmptyGlyphs = Q.getElementSafely(removeEmptyGlyphsPerSection, sectionIndex, fallback=None)
    content, removedMissingCharacters, removedInvalidlyEmptyCharacters = Q.blankstrip.removeMissingOrInvalidlyEmptyCharacters(
        sourceContent=content,
        fontBinaryLexicon=frame.fontBinaryLexicon,
        removeInvalidlyEmptyCharacters=removeEmptyGlyphs,
    )
    Q.setTempDataAddSetToSet(proofData, "removedMissingCharacters", removedMissingCharacters)
    Q.setTempDataAddSetToSet(proofData, "removedInvalidlyEmptyCharacters", removedInvalidlyEmptyCharacters)
    return content


def framePageArea(frame, proofData):
    """Step F5: page size, footer margin and side margins."""
    frame.pgDims = Q.getTempData(proofData, "pgDims")
    frame.footerMargin = Q.Measurebox(values={"in": 0.2, "mm": 5}, unitType="lengthLayout").getValueForUnit("pt")
    frame.horizontalMargin = Q.standardMargin(proofData, inPoints=True)


_LABEL_LISTS = (
    ("overviewLeading", "overviewLeadingLabels"),
    ("overviewTrailing", "overviewTrailingLabels"),
    ("universalInlinePrefixes", "universalInlineLabelPrefixes"),
    ("universalInlineSuffixes", "universalInlineLabelSuffixes"),
    ("inlineFontSizes", "inlineFontSizeLabels"),
    ("inlineTrackingValues", "inlineTrackingValueLabels"),
)


def frameLabelLists(frame, labels):
    """The label lists of the section; a missing or empty entry is an empty list."""
    for key, name in _LABEL_LISTS:
        setattr(frame, name, labels.get(key) or [])
    frame.inlineFontSizeLabelsCount = len(frame.inlineFontSizeLabels)
    frame.inlineTrackingValueLabelsCount = len(frame.inlineTrackingValueLabels)


def framePage(frame, labels, proofData):
    """Steps F5 to F7 as the simple layout takes them: page, margins, label settings and the top
    margin."""
    framePageArea(frame, proofData)
    frameLabelLists(frame, labels)
    hasLabels = bool(frame.overviewLeadingLabels or frame.overviewTrailingLabels)
    frame.thereAreOverviewLabels = frame.showOverviewLabels if hasLabels else False
    frame.labelsPtSize = labelsSizeInPoints(proofData)
    frame.headerHeight = Q.getTempData(proofData, "headerHeight")
    frame.spaceBetweenHeaderAndLabels = Q.CONSTANT_spaceBetweenHeaderAndOverviewLabels()
    frame.pageTopMargin = topMargin(frame, proofData, frame.showHeader or frame.thereAreOverviewLabels)


def topMargin(frame, proofData, bandShown):
    if bandShown:
        return Q.CONSTANT_headerTopMargin()
    return Q.CONSTANT_pageTopMarginWhenNoHeaderOrLabels(proofData)


def labelledState(proofData, labelsPtSize):
    """Inside the caller's saved state: the labels font, set solid at the labels size."""
    Q.PROOF_setUtilityFont(proofData)
    Q.setFontSize(labelsPtSize)
    Q.lineHeight(labelsPtSize)


def drawOverviewLabels(frame, proofData, labelsPosY):
    """Step F8: the leading labels from the left margin, the trailing ones from the right, their
    tops at `labelsPosY`; answers the tallest label's height."""
    overviewLabelsHeight = 0
    pageWidth = frame.pgDims[0]
    with Q.savedState():
        labelledState(proofData, frame.labelsPtSize)
        for trailing, texts in ((False, frame.overviewLeadingLabels), (True, frame.overviewTrailingLabels)):
            xPos = 0
            for thisLabel in texts:
                textWidth, textHeight = Q.textSize(thisLabel)
                overviewLabelsHeight = max(overviewLabelsHeight, textHeight)
                y = labelsPosY - textHeight - _LABEL_CLIPPING_ROOM
                size = (textWidth + _LABEL_CLIPPING_ROOM, textHeight + _LABEL_CLIPPING_ROOM)
                if trailing:
                    x = pageWidth - frame.horizontalMargin - xPos - textWidth - _LABEL_CLIPPING_ROOM
                    Q.textBox(thisLabel, (x, y) + size, align="right")
                else:
                    Q.textBox(thisLabel, (frame.horizontalMargin + xPos, y) + size, align="left")
                xPos += textWidth
                xPos += Q.CONSTANT_spaceBetweenOverviewLabels()
    return overviewLabelsHeight


def simpleLabelsTop(frame):
    """The simple layout's top edge of the label row."""
    labelsPosY = frame.pgDims[1] - frame.pageTopMargin
    if frame.showHeader:
        return labelsPosY - (frame.headerHeight + frame.spaceBetweenHeaderAndLabels)
    return labelsPosY - 7


def simpleAutoTop(frame):
    """The simple layout's "auto" distance from the top of the page to the text area."""
    yPos = frame.pageTopMargin
    if frame.showHeader:
        yPos += frame.headerHeight
    if frame.showHeader and frame.thereAreOverviewLabels:
        yPos += frame.spaceBetweenHeaderAndLabels
    if frame.thereAreOverviewLabels:
        yPos += frame.labelsPtSize + Q.CONSTANT_spaceBetweenOverviewLabelsAndPageLayout()
    if frame.showHeader and not frame.thereAreOverviewLabels:
        yPos += Q.CONSTANT_spaceBetweenHeaderAndPageLayout()
    if frame.thereAreOverviewLabels and not frame.showHeader:
        yPos -= 1
    return yPos


def frameTextArea(frame, yPosition, autoTop):
    """Step F9: the top of the text area and its size."""
    if yPosition == "auto":
        frame.yPos = autoTop(frame)
    else:
        frame.yPos = yPosition.getValueForUnit("pt")
    frame.boxWidth = frame.pgDims[0] - 2 * frame.horizontalMargin
    frame.boxHeight = frame.pgDims[1] - frame.footerMargin - frame.yPos


def setSectionTextStyle(proofData, frame, ptSize, lineHeightRatio, useHyphenation, trackingPerSB, openType, language, widthToFill):
    """Step F10, inside the caller's saved state: the proofed font and the section's typography."""
    Q.PROOF_setFont(proofData)
    Q.setFontSize(ptSize)
    Q.lineHeight(ptSize * lineHeightRatio)
    Q.hyphenation(useHyphenation)
    Q.tracking(Q.trackingValuePerSideBearing(emUnitVal=trackingPerSB, ptSize=ptSize, upm=frame.upm))
    Q.setTabsBasedOnPtSize(ptSize, widthToFill=widthToFill)
    Q.enableOTFeatures(
        featuresToEnable=openType,
        exportedFontDict={"path": frame.fontPath, "openTypeFeatures": frame.fontBinaryLexicon.openTypeFeatures},
    )
    if language:
        Q.setLanguage(language)


def LAYOUT_simple(content, design, labels, sectionIndex, proofData):
    """One page of the section's text in one box; answers the text left for the next page."""
    frame = Frame()
    frameFont(frame, proofData)
    textAlign = drawingAlignment(design["textAlign"])
    ptSize = design["fontSize"].getValueForUnit("pt")
    lineHeightRatio = design["lineHeight"]
    yPosition = design["yPosition"]
    trackingPerSB = design["tracking"]
    useHyphenation = design["hyphenation"]
    openType = design["openType"]
    language = design["language"]
    kerningStatus = design["kerning"]
    frameSwitches(frame, design["headerLabels"])
    applyKernRule(openType, kerningStatus)
    frame.upm = frame.fontBinaryLexicon.upm
    content = removeCharacters(content, frame, sectionIndex, proofData)

    framePage(frame, labels, proofData)
    if frame.thereAreOverviewLabels:
        drawOverviewLabels(frame, proofData, simpleLabelsTop(frame))
    frameTextArea(frame, yPosition, simpleAutoTop)

    limit = Q.pageCharacterLimit
    with Q.savedState():
        setSectionTextStyle(
            proofData, frame, ptSize, lineHeightRatio, useHyphenation, trackingPerSB, openType, language, frame.boxWidth
        )
        box = fittingBox(frame.horizontalMargin, frame.footerMargin, frame.boxWidth, frame.boxHeight)
        limitedContent, beyond = pageWindow(content, limit)
        remainingContent = Q.textBox(limitedContent, box, align=textAlign) or ""
    return beyond.after(remainingContent)


# ---------------------------------------------------------------------------------------------------
# Control characters

CONTROL_STRINGS = ("oonononn\n\n", "OOHOHOHH\n\n", "00101011\n\n")
CONTROL_COLUMN_LEFT_EDGES_IN_INCHES = (0.5, 4, 7.5)
CONTROL_FIRST_BASELINE_IN_INCHES = 1.95


def LAYOUT_controlChars(content, design, labels, sectionIndex, proofData):
    """The three control strings at every font size of the section, under a line naming the sizes;
    always one page."""
    fontPath = Q.getTempData(proofData, "currentFontBinaryFilePath")
    fontBinaryLexicon = Q.getTempData(proofData, "fontBinaries").get(fontPath)
    ptSizes = Q.listOfNumbersFromListOfMeasureboxs(design["fontSizes"], "pt")
    trackingPerSB = design["tracking"]
    openType = design["openType"]
    applyKernRule(openType, design["kerning"])
    horizontalMargin = Q.standardMargin(proofData, inPoints=True)
    cleaned, removedMissingCharacters, removedInvalidlyEmptyCharacters = Q.blankstrip.removeMissingOrInvalidlyEmptyCharacters(
        sourceContent="\t".join(CONTROL_STRINGS),
        fontBinaryLexicon=fontBinaryLexicon,
        removeInvalidlyEmptyCharacters=Q.getProofSetting(proofData, "removeEmptyGlyphs"),
    )
    lowerCase, capitals, figures = cleaned.split("\t")
    Q.setTempDataAddSetToSet(proofData, "removedMissingCharacters", removedMissingCharacters)
    Q.setTempDataAddSetToSet(proofData, "removedInvalidlyEmptyCharacters", removedInvalidlyEmptyCharacters)
    pgDims = Q.getTempData(proofData, "pgDims")
    fallbackFontName = Q.getProofSetting(proofData, "fallbackFontName")
    upm = fontBinaryLexicon.upm
    typographyUnit = Q.getProofSetting(proofData, "unitsTypography", fallbackToDefault=False)
    labelNumbers = [
        Q.wholeNumberIfPossible(number, precision=2)
        for number in Q.listOfNumbersFromListOfMeasureboxs(design["fontSizes"], typographyUnit)
    ]
    suffix = Q.getUnitContextualShorthand(codeName=typographyUnit, contextUnitType="lengthFontSize") or ""
    label = Q.CONSTANT_spacesBetweenInlineLabels().join(Q.formatNumber(number) + suffix for number in labelNumbers)
    labelsPtSize = labelsSizeInPoints(proofData)
    labelY = pgDims[1] - Q.CONSTANT_headerTopMargin() - Q.getTempData(proofData, "headerHeight") - Q.CONSTANT_spaceBetweenHeaderAndOverviewLabels() - labelsPtSize
    with Q.savedState():
        labelledState(proofData, labelsPtSize)
        Q.text(label, (horizontalMargin, labelY))
    topBaseline = pgDims[1] - Q.inches(CONTROL_FIRST_BASELINE_IN_INCHES)
    for columnText, leftEdge in zip((lowerCase, capitals, figures), CONTROL_COLUMN_LEFT_EDGES_IN_INCHES):
        formatted = Q.FormattedString()
        formatted.font(fontPath)
        formatted.fontVariations(**Q.currentFontVariations(proofData))
        formatted.fallbackFont(fallbackFontName)
        Q.enableOTFeatures(
            featuresToEnable=openType,
            exportedFontDict={"path": fontPath, "openTypeFeatures": fontBinaryLexicon.openTypeFeatures},
            formattedString=formatted,
        )
        for size in ptSizes:
            formatted.tracking(Q.trackingValuePerSideBearing(trackingPerSB, ptSize=size, upm=upm))
            formatted.append(columnText, fontSize=size, lineHeight=1.2 * size)
        Q.text(formatted, (Q.inches(leftEdge), topBaseline))
    return None


# ---------------------------------------------------------------------------------------------------
# Waterfall

_NO_LINE_LIMIT = 100000000000
_UNWRAPPED_WIDTH = 10000000
_ROW_GUTTER_MULTIPLIER = 0.2
# The fixed part of the waterfall's own gap between rows, with labels and without.
_ROW_GUTTER_POINTS = 14
_ROW_GUTTER_POINTS_WITHOUT_LABELS = 16
_AUTO_ROW_QUANTITY = 1000

# The row spacing presets of waterfalls and comparisons in rows: the space under a row's label
# (before it shrinks for rows under 60 points), and the space between two rows, made of the share
# of what the larger line height lacks of 50 points, the share of the smaller line height, and a
# fixed part with labels and without.
_ROW_SPACINGS = {
    "none": (0, 0, 0, 0, 0),
    "extraSmall": (3, 0.08, 0, 6, 8),
    "small": (4, 0.08, 0, 10, 12),
    "medium": (6, 0.08, 0, 14, 16),
    "large": (10, 0.08, 0, 20, 22),
    "extraLarge": (14, 0.08, 0, 26, 28),
    "legacy": (10, 0, 0.2, 14, 16),
}


def rowSpacingOf(design):
    """The section's row spacing preset; none when the section holds none (the layouts' own gaps,
    those of proof files written without one). A name that is not a preset reads as medium."""
    value = design.get("rowSpacing")
    if value is None:
        return None
    return value if isinstance(value, str) and value in _ROW_SPACINGS else "medium"


def rowLabelGap(spacing, lineHeight):
    """The space between a row's label and its text."""
    if spacing is None:
        return Q.spaceBetweenInlineLabelsAndRowWithLineHeight(lineHeight)
    full = _ROW_SPACINGS[spacing][0]
    if full == 0:
        return 0
    return max(0, full - max(60 - lineHeight, 0) * 0.075)


def rowGap(spacing, lineHeightAbove, lineHeight, labels, ownAddition):
    """The space between two rows of the given line heights; without a preset, the layout's own gap:
    a fifth of the smaller line height and its own fixed part."""
    smaller, larger = min(lineHeightAbove, lineHeight), max(lineHeightAbove, lineHeight)
    if spacing is None:
        return smaller * _ROW_GUTTER_MULTIPLIER + ownAddition
    if spacing == "none":
        return 0
    _, share, smallerShare, withLabels, withoutLabels = _ROW_SPACINGS[spacing]
    return (50 - larger) * share + smaller * smallerShare + (withLabels if labels else withoutLabels)


def _isNumber(value):
    return type(value) in (int, float)


def plainTextLength(text):
    """The length of a text, or of a formatted text's characters, without white space at either end."""
    try:
        return len(str(text.getNSObject().string()).strip())
    except Exception:
        pass
    try:
        return len(text.strip())
    except Exception:
        return len(text)


def rowTooLargeMessage(size, lineHeightRatio, lineHeight):
    return (
        "This text is too large to fit on a page:\n\tPoint Size: " + str(int(size)) + "pt\n\tLine Height: "
        + str(lineHeightRatio) + "\u00d7 the pt size (" + str(int(lineHeight)) + "pt)"
    )


def _sizeText(size):
    """A point size as the notes write it: whole sizes without a fraction, others to 0.01."""
    try:
        if float(size) == int(size):
            return "%d" % int(size)
        return ("%.2f" % size).rstrip("0").rstrip(".")
    except (TypeError, ValueError, OverflowError):
        return str(size)


def rowLeftOutNote(size, rowsAfter=False):
    """What the result says of a waterfall row that no page can hold."""
    if rowsAfter:
        return "The row at %s pt does not fit on a page; it and the rows after it are left out." % (_sizeText(size),)
    return "The row at %s pt is too large to fit on a page; it is left out." % (_sizeText(size),)


def continuousTextCutNote():
    """What the result says of a text flowing through columns that its last page cuts."""
    return "The text does not fit in its columns; the rest of it is left out."


def columnLeftOutNote(size):
    """What the result says of a column whose size no page can set."""
    return "The column at %s pt is too large to fit on a page; its text is left out." % (_sizeText(size),)


def setRowStyle(frame, fontPath, size, lineHeight, useHyphenation, trackingPerSB, openType, language, widthToFill):
    """The section text style for one row or column, inside the caller's saved state."""
    Q.selectFont(fontPath, size, frame.fontVariations)
    Q.lineHeight(lineHeight)
    Q.hyphenation(useHyphenation)
    Q.tracking(Q.trackingValuePerSideBearing(trackingPerSB, ptSize=size, upm=frame.upm))
    Q.setTabsBasedOnPtSize(size, widthToFill=widthToFill)
    Q.enableOTFeatures(
        featuresToEnable=openType,
        exportedFontDict={"path": fontPath, "openTypeFeatures": frame.fontBinaryLexicon.openTypeFeatures},
    )
    if language:
        Q.setLanguage(language)


def _waterfallBand(frame, labels, yPosDesignAttr, proofData):
    """The waterfall's page area, label switches, header band and overview labels: answers yPos."""
    framePageArea(frame, proofData)
    frameLabelLists(frame, labels)
    if not frame.showInlineLabels:
        willUseInlineFontSizeLabels = frame.showInlineLabels
    else:
        willUseInlineFontSizeLabels = frame.inlineFontSizeLabelsCount > 1
    hasInline = bool(
        frame.universalInlineLabelPrefixes or frame.universalInlineLabelSuffixes or willUseInlineFontSizeLabels
        or frame.inlineTrackingValueLabels
    )
    frame.thereAreInlineLabels = frame.showInlineLabels if hasInline else False
    wantsOverview = bool(frame.overviewLeadingLabels or not willUseInlineFontSizeLabels or frame.overviewTrailingLabels)
    frame.thereAreOverviewLabels = frame.showOverviewLabels if wantsOverview else False
    frame.labelsPtSize = labelsSizeInPoints(proofData)
    yPos = labelBandBottom(frame, proofData, frame.showHeader or frame.thereAreOverviewLabels)
    if yPosDesignAttr != "auto":
        yPos = yPosDesignAttr.getValueForUnit("pt")
    return yPos


def labelBandBottom(frame, proofData, bandShown):
    """The waterfall's and the columns' top of the page: top margin, header band and overview labels
    with the gap after them, as one running distance from the top edge; draws the overview labels."""
    yPos = topMargin(frame, proofData, bandShown)
    if frame.showHeader:
        yPos += Q.getTempData(proofData, "headerHeight")
        if frame.thereAreOverviewLabels:
            yPos += Q.CONSTANT_spaceBetweenHeaderAndOverviewLabels()
        elif frame.thereAreInlineLabels:
            yPos += Q.CONSTANT_spaceBetweenHeaderAndInlineLabels() - 6
        else:
            yPos += Q.CONSTANT_spaceBetweenHeaderAndPageLayout()
    if frame.thereAreOverviewLabels:
        yPos += drawOverviewLabels(frame, proofData, frame.pgDims[1] - yPos)
        if frame.thereAreInlineLabels:
            yPos += Q.CONSTANT_spaceBetweenOverviewAndInlineLabels()
        else:
            yPos += Q.CONSTANT_spaceBetweenOverviewLabelsAndPageLayout()
    return yPos


def showsLabelContent(frame):
    """Whether the section shows any label text, overview or inline: its rows are then spaced as
    rows with labels, whichever kind of label it shows."""
    if not frame.showOverviewLabels:
        return False
    return any(getattr(frame, name) for _, name in _LABEL_LISTS)


def _rowLabel(frame, labelIndex):
    parts = list(frame.universalInlineLabelPrefixes)
    if frame.inlineFontSizeLabelsCount > labelIndex:
        parts.append(frame.inlineFontSizeLabels[labelIndex])
    if frame.inlineTrackingValueLabelsCount > labelIndex:
        parts.append(frame.inlineTrackingValueLabels[labelIndex])
    parts.extend(frame.universalInlineLabelSuffixes)
    return Q.CONSTANT_spacesBetweenInlineLabels().join(part for part in parts if part)


def LAYOUT_waterfall(content, design, labels, sectionIndex, proofData):
    """The section's text again at every font size, one row a size, down the page; answers a
    continuation record when rows remain for the next page."""
    frame = Frame()
    frameFont(frame, proofData)
    fontBinaryLexicon = frame.fontBinaryLexicon
    fontPath = os.path.expanduser(frame.fontPath)
    rowQuantity = design["rowQuantity"]
    textAlign = drawingAlignment(design["textAlign"])
    fontSizes = design["fontSizes"]
    lineHeightRatio = design["lineHeight"]
    rowSpacing = rowSpacingOf(design)
    yPosDesignAttr = design["yPosition"]
    # One tracking value for every row, or one a row (the last one for the rows past its end).
    trackingValues = valuesOf(design["tracking"])
    useHyphenation = design["hyphenation"]
    openType = design["openType"]
    language = design["language"]
    kerningStatus = design["kerning"]
    lineLimit = design["lineLimit"]
    contentOverflow = design.get("contentOverflow") or {}
    avoidSplitRows = contentOverflow.get("avoidSplitRows") or False
    frameSwitches(frame, design["headerLabels"])
    frame.showInlineLabels = frame.showOverviewLabels
    applyKernRule(openType, kerningStatus)
    # A quota that is not a positive number ("auto" among them) lets every row that fits onto the page.
    effectiveRowQuantity = rowQuantity if _isNumber(rowQuantity) and rowQuantity > 0 else _AUTO_ROW_QUANTITY
    frame.upm = fontBinaryLexicon.upm
    numberOfCompletedFontSizes = 0
    numberOfSkippedFontSizes = 0
    beginWithAParagraphRemainder = False
    remainingParagraphContent = None
    newParagraphContent = None
    if isinstance(content, Q.stringOrUnicodeType):
        content = removeCharacters(content, frame, sectionIndex, proofData)
        newParagraphContent = content
        # A row a value of the longer list: more tracking values than sizes repeat the last size.
        if fontSizes and len(trackingValues) > len(fontSizes):
            fontSizes = list(fontSizes) + [fontSizes[-1]] * (len(trackingValues) - len(fontSizes))
    if isinstance(content, dict):
        beginWithAParagraphRemainder = True
        numberOfCompletedFontSizes = content["numberOfCompletedFontSizes"]
        remainingParagraphContent = content["remainingParagraphContent"]
        newParagraphContent = content["newParagraphContent"]
        fontSizes = content["fontSizes"]
        numberOfSkippedFontSizes = content.get("numberOfSkippedFontSizes", 0)
    ptSizes = Q.listOfNumbersFromListOfMeasureboxs(fontSizes, "pt")

    yPos = _waterfallBand(frame, labels, yPosDesignAttr, proofData)
    withLabels = showsLabelContent(frame)
    ownGapAddition = _ROW_GUTTER_POINTS if withLabels else _ROW_GUTTER_POINTS_WITHOUT_LABELS

    if not fontBinaryLexicon.characterOrder:
        print("The font " + str(fontBinaryLexicon.familyName) + " " + str(fontBinaryLexicon.styleName) + " must have at least one character.")
        return None
    characterFromThisFont = chr(fontBinaryLexicon.characterOrder[0])
    pageWidth, pageHeight = frame.pgDims[0], frame.pgDims[1]
    rowWidth = pageWidth - 2 * frame.horizontalMargin
    # A row's last line may end the line fit allowance below the footer margin.
    rowsBottom = frame.footerMargin - LINE_FIT_ALLOWANCE
    layoutHeight = pageHeight - rowsBottom - yPos
    previousLineHeight = 0
    remainderOfThisSection = None
    contentCannotFit = False
    contentCannotFitMessage = ""
    limit = Q.pageCharacterLimit

    def continuation(index, remaining):
        return {
            "numberOfCompletedFontSizes": numberOfCompletedFontSizes,
            "remainingParagraphContent": remaining,
            "newParagraphContent": newParagraphContent,
            "fontSizes": fontSizes[index:],
            "numberOfSkippedFontSizes": numberOfSkippedFontSizes,
        }

    for index, size in enumerate(ptSizes):
        # The row's place among all rows of the section: the rows of earlier pages and the ones
        # before it on this page are each completed or skipped.
        rowPosition = numberOfCompletedFontSizes + numberOfSkippedFontSizes
        trackingPerSB = valueAt(trackingValues, rowPosition, 0)
        remainingDrawablePageHeight = pageHeight - frame.footerMargin - yPos
        if remainingDrawablePageHeight <= 0 or index >= effectiveRowQuantity:
            remainderOfThisSection = continuation(index, newParagraphContent)
            break
        thisLineHeight = size * lineHeightRatio
        if thisLineHeight > layoutHeight:
            contentCannotFitMessage = rowTooLargeMessage(size, lineHeightRatio, thisLineHeight)
            contentCannotFit = True
            Q.noteLeftOut(proofData, rowLeftOutNote(size), "rowCut")
            # A skipped size still takes its place among the inline labels.
            numberOfSkippedFontSizes += 1
            continue
        # The extra leading between two lines of this row, measured in the row's own type.
        with Q.savedState():
            Q.selectFont(fontPath, size, frame.fontVariations)
            Q.lineHeight(thisLineHeight)
            heightOfTwoLines = Q.textSize(characterFromThisFont + "\n" + characterFromThisFont, width=_UNWRAPPED_WIDTH)
        additionalLeading = heightOfTwoLines[1] % thisLineHeight
        if not lineLimit or lineLimit < 1:
            textBoxHeightLimit = _NO_LINE_LIMIT
        elif lineLimit == 1:
            textBoxHeightLimit = thisLineHeight
        else:
            textBoxHeightLimit = thisLineHeight * lineLimit + additionalLeading * (lineLimit - 1)
        thisIsTheFirstParagraphOfThePage = index == 0
        if thisIsTheFirstParagraphOfThePage and beginWithAParagraphRemainder:
            rowText = remainingParagraphContent
        else:
            rowText = newParagraphContent
        thisParagraphContentExceedingLimit = rowText[limit:]
        thisParagraphContent = rowText[:limit]
        gutterHeight = 0
        if previousLineHeight > 0:
            gutterHeight = rowGap(rowSpacing, previousLineHeight, thisLineHeight, withLabels, ownGapAddition)
        yPos += gutterHeight
        remainingDrawablePageHeight = pageHeight - rowsBottom - yPos
        labelContent = _rowLabel(frame, rowPosition) if frame.thereAreInlineLabels else ""
        labelsPosY = yPos
        labelHeight = 0
        if labelContent:
            with Q.savedState():
                labelledState(proofData, frame.labelsPtSize)
                labelHeight = Q.textSize(labelContent, align=textAlign, width=rowWidth)[1]
            labelsPosY += labelHeight
            spaceBelowLabel = rowLabelGap(rowSpacing, thisLineHeight)
            yPos += labelHeight + spaceBelowLabel
            remainingDrawablePageHeight -= labelHeight + spaceBelowLabel
        areaHeight = max(remainingDrawablePageHeight - gutterHeight, 0)
        remainingContent = None
        stop = False
        with Q.savedState():
            setRowStyle(frame, fontPath, size, thisLineHeight, useHyphenation, trackingPerSB, openType, language, rowWidth)
            contentExceedingLineLimit = Q.textOverflow(thisParagraphContent, (0, 0, rowWidth, textBoxHeightLimit), align=textAlign)
            thisParagraphContent = thisParagraphContent[: len(thisParagraphContent) - len(contentExceedingLineLimit)]
            amountOfOriginalContent = len(thisParagraphContent)
            amountForANewPage = len(Q.textOverflow(thisParagraphContent, (0, 0, rowWidth, layoutHeight), align=textAlign))
            amountForThisPage = len(Q.textOverflow(thisParagraphContent, (0, 0, rowWidth, areaHeight), align=textAlign))
            enoughSpaceOnThisPage = amountForThisPage < amountOfOriginalContent
            enoughSpaceOnANewPage = amountForANewPage < amountOfOriginalContent
            if not enoughSpaceOnThisPage:
                stop = True
                if enoughSpaceOnANewPage:
                    remainderOfThisSection = continuation(index, thisParagraphContent + thisParagraphContentExceedingLimit)
                else:
                    print("Waterfall: size", size, "pt (index", index, "): Not enough space even on new page. Stopping.")
                    contentCannotFitMessage = rowTooLargeMessage(size, lineHeightRatio, thisLineHeight)
                    contentCannotFit = True
                    Q.noteLeftOut(proofData, rowLeftOutNote(size, rowsAfter=index + 1 < len(ptSizes)), "rowCut")
            else:
                previousLineHeight = thisLineHeight
                paragraphHeight = Q.textSize(thisParagraphContent, align=textAlign, width=rowWidth, height=None)[1]
                fitsWhole = paragraphHeight <= areaHeight
                textBoxHeight = min(paragraphHeight, areaHeight)
                box = (frame.horizontalMargin, pageHeight - yPos - textBoxHeight, rowWidth, textBoxHeight)
                drawn = True
                if thisIsTheFirstParagraphOfThePage:
                    overflow = Q.textBox(thisParagraphContent, box, align=textAlign)
                    if not avoidSplitRows:
                        remainingContent = overflow + thisParagraphContentExceedingLimit
                elif fitsWhole or (avoidSplitRows and amountForANewPage == amountForThisPage):
                    # Whole, or cut at the foot of this page since an empty page would hold no more.
                    Q.textBox(thisParagraphContent, box, align=textAlign)
                elif avoidSplitRows:
                    drawn = False
                    remainingContent = thisParagraphContent + thisParagraphContentExceedingLimit
                else:
                    overflow = Q.textBox(thisParagraphContent, box, align=textAlign)
                    remainingContent = overflow + thisParagraphContentExceedingLimit
                yPos += textBoxHeight
                if drawn and labelContent:
                    with Q.savedState():
                        labelledState(proofData, frame.labelsPtSize)
                        Q.textBox(labelContent, (frame.horizontalMargin, pageHeight - labelsPosY, rowWidth, labelHeight), align=textAlign)
        if stop:
            break
        if isinstance(remainingContent, str) and remainingContent and plainTextLength(remainingContent) > 0:
            remainderOfThisSection = continuation(index, remainingContent)
            break
        numberOfCompletedFontSizes += 1

    if contentCannotFit and contentCannotFitMessage:
        print(contentCannotFitMessage)
        Q.PROOF_drawWarningOnThePage(contentCannotFitMessage)
    return remainderOfThisSection


# ---------------------------------------------------------------------------------------------------
# Columns

def _columnCount(columnQuantity, lists):
    """The quantity, or with "auto" (or 0) the longest of the lists; never more columns than the
    editors allow, however long the lists."""
    if columnQuantity == "auto" or (type(columnQuantity) in (int, float, bool) and columnQuantity == 0):
        return min(max(len(values) for values in lists), Q.designAttributesLexicon["columnQuantity"]["maxValue"])
    if type(columnQuantity) is int:
        return columnQuantity if columnQuantity >= 1 else 1
    return 1


def _fillToCount(values, count):
    """Repeats the last entry until the list has `count` entries; never shortens it."""
    last = values[-1]
    values.extend([last] * (count - len(values)))


def _columnGeometry(frame, design, proofData):
    """The number of columns and, per column, its width, gutter, font size and tracking."""
    fontSizes = list(design["fontSizes"])
    columnWidths = list(frame.columnWidths)
    columnGutters = list(frame.columnGutters)
    trackingPerSBMultiple = list(design["trackingMultiple"])
    columnCount = _columnCount(design["columnQuantity"], (columnWidths, columnGutters, trackingPerSBMultiple, fontSizes))
    if not columnGutters:
        gutterDefault = Q.Measurebox(values={"in": 0.5, "mm": Q.defaultMarginMillimeters}, unitType="lengthLayout")
        proofLayoutUnits = Q.getProofSetting(proofData, "unitsLayout", fallbackToDefault=False)
        if proofLayoutUnits == "mm":
            gutter = Q.convertLength(sourceValue=gutterDefault.getValueForUnit(proofLayoutUnits), sourceUnit="mm", targetUnit="pt", exact=True)
        else:
            gutter = gutterDefault.getValueForUnit("pt")
        columnGutters = [gutter]
    toFill = [fontSizes, columnGutters, trackingPerSBMultiple]
    if columnWidths:
        toFill.append(columnWidths)
    for values in toFill:
        _fillToCount(values, columnCount)
    if not columnWidths:
        layoutWidth = frame.pgDims[0] - 2 * frame.horizontalMargin
        totalWidthOfAllGutters = sum(columnGutters[: columnCount - 1])
        columnWidths = [(layoutWidth - totalWidthOfAllGutters) / columnCount] * columnCount
    frame.columnCount = columnCount
    frame.fontSizes = fontSizes
    frame.columnWidths = columnWidths
    frame.columnGutters = columnGutters
    frame.trackingPerSBMultiple = trackingPerSBMultiple


def _columnLabelsBand(frame, proofData):
    """The header band, the overview labels and each column's inline label text; answers yPos."""
    frame.labelsPtSize = labelsSizeInPoints(proofData)
    frame.thereAreOverviewLabels = bool(frame.overviewLeadingLabels or frame.overviewTrailingLabels) and bool(frame.showOverviewLabels)
    hasInline = bool(
        frame.universalInlineLabelPrefixes or frame.universalInlineLabelSuffixes or frame.inlineFontSizeLabels
        or frame.inlineTrackingValueLabels
    )
    frame.thereAreInlineLabels = hasInline and bool(frame.showOverviewLabels)
    frame.thereAreSomeLabels = frame.thereAreOverviewLabels or frame.thereAreInlineLabels
    yPos = labelBandBottom(frame, proofData, frame.showHeader or frame.showOverviewLabels)
    frame.columnLabels = []
    for columnIndex in range(frame.columnCount):
        labelsForThisColumn = list(frame.universalInlineLabelPrefixes)
        if columnIndex < frame.inlineFontSizeLabelsCount:
            labelsForThisColumn.insert(0, frame.inlineFontSizeLabels[columnIndex])
        if columnIndex < frame.inlineTrackingValueLabelsCount:
            thisTrackingValue = frame.inlineTrackingValueLabels[columnIndex]
            if thisTrackingValue is not None:
                labelsForThisColumn.append(thisTrackingValue)
        labelsForThisColumn.extend(frame.universalInlineLabelSuffixes)
        frame.columnLabels.append(Q.CONSTANT_spacesBetweenInlineLabels().join(Q.compacted(labelsForThisColumn)))
    return yPos


def LAYOUT_columns(content, design, labels, sectionIndex, proofData):
    """The section's text in columns side by side, flowing from column to column or repeated in
    each; answers what continues on the next page."""
    frame = Frame()
    frameFont(frame, proofData)
    for key in ("fontSizes", "columnQuantity", "trackingMultiple"):
        design[key]  # read below; every attribute but the overflow options must be there from the start
    textAlign = drawingAlignment(design["textAlign"])
    frame.columnWidths = Q.listOfNumbersFromListOfMeasureboxs(design["columnWidths"], "pt")
    frame.columnGutters = Q.listOfNumbersFromListOfMeasureboxs(design["columnGutters"], "pt")
    yPosDesignAttr = design["yPosition"]
    lineHeightRatio = design["lineHeight"]
    useHyphenation = design["hyphenation"]
    continuousContent = bool(design["continuousContent"])
    openType = design["openType"]
    language = design["language"]
    kerningStatus = design["kerning"]
    contentOverflow = design.get("contentOverflow") or {}
    allowParagraphsToOverflowMultiplePages = contentOverflow.get("overflowColumns")
    frameSwitches(frame, design["headerLabels"])
    if allowParagraphsToOverflowMultiplePages is None:
        allowParagraphsToOverflowMultiplePages = continuousContent
    applyKernRule(openType, kerningStatus)
    frame.upm = frame.fontBinaryLexicon.upm
    contentIsAString = isinstance(content, Q.stringOrUnicodeType)
    if contentIsAString:
        content = removeCharacters(content, frame, sectionIndex, proofData)
    framePageArea(frame, proofData)
    _columnGeometry(frame, design, proofData)
    frameLabelLists(frame, labels)
    yPos = _columnLabelsBand(frame, proofData)
    pageWidth, pageHeight = frame.pgDims[0], frame.pgDims[1]

    labelHeights = [0]
    with Q.savedState():
        labelledState(proofData, frame.labelsPtSize)
        for k, label in enumerate(dict.fromkeys(frame.columnLabels)):
            labelHeights.append(Q.textSize(label, align=textAlign, width=frame.columnWidths[k])[1])
    tallestInlineLabelHeight = max(labelHeights)
    gap = Q.CONSTANT_spaceBetweenInlineLabelsAndPageLayout()
    if yPosDesignAttr == "auto":
        labelsPosY = yPos + tallestInlineLabelHeight
        if frame.thereAreInlineLabels:
            yPos += tallestInlineLabelHeight + gap
        if frame.thereAreSomeLabels and not frame.showHeader:
            yPos -= 1
        yPos -= 1
    else:
        yPos = yPosDesignAttr.getValueForUnit("pt")
        if frame.thereAreInlineLabels:
            yPos += tallestInlineLabelHeight + gap
        labelsPosY = yPos - gap
    columnHeight = pageHeight - frame.footerMargin - yPos
    ptSizes = Q.listOfNumbersFromListOfMeasureboxs(frame.fontSizes, "pt")

    limit = Q.pageCharacterLimit
    continuousColumnContent = ""
    repeatingColumnContent = {}
    columnContentBeyondPageLimit = {}
    beyondContinuousContent = None
    if continuousContent:
        continuousColumnContent, beyondContinuousContent = pageWindow(content, limit)
    elif contentIsAString:
        window, beyond = pageWindow(content, limit)
        for index in range(frame.columnCount):
            repeatingColumnContent[index] = window
            columnContentBeyondPageLimit[index] = beyond
    else:
        for index, text in content.items():
            repeatingColumnContent[index], columnContentBeyondPageLimit[index] = pageWindow(text, limit)

    xPos = frame.horizontalMargin
    columnsSet = 0
    for index in range(frame.columnCount):
        if continuousContent:
            if not continuousColumnContent:
                break
            columnText = continuousColumnContent
        else:
            columnText = repeatingColumnContent.get(index) or ""
            if not columnText:
                xPos += frame.columnWidths[index] + frame.columnGutters[index]
                continue
        # A column that begins at or beyond the right page edge is not drawn; its text waits.
        if xPos >= pageWidth:
            break
        ptSize = ptSizes[index]
        columnWidth = frame.columnWidths[index]
        trackingPerSB = frame.trackingPerSBMultiple[index]
        if frame.showOverviewLabels:
            with Q.savedState():
                labelledState(proofData, frame.labelsPtSize)
                Q.textBox(frame.columnLabels[index], (xPos, pageHeight - labelsPosY, columnWidth, tallestInlineLabelHeight), align=textAlign)
        with Q.savedState():
            Q.PROOF_setFont(proofData)
            Q.setFontSize(ptSize)
            Q.lineHeight(ptSize * lineHeightRatio)
            Q.hyphenation(useHyphenation)
            Q.tracking(Q.trackingValuePerSideBearing(trackingPerSB, ptSize=ptSize, upm=frame.upm))
            Q.enableOTFeatures(
                featuresToEnable=openType,
                exportedFontDict={"path": frame.fontPath, "openTypeFeatures": frame.fontBinaryLexicon.openTypeFeatures},
            )
            if language:
                Q.setLanguage(language)
            Q.setTabsBasedOnPtSize(ptSize, widthToFill=columnWidth)
            remainingText = Q.textBox(columnText, fittingBox(xPos, frame.footerMargin, columnWidth, columnHeight), align=textAlign)
        if remainingText and plainTextLength(remainingText) == plainTextLength(columnText) and plainTextLength(columnText):
            # Not one line of the text fits the column, and every page has the same column: its size
            # is said once, and its text goes on in the next column (text repeated in each column is
            # left out of it) instead of waiting for a page that holds it.
            note = columnLeftOutNote(ptSize)
            if note not in (Q.getTempData(proofData, "leftOutNotes") or []):
                Q.noteLeftOut(proofData, note, "columnCut")
            if not continuousContent:
                remainingText = ""
        else:
            columnsSet += 1
        if continuousContent:
            continuousColumnContent = remainingText
        elif remainingText:
            repeatingColumnContent[index] = remainingText
        else:
            repeatingColumnContent.pop(index, None)
        xPos += columnWidth + frame.columnGutters[index]

    if not allowParagraphsToOverflowMultiplePages:
        if not continuousContent:
            # Each column shows the whole text or says that its page cuts it, as a cut row is said.
            for index in range(frame.columnCount):
                if plainTextLength(repeatingColumnContent.get(index) or "") > 0 or columnContentBeyondPageLimit.get(index):
                    size = Q.wholeNumberIfPossible(ptSizes[index], precision=3)
                    Q.noteLeftOut(proofData, "The column at %s pt does not fit on the page; the rest of its text is left out." % (size,),
                                  "columnCut")
        elif columnsSet and (plainTextLength(continuousColumnContent or "") > 0 or plainTextLength(beyondContinuousContent) > 0):
            # The text flows through the columns of this page alone: what they leave is said (a
            # page on which no column sets any text has said so of each column).
            Q.noteLeftOut(proofData, continuousTextCutNote(), "textCut")
        return None
    if continuousContent:
        if not columnsSet:
            return None  # no column of any page holds the text
        return beyondContinuousContent.after(continuousColumnContent or "")
    newPageContent = {}
    for index, beyond in columnContentBeyondPageLimit.items():
        remainder = repeatingColumnContent.get(index) or ""
        if remainder or beyond:
            newPageContent[index] = beyond.after(remainder)
    return newPageContent
