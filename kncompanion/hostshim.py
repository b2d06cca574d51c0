"""The companion's one way into the font editor: fonts, documents, temporary data, identifiers of
projects and instances, and the style info that the open-project records publish, in Glyphs and in
RoboFont alike. Every operation asks at each call which editor it runs in."""
import re
import traceback  # noqa: F401

from . import constants
from .venue import *  # noqa: F401,F403
from . import utilities

import importlib

importlib.reload(utilities)
importlib.reload(constants)

_MINIMUM_GLYPHS_VERSION = "3.1.1"
_MINIMUM_GLYPHS_BUILD = 3148
_VERSION_PLACEHOLDER = "{{{version}}}"


def _report(message):
    utilities.reportFailure(message, dashWhenUnlogged=False)


def _firstNonEmpty(*sources):
    """The first source (called in order, each only when those before were empty) whose value is
    true; else the last source's value, unchanged."""
    value = None
    for source in sources:
        value = source()
        if value:
            return value
    return value


def _isMaster(style):
    return GL and isinstance(style, GlyphsApp.GSFontMaster)  # noqa: F405


def _isInstance(style):
    return GL and isinstance(style, GlyphsApp.GSInstance)  # noqa: F405


def _isRoboFontFont(style):
    return RF and isinstance(style, roboFont.RFont)  # noqa: F405


# The editor as a whole

def kernivaIsRunning():
    try:
        from AppKit import NSRunningApplication
        runningApps = NSRunningApplication.runningApplicationsWithBundleIdentifier_(constants.kernivaBundleID())
        return len(runningApps) > 0
    except Exception:
        return True


def fontEditorVersionIsCompatible():
    try:
        if RF:  # noqa: F405
            return True
        if GL:  # noqa: F405
            buildNumber = GlyphsApp.Glyphs.buildNumber  # noqa: F405
            if isinstance(buildNumber, bool):
                raise TypeError("a build number is a whole number")
            if isinstance(buildNumber, str):
                if not buildNumber.isdigit():
                    raise ValueError("a build number is a whole number")
                buildNumber = int(buildNumber)
            elif not isinstance(buildNumber, int):
                raise TypeError("a build number is a whole number")
            versionString = GlyphsApp.Glyphs.versionString  # noqa: F405
            isCompatible = buildNumber >= _MINIMUM_GLYPHS_BUILD
            if not isCompatible:
                utilities.log("The Kerniva Companion Plugin requires Glyphs " + _MINIMUM_GLYPHS_VERSION
                              + " (build " + str(_MINIMUM_GLYPHS_BUILD) + ") or later.\nCurrently running version "
                              + str(versionString) + " (build " + str(buildNumber) + ").")
            return isCompatible
        return None
    except Exception:
        return None


def pluginID():
    pluginID = None
    if RF:  # noqa: F405
        pluginID = "R"
    elif GL:  # noqa: F405
        pluginID = "G"
    try:
        from AppKit import NSBundle
        bundlePath = NSBundle.mainBundle().bundlePath()
        bundleIdentifier = NSBundle.mainBundle().bundleIdentifier()
        if bundlePath and bundleIdentifier:
            pluginID = pluginID + " " + str(bundleIdentifier) + " " + str(bundlePath)
            homeName = constants.userHomeDirectoryName()
            # An empty name (a home folder of "/") would be "found" between every two characters.
            escaped = pluginID.replace(homeName, "##USER##") if homeName else pluginID
            escaped = escaped.replace("/", "##SL##").replace(":", "##CO##")
            pluginID = escaped
    except Exception:
        pass
    return pluginID


# Open fonts, documents and temporary data

def allOpenFonts():
    try:
        if RF:  # noqa: F405
            return roboFont.AllFonts()  # noqa: F405
        if GL:  # noqa: F405
            try:
                return GlyphsApp.Glyphs.fonts  # noqa: F405
            except TypeError:
                return [doc.font for doc in GlyphsApp.Glyphs.fontDocuments()]  # noqa: F405
        raise RuntimeError("No font editor to ask for its fonts.")
    except Exception:
        _report("Issue getting open fonts.")
        return None


def getFontTempData(fontObj, key):
    try:
        if GL:  # noqa: F405
            return fontObj.tempData[key]
        if RF:  # noqa: F405
            return fontObj.knTempData[key]
    except Exception:
        return None
    return None


