"""The proof run inside a font editor: readiness checks, the editor font exported to a temporary font
file, the header layout decided without the application's header data, the sections drawn, the PDF
saved, and the wrap-up with its success report.

Every host branch reads `GL`, `RF` and the editors' names (`Glyphs`, `GSInstance`, `OTF`, `roboFont`,
`Message`, `GetFolder`) from the engine module at call time (`Q`), and tests Glyphs first."""
import os

from .pipeline import Q, labelsSizeInPoints, standardMargin


def _dragOperationCopy():
    """AppKit's copy operation of a drop, imported by the first drop rather than when the engine starts."""
    try:
        from AppKit import NSDragOperationCopy
    except ImportError:  # pragma: no cover - every AppKit has it
        return 1
    return NSDragOperationCopy


__all__ = [
    "makeProof",
    "CHECK_readyToMakeProof",
    "CHECK_currentFont",
    "CHECK_proofFolderV2",
    "CHECK_fontInstances",
    "CHECK_designerName",
    "SETUP_chooseProofFolder",
    "SETUP_setDesignerName",
    "SETUP_determineHeaderLayout",
    "SETUP_prepareCurrentFont",
    "SETUP_exportCurrentFont",
    "SETUP_ensureAllProofContentIsUnicode",
    "PROOF_wrapUpProofGeneration",
    "SETUP_getFunSuccessMessage",
    "SETUP_removedGlyphsAndCharactersReport",
    "UI_enableIfDataExists",
    "UI_listSelfDropCallbackV2",
    "proofAssetsFolderNames",
]


# ---------------------------------------------------------------------------------------------------
# The run

def makeProof(proofData):
    if not CHECK_readyToMakeProof(proofData):
        return None
    Q.setTempData(proofData, "runExportedFile", None)
    prepared = True
    if Q.getProofSetting(proofData, "useCurrentFont"):
        prepared = SETUP_prepareCurrentFont(proofData) is not None
    if prepared:
        Q.SETUP_updateFinalPageDimensions(proofData)
        SETUP_ensureAllProofContentIsUnicode(proofData)
        SETUP_determineHeaderLayout(proofData)
        Q.newDrawing()
        results = Q.PROOF_generateProofSections(proofData, ignoreLayouts=["styleComparison"])
        if results and results.get("successfullyGeneratedSections"):
            Q.setTempData(proofData, "runExportedFile", Q.PROOF_exportPDF(proofData))
    PROOF_wrapUpProofGeneration(proofData)
    return None


# ---------------------------------------------------------------------------------------------------
# Readiness checks

def CHECK_readyToMakeProof(proofData):
    """Whether every check of the host passed; outside both editors there is nothing to proof from."""
    if Q.GL:
        checks = (CHECK_currentFont, CHECK_proofFolderV2, CHECK_fontInstances, CHECK_designerName)
    elif Q.RF:
        checks = (CHECK_currentFont, CHECK_proofFolderV2, CHECK_designerName)
    else:
        return False
    for check in checks:
        if check(proofData) is None:
            return False
    return True


def CHECK_currentFont(proofData):
    fontObj = Q.getThisFontObj(proofData)
    if fontObj is None:
        if Q.GL:
            fontObj = Q.Glyphs.font
        elif Q.RF:
            fontObj = Q.roboFont.CurrentFont()
    if fontObj is None:
        Q.universalDialog_Message(title="Open a Font", message=Q.userMessages["noFontOpen"])
        return None
    Q.setTempData(proofData, "thisFont", fontObj)
    return fontObj


def CHECK_proofFolderV2(proofData):
    folder = Q.validate.fileOrFolderPath(Q.getProofSetting(proofData, "exportedFilesProofFolder"))
    if folder:
        return folder
    return SETUP_chooseProofFolder(proofData)


def SETUP_chooseProofFolder(proofData):
    chosen = Q.universalDialog_ChooseFolder()
    if chosen:
        Q.setProofSetting(proofData, "exportedFilesProofFolder", Q.relativeFileOrFolderPath(chosen))
    return chosen


