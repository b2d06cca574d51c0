"""The companion plug-in's controller, `KernivaCompanion`: set-up, the application's requests, the
open-projects and new-projects records, the fonts in use and their live export."""
import os.path
import threading as _threading
import traceback  # noqa: F401

from AppKit import NSDate

from . import actions
from . import courier
from . import constants
from . import hostshim
from . import workrecord
from .venue import *  # noqa: F401,F403
from . import watchlist
from . import savewatch
from . import utilities

import importlib

importlib.reload(constants)
importlib.reload(actions)
importlib.reload(hostshim)
importlib.reload(workrecord)

liveExportDebug = False

# The controller's handlers run on timer threads (requests, the fonts-in-use file, document events)
# and on the editor's main thread (the edited-state poll, start): one re-entrant lock keeps two of
# them from touching the editor's objects and the controller's state at once.
_controllerLock = _threading.RLock()


# The parameters of each request action, as the application sends them; nothing else of a request
# reaches an action.
_DISPATCH = (
    ("exportInstance", "GL", "exportGlyphsInstance", ("instanceID", "projectID", "format")),
    ("exportSource", "GL", "exportGlyphsMaster", ("sourceID", "projectID", "format")),
    ("exportGenericStyle", "RF", "exportRoboFontSource", ("projectID", "format")),
    ("saveTemporaryUFO", "RF", "saveTemporaryUFO", ("projectID",)),
    ("makeInstanceIDsPermanent", "GL", "makeInstanceIDsPermanent", ("projectAndInstanceIDs",)),
)


def liveLog(*args):
    if liveExportDebug:
        utilities.log("\U0001F4E4", *args)
    return None


def _namesAFileSafely(text):
    """Whether an identifier can be part of a file name in a shared folder."""
    return bool(text) and text not in (".", "..") and "/" not in text and "\0" not in text


def _createEmptyFileIfMissing(filePath):
    if not utilities.fileOrFolderExists(filePath):
        utilities.textToFile(text="", filePath=filePath)


def _isSet(value):
    return bool(value)


