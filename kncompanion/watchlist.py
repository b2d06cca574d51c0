"""Tells the controller when the fonts open in the editor may have changed: document notifications,
one refresh per burst, and a poll of the edited states on the editor's main run loop."""
import traceback

from .debounce import *  # noqa: F401,F403
from .venue import *  # noqa: F401,F403
from . import utilities

editedStatePollInterval = 1.0

_roboFontEvents = ("newFontDidOpen", "fontDidOpen", "fontBecameCurrent", "fontDidClose", "fontDidSave")


class Watchlist(object):

    def __init__(self, refreshCallback, interfaceUpdateCallback=None):
        self.id = utilities.generateUUID()
        self.refreshCallback = refreshCallback
        self.interfaceUpdateCallback = interfaceUpdateCallback
        self.pollingForEditedStateChanges = False

    def start(self):
        if GL:  # noqa: F405
            for notification in (GlyphsApp.DOCUMENTOPENED, GlyphsApp.DOCUMENTACTIVATED,  # noqa: F405
                                 GlyphsApp.DOCUMENTDIDCLOSE, GlyphsApp.DOCUMENTWASSAVED):  # noqa: F405
                GlyphsApp.Glyphs.addCallback(self.debouncedRefreshCallback, notification)  # noqa: F405
            self.startEditedStateTimer()
        elif RF:  # noqa: F405
            for event in _roboFontEvents:
                mojoEvents.addObserver(self, "debouncedRefreshCallback", event)  # noqa: F405
            self.startEditedStateTimer()
        return None

    def stop(self):
        if GL:  # noqa: F405
            GlyphsApp.Glyphs.removeCallback(self.debouncedRefreshCallback)  # noqa: F405
            self.stopEditedStateTimer()
        elif RF:  # noqa: F405
            for event in _roboFontEvents:
                mojoEvents.removeObserver(self, event)  # noqa: F405
            self.stopEditedStateTimer()
        return None

    @debounce(0.2)  # noqa: F405
    def debouncedRefreshCallback(self, info):
        self.refreshCallback(info)
        return None

    def startEditedStateTimer(self):
        if not self.interfaceUpdateCallback or self.pollingForEditedStateChanges:
            return None
        self.pollingForEditedStateChanges = True
        self.scheduleNextEditedStateCheck()
        utilities.log("Watching for unsaved changes.")
        return None

    def scheduleNextEditedStateCheck(self):
        if not self.pollingForEditedStateChanges:
            return None
        try:
            from PyObjCTools import AppHelper
            AppHelper.callLater(editedStatePollInterval, self.editedStateCheckFired)
        except BaseException:
            self.pollingForEditedStateChanges = False
            utilities.log("Issue scheduling the edited-state check \u2014 unsaved changes won't be noticed "
                          "between saves.")
            try:
                utilities.log(traceback.format_exc())
            except Exception:
                pass
        return None

    def stopEditedStateTimer(self):
        self.pollingForEditedStateChanges = False
        return None

    def editedStateCheckFired(self):
        try:
            self.interfaceUpdateCallback()
        except BaseException:
            try:
                utilities.log("Issue checking for changes to projects' edited state.")
                try:
                    utilities.log(traceback.format_exc())
                except Exception:
                    pass
            finally:
                self.scheduleNextEditedStateCheck()
            return None
        self.scheduleNextEditedStateCheck()
        return None