def setFontTempData(fontObj, key, newValue):
    if not (GL or RF):  # noqa: F405
        return None
    try:
        if GL:  # noqa: F405
            fontObj.tempData[key] = newValue
        else:
            fontObj.knTempData[key] = newValue
        return True
    except Exception:
        _report("Issue setting temporary data for a font.")
        return False


def getFontFilePath(fontObj):
    try:
        if GL:  # noqa: F405
            return fontObj.filepath
        if RF:  # noqa: F405
            return fontObj.path
    except Exception:
        return None
    return None


def documentHasUnsavedChanges(fontObj):
    if RF:  # noqa: F405
        try:
            if not fontObj.path:
                return True
            document = fontObj.document()
            if document is None:
                return True
            return bool(document.isDocumentEdited())
        except Exception:
            return True
    try:
        if GL:  # noqa: F405
            document = fontObj.parent
            if document is not None:
                return bool(document.isDocumentEdited())
    except Exception:
        pass
    return False


# Instance data stores and instance identifiers

def _instanceStore(storeName):
    def getter(instance, key):
        if not GL:  # noqa: F405
            return None
        try:
            return getattr(instance, storeName)[key]
        except Exception:
            return None
    return getter


def _instanceStoreWriter(storeName, failureMessage):
    def setter(instance, key, newValue):
        if not GL:  # noqa: F405
            return False
        try:
            getattr(instance, storeName)[key] = newValue
            return True
        except Exception:
            _report(failureMessage)
            return False
    return setter


getInstanceTempData = _instanceStore("tempData")
setInstanceTempData = _instanceStoreWriter("tempData", "Issue setting temporary data for an instance.")
getInstanceUserData = _instanceStore("userData")
setInstanceUserData = _instanceStoreWriter("userData", "Issue setting data for an instance.")


def getInstanceIDCustomParameter(instance):
    if not GL:  # noqa: F405
        return None
    try:
        parameterName = constants.kInstanceIDCustomParameter()
        for parameter in instance.customParameters:
            if parameter.name == parameterName:
                return parameter.value
    except Exception:
        return None
    return None


def setInstanceIDCustomParameter(instance, newValue):
    if not GL:  # noqa: F405
        return False
    try:
        instance.customParameters[constants.kInstanceIDCustomParameter()] = newValue
        return True
    except Exception:
        _report("Issue setting cp data for an instance.")
        return False


def getInstanceID(instance):
    idKey = constants.kInstanceID()
    userDataID = getInstanceUserData(instance, idKey)
    customParameterID = getInstanceIDCustomParameter(instance)
    tempDataID = getInstanceTempData(instance, idKey)
    foundID = userDataID or customParameterID or tempDataID or None
    if customParameterID:
        del instance.customParameters[constants.kInstanceIDCustomParameter()]
        setInstanceUserData(instance, idKey, customParameterID)
    if foundID:
        return foundID
    newID = utilities.generateUUID()
    if setInstanceTempData(instance, idKey, newID):
        return newID
    utilities.log("Could not identify an instance.")
    return None


# Project identifiers and lookup

def getID(fontObj):
    return getFontTempData(fontObj=fontObj, key=constants.kFontProjectID())


def setID(fontObj, newID):
    return setFontTempData(fontObj=fontObj, key=constants.kFontProjectID(), newValue=newID)


def openProjectIDs(assignIDIfMissing=True):
    projectIDs = []
    for font in allOpenFonts() or []:
        existingID = getID(font)
        if existingID:
            projectIDs.append(existingID)
            continue
        if not assignIDIfMissing:
            continue
        newID = utilities.generateUUID()
        if setID(font, newID):
            projectIDs.append(newID)
    return projectIDs


def getProjectByID(id):
    for font in allOpenFonts() or []:
        if id == getID(font):
            return font
    return None


def getInstanceByID(instanceID, parentFont):
    try:
        if not GL:  # noqa: F405
            return None
        matches = [instance for instance in parentFont.instances if getInstanceID(instance) == instanceID]
        if len(matches) > 1:
            ensureNoDuplicateInstanceIDs(parentFont)
        return matches[0] if matches else None
    except Exception:
        utilities.reportFailure("Issue finding an instance:")
        return None


def ensureNoDuplicateInstanceIDs(parentFont):
    try:
        if not GL:  # noqa: F405
            return None
        seenIDs = []
        for instance in parentFont.instances:
            thisInstanceID = getInstanceID(instance)
            if thisInstanceID in seenIDs:
                del instance.userData[constants.kInstanceID()]
                del instance.customParameters[constants.kInstanceIDCustomParameter()]
                newID = utilities.generateUUID()
                setInstanceTempData(instance, constants.kInstanceID(), newID)
                seenIDs.append(newID)
            else:
                seenIDs.append(thisInstanceID)
    except Exception:
        utilities.reportFailure("Issue reconciling duplicate instances")
    return None


