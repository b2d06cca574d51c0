""" Proof your typeface with a PDF."""
from .version import *  # noqa: F401,F403

zuzurazUser = "KNHeadless"
uID = "KNHL"
defaultMarginMillimeters = 12.5
productionMode = True
pageCharacterLimit = 10000
zuzurazPluginName = "Quillet"

userMessages = {}
userMessages["missingDependencies"] = (
    "{pluginName} depends upon some other modules and plugins (like DrawBot). One or more of these is missing "
    "(see below), so you first need to install it/them.\n\nTip: you can install DrawBot from the Plugin Manager. "
    "Other modules like Vanilla can be installed from Glyphs Preferences >  Addons > Modules > Install Modules. "
    "(You might need to restart Glyphs after doing this).\n\n_______\nMissing Dependency:\n{error}"
)
userMessages["noFontOpen"] = "Please open a font project first, then we can make a proof."
userMessages["askDesignerName"] = "Please type your full name, for the proof header."
userMessages["askDesignerNameSubtitle"] = 'In the future, you can edit the "Designer" field in Font Info.'
userMessages["missingDesignerName"] = (
    "Please type your full name into the Designer field in font info. This name will also be included in the "
    "header of your proof.\n\nGenerating your proof anyway with a blank name..."
)
userMessages["addInstanceSuccess"] = (
    "Your font does not yet have an Instance, which is necessary for exporting or using the font in a proof. "
    "But no worries! The zuzuraz will make an instance for you, based off the Master called {masterName}.\n\n"
    "You can always change your Instance(s) in Font Info."
)
userMessages["addInstanceError"] = (
    "Your font does not yet have an Instance, which is necessary for exporting or using the font in a proof.\n\n"
    "To add an instance, go to Font Info > Instances, then click the + button near the lower left. Then try to "
    "generate a proof again."
)

# Which font editor hosts the engine, if any: decided once, here.
try:
    from mojo import roboFont  # noqa: F401

    RF = True
except BaseException:
    RF = False

try:
    import importlib
    import importlib.util

    glyphsModuleSpecification = importlib.util.find_spec("GlyphsApp")
    GL = glyphsModuleSpecification is not None
except BaseException:
    try:
        import imp

        imp.find_module("GlyphsApp")
        GL = True
    except BaseException:
        GL = False

from .runtimecheck import runtimecheck, stringOrUnicodeType  # noqa: E402,F401
from .toolbox import *  # noqa: E402,F401,F403
from .scrubbers import *  # noqa: E402,F401,F403
from . import validate  # noqa: E402
from . import leftovers  # noqa: E402,F401
from .units import *  # noqa: E402,F401,F403
from .measurebox import *  # noqa: E402,F401,F403
from . import tessera  # noqa: E402,F401
from . import charsets  # noqa: E402,F401
from . import blankstrip  # noqa: E402,F401

if GL or RF:
    from . import icons  # noqa: F401
    from . import pluvoUI  # noqa: F401

# The standard library comes first and unguarded: a missing drawing library leaves only its own names
# undefined.
import importlib  # noqa: E402
import time  # noqa: E402
import copy  # noqa: E402
import json  # noqa: E402,F401
import io  # noqa: E402,F401
import os  # noqa: E402

# Standard names the engine offers that a proof seldom needs: each is imported when it is first
# asked for, instead of at every start (together they cost the engine's import a sixth).
_STANDARD_NAMES_ON_DEMAND = {
    "default_timer": ("timeit", "default_timer"),
    "datetime": ("datetime", "datetime"),
    "shutil": ("shutil", None),
    "subprocess": ("subprocess", None),
    "traceback": ("traceback", None),
}


def __getattr__(name):
    entry = _STANDARD_NAMES_ON_DEMAND.get(name)
    if entry is None:
        raise AttributeError("module %r has no attribute %r" % (__name__, name))
    moduleName, attribute = entry
    value = importlib.import_module(moduleName)
    if attribute is not None:
        value = getattr(value, attribute)
    globals()[name] = value
    return value


def _errorReport():
    """The formatted report of the error being handled."""
    import traceback

    return traceback.format_exc()

try:
    if GL:
        from GlyphsApp import *  # noqa: F401,F403
    if RF:
        from mojo.UI import GetFile, GetFolder, PutFile, Message  # noqa: F401
        from mojo.events import addObserver, removeObserver  # noqa: F401
        from mojo.extensions import getExtensionDefault, setExtensionDefault  # noqa: F401
    if GL or RF:
        from vanilla import *  # noqa: F401,F403
        from AppKit import (  # noqa: F401
            NSColor,
            NSSize,
            NSFont,
            NSAttributedString,
            NSFontAttributeName,
            NSView,
            NSDragOperationEvery,
            NSDragOperationCopy,
            NSImage,
            NSImageOnly,
            NSImageLeft,
            NSImageScaleProportionallyDown,
            NSLineBreakByTruncatingMiddle,
            NSLineBreakByTruncatingTail,
            NSTextAlignmentLeft,
            NSTextAlignmentCenter,
            NSTextAlignmentRight,
            NSTextAlignmentJustified,
            NSTextAlignmentNatural,
            NSWindowAnimationBehaviorDocumentWindow,
            NSWindowAnimationBehaviorAlertPanel,
            NSNoBorder,
        )
    from drawBot import *  # noqa: F401,F403
    from drawBot import fontSize as setFontSize  # noqa: F401
    from drawBot import language as setLanguage  # noqa: F401

    dependencyImportError = None
except Exception as error:
    print("Error while checking dependencies:\n\t%s" % (error,))
    dependencyImportError = str(error)

if GL or RF:
    try:
        from AppKit import NSTableViewStyleInset  # noqa: F401
    except BaseException:
        pass

nbsp = "\u00a0"
zeroWidthNbsp = "\ufeff"



# ---------------------------------------------------------------------------------------------------
# General helpers

def fallbackIfNone(value, fallback):
    """`fallback` when `value` is None itself; 0, false and empty texts come back as they are."""
    if value is None:
        return fallback
    return value


def inches(value, /):
    return value * 72


_POINTS_PER_UNIT = {"inches": 72.0, "centimeters": 28.3464567}


def _isNumber(value):
    return isinstance(value, (int, float))


def convertDimensionsToPoints(values, unit="points"):
    """A number, or each number of a list or tuple, in points, rounded to 4 decimals; None for any
    other value. Items that are not numbers are left out with a printed line."""
    multiplier = _POINTS_PER_UNIT.get(unit, 1.0) if isinstance(unit, str) else 1.0
    if _isNumber(values):
        return float(round(values * multiplier, 4))
    if type(values) in (list, tuple):
        converted = []
        for value in values:
            if _isNumber(value):
                converted.append(float(round(value * multiplier, 4)))
            else:
                print("Cannot convert " + str(value) + " (a " + str(type(value)) + ") to points.")
        return tuple(converted) if type(values) is tuple else converted
    return None


def trackingValuePerSideBearing(emUnitVal, ptSize, upm):
    """Tracking given in font units per side bearing, in points for both side bearings."""
    return 2 * convertEmUnitsToPoints(emUnitVal, ptSize, upm)  # noqa: F405


_DEFAULT_TIMESTAMP_FORMAT = "%Y-%m-%d-%H-%M-%S"


def _localNow():
    return time.localtime()


def appendTimestamp(sourceString="", separator="", format=None):
    if not format:
        format = _DEFAULT_TIMESTAMP_FORMAT
    return str(sourceString) + str(separator) + time.strftime(format, _localNow())


def _splitExtension(path):
    folder, name = os.path.split(path)
    stem = name.lstrip(".")
    dot = stem.rfind(".")
    if dot < 0:
        return path, ""
    extension = stem[dot:]
    return path[: len(path) - len(extension)], extension


def _moveWithoutReplacing(sourcePath, targetPath):
    """Renames within a folder; a file already at `targetPath` is never replaced."""
    try:
        os.link(sourcePath, targetPath)
    except FileExistsError:
        raise
    except OSError:
        if os.path.lexists(targetPath):
            raise FileExistsError("A file already exists at %s" % targetPath)
        os.rename(sourcePath, targetPath)
        return
    os.unlink(sourcePath)


def appendTimestampToFilePath(filePath, /):
    """Renames the file with a time stamp before its extension and gives the new path; on failure,
    an existing file at the new path included, the given path."""
    try:
        root, extension = _splitExtension(filePath)
        newPath = appendTimestamp(sourceString=root, separator="-") + extension
        if not os.path.lexists(filePath):
            raise FileNotFoundError("No such file: %s" % filePath)
        _moveWithoutReplacing(filePath, newPath)
        return newPath
    except Exception as error:
        print("ERROR: could not timestamp the string.")
        print(error)
        return filePath


# Nested dictionaries and lists

def subsetDict(largerDict, keysToKeep):
    if type(largerDict) is not dict:
        print("Error: subsetDict was passed a %s, instead of a dict. Was given this:" % (type(largerDict),))
        print(largerDict)
    return {key: largerDict[key] for key in keysToKeep if key in largerDict}


def listOfSubsetDicts(listOfDicts, keysToKeep):
    return [subsetDict(item, keysToKeep) for item in listOfDicts]


def subsetListOfDicts(listOfDicts, key, acceptableValue):
    return [item for item in listOfDicts if item.get(key) == acceptableValue]


def listOfDictsFindFirstDictWithMatchingKeyValue(listOfDicts, keyName, value):
    for index, item in enumerate(listOfDicts):
        if keyName in item and item[keyName] == value:
            return index
    return None


def listOfDictsConvertIndexToKeyValue(listOfDicts, index, keyName):
    if index > len(listOfDicts) - 1:
        return None
    return listOfDicts[index].get(keyName)


