"""The plug-in window's font row, PDF run, folder row and reveal, and the designer name window, played
by the `plugin-window` driver inside both editor stand-ins."""
import json
import os
import subprocess

import pytest

import enginerun
from test_plugin_window_driver import _sources

pytest.importorskip("PyQt6.QtWidgets")

ONE_SECTION = {
    "info": {"version": 4.0, "compactUI": True},
    "settings": {"exportedFiles": {"exportFolder": "~/proofs"}, "header": {"showDesigner": False}},
    "sections": [{"name": "A", "active": True, "layout": "simple", "content": "Hamburgefonstiv", "design": {"fontSize": 24}}],
}


@pytest.fixture
def home(tmp_path):
    home = tmp_path / "home"
    (home / "proofs").mkdir(parents=True)
    return home


@pytest.fixture
def run(tmp_path, home):
    def play(host, source, script, proof=None, extra=None):
        path = tmp_path / "script.json"
        path.write_text(json.dumps(script), encoding="utf-8")
        arguments = ["plugin-window", "--host", host, str(source), "--script", str(path)]
        if proof is not None:
            proofPath = tmp_path / "One.proof"
            proofPath.write_text(json.dumps(proof), encoding="utf-8")
            arguments += ["--proof", str(proofPath)]
        environment = {"HOME": str(home), "XDG_CONFIG_HOME": str(home / ".config"), "KN_LOCALE": "C.UTF-8",
                       "QT_QPA_PLATFORM": "offscreen"}
        environment.update(extra or {})
        result = enginerun.run(*arguments, extra=environment)
        assert result.returncode == 0, result.stderr
        output = json.loads(result.stdout)
        assert output["errors"] == [], output["errors"]
        return output

    return play


def widgets(output, name):
    found = [entry for entry in output["windows"] if entry["name"] == name]
    assert found, [entry["name"] for entry in output["windows"]]
    return {widget["name"]: widget for widget in found[0]["widgets"]}


def testThreeGlyphsFontsInTheFontChooser(run, tmp_path):
    sources = _sources()
    first = sources.makeGlyphsSource(tmp_path / "Sans.glyphs", familyName="Sans")
    sources.makeGlyphsSource(tmp_path / "Sans-2.glyphs", familyName="Sans", instances=(("Book", 300),))
    sources.makeGlyphsSource(tmp_path / "NoName.glyphs", familyName="")
    output = run("glyphs", first, {"open": "window", "steps": [
        {"host": {"open": str(tmp_path / "Sans-2.glyphs")}}, {"host": {"open": str(tmp_path / "NoName.glyphs")}}]})
    found = widgets(output, "quillet:0")
    fontChooser, instanceChooser = found["w.groupChooseFont.dropdownFont"], found["w.groupChooseFont.dropdownInstance"]
    assert (fontChooser["items"], fontChooser["value"], fontChooser["enabled"]) == (["Sans", "Sans (2)", "Untitled Font"], 0, True)
    assert instanceChooser["items"] == ["Light", "Regular", "Bold"] and instanceChooser["enabled"]
    assert found["w.buttonNewPDF"]["enabled"]
    assert len(output["settings"]["com.Quillet.temp.openFontIDs"]) == 3


def pdfPages(path):
    result = subprocess.run(["pdfinfo", str(path)], capture_output=True, text=True, env=enginerun.toolEnvironment())
    assert result.returncode == 0, result.stderr
    return [line.split()[-1] for line in result.stdout.splitlines() if line.startswith("Pages:")]


def recorder(tmp_path):
    """A desktop entry that opens folders by writing its arguments to a file; answers the
    environment that makes it the folder handler, without a session bus, and that file."""
    data, config = tmp_path / "xdg-data", tmp_path / "xdg-config"
    (data / "applications").mkdir(parents=True)
    config.mkdir()
    record = tmp_path / "opened.txt"
    script = tmp_path / "record.sh"
    script.write_text("#!/bin/sh\nprintf '%%s\\n' \"$@\" > %s\n" % (record,), encoding="utf-8")
    script.chmod(0o755)
    (data / "applications" / "knrecorder.desktop").write_text(
        "[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %%f\nMimeType=inode/directory;\n" % (script,),
        encoding="utf-8")
    (config / "mimeapps.list").write_text("[Default Applications]\ninode/directory=knrecorder.desktop\n", encoding="utf-8")
    environment = {"XDG_DATA_HOME": str(data), "XDG_CONFIG_HOME": str(config), "DBUS_SESSION_BUS_ADDRESS": "", "DISPLAY": ""}
    return environment, record


def waitForFile(path):
    # The file manager stand-in is started by `gio open` and may finish after the driver.
    subprocess.run(["sh", "-c", "for i in $(seq 100); do [ -s '%s' ] && exit 0; sleep 0.1; done" % (path,)], check=False)
    return path.read_text(encoding="utf-8").splitlines() if path.exists() else None


