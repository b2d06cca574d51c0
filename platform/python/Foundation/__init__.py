"""The Foundation names that Kerniva's Python packages use, on Linux."""
from ._log import NSLog  # noqa: F401
from ._url import NSData, NSError, NSURL, NSURLBookmarkResolutionWithoutUI  # noqa: F401

__all__ = ["NSLog", "NSData", "NSError", "NSURL", "NSURLBookmarkResolutionWithoutUI"]
