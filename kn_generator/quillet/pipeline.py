"""The proof pipeline: page geometry, section preparation, the section loop, drawing fonts, OpenType
feature switching, the page header, the warning box, PDF export and headless generation.

Everything here reads the engine module's namespace at call time (`Q`): its proof data helpers,
lexicons and settings, and the drawing library's names that it took in, so that a test or a host can
replace any of them on the module."""
import copy
import importlib
import json
import os


class EngineNamespace:
    """The engine module's names, looked up at each use (the engine module loads this one while it
    is being set up)."""

    def __init__(self, package):
        self._package = package
        self._module = None

    def __getattr__(self, name):
        if self._module is None:
            self._module = importlib.import_module(self._package + ".quillet")
        return getattr(self._module, name)


Q = EngineNamespace(__package__)

__all__ = [
    "SETUP_updateFinalPageDimensions",
    "standardMargin",
    "CONSTANT_headerTopMargin",
    "CONSTANT_pageTopMarginWhenNoHeaderOrLabels",
    "CONSTANT_spaceBetweenHeaderAndOverviewLabels",
    "CONSTANT_spaceBetweenHeaderAndInlineLabels",
    "CONSTANT_spaceBetweenOverviewAndInlineLabels",
    "CONSTANT_spaceBetweenOverviewLabelsAndPageLayout",
    "CONSTANT_spaceBetweenInlineLabelsAndPageLayout",
    "spaceBetweenInlineLabelsAndRowWithLineHeight",
    "CONSTANT_spaceBetweenHeaderAndPageLayout",
    "CONSTANT_spaceBetweenOverviewLabels",
    "CONSTANT_spacesBetweenInlineLabels",
    "CONSTANT_spacesBetweenWaterfallFontSizeLabels",
    "setTabsBasedOnPtSize",
    "roundedRect",
    "enableOTFeatures",
    "selectFont",
    "currentFontVariations",
    "fontVariationsOfProofFont",
    "PROOF_setFont",
    "PROOF_getPreferredLabelsFontPath",
    "PROOF_setUtilityFont",
    "noteLeftOut",
    "PROOF_generateProofSections",
    "PROOF_getFinalLayoutFuncDesignAttrsAndContent",
    "PROOF_prepareDesignAttrs",
    "PROOF_prepareContent",
    "SETUP_setUpDesignAttributesAsMeasureboxs",
    "PROOF_headerLeft",
    "PROOF_headerRight",
    "PROOF_drawHeader",
    "PROOF_drawWarningOnThePage",
    "PROOF_exportPDF",
    "getLayoutFuncByName",
    "generateProofWithoutUI",
    "convertStoredLengthsFromPoints",
    "pdfFileNamePart",
]


def errorReport():
    """The formatted report of the error being handled."""
    import traceback

    return traceback.format_exc()


def _printErrorReport(replacement=None):
    try:
        print(errorReport())
    except Exception:
        if replacement is None:
            raise
        print(replacement)


# ---------------------------------------------------------------------------------------------------
# Page geometry

# The sides a PDF page may have, in points (the application's exports hold to the same).
PAGE_SIDE_POINTS = (1, 14400)


def SETUP_updateFinalPageDimensions(proofData):
    """The page size in points, as set (an A4 page is 595.276 × 841.89, not rounded to whole points,
    so that pages drawn elsewhere at that size are placed unscaled), into the temporary data;
    ValueError for a size no page can have (0, negative, beyond 14,400 points a side, not a number)."""
    dimensions = [Q.getProofSetting(proofData, "pageSizeWidth"), Q.getProofSetting(proofData, "pageSizeHeight")]
    unit = Q.getProofSetting(proofData, "unitsLayout")
    inPoints = Q.convertLengthSingleOrList(sourceValue=dimensions, sourceUnit=unit, targetUnit="pt", exact=True)
    smallest, largest = PAGE_SIDE_POINTS
    if not all(type(side) in (int, float) and smallest <= side <= largest for side in inPoints):
        raise ValueError("The page size %s is not valid for drawing: pages are 1 to 14,400 points a side." % (dimensions,))
    Q.setTempData(proofData, "pgDims", inPoints)


def _layoutLengthInPoints(proofData, values):
    unit = Q.getPreferredUnitForType(proofData=proofData, unitType="lengthLayout")
    value = Q.Measurebox(values=values, unitType="lengthLayout").getValueForUnit(unit)
    return value, unit


def standardMargin(proofData, inPoints=False):
    value, unit = _layoutLengthInPoints(proofData, {"in": 0.5, "mm": copy.copy(Q.defaultMarginMillimeters)})
    if inPoints:
        return Q.convertLength(value, unit, "pt", exact=True)
    return value


def CONSTANT_headerTopMargin():
    return 20


def CONSTANT_pageTopMarginWhenNoHeaderOrLabels(proofData):
    value, unit = _layoutLengthInPoints(proofData, {"in": 0.4, "mm": 10})
    return Q.convertLength(value, unit, "pt", exact=True)


def CONSTANT_spaceBetweenHeaderAndOverviewLabels():
    return 4


def CONSTANT_spaceBetweenHeaderAndInlineLabels():
    return CONSTANT_spaceBetweenOverviewLabelsAndPageLayout()


def CONSTANT_spaceBetweenOverviewAndInlineLabels():
    return 9


def CONSTANT_spaceBetweenOverviewLabelsAndPageLayout():
    return 20


def CONSTANT_spaceBetweenInlineLabelsAndPageLayout():
    return 10


def spaceBetweenInlineLabelsAndRowWithLineHeight(rowLineHeight, /):
    difference = 60 - rowLineHeight
    if not difference > 0:
        difference = 0
    return CONSTANT_spaceBetweenInlineLabelsAndPageLayout() - difference * 0.075


def CONSTANT_spaceBetweenHeaderAndPageLayout():
    return CONSTANT_spaceBetweenOverviewLabelsAndPageLayout()


def CONSTANT_spaceBetweenOverviewLabels():
    return 20


def CONSTANT_spacesBetweenInlineLabels():
    return "    "


def CONSTANT_spacesBetweenWaterfallFontSizeLabels():
    return "   "


# ---------------------------------------------------------------------------------------------------
# Drawing helpers

def setTabsBasedOnPtSize(ptSize, widthToFill):
    tabSize = ptSize * 2
    tabQuantity = int(round(widthToFill / tabSize))
    Q.tabs(*[(tabSize * k, "left") for k in range(1, tabQuantity + 1)])


def roundedRect(x=10, y=10, width=10, height=10, radius=4, padding=0, drawThePath=True):
    X, Y, W, H, R = x - padding, y - padding, width + 2 * padding, height + 2 * padding, radius
    pointList = [
        ("moveTo", [(X + R, Y)]),
        ("lineTo", [(X + W - R, Y)]),
        ("arcTo", [(X + W, Y), (X + W, Y + R)]),
        ("lineTo", [(X + W, Y + H - R)]),
        ("arcTo", [(X + W, Y + H), (X + W - R, Y + H)]),
        ("lineTo", [(X + R, Y + H)]),
        ("arcTo", [(X, Y + H), (X, Y + H - R)]),
        ("lineTo", [(X, Y + R)]),
        ("arcTo", [(X, Y), (X + R, Y)]),
    ]
    path = Q.BezierPath()
    for action, params in pointList:
        if action == "arcTo":
            params = params + [R]
        getattr(path, action)(*params)
    path.closePath()
    if drawThePath:
        Q.drawPath(path)
    return path


