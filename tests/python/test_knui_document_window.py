"""The proof window driven by knui: its first size and width limits, the warning for a proof of a
newer file format with "Open a Copy", the section visibility commands, the new-proof chooser over
the content, and one popover open at a time."""
import json

import pytest

from conftest import knuiEnvironment, knuiRun, knuiWidget
from test_knui_section_list import proof, sectionNames  # noqa: F401 (the fixture)


def window(document, name="documentWindow"):
    return next(entry for entry in document["windows"] if entry["name"] == name)


def menus(document):
    return {item["path"]: item for item in document["menus"]}


def test_the_window_opens_320_by_600_and_the_list_command_hides_the_list(tmp_path, proof):  # noqa: F811
    dump = tmp_path / "first.json"
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "document", "proof": str(proof), "steps": [
        {"dump": str(dump)}, {"key": "Ctrl+Alt+1"}]})
    first = json.loads(dump.read_text())
    assert window(first)["geometry"][2:] == [320, 600]
    assert menus(first)["View/Hide Section List"]["enabled"]
    assert menus(first)["View/Hide Section List"]["shortcut"] == "Ctrl+Alt+1"
    assert "View/Show Section List" in menus(document)
    # The core controls stand above the section list.
    controls, rows = knuiWidget(first, "coreControls")["geometry"], knuiWidget(first, "sectionList")["geometry"]
    assert controls[1] + controls[3] < rows[1]


@pytest.mark.parametrize("width, kept", [(500, 400), (200, 320), (360, 360)])
def test_a_resize_keeps_between_320_and_400_wide(tmp_path, proof, width, kept):  # noqa: F811
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "document", "proof": str(proof),
                                                              "size": [width, 640], "steps": []})
    assert window(document)["geometry"][2:] == [kept, 640]


def test_a_proof_of_a_newer_format_is_opened_as_a_copy(tmp_path, proof):  # noqa: F811
    newer = json.loads(proof.read_text())
    newer["info"] = {"version": "5.4.0", "lastExportedFiles": [str(tmp_path / "Fonts.pdf")]}
    fonts = tmp_path / "Fonts.knproof"
    fonts.write_text(json.dumps(newer))
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "document", "proof": str(fonts), "steps": [
        {"answer": "Open a Copy"}, {"wait": 100}]})
    assert document["alerts"][0]["title"] == "Proof May Be Incompatible"
    assert document["alerts"][0]["buttons"] == ["Open a Copy", "Close the Proof"]
    [copy] = document["windows"]
    assert copy["name"] == "documentWindow"
    assert copy["title"].startswith("Fonts (KN ") and copy["title"].endswith(" Copy)")
    assert copy["modified"] is True
    assert sectionNames(document) == ["A", "B", "C"]


def test_hide_sections_hides_the_selected_row_and_then_reads_show(tmp_path, proof):  # noqa: F811
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "document", "proof": str(proof), "steps": [
        {"select": "sectionList", "item": 1}, {"key": "Ctrl+Shift+H"}, {"wait": 50}]})
    assert [section["active"] for section in document["proof"]["sections"]] == [True, False, True]
    assert menus(document)["Edit/Show Section"]["enabled"]


def test_a_new_proof_opens_under_the_chooser_and_the_toolbar_stays_usable(tmp_path):
    env = knuiEnvironment(tmp_path)
    covered = knuiRun(env, tmp_path, {"open": "document", "steps": [{"wait": 50}]})
    assert knuiWidget(covered, "newFileFontPicker")["visible"]
    assert not knuiWidget(covered, "coreControls")["enabled"]
    assert knuiWidget(covered, "proofSettingsButton")["enabled"]
    assert knuiWidget(covered, "pinWindowButton")["enabled"]
    assert not menus(covered)["View/Hide Section List"]["enabled"]
    later = knuiRun(env, tmp_path, {"open": "document", "steps": [{"click": "chooseLaterButton"}, {"wait": 50}]})
    assert not knuiWidget(later, "newFileFontPicker")["visible"]
    assert knuiWidget(later, "coreControls")["enabled"]


def test_one_popover_at_a_time(tmp_path, proof):  # noqa: F811
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "document", "proof": str(proof), "steps": [
        {"click": "proofSettingsButton"}, {"wait": 100}, {"menu": "View/Font Picker"}, {"wait": 200}]})
    names = [entry["name"] for entry in document["windows"]]
    assert "fontList" in names
    assert "proofSettings" not in names
