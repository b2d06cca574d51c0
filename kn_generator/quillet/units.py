"""Length units: points, inches, millimetres and Q/Ha (quarter millimetres), the kinds of length that
admit them, their names and the conversions between them."""
import copy

from AppKit import NSLocale

from .runtimecheck import stringOrUnicodeType
from .scrubbers import cleanNameValue
from .toolbox import wholeNumberIfPossible

__all__ = [
    "layoutLengthUnits",
    "typographyLengthUnits",
    "defaultUnitsAndMeasurements",
    "unitNamesByUnitType",
    "settingNamesByUnitType",
    "lengthUnitsLexicon",
    "unitNiceNamesFromCodeNames",
    "getUnitNiceNameFromCodeName",
    "getUnitCodeNameFromNiceName",
    "getUnitContextualShorthand",
    "validateUnitName",
    "validateUnitIsType",
    "convertLength",
    "convertLengthSingleOrList",
    "getPreferredLocalUnits",
]

layoutLengthUnits = ["pt", "mm", "in"]
typographyLengthUnits = ["pt", "mm", "in", "qHa"]

defaultUnitsAndMeasurements = {
    "layout": "mm",
    "typography": "pt",
}

unitNamesByUnitType = {
    "lengthLayout": layoutLengthUnits,
    "lengthFontSize": typographyLengthUnits,
    "lengthTypography": typographyLengthUnits,
}

settingNamesByUnitType = {
    "lengthLayout": "unitsLayout",
    "lengthFontSize": "unitsTypography",
    "lengthTypography": "unitsTypography",
}

lengthUnitsLexicon = {
    "pt": {
        "inPoints": 1,
        "niceName": "Points",
        "otherNames": ["point"],
        "shorthand": "pt",
        "similarUnits": ["in"],
    },
    "in": {
        "inPoints": 72,
        "niceName": "Inches",
        "otherNames": ["inch"],
        "shorthand": "in",
        "similarUnits": ["pt"],
    },
    "mm": {
        "inPoints": 2.8346456675,
        "niceName": "Millimeters",
        "otherNames": ["millimeter", "milimeter", "millimetre", "milimetre"],
        "shorthand": "mm",
        "similarUnits": ["qHa"],
    },
    "qHa": {
        "inPoints": 0.708661416875,
        "niceName": "Q / Ha (0.25mm)",
        "otherNames": ["q/ha", "qha", "q ha", "ha", "h", "quarter", "quarters"],
        "shorthand": "Q",
        "similarUnits": ["mm"],
        "contextualSpellings": {
            "q": {
                "shorthand": "Q",
                "contextUnitTypes": ["lengthFontSize"],
            },
        },
    },
}


def unitNiceNamesFromCodeNames(codeNamesList):
    return [getUnitNiceNameFromCodeName(codeName) for codeName in codeNamesList]


def getUnitNiceNameFromCodeName(codeName):
    return lengthUnitsLexicon[codeName]["niceName"]


def getUnitCodeNameFromNiceName(niceName):
    for codeName, unit in lengthUnitsLexicon.items():
        if unit["niceName"] == niceName:
            return codeName
    print("Could not find a unit by the name %s" % (niceName,))
    return None


def getUnitContextualShorthand(codeName, contextUnitType):
    """The label written after a number in this unit, within a length of `contextUnitType`."""
    unit = lengthUnitsLexicon[codeName]
    shorthand = unit["shorthand"]
    spellings = unit.get("contextualSpellings")
    if not spellings:
        return shorthand
    for spelling in spellings.values():
        contextUnitTypes = spelling.get("contextUnitTypes")
        if isinstance(contextUnitTypes, list) and contextUnitTypes and contextUnitType in contextUnitTypes:
            return spelling.get("shorthand") or shorthand
    return shorthand


def _unitSpellings(codeName, unit):
    spellings = [codeName, unit["niceName"], unit["shorthand"]]
    spellings.extend(unit.get("otherNames") or [])
    for spelling in (unit.get("contextualSpellings") or {}).values():
        if spelling.get("shorthand"):
            spellings.append(spelling["shorthand"])
    return [spelling.lower() for spelling in spellings]


def validateUnitName(originalUnitName):
    """The code of the unit that a typed name denotes (any case, blanks around it ignored), or
    None."""
    if not isinstance(originalUnitName, stringOrUnicodeType):
        return None
    name = cleanNameValue(originalUnitName.lower())
    for codeName, unit in lengthUnitsLexicon.items():
        if name in _unitSpellings(codeName, unit):
            return codeName
    return None


def validateUnitIsType(unitCodeName, unitType):
    """Whether the unit type admits the unit; None when that cannot be told."""
    try:
        return unitCodeName in unitNamesByUnitType[unitType]
    except Exception:
        return None


def convertLength(sourceValue, sourceUnit, targetUnit, asInteger=False, exact=False):
    """The length converted by way of points: an integer when `asInteger`, else rounded to two
    decimals (an integer when whole), for showing. `exact` keeps the value as it converts: lengths
    that are drawn, so that a size or a page set in one unit is drawn at that size in any other."""
    sourceFactor = lengthUnitsLexicon[sourceUnit]["inPoints"]
    targetFactor = lengthUnitsLexicon[targetUnit]["inPoints"]
    value = sourceValue * sourceFactor
    if targetUnit != "pt":
        value = value / targetFactor
    if asInteger == True:  # noqa: E712 - 1 counts as well
        return int(round(value))
    if exact:
        return value
    return wholeNumberIfPossible(value, precision=2)


def convertLengthSingleOrList(sourceValue, sourceUnit, targetUnit, asInteger=False, exact=False):
    """A number or each number of a list converted; any other value comes back unchanged."""
    kind = type(sourceValue)
    if kind in (int, float):
        return convertLength(sourceValue=sourceValue, sourceUnit=sourceUnit, targetUnit=targetUnit, asInteger=asInteger,
                             exact=exact)
    if kind is list:
        return [
            convertLength(sourceValue=value, sourceUnit=sourceUnit, targetUnit=targetUnit, asInteger=asInteger, exact=exact)
            for value in sourceValue
        ]
    return sourceValue


def getPreferredLocalUnits():
    """The layout and typography units and the page size that suit the user's locale."""
    preferred = copy.deepcopy(defaultUnitsAndMeasurements)
    try:
        locale = NSLocale.currentLocale()
        regionCode = locale.countryCode()
        metric = locale.usesMetricSystem()
        preferred["typography"] = "pt"
        if metric:
            preferred["layout"] = "mm"
            preferred["pageSizePreset"] = "A4"
        else:
            preferred["layout"] = "in"
            preferred["pageSizePreset"] = "Letter"
        if regionCode == "JP":
            # Japanese typesetting sets type in Q (quarter millimetres); pages stay in millimetres.
            preferred["typography"] = "qHa"
        return preferred
    except Exception as error:
        print("Could not guess the preferred units and measurements for this region. Falling back to defaults.\n", error)
        return copy.deepcopy(defaultUnitsAndMeasurements)
