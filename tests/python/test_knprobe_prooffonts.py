"""knprobe's proof font commands: records and their facts, axis value texts, installed fonts,
saved font names and pasted fonts."""
import json
import os
import shutil

import pytest

from conftest import BUILD, isolatedProbe, ok

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PROJECT = "11111111-2222-3333-4444-555555555555"


@pytest.fixture
def probe(tmp_path):
    """knprobe with a home and configuration folder of its own."""
    return isolatedProbe(tmp_path)




def test_axis_values(probe):
    assert ok(probe("axis-values", "wght 700, opsz 12  XOPQ 88.5")) == {
        "values": {"opsz": 12, "wght": 700, "XOPQ": 88.5},
        "stored": "opsz 12 wght 700 XOPQ 88.5",
        "display": "opsz 12 \u00b7 wght 700 \u00b7 XOPQ 88.5"}
    for text in ["wght 700 wdth", "wght nan", "wght inf", "wg 700", ""]:
        assert ok(probe("axis-values", "--", text)) == {"values": None, "stored": None, "display": None}


def test_missing_binary_font(probe):
    result = ok(probe("proof-font", '{"filePath":"~/Fonts/Gone.otf","familyName":"Gone","styleName":"Bold"}'))
    assert result["written"] == {"active": True, "filePath": "~/Fonts/Gone.otf", "familyName": "Gone",
                                 "styleName": "Bold"}
    facts = result["facts"]
    assert facts["displayName"] == "Gone Bold"
    assert facts["kindDescription"] == "OTF"
    assert facts["fileNameDescription"] == "Gone.otf"
    assert facts["sourceIsAvailable"] is False
    assert facts["sourceIdentity"] == "binaryFile(Gone.otf)"
    assert facts["variantIdentity"] == "FontVariant(binaryFile(Gone.otf))"
    assert facts["projectStyleIdentity"] is None
    assert result["fallbackInfo"] == {"familyName": "Gone", "styleName": "Bold"}
    assert result["equal"] is None


def test_engine_duplicate_and_compare(probe):
    font = '{"filePath":"/f/A.otf","axisValues":"wght 700"}'
    engine = ok(probe("proof-font", "--engine", font))["written"]
    assert engine["allGlyphsUsed"] is False and engine["axisValues"] == "wght 700"
    assert ok(probe("proof-font", "--compare", '{"filePath":"/f/A.otf"}', font))["equal"] is False
    assert ok(probe("proof-font", "--compare", '{"filePath":"/f/A.otf","axisValues":"wght 700","active":false}',
                    font))["equal"] is True
    result = ok(probe("proof-font", "--duplicate", font))
    assert result["axisValues"] == {"wght": 700}
    assert result["facts"]["displayStyleName"] == "Custom"


def test_project_styles_need_the_project_directory(probe, tmp_path):
    style = {"id": "m1", "parentID": PROJECT, "styleName": "Bold", "type": "source", "active": True}
    font = json.dumps({"associatedFontProjectStyle": style})
    lost = ok(probe("proof-font", font))["facts"]
    assert lost["fileNameDescription"] == "Missing font project"
    assert lost["kindDescription"] == "Master"
    assert lost["sourceIsAvailable"] is False
    assert lost["projectStyleIdentity"] == "projectStyle(11111111..., style: m1)"
    projects = tmp_path / "projects.json"
    projects.write_text(json.dumps({"open": [{"id": PROJECT, "type": "GlyphsFormat3", "familyName": "Proj",
                                              "fileURL": "~/Proj.glyphs", "styles": [style]}]}))
    facts = ok(probe("proof-font", "--projects", projects, font))["facts"]
    assert facts["fileNameDescription"] == "Proj.glyphs"
    assert facts["sourceIsAvailable"] is True
    assert facts["displayName"] == "Proj Bold"
    projects.write_text('{"open": [{"id": "nope"}]}')
    result = probe("proof-font", "--projects", projects, font)
    assert result.returncode == 1 and len(result.stderr.strip().splitlines()) == 1
    assert probe("proof-font", "--projects", tmp_path / "none.json", font).returncode == 1


def test_variable_font_named_instances(probe):
    fixture = BUILD / "fixtures" / "kn-variable.ttf"
    if not fixture.exists():
        pytest.skip("fixtures are not built")
    result = ok(probe("proof-font", json.dumps({"filePath": str(fixture), "axisValues": "wght 700 wdth 100"})))
    assert result["namedInstance"] == "Bold"
    assert result["written"]["namedInstance"] == "Bold"
    result = ok(probe("proof-font", json.dumps({"filePath": str(fixture), "namedInstance": "SemiBold Condensed"})))
    assert result["axisValues"] == {"wght": 600, "wdth": 75}


def test_saved_font_name(probe):
    assert ok(probe("saved-font-name", json.dumps("Avenir Next Regular\nAvenirNext-Regular"))) == {
        "postScriptName": "AvenirNext-Regular", "displayName": "Avenir Next Regular",
        "written": "AvenirNext-Regular\nAvenir Next Regular"}
    assert probe("saved-font-name", '"\\n"').returncode == 1


def test_font_paste_keeps_order_and_skips_bad_items(probe):
    items = [{"filePath": "/p/A.otf"}, "not a font", {"filePath": "/p/C.otf", "axisValues": "wght 300"}]
    assert ok(probe("font-paste", json.dumps(items))) == [
        {"active": True, "filePath": "/p/A.otf"},
        {"active": True, "filePath": "/p/C.otf", "axisValues": "wght 300"}]
    assert ok(probe("font-paste", "{}")) == []


def test_installed_fonts_from_a_fontconfig_folder(probe, tmp_path):
    fonts = tmp_path / "fonts"
    fonts.mkdir()
    for name in ("DejaVuSans.ttf", "DejaVuSerif.ttf"):
        shutil.copy(os.path.join(DEJAVU, name), fonts / name)
    conf = tmp_path / "fonts.conf"
    conf.write_text(f'<?xml version="1.0"?><fontconfig><dir>{fonts}</dir><cachedir>{tmp_path / "cache"}</cachedir>'
                    "</fontconfig>")
    result = probe("installed-fonts", "--twice", "--postscript", "DejaVuSerif", extra_env={"FONTCONFIG_FILE": str(conf)})
    listed = ok(result)
    assert [family["name"] for family in listed["families"]] == ["DejaVu Sans", "DejaVu Serif"]
    assert listed["found"] == {"postScriptName": "DejaVuSerif", "nonLocalizedStyleName": "Book",
                               "fullFontName": "DejaVu Serif"}
    # The second refresh finds nothing changed and prints nothing.
    assert result.stderr.count("Refreshing installed font info") == 1
