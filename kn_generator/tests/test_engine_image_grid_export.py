"""End to end: image and glyph grid sections through `export` and `trace`, checked with poppler's
tools; the `grid` command."""
import json
import re
import subprocess

import pytest

import engineproofs as P
import enginerun
import layoutfixtures as L
from test_engine_layouts_export import pageCount, pdfText

pytestmark = pytest.mark.skipif(enginerun.drawingLibraryMissing() is not None, reason=str(enginerun.drawingLibraryMissing()))


def runCommand(tmp_path, command, sections, font=None, **settings):
    home = tmp_path / "home"
    (home / "Proofs").mkdir(parents=True, exist_ok=True)
    font = font or L.letterFont(tmp_path / "letters.ttf")
    proofPath, supplementalPath = P.write(str(tmp_path), P.proof("~/Proofs", [P.fontEntry(font)], sections, **settings), P.supplemental(sections))
    result = enginerun.run(command, proofPath, supplementalPath, extra={"HOME": str(home)})
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout), home / "Proofs" / "Font Proof.pdf"


def pixels(pdf, page, resolution=18):
    """The page as rows of (r, g, b) at `resolution` pixels per inch."""
    ppm = subprocess.run(["pdftoppm", "-r", str(resolution), "-f", str(page), "-l", str(page), str(pdf)],
                         capture_output=True, env=enginerun.toolEnvironment(), check=True).stdout
    header = ppm.split(b"\n", 3)
    width, height = map(int, header[1].split())
    data = header[3]
    return [[tuple(data[(row * width + column) * 3:(row * width + column) * 3 + 3]) for column in range(width)] for row in range(height)]


def redBounds(rows):
    """(left, top, right, bottom) in pixels of the reddish pixels, and their colour."""
    found = [(x, y) for y, row in enumerate(rows) for x, (r, g, b) in enumerate(row) if r > 200 and g < 200 and abs(g - b) < 8]
    xs, ys = [x for x, _ in found], [y for _, y in found]
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1), rows[(min(ys) + max(ys)) // 2][(min(xs) + max(xs)) // 2]


@pytest.mark.parametrize(
    "opacity, avoidHeader, header, expectedGreen, top",
    [
        # 18 px per inch: margin 36 pt = 9 px, header band 20 + 24 pt = 11 px above it.
        (100, True, True, 0, 20),
        (50, True, True, 127, 20),
        (-5, False, True, None, 9),
        (150, True, False, 0, 9),
    ],
)
def testBitmapFillsTheAreaUnderTheHeaderBand(tmp_path, opacity, avoidHeader, header, expectedGreen, top):
    png = L.writePNG(tmp_path / "red.png", 100, 200, (255, 0, 0))
    answer, pdf = runCommand(tmp_path, "export", [L.imageSection(png, opacity=opacity, avoidHeader=avoidHeader, header=header)])
    assert answer["sectionGenerationErrors"] == [] and pageCount(pdf) == 1
    rows = pixels(pdf, 1)
    if expectedGreen is None:
        assert not any(r > 200 and g < 100 for row in rows for r, g, b in row)
        return
    (left, upper, right, lower), colour = redBounds(rows)
    # The page is 153 × 198 px; the image, twice as high as wide, fills the area's height, centred.
    assert (upper, lower) == (pytest.approx(top, abs=1), pytest.approx(189, abs=1))
    assert (left + right) / 2 == pytest.approx(153 / 2, abs=1) and right - left == pytest.approx((lower - upper) / 2, abs=1)
    assert colour[1] == pytest.approx(expectedGreen, abs=3)


@pytest.mark.parametrize(
    "pageToUse, sheets",
    [("all", [1, 2, 3, 4, 5]), ("2-3", [2, 3]), ("4-", [4, 5]), ("-2", [1, 2]), ("1-2", [1, 2]), ("3-2", [3]), ("7-9", [1]), ("0-3", [1]),
     (3, [3]), (9, [1])],
)
def testPDFPages(tmp_path, pageToUse, sheets):
    pdfFile = L.writePDF(tmp_path / "sheets.pdf", 5)
    traced, pdf = runCommand(tmp_path, "trace", [L.imageSection(pdfFile, pageToUse=pageToUse)])
    assert [" ".join(pdfText(pdf, page).split()).count("heet %d" % sheet) for page, sheet in enumerate(sheets, 1)] == [1] * len(sheets)
    assert pageCount(pdf) == len(sheets)
    returned = [page["returned"] for page in traced["pages"]]
    assert returned[-1] is None
    assert [(r["pageToUse"], r["imgPageCount"]) for r in returned[:-1]] == [(sheet, 5) for sheet in sheets[1:]]
    if pageToUse == "all":
        assert returned[0]["lastPage"] is None and returned[0]["keys"] == ["imgPageCount", "lastPage", "pageToUse"]


def testAMissingImageLeavesItsSectionOut(tmp_path):
    sections = [P.simpleSection(name="Text", content="HABA"), L.imageSection(str(tmp_path / "gone.png")),
                L.imageSection("", name="Empty")]
    traced, pdf = runCommand(tmp_path, "trace", sections)
    # The sections without an image take no page, as in the application's engine, and are said.
    assert len(traced["pages"]) == 1
    assert traced["result"]["sectionGenerationErrors"] == [
        "Image: The image file \u201cgone.png\u201d is missing; the section is left out.",
        "Empty: The section has no image file; it is left out."]
    assert pageCount(pdf) == 1


def glyphLabels(pdf, page):
    """The glyph-name labels of a page, in reading order: single capital letters in small type (the
    glyphs themselves are extracted as letters too, at the grid's size)."""
    bbox = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), str(pdf), "-"], capture_output=True, text=True,
                          env=enginerun.toolEnvironment(), check=True).stdout
    words = re.findall(r'yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>', bbox)
    return [word for yMin, yMax, word in words if float(yMax) - float(yMin) < 30 and len(word) == 1 and word.isupper()]


