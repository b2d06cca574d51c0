"""knprobe's font collection commands: the fonts value of a proof with its options and queries,
and sort attribute texts."""
import json
import shutil

import pytest

from conftest import isolatedProbe, ok

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
PROJECT = "11111111-2222-3333-4444-555555555555"


@pytest.fixture
def probe(tmp_path):
    """knprobe with a home and configuration folder of its own."""
    return isolatedProbe(tmp_path)




@pytest.mark.parametrize("text, expected", [
    ("customAxis  XO-PQ trailing", {"attribute": "customAxis XOPQ", "error": None, "kindIdentifier": "customAxis ",
                                    "kindName": "Custom Axis", "displayName": "XOPQ\u00a0Axis",
                                    "valuePhrase": "a XOPQ Axis value", "menuLabel": "Custom Axis"}),
    ("wghtAxis", {"attribute": "wghtAxis", "error": None, "kindIdentifier": "wghtAxis", "kindName": "Weight Axis",
                  "displayName": "Weight Axis", "valuePhrase": "a Weight Axis value",
                  "menuLabel": "wght\u2002Weight Axis"}),
    ("format instance", {"attribute": "format instance", "error": None, "kindIdentifier": "format ",
                         "kindName": "Format", "displayName": "Format: Instance/Export", "valuePhrase": "a Format",
                         "menuLabel": "Format"}),
])
def test_sort_attribute(probe, text, expected):
    assert ok(probe("sort-attribute", text)) == expected


@pytest.mark.parametrize("text, error", [("customAxis XO", "invalidCustomAxis"), ("format OTF", "invalidFormat"),
                                         ("format", "unrecognizedAttribute")])
def test_sort_attribute_errors(probe, text, error):
    result = ok(probe("sort-attribute", text))
    assert result["error"] == error and result["attribute"] is None


def test_bare_array_of_missing_files(probe):
    result = ok(probe("font-collection", '[{"filePath":"/x/A.otf"},{"filePath":"/x/B.otf"}]'))
    assert result["written"] == {"default": 0, "fontProjects": [],
                                 "styles": [{"active": True, "filePath": "/x/A.otf"},
                                            {"active": True, "filePath": "/x/B.otf"}]}
    assert result["order"] == ["A.otf", "B.otf"]
    assert result["defaultIndex"] is None and result["defaultStyle"] is None
    assert result["distinctFontSourceCount"] == 2
    assert result["effectiveSlantOrigin"] == "halfXHeight"


def test_adding_moving_and_sorting(probe, tmp_path):
    folder = tmp_path / "fonts"
    (folder / "sub").mkdir(parents=True)
    shutil.copy(DEJAVU, folder / "A.ttf")
    shutil.copy(DEJAVU, folder / "sub" / "B.ttf")
    fonts = json.dumps({"styles": [{"filePath": "/gone/Z.otf", "familyName": "Zeta", "styleName": "R"}]})
    criteria = json.dumps([{"attribute": "fileName", "order": "descending"},
                           {"attribute": "weight", "order": "ascending"},
                           {"attribute": "fileName", "order": "ascending"}])
    result = ok(probe("font-collection", "--add", folder, "--add", folder / "A.ttf", "--move", "0@9",
                      "--remove", "7", "--criteria", criteria, fonts))
    assert sorted(result["order"][:2]) == ["A.ttf", "B.ttf"] and result["order"][2] == "Zeta R"
    assert sorted(result["added"][:2]) == [0, 1]
    assert result["added"][2] == result["order"].index("A.ttf"), "a static file chosen again returns its font"
    assert result["defaultIndex"] == result["added"][0], "the first available font becomes the default"
    assert [c["attribute"] for c in result["validSortCriteria"]] == ["fileName", "weight"]
    assert result["fontInfoIsLoadedForAllStyles"] is False, "existing files whose names are not known yet"
    # Sorting waits until the facts of every font are known.
    again = ok(probe("font-collection", "--sort-active", "true", "--criteria", criteria, json.dumps(result["written"])))
    assert again["order"] == result["order"]
    assert again["written"]["sortActively"] is True
    named = json.dumps({"styles": [{"filePath": "/g/A.otf", "familyName": "A", "styleName": "R"},
                                   {"filePath": "/g/Z.otf", "familyName": "Z", "styleName": "R"}]})
    assert ok(probe("font-collection", "--sort-active", "true", "--criteria", criteria, named))["order"] == \
        ["Z R", "A R"]


def test_project_styles(probe, tmp_path):
    source = tmp_path / "Proj.glyphs"
    source.write_text("")
    master = {"id": "m", "parentID": PROJECT, "styleName": "Regular", "type": "source", "active": True}
    instance = {"id": "i", "parentID": PROJECT, "styleName": "Bold", "type": "staticInstance", "active": True}
    projects = tmp_path / "projects.json"
    projects.write_text(json.dumps({"open": [{"id": PROJECT, "type": "GlyphsFormat3", "familyName": "Proj",
                                              "fileURL": str(source), "styles": [master, instance]}]}))
    result = ok(probe("font-collection", "--projects", projects, "--add-styles", json.dumps([master, instance]),
                      "--add-styles", json.dumps([instance]), "--default", "1", '{"styles": []}'))
    assert result["order"] == ["Proj Regular", "Proj Bold"]
    assert result["added"] == [0, 1, 1]
    assert result["slantOrigin"] == "halfXHeight"
    assert result["permanentIDRequests"] == [["i"], ["i"]]
    assert result["prioritizedGlyphsProjectStyles"] == ["projectStyle(11111111..., style: i)",
                                                        "projectStyle(11111111..., style: m)"]
    assert result["projectStylesAllHaveBinaries"] is False
    assert result["written"]["fontProjects"] == [{"familyName": "Proj", "filePath": "~/Proj.glyphs",
                                                  "id": PROJECT, "type": "GlyphsFormat3"}]
    assert result["written"]["styles"][0]["fontProjectStyle"]["project"] == "~/Proj.glyphs"
    assert result["written"]["default"] == 1
    assert result["smartDescription"] == {"families": "Proj", "styles": "Regular &\u00a0Bold", "familyCount": 1,
                                          "styleCount": 2, "generic": False}
    # Read back with the project known: the styles are linked again.
    again = ok(probe("font-collection", "--projects", projects, json.dumps(result["written"])))
    assert again["order"] == ["Proj Regular", "Proj Bold"]
    assert again["defaultIndex"] == 1
    # Relinking to a project with a new id.
    new_id = "22222222-2222-3333-4444-555555555555"
    moved = [dict(style, parentID=new_id, styleName="Moved") for style in (master, instance)]
    projects.write_text(json.dumps({"open": [{"id": new_id, "type": "GlyphsFormat3", "familyName": "Proj",
                                              "fileURL": str(source), "styles": moved}]}))
    relinked = ok(probe("font-collection", "--projects", projects, "--add-styles", json.dumps([master]),
                        "--relink", f"{PROJECT}={new_id}", '{"styles": []}'))
    assert relinked["order"] == ["Proj Moved"]


def test_bad_input_is_exit_1(probe):
    for args in (["{}"], ["--remove", "x", "[]"], ["--move", "0", "[]"], ["--criteria", "[1]", "[]"],
                 ["--default", "3", "[]"], ["--sort-active", "yes", "[]"]):
        result = probe("font-collection", *args)
        assert result.returncode == 1, args
        assert len(result.stderr.strip().splitlines()) == 1