def CHECK_fontInstances(proofData):
    fontObj = Q.getThisFontObj(proofData)
    if len(fontObj.instances) > 0:
        return 0
    try:
        masterName = fontObj.masters[0].name
        instance = Q.GSInstance()
        instance.name = masterName
        fontObj.instances.append(instance)
    except Exception as error:
        print("Error adding a new instance to the font:\n\t%s" % (error,))
        Q.universalDialog_Message(title="Please add an Instance to the font.", message=Q.userMessages["addInstanceError"])
        return None
    Q.universalDialog_Message(
        title="Creating an instance for you...",
        message=Q.userMessages["addInstanceSuccess"].replace("{masterName}", str(masterName)),
        OKButton="Continue",
    )
    return 0


def _designerField(fontObj):
    if Q.GL:
        return fontObj.designer
    return fontObj.info.openTypeNameDesigner


def CHECK_designerName(proofData):
    if Q.getProofSetting(proofData, "headerShowDesigner") == False:  # noqa: E712 - only false itself skips
        return True
    name = _designerField(Q.getThisFontObj(proofData))
    return name if name else True


def SETUP_setDesignerName(proofData, newName):
    if isinstance(newName, Q.stringOrUnicodeType) and len(newName) == 0:
        return None
    try:
        fontObj = Q.getThisFontObj(proofData)
        if Q.GL:
            fontObj.designer = newName
        else:
            fontObj.info.openTypeNameDesigner = newName
    except Exception as error:
        print("Error with setting the designer name in font info:\n\t%s" % (error,))
        return None
    return newName


# ---------------------------------------------------------------------------------------------------
# Header layout

_VERTICAL_SPACE_FOR_HEADER_UNDERLINE = 6
_MIN_PADDING_BETWEEN_HEADER_PARTS = 10
_MEASURED_PAGE_NUMBER = 1000


def _completeHeaders(proofData, fontPaths, includeHeaderMiddle):
    """Every header text the proof can produce, longest first."""
    activeProofSections = Q.subsetListOfDicts(proofData["sections"], "active", True)
    styleComparisonSections = [s for s in activeProofSections if s.get("layout") == "styleComparison"]
    otherSections = [s for s in activeProofSections if s.get("layout") != "styleComparison"]
    if fontPaths:
        leftParts = [Q.PROOF_headerLeft(proofData, fontPath=path) for path in fontPaths]
    else:
        leftParts = [Q.PROOF_headerLeft(proofData)]
    right = Q.PROOF_headerRight(proofData, _MEASURED_PAGE_NUMBER)
    headers = []
    if includeHeaderMiddle:
        names = []
        for section in otherSections:
            name = section.get("name") or ""
            if name not in names:
                names.append(name)
        headers += [left + name + right for name in names for left in leftParts]
    else:
        headers += [left + right for left in leftParts]
    styleComparisonLeft = Q.getTempData(proofData, "headerForStyleComparisonLayouts") or ""
    if includeHeaderMiddle:
        try:
            for section in styleComparisonSections:
                headers.append(styleComparisonLeft + (section.get("name") or "") + right)
        except Exception:
            print("Something went wrong while determining the header content for Style Comparison layouts")
    elif styleComparisonSections:
        headers.append(styleComparisonLeft + right)
    distinct = []
    for header in headers:
        if header not in distinct:
            distinct.append(header)
    return sorted(distinct, key=len, reverse=True)


def SETUP_determineHeaderLayout(proofData, fontPaths=None):
    headerLayoutWidth = Q.getTempData(proofData, "pgDims")[0] - 2 * standardMargin(proofData, inPoints=True)
    headerPtSize = labelsSizeInPoints(proofData)
    includeHeaderMiddle = bool(Q.getProofSetting(proofData, "headerShowSectionName"))
    allCompleteHeaders = _completeHeaders(proofData, fontPaths, includeHeaderMiddle)
    numberOfHeaderParts = 3 if includeHeaderMiddle else 2
    minPaddingBetweenAllHeaderParts = _MIN_PADDING_BETWEEN_HEADER_PARTS * (numberOfHeaderParts - 1)

    if Q.getProofSetting(proofData, "labelsCurrentFont"):
        labelFonts = list(fontPaths) if fontPaths else [Q.getTempData(proofData, "currentFontBinaryFilePath")]
    else:
        labelFonts = [Q.getProofSetting(proofData, "labelsFont")]

    headerLayoutSingleLine = True
    # With no header text to measure, the band is one line of the header size.
    thisHeaderSingleLineHeight = headerPtSize
    with Q.savedState():
        for labelFont in labelFonts:
            if not headerLayoutSingleLine:
                break
            Q.font(os.path.expanduser(labelFont))
            Q.setFontSize(headerPtSize)
            Q.lineHeight(headerPtSize)
            for header in allCompleteHeaders:
                width, thisHeaderSingleLineHeight = Q.textSize(header)
                if width + minPaddingBetweenAllHeaderParts > headerLayoutWidth:
                    headerLayoutSingleLine = False
                    break
    lines = 1 if headerLayoutSingleLine else 2
    headerHeight = lines * thisHeaderSingleLineHeight + _VERTICAL_SPACE_FOR_HEADER_UNDERLINE
    Q.setTempData(proofData, "headerLayoutSingleLine", bool(headerLayoutSingleLine))
    Q.setTempData(proofData, "headerHeight", headerHeight)
    return headerLayoutSingleLine, headerHeight


