"""knprobe's companion link commands end to end: shared folders, plug-in IDs, project records,
requests, the font project manager, the font editors and the New Projects records; and the manager
against an editor host that runs the companion."""
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import time
import uuid

import pytest

from conftest import BUILD, ROOT, isolatedProbe, ok

EDITORS = ROOT / "platform" / "editors"
PROJECT = "3F2A0B1C-1111-4222-8333-444455556666"


@pytest.fixture
def home(tmp_path):
    folder = tmp_path / "home"
    folder.mkdir()
    return folder


def environment(home, **extra):
    env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / ".local/share"),
               XDG_STATE_HOME=str(home / ".local/state"), XDG_CONFIG_HOME=str(home / "config"),
               LC_ALL="C.UTF-8", TZ="UTC", LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))
    env.pop("KN_APPLICATION_FOLDERS", None)
    env.update(extra)
    return env


@pytest.fixture
def probe(home):
    isolatedProbe(home)  # skips without a build

    def run(*args, **extra):
        return subprocess.run([str(BUILD / "bin" / "knprobe"), *map(str, args)], capture_output=True, text=True,
                              env=environment(home, **extra), timeout=120)

    return run


def appFolder(home):
    return home / ".local/share/Kerniva/.Kerniva"


def harness():
    spec = importlib.util.spec_from_file_location("kneditor_harness_companion", EDITORS / "tests" / "harness.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def escapedID(prefix, identifier, app, home):
    text = "%s %s %s" % (prefix, identifier, app)
    return text.replace(home.name, "##USER##").replace("/", "##SL##").replace(":", "##CO##")


def style(styleID, kind, name="S", project=PROJECT):
    return {"id": styleID, "parentID": project, "styleName": name, "type": kind, "active": True}


def writeRecord(home, pluginID, projects):
    (appFolder(home) / "Open Projects" / (pluginID + ".json")).write_text(json.dumps(projects))


def test_folders_plugin_ids_and_records(probe, home, tmp_path):
    made = ok(probe("companion-folders"))
    assert made["appFolder"] == str(appFolder(home))
    assert made["folders"] == {name: True for name in ("Requests from KN", "Exports from Plugins", "Open Projects",
                                                       "New Projects", "Exports from KN", "Live Font Exports")}

    done = probe("plugin-id", "G", "R x.y ##SL##nowhere##SL##RoboFont.app", "g", "G a/b")
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines()[0] == (
        '[{"id":"G","editor":"G3","venueURL":null,"displayName":"Glyphs 3"},'
        '{"id":"R x.y ##SL##nowhere##SL##RoboFont.app","editor":"R4","venueURL":null,"displayName":"RoboFont 4"},'
        '{"id":"g","error":"ActiveCompanionPlugin: Issue parsing an invalid plugin ID."},'
        '{"id":"G a/b","error":"ActiveCompanionPlugin: Issue parsing an invalid plugin ID."}]')

    record = tmp_path / "rec.json"
    record.write_text(json.dumps([{"id": PROJECT.lower(), "type": "UFO", "familyName": None,
                                   "fileURL": "file://" + str(home) + "/A%20b.ufo",
                                   "styles": [style("s1", "generic", "Bold"), style("s2", "unknown")]}]))
    assert ok(probe("font-projects", record)) == [
        {"id": PROJECT, "type": "UFO", "familyName": "Untitled Font", "fileURL": str(home) + "/A b.ufo",
         "hasUnsavedChanges": True, "freshSnapshot": None, "stylesDescription": "Bold", "glyphsAppVersion": None,
         "styles": [{"id": "s1", "styleName": "Bold", "type": "generic", "active": True}]}]
    record.write_text('[{"id": "%s", "type": "ufo", "styles": []}]' % PROJECT)
    failed = probe("font-projects", record)
    assert failed.returncode == 1 and len(failed.stderr.strip().splitlines()) == 1


def test_glyphs_package_version_behind_a_folder_url(probe, home, tmp_path):
    """The file URL of a package folder ends in "/"; the version is still read from its fontinfo.plist."""
    package = home / "C.glyphspackage"
    package.mkdir()
    (package / "fontinfo.plist").write_text('{\n.appVersion = "3866";\n}')
    record = tmp_path / "rec.json"
    record.write_text(json.dumps([{"id": PROJECT, "type": "GlyphsFormat3", "familyName": "C",
                                   "fileURL": "file://" + str(package) + "/", "styles": [style("m1", "source")]}]))
    [project] = ok(probe("font-projects", record))
    assert project["glyphsAppVersion"] == 3866
    assert project["fileURL"].rstrip("/") == str(package)


def test_requests_and_their_fallback(probe, home):
    ok(probe("companion-folders"))
    action = json.dumps({"saveTemporaryUFO": {"projectID": PROJECT}})
    (appFolder(home) / "Requests from KN" / "R ").mkdir()
    sent = ok(probe("companion-send", "--plugin", "R", action))
    assert sent["requestFile"] == str(appFolder(home) / "Requests from KN" / "R " / "R.json")
    written = json.loads(open(sent["requestFile"]).read())
    assert (written["id"], written["action"]) == (sent["id"], json.loads(action))

    fallback = probe("companion-send", "--plugin", "G", "--fallback", action)
    assert fallback.returncode == 0, fallback.stderr
    answer = json.loads(fallback.stdout)["answerFile"]
    assert open(answer).read().startswith("Kerniva failed to request that this font be exported.\n")
    assert "Issue sending request for font export. " in fallback.stderr and "running fallback..." in fallback.stderr
    assert probe("companion-send", "--plugin", "G", action).returncode == 1


def test_font_editors_in_preference_order(probe, home, tmp_path):
    make = harness().makeFakeEditor
    other = tmp_path / "Other"
    mine = home / "Applications"
    make(other / "Glyphs 3.app", kind="glyphs3", version="3.2", build="3500")
    make(mine / "Glyphs 3.app", kind="glyphs3", version="3.1", build="3000")
    make(other / "Glyphs 3 old.app", kind="glyphs3", version="3.10.1", build="3.5")
    make(other / "RoboFont.app", kind="robofont4", version="4.5", build="2410")
    folders = "%s:%s" % (other, mine)
    editors = ok(probe("font-editors", KN_APPLICATION_FOLDERS=folders))
    assert [editor["editor"] for editor in editors] == ["G3", "G4", "R4"]
    glyphs3 = editors[0]
    assert glyphs3["installed"] is True
    assert glyphs3["installations"] == [
        {"url": str(mine / "Glyphs 3.app"), "buildNumber": 3000, "version": "3.1"},
        {"url": str(other / "Glyphs 3.app"), "buildNumber": 3500, "version": "3.2"},
        {"url": str(other / "Glyphs 3 old.app"), "buildNumber": None, "version": "3.10.1"}]
    assert glyphs3["preferred"] == str(mine / "Glyphs 3.app")
    assert editors[1] == {"editor": "G4", "installed": False, "installations": [], "preferred": None}
    assert editors[2]["preferred"] == str(other / "RoboFont.app")


def test_new_projects_first_file_wins_and_bad_files_are_reported(probe, home):
    ok(probe("companion-folders"))
    folder = appFolder(home) / "New Projects"
    other = str(uuid.uuid4()).upper()
    (folder / "A.json").write_text(json.dumps({PROJECT: "/a.ufo", "not a uuid": "/x.ufo", other: 3}))
    (folder / "B.json").write_text("[]")
    (folder / "C.txt").write_text("{}")
    done = probe("new-projects")
    assert done.returncode == 0, done.stderr
    assert json.loads(done.stdout) == {PROJECT: "/a.ufo"}
    assert "Error decoding new projects JSON.\n" in done.stderr and "B.json" in done.stderr


def registerRunning(home, identifier, app, pid):
    """An entry of the running-applications registry for a live process."""
    folder = home / ".local/state/Kerniva/running-apps"
    folder.mkdir(parents=True, exist_ok=True)
    stat = open("/proc/%d/stat" % pid).read()
    startTime = stat[stat.rfind(")") + 2:].split()[19]
    (folder / ("%d.json" % pid)).write_text(json.dumps(
        {"bundleIdentifier": identifier, "bundlePath": str(app), "pid": pid, "startTime": startTime}))


def test_manager_start_up_reading_requests_and_matching(probe, home, tmp_path):
    ok(probe("companion-folders"))
    running = tmp_path / "Running" / "RoboFont.app"
    gone = tmp_path / "Gone" / "Glyphs 3.app"
    for app in (running, gone):
        app.mkdir(parents=True)
    sleeper = subprocess.Popen(["sleep", "60"])
    try:
        registerRunning(home, "com.typemytype.robofont4", running, sleeper.pid)
        live = escapedID("R", "com.typemytype.robofont4", running, home)
        stale = escapedID("G", "com.glyphsapp.Glyphs3", gone, home)
        source = tmp_path / "A.ufo"
        source.mkdir()
        writeRecord(home, live, [{"id": PROJECT, "type": "UFO", "familyName": "A", "fileURL": str(source),
                                  "hasUnsavedChanges": False,
                                  "styles": [style("u", "generic", "Regular"), style("v", "variableInstance")]}])
        writeRecord(home, stale, [{"id": str(uuid.uuid4()), "type": "GlyphsFormat3", "styles": []}])
        writeRecord(home, "X", [])
        (appFolder(home) / "Exports from Plugins" / "old.txt").write_text("x")
        styles = tmp_path / "styles.json"
        other = "0BBBBBBB-0000-4000-8000-000000000000"
        styles.write_text(json.dumps([style("u", "generic", "Regular"), style("v", "variableInstance"),
                                      style("m", "source", "Lost", project=other)]))
        infos = tmp_path / "infos.json"
        infos.write_text(json.dumps([{"id": other, "familyName": "A", "filePath": str(source), "type": "UFO"},
                                     {"id": other, "familyName": "B", "type": "UFO"},
                                     {"id": other, "familyName": "C", "filePath": str(tmp_path / "C.ufo"),
                                      "type": "UFO"}]))
        done = probe("companion-projects", "--export-requests", styles, "--match", infos, "--clear-exports",
                     "--permanent-ids", styles)
    finally:
        sleeper.kill()
        sleeper.wait()
    assert done.returncode == 0, done.stderr
    state = json.loads(done.stdout)
    assert state["plugins"] == [{"id": live, "editor": "R4", "venueURL": str(running)}]
    assert state["openProjects"] == {live: [PROJECT]}
    assert not (appFolder(home) / "Open Projects" / (stale + ".json")).exists()
    assert (appFolder(home) / "Open Projects" / "X.json").exists()
    assert "Removing stale open projects record." in done.stderr
    assert "ActiveCompanionPlugin: Issue parsing an invalid plugin ID. X" in done.stderr
    # The first info matches the open project by its file; the second has no file; the third
    # becomes a new other project.
    assert state["matches"][:2] == [PROJECT, None]
    assert state["matches"][2] not in (None, other) and state["otherProjects"] == [state["matches"][2]]
    [request] = state["exportRequests"]
    assert request["action"] == {"exportGenericStyle": {"projectID": PROJECT, "format": "otf"}}
    assert state["exportFailures"] == [{"styleID": "m", "error": "Issue finding this font project. It might have "
                                                                  "been closed without saving."}]
    assert "\u26a0\ufe0f 1 styles won't be exported because their font project is no longer open. Lost" in done.stderr
    assert list((appFolder(home) / "Exports from Plugins").iterdir()) == []


def test_an_undecodable_record_forgets_its_plugin(probe, home):
    ok(probe("companion-folders"))
    sleeper = subprocess.Popen(["sleep", "60"])
    try:
        app = home / "RoboFont.app"
        app.mkdir()
        registerRunning(home, "com.typemytype.robofont4", app, sleeper.pid)
        pluginID = escapedID("R", "com.typemytype.robofont4", app, home)
        (appFolder(home) / "Open Projects" / (pluginID + ".json")).write_text("[{")
        done = probe("companion-projects")
    finally:
        sleeper.kill()
        sleeper.wait()
    assert done.returncode == 0, done.stderr
    assert json.loads(done.stdout)["plugins"] == []
    assert "Error decoding open projects JSON.\n" in done.stderr
    assert not (appFolder(home) / "Open Projects" / (pluginID + ".json")).exists()


@pytest.fixture
def bundles(tmp_path_factory):
    folder = tmp_path_factory.mktemp("bundles")
    subprocess.run([sys.executable, str(ROOT / "kncompanion" / "bundles" / "assemble"), str(folder)], check=True)
    return folder


def test_projects_of_an_editor_host_and_its_quit(probe, home, tmp_path, bundles):
    ok(probe("companion-folders"))
    plugins = home / "Library" / "Application Support" / "RoboFont" / "plugins"
    plugins.mkdir(parents=True)
    shutil.copytree(str(bundles / "KernivaCompanion.roboFontExt"), str(plugins / "KernivaCompanion.roboFontExt"))
    tools = harness()
    sources = importlib.util.spec_from_file_location("kneditor_sources_companion", EDITORS / "tests" / "sources.py")
    sourceModule = importlib.util.module_from_spec(sources)
    sources.loader.exec_module(sourceModule)
    source = sourceModule.makeUFO(tmp_path / "A.ufo", familyName="A")
    app = tools.makeFakeEditor(tmp_path / "RoboFont.app", kind="robofont4")
    host = tools.HostProcess(app, source, env=environment(home))
    try:
        pluginID = escapedID("R", "com.typemytype.robofont4", app, home)
        record = appFolder(home) / "Open Projects" / (pluginID + ".json")
        assert host.send(cmd="wait", seconds=10, path=str(record)) == {"ok": True, "exists": True}
        deadline = time.monotonic() + 10
        while not json.loads(record.read_text() or "[]") and time.monotonic() < deadline:
            host.send(cmd="wait", seconds=0.1)
        projectID = json.loads(record.read_text())[0]["id"]

        listed = ok(probe("companion-projects", "--seconds", 3))
        assert listed["plugins"] == [{"id": pluginID, "editor": "R4", "venueURL": str(app)}]
        assert listed["openProjects"] == {pluginID: [projectID]}

        watching = subprocess.Popen([str(BUILD / "bin" / "knprobe"), "companion-projects", "--seconds", "4"],
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                    env=environment(home))
        time.sleep(1.5)
        host.quit()
        out, err = watching.communicate(timeout=120)
        assert watching.returncode == 0, err
        after = json.loads(out)
        assert (after["plugins"], after["openProjects"]) == ([], {})
        assert after["otherProjects"] == [projectID]
        assert not record.exists()
    finally:
        host.kill()
