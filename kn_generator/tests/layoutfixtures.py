"""Fixture files for the image and glyph grid layouts: a bitmap, a PDF of numbered pages, a font of
named letters, and the sections that use them."""
import struct
import zlib

import enginefonts
from engineproofs import HEADER_LABELS


def writePNG(path, width, height, rgb):
    """A bitmap of one colour, `width` × `height` pixels at 72 pixels per inch."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    row = b"\x00" + bytes(rgb) * width
    ppm = 72 / 0.0254
    data = (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
        + chunk(b"pHYs", struct.pack(">IIB", round(ppm), round(ppm), 1))
        + chunk(b"IDAT", zlib.compress(row * height))
        + chunk(b"IEND", b"")
    )
    with open(path, "wb") as handle:
        handle.write(data)
    return str(path)


def writePDF(path, pageCount):
    """A PDF whose page n says "Sheet n" in Helvetica on a 300 × 200 point page."""
    objects = ["<< /Type /Catalog /Pages 2 0 R >>", None, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    kids = []
    for number in range(1, pageCount + 1):
        stream = "BT /F1 40 Tf 40 80 Td (Sheet %d) Tj ET" % number
        objects.append("<< /Length %d >>\nstream\n%s\nendstream" % (len(stream), stream))
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R >>" % len(objects))
        kids.append("%d 0 R" % len(objects))
    objects[1] = "<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join(kids), pageCount)
    out = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (number, body.encode())
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    with open(path, "wb") as handle:
        handle.write(out)
    return str(path)


def letterFont(path, letters="ABCDEFGHIJKLMNOPQRSTUVWXYZ", advance=500, empty=()):
    """A font whose glyphs are named after their letters, each `advance` units wide; the letters
    in `empty` have no outline."""
    glyphs = {".notdef": (advance, enginefonts.box(50, 0, 450, 700), [])}
    for letter in letters:
        outline = None if letter in empty else enginefonts.box(50, 0, advance - 50, 700)
        glyphs[letter] = (advance, outline, [ord(letter)])
    return enginefonts.buildFont(str(path), glyphs=glyphs, components={})


def imageSection(path, pageToUse=1, margin=36, avoidHeader=True, opacity=100, header=True, name="Image"):
    return {"name": name, "active": True, "layout": "image", "content": "",
            "design": {"imageFilePath": path, "pageToUse": pageToUse, "imageMargin": margin, "avoidHeader": avoidHeader,
                       "opacity": opacity, "headerLabels": {"header": header, "overviewLabels": True}}}


def gridSection(content="/allglyphs", size=72, gutters=(7.2, 28.8), name="Grid", **design):
    values = {"gridFontSize": size, "gridColumnQuantity": 0, "gridGutters": list(gutters), "gridLineAlign": "justified",
              "showGlyphName": True, "glyphOverlays": {"metricLines": True}, "headerLabels": HEADER_LABELS}
    values.update(design)
    return {"name": name, "active": True, "layout": "glyphGrid", "content": content, "design": values}


def comparisonSection(content, arrangement="rows", rowQuantity=0, columnQuantity=2, fontSize=24, overflow=None, header=True, overviewLabels=True,
                      name="Comparison", **design):
    values = {"styleArrangement": arrangement, "columnQuantity": columnQuantity, "rowQuantity": rowQuantity, "lineLimit": 0,
              "textAlign": "left", "fontSize": fontSize, "lineHeight": 1.2, "yPosition": "auto", "tracking": 0, "kerning": True,
              "hyphenation": False, "openType": ["default"], "language": "NONE", "contentOverflow": overflow or {},
              "headerLabels": {"header": header, "overviewLabels": overviewLabels}}
    values.update(design)
    return {"name": name, "active": True, "layout": "styleComparison", "content": content, "design": values}


def comparisonLabels(sections, fontInfoLabels, **otherLabels):
    """The supplemental "headersAndLabels" of the sections, with the styles' font information labels
    and the other labels given for every style comparison section."""
    return [
        {"fontInfoHeaders": ["Kerniva Test"], "sectionInfoHeader": section["name"], "fontInfoLabels": list(fontInfoLabels),
         "otherLabels": dict(otherLabels) if section["layout"] == "styleComparison" else {}}
        for section in sections
    ]
