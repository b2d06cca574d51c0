"""The text layouts and the frame they share: the font binary, the design attributes, the kern rule,
the removal of characters the font cannot show, the page area under the header band and the
overview labels, and the section's text style.

Each layout draws one page and returns what is left for the next one. Like the pipeline, this
module reads the engine module's namespace (`Q`) at call time."""
from .pipeline import EngineNamespace, labelsSizeInPoints

Q = EngineNamespace(__package__)

__all__ = ["LAYOUT_simple"]

_LABEL_CLIPPING_ROOM = 10


class Frame:
    """The working values of one page of a text layout, under the names the layouts share."""


def frameFont(frame, proofData):
    """Step F1: the font binary being proofed."""
    frame.fontPath = Q.getTempData(proofData, "currentFontBinaryFilePath")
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
    """Step F4: the content without the characters the font cannot show, recorded in the run."""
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


def framePage(frame, labels, proofData):
    """Steps F5 to F7: page, margins, label settings and the top margin."""
    frame.pgDims = Q.getTempData(proofData, "pgDims")
    frame.footerMargin = Q.Measurebox(values={"in": 0.2, "mm": 5}, unitType="lengthLayout").getValueForUnit("pt")
    frame.horizontalMargin = Q.standardMargin(proofData, inPoints=True)
    frame.overviewLeadingLabels = labels.get("overviewLeading") or []
    frame.overviewTrailingLabels = labels.get("overviewTrailing") or []
    hasLabels = bool(frame.overviewLeadingLabels or frame.overviewTrailingLabels)
    frame.thereAreOverviewLabels = frame.showOverviewLabels if hasLabels else False
    frame.labelsPtSize = labelsSizeInPoints(proofData)
    frame.headerHeight = Q.getTempData(proofData, "headerHeight")
    frame.spaceBetweenHeaderAndLabels = Q.CONSTANT_spaceBetweenHeaderAndOverviewLabels()
    if frame.showHeader or frame.thereAreOverviewLabels:
        frame.pageTopMargin = Q.CONSTANT_headerTopMargin()
    else:
        frame.pageTopMargin = Q.CONSTANT_pageTopMarginWhenNoHeaderOrLabels(proofData)


def drawOverviewLabels(frame, proofData, labelsPosY):
    """Step F8: the leading labels from the left margin, the trailing ones from the right, their
    tops at `labelsPosY`; answers the tallest label's height."""
    overviewLabelsHeight = 0
    pageWidth = frame.pgDims[0]
    with Q.savedState():
        Q.PROOF_setUtilityFont(proofData)
        Q.setFontSize(frame.labelsPtSize)
        Q.lineHeight(frame.labelsPtSize)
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
    textAlign = design["textAlign"]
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
        box = (frame.horizontalMargin, frame.footerMargin, frame.boxWidth, frame.boxHeight)
        limitedContent = content[:limit]
        remainingContent = Q.textBox(limitedContent, box, align=textAlign) or ""
    return remainingContent + content[limit:]
