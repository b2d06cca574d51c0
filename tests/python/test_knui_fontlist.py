"""The proof's font list and the font picker button through knui: a host window holds the button
over a proof; "fontList" opens with the list's popover shown, "fontPickerButton" without it."""
import json
import shutil
import subprocess

import pytest

from conftest import BUILD, KNUI, knuiEnvironment

DEJAVU = "/usr/share/fonts/truetype/dejavu"
LOST_PROJECT = "11111111-2222-3333-4444-555555555555"
CLOSED_PROJECT = "66666666-7777-8888-9999-000000000000"


def fileStyle(path, **extra):
    return dict({"active": True, "filePath": str(path)}, **extra)


@pytest.fixture
def fontlist(tmp_path):
    """Writes a proof of the given styles and plays steps on the font list; returns the output."""
    env = knuiEnvironment(tmp_path)
    (tmp_path / "home").mkdir(exist_ok=True)

    def run(styles, steps=(), open_="fontList", projects=(), default=0, multiple=False):
        proof = tmp_path / "p.knproof"
        fonts = {"styles": styles, "fontProjects": list(projects), "default": default}
        proof.write_text(json.dumps({"info": {"version": "5.3.1"}, "fonts": fonts,
                                     "settings": {"exportedFiles": {"multiplePDFs": multiple}}}))
        script = tmp_path / "script.json"
        script.write_text(json.dumps({"open": open_, "proof": str(proof), "size": [900, 700],
                                      "steps": [{"wait": 300}, *steps, {"dump": str(tmp_path / "d.json")}]}))
        result = subprocess.run([str(KNUI), "run", str(script)], capture_output=True, text=True, env=env,
                                timeout=90)
        assert result.returncode == 0, result.stderr
        document = json.loads((tmp_path / "d.json").read_text())
        assert document["errors"] == []
        return document

    return run


@pytest.fixture
def fonts(tmp_path):
    folder = tmp_path / "home" / "fonts"
    folder.mkdir(parents=True)
    for name in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf"):
        shutil.copy(f"{DEJAVU}/{name}", folder / name)
    return folder


def widgets(document):
    return {w["name"]: w for window in document["windows"] for w in window["widgets"]}


def windowNames(document):
    return [window["name"] for window in document["windows"]]


def test_deleted_file_in_a_list_of_two(fontlist, fonts):
    (fonts / "DejaVuSans-Bold.ttf").unlink()
    document = fontlist([fileStyle(fonts / "DejaVuSans.ttf"), fileStyle(fonts / "DejaVuSans-Bold.ttf")],
                        [{"wait": 700}, {"check": "multiplePDFsCheckbox", "on": True}])
    found = widgets(document)
    assert windowNames(document) == ["fontPickerHost", "fontList"]
    assert found["fontListView"]["value"] == 540
    assert found["fontNotice:1"]["text"] == "Cannot find file:\u2002DejaVuSans-Bold.ttf"
    assert found["fontNotice:1"]["toolTip"] == ("The font binary file might have been moved or deleted. Expected to find "
                                                "it here:\n\n~/fonts/DejaVuSans-Bold.ttf")
    assert not found["defaultStylePicker"]["visible"]
    assert not found["fontDefaultBadge:0"]["visible"]
    assert document["proof"]["settings"]["exportedFiles"]["multiplePDFs"] is True
    assert found["fontPickerButton"]["toolTip"].endswith("Cannot find 1 font")
    # The start-up refresh read the remaining file's names into the proof.
    assert found["fontName:0"]["text"] == "DejaVu Sans\u2002Book"
    assert document["proof"]["fonts"]["styles"][0]["info"]["familyName"] == "DejaVu Sans"
    assert "refreshing font info..." in document["console"]