def testGlyphGridOverSeveralPages(tmp_path):
    font = L.letterFont(tmp_path / "letters.ttf", empty="E")
    sections = [L.gridSection(size=300, gutters=(10, 20)), L.gridSection("ABBA\tC\nZ!?", size=150, name="Text")]
    traced, pdf = runCommand(tmp_path, "trace", sections, font=font)
    gridPages = [page for page in traced["pages"] if page["section"] == 0]
    assert len(gridPages) > 2
    drawn = []
    for number, page in enumerate(gridPages, 1):
        labels = glyphLabels(pdf, number)
        if number > 1:
            # A later page begins with the glyph at the record's position.
            assert gridPages[number - 2]["returned"]["currentItemIndex"] == len(drawn)
        drawn += labels
        assert "300pt" in pdfText(pdf, number)
    # Every glyph once, in order; the empty E and .notdef are left out.
    assert drawn == list("ABCDFGHIJKLMNOPQRSTUVWXYZ") and gridPages[-1]["returned"] is None
    assert set(gridPages[0]["returned"]["keys"]) == {"remainder", "remainingGlyphs", "remainingLines", "currentItemIndex", "verticalMetrics"}
    textPages = [number for number, page in enumerate(traced["pages"], 1) if page["section"] == 1]
    assert sum((glyphLabels(pdf, number) for number in textPages), []) == list("ABBACZ")
    (removed,) = traced["result"]["removedGlyphs"]
    assert removed["invalidlyEmptyGlyphs"] == ["E"] and sorted(removed["missingCharacters"]) == sorted(map(ord, "!?"))
    assert "KernivaTest" in subprocess.run(["pdffonts", str(pdf)], capture_output=True, text=True, env=enginerun.toolEnvironment()).stdout


def testGridOverlaysDrawGrayLines(tmp_path):
    sections = [L.gridSection("H", size=200, showGlyphName=False, glyphOverlays={"metricLines": True}),
                L.gridSection("H", size=200, showGlyphName=False, glyphOverlays={})]
    _, pdf = runCommand(tmp_path, "export", sections)
    # Rows crossed by a long gray line beside the glyph: at least the cell's top and bottom.
    grayRows = [sum(1 for row in pixels(pdf, page, 72) if sum(1 for r, g, b in row if 150 < r < 220 and r == g == b) > 50) for page in (1, 2)]
    assert grayRows[0] >= 2 and grayRows[1] == 0
    assert glyphLabels(pdf, 1) == []


def grid(*arguments):
    result = enginerun.run("grid", *arguments)
    return result.returncode, json.loads(result.stdout) if result.returncode == 0 else result.stderr


