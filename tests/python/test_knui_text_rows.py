"""The design panel's text rows driven by knui: the case picker, the line limit switch, the language
picker with its recent languages and the proof's slant origin, in the panel window and the section
editor."""
import json

import pytest

from conftest import knuiEnvironment, knuiRun, knuiWidget, pointsProofDocument

@pytest.fixture
def proof(tmp_path):
    """A proof in points with a simple section, a waterfall and a glyph grid."""
    document = pointsProofDocument()
    document.get("fonts", {}).pop("slantOrigin", None)
    document["sections"] = [
        {"active": True, "content": "Hamburgefonstiv", "layout": "simple", "name": "S",
         "design": {"fontSize": 48, "changeCase": {"type": "unchanged"}, "language": None}},
        {"active": True, "content": "Hamburgefonstiv", "layout": "waterfall", "name": "W",
         "design": {"fontSizes": [24, 12], "lineLimit": 0, "continuousContent": True}},
        {"active": True, "content": "", "layout": "glyphGrid", "name": "G",
         "design": {"gridFontSize": 72, "slantedGlyphs": {"slantSideBearings": True}}},
    ]
    path = tmp_path / "P.knproof"
    path.write_text(json.dumps(document))
    return path


def saved(path):
    return json.loads(path.read_text())


def test_uppercase_shows_the_feature_toggles(tmp_path, proof):
    out = tmp_path / "saved.knproof"
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "designEditor:0", "proof": str(proof), "steps": [
        {"dump": str(tmp_path / "before.json")},
        {"select": "changeCasePicker", "item": "UPPERCASE"}, {"save": str(out)}]})
    before = json.loads((tmp_path / "before.json").read_text())
    assert not knuiWidget(before, "caseSensitiveFormsToggle")["visible"]
    picker = knuiWidget(before, "changeCasePicker")["value"]
    assert [item["text"] for item in picker["items"]] == ["Unchanged", "-", "lowercase", "UPPERCASE", "Capitalized"]
    assert knuiWidget(document, "caseSensitiveFormsToggle")["visible"]
    assert knuiWidget(document, "capitalSpacingToggle")["visible"]
    assert saved(out)["sections"][0]["design"]["changeCase"]["type"] == "uppercase"


def test_the_line_limit_switch_stores_one_line_and_apply_hides_the_hint(tmp_path, proof):
    env = knuiEnvironment(tmp_path)
    out = tmp_path / "saved.knproof"
    document = knuiRun(env, tmp_path, {"open": "designEditor:1", "proof": str(proof), "steps": [
        {"check": "lineLimitActive", "on": True}, {"save": str(out)}]})
    limit = saved(out)["sections"][1]["design"]["lineLimit"]
    assert (limit if isinstance(limit, int) else limit["quantity"]) == 1
    assert knuiWidget(document, "lineLimitUnit")["text"] == "line"
    mode = knuiWidget(document, "lineLimitModeMenu")
    assert mode["visible"] and mode["text"] in ("then stop", "at a time")
    assert [item["text"] for item in mode["value"]["items"]] == ["Then Stop", "At a Time"]
    assert not knuiWidget(document, "lineLimitStopText")["visible"]

    # Flowing rows without a limit suggest one; "Apply" gives the section its line limit.
    hinted = knuiRun(env, tmp_path, {"open": "designEditor:1", "proof": str(proof), "steps": [
        {"dump": str(tmp_path / "hinted.json")}, {"click": "applyLineLimitButton"}, {"wait": 100}]})
    assert knuiWidget(json.loads((tmp_path / "hinted.json").read_text()), "lineLimitHint")["visible"]
    assert not knuiWidget(hinted, "lineLimitHint")["visible"]
    assert knuiWidget(hinted, "lineLimitActive")["checked"]


def test_a_chosen_language_becomes_recent(tmp_path, proof):
    out = tmp_path / "saved.knproof"
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "designEditor:0", "proof": str(proof), "steps": [
        {"select": "languagePicker", "item": "DEU\u2002 German"}, {"save": str(out)}]})
    assert saved(out)["sections"][0]["design"]["language"] == "DEU"
    assert document["settings"]["recentLanguageTags"] == ["DEU"]
    items = knuiWidget(document, "languagePicker")["value"]["items"]
    assert items[0]["text"] == "None"
    recent = next(i for i, item in enumerate(items) if item["text"] == "Recent")
    assert not items[recent]["enabled"]
    assert items[recent + 1] == {"text": "DEU\u2002 German", "checked": False, "enabled": True}
    assert sum(1 for item in items if item["text"] == "DEU\u2002 German") == 2
    assert len([item for item in items if item["text"] not in ("-", "Recent")]) == 1 + 1 + 195


@pytest.mark.parametrize("typed", ["German", "DEU"])
def test_type_ahead_finds_a_language_by_its_name_or_its_tag(tmp_path, proof, typed):
    out = tmp_path / "saved.knproof"
    knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "designEditor:0", "proof": str(proof), "size": [1366, 768],
                                                  "steps": [{"click": "languagePicker"}, {"wait": 200}, {"type": typed},
                                                            {"key": "Return"}, {"wait": 100}, {"save": str(out)}]})
    assert saved(out)["sections"][0]["design"]["language"] == "DEU"


@pytest.mark.parametrize("window", ["designEditor:2", "sectionEditor:2"])
def test_the_slant_origin_is_the_proofs(tmp_path, proof, window):
    out = tmp_path / "saved.knproof"
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": window, "proof": str(proof), "steps": [
        {"dump": str(tmp_path / "before.json")},
        {"click": "slantOriginMenu"}, {"click": {"text": "x-Height", "role": "menu"}}, {"wait": 100},
        {"save": str(out)}]})
    before = json.loads((tmp_path / "before.json").read_text())
    assert knuiWidget(before, "slantOriginMenu")["text"] == "Origin: \u00bd x-Height"
    assert knuiWidget(before, "slantMenu")["text"] == "Slanted Side Bearings"
    assert saved(out)["fonts"]["slantOrigin"] == "xHeight"
    assert knuiWidget(document, "slantOriginMenu")["text"] == "Origin: x-Height"