# ---------------------------------------------------------------------------------------------------
# The editor font, exported for the proof

def proofAssetsFolderNames():
    """The assets folder's name in this engine, then every name it may have had."""
    current = ".proofassets" if Q.productionMode else "_Proof Fonts"
    return [current] + [name for name in (".proofassets", "_Proof Fonts") if name != current]


def _isProofAssetsFolderOf(path, proofFolder):
    """Whether `path` is an assets folder directly inside the proof folder, by its name."""
    if not path or not proofFolder:
        return False
    path = os.path.abspath(os.path.expanduser(path))
    return os.path.basename(path) in proofAssetsFolderNames() and os.path.dirname(path) == os.path.abspath(
        os.path.expanduser(proofFolder)
    )


def _removeProofAssetsFolder(path):
    """Removes the assets folder with everything in it; a link there goes as a link, never followed."""
    if os.path.islink(path) or not os.path.isdir(path):
        os.remove(path)
    else:
        import shutil

        shutil.rmtree(path)


def SETUP_prepareCurrentFont(proofData):
    fontObj = Q.getThisFontObj(proofData)
    if fontObj is None:
        return None
    instanceIndex = 0
    if Q.GL:
        instanceIndex = Q.fallbackIfNone(Q.getTempData(proofData, "useInstance"), 0)
    folder = Q.validate.fileOrFolderPath(Q.getProofSetting(proofData, "exportedFilesProofFolder"))
    exportedPaths = None
    if folder and os.path.isdir(folder):
        exportedPaths = SETUP_exportCurrentFont(
            proofData=proofData, thisFont=fontObj, instanceIndex=instanceIndex, destinationFolderPath=folder
        )
    if not exportedPaths:
        return None
    fontBinaries = {}
    for path in exportedPaths:
        facts = Q.charsets.DavuvirOzizUzeduz(filePath=path)
        if not facts.complete:
            return None
        fontBinaries[path] = facts
    Q.setTempData(proofData, "fontBinaries", fontBinaries)
    Q.setTempData(proofData, "currentFontBinaryFilePath", exportedPaths[0])
    return exportedPaths


_EXPORT_FAILED_TITLE = "Something went wrong when exporting the font."
_GLYPHS_WROTE_NOTHING = (
    "Something prevented Glyphs from exporting the font. If you can't figure out why, try exporting the font (as an "
    "OTF) using File > Export. Glyphs may provide you a more detailed error message about what needs to be fixed."
)


def _existingFile(path):
    found = Q.validate.fileOrFolderPath(path)
    return found if found and os.path.isfile(found) else None


