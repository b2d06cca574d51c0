"""The names of the macOS AppKit bridge that Kerniva's Python packages use, on Linux."""
from ._locale import NSLocale  # noqa: F401
from ._date import NSDate  # noqa: F401
from ._bundle import NSBundle, NSRunningApplication  # noqa: F401
from Foundation import NSURL  # noqa: F401

__all__ = ["NSLocale", "NSDate", "NSBundle", "NSRunningApplication", "NSURL"]
