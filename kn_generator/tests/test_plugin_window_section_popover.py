"""The "Edit This Section" popover played by the `plugin-window` driver in both editor stand-ins: its
groups and sizes, and edits that reach the saved proof cleaned and in points."""
import json

import pytest

from test_plugin_window_scripts import run, window  # noqa: F401 - the fixture is used by name

pytest.importorskip("PyQt6.QtWidgets")

TWO_SECTIONS = {
    "info": {"version": 4.0, "compactUI": False},
    "settings": {"units": {"layout": "mm", "typography": "pt"}, "pageSize": {"width": 841.89, "height": 595.28}},
    "sections": [
        {"name": "Simple", "active": True, "layout": "simple", "content": "Hello",
         "design": {"fontSize": 16, "textAlign": "center"}},
        {"name": "Waterfall", "active": True, "layout": "waterfall", "content": "Hamburg",
         "design": {"fontSizes": [10, 20], "rowQuantity": 3}},
    ],
}


def popover(output, host):
    name = "quillet:0/editSectionUI" if host == "glyphs" else "quillet:1/editSectionUI"
    return window(output, name)


@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testASimpleSectionOpensWithItsContent(run, host):
    output = run(host, [{"doubleClick": "w.sectionsList", "row": 0}], proof=TWO_SECTIONS)
    entry, widgets = popover(output, host)
    assert entry["geometry"][2] == 280
    assert widgets["editSectionUI.contentUI.contentLabel"]["posSize"] == [0, 0, 63, 22]
    assert widgets["editSectionUI.contentUI.contentContainerBox"]["posSize"] == [0, 22, 0, 160]
    content = widgets["editSectionUI.contentUI.contentContainerBox.content"]
    assert content["text"] == "Hello" and content["readOnly"] is False
    assert widgets["editSectionUI.designUI.textAlign"]["value"] == 1


@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testWaterfallSizesAreCleanedAndSurviveALayoutRoundTrip(run, host):
    output = run(host, [{"doubleClick": "w.sectionsList", "row": 1},
                        {"type": "12, 14 18pt", "into": "editSectionUI.designUI.fontSizes"},
                        {"select": "editSectionUI.groupLayout.dropdownLayout", "item": "Simple Layout"},
                        {"select": "editSectionUI.groupLayout.dropdownLayout", "item": "Waterfall"}],
                 proof=TWO_SECTIONS)
    design = output["proof"]["sections"][1]["design"]
    assert design["fontSizes"] == [12, 14, 18] and design["rowQuantity"] == 3
    main, _ = window(output, "quillet:0" if host == "glyphs" else "quillet:1")
    assert main["temp"]["unsavedChanges"] is True


@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testACompoundControlInTheFirstRowStaysInsideItsBox(run, host, tmp_path):
    # The waterfall's first design row is the rows control (a text input with an "Auto" check box).
    output = run(host, [{"doubleClick": "w.sectionsList", "row": 1},
                        {"screenshot": str(tmp_path / "waterfall-editor.png")}], proof=TWO_SECTIONS)
    assert (tmp_path / "waterfall-editor.png").exists()
    _, widgets = popover(output, host)
    rows = widgets["editSectionUI.designUI.rowQuantity"]
    box = widgets["editSectionUI.designUI"]
    top = rows["posSize"][1]
    assert 0 <= top < box["posSize"][3], (rows["posSize"], box["posSize"])


EVERY_LAYOUT = {
    "info": {"version": 4.0, "compactUI": False},
    "settings": {"units": {"layout": "mm", "typography": "pt"}, "pageSize": {"width": 841.89, "height": 595.28}},
    "sections": [{"name": layout, "active": True, "layout": layout, "content": "Hello" if layout != "image" else None,
                  "design": {}} for layout in ("simple", "waterfall", "columns", "image", "glyphGrid")],
}


@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testEveryEditableLayoutIsEditedAndSavedInPoints(run, host, tmp_path):
    steps = [
        {"doubleClick": "w.sectionsList", "row": 0}, {"type": "24", "into": "editSectionUI.designUI.fontSize"},
        {"type": "Simple text", "into": "editSectionUI.contentUI.contentContainerBox.content"},
        {"doubleClick": "w.sectionsList", "row": 1}, {"type": "0, 12", "into": "editSectionUI.designUI.fontSizes"},
        {"doubleClick": "w.sectionsList", "row": 2}, {"type": "25", "into": "editSectionUI.designUI.columnQuantity.textInput"},
        {"type": "50, 60", "into": "editSectionUI.designUI.columnWidths"},
        {"doubleClick": "w.sectionsList", "row": 3}, {"type": "10", "into": "editSectionUI.designUI.imageMargin"},
        {"doubleClick": "w.sectionsList", "row": 4}, {"type": "5", "into": "editSectionUI.designUI.gridGutters.widthInput"},
        {"click": "w.boxFileUI.buttonFileSave", "segment": 0},
    ]
    run(host, steps, proof=EVERY_LAYOUT)
    saved = json.loads((tmp_path / "Three.proof").read_text(encoding="utf-8"))
    design = [section["design"] for section in saved["sections"]]
    assert design[0]["fontSize"] == 24 and saved["sections"][0]["content"] == "Simple text"
    assert design[1]["fontSizes"] == [0.1, 12]
    assert design[2]["columnQuantity"] == 20
    assert design[2]["columnWidths"] == pytest.approx([50 * 72 / 25.4, 60 * 72 / 25.4], abs=0.01)
    assert design[3]["imageMargin"] == pytest.approx(10 * 72 / 25.4, abs=0.01)
    assert design[4]["gridGutters"][0] == pytest.approx(5 * 72 / 25.4, abs=0.01)


@pytest.mark.parametrize("host", ["glyphs", "robofont"])
def testActiveBoxesOfTwoSelectedRows(run, host):
    steps = [{"select": "w.sectionsList", "rows": [0, 1]},
             {"check": "w.sectionsList", "row": 1, "column": "active", "on": False},
             {"check": "w.sectionsList", "row": 0, "column": "active", "on": True}]
    output = run(host, steps, proof=TWO_SECTIONS)
    assert [section["active"] for section in output["proof"]["sections"]] == [True, True]
    main, widgets = window(output, "quillet:0" if host == "glyphs" else "quillet:1")
    assert [row["active"] for row in widgets["w.sectionsList"]["items"]] == [True, True]
