"""Sections copied and pasted with the keys, the rows' context menu, and the menu bar's section
commands, driven by knui in a proof window with the simple sections A, B and C."""
import json

from conftest import knuiEnvironment, knuiRun, knuiWidget
from test_knui_section_list import proof, row  # noqa: F401 (the proof fixture: simple sections A, B and C)


def menuEntry(text):
    return {"click": {"text": text, "role": "menu"}}


def names(document):
    return [section["name"] for section in document["proof"]["sections"]]


def selected(document):
    return knuiWidget(document, "sectionList")["value"]["selected"]


def run(tmp_path, proof, steps, env=None):
    return knuiRun(env or knuiEnvironment(tmp_path), tmp_path, {"open": "document", "proof": str(proof), "steps": steps})


def test_a_copied_section_is_pasted_after_the_selected_row(tmp_path, proof):
    document = run(tmp_path, proof, [{"click": row("B")}, {"key": "Ctrl+C"}, {"click": row("C")}, {"key": "Ctrl+V"},
                                     {"wait": 50}])
    assert names(document) == ["A", "B", "C", "B"]
    assert selected(document) == [3]


def test_cut_then_paste_with_the_edit_menu_moves_a_section_to_the_end(tmp_path, proof):
    document = run(tmp_path, proof, [{"click": row("A")}, {"menu": "Edit/Cut"}, {"menu": "Edit/Paste"}, {"wait": 50}])
    assert names(document) == ["B", "C", "A"]
    assert selected(document) == [2]


def test_the_context_menu_hides_a_row_without_selecting_it(tmp_path, proof):
    document = run(tmp_path, proof, [{"click": row("C")}, {"rightClick": row("A")}, menuEntry("Hide")])
    assert [section["active"] for section in document["proof"]["sections"]] == [False, True, True]
    assert selected(document) == [2]


def test_the_context_menus_delete_is_undone_in_one_step(tmp_path, proof):
    env = knuiEnvironment(tmp_path)
    deleted = tmp_path / "deleted.json"
    document = run(tmp_path, proof, [{"click": row("A")}, {"key": "Shift+Down"}, {"rightClick": row("B")},
                                     menuEntry("Delete"), {"dump": str(deleted)}, {"key": "Ctrl+Z"}], env)
    assert names(json.loads(deleted.read_text())) == ["C"]
    assert names(document) == ["A", "B", "C"]


def test_duplicate_section_from_the_edit_menu(tmp_path, proof):
    document = run(tmp_path, proof, [{"click": row("B")}, {"menu": "Edit/Duplicate Section"}])
    assert names(document) == ["A", "B", "B", "C"]
    assert selected(document) == [2]
    menus = {entry["path"]: entry for entry in document["menus"]}
    assert menus["Edit/Duplicate Section"]["shortcut"] == "Ctrl+D"
    assert menus["View/Section Editor"]["checked"] is False


def test_new_section_takes_the_stored_layout_and_opens_its_editor(tmp_path, proof):
    env = knuiEnvironment(tmp_path)
    settings = tmp_path / "config" / "Kerniva"
    settings.mkdir(parents=True)
    (settings / "settings.json").write_text(json.dumps({"layoutForNewSections": {"string": "columns"}}))
    document = run(tmp_path, proof, [{"key": "Ctrl+Shift+N"}, {"wait": 700}], env)
    assert names(document) == ["A", "B", "C", "New Section"]
    assert document["proof"]["sections"][3]["layout"] == "columns"
    assert selected(document) == [3]
    assert "sectionEditor:3" in [window["name"] for window in document["windows"]]