def matchPartOfDict(replacementDict, targetDict):
    for key, value in replacementDict.items():
        targetDict[key] = value


def getValueInNestedDict(parentDict, keys):
    if type(parentDict) is not dict:
        return None
    if not keys:
        raise IndexError("a key path needs at least one key")
    current = parentDict
    for key in keys[:-1]:
        value = current.get(key)
        if type(value) is not dict:
            return None
        current = value
    return current.get(keys[-1])


def _walkCreatingDicts(parentDict, keys):
    if not keys:
        raise IndexError("a key path needs at least one key")
    if not isinstance(parentDict, dict):
        raise TypeError("a key path starts at a dictionary, not at %s" % type(parentDict).__name__)
    current = parentDict
    for key in keys[:-1]:
        if type(current.get(key)) is not dict:
            current[key] = {}
        current = current[key]
    return current


def setValueInNestedDict(parentDict, keys, newVal):
    _walkCreatingDicts(parentDict, keys)[keys[-1]] = newVal


def deleteKeyInNestedDict(parentDict, keys):
    del _walkCreatingDicts(parentDict, keys)[keys[-1]]


def moveItemsWithinList(targetList, indexesOfItemsMoving, destinationIndex):
    insertionPoint = destinationIndex - len([index for index in indexesOfItemsMoving if index < destinationIndex])
    movingItems = [targetList[index] for index in indexesOfItemsMoving]
    moving = set(indexesOfItemsMoving)
    remaining = [item for index, item in enumerate(targetList) if index not in moving]
    positions = []
    for offset, item in enumerate(movingItems):
        remaining.insert(insertionPoint + offset, item)
        positions.append(insertionPoint + offset)
    targetList[:] = remaining
    return positions


def copyItemsWithinList(targetList, indexesOfItemsCopying, destinationIndex):
    copies = [copy.deepcopy(targetList[index]) for index in indexesOfItemsCopying]
    return insertItemsIntoList(targetList=targetList, insertedItems=copies, destinationIndex=destinationIndex)


def insertItemsIntoList(targetList, insertedItems, destinationIndex):
    positions = []
    for offset, item in enumerate(insertedItems):
        targetList.insert(destinationIndex + offset, item)
        positions.append(destinationIndex + offset)
    return positions


# Numbers as text

def formatListOfNumbersAsString(listOfNumbers, wholeNumberPrecision=2):
    if not listOfNumbers:
        return ""
    texts = []
    for number in listOfNumbers:
        number = wholeNumberIfPossible(number, precision=wholeNumberPrecision)  # noqa: F405
        if isinstance(number, float) and number == 0:
            number = 0
        texts.append(formatNumber(number))  # noqa: F405
    return ", ".join(texts)


def formatListOfMeasureboxsAsString(listOfMeasureboxs, proofData, wholeNumberPrecision=2):
    if not listOfMeasureboxs:
        return ""
    numbers = preferredUnitValuesFromSingleOrListOfMeasureboxs(proofData=proofData, sourceValue=listOfMeasureboxs)
    if not numbers:
        return ""
    return formatListOfNumbersAsString(numbers, wholeNumberPrecision=wholeNumberPrecision)


def ensureUnicode(text, /):
    return text


# Paths, identifiers and dialogs

def relativeFileOrFolderPath(path, /):
    """The path with "~" for the home folder when it lies inside it (at a folder boundary)."""
    if not isinstance(path, stringOrUnicodeType):
        return path
    home = os.path.expanduser("~")
    if len(home) > 1:
        home = home.rstrip("/")
    if path == home:
        return "~"
    if home != "/" and path.startswith(home + "/"):
        return "~" + path[len(home):]
    return path


def filepathToURL(filepath=None):
    if not filepath:
        return None
    from Foundation import NSURL

    return str(NSURL.fileURLWithPath_(filepath).absoluteString())


def generateUniqueFontID():
    import uuid

    return str(uuid.uuid4())


def _host():
    module = globals()
    if module.get("GL"):
        return "GL"
    if module.get("RF"):
        return "RF"
    return None


def universalDialog_ChooseFile(message=None, allowsMultipleSelection=False, beginAtDirectory=None, fileTypes=None):
    host = _host()
    module = globals()
    if host == "GL":
        return module["GetOpenFile"](
            message=message, allowsMultipleSelection=allowsMultipleSelection, filetypes=fileTypes, path=beginAtDirectory
        )
    if host == "RF":
        return module["GetFile"](
            message=message,
            title=None,
            directory=beginAtDirectory,
            fileName=None,
            allowsMultipleSelection=allowsMultipleSelection,
            fileTypes=fileTypes,
        )
    return None


def universalDialog_ChooseFolder(message=None, allowsMultipleSelection=False, beginAtDirectory=None):
    host = _host()
    module = globals()
    if host == "GL":
        return module["GetFolder"](message=message, allowsMultipleSelection=allowsMultipleSelection, path=beginAtDirectory)
    if host == "RF":
        return module["GetFolder"](
            message=message, title=None, directory=beginAtDirectory, allowsMultipleSelection=allowsMultipleSelection
        )
    return None


def universalDialog_SaveFile(message=None, fileName=None, fileTypes=None):
    host = _host()
    module = globals()
    if host == "GL":
        return module["GetSaveFile"](message=message, ProposedFileName=fileName, filetypes=fileTypes)
    if host == "RF":
        return module["PutFile"](message=message, fileName=fileName)
    return None


def universalDialog_Message(title="Alert", message="This is an alert.", OKButton=None):
    host = _host()
    try:
        if host == "GL":
            globals()["Message"](message, title=title, OKButton=OKButton)
        elif host == "RF":
            globals()["Message"](title, title=title, informativeText=message)
    except Exception:
        print(title)
        print(message)
    return None


def convertUnicodeValueDecimalToHex(value, /):
    if type(value) is not int:
        return value
    return "%04X" % value if value < 0x10000 else "%05X" % value


# ---------------------------------------------------------------------------------------------------
# Proof data and its file versions

_UNIT_TYPES = ("lengthLayout", "lengthFontSize", "lengthTypography")


def blankProofSection(proofData=None):
    blankSection = {"name": "New Section", "active": True}
    blankSection["content"] = layoutFunctionsLexicon["simple"]["supportedContent"]["default"]
    blankSection["layout"] = "simple"
    design = {}
    for key in ("textAlign", "fontSize", "lineHeight", "yPosition", "tracking", "kerning", "openType", "hyphenation"):
        design[key] = copy.deepcopy(designAttributesLexicon[key]["default"]) if key != "fontSize" else None
    design["fontSize"] = designAttributesLexicon["fontSize"]["default"].getValueForUnit(
        defaultUnitsAndMeasurements["typography"]
    )
    if proofData:
        for key in ("yPosition", "fontSize"):
            defaultValue = designAttributesLexicon[key]["default"]
            defaultValueInPreferredUnit = preferredUnitValuesFromSingleOrListOfMeasureboxs(
                proofData=proofData, sourceValue=defaultValue
            )
            if defaultValueInPreferredUnit is not None:
                design[key] = defaultValueInPreferredUnit
    blankSection["design"] = design
    return blankSection


def _storeKeysForEachUnitType(proofData, unitTypes=_UNIT_TYPES):
    setTempData(proofData, "keysForEachUnitType", {unitType: keyNamesOfAllProofValuesWithUnitType(unitType) for unitType in unitTypes})


def _convertStoredLengthsToPoints(proofData):
    originLayoutUnit = getPreferredUnitForType(proofData=proofData, unitType="lengthLayout")
    originTypographyUnit = getPreferredUnitForType(proofData=proofData, unitType="lengthTypography")
    if originLayoutUnit != "pt":
        convertAllProofValuesWithUnitType(proofData=proofData, unitType="lengthLayout", sourceUnit=originLayoutUnit, targetUnit="pt")
    if originTypographyUnit != "pt":
        for unitType in ("lengthTypography", "lengthFontSize"):
            convertAllProofValuesWithUnitType(proofData=proofData, unitType=unitType, sourceUnit=originTypographyUnit, targetUnit="pt")


def prepareProofDataForFile(data, /):
    """A copy of the proof ready to be written: saved keys only, lengths in points, design
    attributes wrapped. The proof itself is not changed."""
    newData = copy.deepcopy(subsetDict(data, ["sections", "info", "settings"]))
    newData["temp"] = {}
    _storeKeysForEachUnitType(newData)
    try:
        _convertStoredLengthsToPoints(newData)
    except Exception:
        print(
            "Something went wrong while converting the units of measurement for the saved proof. Will save anyway, "
            "but please send this proof to Velmor to manually fix the issue."
        )
        print(_errorReport())
    del newData["temp"]
    newData["sections"] = listOfSubsetDicts(newData["sections"], ["name", "active", "content", "layout", "design"])
    wrapOrUnwrapDictionaryDesignAttrs(proofData=newData, wrap=True)
    return newData


def wrapOrUnwrapDictionaryDesignAttrs(proofData, wrap=True):
    conversionTable = {"showGlyphName": ["glyphInfoLabels", "glyphName"]}
    dictDesignAttrNamesToFlatNames = {path[0]: flatName for flatName, path in conversionTable.items()}
    sections = proofData.get("sections")
    if not sections:
        return None
    for section in sections:
        design = section.get("design")
        if not design:
            continue
        if wrap:
            for flatName, path in conversionTable.items():
                if flatName in design and path:
                    value = design.pop(flatName)
                    setValueInNestedDict(design, path, value)
        else:
            for nestedName, flatName in dictDesignAttrNamesToFlatNames.items():
                if nestedName in design:
                    value = getValueInNestedDict(design, conversionTable[flatName])
                    del design[nestedName]
                    design[flatName] = value
    return None


def _isEmpty(value):
    return not value