@pytest.mark.skipif(enginerun.drawingLibraryMissing() is not None, reason=str(enginerun.drawingLibraryMissing()))
@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testAPDFFromTheEditorsFontIsRevealedInItsFolder(run, tmp_path, home, host):
    sources = _sources()
    if host == "glyphs":
        source = sources.makeGlyphsSource(tmp_path / "Quire.glyphs")
    else:
        source = str(tmp_path / "Sans.ufo")
        sources.makeUFO(source, familyName="Sans")
    environment, record = recorder(tmp_path)
    steps = [{"click": "w.buttonNewPDF"}, {"click": "w.buttonRevealInFinder"}]
    if host == "glyphs":
        steps.insert(0, {"select": "w.groupChooseFont.dropdownInstance", "item": 2})
    output = run(host, source, {"open": "window", "steps": steps}, proof=ONE_SECTION, extra=environment)
    assert "Successfully Exported Proof" in json.dumps(output["alerts"])
    assert output["proof"]["info"]["lastExportedFiles"] == ["~/proofs/Font Proof.pdf"]
    found = widgets(output, "quillet:0" if host == "glyphs" else "quillet:1")
    assert found["w.buttonRevealInFinder"]["enabled"] and found["w.groupSaveFolder"]["visible"]
    assert pdfPages(home / "proofs" / "Font Proof.pdf") == ["1"]
    assert waitForFile(record) == [str(home / "proofs")]


@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testTheDesignerNameWindowWritesTheNameAndGoesOn(run, tmp_path, host):
    sources = _sources()
    source = sources.makeGlyphsSource(tmp_path / "Quire.glyphs") if host == "glyphs" else str(tmp_path / "Sans.ufo")
    if host == "robofont":
        sources.makeUFO(source, familyName="Sans")
    output = run(host, source, {"open": "designerName", "steps": [
        {"type": "  Ada Lovelace ", "into": "w.editText"}, {"click": "w.buttonSubmit"}]})
    assert output["host"]["fonts"][0]["designer"] == "Ada Lovelace"
    assert "designer name window: continued" in output["console"]
    assert [entry["name"] for entry in output["windows"] if entry["name"] == "designerName"] == []


def testTheDesignerNameWindowAsItOpens(run, tmp_path):
    source = str(tmp_path / "Sans.ufo")
    _sources().makeUFO(source, familyName="Sans")
    output = run("robofont", source, {"open": "designerName", "steps": [{"type": "   ", "into": "w.editText"}]})
    found = widgets(output, "designerName")
    assert not found["w.buttonSubmit"]["enabled"] and found["w.editText"]["placeholder"] == "Designer Name"
    assert [found[name]["posSize"] for name in ("w.title", "w.editText", "w.subtitle", "w.buttonCancel", "w.buttonSubmit")] == [
        [20, 20, -20, 20], [20, 50, -20, 22], [20, 85, -20, 20], [-190, -42, 70, 22], [-110, -42, 90, 22]]


@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testClosingFontsInTheEditor(run, tmp_path, host):
    sources = _sources()
    if host == "glyphs":
        first = sources.makeGlyphsSource(tmp_path / "Sans.glyphs", familyName="Sans")
        second = sources.makeGlyphsSource(tmp_path / "Serif.glyphs", familyName="Serif", instances=(("Book", 300),))
    else:
        first, second = str(tmp_path / "Sans.ufo"), str(tmp_path / "Serif.ufo")
        sources.makeUFO(first, familyName="Sans")
        sources.makeUFO(second, familyName="Serif", styleName="Bold")
    name = "quillet:0"  # without a proof file, both editors' start opens one window
    # The proofed font closes: the other one is proofed.
    output = run(host, first, {"open": "window", "steps": [{"host": {"open": second}}, {"host": {"close": 0}}]})
    fontChooser = widgets(output, name)["w.groupChooseFont.dropdownFont"]
    assert (fontChooser["items"], fontChooser["value"]) == (["Serif" if host == "glyphs" else "Serif (Bold)"], 0)
    assert [entry["temp"]["thisFont"] for entry in output["windows"] if entry["name"] == name] == ["Serif"]
    # The last font closes: nothing to proof.
    output = run(host, first, {"open": "window", "steps": [{"host": {"close": 0}}]})
    found = widgets(output, name)
    assert (found["w.groupChooseFont.dropdownFont"]["items"], found["w.groupChooseFont.dropdownFont"]["enabled"]) == (
        ["Open a font"], False)
    assert not found["w.buttonNewPDF"]["enabled"] and output["settings"]["com.Quillet.temp.openFontIDs"] == []