def testGridCommand(tmp_path):
    font = L.letterFont(tmp_path / "mono.ttf", letters="AB")
    code, answer = grid(font, "--size", "100", "--area", "0,400,170,400", "--gutters", "10,10", "--align-lines", "start", "AAB")
    assert (code, answer) == (0, {"pages": [[{"index": 0, "glyph": "A", "box": [0, 300, 50, 100]}, {"index": 1, "glyph": "A", "box": [60, 300, 50, 100]},
                                            {"index": 2, "glyph": "B", "box": [120, 300, 50, 100]}]]})
    code, answer = grid(font, "--size", "100", "--area", "0,400,50,100", "--gutters", "10,10", "--writing-direction", "vertical-top-to-bottom-right-to-left")
    assert [[(cell["index"], cell["glyph"], cell["box"]) for cell in page] for page in answer["pages"]] == [[(0, "A", [0, 300, 50, 100])], [(1, "B", [0, 300, 50, 100])]]
    assert grid(str(tmp_path / "gone.ttf")) == (1, "kn_generator: cannot read the font %s\n" % (tmp_path / "gone.ttf"))
    assert grid(font, "--area", "1,2,3")[0] == 1


VERTICAL_GRID = r'''
import json, sys
from kn_generator.quillet import quillet as Q
fontPath, pdfPath, direction = sys.argv[1:4]
proofData = {"settings": {"units": {"layout": "pt", "typography": "pt"}, "labels": {"font": "DejaVu Sans", "fontSize": 9}}, "temp": {}}
Q.setTempData(proofData, "currentFontBinaryFilePath", fontPath)
Q.setTempData(proofData, "fontBinaries", {fontPath: Q.charsets.DavuvirOzizUzeduz(fontPath)})
Q.setTempData(proofData, "pgDims", [612, 792])
Q.setTempData(proofData, "headerHeight", 24)
for name in ("removedMissingGlyphs", "removedMissingCharacters", "removedInvalidlyEmptyGlyphs", "removedInvalidlyEmptyCharacters"):
    Q.setTempData(proofData, name, set())
design = {"gridFontSize": Q.Measurebox(values={"pt": 150}, unitType="lengthFontSize"), "gridColumnQuantity": 0,
          "gridGutters": [Q.Measurebox(values={"pt": 20}, unitType="lengthLayout")], "gridLineAlign": "start",
          "showGlyphName": True, "glyphOverlays": {"metricLines": True}, "writingDirection": direction}
Q.newDrawing()
content, returned = "ABCDEFGHIJKLMNOPQRSTUVWXYZ", []
while content is not None:
    Q.newPage(612, 792)
    content = Q.LAYOUT_glyphGrid(content=content, design=design, labels={}, sectionIndex=0, proofData=proofData)
    returned.append(None if content is None else content["currentItemIndex"])
Q.saveImage(pdfPath)
print(json.dumps(returned))
'''


@pytest.mark.parametrize("direction", ["vertical-top-to-bottom-left-to-right", "vertical-top-to-bottom-right-to-left"])
def testVerticalGlyphGrid(tmp_path, direction):
    """Writing directions that the section's own design names: columns of cells, top to bottom."""
    font = L.letterFont(tmp_path / "letters.ttf")
    pdf = tmp_path / "vertical.pdf"
    values = enginerun.environment()
    result = subprocess.run([enginerun.sys.executable, "-c", VERTICAL_GRID, font, str(pdf), direction], cwd=enginerun.REPOSITORY, env=values,
                            capture_output=True, text=True, timeout=300)
    assert result.returncode == 0, result.stderr
    returned = json.loads(result.stdout.strip().splitlines()[-1])
    assert returned[-1] is None and len(returned) >= 2
    bbox = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", str(pdf), "-"], capture_output=True, text=True,
                          env=enginerun.toolEnvironment(), check=True).stdout
    cells = [(float(x), float(y), word) for x, y, x1, y1, word in re.findall(r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', bbox)
             if float(y1) - float(y) < 30 and len(word) == 1]
    first = returned[0]
    # Cells are 75 points wide with 20 points between columns, from the 36-point margin.
    def column(x):
        return int((x - 36) // 95)

    columns = sorted({column(x) for x, _, _ in cells}, reverse=direction.endswith("right-to-left"))
    byColumn = [[word for x, y, word in sorted(cells, key=lambda cell: cell[1]) if column(x) == number] for number in columns]
    # The first column holds the first glyphs, top to bottom; the next column continues them.
    assert sum(byColumn, []) == list("ABCDEFGHIJKLMNOPQRSTUVWXYZ")[:first] and len(byColumn) > 1 and len(byColumn[0]) > 1