def _versionText(version):
    try:
        return repr(float(version))
    except Exception:
        return str(version)


def _isNewerVersion(version, targetVersion):
    numeric = (int, float)
    return (
        type(version) in numeric
        and type(targetVersion) in numeric
        and type(version) is not bool
        and version > targetVersion
    )


def convertProofDataVersion(sourceProofData, targetVersion):
    """Brings the proof data up to `targetVersion` in place: "no need", True when it got there,
    False when the chain stops short, None for no version, a file of a newer engine or a failure."""
    proofInfo = sourceProofData.get("info") or {}
    if not isinstance(proofInfo, dict):
        proofInfo = {}  # no object, so no version to read
    sourceVersion = proofInfo.get("version")
    if _isEmpty(sourceVersion):
        sourceVersion = proofInfo.get("fileFormatVersion")
    if sourceVersion is None:
        print("The proof data is missing a version number. Cannot convert it to a different version.")
        return None
    try:
        if sourceVersion == targetVersion:
            return "no need"
        if _isNewerVersion(sourceVersion, targetVersion):
            print("This proof uses a newer file format (%s) than this version can read." % (sourceVersion,))
            return None
        for startVersion, endVersion, step in (
            (1.0, 2.0, convertProofData_v1_v2),
            (2.0, 2.1, convertProofData_v2_v2_1),
            (2.1, 2.2, convertProofData_v2_1_v2_2),
            (2.2, 2.3, convertProofData_v2_2_v2_3),
            (2.3, 2.4, convertProofData_v2_3_v2_4),
            (2.4, 2.5, convertProofData_v2_4_v2_5),
            (2.5, 3.0, convertProofData_v2_5_v3_0),
        ):
            if sourceVersion == startVersion and targetVersion >= endVersion:
                step(sourceProofData)
                sourceVersion = endVersion
        if sourceVersion == targetVersion:
            setProofUnsavedChangesStatus(sourceProofData, True)
            return True
        return False
    except Exception:
        print("Could not convert proof from version " + _versionText(sourceVersion) + " to version " + _versionText(targetVersion) + ".")
        print(_errorReport())
        return None


_v1LayoutParamNameConversion = {
    "LAYOUT_simple": {
        3: ["ptSize", "lineHeightRatio", "yPosition"],
        4: ["ptSize", "lineHeightRatio", "yPosition", "trackingPerSB"],
        5: ["ptSize", "lineHeightRatio", "yPosition", "trackingPerSB", "openTypeFeatures"],
        6: ["textAlign", "ptSize", "lineHeightRatio", "yPosition", "trackingPerSB", "openTypeFeatures"],
    },
    "LAYOUT_controlChars": {
        1: ["ptSizes"],
        2: ["ptSizes", "trackingPerSB"],
        3: ["ptSizes", "trackingPerSB", "openTypeFeatures"],
    },
    "LAYOUT_paragraphsDiffSizes": {
        3: ["ptSizes", "lineHeightRatio", "yPosition"],
        4: ["ptSizes", "lineHeightRatio", "yPosition", "trackingPerSB"],
        5: ["ptSizes", "lineHeightRatio", "yPosition", "trackingPerSB", "openTypeFeatures"],
        6: ["textAlign", "ptSizes", "lineHeightRatio", "yPosition", "trackingPerSB", "openTypeFeatures"],
    },
    "LAYOUT_paragraphsColumns": {
        6: ["ptSizes", "columnWidths", "columnGutters", "yPosition", "lineHeightRatio", "useHyphenation"],
        7: ["ptSizes", "columnWidths", "columnGutters", "yPosition", "lineHeightRatio", "useHyphenation", "continuousContent"],
        8: [
            "ptSizes", "columnWidths", "columnGutters", "yPosition", "lineHeightRatio", "trackingPerSBMultiple",
            "useHyphenation", "continuousContent",
        ],
        9: [
            "ptSizes", "columnWidths", "columnGutters", "yPosition", "lineHeightRatio", "trackingPerSBMultiple",
            "openTypeFeatures", "useHyphenation", "continuousContent",
        ],
        10: [
            "textAlign", "ptSizes", "columnWidths", "columnGutters", "yPosition", "lineHeightRatio",
            "trackingPerSBMultiple", "openTypeFeatures", "useHyphenation", "continuousContent",
        ],
    },
    "LAYOUT_image": {5: ["imageFilePath", "pageToUse", "margin", "avoidHeader", "opacity"]},
}

_v1LayoutNameConversion = {
    "LAYOUT_simple": "Simple",
    "LAYOUT_controlChars": "Control Characters",
    "LAYOUT_paragraphsDiffSizes": "Waterfall",
    "LAYOUT_paragraphsColumns": "Columns",
    "LAYOUT_image": "Image",
}

_v1AlignedLayouts = {"LAYOUT_centeredLines": "center", "LAYOUT_leftLinesMargined": "left"}


def convertProofData_v1_v2(sourceProofData):
    errors = []
    for number, section in enumerate(sourceProofData["sections"], start=1):
        sectionName = section.get("name")
        if _isEmpty(sectionName):
            errors.append("Section " + str(number) + " is missing a name.")
            continue
        layout = section["layout"]
        layoutFuncName = layout.get("func")
        if _isEmpty(layoutFuncName):
            errors.append("Section " + str(number) + ' "' + str(sectionName) + '": does not have a layout function name.')
            continue
        textAlign = _v1AlignedLayouts.get(layoutFuncName)
        if textAlign:
            layoutFuncName = "LAYOUT_simple"
            layout["func"] = layoutFuncName
        layoutParams = layout.get("params")
        if _isEmpty(layoutParams):
            errors.append(
                "Section " + str(number) + ' "' + str(sectionName) + '": does not have any layout parameters to convert to design attributes.'
            )
            continue
        names = _v1LayoutParamNameConversion[layoutFuncName][len(layoutParams)]
        section["design"] = dict(zip(names, layoutParams))
        if textAlign:
            section["design"]["textAlign"] = textAlign
        section["layout"] = layoutFuncName
        section["layout"] = _v1LayoutNameConversion[layoutFuncName]
    settings = sourceProofData["settings"]
    pageDimensions = settings.get("pageDimensions")
    if not _isEmpty(pageDimensions):
        settings["pageSize"] = settings.pop("pageDimensions")
    else:
        errors.append("The proof does not specify page dimensions in settings.")
    setValueInNestedDict(sourceProofData, ["info", "fileFormatVersion"], 2.0)
    if errors:
        print("ERRORS:\n" + "\n".join(errors))
    else:
        print("Successfully converted the proof from v1 to v2.")


def _readOldSetting(proofData, hierarchy):
    return getProofSetting(proofData=proofData, fallbackToDefault=False, hierarchy=hierarchy)


def _writeOldSetting(proofData, hierarchy, newVal):
    setProofSetting(proofData=proofData, newVal=newVal, fallbackToDefault=False, hierarchy=hierarchy)


def _writeFileFormatVersion(proofData, version):
    setValueInNestedDict(proofData, ["info", "fileFormatVersion"], version)


def convertProofData_v2_v2_1(sourceProofData):
    settingHierarchyConversion = {
        "fileNameTimestamp": {"oldHierarchy": ["fileNameTimestamp"], "newHierarchy": ["fileNameOptions", "addTimestamp"]},
        "fileNameStyleName": {"oldHierarchy": ["fileNameStyleName"], "newHierarchy": ["fileNameOptions", "addStyleName"]},
    }
    for conversion in settingHierarchyConversion.values():
        value = _readOldSetting(sourceProofData, conversion["oldHierarchy"])
        if value is not None:
            _writeOldSetting(sourceProofData, conversion["newHierarchy"], value)
    _writeFileFormatVersion(sourceProofData, 2.1)


def convertProofData_v2_1_v2_2(sourceProofData):
    unitSettingsKeyWithPreviouslyAssumedValues = {"layout": "inch", "typography": "point"}
    setValueInNestedDict(sourceProofData, ["settings", "units"], dict(unitSettingsKeyWithPreviouslyAssumedValues))
    pageSize = getValueInNestedDict(sourceProofData, ["settings", "pageSize"])
    if type(pageSize) is dict and "unit" in pageSize:
        deleteKeyInNestedDict(sourceProofData, ["settings", "pageSize", "unit"])
    if "sections" in sourceProofData:
        for section in sourceProofData["sections"]:
            if "design" in section:
                design = section["design"]
                if "ptSize" in design:
                    design["fontSize"] = design.pop("ptSize")
                if "ptSizes" in design:
                    design["fontSizes"] = design.pop("ptSizes")
    if "settings" in sourceProofData:
        utilityType = sourceProofData["settings"].pop("utilityType", None)
        if not _isEmpty(utilityType):
            sourceProofData["settings"]["labels"] = {
                "currentFont": utilityType.get("currentFont"),
                "font": utilityType.get("font"),
                "fontSize": utilityType.get("ptSize"),
            }
    _writeFileFormatVersion(sourceProofData, 2.2)


def convertProofData_v2_2_v2_3(sourceProofData):
    settings = sourceProofData.get("settings")
    if not _isEmpty(settings) and "removeEmptyNonSpaceGlyphs" in settings:
        value = _readOldSetting(sourceProofData, ["removeEmptyNonSpaceGlyphs"])
        if value is not None:
            _writeOldSetting(sourceProofData, ["removeEmptyGlyphs"], value)
        deleteKeyInNestedDict(sourceProofData, ["settings", "removeEmptyNonSpaceGlyphs"])
    _writeFileFormatVersion(sourceProofData, 2.3)


