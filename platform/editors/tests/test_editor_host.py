"""The editor host playing RoboFont, driven across processes."""
import json
import os
import subprocess
import sys
import time

import pytest

from AppKit import NSRunningApplication
from AppKit import _running

from .conftest import HOST, makeFakeEditor, makePluginBundle
from .sources import makeUFO

RECORDING_PLUGIN = '''
import os
import helper
from mojo import events
from mojo.roboFont import AllFonts
from AppKit import NSBundle

helper.record("loaded %d %s" % (len(AllFonts()), NSBundle.mainBundle().bundleIdentifier()))


class Recorder(object):
    def received(self, info):
        helper.record("%s %s" % (info["notificationName"], info["font"].info.familyName))


recorder = Recorder()
for event in ("newFontDidOpen", "fontDidOpen", "fontBecameCurrent", "fontDidSave", "fontDidClose"):
    events.addObserver(recorder, "received", event)


def stop():
    helper.record("stopped")
'''

HELPER = '''
import os
import threading

def record(line):
    assert threading.current_thread() is threading.main_thread()
    with open(os.environ["KN_TEST_RECORD"], "a") as handle:
        handle.write(line + "\\n")
'''


@pytest.fixture
def robofont(tmp_path, home):
    return makeFakeEditor(tmp_path / "RoboFont.app")


@pytest.fixture
def pluginsFolder(home):
    folder = home / "Library" / "Application Support" / "RoboFont" / "plugins"
    folder.mkdir(parents=True)
    return folder


@pytest.fixture
def record(tmp_path, monkeypatch):
    path = tmp_path / "record.txt"
    monkeypatch.setenv("KN_TEST_RECORD", str(path))
    return lambda: path.read_text().splitlines() if path.exists() else []


def test_commands_and_plugin_events(tmp_path, robofont, pluginsFolder, record, hosts):
    makePluginBundle(pluginsFolder, "Recorder", RECORDING_PLUGIN, resources={"helper.py": HELPER})
    makePluginBundle(pluginsFolder, "Broken", "raise RuntimeError('broken on purpose')\n")
    ufo = makeUFO(tmp_path / "A.ufo", familyName="A")
    host = hosts(robofont, ufo)
    assert host.send(cmd="state") == {"ok": True, "fonts": [
        {"font": 0, "path": ufo, "familyName": "A", "edited": False, "tempData": {}}]}
    assert host.send(cmd="new") == {"ok": True, "font": 1}
    assert host.send(cmd="edit", font=0) == {"ok": True}
    saved = str(tmp_path / "N.ufo")
    assert host.send(cmd="save", font=1, path=saved) == {"ok": True, "path": saved}
    assert host.send(cmd="activate", font=0) == {"ok": True}
    state = host.send(cmd="state")["fonts"]
    assert [(f["font"], f["path"], f["edited"]) for f in state] == [(0, ufo, True), (1, saved, False)]
    assert host.send(cmd="close", font=1) == {"ok": True}
    assert host.send(cmd="open", path=saved) == {"ok": True, "font": 2}, "numbers are never reused"
    assert host.quit() == {"ok": True}
    assert host.process.returncode == 0
    assert record() == [
        "loaded 0 com.typemytype.robofont4",
        "fontDidOpen A", "fontBecameCurrent A",
        "newFontDidOpen None", "fontBecameCurrent None",
        "fontDidSave None",
        "fontBecameCurrent A",
        "fontDidClose None",
        "fontDidOpen None", "fontBecameCurrent None",
        "stopped",
    ]
    stderr = host.stderr()
    assert "Broken.roboFontExt" in stderr and "broken on purpose" in stderr
    assert os.listdir(_running.runningAppsFolder()) == []


