"""`python3 -m kn_generator plugin-window`: scripts played on the toolkit gallery inside the editor
stand-ins, the output document, and scripts that cannot be played."""
import importlib.util
import json
import os
import subprocess
import sys

import pytest

import enginerun
from conftest import REPOSITORY

pytest.importorskip("PyQt6.QtWidgets")


def _sources():
    location = os.path.join(REPOSITORY, "platform", "editors", "tests", "sources.py")
    spec = importlib.util.spec_from_file_location("editors_sources", location)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


@pytest.fixture
def run(tmp_path):
    home = tmp_path / "home"
    home.mkdir()
    sources = _sources()
    paths = {"glyphs": sources.makeGlyphsSource(tmp_path / "Quire.glyphs"),
             "robofont": sources.makeUFO(str(tmp_path / "Sans.ufo"), familyName="Sans") or str(tmp_path / "Sans.ufo")}

    def play(host, script, expectFailure=False):
        path = tmp_path / "script.json"
        path.write_text(json.dumps(script) if not isinstance(script, str) else script, encoding="utf-8")
        environment = {"HOME": str(home), "XDG_CONFIG_HOME": str(home / ".config"), "KN_LOCALE": "C.UTF-8",
                       "QT_QPA_PLATFORM": "offscreen"}
        result = enginerun.run("plugin-window", "--host", host, paths[host], "--script", str(path), extra=environment)
        if expectFailure:
            assert result.returncode == 1, result.stdout
            return result.stderr
        assert result.returncode == 0, result.stderr
        return json.loads(result.stdout)

    return play


def widgets(output, window="gallery"):
    found = [entry for entry in output["windows"] if entry["name"] == window]
    assert found, [entry["name"] for entry in output["windows"]]
    return {widget["name"]: widget for widget in found[0]["widgets"]}


def testTypingAndReturnInTheGallery(run):
    output = run("robofont", {"open": "gallery", "steps": [{"type": "Hi", "into": "w.editText"}, {"key": "Return"}]})
    found = widgets(output)
    assert found["w.editTextValue"]["text"] == '"Hi"' and found["w.okValue"]["text"] == "1"
    assert found["w.editText"]["value"] == "Hi" and found["w.editText"]["placeholder"] == "Type here"
    gallery = output["windows"][0]
    assert gallery["defaultButton"] == "w.okButton" and gallery["key"] and gallery["geometry"] == [100, 100, 940, 400]
    assert found["w.autoBox.buttonFileOpen"]["geometry"] == [82.5, 10, 48, 25]
    assert found["w.autoBox.buttonFileOpen"]["posSize"] == "auto"
    assert found["w.autoBoxWide.buttonFileSave"]["geometry"] == [183.5, 46, 70, 25]
    assert output["host"]["fonts"] == [{"familyName": "Sans", "styleName": "Regular", "designer": None, "current": True}]
    assert output["errors"] == [] and output["proof"] is None


def testTheControlKitInTheGallery(run):
    output = run("robofont", {"open": "gallery", "steps": [
        {"type": "12", "into": "w.kitToggle.textInput"}, {"check": "w.kitToggle.checkbox", "on": True},
        {"type": "7", "into": "w.kitSizePair.heightInput"},
        {"type": "36", "into": "w.kitTextInput"},
        {"menu": "Save As...", "of": "w.kitSplitButton"},
        {"click": "w.kitAlignment", "segment": 2}]})
    found = widgets(output)
    assert found["w.kitToggleValue"]["text"] == '"auto"'
    assert (found["w.kitToggle.textInput"]["alpha"], found["w.kitToggle.textInput"]["enabled"]) == (0, False)
    assert found["w.kitToggle.checkbox"]["posSize"][0] == 2 and found["w.kitToggle.checkbox"]["checked"]
    assert found["w.kitSizePairValue"]["text"] == '["","7"]'
    assert found["w.kitTextInputValue"]["text"] == '"36"'
    assert found["w.kitTextInput"]["geometry"][2] == found["w.kitTextInput.suffix"]["geometry"][2] + 3 + 46
    assert found["w.kitSplitButtonValue"]["text"] == '"Save As..."'
    assert found["w.kitSplitButton"]["menu"] == ["Save", "Save As...", "----", "Go to Saved File"]
    assert found["w.kitAlignmentValue"]["text"] == "2"
    assert found["w.kitDivider.text"]["text"] == "Units of Measurement"
    assert [found["w.kitIcons." + name]["image"] for name in ("goToDocument", "arrowsHorizontal", "textAlignJustified")] == [
        "go-to-document", "arrows-horizontal", "text-align-justified"]
    assert output["errors"] == []


