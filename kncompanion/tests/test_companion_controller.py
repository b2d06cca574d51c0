"""The controller against the editor stand-ins: set-up, requests, fonts in use, reports and live export."""
import json
import os

import pytest

from kncompanion import constants

from .conftest import editorSources


def sharedFolders():
    for folder in (constants.exportFolder(), constants.openProjectsFolder(), constants.liveFontsExportFolder(),
                   os.path.dirname(constants.fontsInUseFilePath())):
        os.makedirs(folder, exist_ok=True)


@pytest.fixture
def makeController(home):
    def make():
        from kncompanion.companion import KernivaCompanion
        sharedFolders()
        return KernivaCompanion()
    return make


def answer(requestID):
    path = os.path.join(constants.exportFolder(), requestID + ".txt")
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as handle:
        return handle.read()


def request(requestID, action, parameters):
    return {"time": "2026-12-16-10-00-00", "id": requestID, "action": {action: parameters}}


# Set-up

def test_prechecks(editor, home, logged):
    from kncompanion.companion import KernivaCompanion
    editor("robofont")
    inert = KernivaCompanion()
    assert inert.safeToRun is False and not hasattr(inert, "courier"), "no shared folder yet"
    assert not os.path.exists(constants.newSavedProjectsFolder())
    sharedFolders()
    companion = KernivaCompanion()
    assert companion.safeToRun is True and companion.id == "R"
    assert os.path.isdir(constants.newSavedProjectsFolder()) and os.path.isdir(constants.requestFolder("R"))
    assert open(companion.requestsFilePath).read() == "" and open(companion.fontsInUseFilePath).read() == ""
    assert json.load(open(os.path.join(constants.openProjectsFolder(), "R.json"))) == []
    editor("none")
    assert KernivaCompanion().safeToRun is False


def test_old_glyphs_is_refused(editor, home, logged, monkeypatch):
    from kncompanion.companion import KernivaCompanion
    GlyphsApp = editor("glyphs")
    sharedFolders()
    monkeypatch.setattr(type(GlyphsApp.Glyphs), "buildNumber", 3147)
    assert KernivaCompanion().safeToRun is False
    assert "Kerniva Companion: Issue checking that font editor version is compatible." not in logged


# Requests

@pytest.mark.parametrize("incomplete", [
    {"id": "A", "time": None, "action": {"saveTemporaryUFO": {}}},
    {"id": "A", "action": {"saveTemporaryUFO": {}}},
    {"id": None, "time": "t", "action": {"saveTemporaryUFO": {}}},
    {"id": "A", "time": "t"},
    {"id": "", "time": "t", "action": {"saveTemporaryUFO": {}}},
    {"id": "..", "time": "t", "action": {"saveTemporaryUFO": {}}},
    {"id": "../../x", "time": "t", "action": {"saveTemporaryUFO": {}}},
])
def test_incomplete_and_unsafe_requests(editor, makeController, logged, incomplete):
    editor("robofont")
    companion = makeController()
    del logged[:]
    for _ in range(2):
        companion.handleRequest(incomplete)
    assert logged == ["Kerniva Companion: Incomplete request"] * 2
    assert os.listdir(constants.exportFolder()) == [] and companion.completedRequests == []


def test_unusable_action_members(editor, makeController, logged):
    editor("robofont")
    companion = makeController()
    del logged[:]
    for index, action in enumerate([{}, [], "saveTemporaryUFO"]):
        companion.handleRequest({"id": "U%d" % index, "time": "t", "action": action})
    assert logged == [] and os.listdir(constants.exportFolder()) == []
    assert [r["id"] for r in companion.completedRequests] == ["U0", "U1", "U2"]


@pytest.mark.parametrize("kind, action", [
    ("glyphs", "exportGenericStyle"), ("robofont", "exportInstance"), ("glyphs", "ExportInstance"),
])
def test_unrecognized_actions_are_answered(editor, makeController, logged, kind, action):
    editor(kind)
    companion = makeController()
    companion.handleRequest(request("77AA", action, {"projectID": "P", "format": "otf"}))
    assert answer("77AA") == ("This companion plugin doesn't support '%s'. Updating the plugin should fix this."
                              % action)
    assert "Kerniva Companion: Unrecognized action '%s'. This plugin may be out of date." % action in logged
    assert companion.completedRequests[-1]["id"] == "77AA"


