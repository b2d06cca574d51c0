"""Companion font exports end to end: knprobe companion-export and the font export step of knprobe
export against an editor host that plays Glyphs with the companion installed."""
import contextlib
import importlib.util
import json
import os
import shutil
import signal
import subprocess
import sys
import time

import pytest

from conftest import BUILD, ROOT, isolatedProbe, ok
from test_knprobe_companion import appFolder, environment, escapedID, harness

EDITORS = ROOT / "platform" / "editors"


@pytest.fixture
def home(tmp_path):
    folder = tmp_path / "home"
    folder.mkdir()
    return folder


@pytest.fixture(scope="module")
def bundles(tmp_path_factory):
    folder = tmp_path_factory.mktemp("bundles")
    subprocess.run([sys.executable, str(ROOT / "kncompanion" / "bundles" / "assemble"), str(folder)], check=True)
    return folder


def sources():
    spec = importlib.util.spec_from_file_location("kneditor_sources_export", EDITORS / "tests" / "sources.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def incompatible(path):
    """The Glyphs source with the Bold master's "a" one node short of the Light master's."""
    import glyphsLib

    font = glyphsLib.GSFont(str(path))
    outline = font.glyphs["a"].layers[font.masters[1].id].paths[0]
    outline.nodes = list(outline.nodes)[:-1]
    font.save(str(path))
    return path


class Glyphs:
    """An editor host playing Glyphs 3 with the companion installed and one source open."""

    def __init__(self, home, tmp_path, bundles, source):
        plugins = home / "Library" / "Application Support" / "Glyphs 3" / "Plugins"
        plugins.mkdir(parents=True)
        shutil.copytree(str(bundles / "KernivaCompanion.glyphsPlugin"), str(plugins / "KernivaCompanion.glyphsPlugin"))
        tools = harness()
        app = tools.makeFakeEditor(tmp_path / "Glyphs 3.app", kind="glyphs3", version="3.2", build="3260")
        self.home = home
        self.host = tools.HostProcess(app, source, env=environment(home))
        self.pluginID = escapedID("G", "com.glyphsapp.Glyphs3", app, home)
        record = appFolder(home) / "Open Projects" / (self.pluginID + ".json")
        assert self.host.send(cmd="wait", seconds=10, path=str(record)) == {"ok": True, "exists": True}
        deadline = time.monotonic() + 10
        while not json.loads(record.read_text() or "[]") and time.monotonic() < deadline:
            self.host.send(cmd="wait", seconds=0.1)
        self.project = json.loads(record.read_text())[0]

    def style(self, kind, name):
        [found] = [s for s in self.project["styles"] if (s["type"], s["styleName"]) == (kind, name)]
        return {"id": found["id"], "parentID": self.project["id"], "styleName": name, "type": kind, "active": True}

    def run(self, *args):
        """knprobe with the arguments while the host's run loop turns, as the editor answers."""
        process = subprocess.Popen([str(BUILD / "bin" / "knprobe"), *map(str, args)], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True, env=environment(self.home))
        deadline = time.monotonic() + 240
        while process.poll() is None and time.monotonic() < deadline:
            self.host.send(cmd="wait", seconds=0.1)
        out, err = process.communicate(timeout=60)
        return subprocess.CompletedProcess(process.args, process.returncode, out, err)

    def close(self):
        try:
            if self.host.process.poll() is None:
                self.host.quit()
        finally:
            self.host.kill()


@pytest.fixture
def glyphs(home, tmp_path, bundles):
    isolatedProbe(home)  # skips without a build
    opened = []

    def start(source):
        ok(subprocess.run([str(BUILD / "bin" / "knprobe"), "companion-folders"], capture_output=True, text=True,
                          env=environment(home)))
        opened.append(Glyphs(home, tmp_path, bundles, source))
        return opened[-1]

    yield start
    for editor in opened:
        editor.close()


def exportsFolder(home):
    return appFolder(home) / "Exports from Plugins"


def test_a_master_and_an_instance_export_with_debug_copies(glyphs, home, tmp_path):
    editor = glyphs(sources().makeGlyphsSource(tmp_path / "Q.glyphs"))
    styles = tmp_path / "styles.json"
    styles.write_text(json.dumps([editor.style("source", "Bold"), editor.style("staticInstance", "Regular")]))
    (home / "Desktop").mkdir()
    done = editor.run("companion-export", "--copy-exported-fonts", styles)
    assert done.returncode == 0, done.stderr
    answer = json.loads(done.stdout)
    assert [result["styleID"] for result in answer["results"]] == [editor.style("source", "Bold")["id"],
                                                                  editor.style("staticInstance", "Regular")["id"]]
    assert all(result["binary"].endswith(".otf") and result["issue"] is None for result in answer["results"])
    assert (answer["requestErrors"], answer["allRequestsAnswered"], answer["succeeded"], answer["message"]) == (
        [], True, True, None)
    from fontTools.ttLib import TTFont
    names = [TTFont(result["binary"])["name"].getDebugName(4) for result in answer["results"]]
    assert names == ["Quire Bold", "Quire Regular"]
    copies = home / "Desktop" / "Exported Proof Fonts"
    assert sorted(p.name for p in copies.iterdir()) == sorted(r["binary"].rsplit("/", 1)[1] for r in answer["results"])
    assert "2 requests..." in done.stderr and "Completed all requests." in done.stderr
    assert " to Glyphs 3" in done.stderr
    assert "Removing stale" not in done.stderr, done.stderr


def test_an_incompatible_instance_stops_before_the_next_request(glyphs, home, tmp_path):
    editor = glyphs(incompatible(sources().makeGlyphsSource(tmp_path / "Q.glyphs")))
    styles = tmp_path / "styles.json"
    styles.write_text(json.dumps([editor.style("staticInstance", "Regular"), editor.style("source", "Light")]))
    done = editor.run("companion-export", styles)
    assert done.returncode == 0, done.stderr
    answer = json.loads(done.stdout)
    [result] = answer["results"]
    assert result["binary"] is None and result["issue"] is not None
    assert "Generating Regular failed" in result["report"]
    assert (answer["allRequestsAnswered"], answer["succeeded"]) == (False, False)
    message = answer["message"]
    assert message["title"] == "Couldn\u2019t export this font style:"
    [detail] = message["details"]
    assert detail["title"] == "Regular" and detail["subtitle"].endswith("Report from Glyphs:")
    assert detail["report"] == result["report"]
    # The master's request was never written: the plug-in's request file still holds the instance's.
    request = json.loads((appFolder(home) / "Requests from KN" / (editor.pluginID + " ") /
                          (editor.pluginID + ".json")).read_text())
    assert list(request["action"]) == ["exportInstance"]
    assert [p.suffix for p in exportsFolder(home).iterdir()] == [".txt"]
    assert "Couldn\u2019t export this font style:\n\tRegular\n\t" in done.stderr


def edited(editor, home):
    """Edits the open font and waits until its record has unsaved changes."""
    editor.host.send(cmd="edit", font=0)
    record = appFolder(home) / "Open Projects" / (editor.pluginID + ".json")
    deadline = time.monotonic() + 10
    while not json.loads(record.read_text())[0]["hasUnsavedChanges"] and time.monotonic() < deadline:
        editor.host.send(cmd="wait", seconds=0.1)
    return editor


def writeProof(path, style):
    path.write_text(json.dumps({
        "info": {"version": "5.3.1"},
        "sections": [{"active": True, "name": "S", "layout": "simple", "design": {},
                      "content": {"recipe": {"textInput": "abc"}}}],
        "settings": {"units": {"layout": "in", "typography": "pt"}, "pageSize": {"width": 792, "height": 612},
                     "exportedFiles": {"fileName": "Font Proof", "multiplePDFs": False}},
        "fonts": {"default": 0, "styles": [{"active": True, "associatedFontProjectStyle": style,
                                            "familyName": "Quire", "styleName": style["styleName"]}]}}))
    return path


def test_export_of_a_proof_with_an_edited_master(glyphs, home, tmp_path):
    editor = edited(glyphs(sources().makeGlyphsSource(tmp_path / "Q.glyphs")), home)
    proof = writeProof(tmp_path / "Q.knproof", editor.style("source", "Bold"))
    done = editor.run("export", proof, tmp_path / "out")
    assert done.returncode == 0, done.stderr
    answer = json.loads(done.stdout)
    assert answer["status"] == "completedSuccessfully"
    [binary] = answer["fontExport"]["binaries"].values()
    assert binary.startswith(str(exportsFolder(home))) and binary.endswith(".otf")
    assert answer["fontExport"]["alert"] is None
    fonts = subprocess.run(["pdffonts", str(tmp_path / "out" / "Font Proof.pdf")], capture_output=True,
                           text=True).stdout
    assert "Quire" in fonts
    assert "\U0001F6CD finished font export process. Duration: " in done.stderr
    assert list(exportsFolder(home).iterdir()) == [], "the plug-in's answer and font go once the PDF is made"


def test_export_of_a_proof_whose_instance_fails_shows_the_alert(glyphs, home, tmp_path):
    editor = edited(glyphs(incompatible(sources().makeGlyphsSource(tmp_path / "Q.glyphs"))), home)
    proof = writeProof(tmp_path / "Q.knproof", editor.style("staticInstance", "Regular"))
    done = editor.run("export", proof, tmp_path / "out")
    assert done.returncode == 1
    answer = json.loads(done.stdout)
    assert (answer["status"], answer["exportedFiles"], answer["proofGenInProgress"]) == ("completeFailure", [], False)
    assert list(answer["fontExport"]["binaries"].values()) == [None]
    alert = answer["fontExport"]["alert"]
    assert alert["title"] == "Couldn\u2019t export this font style:"
    [detail] = alert["details"]
    assert detail["title"] == "Quire Regular" and "Generating Regular failed" in detail["report"]



def test_export_of_a_proof_with_a_ufo_style_compiles_it(home, tmp_path, bundles):
    isolatedProbe(home)  # skips without a build
    env = environment(home, KN_FONTC=str(BUILD / "libexec" / "kerniva" / "fontc"))
    ok(subprocess.run([str(BUILD / "bin" / "knprobe"), "companion-folders"], capture_output=True, text=True, env=env))
    plugins = home / "Library" / "Application Support" / "RoboFont" / "plugins"
    plugins.mkdir(parents=True)
    shutil.copytree(str(bundles / "KernivaCompanion.roboFontExt"), str(plugins / "KernivaCompanion.roboFontExt"))
    tools = harness()
    source = sources().makeUFO(tmp_path / "A.ufo", familyName="Arbor")
    app = tools.makeFakeEditor(tmp_path / "RoboFont.app", kind="robofont4")
    host = tools.HostProcess(app, source, env=env)
    try:
        record = appFolder(home) / "Open Projects" / (escapedID("R", "com.typemytype.robofont4", app, home) + ".json")
        assert host.send(cmd="wait", seconds=10, path=str(record)) == {"ok": True, "exists": True}
        deadline = time.monotonic() + 10
        while not json.loads(record.read_text() or "[]") and time.monotonic() < deadline:
            host.send(cmd="wait", seconds=0.1)
        project = json.loads(record.read_text())[0]
        [style] = project["styles"]
        style = dict(style, parentID=project["id"])
        proof = writeProof(tmp_path / "A.knproof", style)
        done = subprocess.run([str(BUILD / "bin" / "knprobe"), "export", str(proof), str(tmp_path / "out")],
                              capture_output=True, text=True, env=env, timeout=240)
    finally:
        host.kill()
    assert done.returncode == 0, done.stderr
    answer = json.loads(done.stdout)
    [binary] = answer["fontExport"]["binaries"].values()
    assert binary.startswith(str(appFolder(home) / "Exports from KN")) and binary.endswith("current.ttf")
    fonts = subprocess.run(["pdffonts", str(tmp_path / "out" / "Font Proof.pdf")], capture_output=True,
                           text=True).stdout
    assert "Arbor" in fonts


def kernivaEntries(home):
    folder = home / ".local/state/Kerniva/running-apps"
    entries = []
    for path in folder.glob("*.json") if folder.is_dir() else []:
        try:
            entry = json.loads(path.read_text())
        except ValueError:
            continue
        if entry.get("bundleIdentifier") == "com.kerniva.Kerniva":
            entries.append(entry)
    return entries


@contextlib.contextmanager
def runningKerniva(home, host, *files, **extra):
    """The real program on an offscreen display with the files, registered as running by itself,
    while the editor host's run loop turns; it quits by SIGTERM at the end and leaves no entry
    behind."""
    runtime = home / "runtime"
    runtime.mkdir(mode=0o700, exist_ok=True)
    inUse = appFolder(home) / "Requests from KN" / "fontsInUse.json"
    # The plug-in watches this file from its start on: it is emptied, never removed, as the
    # program's writes replace it while the plug-in runs.
    if inUse.exists():
        inUse.write_text("")
    process = subprocess.Popen([str(BUILD / "bin" / "kerniva"), *map(str, files)], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True,
                               env=environment(home, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=str(runtime), **extra))
    try:
        deadline = time.monotonic() + 120
        # Registered before the first window; the launch's files are written once it is shown.
        while not (any(entry["pid"] == process.pid for entry in kernivaEntries(home))
                   and inUse.exists() and inUse.stat().st_size > 0):
            assert process.poll() is None and time.monotonic() < deadline, process.stdout.read() if process.poll() else ""
            host.send(cmd="wait", seconds=0.1)
        yield process
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
        output = process.communicate(timeout=60)[0]
    assert process.returncode == 0, output
    assert kernivaEntries(home) == [], "the program's entry is removed at quit"


def test_export_of_a_proof_with_a_saved_master_waits_for_its_live_export(glyphs, home, tmp_path):
    if not (BUILD / "bin" / "kerniva").exists():
        pytest.skip("kerniva is not built")
    editor = glyphs(sources().makeGlyphsSource(tmp_path / "Q.glyphs"))
    light = editor.style("source", "Light")
    proof = writeProof(tmp_path / "Q.knproof", light)
    live = appFolder(home) / "Live Font Exports"
    # The plug-in exports the styles in use by itself while the application runs: the program's
    # open proof is enough, without a request.
    exports = lambda: sorted(live.glob("%s %s *" % (light["parentID"], light["id"])))  # noqa: E731

    def advanceOfB(binary):
        from fontTools.ttLib import TTFont
        font = TTFont(str(binary))
        return font["hmtx"][font.getBestCmap()[ord("b")]][0]

    with runningKerniva(home, editor.host, proof):
        turnUntil(editor.host, exports, 60, "the live export of the open proof's style")
        # A change saved in the editor is exported by itself, without a click.
        assert editor.host.send(cmd="edit", font=0, glyph="b", point=2, by=[0, 300], advance=777) == {"ok": True}
        assert editor.host.send(cmd="save", font=0)["ok"]
        turnUntil(editor.host, lambda: any(advanceOfB(each) == 777 for each in exports()), 60,
                  "the live export of the saved change")
        done = editor.run("export", proof, tmp_path / "out")
    assert done.returncode == 0, done.stderr
    answer = json.loads(done.stdout)
    [binary] = answer["fontExport"]["binaries"].values()
    # The live export, or, where the program has not yet seen the one made after the save and finds
    # the last one older than the saved project, the editor's answer to a request: the saved state
    # either way, never the older export.
    assert binary.startswith((str(appFolder(home) / "Live Font Exports"), str(exportsFolder(home))))
    assert advanceOfB(binary) == 777, "the PDF draws the saved change"
    assert "0 requests..." not in done.stderr, "no companion request for a saved project"


def test_a_style_of_a_project_no_longer_open(home, tmp_path):
    probe = isolatedProbe(home)
    project = "3F2A0B1C-1111-4222-8333-444455556666"
    bold = {"id": "m01", "parentID": project, "styleName": "Bold", "type": "source", "active": True}
    styles = tmp_path / "styles.json"
    styles.write_text(json.dumps([bold]))
    projects = tmp_path / "projects.json"
    projects.write_text(json.dumps({"other": [{"id": project, "type": "GlyphsFormat3", "familyName": "Q",
                                               "fileURL": str(tmp_path / "Q.glyphs"), "styles": [bold]}]}))
    done = probe("companion-export", "--projects", projects, styles)
    assert done.returncode == 0, done.stderr
    assert done.stdout == (
        '{"results":[],"requestErrors":[{"styleID":"m01","error":"This font project is not currently open in the font '
        'editor."}],"allRequestsAnswered":false,"succeeded":false,"message":{"title":"Couldn\u2019t export this font '
        'style:","details":[{"title":"Bold","subtitle":"This font project is not currently open in the font editor.",'
        '"report":null}]}}\n')
    assert "0 requests..." in done.stderr
    # A project nobody knows any more.
    unknown = json.loads(probe("companion-export", styles).stdout)
    assert unknown["requestErrors"] == [{"styleID": "m01", "error": "Issue finding this font project. It might have "
                                                                     "been closed without saving."}]


def test_an_editor_that_quits_ends_the_wait(glyphs, home, tmp_path):
    editor = glyphs(sources().makeGlyphsSource(tmp_path / "Q.glyphs"))
    styles = tmp_path / "styles.json"
    styles.write_text(json.dumps([editor.style("source", "Bold")]))
    # The host's run loop does not turn, so the request stays unanswered until the editor quits.
    process = subprocess.Popen([str(BUILD / "bin" / "knprobe"), "companion-export", str(styles)],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=environment(home))
    request = appFolder(home) / "Requests from KN" / (editor.pluginID + " ") / (editor.pluginID + ".json")

    def sent():
        try:
            return "exportSource" in json.loads(request.read_text())["action"]
        except (OSError, ValueError, KeyError):
            return False

    deadline = time.monotonic() + 30
    while not sent() and time.monotonic() < deadline:
        time.sleep(0.05)
    assert sent()
    editor.host.process.kill()
    editor.host.process.wait()
    out, err = process.communicate(timeout=60)
    assert process.returncode == 0, err
    answer = json.loads(out)
    assert (answer["results"], answer["allRequestsAnswered"], answer["succeeded"], answer["message"]) == (
        [], False, False, None), err
    assert "Something else went wrong when exporting the fonts." in err


def turnUntil(host, predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while True:
        value = predicate()
        if value:
            return value
        assert time.monotonic() < deadline, "timed out waiting for " + what
        host.send(cmd="wait", seconds=0.1)


def test_a_saved_ufo_updates_the_compiled_font_of_an_open_proof(home, tmp_path, bundles):
    isolatedProbe(home)  # skips without a build
    if not (BUILD / "bin" / "kerniva").exists():
        pytest.skip("kerniva is not built")
    from fontTools.ttLib import TTFont

    fontc = str(BUILD / "libexec" / "kerniva" / "fontc")
    env = environment(home, KN_FONTC=fontc)
    ok(subprocess.run([str(BUILD / "bin" / "knprobe"), "companion-folders"], capture_output=True, text=True, env=env))
    plugins = home / "Library" / "Application Support" / "RoboFont" / "plugins"
    plugins.mkdir(parents=True)
    shutil.copytree(str(bundles / "KernivaCompanion.roboFontExt"), str(plugins / "KernivaCompanion.roboFontExt"))
    tools = harness()
    source = sources().makeUFO(tmp_path / "A.ufo", familyName="Arbor")
    app = tools.makeFakeEditor(tmp_path / "RoboFont.app", kind="robofont4")
    host = tools.HostProcess(app, source, env=env)
    try:
        record = appFolder(home) / "Open Projects" / (escapedID("R", "com.typemytype.robofont4", app, home) + ".json")
        turnUntil(host, lambda: record.exists() and json.loads(record.read_text() or "[]"), 20, "the open project")
        project = json.loads(record.read_text())[0]
        [style] = project["styles"]
        proof = writeProof(tmp_path / "A.knproof", dict(style, parentID=project["id"]))

        def compiled():
            for binary in (appFolder(home) / "Exports from KN").glob("**/current.ttf"):
                try:
                    font = TTFont(str(binary))
                    name = font.getBestCmap()[ord("b")]
                    font["glyf"][name].recalcBounds(font["glyf"])
                    return font["hmtx"][name][0], font["glyf"][name].yMax
                except Exception:  # being written
                    return None
            return None

        with runningKerniva(home, host, proof, KN_FONTC=fontc):
            # The open proof's style is compiled once the window registers it.
            assert turnUntil(host, compiled, 120, "the first compile") == (500, 700)
            assert host.send(cmd="edit", font=0, glyph="b", point=2, by=[0, 300], advance=777) == {"ok": True}
            assert host.send(cmd="save", font=0) == {"ok": True, "path": source}
            # The save alone compiles the font again, without an export.
            assert turnUntil(host, lambda: compiled() == (777, 1000) and compiled(), 120, "the compile after the save")
    finally:
        host.kill()


def test_a_saved_proof_reopened_while_the_editor_has_its_project_open_keeps_it(glyphs, home, tmp_path):
    if not (BUILD / "bin" / "kerniva").exists():
        pytest.skip("kerniva is not built")
    source = sources().makeGlyphsSource(tmp_path / "Q.glyphs")
    editor = glyphs(source)
    light = editor.style("source", "Light")
    # The proof as the program saves it: the project by its ID and file, the style by its project's file.
    proof = writeProof(tmp_path / "Q.knproof", light)
    stored = json.loads(proof.read_text())
    stored["fonts"] = {"default": 0, "fontProjects": [
        {"id": light["parentID"], "familyName": "Quire", "filePath": source, "type": "GlyphsFormat3"}],
        "styles": [{"active": True, "familyName": "Quire", "fontProjectStyle": {
            "id": light["id"], "type": "source", "active": True, "project": source, "styleName": "Light"}}]}
    proof.write_text(json.dumps(stored))
    live = appFolder(home) / "Live Font Exports"
    inUse = appFolder(home) / "Requests from KN" / "fontsInUse.json"
    with runningKerniva(home, editor.host, proof):
        # The program tells the editor the open project's style is in use, and the editor exports it.
        turnUntil(editor.host, lambda: light["parentID"] in inUse.read_text(), 60, "the style in use")
        turnUntil(editor.host, lambda: list(live.glob("%s %s *" % (light["parentID"], light["id"]))), 60,
                  "the live export of the reopened proof's style")


def readOnlyExportsFolder(home, command):
    """The command run with the plug-in exports folder read-only: a read-only mount of its own where
    the process may make one (permissions do not bind root), else the folder's permissions."""
    folder = exportsFolder(home)
    folder.mkdir(parents=True, exist_ok=True)
    if os.geteuid() == 0:
        mount = ("mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && shift && exec \"$@\"")
        return ["unshare", "--mount", "sh", "-c", mount, "sh", str(folder), *command]
    folder.chmod(0o555)
    return command


def test_a_read_only_exports_folder_ends_the_export_at_once_and_says_why(glyphs, home, tmp_path):
    editor = glyphs(sources().makeGlyphsSource(tmp_path / "R.glyphs"))
    styles = tmp_path / "styles.json"
    styles.write_text(json.dumps([editor.style("source", "Bold")]))
    command = readOnlyExportsFolder(home, [str(BUILD / "bin" / "knprobe"), "companion-export", str(styles)])
    try:
        started = time.monotonic()
        result = subprocess.run(command, capture_output=True, text=True, env=environment(home), timeout=60)
        waited = time.monotonic() - started
    finally:
        exportsFolder(home).chmod(0o755)
    assert result.returncode == 0, result.stderr
    answer = json.loads(result.stdout)
    assert (answer["results"], answer["allRequestsAnswered"], answer["succeeded"]) == ([], False, False), result.stderr
    assert ("Exports from Plugins\u201d can\u2019t be written to, so Glyphs 3 has nowhere to put the fonts it exports."
            in result.stdout + result.stderr), result.stdout + result.stderr
    # Nothing was asked of the editor, so nothing is waited for.
    request = appFolder(home) / "Requests from KN" / (editor.pluginID + " ") / (editor.pluginID + ".json")
    assert not request.exists() or "exportSource" not in request.read_text()
    assert waited < 30, waited
