"""knprobe's glyph grid commands: stored values written again with their facts, label sizing."""
import json

import pytest

ZWSP = "\u200b"


def ok(result):
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout)


@pytest.mark.parametrize("args, expected", [
    (["clusterArrangement", '{"rows":{"quantity":4}}'],
     {"value": {"rows": {"quantity": 4}},
      "facts": {"rowQuantity": 4, "columnQuantity": None, "overallOrientation": "horizontal",
                "debugDescription": "4 rows"}}),
    (["clusterArrangement", '{"columns":{"quantity":3}}'],
     {"value": {"columns": {"quantity": 3}},
      "facts": {"rowQuantity": None, "columnQuantity": 3, "overallOrientation": "vertical",
                "debugDescription": "3 columns"}}),
    (["gutters", "{}", "--unit", "mm", "--orientation", "vertical"],
     {"value": {}, "facts": {"resolved": {"gutters": [18, 5], "innerGutters": [2.7, 1], "avoidCollisions": True}}}),
    (["gutters", "{}", "--unit", "in", "--orientation", "horizontal"],
     {"value": {}, "facts": {"resolved": {"gutters": [0.1, 0.2], "innerGutters": [0.015, 0.04],
                                          "avoidCollisions": True}}}),
    (["gutters", '{"innerGutters":[3,2],"avoidCollisions":false}', "--unit", "pt", "--orientation", "horizontal"],
     {"value": {"avoidCollisions": False, "innerGutters": {"width": 3, "height": 2}},
      "facts": {"resolved": {"gutters": [20, 10], "innerGutters": [3, 2], "avoidCollisions": False}}}),
    (["gutters", "[12, 6]"], {"value": {"gutters": {"width": 12, "height": 6}}, "facts": {}}),
    (["lineAlignment", '"right"'], {"value": "right", "facts": {"names": ["Right", "Bottom"]}}),
    (["lineAlignment", '{"horizontal":"left","vertical":5}'], {"value": "left", "facts": {"names": ["Left", "Top"]}}),
    (["lineAlignment", '{"horizontal":"left","vertical":"top"}'],
     {"value": {"horizontal": "left", "vertical": "top"}, "facts": {"names": ["Left", "Top"]}}),
    (["rowQuantity", '{"quantity":3,"verticalAlignmentOffset":65}'],
     {"value": {"quantity": 3, "verticalAlignmentOffset": 65}, "facts": {}}),
    (["slantedGlyphOptions", '{"slantSideBearings":false}'], {"value": {"slantSideBearings": False}, "facts": {}}),
    (["glyphOverlays", "{}"],
     {"value": {"metricLines": True, "extendMetricLines": True},
      "facts": {"someMetricLines": True, "allMetricLines": True, "noMetricLines": False}}),
    (["glyphOverlays", '{"metricLines":false}'],
     {"value": {"metricLines": False, "extendMetricLines": True},
      "facts": {"someMetricLines": False, "allMetricLines": False, "noMetricLines": True}}),
    (["elementAlignment", '{"position":"backToBack","alignClusterColumns":true}'],
     {"value": {"position": "backToBack", "alignClusterColumns": True}, "facts": {}}),
    (["debugOptions", "{}"], {"value": {}, "facts": {"rawValue": "{}"}}),
    (["glyphInfoLabels", '{"glyphName":true}'], {"value": {"glyphName": True}, "facts": {}}),
    (["overviewLabels", '{"fontSize":false,"glyphCount":true}'],
     {"value": {"fontSize": False, "glyphCount": True}, "facts": {}}),
])
def test_grid_values(knprobe, args, expected):
    assert ok(knprobe("grid-value", *args)) == expected


CONFIGURATION = {
    "pageSize": [600, 800], "layoutMarginsWithoutLabels": {"left": 30, "right": 20, "top": 40, "bottom": 50},
    "fontSize": 40, "clusterArrangement": {"columns": {"quantity": 1}}, "columnQuantity": 0, "rowQuantity": 2,
    "fixedRowVerticalAlignmentOffset": 65, "reserveSpaceForNegativeSideBearings": "all",
    "reserveSpaceForSlant": "onlyAtLayoutEdges", "lineAlignment": "justified",
    "elementAlignment": {"position": "center", "alignClusterColumns": True}, "writingDirection": "horizontalLTR",
    "gridGutters": [7.2, 14.4], "innerGutters": [1.08, 2.88], "pageLimit": 0, "showHeader": False,
    "overviewLabels": {"fontSize": False, "glyphCount": True}, "glyphInfoLabels": {"glyphName": True},
    "glyphOverlays": {"metricLines": True, "extendMetricLines": True}, "slantSideBearings": True,
    "slantOrigin": "baseline", "units": {"typography": "pt", "layout": "mm"}, "debug": {"showReservedSpace": True},
}


