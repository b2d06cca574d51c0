"""The export actions that answer the application's requests inside the font editor: Glyphs instances
and masters as font files, RoboFont sources as font files or UFO snapshots, and permanent instance
identifiers."""
import os
import os.path  # noqa: F401
import shutil
import traceback

from . import utilities
from . import constants
from . import hostshim
from .venue import *  # noqa: F401,F403

import importlib

importlib.reload(hostshim)
importlib.reload(utilities)
importlib.reload(constants)

_EM_DASH = "\u2014"


def _removePath(path):
    """Removes a file, a link (as a link, never what it points to) or a folder with what it holds."""
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path)
    else:
        os.remove(path)


class SnapshotInvalidator(object):
    """Counts the changes of each RoboFont project and withdraws its fresh snapshot when it changes."""

    def __init__(self):
        self.changeCounts = {}

    def changeCount(self, projectID):
        return self.changeCounts.get(projectID, 0)

    def fontChanged(self, notification):
        try:
            nakedFont = notification.object
            tempData = getattr(nakedFont, "knTempData", None)
            if tempData is None:
                return None
            projectID = tempData.get(constants.kFontProjectID())
            if projectID:
                self.changeCounts[projectID] = self.changeCounts.get(projectID, 0) + 1
            tempData.pop(constants.kFreshSnapshotRequestID(), None)
        except Exception:
            utilities.reportFailure("Issue invalidating a UFO snapshot:", dashWhenUnlogged=False)
        return None

    def startWatching(self, nakedFont):
        try:
            if nakedFont.hasObserver(self, "Font.Changed"):
                return None
            nakedFont.addObserver(self, "fontChanged", "Font.Changed")
        except Exception:
            try:
                tempData = getattr(nakedFont, "knTempData", None)
                if tempData is not None:
                    tempData.pop(constants.kFreshSnapshotRequestID(), None)
            except Exception:
                pass
            utilities.reportFailure("Couldn't watch for changes to invalidate a UFO snapshot:", dashWhenUnlogged=False)
        return None


snapshotInvalidator = SnapshotInvalidator()


# Undo suppression

def _undoManagerForFont(font):
    if font is None:
        return None
    try:
        document = font.parent
        if document is not None:
            undoManager = document.undoManager()
            if undoManager is not None:
                return undoManager
    except Exception:
        pass
    try:
        return font.undoManager()
    except Exception:
        return None


def _withUndoDisabled(font, fn):
    undoManager = _undoManagerForFont(font)
    undoWasDisabled = False
    if undoManager is not None:
        try:
            undoManager.disableUndoRegistration()
            undoWasDisabled = True
        except Exception:
            utilities.log("Could not disable undo before export (continuing anyway).")
    try:
        return fn()
    finally:
        if undoWasDisabled:
            try:
                undoManager.enableUndoRegistration()
            except Exception:
                utilities.log("Could not re-enable undo after export.")


# Glyphs exports

parametersToIgnore = ["Export Folder"]


def _generateInstanceFont(instance, exportFormat, exportToFolder):
    try:
        return instance.generate(exportFormat, fontPath=exportToFolder, autoHint=False, useSubroutines=False,
                                 containers=[GlyphsApp.PLAIN])  # noqa: F405
    except TypeError:
        return instance.generate(exportFormat, FontPath=exportToFolder, AutoHint=False, UseSubroutines=False,
                                 Containers=[GlyphsApp.PLAIN])  # noqa: F405


def _glyphsFormatAndFolder(format, isLiveFont):
    exportFormat = GlyphsApp.TTF if format == "ttf" else GlyphsApp.OTF  # noqa: F405
    folder = constants.liveFontsExportFolder() if isLiveFont else constants.exportFolder()
    return exportFormat, folder


def _copyProperties(source, temporaryInstance, message):
    try:
        properties = []
        for entry in source.properties:
            properties.append(entry)
        temporaryInstance.properties = properties
    except Exception:
        utilities.reportFailure(message, dashWhenUnlogged=False)


def exportGlyphsInstance(requestID, instanceID, projectID, format="otf", instanceObj=None, fontProjectObj=None,
                         isLiveFont=False):
    font = fontProjectObj if fontProjectObj else hostshim.getProjectByID(projectID)
    return _withUndoDisabled(font, lambda: _exportGlyphsInstanceImpl(
        requestID, instanceID, projectID, format, instanceObj, font, isLiveFont))


