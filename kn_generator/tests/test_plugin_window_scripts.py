"""The plug-in window played by the `plugin-window` driver inside both editor stand-ins: opened from
the editor's start, edited and saved."""
import json

import pytest

import enginerun
from test_plugin_window_driver import _sources

pytest.importorskip("PyQt6.QtWidgets")

THREE_SECTIONS = {
    "info": {"version": 4.0, "compactUI": False},
    "settings": {"units": {"layout": "mm", "typography": "pt"}, "pageSize": {"width": 841.89, "height": 595.28}},
    "sections": [{"name": name, "active": True, "layout": "simple", "content": "Hello", "design": {"fontSize": 16}}
                 for name in "ABC"],
}


@pytest.fixture
def run(tmp_path):
    home = tmp_path / "home"
    home.mkdir()
    sources = _sources()
    paths = {"glyphs": sources.makeGlyphsSource(tmp_path / "Quire.glyphs"),
             "robofont": sources.makeUFO(str(tmp_path / "Sans.ufo"), familyName="Sans") or str(tmp_path / "Sans.ufo")}

    def play(host, steps, proof=None, locale="C.UTF-8"):
        script = tmp_path / "script.json"
        script.write_text(json.dumps({"open": "window", "steps": steps}), encoding="utf-8")
        arguments = ["plugin-window", "--host", host, paths[host], "--script", str(script)]
        if proof is not None:
            proofPath = tmp_path / "Three.proof"
            proofPath.write_text(json.dumps(proof), encoding="utf-8")
            arguments += ["--proof", str(proofPath)]
        environment = {"HOME": str(home), "XDG_CONFIG_HOME": str(home / ".config"), "KN_LOCALE": locale,
                       "QT_QPA_PLATFORM": "offscreen"}
        result = enginerun.run(*arguments, extra=environment)
        assert result.returncode == 0, result.stderr
        output = json.loads(result.stdout)
        assert output["errors"] == []
        return output

    return play


def window(output, name="quillet:0"):
    found = [entry for entry in output["windows"] if entry["name"] == name]
    assert found, [entry["name"] for entry in output["windows"]]
    return found[0], {widget["name"]: widget for widget in found[0]["widgets"]}


def testTheToggleMakesTheWindowCompact(run):
    output = run("glyphs", [{"click": "w.buttonToggleSectionsList"}])
    assert output["host"]["fileMenu"][1:3] == ["New Proof", "Open Proof..."]
    entry, widgets = window(output)
    assert entry["title"] == "Quillet" and entry["geometry"][2:] == [270, 183] and entry["key"]
    assert widgets["w.sectionsList"]["posSize"] == [0, 183, 0, 1] and not widgets["w.sectionsList"]["enabled"]
    assert widgets["w.buttonToggleSectionsList"]["text"] == "Show" and output["proof"]["info"]["compactUI"] is True
    assert widgets["w.labelVersionUser"]["alpha"] == 0.2 and entry["defaultButton"] == "w.buttonNewPDF"


@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testDeletingTwoOfThreeSections(run, host):
    output = run(host, [{"select": "w.sectionsList", "rows": [0, 2]}, {"click": "w.buttonDeleteSection"},
                        {"click": "pop.buttonDelete"}], proof=THREE_SECTIONS)
    # RoboFont's start opens a window on a new proof first.
    entry, widgets = window(output, "quillet:0" if host == "glyphs" else "quillet:1")
    assert widgets["w.sectionsList"]["items"] == [{"name": "B", "active": True}]
    assert widgets["w.sectionsList"]["selection"] == [] and entry["temp"]["unsavedChanges"] is True
    save = widgets["w.boxFileUI.buttonFileSave"]
    assert (save["text"], save["image"]) == ("Save", "NSStatusUnavailable")
    assert save["menu"] == ["Save", "Save As...", "Go to Saved File"]


@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testEditingAndSaving(run, host, tmp_path):
    target = tmp_path / "x" / "Proof"
    target.parent.mkdir()
    output = run(host, [{"click": "w.buttonAddSection"}, {"click": "w.boxFileUI.buttonFileSave", "segment": 0},
                        {"panel": str(target)}, {"menu": "Save As...", "of": "w.boxFileUI.buttonFileSave"}],
                 proof=THREE_SECTIONS)
    entry, widgets = window(output, "quillet:0" if host == "glyphs" else "quillet:1")
    # Save wrote the opened file without asking; Save As asked for another.
    assert [section["name"] for section in json.loads((tmp_path / "Three.proof").read_text(encoding="utf-8"))["sections"]] == [
        "A", "B", "C", "New Section"]
    save = widgets["w.boxFileUI.buttonFileSave"]
    assert (save["text"], save["image"]) == ("Saved", "NSStatusAvailable")
    assert entry["temp"]["proofFilePath"] == str(target) + ".proof"
    saved = json.loads((tmp_path / "x" / "Proof.proof").read_text(encoding="utf-8"))
    assert [section["name"] for section in saved["sections"]] == ["A", "B", "C", "New Section"]
    assert saved["settings"]["pageSize"]["width"] == pytest.approx(841.89, abs=0.01)
    assert saved["info"]["savedByQL"] is True and "temp" not in saved
    assert output["panels"][-1]["kind"] == "save" and output["panels"][-1]["fileName"] == "Font Proof"


def testANewProofIsSavedFromTheEditorsStart(run, tmp_path):
    output = run("robofont", [{"panel": str(tmp_path / "Proof")}, {"click": "w.boxFileUI.buttonFileSave", "segment": 0}])
    entry, widgets = window(output)
    assert entry["temp"]["proofFilePath"] == str(tmp_path / "Proof.proof")
    assert [panel["kind"] for panel in output["panels"]] == ["save"] and output["panels"][0]["fileName"] == "Font Proof"
    assert output["host"]["registrations"][0] == ["fontDocumentOpened", "fontDidOpen"]


def testClosingEndsTheRegistrations(run):
    output = run("glyphs", [{"close": 0}])
    assert output["windows"] == [] and output["host"]["registrations"] == []


@pytest.mark.parametrize("depth, opens", [(256, True), (500, False)])
def testAProofNestedTooDeeplyIsRefusedAsTheApplicationRefusesIt(run, depth, opens):
    proof = dict(THREE_SECTIONS, sections=[dict(THREE_SECTIONS["sections"][0], design={"deep": []})])
    # The section is nested three deep; its design value takes the rest.
    proof["sections"][0]["design"]["deep"] = json.loads("[" * (depth - 4) + "]" * (depth - 4))
    output = run("glyphs", [], proof=proof)
    names = [entry["name"] for entry in output["windows"]]
    assert ("quillet:0" in names) == opens, names
    refusal = ("Error while converting from the file format:",
               "\tThe given data was not valid JSON. Arrays and objects nest deeper than 256 levels.")
    assert (refusal[0] in output["console"] and refusal[1] in output["console"]) == (not opens), output["console"]