def test_row_states_on_fixture_proofs(fontlist, fonts, tmp_path):
    closed = tmp_path / "home" / "Closed.glyphs"
    closed.write_text("{}")
    (fonts / "DejaVuSans-Bold.ttf").unlink()
    variable = BUILD / "fixtures" / "kn-variable.ttf"
    styles = [
        fileStyle(fonts / "DejaVuSans-Bold.ttf", familyName="DejaVu Sans", styleName="Bold"),
        {"active": True, "familyName": "Lost",
         "associatedFontProjectStyle": {"id": "m", "parentID": LOST_PROJECT, "type": "source", "active": True,
                                        "styleName": "Regular"}},
        {"active": False,
         "fontProjectStyle": {"id": "i", "type": "staticInstance", "active": True, "project": str(closed),
                              "styleName": "Bold"}},
        {"active": True, "familyName": "Nowhere", "styleName": "Regular"},
        fileStyle(variable, axisValues="wght 550 wdth 90"),
    ]
    projects = [{"id": LOST_PROJECT, "familyName": "Lost", "type": "UFO"},
                {"id": CLOSED_PROJECT, "familyName": "Closed", "filePath": str(closed), "type": "GlyphsFormat3"}]
    document = fontlist(styles, [{"wait": 700}, {"click": "fontName:2"}, {"wait": 200}], projects=projects,
                        default=4)
    found = widgets(document)
    assert found["fontListView"]["value"] == 740
    assert found["fontNotice:0"]["text"] == "Cannot find file:\u2002DejaVuSans-Bold.ttf"
    assert found["fontNotice:1"]["text"] == "Font project is missing"
    # A closed project's notice is the row's notice, named and titled as the others.
    assert found["fontNotice:2"]["visible"] and found["fontNotice:2"]["text"] == "Font project isn\u2019t open"
    assert "fontNotOpenNotice:2" not in found
    assert found["fontName:2"]["text"] == "Closed\u2002Bold" and found["fontName:2"]["value"] == 0.6
    assert found["fontOpenButton:2"]["visible"], "the Open button shows while the pointer is over the row"
    assert found["fontFile:2"]["text"] == "Closed.glyphs"
    assert found["fontNotice:3"]["text"] == "Font project is missing or deleted"
    assert found["fontName:4"]["text"].endswith("Custom")
    assert found["fontAxes:4"]["text"] == "wght 550 \u00b7 wdth 90"
    assert found["fontFile:4"]["toolTip"] == str(variable)
    assert found["fontDefaultBadge:4"]["visible"] and not found["fontDefaultBadge:0"]["visible"]
    picker = found["defaultStylePicker"]
    assert picker["value"] == 4
    assert [item["text"] for item in picker["items"]][:4] == [
        "DejaVu Sans Bold\u2003Cannot find file", "Lost Regular\u2003Cannot find project",
        "Closed Bold\u2003Project not open", "Nowhere Regular\u2003Cannot find font"]
    assert found["fontRows"]["value"] == [2]


def test_button_alone_and_choosing_a_default(fontlist, fonts):
    styles = [fileStyle(fonts / "DejaVuSans.ttf"), fileStyle(fonts / "DejaVuSans-Bold.ttf")]
    alone = fontlist(styles, [{"wait": 1200}], open_="fontPickerButton")
    found = widgets(alone)
    assert windowNames(alone) == ["fontPickerHost"]
    assert found["fontPickerButton"]["text"] == "DejaVu Sans\nBook &\u00a0Bold"
    assert found["fontPickerButton"]["toolTip"] == "Font styles used in this proof:\nDejaVu Sans Book &\u00a0Bold"
    assert not found["fontPickerWarning"]["visible"]

    opened = fontlist(styles, [{"click": "fontPickerButton"}, {"wait": 500},
                               {"select": "defaultStylePicker", "item": 1}], open_="fontPickerButton")
    assert windowNames(opened) == ["fontPickerHost", "fontList"]
    assert opened["proof"]["fonts"]["default"] == 1
    assert widgets(opened)["fontDefaultBadge:1"]["visible"]


def test_empty_proof_invites_a_choice(fontlist):
    document = fontlist([])
    found = widgets(document)
    assert found["fontPickerButton"]["text"] == "Choose a Font\u2026"
    assert found["emptyListHint"]["visible"]
    assert not found["defaultStylePicker"]["enabled"]


def test_a_variable_font_is_named_by_its_default_once_its_information_is_read(fontlist, fixtures):
    """The fixture's first named instance is Thin, its default Regular: the button, the row and the
    proof's stored information name it Regular after the font data has loaded, never Thin."""
    document = fontlist([fileStyle(fixtures / "kn-variable-thin-first.ttf")], [{"wait": 1500}])
    found = widgets(document)
    assert found["fontPickerButton"]["text"] == "Kerniva Variable Regular"
    assert found["fontName:0"]["text"] == "Kerniva Variable\u2002Regular"
    info = document["proof"]["fonts"]["styles"][0]["info"]
    assert (info["styleName"], info["fontWeight"]) == ("Regular", 400)