def convertProofData_v2_3_v2_4(sourceProofData):
    if "settings" in sourceProofData:
        _writeOldSetting(sourceProofData, ["header", "showSectionName"], False)
        preferredTypographyUnit = _readOldSetting(sourceProofData, ["units", "typography"])
        labelsFontSizeValue = None
        if not _isEmpty(preferredTypographyUnit) and "labelsFontSize" in settingsLexicon:
            labelsFontSizeDefault = settingsLexicon["labelsFontSize"].get("default")
            if isinstance(labelsFontSizeDefault, Measurebox):  # noqa: F405
                labelsFontSizeValue = labelsFontSizeDefault.getValueForUnit(preferredTypographyUnit)
        _writeOldSetting(sourceProofData, ["labels", "fontSize"], labelsFontSizeValue)
    _writeFileFormatVersion(sourceProofData, 2.4)


def _withoutNeighbourRepeats(values):
    cleaned = []
    previous = None
    for position, value in enumerate(reversed(values)):
        if position == 0 or value != previous:
            cleaned.insert(0, value)
        previous = value
    return cleaned


def convertProofData_v2_4_v2_5(sourceProofData):
    if "sections" in sourceProofData:
        for section in sourceProofData["sections"]:
            design = section.get("design")
            if section.get("layout") != "Columns" or _isEmpty(design):
                continue
            columnCount = 1
            designAttrsCleaned = {}
            for name in ("fontSizes", "columnWidths", "columnGutters", "trackingPerSBMultiple"):
                value = design.get(name)
                if type(value) is not list:
                    continue
                if len(value) > columnCount:
                    columnCount = len(value)
                designAttrsCleaned[name] = (_withoutNeighbourRepeats(value), value)
            useAutoColumnQuantity = all(cleaned == original for cleaned, original in designAttrsCleaned.values())
            if useAutoColumnQuantity:
                design["columnQuantity"] = "auto"
            else:
                design["columnQuantity"] = columnCount
                for name, (cleaned, _) in designAttrsCleaned.items():
                    design[name] = cleaned
    _writeFileFormatVersion(sourceProofData, 2.5)


def convertProofData_v2_5_v3_0(sourceProofData):
    layoutNameConversion = {
        "Simple": "simple",
        "Control Characters": "controlCharacters",
        "Waterfall": "waterfall",
        "Columns": "columns",
        "Image": "image",
        "Glyph Grid": "glyphGrid",
    }
    designAttrNameConversion = {
        "lineHeightRatio": "lineHeight",
        "trackingPerSB": "tracking",
        "trackingPerSBMultiple": "trackingMultiple",
        "openTypeFeatures": "openType",
        "useHyphenation": "hyphenation",
        "margin": "imageMargin",
    }
    for section in sourceProofData.get("sections") or []:
        layout = section["layout"]
        # A section that the 1.0 step could not convert keeps its layout object, which no name matches.
        if isinstance(layout, stringOrUnicodeType) and layout in layoutNameConversion:
            section["layout"] = layoutNameConversion[layout]
        design = section.get("design")
        if _isEmpty(design):
            continue
        for key in list(design.keys()):
            if key in designAttrNameConversion:
                value = design.pop(key)
                design[designAttrNameConversion[key]] = value
        activeOpenTypeTags = design.get("openType") or []
        if "kern" in activeOpenTypeTags:
            design["openType"].remove("kern")
            design["kerning"] = True
        else:
            design["kerning"] = False
    info = sourceProofData.get("info")
    if not _isEmpty(info):
        info["version"] = info.pop("fileFormatVersion", None)
        existingLastExportPath = info.pop("lastExportPath", None)
        if not _isEmpty(existingLastExportPath):
            info["lastExportedFiles"] = [existingLastExportPath]
    settings = sourceProofData.get("settings")
    if not _isEmpty(settings):
        currentFileNameOptions = settings.pop("fileNameOptions", None) or {}
        exportedFilesSettings = {
            "fileName": settings.pop("fileName", None),
            "addStyleName": currentFileNameOptions.get("addStyleName"),
            "addTimestamp": currentFileNameOptions.get("addTimestamp"),
            "exportFolder": settings.pop("proofFolder", None),
        }
        settings["exportedFiles"] = exportedFilesSettings
        unitSettings = settings.get("units") or {}
        if not _isEmpty(unitSettings.get("typography")):
            settings["units"]["typography"] = validateUnitName(unitSettings["typography"])  # noqa: F405
        if not _isEmpty(unitSettings.get("layout")):
            settings["units"]["layout"] = validateUnitName(unitSettings["layout"])  # noqa: F405
    try:
        _storeKeysForEachUnitType(sourceProofData)
        originLayoutUnit = sourceProofData["settings"]["units"]["layout"]
        originTypographyUnit = sourceProofData["settings"]["units"]["typography"]
        if originLayoutUnit != "pt":
            convertAllProofValuesWithUnitType(
                proofData=sourceProofData, unitType="lengthLayout", sourceUnit=originLayoutUnit, targetUnit="pt"
            )
        if originTypographyUnit != "pt":
            for unitType in ("lengthTypography", "lengthFontSize"):
                convertAllProofValuesWithUnitType(
                    proofData=sourceProofData, unitType=unitType, sourceUnit=originTypographyUnit, targetUnit="pt"
                )
    except Exception:
        print(
            "Something went wrong while converting the units of measurement for this proof. Please send this proof "
            "to Velmor to manually fix the issue."
        )
        print(_errorReport())
    setValueInNestedDict(sourceProofData, ["info", "version"], 3.0)


# Proof settings

def _defaultInPreferredUnit(proofData, settingEntry):
    default = settingEntry.get("default")
    valueInPreferredUnit = preferredUnitValuesFromSingleOrListOfMeasureboxs(proofData=proofData, sourceValue=default)
    if valueInPreferredUnit is not None:
        return valueInPreferredUnit
    return default


def getProofSetting(proofData, settingName=None, fallbackToDefault=True, hierarchy=None):
    """The stored value of the setting, else (with `fallbackToDefault`) its default in the proof's
    preferred unit, else None. The default is only worked out when nothing is stored."""
    thisSettingLexicon = None
    if fallbackToDefault or hierarchy is None:
        thisSettingLexicon = settingsLexicon[settingName]
    if hierarchy is None:
        hierarchy = thisSettingLexicon["hierarchy"]
    settingValue = getValueInNestedDict(proofData, ["settings"] + list(hierarchy))
    if settingValue is not None:
        return settingValue
    if fallbackToDefault:
        return _defaultInPreferredUnit(proofData, thisSettingLexicon)
    return None


def setProofSetting(proofData, settingName=None, newVal=None, fallbackToDefault=True, hierarchy=None):
    thisSettingLexicon = None
    if fallbackToDefault or hierarchy is None:
        thisSettingLexicon = settingsLexicon[settingName]
    if fallbackToDefault and newVal is None:
        newVal = _defaultInPreferredUnit(proofData, thisSettingLexicon)
    if hierarchy is None:
        hierarchy = thisSettingLexicon["hierarchy"]
    setValueInNestedDict(proofData, ["settings"] + list(hierarchy), newVal)
    setProofUnsavedChangesStatus(proofData, True)
    return None


def getPreferredUnitForType(proofData, unitType):
    settingNameForThisUnitType = settingNamesByUnitType[unitType]  # noqa: F405
    return getProofSetting(proofData, settingNameForThisUnitType, fallbackToDefault=False)


# ---------------------------------------------------------------------------------------------------
# Proof data access

def preferredUnitValuesFromSingleOrListOfMeasureboxs(proofData, sourceValue):
    """A Measurebox, or a list or tuple of them, as numbers in the proof's preferred unit; None for
    anything else."""
    if isinstance(sourceValue, Measurebox):  # noqa: F405
        return sourceValue.getValueForUnit(getPreferredUnitForType(proofData, sourceValue.unitType))
    if type(sourceValue) in (list, tuple) and len(sourceValue) > 0 and isinstance(sourceValue[0], Measurebox):  # noqa: F405
        unit = getPreferredUnitForType(proofData, sourceValue[0].unitType)
        return listOfNumbersFromListOfMeasureboxs(sourceValue, unit=unit)  # noqa: F405
    return None


def getProofInfo(proofData, infoName):
    info = proofData.get("info")
    if not info:
        return None
    value = info.get(infoName)
    if infoName == "lastExportedFiles" and value:
        if type(value) is not list:
            return None
        existing = [path for path in (validate.fileOrFolderPath(item) for item in value) if path]
        return existing or None
    return value


def setProofInfo(proofData=None, infoName=None, newVal=None):
    if proofData is None or infoName is None:
        print("setProofInfo requires two valid inputs.")
        return None
    if "info" not in proofData:
        proofData["info"] = {}
    proofData["info"][infoName] = newVal
    return None


def getTempData(proofData=None, tempName=None):
    if proofData is None or tempName is None:
        print("getTempData requires two valid inputs.")
        return None
    temp = proofData.get("temp")
    if temp is None:
        return None
    return temp.get(tempName)


def setTempData(proofData=None, tempName=None, newVal=None):
    if proofData is None or tempName is None:
        print("setTempData requires two valid inputs.")
        return None
    if "temp" not in proofData:
        proofData["temp"] = {}
    proofData["temp"][tempName] = newVal
    return None


def getProofUnsavedChangesStatus(proofData):
    return getTempData(proofData, "unsavedChanges")


def setProofUnsavedChangesStatus(proofData, status, updateUI=True):
    window = getTempData(proofData, "parentClass")
    if not window:
        setTempData(proofData, "unsavedChanges", bool(status))
        return None
    try:
        if window.zuzurazWindowHasBeenSetUp:
            setTempData(proofData, "unsavedChanges", bool(status))
            if updateUI:
                window.updateUIToReflectUnsavedChangesStatus()
    except Exception:
        print("Set a proof setting but could not access the zuzuraz window UI")
        print(_errorReport())
    return None


