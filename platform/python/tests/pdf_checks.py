"""What the tests read from the PDFs they write, through poppler's tools, and the small image and PDF
files they draw."""
import pathlib
import re
import struct
import subprocess
import zlib

import sanitized_python


def run(*arguments):
    """Runs a tool that is not part of the build; its standard output as text."""
    result = subprocess.run([str(a) for a in arguments], capture_output=True, timeout=120, check=True,
                            env=sanitized_python.toolEnvironment())
    return result.stdout.decode("utf-8", "replace")


def pageSizes(path):
    """(width, height) in points of every page."""
    info = run("pdfinfo", "-f", "1", "-l", "9999", path)
    return [(float(w), float(h)) for w, h in re.findall(r"Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts", info)]


def text(path, page=None, box=None):
    """The text of the PDF, of one page (from 1), or of a box (x, y, w, h) measured from the page's
    top left."""
    arguments = ["pdftotext", "-layout", "-enc", "UTF-8"]
    if page:
        arguments += ["-f", page, "-l", page]
    if box:
        x, y, w, h = box
        arguments = ["pdftotext", "-raw", "-enc", "UTF-8", "-x", int(x), "-y", int(y), "-W", int(w), "-H", int(h)]
        if page:
            arguments += ["-f", page, "-l", page]
    return run(*arguments, path, "-")


class Pixels:
    """A page rendered at 72 dpi (one pixel per point), read with the origin at the top left."""

    def __init__(self, path, page=1, resolution=72):
        data = subprocess.run(["pdftoppm", "-r", str(resolution), "-f", str(page), "-l", str(page), str(path)],
                              capture_output=True, check=True, timeout=120,
                              env=sanitized_python.toolEnvironment()).stdout
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        self.width, self.height = int(match.group(1)), int(match.group(2))
        self.data = data[match.end():]

    def __call__(self, x, y):
        """The (r, g, b) at a point given in page coordinates (y up)."""
        row = self.height - 1 - int(y)
        at = (row * self.width + int(x)) * 3
        return tuple(self.data[at:at + 3])


def near(color, expected, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(color, expected))


def writePng(path, width, height, rgb, dotsPerInch=None):
    """A PNG of one opaque colour, with its resolution when given."""
    def chunk(kind, payload):
        return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))

    row = b"\0" + bytes(rgb) * width
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    if dotsPerInch:
        perMetre = round(dotsPerInch / 0.0254)
        data += chunk(b"pHYs", struct.pack(">IIB", perMetre, perMetre, 1))
    data += chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b"")
    with open(path, "wb") as file:
        file.write(data)


def writePdf(path, pages):
    """A PDF of pages given as (width, height, rotation, content stream)."""
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", None]
    kids = []
    for width, height, rotation, content in pages:
        stream = content.encode()
        objects.append(b"<< /Length %d >>\nstream\n%s\nendstream" % (len(stream), stream))
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %g %g] /Rotate %d /Contents %d 0 R >>"
                       % (width, height, rotation, len(objects)))
        kids.append(len(objects))
    objects[1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(b"%d 0 R" % k for k in kids), len(kids))
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (number, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    with open(path, "wb") as file:
        file.write(bytes(out))


_GLYPH_ORIGINS = r"""
import json, sys
import gi
gi.require_version("Poppler", "0.18")
from gi.repository import Poppler
document = Poppler.Document.new_from_file("file://" + sys.argv[1], None)
page = document.get_page(int(sys.argv[2]) - 1)
text = page.get_text()
found, rectangles = page.get_text_layout()
print(json.dumps([[c, r.x1, r.y2] for c, r in zip(text, rectangles) if not c.isspace()]))
"""


def glyphOrigins(path, page=1):
    """[character, x, y] of each character poppler reads on a page (white space left out): where its
    glyph's origin lies, x from the page's left, y its box's bottom from the page's top."""
    import json
    result = subprocess.run(["/usr/bin/python3", "-c", _GLYPH_ORIGINS, str(pathlib.Path(path).resolve()), str(page)], capture_output=True,
                            timeout=120, check=True, env=sanitized_python.toolEnvironment())
    return json.loads(result.stdout)


def harfBuzzOrigins(fontPath, text, size, x=0, variations=None):
    """The x of each glyph's origin as hb-shape places the text's glyphs at `size` points from x."""
    import json
    from fontTools.ttLib import TTFont
    # A scale of a thousand times the units per em: HarfBuzz rounds positions to its scale's units.
    scale = TTFont(fontPath, lazy=True)["head"].unitsPerEm * 1000
    arguments = ["hb-shape", "--output-format=json", "--no-glyph-names", f"--font-size={scale}"]
    if variations:
        arguments.append("--variations=" + ",".join(f"{tag}={value}" for tag, value in variations.items()))
    glyphs = json.loads(run(*arguments, fontPath, text))
    origins, pen = [], 0.0
    for glyph in glyphs:
        origins.append(x + (pen + glyph["dx"]) * size / scale)
        pen += glyph["ax"]
    return origins