# The style info record and name properties

def assembleFontInfo(style):
    info = {}
    info["familyName"] = getFamilyName(style)
    info["styleName"] = getStyleName(style)
    info["designerName"] = getDesignerName(style)
    info["version"] = getVersionString(style)
    info["upm"] = getUPM(style)
    info["verticalMetrics"] = getVerticalMetrics(style)
    info["fontWeight"] = getWeight(style)
    info["fontWidth"] = getWidthClass(style)
    info["fontSlant"] = getItalicAngle(style)
    info["axisValues"] = getAxisValues(style)
    internalName = getInternalName(style)
    if internalName != info["styleName"]:
        info["internalName"] = internalName
    return info


def getNameProperty(propertyName, fontOrInstance):
    try:
        found = None
        for entry in fontOrInstance.properties:
            if entry.key == propertyName:
                found = entry
                break
        if found is None:
            return None
        values = list(found.values)
        preferred = None
        for languageTag in ("dflt", "ENG"):
            for value in reversed(values):
                if value.languageTag == languageTag:
                    preferred = value
                    break
            if preferred is not None:
                break
        if preferred is not None and isinstance(preferred.value, str) and len(preferred.value) >= 1:
            return preferred.value
        if values:
            return values[0].value
        return None
    except Exception:
        utilities.reportFailure("Kerniva: Error getting " + str(propertyName) + " name property for a style:")
        return None


def getFamilyName(style):
    if GL:  # noqa: F405
        if _isMaster(style):
            return _firstNonEmpty(lambda: getNameProperty("familyNames", style.font), lambda: style.font.familyName)
        if _isInstance(style):
            return _firstNonEmpty(lambda: getNameProperty("familyNames", style),
                                  lambda: getNameProperty("preferredFamilyNames", style),
                                  lambda: getNameProperty("familyNames", style.font),
                                  lambda: style.font.familyName)
        return None
    if _isRoboFontFont(style):
        return _firstNonEmpty(lambda: style.info.openTypeNamePreferredFamilyName, lambda: style.info.familyName,
                              constants.fallbackFamilyName)
    return None


def getStyleName(style):
    if GL:  # noqa: F405
        if _isMaster(style):
            return _firstNonEmpty(lambda: style.name, constants.fallbackMasterName)
        if _isInstance(style):
            return _firstNonEmpty(lambda: getNameProperty("styleNames", style),
                                  lambda: getNameProperty("preferredSubfamilyNames", style),
                                  lambda: style.name, constants.fallbackExportName)
        return None
    if _isRoboFontFont(style):
        return _firstNonEmpty(lambda: style.info.openTypeNamePreferredSubfamilyName, lambda: style.info.styleName,
                              constants.fallbackStyleName)
    return None


def getInternalName(style):
    if GL:  # noqa: F405
        if _isMaster(style) or _isInstance(style):
            return style.name
        return None
    if _isRoboFontFont(style):
        return style.info.styleName
    return None


# Version, designer, weight and width

def _formattedVersion(major, minor):
    return "%s.%s" % (major, str(minor).zfill(3))


def _wholeNumber(value):
    if isinstance(value, str):
        return int(value)
    if isinstance(value, bool) or not isinstance(value, int):
        if isinstance(value, float) and value.is_integer():
            return int(value)
        raise TypeError("not a whole number: %r" % (value,))
    return value


def _singleProperty(source, key):
    for entry in source.properties:
        if entry.key == key:
            return entry
    return None


def getVersionString(style):
    if GL:  # noqa: F405
        font = style.font
        major, minor = font.versionMajor, font.versionMinor
        isInstance = _isInstance(style)
        if isInstance:
            if style.customParameters["versionMajor"] is not None:
                major = style.customParameters["versionMajor"]
            if style.customParameters["versionMinor"] is not None:
                minor = style.customParameters["versionMinor"]
        formatted = _formattedVersion(_wholeNumber(major), _wholeNumber(minor))
        for source in ([style, font] if isInstance else [font]):
            entry = _singleProperty(source, "versionString")
            if entry is None:
                continue
            value = entry.value
            if _VERSION_PLACEHOLDER in value:
                return value.replace(_VERSION_PLACEHOLDER, formatted)
            if re.search(r"\d+\.\d+", value):
                return value
            return formatted
        return formatted
    if _isRoboFontFont(style):
        try:
            major, minor = style.info.versionMajor, style.info.versionMinor
            if major is None or minor is None:
                return None
            return "%s.%s" % (major, str(minor).zfill(3))
        except Exception:
            return None
    return None


