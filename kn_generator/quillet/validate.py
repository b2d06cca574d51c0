"""Validators that turn loosely typed paths and sizes into usable values, without raising."""
import os
import stat

__all__ = ["fileOrFolderPath", "regularFilePath", "MAXIMUM_FILE_SIZE", "widthHeightValuePair"]

# Font and image files larger than this are not read (the application's readers have the same bound).
MAXIMUM_FILE_SIZE = 2 << 30


def fileOrFolderPath(path=None):
    """The path, with a leading "~" expanded, when a file or folder exists there; otherwise None."""
    try:
        if not path:
            return None
        expandedPath = os.path.expanduser(path)
        if os.path.exists(expandedPath):
            return expandedPath
    except Exception:
        pass
    return None


def regularFilePath(path=None, maximumSize=MAXIMUM_FILE_SIZE):
    """The path, with a leading "~" expanded, when it leads to a regular file of at most
    `maximumSize` bytes; otherwise None. Folders, pipes and devices are refused before anything
    opens them, so that reading never blocks on a pipe or goes on without end."""
    try:
        if not path:
            return None
        expandedPath = os.path.expanduser(path)
        status = os.stat(expandedPath)
        if stat.S_ISREG(status.st_mode) and status.st_size <= maximumSize:
            return expandedPath
    except Exception:
        pass
    return None


def widthHeightValuePair(originalValue):
    """(width, height) as floats from a pair, a single value given once or twice, or (0, 0) when no
    pair can be made."""
    fallback = (0, 0)
    try:
        if type(originalValue) in (list, tuple):
            if len(originalValue) >= 2:
                return (float(originalValue[0]), float(originalValue[1]))
            if len(originalValue) == 1:
                value = float(originalValue[0])
                return (value, value)
            return fallback
        value = float(originalValue)
        return (value, value)
    except Exception:
        return fallback
