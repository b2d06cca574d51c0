"""End to end: the proof run inside a font editor writes a real PDF, checked with poppler's tools.
In this process over a fake Glyphs host whose export copies a test font; and through `python3 -m
kn_generator plugin-run` with the editor stand-ins opening a .glyphs and a .ufo source."""
import importlib.util
import json
import os
import re
import subprocess
import sys

import pytest

import editorfakes as E
import engineproofs as P
import enginerun
from conftest import REPOSITORY
from quillet import quillet as Q

pytestmark = pytest.mark.skipif(enginerun.drawingLibraryMissing() is not None, reason=str(enginerun.drawingLibraryMissing()))

SEPARATOR = "\n\n" + "\u2014" * 9 + "\n\n"


def tool(*arguments):
    return subprocess.run(arguments, capture_output=True, text=True, env=enginerun.toolEnvironment(), check=True).stdout


def pdfText(path):
    return tool("pdftotext", "-layout", str(path), "-")


@pytest.fixture
def home(tmp_path, monkeypatch):
    folder = tmp_path / "home"
    (folder / "Proofs").mkdir(parents=True)
    monkeypatch.setenv("HOME", str(folder))
    return folder


def testMakeProofInGlyphs(monkeypatch, home, tmp_path):
    if Q.dependencyImportError is not None:
        pytest.skip("the drawing library does not load in this process: %s" % Q.dependencyImportError)
    binary = P.testFont(str(tmp_path))
    font = E.GlyphsFont([E.GlyphsInstance("Regular", binary)])
    dialogs = E.installGlyphs(monkeypatch, Q, [font])[-1]
    monkeypatch.setattr(Q, "randint", lambda low, high: 0)
    proofData = P.proof("~/Proofs", [], [P.simpleSection(name="Greeting", content="Hoo AB \u03a9")])
    proofData["temp"] = {"keysForEachUnitType": {t: Q.keyNamesOfAllProofValuesWithUnitType(t) for t in Q._UNIT_TYPES}}
    proofData["temp"]["parentClass"] = window = E.Window()

    Q.makeProof(proofData)

    pdf = home / "Proofs" / "Font Proof.pdf"
    assert proofData["info"]["lastExportedFiles"] == ["~/Proofs/Font Proof.pdf"]
    info = tool("pdfinfo", str(pdf))
    assert re.search(r"^Pages: +1$", info, re.M) and "612 x 792 pts" in info
    lines = [line.split() for line in pdfText(pdf).splitlines() if line.strip()]
    # The header composed by the engine from the exported font: family, style, designer; the
    # section's name; the page number (no date without the application).
    assert lines[0] == "Kerniva Test Regular, designed by Ada Lovelace Greeting 1".split()
    assert lines[1] == ["Hoo", "AB"]
    assert dialogs.messages == [
        ("Successfully Exported Proof",
         "The proof is in the pudding!" + SEPARATOR + "\u2734\ufe0f Removed from the proof:\n\n1 missing character:\n\u03a9", "Done")
    ]
    assert not (home / "Proofs" / ".proofassets").exists()
    assert window.w.buttonRevealInFinder.states == [True]


def _editorsTestModule(name):
    location = os.path.join(REPOSITORY, "platform", "editors", "tests", name + ".py")
    spec = importlib.util.spec_from_file_location("editors_" + name, location)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def _sources():
    return _editorsTestModule("sources")


def pluginRun(home, *arguments):
    environment = {"HOME": str(home), "XDG_CONFIG_HOME": str(home / ".config"), "KN_LOCALE": "C.UTF-8"}
    return enginerun.run("plugin-run", *arguments, extra=environment)


