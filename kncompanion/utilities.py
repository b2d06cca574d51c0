"""Logging, file, folder, identifier and JSON helpers of the companion plug-in."""
import os
import sys
import shutil
import uuid
import json
import io
import traceback

try:
    from Foundation import NSLog
except ImportError:
    NSLog = None

verboseFileWatchLogging = False


# Logging

def nameForLogging(path):
    """The last component of `path`, for log lines; "?" when it cannot be worked out."""
    try:
        return os.path.basename(os.path.normpath(str(path)))
    except Exception:
        return "?"


def debugLog(*args):
    """`log`, marked with an eye, only while verbose file-watch logging is on."""
    if not verboseFileWatchLogging:
        return None
    log("\U0001F441", *args)
    return None


def log(*args):
    """One message, with the companion's prefix, to the system log (or standard error)."""
    message = "Kerniva Companion: " + " ".join(str(arg) for arg in args)
    if NSLog is not None:
        NSLog("%@", message)
    else:
        sys.stderr.write(message + "\n")
    return None


def reportFailure(message, dashWhenUnlogged=True):
    """A caught failure, as two log lines: `message`, then the traceback of the error being handled.
    When the traceback cannot be logged, "—" is logged instead, or nothing (`dashWhenUnlogged` false)."""
    log(message)
    try:
        log(traceback.format_exc())
    except Exception:
        if dashWhenUnlogged:
            log("\u2014")


_reportError = reportFailure


# Identifiers, files and folders

def generateUUID():
    return str(uuid.uuid4()).upper()


def fileOrFolderExists(filePath):
    return os.path.exists(filePath)


def renameFileOrFolderAndReplace(originalFilePath, newFilePath):
    if fileOrFolderExists(newFilePath):
        if os.path.isdir(newFilePath) and not os.path.islink(newFilePath):
            shutil.rmtree(newFilePath)
        else:
            os.remove(newFilePath)
    os.rename(originalFilePath, newFilePath)
    return None


def createFolderIfMissing(folderPath):
    parentFolders = [part for part in os.path.split(folderPath)[0].split("/") if part]
    if parentFolders and not fileOrFolderExists(folderPath):
        os.makedirs(folderPath)
    return folderPath


def relativeFileOrFolderPath(path):
    if not isinstance(path, str):
        return path
    userDirectory = os.path.expanduser("~").rstrip("/")
    # Only the home folder itself and what lies below it: "~" must stand for a whole folder name,
    # or the application would read "/home/ann2" shortened as "~2" wrongly. A home folder of "/"
    # would shorten every path, so paths are then left alone.
    if userDirectory and (path == userDirectory or path.startswith(userDirectory + "/")):
        return "~%s" % path[len(userDirectory):]
    return path


def textFromFile(filePath):
    try:
        with io.open(filePath, "r", encoding="utf8") as textFile:
            return textFile.read()
    except Exception:
        _reportError("Error while reading:")
        return None


def _writeAtomically(text, filePath):
    # The application picks these files up the moment they appear or change, so a reader must
    # never see a half-written file: the text goes into a temporary file in the same folder, whose
    # name does not end in ".json", and that file is then renamed over the target.
    if os.path.islink(filePath):
        filePath = os.path.realpath(filePath)
    folder = os.path.dirname(os.path.abspath(filePath))
    temporaryPath = os.path.join(folder, ".kn-%s.tmp" % uuid.uuid4().hex)
    fd = os.open(temporaryPath, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_CLOEXEC, 0o666)
    try:
        with io.open(fd, "w", encoding="utf-8") as textFile:
            textFile.write(text)
        try:
            os.chmod(temporaryPath, os.stat(filePath).st_mode & 0o7777)
        except FileNotFoundError:
            pass
        os.replace(temporaryPath, filePath)
    except BaseException:
        try:
            os.remove(temporaryPath)
        except OSError:
            pass
        raise


def textToFile(text, filePath):
    try:
        if not isinstance(text, str):
            raise TypeError("write() argument must be str, not %s" % type(text).__name__)
        _writeAtomically(text, filePath)
        return True
    except Exception:
        _reportError("Error while logging:")
        return False


# JSON

def decodeJSON(jsonString):
    try:
        return json.loads(jsonString)
    except Exception:
        _reportError("Error while decoding:")
        return None


def encodeJSON(pythonData):
    try:
        return json.dumps(pythonData, sort_keys=False, indent=2, ensure_ascii=False)
    except Exception:
        _reportError("Error while encoding:")
        return None


# The debug log file

def logToFile(content=""):
    """Adds an entry to the debug log file `testLog.txt` in the home folder, when that file exists."""
    logFilePath = os.path.expanduser("~/testLog.txt")
    if not fileOrFolderExists(logFilePath):
        return None
    existingLog = textFromFile(logFilePath)
    if existingLog is None:
        # Not readable as UTF-8: leave the file as it is rather than replace what it holds.
        return None
    if not existingLog:
        existingLog = "Started Log"
    newLogContent = existingLog + "\n\n" + format(content, "")
    textToFile(text=newLogContent, filePath=logFilePath)
    return None