def test_configuration_round_trips_with_its_facts(knprobe):
    result = ok(knprobe("grid-value", "configuration", json.dumps(CONFIGURATION)))
    assert result["value"] == CONFIGURATION
    assert result["facts"] == {
        "pageSize": [600, 800], "layoutArea": [550, 800 - 90 - 25],
        "layoutMargins": {"left": 30, "right": 20, "top": 65, "bottom": 50}, "labelBand": 25,
        "glyphInfoFontSize": pytest.approx(40 / 10.2 + 0.2), "hasFixedColumns": False, "hasFixedRows": True}


def test_configuration_optional_keys_and_tiny_font_sizes(knprobe):
    stored = {k: v for k, v in CONFIGURATION.items()
              if k not in ("pageLimit", "clusterArrangement", "fixedRowVerticalAlignmentOffset")}
    stored["fontSize"] = -5
    result = ok(knprobe("grid-value", "configuration", json.dumps(stored)))
    assert result["value"]["pageLimit"] == 0
    assert result["value"]["clusterArrangement"] == {"columns": {"quantity": 1}}
    assert result["value"]["fixedRowVerticalAlignmentOffset"] == 65
    assert result["facts"]["glyphInfoFontSize"] == 0.1


@pytest.mark.parametrize("args, message", [
    (["clusterArrangement", '{"rows":{"quantity":2},"columns":{"quantity":3}}'],
     "knprobe: Invalid number of keys found, expected one."),
    (["clusterArrangement", "{}"], "knprobe: Invalid number of keys found, expected one."),
    (["rowQuantity", '{"quantity":3}'], None),
    (["lineAlignment", '"middle"'], None),
    (["gutters", "true"], None),
    (["configuration", "{}"], None),
    (["nothing", "{}"], None),
    (["glyphOverlays", "not json"], None),
])
def test_grid_value_errors(knprobe, args, message):
    result = knprobe("grid-value", *args)
    assert result.returncode == 1
    assert result.stdout == ""
    lines = result.stderr.strip().splitlines()
    assert len(lines) == 1 and lines[0].startswith("knprobe: ")
    if message:
        assert lines[0] == message


def groups(count):
    return ZWSP.join(["AAAA"] * count)


@pytest.mark.parametrize("options, text, expected", [
    # "A" is 6 pt at 10 pt: ideal width 42, wiggle room 20.
    ([], "A" * 10, {"size": [60, None], "lines": 1, "wrapped": False}),
    ([], groups(4), {"size": [48, None], "lines": 2, "wrapped": True}),
    (["--gutter", "0"], groups(2), {"size": [24, None], "lines": 2, "wrapped": True}),
    ([], groups(20), {"size": [168, None], "lines": 3, "wrapped": True}),
    ([], groups(200), {"size": [240, None], "lines": 20, "wrapped": True}),
    (["--width", "200"], groups(5), {"size": [120, None], "lines": 1, "wrapped": False}),
])
def test_glyph_label(knprobe, fixtures, options, text, expected):
    result = ok(knprobe("glyph-label", "--font", fixtures / "kn-static.ttf", "--size", "10", *options, "--", text))
    assert result["size"][0] == pytest.approx(expected["size"][0], abs=1e-6)
    assert result["size"][1] > 0
    assert result["lines"] == expected["lines"]
    assert result["wrapped"] == expected["wrapped"]


def test_glyph_label_errors(knprobe, fixtures):
    for args in (["--size", "10", "A"], ["--font", "/nonexistent.ttf", "A"],
                 ["--font", fixtures / "kn-static.ttf", "--align", "justified", "A"]):
        result = knprobe("glyph-label", *args)
        assert result.returncode == 1 and result.stderr.startswith("knprobe: ")
