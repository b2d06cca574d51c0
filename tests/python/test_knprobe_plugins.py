"""knprobe's companion plug-in bundles, external file monitor and open proofs commands, end to end."""
import json
import os
import plistlib
import shutil
import subprocess
import time

import pytest

from conftest import BUILD, ROOT


def knprobe():
    binary = BUILD / "bin" / "knprobe"
    if not binary.exists():
        pytest.skip("knprobe is not built")
    return binary


def env_for(tmp_path):
    return dict(os.environ, HOME=str(tmp_path),
                LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))


def test_open_proofs_applies_operations_in_order_and_logs_to_stderr(tmp_path):
    a = "AAAAAAAA-0000-4000-8000-000000000000"
    b = "0BBBBBBB-0000-4000-8000-000000000000"
    done = subprocess.run([str(knprobe()), "open-proofs", "add", a, b, "remove", a, "add", a.lower()],
                          capture_output=True, text=True, env=env_for(tmp_path), timeout=60)
    assert done.returncode == 0, done.stderr
    assert json.loads(done.stdout) == {"openProofIDs": [b, a]}
    lines = [line for line in done.stderr.splitlines() if line.startswith("Open proofs: ")]
    assert lines == [f'Open proofs: ["{a}"]', f'Open proofs: ["{b}", "{a}"]', f'Open proofs: ["{b}"]',
                     f'Open proofs: ["{b}", "{a}"]']


def test_watch_files_reports_a_rename(tmp_path):
    folder = tmp_path / "t"
    folder.mkdir()
    (folder / "a.txt").write_text("x")
    process = subprocess.Popen([str(knprobe()), "watch-files", "--kind", "textDocument", "--seconds", "3",
                                str(folder / "a.txt")], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               text=True, env=env_for(tmp_path))
    # The watch has to be in place before the change.
    assert process.stderr.readline() == "Watching 1 files.\n"
    os.rename(folder / "a.txt", folder / "b.txt")
    out, err = process.communicate(timeout=60)
    assert process.returncode == 0, err
    assert [json.loads(line) for line in out.splitlines()] == [
        {"url": str(folder / "b.txt"), "kind": "textDocument", "change": "renamed",
         "oldURL": str(folder / "a.txt")}]


PLUGIN_FOLDERS = {"G3": "Library/Application Support/Glyphs 3/Plugins",
                  "G4": "Library/Application Support/Glyphs 4/Plugins",
                  "R4": "Library/Application Support/RoboFont/plugins"}
BUNDLED = BUILD / "share" / "kerniva" / "Font Editor Plugins"


def fake_editor(folder, name, identifier, version, build, script=""):
    """An application bundle whose executable runs the shell script with the files it is given."""
    app = folder / (name + ".app")
    (app / "Contents" / "MacOS").mkdir(parents=True)
    with open(app / "Contents" / "Info.plist", "wb") as handle:
        plistlib.dump({"CFBundleIdentifier": identifier, "CFBundleShortVersionString": version,
                       "CFBundleVersion": build, "CFBundleExecutable": "editor"}, handle)
    (app / "Contents" / "MacOS" / "editor").write_text("#!/bin/sh\n" + script)
    (app / "Contents" / "MacOS" / "editor").chmod(0o755)


def fake_bundle(folder, name, version):
    (folder / name / "Contents").mkdir(parents=True)
    with open(folder / name / "Contents" / "Info.plist", "wb") as handle:
        plistlib.dump({"CFBundleVersion": version}, handle)


@pytest.fixture
def plugins(tmp_path):
    if not (BUNDLED / "KernivaCompanion.glyphsPlugin").exists():
        pytest.skip("the companion bundles are not assembled")
    apps = tmp_path / "Applications"
    apps.mkdir()
    env = dict(env_for(tmp_path), XDG_DATA_HOME=str(tmp_path / "data"), XDG_STATE_HOME=str(tmp_path / "state"),
               KN_APPLICATION_FOLDERS=str(apps))

    def run(*args):
        done = subprocess.run([str(knprobe()), "companion-plugins", *args], capture_output=True, text=True,
                              env=env, timeout=60)
        assert done.returncode == 0, done.stderr
        return json.loads(done.stdout), done.stderr

    return run, tmp_path, apps


