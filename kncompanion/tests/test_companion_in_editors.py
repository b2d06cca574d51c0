"""The companion bundles installed in editor hosts playing RoboFont and Glyphs, driven across processes
as the application drives them: request files written compactly and replaced atomically."""
import json
import os
import shutil
import subprocess
import sys
import time

import pytest
from fontTools.ttLib import TTFont
from fontTools.ufoLib import UFOReader

from kncompanion import constants

from .conftest import _repository, editorHarness, editorSources, replaceAtomically


@pytest.fixture(scope="module")
def bundles(tmp_path_factory):
    folder = tmp_path_factory.mktemp("bundles")
    subprocess.run([sys.executable, os.path.join(_repository, "kncompanion", "bundles", "assemble"), str(folder)],
                   check=True)
    return folder


@pytest.fixture
def started(home, tmp_path, bundles):
    """Starts an editor host of `kind` with the companion installed and the shared folders made."""
    harness = editorHarness()
    for folder in (constants.exportFolder(), constants.openProjectsFolder(), constants.liveFontsExportFolder(),
                   os.path.dirname(constants.fontsInUseFilePath())):
        os.makedirs(folder, exist_ok=True)
    hosts = []

    def start(kind, *paths):
        name, plugins, bundle = {
            "robofont4": ("RoboFont", "RoboFont/plugins", "KernivaCompanion.roboFontExt"),
            "glyphs3": ("Glyphs 3", "Glyphs 3/Plugins", "KernivaCompanion.glyphsPlugin"),
        }[kind]
        pluginsFolder = home / "Library" / "Application Support" / plugins
        pluginsFolder.mkdir(parents=True, exist_ok=True)
        if not (pluginsFolder / bundle).exists():
            shutil.copytree(str(bundles / bundle), str(pluginsFolder / bundle))
        app = harness.makeFakeEditor(tmp_path / (name + ".app"), kind=kind, version="4.5", build="3260")
        host = harness.HostProcess(app, *paths)
        hosts.append(host)
        pluginID = ("R" if kind == "robofont4" else "G") + " " + {
            "robofont4": "com.typemytype.robofont4", "glyphs3": "com.glyphsapp.Glyphs3"}[kind] + " " + app
        pluginID = pluginID.replace(home.name, "##USER##").replace("/", "##SL##").replace(":", "##CO##")
        return host, pluginID

    yield start
    for host in hosts:
        if host.process.poll() is None:
            try:
                host.quit()
            except AssertionError:
                pass
        host.kill()


def recordPath(pluginID):
    return os.path.join(constants.openProjectsFolder(), pluginID + ".json")


def readJSON(path):
    with open(path, encoding="utf-8") as handle:
        return json.load(handle)


def waitFor(host, condition, seconds=10.0):
    """Lets the host's run loop turn until `condition()` holds."""
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        host.send(cmd="wait", seconds=0.1)
    return True


def sendRequest(pluginID, requestID, action, parameters):
    """Writes a request as the application does: compact JSON, slashes unescaped, atomic replace."""
    text = json.dumps({"time": "2026-12-16-10-00-00", "id": requestID, "action": {action: parameters}},
                      separators=(",", ":"), ensure_ascii=False)
    replaceAtomically(constants.requestFilePath(pluginID), text)


def answerOf(host, requestID, seconds=30.0):
    path = os.path.join(constants.exportFolder(), requestID + ".txt")
    assert host.send(cmd="wait", seconds=seconds, path=path) == {"ok": True, "exists": True}
    with open(path, encoding="utf-8") as handle:
        return handle.read()