def exportGlyphsMaster(requestID, sourceID, projectID, format="otf", masterObj=None, fontProjectObj=None,
                       isLiveFont=False):
    font = fontProjectObj if fontProjectObj else hostshim.getProjectByID(projectID)
    return _withUndoDisabled(font, lambda: _exportGlyphsMasterImpl(
        requestID, sourceID, projectID, format, masterObj, font, isLiveFont))


def _exportGlyphsInstanceImpl(requestID, instanceID, projectID, format="otf", instanceObj=None,
                              fontProjectObj=None, isLiveFont=False):
    font = fontProjectObj if fontProjectObj else hostshim.getProjectByID(projectID)
    if not font:
        return None
    instance = instanceObj if instanceObj else hostshim.getInstanceByID(instanceID, font)
    if instance is None:
        return None
    temporaryInstance = instance.copy()
    temporaryInstance.name = instance.name
    temporaryInstance.font = font
    temporaryInstance.axes = instance.axes
    _copyProperties(instance, temporaryInstance,
                    "Encountered a bug in the Glyphs API. Some font info and name properties specific to this "
                    "instance might not be in the final exported font, but this is unlikely to affect a proof.")
    temporaryInstance.customParameters = []
    for parameter in instance.customParameters:
        if parameter.active and parameter.name not in parametersToIgnore:
            temporaryInstance.customParameters.append(GlyphsApp.GSCustomParameter(parameter.name,  # noqa: F405
                                                                                  parameter.value))
    temporaryInstance.customParameters["fileName"] = requestID
    for attribute in ("isItalic", "isBold", "linkStyle", "preferredFamily", "windowsFamily", "fontName",
                      "fullName", "instanceInterpolations", "manualInterpolation"):
        setattr(temporaryInstance, attribute, getattr(instance, attribute))
    exportFormat, folder = _glyphsFormatAndFolder(format, isLiveFont)
    return _generateInstanceFont(temporaryInstance, exportFormat, folder)


def _exportGlyphsMasterImpl(requestID, sourceID, projectID, format="otf", masterObj=None, fontProjectObj=None,
                            isLiveFont=False):
    font = fontProjectObj if fontProjectObj else hostshim.getProjectByID(projectID)
    if not font:
        return None
    try:
        master = masterObj if masterObj else font.masters[sourceID]
    except Exception:
        return None
    temporaryInstance = GlyphsApp.GSInstance()  # noqa: F405
    temporaryInstance.name = master.name
    temporaryInstance.font = font
    temporaryInstance.axes = master.axes
    _copyProperties(master, temporaryInstance,
                    "Encountered a bug in the Glyphs API. Some font info and name properties specific to this "
                    "master might not be in the final exported font, but this is unlikely to affect a proof.")
    temporaryInstance.customParameters = master.customParameters
    temporaryInstance.customParameters["fileName"] = requestID
    temporaryInstance.instanceInterpolations = {sourceID: 1}
    exportFormat, folder = _glyphsFormatAndFolder(format, isLiveFont)
    return _generateInstanceFont(temporaryInstance, exportFormat, folder)


# RoboFont exports

def exportRoboFontSource(requestID, projectID, format="otf", isLiveFont=False):
    font = hostshim.getProjectByID(projectID)
    if not font:
        return None
    # Only the two formats the application asks for: any other text (one holding "/", say) must not
    # become part of a path; it is taken as OpenType, as the Glyphs export does.
    exportFormat = "ttf" if format == "ttf" else "otf"
    try:
        folder = constants.liveFontsExportFolder() if isLiveFont else constants.exportFolder()
        path = os.path.join(folder, requestID + "." + exportFormat)
        return font.generate(path=path, format=exportFormat, decompose=True, checkOutlines=True, releaseMode=False)
    except BaseException:
        utilities.reportFailure("Issue exporting font.")
        return None


