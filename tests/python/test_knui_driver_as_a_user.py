"""The window driver does what a person at the machine does and sees what is there: keys with
Ctrl as the X11 platform sends them, targets and drag ends scrolled into view before the pointer
comes, menu buttons listed as their menus would be built now, a run whose window closes still
printing its document, console lines one an entry, the application's main queue in every window,
and help texts on the records that carry them."""
import json
import subprocess

import pytest

from conftest import KNUI, knuiEnvironment, knuiRun, knuiWidget, pointsProofDocument


def proofOf(tmp_path, sections, **fonts):
    document = pointsProofDocument()
    document["sections"] = sections
    if fonts:
        document["fonts"].update(fonts)
    path = tmp_path / "P.knproof"
    path.write_text(json.dumps(document))
    return path


def simple(name):
    return {"active": True, "content": "Hello", "design": {}, "layout": "simple", "name": name}


def row(name):
    return {"text": name, "role": "row"}


def test_ctrl_space_toggles_the_current_row_once(tmp_path):
    proof = proofOf(tmp_path, [simple(name) for name in "ABC"])
    env = knuiEnvironment(tmp_path)
    for presses, selected in [(1, []), (2, [0])]:
        document = knuiRun(env, tmp_path, {"open": "document", "proof": str(proof), "steps": [
            {"click": row("A")}, *[{"key": "Ctrl+Space"}] * presses, {"wait": 50}]})
        rows = knuiWidget(document, "sectionList")
        assert rows["value"]["selected"] == selected, presses
        assert rows["items"] and [item["checked"] for item in rows["items"]] == [0 in selected, False, False]


def test_a_drag_presses_where_its_row_is_once_the_drop_row_shows(tmp_path):
    # Twelve rows in a short window: the drop row is below the fold when the drag begins.
    names = [f"S{number:02}" for number in range(12)]
    proof = proofOf(tmp_path, [simple(name) for name in names])
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "document", "proof": str(proof), "size": [900, 420],
                                                              "steps": [{"wait": 100}, {"drag": row("S02"), "to": row("S08")},
                                                                        {"wait": 200}]})
    order = [section["name"] for section in document["proof"]["sections"]]
    assert sorted(order) == names
    assert order != names and order.index("S02") > 2, order
    assert all(order.index(name) < order.index(after) for name, after in zip(names[:2], names[1:2]))


def test_targets_are_clicked_where_they_show_in_the_scrolled_gallery(tmp_path):
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "gallery", "size": [900, 700], "steps": [
        {"click": "textEditor"}, {"type": "Zq"}, {"click": "afterEditorField"}, {"type": "Wv"}]})
    assert "Zq" in knuiWidget(document, "textEditor")["text"]
    assert knuiWidget(document, "afterEditorField")["text"].endswith("Wv")


def test_a_menu_buttons_items_are_there_before_it_opens_and_follow_a_change(tmp_path):
    proof = proofOf(tmp_path, [simple("A")])
    env = knuiEnvironment(tmp_path)
    before = knuiWidget(knuiRun(env, tmp_path, {"open": "contentEditor:0", "proof": str(proof), "steps": []}),
                        "missingGlyphsButton")
    assert [item["text"] for item in before["items"]] == [item["text"] for item in before["value"]["items"]]
    title = before["items"][0]["text"]
    after = knuiWidget(knuiRun(env, tmp_path, {"open": "contentEditor:0", "proof": str(proof), "steps": [
        {"select": "missingGlyphsButton", "item": title}]}), "missingGlyphsButton")
    assert after["items"][0]["checked"] is not before["items"][0]["checked"]
    assert after["items"] == after["value"]["items"]


def test_a_run_whose_document_window_closes_prints_its_document(tmp_path):
    proof = proofOf(tmp_path, [simple("A")])
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "document", "proof": str(proof), "steps": [
        {"menu": "File/Close"}, {"wait": 100}]})
    assert [window["name"] for window in document["windows"]] == []


def test_the_error_reporters_line_is_a_console_line(tmp_path):
    # A sort criterion that cannot be read is dropped with a report.
    proof = proofOf(tmp_path, [simple("A")], sortCriteria=[{"attribute": "no such attribute"}])
    path = tmp_path / "script.json"
    path.write_text(json.dumps({"open": "document", "proof": str(proof), "steps": [{"wait": 50}]}))
    result = subprocess.run([str(KNUI), "run", str(path)], capture_output=True, text=True, env=knuiEnvironment(tmp_path),
                            timeout=60)
    assert result.returncode == 0, result.stderr
    console = json.loads(result.stdout)["console"]
    assert "1 SortCriterion element failed to decode and was omitted from the collection." in console
    assert all("\n" not in line for line in console)


def test_the_label_font_button_of_the_proof_settings_runs_on_the_main_queue(tmp_path):
    proof = proofOf(tmp_path, [simple("A")])
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "proofSettings", "proof": str(proof), "steps": [
        {"click": "labelFontButton"}, {"wait": 300}]})
    assert document["errors"] == []


@pytest.mark.parametrize("window, record, help", [
    ("headerContent", "headerContentSummary", "Choose what information to include in the header."),
    ("labelContent", "labelContentSummary", "Choose what information to include in labels (ex: font size)."),
])
def test_summary_help_texts_are_on_their_records(tmp_path, window, record, help):
    proof = proofOf(tmp_path, [simple("A")])
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": window, "proof": str(proof), "steps": []})
    assert knuiWidget(document, record)["toolTip"] == help
