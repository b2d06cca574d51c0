"""The names of the macOS AppKit bridge that Kerniva's Python packages use, on Linux."""
from ._locale import NSLocale  # noqa: F401
from ._date import NSDate  # noqa: F401
from ._bundle import NSBundle, NSRunningApplication  # noqa: F401
from Foundation import NSURL  # noqa: F401
from ._interface import *  # noqa: F401,F403
from . import _interface

__all__ = ["NSLocale", "NSDate", "NSBundle", "NSRunningApplication", "NSURL"]
__all__ += [name for name in dir(_interface) if name.startswith("NS")]