def enableOTFeatures(featuresToEnable, exportedFontDict, formattedString=None, disableAllOtherFeatures=True):
    """Switches the listed features on, the font's others off unless the list holds "default", and
    kerning off unless it holds "kern"; on the formatted string when one is given, else on the
    current drawing state."""
    if not exportedFontDict or not exportedFontDict.get("path"):
        print("Cannot enable OT features without a font dictionary with path", str(exportedFontDict))
        return None
    fontFeatures = exportedFontDict.get("openTypeFeatures") or []
    keepDefaults = "default" in featuresToEnable
    keepKerning = "kern" in featuresToEnable
    settings = {}
    if not keepDefaults:
        for tag in fontFeatures:
            if tag not in featuresToEnable:
                settings[tag] = False
    if not keepKerning and "kern" in fontFeatures:
        settings["kern"] = False
    for tag in featuresToEnable:
        if tag in fontFeatures:
            settings[tag] = True
    try:
        if formattedString is not None:
            result = formattedString.openTypeFeatures(**settings)
        else:
            result = Q.openTypeFeatures(**settings)
    except Exception as error:
        print("Something went wrong while setting OpenType features:\n%s" % (error,))
        return None
    return (formattedString, result)


# ---------------------------------------------------------------------------------------------------
# Drawing fonts

def selectFont(fontNameOrPath, size=None, variations=None):
    """Makes the font current, moved to the axis values of the proof font it stands for (a named
    instance or a location of a variable font; none: the font's default)."""
    Q.font(fontNameOrPath, size)
    if variations:
        Q.fontVariations(**variations)


def currentFontVariations(proofData):
    """The axis values of the proof font being proofed; empty for a static font or the default."""
    return Q.getTempData(proofData, "currentFontVariations") or {}


def PROOF_setFont(proofData=None):
    fontPath = Q.getTempData(proofData, "currentFontBinaryFilePath")
    fallbackFontName = Q.getProofSetting(proofData, "fallbackFontName")
    useCurrentFont = Q.getProofSetting(proofData, "useCurrentFont")
    if fontPath:
        fontPath = os.path.expanduser(fontPath)
    useFontPath = bool(useCurrentFont and fontPath)
    Q.fallbackFont(fallbackFontName)
    if useFontPath:
        selectFont(fontPath, 60, currentFontVariations(proofData))
    else:
        Q.font(fallbackFontName, 60)


# The font labels are set in when the chosen one is not installed: the project's default label
# font, the same as the application's, not whatever the machine's fontconfig prefers.
DEFAULT_LABELS_FONT = "DejaVuSans"
_labelsFontSubstitutes = {}


def installedOrDefaultLabelsFont(name):
    """The label font by its name when it is installed (or a font file); else the default label font."""
    if not isinstance(name, str) or not name:
        return DEFAULT_LABELS_FONT
    if name in _labelsFontSubstitutes:
        return _labelsFontSubstitutes[name]
    chosen = name
    try:
        # The drawing library's own answer (a stand-in drawing may give it on the engine module).
        substitute = getattr(Q, "fontSubstitute", None)
        if substitute is None:
            import drawBot

            substitute = drawBot.fontSubstitute
        if substitute(os.path.expanduser(name)) is not None:
            chosen = DEFAULT_LABELS_FONT
            print("The label font %s is not installed; labels are set in DejaVu Sans." % (name,))
    except Exception:
        chosen = name
    _labelsFontSubstitutes[name] = chosen
    return chosen


def PROOF_getPreferredLabelsFontPath(proofData):
    labelsCurrentFont = Q.getProofSetting(proofData, "labelsCurrentFont")
    labelsFont = Q.getProofSetting(proofData, "labelsFont")
    fontPath = Q.getTempData(proofData, "currentFontBinaryFilePath")
    if not labelsCurrentFont:
        return installedOrDefaultLabelsFont(labelsFont)
    if fontPath is None:
        print("Issue getting the preferred label font, because there isn't a current font set at this point.")
        return None
    return fontPath


def PROOF_setUtilityFont(proofData, /):
    labelsFont = os.path.expanduser(PROOF_getPreferredLabelsFontPath(proofData))
    size = Q.getProofSetting(proofData, "labelsFontSize")
    Q.font(labelsFont)
    if Q.getProofSetting(proofData, "labelsCurrentFont"):
        # Labels and header in the proofed font are set in its instance (a named instance or the
        # axis values of its style), as the application's engine sets them, not the file's default.
        variations = currentFontVariations(proofData)
        if variations:
            Q.fontVariations(**variations)
    Q.setFontSize(size)
    Q.lineHeight(size)
    Q.tracking(0)
    availableFeatures = Q.listOpenTypeFeatures(labelsFont)
    featureStates = {}
    featuresToEnable = ["tnum"]
    try:
        for tag in featuresToEnable:
            if tag in availableFeatures:
                featureStates[tag] = True
        Q.openTypeFeatures(**featureStates)
    except Exception:
        print("Issue setting OpenType features on labels:")
        _printErrorReport("\t \u2014")


def labelsSizeInPoints(proofData):
    """The labels font size in points: a plain number is in the proof's typography unit."""
    size = Q.getProofSetting(proofData, "labelsFontSize")
    if type(size) in (int, float):
        unit = Q.getProofSetting(proofData, "unitsTypography", fallbackToDefault=False)
        size = Q.Measurebox(values={unit: size}, unitType="lengthFontSize")
    return size.getValueForUnit("pt")


# ---------------------------------------------------------------------------------------------------
# Section preparation

def getLayoutFuncByName(funcName):
    if isinstance(funcName, Q.stringOrUnicodeType):
        layoutFuncDict = Q.layoutFunctionsLexicon.get(funcName)
        if layoutFuncDict:
            return layoutFuncDict["func"]
        return None
    print("Error: This layout function needs to be written as a string, not a " + str(type(funcName)) + ":\n\t" + str(funcName))
    return None


def PROOF_getFinalLayoutFuncDesignAttrsAndContent(sectionIndex, section, proofData):
    messages = []
    sectionName = section.get("name")
    layoutName = section.get("layout")
    if layoutName is None:
        messages.append("%s: This section is missing a layout, so it will be skipped." % (sectionName,))
        return None, None, None, messages
    layoutFunc = getLayoutFuncByName(layoutName)
    if layoutFunc is None:
        message = (
            str(sectionName) + ": Could not find a layout called '" + str(layoutName)
            + "'. Either the layout name was misspelled or that layout isn't available in this version of the zuzuraz."
        )
        messages.append(message)
        Q.printSafely(message)
        return None, None, None, messages
    preparations = []
    for prepare, what in ((PROOF_prepareDesignAttrs, "the layout parameters"), (PROOF_prepareContent, "the content")):
        try:
            preparations.append(prepare(sectionIndex, section, layoutName, proofData))
        except Exception as error:
            preparations.append(None)
            message = "%s: Something went wrong while preparing %s for this section. It has been excluded from the proof." % (
                sectionName, what,
            )
            messages.append(message)
            Q.printSafely(message + "\n\t" + str(error))
    designAttrs, content = preparations
    return layoutFunc, designAttrs, content, messages


# Design attributes that a layout reads when the section holds them and that a proof file may
# lack: without a row spacing, waterfalls and comparisons in rows keep their own gaps.
_OPTIONAL_DESIGN_ATTRIBUTES = {"waterfall": ("rowSpacing",), "styleComparison": ("rowSpacing",)}