def test_edit_moves_the_first_glyph_and_saves(tmp_path, robofont, hosts):
    ufo = makeUFO(tmp_path / "A.ufo")
    host = hosts(robofont)
    assert host.send(cmd="open", path=ufo) == {"ok": True, "font": 0}
    host.send(cmd="edit", font=0)
    assert host.send(cmd="save", font=0, notify=False) == {"ok": False, "error": "This editor tells its plug-ins of every save."}
    assert host.send(cmd="save", font=0) == {"ok": True, "path": ufo}
    host.quit()
    import defcon
    font = defcon.Font(ufo)
    assert [(p.x, p.y) for p in font["a"][0]][:2] == [(60, 0), (160, 0)]
    assert [(p.x, p.y) for p in font["b"][0]][:2] == [(50, 0), (150, 0)]


@pytest.mark.parametrize("command, error", [
    ({"cmd": "edit", "font": 7}, "No open font 7."),
    ({"cmd": "edit"}, "No open font None."),
    ({"cmd": "open", "path": "/nowhere/A.ufo"}, "No such file: /nowhere/A.ufo"),
    ({"cmd": "open", "path": "/etc/passwd"}, "Not a font of this editor: /etc/passwd"),
    ({"cmd": "open", "path": "/x/Q.glyphs"}, "Not a font of this editor: /x/Q.glyphs"),
    ({"cmd": "save", "font": 0}, "The font was never saved: give a path."),
    ({"cmd": "save", "font": 0, "path": "/tmp/x.txt"}, "Not a font path of this editor: '/tmp/x.txt'"),
    ({"cmd": "fly"}, "Unknown command: 'fly'"),
    ({"cmd": "wait", "seconds": -1}, "seconds must be a number of seconds."),
    (["cmd"], "A command is a JSON object."),
])
def test_errors_answer_and_the_host_goes_on(robofont, hosts, command, error):
    host = hosts(robofont)
    host.send(cmd="new")
    assert host.sendLine(json.dumps(command)) == {"ok": False, "error": error}
    assert host.sendLine("{broken")["ok"] is False
    assert host.send(cmd="state")["ok"] is True


def test_wait_for_a_path(tmp_path, robofont, hosts):
    host = hosts(robofont)
    target = tmp_path / "appears"
    assert host.send(cmd="wait", seconds=0.2, path=str(target)) == {"ok": True, "exists": False}
    target.write_text("")
    assert host.send(cmd="wait", seconds=30, path=str(target)) == {"ok": True, "exists": True}
    assert host.send(cmd="wait", seconds=0.05) == {"ok": True}


def test_open_installs_a_bundle_over_an_older_copy(tmp_path, robofont, pluginsFolder, record, hosts):
    older = makePluginBundle(pluginsFolder, "Tool", "raise RuntimeError('old copy')\n")
    outside = tmp_path / "outside"
    outside.mkdir()
    (outside / "keep.txt").write_text("keep")
    os.symlink(str(outside), os.path.join(older, "Contents", "link"))
    newer = makePluginBundle(tmp_path / "dist", "Tool", RECORDING_PLUGIN, resources={"helper.py": HELPER})
    host = hosts(robofont)
    assert host.send(cmd="open", path=newer) == {"ok": True, "installed": older}
    assert record() == ["loaded 0 com.typemytype.robofont4"], "RoboFont loads an installed bundle at once"
    assert (outside / "keep.txt").read_text() == "keep", "a link in the old copy is removed as a link"
    assert sorted(os.listdir(pluginsFolder)) == ["Tool.roboFontExt"]
    assert "old copy" not in open(os.path.join(older, "Contents", "Resources", "plugin.py")).read()


def test_installed_link_is_replaced_as_a_link(tmp_path, robofont, pluginsFolder, hosts):
    target = tmp_path / "elsewhere"
    makePluginBundle(target, "Tool", "pass\n")
    os.symlink(str(target / "Tool.roboFontExt"), str(pluginsFolder / "Tool.roboFontExt"))
    newer = makePluginBundle(tmp_path / "dist", "Tool", "NEW = 1\n")
    host = hosts(robofont)
    host.send(cmd="open", path=newer)
    assert not os.path.islink(str(pluginsFolder / "Tool.roboFontExt"))
    assert (target / "Tool.roboFontExt" / "Contents" / "Resources" / "plugin.py").read_text() == "pass\n"