def getDesignerName(style):
    if GL:  # noqa: F405
        font = style.font
        if _isMaster(style):
            return getNameProperty("designers", font)
        if _isInstance(style):
            return _firstNonEmpty(lambda: getNameProperty("designers", style), lambda: getNameProperty("designers", font))
        return None
    if _isRoboFontFont(style):
        try:
            return style.info.openTypeNameDesigner
        except Exception:
            try:
                return style.info.designer
            except Exception:
                return None
    return None


def getWeight(style):
    if GL:  # noqa: F405
        return style.weightClass if _isInstance(style) else None
    if _isRoboFontFont(style):
        return style.info.openTypeOS2WeightClass
    return None


def getWidthClass(style):
    if GL:  # noqa: F405
        return style.widthClass if _isInstance(style) else None
    if _isRoboFontFont(style):
        return style.info.openTypeOS2WidthClass
    return None


# Vertical metrics, italic angle and units per em

def _roundHalfEven(value):
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise TypeError("not a number: %r" % (value,))
    return int(round(value))


def _verticalMetrics(source, typoAscender, typoDescender):
    metrics = {}
    metrics["ascender"] = typoAscender if typoAscender else source.ascender
    metrics["capHeight"] = source.capHeight
    metrics["xHeight"] = source.xHeight
    metrics["descender"] = typoDescender if typoDescender else source.descender
    return metrics


def _interpolatedMaster(instance, readAngle=False):
    """The instance's master from the font's interpolation, its proxy or its interpolated font, each
    tried when the one before failed; with `readAngle`, the master's italic angle instead."""
    def fromFont():
        master = instance.font.interpolateFontMaster_interpolation_scale_thin_error_(
            instance, instance.instanceInterpolations, 1, True, None)[0]
        master.font = instance.font
        return master

    sources = (fromFont, lambda: instance.interpolatedFontProxy.masters[0],
               lambda: instance.interpolatedFont.masters[0])
    for index, source in enumerate(sources):
        try:
            master = source()
            return master.italicAngle if readAngle else master
        except Exception:
            if index == len(sources) - 1:
                raise


def getVerticalMetrics(style):
    if GL:  # noqa: F405
        try:
            typoAscender = style.customParameters["typoAscender"]
            typoDescender = style.customParameters["typoDescender"]
            if typoAscender:
                typoAscender = _roundHalfEven(typoAscender)
            if typoDescender:
                typoDescender = _roundHalfEven(typoDescender)
        except Exception:
            typoAscender = typoDescender = None
        if _isMaster(style):
            return _verticalMetrics(style, typoAscender, typoDescender)
        if _isInstance(style) and style.type != GlyphsApp.INSTANCETYPEVARIABLE:  # noqa: F405
            style.font
            try:
                instanceAsMaster = _interpolatedMaster(style)
            except Exception:
                _report("Issue getting vertical metrics from proxy of instance %s" % (style.name,))
                # No master to measure: the style keeps its record, without vertical metrics.
                return None
            try:
                if typoAscender is None:
                    typoAscender = instanceAsMaster.customParameters["typoAscender"]
                    if typoAscender:
                        typoAscender = _roundHalfEven(typoAscender)
                if typoDescender is None:
                    typoDescender = instanceAsMaster.customParameters["typoDescender"]
                    if typoDescender:
                        typoDescender = _roundHalfEven(typoDescender)
            except Exception:
                utilities.log("Issue getting typo vertical metric custom parameter from instance", style.name)
            return _verticalMetrics(instanceAsMaster, typoAscender, typoDescender)
        return None
    if RF:  # noqa: F405
        try:
            typoAscender = style.info.openTypeOS2TypoAscender
            typoDescender = style.info.openTypeOS2TypoDescender
        except Exception:
            typoAscender = typoDescender = None
        return _verticalMetrics(style.info, typoAscender, typoDescender)
    return None


def _negated(angle):
    return angle * -1


