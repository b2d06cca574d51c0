"""The section editor of a proof window driven by knui: its actions menu hides the section and
duplicates it into a new editor, the layout picker and the name field write into the proof."""
import json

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


DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def writeLetterProof(path, layout="simple"):
    """A proof on US letter whose section 0 shows "Hamburgefonstiv" at 72 pt in DejaVu Sans."""
    section = {"active": True, "name": "Text", "layout": layout, "design": {"fontSize": 72},
               "content": {"recipe": {"textInput": {"text": "Hamburgefonstiv"}}}}
    path.write_text(json.dumps({"info": {"version": "5.3.1"}, "sections": [section],
                                "settings": {"units": {"layout": "pt", "typography": "pt"},
                                             "pageSize": {"width": 612, "height": 792}},
                                "fonts": {"default": 0, "styles": [{"active": True, "filePath": DEJAVU}]}}))
    return path


def storeDefaults(tmp_path, values):
    folder = tmp_path / "config" / "Kerniva"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "settings.json").write_text(json.dumps(values))


def canvasValue(document):
    return knuiWidget(document, "sectionPreviewCanvas")["value"]


def test_the_preview_shows_the_rendered_page_and_renders_again_after_a_layout_change(tmp_path):
    env = knuiEnvironment(tmp_path)
    proof = writeLetterProof(tmp_path / "P.knproof")
    opened = knuiRun(env, tmp_path, {"open": "sectionEditor:0", "proof": str(proof), "steps": [{"wait": 800}]})
    value = canvasValue(opened)
    assert value["pageCount"] == 1
    assert value["pageSize"] == [612, 792]
    assert value["renders"] >= 1
    assert value["ink"] > 0
    assert value["pageHeight"] == 155

    changed = knuiRun(env, tmp_path, {"open": "sectionEditor:0", "proof": str(proof), "steps": [
        {"wait": 800}, {"select": "layoutPicker", "item": "Waterfall"}, {"wait": 800}]})
    assert changed["proof"]["sections"][0]["layout"] == "waterfall"
    assert canvasValue(changed)["renders"] >= value["renders"] + 1


def test_the_stored_page_height_is_kept_within_its_limits(tmp_path):
    storeDefaults(tmp_path, {"sectionPreviewPageHeight": {"double": 400}})
    opened = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "sectionEditor:0",
                                                           "proof": str(writeLetterProof(tmp_path / "P.knproof")),
                                                           "steps": [{"wait": 100}]})
    assert canvasValue(opened)["pageHeight"] == 280


def test_hide_section_from_the_menu_of_a_previewed_section(tmp_path):
    hidden = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "sectionEditor:0",
                                                           "proof": str(writeLetterProof(tmp_path / "P.knproof")),
                                                           "steps": [{"click": "sectionActionsMenu"},
                                                                     {"click": {"text": "Hide Section", "role": "menu"}},
                                                                     {"wait": 100}]})
    assert hidden["proof"]["sections"][0]["active"] is False


def test_without_the_application_exporter_the_editor_has_no_preview(tmp_path):
    for settings in ({"useLayoutEngineExporter": {"bool": False}}, {"autoUpdateFont": {"bool": False}}):
        storeDefaults(tmp_path, settings)
        opened = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "sectionEditor:0",
                                                               "proof": str(writeLetterProof(tmp_path / "P.knproof")),
                                                               "steps": [{"wait": 100}]})
        assert "sectionPreviewCanvas" not in [entry["name"] for window in opened["windows"]
                                              for entry in window["widgets"]], settings