def test_robofont(started, home, tmp_path):
    source = editorSources().makeUFO(tmp_path / "A.ufo", familyName="A")
    host, pluginID = started("robofont4", source)
    record = recordPath(pluginID)
    assert host.send(cmd="wait", seconds=1, path=record) == {"ok": True, "exists": True}
    assert waitFor(host, lambda: readJSON(record), seconds=5), "the open font is reported"
    project = readJSON(record)[0]
    assert (project["familyName"], project["hasUnsavedChanges"], project["fileURL"]) == (
        "A", False, "file://" + source + "/")
    written = os.stat(record).st_mtime_ns
    host.send(cmd="wait", seconds=1.5)
    assert os.stat(record).st_mtime_ns == written, "nothing changed: the record is not rewritten"

    host.send(cmd="edit", font=0)
    assert waitFor(host, lambda: readJSON(record)[0]["hasUnsavedChanges"] is True)

    sendRequest(pluginID, "SNAP1", "saveTemporaryUFO", {"projectID": project["id"]})
    assert answerOf(host, "SNAP1") == ""
    snapshot = os.path.join(constants.exportFolder(), "SNAP1.ufo")
    reader = UFOReader(snapshot)
    assert reader.formatVersionTuple[0] == 3
    assert b'<point x="60' in open(os.path.join(snapshot, "glyphs", "a.glif"), "rb").read(), "the snapshot holds the edit"
    assert waitFor(host, lambda: readJSON(record)[0].get("freshSnapshot") == "SNAP1")
    host.send(cmd="edit", font=0)
    assert waitFor(host, lambda: "freshSnapshot" not in readJSON(record)[0])

    sendRequest(pluginID, "EXP1", "exportGenericStyle", {"projectID": project["id"], "format": "ttf"})
    assert answerOf(host, "EXP1") == ""
    assert "glyf" in TTFont(os.path.join(constants.exportFolder(), "EXP1.ttf"))
    sendRequest(pluginID, "UNSUP", "exportInstance", {"instanceID": "I", "projectID": project["id"], "format": "otf"})
    assert answerOf(host, "UNSUP") == ("This companion plugin doesn't support 'exportInstance'. "
                                       "Updating the plugin should fix this.")

    assert host.send(cmd="new")["font"] == 1
    host.send(cmd="wait", seconds=0.6)
    (home / "fonts").mkdir()
    saved = str(home / "fonts" / "New.ufo")
    host.send(cmd="save", font=1, path=saved)
    newProjects = os.path.join(constants.newSavedProjectsFolder(), pluginID + ".json")
    assert waitFor(host, lambda: os.path.exists(newProjects))
    assert list(readJSON(newProjects).values()) == ["~/fonts/New.ufo"]
    assert host.quit() == {"ok": True}


def test_glyphs(started, home, tmp_path):
    from AppKit import _running
    source = editorSources().makeGlyphsSource(tmp_path / "Q.glyphs")
    host, pluginID = started("glyphs3", source)
    record = recordPath(pluginID)
    assert host.send(cmd="wait", seconds=1, path=record) == {"ok": True, "exists": True}
    assert waitFor(host, lambda: readJSON(record), seconds=5)
    project = readJSON(record)[0]
    styles = {(style["type"], style["styleName"]): style["id"] for style in project["styles"]}
    regularID, boldMasterID = styles[("staticInstance", "Regular")], styles[("source", "Bold")]

    sendRequest(pluginID, "GI1", "exportInstance", {"instanceID": regularID, "projectID": project["id"], "format": "otf"})
    assert answerOf(host, "GI1") == ""
    sendRequest(pluginID, "GM1", "exportSource", {"sourceID": boldMasterID, "projectID": project["id"], "format": "otf"})
    assert answerOf(host, "GM1") == ""
    for requestID, fullName in (("GI1", "Quire Regular"), ("GM1", "Quire Bold")):
        assert TTFont(os.path.join(constants.exportFolder(), requestID + ".otf"))["name"].getDebugName(4) == fullName

    sendRequest(pluginID, "PERM", "makeInstanceIDsPermanent", {"projectAndInstanceIDs": {project["id"]: [regularID]}})
    assert answerOf(host, "PERM") == ""
    assert host.send(cmd="save", font=0)["ok"]
    assert host.send(cmd="close", font=0) == {"ok": True}
    assert host.send(cmd="open", path=source) == {"ok": True, "font": 1}
    instances = host.send(cmd="state")["fonts"][0]["instances"]
    assert instances[1]["userData"] == {"com.kerniva.instanceID": regularID}, "the ID survives save and reopen"
    closedProjectID = project["id"]
    assert waitFor(host, lambda: readJSON(record) and readJSON(record)[0]["id"] != closedProjectID)
    project = readJSON(record)[0]
    assert regularID in [style["id"] for style in project["styles"]]

    replaceAtomically(constants.fontsInUseFilePath(), json.dumps(
        {"exportCadence": "autoOnSave", "fontExportFormat": "otf",
         "prioritizedStyles": [{"project": project["id"], "style": regularID}]}))
    _running.register("com.kerniva.Kerniva", str(tmp_path / "Kerniva.app"))
    try:
        live = constants.liveFontsExportFolder()
        prefix = "%s %s " % (project["id"], regularID)
        # The editor writes each font beside its final name as a hidden temporary file first.
        def exported():
            return [name for name in os.listdir(live) if not name.startswith(".")]
        assert waitFor(host, lambda: any(name.startswith(prefix) for name in exported())), \
            "the cold start exports the style newly in use"
        count = len(exported())
        host.send(cmd="edit", font=1)
        host.send(cmd="save", font=1)
        assert waitFor(host, lambda: len(exported()) == count + 1), "a save exports the style again"
        assert all(name.startswith(prefix) and name.endswith(".otf") for name in exported())
    finally:
        _running.unregister()
    assert host.quit() == {"ok": True}