def test_companion_plugins_update_replaces_outdated_copies(plugins):
    run, home, apps = plugins
    fake_editor(apps, "Glyphs 3", "com.glyphsapp.Glyphs3", "3.2", "3200")
    fake_editor(apps, "Glyphs 4", "com.glyphsapp.Glyphs4", "4.0", "3800")
    fake_editor(apps, "RoboFont", "com.typemytype.robofont4", "4.5", "2400")
    g3 = home / PLUGIN_FOLDERS["G3"]
    fake_bundle(g3, "KernivaCompanion.glyphsPlugin", "1")
    fake_bundle(g3, "KernivaCompanion 2.glyphsPlugin", "1")
    (g3 / "KernivaCompanion notes.txt").write_text("mine")

    result, stderr = run("--update")
    bundled = plistlib.loads((BUNDLED / "KernivaCompanion.glyphsPlugin" / "Contents" / "Info.plist").read_bytes())
    assert "Updated Glyphs 3 plugin." in stderr.splitlines()
    # A fresh home without a data folder: what works is not told as a failure.
    assert "Failed to create" not in stderr, stderr
    assert sorted(os.listdir(g3)) == ["KernivaCompanion notes.txt", "KernivaCompanion.glyphsPlugin"]
    assert result == {"plugins": [
        {"editor": "G3", "installedCopies": [str(g3 / "KernivaCompanion.glyphsPlugin")], "upToDate": True,
         "bundledVersion": bundled["CFBundleVersion"], "editorInstalled": True, "rowState": "installed",
         "requiredVersionLabel": "Requires Glyphs 3.1.1 or later"},
        {"editor": "G4", "installedCopies": [], "upToDate": False, "bundledVersion": bundled["CFBundleVersion"],
         "editorInstalled": True, "rowState": "editorTooOld", "requiredVersionLabel": "Requires Glyphs 4.0 or later"},
        {"editor": "R4", "installedCopies": [], "upToDate": False, "bundledVersion": bundled["CFBundleVersion"],
         "editorInstalled": True, "rowState": "notInstalled", "requiredVersionLabel": "Requires RoboFont 4.0 or later"}],
        "installable": ["G4", "R4"]}

    result, stderr = run("--update", "--uninstall", "G3")
    assert "Glyphs 3 plugin is already up to date." in stderr
    assert "Uninstalled a Glyphs 3 plugin from ~/" + PLUGIN_FOLDERS["G3"] + "/KernivaCompanion.glyphsPlugin" in stderr
    assert result["plugins"][0]["rowState"] == "notInstalled"
    assert (home / "data" / "Trash" / "files" / "KernivaCompanion.glyphsPlugin").is_dir()


def test_companion_plugins_install_goes_through_the_editor(plugins):
    run, home, apps = plugins
    target = home / PLUGIN_FOLDERS["R4"]
    # The stand-in RoboFont installs the extension it is asked to open, after a moment.
    fake_editor(apps, "RoboFont", "com.typemytype.robofont4", "4.5", "2400",
                'sleep 0.5; mkdir -p "%s" && cp -R "$1" "%s/"\n' % (target, target))
    result, _ = run("--install", "R4")
    assert result["plugins"][2]["rowState"] == "notInstalled", "the editor has not installed it yet"
    deadline = time.monotonic() + 30
    while not (target / "KernivaCompanion.roboFontExt").exists() and time.monotonic() < deadline:
        time.sleep(0.05)
    time.sleep(0.2)
    result, _ = run()
    assert result["plugins"][2]["installedCopies"] == [str(target / "KernivaCompanion.roboFontExt")]
    assert result["plugins"][2]["upToDate"] and result["plugins"][2]["rowState"] == "installed"
    assert result["installable"] == []


def test_companion_plugins_restart_needed_until_the_companion_runs(plugins):
    run, home, apps = plugins
    fake_editor(apps, "Glyphs 3", "com.glyphsapp.Glyphs3", "3.2", "3200")
    fake_bundle(home / PLUGIN_FOLDERS["G3"], "KernivaCompanion.glyphsPlugin", "1")
    assert run("--install", "G3")[0]["plugins"][0]["rowState"] == "restartNeeded"

    # The companion running in Glyphs 3 has its open-projects record in the shared folder, and
    # Glyphs 3 is among the running applications.
    app = apps / "Glyphs 3.app"
    pluginID = ("G com.glyphsapp.Glyphs3 %s" % app).replace(home.name, "##USER##").replace(
        "/", "##SL##").replace(":", "##CO##")
    records = home / "data" / "Kerniva" / ".Kerniva" / "Open Projects"
    records.mkdir(parents=True)
    (records / (pluginID + ".json")).write_text("[]")
    sleeper = subprocess.Popen(["sleep", "60"])
    try:
        registry = home / "state" / "Kerniva" / "running-apps"
        registry.mkdir(parents=True)
        stat = open("/proc/%d/stat" % sleeper.pid).read()
        (registry / ("%d.json" % sleeper.pid)).write_text(json.dumps(
            {"bundleIdentifier": "com.glyphsapp.Glyphs3", "bundlePath": str(app), "pid": sleeper.pid,
             "startTime": stat[stat.rfind(")") + 2:].split()[19]}))
        result, _ = run("--install", "G3")
    finally:
        sleeper.kill()
        sleeper.wait()
    assert result["plugins"][0]["rowState"] == "installed"
    assert result["plugins"][1]["rowState"] == "notInstalled"
