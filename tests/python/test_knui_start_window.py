"""The start window, the plug-in manager window and the font project lists, driven by knui: a launch
without files shows the start window with the recent proofs, a new proof closes it and Ctrl+Shift+0
brings it back, rows open and show their files, the plug-in manager offers Install for an installed
editor, and the chosen styles of a running editor's project go into the proof."""
import json
import os
import shutil
import subprocess
import uuid

import pytest

from conftest import BUILD, ROOT

KNUI = BUILD / "bin" / "knui"
FIXTURE = BUILD / "fixtures" / "proofs" / "v5.0.0.knproof"
SHOTS = ROOT / "docs" / "screenshots"


@pytest.fixture
def home(tmp_path):
    if not KNUI.exists():
        pytest.skip("knui is not built")
    for name in ("home", "config", "data", "runtime", "Applications"):
        (tmp_path / name).mkdir()
    (tmp_path / "runtime").chmod(0o700)
    return tmp_path


def environment(home, **extra):
    env = dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC", HOME=str(home / "home"),
               XDG_CONFIG_HOME=str(home / "config"), XDG_DATA_HOME=str(home / "data"),
               XDG_STATE_HOME=str(home / "home" / ".local" / "state"), XDG_RUNTIME_DIR=str(home / "runtime"),
               KN_APPLICATION_FOLDERS=str(home / "Applications"), QT_QPA_PLATFORM="offscreen",
               LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))
    env.update(extra)
    return env


def knui(home, script, **extra):
    path = home / "script.json"
    path.write_text(json.dumps(script))
    result = subprocess.run([str(KNUI), "run", str(path)], capture_output=True, text=True,
                            env=environment(home, **extra), timeout=120)
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout)


def widgets(document, name):
    return [entry for window in document["windows"] for entry in window["widgets"] if entry["name"] == name]


def proofs(home, *names):
    paths = []
    for name in names:
        path = home / "home" / "Documents" / (name + ".knproof")
        path.parent.mkdir(exist_ok=True)
        shutil.copy(FIXTURE, path)
        paths.append(path)
    return paths


def storeRecents(home, paths):
    folder = home / "config" / "Kerniva"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "settings.json").write_text(json.dumps({"recentDocuments": {"json": [str(path) for path in paths]}}))


def makeEditor(home, name, identifier, version, build):
    app = home / "Applications" / (name + ".app")
    (app / "Contents" / "MacOS").mkdir(parents=True)
    entries = {"CFBundleIdentifier": identifier, "CFBundleShortVersionString": version, "CFBundleVersion": build,
               "CFBundleExecutable": "editor"}
    (app / "Contents" / "Info.plist").write_text(
        '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n' +
        "".join("<key>%s</key><string>%s</string>\n" % item for item in entries.items()) + "</dict>\n</plist>\n")
    executable = app / "Contents" / "MacOS" / "editor"
    executable.write_text("#!/bin/sh\n")
    executable.chmod(0o755)
    return app


def test_a_launch_without_files_shows_the_start_window_with_the_recent_proofs(home):
    beta, missing, alpha = proofs(home, "Beta", "Missing", "Alpha")
    missing.unlink()
    storeRecents(home, [beta, missing, alpha])
    document = knui(home, {"open": "launch", "steps": [{"wait": 800}]})
    assert [(w["name"], w["title"], w["geometry"][2:]) for w in document["windows"]] == \
        [("startWindow", "Start Window", [720, 484])]
    rows = widgets(document, "recentDocumentRow")
    assert [(row["text"], row["value"]) for row in rows] == [
        ("Beta", "~/Documents/Beta.knproof"), ("Missing", "~/Documents/Missing.knproof"),
        ("Alpha", "~/Documents/Alpha.knproof")]
    assert rows[0]["toolTip"] == "Beta.knproof\n\n~/Documents/Beta.knproof"
    assert not widgets(document, "recentDocumentsPlaceholder")[0]["visible"]
    assert "Updating recent documents..." in document["console"]
    assert [w["text"] for w in widgets(document, "appTitle")] == ["Kerniva"]
    assert document["errors"] == []


def test_a_new_proof_closes_the_start_window_and_the_command_brings_it_back(home):
    document = knui(home, {"open": "start", "steps": [{"click": "createProofButton"}]})
    assert [(w["name"], w["title"]) for w in document["windows"]] == [("documentWindow", "Untitled")]

    # As a new user would: start, create a proof, and Ctrl+Shift+0 from the proof window.
    document = knui(home, {"open": "launch", "steps": [
        {"wait": 300}, {"click": "createProofButton"}, {"wait": 100}, {"key": "Ctrl+Shift+0"}, {"wait": 100}]})
    assert [w["name"] for w in document["windows"]] == ["documentWindow", "startWindow"]
    # The new proof is not saved: no recent document yet.
    placeholder = widgets(document, "recentDocumentsPlaceholder")[0]
    assert (placeholder["text"], placeholder["visible"]) == ("Recent Proof Documents", True)


