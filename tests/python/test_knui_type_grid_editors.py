"""The OpenType, vertical position and glyph grid rows of the design panel driven by knui: feature
tags typed as words, "Auto" of the Y position in inches, the overlays menu's Hide All, and the row
alignment popover of a fixed number of rows."""
import json

import pytest

from conftest import knuiEnvironment, knuiRun, knuiWidget, pointsProofDocument

def proofWith(tmp_path, sections, layoutUnit="pt"):
    document = pointsProofDocument()
    document["settings"]["units"]["layout"] = layoutUnit
    document["sections"] = sections
    path = tmp_path / "P.knproof"
    path.write_text(json.dumps(document))
    return path


def simple(design):
    return {"active": True, "content": "Hello", "layout": "simple", "name": "S",
            "design": {"fontSize": 48, **design}}


def grid(design):
    return {"active": True, "content": "", "layout": "glyphGrid", "name": "G",
            "design": {"gridFontSize": 72, **design}}


def windowNamed(document, name):
    return next(window for window in document["windows"] if window["name"] == name)


def test_feature_tags_typed_as_words(tmp_path):
    proof = proofWith(tmp_path, [simple({"openType": ["default"]})])
    saved = tmp_path / "saved.knproof"
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "designEditor:0", "proof": str(proof), "steps": [
        {"click": "featureTagsField"}, {"key": "Ctrl+A"}, {"type": "smcp, SS01 xyzw"}, {"key": "Tab"},
        {"save": str(saved)}, {"click": "featureTagsLink"}]})
    assert json.loads(saved.read_text())["sections"][0]["design"]["openType"] == ["default", "smcp", "ss01"]
    # The word that names no feature stays, marked and said why.
    field = knuiWidget(document, "featureTagsField")
    assert field["text"] == "smcp, SS01 xyzw"
    assert field["value"] == {"refused": "\u201cxyzw\u201d is not an OpenType feature."}
    assert knuiWidget(document, "defaultFeaturesToggle")["checked"] is True
    # The link hands the page of the supported features to the desktop.
    assert len(document["desktop"]) == 1 and document["desktop"][0]["openURL"].startswith("https://")


@pytest.mark.parametrize("typed,written,refused", [
    ("smcq", ["default"], "\u201csmcq\u201d is not an OpenType feature."),
    ("smcq toolongtag", ["default"],
     "\u201csmcq\u201d is not an OpenType feature. \u201ctoolongtag\u201d is not a tag of four characters."),
    ("smcp toolongtag", ["default", "smcp"], "\u201ctoolongtag\u201d is not a tag of four characters."),
    ("smcp tnum", ["default", "smcp", "tnum"], None),
])
def test_feature_tags_keep_what_was_typed_and_say_what_is_refused(tmp_path, typed, written, refused):
    proof = proofWith(tmp_path, [simple({"openType": ["default"]})])
    saved = tmp_path / "saved.knproof"
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "designEditor:0", "proof": str(proof),
                                                             "size": [1366, 768], "steps": [
        {"click": "featureTagsField"}, {"key": "Ctrl+A"}, {"type": typed}, {"key": "Tab"}, {"wait": 100},
        {"save": str(saved)}]})
    assert json.loads(saved.read_text())["sections"][0]["design"]["openType"] == written
    field = knuiWidget(document, "featureTagsField")
    assert field["text"] == typed
    assert field.get("value") == ({"refused": refused} if refused else None)
    assert field.get("toolTip", "") == (refused or "")
    # The reason also shows under the field while a word is refused.
    shown = [widget["text"] for window in document["windows"] for widget in window["widgets"]
             if widget["name"] == "openTypeRefusal" and widget["visible"]]
    assert shown == ([refused] if refused else [])


def test_y_position_leaves_auto_at_two_inches(tmp_path):
    proof = proofWith(tmp_path, [simple({"yPosition": "auto"})], layoutUnit="in")
    saved = tmp_path / "saved.knproof"
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "designEditor:0", "proof": str(proof), "steps": [
        {"check": "yPositionAuto", "on": False}, {"save": str(saved)}]})
    assert json.loads(saved.read_text())["sections"][0]["design"]["yPosition"] == 144
    field = knuiWidget(document, "yPositionField")
    assert field["visible"] and field["text"] == "2"


def test_hide_all_metric_lines(tmp_path):
    proof = proofWith(tmp_path, [grid({"glyphOverlays": {"metricLines": True, "extendMetricLines": True}})])
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "designEditor:0", "proof": str(proof), "steps": [
        {"dump": str(tmp_path / "before.json")},
        {"click": "glyphOverlaysMenu"}, {"click": {"text": "Hide All Metric Lines", "role": "menu"}}, {"wait": 100}]})
    before = json.loads((tmp_path / "before.json").read_text())
    assert knuiWidget(before, "glyphOverlaysMenu")["text"] == "Metric Lines: All"
    items = knuiWidget(before, "glyphOverlaysMenu")["value"]["items"]
    assert {"text": "Show All Metric Lines", "checked": False, "enabled": True} not in items
    assert knuiWidget(document, "glyphOverlaysMenu")["text"] == "Metric Lines: None"
    overlays = document["proof"]["sections"][0]["design"]["glyphOverlays"]
    assert overlays["metricLines"] is False and overlays["extendMetricLines"] is True


def test_row_alignment_popover_and_quantities(tmp_path):
    proof = proofWith(tmp_path, [grid({"gridRowQuantity": {"quantity": 3, "verticalAlignmentOffset": 65},
                                       "gridColumnQuantity": 5, "gridLineAlign": "left"})])
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "designEditor:0", "proof": str(proof), "steps": [
        {"click": "rowAlignButton"}, {"dump": str(tmp_path / "open.json")},
        {"key": "End"}, {"key": "Escape"},
        {"check": "gridColumnQuantityAuto", "on": True}]})
    opened = json.loads((tmp_path / "open.json").read_text())
    popover = windowNamed(opened, "rowAlignment")
    percent = next(widget for widget in popover["widgets"] if widget["name"] == "rowAlignmentPercent")
    assert percent["text"] == "65%"
    slider = next(widget for widget in popover["widgets"] if widget["name"] == "rowAlignmentSlider")
    assert slider["visible"]
    assert knuiWidget(opened, "alignLinesHint")["visible"] is True
    design = document["proof"]["sections"][0]["design"]
    assert design["gridColumnQuantity"] == 0
    assert design["gridRowQuantity"] == {"quantity": 3, "verticalAlignmentOffset": 0}
    assert not knuiWidget(document, "alignLinesHint")["visible"]
