"""Logging, file, folder, identifier and JSON helpers of the companion plug-in."""
import os
import sys
import shutil
import uuid
import json
import io
import math
import stat
import time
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


TEMPORARY_FILE_PREFIX = ".kn-"
TEMPORARY_FILE_SUFFIX = ".tmp"
# Temporary files older than this are left over from a write that never finished.
STALE_TEMPORARY_FILE_AGE = 3600
# Request and other JSON files larger than this are not read.
MAXIMUM_REQUEST_FILE_SIZE = 16 * 1024 * 1024


def isRegularFile(filePath):
    """Whether the path names a regular file itself: not a link, folder, pipe or device."""
    try:
        return stat.S_ISREG(os.lstat(filePath).st_mode)
    except (OSError, ValueError):
        return False


def _writeAtomically(text, filePath):
    # The application picks these files up the moment they appear or change, so a reader must
    # never see a half-written file: the text goes into a temporary file in the same folder, whose
    # name does not end in ".json", and that file is then renamed over the target.
    # Only regular files in the given folder are written: a link (even one that leads nowhere)
    # could lead the text out of the folder, and a pipe or device is no file to replace.
    if os.path.lexists(filePath) and not isRegularFile(filePath):
        raise OSError("not a regular file: %s" % nameForLogging(filePath))
    folder = os.path.dirname(os.path.abspath(filePath))
    temporaryPath = os.path.join(folder, "%s%s%s" % (TEMPORARY_FILE_PREFIX, uuid.uuid4().hex, TEMPORARY_FILE_SUFFIX))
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


def sweepStaleTemporaryFiles(folder, now=None):
    """Removes the temporary files of writes that never finished (older than an hour) from a folder.
    Returns the names removed."""
    now = time.time() if now is None else now
    removed = []
    try:
        names = os.listdir(folder)
    except OSError:
        return removed
    for name in sorted(names):
        if not (name.startswith(TEMPORARY_FILE_PREFIX) and name.endswith(TEMPORARY_FILE_SUFFIX)):
            continue
        path = os.path.join(folder, name)
        try:
            if isRegularFile(path) and now - os.lstat(path).st_mtime > STALE_TEMPORARY_FILE_AGE:
                os.remove(path)
                removed.append(name)
        except OSError:
            pass
    return removed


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

def _refuseConstant(name):
    raise ValueError("%s is not a JSON number" % name)


def _finiteFloat(text):
    value = float(text)
    if not math.isfinite(value):
        raise ValueError("%s is beyond the range of a number" % text)
    return value


def decodeJSON(jsonString):
    try:
        if isinstance(jsonString, (bytes, bytearray)):
            jsonString = jsonString.decode(json.detect_encoding(jsonString), "surrogatepass")
        # A byte order mark may open a UTF-8 file; NaN, Infinity and numbers beyond a double are no JSON.
        if jsonString.startswith("\ufeff"):
            jsonString = jsonString[1:]
        return json.loads(jsonString, parse_constant=_refuseConstant, parse_float=_finiteFloat)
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