def PROOF_prepareDesignAttrs(sectionIndex, section, layoutName, proofData):
    sectionName = section["name"]
    layoutEntry = Q.layoutFunctionsLexicon[layoutName]
    attributeNames = layoutEntry["supportedDesignAttrs"]
    if not attributeNames:
        return {}
    design = {}
    for attributeName in attributeNames:
        try:
            value = section["design"][attributeName]
        except Exception:
            value = Q.getStandbyData(proofData=proofData, paramName=attributeName, layoutName=layoutName, sectionIndex=sectionIndex)
            if value is None:
                entry = Q.designAttributesLexicon.get(attributeName) or {}
                check = entry.get("cleanDataCheck")
                hint = "" if check is None else str(check) + " "
                Q.printSafely(
                    "There are missing layout parameter values for this section (" + str(sectionName) + "):\n\t"
                    "This section's layout (" + str(layoutEntry["name"]) + ") uses a parameter called " + attributeName
                    + ", but this section's data doesn't have a value for it. Please fix this by editing this section, "
                    "and inputing a new, valid value for EVERY parameter. Simply typing in each field, or toggling it "
                    "on and off if it's a checkbox, will be enough.\n\tIf you're editing this proof file by code, "
                    "please set a " + hint + "value for the " + str(entry.get("name")) + " design attribute."
                )
                return None
        design[attributeName] = value
    stored = section["design"] if isinstance(section.get("design"), dict) else {}
    for attributeName in _OPTIONAL_DESIGN_ATTRIBUTES.get(layoutName, ()):
        if attributeName in stored:
            design[attributeName] = stored[attributeName]
    if design.get("language") == "NONE":
        design["language"] = None
    Q.holdDesignValuesToEditorBounds(design, proofData)
    section["design"] = design
    return design


def _containsAllGlyphsRequest(content):
    try:
        return "/allglyphs" in content
    except Exception:
        return False


def PROOF_prepareContent(sectionIndex, section, layoutName, proofData):
    section["name"]
    content = section["content"]
    supportedContent = Q.layoutFunctionsLexicon[layoutName]["supportedContent"]
    if not supportedContent:
        return ""
    if content:
        if not Q.thisContentSeemsCompatible(content=content, checkContentData=True):
            fallback = Q.getFallbackContentForSection(proofData=proofData, sectionIndex=sectionIndex)
            if not fallback:
                print("This section's content is not compatible with this version of %s." % (Q.zuzurazPluginName,))
                return None
            content, note = fallback[0], fallback[1]
            if note:
                print(note)
    else:
        content = Q.getStandbyData(proofData, "content", layoutName, sectionIndex)
    if _containsAllGlyphsRequest(content):
        content = "/allglyphs"
    return content


def _drawnLengths(values, unit, unitType):
    """The Measurebox of a length (or of each of a list) in the unit, holding its points exactly as
    well: the layouts draw in points, and points inferred from another unit are rounded to two
    decimals (3.5278 mm would draw 10.01 pt)."""
    boxes = Q.createSingleOrListOfMeasureboxs(valuesList=values, unit=unit, unitType=unitType)
    if unit == "pt":
        return boxes
    for box in boxes if isinstance(boxes, list) else [boxes]:
        if isinstance(box, Q.Measurebox) and isinstance(box.getValueForUnit(unit), (int, float)):
            box.setValueForUnit("pt", Q.convertLength(box.getValueForUnit(unit), unit, "pt", exact=True))
    return boxes


def SETUP_setUpDesignAttributesAsMeasureboxs(proofData, designAttrsDict):
    keysForEachUnitType = Q.getTempData(proofData, "keysForEachUnitType")
    for unitType, keyNames in keysForEachUnitType.items():
        names = keyNames["design"]
        unit = Q.getPreferredUnitForType(proofData, unitType)
        for name in list(designAttrsDict):
            if name not in names:
                continue
            try:
                designAttrsDict[name] = _drawnLengths(designAttrsDict[name], unit, unitType)
            except Exception:
                print("Could not convert the %s design attribute." % (name,))
    return designAttrsDict


# ---------------------------------------------------------------------------------------------------
# The section loop

_REMOVED_SETS = ("removedMissingGlyphs", "removedMissingCharacters", "removedInvalidlyEmptyGlyphs", "removedInvalidlyEmptyCharacters")


def _plainTextLength(content):
    """The length of the content without white space at either end, as well as it can be told."""
    length = len(content)
    try:
        length = len(str(content.getNSObject().string()).strip())
    except Exception:
        pass
    try:
        length = len(content.strip())
    except Exception:
        pass
    return length


def _hasLength(value):
    try:
        len(value)
        return True
    except Exception:
        return False


def noteLeftOut(proofData, message, kind=None):
    """Says what a layout left out of the page or drew in place of what was asked for: printed, and
    reported with the section's name among the run's section errors, with its kind when given (the
    result names it, and the application counts the notes by kind): "wholeFont", "noRoom",
    "sectionLeftOut", "linkedFile", "rowCut", "style", "axisValue", "columnCut" or "textCut"."""
    Q.printSafely(message)
    notes = Q.getTempData(proofData, "leftOutNotes")
    if notes is None:
        notes = []
        Q.setTempData(proofData, "leftOutNotes", notes)
    notes.append(message)
    if kind is not None:
        kinds = Q.getTempData(proofData, "leftOutNoteKinds")
        if kinds is None:
            kinds = {}
            Q.setTempData(proofData, "leftOutNoteKinds", kinds)
        kinds[message] = kind


def _setsGlyphs(proofData):
    """Whether some active section sets glyphs of the proof's fonts: every layout but the image,
    which places a file (the application's glyph grids among them) and names the font only in its
    labels."""
    sections = proofData.get("sections") or []
    return any(section.get("layout") != "image" for section in sections if isinstance(section, dict) and section.get("active"))


