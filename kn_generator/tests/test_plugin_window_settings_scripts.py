"""The "Proof Settings" popover and section drags played by the `plugin-window` driver in both editor
stand-ins: units switched with the popover rebuilt in place, settings saved in points, and sections
dragged within one window and between two."""
import json

import pytest

from test_plugin_window_scripts import THREE_SECTIONS, run, window  # noqa: F401 - the fixture is used by name

pytest.importorskip("PyQt6.QtWidgets")

SETTINGS = "pop.groupAllUI."


def mainWindowName(host, proof):
    # RoboFont's start opens a window on a new proof before the proof given.
    return "quillet:1" if host == "robofont" and proof else "quillet:0"


@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testSwitchingToMillimetresRebuildsTheOpenPopover(run, host, tmp_path):
    opening = tmp_path / "opening.json"
    output = run(host, [{"click": "w.buttonSettings.button"}, {"dump": str(opening)},
                        {"select": SETTINGS + "groupUnitsLayout.dropdownUnitsLayout", "item": "Millimeters"}],
                 locale="en_US.UTF-8")
    entry, widgets = window(json.loads(opening.read_text(encoding="utf-8")), "quillet:0/pop")
    assert entry["geometry"][2:] == [270, 580] and entry["behavior"] == "transient"
    assert widgets[SETTINGS + "inputFileName"]["text"] == "Font Proof"
    assert widgets[SETTINGS + "groupUnitsLayout.dropdownUnitsLayout"]["text"] == "Inches"
    assert widgets[SETTINGS + "groupPgDims.inputPgDimsW"]["text"] == "11"
    assert widgets[SETTINGS + "groupLabelsFont.inputLabelsFontSize.suffix"]["text"] == "pt"

    main, _ = window(output)
    entry, widgets = window(output, "quillet:0/pop")
    assert entry["geometry"][2:] == [270, 580]
    assert output["proof"]["settings"]["units"] == {"layout": "mm", "typography": "pt"}
    assert widgets[SETTINGS + "groupUnitsLayout.dropdownUnitsLayout"]["text"] == "Millimeters"
    assert widgets[SETTINGS + "groupPgDims.inputPgDimsW"]["text"] == "279.4"
    assert widgets[SETTINGS + "groupPgDims.suffixPgDimsW"]["text"] == "mm"
    assert widgets[SETTINGS + "textLabelsFontNameSubtitle"]["text"] == (
        "Provide the PostScript name for an installed font (the command fc-list lists them).")
    assert main["temp"]["pgDims"] == [792, 612] and main["temp"]["unsavedChanges"] is True
    # The saved page stays the same page: 11 × 8.5 inches in points.
    assert output["proof"]["settings"]["pageSize"] == {"width": pytest.approx(792, abs=0.1), "height": pytest.approx(612, abs=0.1)}


@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testSettingsEditedAndSaved(run, host, tmp_path):
    steps = [{"click": "w.buttonSettings.button"},
             {"type": "  Specimen ", "into": SETTINGS + "inputFileName"},
             {"check": SETTINGS + "checkboxFileNameStyleName"},
             {"select": SETTINGS + "radioFamilyOrFileName", "item": "File Name"},
             {"type": "DejaVuSans", "into": SETTINGS + "groupLabelsFont.inputLabelsFontName"},
             {"select": SETTINGS + "groupUnitsTypography.dropdownUnitsTypography", "item": "Millimeters"},
             {"type": "4", "into": SETTINGS + "groupLabelsFont.inputLabelsFontSize"},
             {"type": "", "into": SETTINGS + "groupPgDims.inputPgDimsH"},
             {"type": "420", "into": SETTINGS + "groupPgDims.inputPgDimsW"},
             {"click": "w.boxFileUI.buttonFileSave", "segment": 0}]
    output = run(host, steps, proof=THREE_SECTIONS)
    main, _ = window(output, mainWindowName(host, True))
    assert main["temp"]["unsavedChanges"] is False and main["temp"]["pgDims"] == pytest.approx([420 * 2.8346456675, 595.2755902])  # 420 × 210 mm, unrounded
    saved = json.loads((tmp_path / "Three.proof").read_text(encoding="utf-8"))
    settings = saved["settings"]
    assert settings["exportedFiles"]["fileName"] == "Specimen" and settings["exportedFiles"]["addStyleName"] is True
    assert settings["header"]["showFileName"] is True and settings["labels"]["font"] == "DejaVuSans"
    assert settings["units"] == {"layout": "mm", "typography": "mm"}
    assert settings["labels"]["fontSize"] == pytest.approx(4 * 72 / 25.4, abs=0.01)
    assert settings["pageSize"]["width"] == pytest.approx(420 * 72 / 25.4, abs=0.01)
    assert settings["pageSize"]["height"] == pytest.approx(595.28, abs=0.02), "an empty height is refused"
    assert [section["design"]["fontSize"] for section in saved["sections"]] == [pytest.approx(16, abs=0.02)] * 3


