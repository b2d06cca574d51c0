"""The design panel of a section driven by knui: its rows in the layout's order, the add menu, the
switches, the row menu's Remove, and the same names inside the section editor."""
import json

import pytest

from conftest import knuiEnvironment, knuiRun, knuiWidget, pointsProofDocument

@pytest.fixture
def proof(tmp_path):
    """A proof in points with one columns section and one glyph grid section."""
    document = pointsProofDocument()
    document["sections"] = [
        {"active": True, "content": "Hello", "layout": "columns", "name": "C",
         "design": {"columnQuantity": 0, "fontSize": [48, 36], "continuousContent": False, "textAlign": "left"}},
        {"active": True, "content": "", "layout": "glyphGrid", "name": "G",
         "design": {"gridFontSize": 72, "gridWritingDirection": "verticalRTL"}},
    ]
    path = tmp_path / "P.knproof"
    path.write_text(json.dumps(document))
    return path


def rowOrder(document):
    """The row and divider names, top to bottom."""
    shown = [entry for window in document["windows"] for entry in window["widgets"]
             if entry["visible"] and (entry["name"].startswith("designRow:") or entry["name"] == "designDivider")]
    return [entry["name"] for entry in sorted(shown, key=lambda entry: entry["geometry"][1])]


def test_rows_follow_the_layout_and_the_add_menu_adds_kerning(tmp_path, proof):
    env = knuiEnvironment(tmp_path)
    saved = tmp_path / "saved.knproof"
    document = knuiRun(env, tmp_path, {"open": "designEditor:0", "proof": str(proof), "steps": [
        {"dump": str(tmp_path / "before.json")},
        {"click": "addAttributeMenu"}, {"click": {"text": "Kerning", "role": "menu"}},
        {"save": str(saved)}, {"dump": str(tmp_path / "added.json")},
        {"check": "kerningSwitch", "on": False}]})
    before = json.loads((tmp_path / "before.json").read_text())
    assert rowOrder(before) == ["designRow:columnQuantity", "designRow:fontSize", "designRow:continuousContent",
                                "designDivider", "designRow:textAlign"]
    assert knuiWidget(before, "designLabel:columnQuantity")["text"] == "Columns:"
    menu = knuiWidget(before, "addAttributeMenu")["value"]["items"]
    assert {"text": "Column Content", "checked": True, "enabled": False} in menu
    assert {"text": "Kerning", "checked": False, "enabled": True} in menu

    assert json.loads(saved.read_text())["sections"][0]["design"]["kerning"] is True
    added = json.loads((tmp_path / "added.json").read_text())
    assert "designRow:kerning" in rowOrder(added)
    assert knuiWidget(added, "kerningSwitch")["role"] == "checkbox"
    assert document["proof"]["sections"][0]["design"]["kerning"] is False


def test_remove_from_the_row_menu(tmp_path, proof):
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "designEditor:0", "proof": str(proof), "steps": [
        {"rightClick": "designRow:textAlign"}, {"click": {"text": "Remove", "role": "menu"}}]})
    assert "textAlign" not in document["proof"]["sections"][0]["design"]
    assert "Removing Text Alignment..." in document["console"]
    assert "designDivider" not in rowOrder(document)


def test_pickers_report_their_choices(tmp_path, proof):
    env = knuiEnvironment(tmp_path)
    grid = knuiRun(env, tmp_path, {"open": "designEditor:1", "proof": str(proof), "steps": []})
    direction = knuiWidget(grid, "writingDirectionMenu")
    assert direction["text"] == "Vertical: RTL"
    assert direction["value"]["current"] == "Vertical: Top to Bottom, Right to Left"

    columns = knuiRun(env, tmp_path, {"open": "designEditor:0", "proof": str(proof), "steps": [
        {"click": "textAlign:justified"}]})
    assert columns["proof"]["sections"][0]["design"]["textAlign"] == "justified"
    picker = knuiWidget(columns, "textAlignPicker")["value"]
    assert [item["checked"] for item in picker["items"]] == [False, False, False, False, True]


def test_the_section_editor_holds_the_same_panel(tmp_path, proof):
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "sectionEditor:0", "proof": str(proof), "steps": [
        {"click": "addAttributeMenu"}, {"click": {"text": "Hyphenation", "role": "menu"}}, {"wait": 1000}]})
    assert document["proof"]["sections"][0]["design"]["hyphenation"] is False  # added at its default
    assert knuiWidget(document, "hyphenationSwitch")["visible"]