def proofFile(folder, content="abc \u03a9", units=("mm", "pt"), exportFolder="~/Proofs"):
    """A proof file as the plug-in window saves it: lengths in points, the page A4 landscape; without
    an export folder when `exportFolder` is None."""
    proofData = {
        "info": {"version": 4.0},
        "sections": [{"active": True, "content": content, "design": {"fontSize": 24}, "layout": "simple", "name": "Simple"}],
        "settings": {
            "exportedFiles": {"exportFolder": exportFolder, "fileName": "Font Proof"},
            "labels": {"font": "DejaVu Sans", "fontSize": 10},
            "pageSize": {"height": 595.28, "width": 841.89},
            "units": {"layout": units[0], "typography": units[1]},
        },
    }
    if exportFolder is None:
        del proofData["settings"]["exportedFiles"]["exportFolder"]
    path = os.path.join(str(folder), "proof.proof")
    with open(path, "w", encoding="utf-8") as handle:
        json.dump(proofData, handle)
    return path


@pytest.mark.parametrize(
    "host, instance, header",
    [
        ("glyphs", None, "Quire Light"),
        ("glyphs", "1", "Quire Bold"),
        ("robofont", None, "Sans Bold"),
    ],
)
def testPluginRunCommand(home, tmp_path, host, instance, header):
    sources = _sources()
    if host == "glyphs":
        source = sources.makeGlyphsSource(tmp_path / "Quire.glyphs", masters=(("Light", 100, 60), ("Bold", 700, 160)),
                                          instances=(("Light", 100), ("Bold", 700)))
    else:
        source = sources.makeUFO(tmp_path / "Sans-Bold.ufo", familyName="Sans", styleName="Bold")
    arguments = ["--host", host] + (["--instance", instance] if instance else []) + [source, proofFile(tmp_path)]
    result = pluginRun(home, *arguments)
    assert result.returncode == 0, result.stderr
    answer = json.loads(result.stdout)
    assert answer["lastExportedFiles"] == ["~/Proofs/Font Proof.pdf"] and answer["assetsFolderLeft"] is False
    ((dialog),) = answer["dialogs"]
    assert dialog["title"] == "Successfully Exported Proof"
    assert dialog["message"].endswith(SEPARATOR + "\u2734\ufe0f Removed from the proof:\n\n1 missing character:\n\u03a9")
    pdf = home / "Proofs" / "Font Proof.pdf"
    assert "841.89 x 595.28 pts" in tool("pdfinfo", str(pdf))  # A4 as set, not rounded to whole points
    text = pdfText(pdf)
    assert text.split()[:3] == header.split() + ["Simple"] and "abc" in text
    assert os.listdir(home / "Proofs") == ["Font Proof.pdf"]


@pytest.mark.parametrize("exportFolder, error", [
    ("~/Deleted", "the proof's folder ~/Deleted does not exist and no other folder was chosen: nothing was exported"),
    (None, "the proof names no folder to export into and none was chosen: nothing was exported"),
])
def testPluginRunWithoutAProofFolderSaysWhy(home, tmp_path, exportFolder, error):
    # The editor's folder dialog is asked and answers nothing, as when it is cancelled.
    source = _sources().makeUFO(tmp_path / "Sans-Bold.ufo")
    result = pluginRun(home, "--host", "robofont", source, proofFile(tmp_path, exportFolder=exportFolder))
    assert result.returncode == 1 and result.stdout == ""
    assert result.stderr.splitlines()[-1] == "kn_generator: " + error
    assert os.listdir(home / "Proofs") == []


def _breakGlif(ufo, name, outline):
    path = os.path.join(ufo, "glyphs", name + ".glif")
    with open(path, encoding="utf-8") as handle:
        text = handle.read()
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text[:text.index("<outline>")] + outline + text[text.index("</outline>") + len("</outline>"):])
    return path


def _loopedGlyphsSource(path):
    import glyphsLib

    source = _sources().makeGlyphsSource(path)
    font = glyphsLib.GSFont(source)
    for name, base in (("a", "b"), ("b", "a")):
        for layer in font.glyphs[name].layers:
            layer.components.append(glyphsLib.GSComponent(base))
    font.save(source)
    return source


