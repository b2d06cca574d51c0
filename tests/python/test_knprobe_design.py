"""knprobe's design attribute commands: the design object of a section, layout lexicons, the
defaults of design attributes and the glyph grid configuration."""
import json

import pytest

from conftest import isolatedProbe, ok


@pytest.fixture
def probe(tmp_path):
    return isolatedProbe(tmp_path, locale="en_US.UTF-8")


def approx(values, places=3):
    return [round(v, places) for v in values]


def test_design_writes_by_layout_and_reports_every_supported_kind(probe):
    out = ok(probe("design", "--layout", "waterfall", '{"fontSize":[12,24],"tracking":5,"kerning":false}'))
    assert out["written"] == {"kerning": False, "tracking": 5, "fontSizes": [12, 24]}
    assert list(out["attributes"])[:3] == ["rowQuantity", "rowSpacing", "yPosition"]
    assert out["attributes"]["rowQuantity"] == {"stored": False, "value": 0}
    assert out["attributes"]["rowSpacing"] == {"stored": False, "value": "medium"}
    assert out["attributes"]["kerning"] == {"stored": True, "value": False}
    assert out["finalSlotCount"] == 2
    assert out["canCleanUp"] is False
    assert out["lengths"] == {"fontSize": [[12, "pt"], [24, "pt"]]}

    plain = ok(probe("design", '{"fontSize":[12,24],"gridItemsPerLine":4}'))
    assert plain["written"] == {"fontSize": 12, "gridColumnQuantity": 4}
    assert "gridItemsPerLine" not in plain["attributes"] and len(plain["attributes"]) == 37
    assert plain["canCleanUp"] is None


@pytest.mark.parametrize("args, written", [
    (["--layout", "styleComparison"], {"fontSize": [12, 24]}),
    # The proof engine is given every style's size, as a file holds them.
    (["--layout", "styleComparison", "--engine"], {"fontSize": [12, 24]}),
    (["--layout", "styleComparison", "--engine", "--prefer-array"], {"fontSize": [12, 24]}),
    (["--layout", "simple", "--engine"], {"fontSize": 12}),
    (["--layout", "columns", "--engine"], {"fontSizes": [12, 24]}),
    (["--layout", "simple"], {"fontSize": 12}),
])
def test_design_font_size_writing_rules(probe, args, written):
    assert ok(probe("design", *args, '{"fontSize":{"values":[12,24],"arrangement":"rows"}}'))["written"] == written


def test_design_setters_clean_up_and_conversion(probe):
    out = ok(probe("design", "--layout", "simple", "--set", 'openType=["default","case"]',
                   "--set", 'changeCase={"type":"unchanged"}', "--set", "kerning=true",
                   "--set", "yPosition=36", "--clean-up", "--convert", "mm/in", '{"fontSize":48}'))
    # changeCase set for the first time merges with the features already stored; the merged value
    # is the default case transformation, which the clean-up removes.
    assert out["attributes"]["changeCase"] == {"stored": False, "value": {"type": "unchanged"}}
    assert out["attributes"]["openType"] == {"stored": True, "value": ["default", "case"]}
    assert "kerning" not in out["written"]
    assert out["lengths"]["yPosition"][0][1] == "mm"
    assert out["lengths"]["yPosition"][0][0] == pytest.approx(12.7)
    assert out["lengths"]["fontSize"][0][1] == "in"


def test_design_version_3_gutters_and_console_lines(probe):
    design = '{"gridGutters":{"gutters":{"width":10,"height":20}}}'
    repaired = probe("design", "--file-version", "3.0.0", design)
    out = ok(repaired)
    assert out["written"]["gridGutters"] == {"gutters": {"width": 10, "height": 10}}
    assert repaired.stderr.splitlines() == ["Updating v3 grid gutter height from 20pt", "\t to 10pt"]
    kept = probe("design", "--file-version", "3.0.1", design)
    assert ok(kept)["written"]["gridGutters"]["gutters"]["height"] == 20 and kept.stderr == ""


@pytest.mark.parametrize("args, message", [
    (["not json"], "bad JSON"),
    (["[]"], "Expected"),
    (["--layout", "grid", "{}"], "unknown layout grid"),
    (["--set", "kerning=3", "{}"], "kerning"),
    (["--set", "nothing=3", "{}"], "unknown design attribute nothing"),
    (["--units", "pt-mm", "{}"], "units"),
])
def test_design_bad_input(probe, args, message):
    result = probe("design", *args)
    assert result.returncode == 1
    assert len(result.stderr.strip().splitlines()) == 1 and message in result.stderr


def test_layout_lexicon(probe):
    out = ok(probe("layout-lexicon", "glyphGrid", "--units", "mm/mm"))
    assert out["name"] == "Glyph Grid"
    assert out["supportedContent"] == ["textInput", "document", "allGlyphs"]
    assert out["supportedStringInterpretations"] == ["text", "glyphNames"]
    assert out["removeEmptyGlyphsByDefault"] is False
    assert out["startingDesignAttributes"]["lengths"] == {"gridFontSize": [[25, "mm"]]}
    assert out["menuOrder"] == ["simple", "waterfall", "columns", "styleComparison", "image", "glyphGrid"]
    assert out["layoutForNewSections"] == "simple"
    columns = ok(probe("layout-lexicon", "columns"))
    assert columns["attributesAlwaysEncodedAsArray"] == ["fontSize", "tracking"]
    assert columns["multipleValueAttributes"] == ["columnWidths", "columnGutters", "fontSize", "tracking"]
    assert columns["startingDesignAttributes"]["written"] == {
        "columnQuantity": 0, "continuousContent": False, "textAlign": "scriptBased", "fontSizes": [48, 36, 24]}
    image = ok(probe("layout-lexicon", "image", "--units", "mm/pt"))
    assert image["supportedContent"] == [] and image["usesLabels"] is False
    assert image["startingDesignAttributes"]["lengths"] == {"imageMargin": [[12.5, "mm"]]}


