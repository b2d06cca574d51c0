"""Tells the controller, in Glyphs, that a document was opened or saved."""
from .debounce import *  # noqa: F401,F403
from .venue import *  # noqa: F401,F403
from . import utilities


class Savewatch(object):

    def __init__(self, refreshCallback):
        self.id = utilities.generateUUID()
        self.refreshCallback = refreshCallback

    def start(self):
        if GL:  # noqa: F405
            GlyphsApp.Glyphs.addCallback(self.debouncedRefreshCallback, GlyphsApp.DOCUMENTOPENED)  # noqa: F405
            GlyphsApp.Glyphs.addCallback(self.debouncedRefreshCallback, GlyphsApp.DOCUMENTWASSAVED)  # noqa: F405
        return None

    def stop(self):
        if GL:  # noqa: F405
            GlyphsApp.Glyphs.removeCallback(self.debouncedRefreshCallback)  # noqa: F405
        return None

    @debounce(0.1)  # noqa: F405
    def debouncedRefreshCallback(self, info):
        self.refreshCallback(info)
        return None