@pytest.mark.parametrize("host", ["robofont", "glyphs"])
def testABadSourceIsNamedInTheExportDialog(home, tmp_path, host):
    if host == "robofont":
        source = _sources().makeUFO(tmp_path / "Sans-Bold.ufo")
        glif = _breakGlif(source, "b", "<outline><contour>")
        expected = "The font cannot be generated: the glyph \u201cb\u201d cannot be read: its file %s is not well-formed XML" % glif
    else:
        source = _loopedGlyphsSource(tmp_path / "Quire.glyphs")
        expected = "Generating Light failed: the glyph \u201ca\u201d uses itself as a component, through \u201cb\u201d."
    result = pluginRun(home, "--host", host, source, proofFile(tmp_path))
    assert result.returncode == 0, result.stderr
    answer = json.loads(result.stdout)
    ((dialog),) = answer["dialogs"]
    assert dialog["title"] == "Something went wrong when exporting the font."
    assert dialog["message"].startswith(expected) and "Traceback" not in dialog["message"]
    assert answer["lastExportedFiles"] is None and answer["assetsFolderLeft"] is False


@pytest.mark.parametrize(
    "arguments, error",
    [
        (["--host", "freehand", "{ufo}", "{proof}"], "kn_generator: unknown host freehand"),
        (["--host", "glyphs", "{ufo}", "{proof}"], "kn_generator: cannot open {ufo} in glyphs"),
        (["--host", "robofont", "{ufo}", "{tmp}/missing.proof"], "kn_generator: cannot read {tmp}/missing.proof"),
        (["--host", "glyphs", "--instance", "7", "{glyphs}", "{proof}"],
         "kn_generator: there is no instance 7: the source has 3 instances"),
        (["--host", "glyphs", "--instance", "-1", "{glyphs}", "{proof}"],
         "kn_generator: there is no instance -1: the source has 3 instances"),
        (["--host", "robofont", "--instance", "0", "{ufo}", "{proof}"], "kn_generator: --instance is for Glyphs sources only"),
        (["--host", "glyphs", "{tmp}/Broken.glyphs", "{proof}"], "kn_generator: cannot open {tmp}/Broken.glyphs in glyphs: "),
    ],
)
def testPluginRunErrors(home, tmp_path, arguments, error):
    values = {"ufo": _sources().makeUFO(tmp_path / "Sans-Bold.ufo"), "proof": proofFile(tmp_path), "tmp": str(tmp_path)}
    if "{glyphs}" in arguments:
        values["glyphs"] = _sources().makeGlyphsSource(tmp_path / "Quire.glyphs")
    (tmp_path / "Broken.glyphs").write_text("{\n.appVersion = \"3260\";\nfontMaster = (\n", encoding="utf-8")
    result = pluginRun(home, *[argument.format(**values) for argument in arguments])
    assert result.returncode == 1 and result.stdout == ""
    # One line each, the source's problem first; a traceback printed before it is the console's.
    assert result.stderr.splitlines()[-1].startswith(error.format(**values))


# The plug-in of the test: when the editor opens a font, it proofs it with the proof file beside it
# and notes what the run left behind.
HOST_PLUGIN = """
import json, os, sys
sys.path.insert(0, {repository!r})
from GlyphsApp import Glyphs, DOCUMENTOPENED


def opened(notification):
    from kn_generator import editorrun
    from kn_generator.quillet import quillet as engine
    with open({proof!r}, encoding="utf-8") as handle:
        proofData = json.load(handle)
    editorrun.proofAsTheWindowHoldsIt(engine, proofData)
    engine.setTempData(proofData, "thisFont", notification.object().font)
    engine.makeProof(proofData)
    with open({result!r} + ".tmp", "w", encoding="utf-8") as handle:
        json.dump({{"lastExportedFiles": proofData["info"].get("lastExportedFiles"), "GL": engine.GL}}, handle)
    os.replace({result!r} + ".tmp", {result!r})


Glyphs.addCallback(opened, DOCUMENTOPENED)
"""


