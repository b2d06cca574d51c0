"""The plug-in window inside a font editor: one floating window on one proof, with its file buttons,
PDF and folder rows, font row and sections list.

`QuilletWindow` owns a toolkit window `w` and a deep copy of its proof. The engine module imports it
only inside an editor. Host branches read `GL`, `RF` and the editors' names from the engine module
at call time (`Q`), Glyphs first."""
import copy
import traceback

from AppKit import (NSColor, NSFont, NSImage, NSImageLeft, NSImageOnly, NSImageScaleProportionallyDown, NSLineBreakByTruncatingMiddle,
                    NSLineBreakByTruncatingTail,
                    NSNoBorder, NSSize, NSTextAlignmentCenter, NSWindowAnimationBehaviorDocumentWindow)
from vanilla import (Box, Button, CheckBoxListCell, EditText, FloatingWindow, Group, HorizontalLine, List, PathControl, Popover,
                     PopUpButton, TextBox, VerticalLine)

try:
    from AppKit import NSDragOperationCopy, NSDragOperationEvery
except ImportError:  # pragma: no cover - every AppKit has them
    NSDragOperationCopy, NSDragOperationEvery = 1, 0xFFFFFFFF

from . import prooffiles, reveal, sectioneditor, settingseditor
from .icons import getNSImage
from .pipeline import Q
from .pluvoUI import ButtonWithDropdownButton

# Glyphs document events and the window methods that handle them, in registration order.
_GLYPHS_CALLBACKS = (("fontDocumentOpened", "DOCUMENTOPENED"), ("activeFontDocumentChanged", "DOCUMENTACTIVATED"),
                     ("fontDocumentClosed", "DOCUMENTDIDCLOSE"))
# RoboFont notifications and the window methods that observe them, in registration order.
_ROBOFONT_OBSERVERS = (("fontDocumentOpened", "fontDidOpen"), ("fontDocumentOpened", "newFontDidOpen"),
                       ("activeFontDocumentChanged", "fontBecameCurrent"), ("activeFontDocumentChanged", "fontDidSave"),
                       ("fontDocumentClosed", "fontDidClose"))
_UNIT_CONVERSION_FAILED = (
    "Something went wrong while converting the units of measurement for this proof. Will open it anyway, but please "
    "send this proof to Velmor to manually fix the issue."
)
_SECTION_DRAG_TYPE = "proofSection"
# The value of a settings change that its caller did not give: the control is read.
UNSET = "===UNSET==="
OPEN_FONT_IDS = "temp.openFontIDs"


def _systemImage(name):
    return NSImage.imageNamed_(name)


def _decorate(control, toolTip=None, image=None, bordered=None, imagePosition=None):
    """Tool tip, image (scaled proportionally down) and border of the platform object behind a control."""
    native = control._nsObject
    if toolTip is not None:
        native.setToolTip_(toolTip)
    if image is not None:
        native.setImage_(image)
        native.setImageScaling_(NSImageScaleProportionallyDown)
    if imagePosition is not None:
        native.setImagePosition_(imagePosition)
    if bordered is not None:
        native.setBordered_(bordered)


def _dropSettings(callback, operation=None):
    settings = {"type": _SECTION_DRAG_TYPE, "allowDropOnRow": False, "allowDropBetweenRows": True, "callback": callback}
    if operation is not None:
        settings["operation"] = operation
    return settings


