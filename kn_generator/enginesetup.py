"""Prepares the engine folder before the application imports `batchrun` from it: makes sure the
platform stand-ins (drawBot and the platform names) are importable. The engine folder normally lies
inside the stand-ins folder, which the application's interpreter already has on its path; run from
elsewhere, the stand-ins folder beside the engine folder's parent is added once."""
import importlib.util
import os
import sys


def _standInsFolder():
    return os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def ensureStandIns():
    """True when drawBot can be imported (after adding the stand-ins folder when it was missing)."""
    if importlib.util.find_spec("drawBot") is not None:
        return True
    folder = _standInsFolder()
    if os.path.isdir(os.path.join(folder, "drawBot")) and folder not in sys.path:
        sys.path.append(folder)
        importlib.invalidate_caches()
    return importlib.util.find_spec("drawBot") is not None


standInsAvailable = ensureStandIns()
