"""The number and length rows of the design panel driven by knui: typing into the list and number
fields, leaving them with Tab, the Auto check box of the column quantity and the row spacing slider."""
import json

import pytest

from conftest import knuiEnvironment, knuiRun, knuiWidget, pointsProofDocument

@pytest.fixture
def proof(tmp_path):
    """A proof in points with a waterfall, a columns section of two font sizes and an image section."""
    document = pointsProofDocument()
    document["sections"] = [
        {"active": True, "content": "Hamburgefonstiv", "layout": "waterfall", "name": "W",
         "design": {"fontSizes": [24, 12], "rowSpacing": "legacy"}},
        {"active": True, "content": "Hello", "layout": "columns", "name": "C",
         "design": {"columnQuantity": 5, "fontSizes": [48, 36], "continuousContent": False}},
        {"active": True, "content": "", "layout": "image", "name": "I", "design": {"opacity": 50}},
    ]
    path = tmp_path / "P.knproof"
    path.write_text(json.dumps(document))
    return path


def typed(field, text):
    return [{"click": field}, {"key": "Ctrl+A"}, {"type": text}, {"key": "Tab"}]


def fontSizes(design):
    return design.get("fontSizes", design.get("fontSize"))


def test_font_sizes_are_typed_as_one_line(tmp_path, proof):
    saved = tmp_path / "saved.knproof"
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "designEditor:0", "proof": str(proof), "steps": [
        *typed("fontSizesField", "48 36"), {"save": str(saved)},
        {"select": "rowSpacingSlider", "item": 0}]})
    assert fontSizes(json.loads(saved.read_text())["sections"][0]["design"]) == [48, 36]
    assert knuiWidget(document, "fontSizesField")["text"] == "48\u200736"
    # The legacy tick stays offered after moving to the first one.
    design = document["proof"]["sections"][0]["design"]
    assert design.get("rowSpacing", "none") == "none"
    slider = knuiWidget(document, "rowSpacingSlider")
    assert slider["value"] in (0, "none")


def test_column_quantity_and_auto(tmp_path, proof):
    env = knuiEnvironment(tmp_path)
    saved = tmp_path / "saved.knproof"
    document = knuiRun(env, tmp_path, {"open": "designEditor:1", "proof": str(proof), "steps": [
        *typed("columnQuantityField", "25"), {"save": str(saved)},
        {"check": "columnQuantityAuto", "on": True}, {"wait": 100}]})
    assert json.loads(saved.read_text())["sections"][1]["design"]["columnQuantity"] == 20
    assert document["proof"]["sections"][1]["design"].get("columnQuantity", 0) == 0
    notice = knuiWidget(document, "columnQuantityNotice")
    assert notice["visible"]
    assert notice["value"] == "2 Columns"


def test_opacity_is_clamped(tmp_path, proof):
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "designEditor:2", "proof": str(proof), "steps": [
        *typed("opacityField", "120")]})
    assert document["proof"]["sections"][2]["design"]["opacity"] == 100
    assert knuiWidget(document, "opacityField")["text"] == "100"