def test_request_outcomes_and_duplicates(editor, makeController, logged, tmp_path):
    from kncompanion import hostshim
    roboFont = editor("robofont")
    companion = makeController()
    font = roboFont.OpenFont(editorSources().makeUFO(tmp_path / "A.ufo"))
    hostshim.setID(font, "P1")
    del logged[:]

    companion.handleRequest(request("R1", "exportGenericStyle", {"projectID": "P1", "format": "ttf",
                                                                 "requestID": "SOMETHING-ELSE",
                                                                 "isLiveFont": True}))
    assert answer("R1") == "" and os.path.isfile(os.path.join(constants.exportFolder(), "R1.ttf"))
    assert os.listdir(constants.liveFontsExportFolder()) == [], "a request cannot ask for a live export"
    assert logged[0] == "Kerniva Companion: Handling 'exportGenericStyle' request R1..."
    assert logged[-1].startswith("Kerniva Companion: Finished 'exportGenericStyle' request R1 in ")
    assert logged[-1].endswith("s.") and len(logged[-1].split(" in ")[1]) == len("0.00s.")

    os.remove(os.path.join(constants.exportFolder(), "R1.txt"))
    companion.handleRequest(request("R1", "exportGenericStyle", {"projectID": "P1", "format": "ttf"}))
    assert logged[-1] == "Kerniva Companion: Ignoring request R1 \u2014 already completed it."
    assert answer("R1") is None, "a completed request is not answered again"
    companion.currentRequest = {"id": "R9"}
    companion.handleRequest(request("R9", "saveTemporaryUFO", {"projectID": "P1"}))
    assert logged[-1] == "Kerniva Companion: Ignoring request R9 \u2014 already working on it."
    companion.currentRequest = None

    font.features.text = "feature liga { sub a by nothere; } liga;"
    companion.handleRequest(request("R2", "exportGenericStyle", {"projectID": "P1", "format": "otf"}))
    assert "nothere" in answer("R2"), "a report text is the answer"

    companion.handleRequest(request("R3", "saveTemporaryUFO", {"projectID": "P1", "fontProjectObj": "x"}))
    assert answer("R3") == "" and os.path.isdir(os.path.join(constants.exportFolder(), "R3.ufo"))
    assert "Kerniva Companion: Error running the action:" not in logged, "members of no parameter are dropped"
    companion.handleRequest(request("R4", "saveTemporaryUFO", {}))
    assert answer("R4") == "" and "Kerniva Companion: Error running the action:" in logged
    assert [r["id"] for r in companion.completedRequests] == ["R1", "R2", "R3", "R4"]
    assert companion.completedRequests[0]["action"]["exportGenericStyle"]["requestID"] == "R1"


def test_unsafe_format_stays_in_the_export_folder(editor, makeController, tmp_path):
    from kncompanion import hostshim
    roboFont = editor("robofont")
    companion = makeController()
    hostshim.setID(roboFont.OpenFont(editorSources().makeUFO(tmp_path / "A.ufo")), "P1")
    companion.handleRequest(request("R5", "exportGenericStyle", {"projectID": "P1", "format": "otf/../../../x"}))
    assert sorted(os.listdir(constants.exportFolder())) == ["R5.otf", "R5.txt"]


# Fonts in use

STYLES = [{"project": "P", "style": "S1"}, {"project": "P", "style": "S2"}, {"project": "Q", "style": "S3"}]


@pytest.mark.parametrize("content, onSave, styles, exportFormat, troubleshooting, keysKept", [
    ({}, False, [], "ttf", False, False),
    ({"time": "t"}, False, [], "ttf", False, False),
    ({"exportCadence": "autoOnSave", "prioritizedStyles": STYLES[:1], "fontExportFormat": "otf",
      "troubleshootFontPrep": True}, True, STYLES[:1], "otf", True, True),
    ({"exportCadence": "AutoOnSave"}, False, [], "ttf", False, False),
    ({"exportCadence": "autoOnSave", "prioritizedStyles": {"a": 1}}, True, STYLES, "ttf", False, True),
    ({"prioritizedStyles": None, "fontExportFormat": ""}, False, [], "ttf", False, False),
    ({"fontExportFormat": "woff9", "troubleshootFontPrep": "yes"}, False, [], "woff9", True, False),
    ([1, 2], True, STYLES, "ttf", True, True),
])
def test_fonts_in_use_file(editor, makeController, logged, content, onSave, styles, exportFormat,
                           troubleshooting, keysKept):
    from kncompanion import companion as companionModule, utilities
    editor("glyphs")
    companion = makeController()
    companion.setFontsInUseProperties({"exportCadence": "autoOnSave", "prioritizedStyles": STYLES,
                                       "fontExportFormat": "ttf", "troubleshootFontPrep": True})
    companion.exportedStyleKeys.add("P S1")
    companion.setFontsInUseProperties(content)
    assert (companion.exportUsedStylesOnSave, companion.prioritizedStyles, companion.fontExportFormat,
            companion.troubleshootFontPrep) == (onSave, styles, exportFormat, troubleshooting)
    assert utilities.verboseFileWatchLogging is troubleshooting and companionModule.liveExportDebug is troubleshooting
    assert (companion.exportedStyleKeys == {"P S1"}) is keysKept
    companion.setTroubleshootFontPrep(False)


