"""The section list of a proof window driven by knui: new sections go after the selected row and
their editor opens, a check box of a selected row sets the whole selection, the delete key asks
before the selected sections go and leaves their neighbour the current row, a deletion and a move
are undone under their own names, and the driver's row clicks reach the row they name."""
import json
import subprocess

import pytest

from conftest import KNUI, knuiEnvironment, knuiRun, knuiWidget, pointsProofDocument

@pytest.fixture
def proof(tmp_path):
    """A proof in points with the simple sections A, B and C."""
    document = pointsProofDocument()
    document["sections"] = [{"active": True, "content": "Hello", "design": {"fontSize": 36}, "layout": "simple",
                             "name": name} for name in "ABC"]
    path = tmp_path / "P.knproof"
    path.write_text(json.dumps(document))
    return path


def row(name):
    return {"text": name, "role": "row"}


def listValue(document):
    return knuiWidget(document, "sectionList")["value"]


def sectionNames(document):
    return [section["name"] for section in document["proof"]["sections"]]


def test_a_new_section_goes_after_the_selected_row_and_opens_its_editor(tmp_path, proof):
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "document", "proof": str(proof), "steps": [
        {"click": row("B")}, {"click": "addSectionMenu"}, {"click": {"text": "Waterfall", "role": "menu"}},
        {"wait": 700}]})
    assert sectionNames(document) == ["A", "B", "New Section", "C"]
    added = document["proof"]["sections"][2]
    assert added["layout"] == "waterfall"
    assert added["design"]["fontSizes"] == [48, 36, 24]
    assert added["content"] == "Hello"
    assert listValue(document)["selected"] == [2]
    assert "sectionEditor:2" in [window["name"] for window in document["windows"]]


def test_the_add_menu_lists_the_layouts_in_menu_order(tmp_path, proof):
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "document", "proof": str(proof), "steps": []})
    items = knuiWidget(document, "addSectionMenu")["value"]["items"]
    assert [item["text"] for item in items] == ["Choose a layout for the new section", "Simple", "Waterfall", "Columns",
                                                "Style Comparison", "Image/PDF", "Glyph Grid"]
    assert knuiWidget(document, "deleteSectionButton")["enabled"] is False


def test_a_selected_rows_check_box_sets_the_whole_selection(tmp_path, proof):
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "document", "proof": str(proof), "steps": [
        {"click": row("A")}, {"key": "Shift+Down"}, {"check": row("A"), "on": False}]})
    assert [r["active"] for r in listValue(document)["rows"]] == [False, False, True]
    assert listValue(document)["selected"] == [0, 1]
    assert [s["active"] for s in document["proof"]["sections"]] == [False, False, True]


def test_the_delete_key_asks_before_the_selected_sections_go(tmp_path, proof):
    env = knuiEnvironment(tmp_path)
    asked = tmp_path / "asked.json"
    document = knuiRun(env, tmp_path, {"open": "document", "proof": str(proof), "steps": [
        {"click": row("C")}, {"key": "Delete"}, {"dump": str(asked)},
        {"click": {"text": "Delete", "role": "button"}}]})
    question = json.loads(asked.read_text())
    assert knuiWidget(question, "deleteConfirmationText")["text"] == "Permanently delete this section?"
    assert "deleteConfirmation" in [window["name"] for window in question["windows"]]
    assert sectionNames(document) == ["A", "B"]
    assert listValue(document)["selected"] == []


def test_after_a_confirmed_deletion_from_the_header_nothing_is_selected(tmp_path, proof):
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "document", "proof": str(proof), "steps": [
        {"click": row("A")}, {"key": "Shift+Down"}, {"click": "deleteSectionButton"},
        {"click": "confirmSectionDeletion"}, {"wait": 100}]})
    assert sectionNames(document) == ["C"]
    assert listValue(document)["selected"] == []
    assert knuiWidget(document, "deleteSectionButton")["enabled"] is False


def test_a_double_click_and_the_registered_name_open_a_rows_editor(tmp_path, proof):
    env = knuiEnvironment(tmp_path)
    clicked = knuiRun(env, tmp_path, {"open": "document", "proof": str(proof), "steps": [
        {"doubleClick": row("B")}, {"wait": 100}]})
    assert "sectionEditor:1" in [window["name"] for window in clicked["windows"]]
    opened = knuiRun(env, tmp_path, {"open": "sectionEditor:2", "proof": str(proof), "steps": [{"wait": 100}]})
    assert [window["name"] for window in opened["windows"]] == ["documentWindow", "sectionEditor:2"]
    assert knuiWidget(opened, "sectionNameField")["text"] == "C"


def test_a_row_click_selects_that_row_or_fails_plainly(tmp_path):
    """The driver never clicks another row than the one named: the gallery's family list stands
    partly below the window's edge, where a click would land on something else."""
    script = tmp_path / "script.json"
    script.write_text(json.dumps({"open": "gallery", "steps": [{"click": row("Gamma")}]}))
    result = subprocess.run([str(KNUI), "run", str(script)], capture_output=True, text=True,
                            env=knuiEnvironment(tmp_path), timeout=60)
    if result.returncode == 0:
        assert knuiWidget(json.loads(result.stdout), "fontFamilyListValue")["value"] == "Gamma"
    else:
        assert "step 1 (click): the row is not where it can be clicked" in result.stderr


@pytest.mark.parametrize("deleted, current, selectedAfterDown", [
    # The row after the deleted one is current: Down goes on to the next.
    ("A", 0, [1]),
    ("B", 1, []),
    # The last row deleted: the one before it is current, and Down stays on it.
    ("C", 1, []),
])
def test_after_a_confirmed_deletion_the_neighbour_is_the_current_row(tmp_path, proof, deleted, current, selectedAfterDown):
    confirmed = tmp_path / "confirmed.json"
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "document", "proof": str(proof), "steps": [
        {"click": row(deleted)}, {"key": "Delete"}, {"key": "Return"}, {"wait": 100}, {"dump": str(confirmed)},
        {"key": "Down"}]})
    after = json.loads(confirmed.read_text())
    assert listValue(after)["selected"] == [] and listValue(after)["current"] == current
    assert knuiWidget(after, "deleteSectionButton")["enabled"] is False
    assert listValue(document)["selected"] == selectedAfterDown


def test_a_deletion_and_a_move_are_undone_under_their_own_names(tmp_path, proof):
    env = knuiEnvironment(tmp_path)
    deleted, moved = tmp_path / "deleted.json", tmp_path / "moved.json"
    document = knuiRun(env, tmp_path, {"open": "document", "proof": str(proof), "steps": [
        {"click": row("B")}, {"key": "Delete"}, {"key": "Return"}, {"wait": 100}, {"dump": str(deleted)},
        {"menu": "Edit/Undo Delete Section"}, {"wait": 100},
        {"click": row("A")}, {"key": "Ctrl+Shift+Down"}, {"wait": 100}, {"dump": str(moved)},
        {"menu": "Edit/Undo Move Section"}, {"wait": 100}]})
    paths = lambda dumped: [item["path"] for item in dumped["menus"]]  # noqa: E731
    assert "Edit/Undo Delete Section" in paths(json.loads(deleted.read_text()))
    assert "Edit/Undo Move Section" in paths(json.loads(moved.read_text()))
    assert sectionNames(document) == ["A", "B", "C"]
    assert "Edit/Redo Move Section" in paths(document)