class KernivaCompanion(object):

    def __init__(self):
        self.id = hostshim.pluginID()
        self.safeToRun = self.prechecks()
        if not self.safeToRun:
            return
        self.requestsFilePath = constants.requestFilePath(self.id)
        self.ensureRequestFileExists()
        self.fontsInUseFilePath = constants.fontsInUseFilePath()
        self.ensureFontsInUseFileExists()
        self.currentRequest = None
        self.completedRequests = []
        self.exportUsedStylesOnSave = False
        self.prioritizedStyles = []
        self.fontExportFormat = "otf"
        self.troubleshootFontPrep = False
        self.exportedStyleKeys = set()
        self.courier = courier.Courier(self.handleRequest)
        self.fontsInUseCourier = courier.Courier(self.handleFontsInUse)
        self.watchlist = watchlist.Watchlist(self.openProjectsChanged, self.handleInterfaceUpdate)
        self.savewatch = savewatch.Savewatch(self.projectChanged)
        self.latestOpenProjectsJSON = ""
        self.lastEditedSignature = None
        self.filePathsForUnsavedProjects = {}
        self.openProjectsChanged()

    def start(self, sender=None):
        if not getattr(self, "safeToRun", False):
            return None
        utilities.log("Companion plugin started.")
        with _controllerLock:
            self.fetchFontsInUse()
            self.exportNewlyInUseStyles()
        self.watchlist.start()
        self.savewatch.start()
        self.courier.addMonitorsFor([self.requestsFilePath])
        self.fontsInUseCourier.addMonitorsFor([self.fontsInUseFilePath])
        return None

    def stop(self, sender=None):
        if not getattr(self, "safeToRun", False):
            return None
        self.watchlist.stop()
        self.savewatch.stop()
        self.courier.removeAllMonitors()
        self.fontsInUseCourier.removeAllMonitors()
        return None

    def prechecks(self):
        try:
            isCompatible = hostshim.fontEditorVersionIsCompatible()
            if self.id is None or not (GL or RF):  # noqa: F405
                return False
            if isCompatible:
                if not utilities.fileOrFolderExists(constants.appFolder()):
                    return False
                if not utilities.fileOrFolderExists(constants.newSavedProjectsFolder()):
                    utilities.createFolderIfMissing(constants.newSavedProjectsFolder())
                if not utilities.fileOrFolderExists(constants.requestFolder(self.id)):
                    utilities.createFolderIfMissing(constants.requestFolder(self.id))
                return True
            if isCompatible is None:
                utilities.log("Issue checking that font editor version is compatible.")
            return False
        except Exception:
            utilities.reportFailure("Prechecks hit an error:")
            return False

    # Requests

    def handleRequest(self, request):
        with _controllerLock:
            return self._handleRequest(request)

    def _handleRequest(self, request):
        requestID, requestTime, action = request.get("id"), request.get("time"), request.get("action")
        if requestID is None or requestTime is None or action is None:
            utilities.log("Incomplete request")
            return None
        requestIDText = requestID if isinstance(requestID, str) else str(requestID)
        if not _namesAFileSafely(requestIDText):
            utilities.log("Incomplete request")
            return None
        if self.currentRequest and self.currentRequest.get("id") == requestID:
            utilities.log("Ignoring request " + requestIDText + " \u2014 already working on it.")
            return None
        if requestID in [completed.get("id") for completed in self.completedRequests]:
            utilities.log("Ignoring request " + requestIDText + " \u2014 already completed it.")
            return None
        try:
            actionName, parameters = next(iter(action.items()))
        except Exception:
            self.completedRequests.append(request)
            return None

        row = None
        for name, host, functionName, parameterNames in _DISPATCH:
            if name == actionName and (GL if host == "GL" else RF):  # noqa: F405
                row = (functionName, parameterNames)
                break
        if row is None:
            utilities.log("Unrecognized action '" + str(actionName) + "'. This plugin may be out of date.")
            self.completedRequests.append(request)
            try:
                utilities.textToFile(
                    text="This companion plugin doesn't support '" + str(actionName)
                         + "'. Updating the plugin should fix this.",
                    filePath=os.path.join(constants.exportFolder(), requestIDText + ".txt"))
            except Exception:
                utilities.log("Issue reporting the unrecognized action.")
            return None

        self.currentRequest = request
        utilities.log("Handling '" + str(actionName) + "' request " + requestIDText + "...")
        startTime = NSDate.date()
        functionName, parameterNames = row
        try:
            parameters["requestID"] = requestIDText
            # Only the action's own parameters: a request cannot set the objects and switches that
            # the controller alone passes (the live export's style and font objects, `isLiveFont`).
            arguments = {name: parameters[name] for name in parameterNames if name in parameters}
            arguments["requestID"] = requestIDText
            result = getattr(actions, functionName)(**arguments)
        except BaseException:
            result = None
            utilities.reportFailure("Error running the action:")
        try:
            answerPath = os.path.join(constants.exportFolder(), requestIDText + ".txt")
            utilities.textToFile(text=result if isinstance(result, str) else "", filePath=answerPath)
        except Exception:
            utilities.reportFailure("Issue finalizing the action:")
            try:
                utilities.textToFile(text="", filePath=os.path.join(constants.exportFolder(), requestIDText + ".txt"))
            except Exception:
                utilities.reportFailure("Error finalizing the action:")
        try:
            elapsed = abs(NSDate.date().timeIntervalSinceDate_(startTime))
            utilities.log("Finished '" + str(actionName) + "' request " + requestIDText + " in "
                          + format(elapsed, ".2f") + "s.")
        except Exception:
            utilities.log("Finished '" + str(actionName) + "' request " + requestIDText + ".")
        self.currentRequest = None
        self.completedRequests.append(request)
        return None

    # Fonts in use

    def handleFontsInUse(self, fontsInUseContext):
        with _controllerLock:
            liveLog("fontsInUse.json changed.")
            self.setFontsInUseProperties(fontsInUseContext)
            self.exportNewlyInUseStyles()
        return None

    def fetchFontsInUse(self):
        text = utilities.textFromFile(self.fontsInUseFilePath)
        if not text:
            liveLog("fetchFontsInUse: file empty or missing.")
            return None
        context = utilities.decodeJSON(text)
        if context is None:
            liveLog("fetchFontsInUse: could not decode JSON.")
            return None
        self.setFontsInUseProperties(context)
        return None

    def setFontsInUseProperties(self, fontsInUseContext):
        if not isinstance(fontsInUseContext, dict):
            liveLog("setFontsInUseProperties: context is not a dict; ignoring.")
            return None
        cadence = fontsInUseContext.get("exportCadence")
        styles = fontsInUseContext.get("prioritizedStyles") or []
        exportFormat = fontsInUseContext.get("fontExportFormat")
        self.setTroubleshootFontPrep(_isSet(fontsInUseContext.get("troubleshootFontPrep")))
        self.exportUsedStylesOnSave = cadence == "autoOnSave"
        if isinstance(styles, list):
            self.prioritizedStyles = list(styles)
        if isinstance(exportFormat, str) and exportFormat:
            self.fontExportFormat = exportFormat
        if not self.prioritizedStyles:
            self.exportedStyleKeys.clear()
        liveLog("fonts-in-use updated: cadence=%s (autoOnSave=%s), format=%s, %d style(s): %s" % (
            cadence, self.exportUsedStylesOnSave, self.fontExportFormat, len(self.prioritizedStyles),
            self.prioritizedStyles))
        return None

    def setTroubleshootFontPrep(self, isOn):
        global liveExportDebug
        if isOn == self.troubleshootFontPrep:
            return None
        self.troubleshootFontPrep = isOn
        utilities.verboseFileWatchLogging = isOn
        liveExportDebug = isOn
        utilities.log("Verbose troubleshooting logging turned on." if isOn
                      else "Verbose troubleshooting logging turned off.")
        return None

    def forgetFontsInUse(self):
        self.prioritizedStyles = []
        self.exportedStyleKeys.clear()
        return None

    # Live export of the styles in use

    def projectChanged(self, info=None):
        with _controllerLock:
            liveLog("projectChanged (document opened/saved).")
            self.fetchFontsInUse()
            if not self.exportUsedStylesOnSave:
                liveLog("projectChanged: auto-on-save is off; not exporting.")
                return None
            if not GL:  # noqa: F405
                return None
            if not hostshim.kernivaIsRunning():
                liveLog("projectChanged: Kerniva isn't running; forgetting fonts in use.")
                self.forgetFontsInUse()
                return None
            try:
                document = info.object()
                font = document.font
                fontProjectID = hostshim.getID(font)
                liveLog("projectChanged: changed project ID = %s" % (fontProjectID,))
                self.exportInUseStyles(font, fontProjectID)
            except BaseException:
                utilities.reportFailure("Issue handling a project update")
        return None

    def exportNewlyInUseStyles(self):
        with _controllerLock:
            if not self.exportUsedStylesOnSave or not GL:  # noqa: F405
                liveLog("exportNewlyInUseStyles: skipped (auto-on-save off or not Glyphs).")
                return None
            if not hostshim.kernivaIsRunning():
                liveLog("exportNewlyInUseStyles: Kerniva isn't running; forgetting fonts in use.")
                self.forgetFontsInUse()
                return None
            for entry in list(self.prioritizedStyles):
                if not isinstance(entry, dict):
                    continue
                project, style = entry.get("project"), entry.get("style")
                if not project or not style:
                    continue
                if "%s %s" % (project, style) in self.exportedStyleKeys and self.liveExportExists(project, style):
                    continue
                fontProject = hostshim.getProjectByID(project)
                if fontProject is None:
                    liveLog("exportNewlyInUseStyles: project %s not open; will export on open/save." % (project,))
                    continue
                liveLog("exportNewlyInUseStyles: cold-start export of '%s' (project %s is open)." % (style, project))
                try:
                    self.exportStyle(fontProject, project, style)
                except BaseException:
                    utilities.reportFailure("Issue exporting a newly in-use style")
        return None

    def liveExportExists(self, projectID, styleID):
        prefix = "%s %s " % (projectID, styleID)
        try:
            return any(name.startswith(prefix) for name in os.listdir(constants.liveFontsExportFolder()))
        except Exception:
            return False

    def exportInUseStyles(self, fontProject, fontProjectID):
        styleIDs = self.inUseStyleIDsForProject(fontProjectID)
        liveLog("%d in-use style(s) for project %s: %s" % (len(styleIDs), fontProjectID, styleIDs))
        for styleID in styleIDs:
            self.exportStyle(fontProject, fontProjectID, styleID)
        return None

    def inUseStyleIDsForProject(self, fontProjectID):
        styleIDs = []
        for entry in self.prioritizedStyles:
            if not isinstance(entry, dict):
                continue
            project, style = entry.get("project"), entry.get("style")
            if project and style and project == fontProjectID:
                styleIDs.append(style)
        return styleIDs

    def exportStyle(self, fontProject, projectID, styleID):
        if not (isinstance(projectID, str) and _namesAFileSafely(projectID)
                and isinstance(styleID, str) and _namesAFileSafely(styleID)):
            liveLog("Skipping '%s' of project %s: its identifiers can't name a file." % (styleID, projectID))
            return None
        try:
            styleObject = fontProject.masters[styleID]
        except Exception:
            styleObject = None
        if styleObject is None:
            styleObject = hostshim.getInstanceByID(styleID, fontProject)
        if styleObject is None:
            liveLog("No master/instance '%s' in project %s" % (styleID, projectID))
            return None
        exportedFontFileName = "%s %s %r" % (projectID, styleID, NSDate.date().timeIntervalSinceReferenceDate())
        if isinstance(styleObject, GlyphsApp.GSFontMaster):  # noqa: F405
            kind = "master"
        elif isinstance(styleObject, GlyphsApp.GSInstance):  # noqa: F405
            kind = "instance"
        else:
            kind = "?"
        liveLog("Exporting %s '%s' (format %s) \u2192 %s" % (kind, styleID, self.fontExportFormat, exportedFontFileName))
        if kind == "master":
            result = actions.exportGlyphsMaster(requestID=exportedFontFileName, sourceID=styleID, projectID=projectID,
                                                format=self.fontExportFormat, masterObj=styleObject,
                                                fontProjectObj=fontProject, isLiveFont=True)
        elif kind == "instance":
            result = actions.exportGlyphsInstance(requestID=exportedFontFileName, instanceID=styleID,
                                                  projectID=projectID, format=self.fontExportFormat,
                                                  instanceObj=styleObject, fontProjectObj=fontProject, isLiveFont=True)
        else:
            liveLog("Unexpected style object for '%s'" % (styleID,))
            return None
        if result is None:
            liveLog("Live export of '%s' failed (not exported)." % (styleID,))
        elif isinstance(result, str) and result.strip():
            liveLog("Live export of '%s' reported: %s" % (styleID, result))
        else:
            liveLog("Live export of '%s' succeeded." % (styleID,))
            self.exportedStyleKeys.add("%s %s" % (projectID, styleID))
        return None

    # Open-projects reporting and unsaved projects

    def editedStatesSignature(self):
        signature = set()
        for font in hostshim.allOpenFonts() or []:
            if font is None:
                continue
            signature.add((hostshim.getID(font), hostshim.documentHasUnsavedChanges(font),
                           hostshim.getFontTempData(font, constants.kFreshSnapshotRequestID())))
        return signature

    def handleInterfaceUpdate(self, info=None):
        if not getattr(self, "safeToRun", False):
            return None
        with _controllerLock:
            if self.editedStatesSignature() == self.lastEditedSignature:
                return None
            self.openProjectsChanged()
        return None

    def openProjectsChanged(self, info=None):
        with _controllerLock:
            self.lastEditedSignature = self.editedStatesSignature()
            try:
                self.saveOpenFontProjectsAsJSONFile()
            except BaseException:
                utilities.reportFailure("Issue logging the open font projects:")
            try:
                self.surveyNewUnsavedProjects()
            except BaseException:
                utilities.reportFailure("Issue logging the new font projects:")
        return None

    def surveyNewUnsavedProjects(self):
        if not getattr(self, "safeToRun", False):
            return None
        previouslyUnsavedProjectHasNewFilePath = False
        for font in hostshim.allOpenFonts() or []:
            if font is None:
                continue
            projectID = hostshim.getID(font)
            path = utilities.relativeFileOrFolderPath(hostshim.getFontFilePath(font))
            if path and projectID in self.filePathsForUnsavedProjects:
                if self.filePathsForUnsavedProjects[projectID] != path:
                    self.filePathsForUnsavedProjects[projectID] = path
                    previouslyUnsavedProjectHasNewFilePath = True
            elif not path and projectID not in self.filePathsForUnsavedProjects:
                self.filePathsForUnsavedProjects[projectID] = None
        if previouslyUnsavedProjectHasNewFilePath:
            self.saveFilePathsForUnsavedProjects()
        return None

    def saveFilePathsForUnsavedProjects(self):
        savedPaths = [(projectID, path) for projectID, path in self.filePathsForUnsavedProjects.items()
                      if path is not None]
        if not savedPaths:
            return None
        folder = constants.newSavedProjectsFolder()
        folderExists = utilities.fileOrFolderExists(folder)
        if utilities.fileOrFolderExists(constants.appFolder()) and not folderExists:
            utilities.createFolderIfMissing(folder)
        recordPath = os.path.join(folder, "%s.json" % self.id)
        existing = None
        if utilities.fileOrFolderExists(recordPath):
            text = utilities.textFromFile(recordPath)
            if text:
                existing = utilities.decodeJSON(text)
        if not isinstance(existing, dict) or not existing:
            existing = {}
        record = {key: value for key, value in existing.items() if value is not None}
        for projectID, path in savedPaths:
            record[projectID] = path
        text = utilities.encodeJSON(record)
        if text:
            utilities.textToFile(text=text, filePath=recordPath)
        return None

    # The controller's files

    def ensureRequestFileExists(self):
        _createEmptyFileIfMissing(self.requestsFilePath)
        return None

    def ensureFontsInUseFileExists(self):
        _createEmptyFileIfMissing(self.fontsInUseFilePath)
        return None

    def saveOpenFontProjectsAsJSONFile(self):
        with _controllerLock:
            openProjectsFolder = constants.openProjectsFolder()
            recordFolderExists = utilities.fileOrFolderExists(openProjectsFolder)
            appFolderExists = utilities.fileOrFolderExists(constants.appFolder())
            if appFolderExists and not recordFolderExists:
                utilities.createFolderIfMissing(openProjectsFolder)
            recordPath = os.path.join(openProjectsFolder, "%s.json" % self.id)

            hostshim.openProjectIDs()
            openProjectsJSON = workrecord.allOpenFontProjectsAsJSON()
            if not openProjectsJSON:
                return None
            if openProjectsJSON == self.latestOpenProjectsJSON:
                return None
            if utilities.textToFile(text=openProjectsJSON, filePath=recordPath):
                self.latestOpenProjectsJSON = openProjectsJSON
            else:
                utilities.log("Issue logging the open font projects")
        return None