def writeUFOSnapshot(fontObj, destinationPath):
    from fontTools.ufoLib import UFOWriter

    nakedFont = fontObj.naked()
    writer = UFOWriter(destinationPath, formatVersion=3, structure="package")
    try:
        nakedFont.saveInfo(writer)
        nakedFont.saveGroups(writer)
        nakedFont.saveKerning(writer)
        nakedFont.saveLib(writer)
        nakedFont.saveFeatures(writer)
        for layerName in nakedFont.layers.layerOrder:
            layer = nakedFont.layers[layerName]
            isDefaultLayer = layer == nakedFont.layers.defaultLayer
            glyphSet = writer.getGlyphSet(layerName=layerName, defaultLayer=isDefaultLayer)
            for glyph in layer:
                glyphSet.writeGlyph(glyph.name, glyph, glyph.drawPoints)
            glyphSet.writeContents()
            glyphSet.writeLayerInfo(layer)
        writer.writeLayerContents(nakedFont.layers.layerOrder)
    finally:
        writer.close()
    writer.setModificationTime()
    return None


def rememberFreshSnapshot(fontObj, requestID, isStillFresh=True):
    try:
        previousRequestID = hostshim.getFontTempData(fontObj, constants.kFreshSnapshotRequestID())
        if previousRequestID and previousRequestID != requestID:
            for extension in (".ufo", ".txt"):
                supersededPath = os.path.join(constants.exportFolder(), previousRequestID + extension)
                if os.path.lexists(supersededPath):
                    _removePath(supersededPath)
    except BaseException:
        utilities.reportFailure("Issue removing a superseded UFO snapshot:", dashWhenUnlogged=False)
    if isStillFresh:
        hostshim.setFontTempData(fontObj, constants.kFreshSnapshotRequestID(), requestID)
    return None


def saveTemporaryUFO(requestID, projectID):
    font = hostshim.getProjectByID(projectID)
    if not font:
        return None
    consistentErrorCode = "usedFallbackUFOApproach"
    answer = ""
    try:
        destinationPath = os.path.join(constants.exportFolder(), requestID + ".ufo")
        snapshotInvalidator.startWatching(font.naked())
        changeCountBeforeWriting = snapshotInvalidator.changeCount(projectID)
        if os.path.lexists(destinationPath):
            _removePath(destinationPath)
        try:
            writeUFOSnapshot(font, destinationPath)
        except BaseException:
            utilities.log("Couldn't write the UFO snapshot directly; falling back to copying the font. ("
                          + consistentErrorCode + ")")
            answer = ("Kerniva: wrote this UFO by copying the font, because writing it directly failed. ("
                      + consistentErrorCode + ")")
            try:
                directWriteTraceback = traceback.format_exc()
                utilities.log(directWriteTraceback)
                answer = answer + "\n" + directWriteTraceback
            except Exception:
                pass
            if os.path.lexists(destinationPath):
                _removePath(destinationPath)
            fontCopy = font.copy()
            try:
                fontCopy.save(destinationPath)
            finally:
                del fontCopy
        if not utilities.fileOrFolderExists(destinationPath):
            return "Kerniva: saving a temporary copy of the UFO produced no file."
        nothingChangedWhileWriting = snapshotInvalidator.changeCount(projectID) == changeCountBeforeWriting
        rememberFreshSnapshot(font, requestID, isStillFresh=nothingChangedWhileWriting)
        return answer
    except BaseException:
        utilities.log("Issue saving a temporary copy of the UFO.")
        answer = ""
        try:
            answer = traceback.format_exc()
            utilities.log(answer)
        except Exception:
            utilities.log(_EM_DASH)
        return answer


# Permanent instance identifiers

def makeInstanceIDsPermanent(projectAndInstanceIDs, requestID):
    for thisProjectID, instanceIDs in projectAndInstanceIDs.items():
        thisFont = hostshim.getProjectByID(thisProjectID)
        if thisFont is None:
            continue
        hostshim.ensureNoDuplicateInstanceIDs(thisFont)
        for thisInstanceID in instanceIDs:
            thisInstance = hostshim.getInstanceByID(thisInstanceID, thisFont)
            if thisInstance is None:
                continue
            if hostshim.getInstanceUserData(thisInstance, constants.kInstanceID()):
                continue
            if hostshim.getInstanceIDCustomParameter(thisInstance):
                del thisInstance.customParameters[constants.kInstanceIDCustomParameter()]
            userDataIDSuccessful = hostshim.setInstanceUserData(thisInstance, constants.kInstanceID(), thisInstanceID)
            if not userDataIDSuccessful:
                utilities.log("Minor issue making an instance identifiable for the future.")
    return None
