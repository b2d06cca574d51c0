"""RoboFont's scripting package `mojo`, over fontParts and defcon, for the editor host and tests."""
import os as _os
import sys as _sys

_shared = _os.path.join(_os.path.dirname(_os.path.dirname(_os.path.dirname(_os.path.abspath(__file__)))), "shared")
if _shared not in _sys.path:
    _sys.path.append(_shared)
