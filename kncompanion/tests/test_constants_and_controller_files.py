import json
import os
import pwd
import sys
import types

import pytest

from kncompanion import constants, utilities
from kncompanion.companion import KernivaCompanion

def readText(path):
    with open(path, encoding="utf-8") as handle:
        return handle.read()


PLUGIN_ID = "R com.typemytype.robofont4 ##SL##Applications##SL##RoboFont.app"


# The constants module

def test_shared_folders_lie_in_the_application_data_folder(home):
    appFolder = str(home / ".local/share/Kerniva/.Kerniva")
    requests = os.path.join(appFolder, "Requests from KN")
    expected = {
        "appFolder": appFolder,
        "fontsInUseFilePath": os.path.join(requests, "fontsInUse.json"),
        "exportFolder": os.path.join(appFolder, "Exports from Plugins"),
        "openProjectsFolder": os.path.join(appFolder, "Open Projects"),
        "newSavedProjectsFolder": os.path.join(appFolder, "New Projects"),
        "liveFontsExportFolder": os.path.join(appFolder, "Live Font Exports"),
    }
    assert {name: getattr(constants, name)() for name in expected} == expected
    assert constants.requestFolder(PLUGIN_ID) == os.path.join(requests, PLUGIN_ID + " ")
    assert constants.requestFilePath(PLUGIN_ID) == os.path.join(requests, PLUGIN_ID + " ", PLUGIN_ID + ".json")


@pytest.mark.parametrize("dataHome, expected", [
    ("/srv/data", "/srv/data/Kerniva/.Kerniva"),
    ("", "{home}/.local/share/Kerniva/.Kerniva"),
    ("relative/data", "{home}/.local/share/Kerniva/.Kerniva"),
])
def test_the_data_folder_follows_the_environment_at_every_call(home, monkeypatch, dataHome, expected):
    monkeypatch.setenv("XDG_DATA_HOME", dataHome)
    assert constants.appFolder() == expected.format(home=home)


@pytest.mark.parametrize("homeValue", ["", "relative/home", None])
def test_a_home_that_is_not_an_absolute_path_gives_way_to_the_password_database(monkeypatch, homeValue):
    # The application reads $HOME only when it is absolute; both sides must name the same folder.
    monkeypatch.delenv("XDG_DATA_HOME")
    if homeValue is None:
        monkeypatch.delenv("HOME")
    else:
        monkeypatch.setenv("HOME", homeValue)
    userHome = pwd.getpwuid(os.getuid()).pw_dir
    assert constants.appFolder() == os.path.join(userHome, ".local/share/Kerniva/.Kerniva")
    assert constants.userHomeDirectoryName() == os.path.basename(userHome.rstrip("/"))


def test_keys_and_names_are_fixed_texts(home):
    names = ["kFontProjectID", "kInstanceID", "kInstanceIDCustomParameter", "kFreshSnapshotRequestID",
             "kernivaBundleID", "fallbackFamilyName", "fallbackStyleName", "fallbackMasterName",
             "fallbackExportName", "ufoSingleStyleID"]
    values = [getattr(constants, name)() for name in names]
    assert all(isinstance(value, str) and value for value in values)
    assert values == [getattr(constants, name)() for name in names]
    assert len(set(values[:4])) == 4
    assert constants.userHomeDirectoryName() == home.name


# The controller's files

@pytest.fixture
def controller(home):
    os.makedirs(constants.requestFolder(PLUGIN_ID))
    companion = KernivaCompanion()
    companion.id = PLUGIN_ID
    companion.requestsFilePath = constants.requestFilePath(PLUGIN_ID)
    companion.fontsInUseFilePath = constants.fontsInUseFilePath()
    companion.latestOpenProjectsJSON = ""
    return companion