def setTempDataAddSetToSet(proofData, tempName, setToAdd):
    if type(setToAdd) not in (set, list, tuple):
        return None
    current = getTempData(proofData, tempName)
    if not current:
        current = set()
    if type(current) is set:
        setTempData(proofData, tempName, current | set(setToAdd))
    return None


def getThisFontObj(proofData):
    return getTempData(proofData, "thisFont")


def thisContentSeemsCompatible(content, checkContentData=False):
    return type(content) is stringOrUnicodeType


_onlyCharsDrawbackNote = (
    "The original content for this section contains glyphs that are not characters. This version does not "
    "support unencoded glyphs in proof content."
)


def getFallbackContentForSection(proofData, sectionIndex):
    content = proofData["sections"][sectionIndex].get("content")
    if content is None:
        return None
    if isinstance(content, stringOrUnicodeType):
        return (content, None)
    if not isinstance(content, dict):
        return None
    fallback = content.get("fallback")
    if isinstance(fallback, stringOrUnicodeType):
        names = fallback.split("/")
        current = content
        for position, name in enumerate(names):
            value = current.get(name)
            if position < len(names) - 1:
                if isinstance(value, dict):
                    current = value
            elif thisContentSeemsCompatible(value):
                return (value, None)
        return None
    if isinstance(fallback, dict):
        onlyChars = fallback.get("onlyChars")
        if not (isinstance(onlyChars, stringOrUnicodeType) and onlyChars):
            return None
        drawback = fallback.get("onlyCharsDrawback")
        if isinstance(drawback, stringOrUnicodeType) and drawback:
            note = drawback
        elif drawback == True and not isinstance(drawback, stringOrUnicodeType):  # noqa: E712 - 1 counts too
            note = _onlyCharsDrawbackNote
        else:
            note = None
        return (onlyChars, note)
    return None


# ---------------------------------------------------------------------------------------------------
# Checks, set-up steps, spacing constants, drawing helpers and the proof pipeline

from .pipeline import *  # noqa: E402,F401,F403
from .hostdefaults import *  # noqa: E402,F401,F403
from .pluginrun import *  # noqa: E402,F401,F403


# ---------------------------------------------------------------------------------------------------
# Layouts. Each takes the section's content, design, labels, index and the proof data and draws the
# section's pages into the open drawing.

from .textlayouts import LAYOUT_simple, LAYOUT_controlChars, LAYOUT_waterfall, LAYOUT_columns  # noqa: E402

from .imagelayout import LAYOUT_image  # noqa: E402
from .gridlayout import LAYOUT_glyphGrid  # noqa: E402
from .comparisonlayout import LAYOUT_styleComparison, LAYOUT_styleComparison_rows, LAYOUT_styleComparison_columns  # noqa: E402,F401


# ---------------------------------------------------------------------------------------------------
# The layouts

layoutFunctionsOrder = ["simple", "waterfall", "columns", "image", "glyphGrid"]


def _textContentEntry(default="Hello"):
    return {
        "name": "Content",
        "param": "content",
        "default": default,
        "ui": "text-l",
        "placeholder": None,
        "suffixLabel": None,
        "cleanDataCheck": None,
    }


layoutFunctionsLexicon = {}
layoutFunctionsLexicon["simple"] = {
    "name": "Simple Layout",
    "func": LAYOUT_simple,
    "supportedContent": _textContentEntry(),
    "supportedDesignAttrs": [
        "textAlign", "fontSize", "lineHeight", "yPosition", "tracking", "kerning", "hyphenation", "openType",
        "language", "headerLabels",
    ],
}
layoutFunctionsLexicon["controlCharacters"] = {
    "name": "Control Characters",
    "func": LAYOUT_controlChars,
    "supportedContent": False,
    "supportedDesignAttrs": ["fontSizes", "tracking", "kerning", "openType", "language", "headerLabels"],
}
layoutFunctionsLexicon["waterfall"] = {
    "name": "Waterfall",
    "func": LAYOUT_waterfall,
    "supportedContent": _textContentEntry(),
    "supportedDesignAttrs": [
        "rowQuantity", "textAlign", "fontSizes", "lineHeight", "yPosition", "tracking", "kerning", "hyphenation",
        "openType", "language", "lineLimit", "contentOverflow", "headerLabels",
    ],
}
layoutFunctionsLexicon["columns"] = {
    "name": "Multiple Columns",
    "func": LAYOUT_columns,
    "supportedContent": _textContentEntry(),
    "supportedDesignAttrs": [
        "textAlign", "columnQuantity", "fontSizes", "columnWidths", "columnGutters", "yPosition", "lineHeight",
        "trackingMultiple", "kerning", "hyphenation", "openType", "language", "continuousContent", "contentOverflow",
        "headerLabels",
    ],
}
layoutFunctionsLexicon["image"] = {
    "name": "Embed Image/PDF",
    "func": LAYOUT_image,
    "supportedContent": False,
    "supportedDesignAttrs": ["imageFilePath", "pageToUse", "imageMargin", "avoidHeader", "opacity", "headerLabels"],
}
layoutFunctionsLexicon["glyphGrid"] = {
    "name": "Glyph Grid",
    "func": LAYOUT_glyphGrid,
    "supportedContent": {"name": "Content", "param": "content", "default": "", "ui": "text-l"},
    "supportedDesignAttrs": [
        "gridFontSize", "gridColumnQuantity", "gridGutters", "gridLineAlign", "showGlyphName", "glyphOverlays",
        "headerLabels",
    ],
}
layoutFunctionsLexicon["styleComparison"] = {
    "name": "Style Comparison",
    "func": LAYOUT_styleComparison,
    "supportedContent": _textContentEntry(),
    "supportedDesignAttrs": [
        "styleArrangement", "columnQuantity", "rowQuantity", "lineLimit", "textAlign", "fontSize", "lineHeight",
        "yPosition", "tracking", "kerning", "hyphenation", "openType", "language", "contentOverflow", "headerLabels",
    ],
}


# ---------------------------------------------------------------------------------------------------
# The design attributes

def _fontSizeLength(values):
    return Measurebox(values=values, unitType="lengthFontSize")  # noqa: F405


def _layoutLength(values):
    return Measurebox(values=values, unitType="lengthLayout")  # noqa: F405


_thinSpace = "\u2009"