def PROOF_generateProofSections(proofData, ignoreLayouts=[]):  # noqa: B006 - one shared list, as defined
    """Draws every active section, page by page, into the open drawing; answers the page count, the
    sections that made pages and the errors."""
    pg = 0
    pgDims = Q.getTempData(proofData, "pgDims")
    successfullyGeneratedSections = []
    proofGenerationErrors = []
    # The kind of each error that says what the proof leaves out.
    errorKinds = {}
    drawHeaderErrorCount = 0
    drawHeaderError = ""
    allProofSections = proofData["sections"]
    activeProofSections = Q.subsetListOfDicts(allProofSections, "active", True)
    if not allProofSections:
        proofGenerationErrors.append("There are no sections in the proof.")
    elif not activeProofSections:
        proofGenerationErrors.append("No sections are active. Please check \u2611\ufe0f which section(s) to include in the proof.")
    for name in _REMOVED_SETS:
        Q.setTempData(proofData, name, set())
    Q.setTempData(proofData, "leftOutNotes", [])
    Q.setTempData(proofData, "leftOutNoteKinds", {})
    headerAndLabelContentPerSection = Q.getTempData(proofData, "headersAndLabels") or []
    headerAndLabelContentPerSectionCount = len(headerAndLabelContentPerSection)

    for sectionIndex, section in enumerate(allProofSections):
        if not section.get("active"):
            continue
        if section.get("layout") in ignoreLayouts:
            continue
        sectionName = section.get("name")
        if sectionName is None:
            sectionName = "Section %d" % (sectionIndex + 1)
        unreadable = _unreadableDocumentNote(section)
        if unreadable:
            message = "%s: %s" % (sectionName, unreadable)
            Q.printSafely(message)
            proofGenerationErrors.append(message)
            errorKinds[message] = "linkedFile"
            continue
        pageLimit = sectionPageLimit(section)
        flowsThroughColumns = section.get("layout") == "columns" and bool((section.get("design") or {}).get("continuousContent"))
        layoutFunc, designDict, sectionContent, prepLayoutFunctionErrors = PROOF_getFinalLayoutFuncDesignAttrsAndContent(
            sectionIndex, section, proofData
        )
        if layoutFunc is None or designDict is None or sectionContent is None:
            proofGenerationErrors.append("%s: Something went wrong while preparing this section." % (sectionName,))
            Q.printSafely(sectionContent, proofGenerationErrors)
            proofGenerationErrors.extend(prepLayoutFunctionErrors)
            continue
        designDict = SETUP_setUpDesignAttributesAsMeasureboxs(proofData, copy.deepcopy(designDict))
        if section.get("layout") == "image":
            # An image section without a usable file takes no page, as in the application's engine.
            leftOut, kind = _imageLeftOutNote(designDict.get("imageFilePath"))
            if leftOut:
                message = "%s: %s" % (sectionName, leftOut)
                Q.printSafely(message)
                proofGenerationErrors.append(message)
                errorKinds[message] = kind
                continue

        thisSectionLabelContent = {}
        if sectionIndex < headerAndLabelContentPerSectionCount:
            entry = headerAndLabelContentPerSection[sectionIndex]
            if entry and entry.get("otherLabels"):
                thisSectionLabelContent = entry["otherLabels"]

        headerLabels = designDict.get("headerLabels")
        if headerLabels is None:
            headerLabels = {}
        showHeader = True
        if isinstance(headerLabels, bool):
            Q.printSafely("Converting headerLabels", headerLabels, "to a dictionary.")
            designDict["headerLabels"] = {"header": headerLabels, "overviewLabels": headerLabels}
            showHeader = headerLabels
        elif isinstance(headerLabels, dict):
            showHeader = Q.fallbackIfNone(headerLabels.get("header"), True)

        newPageContent = sectionContent
        sectionPages = 0
        while newPageContent is not None:
            Q.newPage(pgDims[0], pgDims[1])
            Q.fill(0)
            pg += 1
            layoutInputs = {
                "content": newPageContent,
                "design": designDict,
                "labels": thisSectionLabelContent,
                "sectionIndex": sectionIndex,
                "proofData": proofData,
            }
            try:
                remainingContent = layoutFunc(**layoutInputs)
            except Exception:
                message = "%s: Something went wrong while generating this section." % (sectionName,)
                proofGenerationErrors.append(message)
                Q.printSafely(message)
                Q.printSafely(errorReport())
                break
            headerFailed = False
            try:
                if showHeader:
                    PROOF_drawHeader(proofData=proofData, pg=pg, sectionName=sectionName, sectionIndex=sectionIndex)
            except Exception:
                headerFailed = True
                drawHeaderError = errorReport()
                Q.printSafely(drawHeaderError)
                drawHeaderErrorCount += 1
            if not headerFailed:
                successfullyGeneratedSections.append(sectionIndex)
            newPageContent = _nextPageContent(remainingContent, newPageContent, sectionName, proofGenerationErrors, errorKinds)
            sectionPages += 1
            if pageLimit and sectionPages >= pageLimit and newPageContent is not None:
                # The page limit ends the section; a text flowing through columns says that it is
                # cut, as a text cut at the columns' last page is.
                if flowsThroughColumns:
                    from .textlayouts import continuousTextCutNote

                    noteLeftOut(proofData, continuousTextCutNote(), "textCut")
                newPageContent = None
        notes = Q.getTempData(proofData, "leftOutNotes") or []
        noteKinds = Q.getTempData(proofData, "leftOutNoteKinds") or {}
        for note in notes:
            message = "%s: %s" % (sectionName, note)
            proofGenerationErrors.append(message)
            if note in noteKinds:
                errorKinds[message] = noteKinds[note]
        Q.setTempData(proofData, "leftOutNotes", [])
        Q.setTempData(proofData, "leftOutNoteKinds", {})

    if drawHeaderErrorCount > 0:
        proofGenerationErrors.append("Something went wrong when adding the header to %d sections" % (drawHeaderErrorCount,))
        Q.printSafely("Something went wrong when adding the header.\n\t%s" % (drawHeaderError,))
    return {
        "pageCount": pg,
        "successfullyGeneratedSections": Q.removeDuplicateItems(successfullyGeneratedSections),
        "proofGenerationErrors": proofGenerationErrors,
        "proofGenerationErrorKinds": errorKinds,
    }


# The layouts that take a page limit, as in the application.
_PAGE_LIMITED_LAYOUTS = ("simple", "waterfall", "columns", "glyphGrid", "styleComparison")


def sectionPageLimit(section):
    """The most pages a section takes: its design's page limit when its layout takes one and it is
    a whole number of at least 1; 0 (no limit) otherwise."""
    design = section.get("design")
    if section.get("layout") not in _PAGE_LIMITED_LAYOUTS or not isinstance(design, dict):
        return 0
    limit = design.get("pageLimit")
    return limit if type(limit) is int and limit >= 1 else 0


def _imageLeftOutNote(imageFilePath):
    """Why an image section shows nothing, in the application's words, and the kind of it: no file
    chosen, the file missing, or a file whose size the drawing cannot read. (None, None) for a
    usable file."""
    if not isinstance(imageFilePath, str) or not imageFilePath:
        return "The section has no image file; it is left out.", "sectionLeftOut"
    name = "\u201c%s\u201d" % (os.path.basename(imageFilePath),)
    path = Q.validate.regularFilePath(imageFilePath)
    if path is None:
        if os.path.exists(os.path.expanduser(imageFilePath)):
            return "The image file %s cannot be read; the section is left out." % (name,), "linkedFile"
        return "The image file %s is missing; the section is left out." % (name,), "linkedFile"
    try:
        size = Q.imageSize(path, pageNumber=1) if os.path.splitext(path)[1].lower() == ".pdf" else Q.imageSize(path)
        if not size or not all(side > 0 for side in size):
            raise ValueError("an image without a size")
    except Exception as error:
        # A program that cannot read images at all lacks a module of its installation: that is said
        # as it is, not blamed on the user's file.
        text = str(error)
        at = text.find("The program is incomplete: ")
        if at >= 0:
            reason = text[at + len("The program is incomplete: "):].rstrip(".")
            return "The image file %s is not drawn: the program is incomplete (%s); the section is left out." % (
                name, reason), "sectionLeftOut"
        return "The image file %s cannot be read; the section is left out." % (name,), "linkedFile"
    return None, None


def _unreadableDocumentNote(section):
    """Why a section that shows a linked document is left out: the application sends the
    document's text, and sends its recipe without a text when the file could not be read."""
    content = section.get("content")
    if not isinstance(content, dict) or isinstance(content.get("result"), str):
        return None
    recipe = content.get("recipe")
    document = recipe.get("document") if isinstance(recipe, dict) else None
    if not isinstance(document, dict) or not isinstance(document.get("file"), str) or not document.get("file"):
        return None
    path = document["file"]
    if path.startswith("file://"):
        from urllib.parse import unquote, urlparse

        path = unquote(urlparse(path).path)
    state = "cannot be read" if os.path.exists(os.path.expanduser(path)) else "is missing"
    return "The document \u201c%s\u201d %s; the section is left out." % (os.path.basename(path.rstrip("/")), state)