def test_layout_for_new_sections_follows_the_user_default(tmp_path):
    probe = isolatedProbe(tmp_path)
    settings = tmp_path / "config" / "Kerniva"
    settings.mkdir(parents=True)
    (settings / "settings.json").write_text(json.dumps({"layoutForNewSections": {"string": "waterfall"}}))
    assert ok(probe("layout-lexicon", "simple"))["layoutForNewSections"] == "waterfall"


@pytest.mark.parametrize("args, value, lengths", [
    (["fontSize", "--layout", "waterfall", "--units", "pt/mm"], [48.1889, 36.8504, 25.5118],
     [[17, "mm"], [13, "mm"], [9, "mm"]]),
    (["fontSize", "--layout", "image"], [48], [[48, "pt"]]),
    (["gridGutters", "--layout", "glyphGrid", "--units", "mm/pt", "--vertical"], [51.0236, 14.1732],
     [[18, "mm"], [5, "mm"]]),
    (["imageMargin", "--layout", "none", "--units", "mm/pt"], [35.4331], [[12.5, "mm"]]),
])
def test_design_default_lengths(probe, args, value, lengths):
    out = ok(probe("design-default", *args))
    stored = out["value"]
    numbers = stored.get("values") if isinstance(stored, dict) and "values" in stored else \
        [stored["gutters"]["width"], stored["gutters"]["height"]] if isinstance(stored, dict) else \
        stored if isinstance(stored, list) else [stored]
    assert approx(numbers) == approx(value)
    assert [[round(n, 6), u] for n, u in out["lengths"]] == lengths


@pytest.mark.parametrize("args, expected", [
    (["consistentContentEnding", "--layout", "waterfall", "--line-limit",
      '{"quantity":3,"mode":"atATime"}'], True),
    (["consistentContentEnding", "--layout", "waterfall", "--line-limit", "3"], False),
    (["consistentContentEnding", "--layout", "waterfall"], False),
])
def test_design_default_consistent_ending(probe, args, expected):
    assert ok(probe("design-default", *args))["value"] is expected


@pytest.mark.parametrize("kind, layout, value, expected", [
    ("fontSize", "none", "48", True),
    ("fontSize", "waterfall", "48", False),
    ("fontSize", "simple", '{"values":[48],"arrangement":"rows"}', False),
    ("lineLimit", "none", '{"quantity":0,"mode":"atATime"}', True),
    ("lineLimit", "none", "1", False),
    ("openType", "none", '["default","liga"]', True),
    ("openType", "none", '["default","smcp"]', False),
    ("openType", "none", "[]", False),
    ("gridColumnQuantity", "none", "0", True),
    ("changeCase", "none", '{"type":"unchanged"}', True),
])
def test_design_default_is_default(probe, kind, layout, value, expected):
    assert ok(probe("design-default", kind, "--layout", layout, "--value", value)) == {"isDefault": expected}


@pytest.mark.parametrize("cap, limit, expected", [(0, 0, 0), (3, 0, 3), (3, 2, 2), (0, 5, 5)])
def test_grid_config_page_limit(probe, cap, limit, expected):
    out = ok(probe("grid-config", "--cap", cap, json.dumps({"pageLimit": limit})))
    assert out["pageLimit"] == expected


def test_grid_config_fields(probe):
    out = ok(probe("grid-config", "--units", "mm/pt", json.dumps({
        "gridWritingDirection": "verticalRTL", "gridFontSize": 36, "gridRowQuantity":
        {"quantity": 4, "verticalAlignmentOffset": 50}, "gridGutters": {"avoidCollisions": False},
        "headerLabels": {"header": False, "overviewLabels": True, "labelContent": {"designAttributes":
                         {"fontSize": {"visibility": "ifNotDefault"}}}}})))
    assert out["fontSize"] == 36
    assert approx(out["gutters"]) == approx([18 * 72 / 25.4, 5 * 72 / 25.4])
    assert out["reserveSpaceForNegativeSideBearings"] == "none"
    assert out["rowQuantity"] == 4 and out["fixedRowVerticalAlignmentOffset"] == 50
    assert out["overviewLabels"] == {"fontSize": False, "glyphCount": False}
    assert out["showHeader"] is False
    assert out["writingDirection"] == "verticalRTL" and out["lineAlignment"] == "justified"
    plain = ok(probe("grid-config", "{}"))
    assert plain["overviewLabels"] == {"fontSize": True, "glyphCount": False}
    assert plain["reserveSpaceForNegativeSideBearings"] == "all" and plain["fontSize"] == 72


def test_label_merge_knows_the_layouts(probe):
    out = ok(probe("label-merge", "--layout", "glyphGrid"))
    assert out is not None
    assert probe("label-merge", "--layout", "grid").returncode == 1
