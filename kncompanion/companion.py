"""The companion plug-in's controller, `KernivaCompanion`: its own files in the shared folders."""
import os.path
import threading as _threading

from . import constants
from .venue import *  # noqa: F401,F403
from . import utilities

# The open-projects record is written from the editor's main thread and from timer threads:
# comparing with the last text, writing and remembering the text go together.
_openProjectsRecordLock = _threading.RLock()


def _createEmptyFileIfMissing(filePath):
    if not utilities.fileOrFolderExists(filePath):
        utilities.textToFile(text="", filePath=filePath)


class KernivaCompanion(object):

    def ensureRequestFileExists(self):
        _createEmptyFileIfMissing(self.requestsFilePath)
        return None

    def ensureFontsInUseFileExists(self):
        _createEmptyFileIfMissing(self.fontsInUseFilePath)
        return None

    def saveOpenFontProjectsAsJSONFile(self):
        from . import hostshim, workrecord

        with _openProjectsRecordLock:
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