def _nextPageContent(remainingContent, newPageContent, sectionName, proofGenerationErrors, errorKinds=None):
    """The content of the section's next page, or None when the section ends."""
    isRecord = isinstance(remainingContent, dict) or (
        isinstance(remainingContent, list) and len(remainingContent) > 0 and isinstance(remainingContent[0], dict)
    )
    if remainingContent and isRecord:
        return remainingContent if remainingContent != newPageContent else None
    if remainingContent and _hasLength(remainingContent):
        remainingContentLength = len(remainingContent)
        currentPageContentLength = len(newPageContent) if _hasLength(newPageContent) else 0
        if remainingContentLength >= currentPageContentLength:
            message = (
                "%s: Something went wrong with this section. Given the parameters you specified, the content can't "
                "fit in the layout. Please make the content smaller, or allow more space for it on the page." % (sectionName,)
            )
            proofGenerationErrors.append(message)
            if errorKinds is not None:
                errorKinds[message] = "noRoom"
            Q.printSafely(message)
            PROOF_drawWarningOnThePage(message)
            return None
        if _plainTextLength(remainingContent) < 1:
            return None
        return remainingContent
    return None


# ---------------------------------------------------------------------------------------------------
# The page header

HEADER_SEPARATOR = "  \u00b7  "


def PROOF_headerLeft(proofData, fontPath=None):
    try:
        if not fontPath:
            fontPath = Q.getTempData(proofData, "currentFontBinaryFilePath")
        fontBinaryLexicon = Q.getTempData(proofData, "fontBinaries")[fontPath]
        familyOrFileName = fontBinaryLexicon.familyName or ""
        styleName = fontBinaryLexicon.styleName
        designerName = fontBinaryLexicon.designer
        associatedFontProjectFileName = fontBinaryLexicon.associatedFontProjectFileName
        if Q.getProofSetting(proofData, "headerShowFileName") and isinstance(associatedFontProjectFileName, Q.stringOrUnicodeType):
            familyOrFileName = associatedFontProjectFileName
        headerLeft = "%s %s" % (familyOrFileName, styleName)
        if Q.getProofSetting(proofData, "headerShowVersion"):
            headerLeft += " v%s" % (fontBinaryLexicon.formattedVersion(),)
        if designerName and Q.getProofSetting(proofData, "headerShowDesigner"):
            headerLeft += ", designed by %s" % (designerName,)
        return headerLeft
    except Exception:
        print("Issue creating the left side of the header:")
        _printErrorReport("\u2014")
        return ""


def PROOF_headerRight(proofData, pg):
    dateTime = Q.getTempData(proofData, "headerDateTime") or ""
    showPageNumber = Q.getProofSetting(proofData, "headerShowPageNumber")
    if dateTime and showPageNumber:
        return str(dateTime) + HEADER_SEPARATOR + str(pg)
    if dateTime:
        return str(dateTime)
    return str(pg)


def _headerTexts(proofData, sectionIndex):
    """(left part, middle part) from the application's header data; a section without header data
    gets the left part composed from the font and its own name as the middle part."""
    headersAndLabels = Q.getTempData(proofData, "headersAndLabels")
    entry = None
    if isinstance(headersAndLabels, list) and sectionIndex < len(headersAndLabels):
        entry = headersAndLabels[sectionIndex]
    if entry is None:
        name = proofData["sections"][sectionIndex].get("name") or ""
        middle = name if Q.getProofSetting(proofData, "headerShowSectionName") else None
        return PROOF_headerLeft(proofData), middle
    fontInfoHeaders = entry["fontInfoHeaders"]
    if len(fontInfoHeaders) == 1:
        headerStringIndex = 0
    else:
        headerStringIndex = Q.getTempData(proofData, "currentFontIndex") or 0
    return fontInfoHeaders[headerStringIndex], entry.get("sectionInfoHeader")


def PROOF_drawHeader(proofData, pg, sectionName, sectionIndex):
    headerSideMargin = standardMargin(proofData, inPoints=True)
    headerPtSize = labelsSizeInPoints(proofData)
    headerLineThickness = getattr(Q, "headerLineThickness", None)
    if headerLineThickness is None:
        headerLineThickness = 1
    includeHeaderMiddle = Q.getProofSetting(proofData, "headerShowSectionName")
    headerLayoutSingleLine = Q.getTempData(proofData, "headerLayoutSingleLine")
    pgDims = Q.getTempData(proofData, "pgDims")
    headerLayoutWidth = pgDims[0] - 2 * headerSideMargin
    yPos = pgDims[1] - CONSTANT_headerTopMargin() - headerPtSize
    headerLeft, sectionInfo = _headerTexts(proofData, sectionIndex)
    headerRight = PROOF_headerRight(proofData, str(pg))
    padding = 10
    with Q.savedState():
        PROOF_setUtilityFont(proofData)
        Q.setFontSize(headerPtSize)
        Q.lineHeight(headerPtSize)
        headerLeftTextWidth = Q.textSize(headerLeft, align="left")[0]
        headerRightTextWidth = Q.textSize(headerRight, align="right")[0]
        headerRightPosX = headerSideMargin + headerLayoutWidth - headerRightTextWidth
        if headerLayoutSingleLine:
            Q.textBox(headerLeft, (headerSideMargin, yPos, headerLeftTextWidth, headerPtSize), align="left")
            Q.textBox(headerRight, (headerRightPosX, yPos, headerRightTextWidth, headerPtSize), align="right")
            if includeHeaderMiddle == True and sectionInfo:  # noqa: E712
                headerMiddlePosX = headerSideMargin + headerLeftTextWidth + padding
                headerMiddleTextWidth = headerRightPosX - padding - headerMiddlePosX
                Q.textBox(sectionInfo, (headerMiddlePosX, yPos, headerMiddleTextWidth, headerPtSize), align="center")
        elif sectionInfo:
            Q.textBox(headerLeft, (headerSideMargin, yPos, headerLayoutWidth, headerPtSize), align="left")
            yPos -= 3 + headerPtSize
            Q.textBox(
                sectionInfo, (headerSideMargin, yPos, headerLayoutWidth - padding - headerRightTextWidth, headerPtSize), align="left"
            )
            Q.textBox(headerRight, (headerRightPosX, yPos, headerRightTextWidth, headerPtSize), align="right")
        headerLinePosY = yPos - 6 + headerLineThickness
        Q.rect(headerSideMargin, headerLinePosY, headerLayoutWidth, headerLineThickness)


# ---------------------------------------------------------------------------------------------------
# The warning box

def PROOF_drawWarningOnThePage(message, /):
    messageWidth = Q.inches(4)
    messageFontSize = 12
    try:
        with Q.savedState():
            Q.font("Avenir", messageFontSize)
            Q.lineHeight(messageFontSize * 1.2)
            messageSize = Q.textSize(message, width=messageWidth)
            box = (Q.inches(0.75), Q.inches(0.75), messageWidth, messageSize[1])
            Q.fill(0.95)
            roundedRect(box[0], box[1], box[2], box[3], radius=8, padding=Q.inches(0.25))
            Q.fill(0.8, 0.2, 0, 1)
            Q.textBox(message, box)
        return True
    except Exception:
        return False


# ---------------------------------------------------------------------------------------------------
# PDF export and file naming

_MOST_FILE_NAME_BYTES = 255
_PDF_EXTENSION = ".pdf"


def pdfFileNamePart(part):
    """A part of a file name from a font or a document: no "/" or NUL, never "." or ".."."""
    text = str(part).replace("/", "-").replace("\0", "-")
    if text.strip() in (".", ".."):
        return ""
    return text


def _limitedFileName(name):
    """The name cut (at a character boundary) so that it and the extension fit in one file name."""
    limit = _MOST_FILE_NAME_BYTES - len(_PDF_EXTENSION)
    encoded = name.encode("utf-8")
    if len(encoded) <= limit:
        return name
    return encoded[:limit].decode("utf-8", errors="ignore").rstrip()


