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


DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def proofFile(tmp_path, sections, fonts=(DEJAVU,)):
    import json
    document = {"info": {"version": "5.3.1"},
                "settings": {"units": {"layout": "pt", "typography": "pt"}},
                "fonts": {"styles": [{"filePath": path} for path in fonts], "default": 0},
                "sections": sections}
    path = tmp_path / "sample.knproof"
    path.write_text(json.dumps(document))
    return path


def darkPixels(png, rows=None):
    """The number of pixels whose green channel is below half (in the rows of the range, when one is
    given), and the size, of an 8-bit RGBA or RGB PNG (as cairo writes them)."""
    import struct
    import zlib
    data = png.read_bytes()
    pos, chunks = 8, []
    width = height = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6)
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    previous = bytearray(stride)
    dark = 0
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        if rows is None or y in rows:
            dark += sum(1 for x in range(width) if line[x * channels + 1] < 128)
        previous = line
    return dark, (width, height)


@pytest.mark.parametrize("section, kind", [
    ({"active": True, "name": "Waterfall", "layout": "waterfall", "design": {"fontSize": [12, 24, 48]},
      "content": "Hamburgefonstiv " * 40}, "layoutEngine"),
    ({"active": True, "name": "Grid", "layout": "glyphGrid", "design": {"gridFontSize": 36}, "content": ""},
     "glyphGrid"),
])
def test_preview_renders_and_draws_a_page(probe, tmp_path, section, kind):
    out_png = tmp_path / "p.png"
    out = ok(probe("preview", proofFile(tmp_path, [section]), "--section", "0", str(out_png)))
    assert out["kind"] == kind
    assert 1 <= out["pageCount"] <= 3
    assert out["pageSize"][0] > 0 and out["pageSize"][1] > 0
    dark, size = darkPixels(out_png)
    assert size[1] == 310  # 155 points at scale 2
    assert dark > 100


def test_preview_without_fonts_writes_an_empty_white_page(probe, tmp_path):
    section = {"active": True, "name": "Text", "layout": "simple", "design": {}, "content": "Hello"}
    out_png = tmp_path / "p.png"
    out = ok(probe("preview", proofFile(tmp_path, [section], fonts=()), "--section", "0", "--height", "100",
                   "--scale", "1", str(out_png)))
    assert out["kind"] is None and out["pageCount"] == 1 and out["header"] is None
    dark, size = darkPixels(out_png)
    assert dark == 0 and size[1] == 100
    bad = probe("preview", proofFile(tmp_path, [section]), "--section", "4", str(out_png))
    assert bad.returncode == 1


def test_preview_shows_the_proofs_header(probe, tmp_path):
    section = {"active": True, "name": "Waterfall", "layout": "waterfall", "design": {"fontSize": [12, 24, 48]},
               "content": "Hamburgefonstiv " * 40}
    shown_png, hidden_png = tmp_path / "shown.png", tmp_path / "hidden.png"
    out = ok(probe("preview", proofFile(tmp_path, [section]), "--section", "0", str(shown_png)))
    header = out["header"]
    assert header["layout"] == "singleLine"
    assert header["fontInfoHeader"].startswith("DejaVu Sans")
    assert header["sectionInfoHeader"] == "Waterfall"
    assert header["dateTime"]
    hidden = dict(section, design={"fontSize": [12, 24, 48], "headerLabels": {"header": False}})
    out = ok(probe("preview", proofFile(tmp_path, [hidden]), "--section", "0", str(hidden_png)))
    assert out["header"] is None
    # The header band at the top of the page (612 pt high at 310 px): its texts above a rule across
    # the page, or nothing.
    texts = range(8, 15)
    assert darkPixels(shown_png, texts)[0] > 50
    assert darkPixels(hidden_png, texts)[0] == 0
    width = darkPixels(shown_png)[1][0]
    assert max(darkPixels(shown_png, range(row, row + 1))[0] for row in range(14, 20)) > width * 0.8