def test_recent_rows_open_on_double_click_and_show_in_the_folder(home):
    alpha, missing = proofs(home, "Alpha", "Missing")
    missing.unlink()
    storeRecents(home, [alpha, missing])
    document = knui(home, {"open": "start", "steps": [
        {"rightClick": {"text": "Missing", "role": "row"}},
        {"click": {"text": "Show in Folder", "role": "menu"}},
        {"rightClick": {"text": "Alpha", "role": "row"}},
        {"click": {"text": "Show in Folder", "role": "menu"}},
        {"doubleClick": {"text": "Missing", "role": "row"}},
        {"answer": "OK"}]})
    # A missing file is still listed; showing it shows nothing; opening it fails with one alert and
    # one console line and leaves the start window open.
    assert document["desktop"] == [{"reveal": [str(alpha)]}]
    assert len(document["alerts"]) == 1
    assert [line for line in document["console"] if line.startswith("Failed to open recent document. ")] != []
    assert [w["name"] for w in document["windows"]] == ["startWindow"]

    document = knui(home, {"open": "start", "steps": [{"doubleClick": {"text": "Alpha", "role": "row"}}, {"wait": 100}]})
    assert [(w["name"], w["title"]) for w in document["windows"]] == [("documentWindow", "Alpha")]


def test_the_plugin_manager_offers_install_for_an_installed_editor(home):
    app = makeEditor(home, "RoboFont", "com.typemytype.robofont4", "4.4", "2312")
    document = knui(home, {"open": "pluginManager", "steps": [{"click": "installButton"}]})
    assert [(w["name"], w["title"]) for w in document["windows"]] == \
        [("pluginManagerWindow", "Manage Companion Plugins")]
    assert widgets(document, "roboFontColumn")[0]["text"] == "RoboFont Extension"
    assert [(row["value"]["editor"], row["value"]["state"]) for row in widgets(document, "pluginRow")] == \
        [("R4", "notInstalled")]
    assert [b["text"] for b in widgets(document, "installButton")] == ["Install"]
    assert [w["text"] for w in widgets(document, "editorNotInstalledText")] == ["Glyphs isn\u2019t installed"]
    # The bundle goes to the editor, which installs it; nothing is started under knui.
    assert len(document["desktop"]) == 1
    assert document["desktop"][0]["openWith"] == str(app)
    assert document["desktop"][0]["files"][0].endswith("KernivaCompanion.roboFontExt")

    # Done closes the window.
    document = knui(home, {"open": "pluginManager", "steps": [{"key": "Return"}]})
    assert document["windows"] == []


def registerRunning(home, identifier, app, pid):
    folder = home / "home" / ".local" / "state" / "Kerniva" / "running-apps"
    folder.mkdir(parents=True, exist_ok=True)
    stat = open("/proc/%d/stat" % pid).read()
    startTime = stat[stat.rfind(")") + 2:].split()[19]
    (folder / ("%d.json" % pid)).write_text(json.dumps(
        {"bundleIdentifier": identifier, "bundlePath": str(app), "pid": pid, "startTime": startTime}))


def test_font_project_lists_add_the_chosen_styles_to_the_proof(home):
    app = makeEditor(home, "RoboFont", "com.typemytype.robofont4", "4.4", "2312")
    pluginID = ("R com.typemytype.robofont4 " + str(app)).replace("/", "##SL##").replace(":", "##CO##")
    records = home / "data" / "Kerniva" / ".Kerniva" / "Open Projects"
    records.mkdir(parents=True)
    project, unsaved = str(uuid.uuid4()).upper(), str(uuid.uuid4()).upper()
    source = home / "Sans.ufo"
    source.mkdir()

    def style(styleID, name, parent):
        return {"id": styleID, "parentID": parent, "styleName": name, "type": "source", "active": True}

    (records / (pluginID + ".json")).write_text(json.dumps([
        {"id": project, "type": "UFO", "familyName": "Sans", "fileURL": str(source), "hasUnsavedChanges": False,
         "styles": [style("r", "Regular", project)]},
        {"id": unsaved, "type": "UFO", "familyName": "Draft", "hasUnsavedChanges": True,
         "styles": [style("a", "Light", unsaved), style("b", "Black", unsaved)]}]))
    sleeper = subprocess.Popen(["sleep", "60"])
    try:
        registerRunning(home, "com.typemytype.robofont4", app, sleeper.pid)
        document = knui(home, {"open": "fontProjectList", "steps": [
            {"click": {"text": "Draft"}},
            {"click": {"text": "Black", "role": "menu"}},
            {"wait": 50}]})
    finally:
        sleeper.kill()
        sleeper.wait()
    assert [w["text"] for w in widgets(document, "fontProjectListHeader")] == ["Open in RoboFont"]
    assert [row["text"] for row in widgets(document, "fontProjectRow")] == ["Sans", "Draft"]
    assert [w["text"] for w in widgets(document, "fontProjectFile")] == ["Sans.ufo", "Not yet saved"]
    styles = document["proof"]["fonts"]["styles"]
    assert len(styles) == 1 and "Black" in json.dumps(styles[0])