def testPopoversDragsAndHostSteps(run, tmp_path):
    dump = tmp_path / "a.json"
    output = run("glyphs", {"open": "gallery", "steps": [
        {"click": "w.popoverButton"}, {"dump": str(dump)}, {"clickOutside": True},
        {"select": "w.popUp", "item": "Two"}, {"click": "w.segmented", "segment": 2}, {"click": {"text": "OK", "role": "button"}},
        {"drag": "w.list", "rows": [0, 2], "to": "w.list", "gap": 4},
        {"drag": "w.list", "rows": [1], "to": {"window": 0, "path": "w.list2"}, "gap": 0, "copy": True},
        {"check": "w.list2", "row": 1, "column": "active", "on": False},
        {"host": {"new": True}}, {"host": {"activate": 0}}, {"move": 0, "by": [10, 20]},
    ]})
    during = json.loads(dump.read_text(encoding="utf-8"))
    assert [entry["name"] for entry in during["windows"]] == ["gallery", "gallery/popover"]
    assert during["windows"][1]["geometry"] == [100 + 490 + 8, 100 + 28 + 231 - 45, 170, 90]
    assert [entry["name"] for entry in output["windows"]] == ["gallery"]
    found = widgets(output)
    assert found["w.popoverValue"]["text"] == "closed"
    assert found["w.popUpValue"]["text"] == "1" and found["w.segmentedValue"]["text"] == "2"
    assert found["w.okValue"]["text"] == "1"
    assert found["w.listValue"]["text"] == '["B","D","A","C","E"]'
    assert found["w.list2Value"]["text"] == '["D","V","W"]'
    assert found["w.list2"]["items"][1] == {"active": False, "name": "V"} and found["w.list2"]["selection"] == [0]
    assert output["windows"][0]["geometry"][:2] == [110, 120]
    assert output["host"]["fileMenu"] == ["New", "Open...", "Close", "Save", "Save As...", "Export..."]
    assert [(font["familyName"], font["current"]) for font in output["host"]["fonts"]] == [("Quire", True), ("New Font", False)]


@pytest.mark.parametrize("script, message", [
    ('{"open": "gallery", "steps": [', "cannot read"),
    ({"open": "elsewhere", "steps": []}, "cannot open 'elsewhere'"),
    ({"open": "gallery", "steps": [{"wait": 1}, {"click": "w.noSuchButton"}]}, "step 2 (click): no control w.noSuchButton"),
    ({"open": "gallery", "steps": [{"jump": 1}]}, "step 1 (jump): unknown step"),
    ({"open": "gallery", "steps": [{"select": "w.popUp", "item": "Four"}]}, "step 1 (select)"),
    ({"open": "gallery", "steps": [{"click": {"text": "Nowhere"}}]}, "step 1 (click): no control with the text 'Nowhere'"),
])
def testScriptsThatCannotBePlayed(run, script, message):
    assert message in run("robofont", script, expectFailure=True)


@pytest.mark.parametrize("editor, loaded, flags", [
    (None, "[]", ["False", "False"]),                       # as the application imports it
    ("glyphs", "['vanilla']", ["True", "False"]),            # inside an editor: the model, never Qt
])
def testTheEngineLoadsNoQtAndOutsideEditorsNoToolkit(editor, loaded, flags):
    code = ("import sys, kn_generator.quillet.quillet as q; "
            "print(sorted({m.split('.')[0] for m in sys.modules} & {'vanilla', 'PyQt6', 'vanillaqt'}), q.GL, q.RF)")
    folders = [os.path.join(REPOSITORY, "platform", "python"), REPOSITORY]
    if editor:
        folders += [os.path.join(REPOSITORY, "platform", "editors", name) for name in ("shared", editor)]
    environment = enginerun.environment()
    environment["PYTHONPATH"] = os.pathsep.join(folders)
    result = subprocess.run([sys.executable, "-c", code], env=environment, capture_output=True, text=True, cwd=REPOSITORY)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == [loaded] + flags