def SETUP_exportCurrentFont(proofData, thisFont=None, instanceIndex=0, destinationFolderPath=None):
    exportedFontFolderPath = os.path.expanduser(os.path.join(destinationFolderPath, proofAssetsFolderNames()[0]))
    Q.setTempData(proofData, "proofAssetsFolder", exportedFontFolderPath)
    if os.path.lexists(exportedFontFolderPath):
        _removeProofAssetsFolder(exportedFontFolderPath)
    os.makedirs(exportedFontFolderPath, exist_ok=True)
    exportedPaths = []
    if Q.GL:
        for instance in [thisFont.instances[instanceIndex]]:
            try:
                result = instance.generate(Q.OTF, exportedFontFolderPath, AutoHint=False, RemoveOverlap=True, UseSubroutines=False)
            except Exception as error:
                result = "Glyph's explanation:\n\n%s" % (error,)
            exportedFile = _existingFile(os.path.join(exportedFontFolderPath, instance.fileName()))
            if result is True and exportedFile is None:
                result = _GLYPHS_WROTE_NOTHING
            if result is not True:
                Q.universalDialog_Message(title=_EXPORT_FAILED_TITLE, message=result)
                return None
            exportedPaths.append(Q.appendTimestampToFilePath(exportedFile))
    elif Q.RF:
        sourceName = os.path.splitext(os.path.basename(thisFont.path))[0]
        expectedPath = os.path.join(exportedFontFolderPath, "%s.otf" % (sourceName,))
        try:
            result = thisFont.generate(path=expectedPath, format="otf", decompose=True, checkOutlines=True, releaseMode=False)
        except Exception as error:
            result = "RoboFont's explanation:\n\n%s" % (error,)
        exportedFile = _existingFile(expectedPath)
        if exportedFile is None:
            Q.universalDialog_Message(title=_EXPORT_FAILED_TITLE, message=result)
            return None
        exportedPaths.append(Q.appendTimestampToFilePath(exportedFile))
    return exportedPaths


def SETUP_ensureAllProofContentIsUnicode(proofData=None):
    if not proofData:
        return None
    for section in proofData["sections"]:
        for key in ("content", "name"):
            if key in section and section[key]:
                section[key] = Q.ensureUnicode(section[key])
    return None


# ---------------------------------------------------------------------------------------------------
# Wrap-up and success report

_SUCCESS_MESSAGES = [
    "The proof is in the pudding!",
    "Proooof! Der it is!",
    "A.B.P. Always. Be. Proofing.",
    "Proofs!... I did it again.",
    "Die neue proof is ready for you.",
    "You can\u2019t handle the proof.",
    "You\u2019re quite the proofectionist.",
    "You\u2019re proofect, just the way you are.",
    "Save the trees, dude!",
]
_REPORT_SEPARATOR = "\n\n" + "\u2014" * 9 + "\n\n"
_REPORT_HEADING = "\u2734\ufe0f Removed from the proof:\n\n"
_NOTHING_REMOVED = "\U0001f389 Bravo! All of the glyphs and characters in the proof are in your font!"
_NO_FONT_FACTS = (
    "Something went wrong while getting the font ready to proof. It may not be exporting properly. Try exporting "
    "the font manually, just to check if there are informative error messages."
)
# (run-time set, middle word, whether its items are code points)
_REMOVED_KINDS = (
    ("removedMissingGlyphs", " missing ", False),
    ("removedMissingCharacters", " missing ", True),
    ("removedInvalidlyEmptyGlyphs", " empty ", False),
    ("removedInvalidlyEmptyCharacters", " empty ", True),
)


def SETUP_getFunSuccessMessage():
    return _SUCCESS_MESSAGES[Q.randint(0, len(_SUCCESS_MESSAGES) - 1)]


def SETUP_removedGlyphsAndCharactersReport(proofData):
    currentFontBinaryFilePath = Q.getTempData(proofData, "currentFontBinaryFilePath")
    fontBinaries = Q.getTempData(proofData, "fontBinaries") or {}
    facts = fontBinaries.get(currentFontBinaryFilePath)
    if not facts:
        return _NO_FONT_FACTS
    lines = []
    for tempName, middleWord, asCodePoints in _REMOVED_KINDS:
        items = Q.getTempData(proofData, tempName) or set()
        if not items:
            continue
        noun = ("character" if asCodePoints else "glyph") + ("" if len(items) == 1 else "s")
        ordered = Q.sortBasedOnAnotherList(items, facts.characterOrder if asCodePoints else facts.glyphOrder)
        shown = [chr(item) if asCodePoints else str(item) for item in ordered]
        lines.append("%d%s%s:\n%s" % (len(items), middleWord, noun, " ".join(shown)))
    if not lines:
        return _NOTHING_REMOVED
    return _REPORT_HEADING + "\n\n".join(lines)


