"""knprobe's glyph grid commands: stored values written again with their facts, label sizing."""
import json
import math
import struct

import pytest

from conftest import ok
from fontTools.ttLib import TTFont

ZWSP = "\u200b"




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


DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


@pytest.mark.parametrize("args, expected", [
    (["--size", "50", "--columns", "5", "--content", "ABCDEFGHIJKL"],
     {"pageCount": 1, "glyphCount": 12, "layoutArea": [540, 720], "cellsPerLine": [[5, 5, 2]]}),
    (["--size", "50", "--columns", "5", "--rows", "2", "--page-limit", "1", "--content", "ABCDEFGHIJKL"],
     {"pageCount": 1, "glyphCount": 12, "layoutArea": [540, 720], "cellsPerLine": [[5, 5]]}),
    # 30 pt cells and 7.2 pt gutters: 14 fill 513.6 of 540; lines of 50 and 14.4 gutters: 5 a page.
    (["--size", "50"],
     {"pageCount": 1, "glyphCount": 65, "layoutArea": [540, 720], "cellsPerLine": [[14, 14, 14, 14, 9]]}),
    (["--size", "100", "--gutters", "0,0", "--rows", "2", "--content", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"],
     {"pageCount": 2, "glyphCount": 26, "layoutArea": [540, 720], "cellsPerLine": [[9, 9], [8]]}),
    (["--size", "100", "--gutters", "0,0", "--direction", "verticalRTL", "--content", "ABCDEFGHIJ"],
     {"pageCount": 1, "glyphCount": 10, "layoutArea": [540, 720], "cellsPerLine": [[7, 3]]}),
    (["--size", "50", "--names", "A B\nC\n\n\nD A.alt nosuchglyph"],
     {"pageCount": 1, "glyphCount": 6, "layoutArea": [540, 720], "cellsPerLine": [[3, 1, 3]]}),
    (["--size", "50", "--overview", "glyphCount", "--header", "--content", "A"],
     {"pageCount": 1, "glyphCount": 1, "layoutArea": [540, 720 - 26], "cellsPerLine": [[1]]}),
])
def test_glyph_grid_counts(knprobe, fixtures, args, expected):
    result = knprobe("glyph-grid", fixtures / "KnGridMono.ttf", *args)
    assert ok(result) == expected
    assert "createGlyphGridPages" in result.stderr.splitlines()


def test_glyph_grid_slant_narrows_the_layout_area(knprobe, fixtures):
    slanted = ok(knprobe("glyph-grid", fixtures / "KnGridItalic.ttf", "--size", "50", "--content", "A"))
    offset = 50 * (0.8 + 0.2) * math.tan(math.radians(12))
    assert slanted["layoutArea"][0] == pytest.approx(540 - offset)
    for option in (["--upright-side-bearings"], ["--slant", "always"], ["--columns", "3"]):
        assert ok(knprobe("glyph-grid", fixtures / "KnGridItalic.ttf", "--size", "50", "--content", "A",
                          *option))["layoutArea"] == [540, 720]


def test_glyph_grid_cells(knprobe, fixtures):
    result = ok(knprobe("glyph-grid", fixtures / "KnGridMono.ttf", "--size", "50", "--line-alignment", "left",
                        "--gutters", "10,5", "--content", "AB\n\nZ", "--cells"))
    page = result["pages"][0]
    assert page["position"] == [0, 0]
    first, placeholder, last = page["lines"]
    assert [cell["name"] for cell in first["cells"]] == ["A", "B"]
    assert [cell["position"] for cell in first["cells"]] == [[0, 0], [40, 0]]
    assert first["size"] == [70, 50]
    assert first["cells"][0] == {"name": "A", "glyph": 2, "position": [0, 0], "size": [30, 50], "anchor": [15, 40],
                                 "missing": False, "hidden": False}
    assert placeholder["cells"][0]["hidden"] and placeholder["cells"][0]["name"] == "."
    assert last["position"] == [0, 110]
    assert last["cells"][0]["position"] == [0, 110]


def test_glyph_grid_all_glyphs_of_dejavu_sans(knprobe):
    font = TTFont(DEJAVU)
    count = len(font.getGlyphOrder())
    fixed = ok(knprobe("glyph-grid", DEJAVU, "--size", "24", "--columns", "10", "--rows", "8"))
    lines = -(-count // 10)
    assert fixed["glyphCount"] == count
    assert fixed["pageCount"] == -(-lines // 8)
    assert [n for page in fixed["cellsPerLine"] for n in page] == [10] * (lines - 1) + [count - 10 * (lines - 1)]

    # Automatic lines: cells as wide as the advance plus any negative side bearing, 7.2 pt gutters.
    scale = 24 / font["head"].unitsPerEm
    glyf, hmtx = font["glyf"], font["hmtx"]
    widths = []
    for name in font.getGlyphOrder():
        advance = hmtx[name][0]
        glyph = glyf[name]
        width = advance * scale
        if glyph.numberOfContours != 0:
            glyph.recalcBounds(glyf)
            width += max(0, -glyph.xMin * scale) + max(0, (glyph.xMax - advance) * scale)
        widths.append(width)
    expected = []
    i = 0
    while i < len(widths):
        remaining = 540 - widths[i] if widths[i] <= 540 else -1
        n = 1
        while i + n < len(widths) and remaining >= widths[i + n] + 7.2:
            remaining -= widths[i + n] + 7.2
            n += 1
        expected.append(n)
        i += n
    automatic = ok(knprobe("glyph-grid", DEJAVU, "--size", "24"))
    assert [n for page in automatic["cellsPerLine"] for n in page] == expected


@pytest.mark.parametrize("args", [
    ["/nonexistent.ttf"],
    ["FONT", "--direction", "diagonal"],
    ["FONT", "--page", "612"],
    ["FONT", "--columns", "2.5"],
    ["FONT", "--content", "A", "--names", "A"],
    ["FONT", "--overview", "some"],
    ["FONT", "--units", "pt"],
])
def test_glyph_grid_errors(knprobe, fixtures, args):
    args = [fixtures / "KnGridMono.ttf" if a == "FONT" else a for a in args]
    result = knprobe("glyph-grid", *args)
    assert result.returncode == 1
    assert result.stderr.strip().splitlines()[-1].startswith("knprobe: ")
    assert result.stdout == ""


def run_tool(*args):
    import subprocess
    result = subprocess.run(list(map(str, args)), capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    return result.stdout


def test_glyph_grid_pdf_holds_the_glyphs_as_text(knprobe, fixtures, tmp_path):
    out = tmp_path / "g.pdf"
    result = ok(knprobe("glyph-grid", fixtures / "KnGridMono.ttf", "--size", "50", "--columns", "5", "--content",
                        "ABCDEFGHIJKL", "--overview", "glyphCount", "--out", out))
    assert result == {"pageCount": 1, "glyphCount": 12, "layoutArea": [540, 695], "cellsPerLine": [[5, 5, 2]],
                      "path": str(out)}
    assert "Pages:           1" in run_tool("pdfinfo", out)
    text = run_tool("pdftotext", out, "-")
    assert "12 glyphs" in text
    assert sorted(c for c in text if c.isupper()) == sorted("ABCDEFGHIJKL")
    fonts = run_tool("pdffonts", out)
    assert "KnGridMono-Regular" in fonts and "DejaVuSansMono" in fonts


def test_glyph_grid_pdf_has_one_page_per_grid_page(knprobe, tmp_path):
    out = tmp_path / "dejavu.pdf"
    result = ok(knprobe("glyph-grid", DEJAVU, "--size", "36", "--columns", "10", "--rows", "6", "--page-limit", "3",
                        "--glyph-names", "--overview", "all", "--out", out))
    assert result["pageCount"] == 3
    assert f"Pages:           3" in run_tool("pdfinfo", out)
    assert "36pt" in run_tool("pdftotext", "-f", "2", "-l", "2", out, "-")


def test_glyph_grid_png_and_pdf_show_outlines_and_grey_lines(knprobe, fixtures, tmp_path):
    page = ["--size", "100", "--content", "A", "--page", "300,300", "--margins", "50,50,50,50"]
    png = tmp_path / "g.png"
    ok(knprobe("glyph-grid", fixtures / "KnGridMono.ttf", *page, "--out", png))
    header = png.read_bytes()[:24]
    assert header[:8] == b"\x89PNG\r\n\x1a\n"
    assert struct.unpack(">II", header[16:24]) == (600, 600)  # 2 pixels per point

    pdf = tmp_path / "g.pdf"
    ok(knprobe("glyph-grid", fixtures / "KnGridMono.ttf", *page, "--out", pdf))
    run_tool("pdftoppm", "-r", "144", "-singlefile", pdf, tmp_path / "g")
    data = (tmp_path / "g.ppm").read_bytes()
    width, height = map(int, data.split(b"\n")[1].split())
    pixels = data[len(b"\n".join(data.split(b"\n")[:3])) + 1:]

    def pixel(x, y):  # in points from the top left
        offset = (int(y * 2) * width + int(x * 2)) * 3
        return tuple(pixels[offset:offset + 3])

    assert (width, height) == (600, 600)
    assert pixel(150, 100) == (0, 0, 0)             # the outline
    grey = pixel(120.1, 100)                        # the left side-bearing line, 65 % of grey 0.67
    assert grey[0] == grey[1] == grey[2] and 150 < grey[0] < 250
    assert pixel(110, 100) == (255, 255, 255)


@pytest.mark.parametrize("overlays", ['{"metricLines":false}', '{"metricLines":true,"extendMetricLines":false}'])
def test_glyph_grid_overlays_and_debug_options_are_read(knprobe, fixtures, tmp_path, overlays):
    out = tmp_path / "o.pdf"
    ok(knprobe("glyph-grid", fixtures / "KnGridMono.ttf", "--content", "AB", "--overlays", overlays,
               "--debug", "reserved,grid", "--rows", "2", "--out", out))
    assert out.exists()


def test_clustered_grid(knprobe, fixtures, tmp_path):
    mono, italic = fixtures / "KnGridMono.ttf", fixtures / "KnGridItalic.ttf"
    result = knprobe("glyph-grid", mono, italic, "--size", "50", "--content", "AB\n\nC", "--cluster", "columns:2",
                     "--cells")
    data = ok(result)
    assert data["clusterCount"] == 3 and "glyphCount" not in data
    assert data["cellsPerLine"] == [[2, 1, 1]]
    first = data["pages"][0]["lines"][0]["cells"][0]
    assert [g["name"] for g in first["glyphs"]] == ["A", "A"]
    assert first["glyphs"][0]["position"][1] == first["position"][1]
    assert "createClusteredGlyphGridPages (2 fonts)" in result.stderr
    assert "initialLayoutSpace 720.0" in result.stderr

    rows = ok(knprobe("glyph-grid", mono, italic, mono, "--size", "50", "--content", "AB", "--cluster", "rows:0"))
    assert rows["cellsPerLine"] == [[2]]

    out = tmp_path / "c.pdf"
    ok(knprobe("glyph-grid", mono, italic, "--size", "50", "--content", "AB", "--overview", "glyphCount", "--out", out))
    text = run_tool("pdftotext", out, "-")
    assert "2 glyphs" in text and text.count("A") == 2


@pytest.mark.parametrize("args", [
    ["--cluster", "diagonal:2"],
    ["--cluster", "rows:x"],
    ["--debug", "everything"],
    ["--overlays", "[]"],
])
def test_glyph_grid_drawing_option_errors(knprobe, fixtures, args):
    result = knprobe("glyph-grid", fixtures / "KnGridMono.ttf", "--content", "A", *args)
    assert result.returncode == 1 and result.stderr.strip().splitlines()[-1].startswith("knprobe: ")
