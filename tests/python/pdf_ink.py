"""What an exported PDF shows, read with poppler's tools: page counts, words with their boxes, and
the ink inside a box of a rendered page."""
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