def test_script_file_and_running_registration(tmp_path, robofont, home):
    ufo = makeUFO(tmp_path / "A.ufo")
    script = tmp_path / "commands.txt"
    script.write_text('{"cmd":"open","path":"%s"}\n\n{"cmd":"state"}\n' % ufo)
    done = subprocess.run([sys.executable, HOST, "--app", robofont, "--script", str(script)],
                          capture_output=True, text=True, timeout=60)
    answers = [json.loads(line) for line in done.stdout.splitlines()]
    assert answers[0] == {"ok": True, "font": 0} and answers[1]["fonts"][0]["path"] == ufo
    assert done.returncode == 0


def test_forwarding_reaches_the_running_host(tmp_path, robofont, hosts, record):
    ufo = makeUFO(tmp_path / "A.ufo", familyName="Fwd")
    host = hosts(robofont)
    assert host.send(cmd="state") == {"ok": True, "fonts": []}
    running = NSRunningApplication.runningApplicationsWithBundleIdentifier_("com.typemytype.robofont4")
    assert [r.processIdentifier() for r in running] == [host.process.pid]
    assert running[0].bundleURL().path() == robofont

    executable = os.path.join(robofont, "Contents", "MacOS", "RoboFont")
    (tmp_path / "Q.txt").write_text("not a font")
    forwarded = subprocess.run([executable, ufo, str(tmp_path / "Q.txt")], capture_output=True, timeout=60,
                               stdin=subprocess.DEVNULL)
    assert forwarded.returncode == 0
    assert host.send(cmd="wait", seconds=0.6)["ok"]
    fonts = host.send(cmd="state")["fonts"]
    assert [(f["font"], f["familyName"]) for f in fonts] == [(0, "Fwd")]
    host.quit()
    assert "Not a font of this editor: %s" % (tmp_path / "Q.txt") in host.stderr()


def test_forward_without_a_running_host_starts_one(tmp_path, robofont, hosts):
    ufo = makeUFO(tmp_path / "A.ufo")
    host = hosts(robofont, "--forward", ufo)
    assert [f["path"] for f in host.send(cmd="state")["fonts"]] == [ufo]


GLYPHS_PLUGIN = '''
import helper
from GlyphsApp import (Glyphs, DOCUMENTOPENED, DOCUMENTACTIVATED, DOCUMENTWASSAVED, DOCUMENTDIDCLOSE)

helper.record("loaded %d %s %s" % (len(Glyphs.fonts), Glyphs.buildNumber, Glyphs.versionString))
NAMES = {DOCUMENTOPENED: "opened", DOCUMENTACTIVATED: "activated", DOCUMENTWASSAVED: "saved",
         DOCUMENTDIDCLOSE: "closed"}


def heard(notification):
    helper.record("%s %s" % (NAMES[notification.name()], notification.object().font.familyName))


for name in NAMES:
    Glyphs.addCallback(heard, name)
'''