designAttributesLexicon = {}
designAttributesLexicon["fontSize"] = {
    "name": "Font Size",
    "default": _fontSizeLength({"pt": 16, "in": 0.2, "mm": 5}),
    "ui": "text-xs",
    "placeholder": "{default}",
    "suffixLabel": "{unitShorthand}",
    "unitType": "lengthFontSize",
    "cleanDataCheck": "number",
    "minValue": _fontSizeLength({"pt": 0.1, "in": 0.01, "mm": 0.1, "qHa": 0.1}),
}
designAttributesLexicon["fontSizes"] = {
    "name": "Font Sizes",
    "default": [_fontSizeLength({"pt": 14, "in": 0.2, "mm": 5}), _fontSizeLength({"pt": 18, "in": 0.25, "mm": 6})],
    "ui": "text-s",
    "placeholder": "{default}",
    "suffixLabel": "{unitShorthand}",
    "unitType": "lengthFontSize",
    "cleanDataCheck": "listOfNumbers",
    "minValue": _fontSizeLength({"pt": 0.1, "in": 0.01, "mm": 0.1, "qHa": 0.1}),
    "minQuantity": 1,
    "maxQuantity": 20,
}
designAttributesLexicon["lineHeight"] = {
    "name": "Line Height",
    "default": 1,
    "ui": "text-xs",
    "placeholder": "1.2",
    "suffixLabel": "\u00d7 font size",
    "cleanDataCheck": "number",
    "minValue": 0.1,
}
designAttributesLexicon["textAlign"] = {
    "name": "Text Align",
    "default": "left",
    "ui": "custom-textAlign",
    "cleanDataCheck": "convertOptionIndexToName",
    "options": [
        {"niceName": "Left", "codeName": "left", "icon": "text-align-left"},
        {"niceName": "Center", "codeName": "center", "icon": "text-align-center"},
        {"niceName": "Right", "codeName": "right", "icon": "text-align-right"},
        {"niceName": "Justified", "codeName": "justified", "icon": "text-align-justified"},
    ],
}
designAttributesLexicon["tracking"] = {
    "name": "Tracking",
    "default": 0,
    "ui": "text-xs",
    "placeholder": "4",
    "suffixLabel": "units per side bearing",
    "cleanDataCheck": "integer",
}
designAttributesLexicon["trackingMultiple"] = {
    "name": "Tracking",
    "default": [0],
    "ui": "text-xs",
    "placeholder": "4",
    "suffixLabel": "units per side bearing",
    "cleanDataCheck": "listOfIntegers",
    "minQuantity": 1,
}
designAttributesLexicon["openType"] = {
    "name": "OpenType",
    "default": ["default"],
    "ui": "text-m",
    "placeholder": "liga, ss01",
    "suffixLabel": "List the feature tags to turn on",
    "cleanDataCheck": "listOfStrings",
    "useMonospacedFont": True,
    "removeDuplicates": True,
}
designAttributesLexicon["kerning"] = {"name": "Kerning", "default": True, "ui": "checkbox-a", "cleanDataCheck": "boolean"}
designAttributesLexicon["hyphenation"] = {
    "name": "Hyphenation",
    "default": False,
    "ui": "checkbox-a",
    "suffixLabel": None,
    "cleanDataCheck": "boolean",
}
designAttributesLexicon["columnQuantity"] = {
    "name": "Quantity",
    "default": 2,
    "ui": "custom-columnQuantity",
    "placeholder": "{default}",
    "suffixLabel": "columns",
    "cleanDataCheck": "integer",
    "cleanDataCheckException": "auto",
    "minValue": 1,
    "maxValue": 20,
}
designAttributesLexicon["rowQuantity"] = {
    "name": "Rows",
    "default": 0,
    "ui": "custom-columnQuantity",
    "placeholder": "{default}",
    "suffixLabel": "rows",
    "cleanDataCheck": "integer",
    "cleanDataCheckException": "auto",
    "minValue": 1,
    "maxValue": 100,
}
designAttributesLexicon["columnWidths"] = {
    "name": "Col Widths",
    "default": [],
    "ui": "text-s",
    "placeholder": "{placeholderValue}",
    "placeholderValue": [_layoutLength({"in": 2.5, "mm": 64}), _layoutLength({"in": 2.5, "mm": 64})],
    "suffixLabel": "{unitShorthand}",
    "unitType": "lengthLayout",
    "cleanDataCheck": "listOfNumbers",
    "minValue": _layoutLength({"pt": 0.1, "in": 0.01, "mm": 0.1}),
    "minQuantity": 0,
    "maxQuantity": 20,
}
designAttributesLexicon["columnGutters"] = {
    "name": "Gutters",
    "default": [],
    "ui": "text-s",
    "placeholder": "{placeholderValue}",
    "placeholderValue": [_layoutLength({"in": 0.5, "mm": defaultMarginMillimeters})],
    "suffixLabel": "{unitShorthand}",
    "unitType": "lengthLayout",
    "cleanDataCheck": "listOfNumbers",
    "minQuantity": 0,
    "maxQuantity": 20,
}
designAttributesLexicon["contentOverflow"] = {"name": "Content Overflow", "default": {}, "ui": None}
designAttributesLexicon["continuousContent"] = {
    "name": "Content",
    "default": False,
    "ui": "checkbox-a",
    "suffixLabel": "Flows across columns",
    "cleanDataCheck": "boolean",
}
designAttributesLexicon["imageFilePath"] = {
    "name": "Image File",
    "default": "",
    "ui": "text-m",
    "placeholder": "/Users/...image.pdf",
    "suffixLabel": None,
    "cleanDataCheck": None,
}
designAttributesLexicon["pageToUse"] = {
    "name": "Page",
    "default": 1,
    "ui": "text-xs",
    "placeholder": "1",
    "suffixLabel": "(if it\u2019s a PDF)",
    "cleanDataCheck": "integer",
    "minValue": 0,
}
designAttributesLexicon["yPosition"] = {
    "name": "Y Position",
    "default": "auto",
    "ui": "custom-yPosition",
    "placeholder": "{placeholderValue}",
    "placeholderValue": _layoutLength({"in": 1.1, "mm": 28}),
    "suffixLabel": "{unitShorthand} from top",
    "unitType": "lengthLayout",
    "cleanDataCheck": "number",
    "cleanDataCheckException": "auto",
}
designAttributesLexicon["imageMargin"] = {
    "name": "Margin",
    "default": _layoutLength({"in": 0.5, "mm": defaultMarginMillimeters}),
    "ui": "text-xs",
    "placeholder": "{default}",
    "suffixLabel": "{unitShorthand}",
    "unitType": "lengthLayout",
    "cleanDataCheck": "number",
}
designAttributesLexicon["avoidHeader"] = {
    "name": "Leave space for header",
    "default": True,
    "ui": "checkbox-b",
    "suffixLabel": None,
    "cleanDataCheck": "boolean",
}
designAttributesLexicon["opacity"] = {
    "name": "Opacity",
    "default": 100,
    "ui": "text-xs",
    "placeholder": "100",
    "suffixLabel": "%",
    "cleanDataCheck": "number",
    "minValue": 0,
    "maxValue": 100,
}
designAttributesLexicon["gridFontSize"] = {
    "name": "Font Size",
    "default": _fontSizeLength({"pt": 72, "mm": 25}),
    "ui": "text-xs",
    "placeholder": "{default}",
    "suffixLabel": "{unitShorthand}",
    "unitType": "lengthFontSize",
    "cleanDataCheck": "number",
    "minValue": _fontSizeLength({"pt": 3, "in": 0.05, "mm": 1}),
}
designAttributesLexicon["gridColumnQuantity"] = {
    "name": "Items" + _thinSpace + "per" + _thinSpace + "Line",
    "default": 0,
    "ui": "custom-gridColumnQuantity",
    "placeholder": "4",
    "cleanDataCheck": "integer",
    "minValue": 0,
    "maxValue": 100,
}
designAttributesLexicon["gridGutters"] = {
    "name": "Gutters",
    "default": [_layoutLength({"in": 0.1, "mm": 2.5}), _layoutLength({"in": 0.4, "mm": 10})],
    "ui": "pluvoSizePair",
    "unitType": "lengthLayout",
    "cleanDataCheck": "listOfNumbers",
}
designAttributesLexicon["gridLineAlign"] = {"name": "Alignment", "default": "justified", "ui": None}
designAttributesLexicon["showGlyphName"] = {
    "name": "Overlays",
    "default": True,
    "ui": "checkbox-a",
    "suffixLabel": "Glyph Name",
    "cleanDataCheck": "boolean",
}
designAttributesLexicon["glyphOverlays"] = {"name": "Overlays", "default": {"metricLines": True}, "ui": None}
designAttributesLexicon["lineLimit"] = {
    "name": "Line Limit",
    "default": 0,
    "ui": None,
    "placeholder": "2",
    "cleanDataCheck": "integer",
    "minValue": 0,
}
designAttributesLexicon["styleArrangement"] = {
    "name": "Arrange",
    "default": "rows",
    "ui": None,
    "cleanDataCheck": "convertOptionIndexToName",
    "options": [{"niceName": "Rows", "codeName": "rows"}, {"niceName": "Columns", "codeName": "columns"}],
}
designAttributesLexicon["language"] = {"name": "Language", "default": "NONE", "ui": None}
designAttributesLexicon["headerLabels"] = {"name": "Show Header & Labels", "default": {"header": True, "overviewLabels": True}}


# ---------------------------------------------------------------------------------------------------
# Editing interface

def layoutNiceNamesList():
    return [layoutFunctionsLexicon[codeName]["name"] for codeName in layoutFunctionsOrder]


def determineDynamicPlaceholderText(placeholder, proofData=None, lexicon={}, fallback=""):  # noqa: B006 - one shared map, never changed
    """The hint of an empty input: the template with "{placeholderValue}" (when the entry has an
    example value) or else "{default}" replaced by that value as text, lengths in the proof's
    preferred unit. A template without a token comes back as it is; `fallback` when the template is
    no text, there is no proof, or the entry lacks the token's value."""
    if placeholder is None or not isinstance(placeholder, stringOrUnicodeType) or proofData is None:
        return fallback
    for token, field in (("{placeholderValue}", "placeholderValue"), ("{default}", "default")):
        if token in placeholder and field in lexicon:
            break
    else:
        if "{placeholderValue}" not in placeholder and "{default}" not in placeholder:
            return placeholder
        return fallback
    text = _placeholderValueText(lexicon[field], proofData)
    if text is None:
        return fallback
    return placeholder.replace(token, text)


def _placeholderValueText(value, proofData):
    if type(value) in (list, tuple):
        first = value[0] if value else None
        if type(first) in (int, float):
            return formatListOfNumbersAsString(value)
        if isinstance(first, Measurebox):  # noqa: F405
            return formatListOfMeasureboxsAsString(value, proofData)
        # An empty list, or one of other things, has no text form as a hint.
        return None
    if isinstance(value, Measurebox):  # noqa: F405
        number = preferredUnitValuesFromSingleOrListOfMeasureboxs(proofData=proofData, sourceValue=value)
        if not number:
            return ""
        return repr(number) if type(number) is float else str(number)
    if type(value) is float:
        return repr(value)
    return str(value)


# ---------------------------------------------------------------------------------------------------
# Cleaning of edited values by their lexicon entry

_NUMBER_CLEANERS = {"number": cleanNumber, "integer": cleanInteger, "float": cleanFloat}  # noqa: F405
_LIST_CLEANERS = {
    "listOfNumbers": cleanListOfNumbers,  # noqa: F405
    "listOfIntegers": cleanListOfIntegers,  # noqa: F405
    "listOfFloats": cleanListOfFloats,  # noqa: F405
}


class _Refused(Exception):
    pass


def cleanValueByLexiconEntry(rawValue, lexiconEntry, proofData, profile="design", deliverAsList=False):
    """The value to store for what a control reported, cleaned by the entry of the edited item in
    `designAttributesLexicon` (`profile` "design") or `settingsLexicon` (`profile` "settings").

    Answers (True, value), or (False, None) when the value is refused: it does not read as its kind,
    an option does not match, or a list has too few items. Bounds given as lengths are taken in the
    unit the proof shows; typed numbers are kept as typed. `deliverAsList` (design attributes
    shown as text) makes a value that is not yet a list into a list of texts."""
    if profile not in ("design", "settings"):
        raise ValueError("no cleaning profile %r" % (profile,))
    try:
        value = _cleanByKind(rawValue, lexiconEntry, proofData, profile)
        if profile == "design" and deliverAsList and type(value) is not list:
            value = cleanListOfStrings(value)  # noqa: F405
        value = _applyListSteps(value, lexiconEntry)
    except _Refused:
        return False, None
    except (TypeError, ValueError, AttributeError, IndexError, KeyError):
        # A value of a type the cleaners cannot read at all (a single number for a list, say).
        return False, None
    return True, value


def _boundInShownUnit(proofData, bound):
    inShownUnit = preferredUnitValuesFromSingleOrListOfMeasureboxs(proofData=proofData, sourceValue=bound)
    return inShownUnit if inShownUnit else bound