def testTheRunInsideTheEditorHost(home, tmp_path):
    harness = _editorsTestModule("harness")
    app = harness.makeFakeEditor(tmp_path / "Glyphs 3.app", kind="glyphs3", version="3.2", build="3260")
    plugins = home / "Library" / "Application Support" / "Glyphs 3" / "Plugins"
    plugins.mkdir(parents=True)
    result = tmp_path / "result.json"
    source = _sources().makeGlyphsSource(tmp_path / "Quire.glyphs", instances=(("Light", 100), ("Bold", 700)))
    plugin = HOST_PLUGIN.format(repository=REPOSITORY, proof=proofFile(tmp_path), result=str(result))
    harness.makePluginBundle(plugins, "ProofRun", plugin, extension=".glyphsPlugin")
    environment = enginerun.environment()
    environment.update(HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"), KN_LOCALE="C.UTF-8")
    host = harness.HostProcess(app, env=environment, timeout=300)
    try:
        assert host.send(cmd="open", path=source)["ok"] is True
        assert host.send(cmd="wait", seconds=60, path=str(result))["exists"] is True
        assert host.quit()["ok"] is True
        printed = host.stderr()
    finally:
        host.kill()
    with open(result, encoding="utf-8") as handle:
        assert json.load(handle) == {"lastExportedFiles": ["~/Proofs/Font Proof.pdf"], "GL": True}, printed
    assert pdfText(home / "Proofs" / "Font Proof.pdf").split()[:3] == ["Quire", "Light", "Simple"]


# The plug-in's user defaults and open-font list, kept by the editor stand-ins themselves.
OPEN_FONTS_SCRIPT = """
import json, sys
from kn_generator import editorrun
engine = editorrun._loadEngineIn({host!r})
sources = {sources!r}
if {host!r} == "glyphs":
    fonts = [engine.Glyphs.open(path) for path in sources[:2]]
    same = lambda one, other: one is other
else:
    fonts = [engine.roboFont.OpenFont(path) for path in sources[:2]]
    same = lambda one, other: one.naked() is other.naked()
answer = {{"firstDefaults": [engine.getUserDefault("showSuccessDialog"), engine.getUserDefault("temp.openFontIDs")]}}
engine.rebuildListOfOpenFontIDs()
first = engine.getUserDefault("temp.openFontIDs")
engine.rebuildListOfOpenFontIDs()
answer["stableIDs"] = engine.getUserDefault("temp.openFontIDs") == first
third = engine.Glyphs.open(sources[2]) if {host!r} == "glyphs" else engine.roboFont.OpenFont(sources[2])
engine.assignFontAnIDThenAddToListOfOpenFontIDs(third)
found = engine.generateListOfFontObjectsFromOpenFontIDs()
answer["found"] = [same(a, b) for a, b in zip(found, fonts + [third])] + [len(found)]
engine.setUserDefault("showSuccessDialog", False)
answer["stored"] = engine.getUserDefault("showSuccessDialog")
sys.__stdout__.write(json.dumps(answer))
"""


@pytest.mark.parametrize("host, stableIDs", [("glyphs", False), ("robofont", True)])
def testUserDefaultsAndOpenFontsInTheEditors(home, tmp_path, host, stableIDs):
    sources = _sources()
    if host == "glyphs":
        paths = [sources.makeGlyphsSource(tmp_path / ("F%d.glyphs" % n), familyName="F%d" % n) for n in range(3)]
    else:
        paths = [sources.makeUFO(tmp_path / ("F%d.ufo" % n), familyName="F%d" % n) for n in range(3)]
    environment = enginerun.environment()
    environment.update(HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"), KN_LOCALE="C.UTF-8", PYTHONPATH=REPOSITORY)
    script = OPEN_FONTS_SCRIPT.format(host=host, sources=paths)
    result = subprocess.run([sys.executable, "-c", script], env=environment, capture_output=True, text=True, timeout=300)
    assert result.returncode == 0, result.stderr
    assert json.loads(result.stdout) == {
        "firstDefaults": [True, []], "stableIDs": stableIDs, "found": [True, True, True, 3], "stored": False,
    }