class QuilletWindow(object):

    settings = {
        "minHeight": 180,
        "minWidth": 250,
        "maxWidth": 360,
        "expandedMaxHeight": 900,
        "minSectionsListHeight": 80,
        "expandedInitialSectionsListHeight": 320,
        "expandedInitialHeight": 528,
    }

    def __init__(self, proofData=None, offsetWindow=None, convertMeasurementsFromPoints=True):
        self.zuzurazWindowHasBeenSetUp = False
        self.proofData = copy.deepcopy(proofData if proofData is not None else Q.proofData_blank)
        proofData = self.proofData
        if Q.convertProofDataVersion(sourceProofData=proofData, targetVersion=Q.latestProofFileFormatVersion) is None:
            Q.universalDialog_Message(
                title="Cannot Open That Proof",
                message="This proof cannot be opened because it appears to use an incompatible version of the proof "
                        "file format.")
            return
        Q.setTempData(proofData, "parentClass", self)
        Q.wrapOrUnwrapDictionaryDesignAttrs(proofData, wrap=False)
        Q.setTempData(proofData, "keysForEachUnitType", {
            unitType: Q.keyNamesOfAllProofValuesWithUnitType(unitType)
            for unitType in ("lengthLayout", "lengthFontSize", "lengthTypography")})
        self._settleUnitSettings()
        if convertMeasurementsFromPoints:
            self._convertLengthsFromPoints()

        settings = self.settings
        self.w = FloatingWindow((settings["minWidth"] + 20, settings["minHeight"]), Q.zuzurazPluginName,
                                autosaveName="quillet", maxSize=(360, 800))
        if offsetWindow:
            self.w.move(20, 20)
        nativeWindow = self.w.getNSWindow()
        nativeWindow.setAnimationBehavior_(NSWindowAnimationBehaviorDocumentWindow)
        nativeWindow.setMovableByWindowBackground_(True)
        nativeWindow.setTitlebarAppearsTransparent_(True)
        self.titleBarHeight = self.w._calculateTitlebarHeight()

        self._buildUpperArea()
        Q.setTempData(proofData, "thisFont", self._currentEditorFont())
        Q.rebuildListOfOpenFontIDs()
        self.refreshFontChooser()
        self.refreshInstanceChooser()
        self._registerWithEditor()
        self._buildSectionsArea()

        sectionsList = self.w.sectionsList
        sectionsList.proofData = proofData
        tableView = sectionsList.getNSTableView()
        tableView.setIntercellSpacing_(NSSize(4, 1))
        try:
            from AppKit import NSTableViewStyleInset

            tableView.setStyle_(NSTableViewStyleInset)
            sectionsList.getNSScrollView().setBorderType_(NSNoBorder)
        except Exception:
            pass
        self.blockRecursion = False
        sectionsList.defaultSelfDropOperation = sectionsList._selfDropSettings["operation"]
        sectionsList.refreshFunc = self.refreshSectionsList
        sectionsList.refreshFunc()

        self.setSectionsListVisibility(visible=False, animate=False, rememberState=False)
        settings["minHeight"] = sectionsList.getPosSize()[1]
        settings["expandedInitialHeight"] = settings["minHeight"] + settings["expandedInitialSectionsListHeight"]
        compactUI = Q.getProofInfo(proofData, "compactUI")
        self.setSectionsListVisibility(visible=True if (compactUI is not None and not compactUI) else False, animate=False)
        sectionsList.setPosSize(sectionsList.getPosSize())

        self.mainDefaultButton = self.w.buttonNewPDF
        self.w.setDefaultButton(self.mainDefaultButton)
        self.w.bind("close", self.prepareToCloseMainZuzurazWindow)
        self.w.bind("move", self.makeWindowKey)
        self.w.open()
        self.w.makeKey()
        self._updatePageDimensions()
        self.zuzurazWindowHasBeenSetUp = True
        if Q.getProofUnsavedChangesStatus(proofData) is True:
            self.updateUIToReflectUnsavedChangesStatus()

    # Construction steps ------------------------------------------------------------------------------

    def _settleUnitSettings(self):
        """A unit setting that is missing or not among its options cannot be converted or shown: it
        gets its default, without marking the proof unsaved."""
        for settingName in Q.unitSettingNames:
            entry = Q.settingsLexicon[settingName]
            value = Q.getValueInNestedDict(self.proofData.get("settings") or {}, entry["hierarchy"])
            if value not in entry["options"]:
                self.proofData.setdefault("settings", {})
                Q.setValueInNestedDict(self.proofData["settings"], entry["hierarchy"], entry["default"])

    def _convertLengthsFromPoints(self):
        proofData = self.proofData
        try:
            layoutUnit = Q.getPreferredUnitForType(proofData, "lengthLayout")
            typographyUnit = Q.getPreferredUnitForType(proofData, "lengthTypography")
            if layoutUnit != "pt":
                Q.convertAllProofValuesWithUnitType(proofData, "lengthLayout", "pt", layoutUnit)
            if typographyUnit != "pt":
                for unitType in ("lengthTypography", "lengthFontSize"):
                    Q.convertAllProofValuesWithUnitType(proofData, unitType, "pt", typographyUnit)
        except Exception:
            print(_UNIT_CONVERSION_FAILED)
            print(traceback.format_exc())

    def _updatePageDimensions(self):
        """The page size in points, recomputed. A size no page can have (a width typed on its way to
        another, "0" of "0.5", or one stored so) leaves it as it was: the proof stays open for
        mending, and generating a PDF reports the size."""
        try:
            Q.SETUP_updateFinalPageDimensions(self.proofData)
        except ValueError:
            pass

    def _currentEditorFont(self):
        if Q.GL:
            return Q.Glyphs.font
        if Q.RF:
            return Q.roboFont.CurrentFont()
        return None

    def _registerWithEditor(self):
        if Q.GL:
            for methodName, eventName in _GLYPHS_CALLBACKS:
                Q.Glyphs.addCallback(getattr(self, methodName), getattr(Q, eventName))
        elif Q.RF:
            for methodName, notification in _ROBOFONT_OBSERVERS:
                Q.addObserver(self, methodName, notification)

    def _versionText(self):
        user = getattr(Q, "zuzurazUser", None)
        return "%s for %s" % (Q.zuzurazVersionString, user) if user else ""

    def _buildUpperArea(self):
        w = self.w
        w.labelVersionUser = TextBox((10, 0, -10, 12), self._versionText(), alignment="center", sizeStyle="mini")
        w.labelVersionUser._nsObject.setAlphaValue_(0.2)

        w.boxFileUI = Box((10, 10, -10, 26))
        box = w.boxFileUI
        box.buttonFileNew = Button("auto", "New", callback=self.newFile, sizeStyle="mini")
        _decorate(box.buttonFileNew, toolTip="Create a new proof")
        box.buttonFileOpen = Button("auto", "Open", callback=self.openFile, sizeStyle="mini")
        _decorate(box.buttonFileOpen, toolTip="Open an existing proof file")
        self.goToProofFileMenuItemIndex = 2
        box.buttonFileSave = ButtonWithDropdownButton(
            title="Save", autoPosSize=True, sizeStyle="mini",
            menuItems=[{"title": "Save", "callback": self.saveFile}, {"title": "Save As...", "callback": self.saveAsFile},
                       {"title": "Go to Saved File", "callback": self.goToSavedProofFile}],
            mainButtonCallback=self.saveFile, menuButtonCallback=self.enableOrDisableGoToProofFileButton)
        box.buttonFileSave.setImage(_systemImage("NSStatusNone"), imageScaling=NSImageScaleProportionallyDown)
        _decorate(box.buttonFileSave, toolTip="Save this proof as a file")
        box.spaceLeft = Group("auto")
        box.spaceRight = Group("auto")
        box.spaceSettingsUI = Group("auto")
        box.addAutoPosSizeRules([
            "H:|[spaceLeft(>=1)][buttonFileNew(48)]-[buttonFileOpen(==buttonFileNew)]-[buttonFileSave(70)]"
            "[spaceRight(==spaceLeft)][spaceSettingsUI(35)]|",
            "V:|-0-[buttonFileNew]-1-|",
            "V:|-0-[buttonFileOpen]-1-|",
            "V:|-0-[buttonFileSave]-1-|",
        ])

        w.buttonSettings = Group((-45, 10, 40, 26))
        w.buttonSettings.divider = VerticalLine((0, 0, 1, 0))
        w.buttonSettings.button = Button((5, 2, 26, 18), "", callback=self.revealSettingsUI)
        _decorate(w.buttonSettings.button, toolTip="Adjust the settings for this proof",
                  image=_systemImage("NSSmartBadgeTemplate"), bordered=False)

        w.buttonNewPDF = Button((10, 47, -43, 20), "  Generate a PDF", callback=self.triggerMakeProof)
        _decorate(w.buttonNewPDF, toolTip="Generate a PDF of your proof!", image=_systemImage("NSRefreshTemplate"),
                  imagePosition=NSImageLeft)
        w.buttonNewPDF._nsObject.cell().setImageHugsTitle_(True)
        w.buttonNewPDF.enable(False)
        w.buttonRevealInFinder = Button((-38, 47, -10, 20), "→ Go to PDF", callback=self.revealInFinder)
        # 28 points hold the icon, not the title: the title stays the button's accessible name.
        _decorate(w.buttonRevealInFinder, toolTip="Go to your last proof PDF in the file manager",
                  image=getNSImage(of="go-to-document"), imagePosition=NSImageOnly)
        lastExportedFiles = Q.getProofInfo(self.proofData, "lastExportedFiles") or []
        Q.UI_enableIfDataExists(data=lastExportedFiles or None, uiObj=w.buttonRevealInFinder)

        w.groupSaveFolder = Group((10, 77, -10, 28))
        w.groupSaveFolder.show(False)
        _decorate(w.groupSaveFolder, toolTip="Your proof PDF will be saved here.\nClick the folder to change it...")
        w.groupSaveFolder.textLabel = TextBox((0, 7, 0, 14), "Saving to:", sizeStyle="small")
        # The path control starts 52 points in, or after the label where its font sets it wider.
        labelWidth = w.groupSaveFolder.textLabel.intrinsicSize()[0]
        pathLeft = max(52, int(labelWidth + 0.999) + 4)
        w.groupSaveFolder.pathControl = PathControl((pathLeft, 0, 0, 28), None, pathStyle="popUp", sizeStyle="small",
                                                    callback=self.changedFolderPathControl)
        pathNative = w.groupSaveFolder.pathControl._nsObject
        pathNative.setAllowedTypes_(["public.folder"])
        pathNative.cell().setBordered_(False)
        self.refreshProofFolderUI()

        w.groupChooseFont = Group((10, 107, -10, 28))
        self.dropdownDistanceFromRightEdge = -3
        fontRow = w.groupChooseFont
        fontRow.label = TextBox((0, 3, 34, 14), "Font:", sizeStyle="small")
        fontRow.dropdownFont = PopUpButton((32, 0, -85, 17), ["Open a font"], callback=self.userChoseAProofFont,
                                           sizeStyle="small")
        fontRow.dropdownInstance = PopUpButton((-82, 0, self.dropdownDistanceFromRightEdge, 17), ["—"],
                                               callback=self.userChoseAProofInstance, sizeStyle="small")
        for popUp, toolTip in ((fontRow.dropdownFont, "Choose the font for the proof (any open font project)"),
                               (fontRow.dropdownInstance, "Choose the instance for the proof")):
            popUp.enable(False)
            _decorate(popUp, toolTip=toolTip)
            cell = popUp._nsObject.cell()
            cell.setLineBreakMode_(NSLineBreakByTruncatingMiddle)
            cell.setAlignment_(NSTextAlignmentCenter)
            cell.setBordered_(False)

    def _buildSectionsArea(self):
        w = self.w
        w.divider = HorizontalLine((10, 144, -10, 1))
        w.sectionsListHeading = TextBox((8, 154, -10, 18), "Proof Sections:", sizeStyle="small")
        w.sectionsListHeading.getNSTextField().setFont_(
            NSFont.boldSystemFontOfSize_(NSFont.systemFontSizeForControlSize_(NSFont.smallSystemFontSize())))
        w.buttonAddSection = Button((-115, 154, 22, 18), "", callback=self.addSection, sizeStyle="small")
        _decorate(w.buttonAddSection, toolTip="Add a new section", image=_systemImage("NSAddTemplate"), bordered=False)
        w.buttonDeleteSection = Button((-90, 154, 22, 18), "", callback=self.confirmDeleteSection, sizeStyle="small")
        _decorate(w.buttonDeleteSection, toolTip="Delete the selected section(s)", image=_systemImage("NSRemoveTemplate"),
                  bordered=False)
        w.buttonToggleSectionsList = Button((-60, 154, 50, 18), "Show", callback=self.toggleSectionsList,
                                            sizeStyle="small")
        _decorate(w.buttonToggleSectionsList, toolTip="Show/hide the list of proof sections")
        w.dividerSectionsList = HorizontalLine((0, 182, 0, 2))
        w.sectionsList = List(
            (0, 183, 0, 1),
            Q.listOfSubsetDicts(self.proofData["sections"], ["name", "active"]),
            showColumnTitles=False, drawVerticalLines=False, rowHeight=20,
            columnDescriptions=[{"title": "active", "cell": CheckBoxListCell(), "width": 20},
                                {"title": "name", "editable": False}],
            selectionCallback=self.selectSectionListItem, editCallback=self.editSectionListItem,
            doubleClickCallback=self.createSectionEditUI,
            dragSettings={"type": _SECTION_DRAG_TYPE, "allowDropOnRow": False, "allowDropBetweenRows": True,
                          "callback": self.dragCallback},
            selfDropSettings=_dropSettings(self.sectionListSelfDropCallback, NSDragOperationEvery),
            selfApplicationDropSettings=_dropSettings(self.sectionListSameAppDropCallback, NSDragOperationEvery))

    # Proof folder, PDF generation and reveal commands -----------------------------------------------

    def triggerMakeProof(self, sender=None):
        self.makeWindowKey()
        Q.makeProof(self.proofData)
        self.refreshProofFolderUI()
        self.refreshInstanceChooser()

    def changedFolderPathControl(self, sender=None):
        # The item the user clicked in the folder menu: without one there is nothing to store.
        pathItem = sender.getNSPathControl().clickedPathItem() if sender is not None else None
        url = pathItem.URL() if pathItem is not None else None
        path = url.path() if url is not None else None
        if not path:
            return
        Q.setProofSetting(self.proofData, "exportedFilesProofFolder", Q.relativeFileOrFolderPath(str(path)))
        self.refreshProofFolderUI()
        self.makeWindowKey()

    def refreshProofFolderUI(self, sender=None):
        folder = Q.validate.fileOrFolderPath(Q.getProofSetting(self.proofData, "exportedFilesProofFolder"))
        if folder is None:
            return
        self.w.groupSaveFolder.pathControl.set(Q.filepathToURL(folder))
        self.w.groupSaveFolder.show(True)

    def revealInFinder(self, sender=None):
        exportedFiles = Q.getProofInfo(self.proofData, "lastExportedFiles")
        exportedFile = exportedFiles[0] if exportedFiles else None
        if exportedFile:
            reveal.revealFile(exportedFile)
        else:
            Q.UI_enableIfDataExists(data=None, uiObj=sender)
            Q.setProofInfo(self.proofData, "lastExportedFiles", None)
            kind = "PDF"
            Q.universalDialog_Message(
                title="Oops! There is no file there.",
                message="There does not appear to be a " + kind + " in this location (anymore). It is possible that the "
                        "file was moved, renamed, deleted, or that the " + kind + " was not successfully generated.\n\n"
                        "Try generating the proof again.")
        self.makeWindowKey()

    def goToSavedProofFile(self, sender=None):
        path = Q.validate.fileOrFolderPath(Q.getTempData(self.proofData, "proofFilePath"))
        if path is not None:
            reveal.revealFile(path)
            return
        try:
            sender.setHidden_(True)
        except Exception:
            print("could not disable the menu item")

    # Open fonts and the font and instance choosers -------------------------------------------------

    def _fontDisplayName(self, fontObj):
        if Q.GL:
            familyName, styleName = fontObj.familyName, None
        else:
            familyName, styleName = fontObj.info.familyName, fontObj.info.styleName
        name = familyName if familyName else "Untitled Font"
        if styleName:
            name = "%s (%s)" % (name, styleName)
        return name

    def _dropIdentifiersOfClosedFonts(self):
        """The font list with one entry for each stored identifier of an open font: identifiers
        whose font is gone are taken out of the stored list, so that item n of the font pop-up
        stands for identifier n."""
        openFontIDs = Q.getUserDefault(OPEN_FONT_IDS)
        fontList = Q.generateListOfFontObjectsFromOpenFontIDs()
        if any(fontObj is None for fontObj in fontList):
            Q.setUserDefault(OPEN_FONT_IDS, [fontID for fontID, fontObj in zip(openFontIDs, fontList) if fontObj is not None])
            fontList = [fontObj for fontObj in fontList if fontObj is not None]
        return fontList

    def fontDocumentOpened(self, notification=None):
        if Q.GL:
            try:
                fontObj = notification.object().font
                if Q.getFontTempData(fontObj, "qlFontID") is None:
                    Q.assignFontAnIDThenAddToListOfOpenFontIDs(fontObj)
            except Exception:
                pass
        elif Q.RF:
            fontObj = notification["font"]
            if Q.getAFontObjectsUniqueID(fontObj) not in Q.getUserDefault(OPEN_FONT_IDS):
                Q.assignFontAnIDThenAddToListOfOpenFontIDs(fontObj)
        self.refreshFontChooser()

    def fontDocumentClosed(self, notification=None):
        if Q.GL:
            try:
                fontObj = notification.object().glyphsDocument.font
                fontID = Q.getFontTempData(fontObj, "qlFontID")
            except Exception:
                Q.rebuildListOfOpenFontIDs()
            else:
                if fontID:
                    openFontIDs = list(Q.getUserDefault(OPEN_FONT_IDS))
                    if fontID in openFontIDs:
                        openFontIDs.remove(fontID)
                        Q.setUserDefault(OPEN_FONT_IDS, openFontIDs)
        elif Q.RF:
            Q.rebuildListOfOpenFontIDs()
        self.refreshFontChooser()

    def activeFontDocumentChanged(self, notification=None):
        self.refreshFontChooser()

    def refreshFontChooser(self, sender=None):
        fontRow = self.w.groupChooseFont
        fontList = self._dropIdentifiersOfClosedFonts()
        if not fontList:
            fontRow.dropdownFont.setItems(["Open a font"])
            fontRow.dropdownFont.enable(False)
            self.w.buttonNewPDF.enable(False)
            return
        titles = []
        occurrences = {}
        for fontObj in fontList:
            title = self._fontDisplayName(fontObj)
            occurrences[title] = occurrences.get(title, 0) + 1
            titles.append(title if occurrences[title] == 1 else "%s (%d)" % (title, occurrences[title]))
        fontRow.dropdownFont.setItems(titles)
        fontRow.dropdownFont.enable(True)
        thisFont = Q.getTempData(self.proofData, "thisFont")
        index = next((position for position, fontObj in enumerate(fontList) if fontObj == thisFont), None)
        if index is None:
            index = 0
            Q.setTempData(self.proofData, "thisFont", fontList[0])
        fontRow.dropdownFont.set(index)
        self.w.buttonNewPDF.enable(True)
        self.refreshInstanceChooser()

    def refreshInstanceChooser(self, sender=None):
        fontRow = self.w.groupChooseFont
        if Q.GL:
            thisFont = Q.getTempData(self.proofData, "thisFont")
            count = len(thisFont.instances) if thisFont is not None else 0
            if count > 0:
                fontRow.dropdownInstance.setItems([instance.name for instance in thisFont.instances])
                fontRow.dropdownInstance.enable(True)
            else:
                fontRow.dropdownInstance.setItems(["\u2014"])
                fontRow.dropdownInstance.enable(False)
            useInstance = Q.getTempData(self.proofData, "useInstance")
            if useInstance is None or useInstance > count - 1:
                useInstance = 0
                Q.setTempData(self.proofData, "useInstance", 0)
            fontRow.dropdownInstance.set(useInstance)
        elif Q.RF:
            fontRow.dropdownInstance.show(False)
            posSize = list(fontRow.dropdownFont.getPosSize())
            posSize[2] = self.dropdownDistanceFromRightEdge
            fontRow.dropdownFont.setPosSize(tuple(posSize))

    def userChoseAProofFont(self, sender=None):
        position = sender.get()
        openFontIDs = list(Q.getUserDefault(OPEN_FONT_IDS))
        openFonts = Q.Glyphs.fonts if Q.GL else Q.roboFont.AllFonts()
        if len(openFonts) != len(openFontIDs):
            print("Could not confidently determine the number of open fonts.\n\tFont editor: " + str(len(openFonts))
                  + " open fonts\n\tList of IDs: " + str(len(openFontIDs)) + " open fonts\n\tChose: "
                  + str(sender.getItem()))
            print("Refreshing list of open fonts...")
            self.refreshFontChooser()
        try:
            if not 0 <= position < len(openFontIDs):
                raise IndexError("no open font at position %s of %d" % (position, len(openFontIDs)))
            fontObj = Q.getOpenFontObjectByID(openFontIDs[position])
        except Exception as error:
            print("Something went wrong when switching the proof's font.\n\tWill rebuild the list of open font IDs.\n\t%s"
                  % (error,))
            Q.rebuildListOfOpenFontIDs()
        else:
            Q.setTempData(self.proofData, "thisFont", fontObj)
            self.refreshInstanceChooser()
        self.makeWindowKey()

    def userChoseAProofInstance(self, sender=None):
        Q.setTempData(self.proofData, "useInstance", sender.get())
        self.makeWindowKey()

    # Sections list visibility --------------------------------------------------------------------

    def setSectionsListVisibility(self, visible, animate=True, rememberState=True):
        w = self.w
        left, top, width = w.sectionsList.getPosSize()[:3]
        windowWidth, windowHeight = w.getPosSize()[2:4]
        settings = self.settings
        minHeight, expandedInitialHeight = settings["minHeight"], settings["expandedInitialHeight"]
        nativeWindow = w.getNSWindow()
        if visible:
            w.sectionsList.enable(True)
            w.dividerSectionsList.show(True)
            w.sectionsList.setPosSize((left, top, width, 0), animate=False)
            if windowHeight < expandedInitialHeight:
                w.resize(windowWidth, expandedInitialHeight, animate=animate)
            w.buttonToggleSectionsList.setTitle("Hide")
            nativeWindow.setMaxSize_(NSSize(settings["maxWidth"], settings["expandedMaxHeight"]))
            nativeWindow.setMinSize_(NSSize(settings["minWidth"],
                                            minHeight + self.titleBarHeight + settings["minSectionsListHeight"]))
        else:
            w.sectionsList.setSelection([])
            w.resize(windowWidth, minHeight, animate=animate)
            w.sectionsList.setPosSize((left, top, width, 1), animate=False)
            w.dividerSectionsList.show(False)
            w.sectionsList.enable(False)
            w.buttonToggleSectionsList.setTitle("Show")
            nativeWindow.setMaxSize_(NSSize(settings["maxWidth"], minHeight + self.titleBarHeight))
            nativeWindow.setMinSize_(NSSize(settings["minWidth"], minHeight + self.titleBarHeight))
        if rememberState:
            Q.setProofInfo(self.proofData, "compactUI", not visible)

    def toggleSectionsList(self, sender=None):
        if self.w.sectionsList.getPosSize()[3] == 1:
            self.setSectionsListVisibility(True)
        else:
            self.setSectionsListVisibility(False)
        self.makeWindowKey()

    # Section list -----------------------------------------------------------------------------------

    def selectSectionListItem(self, sender):
        selection = sender.getSelection()
        rows = sender.get()
        sender.lastSelectedIndexes = selection
        sender.lastSelectedActiveStates = [rows[index]["active"] for index in selection]
        self.w.buttonDeleteSection.enable(bool(selection))
        self.makeWindowKey()

    def refreshSectionsList(self, sender=None):
        self.w.sectionsList.set(Q.listOfSubsetDicts(self.proofData["sections"], ["name", "active"]))

    def addSection(self, sender=None):
        self.proofData["sections"].append(copy.deepcopy(Q.blankProofSection(self.proofData)))
        self.w.sectionsList.refreshFunc()
        self.setSectionsListVisibility(True)
        self.w.sectionsList.setSelection([len(self.w.sectionsList) - 1])
        Q.setProofUnsavedChangesStatus(self.proofData, True)
        self.makeWindowKey()

    def confirmDeleteSection(self, sender, indexes=None):
        selection = self.w.sectionsList.getSelection()
        if not selection:
            return
        if len(selection) < 2:
            message = "Permanently delete this section?"
        else:
            message = "Permanently delete these %d sections?" % len(selection)
        self.pop = Popover((170, 90), behavior="transient")
        self.pop.textMessage = TextBox((10, 12, -9, 40), message, alignment="center")
        self.pop.buttonCancel = Button((-160, 60, 70, 20), "Cancel", callback=self.closeWindow)
        self.pop.buttonCancel.bind(chr(27), [])
        self.pop.buttonDelete = Button((-80, 60, 70, 20), "Delete", callback=self.confirmedDeleteSection)
        # However the confirmation closes (a click outside it or Escape too), Return goes back to the
        # PDF button: it must never delete with nothing on screen.
        self.pop.bind("did close", self._restoreMainDefaultButton)
        self.w.setDefaultButton(self.pop.buttonDelete)
        self.pop.open(parentView=sender, preferredEdge="right")
        self.makeWindowKey()

    def confirmedDeleteSection(self, sender=None):
        self.deleteSections()
        self.closeWindow()
        self.w.setDefaultButton(self.mainDefaultButton)

    def deleteSections(self, sender=None, indexes=None):
        if not indexes:
            indexes = self.w.sectionsList.getSelection()
            self.w.sectionsList.setSelection([])
        if indexes:
            for index in sorted(indexes, reverse=True):
                del self.proofData["sections"][index]
            self.w.sectionsList.refreshFunc()
            Q.setProofUnsavedChangesStatus(self.proofData, True)
        elif sender:
            sender.enable(False)

    # Section editing, drag and drop and the settings popover.

    def editSectionListItem(self, sender=None):
        """A ticked or unticked "active" box: with several rows selected, all of them take its state."""
        if self.blockRecursion:
            return
        selection = sender.getSelection()
        if not selection:
            return
        rows = sender.get()
        if len(selection) == 1:
            Q.setSectionActiveState(proofData=self.proofData, sectionIndex=selection[0], setTo=rows[selection[0]]["active"])
        else:
            states = [rows[index]["active"] for index in selection]
            recorded = getattr(sender, "lastSelectedActiveStates", None)
            newState = None
            if hasattr(sender, "lastSelectedIndexes") and recorded is not None:
                for state, before in zip(states, recorded):
                    if state != before:
                        newState = state
                        break
            if newState is not None:
                self.blockRecursion = True
                try:
                    for index in selection:
                        Q.setSectionActiveState(proofData=self.proofData, uiList=sender, sectionIndex=index, setTo=newState)
                finally:
                    self.blockRecursion = False
                # The next toggle compares against what the rows show now.
                sender.lastSelectedActiveStates = [newState for _ in selection]
        self.makeWindowKey()

    def createSectionEditUI(self, sender=None):
        """Opens "Edit This Section" beside the first selected row."""
        selection = sender.getSelection()
        if not selection:
            return
        sectionIndex = selection[0]
        rowName = sender[sectionIndex]["name"]
        section = self.proofData["sections"][sectionIndex]
        layoutName = section.get("layout")
        if section.get("design") is None:
            section["design"] = {}
        layoutEntry = Q.layoutFunctionsLexicon.get(layoutName) if isinstance(layoutName, str) else None
        if layoutName is None:
            message = "The data for this section is missing a layout."
        elif layoutEntry is None or layoutName not in Q.layoutFunctionsOrder:
            message = ("This version of " + Q.zuzurazPluginName + " does not support the " + str(layoutName)
                       + " layout. This section cannot be edited and may be excluded from exported PDFs.")
        else:
            message = ""
        tableView = sender.getNSTableView()
        rowRect = tableView.rectOfRow_(sectionIndex)
        popover = Popover((280, 200), behavior="transient")
        self.editSectionUI = popover
        popover.width = 280
        popover.spaceBetweenUIGroups = 12
        popover.spaceAtBottomOfUI = popover.spaceBetweenUIGroups
        popover.sectionIndex = sectionIndex
        popover.title = TextBox((10, 16, -10, 18), "Edit This Section", alignment="center")
        popover.title.getNSTextField().setFont_(NSFont.boldSystemFontOfSize_(13))
        popover.groupName = Group((0, 50, -10, 22))
        popover.groupName.labelName = TextBox((2, 2, 66, 0), "Name:", alignment="right")
        popover.groupName.editName = EditText((74, 0, 0, 22), rowName, callback=self.changeSectionName)
        popover.groupName.editName.getNSTextField().setLineBreakMode_(NSLineBreakByTruncatingTail)
        popover.groupLayout = Group((0, 84, -10, 22))
        popover.groupLayout.labelLayout = TextBox((2, 0, 66, 0), "Layout:", alignment="right")
        if not message:
            popover.groupLayout.dropdownLayout = PopUpButton((74, 0, 0, 20), Q.layoutNiceNamesList(), callback=self.changeSectionLayout)
            popover.groupLayout.dropdownLayout.setItem(layoutEntry["name"])
            Q.establishStandbyData(self.proofData, sectionIndex)
            self.updateSectionEditUI(layoutName)
        else:
            popover.groupLayout.labelUnknownLayoutName = TextBox((74, 0, 0, 20), str(layoutName), alignment="left")
            popover.groupLayout.labelUnknownLayoutName.getNSTextField().setTextColor_(
                NSColor.colorWithHue_saturation_brightness_alpha_(0.99, 0.8, 0.9, 0.9))
            popover.messageUnknownLayout = TextBox((20, 110, -20, 88), message, alignment="left")
            popover.messageUnknownLayout.getNSTextField().setTextColor_(NSColor.secondaryLabelColor())
        popover.open(parentView=tableView, preferredEdge="right", relativeRect=rowRect)
        self.makeWindowKey()

    def updateSectionEditUI(self, layoutName=None):
        """Rebuilds the popover's design and content groups for the layout and fits its height."""
        popover = self.editSectionUI
        sectionIndex = popover.sectionIndex
        layoutEntry = Q.layoutFunctionsLexicon[layoutName]
        top, height = popover.groupLayout.getPosSize()[1], popover.groupLayout.getPosSize()[3]
        y = top + height
        if layoutEntry["supportedDesignAttrs"]:
            y += popover.spaceBetweenUIGroups
            if hasattr(popover, "designUI"):
                del popover.designUI
            groupHeight = sectioneditor.makeUIForDesignAttrs(self, layoutName, sectionIndex, (10, y, -10), popover)
            if groupHeight:
                y += groupHeight
        elif hasattr(popover, "designUI"):
            del popover.designUI
        if layoutEntry["supportedContent"]:
            y += popover.spaceBetweenUIGroups
            if hasattr(popover, "contentUI"):
                del popover.contentUI
            try:
                groupHeight = sectioneditor.makeUIForContent(self, layoutName, sectionIndex, (10, y, -10), popover)
                if groupHeight:
                    y += groupHeight
            except Exception as error:
                print("Could not make the UI for this content data.\n\t%s" % error)
        elif hasattr(popover, "contentUI"):
            del popover.contentUI
        popover.resize(popover.width, y + popover.spaceAtBottomOfUI)

    def closeSheet(self, sender=None):
        self.editSectionUI.close()
        del self.editSectionUI

    def changeSectionName(self, sender=None):
        """The stripped name goes into the list row and the section; the field keeps what was typed."""
        sectionIndex = self.editSectionUI.sectionIndex
        name = Q.cleanNameValue(sender.get())
        self.w.sectionsList[sectionIndex] = dict(self.w.sectionsList[sectionIndex], name=name)
        self.proofData["sections"][sectionIndex]["name"] = name
        Q.setProofUnsavedChangesStatus(self.proofData, True)

    def changeSectionLayout(self, sender=None):
        """The picked layout rebuilds the section's content and design from its standby data, so a
        switch away and back brings earlier values back."""
        sectionIndex = self.editSectionUI.sectionIndex
        layoutName = Q.layoutFunctionsOrder[sender.get()]
        self.proofData["sections"][sectionIndex]["layout"] = layoutName
        Q.updateContentAndDesignAttrs(self.proofData, sectionIndex, layoutName)
        self.updateSectionEditUI(layoutName)
        Q.setProofUnsavedChangesStatus(self.proofData, True)

    def contentUIChange(self, sender=None):
        section = self.proofData["sections"][sender.sectionIndex]
        content = Q.ensureUnicode(sender.get())
        section["standbyData"]["content"] = content
        section["content"] = content
        Q.setProofUnsavedChangesStatus(self.proofData, True)

    def designAttrUIChange(self, sender=None, valueName=None, newValue=None):
        """Stores the cleaned value of a design attribute control in the section's design and standby
        data; a value that does not clean leaves the proof as it was."""
        rawValue = newValue if newValue else sender.get()
        if isinstance(rawValue, Q.stringOrUnicodeType):
            rawValue = Q.ensureUnicode(rawValue)
        entry = Q.designAttributesLexicon[sender.designAttrName]
        accepted, value = Q.cleanValueByLexiconEntry(
            rawValue, entry, self.proofData, profile="design", deliverAsList=sender.deliverAsList)
        if not accepted:
            return
        section = self.proofData["sections"][sender.sectionIndex]
        section["standbyData"][sender.designAttrName] = value
        section["design"][sender.designAttrName] = value
        Q.setProofUnsavedChangesStatus(self.proofData, True)

    def dragCallback(self, sender=None, indexes=None):
        """Rows start to be dragged: a drop finds them through the list's `draggedIndexes`."""
        sender.draggedIndexes = indexes

    def sectionListSelfDropCallback(self, sender=None, dropInfo=None):
        """A drop within the list moves the dragged sections, or copies them for a copy drag."""
        return Q.UI_listSelfDropCallbackV2(self=self, sender=sender, dropInfo=dropInfo, sourceList=self.proofData["sections"],
                                           allowCopy=True)

    def sectionListSameAppDropCallback(self, sender=None, dropInfo=None):
        """Sections dragged from another proof window are copied in at the drop gap, their lengths
        converted to this proof's units; the other proof is left as it was. A drag whose sections
        cannot be copied is refused while it hovers."""
        source = dropInfo["source"]
        sourceProof = source.proofData
        try:
            copies = [copy.deepcopy(sourceProof["sections"][index]) for index in source.draggedIndexes]
        except Exception:
            print("Error copying the section(s) between proofs.")
            print(traceback.format_exc())
            sender._selfDropSettings["operation"] = sender.defaultSelfDropOperation
            return None
        sender._selfApplicationDropSettings["operation"] = NSDragOperationCopy
        if dropInfo.get("isProposal"):
            return True
        keysForEachUnitType = (Q.getTempData(sourceProof, "keysForEachUnitType")
                               or Q.getTempData(self.proofData, "keysForEachUnitType") or {})
        dropped = {"sections": copies, "temp": {"keysForEachUnitType": keysForEachUnitType}}
        try:
            sourceLayout = Q.getPreferredUnitForType(sourceProof, "lengthLayout")
            sourceTypography = Q.getPreferredUnitForType(sourceProof, "lengthTypography")
            targetLayout = Q.getPreferredUnitForType(self.proofData, "lengthLayout")
            targetTypography = Q.getPreferredUnitForType(self.proofData, "lengthTypography")
            if sourceLayout != targetLayout:
                Q.convertAllProofValuesWithUnitType(proofData=dropped, unitType="lengthLayout", sourceUnit=sourceLayout,
                                                    targetUnit=targetLayout)
            if sourceTypography != targetTypography:
                # Font sizes follow the typography unit.
                for unitType in ("lengthTypography", "lengthFontSize"):
                    Q.convertAllProofValuesWithUnitType(proofData=dropped, unitType=unitType, sourceUnit=sourceTypography,
                                                        targetUnit=targetTypography)
        except Exception:
            print("Something went wrong while converting the units of measurement for the dragged sections.")
        newIndexes = Q.insertItemsIntoList(targetList=self.proofData["sections"], insertedItems=copies,
                                           destinationIndex=dropInfo["rowIndex"])
        try:
            sender.refreshFunc()
        except Exception as error:
            print("Error copying the section(s), because the list refresh func failed:\n\t%s" % (error,))
        sender.setSelection(newIndexes)
        sender._selfDropSettings["operation"] = sender.defaultSelfDropOperation
        Q.setProofUnsavedChangesStatus(self.proofData, True)
        return True

    def revealSettingsUI(self, sender=None, replaceExistingPopover=None):
        """Opens "Proof Settings" beside `sender`; with `replaceExistingPopover` (after a change of
        units) the open popover is built anew in place, neither opened again nor moved."""
        if replaceExistingPopover:
            popover = self.pop
            del popover.groupAllUI
        else:
            popover = Popover((settingseditor.WIDTH, settingseditor.FIRST_HEIGHT), behavior="transient")
            self.pop = popover
        popover.groupAllUI = Group((0, 0, 0, 0))
        height = settingseditor.makeSettingsUI(self, popover.groupAllUI)
        popover.resize(settingseditor.WIDTH, height)
        if not replaceExistingPopover:
            popover.open(parentView=sender, preferredEdge="right")
        self.makeWindowKey()

    def settingsUIChange(self, sender=None, newValue=UNSET, valueName=None):
        """Stores the cleaned value of a settings control; a value that does not clean leaves the
        proof as it was. A new unit converts every stored length that follows it and rebuilds the
        popover; a new page width or height recomputes the page size in points."""
        if not (isinstance(newValue, str) and newValue == UNSET):
            rawValue = newValue
        elif type(sender) is PopUpButton:
            rawValue = sender.getItem()
        else:
            rawValue = sender.get()
        setting = sender.setting
        entry = Q.settingsLexicon[setting]
        isUnit = setting in Q.unitSettingNames
        if isUnit:
            rawValue = Q.getUnitCodeNameFromNiceName(rawValue)
            unitInForce = Q.getProofSetting(self.proofData, setting)
        accepted, value = Q.cleanValueByLexiconEntry(rawValue, entry, self.proofData, profile="settings")
        if not accepted:
            return
        Q.setProofSetting(self.proofData, setting, value)
        if isUnit:
            for unitType in entry.get("whenChangedConvertValuesOfUnitTypes") or []:
                Q.convertAllProofValuesWithUnitType(proofData=self.proofData, unitType=unitType, sourceUnit=unitInForce,
                                                    targetUnit=value)
        if setting in ("pageSizeWidth", "pageSizeHeight"):
            self._updatePageDimensions()
        if isUnit:
            self.revealSettingsUI(sender=None, replaceExistingPopover=True)

    # Window focus and closing ---------------------------------------------------------------------

    def makeWindowKey(self, sender=None):
        self.w.makeKey()

    def _restoreMainDefaultButton(self, sender=None):
        self.w.setDefaultButton(self.mainDefaultButton)

    def closeWindow(self, sender=None, window=None):
        if window and callable(getattr(window, "close", None)):
            window.close()
        elif getattr(self, "pop", None) is not None:
            self.pop.close()
        else:
            self.w.close()
        self.w.setDefaultButton(self.mainDefaultButton)

    def prepareToCloseMainZuzurazWindow(self, sender=None):
        self.w.unbind("move", self.makeWindowKey)
        if Q.GL:
            for methodName, eventName in _GLYPHS_CALLBACKS:
                Q.Glyphs.removeCallback(getattr(self, methodName), getattr(Q, eventName))
        elif Q.RF:
            # Every notification the window observes, not only the two that reach the window's
            # font choosers most often: a closed window must not be called by any of them.
            for notification in dict.fromkeys(notification for methodName, notification in _ROBOFONT_OBSERVERS):
                Q.removeObserver(self, notification)

    # Unsaved-changes state and proof files -------------------------------------------------------

    def updateUIToReflectUnsavedChangesStatus(self):
        if Q.getProofUnsavedChangesStatus(self.proofData) is True:
            title, imageName = "Save", "NSStatusUnavailable"
        else:
            title, imageName = "Saved", "NSStatusAvailable"
        button = self.w.boxFileUI.buttonFileSave
        button.setTitle(title)
        button.setImage(_systemImage(imageName), imageScaling=NSImageScaleProportionallyDown)

    def enableOrDisableGoToProofFileButton(self, sender=None):
        present = Q.validate.fileOrFolderPath(Q.getTempData(self.proofData, "proofFilePath")) is not None
        menu = self.w.boxFileUI.buttonFileSave.getMenu()
        menu.itemAtIndex_(self.goToProofFileMenuItemIndex).setHidden_(not present)

    def newFile(self, sender):
        QuilletWindow(proofData=Q.proofData_blank, offsetWindow=True, convertMeasurementsFromPoints=False)

    def openFile(self=None, sender=None):
        path = Q.universalDialog_ChooseFile(fileTypes=["proof", "json"], allowsMultipleSelection=False)
        if isinstance(path, (list, tuple)):
            path = path[0] if path else None
        if not path:
            return
        try:
            text = prooffiles.readProofFileText(path)
        except Exception:
            print("Error while opening the file:")
            print(traceback.format_exc())
            return
        try:
            proofData = prooffiles.parseProofText(text)
            if not isinstance(proofData, dict):
                raise ValueError("the file holds a %s, not a proof" % type(proofData).__name__)
            if not isinstance(proofData.get("sections"), list):
                raise ValueError("the file holds no list of sections")
        except ValueError as error:
            print("Error while converting from the file format:\n\t%s" % (error,))
            return
        Q.SETUP_ensureAllProofContentIsUnicode(proofData)
        Q.setTempData(proofData, "proofFilePath", path)
        QuilletWindow(proofData=proofData, offsetWindow=True, convertMeasurementsFromPoints=True)

    def saveFile(self, sender=None, forceSaveAs=False):
        proofData = self.proofData
        Q.SETUP_ensureAllProofContentIsUnicode(proofData)
        Q.setProofInfo(proofData, "savedByQL", True)
        fileValue = Q.prepareProofDataForFile(proofData)
        path = Q.validate.fileOrFolderPath(Q.getTempData(proofData, "proofFilePath"))
        if path is None or forceSaveAs:
            path = Q.universalDialog_SaveFile(fileTypes=["proof", "json"],
                                              fileName=Q.getProofSetting(proofData, "exportedFilesFileName"))
            if not path:
                return
        path = prooffiles.withProofExtension(path)
        try:
            text = prooffiles.proofFileText(fileValue)
        except Exception as error:
            print("Error while converting to the file format:\n\t%s" % (error,))
            return
        try:
            prooffiles.writeTextReplacing(path, text)
        except Exception as error:
            print("Error while saving the file:\n\t%s" % (error,))
        else:
            Q.setProofUnsavedChangesStatus(proofData, False)
            Q.setTempData(proofData, "proofFilePath", path)
        self.makeWindowKey()

    def saveAsFile(self, sender=None):
        self.saveFile(sender, forceSaveAs=True)