def PROOF_wrapUpProofGeneration(proofData=None):
    Q.endDrawing()
    if Q.getProofSetting(proofData, "removeProofAssetsFolder") and proofData is not None:
        assetsFolder = Q.getTempData(proofData, "proofAssetsFolder")
        if assetsFolder and (Q.validate.fileOrFolderPath(assetsFolder) or os.path.lexists(assetsFolder)):
            proofFolder = Q.validate.fileOrFolderPath(Q.getProofSetting(proofData, "exportedFilesProofFolder"))
            if _isProofAssetsFolderOf(assetsFolder, proofFolder):
                _removeProofAssetsFolder(assetsFolder)
            else:
                print("Left in place what is not the proof's assets folder:\n\t%s" % (assetsFolder,))
    # Success is told only when this run saved a PDF; a failed export or a proof without a drawn
    # section has said what went wrong already.
    if not Q.getTempData(proofData, "runExportedFile"):
        print("No proof was exported.")
    elif Q.getUserDefault("showSuccessDialog"):
        message = SETUP_getFunSuccessMessage() + _REPORT_SEPARATOR + SETUP_removedGlyphsAndCharactersReport(proofData)
        Q.universalDialog_Message(title="Successfully Exported Proof", message=message, OKButton="Done")
    window = Q.getTempData(proofData, "parentClass")
    if window:
        try:
            exportedFiles = Q.getProofInfo(proofData, "lastExportedFiles") or []
            UI_enableIfDataExists(data=exportedFiles or None, uiObj=window.w.buttonRevealInFinder)
        except Exception:
            import traceback

            print(traceback.format_exc())
    return None


def UI_enableIfDataExists(data=None, uiObj=None):
    if not uiObj:
        print("UI_enableIfDataExists needs a Vanilla object to be passed to the uiObj parameter")
        return None
    try:
        uiObj.enable(True if data else False)
    except Exception as error:
        print("UI_enableIfDataExists: The uiObj provided could not be enabled/disabled:\n\t%s" % (error,))
    return None


def UI_listSelfDropCallbackV2(self=None, sender=None, dropInfo=None, sourceList=None, allowMove=True, allowCopy=False,
                              callback=None, callbackParams={}):
    """Moves, or for a copy drag copies, the items of `sourceList` behind the rows dragged within the
    list `sender` to the drop gap; refreshes the list, selects the dropped rows and marks the proof
    of the window `self` unsaved. Answers True to accept a proposal or a drop, None to refuse one."""
    if not self or not sender or not dropInfo or not sourceList:
        print("Provide all the necessary params to UI_listSelfDropCallbackV2")
        return None
    movesAndCopies = allowMove and allowCopy
    if movesAndCopies and not hasattr(sender, "defaultSelfDropOperation"):
        print("Provide a default drag operation attr on the list")
        return None
    if not hasattr(sender, "refreshFunc"):
        print("Provide a refresh function attr on the list")
        return None
    isProposal = dropInfo.get("isProposal")
    copyOperation = _dragOperationCopy()
    isCopy = dropInfo.get("operation") == copyOperation
    if movesAndCopies:
        sender._selfDropSettings["operation"] = copyOperation if isCopy else sender.defaultSelfDropOperation
    copying = isCopy and allowCopy
    if not copying and not allowMove:
        # Neither a permitted copy nor a move: nothing would be done, so the drop is not offered.
        return None
    if isProposal:
        return True
    rowIndex = dropInfo["rowIndex"]
    if copying:
        newIndexes = Q.copyItemsWithinList(sourceList, sender.draggedIndexes, rowIndex)
    else:
        newIndexes = Q.moveItemsWithinList(sourceList, sender.draggedIndexes, rowIndex)
    try:
        sender.refreshFunc()
    except Exception as error:
        print("Error moving/copying the list items, because the list refresh func failed:\n\t%s" % (error,))
    sender.setSelection(newIndexes)
    if movesAndCopies:
        sender._selfDropSettings["operation"] = sender.defaultSelfDropOperation
    Q.setProofUnsavedChangesStatus(self.proofData, True)
    if callback:
        try:
            callback(**callbackParams)
        except Exception as error:
            print("Error moving/copying the list items, because the drag & drop callback failed:\n\t%s" % (error,))
    return True