@pytest.mark.parametrize("kind, folder, build", [("glyphs3", "Glyphs 3", "3260"), ("glyphs4", "Glyphs 4", "4001")])
def test_glyphs_host(tmp_path, home, record, hosts, kind, folder, build):
    from .sources import makeGlyphsSource
    app = makeFakeEditor(tmp_path / (folder + ".app"), kind=kind, version=folder[-1] + ".0", build=build)
    plugins = home / "Library" / "Application Support" / folder / "Plugins"
    plugins.mkdir(parents=True)
    makePluginBundle(plugins, "Listener", GLYPHS_PLUGIN, extension=".glyphsPlugin", resources={"helper.py": HELPER})
    source = makeGlyphsSource(tmp_path / "Q.glyphs")
    host = hosts(app)
    assert host.send(cmd="open", path=source) == {"ok": True, "font": 0}
    assert host.send(cmd="new") == {"ok": True, "font": 1}
    assert host.send(cmd="edit", font=0) == {"ok": True}
    saved = str(tmp_path / "N.glyphs")
    assert host.send(cmd="save", font=1, path=saved) == {"ok": True, "path": saved}
    # A save whose notification gets lost: on the disk, and no plug-in hears of it (one "saved" below).
    os.remove(saved)
    assert host.send(cmd="save", font=1, notify=False) == {"ok": True, "path": saved}
    assert os.path.exists(saved)
    assert host.send(cmd="save", font=1, notify="no") == {"ok": False, "error": "notify is true or false."}
    fonts = host.send(cmd="state")["fonts"]
    assert [(f["font"], f["path"], f["edited"]) for f in fonts] == [(0, source, True), (1, saved, False)]
    assert [(i["name"], i["type"], i["active"], i["userData"]) for i in fonts[0]["instances"]] == [
        ("Light", 0, True, {}), ("Regular", 0, True, {}), ("Bold", 0, True, {})]
    assert [m["name"] for m in fonts[0]["masters"]] == ["Light", "Bold"]
    assert fonts[1]["instances"] == [] and [m["name"] for m in fonts[1]["masters"]] == ["Regular"]
    assert host.send(cmd="close", font=1) == {"ok": True}
    package = tmp_path / "P.glyphspackage"
    package.mkdir()
    assert host.send(cmd="open", path=str(package)) == {
        "ok": False, "error": "Not a font of this editor: %s" % package}
    newer = makePluginBundle(tmp_path / "dist", "Later", "raise RuntimeError('not loaded before a restart')\n",
                             extension=".glyphsPlugin")
    assert host.send(cmd="open", path=newer) == {"ok": True, "installed": str(plugins / "Later.glyphsPlugin")}
    host.quit()
    assert record() == [
        "loaded 0 %s %s.0" % (build, folder[-1]),
        "opened Quire", "activated Quire",
        "opened New Font", "activated New Font",
        "saved New Font",
        "closed New Font", "activated Quire",
    ]
    assert "not loaded before a restart" not in host.stderr()


def pointsAndAdvance(kind, source, name):
    if kind == "robofont4":
        import defcon
        glyph = defcon.Font(source)[name]
        return [(p.x, p.y) for contour in glyph for p in contour], glyph.width
    import glyphsLib
    font = glyphsLib.GSFont(source)
    layer = font.glyphs[name].layers[font.masters[0].id]
    return [(n.position.x, n.position.y) for path in layer.paths for n in path.nodes], layer.width


@pytest.mark.parametrize("kind", ["robofont4", "glyphs3"])
def test_edit_of_a_named_glyph_moves_its_point_and_sets_its_advance(tmp_path, home, hosts, kind):
    from .sources import makeGlyphsSource
    if kind == "robofont4":
        app, source = makeFakeEditor(tmp_path / "RoboFont.app"), makeUFO(tmp_path / "A.ufo")
    else:
        app = makeFakeEditor(tmp_path / "Glyphs 3.app", kind="glyphs3", version="3.2", build="3260")
        source = makeGlyphsSource(tmp_path / "Q.glyphs")
    before, _ = pointsAndAdvance(kind, source, "b")
    host = hosts(app, source)
    assert host.send(cmd="edit", font=0, glyph="b", point=1, by=[0, 300], advance=777) == {"ok": True}
    assert host.send(cmd="state")["fonts"][0]["edited"] is True
    for wrong, error in [({"glyph": "nope"}, "The font has no glyph 'nope'."),
                         ({"glyph": "b", "point": 99}, "The glyph 'b' has "),
                         ({"glyph": "b", "by": [1]}, "by is [dx, dy]."),
                         ({"glyph": "b", "advance": "wide"}, "advance is a width.")]:
        answer = host.send(cmd="edit", font=0, **wrong)
        assert answer["ok"] is False and answer["error"].startswith(error), answer
    assert host.send(cmd="save", font=0) == {"ok": True, "path": source}
    host.quit()
    after, width = pointsAndAdvance(kind, source, "b")
    assert width == 777
    assert after == [(x, y + 300) if index == 1 else (x, y) for index, (x, y) in enumerate(before)]