@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testSectionsDraggedWithinAWindow(run, host):
    name = mainWindowName(host, True)
    steps = [{"drag": {"window": name, "path": "w.sectionsList"}, "rows": [0], "to": {"window": name, "path": "w.sectionsList"},
              "gap": 3},
             {"drag": {"window": name, "path": "w.sectionsList"}, "rows": [0, 1], "to": {"window": name, "path": "w.sectionsList"},
              "gap": 1, "copy": True}]
    output = run(host, steps, proof=THREE_SECTIONS)
    main, widgets = window(output, name)
    assert [row["name"] for row in widgets["w.sectionsList"]["items"]] == ["B", "B", "C", "C", "A"]
    assert widgets["w.sectionsList"]["selection"] == [1, 2] and main["temp"]["unsavedChanges"] is True
    assert [section["name"] for section in main["proof"]["sections"]] == ["B", "B", "C", "C", "A"]


POINTS = {
    "info": {"version": 4.0, "compactUI": False},
    "settings": {"units": {"layout": "pt", "typography": "pt"}, "pageSize": {"width": 612, "height": 792}},
    "sections": [{"name": "Z", "active": True, "layout": "columns", "content": "Hello",
                  "design": {"fontSizes": [9], "columnWidths": [144]}}],
}
MILLIMETRES = dict(THREE_SECTIONS, sections=[
    {"name": name, "active": True, "layout": "columns", "content": "Hello", "design": {"fontSizes": [12], "columnWidths": [width]}}
    for name, width in (("A", 141.73), ("B", 72), ("C", 36))])


@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testSectionsDraggedBetweenTwoWindows(run, host, tmp_path):
    if host == "glyphs":
        other = tmp_path / "B.proof"
        other.write_text(json.dumps(POINTS), encoding="utf-8")
        steps, source, target = [{"panel": str(other)}, {"menu": "File/Open Proof..."}], 0, 1
    else:
        steps, source, target = [], 1, 0   # the new proof of the editor's start receives
    steps.append({"drag": {"window": source, "path": "w.sectionsList"}, "rows": [0, 1],
                  "to": {"window": target, "path": "w.sectionsList"}, "gap": 0})
    output = run(host, steps, proof=MILLIMETRES)
    names = [entry["name"] for entry in output["windows"] if "/" not in entry["name"]]
    (sourceEntry, _), (targetEntry, targetWidgets) = window(output, names[source]), window(output, names[target])
    dropped = targetEntry["proof"]["sections"][:2]
    for copied, original in zip(dropped, sourceEntry["proof"]["sections"]):
        assert copied["name"] == original["name"]
        assert copied["design"]["fontSizes"] == pytest.approx(original["design"]["fontSizes"], abs=0.02)
        assert copied["design"]["columnWidths"] == pytest.approx(original["design"]["columnWidths"], abs=0.02)
    assert [section["name"] for section in sourceEntry["proof"]["sections"]] == ["A", "B", "C"]
    assert not sourceEntry["temp"]["unsavedChanges"] and targetEntry["temp"]["unsavedChanges"] is True
    assert [row["name"] for row in targetWidgets["w.sectionsList"]["items"]][:2] == ["A", "B"]
    assert targetWidgets["w.sectionsList"]["selection"] == [0, 1]
