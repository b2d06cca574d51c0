"""The chooser of a new proof's first fonts through knui: font files chosen, the groups of running
companion plug-ins with "All Open Fonts", the hint and the connect button, "Choose Later" by the
Return key, and a proof read from a file, which never shows the chooser."""
import json
import subprocess

from conftest import KNUI
from test_knui_fontlist_editing import (GLYPHS3, ROBOFONT, environment, glyphsProject, home,  # noqa: F401
                                        makeEditor, menuEntries, runningEditor, widgets)


def run(home, steps, proof=None, name="fontChooser"):
    dump = home / "d.json"
    script = dict({"open": name, "size": [320, 600], "steps": [{"wait": 600}, *steps, {"dump": str(dump)}]},
                  **({"proof": str(proof)} if proof else {}))
    (home / "script.json").write_text(json.dumps(script))
    result = subprocess.run([str(KNUI), "run", str(home / "script.json")], capture_output=True, text=True,
                            env=environment(home), timeout=120)
    assert result.returncode == 0, result.stderr
    document = json.loads(dump.read_text())
    assert document["errors"] == []
    return document


def installPlugin(home, folder, bundle):
    (home / "home" / "Library" / "Application Support" / folder / bundle).mkdir(parents=True)


def sectionSummary(document):
    return [(section["name"], section["layout"]) for section in document["proof"]["sections"]]


def test_two_chosen_files_make_a_style_comparison_and_put_the_chooser_away(home):
    fonts = home / "home" / "fonts"
    document = run(home, [{"chooseFiles": [str(fonts / "DejaVuSans.ttf"), str(fonts / "DejaVuSerif.ttf")]},
                          {"click": "chooseFontFilesButton"}, {"wait": 800}])
    assert not widgets(document)["fontChooserOverlay"]["visible"]
    styles = document["proof"]["fonts"]["styles"]
    assert [style["filePath"].rsplit("/", 1)[-1] for style in styles] == ["DejaVuSans.ttf", "DejaVuSerif.ttf"]
    assert [style["info"]["familyName"] for style in styles] == ["DejaVu Sans", "DejaVu Serif"], "information read"
    assert sectionSummary(document) == [("New Section", "styleComparison")]
    assert "Hello" in json.dumps(document["proof"]["sections"][0]["content"])

    # One file keeps the new proof's section; a cancelled chooser leaves everything as it was.
    untouched = run(home, [])["proof"]["sections"]
    one = run(home, [{"chooseFiles": [str(fonts / "DejaVuSans.ttf")]}, {"click": "chooseFontFilesButton"}, {"wait": 300}])
    assert [s["layout"] for s in one["proof"]["sections"]] == [s["layout"] for s in untouched]
    cancelled = run(home, [{"chooseFiles": []}, {"click": "chooseFontFilesButton"}, {"wait": 300}])
    assert widgets(cancelled)["fontChooserOverlay"]["visible"]
    assert cancelled["proof"]["fonts"]["styles"] == []


def test_running_plugins_offer_their_projects_and_all_open_fonts(home, runningEditor):
    glyphs = makeEditor(home, "Glyphs 3", GLYPHS3, 3260)
    robofont = makeEditor(home, "RoboFont", ROBOFONT, 2312)
    installPlugin(home, "Glyphs 4/Plugins", "KernivaCompanion.glyphsPlugin")  # installed, Glyphs 4 idle
    sans = glyphsProject(home, "Sans", [("m1", "Regular", "source", True), ("m2", "Bold", "source", True),
                                        ("i1", "Light", "staticInstance", True)])
    serif = glyphsProject(home, "Serif", [("m1", "Regular", "source", True)])
    glyphsID = runningEditor(GLYPHS3, glyphs, "G", [sans, serif])
    roboID = runningEditor(ROBOFONT, robofont, "R", [glyphsProject(home, "Mono", [("a", "Regular", "source", True)])])

    menu = home / "menu.json"
    document = run(home, [{"dump": str(home / "groups.json")}, {"click": "allOpenFonts:" + glyphsID}, {"wait": 300},
                          {"dump": str(menu)}, {"click": "allMasters:" + glyphsID}, {"wait": 300}])
    groups = json.loads((home / "groups.json").read_text())
    found = widgets(groups)
    shown = [w["name"] for window in groups["windows"] for w in window["widgets"]
             if w["name"].startswith("pluginGroup:") and w["visible"]]
    assert shown == ["pluginGroup:" + glyphsID, "pluginGroup:" + roboID], "in the order of the plug-in IDs"
    assert found["allOpenFonts:" + glyphsID]["visible"]
    assert "allOpenFonts:" + roboID not in found, "one project offers no All Open Fonts"
    assert found["chooserTitle"]["text"] == "Choose a font to proof\u2026"
    assert found["editorHint"]["text"] == "Or open Glyphs to proof a current font project."
    assert found["connectEditorButton"]["text"] == "Connect to a Font Editor\u2026"
    assert found["chooseLaterButton"]["text"] == "Choose Later"

    entries = [(name, text) for name, text, _ in menuEntries(json.loads(menu.read_text()))]
    assert entries == [("allMasters:" + glyphsID, "All Masters"), ("allExports:" + glyphsID, "All Exports")]
    styles = document["proof"]["fonts"]["styles"]
    assert [style["fontProjectStyle"]["styleName"] if "fontProjectStyle" in style
            else style["associatedFontProjectStyle"]["styleName"] for style in styles] == ["Regular", "Bold", "Regular"]
    assert sectionSummary(document) == [("New Section", "styleComparison")]
    assert not widgets(document)["fontChooserOverlay"]["visible"]


def test_return_chooses_later_and_connect_opens_the_plugin_manager(home):
    makeEditor(home, "RoboFont", ROBOFONT, 2312)
    document = run(home, [{"dump": str(home / "before.json")}, {"key": "Return"}, {"wait": 100}])
    before = widgets(json.loads((home / "before.json").read_text()))
    assert before["fontChooserOverlay"]["visible"]
    assert before["connectEditorButton"]["text"] == "Connect to RoboFont 4\u2026"
    assert not before["editorHint"]["visible"], "no plug-in is installed"
    assert not widgets(document)["fontChooserOverlay"]["visible"]
    assert document["proof"]["fonts"]["styles"] == []

    document = run(home, [{"click": "connectEditorButton"}, {"wait": 300}])
    assert "pluginManagerWindow" in [window["name"] for window in document["windows"]]


def test_a_proof_read_from_a_file_shows_no_chooser(home):
    proof = home / "p.knproof"
    proof.write_text(json.dumps({"info": {"version": "5.3.1"}, "fonts": {"styles": []}}))
    document = run(home, [], proof=proof)
    assert not widgets(document)["fontChooserOverlay"]["visible"]
