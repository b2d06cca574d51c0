"""The request link: notices changes of the files the application writes for the plug-in, reads and
decodes them, and hands the decoded value to its handler."""
import os.path
import pathlib
import traceback

from .debounce import *  # noqa: F401,F403
from . import monitor
from . import utilities


class Courier:

    def __init__(self, requestHandler):
        self.monitoredFilePaths = set()
        self.requestHandler = requestHandler

    def addMonitorsFor(self, externalFiles):
        mainMonitor = monitor.getMonitor()
        # Writes killed before their rename leave temporary files behind; the link clears old ones.
        for folder in sorted({os.path.dirname(os.path.abspath(path)) for path in externalFiles}):
            for name in utilities.sweepStaleTemporaryFiles(folder):
                utilities.log("Removed '" + name + "', left over from an unfinished write.")
        for thisFilePath in externalFiles:
            if not os.path.exists(thisFilePath):
                utilities.log("Can't watch '" + os.path.basename(thisFilePath) + "' \u2014 it doesn't exist.")
                continue
            if thisFilePath in self.monitoredFilePaths:
                continue
            self.monitoredFilePaths.add(thisFilePath)
            utilities.log("Watching '" + os.path.basename(thisFilePath) + "' for changes.")
            mainMonitor.addMonitor(pathlib.Path(thisFilePath), self._fileChanged)

    def removeAllMonitors(self):
        mainMonitor = monitor.getMonitor()
        for path in self.monitoredFilePaths:
            mainMonitor.removeMonitor(path, self._fileChanged)
        self.monitoredFilePaths.clear()

    @debounce(0.1)  # noqa: F405
    def _fileChanged(self, oldPath, newPath, wasModified):
        latestFilePath = newPath if newPath else oldPath
        utilities.log("Noticed a change to '" + os.path.basename(latestFilePath) + "'.")
        # A pipe would block the link and a device never ends: only regular files are read.
        if os.path.lexists(latestFilePath) and not os.path.isfile(latestFilePath):
            utilities.log("...but it is not a regular file, so it is left alone.")
            return
        if os.path.isfile(latestFilePath) and os.path.getsize(latestFilePath) > utilities.MAXIMUM_REQUEST_FILE_SIZE:
            utilities.log("...but it is larger than 16 MiB, so it is left alone.")
            return
        fileContents = utilities.textFromFile(latestFilePath)
        if not fileContents:
            utilities.log("...but it was empty, so there's nothing to do.")
            return
        dataFromJSON = utilities.decodeJSON(fileContents)
        if dataFromJSON is None:
            utilities.log("...but its contents couldn't be decoded, so there's nothing to do.")
            return
        try:
            self.requestHandler(dataFromJSON)
        except BaseException:
            try:
                requestHandlerErrorReport = "Kerniva: Some issue handling a request:\n" + traceback.format_exc()
            except BaseException:
                requestHandlerErrorReport = "Kerniva: Some issue handling a request:\n  unknown"
            utilities.log(requestHandlerErrorReport)
