"""knprobe's live preview commands: the render loop's timing on a fake clock and the page stack
of the preview canvas."""
import pytest

from conftest import isolatedProbe, ok


@pytest.fixture
def probe(tmp_path):
    return isolatedProbe(tmp_path)


@pytest.mark.parametrize("args, renders", [
    (["--render-ms", "40", "0", "0.05", "0.1"],
     [{"start": 0, "key": 0, "stored": True}, {"start": 0.15, "key": 2, "stored": True}]),
    (["--render-ms", "100", "0", "0.05"],
     [{"start": 0, "key": 0, "stored": False}, {"start": 0.15, "key": 1, "stored": True}]),
    # An edit 0.15 s or more after the last start renders at once.
    (["0", "0.2", "0.5"],
     [{"start": 0, "key": 0, "stored": True}, {"start": 0.2, "key": 1, "stored": True},
      {"start": 0.5, "key": 2, "stored": True}]),
    # A burst: the first at once, the latest 0.15 s after it; the first was still running at 0.02.
    (["0", "0.02", "0.04", "0.06", "0.08"],
     [{"start": 0, "key": 0, "stored": False}, {"start": 0.15, "key": 4, "stored": True}]),
])
def test_preview_timing(probe, args, renders):
    assert ok(probe("preview-timing", *args)) == {"renders": renders}


def test_preview_timing_refuses_descending_times(probe):
    result = probe("preview-timing", "0.2", "0.1")
    assert result.returncode == 1
    assert "ascending" in result.stderr


def test_preview_stack(probe):
    sheets = ok(probe("preview-stack", "3"))
    assert [s["index"] for s in sheets] == [2, 1, 0]
    assert sheets[0] == {"index": 2, "scale": pytest.approx(0.8464), "offset": 14, "turn": 0,
                         "opacity": pytest.approx(0.6), "edgeOnly": True}
    assert sheets[2] == {"index": 0, "scale": 1, "offset": 0, "turn": 0, "opacity": 1, "edgeOnly": False}
    peek = ok(probe("preview-stack", "--peek", "3"))
    assert peek[2]["turn"] == -82 and peek[2]["offset"] == -25
    assert peek[1]["edgeOnly"] is False and peek[1]["opacity"] == 1
    dark = ok(probe("preview-stack", "--dark", "5"))
    assert [s["opacity"] > 0 for s in dark] == [False, False, True, True, True]
    assert ok(probe("preview-stack", "--peek", "1")) == [
        {"index": 0, "scale": 1, "offset": 0, "turn": 0, "opacity": 1, "edgeOnly": False}]