def test_missing_request_and_fonts_in_use_files_are_created_empty(controller):
    controller.ensureRequestFileExists()
    controller.ensureFontsInUseFileExists()
    for path in (controller.requestsFilePath, controller.fontsInUseFilePath):
        with open(path, "rb") as handle:
            assert handle.read() == b""


def test_existing_files_are_left_alone(controller):
    with open(controller.requestsFilePath, "w") as handle:
        handle.write('{"id": "A"}')
    with open(controller.fontsInUseFilePath, "w") as handle:
        handle.write("{}")
    controller.ensureRequestFileExists()
    controller.ensureFontsInUseFileExists()
    assert readText(controller.requestsFilePath) == '{"id": "A"}'
    assert readText(controller.fontsInUseFilePath) == "{}"


def test_a_file_that_cannot_be_made_is_reported(controller, logged):
    controller.requestsFilePath = os.path.join(constants.appFolder(), "missing folder", "x.json")
    controller.ensureRequestFileExists()
    assert logged[0] == "Kerniva Companion: Error while logging:"
    assert not os.path.exists(os.path.dirname(controller.requestsFilePath))


class Survey:
    """Stands in for the editor access and the survey of open fonts."""

    def __init__(self):
        self.texts = []
        self.idCalls = 0

    def openProjectIDs(self):
        self.idCalls += 1

    def allOpenFontProjectsAsJSON(self):
        return self.texts.pop(0)


@pytest.fixture
def survey(monkeypatch):
    from kncompanion import companion
    fake = Survey()
    for name in ("hostshim", "workrecord"):
        module = types.ModuleType("kncompanion." + name)
        module.openProjectIDs = fake.openProjectIDs
        module.allOpenFontProjectsAsJSON = fake.allOpenFontProjectsAsJSON
        module.pluginID = module.fontEditorVersionIsCompatible = lambda: None
        monkeypatch.setattr(companion, name, module)
    return fake


def recordPath():
    return os.path.join(constants.openProjectsFolder(), PLUGIN_ID + ".json")


def test_the_open_projects_record_is_written_when_its_text_changes(controller, survey, logged):
    record = utilities.encodeJSON([{"id": "P", "familyName": "Caf\u00e9"}])
    survey.texts = [record, record, "[]", None, ""]
    for _ in range(5):
        assert controller.saveOpenFontProjectsAsJSONFile() is None
    assert survey.idCalls == 5
    # The folder was made in the first call; None and the empty text keep the last record.
    assert readText(recordPath()) == "[]"
    assert controller.latestOpenProjectsJSON == "[]"
    assert logged == []


def test_an_unchanged_text_is_not_written_again(controller, survey):
    record = utilities.encodeJSON([{"id": "P"}])
    survey.texts = [record, record]
    controller.saveOpenFontProjectsAsJSONFile()
    os.remove(recordPath())
    controller.saveOpenFontProjectsAsJSONFile()
    assert not os.path.exists(recordPath())


def test_without_the_shared_folder_nothing_is_made_and_every_call_tries_again(home, survey, logged):
    companion = KernivaCompanion()
    companion.id = PLUGIN_ID
    companion.latestOpenProjectsJSON = ""
    survey.texts = ["[]", "[]"]
    companion.saveOpenFontProjectsAsJSONFile()
    companion.saveOpenFontProjectsAsJSONFile()
    assert not os.path.exists(constants.appFolder())
    assert logged.count("Kerniva Companion: Issue logging the open font projects") == 2
    assert companion.latestOpenProjectsJSON == ""


def test_the_record_is_replaced_whole(controller, survey):
    os.makedirs(constants.openProjectsFolder())
    with open(recordPath(), "w") as handle:
        handle.write("x" * 10000)
    survey.texts = ['[\n  {\n    "id": "P"\n  }\n]']
    controller.saveOpenFontProjectsAsJSONFile()
    assert json.loads(readText(recordPath())) == [{"id": "P"}]
    assert os.listdir(constants.openProjectsFolder()) == [PLUGIN_ID + ".json"]