def test_fetching_the_fonts_in_use_file(editor, makeController, logged):
    editor("glyphs")
    companion = makeController()
    companion.setTroubleshootFontPrep(True)
    del logged[:]
    for text, line in (("", "fetchFontsInUse: file empty or missing."),
                       ("   ", "fetchFontsInUse: could not decode JSON."),
                       ("null", "fetchFontsInUse: could not decode JSON.")):
        with open(companion.fontsInUseFilePath, "w") as handle:
            handle.write(text)
        companion.fetchFontsInUse()
        assert logged[-1] == "Kerniva Companion: \U0001F4E4 " + line
    with open(companion.fontsInUseFilePath, "w") as handle:
        json.dump({"exportCadence": "autoOnSave", "troubleshootFontPrep": True}, handle)
    companion.fetchFontsInUse()
    assert companion.exportUsedStylesOnSave is True
    companion.setTroubleshootFontPrep(False)


# Reports and unsaved projects

def test_new_projects_record(editor, makeController, home, tmp_path):
    from kncompanion import hostshim
    roboFont = editor("robofont")
    companion = makeController()
    new = roboFont.NewFont(familyName="N")
    companion.openProjectsChanged()
    projectID = hostshim.getID(new)
    recordPath = os.path.join(constants.newSavedProjectsFolder(), "R.json")
    assert not os.path.exists(recordPath)
    with open(recordPath, "w") as handle:
        json.dump({"OLD": "~/old.ufo", "NULL": None}, handle)
    (home / "fonts").mkdir()
    new.save(str(home / "fonts" / "N.ufo"))
    companion.openProjectsChanged()
    assert list(json.load(open(recordPath)).items()) == [("OLD", "~/old.ufo"), (projectID, "~/fonts/N.ufo")]
    new.save(str(tmp_path / "Elsewhere.ufo"))
    companion.openProjectsChanged()
    assert json.load(open(recordPath))[projectID] == str(tmp_path / "Elsewhere.ufo")


def test_the_poll_reports_only_changes(editor, makeController, tmp_path):
    roboFont = editor("robofont")
    companion = makeController()
    recordPath = os.path.join(constants.openProjectsFolder(), "R.json")
    font = roboFont.OpenFont(editorSources().makeUFO(tmp_path / "A.ufo"))
    companion.openProjectsChanged()
    written = os.stat(recordPath).st_mtime_ns
    os.remove(recordPath)
    companion.handleInterfaceUpdate()
    assert not os.path.exists(recordPath), "nothing changed: nothing is written"
    font["a"].contours[0].moveBy((1, 0))
    companion.handleInterfaceUpdate()
    assert json.load(open(recordPath))[0]["hasUnsavedChanges"] is True and written


# Live export

def test_live_export_on_save(editor, makeController, tmp_path, logged):
    from AppKit import _running
    from kncompanion import hostshim
    GlyphsApp = editor("glyphs")
    companion = makeController()
    font = GlyphsApp.Glyphs.open(editorSources().makeGlyphsSource(tmp_path / "Q.glyphs"))
    hostshim.setID(font, "PQ")
    master = font.masters[1]
    instanceID = hostshim.getInstanceID(font.instances[1])
    styles = [{"project": "PQ", "style": master.id}, {"project": "PQ", "style": instanceID},
              {"project": "PQ", "style": "../x"}, "not an object", {"project": "PQ", "style": ""}]
    with open(companion.fontsInUseFilePath, "w") as handle:
        json.dump({"exportCadence": "autoOnSave", "prioritizedStyles": styles, "troubleshootFontPrep": True}, handle)

    notification = type("Notification", (), {"object": lambda self: font.parent})()
    companion.projectChanged(notification)
    assert os.listdir(constants.liveFontsExportFolder()) == [], "the application isn't running"
    assert companion.prioritizedStyles == []

    _running.register("com.kerniva.Kerniva", str(tmp_path / "Kerniva.app"))
    try:
        companion.projectChanged(notification)
        names = sorted(os.listdir(constants.liveFontsExportFolder()))
        assert [name.rsplit(" ", 1)[0] for name in names] == sorted(["PQ " + master.id, "PQ " + instanceID])
        assert all(name.endswith(".otf") and float(name.rsplit(" ", 1)[1][:-4]) > 0 for name in names)
        assert companion.exportedStyleKeys == {"PQ " + master.id, "PQ " + instanceID}
        companion.exportNewlyInUseStyles()
        assert len(os.listdir(constants.liveFontsExportFolder())) == 2, "exported styles with files are passed over"
        assert font.parent.isDocumentEdited() is False, "exports leave the document clean"
    finally:
        _running.unregister()
        companion.setTroubleshootFontPrep(False)
