"""The plug-in's user defaults inside a font editor and the identifiers of the fonts open there.

Inside RoboFont the defaults are the editor's extension defaults; inside Glyphs its `Glyphs.defaults`.
A Glyphs font's identifier is a random text kept in the font's temporary data; a RoboFont font's is
the identity of its underlying font object, worked out at every call. The open-font list keeps the
identifiers in the order of the plug-in window's font menu.

The host flags and the editors' names are read from the engine module at call time (`Q`)."""
from .pipeline import Q

__all__ = [
    "getUserDefault",
    "setUserDefault",
    "getAFontObjectsUniqueID",
    "getOpenFontObjectByID",
    "generateListOfFontObjectsFromOpenFontIDs",
    "rebuildListOfOpenFontIDs",
    "assignFontAnIDThenAddToListOfOpenFontIDs",
]

_USER_DEFAULTS_DOMAIN = "com.Quillet"
_FONT_ID_KEY = "qlFontID"
_OPEN_FONT_IDS = "temp.openFontIDs"


def _fallbackUserDefault(propertyNameSuffix):
    """A new copy of the built-in value of a default the engine keeps, or None."""
    if propertyNameSuffix == _OPEN_FONT_IDS:
        return []
    if propertyNameSuffix == "showSuccessDialog":
        return True
    return None


def _userDefaultKey(propertyNameSuffix):
    return "%s.%s" % (_USER_DEFAULTS_DOMAIN, propertyNameSuffix)


def getUserDefault(propertyNameSuffix):
    key = _userDefaultKey(propertyNameSuffix)
    value = None
    if Q.GL:
        value = Q.Glyphs.defaults[key]
    elif Q.RF:
        value = Q.getExtensionDefault(key)
    if value is None:
        value = _fallbackUserDefault(propertyNameSuffix)
        if value is not None:
            setUserDefault(propertyNameSuffix, value)
    return value


def setUserDefault(propertyNameSuffix, newValue):
    if newValue is None:
        print("Avoid setting a user default to None. That should only indicate a missing user default.")
    key = _userDefaultKey(propertyNameSuffix)
    if Q.GL:
        Q.Glyphs.defaults[key] = newValue
    elif Q.RF:
        Q.setExtensionDefault(key, newValue)
    return newValue


def _openFontsOfTheEditor():
    if Q.GL:
        return Q.Glyphs.fonts
    if Q.RF:
        return Q.roboFont.AllFonts()
    return []


def getAFontObjectsUniqueID(fontObj):
    if Q.GL:
        return Q.getFontTempData(fontObj, _FONT_ID_KEY)
    if Q.RF:
        return id(fontObj.naked())
    return None


def getOpenFontObjectByID(id, openFontsFromFontEditor=None, openFontIDs=None):  # noqa: A002 - the name callers pass
    if openFontsFromFontEditor is None:
        openFontsFromFontEditor = _openFontsOfTheEditor()
    if openFontIDs is None:
        openFontIDs = getUserDefault(_OPEN_FONT_IDS)
    for fontObj in openFontsFromFontEditor:
        if getAFontObjectsUniqueID(fontObj) == id:
            return fontObj
    return None


def generateListOfFontObjectsFromOpenFontIDs():
    openFontIDs = getUserDefault(_OPEN_FONT_IDS)
    openFonts = list(_openFontsOfTheEditor())
    return [
        getOpenFontObjectByID(fontID, openFontsFromFontEditor=openFonts, openFontIDs=openFontIDs) for fontID in openFontIDs
    ]


def rebuildListOfOpenFontIDs():
    openFonts = list(_openFontsOfTheEditor())
    setUserDefault(_OPEN_FONT_IDS, [])
    for fontObj in openFonts:
        if fontObj is not None:
            assignFontAnIDThenAddToListOfOpenFontIDs(fontObj)
    return None


def assignFontAnIDThenAddToListOfOpenFontIDs(fontObj):
    if Q.GL:
        fontID = Q.generateUniqueFontID()
        Q.setFontTempData(fontObj, _FONT_ID_KEY, fontID)
    else:
        fontID = getAFontObjectsUniqueID(fontObj)
    openFontIDs = list(getUserDefault(_OPEN_FONT_IDS))
    openFontIDs.append(fontID)
    setUserDefault(_OPEN_FONT_IDS, openFontIDs)
    return None