def _cleanByKind(value, entry, proofData, profile):
    kind = entry.get("cleanDataCheck")
    exception = entry.get("cleanDataCheckException")
    if profile == "design" and exception is not None and value == exception:
        return value
    minValue = _boundInShownUnit(proofData, entry.get("minValue"))
    maxValue = _boundInShownUnit(proofData, entry.get("maxValue"))
    if kind == "boolean":
        return bool(value)
    if kind in _NUMBER_CLEANERS:
        number = _NUMBER_CLEANERS[kind](value)
        if number is None:
            raise _Refused()
        number = numberWithinMinMax(number=number, minValue=minValue, maxValue=maxValue)  # noqa: F405
        if number is None:
            raise _Refused()
        return number
    if kind in _LIST_CLEANERS:
        if type(value) in (list, tuple):
            value = list(value)  # the control's own list stays as it is
        numbers = _LIST_CLEANERS[kind](value)
        return listOfNumbersWithinMinMax(numbersList=numbers, minValue=minValue, maxValue=maxValue)  # noqa: F405
    if profile == "design":
        if "checkbox" in (entry.get("ui") or ""):
            return bool(value)
        if kind == "convertOptionIndexToName":
            options = entry.get("options")
            if not options or type(value) is not int or value < 0:
                raise _Refused()
            try:
                codeName = listOfDictsConvertIndexToKeyValue(options, value, "codeName")
            except Exception:
                raise _Refused() from None
            if codeName is None:
                raise _Refused()
            return codeName
        return value
    if kind == "name":
        return cleanNameValue(value)  # noqa: F405
    if kind == "listOfStrings":
        return cleanListOfStrings(list(value) if type(value) in (list, tuple) else value)  # noqa: F405
    if kind == "stringThatMatchesAnOption":
        options = entry.get("options")
        if value is None or not options or not any(type(option) is type(value) and option == value for option in options):
            raise _Refused()
        return value
    return value


def _applyListSteps(value, entry):
    kind = entry.get("cleanDataCheck")
    isListKind = isinstance(kind, stringOrUnicodeType) and "listOf" in kind
    if entry.get("removeDuplicates") is True and isListKind:
        unique = removeDuplicateItems(value)  # noqa: F405
        if unique is not None:
            value = unique
    minQuantity = entry.get("minQuantity")
    if minQuantity is not None and (isListKind or kind == "name"):
        if listQuantityIsAtLeast(value, minQuantity) is not True:  # noqa: F405
            raise _Refused()
    maxQuantity = entry.get("maxQuantity")
    if maxQuantity is not None and isListKind:
        value = maxListQuantity(value, maxQuantity)  # noqa: F405
    return value


# Design values a proof may hold beyond what the editors accept, held to the editors' bound when a
# section is read for drawing: (attribute, bound, whether whole numbers alone are held).
_READ_BOUNDS = (
    ("columnQuantity", "maxValue", True),
    ("fontSize", "minValue", False),
    ("fontSizes", "minValue", False),
    ("gridFontSize", "minValue", False),
)


def _isPlainNumber(value, wholeOnly):
    return type(value) is int or (not wholeOnly and type(value) is float)


def holdDesignValuesToEditorBounds(design, proofData):
    """Holds the design values of one section, as the layouts read them (lengths in the proof's
    units), to the bounds the editors hold typed values to: more columns than the editors allow
    are the most they allow, a font size below the smallest is the smallest (NaN among them).
    "auto", automatic quantities (0 or less) and values of other types are left as they are.
    Answers the design, changed in place."""
    for name, boundKey, wholeOnly in _READ_BOUNDS:
        if name not in design:
            continue
        entry = designAttributesLexicon.get(name) or {}
        try:
            bound = _boundInShownUnit(proofData, entry.get(boundKey))
        except Exception:
            bound = None  # a proof without units: its lengths are not read either
        if bound is None:
            continue
        limits = {boundKey: bound}

        def held(value):
            if not _isPlainNumber(value, wholeOnly):
                return value
            if boundKey == "maxValue" and not value > 0:
                return value
            return numberWithinMinMax(number=value, **limits)  # noqa: F405

        value = design[name]
        design[name] = [held(item) for item in value] if type(value) is list else held(value)
    return design


# ---------------------------------------------------------------------------------------------------
# Sections, standby data and lengths by unit type

def establishStandbyData(proofData=None, sectionIndex=None):
    if not proofData:
        return None
    section = proofData["sections"][sectionIndex]
    layoutName = section["layout"]
    content = section["content"]
    design = section["design"]
    layoutEntry = layoutFunctionsLexicon[layoutName]
    attributeNames = layoutEntry["supportedDesignAttrs"]
    if not section.get("standbyData"):
        section["standbyData"] = {}
    standbyData = section["standbyData"]
    for attributeName in attributeNames or []:
        value = design.get(attributeName)
        if value is None:
            entry = designAttributesLexicon.get(attributeName)
            if entry is None:
                continue
            value = entry.get("default")
            inPreferredUnit = preferredUnitValuesFromSingleOrListOfMeasureboxs(proofData=proofData, sourceValue=value)
            if inPreferredUnit is not None:
                value = inPreferredUnit
            if value is None:
                checkHint = "" if entry.get("cleanDataCheck") is None else str(entry.get("cleanDataCheck")) + " "
                print(
                    "Error when establishing standby data for this section (" + str(section.get("name")) + "):\n\t"
                    "This section's layout (" + str(layoutEntry["name"]) + ") uses a parameter called "
                    + attributeName + ", but this section's data doesn't have a value for it. This parameter "
                    "doesn't have a fallback or default value, so this can only be fixed by editing the proof "
                    "file's code (add an additional value under this section's layout params; a valid "
                    + checkHint + "value for the " + str(entry.get("ui")) + " UI element)."
                )
        standbyData[attributeName] = value
    if content:
        standbyData["content"] = content
    return None


def getStandbyData(proofData=None, paramName=None, layoutName=None, sectionIndex=None):
    if not proofData:
        return None
    section = proofData["sections"][sectionIndex]
    if not section.get("standbyData"):
        section["standbyData"] = {}
    value = section["standbyData"].get(paramName)
    if value is not None:
        return value
    if paramName == "content":
        value = layoutFunctionsLexicon[layoutName]["supportedContent"]["default"]
    else:
        entry = designAttributesLexicon.get(paramName)
        if entry is None:
            return None
        value = entry.get("default")
    inPreferredUnit = preferredUnitValuesFromSingleOrListOfMeasureboxs(proofData=proofData, sourceValue=value)
    if inPreferredUnit is not None:
        return inPreferredUnit
    return value


def setStandbyData(self=None, paramName=None, paramValue=None, sectionIndex=None):
    print("I thought it was obselete, but setStandbyData() just ran")
    if not self:
        return None
    section = self.proofData["sections"][sectionIndex]
    if not section.get("standbyData"):
        section["standbyData"] = {}
    section["standbyData"][paramName] = paramValue
    return None


def updateContentAndDesignAttrs(proofData=None, sectionIndex=None, layoutName=None):
    if not proofData:
        return None
    section = proofData["sections"][sectionIndex]
    layoutEntry = layoutFunctionsLexicon[layoutName]
    attributeNames = layoutEntry["supportedDesignAttrs"]
    if layoutEntry["supportedContent"]:
        section["content"] = section["standbyData"].get("content") or ""
    else:
        section["content"] = None
    design = {}
    if attributeNames and type(attributeNames) is list:
        for attributeName in attributeNames:
            value = getStandbyData(proofData=proofData, paramName=attributeName, layoutName=layoutName, sectionIndex=sectionIndex)
            if value is None:
                print(
                    "Error: there is no standbyData or default value to use for the " + attributeName
                    + " design attribute (layout: " + str(layoutName) + ")"
                )
                continue
            design[attributeName] = value
    section["design"] = design
    return None


def setSectionActiveState(proofData=None, uiList=None, sectionIndex=None, setTo=True):
    if not proofData or type(sectionIndex) is not int or type(setTo) is not bool:
        return None
    if uiList:
        uiList[sectionIndex]["active"] = setTo
    proofData["sections"][sectionIndex]["active"] = setTo
    setProofUnsavedChangesStatus(proofData, True)
    return None


def getFontTempData(fontObj, key):
    """The value the font editor keeps under `key` on the font; only Glyphs keeps such values."""
    if not globals().get("GL"):
        return None
    try:
        return fontObj.tempData[key]
    except TypeError:
        return fontObj.tempData().get(key)


def setFontTempData(fontObj, key, newValue):
    if not globals().get("GL"):
        return None
    try:
        fontObj.tempData[key] = newValue
    except TypeError:
        try:
            fontObj.setTempData_forKey_(newValue, key)
        except Exception as error:
            print("Something went wrong when setting temp data on the font.\n\t%s" % (error,))
    return None


def keyNamesOfAllProofValuesWithUnitType(unitType, /):
    keyNames = {"design": [], "settings": []}
    for name, entry in designAttributesLexicon.items():
        if entry.get("unitType") == unitType:
            keyNames["design"].append(name)
    for name, entry in settingsLexicon.items():
        if entry.get("unitType") == unitType:
            keyNames["settings"].append(name)
    return keyNames


def convertAllProofValuesWithUnitType(proofData, unitType, sourceUnit, targetUnit, exact=False):
    """Converts in place every stored length of the unit type, in the sections' design and standby
    data and in the settings. The names come from the proof's temporary `keysForEachUnitType`.
    `exact` keeps the converted values unrounded (a proof's lengths on their way to be drawn)."""
    keyNames = getTempData(proofData, "keysForEachUnitType")[unitType]
    for section in proofData.get("sections") or []:
        design = section.get("design") or {}
        standbyData = section.get("standbyData") or {}
        for values in (design, standbyData):
            for name in keyNames["design"]:
                if name in values:
                    values[name] = convertLengthSingleOrList(  # noqa: F405
                        sourceValue=values[name], sourceUnit=sourceUnit, targetUnit=targetUnit, exact=exact
                    )
    for name in keyNames["settings"]:
        value = getProofSetting(proofData=proofData, settingName=name, fallbackToDefault=False)
        if value is not None:
            converted = convertLengthSingleOrList(sourceValue=value, sourceUnit=sourceUnit, targetUnit=targetUnit, exact=exact)  # noqa: F405
            setProofSetting(proofData=proofData, settingName=name, newVal=converted)
    return None


