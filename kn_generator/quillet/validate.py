"""Validators that turn loosely typed paths and sizes into usable values, without raising."""
import os

__all__ = ["fileOrFolderPath", "widthHeightValuePair"]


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