def _composedFileName(proofData, suffix):
    name = pdfFileNamePart(Q.getProofSetting(proofData, "exportedFilesFileName") or "")
    if suffix:
        name += " " + pdfFileNamePart(suffix)
    addStyleName = Q.getProofSetting(proofData, "exportedFilesAddStyleName")
    addFamilyName = Q.getProofSetting(proofData, "exportedFilesAddFamilyName")
    if addStyleName or addFamilyName:
        fontBinary = Q.getTempData(proofData, "fontBinaries")[Q.getTempData(proofData, "currentFontBinaryFilePath")]
        familyName = pdfFileNamePart(fontBinary.familyName or "")
        styleName = pdfFileNamePart(fontBinary.styleName or "")
        if addFamilyName and familyName:
            name += " " + familyName
        if addStyleName and styleName:
            name += " " + styleName
    addDate = Q.getProofSetting(proofData, "exportedFilesAddDate")
    addTime = Q.getProofSetting(proofData, "exportedFilesAddTime")
    if addDate or addTime:
        timeFormat = ("%Y-%m-%d" if addDate else "") + (" - " if addDate and addTime else "") + ("%H.%M.%S" if addTime else "")
        name = Q.appendTimestamp(sourceString=name, separator=" ", format=timeFormat)
    name = _limitedFileName(name.strip())
    if not name or name in (".", ".."):
        name = "Font Proof"
    return name


def PROOF_exportPDF(proofData, suffix=""):
    name = _composedFileName(proofData, suffix)
    try:
        folder = Q.validate.fileOrFolderPath(Q.getProofSetting(proofData, "exportedFilesProofFolder"))
        if folder is None or not os.path.isdir(folder):
            return None
        filePath = folder.rstrip("/") + "/" + name + _PDF_EXTENSION
        Q.saveImage(filePath)
        relativePath = Q.relativeFileOrFolderPath(filePath)
        Q.setProofInfo(proofData, "lastExportedFiles", [relativePath])
        return relativePath
    except Exception:
        print("Error while saving the proof as a PDF:")
        print(errorReport())
        return None


# ---------------------------------------------------------------------------------------------------
# Headless generation and its result

def _fallbackResultText(kind, errorName=None):
    typeText = '{ "success" : {} }' if kind == "success" else '{ "failure" : { "error" : "%s" } }' % (errorName,)
    return '{ "type" : %s, "didEncodeResult" : false, "exportedFilePaths" : [], "sectionGenerationErrors" : [] }' % (typeText,)


def encodeResult(record):
    return json.dumps(record, ensure_ascii=False, separators=(", ", ": "))


def _removedItems(values, asCodePoints):
    """A list without repeats; a one-character text among code points becomes its code point."""
    items = []
    seen = set()
    for value in values or ():
        if asCodePoints and isinstance(value, str) and len(value) == 1:
            value = ord(value)
        if value not in seen:
            seen.add(value)
            items.append(value)
    return items


def _removedGlyphsRecord(proofData):
    return {
        "missingGlyphs": _removedItems(Q.getTempData(proofData, "removedMissingGlyphs"), False),
        "missingCharacters": _removedItems(Q.getTempData(proofData, "removedMissingCharacters"), True),
        "invalidlyEmptyGlyphs": _removedItems(Q.getTempData(proofData, "removedInvalidlyEmptyGlyphs"), False),
        "invalidlyEmptyCharacters": _removedItems(Q.getTempData(proofData, "removedInvalidlyEmptyCharacters"), True),
    }


class _Result:
    """The result record of one run and its two ways to finish."""

    def __init__(self):
        self.record = {"didEncodeResult": True, "exportedFilePaths": [], "removedGlyphs": [], "sectionGenerationErrors": []}

    def sayKinds(self, kinds):
        """Names the kind of each section error that says what the proof leaves out, under
        "leftOutKinds" (left out when none has one)."""
        said = {line: kind for line, kind in kinds.items() if line in self.record["sectionGenerationErrors"]}
        if said:
            self.record["leftOutKinds"] = said
        else:
            self.record.pop("leftOutKinds", None)

    def succeeded(self):
        try:
            self.record["type"] = {"success": {}}
            self.record.pop("problematicFontBinary", None)
            return encodeResult(self.record)
        except Exception:
            print("Issue preparing or encoding proof gen succeeded result:")
            print(errorReport())
            return _fallbackResultText("success")

    def failed(self, errorType, problematicFontBinary=None):
        try:
            self.record["type"] = {"failure": {"error": errorType}}
            if isinstance(problematicFontBinary, str) and problematicFontBinary:
                self.record["problematicFontBinary"] = problematicFontBinary
            self.record.pop("removedGlyphs", None)
            return encodeResult(self.record)
        except Exception:
            print("Issue preparing or encoding proof gen failed result:")
            print(errorReport())
            return _fallbackResultText("failure", errorType)


_SUPPLEMENTAL_VALUES = (
    "headerDateTime", "uniqueCharacters", "containsAllGlyphs", "headerHeight", "headerLayout", "headersAndLabels",
    "currentFontIndex", "removeEmptyGlyphs",
)


def _storeSupplementalData(proofData, supplementalData):
    for key in _SUPPLEMENTAL_VALUES:
        if key == "headerLayout":
            Q.setTempData(proofData, "headerLayoutSingleLine", supplementalData.get(key) == "singleLine")
        else:
            Q.setTempData(proofData, key, supplementalData.get(key))
    styleComparisonLabels = []
    for position, section in enumerate(proofData["sections"]):
        if section["layout"] == "styleComparison":
            entry = Q.getTempData(proofData, "headersAndLabels")[position] or {}
            fontInfoLabels = entry.get("fontInfoLabels")
            if fontInfoLabels:
                styleComparisonLabels = fontInfoLabels
                break
    Q.setTempData(proofData, "labelsForStyleComparisonLayouts", styleComparisonLabels)


def _folderIsWritable(folderPath):
    """Whether a file can be made in the folder: tried, as permissions alone do not tell (read-only
    file systems, special folders)."""
    try:
        # An unnamed file where the file system makes one, else a named one removed at once.
        descriptor = os.open(folderPath, os.O_TMPFILE | os.O_WRONLY, 0o600)
        os.close(descriptor)
        return True
    except (AttributeError, OSError):
        pass
    for _attempt in range(16):
        path = os.path.join(folderPath, ".kerniva-" + os.urandom(6).hex())
        try:
            descriptor = os.open(path, os.O_CREAT | os.O_EXCL | os.O_WRONLY, 0o600)
        except FileExistsError:
            continue
        except OSError:
            return False
        os.close(descriptor)
        try:
            os.unlink(path)
        except OSError:
            pass
        return True
    return False


def _exportFolderIsValid(proofData):
    try:
        folderPath = Q.getProofSetting(proofData, "exportedFilesProofFolder")
        validFolderPath = Q.validate.fileOrFolderPath(folderPath)
        valid = validFolderPath is not None and os.path.isdir(validFolderPath)
        if not valid and isinstance(folderPath, str) and folderPath:
            print("The folder to export to does not exist:\n\t", folderPath)
        if valid and not _folderIsWritable(validFolderPath):
            print("The folder to export to cannot be written to:\n\t", folderPath)
            valid = False
        return valid
    except Exception:
        print(errorReport())
        return False


def _cutLabelsFont(proofData):
    try:
        labels = proofData["settings"]["labels"]
        headerLabelFontName = labels.get("font")
        if isinstance(headerLabelFontName, str) and headerLabelFontName and "\n" in headerLabelFontName:
            labels["font"] = headerLabelFontName.split("\n", 1)[0]
    except Exception:
        print("Error parsing encoded header and label font.")
        print(errorReport())


