"""The installed font picker through knui: "installedFontPicker" opens a host with the picker in its
popover, bound to the label font of the script's proof, over fontconfig limited to a fixture folder
(the six fonts of fonts-dejavu-core, or none)."""
import json
import shutil
import subprocess

import pytest

from conftest import KNUI, knuiEnvironment

DEJAVU = "/usr/share/fonts/truetype/dejavu"
SIX = ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
       "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf")


@pytest.fixture
def picker(tmp_path):
    """Plays steps on the picker over the given fonts; returns the dump taken after the steps and the
    driver's own output."""
    env = knuiEnvironment(tmp_path)
    (tmp_path / "home").mkdir(exist_ok=True)

    def run(steps, fonts=SIX, labelFont=None, dump=True):
        folder = tmp_path / "fonts"
        folder.mkdir(exist_ok=True)
        for name in fonts:
            shutil.copy(f"{DEJAVU}/{name}", folder / name)
        config = tmp_path / "fonts.conf"
        config.write_text(f'<?xml version="1.0"?><fontconfig><dir>{folder}</dir>'
                          f'<cachedir>{tmp_path / "fc-cache"}</cachedir></fontconfig>')
        settings = {"labels": {"font": labelFont, "fontSize": 10, "currentFont": False}} if labelFont else {}
        proof = tmp_path / "p.knproof"
        proof.write_text(json.dumps({"info": {"version": "5.3.1"}, "settings": settings}))
        script = tmp_path / "script.json"
        tail = [{"dump": str(tmp_path / "d.json")}] if dump else []
        script.write_text(json.dumps({"open": "installedFontPicker", "proof": str(proof),
                                      "steps": [{"wait": 1500}, *steps, *tail]}))
        result = subprocess.run([str(KNUI), "run", str(script)], capture_output=True, text=True,
                                env=dict(env, FONTCONFIG_FILE=str(config)), timeout=120)
        assert result.returncode == 0, result.stderr
        output = json.loads(result.stdout)
        assert output["errors"] == []
        return (json.loads((tmp_path / "d.json").read_text()) if dump else None), output

    return run


def widgets(document):
    return {w["name"]: w for window in document["windows"] for w in window["widgets"]}


def items(widget):
    return [item["text"] for item in widget["items"]]


def test_the_only_style_is_picked_without_a_click_and_confirmed(picker):
    _, output = picker([{"type": "DejaVu Sans Mono Bold", "into": "fontSearchField"}, {"wait": 600},
                        {"click": "installedFontDoneButton"}, {"wait": 100}], dump=False)
    assert output["proof"]["settings"]["labels"]["font"] == "DejaVuSansMono-Bold\nDejaVu Sans Mono Bold"
    assert "Selected DejaVuSansMono-Bold   DejaVu Sans Mono Bold" in output["console"]
    assert [window["name"] for window in output["windows"]] == ["installedFontPickerHost"], "the popover is gone"


def test_families_and_styles_in_order_starting_from_the_saved_font(picker):
    document, _ = picker([], labelFont="DejaVu Serif Bold")  # a full name: resolved to its style
    shown = widgets(document)
    assert items(shown["familyList"]) == ["DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"]
    assert shown["familyList"]["value"] == "DejaVu Serif"
    assert items(shown["styleList"]) == ["Book", "Bold"], "by weight, not by name"
    assert shown["styleList"]["value"] == "DejaVuSerif-Bold"
    assert shown["installedFontDoneButton"]["text"] == "Done"
    assert not shown["fontsLoadingLabel"]["visible"]
    assert not shown["chooseFamilyLabel"]["visible"]
    assert document["proof"]["settings"]["labels"]["font"] == "DejaVu Serif Bold", "nothing written before a choice"


def test_keys_move_from_the_search_into_the_lists_and_selection_writes_the_font(picker):
    document, _ = picker([{"type": "Serif", "into": "fontSearchField"}, {"key": "Down"}, {"key": "Right"},
                          {"wait": 100}])
    shown = widgets(document)
    assert items(shown["familyList"]) == ["DejaVu Serif"]
    assert shown["familyList"]["value"] == "DejaVu Serif"
    assert shown["styleList"]["value"] == "DejaVuSerif"
    assert document["proof"]["settings"]["labels"]["font"] == "DejaVuSerif\nDejaVu Serif"
    # Down moves within the styles; Left goes back to the families, where Down moves on.
    document, _ = picker([{"type": "Sans", "into": "fontSearchField"}, {"key": "Tab"}, {"key": "Tab"},
                          {"key": "Down"}, {"key": "Left"}, {"key": "Down"}, {"wait": 100}])
    shown = widgets(document)
    assert items(shown["familyList"]) == ["DejaVu Sans", "DejaVu Sans Mono"]
    assert shown["familyList"]["value"] == "DejaVu Sans Mono"
    assert document["proof"]["settings"]["labels"]["font"] == "DejaVuSans-Bold\nDejaVu Sans Bold"


def test_clicked_rows_and_the_search_that_finds_nothing(picker):
    document, _ = picker([{"select": "familyList", "item": "DejaVu Sans Mono"},
                          {"select": "styleList", "item": "Bold"},
                          {"type": "zz", "into": "fontSearchField"}, {"wait": 100}])
    shown = widgets(document)
    assert items(shown["familyList"]) == []
    assert shown["noFontsFoundLabel"]["visible"]
    assert shown["noFontsFoundLabel"]["text"] == "No fonts found for \u201czz\u201d"
    assert items(shown["styleList"]) == []
    assert not shown["chooseFamilyLabel"]["visible"]
    assert shown["clearSearchButton"]["visible"]
    assert document["proof"]["settings"]["labels"]["font"] == "DejaVuSansMono-Bold\nDejaVu Sans Mono Bold"
    document, _ = picker([{"type": "zz", "into": "fontSearchField"}, {"click": "clearSearchButton"}, {"wait": 100}])
    shown = widgets(document)
    assert not shown["clearSearchButton"]["visible"]
    assert not shown["noFontsFoundLabel"]["visible"]
    assert len(items(shown["familyList"])) == 3


def test_the_flash_of_the_only_result(picker, tmp_path):
    from PyQt6.QtGui import QImage

    def yellowPixels(path):
        image = QImage(str(path))
        count = 0
        for y in range(0, image.height(), 2):
            for x in range(0, image.width(), 2):
                color = image.pixelColor(x, y)
                count += color.red() > 200 and color.green() > 200 and color.blue() < 120
        return count

    picker([{"type": "Mono Bold", "into": "fontSearchField"}, {"wait": 200},
            {"screenshot": str(tmp_path / "flash.png")}, {"wait": 600},
            {"screenshot": str(tmp_path / "after.png")}], labelFont="DejaVuSans")
    assert yellowPixels(tmp_path / "flash.png") > 50
    assert yellowPixels(tmp_path / "after.png") == 0


def test_a_system_without_fonts_says_so(picker):
    document, _ = picker([], fonts=())
    shown = widgets(document)
    assert shown["fontsLoadingLabel"]["visible"]
    assert shown["fontsLoadingLabel"]["text"] == "No installed fonts found"
