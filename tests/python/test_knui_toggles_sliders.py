"""The gallery's "Toggles and sliders" section through knui: toggles that reveal an editor, preset
and vertical sliders, the resize handle, the adaptive scroll view and the single selection list."""

import pytest

from conftest import knuiEnvironment, knuiRun, knuiWidget


@pytest.fixture
def gallery(tmp_path):
    """Plays steps on the gallery through knui in a home of its own; returns the output document."""
    env = knuiEnvironment(tmp_path)

    def run(*steps):
        return knuiRun(env, tmp_path, {"open": "gallery", "size": [1100, 2400], "steps": list(steps)})

    return run


widget = knuiWidget


def value(document, name):
    return widget(document, name + "Value")["value"]


def test_initial_values(gallery):
    document = gallery()
    assert value(document, "rowQuantity") == 0
    assert widget(document, "rowQuantityAuto")["checked"] is True
    assert widget(document, "rowQuantityAuto")["text"] == "Auto"
    assert widget(document, "rowQuantityField")["visible"] is False
    assert value(document, "switchQuantity") == 3
    assert widget(document, "switchQuantitySwitch")["checked"] is True
    assert widget(document, "switchQuantityField")["visible"] is True
    assert value(document, "verticalPosition") is None
    assert value(document, "rowSpacingSlider") == 40
    assert widget(document, "rowSpacingSlider")["value"] == 2
    assert widget(document, "rowSpacingCaption")["value"] == "40"
    assert value(document, "unevenSlider") == 1
    assert [value(document, name) for name in ("rowAlignmentSlider", "steppedSlider", "flatSlider")] == [50, 5, 5]
    assert widget(document, "rowAlignmentSlider")["geometry"][2:] == [30, 136]
    assert value(document, "resizeArea") == 150
    assert widget(document, "resizeArea")["geometry"][3] == 150
    assert widget(document, "resizeEndCount")["value"] == 0
    assert value(document, "fontFamilyList") == "Alpha"


@pytest.mark.parametrize("steps, expected", [
    # Revealed with the value for revealing, remembered after hiding, the hidden value refused.
    ([{"click": "rowQuantityAuto"}], {"rowQuantity": 4}),
    ([{"click": "rowQuantityAuto"}, {"type": "7", "into": "rowQuantityField"}, {"key": "Return"},
      {"click": "rowQuantityAuto"}], {"rowQuantity": 0}),
    ([{"click": "rowQuantityAuto"}, {"type": "7", "into": "rowQuantityField"}, {"key": "Return"},
      {"click": "rowQuantityAuto"}, {"click": "rowQuantityAuto"}], {"rowQuantity": 7}),
    ([{"click": "rowQuantityAuto"}, {"key": "Ctrl+A"}, {"type": "0"}, {"key": "Return"}], {"rowQuantity": 4}),
    ([{"check": "switchQuantitySwitch", "on": False}], {"switchQuantity": 0}),
    ([{"check": "switchQuantitySwitch", "on": False}, {"check": "switchQuantitySwitch", "on": True}],
     {"switchQuantity": 3}),
    # The optional row opens with the proposed value, also after it changed while hidden.
    ([{"click": "verticalPositionAuto"}], {"verticalPosition": 144}),
    ([{"click": "verticalPositionFallback"}, {"key": "Ctrl+A"}, {"type": "72"}, {"key": "Return"},
      {"click": "verticalPositionAuto"}], {"verticalPosition": 72}),
])
def test_toggles(gallery, steps, expected):
    document = gallery(*steps)
    for name, bound in expected.items():
        assert value(document, name) == bound


def test_reveal_shows_and_focuses_the_editor(gallery):
    document = gallery({"click": "rowQuantityAuto"}, {"type": "9"})
    assert widget(document, "rowQuantityField")["visible"] is True
    assert widget(document, "rowQuantityAuto")["checked"] is False
    assert value(document, "rowQuantity") == 9
    hidden = gallery()
    assert widget(hidden, "rowQuantity")["geometry"][3] == widget(document, "rowQuantity")["geometry"][3]


@pytest.mark.parametrize("steps, expected", [
    ([{"select": "rowSpacingSlider", "item": 3}], {"rowSpacingSlider": 50}),
    ([{"select": "rowSpacingSlider", "item": 6}], {"rowSpacingSlider": 80}),
    ([{"select": "unevenSlider", "item": 2}], {"unevenSlider": 4}),
    ([{"select": "unevenSlider", "item": 3}], {"unevenSlider": 8}),
    ([{"drag": "rowAlignmentSlider", "to": "sliderBottomMarker"}], {"rowAlignmentSlider": 0}),
    ([{"drag": "rowAlignmentSlider", "to": "sliderTopMarker"}], {"rowAlignmentSlider": 100}),
    ([{"drag": "steppedSlider", "to": "sliderTopMarker"}], {"steppedSlider": 10}),
    ([{"drag": "flatSlider", "to": "sliderTopMarker"}], {"flatSlider": 5}),
])
def test_sliders(gallery, steps, expected):
    document = gallery(*steps)
    for name, bound in expected.items():
        assert value(document, name) == bound


def test_preset_caption_follows_the_thumb(gallery):
    document = gallery({"select": "rowSpacingSlider", "item": 6})
    assert widget(document, "rowSpacingCaption")["value"] == "80"


@pytest.mark.parametrize("marker, height, ends", [
    ("resizeMarkerNear", 150, 0),   # shorter than 10 px: no drag
    ("resizeMarkerDown", 200, 1),
    ("resizeMarkerFar", 270, 1),    # the last height inside the limits, not the maximum
    ("resizeMarkerUp", 102, 1),
])
def test_resize_handle(gallery, marker, height, ends):
    document = gallery({"drag": "resizeHandle", "to": marker})
    assert value(document, "resizeArea") == height
    assert widget(document, "resizeArea")["geometry"][3] == height
    assert widget(document, "resizeEndCount")["value"] == ends


@pytest.mark.parametrize("choice", ["300", "1200", "screen"])
def test_adaptive_scroll(gallery, choice):
    document = gallery({"select": "adaptiveContentHeight", "item": choice})
    metrics = value(document, "adaptiveScroll")
    maximum = metrics["maxHeight"]
    assert maximum == int(metrics["screenHeight"] * 0.9)
    content = {"300": 300, "1200": 1200, "screen": maximum}[choice]
    assert metrics["frameHeight"] == min(content, maximum)
    assert metrics["fits"] is (content < maximum)
    assert widget(document, "adaptiveScroll")["geometry"][3] == metrics["frameHeight"]


def test_selection_list(gallery):
    document = gallery({"select": "fontFamilyList", "item": "Gamma"})
    assert value(document, "fontFamilyList") == "Gamma"
    rows = widget(document, "fontFamilyList")["items"]
    assert [row["text"] for row in rows] == ["Alpha", "Beta", "Gamma"]
    assert [row["checked"] for row in rows] == [False, False, True]
    # A click on a row, then Ctrl+Space on it: one row stays selected, and it is the bound one.
    kept = gallery({"click": "fontFamilyList"}, {"key": "Ctrl+Space"})
    rows = widget(kept, "fontFamilyList")["items"]
    assert [row["checked"] for row in rows].count(True) == 1
    assert value(kept, "fontFamilyList") == next(row["text"] for row in rows if row["checked"])
