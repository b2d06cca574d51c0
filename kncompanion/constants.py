"""Where the companion and the Kerniva application meet, and the companion's fixed keys and names.

Every name is a function, called each time its value is needed. The shared folder is the
application's: `$XDG_DATA_HOME/Kerniva/.Kerniva` (by default ~/.local/share/Kerniva/.Kerniva).
"""
import os
import pwd


def _homeFolder():
    # As the application finds it: $HOME when it is an absolute path, else the user's entry in the
    # password database.
    home = os.environ.get("HOME")
    if home and os.path.isabs(home):
        return home
    try:
        home = pwd.getpwuid(os.getuid()).pw_dir
    except KeyError:
        home = None
    return home if home and os.path.isabs(home) else "/"


def _dataHome():
    dataHome = os.environ.get("XDG_DATA_HOME")
    if not dataHome or not os.path.isabs(dataHome):
        dataHome = os.path.join(_homeFolder(), ".local", "share")
    return dataHome


# The shared folders and files

def appFolder():
    return os.path.join(_dataHome(), "Kerniva", ".Kerniva")


def _requestsFolder():
    return os.path.join(appFolder(), "Requests from KN")


def requestFolder(pluginID):
    return os.path.join(_requestsFolder(), "%s " % pluginID)


def requestFilePath(pluginID):
    return os.path.join(requestFolder(pluginID), "%s.json" % pluginID)


def fontsInUseFilePath():
    return os.path.join(_requestsFolder(), "fontsInUse.json")


def exportFolder():
    return os.path.join(appFolder(), "Exports from Plugins")


def openProjectsFolder():
    return os.path.join(appFolder(), "Open Projects")


def newSavedProjectsFolder():
    return os.path.join(appFolder(), "New Projects")


def liveFontsExportFolder():
    return os.path.join(appFolder(), "Live Font Exports")


# The application and the user

def kernivaBundleID():
    return "com.kerniva.Kerniva"


def userHomeDirectoryName():
    return os.path.basename(os.path.normpath(_homeFolder()))


# Keys of the companion's values on fonts and instances. The instance keys are saved in font
# files and must never change.

def kFontProjectID():
    return "com.kerniva.fontProjectID"


def kInstanceID():
    return "com.kerniva.instanceID"


def kInstanceIDCustomParameter():
    return "Kerniva Instance ID"


def kFreshSnapshotRequestID():
    return "com.kerniva.freshSnapshotRequestID"


# Names of what has none

def fallbackFamilyName():
    return "Untitled Font"


def fallbackStyleName():
    return "Untitled Style"


def fallbackMasterName():
    return "Untitled Master"


def fallbackExportName():
    return "Untitled Instance"


def ufoSingleStyleID():
    return "6F1C3A52-8B7D-4E2A-9C41-0D5E7B3F9A18"
