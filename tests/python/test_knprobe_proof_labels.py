"""knprobe's proof label-contents: the overview and inline label texts of a proof's sections."""
import json

import pytest

from conftest import isolatedProbe, ok

Z, NBSP = "\ufeff", "\u00a0"


def tracking(value):
    return ("+" if value > 0 else "") + f"{Z}{value}{NBSP}units{Z}/{Z}SB"


@pytest.fixture
def probe(tmp_path):
    return isolatedProbe(tmp_path, locale="en_US.UTF-8")


def labels(**visibilities):
    return {"header": True, "overviewLabels": True,
            "labelContent": {"designAttributes": {k: {"visibility": v} for k, v in visibilities.items()}}}


def test_label_contents_by_section(probe, tmp_path):
    path = tmp_path / "labels.knproof"
    path.write_text(json.dumps({"info": {"version": "5.3.1"}, "sections": [
        {"active": True, "name": "W", "layout": "waterfall",
         "design": {"fontSizes": [10, 12], "trackingMultiple": [0, 20], "kerning": False,
                    "headerLabels": labels(fontSize="visible", tracking="ifNotDefault")}},
        {"active": False, "name": "Off", "layout": "simple", "design": {"fontSize": 12}},
        {"active": True, "name": "S", "layout": "simple",
         "design": {"fontSize": 12, "kerning": False, "headerLabels": labels(fontSize="visible", kerning="ifNotDefault")}},
        {"active": True, "name": "None", "layout": "simple",
         "design": {"fontSize": 12, "headerLabels": {"header": True, "overviewLabels": False}}}]}))
    out = ok(probe("proof", "label-contents", path))
    assert list(out) == ["0", "2"]
    assert out["0"]["inlineFontSizes"] == ["10pt", "12pt"]
    assert out["0"]["inlineTrackingValues"] == [None, tracking(20)]
    assert out["0"]["overviewLeading"] == [] and out["0"]["universalInlinePrefixes"] == []
    assert out["2"] == {"overviewLeading": ["12pt"], "overviewTrailing": ["Kerning: off"],
                        "universalInlinePrefixes": [], "universalInlineSuffixes": [],
                        "inlineFontSizes": [], "inlineTrackingValues": []}


def test_label_contents_of_a_newer_file_fails(probe, tmp_path):
    path = tmp_path / "future.knproof"
    path.write_text(json.dumps({"info": {"version": "6.0.0"}}))
    result = probe("proof", "label-contents", path)
    assert result.returncode == 1
    assert "newer version of Kerniva" in result.stderr