def getItalicAngle(style):
    if GL:  # noqa: F405
        style.font
        if _isMaster(style):
            return _negated(style.italicAngle)
        if _isInstance(style):
            if style.type == GlyphsApp.INSTANCETYPEVARIABLE:  # noqa: F405
                return 0
            try:
                explicitAngle = style.customParameters["italicAngle"]
                if isinstance(explicitAngle, bool) or not isinstance(explicitAngle, (int, float, str)):
                    raise TypeError("no explicit angle")
                return -float(explicitAngle)
            except Exception:
                pass
            try:
                return _negated(_interpolatedMaster(style, readAngle=True))
            except Exception:
                _report("Issue getting slant angle for instance %s" % (style.name,))
                return 0
        return None
    if _isRoboFontFont(style):
        return style.info.postscriptSlantAngle or style.info.italicAngle or 0
    return None


def getUPM(style):
    value = None
    if GL:  # noqa: F405
        font = style.font
        if _isMaster(style):
            value = font.upm
        elif _isInstance(style):
            value = font.upm
            for parameter in reversed(list(style.customParameters)):
                if parameter.name in ("Scale to UPM", "unitsPerEm"):
                    value = parameter.value
                    break
        else:
            return None
    elif _isRoboFontFont(style):
        value = style.info.unitsPerEm
    else:
        return None
    if not value:
        return None
    if isinstance(value, str):
        return int(value.strip())
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise TypeError("units per em must be a number: %r" % (value,))
    return int(value)


# Axis values and axis mappings

def convertInternalAxisValueToExternal(axisTag, targetInternalAxisValue, axisMapping):
    try:
        points = axisMapping.get(axisTag)
        if not points:
            return None
        closestLessThan = None
        closestGreaterThan = None
        for externalValue, internalValue in points.items():
            if internalValue == targetInternalAxisValue:
                return externalValue
            if internalValue < targetInternalAxisValue:
                if closestLessThan is None or closestLessThan[0] < internalValue:
                    closestLessThan = (internalValue, externalValue)
            elif internalValue > targetInternalAxisValue:
                if closestGreaterThan is None or closestGreaterThan[0] > internalValue:
                    closestGreaterThan = (internalValue, externalValue)
        if closestLessThan is None:
            return closestGreaterThan[1]
        if closestGreaterThan is None:
            return closestLessThan[1]
        targetPercentageInMappingRange = (float(targetInternalAxisValue - closestLessThan[0])
                                          / float(closestGreaterThan[0] - closestLessThan[0]))
        return targetPercentageInMappingRange * (closestGreaterThan[1] - closestLessThan[1]) + closestLessThan[1]
    except Exception:
        _report("Kerniva: Issue converting " + str(axisTag)
                + " axis value based on the font's Axis Mappings custom parameter.")
        return None


def getAxisValues(style):
    if not (_isInstance(style) or _isMaster(style)):
        return None
    axisValues = {}
    try:
        font = style.font
        axisMapping = {}
        mappings = font.customParameters["Axis Mappings"]
        if mappings:
            for axisTag, points in dict(mappings).items():
                axisMapping[axisTag] = dict(points)
        internalValues = style.axes
        valueCount = len(internalValues)
        axisNamesToTags = {}
        for axis in font.axes:
            axisNamesToTags[axis.name] = axis.axisTag

        def getAxisLocations(masterOrInstance):
            locations = {}
            entries = masterOrInstance.customParameters["Axis Location"]
            if entries:
                for entry in entries:
                    try:
                        entry = dict(entry)
                        axisTag = axisNamesToTags.get(entry["Axis"])
                        if axisTag:
                            locations[axisTag] = entry["Location"]
                    except Exception:
                        try:
                            utilities.reportFailure("Kerniva: Issue getting Axis Location custom parameter value ("
                                                    + str(masterOrInstance.name) + ").", dashWhenUnlogged=False)
                        except Exception:
                            pass
            return locations

        axisValues = getAxisLocations(style)
        fontAxes = list(font.axes)
        if len(axisValues) != len(fontAxes):
            for position, axis in enumerate(fontAxes):
                if position >= valueCount or axis.axisTag in axisValues:
                    continue
                internalValue = internalValues[position]
                external = convertInternalAxisValueToExternal(axis.axisTag, internalValue, axisMapping)
                # Only a conversion that gives nothing falls back: an external position of 0 is a
                # position like any other (a slant or width axis).
                axisValues[axis.axisTag] = external if external is not None else internalValue
    except Exception:
        _report("Kerniva: Issue getting Axis Values for (" + str(style.name) + ").")
    return axisValues
