"""NSBundle and NSRunningApplication over application folders and the running-applications registry.

An application bundle is a folder `Name.app` with `Contents/Info.plist`. The process's main bundle
is the one that `KN_MAIN_BUNDLE` names (the editor host sets it); without it the main bundle is the
interpreter's folder, with no identifier.
"""
import os
import sys

from Foundation import NSURL

from . import _running


class NSBundle(object):

    def __init__(self, path, info):
        self._path = path
        self._info = info

    @classmethod
    def bundleWithPath_(cls, path):
        if not path:
            return None
        path = os.path.abspath(os.fspath(path))
        if not os.path.isdir(path):
            return None
        import plistlib  # only bundles read it

        info = {}
        infoPath = os.path.join(path, "Contents", "Info.plist")
        try:
            with open(infoPath, "rb") as handle:
                loaded = plistlib.load(handle)
            if isinstance(loaded, dict):
                info = loaded
        except (OSError, plistlib.InvalidFileException, ValueError):
            info = {}
        return cls(path, info)

    @classmethod
    def mainBundle(cls):
        bundle = cls.bundleWithPath_(os.environ.get("KN_MAIN_BUNDLE"))
        if bundle is None:
            bundle = cls(os.path.dirname(os.path.abspath(sys.executable)), {})
        return bundle

    def bundlePath(self):
        return self._path

    def bundleURL(self):
        return NSURL.fileURLWithPath_(self._path)

    def bundleIdentifier(self):
        identifier = self._info.get("CFBundleIdentifier")
        return identifier if isinstance(identifier, str) else None

    def infoDictionary(self):
        return dict(self._info)

    def objectForInfoDictionaryKey_(self, key):
        return self._info.get(key)

    def __repr__(self):
        return "NSBundle <%s>" % self._path


class NSRunningApplication(object):

    def __init__(self, entry):
        self._entry = entry

    @classmethod
    def runningApplicationsWithBundleIdentifier_(cls, bundleIdentifier):
        return [cls(entry) for entry in _running.liveEntries()
                if entry["bundleIdentifier"] == bundleIdentifier]

    def bundleIdentifier(self):
        return self._entry["bundleIdentifier"]

    def bundleURL(self):
        return NSURL.fileURLWithPath_(self._entry["bundlePath"])

    def processIdentifier(self):
        return self._entry["pid"]

    def __repr__(self):
        return "NSRunningApplication <%s %d>" % (self._entry["bundleIdentifier"], self._entry["pid"])