# ---------------------------------------------------------------------------------------------------
# Proof settings

latestProofFileFormatVersion = 4.0

unitSettingNames = ["unitsLayout", "unitsTypography"]

if globals().get("userSpecificDefaultUnitsAndMeasurements"):
    defaultUnitsAndMeasurements = globals()["userSpecificDefaultUnitsAndMeasurements"]
else:
    defaultUnitsAndMeasurements = getPreferredLocalUnits()  # noqa: F405


def _booleanSetting(hierarchy, default):
    return {"hierarchy": hierarchy, "default": default, "cleanDataCheck": "boolean"}


settingsLexicon = {}
settingsLexicon["exportedFilesProofFolder"] = {"hierarchy": ["exportedFiles", "exportFolder"], "default": None}
settingsLexicon["exportedFilesFileName"] = {
    "hierarchy": ["exportedFiles", "fileName"],
    "default": "Font Proof",
    "cleanDataCheck": "name",
    "minQuantity": 1,
}
settingsLexicon["exportedFilesAddTimestamp"] = _booleanSetting(["exportedFiles", "addTimestamp"], False)
settingsLexicon["exportedFilesAddDate"] = _booleanSetting(["exportedFiles", "addDate"], False)
settingsLexicon["exportedFilesAddTime"] = _booleanSetting(["exportedFiles", "addTime"], False)
settingsLexicon["exportedFilesAddStyleName"] = _booleanSetting(["exportedFiles", "addStyleName"], False)
settingsLexicon["exportedFilesAddFamilyName"] = _booleanSetting(["exportedFiles", "addFamilyName"], False)
settingsLexicon["missingCharacterSubstitute"] = {"hierarchy": ["missingCharacterSubstitute"], "default": ""}
settingsLexicon["labelsCurrentFont"] = _booleanSetting(["labels", "currentFont"], False)
settingsLexicon["labelsFont"] = {"hierarchy": ["labels", "font"], "default": "Avenir Next", "cleanDataCheck": "name"}
settingsLexicon["labelsFontSize"] = {
    "hierarchy": ["labels", "fontSize"],
    "default": _fontSizeLength({"pt": 10, "mm": 3.5}),
    "cleanDataCheck": "number",
    "unitType": "lengthFontSize",
    "suffix": "{unitShorthand}",
}
settingsLexicon["useCurrentFont"] = _booleanSetting(["useCurrentFont"], True)
settingsLexicon["headerShowFileName"] = _booleanSetting(["header", "showFileName"], False)
settingsLexicon["headerShowDesigner"] = _booleanSetting(["header", "showDesigner"], True)
settingsLexicon["headerShowVersion"] = _booleanSetting(["header", "showVersion"], False)
settingsLexicon["headerShowSectionName"] = _booleanSetting(["header", "showSectionName"], True)
settingsLexicon["headerShowPageNumber"] = _booleanSetting(["header", "showPageNumber"], True)
settingsLexicon["unitsLayout"] = {
    "hierarchy": ["units", "layout"],
    "default": defaultUnitsAndMeasurements["layout"],
    "cleanDataCheck": "stringThatMatchesAnOption",
    "options": layoutLengthUnits,  # noqa: F405
    "whenChangedConvertValuesOfUnitTypes": ["lengthLayout"],
}
settingsLexicon["unitsTypography"] = {
    "hierarchy": ["units", "typography"],
    "default": defaultUnitsAndMeasurements["typography"],
    "cleanDataCheck": "stringThatMatchesAnOption",
    "options": typographyLengthUnits,  # noqa: F405
    "whenChangedConvertValuesOfUnitTypes": ["lengthFontSize", "lengthTypography"],
}
settingsLexicon["pageSizeWidth"] = {
    "hierarchy": ["pageSize", "width"],
    "default": _layoutLength({"in": 11, "mm": 297}),
    "cleanDataCheck": "number",
    "unitType": "lengthLayout",
    "suffix": "{unitShorthand}",
}
settingsLexicon["pageSizeHeight"] = {
    "hierarchy": ["pageSize", "height"],
    "default": _layoutLength({"in": 8.5, "mm": 210}),
    "cleanDataCheck": "number",
    "unitType": "lengthLayout",
    "suffix": "{unitShorthand}",
}
settingsLexicon["fallbackFontName"] = {"hierarchy": ["fallbackFontName"], "default": "Times New Roman", "cleanDataCheck": "name"}
settingsLexicon["removeProofAssetsFolder"] = _booleanSetting(["removeProofAssetsFolder"], True if productionMode else False)
settingsLexicon["removeEmptyGlyphs"] = _booleanSetting(["removeEmptyGlyphs"], True)


# ---------------------------------------------------------------------------------------------------
# A new proof

def _buildBlankProofData():
    def default(settingName, unitKind=None):
        value = settingsLexicon[settingName]["default"]
        if unitKind:
            return value.getValueForUnit(defaultUnitsAndMeasurements[unitKind])
        return value

    settings = {}
    settings["exportedFiles"] = {
        "fileName": default("exportedFilesFileName"),
        "addStyleName": default("exportedFilesAddStyleName"),
        "addTimestamp": default("exportedFilesAddTimestamp"),
        "exportFolder": default("exportedFilesProofFolder"),
    }
    settings["missingCharacterSubstitute"] = default("missingCharacterSubstitute")
    settings["labels"] = {
        "currentFont": default("labelsCurrentFont"),
        "font": default("labelsFont"),
        "fontSize": default("labelsFontSize", "typography"),
    }
    settings["useCurrentFont"] = default("useCurrentFont")
    settings["header"] = {
        "showFileName": default("headerShowFileName"),
        "showDesigner": default("headerShowDesigner"),
        "showVersion": default("headerShowVersion"),
        "showSectionName": default("headerShowSectionName"),
    }
    settings["units"] = {"layout": default("unitsLayout"), "typography": default("unitsTypography")}
    settings["pageSize"] = {"width": default("pageSizeWidth", "layout"), "height": default("pageSizeHeight", "layout")}
    settings["fallbackFontName"] = default("fallbackFontName")
    settings["removeProofAssetsFolder"] = default("removeProofAssetsFolder")
    settings["removeEmptyGlyphs"] = default("removeEmptyGlyphs")
    return {
        "info": {"version": latestProofFileFormatVersion, "lastExportedFiles": None, "compactUI": False, "savedByQL": True},
        "settings": settings,
        "sections": [blankProofSection()],
    }


proofData_blank = _buildBlankProofData()


# ---------------------------------------------------------------------------------------------------
# The plug-in's start, its menu commands and the editing popovers' text fitting

def checkZuzurazLoadedCorrectly():
    """Whether the engine can run in this host: a font editor it knows, with every dependency loaded."""
    module = globals()
    if module.get("GL") is not True and module.get("RF") is not True:
        print(
            "%s could not determine if it's running in Glyphs or RoboFont \u2014 which it needs to know in order to work."
            % zuzurazPluginName,
            "GL:", module.get("GL"), "RF:", module.get("RF"),
        )
        return False
    if module.get("dependencyImportError") is not None:
        universalDialog_Message(
            title="One more step...",
            message=userMessages["missingDependencies"].format(pluginName=zuzurazPluginName, error=module["dependencyImportError"]),
            OKButton="Continue",
        )
        return False
    return True


def startPlugin():
    """Glyphs: "New Proof" and "Open Proof..." after the first item of the File menu; RoboFont: a
    window on a new proof."""
    module = globals()
    if module.get("GL"):
        from AppKit import NSMenuItem

        newItem = NSMenuItem("New Proof", quilletNew)
        openItem = NSMenuItem("Open Proof...", quilletOpen)
        fileMenu = module["Glyphs"].menu[module["FILE_MENU"]]
        fileMenu.insert(1, openItem)
        fileMenu.insert(1, newItem)
    elif module.get("RF"):
        quilletNew()


def quilletNew(sender=None):
    globals()["QuilletWindow"](proofData=proofData_blank, convertMeasurementsFromPoints=False)


def quilletOpen(sender=None):
    globals()["QuilletWindow"].openFile(None, sender)


def resizeTextBoxToFitContent(textBoxElem):
    """Makes the text box as tall as its text needs at its present width; answers that height."""
    posSize = list(textBoxElem.getPosSize())
    field = textBoxElem.getNSTextField()
    width = field.bounds().size[0]
    fitted = field.sizeThatFits_((width, 1000000000000000))
    posSize[3] = fitted[1]
    textBoxElem.setPosSize(tuple(posSize))
    return posSize[3]


if GL or RF:
    from .pluginwindow import QuilletWindow  # noqa: E402,F401
    from .designername import askDesignerNameUI  # noqa: E402,F401


def _bindEngineModules():
    """The engine's modules reach this module's names through a namespace while it is being set up
    (`pipeline.EngineNamespace`); from here on they read them from this module itself: the same
    names, without a call of the namespace for each."""
    import sys

    from .pipeline import EngineNamespace

    engineModule = sys.modules[__name__]
    prefix = __package__ + "."
    for name, module in list(sys.modules.items()):
        if name.startswith(prefix) and isinstance(getattr(module, "Q", None), EngineNamespace):
            module.Q = engineModule


_bindEngineModules()