class _Fonts:
    def __init__(self):
        self.pathsOfFontsThatGetTheirOwnPDF = []
        self.pathsOfActiveFontsThatExist = []
        # The axis values of each font of the two lists above, in the same order.
        self.variationsOfFontsThatGetTheirOwnPDF = []
        self.variationsOfActiveFontsThatExist = []
        # The place of each font of `pathsOfActiveFontsThatExist` among the active fonts whose file
        # reads as a font, the styles the application gives a style comparison's labels for; and
        # how many those are.
        self.labelPositionsOfActiveFontsThatExist = []
        self.activeFontsWithLabels = 0
        self.usedFontDicts = {}
        # Active fonts whose file is missing, said once and reported with every PDF's errors, and
        # the kind of each of those sentences.
        self.leftOut = []
        self.leftOutKinds = {}
        # The paths of fonts whose file is there but gives no font, in the order met.
        self.refused = []
        # What each file read gave (None: a font), so that a file is read once a proof.
        self.problems = {}

    def leaveOut(self, path):
        message = "The font file %s is missing; the font is left out of the proof." % (path,)
        self._say(message, "style")

    def _say(self, message, kind):
        if message not in self.leftOut:
            print(message)
            self.leftOut.append(message)
            self.leftOutKinds[message] = kind

    def leaveOutUnreadable(self, path, problem=None):
        """Leaves out a font whose file passed the file check but could not be read (its tables
        damaged, or of a kind the engine does not read), said once with the reason: the other
        fonts are still proofed."""
        if path not in self.refused:
            self.refused.append(path)
        message = "The font file \u201c%s\u201d cannot be read%s; the font is left out of the proof." % (
            os.path.basename(path), " (%s)" % (problem,) if problem else "",
        )
        self._say(message, "style")
        for paths, variations, positions in (
                (self.pathsOfFontsThatGetTheirOwnPDF, self.variationsOfFontsThatGetTheirOwnPDF, []),
                (self.pathsOfActiveFontsThatExist, self.variationsOfActiveFontsThatExist, self.labelPositionsOfActiveFontsThatExist)):
            while path in paths:
                index = paths.index(path)
                del paths[index]
                for parallel in (variations, positions):
                    if index < len(parallel):
                        del parallel[index]

    def noteAxisValuesNotDrawnAsSet(self, fontBinaries):
        """Says, once each, the axis values of the fonts proofed that their files cannot take as
        set (clamped to an axis's range, or of no axis of the font)."""
        for paths, variations in ((self.pathsOfFontsThatGetTheirOwnPDF, self.variationsOfFontsThatGetTheirOwnPDF),
                                  (self.pathsOfActiveFontsThatExist, self.variationsOfActiveFontsThatExist)):
            for path, values in zip(paths, variations):
                lexicon = fontBinaries.get(path)
                family = getattr(lexicon, "familyName", None)
                for message in Q.charsets.axisValuesNotDrawnAsSet(os.path.expanduser(path), values, family):
                    self._say(message, "axisValue")

    def styleComparisonLabels(self, labels):
        """The application's labels of the active fonts (one a font whose file reads as a font), of
        the fonts still proofed: a font left out takes its label with it, and the others keep theirs.
        The labels as given when they are not one a font."""
        if not labels or len(labels) != self.activeFontsWithLabels:
            return labels
        return [labels[position] for position in self.labelPositionsOfActiveFontsThatExist]

    def usable(self, path):
        """Whether the font's file is there and reads as a font; a missing, damaged or non-font
        file is left out and said once."""
        if not Q.validate.fileOrFolderPath(path):
            self.leaveOut(path)
            return False
        if path not in self.problems:
            self.problems[path] = Q.charsets.fontFileProblem(os.path.expanduser(path))
        problem = self.problems[path]
        if problem is None:
            return True
        if path not in self.refused:
            self.refused.append(path)
        message = "The font file \u201c%s\u201d: %s; the font is left out of the proof." % (os.path.basename(path), problem)
        self._say(message, "style")
        return False


def fontVariationsOfProofFont(path, entry):
    """The location a proof font stands for in its file: its axis values, or the coordinates of
    its named instance; empty for the file's default. A named instance the file lacks is printed
    and drawn at the default."""
    axisValues = entry.get("axisValues")
    if isinstance(axisValues, str) and axisValues:
        parsed = Q.charsets._parsedAxisText(axisValues)
        if parsed:
            return parsed
    instanceName = entry.get("namedInstance")
    if not isinstance(instanceName, str) or not instanceName:
        return {}
    variations = Q.charsets.namedInstanceVariations(os.path.expanduser(path)).get(instanceName)
    if variations is None:
        Q.printSafely("The named instance '%s' is not in the font file:\n\t%s" % (instanceName, path))
        return {}
    return variations


def _collateFonts(proofData, styleComparisonSections):
    fonts = _Fonts()
    try:
        multiplePDFs = proofData["settings"]["exportedFiles"]["multiplePDFs"]
        proofFontsData = proofData.get("fonts")
        allProofFonts = proofFontsData["styles"]
        allActiveProofFonts = Q.subsetListOfDicts(allProofFonts, "active", True)
        if multiplePDFs:
            for entry in allActiveProofFonts:
                if fonts.usable(entry["filePath"]):
                    fonts.pathsOfFontsThatGetTheirOwnPDF.append(entry["filePath"])
                    fonts.variationsOfFontsThatGetTheirOwnPDF.append(fontVariationsOfProofFont(entry["filePath"], entry))
                    fonts.usedFontDicts[entry["filePath"]] = entry
        else:
            defaultProofFontDict = allProofFonts[proofFontsData["default"]]
            defaultProofFontPath = defaultProofFontDict["filePath"]
            if fonts.usable(defaultProofFontPath):
                fonts.pathsOfFontsThatGetTheirOwnPDF = [defaultProofFontPath]
                fonts.variationsOfFontsThatGetTheirOwnPDF = [fontVariationsOfProofFont(defaultProofFontPath, defaultProofFontDict)]
                fonts.usedFontDicts[defaultProofFontPath] = defaultProofFontDict
        if styleComparisonSections:
            for entry in allActiveProofFonts:
                if fonts.usable(entry["filePath"]):
                    fonts.pathsOfActiveFontsThatExist.append(entry["filePath"])
                    fonts.variationsOfActiveFontsThatExist.append(fontVariationsOfProofFont(entry["filePath"], entry))
                    fonts.labelPositionsOfActiveFontsThatExist.append(fonts.activeFontsWithLabels)
                    fonts.activeFontsWithLabels += 1
                    if entry["filePath"] not in fonts.usedFontDicts:
                        fonts.usedFontDicts[entry["filePath"]] = entry
    except Exception:
        print("Error while collating fonts used by the proof.")
        print(errorReport())
    return fonts


def _associatedFileName(path, entry):
    projectStyle = entry.get("fontProjectStyle")
    if projectStyle:
        project = Q.validate.fileOrFolderPath(projectStyle.get("project") or "")
        return os.path.basename(project) if project else None
    return os.path.basename(path)


def _isProjectSource(entry):
    try:
        return entry["fontProjectStyle"]["type"] == "source"
    except Exception:
        return False


