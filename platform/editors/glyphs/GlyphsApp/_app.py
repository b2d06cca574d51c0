"""The Glyphs application object: open fonts and their documents, callbacks, version and defaults."""
import os
import threading

import glyphsLib

import kneditorkit

from ._menus import MainMenu
from ._objects import GSDocument, GSFont

DOCUMENTOPENED = "GSDocumentWasOpenedNotification"
DOCUMENTACTIVATED = "GSDocumentActivateNotification"
DOCUMENTWASSAVED = "GSDocumentWasSavedSuccessfully"
DOCUMENTDIDCLOSE = "GSDocumentCloseNotification"


class _Notification(object):

    def __init__(self, name, document):
        self._name = name
        self._document = document

    def name(self):
        return self._name

    def object(self):
        return self._document

    def __repr__(self):
        return "<Notification %s %r>" % (self._name, self._document)


class GSApplication(object):

    def __init__(self):
        self._fonts = []
        self._current = None
        self._callbacks = []  # (function, notification name)
        self._lock = threading.RLock()
        self.menu = MainMenu()

    # Version

    def _mainBundle(self):
        from AppKit import NSBundle
        return NSBundle.mainBundle()

    @property
    def buildNumber(self):
        build = self._mainBundle().objectForInfoDictionaryKey_("CFBundleVersion")
        try:
            return int(build)
        except (TypeError, ValueError):
            return 3260

    @property
    def versionString(self):
        version = self._mainBundle().objectForInfoDictionaryKey_("CFBundleShortVersionString")
        return version if isinstance(version, str) else "3.2"

    @property
    def defaults(self):
        name = "Glyphs %d" % (4 if self._mainBundle().bundleIdentifier() == "com.glyphsapp.Glyphs4" else 3)
        return kneditorkit.PersistentDefaults(os.path.join(kneditorkit.settingsFolder(name), "defaults.json"))

    # Fonts and documents

    @property
    def fonts(self):
        with self._lock:
            return list(self._fonts)

    @property
    def font(self):
        with self._lock:
            return self._current

    def fontDocuments(self):
        return [font.parent for font in self.fonts]

    def open(self, path, showInterface=True):
        path = os.path.abspath(os.fspath(path))
        if not path.endswith(".glyphs"):
            raise ValueError("Glyphs opens .glyphs files here, not %s" % os.path.basename(path))
        with self._lock:
            already = [font for font in self._fonts if font.filepath == path]
        if already:
            self._activate(already[0])
            return already[0]
        font = GSFont._fromRaw(glyphsLib.GSFont(path))
        font._raw.filepath = path
        if showInterface:
            self._show(font)
        return font

    def _show(self, font):
        """Opens a document for a font (a file just read, or a new font)."""
        font._document = GSDocument(font)
        with self._lock:
            self._fonts.append(font)
            self._current = font
        self._post(DOCUMENTOPENED, font)
        self._post(DOCUMENTACTIVATED, font)

    def _activate(self, font):
        with self._lock:
            if font not in self._fonts:
                raise ValueError("The font is not open.")
            self._current = font
        self._post(DOCUMENTACTIVATED, font)

    def _save(self, font, path, notify=True):
        """Writes the font; `notify` false keeps the saved notification from the callbacks, as
        when an editor's notification to its plug-ins gets lost."""
        if path is not None:
            path = os.path.abspath(os.fspath(path))
        font._raw.save(path)
        if path is not None:
            font._raw.filepath = path
        font._edited = False
        if notify and font in self.fonts:
            self._post(DOCUMENTWASSAVED, font)

    def _close(self, font):
        with self._lock:
            if font not in self._fonts:
                return
            self._fonts.remove(font)
            newCurrent = None
            if self._current is font:
                self._current = newCurrent = self._fonts[-1] if self._fonts else None
        self._post(DOCUMENTDIDCLOSE, font)
        font._document = None
        if newCurrent is not None:
            self._post(DOCUMENTACTIVATED, newCurrent)

    # Callbacks

    def addCallback(self, function, name):
        with self._lock:
            self._callbacks.append((function, name))

    def removeCallback(self, function, event=None):
        """Removes the function's registrations: for one event, or for every event without one."""
        with self._lock:
            self._callbacks[:] = [(f, n) for f, n in self._callbacks
                                  if not (f == function and (event is None or n == event))]

    def _post(self, name, font):
        notification = _Notification(name, font.parent if font.parent is not None else GSDocument(font))
        with self._lock:
            receivers = [function for function, registered in self._callbacks if registered == name]
        for function in receivers:
            kneditorkit.deliver(function, notification)


Glyphs = GSApplication()
