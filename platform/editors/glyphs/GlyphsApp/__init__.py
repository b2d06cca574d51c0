"""Glyphs' scripting module `GlyphsApp`, over glyphsLib, fontmake's instantiator and ufo2ft, for the
editor host and tests."""
import os as _os
import sys as _sys

_shared = _os.path.join(_os.path.dirname(_os.path.dirname(_os.path.dirname(_os.path.abspath(__file__)))), "shared")
if _shared not in _sys.path:
    _sys.path.append(_shared)

import kneditorkit as _kit  # noqa: E402

from ._objects import (  # noqa: E402,F401
    INSTANCETYPESINGLE, INSTANCETYPEVARIABLE, GSCustomParameter, GSDocument, GSFont, GSFontInfoProperty,
    GSFontMaster, GSInstance)
from ._generate import OTF, PLAIN, TTF, UFO, VARIABLE, WOFF, WOFF2  # noqa: E402,F401
from ._menus import (  # noqa: E402,F401
    APP_MENU, EDIT_MENU, FILE_MENU, FILTER_MENU, GLYPH_MENU, HELP_MENU, PATH_MENU, SCRIPT_MENU, VIEW_MENU,
    WINDOW_MENU)
from ._app import (  # noqa: E402,F401
    DOCUMENTACTIVATED, DOCUMENTDIDCLOSE, DOCUMENTOPENED, DOCUMENTWASSAVED, GSApplication, Glyphs)

# Answers of the file and folder dialogs, in order; tests fill it. An empty queue answers None.
_answers = []


def Message(message, title="Alert", OKButton=None):
    _kit.showMessage(title, message)


def GetFolder(message=None, allowsMultipleSelection=False, path=None):
    return _kit.nextAnswer(_answers)


def GetOpenFile(message=None, allowsMultipleSelection=False, filetypes=None, path=None):
    return _kit.nextAnswer(_answers)


def GetSaveFile(message=None, ProposedFileName=None, filetypes=None):
    return _kit.nextAnswer(_answers)


__all__ = [
    "Glyphs", "GSApplication", "GSFont", "GSFontMaster", "GSInstance", "GSCustomParameter", "GSDocument",
    "GSFontInfoProperty", "DOCUMENTOPENED", "DOCUMENTACTIVATED", "DOCUMENTDIDCLOSE", "DOCUMENTWASSAVED",
    "INSTANCETYPESINGLE", "INSTANCETYPEVARIABLE", "OTF", "TTF", "VARIABLE", "UFO", "PLAIN", "WOFF", "WOFF2",
    "Message", "GetFolder", "GetOpenFile", "GetSaveFile",
    "APP_MENU", "FILE_MENU", "EDIT_MENU", "GLYPH_MENU", "PATH_MENU", "FILTER_MENU", "VIEW_MENU", "SCRIPT_MENU",
    "WINDOW_MENU", "HELP_MENU",
]