def convertStoredLengthsFromPoints(proofData):
    """Every stored length from points, as proofs arrive, to the proof's preferred units; the names
    come from the stored "keysForEachUnitType"."""
    targetLayoutUnit = Q.getPreferredUnitForType(proofData=proofData, unitType="lengthLayout")
    targetTypographyUnit = Q.getPreferredUnitForType(proofData=proofData, unitType="lengthTypography")
    # Unrounded: a length is drawn at what the proof holds (10 pt, not 3.53 mm's 10.01 pt).
    if targetLayoutUnit != "pt":
        Q.convertAllProofValuesWithUnitType(proofData=proofData, unitType="lengthLayout", sourceUnit="pt", targetUnit=targetLayoutUnit,
                                            exact=True)
    if targetTypographyUnit != "pt":
        for unitType in ("lengthTypography", "lengthFontSize"):
            Q.convertAllProofValuesWithUnitType(proofData=proofData, unitType=unitType, sourceUnit="pt", targetUnit=targetTypographyUnit,
                                                exact=True)


def generateProofWithoutUI(proofJSON, supplementalJSON):
    """Makes the proof's PDFs from the application's two JSON texts; answers the result JSON."""
    print("running generateProofWithoutUI...")
    result = _Result()
    if Q.dependencyImportError is not None:
        print("The proof engine is missing a dependency:\n\t%s" % (Q.dependencyImportError,))
        return result.failed("otherGenerateError")
    try:
        proofData = json.loads(proofJSON)
    except Exception:
        print("Error while converting from the file format:")
        print(errorReport())
        return result.failed("cannotDecodeProof")
    try:
        supplementalData = json.loads(supplementalJSON)
    except Exception:
        print("Error while converting from the file format:")
        print(errorReport())
        return result.failed("cannotDecodeProof")

    if not _exportFolderIsValid(proofData):
        print("There is no folder to export to.")
        return result.failed("missingOrInvalidExportFolder")

    try:
        Q.wrapOrUnwrapDictionaryDesignAttrs(proofData=proofData, wrap=False)
    except Exception:
        print("Error while preparing certain design attributes:")
        print(errorReport())
        return result.failed("issueUnwrappingDesignAttrs")

    print("\tStoring the supplemental data...")
    try:
        _storeSupplementalData(proofData, supplementalData)
    except Exception:
        print("Error storing the supplemental data:")
        _printErrorReport("\u2014")
        return result.failed("issueStoringHeaderDate")

    print("\tSubsetting active sections...")
    allActiveStyleComparisonSections = Q.subsetListOfDicts(proofData["sections"], "layout", "styleComparison")
    _cutLabelsFont(proofData)

    print("\tGetting font style info...")
    fonts = _collateFonts(proofData, allActiveStyleComparisonSections)

    try:
        fontBinaries = {}
        charactersUsed = supplementalData.get("uniqueCharacters") or ""
        glyphsLaidOut = _setsGlyphs(proofData)
        for path, entry in fonts.usedFontDicts.items():
            Q.printSafely("\tUsed Font:", os.path.basename(path))
            thisFontLexicon = Q.charsets.DavuvirOzizUzeduz(
                filePath=path,
                proofFont=entry,
                isProjectSource=_isProjectSource(entry),
                associatedFontProjectFileName=_associatedFileName(path, entry),
                charactersUsed=charactersUsed,
                glyphsLaidOut=glyphsLaidOut,
            )
            if thisFontLexicon is not None and thisFontLexicon.complete:
                fontBinaries[path] = thisFontLexicon
            else:
                Q.printSafely("Failed to complete the creation of a font lexicon for:\n\t", path)
                fonts.leaveOutUnreadable(path, getattr(thisFontLexicon, "problem", None))
        Q.setTempData(proofData, "fontBinaries", fontBinaries)
    except Exception:
        print("Error while preparing font binary lexicons:")
        print(errorReport())
        return result.failed("issueCreatingFontBinaryLexicon")
    if not fonts.pathsOfFontsThatGetTheirOwnPDF:
        print("There is no font file to make a proof with.")
        result.record["sectionGenerationErrors"] = list(fonts.leftOut)
        result.sayKinds(fonts.leftOutKinds)
        return result.failed("issueCreatingFontBinaryLexicon", fonts.refused[0] if fonts.refused else None)

    fonts.noteAxisValuesNotDrawnAsSet(fontBinaries)
    Q.setTempData(proofData, "activeFontBinaryPaths", fonts.pathsOfActiveFontsThatExist)
    Q.setTempData(proofData, "labelsForStyleComparisonLayouts",
                  fonts.styleComparisonLabels(Q.getTempData(proofData, "labelsForStyleComparisonLayouts")))
    Q.setTempData(proofData, "activeFontVariations", fonts.variationsOfActiveFontsThatExist)

    try:
        Q.setTempData(
            proofData,
            "keysForEachUnitType",
            {t: Q.keyNamesOfAllProofValuesWithUnitType(t) for t in ("lengthFontSize", "lengthTypography", "lengthLayout")},
        )
    except Exception:
        print("Error while noting all measurements:")
        print(errorReport())
        return result.failed("issueFindingProofMeasurements")

    try:
        convertStoredLengthsFromPoints(proofData)
    except Exception:
        print("Something went wrong while converting the units of measurement for the dragged sections.")
        print(errorReport())
        return result.failed("issueConvertingProofMeasurements")

    print("\tSetting up the page dimensions")
    try:
        SETUP_updateFinalPageDimensions(proofData)
    except Exception:
        print("error with SETUP_updateFinalPageDimensions")
        print(errorReport())
        return result.failed("updateFinalPageDimensions")

    fontPaths = fonts.pathsOfFontsThatGetTheirOwnPDF
    for thisFontIndex, thisFontPath in enumerate(fontPaths):
        print("Making proof #%d" % (thisFontIndex + 1))
        Q.setTempData(proofData, "currentFontBinaryFilePath", thisFontPath)
        Q.setTempData(proofData, "currentFontVariations", fonts.variationsOfFontsThatGetTheirOwnPDF[thisFontIndex])
        print("\tStarting a new drawing...")
        try:
            Q.newDrawing()
        except Exception:
            print("error with newDrawing")
            print(errorReport())
            return result.failed("newDrawing", thisFontPath)
        print("\tGenerating sections...")
        sectionGenerationResults = PROOF_generateProofSections(proofData)
        Q.printSafely("\tFinished generating sections. Results:\n\t\t", sectionGenerationResults)
        result.record["sectionGenerationErrors"] = (sectionGenerationResults.get("proofGenerationErrors") or []) + fonts.leftOut
        result.sayKinds(dict(sectionGenerationResults.get("proofGenerationErrorKinds") or {}, **fonts.leftOutKinds))
        if sectionGenerationResults["successfullyGeneratedSections"]:
            print("\tExporting a PDF")
            try:
                multiplePDFsSuffix = str(thisFontIndex + 1) if len(fontPaths) > 1 else ""
                exportedFilePath = PROOF_exportPDF(proofData, suffix=multiplePDFsSuffix)
            except Exception:
                print("error with PROOF_exportPDF")
                print(errorReport())
                return result.failed("exportPDF", thisFontPath)
            if exportedFilePath is None:
                return result.failed("noExportedFilePath", thisFontPath)
            result.record["exportedFilePaths"].append(exportedFilePath)
        print("\tEnding the drawing.")
        try:
            Q.endDrawing()
        except Exception:
            print("error with endDrawing")
            print(errorReport())
            return result.failed("endDrawing", thisFontPath)
        try:
            result.record["removedGlyphs"].append(_removedGlyphsRecord(proofData))
        except Exception:
            print("error logging removed glyphs")
            print(errorReport())
            return result.failed("removedGlyphs", thisFontPath)

    resultJSON = result.succeeded()
    del proofData
    print("Finished generateProofWithoutUI.")
    return resultJSON
