"""What an exported PDF shows, read with poppler's tools: page counts, words with their boxes, and
the ink inside a box of a rendered page."""
import math
import re
import subprocess
from html import unescape

RESOLUTION = 72  # pixels per inch when rendering: one pixel a point


def page_count(pdf):
    info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))


def words(pdf, page):
    """The words of a page, each (text, xMin, yMin, xMax, yMax) in points from the top left."""
    html = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), str(pdf), "-"],
                          capture_output=True, text=True, check=True).stdout
    found = []
    for match in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>', html):
        x0, y0, x1, y1 = (float(match.group(i)) for i in range(1, 5))
        found.append((unescape(match.group(5)), x0, y0, x1, y1))
    return found


def text(pdf, page=None):
    pages = ["-f", str(page), "-l", str(page)] if page else []
    return subprocess.run(["pdftotext", *pages, "-layout", str(pdf), "-"], capture_output=True, text=True).stdout


class Raster:
    """A page rendered in grey, one pixel a point."""

    def __init__(self, pdf, page, folder):
        stem = folder / ("page-%d" % page)
        subprocess.run(["pdftoppm", "-f", str(page), "-l", str(page), "-r", str(RESOLUTION), "-gray", "-singlefile",
                        str(pdf), str(stem)], check=True)
        data = stem.with_suffix(".pgm").read_bytes()
        header, self.pixels = data.split(b"\n255\n", 1)
        self.width, self.height = map(int, header.split()[1:3])

    def ink(self, box=None, threshold=128):
        """The number of dark pixels inside (x0, y0, x1, y1), top-left origin; the whole page by default."""
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        x0, y0 = max(int(x0), 0), max(int(y0), 0)
        x1, y1 = min(int(x1 + 1), self.width), min(int(y1 + 1), self.height)
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if self.pixels[y * self.width + x] < threshold)

    def ink_bounds(self, box, threshold=128):
        """The bounding box (x0, y0, x1, y1) of the dark pixels inside the box; none without ink."""
        x0, y0, x1, y1 = box
        xs, ys = [], []
        for y in range(max(int(y0), 0), min(int(y1 + 1), self.height)):
            row = y * self.width
            for x in range(max(int(x0), 0), min(int(x1 + 1), self.width)):
                if self.pixels[row + x] < threshold:
                    xs.append(x)
                    ys.append(y)
        return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


def row_ink(pdf, page, sample, folder):
    """The ink of every occurrence of the sample word on the page, top to bottom, each divided by
    the word's box height, so that rows of one font size at different weights compare."""
    raster = Raster(pdf, page, folder)
    rows = []
    for word, x0, y0, x1, y1 in words(pdf, page):
        if word == sample:
            rows.append(raster.ink((x0, y0, x1, y1)) / max(y1 - y0, 1))
    return rows


def rows(pdf, page, raster, tolerance=2.0):
    """The lines of words of a page, top to bottom: each (text, ink box) where the ink box is the
    dark pixels' bounding box inside the words' boxes (None without ink), leaving out the pixel
    rows the line's box shares with the box of a line above or below it. A word's box spans the
    font's ascender and descender, so in fonts with a tall line box (Inter: 1.21 em) it reaches
    into the neighbouring line, and whether that line's descenders fall on a shared pixel row
    would otherwise change the ink box by the rounding of the rows' positions."""
    lines = []
    for word, x0, y0, x1, y1 in sorted(words(pdf, page), key=lambda w: (round(w[2]), w[1])):
        if lines and abs(lines[-1]["top"] - y0) <= tolerance:
            line = lines[-1]
            line["words"].append(word)
            line["box"] = (min(line["box"][0], x0), min(line["box"][1], y0), max(line["box"][2], x1), max(line["box"][3], y1))
        else:
            lines.append({"top": y0, "words": [word], "box": (x0, y0, x1, y1)})
    return [(" ".join(line["words"]), raster.ink_bounds(_own_rows(line["box"], [o["box"] for o in lines if o is not line])))
            for line in lines]


def _own_rows(box, others):
    """The box without the pixel rows it shares with the other boxes above or below it that
    overlap it (a pixel row y covers y to y + 1)."""
    x0, y0, x1, y1 = box
    top, bottom = y0, y1
    for ox0, oy0, ox1, oy1 in others:
        if ox0 >= x1 or ox1 <= x0 or oy0 >= y1 or oy1 <= y0:
            continue
        if oy0 < y0:
            top = max(top, math.ceil(oy1))
        elif oy1 > y1:
            bottom = min(bottom, math.ceil(oy0) - 1)
    return (x0, top, x1, bottom) if top <= bottom else box


def compare_engines(app_pdf, python_pdf, folder, intended=()):
    """The differences between the same proof exported by the two engines: page counts, the words of
    every page and, row by row, the width and height of the ink. `intended` holds (what, reason)
    pairs: a difference whose "what" starts with one of them is marked intended with that reason.
    Row positions are not compared: the engines space rows differently."""
    differences = []

    def differ(page, what, app, python):
        reason = next((why for prefix, why in intended if what.startswith(prefix)), None)
        differences.append({"page": page, "what": what, "app": app, "python": python, "intended": reason})

    pages = [page_count(app_pdf), page_count(python_pdf)]
    if pages[0] != pages[1]:
        differ(None, "page count", pages[0], pages[1])
    for page in range(1, min(pages) + 1):
        app_raster = Raster(app_pdf, page, _subfolder(folder, "app"))
        python_raster = Raster(python_pdf, page, _subfolder(folder, "python"))
        app_rows, python_rows = rows(app_pdf, page, app_raster), rows(python_pdf, page, python_raster)
        app_words, python_words = sorted(w for r in app_rows for w in r[0].split()), sorted(w for r in python_rows for w in r[0].split())
        if app_words != python_words:
            differ(page, "text", " ".join(app_words), " ".join(python_words))
            continue
        if [r[0] for r in app_rows] != [r[0] for r in python_rows]:
            # Rows of neighbouring columns that fall on different heights read as other lines.
            differ(page, "row layout", [r[0] for r in app_rows], [r[0] for r in python_rows])
            continue
        for (text_of_row, app_box), (_, python_box) in zip(app_rows, python_rows):
            if (app_box is None) != (python_box is None):
                differ(page, "ink of row " + text_of_row, app_box, python_box)
                continue
            if app_box is None:
                continue
            app_size = (app_box[2] - app_box[0], app_box[3] - app_box[1])
            python_size = (python_box[2] - python_box[0], python_box[3] - python_box[1])
            if any(abs(a - p) > max(3, 0.08 * a) for a, p in zip(app_size, python_size)):
                differ(page, "ink size of row " + text_of_row, app_size, python_size)
        app_ink, python_ink = app_raster.ink(), python_raster.ink()
        if abs(app_ink - python_ink) > max(200, 0.12 * app_ink):
            differ(page, "ink of the page", app_ink, python_ink)
    return {"pages": pages, "differences": differences}


def _subfolder(folder, name):
    path = folder / name
    path.mkdir(parents=True, exist_ok=True)
    return path
