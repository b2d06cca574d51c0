"""The proof engine package: the engine module and its support modules.

The modules import each other relatively, so the package loads both as `kn_generator.quillet` and,
with the engine folder on the module path, as the top-level package `quillet`.
"""
import importlib.util as _importlibUtil
import os as _os
import sys as _sys


def _reachPlatformStandIns():
    # The application and the tests put the platform stand-ins (the AppKit names and drawBot) on the
    # module path. When the engine runs straight from a source checkout, they lie in platform/python
    # beside it; make them reachable there, behind anything already on the path.
    if _importlibUtil.find_spec("AppKit") is not None:
        return
    root = _os.path.dirname(_os.path.dirname(_os.path.dirname(_os.path.abspath(__file__))))
    folder = _os.path.join(root, "platform", "python")
    if _os.path.isfile(_os.path.join(folder, "AppKit", "__init__.py")) and folder not in _sys.path:
        _sys.path.append(folder)


_reachPlatformStandIns()
