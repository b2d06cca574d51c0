"""The records of the font projects open in the editor, and the survey of its open fonts that fills
them: the text of the open-projects record that the application reads."""
import json
import traceback
from enum import Enum

from AppKit import NSURL

from . import constants
from . import hostshim
from .venue import *  # noqa: F401,F403
from . import utilities


class FontProjectType(Enum):
    GLYPHSFORMAT3 = "GlyphsFormat3"
    UFO = "UFO"


class FontProject(object):

    def __init__(self, id, type, familyName, filePath, styles, hasUnsavedChanges=False, freshSnapshot=None):
        self.id = id
        self.type = type
        self.familyName = familyName
        self.filePath = filePath
        self.styles = styles
        self.hasUnsavedChanges = hasUnsavedChanges
        self.freshSnapshot = freshSnapshot

    def asDict(self):
        record = {}
        record["id"] = self.id
        record["type"] = self.type.value
        record["familyName"] = self.familyName
        record["hasUnsavedChanges"] = self.hasUnsavedChanges
        record["fileURL"] = NSURL.fileURLWithPath_(self.filePath).absoluteString() if self.filePath else None
        record["styles"] = [style.asDict() for style in self.styles]
        if self.freshSnapshot:
            record["freshSnapshot"] = self.freshSnapshot
        return record

    def asJSON(self):
        try:
            return json.dumps(self.asDict(), sort_keys=True, indent=2, ensure_ascii=False)
        except Exception:
            utilities.log("Error while encoding font project:\n", traceback.format_exc())
            return None


class FontProjectStyleType(Enum):
    SOURCE = "source"
    STATICINSTANCE = "staticInstance"
    VARIABLEINSTANCE = "variableInstance"
    ICONSET = "iconSet"
    PARTICLESETTINGS = "particleSettings"
    GENERIC = "generic"


class FontProjectStyle(object):

    def __init__(self, id, parentID, styleName, type, active, info):
        self.id = id
        self.parentID = parentID
        self.styleName = styleName
        self.type = type
        self.active = active
        self.info = info

    def asDict(self):
        record = {}
        record["id"] = self.id
        record["parentID"] = self.parentID
        record["styleName"] = self.styleName
        record["type"] = self.type.value
        record["active"] = self.active
        record["info"] = self.info
        return record


fallbackFamilyName = constants.fallbackFamilyName()
ufoSingleStyleID = constants.ufoSingleStyleID()


def allOpenFontProjectsAsJSON():
    try:
        projects = prepFontProjectsForAllOpenFonts() or []
        projectDicts = [project.asDict() for project in projects]
    except Exception:
        utilities.reportFailure("Issue prepping info about open fonts:")
        return None
    return utilities.encodeJSON(projectDicts)


def _glyphsProject(font, projectID):
    hostshim.ensureNoDuplicateInstanceIDs(font)
    masterStyles = []
    for master in font.masters:
        try:
            style = createFontProjectStyleFromGSFontMaster(master, projectID)
        except Exception:
            utilities.log("Issue getting info from a master:")
            utilities.reportFailure(master)
            continue
        if style:
            masterStyles.append(style)
    instanceStyles = []
    for instanceIndex, instance in enumerate(font.instances):
        try:
            style = createFontProjectStyleFromGSInstance(instance, instanceIndex, projectID)
        except Exception:
            utilities.log("Issue getting info from instance", instanceIndex)
            utilities.reportFailure(instance)
            continue
        if style is not None:
            instanceStyles.append(style)
    familyName = (hostshim.getNameProperty("familyNames", font) or font.familyName or fallbackFamilyName)
    return FontProject(id=projectID, type=FontProjectType.GLYPHSFORMAT3, familyName=familyName,
                       filePath=font.filepath, styles=masterStyles + instanceStyles,
                       hasUnsavedChanges=hostshim.documentHasUnsavedChanges(font))


def _roboFontProject(font, projectID):
    info = hostshim.assembleFontInfo(font)
    style = FontProjectStyle(id=ufoSingleStyleID, parentID=projectID, styleName=info.get("styleName"),
                             type=FontProjectStyleType.GENERIC, active=True, info=info)
    return FontProject(id=projectID, type=FontProjectType.UFO, familyName=info.get("familyName"),
                       filePath=font.path, styles=[style],
                       hasUnsavedChanges=hostshim.documentHasUnsavedChanges(font),
                       freshSnapshot=hostshim.getFontTempData(font, constants.kFreshSnapshotRequestID()))


def prepFontProjectsForAllOpenFonts():
    projects = []
    try:
        openFonts = hostshim.allOpenFonts()
        if not openFonts:
            return projects
        for font in openFonts:
            if font is None:
                continue
            projectID = hostshim.getID(font)
            if GL and projectID:  # noqa: F405
                projects.append(_glyphsProject(font, projectID))
            elif RF and projectID:  # noqa: F405
                projects.append(_roboFontProject(font, projectID))
    except Exception:
        utilities.reportFailure("Issue getting info about open fonts:")
        return None
    return projects


def createFontProjectStyleFromGSFontMaster(master, parentID):
    info = hostshim.assembleFontInfo(master)
    return FontProjectStyle(id=master.id, parentID=parentID, styleName=info.get("styleName"),
                            type=FontProjectStyleType.SOURCE, active=True, info=info)


def createFontProjectStyleFromGSInstance(instance, instanceIndex, parentID):
    GLYPHS_INSTANCE_TYPE_ICON = 3
    GLYPHS_INSTANCE_TYPE_PARTICLE = 4
    specialTypes = {GLYPHS_INSTANCE_TYPE_ICON: FontProjectStyleType.ICONSET,
                    GLYPHS_INSTANCE_TYPE_PARTICLE: FontProjectStyleType.PARTICLESETTINGS}
    try:
        instanceType = instance.type
    except Exception:
        instanceType = GlyphsApp.INSTANCETYPESINGLE  # noqa: F405
    try:
        specialType = specialTypes.get(instanceType)
    except TypeError:
        specialType = None
    try:
        instanceID = hostshim.getInstanceID(instance)
    except Exception:
        instanceID = None
    if instanceID is None:
        return None
    try:
        active = instance.active
    except Exception:
        active = True
    if specialType is not None:
        styleName = hostshim.getStyleName(instance)
        return FontProjectStyle(id=instanceID, parentID=parentID, styleName=styleName, type=specialType,
                                active=active, info={"styleName": styleName})
    styleType = (FontProjectStyleType.VARIABLEINSTANCE if instanceType == GlyphsApp.INSTANCETYPEVARIABLE  # noqa: F405
                 else FontProjectStyleType.STATICINSTANCE)
    info = hostshim.assembleFontInfo(instance)
    return FontProjectStyle(id=instanceID, parentID=parentID, styleName=info.get("styleName"), type=styleType,
                            active=active, info=info)
