"""The proof engine package: the engine module and its support modules.

The modules import each other relatively, so the package loads both as `kn_generator.quillet` and,
with the engine folder on the module path, as the top-level package `quillet`.
"""
import importlib.util as _importlibUtil
import os as _os
import sys as _sys

# The application and the tests put the platform stand-ins (AppKit, drawBot) on the module path. Run
# straight from a source checkout, the engine finds them in platform/python beside it.
if _importlibUtil.find_spec("AppKit") is None:
    _checkout = _os.path.dirname(_os.path.dirname(_os.path.dirname(_os.path.abspath(__file__))))
    _sys.path.append(_os.path.join(_checkout, "platform", "python"))