STAND_IN_WINDOW = r'''
import copy, json, sys
sys.path[0:0] = [%(repository)r, %(platform)r]
from kn_generator import windowrun
import vanilla

run = windowrun.WindowRun("glyphs", %(source)r)
run.start()
engine = run.engine


class QuilletWindow(object):
    """A stand-in of the plug-in window, as far as the driver reads it."""

    def __init__(self, proofData=None, convertMeasurementsFromPoints=False):
        self.proofData = copy.deepcopy(proofData or engine.proofData_blank)
        engine.setTempData(self.proofData, "parentClass", self)
        engine.setTempData(self.proofData, "thisFont", engine.Glyphs.font)
        self.w = vanilla.FloatingWindow((270, 180), "Quillet", autosaveName="quillet")
        self.w.buttonDeleteSection = vanilla.Button((-90, 154, 22, 18), "", callback=self.confirm)
        self.w.buttonSave = vanilla.Button((10, 10, 60, 20), "Save", callback=self.save)
        self.w.open()

    def confirm(self, sender):
        self.pop = vanilla.Popover((170, 90), behavior="transient")
        self.pop.textMessage = vanilla.TextBox((10, 12, -9, 40), "Permanently delete this section?")
        self.pop.open(parentView=sender, preferredEdge="right")

    def save(self, sender):
        path = engine.universalDialog_SaveFile(fileName="Font Proof", fileTypes=["proof"])
        engine.setTempData(self.proofData, "proofFilePath", path)
        engine.universalDialog_Message(title="Saved", message=str(path))


def quilletNew(sender=None):
    QuilletWindow(proofData=engine.proofData_blank)


def startPlugin():
    from AppKit import NSMenuItem
    engine.Glyphs.menu[engine.FILE_MENU].insert(1, NSMenuItem("New Proof", quilletNew))
    print("started")


engine.QuilletWindow = QuilletWindow
engine.checkZuzurazLoadedCorrectly = lambda: True
engine.startPlugin = startPlugin
run._trackOwners()
run.open("window")
run.play(%(steps)r)
print(json.dumps(run.output()))
'''


def testPlugInWindowsAreNamedAndDescribed(tmp_path):
    source = _sources().makeGlyphsSource(tmp_path / "Quire.glyphs")
    dump = tmp_path / "during.json"
    steps = [{"menu": "File/New Proof"}, {"click": {"window": 1, "path": "w.buttonDeleteSection"}}, {"dump": str(dump)},
             {"panel": str(tmp_path / "Proof.proof")}, {"click": "w.buttonSave"}]
    code = STAND_IN_WINDOW % {"repository": REPOSITORY, "platform": os.path.join(REPOSITORY, "platform", "python"),
                              "source": source, "steps": steps}
    environment = enginerun.environment()
    environment.update(HOME=str(tmp_path), XDG_CONFIG_HOME=str(tmp_path / ".config"), QT_QPA_PLATFORM="offscreen")
    result = subprocess.run([sys.executable, "-c", code], env=environment, capture_output=True, text=True, cwd=REPOSITORY)
    assert result.returncode == 0, result.stderr
    output = json.loads(result.stdout.splitlines()[-1])
    during = json.loads(dump.read_text(encoding="utf-8"))
    assert [entry["name"] for entry in during["windows"]] == ["quillet:0", "quillet:1", "quillet:1/pop"]
    pop = during["windows"][2]
    assert pop["geometry"] == [100 + 180 + 22 + 8, 100 + 28 + 163 - 45, 170, 90]
    assert [widget["name"] for widget in pop["widgets"]] == ["pop.textMessage"]
    # The click on Save closed the transient popover.
    assert [entry["name"] for entry in output["windows"]] == ["quillet:0", "quillet:1"]
    second = output["windows"][1]
    assert second["geometry"] == [100, 100, 270, 180] and second["key"]
    assert second["temp"]["thisFont"] == "Quire" and second["temp"]["proofFilePath"] == str(tmp_path / "Proof.proof")
    assert second["proof"]["info"] == output["proof"]["info"] and "temp" not in second["proof"]
    assert output["panels"] == [{"kind": "save", "fileName": "Font Proof", "fileTypes": ["proof"],
                                 "answer": str(tmp_path / "Proof.proof")}]
    assert output["alerts"] == [{"title": "Saved", "text": str(tmp_path / "Proof.proof"), "buttons": ["OK"]}]
    assert output["host"]["fileMenu"][:3] == ["New", "New Proof", "Open..."] and output["console"] == ["started"]


@pytest.mark.parametrize("font, expected", [
    (None, None),
    (type("Font", (), {"familyName": "Quire"})(), "Quire"),
    # A family name "" is a picked font all the same: null would say there is none.
    (type("Font", (), {"familyName": ""})(), ""),
    (type("Font", (), {"familyName": None, "info": type("Info", (), {"familyName": "Sans"})()})(), "Sans"),
])
def testTheDescribedThisFontIsNullOnlyWithoutAFont(font, expected):
    from kn_generator import windowrun

    owner = type("Owner", (), {"proofData": {"temp": {"thisFont": font}}})()
    assert windowrun.WindowRun._temp(None, owner)["thisFont"] == expected
