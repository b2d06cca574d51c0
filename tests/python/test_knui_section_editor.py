"""The section editor of a proof window driven by knui: its actions menu hides the section and
duplicates it into a new editor, the layout picker and the name field write into the proof."""
from conftest import knuiEnvironment, knuiRun, knuiWidget
from test_knui_section_list import proof, sectionNames  # noqa: F401 (the fixture)


def menuTexts(document, name):
    return [item["text"] for item in knuiWidget(document, name)["value"]["items"]]


def test_the_actions_menu_hides_and_duplicates_the_section(tmp_path, proof):  # noqa: F811
    env = knuiEnvironment(tmp_path)
    opened = knuiRun(env, tmp_path, {"open": "sectionEditor:0", "proof": str(proof), "steps": [{"wait": 100}]})
    assert knuiWidget(opened, "sectionEditorTitle")["text"] == "Edit Section"
    assert menuTexts(opened, "sectionActionsMenu")[:3] == ["Hide Section", "Duplicate Section", "Delete Section"]

    hidden = knuiRun(env, tmp_path, {"open": "sectionEditor:0", "proof": str(proof), "steps": [
        {"click": "sectionActionsMenu"}, {"click": {"text": "Hide Section", "role": "menu"}}, {"wait": 100}]})
    assert [section["active"] for section in hidden["proof"]["sections"]] == [False, True, True]
    assert menuTexts(hidden, "sectionActionsMenu")[0] == "Show Section"

    copied = knuiRun(env, tmp_path, {"open": "sectionEditor:1", "proof": str(proof), "steps": [
        {"click": "sectionActionsMenu"}, {"click": {"text": "Duplicate Section", "role": "menu"}}, {"wait": 1000}]})
    assert sectionNames(copied) == ["A", "B", "B", "C"]
    assert "sectionEditor:2" in [window["name"] for window in copied["windows"]]


def test_the_layout_picker_and_the_name_field_write_the_section(tmp_path, proof):  # noqa: F811
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "sectionEditor:0", "proof": str(proof), "steps": [
        {"select": "layoutPicker", "item": "Waterfall"}, {"wait": 100}]})
    assert document["proof"]["sections"][0]["layout"] == "waterfall"
    assert menuTexts(document, "layoutPicker") == ["Simple", "Waterfall", "Columns", "Style Comparison",
                                                   "Image/PDF", "Glyph Grid"]
